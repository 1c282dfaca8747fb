#pragma once
// The video-driver chooser: the modal dialog in which the user picks the
// capture device. The measuring window fills, reads and empties cbDriver.

#include <QDialog>

class QComboBox;
class QFrame;
class QPushButton;

class TfrmDriver : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER Tag)
    Q_PROPERTY(int HelpContext MEMBER HelpContext)
public:
    explicit TfrmDriver(QWidget* parent = nullptr);

    int Tag = 16000;
    int HelpContext = 1000;

    QFrame* Bevel1;
    QComboBox* cbDriver;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // F1: the program's help at the chooser's context.
    void FormHelp();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

extern TfrmDriver* frmDriver;

#pragma once
// The device and target data dialog `frmPassCheck`, in its first form: it
// asks for the calibration code of a newly installed device, so that a fresh
// installation can start. The caller writes the code to Flex.ini after OK.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmPassCheck : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPassCheck(QWidget* parent = nullptr);

    // 1 for OK, 2 when closed otherwise. A scripted run (no one to ask)
    // closes it at once.
    int ShowModal();
    // The calibration code as typed: up to five digits.
    QString CodeText() const;

    QLabel* lCalib = nullptr;
    QLineEdit* CodeEdit = nullptr;
    QPushButton* btnOK = nullptr;

private:
    static QWidget* OwnerAboveSplash(QWidget* owner);
};

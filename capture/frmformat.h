#pragma once
// The video-format chooser: the small modal dialog in which the user picks
// the camera's capture format.

#include "capture/capturetypes.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class TVideoCapture;

// The list the chooser shows and the item it preselects: the current format
// when it is 640 x 480 or 1280 x 1024, else the last format of either size,
// else none (-1). Formats of other sizes are listed, never preselected.
struct VideoFormatChoice {
    QStringList Texts;
    int Selected = -1;
};
VideoFormatChoice ChooseVideoFormat(const std::vector<TVideoMode>& modes, const TVideoMode& current);

class TFrmFormat : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER Tag)
    Q_PROPERTY(int HelpContext MEMBER HelpContext)
public:
    explicit TFrmFormat(QWidget* parent = nullptr);

    int Tag = 0;
    int HelpContext = 1000;

    QFrame* Bevel1;
    QLabel* lFormat;
    QComboBox* cbFormat;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // Fills cbFormat with the formats of the capture control (the measuring
    // window's gCap) and returns the index of the item selected, -1 for none.
    int FillVideoFormats(TVideoCapture& Cap);

    // F1: the program's help at the chooser's context.
    void FormHelp();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

extern TFrmFormat* FrmFormat;

/*
 * Lists the video formats of a capture control in a dialog and preselects one of them. The modes
 * are read into a vector, turned into texts in the same order and put into the combo box, so an
 * item's index is also the index of its mode in the capture control. The dialog does not set the
 * chosen format itself; that is left to the caller.
 */
#include "capture/frmformat.h"

#include "capture/capturedevices.h"
#include "capture/videocapture.h"

#include "app/formbase.h"
#include "platform/widgets/helpwindow.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <tuple>
#include <QVBoxLayout>

TFrmFormat* FrmFormat = nullptr;

namespace {

constexpr int helpContextOfChooser = 1010;

// Looks for the numbers anywhere in the mode's text, so the rule depends on how VideoModeToText
// writes a size.
bool PreselectableSize(const QString& text)
{
    return (text.contains(QLatin1String("640")) && text.contains(QLatin1String("480"))) ||
           (text.contains(QLatin1String("1280")) && text.contains(QLatin1String("1024")));
}

}  // namespace

VideoFormatChoice ChooseVideoFormat(const std::vector<TVideoMode>& modes, const TVideoMode& current)
{
    VideoFormatChoice choice;
    bool currentFound = false;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const QString text = VideoModeToText(modes[i]);
        choice.Texts << text;
        if (!PreselectableSize(text))
            continue;
        // Until the current mode turns up, each later candidate replaces the one before. With 640
        // x 480, 320 x 240 and 1280 x 1024 in the list, a current mode of 320 x 240 selects index
        // 2, while a current mode of 640 x 480 keeps index 0.
        if (!currentFound)
            choice.Selected = int(i);
        if (SameVideoMode(modes[i], current)) {
            choice.Selected = int(i);
            currentFound = true;
        }
    }
    return choice;
}

TFrmFormat::TFrmFormat(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFormat"));
    setWindowTitle(QStringLiteral("Please select..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    lFormat = new QLabel(QStringLiteral("Format"), this);
    lFormat->setObjectName(QStringLiteral("lFormat"));
    SetTag(lFormat, 47001);
    cbFormat = new QComboBox(this);
    cbFormat->setObjectName(QStringLiteral("cbFormat"));
    cbFormat->setEditable(false);
    cbFormat->setMinimumWidth(220);
    lFormat->setBuddy(cbFormat);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    std::tie(btnOK, btnCancel) = CreateOkCancelButtons(this);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lFormat);
    layout->addWidget(cbFormat);
    layout->addWidget(Bevel1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TFrmFormat::FillVideoFormats(TVideoCapture& Cap)
{
    TVideoMode current;
    Cap.GetVideoMode(current);
    // A negative count is treated as no modes; converted to an unsigned size it would ask for a
    // huge vector.
    std::vector<TVideoMode> modes(std::size_t(std::max(0, Cap.VideoModeCount())));
    for (std::size_t i = 0; i < modes.size(); ++i)
        Cap.GetVideoModeByIndex(int(i), modes[i]);
    const VideoFormatChoice choice = ChooseVideoFormat(modes, current);
    cbFormat->clear();
    cbFormat->addItems(choice.Texts);
    // Needed for -1 too: adding items to an empty combo box selects the first one by itself, and
    // this clears that selection.
    cbFormat->setCurrentIndex(choice.Selected);
    return choice.Selected;
}

void TFrmFormat::FormHelp() { corvala::help().showContext(helpContextOfChooser); }

void TFrmFormat::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        FormHelp();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

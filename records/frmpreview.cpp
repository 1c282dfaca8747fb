/*
 * Shows a report one page at a time in a window of its own, also while its pages are still being
 * made. CreateForPrinter builds the window, ties it to its opener and shows it; the first page to
 * arrive sets the zoom to 100, and a timer keeps the page count current. The preview control holds
 * the current page and zoom: the click handlers read them there, change them and then rewrite the
 * labels. Closing tells the printer through PreviewClosed, clears gPreviewHandle if it still
 * points here and brings the opener forward.
 */
#include "records/frmpreview.h"

#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/veskwdwstate.h"
#include "app/writefailure.h"
#include "platform/dialogs.h"
#include "platform/widgets/qtdialogs.h"
#include "platform/widgets/reportpreview.h"
#include "platform/widgets/reportprinters.h"
#include "records/reportframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

using corvala::report::ReportPrinter;

namespace {
constexpr int kMinZoom = 10;
constexpr int kMaxZoom = 800;
// The panel and the button pictures are both filled with this colour, so a picture's square does
// not stand out from the panel.
const QColor kPanelColour(201, 201, 201);

enum class Glyph { Previous, Next, ZoomOut, ZoomIn, Print, Close };

// The printing topic of the help.
constexpr int kPrintingHelpContext = 1060;

// The tool buttons as keyboard users reach them: Tab moves between them,
// Return, Enter or Space clicks the one with the focus, and a dotted frame
// on the panel shows which one has it.
class KeyboardButtons : public QObject {
public:
    // The panel is the parent and so frees this object. The filter sits on the panel to catch its
    // painting and on each button to catch focus and keys.
    KeyboardButtons(QWidget* panel, const QList<TkxButton*>& buttons) : QObject(panel), panel(panel), buttons(buttons)
    {
        panel->installEventFilter(this);
        for (TkxButton* button : buttons) {
            button->setFocusPolicy(Qt::StrongFocus);
            button->installEventFilter(this);
        }
    }

    // Returning true ends an event here; false lets the widget handle it as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter runs before the panel's own paint handler, but Qt has already filled the
        // background by then, so the frame is not wiped out.
        if (watched == panel && event->type() == QEvent::Paint) {
            drawFocusFrame();
            return false;
        }
        auto* button = qobject_cast<TkxButton*>(watched);
        if (!button)
            return false;
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // The dotted frame lies outside the button, on the panel, so the panel has to be
            // repainted both for the button that loses the focus and for the one that gets it.
            panel->update();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // A disabled button emits nothing, and its key goes on to the normal handling.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && button->isEnabled()) {
                emit button->clicked();
                return true;
            }
        }
        return false;
    }

private:
    void drawFocusFrame()
    {
        for (TkxButton* button : buttons) {
            if (!button->hasFocus())
                continue;
            QPainter painter(panel);
            painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
            // The frame keeps one pixel clear on all sides. For a button covering pixels 10 to 35
            // it is drawn at 8 and 37; the right and bottom move by 1 and not 2 because drawRect
            // with a one-pixel pen reaches one pixel past the rectangle's width.
            painter.drawRect(button->geometry().adjusted(-2, -2, 1, 1));
        }
    }

    QWidget* panel;
    QList<TkxButton*> buttons;
};

// All coordinates fit the 26 by 26 picture that ButtonPicture makes, so another picture size needs
// other numbers here.
void DrawGlyph(QPainter& painter, Glyph glyph)
{
    const QPen outline(QColor(40, 40, 40), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(outline);
    switch (glyph) {
    case Glyph::Previous:
    case Glyph::Next: {
        const bool left = glyph == Glyph::Previous;
        // For Next the points are (8, 5), (18, 13) and (8, 21), with the tip to the right;
        // Previous swaps 8 and 18.
        const QPolygonF arrow{QPointF(left ? 18 : 8, 5), QPointF(left ? 8 : 18, 13), QPointF(left ? 18 : 8, 21)};
        painter.setBrush(QColor(60, 110, 170));
        painter.drawPolygon(arrow);
        break;
    }
    case Glyph::ZoomOut:
    case Glyph::ZoomIn:
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(11, 11), 7, 7);
        painter.drawLine(QPointF(16, 16), QPointF(23, 23));
        // This stroke alone is the minus sign; zooming in adds the upright stroke that makes it a
        // plus.
        painter.drawLine(QPointF(7.5, 11), QPointF(14.5, 11));
        if (glyph == Glyph::ZoomIn) {
            painter.drawLine(QPointF(11, 7.5), QPointF(11, 14.5));
        }
        break;
    // The order matters, because each shape covers part of the one before: the sheet behind, the
    // body, then the sheet in front.
    case Glyph::Print:
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(8, 3, 10, 8));
        painter.setBrush(QColor(150, 150, 150));
        painter.drawRoundedRect(QRectF(3, 10, 20, 9), 2, 2);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(8, 16, 10, 7));
        break;
    case Glyph::Close:
        painter.setPen(QPen(QColor(170, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(7, 7), QPointF(19, 19));
        painter.drawLine(QPointF(19, 7), QPointF(7, 19));
        break;
    }
}

// A button picture on the panel's colour, which the button leaves
// transparent; pressed, the glyph sits one pixel lower and further right.
QImage ButtonPicture(Glyph glyph, bool pressed, bool enabled)
{
    constexpr int kSize = 26;
    // A new QImage holds undefined pixels and this format has no transparency, so the fill below
    // has to come before any drawing.
    QImage picture(kSize, kSize, QImage::Format_RGB32);
    picture.fill(kPanelColour);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (pressed) {
        // Shifts the origin, so it must come before DrawGlyph. The background is already filled
        // and does not move.
        painter.translate(1, 1);
    }
    if (!enabled) {
        painter.setOpacity(0.4);
    }
    DrawGlyph(painter, glyph);
    return picture;
}
}  // namespace

// Below 91 the step is 10, from there on 100, and the whole-number division cuts the result to
// full tens: 85 gives 90, 90 gives 100, 100 gives 200. At 800 or more the zoom comes back
// unchanged, by which the click handler sees that there is nothing to do.
int PreviewZoomIn(int zoom)
{
    if (zoom >= kMaxZoom) {
        return zoom;
    }
    const int step = zoom < 91 ? 10 : 100;
    return (zoom + step) / 10 * 10;
}

// From 191 up the step is 100, below that 10: 200 gives 100, 190 gives 180. For 15 the rounding
// would give 0, which the lower limit lifts to 10.
int PreviewZoomOut(int zoom)
{
    if (zoom <= kMinZoom) {
        return zoom;
    }
    const int step = zoom < 191 ? 10 : 100;
    // Never below the smallest zoom, whatever odd value came before.
    return std::max(kMinZoom, (zoom - step) / 10 * 10);
}

// The returned window deletes itself when it closes, so a caller must not delete it or keep a
// plain pointer to it past that moment.
TFrmPreview* TFrmPreview::CreateForPrinter(QWidget* owner, ReportPrinter* printer)
{
    auto* window = new TFrmPreview(owner, printer);
    // Above the window that asked for the report, modal or kept on top as
    // that may be, and usable while it stays open; closing it returns there.
    window->opener_ = owner ? owner : corvala::DialogOpener(window);
    corvala::AttachToOpener(*window, window->opener_);
    window->show();
    corvala::KeepOnScreen(*window);
    window->raise();
    window->activateWindow();
    // A script cannot press Print: when it names a file to print to, the
    // preview prints there by itself and closes, so the run can return.
    if (corvala::nonInteractiveRequested() && !corvala::report::printToFile().isEmpty()) {
        // The zero timer fires only when the event loop runs again, after this function has
        // returned the window. With the window as context the call is dropped if the window is
        // gone by then.
        QTimer::singleShot(0, window, [window] {
            window->btnPrintClick();
            window->close();
        });
    }
    return window;
}

TFrmPreview::TFrmPreview(QWidget* owner, ReportPrinter* printer) : TForm(owner), printer_(printer)
{
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("FrmPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    Tag = 4900;
    setWindowTitle(ReportText(303));
    setMinimumSize(800, 560);
    resize(900, 700);

    PanelMenu = new QFrame(this);
    PanelMenu->setObjectName(QStringLiteral("PanelMenu"));
    PanelMenu->setAutoFillBackground(true);
    QPalette panelColour = PanelMenu->palette();
    panelColour.setColor(QPalette::Window, kPanelColour);
    PanelMenu->setPalette(panelColour);

    // Each button gets three pictures of one glyph, for the normal, pressed and disabled states,
    // and its hint from the report texts.
    auto makeButton = [this](const char* name, Glyph glyph, int hint) {
        auto* button = new TkxButton(PanelMenu);
        button->setObjectName(QLatin1String(name));
        button->SetBitmapUp(ButtonPicture(glyph, false, true));
        button->SetBitmapDown(ButtonPicture(glyph, true, true));
        button->SetBitmapDisabled(ButtonPicture(glyph, false, false));
        button->SetHint(ReportText(hint));
        return button;
    };
    btnPrevious = makeButton("btnPrevious", Glyph::Previous, 305);
    btnNext = makeButton("btnNext", Glyph::Next, 306);
    btnZoomout = makeButton("btnZoomout", Glyph::ZoomOut, 307);
    btnZoomIn = makeButton("btnZoomIn", Glyph::ZoomIn, 308);
    btnPrint = makeButton("btnPrint", Glyph::Print, 309);
    btnClose = makeButton("btnClose", Glyph::Close, 310);

    lPage = new QLabel(QStringLiteral("Page"), PanelMenu);
    lPage->setObjectName(QStringLiteral("lPage"));
    lPage->setProperty("Charset", int(gCharset));
    lOPage = new QLabel(PanelMenu);
    lOPage->setObjectName(QStringLiteral("lOPage"));
    // The minimum width keeps the labels to the right from moving while the page number gains
    // digits.
    lOPage->setMinimumWidth(60);
    lZoom = new QLabel(QStringLiteral("Zoom"), PanelMenu);
    lZoom->setObjectName(QStringLiteral("lZoom"));
    lZoom->setProperty("Charset", int(gCharset));
    lOZoom = new QLabel(PanelMenu);
    lOZoom->setObjectName(QStringLiteral("lOZoom"));
    lOZoom->setMinimumWidth(60);

    auto* tools = new QHBoxLayout(PanelMenu);
    for (QWidget* w : {static_cast<QWidget*>(btnPrevious), static_cast<QWidget*>(btnNext),
                       static_cast<QWidget*>(btnZoomout), static_cast<QWidget*>(btnZoomIn),
                       static_cast<QWidget*>(btnPrint), static_cast<QWidget*>(btnClose)}) {
        tools->addWidget(w);
    }
    tools->addSpacing(20);
    tools->addWidget(lPage);
    tools->addWidget(lOPage);
    tools->addSpacing(20);
    tools->addWidget(lZoom);
    tools->addWidget(lOZoom);
    tools->addStretch();
    tools->setSpacing(6);
    // No pointer is kept, since the panel owns the object.
    new KeyboardButtons(PanelMenu, {btnPrevious, btnNext, btnZoomout, btnZoomIn, btnPrint, btnClose});
    // Each call links one pair, and each pair starts with the button that ended the one before, so
    // a new button has to be fitted into the chain.
    setTabOrder(btnPrevious, btnNext);
    setTabOrder(btnNext, btnZoomout);
    setTabOrder(btnZoomout, btnZoomIn);
    setTabOrder(btnZoomIn, btnPrint);
    setTabOrder(btnPrint, btnClose);
    HelpContext = kPrintingHelpContext;
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);

    rPreview = new corvala::report::ReportPreviewControl(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelMenu);
    layout->addWidget(rPreview, 1);

    // The timer is only set up here; FormActivate starts it and closeEvent stops it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(300);

    VeskRegWdwState1 = new TVeskRegWdwState(this);
    VeskRegWdwState1->setObjectName(QStringLiteral("VeskRegWdwState1"));
    VeskRegWdwState1->AutoSaveRestore = true;

    connect(rPreview, &corvala::report::ReportPreviewControl::pageAvailable, this, [this] { rPreviewPageAvailable(); });
    connect(rPreview, &corvala::report::ReportPreviewControl::resized, this, [this] {
        ShowPage();
        ShowZoom();
    });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(btnNext, &TkxButton::clicked, this, [this] { btnNextClick(); });
    connect(btnPrevious, &TkxButton::clicked, this, [this] { btnPreviousClick(); });
    connect(btnZoomIn, &TkxButton::clicked, this, [this] { btnZoomInClick(); });
    connect(btnZoomout, &TkxButton::clicked, this, [this] { btnZoomoutClick(); });
    connect(btnPrint, &TkxButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnClose, &TkxButton::clicked, this, &QWidget::close);

    // The printer is set last, when the signals are connected, so a page announced during this
    // call finds its listener.
    rPreview->setPrinter(printer);
}

// Covers a window destroyed without being closed. After a normal close this is the second call of
// PreviewClosed, so that method has to bear being called twice. printer_ is a QPointer and reads
// as null once the printer is gone.
TFrmPreview::~TFrmPreview()
{
    if (printer_) {
        printer_->PreviewClosed();
    }
}

void TFrmPreview::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. FormShow must not run then, or the next page would set the zoom back to 100.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TFrmPreview::FormShow()
{
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    firstPage_ = true;
}

// Before the first page exists the count is shown as 1 instead of 0.
int TFrmPreview::ShownPageCount() const
{
    const int count = rPreview->pageCount();
    return count > 0 ? count : 1;
}

void TFrmPreview::FormActivate()
{
    TForm::FormActivate();
    setWindowTitle(ReportText(303));
    lPage->setText(ReportText(304));
    lZoom->setText(ReportText(553));
    ShowPage();
    ShowZoom();
    // Timer1Timer compares against this value. With no pages yet it is 1, so the arrival of the
    // first page is no change and the label is already right.
    rememberedCount_ = ShownPageCount();
    Timer1->start();
}

void TFrmPreview::rPreviewPageAvailable()
{
    // Only the first page after FormShow sets the zoom; later pages return here, so a zoom chosen
    // by the user stays.
    if (!firstPage_) {
        return;
    }
    firstPage_ = false;
    rPreview->setZoom(100);
    ShowPage();
    ShowZoom();
}

void TFrmPreview::Timer1Timer()
{
    // The display follows the count while the report is still being made.
    const int count = rPreview->pageCount();
    if (count != rememberedCount_ && count >= 1) {
        ShowPage();
    }
}

void TFrmPreview::ShowPage()
{
    lOPage->setText(QStringLiteral("%1/%2").arg(rPreview->PageNumber()).arg(ShownPageCount()));
}

void TFrmPreview::ShowZoom()
{
    lOZoom->setText(QStringLiteral("%1 %").arg(rPreview->Zoom()));
}

void TFrmPreview::btnNextClick()
{
    // The limit is the real page count, so nothing moves while there are no pages. The label is
    // rewritten in either case and picks up a count that has grown since.
    if (rPreview->PageNumber() < rPreview->pageCount()) {
        rPreview->setPageNumber(rPreview->PageNumber() + 1);
    }
    ShowPage();
}

void TFrmPreview::btnPreviousClick()
{
    if (rPreview->PageNumber() > 1) {
        rPreview->setPageNumber(rPreview->PageNumber() - 1);
    }
    ShowPage();
}

void TFrmPreview::btnZoomInClick()
{
    const int zoom = PreviewZoomIn(rPreview->Zoom());
    if (zoom != rPreview->Zoom()) {
        rPreview->setZoom(zoom);
    }
    ShowZoom();
}

void TFrmPreview::btnZoomoutClick()
{
    const int zoom = PreviewZoomOut(rPreview->Zoom());
    if (zoom != rPreview->Zoom()) {
        rPreview->setZoom(zoom);
    }
    ShowZoom();
}

void TFrmPreview::btnPrintClick()
{
    // Without a printer, or when the setup returns false, nothing is printed and no message
    // appears. A failed Print is reported with its reason and the printer's name.
    if (!printer_ || !printer_->PrinterSetup(this)) {
        return;
    }
    if (!printer_->Print()) {
        ReportPrintFailure(printer_->LastFailure(), printer_->printer().printerName());
    }
}

void TFrmPreview::closeEvent(QCloseEvent* event)
{
    Timer1->stop();
    if (printer_) {
        printer_->PreviewClosed();
    }
    // A later preview may have taken over the handle, so it is cleared only while it still points
    // to this window.
    if (gPreviewHandle == this) {
        gPreviewHandle = nullptr;
    }
    TForm::closeEvent(event);
    // The opener may have been destroyed or hidden in the meantime; opener_ is then null or the
    // window is left alone.
    if (opener_ && opener_->isVisible()) {
        opener_->activateWindow();
    }
}

QWidget* TQRCustomPreviewInterface::Show(ReportPrinter* printer)
{
    // Without an owner, CreateForPrinter looks for the opener through DialogOpener.
    TFrmPreview* window = TFrmPreview::CreateForPrinter(nullptr, printer);
    gPreviewHandle = window;
    return window;
}

QWidget* TQRCustomPreviewInterface::ShowModal(ReportPrinter* printer)
{
    return Show(printer);
}

void RegisterReportPreview()
{
    // The report layer is given a pointer, so the object is static and outlives this call.
    static TQRCustomPreviewInterface previewInterface;
    corvala::report::RegisterPreviewInterface(&previewInterface);
}

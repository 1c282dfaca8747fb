// The measuring window's components: names, text ids (`Tag`), built-in
// captions and hints, positions and sizes. One place where the window is made.

#include "measure/frmmain.h"

#include "app/kxbutton.h"
#include "app/pcheck.h"
#include "app/taborder.h"
#include "app/veskwdwstate.h"
#include "capture/videocapture.h"
#include "measure/formparts.h"
#include "app/formbase.h"
#include "measure/picturecanvas.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QFont>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

#include <algorithm>

namespace {
// Builds the measuring window's widgets once and later refits them to the captions shown.
// CreateComponents makes the nested panels first, because the later steps use them as parents;
// layouts place the main panels, while most controls inside them stand at fixed pixel positions.
// FitCaptionedControls then measures the captions, lines the result values up in one column,
// widens the right panel if needed and sets the ruling's controls from the right edge inwards. It
// starts from the widgets' current geometry, so all components must exist, and it can be run again
// when captions change.
constexpr int kLeftWidth = 140;
constexpr int kRightWidth = 300;
constexpr int kTopHeight = 40;
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;
constexpr int kResultRow = 24;
constexpr int kValueLeft = 144;
constexpr int kValueWidth = 60;
// Room between the ruling value and its "−" step button.
constexpr int kValueToStepGap = 6;

QFrame* panel(QWidget* parent, const char* name)
{
    auto* frame = Named(new QFrame(parent), name);
    frame->setAutoFillBackground(true);
    return frame;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption, QRect geometry, int tag = 0)
{
    auto* l = Named(new QLabel(caption, parent), name, tag);
    l->setGeometry(geometry);
    return l;
}

// A label that shows a result: bold, right-aligned, "0" until the first result.
QLabel* resultLabel(QWidget* parent, const char* name, int top)
{
    auto* l = label(parent, name, QStringLiteral("0"), QRect(kValueLeft, top, kValueWidth, 20));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    return l;
}

// A caption that takes the width of its text (the unit labels follow it).
QLabel* captionLabel(QWidget* parent, const char* name, const QString& caption, int top, int tag = 0)
{
    auto* l = label(parent, name, caption, QRect(10, top, 100, 20), tag);
    // adjustSize changes the height as well as the width, so the height is set back to the row's
    // 20 pixels; caption and value, both centred vertically, then stand on one line.
    l->adjustSize();
    l->setFixedHeight(20);
    return l;
}

TkxButton* bitmapButton(QWidget* parent, const char* name, int tag, const QString& hint, ButtonSign sign,
                        QRect geometry, bool toggle = false)
{
    return CreateBitmapButton(parent, name, tag, hint, sign, geometry, toggle);
}

// A small picture drawn here: a sign on a light square.
QImage signPicture(const QString& sign, int size)
{
    QImage picture(size, size, QImage::Format_RGB32);
    picture.fill(QColor(240, 240, 240));
    QPainter p(&picture);
    p.setPen(QColor(64, 64, 64));
    // A one-pixel outline covers one pixel more than the width it is given, hence size - 1: at
    // size 22 the frame runs from pixel 0 to 21 and stays inside the image.
    p.drawRect(0, 0, size - 1, size - 1);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, sign);
    return picture;
}

QLabel* picture(QWidget* parent, const char* name, int tag, const QString& hint, const QString& sign, QRect geometry)
{
    auto* l = label(parent, name, QString(), geometry, tag);
    // Just the width is used, because the sign pictures are square; a rectangle that is not square
    // would not be filled properly.
    l->setPixmap(QPixmap::fromImage(signPicture(sign, geometry.width())));
    l->setToolTip(hint);
    return l;
}
}  // namespace

void TfrmMain::CreateComponents()
{
    // The panels come first: each later step hands one of them to its widgets as parent.
    CreatePanels();
    CreateOperatorAndJob();
    CreateCommandButtons();
    CreatePlateTypeGroup();
    CreateResultLabels();
    CreateExpertPanel();
    CreatePictureTools();
    CreatePicture();
    CreateDiagnostics();
    // The tool row is the first the keys reach, as the eye reads the window.
    TabFirstThrough(this, PanelTop);
    wndSize = Named(new TVeskRegWdwState(this), "wndSize");
    Brightnesstimer = Named(new QTimer(this), "Brightnesstimer");
    // Just the interval of 50 ms is set here; the timer is not started.
    Brightnesstimer->setInterval(50);
}

void TfrmMain::CreatePanels()
{
    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    PanelTop = panel(this, "PanelTop");
    PanelTop->setFixedHeight(kTopHeight);
    PanelMain = panel(this, "PanelMain");
    formLayout->addWidget(PanelTop);
    // The stretch of 1 gives PanelMain all the height the fixed tool row leaves. The same holds
    // sideways below: the side panels keep 140 and 300 pixels and the picture area takes the rest,
    // so a window 1100 wide leaves it 660, enough for the 640-pixel picture.
    formLayout->addWidget(PanelMain, 1);

    auto* mainLayout = new QHBoxLayout(PanelMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    PanelLeft = panel(PanelMain, "PanelLeft");
    PanelLeft->setFixedWidth(kLeftWidth);
    bildScrollbox = Named(new QScrollArea(PanelMain), "bildScrollbox");
    bildScrollbox->setFrameShape(QFrame::NoFrame);
    PanelRight = panel(PanelMain, "PanelRight");
    PanelRight->setFixedWidth(kRightWidth);
    mainLayout->addWidget(PanelLeft);
    mainLayout->addWidget(bildScrollbox, 1);
    mainLayout->addWidget(PanelRight);

    auto* leftLayout = new QVBoxLayout(PanelLeft);
    leftLayout->setContentsMargins(0, 0, 0, 4);
    leftLayout->setSpacing(0);
    PanelLeftTop = panel(PanelLeft, "PanelLeftTop");
    PanelLeftTop->setFixedHeight(96);
    PanelInterface = panel(PanelLeft, "PanelInterface");
    // 204 pixels hold three rows of command buttons, which end at 166, and the check box below
    // them, which ends at 198.
    PanelInterface->setFixedHeight(204);
    Image3 = Named(new QLabel(PanelLeft), "Image3");
    Image3->setFixedSize(128, 96);
    Image3->setScaledContents(true);
    leftLayout->addWidget(PanelLeftTop);
    leftLayout->addWidget(PanelInterface);
    // The stretch pushes Image3 to the bottom edge of the left panel.
    leftLayout->addStretch(1);
    leftLayout->addWidget(Image3, 0, Qt::AlignHCenter);

    auto* rightLayout = new QVBoxLayout(PanelRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    PanelMeas = panel(PanelRight, "PanelMeas");
    PanelMeas->setFixedHeight(322);
    PanelExpert = panel(PanelRight, "PanelExpert");
    PanelExpert->setFixedHeight(100);
    rightLayout->addWidget(PanelMeas);
    rightLayout->addWidget(PanelExpert);
    // The stretch takes up the spare height, so the two panels of fixed height stay together at
    // the top.
    rightLayout->addStretch(1);
}

void TfrmMain::CreateOperatorAndJob()
{
    btnUser = bitmapButton(PanelLeftTop, "btnUser", 24002, QString(), ButtonSign::Operator, QRect(6, 6, 36, 36));
    lUser = Named(new TElidedLabel(QString(), PanelLeftTop), "lUser");
    // The name has 90 pixels, from 46 to 136 in a panel 140 wide.
    lUser->setGeometry(46, 14, 90, 20);
    // The names take their buttons' hints with every language.
    lUser->setToolTip(QStringLiteral("User"));
    btnJob = bitmapButton(PanelLeftTop, "btnJob", 8001, QString(), ButtonSign::Order, QRect(6, 50, 36, 36));
    lOrder = Named(new TElidedLabel(QStringLiteral("Standard"), PanelLeftTop), "lOrder");
    lOrder->setGeometry(46, 58, 90, 20);
    lOrder->setToolTip(QStringLiteral("Job"));
}

void TfrmMain::CreateCommandButtons()
{
    struct Command {
        // The address of the member pointer, so that the loop below can store each new button in
        // its member.
        TkxButton** button;
        const char* name;
        int tag;
        const char* hint;
        ButtonSign sign;
    };
    // The order of the rows is the order on the screen, two to a line: F2 and F3, F4 and F5, F6
    // and F7.
    const Command commands[] = {
        {&btnPreview, "btnPreview", 24009, "Preview (F2)", ButtonSign::Preview},
        {&btnAnalyse, "btnAnalyse", 24010, "Analyse (F3)", ButtonSign::Analyse},
        {&btnAlternative, "btnAlternative", 24011, "Alternative (F4)", ButtonSign::Alternative},
        {&btnCapture, "btnCapture", 24012, "Capture (F5)", ButtonSign::CaptureFrame},
        {&btnToTable, "btnToTable", 24013, "Add Value To Table (F6)", ButtonSign::AddToTable},
        {&btnToCurve, "btnToCurve", 24014, "Add Value To Curve (F7)", ButtonSign::Curve}};
    int i = 0;
    for (const Command& c : commands) {
        // The remainder gives the column and the quotient the row: btnCapture has index 3, so
        // column 1 and row 1, which puts it at x 14 + 62 = 76 and y 6 + 56 = 62.
        const QRect place(14 + (i % 2) * 62, 6 + (i / 2) * 56, 48, 48);
        *c.button = bitmapButton(PanelInterface, c.name, c.tag, QString::fromLatin1(c.hint), c.sign, place);
        ++i;
    }
    CheckSaveImg = Named(new TPCheck(QStringLiteral("Save Image"), PanelInterface), "CheckSaveImg", 24015);
    CheckSaveImg->setGeometry(14, 176, 122, 22);
}

namespace {
// The right panel at `width`: the plate type group and the results frame span
// it, the group's controls keep their distances to its edges and "Fix" its
// distance to the panel's right edge.
void setRightPanelWidth(TfrmMain* w, int width)
{
    // A fixed width takes effect at once, not with the next layout pass, so FitCaptionedControls
    // can read PanelRight->width() straight afterwards.
    w->PanelRight->setFixedWidth(width);
    w->gbPlateType->resize(width - 8, w->gbPlateType->height());
    w->ImgResults->resize(width - 8, w->ImgResults->height());
    // The group keeps 8 pixels free on either side: a panel of 300 gives a group of 292, an inner
    // width of 276 and a right edge at 284. CreatePlateTypeGroup starts from the same sums, and
    // the two must agree.
    const int inner = w->gbPlateType->width() - 16;
    const int right = 8 + inner;
    for (QWidget* combo : {static_cast<QWidget*>(w->cbPlateType), static_cast<QWidget*>(w->cbTarget)})
        combo->resize(right - combo->x(), combo->height());
    for (QWidget* spanning : {static_cast<QWidget*>(w->lColor), static_cast<QWidget*>(w->lAlgorithm),
                              static_cast<QWidget*>(w->FuzzyAlg)})
        spanning->resize(inner, spanning->height());
    // fitColourBox takes the right edge set here as the limit for the illumination text, so this
    // has to run before it.
    w->lIll->resize(right - w->lIll->x(), w->lIll->height());
    w->lRestrictive->move(right - w->lRestrictive->width(), w->lRestrictive->y());
    w->FixScreen->move(width - 4 - w->FixScreen->width(), w->FixScreen->y());
}

// The result values stand in one column right of the widest caption (with its
// unit) of the language shown, in the results and the expert panel alike; the
// right panel grows when the column and the ruling's controls beside it would
// not fit its usual width.
void placeValueColumn(TfrmMain* w)
{
    constexpr int kCaptionGap = 8;
    constexpr int kStepGap = 1;
    // Starting from the usual position means the column can move right of 144 for long captions
    // but never left of it.
    int left = kValueLeft;
    for (QLabel* caption : {w->lDotA, w->lLines, w->lDotSize, w->lDotDiam, w->lWidth, w->lEdge, w->lVoid, w->lMottle}) {
        // The labels get exactly the width of their present text. Most were made with the width of
        // another text or a fixed one, which would give a wrong column.
        caption->resize(caption->sizeHint().width(), caption->height());
        left = std::max(left, caption->x() + caption->width() + kCaptionGap);
    }
    // The units are measured where they stand and are not moved here, so they must already be
    // behind their captions. A unit at x 112 that is 34 wide ends at 146, which puts the column at
    // 154.
    for (QLabel* unit : {w->lDotSizeUnit, w->lDotDiamUnit, w->lWidthUnit}) {
        unit->resize(unit->sizeHint().width(), unit->height());
        left = std::max(left, unit->x() + unit->width() + kCaptionGap);
    }
    // lOLinesEdit lies on the same spot as lOlines and has to move with it. Just x changes; each
    // value keeps its row.
    for (QWidget* value : {static_cast<QWidget*>(w->lODotA), static_cast<QWidget*>(w->lOlines),
                           static_cast<QWidget*>(w->lOLinesEdit), static_cast<QWidget*>(w->lODotSize),
                           static_cast<QWidget*>(w->lODotDiam), static_cast<QWidget*>(w->lOWidth),
                           static_cast<QWidget*>(w->lOEdge), static_cast<QWidget*>(w->lOVoid),
                           static_cast<QWidget*>(w->lOMottle)})
        value->move(left, value->y());
    w->btnMottle->move(left + kValueWidth + 10, w->btnMottle->y());

    // An empty QFont drops the widget's own font, so it inherits again. Without this a size
    // reduced by an earlier run of FitCaptionedControls would be measured instead of the full one.
    w->FixScreen->setFont(QFont());  // measured in the panel's font
    // The ruling row is the value, the gap, two step buttons with a pixel each, "Fix" and a margin
    // of 4. With the column at 144 that is 144 + 60 + 6 + 42 + 4 = 256 plus the width of "Fix", so
    // a caption of 44 just fits 300 and one of 50 widens the panel to 306.
    const int rulingRow = left + kValueWidth + kValueToStepGap + 2 * (w->btnLeft->width() + kStepGap)
                          + w->FixScreen->sizeHint().width() + 4;
    const int mottleRow = w->btnMottle->x() + w->btnMottle->width() + 4;
    // The usual width is the lower limit, so the panel goes back to 300 when shorter captions no
    // longer need more.
    setRightPanelWidth(w, std::max({kRightWidth, rulingRow, mottleRow}));
}

// The colour box shows its longest colour whole; the illumination beside it
// moves right by as much.
void fitColourBox(TfrmMain* w)
{
    constexpr int kColourWidth = 150;
    constexpr int kGap = 6;
    int widest = 0;
    for (int index = 0; index < w->cbColor->count(); ++index)
        widest = std::max(widest, w->cbColor->fontMetrics().horizontalAdvance(w->cbColor->itemText(index)));
    QStyleOptionComboBox option;
    option.initFrom(w->cbColor);
    // The style adds its own frame and arrow to the text size, so the result fits whichever style
    // is in use.
    const QSize needed = w->cbColor->style()->sizeFromContents(
        QStyle::CT_ComboBox, &option, QSize(widest, w->cbColor->fontMetrics().height()), w->cbColor);
    w->cbColor->resize(std::max(kColourWidth, needed.width()), w->cbColor->height());
    // With the usual box this gives 8 + 150 + 6 = 164, the place where CreatePlateTypeGroup puts
    // the text. A box of 170 moves it to 184 and, with the right edge at 284, leaves it 100
    // pixels.
    const int illumination = w->cbColor->x() + w->cbColor->width() + kGap;
    // The right edge is read before the geometry changes, so the text gives up width on its left
    // side alone.
    const int right = w->lIll->x() + w->lIll->width();
    w->lIll->setGeometry(illumination, w->lIll->y(), right - illumination, w->lIll->height());
}
}  // namespace

// "Fix" keeps its right edge; a longer caption moves the ruling's step buttons
// left, up to the end of the ruling value, and one that still does not fit is
// written smaller (down to 6 points) rather than cut.
void TfrmMain::FitCaptionedControls()
{
    constexpr int kGap = 1;
    constexpr qreal kSmallestPoints = 6.0;
    // This has to come first: it sets the final panel width and value column, from which
    // everything below is worked out.
    placeValueColumn(this);
    fitColourBox(this);
    FixScreen->resize(FixScreen->sizeHint());
    FixScreen->move(PanelRight->width() - 4 - FixScreen->width(), FixScreen->y());
    const int right = FixScreen->x() + FixScreen->width();
    // What is left for "Fix" once the value, the gap and both step buttons have their place. In a
    // panel of 300 with the column at 144 that is 296 - 252 = 44 pixels.
    const int room = right - (lOlines->x() + lOlines->width() + kValueToStepGap + 2 * (btnLeft->width() + kGap));
    FixScreen->setFont(QFont());  // the panel's font again
    QFont font = FixScreen->font();
    // Each pass takes half a point off and measures again, and the std::max below stops it exactly
    // at 6. A font set in pixels reports a point size of -1, so the loop leaves it alone.
    while (FixScreen->sizeHint().width() > room && font.pointSizeF() > kSmallestPoints) {
        font.setPointSizeF(std::max(kSmallestPoints, font.pointSizeF() - 0.5));
        FixScreen->setFont(font);
    }
    // If the caption is too wide even at the smallest size, the control is cut to the room, so it
    // cannot run over the step buttons.
    const int width = std::min(FixScreen->sizeHint().width(), room);
    FixScreen->setGeometry(right - width, FixScreen->y(), width, FixScreen->height());
    // The buttons are chained leftwards from "Fix". With "Fix" 44 wide at x 252 they land at 231
    // and 210, and 210 is exactly the end of the value at 204 plus the gap of 6.
    btnRight->move(FixScreen->x() - kGap - btnRight->width(), btnRight->y());
    btnLeft->move(btnRight->x() - kGap - btnLeft->width(), btnLeft->y());
}

void TfrmMain::CreatePlateTypeGroup()
{
    gbPlateType = Named(new QGroupBox(QStringLiteral("Plate Type"), PanelMeas), "gbPlateType", 24003);
    gbPlateType->setGeometry(4, 2, kRightWidth - 8, 156);
    // The width inside the group box's frame, and its right edge.
    const int inner = gbPlateType->width() - 16;
    const int right = 8 + inner;
    lType = label(gbPlateType, "lType", QStringLiteral("Type"), QRect(8, 22, 56, 20), 24004);
    cbPlateType = Named(new QComboBox(gbPlateType), "cbPlateType");
    cbPlateType->setGeometry(66, 20, right - 66, 24);
    cbPlateType->setMaxVisibleItems(15);
    cbTarget = Named(new QComboBox(gbPlateType), "cbTarget");
    // The same rectangle as cbPlateType: the two boxes share one place, so just one of them should
    // be visible at a time. This one starts hidden and disabled.
    cbTarget->setGeometry(66, 20, right - 66, 24);
    cbTarget->addItems({QStringLiteral("Mardel Target"), QStringLiteral("Masked Plates"), QStringLiteral("-")});
    cbTarget->setEnabled(false);
    cbTarget->hide();
    lColor = label(gbPlateType, "lColor", QStringLiteral("Color/Illumination"), QRect(8, 48, inner, 18), 24005);
    cbColor = Named(new QComboBox(gbPlateType), "cbColor");
    cbColor->setGeometry(8, 66, 150, 24);
    cbColor->addItems({QStringLiteral("Yellow (Blue)"), QStringLiteral("Magenta (Green)"), QStringLiteral("Cyan (Red)"),
                       QStringLiteral("Black (White)"), QStringLiteral("Auto")});
    // Filling an empty combo box selects its first entry, so the selection is cleared after the
    // items are added. Until a colour is chosen the index is -1, which code that uses it as an
    // array index must expect.
    cbColor->setCurrentIndex(-1);
    lIll = label(gbPlateType, "lIll", QString(), QRect(164, 68, right - 164, 20));
    lAlgorithm = label(gbPlateType, "lAlgorithm", QStringLiteral("Algorithm"), QRect(8, 94, inner, 18), 1002);
    FuzzyAlg = Named(new QSlider(Qt::Horizontal, gbPlateType), "FuzzyAlg");
    FuzzyAlg->setGeometry(8, 112, inner, 22);
    FuzzyAlg->setRange(0, 6);
    // The default page step of 10 would send a click beside the handle straight to the end of this
    // short scale; with 1 it moves one position. The start value 3 is the middle of the seven
    // positions.
    FuzzyAlg->setPageStep(1);
    FuzzyAlg->setTickPosition(QSlider::TicksBelow);
    FuzzyAlg->setTickInterval(1);
    FuzzyAlg->setValue(3);
    lFuzzy = label(gbPlateType, "lFuzzy", QStringLiteral("Fuzzy"), QRect(8, 134, 120, 18), 1010);
    lRestrictive = label(gbPlateType, "lRestrictive", QStringLiteral("Restrictive"), QRect(right - 120, 134, 120, 18), 1011);
    lRestrictive->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TfrmMain::CreateResultLabels()
{
    // The frame is made before the captions and values because siblings made later are drawn on
    // top; made after them, its filled background would cover the results. It is their sibling,
    // not their parent, so their coordinates count from PanelMeas.
    ImgResults = Named(new QLabel(PanelMeas), "ImgResults");
    ImgResults->setGeometry(4, 162, kRightWidth - 8, 128);
    ImgResults->setFrameShape(QFrame::Panel);
    ImgResults->setFrameShadow(QFrame::Sunken);
    ImgResults->setAutoFillBackground(true);
    ImgResults->setPalette(QPalette(Qt::black, Qt::white));
    ImgResults->setBackgroundRole(QPalette::Base);

    // The five result rows start at 166 and follow every 24 pixels; the last begins at 262 and
    // ends at 282, inside the frame, which runs from 162 to 290.
    const int top = 166;
    lDotA = captionLabel(PanelMeas, "lDotA", QStringLiteral("Dot area (%)"), top, 24016);
    lODotA = resultLabel(PanelMeas, "lODotA", top);
    lLines = captionLabel(PanelMeas, "lLines", QStringLiteral("Lines/cm"), top + kResultRow);
    lOlines = resultLabel(PanelMeas, "lOlines", top + kResultRow);
    // The ruling's stepping buttons and "Fix" stand right of its value.
    FixScreen = Named(new QCheckBox(QStringLiteral("Fix"), PanelMeas), "FixScreen", 24017);
    // The size has to be known first: "Fix" is placed by its right edge, btnRight by the left edge
    // of "Fix", and btnLeft by that of btnRight.
    FixScreen->adjustSize();
    FixScreen->move(kRightWidth - 4 - FixScreen->width(), top + kResultRow);
    btnRight = bitmapButton(PanelMeas, "btnRight", 24040, QStringLiteral("Increase"), ButtonSign::New,
                            QRect(FixScreen->x() - 22, top + kResultRow, 20, 20));
    btnLeft = bitmapButton(PanelMeas, "btnLeft", 24039, QStringLiteral("Decrease"), ButtonSign::Delete,
                           QRect(btnRight->x() - 22, top + kResultRow, 20, 20));
    // Lies exactly over lOlines and starts hidden, so that value and input field can take turns in
    // one place.
    lOLinesEdit = Named(new QLineEdit(QStringLiteral("40"), PanelMeas), "lOLinesEdit");
    lOLinesEdit->setGeometry(kValueLeft, top + kResultRow, kValueWidth, 20);
    lOLinesEdit->hide();
    lDotSize = captionLabel(PanelMeas, "lDotSize", QStringLiteral("Dot size"), top + 2 * kResultRow);
    lODotSize = resultLabel(PanelMeas, "lODotSize", top + 2 * kResultRow);
    lDotDiam = captionLabel(PanelMeas, "lDotDiam", QStringLiteral("Dot diameter"), top + 3 * kResultRow);
    lODotDiam = resultLabel(PanelMeas, "lODotDiam", top + 3 * kResultRow);
    lWidth = captionLabel(PanelMeas, "lWidth", QStringLiteral("Line width"), top + 4 * kResultRow);
    lOWidth = resultLabel(PanelMeas, "lOWidth", top + 4 * kResultRow);
    // The units start at x 0 and get their real place in the loop below, once the widths of the
    // captions are known.
    lDotSizeUnit = label(PanelMeas, "lDotSizeUnit", QStringLiteral("(µm²)"), QRect(0, top + 2 * kResultRow, 40, 20));
    lDotDiamUnit = label(PanelMeas, "lDotDiamUnit", QStringLiteral("(µm)"), QRect(0, top + 3 * kResultRow, 40, 20));
    lWidthUnit = label(PanelMeas, "lWidthUnit", QStringLiteral("(µm)"), QRect(0, top + 4 * kResultRow, 40, 20));
    for (auto [unit, caption] : {std::pair{lDotSizeUnit, lDotSize}, {lDotDiamUnit, lDotDiam}, {lWidthUnit, lWidth}})
        unit->move(caption->x() + caption->width() + 6, unit->y());

    // Index 0 holds the sign pointing down, index 1 the one pointing up; the window starts with
    // index 0.
    for (int i = 0; i < 2; ++i)
        BitmListMore[i] = signPicture(i ? QStringLiteral("\u25B2") : QStringLiteral("\u25BC"), 16);
    ImgMore = Named(new QLabel(PanelMeas), "ImgMore");
    ImgMore->setGeometry(10, 298, 16, 16);
    ImgMore->setPixmap(QPixmap::fromImage(BitmListMore[0]));
    btnMore = bitmapButton(PanelMeas, "btnMore", 0, QString(), ButtonSign::Plain, QRect(30, 294, 24, 24), true);
    lMore = label(PanelMeas, "lMore", QStringLiteral("More results"), QRect(58, 296, 200, 20), 24021);
}

void TfrmMain::CreateExpertPanel()
{
    // These captions are 128 wide and end at 138, short of the value column at 144;
    // placeValueColumn later cuts them to their text.
    lEdge = label(PanelExpert, "lEdge", QStringLiteral("Edge factor"), QRect(10, 4, 128, 20), 24022);
    lOEdge = resultLabel(PanelExpert, "lOEdge", 4);
    lVoid = label(PanelExpert, "lVoid", QStringLiteral("Dot void factor"), QRect(10, 28, 128, 20), 24023);
    lOVoid = resultLabel(PanelExpert, "lOVoid", 28);
    lMottle = label(PanelExpert, "lMottle", QStringLiteral("Mottle"), QRect(10, 52, 128, 20), 24024);
    lOMottle = resultLabel(PanelExpert, "lOMottle", 52);
    // The x position is the value column plus its width plus 10, here 214. placeValueColumn
    // repeats this sum when the column moves, so the two must be changed together.
    btnMottle = bitmapButton(PanelExpert, "btnMottle", 24045, QStringLiteral("Calculate Mottle"), ButtonSign::Mottle,
                             QRect(kValueLeft + kValueWidth + 10, 44, 32, 32), true);
    // The three sign pictures stand 26 pixels apart in the bottom row, which ends at 98 in a panel
    // 100 high.
    ContourImage = picture(PanelExpert, "ContourImage", 24043, QStringLiteral("Contour"), QStringLiteral("\u25CB"),
                           QRect(10, 76, 22, 22));
    InkSplitImage = picture(PanelExpert, "InkSplitImage", 24041, QStringLiteral("Ink split"), QStringLiteral("\u25D0"),
                            QRect(36, 76, 22, 22));
    MottleImage = picture(PanelExpert, "MottleImage", 24042, QStringLiteral("Mottle"), QStringLiteral("\u2591"),
                          QRect(62, 76, 22, 22));
    MottleImage->hide();
}

void TfrmMain::CreatePictureTools()
{
    struct Tool {
        TkxButton** button;
        const char* name;
        int tag;
        const char* hint;
        ButtonSign sign;
    };
    // The order of the rows is the order of the tools from left to right. Each entry carries the
    // address of the member the loop fills, so a tool added here needs no further placing.
    const Tool tools[] = {
        {&LoadImage1, "LoadImage1", 24025, "Load Image", ButtonSign::Load},
        {&SaveImage1, "SaveImage1", 24026, "Save Image", ButtonSign::Save},
        {&ZoomIn, "ZoomIn", 24027, "Zoom Image 2x2", ButtonSign::ZoomIn},
        {&ZoomOut, "ZoomOut", 24028, "Unzoom Image", ButtonSign::ZoomOut},
        {&DrawStdBtn, "DrawStdBtn", 24029, "Measure Distances and Angles", ButtonSign::MeasureAngle},
        {&AngleBaseBtn, "AngleBaseBtn", 24030, "Set Base Angle", ButtonSign::BaseAngle},
        {&DrawDotBtn, "DrawDotBtn", 24031, "Draw diameter of a dot", ButtonSign::DotDiameter},
        {&DrawLinesBtn, "DrawLinesBtn", 24032, "Draw screen ruling", ButtonSign::ScreenRuling},
        {&MulDotBtn, "MulDotBtn", 24033, "Select multiple dots with fix screen ruling", ButtonSign::MultipleDots},
        {&ManualCalcBtn, "ManualCalcBtn", 24034, "Semi-automatic calculation", ButtonSign::SemiAutomatic},
        {&SingleManBtn, "SingleManBtn", 24035, "Single Dot Size", ButtonSign::SingleDot},
        {&DotRatio, "DotRatio", 24036, "Circle/Square relationship", ButtonSign::CircleSquare},
        {&barcodelineleftbtn, "barcodelineleftbtn", 24037, "Draw left edge of Line", ButtonSign::LeftEdge},
        {&barcodelinerightbtn, "barcodelinerightbtn", 24038, "Draw right edge of Line", ButtonSign::RightEdge}};
    int x = 6;
    for (const Tool& t : tools) {
        *t.button = bitmapButton(PanelTop, t.name, t.tag, QString::fromLatin1(t.hint), t.sign, QRect(x, 4, 32, 32));
        x += 34;
    }
    DrawStdBtn->Toggle = true;
    // The distance and angle tool starts pressed in.
    DrawStdBtn->SetDown(true);
    // After 14 tools of 34 pixels x is 482, and with this gap 492. The distance and angle fields
    // follow from there and end at 660; each further tool moves them 34 pixels to the right.
    x += 10;
    lODistance = label(PanelTop, "lODistance", QString(), QRect(x, 10, 60, 20));
    lODistance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lDistance = label(PanelTop, "lDistance", QStringLiteral("mil"), QRect(x + 64, 10, 36, 20));
    lOAngle = label(PanelTop, "lOAngle", QString(), QRect(x + 104, 10, 44, 20));
    lOAngle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lAngle = label(PanelTop, "lAngle", QStringLiteral("°"), QRect(x + 152, 10, 16, 20));
}

void TfrmMain::CreatePicture()
{
    // Made without a parent; setWidget at the end hands it to the scroll area, which then owns and
    // deletes it together with its children.
    auto* canvas = Named(new QWidget, "bildCanvas");
    canvas->setFixedSize(kPictureWidth, kPictureHeight);
    Bild = Named(new TPictureCanvas(canvas), "Bild");
    Bild->setGeometry(0, 0, kPictureWidth, kPictureHeight);
    // Covers the same rectangle as Bild and is made after it, so it lies on top and hides the
    // still picture whenever it is shown. It starts hidden.
    gCap = Named(new TVideoCapture(canvas), "gCap");
    gCap->setGeometry(0, 0, kPictureWidth, kPictureHeight);
    gCap->SetDVResolution(dvrDontWorry);
    // Preview, capture and bitmaps are switched on, and everything to do with sound is switched
    // off.
    gCap->WantBitmaps = true;
    gCap->WantPreview = true;
    gCap->WantCapture = true;
    gCap->WantAudio = false;
    gCap->WantDVAudio = false;
    gCap->WantAudioPreview = false;
    gCap->BitmapPixelFormat = pf24bit;
    gCap->UseFrameRate = false;
    gCap->UseTempFile = false;
    gCap->UseTimeLimit = false;
    gCap->DoPreallocFile = false;
    gCap->hide();
    // Made last on the canvas, so these texts lie above both the picture and the live video. They
    // use entries 1 to 3 of Label; CreateDiagnostics fills 4 to 12, and the number in each name is
    // its index.
    for (int i = 1; i <= 3; ++i) {
        // The temporary byte array lives until the end of this statement, so the name pointer is
        // valid during the call and no longer.
        Label[i] = Named(new QLabel(canvas), QStringLiteral("Label%1").arg(i).toLatin1().constData());
        Label[i]->setGeometry(8, 8 + (i - 1) * 20, 300, 18);
        Label[i]->hide();
    }
    bildScrollbox->setWidget(canvas);
}

void TfrmMain::CreateDiagnostics()
{
    Panel1 = panel(PanelLeft, "Panel1");
    // Panel1 is a child of PanelLeft but is not added to its layout, so it stays where it is put.
    // The 300 is the height of the two panels above it, 96 + 204, and has to follow if either
    // changes.
    Panel1->setGeometry(4, 300, 132, 200);
    for (int i = 4; i <= 12; ++i) {
        Label[i] = Named(new QLabel(Panel1), QStringLiteral("Label%1").arg(i).toLatin1().constData());
        // Subtracting 4 starts the rows at the top: Label 4 stands at y 4 and Label 12 at 132,
        // ending at 148, just above the buttons at 150.
        Label[i]->setGeometry(4, 4 + (i - 4) * 16, 124, 16);
    }
    CalibFilm = bitmapButton(Panel1, "CalibFilm", 0, QStringLiteral("Film"), ButtonSign::Plain, QRect(4, 150, 40, 40));
    CalibPlate = bitmapButton(Panel1, "CalibPlate", 0, QStringLiteral("Plate"), ButtonSign::Plain, QRect(46, 150, 40, 40));
    CalibPaper = bitmapButton(Panel1, "CalibPaper", 0, QStringLiteral("Paper"), ButtonSign::Plain, QRect(88, 150, 40, 40));
    // Hiding the panel hides its labels and buttons with it, so they need no hide() of their own.
    Panel1->hide();
}

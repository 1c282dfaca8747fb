// The image window's components, and what the results table and the target
// check fill into it: the caption, the record, the values and the picture.

#include "measure/frmimg.h"

#include "app/containerform.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/languageloader.h"
#include "app/veskwdwstate.h"
#include "measure/formparts.h"
#include "measure/frmmain.h"
#include "measure/picturecanvas.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <string_view>

TFrmImg* gCurImgWindow = nullptr;

namespace {
constexpr int kBottomHeight = 80;
constexpr int kHelpContext = 1050;
constexpr int kFirstWindowView = 2;
constexpr int kFurtherWindowViewBase = 49;
constexpr int kDotAreaRightEdge = 236;
constexpr int kUnitGap = 6;
const QString kValueFont = QStringLiteral("Arial");

// The values by their columns: each value's name, the unit right behind the
// name, and the designed left edges of the columns' value boxes. A name that
// some language makes longer moves its whole column of values to the right,
// so that the values keep one right edge.
struct ValueRow {
    // Label object names, looked up in PanelBottom by PlaceValueLabels, which does not check for a
    // missing one.
    const char* name;
    // Null for a value without a unit behind its name.
    const char* unit;
    const char* value;
    // Index into kValueLeft and into the shift table of PlaceValueLabels.
    int column;
};
const ValueRow kValueRows[] = {
    {"lDotA", nullptr, "lODotA", 0},           {"lLines", nullptr, "lOLines", 0},
    {"lDotSize", "lDotSizeUnit", "lODotSize", 0}, {"lDotDiam", "lDotDiamUnit", "lODotDiam", 0},
    {"lEdge", nullptr, "lOEdge", 1},           {"lVoid", nullptr, "lOVoid", 1},
    {"lMottle", nullptr, "lOMottle", 1},       {"lWidth", "lWidthUnit", "lOWidth", 2}};
// The boxes are 60 wide in columns 0 and 1 and 76 in column 2, so columns 0 and 2 both end at 236,
// the dot area's right edge.
constexpr int kValueLeft[] = {176, 432, 160};
constexpr int kNameGap = 4;
// The caption of the 1:1 view's menu item and the hint of the void factor.
constexpr int kActualSizeText = 900;
constexpr int kVoidHintText = 901;

// The labels shown for a line width, and those shown for dots.
const char* const kLineWidthLabels[] = {"lWidth", "lWidthUnit", "lOWidth"};
// ShowValueSet hides these while a line width is shown and uses each name unchecked, so each must
// belong to a label of PanelBottom.
const char* const kDotLabels[] = {"lDotA",   "lODotA",    "lLines",       "lOLines", "lDotSize",
                                  "lODotSize", "lDotSizeUnit", "lDotDiam", "lODotDiam", "lDotDiamUnit",
                                  "lEdge",   "lOEdge",    "lVoid",        "lOVoid",  "lMottle", "lOMottle"};
// Part of kDotLabels too: ShowValueSet(false) makes them visible whatever the mode, so
// ShowExpertValues has to run after it to hide them again.
const char* const kExpertLabels[] = {"lEdge", "lOEdge", "lVoid", "lOVoid", "lMottle", "lOMottle"};

QLabel* label(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    // The object name set here is the key by which LabelNamed, the value tables and
    // ImageWindowValues find the label.
    auto* l = Named(new QLabel(caption, parent), name);
    l->setGeometry(geometry);
    return l;
}

// A value name: its width follows its text, as the unit behind it does.
QLabel* nameLabel(QWidget* parent, const char* name, const QString& caption, QPoint at, bool bold = false)
{
    // The width of 120 is provisional; PlaceValueLabels fits it to the text.
    auto* l = label(parent, name, caption, QRect(at, QSize(120, 16)));
    if (bold) {
        QFont font = l->font();
        font.setBold(true);
        l->setFont(font);
    }
    return l;
}

// A value: right-aligned in a fixed box, bold Arial.
QLabel* valueLabel(QWidget* parent, const char* name, QRect geometry, int pixelSize = 13)
{
    auto* l = label(parent, name, QString(), geometry);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font(kValueFont);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    l->setFont(font);
    return l;
}

// Holds a text without drawing it. As a direct child of PanelBottom the label still takes part in
// ShowValues and Values like the visible ones.
QLabel* hiddenLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* l = label(parent, name, caption, QRect(0, 0, 80, 16));
    l->hide();
    return l;
}

QAction* menuItem(QMenu* menu, const char* name, const QString& caption, QKeySequence key, int tag)
{
    auto* item = Named(menu->addAction(caption), name, tag);
    // The keys are the window's own (key handler); the menu only shows them.
    item->setShortcut(key);
    item->setShortcutContext(Qt::WidgetShortcut);
    return item;
}
}  // namespace

TFrmImg::TFrmImg(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("FrmImg"));
    setWindowTitle(QStringLiteral("Image"));
    Tag = 21000;
    HelpContext = kHelpContext;
    ActiveView = kFirstWindowView;
    SetPosition(TPosition::poDefaultPosOnly);
    QFont formFont = font();
    formFont.setPixelSize(11);
    setFont(formFont);
    setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // CreatePicture makes ScrollBox, and PanelBottom is the parent of the labels and buttons, so
    // both must stand before the steps that use them.
    CreatePicture();
    PanelBottom = Named(new QFrame(this), "PanelBottom");
    PanelBottom->setFixedHeight(kBottomHeight);
    layout->addWidget(ScrollBox, 1);
    layout->addWidget(PanelBottom);
    CreateValueLabels();
    CreateButtons();
    CreatePopupMenu();
    CreateReportLabels();
    wndSize = Named(new TVeskRegWdwState(this), "wndSize");

    setMinimumSize(kSmallSize);
    setMaximumSize(kFullSize);
    resize(kFullSize);
    FormCreate();
    ConnectHandlers();
}

TFrmImg::~TFrmImg()
{
    if (gCurImgWindow == this)
        gCurImgWindow = nullptr;
    // Runs the mouse-up handling that a window destroyed with the hand cursor still set would
    // otherwise miss.
    if (handCursor)
        ImageMouseUp();
}

void TFrmImg::FormCreate()
{
    FullWidth = kFullSize.width();
    FullHeight = kFullSize.height();
    KeptBitmap = QImage();
    WorkBitmap = QImage();
}

void TFrmImg::CreatePicture()
{
    ScrollBox = Named(new QScrollArea(this), "ScrollBox");
    ScrollBox->setFrameShape(QFrame::NoFrame);
    // The canvas keeps its own size, so the area scrolls when the picture is larger than the view.
    ScrollBox->setWidgetResizable(false);
    // Made without a parent; setWidget below hands it to the scroll area, which then deletes it.
    Image = Named(new TPictureCanvas, "Image");
    Image->Picture() = QImage(kImgPictureWidth, kImgPictureHeight, QImage::Format_BGR888);
    Image->Fill(0xFFFFFFFF);
    Image->Changed();
    Image->setContextMenuPolicy(Qt::CustomContextMenu);
    ScrollBox->setWidget(Image);
}

void TFrmImg::CreateValueLabels()
{
    QWidget* p = PanelBottom;
    lDotA = nameLabel(p, "lDotA", QStringLiteral("Dot area (%)"), {48, 8}, true);
    lLines = nameLabel(p, "lLines", QStringLiteral("Lines/cm"), {48, 26});
    lDotSize = nameLabel(p, "lDotSize", QStringLiteral("Dot size"), {48, 44});
    lDotDiam = nameLabel(p, "lDotDiam", QStringLiteral("Dot diameter"), {48, 62});
    lEdge = nameLabel(p, "lEdge", QStringLiteral("Edge factor"), {288, 8});
    lVoid = nameLabel(p, "lVoid", QStringLiteral("Dot void factor"), {288, 26});
    lVoid->setToolTip(LangTextOr(kVoidHintText, "part of Dot that is approx. D1.0 lower than max Density of Dot"));
    lMottle = nameLabel(p, "lMottle", QStringLiteral("Mottle"), {288, 44});
    // Same place as the dot area's name: ShowValueSet shows either the line width set or the dot
    // set.
    lWidth = nameLabel(p, "lWidth", QStringLiteral("Line width"), {48, 8});

    lODotA = valueLabel(p, "lODotA", QRect(kDotAreaRightEdge - 60, 4, 60, 20), 16);
    lOLines = valueLabel(p, "lOLines", QRect(kValueLeft[0], 24, 60, 16));
    lODotSize = valueLabel(p, "lODotSize", QRect(kValueLeft[0], 42, 60, 16));
    lODotDiam = valueLabel(p, "lODotDiam", QRect(kValueLeft[0], 60, 60, 16));
    lOEdge = valueLabel(p, "lOEdge", QRect(kValueLeft[1], 6, 60, 16));
    lOWidth = valueLabel(p, "lOWidth", QRect(kValueLeft[2], 6, 76, 16));
    // ShowExpertValues takes any text here for a line width, so this "0" hides the expert labels
    // until ShowValues replaces it with an empty text.
    lOWidth->setText(QStringLiteral("0"));
    lOVoid = valueLabel(p, "lOVoid", QRect(kValueLeft[1], 24, 60, 16));
    lOMottle = valueLabel(p, "lOMottle", QRect(kValueLeft[1], 42, 60, 16));

    lDotDiamUnit = nameLabel(p, "lDotDiamUnit", QStringLiteral("µm"), {120, 62});
    lDotSizeUnit = nameLabel(p, "lDotSizeUnit", QStringLiteral("µm"), {120, 43});
    lWidthUnit = nameLabel(p, "lWidthUnit", QStringLiteral("µm"), {120, 8});
    // Needs every label of the value tables in place, since it looks them up by name.
    PlaceValueLabels();
    ShowValueSet(false);
}

void TFrmImg::CreateButtons()
{
    btnAnalyse = CreateBitmapButton(PanelBottom, "btnAnalyse", 21001, QStringLiteral("Analyse this image"),
                                    ButtonSign::Analyse, QRect(7, 8, 29, 28));
    btnToggle = CreateBitmapButton(PanelBottom, "btnToggle", 21002, QStringLiteral("Toggle window size"),
                                   ButtonSign::Toggle, QRect(7, 41, 29, 28), true);
    btnAnalyse->setEnabled(false);
}

void TFrmImg::CreatePopupMenu()
{
    PopupMenu = Named(new QMenu(this), "PopupMenu");
    Copytoclipboard1 =
        menuItem(PopupMenu, "Copytoclipboard1", QStringLiteral("&Copy to clipboard"), Qt::CTRL | Qt::Key_C, 6033);
    AnalyseImage1 = menuItem(PopupMenu, "AnalyseImage1", QStringLiteral("&Analyse Image"), Qt::CTRL | Qt::Key_E, 20017);
    PrintImage1 = menuItem(PopupMenu, "PrintImage1", QStringLiteral("&Print Image"), Qt::CTRL | Qt::Key_P, 21005);
    // Its caption is a message text, set by the language pass.
    ActualSize1 = menuItem(PopupMenu, "ActualSize1", LangTextOr(kActualSizeText, "Actual &Size (1:1)"),
                           Qt::CTRL | Qt::Key_1, 0);
    ActualSize1->setCheckable(true);
}

void TFrmImg::CreateReportLabels()
{
    QWidget* p = PanelBottom;
    lDate = hiddenLabel(p, "lDate", QStringLiteral("lDate"));
    lUser = hiddenLabel(p, "lUser", QStringLiteral("User"));
    lComment = hiddenLabel(p, "lComment", QStringLiteral("Comment"));
    lPlateType = hiddenLabel(p, "lPlateType", QStringLiteral("Comment"));
    lColor = hiddenLabel(p, "lColor", QStringLiteral("Color"));
    lSeries = hiddenLabel(p, "lSeries", QStringLiteral("Series"));
    lDevice = hiddenLabel(p, "lDevice", QStringLiteral("Device"));
    lTargetSerial = hiddenLabel(p, "lTargetSerial", QStringLiteral("TargetSerial"));
    lDeviceSerial = hiddenLabel(p, "lDeviceSerial", QStringLiteral("DeviceSerial"));
}

// ---- Placement and slot ----------------------------------------------------------------

void TFrmImg::SavePlacement()
{
    wndSize->Store();
}

void TFrmImg::RestorePlacement()
{
    wndSize->Restore();
}

void TFrmImg::HideImgWindow()
{
    TFrmContainer::HideForm(this);
}

// Makes this the image window number n. Slot 0 keeps the name given by the constructor; a further
// window gets a name and view of its own and, as the language pass does not find it by name,
// copies unit fonts, menu captions and button hints from `first`.
void TFrmImg::TakeSlot(int n, ImageWindow& first)
{
    slot = n;
    // Slot 0 gets view 2, slot 1 view 50, slot 2 view 51.
    ActiveView = n >= 1 ? kFurtherWindowViewBase + n : kFirstWindowView;
    // A window of its own name keeps a placement of its own, and the language
    // pass, which finds `FrmImg` by name, never takes a further window for it.
    if (n >= 1) {
        setObjectName(QStringLiteral("FrmImg_%1").arg(n));
        SetPosition(TPosition::poDesigned);
    }
    setProperty(kCharsetProperty, int(gCharset));
    for (QLabel* l : NamedLabels())
        l->setProperty(kCharsetProperty, int(gCharset));
    QWidget* source = first.form();
    // The first window may be handed itself and then has nothing to copy.
    if (!source || source == this)
        return;
    for (QLabel* unit : {lDotSizeUnit, lDotDiamUnit, lWidthUnit}) {
        if (auto* model = source->findChild<QLabel*>(unit->objectName())) {
            unit->setFont(model->font());
            unit->setProperty(kCharsetProperty, model->property(kCharsetProperty));
        }
    }
    for (QAction* item : {Copytoclipboard1, AnalyseImage1, PrintImage1, ActualSize1})
        if (auto* model = source->findChild<QAction*>(item->objectName()))
            item->setText(model->text());
    for (TkxButton* button : {btnAnalyse, btnToggle})
        if (auto* model = source->findChild<TkxButton*>(button->objectName()))
            button->SetHint(model->toolTip());
}

QString TFrmImg::Caption() const
{
    return windowTitle();
}

void TFrmImg::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
}

// ---- What a filler sets --------------------------------------------------------------

void TFrmImg::ResetView()
{
    targetPicture = false;
    Rotation.Reset();
    // A new picture opens whole, as the window opens.
    pictureView = TImgViewScale::Whole;
    ActualSize1->setChecked(false);
    // A filler must set the serial texts after this call, or they are lost here; the picture, the
    // record and the other values are left alone.
    lTargetSerial->clear();
    lDeviceSerial->clear();
}

void TFrmImg::SetRecord(qint64 id, int job, int seriesJob)
{
    recordId = id;
    jobId = job;
    seriesJobId = seriesJob;
}

// Takes texts by label name. A name that no label has is skipped, and a label the map does not
// mention keeps its old text, so a filler must pass empty texts to clear old values.
void TFrmImg::ShowValues(const ImageWindowValues& values)
{
    for (auto it = values.labels.cbegin(); it != values.labels.cend(); ++it)
        if (QLabel* l = LabelNamed(it.key()))
            l->setText(it.value());
    // The unit signs keep the ANSI character set except in Chinese.
    for (QLabel* unit : {lDotSizeUnit, lDotDiamUnit, lWidthUnit})
        unit->setProperty(kCharsetProperty, gLanguage == 7 ? int(gCharset) : 0);
    // Follows the texts, because the width of the dot area box depends on its value.
    PlaceValueLabels();
    ShowValueSet(values.lineWidthOnly);
}

// A snapshot that ShowValues of another window can take over: the texts of the panel's direct
// labels, hidden ones and captions included, plus which set is shown. The record ids and the
// picture are not part of it.
ImageWindowValues TFrmImg::Values() const
{
    ImageWindowValues values;
    for (const QLabel* l : NamedLabels())
        values.labels.insert(l->objectName(), l->text());
    values.lineWidthOnly = lineWidthShown;
    return values;
}

void TFrmImg::ClearPicture()
{
    // A new image rather than a refill brings the canvas picture back to its standard size,
    // whatever was drawn before.
    Image->Picture() = QImage(kImgPictureWidth, kImgPictureHeight, QImage::Format_BGR888);
    Image->Fill(0xFFFFFFFF);
    Image->Changed();
    pictureLoaded = false;
    btnAnalyse->setEnabled(false);
    QImage white(kImgPictureWidth, kImgPictureHeight, QImage::Format_BGR888);
    white.fill(Qt::white);
    // White images instead of null ones give both bitmaps a size and pixels; pictureLoaded tells
    // that they hold no real picture.
    WorkBitmap = white;
    KeptBitmap = white.copy();
}

void TFrmImg::ShowPicture(const QImage& picture)
{
    WorkBitmap = picture.convertToFormat(QImage::Format_BGR888);
    KeptBitmap = WorkBitmap.copy();
    ActualSize1->setEnabled(ActualSizeOffered(WorkBitmap.size()));
    pictureLoaded = true;
    DrawRotatedImage(0.0);
    btnAnalyse->setEnabled(true);
    btnAnalyse->repaint();
}

QImage TFrmImg::WorkPicture() const
{
    // A print takes the whole picture, as turned, whatever part of it the
    // 1:1 view shows.
    if (pictureLoaded && pictureView == TImgViewScale::Actual)
        return DrawRotatedPicture(WorkBitmap, Rotation.ViewAngle, LangText(kAngleText), gsDegree, font());
    // In the whole view, or without a loaded picture, the canvas already holds what is to be
    // printed.
    return Image->Picture();
}

void TFrmImg::ShowExpertValues()
{
    // A mottle text opens the expert values even outside expert mode, and a line width closes
    // them: mottle "2.1" with an empty width shows the six labels, width "35" hides them.
    const bool shown = (gExpert || !lOMottle->text().isEmpty()) && lOWidth->text().isEmpty();
    for (const char* name : kExpertLabels)
        if (QLabel* l = LabelNamed(QString::fromLatin1(name)))
            l->setVisible(shown);
}

// ---- Labels ----------------------------------------------------------------------------

QList<QLabel*> TFrmImg::NamedLabels() const
{
    return PanelBottom->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
}

QLabel* TFrmImg::LabelNamed(const QString& name) const
{
    // Null for an unknown name; ShowValues relies on that to skip it.
    return PanelBottom->findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
}

void TFrmImg::ShowValueSet(bool lineWidth)
{
    lineWidthShown = lineWidth;
    for (const char* name : kLineWidthLabels)
        LabelNamed(QString::fromLatin1(name))->setVisible(lineWidth);
    for (const char* name : kDotLabels)
        LabelNamed(QString::fromLatin1(name))->setVisible(!lineWidth);
}

// Works in two passes: the first fits names and units to their texts and finds each column's
// largest overrun, the second places the value boxes by it. A single pass would place early rows
// before a later, longer name is known.
void TFrmImg::PlaceValueLabels()
{
    // The dot area grows to the left from its column's right edge.
    const int dotAreaWidth = std::max(60, lODotA->sizeHint().width());
    auto designedLeft = [&](const ValueRow& row) {
        // The dot area's left edge follows its width: 60 gives 176, 70 gives 166, and the right
        // edge stays 236. The names are compared as text, since the pointers of equal literals may
        // differ.
        return row.value == std::string_view("lODotA") ? kDotAreaRightEdge - dotAreaWidth : kValueLeft[row.column];
    };
    // Starting at 0 keeps short names from pulling a column to the left of its design.
    int shift[std::size(kValueLeft)] = {};
    for (const ValueRow& row : kValueRows) {
        QLabel* name = LabelNamed(QString::fromLatin1(row.name));
        name->resize(name->sizeHint().width(), name->height());
        QLabel* last = name;
        if (row.unit) {
            QLabel* unit = LabelNamed(QString::fromLatin1(row.unit));
            unit->resize(unit->sizeHint().width(), unit->height());
            unit->move(name->x() + name->width() + kUnitGap, unit->y());
            last = unit;
        }
        // A name at 48, 110 wide, puts its unit at 164; a unit 18 wide ends at 182, and with the
        // gap of 4 the value may start at 186. Against the designed 176, column 0 moves right by
        // 10.
        shift[row.column] = std::max(shift[row.column], last->x() + last->width() + kNameGap - designedLeft(row));
    }
    for (const ValueRow& row : kValueRows) {
        QLabel* value = LabelNamed(QString::fromLatin1(row.value));
        const int width = value == lODotA ? dotAreaWidth : value->width();
        // Computed from the designed edge, not the present position, so repeated calls do not add
        // up their shifts.
        value->setGeometry(designedLeft(row) + shift[row.column], value->y(), width, value->height());
    }
}

// The settings dialog's components: five pages under the OK, Cancel and
// Default buttons.

#include "app/frmoptions.h"

#include "app/veskwdwstate.h"
#include "platform/widgets/datefield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace {
// Fixed size of the logo preview. The label keeps it with or without a picture, so the print page
// does not shift when a logo is uploaded or cleared.
constexpr QSize kLogoSize(240, 130);

// This helper and the three after it build a widget under `parent`, which then owns and deletes
// it, and return it in its own type so the caller can store it in a member. Captions go through
// fromLatin1, so a literal with characters outside Latin-1 would come out garbled.
QGroupBox* group(QWidget* parent, const char* name, const char* caption, int tag)
{
    return Named(new QGroupBox(QString::fromLatin1(caption), parent), name, tag);
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption, int tag)
{
    return Named(new QCheckBox(QString::fromLatin1(caption), parent), name, tag);
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, int tag)
{
    return Named(new QPushButton(QString::fromLatin1(caption), parent), name, tag);
}

QLabel* caption(QWidget* parent, const char* name, const char* text, int tag)
{
    return Named(new QLabel(QString::fromLatin1(text), parent), name, tag);
}

// The room an item's text takes in a list: the text and the margins the view
// draws it within.
int itemWidth(const QListWidget* list, const QString& text)
{
    // Qt's common style insets item text by the focus frame margin plus one pixel on each side.
    // With a margin of 2, a text 90 pixels wide needs 90 + 2 * 3 = 96.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    return list->fontMetrics().horizontalAdvance(text) + 2 * margin;
}

// The shown column lists take the width of the longest column name of the
// language loaded, so none needs a scroll bar; both take it alike, so a column
// moved between them fits either.
void fitListsToColumnNames(const QListWidget* names, std::initializer_list<QListWidget*> lists)
{
    // Measured for each list separately, because the text width, the margin, the frame and the
    // scroll bar depend on that list's font and style.
    for (QListWidget* list : lists) {
        // Starting from 0 lets an empty name list pass: the minimum is then just the frame and the
        // scroll bar.
        int widest = 0;
        for (int row = 0; row < names->count(); ++row)
            widest = std::max(widest, itemWidth(list, names->item(row)->text()));
        // Room for a vertical bar is reserved even while none is shown; otherwise its appearance
        // would narrow the view and cut the longest name. With a widest item of 96, a frame of 1
        // and a bar of 16 the minimum is 96 + 2 + 16 = 114.
        const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
        list->setMinimumWidth(widest + 2 * list->frameWidth() + scrollBar);
    }
}

// Adds an empty sheet as the last tab and returns it for the caller to fill. The tab index
// therefore follows the order of the calls, and code that picks a page by number depends on that
// order.
QWidget* page(QTabWidget* pages, const char* name, const char* title, int tag)
{
    auto* sheet = Named(new QWidget(pages), name, tag);
    pages->addTab(sheet, QString::fromLatin1(title));
    return sheet;
}
}  // namespace

// Builds the whole widget tree and fills the public widget pointers, which are null until then.
// PageControl has to exist before the page builders run, because each of them adds its sheet to
// it. The builders set no stored values, and the only signals connected here are those that fit
// the column lists.
void TFrmOptions::CreateComponents()
{
    auto* layout = new QVBoxLayout(this);
    PageControl = Named(new QTabWidget(this), "PageControl");
    layout->addWidget(PageControl);
    tsData = CreateDataPage();
    tsPrint = CreatePrintPage();
    tsChart = CreateChartPage();
    tsTable = CreateTablePage();
    tsDevice = CreateDevicePage();
    PageControl->setCurrentIndex(0);

    // The call fills btnOK and btnCancel and returns their row, so Default can be put at index 0,
    // to the left of everything already in it.
    QHBoxLayout* row = AddOkCancelRow(layout, btnOK, btnCancel);
    btnDefault = button(this, "btnDefault", "Default", 8);
    row->insertWidget(0, btnDefault);

    VeskRegWdwState1 = new TVeskRegWdwState(this);
    VeskRegWdwState1->setObjectName(QStringLiteral("VeskRegWdwState1"));
    VeskRegWdwState1->AutoSaveRestore = true;
    // The size is left to the layout: its minimum changes with the column names of the loaded
    // language, so a size kept from another language might not suit.
    VeskRegWdwState1->Options = woIgnoreSize;
}

QWidget* TFrmOptions::CreateDataPage()
{
    QWidget* sheet = page(PageControl, "tsData", "Miscellaneous", 25001);
    auto* layout = new QVBoxLayout(sheet);

    QGroupBox* database = group(sheet, "GroupBox1", "Database", 25006);
    auto* databaseLayout = new QVBoxLayout(database);
    CheckCustoNo = checkBox(database, "CheckCustoNo", "Use external customer number", 25007);
    CheckOrderNo = checkBox(database, "CheckOrderNo", "Use external order number", 25008);
    CheckShare = checkBox(database, "CheckShare", "Share Customer Database with Corvala", 25009);
    // Hidden from the start but still placed in the layout below. A box layout gives hidden
    // widgets no room, so there is no gap now, and showing the box later needs no rebuilding.
    CheckShare->setVisible(false);
    for (QWidget* box : {CheckCustoNo, CheckOrderNo, CheckShare})
        databaseLayout->addWidget(box);

    QGroupBox* metric = group(sheet, "GroupBox2", "Metric", 25005);
    auto* metricLayout = new QHBoxLayout(metric);
    cbMetric = Named(new QComboBox(metric), "cbMetric");
    // The order fixes the indexes, 0 for mm and 1 for inch; code that reads or sets the choice by
    // index relies on it.
    cbMetric->addItems({QStringLiteral("mm"), QStringLiteral("inch")});
    metricLayout->addWidget(cbMetric);
    metricLayout->addStretch(1);

    QGroupBox* wedge = group(sheet, "GroupBox3", "Control Wedge", 9001);
    auto* wedgeLayout = new QVBoxLayout(wedge);
    CheckZero = checkBox(wedge, "CheckZero", "Measure 0%", 25011);
    CheckHundred = checkBox(wedge, "CheckHundred", "Measure 100%", 25012);
    wedgeLayout->addWidget(CheckZero);
    wedgeLayout->addWidget(CheckHundred);

    for (QWidget* box : {static_cast<QWidget*>(database), static_cast<QWidget*>(metric), static_cast<QWidget*>(wedge)})
        layout->addWidget(box);
    // The stretch takes the spare height, so the groups stay at the top at their natural height.
    layout->addStretch(1);
    return sheet;
}

QWidget* TFrmOptions::CreatePrintPage()
{
    QWidget* sheet = page(PageControl, "tsPrint", "Print", 25002);
    auto* layout = new QGridLayout(sheet);
    MemoPrint = Named(new QPlainTextEdit(sheet), "MemoPrint");
    // Tab goes on to the next control: a tab character would be stored and
    // printed, and the controls after the box could not be reached.
    MemoPrint->setTabChangesFocus(true);
    // Each line of the box is one line of the company header, so a long one must not look like
    // two; it scrolls sideways instead.
    MemoPrint->setLineWrapMode(QPlainTextEdit::NoWrap);
    ImgLogo = Named(new QLabel(sheet), "ImgLogo");
    ImgLogo->setFixedSize(kLogoSize);
    ImgLogo->setFrameShape(QFrame::Box);
    // A picture smaller than the frame sits in its top left corner rather than in the middle.
    ImgLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // This label is in no layout and has no geometry of its own, so it has to stay hidden: shown,
    // it would lie over the top left corner of the page.
    ImgLogoDefault = Named(new QLabel(sheet), "ImgLogoDefault");
    ImgLogoDefault->setVisible(false);
    btnUpload = button(sheet, "btnUpload", "Upload Image", 25013);
    btnClearImg = button(sheet, "btnClearImg", "Clear Image", 25014);

    layout->addWidget(MemoPrint, 0, 0, 1, 2);
    // The logo spans rows 1 and 2 so that the two buttons can stand beside it, one in each row.
    // Only row 0 stretches, which gives the text box the extra height.
    layout->addWidget(ImgLogo, 1, 0, 2, 1);
    layout->addWidget(btnUpload, 1, 1, Qt::AlignTop);
    layout->addWidget(btnClearImg, 2, 1, Qt::AlignTop);
    layout->setRowStretch(0, 1);
    return sheet;
}

QWidget* TFrmOptions::CreateChartPage()
{
    QWidget* sheet = page(PageControl, "tsChart", "Chart", 25003);
    auto* layout = new QVBoxLayout(sheet);

    QGroupBox* marks = group(sheet, "GroupBox4", "Marks", 25020);
    auto* marksLayout = new QVBoxLayout(marks);
    CheckIndication = checkBox(marks, "CheckIndication", "Show marks", 25019);
    marksLayout->addWidget(CheckIndication);

    QGroupBox* colours = group(sheet, "GroupBox5", "Colors", 25015);
    auto* coloursLayout = new QGridLayout(colours);
    coloursLayout->addWidget(caption(colours, "Label1", "Chart - Line", 25016), 0, 0);
    cbColor = Named(new QComboBox(colours), "cbColor");
    // The box is still empty here; this policy lets it widen when its entries are filled in or
    // renamed.
    cbColor->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // "Curve 10" in every language
    btnColor = button(colours, "btnColor", "...", 25017);
    btnColor->setFixedWidth(40);
    btnBackground = button(colours, "btnBackground", "Background", 25018);
    coloursLayout->addWidget(cbColor, 0, 1);
    coloursLayout->addWidget(btnColor, 0, 2);
    coloursLayout->addWidget(btnBackground, 1, 1);
    // Column 3 holds nothing and takes the spare width, which keeps the label, the box and the
    // buttons together on the left.
    coloursLayout->setColumnStretch(3, 1);

    layout->addWidget(marks);
    layout->addWidget(colours);
    layout->addStretch(1);
    return sheet;
}

QWidget* TFrmOptions::CreateTablePage()
{
    QWidget* sheet = page(PageControl, "tsTable", "Table", 25004);
    auto* layout = new QGridLayout(sheet);
    lbHidden = Named(new QListWidget(sheet), "lbHidden");
    lbVisible = Named(new QListWidget(sheet), "lbVisible");
    btnHide = button(sheet, "btnHide", "Hide >>", 25023);
    btnUnHide = button(sheet, "btnUnHide", "<< Show", 25024);
    // Never shown and in no layout: its rows supply the names that the two shown lists are
    // measured against.
    lbColumns = Named(new QListWidget(sheet), "lbColumns");
    lbColumns->setVisible(false);
    // The lambda reads the members when it runs, not when it is created, so it works with the
    // names and lists of that moment.
    const auto fitLists = [this] { fitListsToColumnNames(lbColumns, {lbVisible, lbHidden}); };
    // Both signals are needed: a row renamed in place reports dataChanged, while a row added with
    // its text already set reports only rowsInserted. Removing rows triggers no new fit, so the
    // width stays until the next insertion or change.
    connect(lbColumns->model(), &QAbstractItemModel::dataChanged, this, fitLists);
    connect(lbColumns->model(), &QAbstractItemModel::rowsInserted, this, fitLists);
    auto* buttons = new QVBoxLayout;
    // Equal stretches above and below centre the two buttons beside the lists.
    buttons->addStretch(1);
    buttons->addWidget(btnHide);
    buttons->addWidget(btnUnHide);
    buttons->addStretch(1);
    // "Hide >>" moves a column to the right, "<< Show" back to the left.
    layout->addWidget(caption(sheet, "Label3", "Visible Columns", 25022), 0, 0);
    layout->addWidget(caption(sheet, "Label2", "Hidden Columns", 25021), 0, 2);
    layout->addWidget(lbVisible, 1, 0);
    layout->addLayout(buttons, 1, 1);
    layout->addWidget(lbHidden, 1, 2);
    return sheet;
}

QWidget* TFrmOptions::CreateDevicePage()
{
    QWidget* sheet = page(PageControl, "tsDevice", "Device/Target", 25032);
    auto* layout = new QVBoxLayout(sheet);

    QGroupBox* target = group(sheet, "GroupBox6", "Target", 25029);
    auto* targetLayout = new QGridLayout(target);
    eTargetSerial = Named(new QLineEdit(target), "eTargetSerial");
    eTargetDate = Named(new TDateField(target), "eTargetDate");
    // The day comes first whatever the language: 5 March 2030 reads 05.03.2030.
    eTargetDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    eTargetDate->setCalendarPopup(true);
    targetLayout->addWidget(caption(target, "Label4", "Serial Number", 14001), 0, 0);
    targetLayout->addWidget(eTargetSerial, 0, 1);
    targetLayout->addWidget(caption(target, "Label5", "Expiration Date", 25031), 1, 0);
    targetLayout->addWidget(eTargetDate, 1, 1);

    QGroupBox* device = group(sheet, "GroupBox7", "Device", 25025);
    auto* deviceLayout = new QGridLayout(device);
    CodeEdit = Named(new QLineEdit(device), "CodeEdit");
    // Five places that accept digits only. In a Qt mask 0 marks a digit that may be left out, so a
    // shorter entry such as 123 is also acceptable input and the length is not enforced here.
    CodeEdit->setInputMask(QStringLiteral("00000"));
    CodeEdit->setMaximumWidth(80);
    eDeviceSerial = Named(new QLineEdit(device), "eDeviceSerial");
    deviceLayout->addWidget(caption(device, "Label6", "Calibration Code", 25026), 0, 0);
    deviceLayout->addWidget(CodeEdit, 0, 1, Qt::AlignLeft);
    deviceLayout->addWidget(caption(device, "Label7", "Please see on back of Mardel device!", 25028), 1, 0, 1, 2);
    // Shares tag 14001 with Label4 on the target group, as both carry the same caption; the object
    // names keep them apart.
    deviceLayout->addWidget(caption(device, "Label8", "Serial Number", 14001), 2, 0);
    deviceLayout->addWidget(eDeviceSerial, 2, 1);

    layout->addWidget(target);
    layout->addWidget(device);
    layout->addStretch(1);
    return sheet;
}

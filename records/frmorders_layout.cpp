// The jobs window's components: names, text ids (`Tag`), built-in captions,
// positions and sizes. One place where the window is made.

#include "records/frmorders.h"

#include "platform/widgets/datefield.h"
#include "platform/widgets/gridadapter.h"

#include <QAction>
#include <QBoxLayout>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {
constexpr int kFieldHeight = 22;
constexpr int kFieldWidth = 196;
constexpr int kParamBoxWidth = 140;
// Eight parameter rows of 26 pixels, kFieldHeight plus the vertical gap of 4 set in fieldGrid,
// make 208; 48 more for what surrounds them gives 256. A taller field or a wider gap has to be
// carried over here by hand.
constexpr int kPanelHeight = 8 * 26 + 48;
// The frame's texts of the same words: "&File" and its jobs menu.
constexpr int kFrameFileMenuTag = 6010;
constexpr int kFrameJobMenuTag = 6014;

// The English captions of the value lists' labels, columns 5 to 24 (text
// ids 1905 to 1924); the language replaces them.
const char* const kListCaptions[] = {"Operator", "Press",      "Ink",       "Substrate", "Emulsion",
                                     "Material", "Thickness",  "Planarity", "Resolution", "Laser",
                                     "LAMS",     "Ruling",     "Imager",    "Main exp.", "Back exp.",
                                     "Washout",  "Drying",     "Post exp.", "Developer", "Finishing"};

// The logo: a picture that answers a click.
class TLogoLabel : public QLabel {
public:
    TLogoLabel(QWidget* parent, std::function<void()> onClick) : QLabel(parent), onClick(std::move(onClick)) {}

protected:
    // Acts when the left button is let go and ignores the other buttons. onClick must hold a
    // function, since calling an empty std::function throws.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            onClick();
    }

private:
    std::function<void()> onClick;
};

// With a parent the grid becomes that widget's own layout at once. Without one it belongs to
// nobody until the caller adds it to another layout.
QGridLayout* fieldGrid(QWidget* parent = nullptr)
{
    auto* grid = new QGridLayout(parent);
    grid->setContentsMargins(6, 8, 6, 8);
    // Chinese and Japanese captions fill their width to the last pixel: a
    // wider gap keeps them clear of their fields.
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    return grid;
}
}  // namespace

// The order of the calls is the order on screen, from the menu down to the status bar. Each Create
// step has to run before the line that puts its widget into the frame, because it is the step that
// sets the pointer. The grid alone has a stretch factor here, so it takes the height that is left
// when the window grows.
void TFrmOrders::CreateComponents()
{
    QVBoxLayout* frame = CreateFrameLayout();
    CreateMenu();
    frame->setMenuBar(MainMenu);
    CreateToolPanel();
    frame->addWidget(PanelMenu);
    CreateDetailPanel();
    frame->addWidget(PanelEdit);
    CreateGrid();
    frame->addWidget(sgOrder, 1);
    CreateStatusBar(frame, {90, 220, 0});
    CreateTimerAndPlacement([this] { TimerUpdateTimer(); });
}

void TFrmOrders::CreateMenu()
{
    MainMenu = Named(new QMenuBar(this), "MainMenu");
    // Makes one menu entry: the action is added to the menu, gets its object name and text id, and
    // calls the handler on this window. The handlers take no argument, so Qt drops the checked
    // flag that triggered carries.
    auto item = [this](QMenu* menu, const char* name, const char* caption, int tag, void (TFrmOrders::*handler)()) {
        QAction* action = Named(menu->addAction(QString::fromLatin1(caption)), name, tag);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    // The top-level menus take the frame's texts for the same words.
    QMenu* file = Named(MainMenu->addMenu(QStringLiteral("&File")), "File1");
    // A menu's caption in the menu bar belongs to its menuAction, so the text id goes there and
    // not on the QMenu.
    SetTag(file->menuAction(), kFrameFileMenuTag);
    Customer1 = item(file, "Customer1", "C&ustomer", 6015, &TFrmOrders::btnCustomerClick);
    Print1 = item(file, "Print1", "&Print", 6017, &TFrmOrders::btnPrintClick);
    Close1 = item(file, "Close1", "&Close", 26033, &TFrmOrders::btnCloseClick);
    QMenu* orders = Named(MainMenu->addMenu(QStringLiteral("&Orders")), "Orders1");
    SetTag(orders->menuAction(), kFrameJobMenuTag);
    Search1 = item(orders, "Search1", "&Search", 26041, &TFrmOrders::btnSearchClick);
    New1 = item(orders, "New1", "&New", 26042, &TFrmOrders::btnNewClick);
    Save1 = item(orders, "Save1", "Sa&ve", 26043, &TFrmOrders::btnSaveClick);
    Delete1 = item(orders, "Delete1", "&Delete", 26044, &TFrmOrders::btnDeleteClick);
    Copy1 = item(orders, "Copy1", "&Copy", 26045, &TFrmOrders::btnCopyClick);
    Edit1 = item(orders, "Edit1", "&Edit", 26046, &TFrmOrders::btnEditClick);
    // A click flips the check mark before btnEditClick runs. Setting the mark from code does not
    // emit triggered, so the handler does not run then.
    Edit1->setCheckable(true);
    QMenu* help = Named(MainMenu->addMenu(QStringLiteral("&?")), "N1");
    Help1 = item(help, "Help1", "&Help", 6070, &TFrmOrders::FormHelp);
}

// Buttons appear from left to right in the order in which they are added to the row. Most of them
// call the same handlers as the menu entries, so a change in a handler reaches both.
void TFrmOrders::CreateToolPanel()
{
    QHBoxLayout* row = TRecordsForm::CreateToolPanel();
    AddRecordButtons(row, [this] { btnSearchClick(); }, [this] { btnNewClick(); }, [this] { btnSaveClick(); },
                     [this] { btnDeleteClick(); });
    btnCopy = AddToolButton(row, "btnCopy", 26005, "Copy", ButtonSign::Copy, [this] { btnCopyClick(); });
    btnEdit = AddToolButton(row, "btnEdit", 26006, "Edit lists", ButtonSign::Edit, [this] { btnEditClick(); }, true);
    btnCustomer =
        AddToolButton(row, "btnCustomer", 26007, "Customer", ButtonSign::Customer, [this] { btnCustomerClick(); });
    btnCurve = AddToolButton(row, "btnCurve", 6001, "Curve", ButtonSign::Curve, [this] { btnCurveClick(); });
    AddWindowButtons(row, [this] { btnPrintClick(); }, [this] { FormHelp(); }, [this] { btnCloseClick(); });
    // The stretch takes the free width, which keeps the buttons at the left and pushes the logo to
    // the right edge.
    row->addStretch(1);
    Image2 = Named(new TLogoLabel(PanelMenu, [this] { Image2Click(); }), "Image2");
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->setFixedHeight(40);
    row->addWidget(Image2);
}

void TFrmOrders::CreateDetailPanel()
{
    TRecordsForm::CreateEditPanel(kPanelHeight);
    auto* panel = new QHBoxLayout(PanelEdit);
    panel->setContentsMargins(2, 0, 8, 0);
    panel->setSpacing(8);
    // The fields stay children of the panel itself, which the clearing and
    // filling of a job walk.
    QGridLayout* grid = fieldGrid();
    // PanelEdit already has `panel` as its layout and a widget takes only one, so the grid was
    // made without a parent and is handed over here.
    panel->addLayout(grid);
    eOrderNo = Named(new QLineEdit(PanelEdit), "eOrderNo");
    lOrderNo = AddFieldRow(grid, 0, 0, "lblOrderNo", QStringLiteral("Order no"), 19001, eOrderNo);
    eOrder = Named(new QLineEdit(PanelEdit), "eOrder");
    lOrder = AddFieldRow(grid, 1, 0, "lblOrder", QStringLiteral("Order"), 7002, eOrder);
    eDate = Named(new TDateField(PanelEdit), "eDate");
    eDate->setCalendarPopup(true);
    eDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    eDate->setFixedWidth(110);
    lDate = AddFieldRow(grid, 2, 0, "lblDate", QStringLiteral("Date"), 19002, eDate);
    cbCustomer = Named(new QComboBox(PanelEdit), "cbCustomer");
    lCustomer = AddFieldRow(grid, 3, 0, "lblCustomer", QStringLiteral("Customer"), 26014, cbCustomer);
    // The tag is kListOfColumn plus the list's column, the same rule that CreateParameterPages
    // uses for the other boxes.
    cbUser = Named(new TListBox(PanelEdit), "cbUser", kListOfColumn + kOperatorColumn);
    lUser = AddFieldRow(grid, 4, 0, "lblUser", QString::fromLatin1(kListCaptions[0]), 1905, cbUser);
    // Both arrays are indexed by column number, not from zero. The operator's slot is filled here
    // and the slots after it in CreateParameterPages.
    listBoxes[kOperatorColumn] = cbUser;
    listLabels[kOperatorColumn] = lUser;
    mComment = Named(new QPlainTextEdit(PanelEdit), "mComment");
    // Tab goes on to the next control: a tab character would be stored and
    // printed, and the controls after the box could not be reached.
    mComment->setTabChangesFocus(true);
    lComment = AddFieldRow(grid, 5, 0, "lblComment", QStringLiteral("Comment"), 3001, mComment);
    lComment->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The comment's row takes the spare height, so the box grows while the one-line fields above
    // keep theirs.
    grid->setRowStretch(5, 1);
    // The casts give the braced list one common element type; without them the mixed pointer types
    // do not compile.
    for (QWidget* field : {static_cast<QWidget*>(eOrderNo), static_cast<QWidget*>(eOrder),
                           static_cast<QWidget*>(cbCustomer), static_cast<QWidget*>(cbUser)}) {
        field->setFixedHeight(kFieldHeight);
        field->setMinimumWidth(kFieldWidth);
    }
    // The date has its own fixed width of 110, so it stays out of the loop and takes only the
    // height.
    eDate->setFixedHeight(kFieldHeight);
    mComment->setMinimumWidth(kFieldWidth);
    // This call creates PageControl, so it has to come before the next line.
    CreateParameterPages();
    panel->addWidget(PageControl);
    panel->addStretch(1);
}

void TFrmOrders::CreateParameterPages()
{
    PageControl = Named(new QTabWidget(PanelEdit), "PageControl");
    PageControl->setFixedHeight(kPanelHeight - 8);
    // The pages start without a parent; addTab hands them to the tab widget, which then owns them.
    tsParameters = Named(new QWidget, "tsParameters", 26018);
    tsPlateparameter = Named(new QWidget, "tsPlateparameter", 26019);
    PageControl->addTab(tsParameters, QStringLiteral("Common"));
    PageControl->addTab(tsPlateparameter, QStringLiteral("Plate"));
    QGridLayout* pressGrid = fieldGrid(tsParameters);
    QGridLayout* plateGrid = fieldGrid(tsPlateparameter);
    for (QGridLayout* grid : {pressGrid, plateGrid}) {
        // Label and box pairs use grid columns 0 and 1, then 3 and 4. Column 2 is the gap between
        // the pairs, while column 5 and row 8 take the spare space so that the pairs stay together
        // at the top left.
        grid->setColumnMinimumWidth(2, 8);
        grid->setColumnStretch(5, 1);
        grid->setRowStretch(8, 1);
    }
    // Press parameters: Press, Ink, Substrate, Emulsion (cbP1..cbP4); the
    // plate parameters cb1..cb15 in two columns of eight and seven.
    for (int column = kOperatorColumn + 1; column <= kLastListColumn; ++column) {
        // Columns 6 to 9 become cbP1 to cbP4 and columns from 10 on become cb1 and up. Column 18
        // has index 8 and is named cb9; 8 % 8 puts it in row 0 and 8 / 8 * 3 puts its label in
        // grid column 3 and its box in 4. Its caption is entry 13, "Main exp.", and its text id
        // 1918.
        const bool press = column <= 9;
        const int index = press ? column - 6 : column - 10;
        QWidget* page = press ? tsParameters : tsPlateparameter;
        const QString boxName = press ? QStringLiteral("cbP%1").arg(index + 1) : QStringLiteral("cb%1").arg(index + 1);
        auto* box = new TListBox(page);
        box->setObjectName(boxName);
        SetTag(box, kListOfColumn + column);
        box->setEditable(true);
        // Text typed into the box and confirmed with Return is not added to its list by Qt.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setFixedSize(kParamBoxWidth, kFieldHeight);
        auto* label = new QLabel(QString::fromLatin1(kListCaptions[column - kOperatorColumn]), page);
        // Labels are numbered by list column and boxes by position on their page, so the label of
        // cb9 is lP18.
        label->setObjectName(QStringLiteral("lP%1").arg(column));
        SetTag(label, 1900 + column);
        label->setBuddy(box);
        QGridLayout* grid = press ? pressGrid : plateGrid;
        grid->addWidget(label, index % 8, (index / 8) * 3);
        grid->addWidget(box, index % 8, (index / 8) * 3 + 1);
        listBoxes[column] = box;
        listLabels[column] = label;
    }
}

void TFrmOrders::CreateGrid()
{
    sgOrder = Named(new corvala::GridAdapter(7, this), "sgOrder");
    sgOrder->keepColumnsAsWideAsTheirHeaders();
    // Headers and widths hold seven entries each, one for each column of the grid; a new column
    // needs an entry in both and a new count above.
    SetGridHeaders(sgOrder,
                   {{280, "Order no"}, {280, "Order no"}, {281, "Job"}, {282, "Date"}, {283, "Customer"},
                    {284, "Operator"}, {285, "Comment"}},
                   {40, 90, 180, 80, 150, 110, 200});
    // The hidden key column keeps its name, as the language pass names it.
    sgOrder->setCell(0, 0, QStringLiteral("Id"));
    sgOrder->hideColumn(0);
    // Column 3 holds the date. Sorted as plain text, dates written with the day first would be
    // ordered by day of the month.
    sgOrder->setSortStyle(3, corvala::GridSortStyle::Date);
    sgOrder->setSortOnHeaderClick(true);
    sgOrder->setColumnSizeStorage(QStringLiteral("Software\\Brennholt\\CorvalaFlexo\\"), QStringLiteral("OrderGrid"));
    PopupGrid = Named(new QMenu(this), "PopupGrid");
    QAction* copy = Named(PopupGrid->addAction(QStringLiteral("&Copy")), "Copy2", 8030);
    // This copies the selected cells as text, unlike Copy1 in the menu, which runs btnCopyClick.
    // With the grid as context object the connection ends when the grid is destroyed.
    connect(copy, &QAction::triggered, sgOrder, [this] { sgOrder->copySelectionToClipboard(); });
    sgOrder->setPopupMenu(PopupGrid);
}

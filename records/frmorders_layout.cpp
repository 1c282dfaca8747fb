// The jobs window's components: names, text ids (`Tag`), built-in captions,
// positions and sizes. One place where the window is made.

#include "records/frmorders.h"

#include "app/kxbutton.h"
#include "app/veskwdwstate.h"
#include "platform/widgets/gridadapter.h"

#include <QAction>
#include <QBoxLayout>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

namespace {
constexpr int kRowHeight = 26;
constexpr int kFieldHeight = 22;
constexpr int kLabelLeft = 8;
constexpr int kLabelWidth = 76;
constexpr int kFieldLeft = 88;
constexpr int kFieldWidth = 196;
constexpr int kPagesLeft = 296;
constexpr int kParamLabelWidth = 86;
constexpr int kParamBoxWidth = 140;
constexpr int kParamColumnWidth = kParamLabelWidth + kParamBoxWidth + 12;
constexpr int kPanelHeight = 8 * kRowHeight + 48;
const QColor kPanelColour(201, 201, 201);


QLabel* fieldLabel(QWidget* parent, const char* name, const QString& caption, int tag, int top)
{
    auto* label = Named(new QLabel(caption, parent), name, tag);
    label->setGeometry(kLabelLeft, top, kLabelWidth, kFieldHeight);
    return label;
}

void colourPanel(QWidget* panel)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, kPanelColour);
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
}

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
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            onClick();
    }

private:
    std::function<void()> onClick;
};
}  // namespace

void TFrmOrders::CreateComponents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreateMenu();
    layout->setMenuBar(MainMenu);
    CreateToolPanel();
    layout->addWidget(PanelMenu);
    CreateDetailPanel();
    layout->addWidget(PanelEdit);
    CreateGrid();
    layout->addWidget(sgOrder, 1);

    StatusBar = Named(new QStatusBar(this), "StatusBar");
    StatusBar->setSizeGripEnabled(false);
    const int widths[] = {90, 220, 0};
    for (int panel = 0; panel < 3; ++panel) {
        auto* label = new QLabel(StatusBar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(panel));
        label->setFrameShape(QFrame::StyledPanel);
        if (widths[panel])
            label->setFixedWidth(widths[panel]);
        StatusBar->addWidget(label, widths[panel] ? 0 : 1);
        statusPanels[panel] = label;
    }
    layout->addWidget(StatusBar);

    TimerUpdate = Named(new QTimer(this), "TimerUpdate");
    TimerUpdate->setInterval(300);
    connect(TimerUpdate, &QTimer::timeout, this, &TFrmOrders::TimerUpdateTimer);

    VeskRegWdwState1 = Named(new TVeskRegWdwState(this), "VeskRegWdwState1");
    VeskRegWdwState1->AutoSaveRestore = true;
}

void TFrmOrders::CreateMenu()
{
    MainMenu = Named(new QMenuBar(this), "MainMenu");
    auto item = [this](QMenu* menu, const char* name, const char* caption, int tag, void (TFrmOrders::*handler)()) {
        QAction* action = Named(menu->addAction(QString::fromLatin1(caption)), name, tag);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QMenu* file = Named(MainMenu->addMenu(QStringLiteral("&File")), "File1");
    Customer1 = item(file, "Customer1", "&Customer", 6015, &TFrmOrders::btnCustomerClick);
    Print1 = item(file, "Print1", "&Print", 6017, &TFrmOrders::btnPrintClick);
    Close1 = item(file, "Close1", "&Close", 26033, &TFrmOrders::btnCloseClick);
    QMenu* orders = Named(MainMenu->addMenu(QStringLiteral("&Orders")), "Orders1");
    Search1 = item(orders, "Search1", "&Search", 26041, &TFrmOrders::btnSearchClick);
    New1 = item(orders, "New1", "&New", 26042, &TFrmOrders::btnNewClick);
    Save1 = item(orders, "Save1", "&Save", 26043, &TFrmOrders::btnSaveClick);
    Delete1 = item(orders, "Delete1", "&Delete", 26044, &TFrmOrders::btnDeleteClick);
    Copy1 = item(orders, "Copy1", "&Copy", 26045, &TFrmOrders::btnCopyClick);
    Edit1 = item(orders, "Edit1", "&Edit", 26046, &TFrmOrders::btnEditClick);
    Edit1->setCheckable(true);
    QMenu* help = Named(MainMenu->addMenu(QStringLiteral("&?")), "N1");
    Help1 = item(help, "Help1", "&Help", 6070, &TFrmOrders::FormHelp);
}

void TFrmOrders::CreateToolPanel()
{
    PanelMenu = Named(new QWidget(this), "PanelMenu");
    colourPanel(PanelMenu);
    auto* layout = new QHBoxLayout(PanelMenu);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    auto button = [this, layout](const char* name, int tag, const char* hint, ButtonSign sign,
                                 void (TFrmOrders::*handler)(), bool toggle = false) {
        auto* b = Named(new TkxButton(PanelMenu), name, tag);
        SetButtonPictures(b, sign, 40);
        b->setFixedSize(40, 40);
        b->SetHint(QString::fromLatin1(hint));
        b->Toggle = toggle;
        connect(b, &TkxButton::clicked, this, handler);
        layout->addWidget(b);
        return b;
    };
    btnSearch = button("btnSearch", 12001, "Search", ButtonSign::Search, &TFrmOrders::btnSearchClick);
    btnNew = button("btnNew", 12002, "New", ButtonSign::New, &TFrmOrders::btnNewClick);
    btnSave = button("btnSave", 12003, "Save", ButtonSign::Save, &TFrmOrders::btnSaveClick);
    btnDelete = button("btnDelete", 12004, "Delete", ButtonSign::Delete, &TFrmOrders::btnDeleteClick);
    btnCopy = button("btnCopy", 26005, "Copy", ButtonSign::Copy, &TFrmOrders::btnCopyClick);
    btnEdit = button("btnEdit", 26006, "Edit lists", ButtonSign::Edit, &TFrmOrders::btnEditClick, true);
    btnCustomer = button("btnCustomer", 26007, "Customer", ButtonSign::Customer, &TFrmOrders::btnCustomerClick);
    btnCurve = button("btnCurve", 6001, "Curve", ButtonSign::Curve, &TFrmOrders::btnCurveClick);
    btnPrint = button("btnPrint", 5, "Print", ButtonSign::Print, &TFrmOrders::btnPrintClick);
    btnHelp = button("btnHelp", 6, "Help", ButtonSign::Help, &TFrmOrders::FormHelp);
    btnClose = button("btnClose", 7, "Close", ButtonSign::Close, &TFrmOrders::btnCloseClick);
    layout->addStretch(1);
    Image2 = Named(new TLogoLabel(PanelMenu, [this] { Image2Click(); }), "Image2");
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->setFixedHeight(40);
    layout->addWidget(Image2);
}

void TFrmOrders::CreateDetailPanel()
{
    PanelEdit = Named(new QWidget(this), "PanelEdit");
    colourPanel(PanelEdit);
    PanelEdit->setFixedHeight(kPanelHeight);
    int top = 8;
    lOrderNo = fieldLabel(PanelEdit, "lblOrderNo", QStringLiteral("Order no"), 19001, top);
    eOrderNo = Named(new QLineEdit(PanelEdit), "eOrderNo");
    eOrderNo->setGeometry(kFieldLeft, top, kFieldWidth, kFieldHeight);
    lOrder = fieldLabel(PanelEdit, "lblOrder", QStringLiteral("Order"), 7002, top += kRowHeight);
    eOrder = Named(new QLineEdit(PanelEdit), "eOrder");
    eOrder->setGeometry(kFieldLeft, top, kFieldWidth, kFieldHeight);
    lDate = fieldLabel(PanelEdit, "lblDate", QStringLiteral("Date"), 19002, top += kRowHeight);
    eDate = Named(new QDateEdit(PanelEdit), "eDate");
    eDate->setCalendarPopup(true);
    eDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    eDate->setGeometry(kFieldLeft, top, 110, kFieldHeight);
    lCustomer = fieldLabel(PanelEdit, "lblCustomer", QStringLiteral("Customer"), 26014, top += kRowHeight);
    cbCustomer = Named(new QComboBox(PanelEdit), "cbCustomer");
    cbCustomer->setGeometry(kFieldLeft, top, kFieldWidth, kFieldHeight);
    lUser = fieldLabel(PanelEdit, "lblUser", QString::fromLatin1(kListCaptions[0]), 1905, top += kRowHeight);
    cbUser = Named(new TListBox(PanelEdit), "cbUser", kListOfColumn + kOperatorColumn);
    cbUser->setGeometry(kFieldLeft, top, kFieldWidth, kFieldHeight);
    listBoxes[kOperatorColumn] = cbUser;
    listLabels[kOperatorColumn] = lUser;
    lComment = fieldLabel(PanelEdit, "lblComment", QStringLiteral("Comment"), 3001, top += kRowHeight);
    mComment = Named(new QPlainTextEdit(PanelEdit), "mComment");
    mComment->setGeometry(kFieldLeft, top, kFieldWidth, kPanelHeight - top - 8);
    CreateParameterPages();
}

void TFrmOrders::CreateParameterPages()
{
    PageControl = Named(new QTabWidget(PanelEdit), "PageControl");
    PageControl->setGeometry(kPagesLeft, 4, 2 * kParamColumnWidth + 12, kPanelHeight - 8);
    tsParameters = Named(new QWidget, "tsParameters", 26018);
    tsPlateparameter = Named(new QWidget, "tsPlateparameter", 26019);
    PageControl->addTab(tsParameters, QStringLiteral("Common"));
    PageControl->addTab(tsPlateparameter, QStringLiteral("Plate"));
    // Press parameters: Press, Ink, Substrate, Emulsion (cbP1..cbP4); the
    // plate parameters cb1..cb15 in two columns of eight and seven.
    for (int column = kOperatorColumn + 1; column <= kLastListColumn; ++column) {
        const bool press = column <= 9;
        const int index = press ? column - 6 : column - 10;
        QWidget* page = press ? tsParameters : tsPlateparameter;
        const int left = 6 + (index / 8) * kParamColumnWidth;
        const int top = 8 + (index % 8) * kRowHeight;
        const QString boxName = press ? QStringLiteral("cbP%1").arg(index + 1) : QStringLiteral("cb%1").arg(index + 1);
        auto* label = new QLabel(QString::fromLatin1(kListCaptions[column - kOperatorColumn]), page);
        label->setObjectName(QStringLiteral("lP%1").arg(column));
        SetTag(label, 1900 + column);
        label->setGeometry(left, top, kParamLabelWidth, kFieldHeight);
        auto* box = new TListBox(page);
        box->setObjectName(boxName);
        SetTag(box, kListOfColumn + column);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setGeometry(left + kParamLabelWidth, top, kParamBoxWidth, kFieldHeight);
        listBoxes[column] = box;
        listLabels[column] = label;
    }
}

void TFrmOrders::CreateGrid()
{
    sgOrder = Named(new corvala::GridAdapter(7, this), "sgOrder");
    const char* const headers[] = {"Id", "Order no", "Order", "Date", "Customer", "Operator", "Comment"};
    const int widths[] = {40, 90, 180, 80, 150, 110, 200};
    for (int column = 0; column < 7; ++column) {
        sgOrder->setCell(column, 0, QString::fromLatin1(headers[column]));
        sgOrder->setColumnWidth(column, widths[column]);
    }
    sgOrder->hideColumn(0);
    sgOrder->setSortStyle(3, corvala::GridSortStyle::Date);
    sgOrder->setSortOnHeaderClick(true);
    sgOrder->setColumnSizeStorage(QStringLiteral("Software\\Brennholt\\CorvalaFlexo\\"), QStringLiteral("OrderGrid"));
    PopupGrid = Named(new QMenu(this), "PopupGrid");
    QAction* copy = Named(PopupGrid->addAction(QStringLiteral("Copy")), "Copy2", 8030);
    connect(copy, &QAction::triggered, sgOrder, [this] { sgOrder->copySelectionToClipboard(); });
    sgOrder->setPopupMenu(PopupGrid);
}

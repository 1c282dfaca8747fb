// The customers window's components: names, text ids (`Tag`), built-in
// captions, positions and sizes. One place where the window is made.

#include "records/frmcustomer.h"

#include "app/kxbutton.h"
#include "app/qavregedit.h"
#include "app/veskwdwstate.h"
#include "platform/widgets/gridadapter.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

namespace {
constexpr int kRowHeight = 26;
constexpr int kFieldHeight = 22;
constexpr int kLabelWidth = 84;
constexpr int kFieldWidth = 230;
constexpr int kLeftLabel = 8;
constexpr int kRightLabel = kLeftLabel + kLabelWidth + kFieldWidth + 24;
constexpr int kFieldRows = 7;
constexpr int kPanelHeight = kFieldRows * kRowHeight + 14;
const QColor kPanelColour(201, 201, 201);

void colourPanel(QWidget* panel)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, kPanelColour);
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
}

// One edit of the panel with its label: where it sits, its caption, and the
// column it stands for.
struct EditPlace {
    const char* edit;
    const char* label;
    const char* caption;
    int tag;
    int column;
    int left;  // the label's left edge
    int row;
};

// Company to country down the left side, state to the customer number down
// the right, the comment across the bottom: hiding the number when it is not
// used leaves no gap between fields.
const EditPlace kEditPlaces[] = {
    {"eCompany", "lCompany", "Customer", 12008, 2, kLeftLabel, 0},
    {"eContact", "lContact", "Contact", 12009, 3, kLeftLabel, 1},
    {"eAddress", "lAddress", "Address", 12010, 4, kLeftLabel, 2},
    {"eZip", "lZip", "Postal Code", 12011, 5, kLeftLabel, 3},
    {"eCity", "lCity", "City", 12014, 6, kLeftLabel, 4},
    {"eCountry", "lCountry", "Country", 12012, 7, kLeftLabel, 5},
    {"eState", "lState", "State", 12020, 8, kRightLabel, 0},
    {"ePhone", "lPhone", "Phone", 12016, 9, kRightLabel, 1},
    {"eMobile", "lMobile", "Mobile", 12017, 10, kRightLabel, 2},
    {"eFax", "lFax", "Fax", 12018, 11, kRightLabel, 3},
    {"eEmail", "lEmail", "E-mail", 12019, 12, kRightLabel, 4},
    {"eCustonr", "lCustonr", "Custo. no", 12015, 1, kRightLabel, 5},
    {"eComment", "lComment", "Comment", 3001, 13, kLeftLabel, 6},
};
}  // namespace

void TFrmCustomer::CreateComponents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreateToolPanel();
    layout->addWidget(PanelMenu);
    CreateEditPanel();
    layout->addWidget(PanelEdit);
    CreateGrid();
    layout->addWidget(sgCustomer, 1);

    StatusBar = Named(new QStatusBar(this), "StatusBar");
    StatusBar->setSizeGripEnabled(false);
    for (int panel = 0; panel < 2; ++panel) {
        auto* label = new QLabel(StatusBar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(panel));
        label->setFrameShape(QFrame::StyledPanel);
        if (panel == 0)
            label->setFixedWidth(90);
        StatusBar->addWidget(label, panel);
        statusPanels[panel] = label;
    }
    layout->addWidget(StatusBar);

    TimerUpdate = Named(new QTimer(this), "TimerUpdate");
    TimerUpdate->setInterval(300);
    connect(TimerUpdate, &QTimer::timeout, this, &TFrmCustomer::TimerUpdateTimer);

    VeskRegWdwState1 = Named(new TVeskRegWdwState(this), "VeskRegWdwState1");
    VeskRegWdwState1->AutoSaveRestore = true;
}

void TFrmCustomer::CreateToolPanel()
{
    PanelMenu = Named(new QWidget(this), "PanelMenu");
    colourPanel(PanelMenu);
    auto* layout = new QHBoxLayout(PanelMenu);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    auto button = [this, layout](const char* name, int tag, const char* hint, ButtonSign sign,
                                 void (TFrmCustomer::*handler)()) {
        auto* b = Named(new TkxButton(PanelMenu), name, tag);
        SetButtonPictures(b, sign, 40);
        b->setFixedSize(40, 40);
        b->SetHint(QString::fromLatin1(hint));
        connect(b, &TkxButton::clicked, this, handler);
        layout->addWidget(b);
        return b;
    };
    btnSearch = button("btnSearch", 12001, "Search", ButtonSign::Search, &TFrmCustomer::btnSearchClick);
    btnNew = button("btnNew", 12002, "New", ButtonSign::New, &TFrmCustomer::btnNewClick);
    btnSave = button("btnSave", 12003, "Save", ButtonSign::Save, &TFrmCustomer::btnSaveClick);
    btnDelete = button("btnDelete", 12004, "Delete", ButtonSign::Delete, &TFrmCustomer::btnDeleteClick);
    btnPrint = button("btnPrint", 5, "Print", ButtonSign::Print, &TFrmCustomer::btnPrintClick);
    btnHelp = button("btnHelp", 6, "Help", ButtonSign::Help, &TFrmCustomer::FormHelp);
    btnClose = button("btnClose", 7, "Close", ButtonSign::Close, &TFrmCustomer::btnCloseClick);
    layout->addStretch(1);
    ImgLogo = Named(new QLabel(PanelMenu), "ImgLogo");
    ImgLogo->setFixedHeight(40);
    layout->addWidget(ImgLogo);
}

void TFrmCustomer::CreateEditPanel()
{
    PanelEdit = Named(new QWidget(this), "PanelEdit");
    colourPanel(PanelEdit);
    PanelEdit->setFixedHeight(kPanelHeight);
    for (const EditPlace& place : kEditPlaces) {
        const int top = 8 + place.row * kRowHeight;
        auto* label = Named(new QLabel(QString::fromLatin1(place.caption), PanelEdit), place.label, place.tag);
        label->setGeometry(place.left, top, kLabelWidth, kFieldHeight);
        auto* edit = Named(new TQavRegEdit(PanelEdit), place.edit);
        const bool wide = place.column == kCustCommentColumn;
        edit->setGeometry(place.left + kLabelWidth, top, wide ? kRightLabel + kFieldWidth - kLeftLabel : kFieldWidth,
                          kFieldHeight);
        edit->FieldName = QString::fromLatin1(CustomerColumns[static_cast<std::size_t>(place.column)]);
        edit->Column = place.column;
        edit->IsString = place.column != kCustNrColumn;
        label->setBuddy(edit);
        edits[place.column] = edit;
        if (place.column == kCustNrColumn)
            lCustonr = label;
    }
    eCustonr = edits[1];
    eCompany = edits[2];
    eContact = edits[3];
    eAddress = edits[4];
    eZip = edits[5];
    eCity = edits[6];
    eCountry = edits[7];
    eState = edits[8];
    ePhone = edits[9];
    eMobile = edits[10];
    eFax = edits[11];
    eEmail = edits[12];
    eComment = edits[13];
}

void TFrmCustomer::CreateGrid()
{
    sgCustomer = Named(new corvala::GridAdapter(kCustomerShownColumns, this), "sgCustomer");
    const char* const headers[] = {"Id",   "Nr",      "Customer", "Contact", "Address", "Postal code", "City",
                                   "Country", "State", "Phone",   "Mobile",  "Fax",     "E-mail",      "Comment"};
    const int widths[] = {40, 60, 170, 120, 150, 80, 110, 100, 80, 100, 100, 100, 150, 200};
    for (int column = 0; column < kCustomerShownColumns; ++column) {
        sgCustomer->setCell(column, 0, QString::fromLatin1(headers[column]));
        sgCustomer->setColumnWidth(column, widths[column]);
    }
    sgCustomer->hideColumn(0);
    sgCustomer->setSortOnHeaderClick(true);
    sgCustomer->setColumnSizeStorage(QStringLiteral("Software\\Brennholt\\CorvalaFlexo\\"),
                                     QStringLiteral("CustomerGrid"));
    PopupGrid = Named(new QMenu(this), "PopupGrid");
    Delete1 = Named(PopupGrid->addAction(QStringLiteral("Delete")), "Delete1", 12030);
    connect(Delete1, &QAction::triggered, this, &TFrmCustomer::btnDeleteClick);
    Copy1 = Named(PopupGrid->addAction(QStringLiteral("Copy")), "Copy1", 8030);
    connect(Copy1, &QAction::triggered, sgCustomer, [this] { sgCustomer->copySelectionToClipboard(); });
    sgCustomer->setPopupMenu(PopupGrid);
}

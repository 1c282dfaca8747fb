// The customers window's components: names, text ids (`Tag`), built-in
// captions, positions and sizes. One place where the window is made.

#include "records/frmcustomer.h"

#include "app/qavregedit.h"
#include "platform/widgets/gridadapter.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>

namespace {
constexpr int kFieldWidth = 230;
constexpr int kFieldRows = 7;
constexpr int kPanelHeight = kFieldRows * 26 + 14;

// One edit of the panel with its label: where it sits, its caption, and the
// column it stands for.
struct EditPlace {
    const char* edit;
    const char* label;
    const char* caption;
    int tag;
    int column;
    int side;  // 0 the left pair of grid columns, 2 the right pair
    int row;
};

// Company to country down the left side, state to the customer number down
// the right, the comment across the bottom: hiding the number when it is not
// used leaves no gap between fields.
const EditPlace kEditPlaces[] = {
    {"eCompany", "lCompany", "Customer", 12008, 2, 0, 0},
    {"eContact", "lContact", "Contact", 12009, 3, 0, 1},
    {"eAddress", "lAddress", "Address", 12010, 4, 0, 2},
    {"eZip", "lZip", "Postal Code", 12011, 5, 0, 3},
    {"eCity", "lCity", "City", 12014, 6, 0, 4},
    {"eCountry", "lCountry", "Country", 12012, 7, 0, 5},
    {"eState", "lState", "State", 12020, 8, 3, 0},
    {"ePhone", "lPhone", "Phone", 12016, 9, 3, 1},
    {"eMobile", "lMobile", "Mobile", 12017, 10, 3, 2},
    {"eFax", "lFax", "Fax", 12018, 11, 3, 3},
    {"eEmail", "lEmail", "E-mail", 12019, 12, 3, 4},
    {"eCustonr", "lCustonr", "Custo. no", 12015, 1, 3, 5},
    {"eComment", "lComment", "Comment", 3001, 13, 0, 6},
};
}  // namespace

void TFrmCustomer::CreateComponents()
{
    QVBoxLayout* frame = CreateFrameLayout();
    CreateToolPanel();
    frame->addWidget(PanelMenu);
    CreateEditPanel();
    frame->addWidget(PanelEdit);
    CreateGrid();
    frame->addWidget(sgCustomer, 1);
    CreateStatusBar(frame, {90, 0});
    CreateTimerAndPlacement([this] { TimerUpdateTimer(); });
}

void TFrmCustomer::CreateToolPanel()
{
    QHBoxLayout* row = TRecordsForm::CreateToolPanel();
    AddRecordButtons(row, [this] { btnSearchClick(); }, [this] { btnNewClick(); }, [this] { btnSaveClick(); },
                     [this] { btnDeleteClick(); });
    AddWindowButtons(row, [this] { btnPrintClick(); }, [this] { FormHelp(); }, [this] { btnCloseClick(); });
    row->addStretch(1);
    ImgLogo = Named(new QLabel(PanelMenu), "ImgLogo");
    ImgLogo->setFixedHeight(40);
    row->addWidget(ImgLogo);
}

void TFrmCustomer::CreateEditPanel()
{
    TRecordsForm::CreateEditPanel(kPanelHeight);
    auto* grid = new QGridLayout(PanelEdit);
    grid->setContentsMargins(8, 8, 8, 8);
    // Chinese and Japanese captions fill their width to the last pixel: a
    // wider gap keeps them clear of their fields.
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    // A gap between the two pairs of columns; the last column takes the rest.
    grid->setColumnMinimumWidth(2, 20);
    grid->setColumnStretch(5, 1);
    for (const EditPlace& place : kEditPlaces) {
        auto* edit = Named(new TQavRegEdit(PanelEdit), place.edit);
        edit->setFixedHeight(22);
        edit->FieldName = QString::fromLatin1(CustomerColumns[static_cast<std::size_t>(place.column)]);
        edit->Column = place.column;
        edit->IsString = place.column != kCustNrColumn;
        QLabel* label =
            AddFieldRow(grid, place.row, place.side, place.label, QString::fromLatin1(place.caption), place.tag, edit);
        if (place.column == kCustCommentColumn) {
            grid->removeWidget(edit);
            grid->addWidget(edit, place.row, 1, 1, 4);
        } else {
            edit->setMinimumWidth(kFieldWidth);
        }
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
    sgCustomer->keepColumnsAsWideAsTheirHeaders();
    SetGridHeaders(sgCustomer,
                   {{110, "Nr"},
                    {110, "Nr"},
                    {111, "Customer"},
                    {112, "Contact"},
                    {113, "Address"},
                    {114, "Postal code"},
                    {115, "City"},
                    {116, "Country"},
                    {286, "State"},
                    {117, "Phone"},
                    {118, "Mobile"},
                    {119, "Fax"},
                    {120, "E-mail"},
                    {285, "Comment"}},
                   {40, 60, 170, 120, 150, 80, 110, 100, 80, 100, 100, 100, 150, 200});
    sgCustomer->hideColumn(0);
    sgCustomer->setSortOnHeaderClick(true);
    sgCustomer->setColumnSizeStorage(QStringLiteral("Software\\Brennholt\\CorvalaFlexo\\"),
                                     QStringLiteral("CustomerGrid"));
    PopupGrid = Named(new QMenu(this), "PopupGrid");
    Delete1 = Named(PopupGrid->addAction(QStringLiteral("&Delete")), "Delete1", 12030);
    connect(Delete1, &QAction::triggered, this, &TFrmCustomer::btnDeleteClick);
    Copy1 = Named(PopupGrid->addAction(QStringLiteral("&Copy")), "Copy1", 8030);
    connect(Copy1, &QAction::triggered, sgCustomer, [this] { sgCustomer->copySelectionToClipboard(); });
    sgCustomer->setPopupMenu(PopupGrid);
}

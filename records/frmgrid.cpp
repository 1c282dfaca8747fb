/*
 * Builds the results table window and decides which of its columns and rows show. The constructor
 * makes the grid, the button bar and the placement store first, because CreateCommands,
 * CreateButtons, ConnectGrid and InitColumns then use them. Row 0 of the grid holds the headers,
 * so every loop over data starts at row 1. Notices of deleted records come in through
 * RecordsDeleted and end in DropRowsWhere, which compares the id cells of each row. Pictures go
 * through the background writer `pictures`, which the destructor waits for.
 */
#include "records/frmgrid.h"

#include "app/veskwdwstate.h"
#include "platform/widgets/gridadapter.h"
#include "records/pngwriter.h"
#include "app/langtext.h"
#include "app/measuringglobals.h"
#include "app/writefailure.h"
#include "records/resultgridrules.h"
#include "records/resultrowlayout.h"

#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kResultsActiveView = 3;
constexpr int kHelpContext = 1040;
constexpr int kPictureColumnWidth = 20;
constexpr int kDefaultRowHeight = 21;
const QColor kPanelColour(201, 201, 201);

// These four are switched as one group: ShowCurveColumns reads the state of the Job column alone
// and takes it for all of them.
const int kCurveColumns[] = {ResultColumn::Job, ResultColumn::Series, ResultColumn::Curve, ResultColumn::Nr};

}  // namespace

void MarkPictureCell(corvala::GridAdapter& grid, int row)
{
    grid.setCell(ResultColumn::Picture, row, kPictureMarkerText);
    // The adapter counts the header as row 0, the table widget's items do not: grid row 1 is item
    // row 0.
    if (QTableWidgetItem* item = grid.table()->item(row - 1, ResultColumn::Picture))
        item->setTextAlignment(Qt::AlignCenter);
}

TFrmGrid::TFrmGrid(Peers peers, ResultRowStore store, QWidget* parent)
    : TForm(parent), peers(std::move(peers)), store(std::move(store)), pictures(corvala::kResultPictureLevel)
{
    setObjectName(QStringLiteral("FrmGrid"));
    setWindowTitle(QStringLiteral("Table"));
    Tag = 20000;
    HelpContext = kHelpContext;
    ActiveView = kResultsActiveView;
    setMinimumSize(320, 200);
    resize(760, 360);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sgValue = new corvala::GridAdapter(ResultColumn::Count, this);
    sgValue->keepColumnsAsWideAsTheirHeaders();
    sgValue->setObjectName(QStringLiteral("sgValue"));
    const QStringList headers = ResultGridHeaders();
    for (int c = 0; c < ResultColumn::Count; ++c)
        sgValue->setCell(c, 0, headers[c]);
    sgValue->setDefaultRowHeight(kDefaultRowHeight);
    sgValue->setBanding(true);
    sgValue->setColumnUserResizable(ResultColumn::Id, false);
    // Until the operator sizes them, the long captions fit.
    for (int c : {int(ResultColumn::Series), int(ResultColumn::PlateType), int(ResultColumn::Color)})
        sgValue->setColumnWidth(c, 150);
    // The storage place has to be set before InitColumns, which loads the saved widths at the end
    // of the constructor.
    sgValue->setColumnSizeStorage(QStringLiteral("Software\\Tolvane\\CorvalaFlexo\\"), QStringLiteral("MainGrid"));
    layout->addWidget(sgValue, 1);

    PanelMenuTable = new QWidget(this);
    PanelMenuTable->setObjectName(QStringLiteral("PanelMenuTable"));
    PanelMenuTable->setAutoFillBackground(true);
    QPalette palette = PanelMenuTable->palette();
    palette.setColor(QPalette::Window, kPanelColour);
    PanelMenuTable->setPalette(palette);
    PanelMenuTable->setFixedHeight(34);
    layout->addWidget(PanelMenuTable);

    wndSize = new TVeskRegWdwState(this);
    wndSize->setObjectName(QStringLiteral("wndSize"));

    pictures.setFailureHandler([this](const QString&, int) { ReportPictureFailure(); });
    pictures.setRecoveryProgress([this](int done, int total) { ShowRecoveryProgress(done, total); });
    CreateCommands();
    CreateButtons();
    ConnectGrid();
    InitColumns();
}

TFrmGrid::~TFrmGrid()
{
    // The picture handlers capture this window, so the wait comes first, while its members and
    // widgets still exist.
    pictures.waitForAll();
}

void TFrmGrid::SavePlacement()
{
    wndSize->Store();
}

void TFrmGrid::RestorePlacement()
{
    wndSize->Restore();
}

void TFrmGrid::InitColumns()
{
    // Saved widths are loaded first; the fixed width of the picture column then overrides whatever
    // was saved for it.
    sgValue->loadColumnWidths();
    sgValue->setColumnWidth(ResultColumn::Picture, kPictureColumnWidth);
    for (int c : {int(ResultColumn::Id), 14, 15, 16})
        sgValue->hideColumn(c);
    // Runs to the end of the layout, so a column added after SettingsId starts hidden as well.
    for (int c = ResultColumn::SettingsId; c < ResultColumn::Count; ++c)
        sgValue->hideColumn(c);
    ShowCurveColumns(false);
}

void TFrmGrid::ApplyColumnVisibility()
{
    // The two arrays are parallel: flag k decides the column in entry k, so both must keep the
    // same order.
    for (size_t k = 0; k < kColumnOfVisibilityFlag.size(); ++k) {
        if (gColumnVis[k])
            sgValue->unhideColumn(kColumnOfVisibilityFlag[k]);
        else
            sgValue->hideColumn(kColumnOfVisibilityFlag[k]);
    }
}

void TFrmGrid::ShowCurveColumns(bool show)
{
    // Nothing to do when the group is already in the wanted state, for example show = true while
    // Job is visible.
    if (show == !sgValue->isColumnHidden(ResultColumn::Job))
        return;
    for (int c : kCurveColumns) {
        if (show)
            sgValue->unhideColumn(c);
        else
            sgValue->hideColumn(c);
    }
}

void TFrmGrid::ClearRows()
{
    sgValue->clearData();
}

void TFrmGrid::DropRowsOfJob(qint64 jobId)
{
    DropRowsWhere({{ResultColumn::JobId, jobId}});
}

void TFrmGrid::DropRowsOfSeries(qint64 seriesId, qint64 curveId)
{
    // Curve id 0 stands for the whole series, so a notice about curve values that carries 0 drops
    // all rows of that series.
    if (curveId == 0)
        DropRowsWhere({{ResultColumn::MeasId, seriesId}});
    else
        DropRowsWhere({{ResultColumn::MeasId, seriesId}, {ResultColumn::CurveId, curveId}});
}

void TFrmGrid::RecordsDeleted(const DeletedRecords& gone)
{
    switch (gone.what) {
    case DeletedRecords::What::Job:
        DropRowsOfJob(gone.jobId);
        break;
    case DeletedRecords::What::Series:
        DropRowsOfSeries(gone.seriesId, 0);
        break;
    case DeletedRecords::What::CurveValues:
        DropRowsOfSeries(gone.seriesId, gone.curveId);
        break;
    case DeletedRecords::What::Curve:
        // A curve with results cannot be deleted.
        break;
    }
}

void TFrmGrid::DropRowsWhere(std::initializer_list<std::pair<int, qint64>> idCells)
{
    // A row matches only if all given cells match; an empty list would match every row.
    const auto matches = [this, idCells](int row) {
        for (const auto& [column, id] : idCells) {
            bool ok = false;
            // Text that is no number converts to 0, so without `ok` an empty cell would pass for
            // id 0.
            if (sgValue->cell(column, row).toLongLong(&ok) != id || !ok)
                return false;
        }
        return true;
    };
    bool dropped = false;
    // From the bottom up, so that removing a row does not shift the ones still to be tested.
    for (int row = sgValue->rowCount() - 1; row >= 1; --row) {
        if (!matches(row))
            continue;
        // removeRow empties the only data row instead.
        sgValue->removeRow(row);
        dropped = true;
    }
    if (!dropped)
        return;
    sgValue->update();
    ShowRowPosition();
}

void TFrmGrid::WaitForPictures()
{
    pictures.waitForAll();
}

void TFrmGrid::SaveColSizes()
{
    StoreSetting([this] { sgValue->saveColumnWidths(); });
}

ShownResultSource* TFrmGrid::shownResult() const
{
    // Calling an unset std::function throws, so a missing peer is turned into a null pointer that
    // callers test for.
    return peers.shownResult ? peers.shownResult() : nullptr;
}

CurveStepSource* TFrmGrid::curveSteps() const
{
    return peers.curveSteps ? peers.curveSteps() : nullptr;
}

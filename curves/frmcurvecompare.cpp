/*
 * Lays measured curves from several series over each other in one chart, with a list of them at
 * its side. slots_ holds the entries and is changed first; the list rows and the chart then follow
 * from it. A row is only the place in the list, while the entry's slot picks its chart series and
 * colour, so the two numbers may differ. The measured steps are read again at each drawing, and
 * showing the window redraws every row. Entries whose records are deleted are taken out, and
 * closing merely hides the window.
 */
#include "curves/frmcurvecompare.h"

#include "app/containerform.h"
#include "app/langtext.h"
#include "app/veskwdwstate.h"
#include "curves/curvechartparts.h"
#include "curves/curvetree.h"
#include "curves/seriesstore.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/elidedlabel.h"
#include "platform/widgets/gridadapter.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

using corvala::ChartLineSeries;
using corvala::ChartWidget;
using corvala::GridAdapter;

// Points to the window constructed last; the destructor clears it only if it still names the
// window being destroyed.
TFrmCurveCompare* FrmCurveCompare = nullptr;

namespace {
constexpr int kHelpContext = 1190;
constexpr int kActiveView = 8;
// Column 0 shows the colour, column 1 the curve, and the hidden columns 2 to 9 carry further
// values of the entry.
constexpr int kListColumns = 10;
const QSize kMinimumSize(646, 406);
const QSize kDesignedSize(760, 460);

// Works without a settings dialog too: the default colours then stand in, just as MarksShown falls
// back to showing the marks.
QList<QColor> CurveColorsOfSettings()
{
    const SettingsDialog* settings = Windows().FrmOptions;
    return settings ? settings->CurveColors() : DefaultCurveColors();
}

bool MarksShown()
{
    const SettingsDialog* settings = Windows().FrmOptions;
    return settings ? settings->CheckIndicationTicked() : true;
}

// A caption, or in bold a value of any length (a job, a series, a curve):
// a value is cut with "…" where the panel has not the room, whole as its hint.
QLabel* label(QWidget* parent, const char* name, const QString& text, bool bold = false)
{
    auto* l = bold ? new corvala::ElidedLabel(text, parent) : new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    if (bold) {
        QFont font = l->font();
        font.setBold(true);
        l->setFont(font);
    }
    return l;
}
}  // namespace

TFrmCurveCompare::TFrmCurveCompare(QWidget* parent) : TForm(parent)
{
    FrmCurveCompare = this;
    setObjectName(QStringLiteral("FrmCurveCompare"));
    setWindowTitle(QStringLiteral("Curve comparison"));
    HelpContext = kHelpContext;
    ActiveView = kActiveView;
    SetPosition(TPosition::poDefaultPosOnly);
    CreateComponents();
    setMinimumSize(kMinimumSize);
    resize(kDesignedSize);
}

TFrmCurveCompare::~TFrmCurveCompare()
{
    if (FrmCurveCompare == this)
        FrmCurveCompare = nullptr;
}

void TFrmCurveCompare::CreateComponents()
{
    ChartCompare = new ChartWidget(this);
    ChartCompare->setObjectName(QStringLiteral("ChartCompare"));
    PrepareCurveChart(*ChartCompare);
    ChartCompare->setMinimumSize(200, 200);
    for (auto [series, name] : {std::pair{&Series1, "Series1"}, {&Series2, "Series2"}, {&SeriesNull, "SeriesNull"}}) {
        *series = ChartCompare->addLineSeries(QLatin1String(name));
        (*series)->setObjectName(QLatin1String(name));
    }
    // A series for every slot is made once and hidden. Inserting or removing a curve later only
    // fills, shows, clears or hides it, so the pointers in series_ stay the same. Slot 1 lies at
    // index 0.
    for (int slot = 1; slot <= kCompareSlots; ++slot) {
        ChartLineSeries* s = ChartCompare->addLineSeries(QStringLiteral("CompareSeries%1").arg(slot));
        s->setObjectName(s->name());
        QPen pen = s->pen();
        pen.setWidth(2);
        s->setPen(pen);
        s->setPointerVisible(true);
        s->setPointerSize(3);
        s->setVisible(false);
        series_[std::size_t(slot - 1)] = s;
    }
    connect(ChartCompare, &ChartWidget::seriesClicked, this,
            [this](QXYSeries* series, int, Qt::MouseButton) { ToggleMarks(series); });

    PopupChart = new QMenu(this);
    PopupChart->setObjectName(QStringLiteral("PopupChart"));
    MenuItem1 = PopupChart->addAction(QStringLiteral("&Copy chart"));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    SetTag(MenuItem1, 8040);
    ChartCompare->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ChartCompare, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupChart->popup(ChartCompare->mapToGlobal(at)); });
    connect(MenuItem1, &QAction::triggered, this, &TFrmCurveCompare::CopyChart);
    auto* copyKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), this);
    copyKey->setObjectName(QStringLiteral("CopyChartKey"));
    copyKey->setContext(Qt::WindowShortcut);
    connect(copyKey, &QShortcut::activated, this, &TFrmCurveCompare::CopyChart);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(ChartCompare, 1);
    layout->addWidget(CreateSidePanel());

    // AutoSaveRestore is not switched on here as it is in the curve editor; SavePlacement and
    // RestorePlacement do the storing and restoring.
    VeskRegWdwState1 = new TVeskRegWdwState(this);
    VeskRegWdwState1->setObjectName(QStringLiteral("VeskRegWdwState1"));
}

QWidget* TFrmCurveCompare::CreateSidePanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelList"));
    panel->setFixedWidth(250);
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(0, 0, 0, 0);

    sgCurve = new GridAdapter(kListColumns, panel);
    sgCurve->setObjectName(QStringLiteral("sgCurve"));
    sgCurve->setFixedRows(1);
    // One row for each slot plus the caption row, so list rows run from 1 to kCompareSlots, like
    // the slots.
    sgCurve->setRowCount(kCompareSlots + 1);
    sgCurve->setColumnWidth(0, 20);
    sgCurve->setColumnWidth(1, 205);
    SetColumnCaptions(*sgCurve, 1, {{162, "Curve"}});
    for (int column = 2; column < kListColumns; ++column)
        sgCurve->hideColumn(column);
    // The caption takes the list's whole width, never the hidden columns' room.
    sgCurve->table()->horizontalHeader()->setStretchLastSection(true);
    sgCurve->table()->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgCurve->setDefaultRowHeight(18);
    connect(sgCurve, &GridAdapter::currentRowChanged, this, &TFrmCurveCompare::ShowRowInfo);
    rows->addWidget(sgCurve, 1);

    auto* buttons = new QHBoxLayout;
    btnSelect = new QPushButton(QStringLiteral("Insert"), panel);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    SetTag(btnSelect, 7005);
    btnMinus = new QPushButton(QStringLiteral("Remove"), panel);
    btnMinus->setObjectName(QStringLiteral("btnMinus"));
    SetTag(btnMinus, 7006);
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnMinus);
    rows->addLayout(buttons);
    connect(btnSelect, &QPushButton::clicked, this, &TFrmCurveCompare::btnSelectClick);
    // The row is read at the moment of the click. If slots_ has nothing to remove there,
    // RemoveCompareCurve leaves list and chart as they are.
    connect(btnMinus, &QPushButton::clicked, this, [this] { RemoveCompareCurve(sgCurve->currentRow()); });

    gbInfo = new QGroupBox(QStringLiteral("Info"), panel);
    gbInfo->setObjectName(QStringLiteral("gbInfo"));
    SetTag(gbInfo, 7001);
    auto* info = new QGridLayout(gbInfo);
    lJob = label(gbInfo, "lJob", QStringLiteral("Job"));
    lSeries = label(gbInfo, "lSeries", QStringLiteral("Series"));
    lCurve = label(gbInfo, "lCurve", QStringLiteral("Curve"));
    SetTag(lJob, 7002);
    SetTag(lSeries, 7003);
    SetTag(lCurve, 7004);
    lOJob = label(gbInfo, "lOJob", {}, true);
    lOSeries = label(gbInfo, "lOSeries", {}, true);
    lOCurve = label(gbInfo, "lOCurve", {}, true);
    int line = 0;
    // The line number is raised only with the second addWidget, so a caption and its value share a
    // grid row.
    for (auto [caption, value] : {std::pair{lJob, lOJob}, {lSeries, lOSeries}, {lCurve, lOCurve}}) {
        info->addWidget(caption, line, 0);
        info->addWidget(value, line++, 1);
    }
    info->setColumnStretch(1, 1);
    rows->addWidget(gbInfo);
    return panel;
}

void TFrmCurveCompare::SavePlacement()
{
    VeskRegWdwState1->Store();
}

void TFrmCurveCompare::RestorePlacement()
{
    VeskRegWdwState1->Restore();
}

// Slots count from 1. Any number outside 1 to kCompareSlots gives null, including the 0 with which
// slots_.Remove reports that nothing was removed.
ChartLineSeries* TFrmCurveCompare::CompareSeries(int slot) const
{
    return slot >= 1 && slot <= kCompareSlots ? series_[std::size_t(slot - 1)] : nullptr;
}

// Reads the colours afresh, so a change in the settings shows at the next drawing. It covers line
// and marks of all slots, used or not; the points and the list cell get their colour in
// DrawCompareCurve.
void TFrmCurveCompare::ApplyCurveColors()
{
    const QList<QColor> colours = CurveColorsOfSettings();
    // The list of colours goes on after the slots: number kCompareSlots + 1 is the chart's back
    // wall.
    ChartCompare->setBackWallColor(CurveColour(colours, kCompareSlots + 1));
    for (int slot = 1; slot <= kCompareSlots; ++slot) {
        const QColor colour = CurveColour(colours, slot);
        ChartLineSeries* s = CompareSeries(slot);
        s->setColor(colour);
        s->setMarksColor(colour);
        s->setMarksFontColor(MarkTextColour(colour));
    }
    ChartCompare->update();
}

// Redraws one row from the tables and can be called again at will. An empty row still refreshes
// the colours but touches no series.
void TFrmCurveCompare::DrawCompareCurve(int row)
{
    ApplyCurveColors();
    const CompareEntry& entry = slots_.Row(row);
    if (entry.empty())
        return;
    // The info box follows the drawing, so after an insert it describes the new curve even if
    // another row is selected.
    ShowEntryInfo(entry);
    ChartLineSeries* s = CompareSeries(entry.slot);
    s->setVisible(false);
    // append adds to what the series holds, so without clearing, each showing of the window would
    // put the same points in once more. When no steps are found, the series stays empty.
    s->clear();
    const QColor colour = CurveColour(CurveColorsOfSettings(), entry.slot);
    sgCurve->setCellColor(0, row, colour);
    s->setColor(colour);
    s->setPointerColor(colour);
    s->setPointerPenColor(colour);
    if (const auto steps = SeriesStore().LoadMeasuredSteps(entry.curveId, entry.seriesId))
        s->append(ComparePoints(*steps));
    // Puts the marks back to the setting, so marks switched by a click on the curve last only
    // until its next drawing.
    s->setMarksVisible(MarksShown());
    s->setVisible(true);
}

// Returns the list row of the new entry, or 0 when slots_ did not take it; in that case neither
// the list nor the chart changes.
int TFrmCurveCompare::InsertCompareCurve(const CompareEntry& entry)
{
    const int row = slots_.Insert(entry);
    if (row == 0)
        return 0;
    FillListRow(row);
    DrawCompareCurve(row);
    return row;
}

// Frees the chart series of the removed entry only. The other curves are not redrawn, which relies
// on their entries keeping their slots while their rows move up.
void TFrmCurveCompare::RemoveCompareCurve(int row)
{
    const int slot = slots_.Remove(row);
    if (slot == 0)
        return;
    ChartLineSeries* s = CompareSeries(slot);
    s->setVisible(false);
    s->clear();
    // All rows from the removed one down are written again: with four entries and row 2 removed,
    // rows 2 and 3 take the next entries and row 4 becomes empty.
    for (int r = row; r <= kCompareSlots; ++r)
        FillListRow(r);
}

namespace {
// Tells whether an entry has lost its records. The ids are texts in the entry and numbers in the
// report, so they are compared as trimmed text. The test for step values queries the tables and
// therefore makes sense only after the deletion is done.
bool GoneWith(const CompareEntry& entry, const DeletedRecords& gone)
{
    const auto is = [](const QString& id, qint64 wanted) { return id.trimmed() == QString::number(wanted); };
    switch (gone.what) {
    case DeletedRecords::What::Job:
        // The job's series and steps went with it, whichever job the curve belongs to.
        return is(entry.jobId, gone.jobId) || !SeriesStore().HasStepValues(entry.curveId, entry.seriesId);
    case DeletedRecords::What::Series:
        return is(entry.seriesId, gone.seriesId);
    // Both ids must match: if curve 3 of series 7 lost its values, curve 4 of series 7 and curve 3
    // of series 8 stay in the comparison.
    case DeletedRecords::What::CurveValues:
        return is(entry.seriesId, gone.seriesId) && is(entry.curveId, gone.curveId);
    case DeletedRecords::What::Curve:
        return is(entry.curveId, gone.curveId);
    }
    return false;
}
}  // namespace

void TFrmCurveCompare::RecordsDeleted(const DeletedRecords& gone)
{
    bool removed = false;
    // Runs from the last row up because a removal shifts the rows below it. Counting upwards with
    // rows 2 and 3 both gone, the old row 3 would move to 2 and be passed over.
    for (int row = slots_.Count(); row >= 1; --row) {
        if (!GoneWith(slots_.Row(row), gone))
            continue;
        RemoveCompareCurve(row);
        removed = true;
    }
    // The selected row may now hold another entry or none, so the info box is filled again.
    if (removed)
        ShowRowInfo(sgCurve->currentRow());
}

// Copies one entry into the list. Column 0 gets no text, only the colour of the entry's slot; an
// empty entry passes an invalid QColor instead.
void TFrmCurveCompare::FillListRow(int row)
{
    for (int column = 1; column < kListColumns; ++column)
        sgCurve->setCell(column, row, slots_.Cell(row, column));
    const CompareEntry& entry = slots_.Row(row);
    sgCurve->setCellColor(0, row, entry.empty() ? QColor() : CurveColour(CurveColorsOfSettings(), entry.slot));
}

void TFrmCurveCompare::ShowRowInfo(int row)
{
    const CompareEntry& entry = slots_.Row(row);
    // The series time decides here whether there is something to show; an entry without one leaves
    // the three values blank.
    if (entry.seriesTime.isEmpty()) {
        lOJob->clear();
        lOSeries->clear();
        lOCurve->clear();
        return;
    }
    ShowEntryInfo(entry);
}

void TFrmCurveCompare::ShowEntryInfo(const CompareEntry& entry)
{
    lOJob->setText(entry.jobName);
    lOSeries->setText(TreeSeriesCaption({entry.seriesId, entry.seriesDate, entry.seriesTime, entry.jobId}));
    lOCurve->setText(entry.curveName);
}

void TFrmCurveCompare::ToggleMarks(QXYSeries* series)
{
    // The cast gives null for a series of another type, and the click is then ignored.
    if (auto* s = qobject_cast<ChartLineSeries*>(series))
        s->setMarksVisible(!s->marksVisible());
}

void TFrmCurveCompare::CopyChart()
{
    ChartCompare->copyToClipboard();
    // The chart is copied in any case; only the message in the status bar depends on the main
    // window being there.
    if (FrmContainer)
        FrmContainer->SetStatusText(2, gsLangText[87]);
}

// Only opens the tree window and ignores its result; a curve enters the comparison through
// InsertCompareCurve.
void TFrmCurveCompare::btnSelectClick()
{
    if (ProgramWindow* tree = Windows().FrmTree)
        tree->ShowModal();
}

void TFrmCurveCompare::showEvent(QShowEvent* event)
{
    // Steps, colours and the marks setting may have changed while the window was hidden, so every
    // row is drawn anew before it appears.
    for (int row = 1; row <= kCompareSlots; ++row)
        DrawCompareCurve(row);
    TForm::showEvent(event);
}

// Ignoring the event keeps the window and its entries alive. The placement has to be stored before
// HideForm, as afterwards the window no longer counts as visible; a window already hidden does not
// overwrite the stored placement.
void TFrmCurveCompare::closeEvent(QCloseEvent* event)
{
    // The comparison stays for the next opening.
    event->ignore();
    // A child lying as an icon is shown too: its placement is stored.
    if (ScreenWindow()->isVisible())
        SavePlacement();
    HideForm();
}

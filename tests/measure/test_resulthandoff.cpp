// The result hand-off without widgets: F6 to the results table, F7 to the
// target patch or the wedge step, and the switch of curve mode, over doubles
// of the windows around the measuring window.

#include "app/programwindows.h"
#include "measure/resulthandoff.h"
#include "recordingresultstable.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QMap>

namespace {
// Runs ResultHandOff against in-memory doubles and checks what ends up in the table, the target
// patch or the curve step. Around plays the surrounding windows and hands out the Table, Target
// and Curve doubles; cell writes land in a Grid, while redraws, saves and mode changes are logged
// as strings in the order they arrive, so one list comparison checks both the calls and their
// sequence. A test sets the mode flags and result texts, calls ToTable, ToCurve or a single step
// of them, and then reads the logs.
struct Table : RecordingResultsTable {
    bool AddResultRow(const QString& curveId, const QString& measId, int nr) override
    {
        calls << QStringLiteral("%1|%2|%3").arg(curveId, measId).arg(nr);
        // Runs inside the insert, so a test can look at the button state in the middle of a store;
        // an empty std::function would throw if called, hence the check.
        if (during)
            during();
        return succeeds;
    }
    QStringList calls;
    bool succeeds = true;
    std::function<void()> during;
};

// A grid of cells by (column, row), rows 1..last.
struct Grid {
    // Keyed by (column, row). A cell that was not written reads as an empty text without being
    // inserted, so an empty map proves that nothing was stored.
    QMap<QPair<int, int>, QString> cells;
    int selected = 1;
    int last = 3;
    QString cell(int c, int r) const { return cells.value({c, r}); }
};

// Writing a cell or moving the selection leaves no event; those effects are read from the grid
// instead.
struct Target : TargetHandOff {
    bool NewCheckActive() const override { return newCheck; }
    int SelectedPatchRow() const override { return grid.selected; }
    int LastPatchRow() const override { return grid.last; }
    void SelectPatchRow(int row) override { grid.selected = row; }
    QString PatchCell(int c, int r) const override { return grid.cell(c, r); }
    void SetPatchCell(int c, int r, const QString& text) override { grid.cells[{c, r}] = text; }
    void UpdateTargetRow(int row) override { events << QStringLiteral("update %1").arg(row); }
    void DrawTargetChart() override { events << "chart"; }
    void RepaintPatches() override { events << "repaint"; }
    void SaveTargetValue(const QString& patch) override { events << "save " + patch; }
    void LeaveTargetMode() override { events << "leave"; }
    bool newCheck = true;
    Grid grid;
    QStringList events;
};

struct Curve : CurveStepHandOff {
    void OpenSeries(const QString& job) override { events << "open " + job; }
    void ApplyChartView() override { events << "chart view"; }
    void StopUpdateTimer() override { events << "stop timer"; }
    int SelectedStepRow() const override { return grid.selected; }
    int LastStepRow() const override { return grid.last; }
    void SelectStepRow(int row) override { grid.selected = row; }
    QString StepCell(int c, int r) const override { return grid.cell(c, r); }
    void SetStepCell(int c, int r, const QString& text) override { grid.cells[{c, r}] = text; }
    void UpdateCurveRow(int row) override { events << QStringLiteral("update %1").arg(row); }
    void DrawCurveChart() override { events << "chart"; }
    void RepaintSteps() override { events << "repaint"; }
    void StoreStepValue(const QString& step) override { events << "store " + step; }
    Grid grid;
    QStringList events;
};

struct Around : HandOffWindows {
    // Keeps the latest state for direct checks and the history as two digits, table first: "00" is
    // both off, "11" both on.
    void EnableHandOffButtons(bool table, bool curve) override
    {
        toTable = table;
        toCurve = curve;
        buttonStates << QStringLiteral("%1%2").arg(int(table)).arg(int(curve));
    }
    QString DotAreaText() const override { return dotArea; }
    QString LinesText() const override { return lines; }
    QString DotSizeText() const override { return dotSize; }
    QString DotDiameterText() const override { return dotDiameter; }
    bool MetricUnits() const override { return metric; }
    QDateTime MeasTime() const override { return measured; }
    void SetStatus(const QString& text) override { status << text; }
    void Information(const QString& text) override { shown << text; }
    void DispatchEvents() override {}
    // Gives the text number back, so the tests name a message by its number and depend on no
    // language file.
    QString Text(int number) const override { return QStringLiteral("text %1").arg(number); }
    // Inside this struct the name Table means this method, which is why the member below is
    // declared with ::Table; the same holds for Target and Curve.
    ResultsTable* Table() override { return &table; }
    bool TableShown() const override { return tableShown; }
    void TableToFront() override { ++tableFronts; }
    bool TargetMode() const override { return targetMode; }
    TargetHandOff* Target() override { return &target; }
    bool TargetShown() const override { return targetShown; }
    void TargetToFront() override { ++targetFronts; }
    void CloseTarget() override { targetShown = false; }
    // Drops the flag and passes the call on, so leaving the mode shows both in targetMode and as a
    // "leave" event.
    void LeaveTargetMode() override
    {
        targetMode = false;
        target.LeaveTargetMode();
    }
    bool CurveMode() const override { return curveMode; }
    void StoreCurveMode(bool on) override { curveMode = on; }
    CurveStepHandOff* Curve() override { return &curve; }
    bool CurveShown() const override { return curveShown; }
    void CurveToFront() override { ++curveFronts; }
    void ShowCurveWindow() override { curveShown = true; }
    void HideCurveWindow() override { curveShown = false; }
    // The return value is the user's answer, false for a cancelled dialog; the count shows whether
    // the question was asked at all.
    bool ChooseCurve() override
    {
        ++choices;
        return chooses;
    }
    QString ChosenJobText() const override { return "Job 7"; }
    bool CurveButtonDown() const override { return curveButton; }
    void SetCurveButton(bool down) override { curveButton = down; }

    // Texts as the measuring window would show them; a test clears dotArea to say that there is no
    // result.
    QString dotArea = "31.5", lines = "60.00", dotSize = "812", dotDiameter = "32";
    bool metric = true;
    // Day, month, minute and second have one digit, so a missing leading zero would show in the
    // stored text.
    QDateTime measured{QDate(2026, 3, 9), QTime(14, 5, 6)};
    QStringList status, shown, buttonStates;
    bool toTable = true, toCurve = true;
    ::Table table;
    bool tableShown = true;
    int tableFronts = 0;
    bool targetMode = false, targetShown = true;
    int targetFronts = 0;
    ::Target target;
    bool curveMode = false, curveShown = false, curveButton = false, chooses = true;
    int curveFronts = 0, choices = 0;
    ::Curve curve;
};
}  // namespace

TEST(ResultHandOff, F6StoresOneRowWithTheButtonsOffMeanwhileAndBringsTheTableForward)
{
    Around w;
    ResultHandOff handOff(w);
    // A press that arrives while the row is being stored finds the buttons off.
    bool enabledDuringStore = true;
    // The flag starts as true, so the check below also fails when this callback never runs.
    w.table.during = [&] { enabledDuringStore = w.toTable || w.toCurve; };
    handOff.ToTable();
    EXPECT_EQ(w.table.calls, QStringList{"||0"});
    EXPECT_FALSE(enabledDuringStore);
    EXPECT_EQ(w.buttonStates, (QStringList{"00", "11"}));
    EXPECT_EQ(w.tableFronts, 1);

    // A failed insert, or a hidden table, leaves the table where it was.
    w.table.succeeds = false;
    handOff.ToTable();
    w.table.succeeds = true;
    w.tableShown = false;
    handOff.ToTable();
    EXPECT_EQ(w.tableFronts, 1);
    EXPECT_TRUE(w.toTable && w.toCurve);
}

TEST(ResultHandOff, F7InTargetModeFillsThePatchInMetricValuesAndMovesOn)
{
    for (bool metric : {true, false}) {
        SCOPED_TRACE(metric ? "metric" : "inch");
        Around w;
        w.targetMode = true;
        w.metric = metric;
        // 254 lines per inch are 100 per cm, so both units must leave the same cell text behind.
        w.lines = metric ? "100.00" : "254.00";
        w.target.grid.selected = 2;
        // Column 0 holds the patch's name, which comes back in the "save 5" event.
        w.target.grid.cells[{0, 2}] = "5";
        ResultHandOff(w).ToCurve();
        const Grid& g = w.target.grid;
        EXPECT_EQ(g.cell(2, 2), "31.5");
        EXPECT_EQ(g.cell(6, 2), QLocale().toString(100.0, 'f', 2));
        EXPECT_EQ(g.cell(9, 2), "09.03.2026") << "the form of every stored date";
        // The long time format without a zone: read back as a time.
        EXPECT_EQ(g.cell(10, 2), "14:05:06");
        // The save comes last, after the row and the chart have been brought up to date.
        EXPECT_EQ(w.target.events, (QStringList{"update 2", "chart", "repaint", "save 5"}));
        EXPECT_EQ(g.selected, 3);
        EXPECT_EQ(w.status, (QStringList{"", "text 270"}));
        EXPECT_EQ(w.targetFronts, 1);
        // F6 stays off after a target hand-off.
        EXPECT_FALSE(w.toTable);
        EXPECT_TRUE(w.toCurve);
        EXPECT_TRUE(w.table.calls.isEmpty());
    }
}

TEST(ResultHandOff, F7InTargetModeWithoutANewCheckOrWithoutAResultStoresNothing)
{
    Around w;
    w.targetMode = true;
    w.target.newCheck = false;
    ResultHandOff(w).ToCurve();
    EXPECT_EQ(w.shown, QStringList{"text 271"});
    EXPECT_TRUE(w.target.grid.cells.isEmpty());

    w.target.newCheck = true;
    w.dotArea.clear();
    ResultHandOff(w).ToCurve();
    EXPECT_TRUE(w.target.grid.cells.isEmpty());
    EXPECT_TRUE(w.target.events.isEmpty());
    EXPECT_EQ(w.targetFronts, 0);

    // The last patch stays selected.
    w.dotArea = "50.0";
    w.target.grid.selected = 3;
    // Calls the storing step alone, with row 3 equal to LastPatchRow, so there is no next row to
    // move to.
    EXPECT_TRUE(ResultHandOff(w).StoreTargetValue());
    EXPECT_EQ(w.target.grid.selected, 3);
    // QStringList::contains compares whole entries: row 3 has no name in column 0, and a save for
    // it would read "save " with nothing after it.
    EXPECT_FALSE(w.target.events.contains("save "));
}

TEST(ResultHandOff, F7OutsideCurveModeChoosesACurveOrSwitchesCurveModeOff)
{
    Around w;
    w.target.grid.cells.clear();
    // Names the first step; the name returns in the "store 1" event.
    w.curve.grid.cells[{0, 1}] = "1";
    ResultHandOff(w).ToCurve();
    EXPECT_EQ(w.choices, 1);
    EXPECT_TRUE(w.curveMode);
    EXPECT_TRUE(w.curveShown);
    EXPECT_TRUE(w.curveButton);
    // One press does both: it enters curve mode and then stores the waiting value in the selected
    // step.
    EXPECT_EQ(w.curve.events,
              (QStringList{"open Job 7", "chart view", "update 1", "chart", "repaint", "store 1"}));
    EXPECT_EQ(w.curve.grid.cell(5, 1), "31.5");
    EXPECT_EQ(w.curve.grid.selected, 2);
    EXPECT_EQ(w.curveFronts, 1);

    // In curve mode F7 stores the next step without asking.
    w.curve.events.clear();
    // The first store moved the selection to row 2, so this is the step the next press fills.
    w.curve.grid.cells[{0, 2}] = "2";
    ResultHandOff(w).ToCurve();
    EXPECT_EQ(w.choices, 1);
    EXPECT_EQ(w.curve.events, (QStringList{"update 2", "chart", "repaint", "store 2"}));

    // The last step stays selected.
    w.curve.grid.selected = 3;
    ResultHandOff(w).ToCurve();
    EXPECT_EQ(w.curve.grid.selected, 3);

    // Curve mode off, the dialog cancelled: curve mode goes off and its window hides.
    w.curveMode = false;
    // Window and button are still as the first press left them, shown and down, so hiding and
    // releasing them can be observed.
    w.chooses = false;
    w.curve.events.clear();
    ResultHandOff(w).ToCurve();
    EXPECT_FALSE(w.curveMode);
    EXPECT_FALSE(w.curveShown);
    EXPECT_FALSE(w.curveButton);
    EXPECT_EQ(w.curve.events, QStringList{"stop timer"});
    EXPECT_TRUE(w.toTable && w.toCurve);
}

TEST(ResultHandOff, F7WithoutAResultEntersCurveModeButStoresNothing)
{
    Around w;
    w.dotArea.clear();
    w.curve.grid.cells[{0, 1}] = "1";
    ResultHandOff(w).ToCurve();
    EXPECT_TRUE(w.curveMode);
    EXPECT_EQ(w.curve.events, (QStringList{"open Job 7", "chart view"}));
    EXPECT_TRUE(w.status.isEmpty());
}

TEST(ResultHandOff, CurveModeOnLeavesTargetModeAndAShownCurveWindowComesForward)
{
    Around w;
    w.targetMode = true;
    w.curveShown = true;
    ResultHandOff(w).SetCurveMode(true);
    EXPECT_FALSE(w.targetMode);
    EXPECT_FALSE(w.targetShown);
    EXPECT_EQ(w.target.events, QStringList{"leave"});
    // A window already on screen is brought forward; the "chart view" event that goes with showing
    // a hidden one does not occur.
    EXPECT_EQ(w.curve.events, QStringList{"open Job 7"});
    EXPECT_EQ(w.curveFronts, 1);
    EXPECT_TRUE(w.curveButton);
}

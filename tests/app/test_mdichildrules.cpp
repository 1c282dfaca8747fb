// The MDI children's rules, driven by the sequences users met and by long
// generated sequences of every command over the program's own children,
// checked after each step.

#include "app/mdichildrules.h"

#include <gtest/gtest.h>

#include <random>

namespace {

const QSize kArea(1280, 860);

struct ChildKind {
    const char* name;
    QSize designed;
    bool canMaximise;
};

// The program's children, as created at start, and two further image windows.
const ChildKind kChildren[] = {
    {"frmMain", {1016, 708}, true},       {"FrmGrid", {640, 420}, true},
    {"FrmActSettings", {296, 540}, false}, {"FrmImg", {420, 600}, false},
    {"frmCurveMeas", {760, 560}, true},   {"FrmCurveCompare", {780, 560}, true},
    {"FrmTarget", {1340, 700}, true},     {"FrmImg1", {420, 600}, false},
    {"FrmImg2", {420, 600}, false},
};
enum Child { Main, Grid, Settings, Image, Curve, Compare, Target, Image1, Image2, kCount };

MdiChildRules programChildren()
{
    MdiChildRules rules;
    for (const ChildKind& kind : kChildren)
        rules.Add(QString::fromLatin1(kind.name), kind.designed, kind.canMaximise);
    rules.SetAreaSize(kArea);
    return rules;
}

bool insideArea(const QRect& rect)
{
    return QRect(QPoint(0, 0), kArea).contains(rect);
}

QRect designedPlace(Child child)
{
    return QRect(QPoint(0, 0), kChildren[child].designed.boundedTo(kArea));
}

// The rules that hold whatever came before.
void expectStandingRules(const MdiChildRules& rules, const std::string& step)
{
    int maximised = 0;
    for (int child = 0; child < rules.Count(); ++child) {
        const MdiChildState& state = rules.Child(child);
        if (state.maximised) {
            ++maximised;
            EXPECT_TRUE(state.visible) << step << ": hidden " << state.name.toStdString() << " maximised";
            EXPECT_TRUE(state.canMaximise) << step << ": " << state.name.toStdString() << " cannot be maximised";
        }
        if (state.shownBefore) {
            EXPECT_TRUE(state.normal.isValid() && !state.normal.isEmpty()) << step;
        }
    }
    EXPECT_LE(maximised, 1) << step;
    // The front child is a visible one.
    if (const auto front = rules.Front()) {
        EXPECT_TRUE(rules.Child(*front).visible) << step;
    }
}

}  // namespace

// ---------------------------------------------------------------- sequences users met

TEST(MdiChildRules, AHiddenTableStaysHiddenWhateverElseIsShownOrHidden)
{
    MdiChildRules rules = programChildren();
    rules.Show(Main);
    rules.Maximise(Main);
    rules.Show(Grid);  // the table comes maximised in the measuring window's place
    EXPECT_TRUE(rules.Child(Grid).maximised);
    EXPECT_FALSE(rules.Child(Main).maximised);
    rules.Hide(Grid);
    EXPECT_TRUE(rules.Child(Main).maximised);
    rules.Show(Settings);
    EXPECT_FALSE(rules.Child(Grid).visible);
    EXPECT_TRUE(rules.Child(Main).maximised);
    EXPECT_FALSE(rules.Child(Settings).maximised);
    EXPECT_EQ(rules.Front(), Settings);
    rules.Hide(Settings);
    EXPECT_FALSE(rules.Child(Grid).visible);
    EXPECT_TRUE(rules.Child(Main).maximised);
    EXPECT_EQ(rules.Front(), Main);
}

TEST(MdiChildRules, TheImageWindowComesAboveAMaximisedTableWhichKeepsItsNormalPlace)
{
    MdiChildRules rules = programChildren();
    rules.Show(Main);
    rules.Show(Grid, MdiStoredPlacement{QRect(40, 30, 640, 420), false});
    rules.Maximise(Grid);
    rules.Show(Image);
    EXPECT_EQ(rules.Front(), Image);
    EXPECT_TRUE(rules.Child(Image).visible);
    EXPECT_FALSE(rules.Child(Image).maximised);
    EXPECT_TRUE(rules.Child(Grid).maximised);
    rules.Restore(Grid);
    EXPECT_EQ(rules.Placement(Grid).normal, QRect(40, 30, 640, 420));
}

TEST(MdiChildRules, AFirstShowOverAMaximisedChildTakesTheDesignedPlaceAndStoresIt)
{
    MdiChildRules rules = programChildren();
    rules.Show(Main);
    rules.Maximise(Main);
    rules.Show(Grid);
    EXPECT_EQ(rules.Placement(Grid).normal, designedPlace(Grid));
    rules.Show(Settings);
    EXPECT_FALSE(rules.Placement(Settings).maximised);
    EXPECT_EQ(rules.Placement(Settings).normal, designedPlace(Settings));
    EXPECT_TRUE(rules.Child(Grid).maximised);
    // A stored maximised state does not maximise a child that cannot be.
    rules.Hide(Settings);
    rules.Show(Settings, MdiStoredPlacement{QRect(10, 10, 296, 540), true});
    EXPECT_FALSE(rules.Child(Settings).maximised);
    EXPECT_TRUE(rules.Child(Grid).maximised);
}

TEST(MdiChildRules, AfterALanguageReloadTheTableComesMaximisedAtItsDesignedPlace)
{
    MdiChildRules rules = programChildren();
    rules.Show(Main, MdiStoredPlacement{QRect(10, 10, 700, 600), true});
    const QRect mainNormal = rules.Placement(Main).normal;
    rules.LanguageReload();
    EXPECT_TRUE(rules.Child(Main).maximised);
    rules.Show(Grid);
    EXPECT_TRUE(rules.Child(Grid).maximised);
    EXPECT_EQ(rules.Placement(Grid).normal, designedPlace(Grid));
    EXPECT_EQ(rules.Placement(Main).normal, mainNormal);
}

TEST(MdiChildRules, AShowPutsTheWholeFrameInsideTheArea)
{
    const struct {
        const char* name;
        QRect stored;
        QRect expected;
    } cases[] = {
        {"left of the area", QRect(-57, 40, 1000, 600), QRect(0, 40, 1000, 600)},
        {"below the area", QRect(100, 800, 600, 400), QRect(100, 460, 600, 400)},
        {"wider than the area", QRect(200, 0, 1400, 600), QRect(0, 0, 1280, 600)},
        {"inside", QRect(20, 30, 600, 400), QRect(20, 30, 600, 400)},
    };
    for (const auto& c : cases) {
        MdiChildRules rules = programChildren();
        rules.Show(Target, MdiStoredPlacement{c.stored, false});
        EXPECT_EQ(rules.Placement(Target).normal, c.expected) << c.name;
    }
    MdiChildRules rules = programChildren();
    rules.Show(Target);
    EXPECT_EQ(rules.Placement(Target).normal, designedPlace(Target));
}

TEST(MdiChildRules, AClickOnANormalChildInFrontOfAMaximisedOneMaximisesNothing)
{
    MdiChildRules rules = programChildren();
    rules.Show(Main);
    rules.Maximise(Main);
    rules.Show(Settings);
    rules.Activate(Main);
    rules.Activate(Settings);
    EXPECT_TRUE(rules.Child(Main).maximised);
    EXPECT_FALSE(rules.Child(Settings).maximised);
    EXPECT_EQ(rules.Front(), Settings);
}

TEST(MdiChildRules, F3AndF7BringTheirWindowsForwardWithoutShowingThemAnew)
{
    MdiChildRules rules = programChildren();
    rules.Show(Main);
    rules.Show(Target);
    rules.Maximise(Target);
    for (int cycle = 0; cycle < 3; ++cycle) {
        rules.BringForward(Main);  // F3
        EXPECT_TRUE(rules.Child(Main).maximised);
        rules.BringForward(Target);  // F7
        EXPECT_TRUE(rules.Child(Target).maximised);
        EXPECT_EQ(rules.Front(), Target);
    }
    EXPECT_EQ(rules.Child(Target).timesShown, 1);
    EXPECT_EQ(rules.Child(Main).timesShown, 1);
    // A hidden window stays hidden when brought forward.
    rules.BringForward(Grid);
    EXPECT_FALSE(rules.Child(Grid).visible);
}

TEST(MdiChildRules, AfterTheProgramEndsClosingWindowsChangeNothing)
{
    MdiChildRules rules = programChildren();
    rules.Show(Main);
    rules.Show(Grid);
    rules.Maximise(Grid);
    rules.ProgramEnd();
    rules.Hide(Grid);
    rules.Restore(Grid);
    rules.Hide(Main);
    EXPECT_TRUE(rules.Child(Grid).visible);
    EXPECT_TRUE(rules.Placement(Grid).maximised);
    EXPECT_FALSE(rules.Child(Main).maximised);
}

// ---------------------------------------------------------------- generated sequences

TEST(MdiChildRules, EveryRuleHoldsAfterEachStepOfLongRandomSequences)
{
    enum Command { Show, ShowStored, Hide, BringForward, Activate, Maximise, Restore, Moved, Place, Reload, kCommands };
    const char* names[] = {"Show", "ShowStored", "Hide", "BringForward", "Activate",
                           "Maximise", "Restore", "Moved", "Place", "Reload"};
    for (unsigned seed : {72u, 1072u, 2072u}) {
        std::mt19937 random(seed);
        auto pick = [&random](int below) { return int(random() % unsigned(below)); };
        MdiChildRules rules = programChildren();
        for (int step = 0; step < 4000; ++step) {
            const auto command = Command(pick(kCommands));
            const int child = pick(kCount);
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " "
                                      + names[command] + " " + kChildren[child].name;
            std::vector<MdiChildState> before;
            for (int i = 0; i < rules.Count(); ++i)
                before.push_back(rules.Child(i));
            const std::optional<int> maximisedBefore = rules.Maximised();
            const QRect somewhere(pick(1400) - 100, pick(1000) - 100, 200 + pick(1300), 150 + pick(900));

            switch (command) {
            case Show: rules.Show(child); break;
            case ShowStored: rules.Show(child, MdiStoredPlacement{somewhere, pick(2) == 1}); break;
            case Hide: rules.Hide(child); break;
            case BringForward: rules.BringForward(child); break;
            case Activate: rules.Activate(child); break;
            case Maximise: rules.Maximise(child); break;
            case Restore: rules.Restore(child); break;
            case Moved: rules.Moved(child, somewhere); break;
            case Place: rules.Place(child, somewhere); break;
            default: rules.LanguageReload(); break;
            }
            expectStandingRules(rules, where);

            const bool shows = command == Show || command == ShowStored;
            for (int i = 0; i < rules.Count(); ++i) {
                const MdiChildState& now = rules.Child(i);
                const bool commanded = i == child;
                // Visible only by a show; shown anew only when it was hidden.
                if (!before[size_t(i)].visible && now.visible) {
                    EXPECT_TRUE(commanded && shows) << where << ": " << now.name.toStdString() << " came back";
                }
                EXPECT_EQ(now.timesShown - before[size_t(i)].timesShown,
                          commanded && shows && !before[size_t(i)].visible ? 1 : 0)
                    << where << ": " << now.name.toStdString();
                // The normal place of each other child stays as it was.
                if (!commanded || command == BringForward || command == Activate || command == Maximise
                    || command == Restore || command == Hide || command == Reload) {
                    EXPECT_EQ(now.normal, before[size_t(i)].normal) << where << ": " << now.name.toStdString();
                }
            }
            const MdiChildState& commanded = rules.Child(child);
            const MdiChildState& was = before[size_t(child)];
            if (shows && !was.visible) {
                EXPECT_TRUE(insideArea(commanded.normal)) << where;
                if (command == Show && !was.shownBefore) {
                    EXPECT_EQ(commanded.normal, designedPlace(Child(child))) << where;
                }
                EXPECT_EQ(rules.Front(), child) << where;
            }
            if (command == Place && commanded.normal != was.normal) {
                EXPECT_TRUE(insideArea(commanded.normal)) << where;
            }
            // Brought or shown forward while another is maximised: a child
            // that can takes the state, one that cannot lies normal above.
            const bool cameForward = shows || (command == BringForward && was.visible);
            if (cameForward && maximisedBefore && *maximisedBefore != child) {
                if (commanded.canMaximise) {
                    EXPECT_TRUE(commanded.maximised) << where;
                }
                else {
                    EXPECT_EQ(rules.Maximised(), maximisedBefore) << where;
                }
            }
            if (command == Activate && was.visible) {
                EXPECT_EQ(rules.Front(), child) << where;
                EXPECT_EQ(rules.Maximised(), maximisedBefore) << where;
            }
            // Hiding the maximised child hands the state to one that can take it.
            if (command == Hide && was.maximised) {
                bool anyCanTake = false;
                for (int i = 0; i < rules.Count(); ++i)
                    anyCanTake |= rules.Child(i).visible && rules.Child(i).canMaximise;
                EXPECT_EQ(rules.Maximised().has_value(), anyCanTake) << where;
            }
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

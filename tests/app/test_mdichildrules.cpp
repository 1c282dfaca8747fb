// The MDI children's rules, driven by the sequences users met and by long
// generated sequences of every command over the program's own children,
// checked after each step.

#include "app/mdichildrules.h"

#include <gtest/gtest.h>

#include <algorithm>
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

bool insideArea(const QRect& rect, QSize area = kArea)
{
    return QRect(QPoint(0, 0), area).contains(rect);
}

// `wanted` fitted into an area of this size, as a user expects to see it:
// its size cut to the area, moved only as far as needed to lie inside.
QRect fitted(QRect wanted, QSize area)
{
    wanted.setSize(wanted.size().boundedTo(area));
    wanted.moveLeft(std::clamp(wanted.left(), 0, area.width() - wanted.width()));
    wanted.moveTop(std::clamp(wanted.top(), 0, area.height() - wanted.height()));
    return wanted;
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
            // What is stored is what the user last saw as the child's normal
            // placement, or what it wanted where the area is small.
            const QRect stored = rules.Placement(child).normal;
            EXPECT_TRUE(state.normal == stored || state.normal == fitted(stored, rules.AreaSize()))
                << step << ": " << state.name.toStdString() << " lies at " << state.normal.x() << ","
                << state.normal.y() << " " << state.normal.width() << "x" << state.normal.height() << ", stores "
                << stored.x() << "," << stored.y() << " " << stored.width() << "x" << stored.height();
        }
        if (state.minimised) {
            EXPECT_TRUE(state.visible) << step;
            EXPECT_FALSE(state.maximised) << step << ": icon " << state.name.toStdString() << " maximised";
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
        EXPECT_EQ(rules.Child(Target).normal, c.expected) << c.name;
    }
    MdiChildRules rules = programChildren();
    rules.Show(Target);
    EXPECT_EQ(rules.Child(Target).normal, designedPlace(Target));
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

TEST(MdiChildRules, ChildrenShownWhileTheFrameIsSmallLieAtTheirWantedPlacesOnceItGrows)
{
    MdiChildRules rules = programChildren();
    rules.SetAreaSize({730, 456});  // the frame not yet maximised by the window manager
    rules.Show(Main, MdiStoredPlacement{QRect(0, 0, 988, 588), false});
    rules.Show(Grid, MdiStoredPlacement{QRect(256, 318, 640, 420), false});
    EXPECT_EQ(rules.Child(Main).normal, QRect(0, 0, 730, 456));
    EXPECT_EQ(rules.Child(Grid).normal, QRect(90, 36, 640, 420));
    EXPECT_EQ(rules.Placement(Main).normal, QRect(0, 0, 988, 588));
    EXPECT_EQ(rules.Placement(Grid).normal, QRect(256, 318, 640, 420));

    rules.SetAreaSize({1280, 921});
    EXPECT_EQ(rules.Child(Main).normal, QRect(0, 0, 988, 588));
    EXPECT_EQ(rules.Child(Grid).normal, QRect(256, 318, 640, 420));

    // The user makes the frame small and large again: nothing is lost.
    rules.SetAreaSize({800, 500});
    rules.SetAreaSize({1280, 921});
    EXPECT_EQ(rules.Child(Grid).normal, QRect(256, 318, 640, 420));

    // What the user does while the area is small stands.
    rules.SetAreaSize({800, 500});
    rules.Moved(Grid, QRect(10, 20, 500, 300));
    rules.SetAreaSize({1280, 921});
    EXPECT_EQ(rules.Child(Grid).normal, QRect(10, 20, 500, 300));
    EXPECT_EQ(rules.Placement(Grid).normal, QRect(10, 20, 500, 300));
    // A stored placement the program puts back is wanted as well.
    rules.SetAreaSize({730, 456});
    rules.Place(Main, QRect(30, 40, 988, 588));
    EXPECT_EQ(rules.Child(Main).normal, QRect(0, 0, 730, 456));
    EXPECT_EQ(rules.Placement(Main).normal, QRect(30, 40, 988, 588));
}

TEST(MdiChildRules, CascadeKeepsEachChildsOwnSizeOneCaptionBelowTheOneBehind)
{
    const struct {
        QSize area;
        QRect main, grid, settings;
    } cases[] = {
        {{1280, 921}, QRect(0, 0, 988, 588), QRect(24, 24, 640, 420), QRect(48, 48, 296, 540)},
        // Only the offset gives way where the area is small.
        {{1024, 570}, QRect(0, 0, 988, 570), QRect(24, 24, 640, 420), QRect(48, 30, 296, 540)},
        {{700, 500}, QRect(0, 0, 700, 500), QRect(24, 24, 640, 420), QRect(48, 0, 296, 500)},
    };
    for (const auto& c : cases) {
        MdiChildRules rules = programChildren();
        rules.SetAreaSize(c.area);
        rules.Show(Main, MdiStoredPlacement{QRect(0, 0, 988, 588), true});
        rules.Show(Grid, MdiStoredPlacement{QRect(256, 318, 640, 420), false});  // takes the maximised state
        rules.Show(Settings, MdiStoredPlacement{QRect(900, 10, 296, 540), false});
        rules.Cascade(24);
        EXPECT_FALSE(rules.Maximised().has_value());
        EXPECT_EQ(rules.Child(Main).normal, c.main) << c.area.width();
        EXPECT_EQ(rules.Child(Grid).normal, c.grid) << c.area.width();
        EXPECT_EQ(rules.Child(Settings).normal, c.settings) << c.area.width();
        // What the user now sees is stored.
        EXPECT_EQ(rules.Placement(Grid).normal, c.grid);
        EXPECT_EQ(rules.Front(), Settings);
    }
}

TEST(MdiChildRules, TileLaysTheOpenChildrenAtTheirPlacesAndStoresThem)
{
    MdiChildRules rules = programChildren();
    rules.Show(Main, MdiStoredPlacement{QRect(0, 0, 988, 588), true});
    rules.Show(Grid);
    rules.Show(Image);
    rules.Minimise(Image);
    const std::vector<QRect> places = {QRect(0, 0, 640, 860), QRect(640, 0, 640, 860)};
    rules.Tile(places);
    EXPECT_FALSE(rules.Maximised().has_value());
    EXPECT_EQ(rules.Placement(Main).normal, places[0]);
    EXPECT_EQ(rules.Placement(Grid).normal, places[1]);
    EXPECT_TRUE(rules.Child(Image).minimised);
}

TEST(MdiChildRules, AnIconComesBackInTheStateItHad)
{
    MdiChildRules rules = programChildren();
    rules.Show(Main);
    rules.Maximise(Main);
    rules.Show(Settings);
    rules.Minimise(Main);
    EXPECT_TRUE(rules.Child(Main).minimised);
    EXPECT_FALSE(rules.Maximised().has_value());
    EXPECT_EQ(rules.Front(), Settings);  // an icon is not where the keys go
    EXPECT_TRUE(rules.Placement(Main).maximised);
    rules.Restore(Main);
    EXPECT_EQ(rules.Maximised(), Main);
    EXPECT_EQ(rules.Front(), Main);

    // An icon that was normal comes back normal, above the maximised one.
    rules.Show(Image);
    rules.Minimise(Image);
    EXPECT_EQ(rules.Maximised(), Main);
    rules.Restore(Image);
    EXPECT_FALSE(rules.Child(Image).minimised);
    EXPECT_EQ(rules.Maximised(), Main);
    EXPECT_EQ(rules.Front(), Image);

    // F3 on the measuring window as an icon brings it back maximised.
    rules.Minimise(Main);
    rules.BringForward(Main);
    EXPECT_EQ(rules.Maximised(), Main);
    EXPECT_FALSE(rules.Child(Main).minimised);
}

// ---------------------------------------------------------------- generated sequences

TEST(MdiChildRules, EveryRuleHoldsAfterEachStepOfLongRandomSequences)
{
    enum Command {
        Show, ShowStored, Hide, BringForward, Activate, Maximise, Restore, Moved, Place, Reload,
        Minimise, Cascade, Tile, AreaSize, kCommands
    };
    const char* names[] = {"Show",  "ShowStored", "Hide",     "BringForward", "Activate",
                           "Maximise", "Restore", "Moved",   "Place",        "Reload",
                           "Minimise", "Cascade", "Tile",    "AreaSize"};
    // The frame before the window manager maximised it, its final size at
    // both screens, made small by the user.
    const QSize areas[] = {kArea, {853, 598}, {730, 456}, {1024, 665}, {1280, 921}, {500, 350}};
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
            const std::vector<int> openBefore = rules.NormalOrMaximisedStack();
            const QRect somewhere(pick(1400) - 100, pick(1000) - 100, 200 + pick(1300), 150 + pick(900));
            const QSize area = rules.AreaSize();
            std::vector<QRect> tiles;
            for (size_t i = 0; i < openBefore.size(); ++i)
                tiles.emplace_back(int(i) * 40, int(i) * 30, 300 + pick(300), 200 + pick(200));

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
            case Reload: rules.LanguageReload(); break;
            case Minimise: rules.Minimise(child); break;
            case Cascade: rules.Cascade(24); break;
            case Tile: rules.Tile(tiles); break;
            default: rules.SetAreaSize(areas[pick(std::size(areas))]); break;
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
                // The normal place of each other child stays as it was; only
                // the whole arrangement's commands move them all.
                const bool arrangesAll = command == Cascade || command == Tile || command == AreaSize;
                if (!arrangesAll
                    && (!commanded || command == BringForward || command == Activate || command == Maximise
                        || command == Restore || command == Hide || command == Reload || command == Minimise)) {
                    EXPECT_EQ(now.normal, before[size_t(i)].normal) << where << ": " << now.name.toStdString();
                }
                // The area's size changes no child's wanted placement, and
                // each lies as far at it as the area allows.
                if (command == AreaSize && rules.AreaSize() != area) {
                    EXPECT_EQ(now.wanted, before[size_t(i)].wanted) << where << ": " << now.name.toStdString();
                    if (now.shownBefore) {
                        EXPECT_EQ(now.normal, fitted(now.wanted, rules.AreaSize()))
                            << where << ": " << now.name.toStdString();
                    }
                }
            }
            const MdiChildState& commanded = rules.Child(child);
            const MdiChildState& was = before[size_t(child)];
            if (shows && !was.visible) {
                EXPECT_TRUE(insideArea(commanded.normal, area)) << where;
                if (command == Show && !was.shownBefore) {
                    EXPECT_EQ(commanded.normal, fitted(QRect(QPoint(0, 0), kChildren[child].designed), area)) << where;
                    EXPECT_EQ(rules.Placement(child).normal, QRect(QPoint(0, 0), kChildren[child].designed)) << where;
                }
                EXPECT_EQ(rules.Front(), child) << where;
            }
            if (command == Place && commanded.normal != was.normal) {
                EXPECT_TRUE(insideArea(commanded.normal, area)) << where;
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
            if (command == Activate && was.visible && !was.minimised) {
                EXPECT_EQ(rules.Front(), child) << where;
                EXPECT_EQ(rules.Maximised(), maximisedBefore) << where;
            }
            // Hiding the maximised child hands the state to one that can take it.
            if (command == Hide && was.maximised) {
                bool anyCanTake = false;
                for (int i = 0; i < rules.Count(); ++i)
                    anyCanTake |= rules.Child(i).visible && !rules.Child(i).minimised && rules.Child(i).canMaximise;
                EXPECT_EQ(rules.Maximised().has_value(), anyCanTake) << where;
            }
            // An icon leaves the maximised state to nobody, and comes back
            // in the state it had.
            if (command == Minimise && was.visible) {
                EXPECT_TRUE(commanded.minimised) << where;
                if (was.maximised) {
                    EXPECT_FALSE(rules.Maximised().has_value()) << where;
                } else {
                    EXPECT_EQ(rules.Maximised(), maximisedBefore) << where;
                }
                EXPECT_EQ(rules.Placement(child).maximised, was.maximised || (was.minimised && was.maximisedBeforeIcon))
                    << where;
            }
            if ((command == Restore || command == BringForward) && was.visible && was.minimised) {
                EXPECT_FALSE(commanded.minimised) << where;
                EXPECT_EQ(rules.Front(), child) << where;
                if (command == Restore) {
                    EXPECT_EQ(commanded.maximised, was.maximisedBeforeIcon && was.canMaximise) << where;
                }
            }
            // Cascade: every open child normal at its own size, cut only to
            // the area, one caption below the one behind it where there is room.
            if (command == Cascade) {
                EXPECT_FALSE(rules.Maximised().has_value()) << where;
                for (size_t k = 0; k < openBefore.size(); ++k) {
                    const int id = openBefore[k];
                    const QSize size = before[size_t(id)].wanted.size().boundedTo(area);
                    const QPoint at(std::min(int(k) * 24, area.width() - size.width()),
                                    std::min(int(k) * 24, area.height() - size.height()));
                    EXPECT_EQ(rules.Child(id).normal, QRect(at, size)) << where << " #" << k;
                    EXPECT_EQ(rules.Placement(id).normal, rules.Child(id).normal) << where;
                }
            }
            if (command == Tile) {
                EXPECT_FALSE(rules.Maximised().has_value()) << where;
                for (size_t k = 0; k < openBefore.size(); ++k) {
                    EXPECT_EQ(rules.Placement(openBefore[k]).normal, tiles[k]) << where;
                }
            }
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

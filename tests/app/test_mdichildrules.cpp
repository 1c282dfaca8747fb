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
    QSize minimum;
    QSize maximum;
};

constexpr int kFree = kMdiNoLimit;

// The program's children, as created at start, and two further image
// windows, with the smallest and largest sizes of their frames: the
// measuring window's results need their room, the advanced settings have a
// fixed size, an image window is never wider than its picture.
const ChildKind kChildren[] = {
    {"frmMain", {1016, 708}, true, {802, 495}, {kFree, kFree}},
    {"FrmGrid", {640, 420}, true, {330, 230}, {kFree, kFree}},
    {"FrmActSettings", {296, 540}, false, {296, 540}, {296, 540}},
    {"FrmImg", {420, 600}, false, {200, 180}, {660, kFree}},
    {"frmCurveMeas", {760, 560}, true, {400, 300}, {kFree, kFree}},
    {"FrmCurveCompare", {780, 560}, true, {400, 300}, {kFree, kFree}},
    {"FrmTarget", {1340, 700}, true, {300, 200}, {kFree, kFree}},
    {"FrmImg1", {420, 600}, false, {200, 180}, {660, kFree}},
    {"FrmImg2", {420, 600}, false, {200, 180}, {660, kFree}},
};
enum Child { Main, Grid, Settings, Image, Curve, Compare, Target, Image1, Image2, kCount };

MdiChildRules programChildren()
{
    MdiChildRules rules;
    for (const ChildKind& kind : kChildren) {
        const MdiChildRules::Id id = rules.Add(QString::fromLatin1(kind.name), kind.designed, kind.canMaximise);
        rules.SetSizeLimits(id, kind.minimum, kind.maximum);
    }
    rules.SetAreaSize(kArea);
    return rules;
}

bool insideArea(const QRect& rect, QSize area = kArea)
{
    return QRect(QPoint(0, 0), area).contains(rect);
}

// Inside the area, or, where the child is larger than the area, at its
// left or top edge with the rest reached by scrolling.
bool insideOrScrolled(const QRect& rect, QSize area)
{
    return rect.left() >= 0 && rect.top() >= 0 && (rect.left() == 0 || rect.right() < area.width())
           && (rect.top() == 0 || rect.bottom() < area.height());
}

QSize withinLimits(QSize size, int child)
{
    return size.boundedTo(kChildren[child].maximum).expandedTo(kChildren[child].minimum);
}

// `wanted` fitted into an area of this size, as a user expects to see it:
// its size cut to the area but never below the child's smallest, moved only
// as far as needed to lie inside.
QRect fitted(QRect wanted, QSize area, int child)
{
    wanted.setSize(withinLimits(wanted.size().boundedTo(area), child));
    wanted.moveLeft(std::clamp(wanted.left(), 0, std::max(0, area.width() - wanted.width())));
    wanted.moveTop(std::clamp(wanted.top(), 0, std::max(0, area.height() - wanted.height())));
    return wanted;
}

bool withinTheChildsLimits(QSize size, int child)
{
    return withinLimits(size, child) == size;
}

QRect designedPlace(Child child)
{
    return QRect(QPoint(0, 0), withinLimits(kChildren[child].designed.boundedTo(kArea), child));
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
            EXPECT_TRUE(state.normal == stored || state.normal == fitted(stored, rules.AreaSize(), child))
                << step << ": " << state.name.toStdString() << " lies at " << state.normal.x() << ","
                << state.normal.y() << " " << state.normal.width() << "x" << state.normal.height() << ", stores "
                << stored.x() << "," << stored.y() << " " << stored.width() << "x" << stored.height();
            // No child is cut below its smallest size or stretched beyond
            // its largest, nor stores such a size.
            EXPECT_TRUE(withinTheChildsLimits(state.normal.size(), child) && withinTheChildsLimits(stored.size(), child))
                << step << ": " << state.name.toStdString() << " " << state.normal.width() << "x"
                << state.normal.height() << ", stores " << stored.width() << "x" << stored.height();
            EXPECT_TRUE(insideOrScrolled(state.normal, rules.AreaSize()) || state.normal == stored) << step;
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
    // The measuring window keeps its smallest size: the area scrolls.
    EXPECT_EQ(rules.Child(Main).normal, QRect(0, 0, 802, 495));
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
    EXPECT_EQ(rules.Child(Main).normal, QRect(0, 0, 802, 495));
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
        // Never below a child's smallest size: the area scrolls.
        {{700, 500}, QRect(0, 0, 802, 500), QRect(24, 24, 640, 420), QRect(48, 0, 296, 540)},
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

TEST(MdiChildRules, TileGivesAStripOnlyToAChildItCanHoldAndStoresWhatItShows)
{
    const TileMode across = TileMode::Horizontal;  // one above another
    const TileMode sideBySide = TileMode::Vertical;
    const struct {
        QSize area;
        TileMode mode;
        QRect main, grid, image;
        Child front;
    } cases[] = {
        // The measuring window fits no strip of three: it is cascaded over
        // the other two, which share the area; the image window keeps its
        // largest width.
        {{1280, 921}, across, QRect(0, 0, 988, 588), QRect(0, 0, 1280, 460), QRect(0, 460, 660, 461), Main},
        {{1280, 921}, sideBySide, QRect(0, 0, 988, 588), QRect(0, 0, 640, 921), QRect(640, 0, 640, 921), Main},
        {{1024, 665}, across, QRect(0, 0, 988, 588), QRect(0, 0, 1024, 332), QRect(0, 332, 660, 333), Main},
        {{1024, 665}, sideBySide, QRect(0, 0, 988, 588), QRect(0, 0, 512, 665), QRect(512, 0, 512, 665), Main},
        // Wide enough for all three.
        {{2500, 1000}, sideBySide, QRect(0, 0, 833, 1000), QRect(833, 0, 833, 1000), QRect(1666, 0, 660, 1000), Image},
        // A frame smaller than the measuring window: it keeps its smallest
        // size and the area scrolls; the table fits no strip of two either.
        {{730, 456}, across, QRect(0, 0, 802, 495), QRect(24, 24, 640, 420), QRect(0, 0, 660, 456), Grid},
    };
    for (const auto& c : cases) {
        const std::string where = std::to_string(c.area.width()) + "x" + std::to_string(c.area.height())
                                  + (c.mode == across ? " across" : " side by side");
        MdiChildRules rules = programChildren();
        rules.SetAreaSize(c.area);
        rules.Show(Main, MdiStoredPlacement{QRect(0, 0, 988, 588), true});
        rules.Show(Grid, MdiStoredPlacement{QRect(256, 318, 640, 420), false});
        rules.Show(Image);
        rules.Show(Settings);
        rules.Minimise(Settings);
        rules.Tile(c.mode, 24);
        EXPECT_FALSE(rules.Maximised().has_value()) << where;
        EXPECT_EQ(rules.Child(Main).normal, c.main) << where;
        EXPECT_EQ(rules.Child(Grid).normal, c.grid) << where;
        EXPECT_EQ(rules.Child(Image).normal, c.image) << where;
        EXPECT_EQ(rules.Front(), c.front) << where;
        for (Child child : {Main, Grid, Image})
            EXPECT_EQ(rules.Placement(child).normal, rules.Child(child).normal) << where;
        EXPECT_TRUE(rules.Child(Settings).minimised) << where;
    }
}

TEST(MdiChildRules, CtrlF6GoesRoundTheVisibleChildrenAndCtrlShiftF6GoesBack)
{
    MdiChildRules rules = programChildren();
    rules.Show(Main);
    rules.Show(Grid);
    rules.Show(Settings);
    rules.Show(Image);
    rules.Hide(Image);
    std::vector<int> forward;
    for (int press = 0; press < 3; ++press) {
        rules.ActivateNext();
        forward.push_back(*rules.Front());
    }
    EXPECT_EQ(forward, (std::vector<int>{Main, Grid, Settings}));
    std::vector<int> back;
    for (int press = 0; press < 3; ++press) {
        rules.ActivatePrevious();
        back.push_back(*rules.Front());
    }
    EXPECT_EQ(back, (std::vector<int>{Grid, Main, Settings}));
    // Over a maximised child, each one reached that can be takes its state.
    rules.Maximise(Main);
    rules.ActivateNext();
    EXPECT_EQ(rules.Front(), Grid);
    EXPECT_EQ(rules.Maximised(), Grid);
    rules.ActivateNext();
    EXPECT_EQ(rules.Front(), Settings);
    EXPECT_EQ(rules.Maximised(), Grid);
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
        Minimise, Cascade, Tile, Next, Previous, AreaSize, kCommands
    };
    const char* names[] = {"Show",     "ShowStored", "Hide",  "BringForward", "Activate", "Maximise",
                           "Restore",  "Moved",      "Place", "Reload",       "Minimise", "Cascade",
                           "Tile",     "Next",       "Previous", "AreaSize"};
    // The frame before the window manager maximised it, its final size at
    // both screens, made small by the user.
    const QSize areas[] = {kArea, {853, 598}, {730, 456}, {1024, 665}, {1280, 921}, {500, 350}, {2500, 1000}};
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
            const std::vector<int> visibleBefore = rules.VisibleStack();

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
            case Tile: rules.Tile(pick(2) == 1 ? TileMode::Horizontal : TileMode::Vertical, 24); break;
            case Next: rules.ActivateNext(); break;
            case Previous: rules.ActivatePrevious(); break;
            default: rules.SetAreaSize(areas[pick(std::size(areas))]); break;
            }
            expectStandingRules(rules, where);

            const bool keys = command == Next || command == Previous;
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
                if (!arrangesAll && !keys
                    && (!commanded || command == BringForward || command == Activate || command == Maximise
                        || command == Restore || command == Hide || command == Reload || command == Minimise)) {
                    EXPECT_EQ(now.normal, before[size_t(i)].normal) << where << ": " << now.name.toStdString();
                }
                // The area's size changes no child's wanted placement, and
                // each lies as far at it as the area allows.
                if (command == AreaSize && rules.AreaSize() != area) {
                    EXPECT_EQ(now.wanted, before[size_t(i)].wanted) << where << ": " << now.name.toStdString();
                    if (now.shownBefore) {
                        EXPECT_EQ(now.normal, fitted(now.wanted, rules.AreaSize(), i))
                            << where << ": " << now.name.toStdString();
                    }
                }
            }
            const MdiChildState& commanded = rules.Child(child);
            const MdiChildState& was = before[size_t(child)];
            if (shows && !was.visible) {
                EXPECT_TRUE(insideOrScrolled(commanded.normal, area)) << where;
                if (command == Show && !was.shownBefore) {
                    const QRect designed(QPoint(0, 0), withinLimits(kChildren[child].designed, child));
                    EXPECT_EQ(commanded.normal, fitted(designed, area, child)) << where;
                    EXPECT_EQ(rules.Placement(child).normal, designed) << where;
                }
                EXPECT_EQ(rules.Front(), child) << where;
            }
            if (command == Place && commanded.normal != was.normal) {
                EXPECT_TRUE(insideOrScrolled(commanded.normal, area)) << where;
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
                    const QSize size = withinLimits(before[size_t(id)].wanted.size().boundedTo(area), id);
                    const QPoint at(std::max(0, std::min(int(k) * 24, area.width() - size.width())),
                                    std::max(0, std::min(int(k) * 24, area.height() - size.height())));
                    EXPECT_EQ(rules.Child(id).normal, QRect(at, size)) << where << " #" << k;
                    EXPECT_EQ(rules.Placement(id).normal, rules.Child(id).normal) << where;
                }
            }
            // Tile: every open child normal, showing what it stores, inside
            // the area where the area can hold it.
            if (command == Tile) {
                EXPECT_FALSE(rules.Maximised().has_value()) << where;
                for (const int id : openBefore) {
                    EXPECT_EQ(rules.Placement(id).normal, rules.Child(id).normal) << where;
                    if (kChildren[id].minimum.boundedTo(area) == kChildren[id].minimum) {
                        EXPECT_TRUE(insideArea(rules.Child(id).normal, area)) << where;
                    }
                }
            }
            // The keys bring the child at the back forward, or send the
            // front one to the back.
            if (keys && visibleBefore.size() > 1) {
                const int reached = command == Next ? visibleBefore.front() : visibleBefore[visibleBefore.size() - 2];
                EXPECT_EQ(rules.VisibleStack().back(), reached) << where;
                EXPECT_FALSE(rules.Child(reached).minimised) << where;
                for (int i = 0; i < rules.Count(); ++i) {
                    EXPECT_EQ(rules.Child(i).visible, before[size_t(i)].visible) << where;
                    EXPECT_EQ(rules.Child(i).wanted, before[size_t(i)].wanted) << where;
                }
            }
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

/*
 * Drives the main frame window TFrmContainer and a few free functions it relies on: tiling, help
 * contexts and the opening of the maker's web page. The fixture Frame runs the program's window
 * start-up with a recording factory, so a test can press a menu item or call a click method and
 * then read the effect from the sub-windows, the check marks, the counters of the measuring window
 * and the global gActiveView. That global ties much together: it follows the active child, and
 * HelpContextForView turns it into the help page. TearDown frees the windows, since the program
 * keeps them in globals that outlive a single test.
 */
#include "app/containerform.h"
#include "app/globals.h"
#include "app/makerwebpage.h"
#include "app/mditiling.h"
#include "app/programwindows.h"
#include "app/qavdata_registry.h"
#include "app/startup.h"
#include "tests/support/windowstandins.h"
#include "tests/support/testenv.h"
#include "tests/support/windowstartup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include "app/kxbutton.h"
#include "platform/widgets/helpwindow.h"
#include <QTest>

#include <functional>

using namespace corvala;

TEST(MdiTiling, StripsShareTheAreaAndLoseNoPixel)
{
    // 1001 does not divide by 3: each strip gets 333 pixels and the last one also takes the
    // remaining 2, so it is 335 wide and ends exactly at the right edge.
    const QRect area(0, 0, 1001, 600);
    const auto sideBySide = TileRects(area, 3, TileMode::Vertical);
    ASSERT_EQ(sideBySide.size(), 3u);
    EXPECT_EQ(sideBySide[0], QRect(0, 0, 333, 600));
    EXPECT_EQ(sideBySide[1], QRect(333, 0, 333, 600));
    EXPECT_EQ(sideBySide[2], QRect(666, 0, 335, 600));
    const auto stacked = TileRects(area, 2, TileMode::Horizontal);
    EXPECT_EQ(stacked[0], QRect(0, 0, 1001, 300));
    EXPECT_EQ(stacked[1], QRect(0, 300, 1001, 300));
    // No windows, or an area without size, give an empty list rather than rectangles of zero
    // width.
    EXPECT_TRUE(TileRects(area, 0, TileMode::Vertical).empty());
    EXPECT_TRUE(TileRects(QRect(), 2, TileMode::Vertical).empty());
}

TEST(FrameHelp, ContextFollowsTheActiveWindowKind)
{
    // The first number is a view kind as held in gActiveView, the second the help context for it.
    // Kinds without a page of their own, here 50, 59 and -1, fall back to 1010, the page of view
    // 0.
    const std::pair<int, int> cases[] = {{0, 1010}, {2, 1050}, {3, 1040}, {4, 1170}, {6, 1210},
                                         {7, 1070}, {8, 1190}, {50, 1010}, {59, 1010}, {-1, 1010}};
    for (const auto& [view, context] : cases)
        EXPECT_EQ(HelpContextForView(view), context) << view;
}

TEST(MakerWebPage, OnlyWebAddressesAreOpenedAndNeverAsAProgram)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://www.example.com/", true}, {"http://example.org/x?y=1", true},
        {"HTTPS://EXAMPLE.ORG", true},        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},            {"javascript:alert(1)", false},
        {"mailto:a@b.c", false},              {"http://", false}};
    for (const auto& [address, openable] : cases)
        EXPECT_EQ(IsOpenableWebAddress(QUrl(QString::fromLatin1(address), QUrl::StrictMode)), openable) << address;

    // Collects the addresses in place of launching a browser. The opener captures this local list
    // by reference, so it has to be taken out again before the test returns.
    QList<QUrl> opened;
    SetWebPageOpenerForTests([&](const QUrl& url) { opened << url; return true; });
    EXPECT_FALSE(OpenMakerWebPage());  // no address configured: nothing opens
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegProgramKey, "WebPage", "https://www.example.com/", RegText);
    EXPECT_TRUE(OpenMakerWebPage());
    // Replaces the good address by a file address. It must be refused before the opener is
    // reached, which is why the list still holds one entry at the end.
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegProgramKey, "WebPage", "file:///bin/sh", RegText);
    EXPECT_FALSE(OpenMakerWebPage());
    // An empty function removes the test's opener.
    SetWebPageOpenerForTests({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("https://www.example.com/"));
}

namespace {
// A measuring window that counts what the frame asks of it.
class RecordingMeasuringWindow : public StandInMeasuringWindow {
public:
    // Answers from a plain field, so a test can switch the table button on and off without a
    // running measurement.
    bool ToTableEnabled() const override { return toTableEnabled; }
    void btnToTableClick() override { ++toTableClicks; }
    void StopExposureTimer() override { ++timerStops; }
    bool toTableEnabled = false;
    int toTableClicks = 0;
    int timerStops = 0;
};

// Hands the program a recording measuring window and keeps a way to reach it afterwards.
class RecordingFactory : public StandInWindowFactory {
public:
    std::unique_ptr<MeasuringWindow> createMeasuringWindow() override
    {
        auto window = std::make_unique<RecordingMeasuringWindow>();
        // The raw pointer is taken before ownership moves to the caller. It is valid only as long
        // as the program keeps that window.
        measuring = window.get();
        return window;
    }
    RecordingMeasuringWindow* measuring = nullptr;
};

// Starts the whole set of program windows for each test and frees them afterwards.
class Frame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame is created by the start-up, so the global FrmContainer can be read only after
        // it succeeded. A failing assertion here keeps the test body from running with a null
        // frame.
        ASSERT_TRUE(test::RunTestWindowStartup(factory, [] { return 1; }));
        frame = FrmContainer;
    }
    void TearDown() override { FreeProgramWindows(); }
    // A form placed in the MDI area has its QMdiSubWindow as parent. The cast gives null for a
    // form that lies elsewhere.
    QMdiSubWindow* subOf(ProgramWindow* window) { return qobject_cast<QMdiSubWindow*>(window->form()->parentWidget()); }

    RecordingFactory factory;
    TFrmContainer* frame = nullptr;
};
}  // namespace

TEST_F(Frame, HasItsMenusStatusBarAndGaugeAndStartsEnabledWithTheMeasuringWindowShown)
{
    EXPECT_TRUE(frame->windowTitle().startsWith("Corvala Vovur "));
    for (const char* name : {"File1", "Video1", "Image1", "Analysis1", "Window1", "Options1", "Help2", "Table1",
                             "ActualSettings1", "CloseAll1", "mEnglish", "mJapanese", "About1"})
        EXPECT_NE(frame->findAction(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(frame->findAction("Preview1")->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(frame->findAction("CalculateMottle1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    EXPECT_FALSE(frame->Tile1->isVisible());
    EXPECT_EQ(frame->gaugeProgress->parentWidget()->width(), 90);
    frame->SetStatusText(2, "ready");
    EXPECT_EQ(frame->StatusText(2), "ready");
    // subWindowList also counts hidden children, so this holds although only some of them are on
    // screen.
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 7);
    EXPECT_TRUE(frame->isEnabled());
    // The measuring window closes only with the program.
    EXPECT_FALSE(subOf(Windows().frmMain)->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(Frame, F6WorksOnlyWhileTheMeasuringWindowOffersItsTableButton)
{
    frame->activateWindow();
    // The table button is still off here, so the key must not reach the measuring window.
    QTest::keyClick(frame, Qt::Key_F6);
    EXPECT_EQ(factory.measuring->toTableClicks, 0);
    factory.measuring->toTableEnabled = true;
    // The item is triggered directly, so this half does not depend on which window has the
    // keyboard.
    frame->AddValueToTable1->trigger();
    EXPECT_EQ(factory.measuring->toTableClicks, 1);
}

TEST_F(Frame, TableTogglesTheResultsTableAndItsCheckMark)
{
    QWidget* table = Windows().FrmGrid->form();
    // The same item shows the table the first time and hides it the second. The check mark must
    // follow both times, because it is the user's only sign of the state in the menu.
    frame->findAction("Table1")->trigger();
    EXPECT_TRUE(TFrmContainer::FormShowing(table));
    EXPECT_TRUE(frame->Table1->isChecked());
    frame->findAction("Table1")->trigger();
    EXPECT_FALSE(TFrmContainer::FormShowing(table));
    EXPECT_FALSE(frame->Table1->isChecked());
}

TEST_F(Frame, CloseAllEndsCurveModeHidesTheChildrenAndKeepsTheMeasuringWindow)
{
    // The mode of the measuring window and the pressed state of the frame's button are two
    // separate states. Both are set here because Close All has to reset both.
    factory.measuring->SetCurveMode(true);
    frame->btnCurve->SetDown(true);
    frame->Table1Click();
    frame->ActualSettings1Click();
    frame->btnCompareClick();
    frame->CloseAll1Click();
    EXPECT_FALSE(factory.measuring->CurveMode());
    EXPECT_FALSE(frame->btnCurve->Down());
    EXPECT_FALSE(TFrmContainer::FormShowing(Windows().FrmGrid->form()));
    EXPECT_FALSE(TFrmContainer::FormShowing(Windows().FrmActSettings->form()));
    EXPECT_FALSE(TFrmContainer::FormShowing(Windows().FrmCurveCompare->form()));
    EXPECT_FALSE(frame->Table1->isChecked());
    EXPECT_FALSE(frame->ActualSettings1->isChecked());
    EXPECT_TRUE(TFrmContainer::FormShowing(Windows().frmMain->form()));
}

// The menu words run opposite to TileMode: Horizontal1 gives equal tops and different left edges,
// the layout TileRects makes for TileMode::Vertical. Swapping one of them to make the names agree
// would turn the layout around.
TEST_F(Frame, HorizontalLaysChildrenSideBySideAndVerticalStacksThem)
{
    frame->Table1Click();
    QMdiSubWindow* measuring = subOf(Windows().frmMain);
    QMdiSubWindow* table = subOf(Windows().FrmGrid);
    frame->findAction("Horizontal1")->trigger();
    EXPECT_EQ(measuring->geometry().top(), table->geometry().top());
    EXPECT_NE(measuring->geometry().left(), table->geometry().left());
    frame->findAction("Vertical1")->trigger();
    EXPECT_EQ(measuring->geometry().left(), table->geometry().left());
    EXPECT_NE(measuring->geometry().top(), table->geometry().top());
}

TEST_F(Frame, HelpOpensTheContextOfTheActiveChild)
{
    // help() is shared by the tests of the process, so the file is cleared first and again at the
    // end. Without a file the button must open no window.
    help().setHelpFile({});
    frame->btnHelpClick();
    EXPECT_EQ(help().window(), nullptr);  // no help file yet
    help().setHelpFile(test::writeFile(test::homeDir() + "/Help/Corvala Vovur English.html",
                                       "<html><body><a name=\"1040\"></a>Table</body></html>"));
    // Showing the table makes it the active child, so gActiveView becomes 3 and the button asks
    // for 1040. Activating the measuring window sets view 0 and with it 1010, although the page
    // has no anchor of that number.
    frame->Table1Click();
    frame->btnHelpClick();
    ASSERT_NE(help().window(), nullptr);
    EXPECT_EQ(help().window()->context(), 1040);
    frame->mdiArea()->setActiveSubWindow(subOf(Windows().frmMain));
    frame->btnHelpClick();
    EXPECT_EQ(help().window()->context(), 1010);
    help().closeAll();
    help().setHelpFile({});
}

// Hiding the active child has to do three things together: activate the next visible child, set
// gActiveView to that child's kind and clear the menu check.
TEST_F(Frame, HidingTheActiveChildActivatesTheNextVisibleOneAndKeepsTheChecksInStep)
{
    QMdiSubWindow* measuring = subOf(Windows().frmMain);
    QMdiSubWindow* table = subOf(Windows().FrmGrid);
    // Each way the table goes away: the menu item again, its close box, Close All.
    const std::function<void()> hides[] = {[&] { frame->Table1Click(); }, [&] { table->close(); },
                                           [&] { frame->CloseAll1Click(); }};
    // Every pass begins with a click that shows the table, which works only if the pass before
    // left it hidden and the item's state in step with it.
    for (const auto& hide : hides) {
        frame->Table1Click();
        ASSERT_EQ(frame->mdiArea()->activeSubWindow(), table);
        ASSERT_EQ(gActiveView, 3);
        ASSERT_TRUE(frame->Table1->isChecked());
        hide();
        // The close box hides the sub-window instead of destroying it, so the same pointer can be
        // used in the next pass.
        EXPECT_TRUE(table->isHidden());
        EXPECT_EQ(frame->mdiArea()->activeSubWindow(), measuring);
        EXPECT_EQ(gActiveView, 0);
        EXPECT_EQ(HelpContextForView(gActiveView), 1010);
        EXPECT_FALSE(frame->Table1->isChecked());
    }
    // The advanced settings window's close box unchecks its item too.
    frame->ActualSettings1Click();
    ASSERT_TRUE(frame->ActualSettings1->isChecked());
    subOf(Windows().FrmActSettings)->close();
    EXPECT_FALSE(frame->ActualSettings1->isChecked());
}

// Only one child may be maximised at a time, and that must be the active one. Showing a child
// takes the state from the one below, hiding it gives the state back.
TEST_F(Frame, AMaximisedChildHandsItsStateOnAndNoShowingOrHidingRecurses)
{
    QMdiArea* area = frame->mdiArea();
    QMdiSubWindow* measuring = subOf(Windows().frmMain);
    QMdiSubWindow* table = subOf(Windows().FrmGrid);
    QMdiSubWindow* settings = subOf(Windows().FrmActSettings);
    measuring->showMaximized();
    ASSERT_TRUE(measuring->isMaximized());
    // Each way a child comes up over the maximised one (F6, the Window menu)
    // and goes again (the menu, its close box, Close All): the child in
    // front is the maximised, active one, and the program is still here.
    const std::function<void()> shows[] = {[&] { TFrmContainer::ShowForm(Windows().FrmGrid->form()); },
                                           [&] { frame->Table1Click(); }};
    const std::function<void()> hides[] = {[&] { frame->Table1Click(); }, [&] { table->close(); },
                                           [&] { frame->CloseAll1Click(); },
                                           [&] { TFrmContainer::HideForm(Windows().FrmGrid->form()); }};
    // Two ways to show times four ways to hide make eight passes, each starting and ending with
    // the measuring window maximised and active.
    for (const auto& show : shows) {
        for (const auto& hide : hides) {
            show();
            // Activation and state changes may be posted as events, so these are run before the
            // state is read.
            QCoreApplication::processEvents();
            ASSERT_FALSE(table->isHidden());
            EXPECT_EQ(area->activeSubWindow(), table);
            EXPECT_TRUE(table->isMaximized());
            EXPECT_FALSE(measuring->isMaximized());
            EXPECT_EQ(gActiveView, 3);
            hide();
            QCoreApplication::processEvents();
            EXPECT_TRUE(table->isHidden());
            EXPECT_EQ(area->activeSubWindow(), measuring);
            EXPECT_TRUE(measuring->isMaximized());
            EXPECT_EQ(gActiveView, 0);
            EXPECT_FALSE(frame->Table1->isChecked());
        }
    }
    // Two further children over the maximised one, hidden in turn.
    frame->Table1Click();
    // The settings now lie over the table, which lies over the measuring window. Hiding the
    // settings must activate the table, the child used last before them, and not the measuring
    // window.
    frame->ActualSettings1Click();
    EXPECT_EQ(area->activeSubWindow(), settings);
    EXPECT_TRUE(settings->isMaximized());
    frame->ActualSettings1Click();
    EXPECT_EQ(area->activeSubWindow(), table);
    EXPECT_TRUE(table->isMaximized());
    // Hidden children are left out of the count, as they may carry a state of their own.
    int maximised = 0;
    for (QMdiSubWindow* sub : area->subWindowList())
        maximised += !sub->isHidden() && sub->isMaximized();
    EXPECT_EQ(maximised, 1);
}

TEST_F(Frame, ChildrenShownWhileTheFrameIsSmallTakeTheirWantedPlacesWhenItGrowsAndStoreThem)
{
    QMdiArea* area = frame->mdiArea();
    QMdiSubWindow* table = subOf(Windows().FrmGrid);
    auto* tableForm = qobject_cast<TForm*>(Windows().FrmGrid->form());
    ASSERT_TRUE(tableForm);
    // The frame before the window manager maximised it.
    frame->setWindowState(Qt::WindowNoState);
    frame->resize(760, 560);
    QCoreApplication::processEvents();
    // The right edge lies at 256 + 640 = 896 and the bottom at 318 + 420 = 738, so the table
    // cannot fit into a frame of 760 by 560 but does fit into one of 1280 by 1000.
    const QRect wanted(256, 318, 640, 420);
    tableForm->SetNormalBounds(wanted);  // its stored placement
    frame->Table1Click();
    QCoreApplication::processEvents();
    // The small frame moves or shrinks the table on screen only. The stored bounds keep the wanted
    // place, otherwise one start in a small frame would lose the user's placement.
    EXPECT_TRUE(area->viewport()->rect().contains(table->geometry()));
    EXPECT_EQ(tableForm->StoredBounds(), wanted);

    frame->resize(1280, 1000);
    QCoreApplication::processEvents();
    // With enough room the table goes to the wanted rectangle without being shown again.
    EXPECT_EQ(table->geometry(), wanted);
    EXPECT_EQ(tableForm->StoredBounds(), wanted);

    // Cascade keeps each child's own size; what the user then sees is stored.
    QMdiSubWindow* measuring = subOf(Windows().frmMain);
    const QSize measuringSize = measuring->size();
    frame->findAction("Cascade1")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(table->size(), wanted.size());
    EXPECT_EQ(measuring->size(), measuringSize);
    EXPECT_NE(table->pos(), measuring->pos());
    // Cascading is the user's own choice, so from here on the new place replaces the wanted one in
    // the stored bounds.
    EXPECT_EQ(tableForm->StoredBounds(), table->geometry());
}

TEST_F(Frame, CtrlF4ClosesTheActiveChildAsItsCloseBoxDoes)
{
    QMdiArea* area = frame->mdiArea();
    QMdiSubWindow* measuring = subOf(Windows().frmMain);
    QMdiSubWindow* table = subOf(Windows().FrmGrid);
    // Offscreen keys reach the frame's shortcuts only while it is the active
    // window, which the platform does not promise: the key's item is
    // triggered here, the key itself under the window manager.
    QAction* closeChild = frame->findAction("CloseChild1");
    ASSERT_TRUE(closeChild);
    EXPECT_EQ(closeChild->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
    frame->Table1Click();
    ASSERT_EQ(area->activeSubWindow(), table);
    closeChild->trigger();
    EXPECT_TRUE(table->isHidden());
    EXPECT_FALSE(frame->Table1->isChecked());
    // The measuring window closes only with the program.
    ASSERT_EQ(area->activeSubWindow(), measuring);
    // With the measuring window active the same item must do nothing.
    closeChild->trigger();
    EXPECT_FALSE(measuring->isHidden());
}

TEST_F(Frame, AMaximisedChildMinimisedAndRestoredFromItsIconIsMaximisedAgain)
{
    QMdiSubWindow* measuring = subOf(Windows().frmMain);
    measuring->showMaximized();
    QCoreApplication::processEvents();
    measuring->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(measuring->isMinimized());
    // showNormal alone would leave a plain window. The child has to remember that it was maximised
    // before it was minimised and return to that state.
    measuring->showNormal();  // the icon's restore button
    QCoreApplication::processEvents();
    EXPECT_TRUE(measuring->isMaximized());
    EXPECT_FALSE(measuring->isMinimized());
}

TEST_F(Frame, EachWindowMenuItemHasItsOwnMnemonic)
{
    QMenu* window = frame->findChild<QMenu*>("Window1");
    ASSERT_TRUE(window);
    QList<QChar> keys;
    for (QAction* item : window->actions()) {
        // Hidden items cannot clash on screen, and separators have no text.
        if (item->isSeparator() || !item->isVisible())
            continue;
        const QString text = item->text();
        const qsizetype amp = text.indexOf('&');
        // indexOf gives -1 for a text without a mnemonic. Stopping here keeps the next step from
        // taking the first letter as the key.
        ASSERT_GE(amp, 0) << text.toStdString();
        // Mnemonics ignore case, so "&Close" and "&cascade" would both count as c.
        const QChar key = text.at(amp + 1).toLower();
        EXPECT_FALSE(keys.contains(key)) << text.toStdString();
        keys << key;
    }
}

TEST_F(Frame, ChildrenCarryTheProgramIcon)
{
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
        EXPECT_EQ(sub->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey()) << sub->widget()->objectName().toStdString();
    EXPECT_EQ(frame->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

TEST_F(Frame, ExitStopsTheExposureTimerAndShutsDown)
{
    frame->findAction("Exit1")->trigger();
    EXPECT_EQ(factory.measuring->timerStops, 1);
    // The line must be the last in the log, so nothing may be logged after the frame has closed.
    EXPECT_TRUE(test::readFile(test::homeDir() + "/log.txt").endsWith("TFrmContainer.FormClose OK\n"));
}

TEST_F(Frame, NeitherRestoresNorSavesItsOwnPlacement)
{
    const QString key = "\\Software\\Brennholt\\CorvalaFlexo\\Window\\FrmContainer";
    EXPECT_TRUE(frame->isMaximized() || frame->windowState() & Qt::WindowMaximized);
    // Freed early, so that anything written while closing is in the registry before it is read.
    // TearDown calls the function again, which must therefore be allowed twice.
    FreeProgramWindows();
    QVariant state;
    RegReadValue(HKEY_CURRENT_USER, key, "State", state);
    EXPECT_FALSE(state.isValid());
    // Not even an empty key may be left behind.
    EXPECT_FALSE(RegKey::openReadOnly(HKEY_CURRENT_USER, key).has_value());
}

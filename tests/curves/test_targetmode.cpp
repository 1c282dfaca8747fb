// Target mode over recording hooks: entering and leaving in the frame's
// order, the operator's plate type (not the one a selected patch shows) and
// job caption brought back, and a cancelled chooser that changes nothing.

#include "curves/targetmode.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {
// Plays the main frame for TargetMode: its hooks change a few plain fields and log the changes in
// order, so a test can compare both the final state and the sequence of steps. Entering goes
// through the chooser and the target window, both of which can disturb the operator's plate type
// and colour; leaving has to undo that. The tests run the mode by the target command, by
// SetTargetMode directly, or through an end of the program at different moments. Hooks that only
// read a value or take a snapshot are not logged, so they do not appear in the expected lists.
struct Frame {
    int plateType = 5;
    // The analysis colour: applying a plate type brings its row's (Auto here).
    int color = 2;
    QString caption = "Job 12";
    bool settingsEnabled = true;
    bool buttonDown = false;
    bool targetControls = false;
    // False is a cancelled chooser; a test that enters through the command has to set it.
    bool chooserAnswer = false;
    // Starting or opening a check selects a patch row, which shows plate type 0.
    bool chooserSelectsNoPlateType = false;
    QStringList calls;

    TargetModeHooks hooks()
    {
        // The hooks capture this frame by pointer, so it has to outlive the mode and must not be
        // copied or moved in between.
        TargetModeHooks h;
        h.setSettingsCommandEnabled = [this](bool on) { settingsEnabled = on; calls << QString("settings %1").arg(on); };
        h.closeSettingsWindow = [this] { calls << "close settings"; };
        h.setTargetButtonDown = [this](bool down) { buttonDown = down; calls << QString("button %1").arg(down); };
        h.plateTypeIndex = [this] { return plateType; };
        h.setPlateTypeIndex = [this](int i) { plateType = i; calls << QString("index %1").arg(i); };
        // Changes the colour but not plateType, as the index has its own hook. Restoring the
        // operator's choice therefore takes both "index 5" and "select 5".
        h.selectPlateType = [this](int i) {
            color = 4;
            calls << QString("select %1").arg(i);
        };
        h.keepAnalysisSettings = [this]() -> std::function<void()> {
            // The colour is copied when the snapshot is taken, so the returned function brings
            // back that value whatever has been applied since.
            const int kept = color;
            return [this, kept] {
                color = kept;
                calls << QString("colour %1").arg(kept);
            };
        };
        h.switchTargetControls = [this](bool on) { targetControls = on; calls << QString("controls %1").arg(on); };
        h.jobCaption = [this] { return caption; };
        h.setJobCaption = [this](const QString& text) { caption = text; calls << "caption " + text; };
        h.closeCurveWindow = [this] { calls << "close curve"; };
        h.chooseCheck = [this] {
            // The disturbance happens whether or not the chooser is then accepted, and before the
            // mode gets the answer.
            if (chooserSelectsNoPlateType) {
                plateType = 0;
                color = 4;
            }
            return chooserAnswer;
        };
        h.showTargetWindow = [this] {
            if (chooserSelectsNoPlateType) {
                plateType = 0;
                color = 4;
            }
            calls << "show target";
        };
        h.closeTargetWindow = [this] { calls << "close target"; };
        h.resetTargetView = [this] { calls << "absolute view"; };
        h.targetCaption = [] { return QString("Target"); };
        return h;
    }
};
}  // namespace

TEST(TargetModeTest, ACancelledChooserChangesNothing)
{
    Frame frame;
    TargetMode mode(frame.hooks());
    mode.SwitchTargetMode();
    EXPECT_FALSE(mode.On());
    // The only step is releasing the button, which the click itself may have pressed down; no
    // window is touched.
    EXPECT_EQ(frame.calls, QStringList({"button 0"}));
    EXPECT_EQ(frame.plateType, 5);
    EXPECT_EQ(frame.caption, "Job 12");
    EXPECT_EQ(mode.TargetCmdPlateType(), 5);
    // This global outlives the mode object and so carries over from one test to the next.
    EXPECT_EQ(gTargetCmdPlateType, 5) << "the result search reads the program-wide index";
}

TEST(TargetModeTest, EnteringAndLeavingKeepTheOrderAndBringBackPlateTypeAndCaption)
{
    Frame frame;
    frame.chooserAnswer = true;
    frame.chooserSelectsNoPlateType = true;
    TargetMode mode(frame.hooks());
    mode.SwitchTargetMode();
    EXPECT_TRUE(mode.On());
    // The chooser and the target window have both set the index to 0 by now, so "index 5" comes
    // first to put the operator's back. Only then are the settings closed off and the mode's own
    // index, caption and plate type applied.
    EXPECT_EQ(frame.calls,
              QStringList({"show target", "index 5", "settings 0", "close settings", "button 1", "close curve",
                           "controls 1", "index 3", "caption Target", "select 0", "absolute view"}));
    EXPECT_FALSE(frame.settingsEnabled);
    // Still 5, although the frame went through 0 and then 3 on the way in.
    EXPECT_EQ(mode.SavedPlateType(), 5);

    frame.calls.clear();
    mode.SwitchTargetMode();
    EXPECT_FALSE(mode.On());
    // The colour has to follow "select 5", because selecting a plate type sets it to 4. That it
    // returns as 2 also shows that the snapshot was taken before the chooser ran.
    EXPECT_EQ(frame.calls, QStringList({"settings 1", "button 0", "index 5", "select 5", "colour 2", "controls 0",
                                        "caption Job 12", "close target"}));
    EXPECT_EQ(frame.plateType, 5);
    EXPECT_EQ(frame.caption, "Job 12");
    EXPECT_TRUE(frame.settingsEnabled);
    EXPECT_FALSE(frame.targetControls);
}

TEST(TargetModeTest, AnEmptySavedCaptionIsNotWrittenBack)
{
    Frame frame;
    frame.caption.clear();
    TargetMode mode(frame.hooks());
    mode.SetTargetMode(true);
    frame.calls.clear();
    mode.SetTargetMode(false);
    // With nothing saved to restore, the mode's caption simply stays.
    EXPECT_EQ(frame.caption, "Target");
    // The list is searched for whole entries, so this matches only the write of an empty text and
    // not "caption Target".
    EXPECT_FALSE(frame.calls.contains("caption "));
}

TEST(TargetModeTest, ACaptionKeptDuringTheModeIsTheOneThatComesBack)
{
    Frame frame;
    TargetMode mode(frame.hooks());
    mode.SetTargetMode(true);
    mode.KeepJobCaption("Standard (new language)");  // a language change while the mode is on
    // The kept text only replaces the saved one; the caption on view remains the mode's until it
    // ends.
    EXPECT_EQ(frame.caption, "Target");
    mode.SetTargetMode(false);
    EXPECT_EQ(frame.caption, "Standard (new language)");
}

// The program ends at every moment of the target command: in the chooser,
// while the target window shows its messages, with the mode on. Each time
// the operator's plate type is applied last and the mode stays off.
TEST(TargetModeTest, AProgramEndWhileEnteringBringsBackTheOperatorsPlateType)
{
    enum class EndIn { Chooser, TargetWindow, Mode };
    for (EndIn end : {EndIn::Chooser, EndIn::TargetWindow, EndIn::Mode}) {
        SCOPED_TRACE(int(end));
        Frame frame;
        frame.chooserAnswer = true;
        frame.chooserSelectsNoPlateType = true;
        // Created without hooks, because the replaced hooks below call back into this object.
        TargetMode mode;
        TargetModeHooks hooks = frame.hooks();
        // Copies of the frame's own hooks, taken before they are replaced; calling through hooks
        // instead would make the new ones call themselves.
        const auto choose = hooks.chooseCheck;
        const auto show = hooks.showTargetWindow;
        hooks.chooseCheck = [&] {
            // The frame's hook runs first, so the program ends when the plate type has already
            // been moved to 0.
            const bool chosen = choose();
            if (end == EndIn::Chooser)
                mode.EndForProgramEnd();
            // The chooser still reports a choice after the program has ended, and entering has to
            // stop all the same.
            return chosen;
        };
        hooks.showTargetWindow = [&] {
            show();
            if (end == EndIn::TargetWindow) {
                // Entering() covers the time in which the target window is already showing but the
                // mode is not yet on.
                EXPECT_TRUE(mode.Entering());
                mode.EndForProgramEnd();
            }
        };
        mode.SetHooks(hooks);
        mode.SwitchTargetMode();
        EXPECT_FALSE(mode.Entering());
        if (end == EndIn::Mode) {
            ASSERT_TRUE(mode.On());
            // Drops the steps of entering, so the last "select" found below belongs to the
            // program's end.
            frame.calls.clear();
            mode.EndForProgramEnd();
        }
        EXPECT_FALSE(mode.On());
        EXPECT_FALSE(frame.buttonDown);
        EXPECT_EQ(frame.plateType, 5);
        const QStringList selects = frame.calls.filter("select ");
        // Guards the call to last(), which must not be made on an empty list.
        ASSERT_FALSE(selects.isEmpty());
        EXPECT_EQ(selects.last(), "select 5");

        // Nothing enters the mode once the program has ended.
        frame.calls.clear();
        // Both ways in are tried, the command with its chooser and the direct switch, with a
        // chooser that would accept.
        mode.SwitchTargetMode();
        mode.SetTargetMode(true);
        EXPECT_FALSE(mode.On());
        EXPECT_TRUE(frame.calls.filter("select ").isEmpty());
    }
}

// Every way out of the mode, with each colour the operator may have chosen:
// the plate type and the colour afterwards are the operator's.
TEST(TargetModeTest, EveryWayOutBringsBackTheOperatorsPlateTypeAndColour)
{
    enum class Way { Command, WindowClosed, ProgramEndInMode, ProgramEndInChooser, ProgramEndInTargetWindow };
    for (Way way : {Way::Command, Way::WindowClosed, Way::ProgramEndInMode, Way::ProgramEndInChooser,
                    Way::ProgramEndInTargetWindow}) {
        // Five ways times five colours make 25 runs. Colour 4 is also what the hooks set by
        // themselves, so the runs with 0 to 3 are the ones that show a restored colour.
        for (int color = 0; color <= 4; ++color) {
            SCOPED_TRACE(QString("way %1 colour %2").arg(int(way)).arg(color).toStdString());
            Frame frame;
            frame.color = color;
            frame.chooserAnswer = true;
            frame.chooserSelectsNoPlateType = true;
            TargetMode mode;
            TargetModeHooks hooks = frame.hooks();
            const auto choose = hooks.chooseCheck;
            const auto show = hooks.showTargetWindow;
            hooks.chooseCheck = [&] {
                const bool chosen = choose();
                if (way == Way::ProgramEndInChooser)
                    mode.EndForProgramEnd();
                return chosen;
            };
            hooks.showTargetWindow = [&] {
                show();
                if (way == Way::ProgramEndInTargetWindow)
                    mode.EndForProgramEnd();
            };
            mode.SetHooks(hooks);
            mode.SwitchTargetMode();
            switch (way) {
            case Way::Command:
                // Makes sure that the mode was really entered, since leaving a mode that is off
                // would test nothing.
                ASSERT_TRUE(mode.On());
                mode.SwitchTargetMode();
                break;
            case Way::WindowClosed:  // the window's close button, Ctrl+F4, curve mode
                ASSERT_TRUE(mode.On());
                mode.SetTargetMode(false);
                break;
            case Way::ProgramEndInMode:  // File > Exit, SIGTERM
                ASSERT_TRUE(mode.On());
                mode.EndForProgramEnd();
                break;
            // The two remaining ways have already ended the program inside SwitchTargetMode(), so
            // nothing is left to do.
            default:
                break;
            }
            EXPECT_FALSE(mode.On());
            EXPECT_EQ(frame.plateType, 5);
            EXPECT_EQ(frame.color, color);
            EXPECT_EQ(frame.calls.filter("select ").last(), "select 5");

            // Leaving again, or entering and leaving by hand, keeps it so.
            mode.SetTargetMode(false);
            // A second leave that selected the plate type again without restoring the colour would
            // turn 0 to 3 into 4 here.
            EXPECT_EQ(frame.color, color);
        }
    }
}

TEST(TargetModeTest, EnteringTwiceKeepsTheOperatorsChoice)
{
    Frame frame;
    TargetMode mode(frame.hooks());
    mode.SetTargetMode(true);
    // The second call finds the mode's own values in the frame. If it saved them again, the
    // caption would come back as "Target" instead of "Job 12".
    mode.SetTargetMode(true);
    mode.SetTargetMode(false);
    EXPECT_EQ(frame.plateType, 5);
    EXPECT_EQ(frame.color, 2);
    EXPECT_EQ(frame.caption, "Job 12");
}

/*
 * Exercises the component that saves a form's placement in the registry and restores it, on a
 * simulated 1024 x 768 screen. A test typically seeds the key with storePlacement, shows or
 * restores the form, then compares its bounds or reads the key back with stored. Bounds are
 * applied at once, but the window state arrives through a posted message, so events must be
 * processed before it is checked. With AutoSaveRestore on, showing the form restores it and
 * destroying it saves it. The last two tests repeat this for MDI children, whose placement is that
 * of their frame.
 */
#include "app/formbase.h"
#include "app/veskwdwstate.h"
#include "platform/atomicfile.h"
#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QTest>

#include <cerrno>
#include <climits>
#include <memory>

using corvala::RegKey;

namespace {

const QString kKey = "Software\\Brennholt\\CorvalaFlexo\\Window\\FrmTest";

void storePlacement(int left, int top, int width, int height, int state)
{
    const RegKey key = RegKey::openForWrite(corvala::HKEY_CURRENT_USER, kKey);
    // The cast keeps the bit pattern, so a negative coordinate survives and stored turns it back
    // with qint32.
    key.setDword("Left", quint32(left));
    key.setDword("Top", quint32(top));
    key.setDword("Width", quint32(width));
    key.setDword("Height", quint32(height));
    key.setDword("State", quint32(state));
}

qint32 stored(const QString& name)
{
    const auto key = RegKey::openReadOnly(corvala::HKEY_CURRENT_USER, kKey);
    const auto value = key ? key->value(name) : std::nullopt;
    // A missing key and a missing value both give -1, so a test that must tell them apart opens
    // the key itself.
    return value ? qint32(value->number) : -1;
}

// A 400 x 300 form "FrmTest" with its component, on a 1024 x 768 screen.
class WdwStateTest : public ::testing::Test {
protected:
    WdwStateTest() : screen(QSize(1024, 768))
    {
        form = std::make_unique<TForm>();
        form->setObjectName("FrmTest");
        form->setGeometry(0, 0, 400, 300);
        // The raw pointer is good only as long as the form: no test uses state after form.reset().
        state = new TVeskRegWdwState(form.get());
        state->setObjectName("VeskRegWdwState1");
    }

    void showAndSettle()
    {
        form->show();
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
    }

    // Declared before the form so that it is destroyed after it: the save made while the form goes
    // away still sees the simulated screen.
    ScopedScreenSize screen;
    std::unique_ptr<TForm> form;
    TVeskRegWdwState* state = nullptr;
};

}  // namespace

TEST_F(WdwStateTest, FirstRunOpensCentredAndCreatesTheKeyWithoutValues)
{
    state->AutoSaveRestore = true;
    EXPECT_EQ(state->SubKey(), "\\" + kKey);
    showAndSettle();
    // With nothing stored the form is centred: (1024 - 400) / 2 = 312 and (768 - 300) / 2 = 234.
    EXPECT_EQ(form->Bounds(), QRect(312, 234, 400, 300));
    EXPECT_EQ(form->WindowState(), wsNormal);
    const auto key = RegKey::openReadOnly(corvala::HKEY_CURRENT_USER, kKey);
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->valueNames().isEmpty());

    form->SetBounds(QRect(50, 60, 420, 310));
    form.reset();  // the window goes away: automatic save
    EXPECT_EQ(stored("Left"), 50);
    EXPECT_EQ(stored("Top"), 60);
    EXPECT_EQ(stored("Width"), 420);
    EXPECT_EQ(stored("Height"), 310);
    EXPECT_EQ(stored("State"), 0);
}

TEST_F(WdwStateTest, AFormSavedMaximisedGetsItsNormalRectangleThenIsMaximised)
{
    storePlacement(100, 80, 500, 400, wsMaximized);
    state->AutoSaveRestore = true;
    showAndSettle();
    EXPECT_EQ(form->WindowState(), wsMaximized);
    // Going back to normal shows that the stored rectangle was set beneath the maximised state and
    // not lost to it.
    form->SetWindowState(wsNormal);
    EXPECT_EQ(form->Bounds(), QRect(100, 80, 500, 400));
}

TEST_F(WdwStateTest, OptionsIgnoreTheStoredSizeOrState)
{
    storePlacement(100, 80, 900, 700, wsMaximized);
    state->AutoSaveRestore = true;
    state->Options = woIgnoreSize;
    state->SetIgnoreState(true);
    EXPECT_TRUE(state->IgnoreState());
    showAndSettle();
    // The position still comes from the key, while the size stays at the fixture's 400 x 300
    // instead of 900 x 700.
    EXPECT_EQ(form->Bounds(), QRect(100, 80, 400, 300));
    EXPECT_EQ(form->WindowState(), wsNormal);
}

TEST_F(WdwStateTest, ACentredFormIsNotRestoredAtFirstShowingButIsSavedAtTheEnd)
{
    storePlacement(10, 20, 400, 300, wsNormal);
    state->AutoSaveRestore = true;
    form->SetPosition(TPosition::poScreenCenter);
    showAndSettle();
    EXPECT_EQ(form->Bounds(), QRect(312, 234, 400, 300));
    EXPECT_EQ(form->Position(), TPosition::poDesigned);  // later restores apply
    form.reset();
    EXPECT_EQ(stored("Left"), 312);
    EXPECT_EQ(stored("Top"), 234);
}

TEST_F(WdwStateTest, AnAutomaticFormNeverShownSavesNothing)
{
    storePlacement(10, 20, 400, 300, wsNormal);
    state->AutoSaveRestore = true;
    // The form stands at 0, 0, so an unwanted save would overwrite the stored 10, 20 and be
    // noticed.
    form->setGeometry(0, 0, 400, 300);
    form.reset();
    EXPECT_EQ(stored("Left"), 10);
    EXPECT_EQ(stored("Top"), 20);
}

TEST_F(WdwStateTest, AFormNeverShownStoresNoPlacementOnAnyPath)
{
    // Hidden from its creation, as the curve measurement window is at every
    // start: its designed bounds are no placement of its own.
    state->Save();
    // The save must not even create the key. After the restore below only the value is checked,
    // not whether the key exists.
    EXPECT_FALSE(RegKey::openReadOnly(corvala::HKEY_CURRENT_USER, kKey));
    state->Restore();  // a restore before the first showing saves nothing either
    state->Save();
    EXPECT_EQ(stored("Left"), -1);

    showAndSettle();
    form->HideForm();
    state->Save();  // shown once, its last placement counts while hidden
    EXPECT_EQ(stored("Width"), 400);
}

TEST_F(WdwStateTest, AStoredSizeBeyondTheWindowsLimitsComesBackWithinThem)
{
    form->setMinimumSize(200, 150);
    form->setMaximumSize(648, 500);
    storePlacement(10, 20, 900, 100, wsNormal);
    showAndSettle();
    state->Restore();
    QCoreApplication::processEvents();
    // Each dimension is clamped on its own: width 900 drops to the maximum 648, height 100 rises
    // to the minimum 150. The save that follows writes the clamped size.
    EXPECT_EQ(form->Bounds(), QRect(10, 20, 648, 150));
    state->Save();
    EXPECT_EQ(stored("Width"), 648);
    EXPECT_EQ(stored("Height"), 150);
}

TEST_F(WdwStateTest, RestoreBeforeTheFirstShowingSetsBoundsNowAndStateAtShowing)
{
    storePlacement(30, 40, 350, 250, wsMaximized);
    state->Restore();
    EXPECT_EQ(form->Bounds(), QRect(30, 40, 350, 250));
    // The bounds are already in place, but the maximised state waits until the form is shown;
    // Pending reports that gap.
    EXPECT_TRUE(state->Pending());
    EXPECT_EQ(form->WindowState(), wsNormal);
    showAndSettle();
    EXPECT_FALSE(state->Pending());
    EXPECT_EQ(form->WindowState(), wsMaximized);
}

TEST_F(WdwStateTest, TheMainFormSavedMinimisedMinimisesAfterTheDelayWithoutBlocking)
{
    // Registers the form as the main form, which this delayed minimising is about. The
    // registration is static and must be cleared before the fixture destroys the form.
    TForm::SetMainForm(form.get());
    showAndSettle();
    form->SetWindowState(wsMinimized);
    state->Save();
    EXPECT_EQ(stored("State"), wsMinimized);

    // Back to normal first, so that the later minimised state can only come from the restore.
    form->SetWindowState(wsNormal);
    state->Restore();
    QCoreApplication::processEvents();  // the posted state message
    EXPECT_EQ(form->WindowState(), wsNormal);  // the delay runs on a timer
    QTRY_COMPARE_WITH_TIMEOUT(form->WindowState(), wsMinimized, 2000);
    TForm::SetMainForm(nullptr);
}

TEST_F(WdwStateTest, TheReadEventMayChangeValuesOrHandBackDefaults)
{
    storePlacement(100, 80, 500, 400, wsNormal);
    state->OnReadWdwState = [](TVeskCustomWdwState*, qint32& left, qint32&, qint32& width, qint32&, qint32&) {
        left = INT_MAX;  // the default: centred
        width = 640;
    };
    showAndSettle();
    state->Restore();
    QCoreApplication::processEvents();
    // INT_MAX asks for the default left, which is centred with the form's current width of 400,
    // giving 312; the handler's width of 640 would have given 192. Top and height, which the
    // handler leaves alone, keep their stored values.
    EXPECT_EQ(form->Bounds(), QRect((1024 - 400) / 2, 80, 640, 400));

    // This handler redirects the save to another root and key; the width of 640 found there shows
    // that the restored size was saved.
    state->OnGetRegData = [](corvala::RegRoot& root, QString& key) {
        root = corvala::HKEY_LOCAL_MACHINE;
        key = "Software\\Elsewhere";
    };
    state->Save();
    const auto elsewhere = RegKey::openReadOnly(corvala::HKEY_LOCAL_MACHINE, "Software\\Elsewhere");
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->value("Width")->number, 640u);
}

TEST_F(WdwStateTest, ASaveThatCannotBeWrittenRaisesToItsCaller)
{
    showAndSettle();
    {
        // The fault lasts for this block only, so the restore below also runs while writes fail.
        corvala::ScopedWriteFault fault(EACCES);
        EXPECT_THROW(state->Save(), corvala::RegistryError);
        // Reading goes on with the defaults.
        EXPECT_NO_THROW(state->Restore());
    }
    // The automatic save at the end shows its error instead of ending the program.
    corvala::RecordingDialogs dialogs;
    // Must be in place before the form is destroyed, since the failed save then reports through a
    // dialog, and exactly one is expected.
    corvala::ScopedDialogs scoped(dialogs);
    state->AutoSaveRestore = true;
    {
        corvala::ScopedWriteFault fault(EACCES);
        form.reset();
    }
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST(WdwStateComponent, NeedsAFormAndOnlyOnePerForm)
{
    QObject notAForm;
    // Caught by hand rather than with EXPECT_THROW so that the message can be compared too.
    try {
        TVeskRegWdwState wrong(&notAForm);
        ADD_FAILURE() << "no error";
    } catch (const EVeskWdwStateError& e) {
        EXPECT_STREQ(e.what(), "Window state components must be placed on a form");
    }
    TForm form;
    form.setObjectName("FrmOrders");
    auto* first = new TVeskRegWdwState(&form);
    // The error for a second component quotes this name and the form's, so both are set
    // beforehand.
    first->setObjectName("VeskRegWdwState1");
    try {
        TVeskRegWdwState second(&form);
        ADD_FAILURE() << "no error";
    } catch (const EVeskWdwStateError& e) {
        EXPECT_STREQ(e.what(), "Only one window state component is permitted on a form: "
                               "VeskRegWdwState1 is already present on FrmOrders");
    }
}

TEST(WdwStateComponent, AMaximisedMdiChildKeepsAndStoresItsNormalRectangle)
{
    QMdiArea area;
    area.resize(900, 700);
    auto* form = new TForm;
    form->setObjectName("FrmTest");
    auto* wndSize = new TVeskRegWdwState(form);
    TMdiChildFrame* frame = AddMdiChild(&area, form);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    // This becomes the normal rectangle. The save below must store it although the child is
    // maximised by then, with the maximised state beside it.
    frame->setGeometry(20, 30, 300, 200);
    form->SetWindowState(wsMaximized);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->WindowState(), wsMaximized);
    wndSize->Save();
    EXPECT_EQ(stored("Left"), 20);
    EXPECT_EQ(stored("Width"), 300);
    EXPECT_EQ(stored("State"), wsMaximized);

    storePlacement(40, 50, 320, 220, wsMaximized);
    // Restoring over an already maximised child replaces only its normal rectangle; the frame
    // takes that geometry once the state returns to normal.
    wndSize->Restore();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->WindowState(), wsMaximized);
    EXPECT_EQ(form->NormalBounds(), QRect(40, 50, 320, 220));
    form->SetWindowState(wsNormal);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->geometry(), QRect(40, 50, 320, 220));
}

TEST(WdwStateComponent, AnAutomaticMdiChildSavesItsNormalRectangleWhenTheFrameGoesAway)
{
    auto frameWindow = std::make_unique<TForm>();
    frameWindow->resize(900, 700);
    auto* area = new QMdiArea(frameWindow.get());
    area->resize(900, 700);
    auto* form = new TForm;
    form->setObjectName("FrmTest");
    auto* state = new TVeskRegWdwState(form);
    state->AutoSaveRestore = true;
    TMdiChildFrame* frame = AddMdiChild(area, form);
    frameWindow->show();
    form->ShowForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frameWindow.get()));
    // Handled before the frame is moved, so that no restore is still outstanding when the new
    // geometry and state are set.
    QCoreApplication::processEvents();  // the automatic restore's state message
    frame->setGeometry(20, 30, 300, 200);
    form->SetWindowState(wsMaximized);
    QCoreApplication::processEvents();
    ASSERT_EQ(form->WindowState(), wsMaximized);
    // Destroying the outer window takes the MDI area and its child with it. The automatic save
    // must still find the frame's normal rectangle during that teardown.
    frameWindow.reset();
    EXPECT_EQ(stored("Left"), 20);
    EXPECT_EQ(stored("Top"), 30);
    EXPECT_EQ(stored("Width"), 300);
    EXPECT_EQ(stored("State"), wsMaximized);
}

/*
 * Checks that messages and questions reach whichever dialog service is installed, and that
 * exceptions from handlers end up there too. ScopedDialogs swaps the service that dialogs()
 * returns and puts the previous one back when it goes out of scope. The recorder is declared
 * before its scope object, so it outlives its own installation. Tests can then inspect what was
 * shown without opening a window.
 */
#include "platform/dialogs.h"
#include "platform/eventguard.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace corvala;

TEST(Dialogs, RecordingDoubleKeepsWhatWasShownAndAnswersFromItsScript)
{
    RecordingDialogs recorder;
    ScopedDialogs scope(recorder);

    dialogs().error(QStringLiteral("Data not found!!!"));
    // One scripted answer serves one question: the first call takes No, and the second falls back
    // to its own default, false.
    recorder.answerNext(DialogButton::No);
    const bool first = dialogs().askYesNo(QStringLiteral("Save changes?"));
    const bool second = dialogs().askYesNo(QStringLiteral("Again?"), QStringLiteral("Title"), false);

    ASSERT_EQ(recorder.shown().size(), 3u);
    EXPECT_EQ(recorder.shown()[0].icon, DialogIcon::Error);
    EXPECT_EQ(recorder.shown()[0].text, QStringLiteral("Data not found!!!"));
    EXPECT_EQ(recorder.shown()[2].caption, QStringLiteral("Title"));
    EXPECT_FALSE(first);   // scripted
    EXPECT_FALSE(second);  // the dialog's own default
}

TEST(Dialogs, ScopedServiceIsRestoredAndDefaultNeverBlocks)
{
    Dialogs* before = &dialogs();
    {
        RecordingDialogs recorder;
        ScopedDialogs scope(recorder);
        EXPECT_EQ(&dialogs(), &recorder);
    }
    EXPECT_EQ(&dialogs(), before);
    // The default service answers at once with the default button.
    EXPECT_TRUE(dialogs().askYesNo(QStringLiteral("Proceed?")));
    // With nobody to choose, a colour comes back as no value and a file name as empty, the same as
    // a cancelled dialog.
    EXPECT_FALSE(dialogs().chooseColor(QStringLiteral("Colour"), 0xFF).has_value());
    EXPECT_TRUE(dialogs().openFileName(QStringLiteral("Open"), {}, {}).isEmpty());
}

TEST(Dialogs, NonInteractivePrintsCaptionAndTextOnStderr)
{
    NonInteractiveDialogs scripted;
    testing::internal::CaptureStderr();
    const DialogButton answer = scripted.message(DialogIcon::Warning, QStringLiteral("Caption"),
                                                 QStringLiteral("Minimum screen resolution = 1024 x 768"),
                                                 ButtonsYesNoCancel, DialogButton::Cancel);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, DialogButton::Cancel);
    EXPECT_NE(printed.find("Caption: Minimum screen resolution = 1024 x 768"), std::string::npos);
}

TEST(EventGuard, ExceptionLeavingAHandlerBecomesAnErrorBox)
{
    RecordingDialogs recorder;
    ScopedDialogs scope(recorder);
    EXPECT_FALSE(runGuarded([] { throw std::runtime_error("Division by zero"); }));
    // An int carries no message text, so the box shows a fixed one instead.
    EXPECT_FALSE(runGuarded([] { throw 42; }));
    EXPECT_TRUE(runGuarded([] {}));
    // Two boxes for three calls: the handler that finishes normally shows nothing.
    ASSERT_EQ(recorder.shown().size(), 2u);
    EXPECT_EQ(recorder.shown()[0].icon, DialogIcon::Error);
    EXPECT_EQ(recorder.shown()[0].text, QStringLiteral("Division by zero"));
    EXPECT_EQ(recorder.shown()[1].text, QStringLiteral("Unknown exception"));
}

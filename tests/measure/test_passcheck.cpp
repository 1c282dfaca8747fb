// The device and target data dialog: the stored serial numbers and expiry
// date shown and stored again however it closes, the calibration code left
// to the caller after OK.

#include "app/devicetargetdata.h"
#include "app/qavdata_registry.h"
#include "measure/frmpasscheck.h"
#include "platform/dialogs.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// Runs the real dialog and follows its input along two ways out: the serial numbers and the date
// are read back from the registry by name, while the code is asked from the dialog object itself.
// For modal runs the operator's steps are queued before the dialog's event loop starts, and the
// outcome is reduced to 1 for OK and 2 for any other end. Messages go to a recorder, so a test can
// check them.
QString stored(const char* name)
{
    QVariant value;
    RegReadValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, QString::fromLatin1(name), value);
    return value.toString();
}

// Runs the dialog modally; `act` works on it while it shows.
int runDialog(TfrmPassCheck& dialog, const std::function<void()>& act)
{
    // The timer fires only once exec() runs its event loop, so `act` finds the dialog open. It
    // must end the dialog, or exec() never returns.
    QTimer::singleShot(0, &dialog, act);
    return dialog.exec() == QDialog::Accepted ? 1 : 2;
}
}  // namespace

class PassCheckTest : public ::testing::Test {
protected:
    // Declared before `scoped`, which refers to it: members are destroyed in reverse order, so the
    // recorder outlives the scope.
    corvala::RecordingDialogs recorded;
    corvala::ScopedDialogs scoped{recorded};
};

TEST_F(PassCheckTest, WithoutStoredValuesItShowsEmptySerialsAndToday)
{
    TfrmPassCheck dialog;
    dialog.show();
    EXPECT_EQ(dialog.eDeviceSerial->text(), "");
    EXPECT_EQ(dialog.eTargetSerial->text(), "");
    EXPECT_EQ(dialog.eTargetDate->date(), QDate::currentDate());
    EXPECT_EQ(dialog.CodeEdit->text(), "");
    // Saves a picture of the dialog only if the variable names a file; the checks do not depend on
    // it.
    if (const QString png = qEnvironmentVariable("CORVALA_SHOT"); !png.isEmpty())
        dialog.grab().save(png);
}

TEST_F(PassCheckTest, ClosedByItsTitleBarItStoresTheValuesButGivesNoCode)
{
    TfrmPassCheck dialog;
    const int result = runDialog(dialog, [&dialog] {
        QTest::keyClicks(dialog.CodeEdit, "4711");
        QTest::keyClicks(dialog.eDeviceSerial, "D-100");
        QTest::keyClicks(dialog.eTargetSerial, "T-200");
        dialog.eTargetDate->setDate(QDate(2027, 3, 5));
        dialog.close();
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(stored("Deviceserial"), "D-100");
    EXPECT_EQ(stored("Targetserial"), "T-200");
    // Day and month are stored with two digits and the year with four; the short form "5.3.27"
    // would be read back as today.
    EXPECT_EQ(stored("Targetdate"), "05.03.2027");

    // Shown again, it brings the stored values back; OK hands over the code.
    TfrmPassCheck again;
    const int ok = runDialog(again, [&again] {
        EXPECT_EQ(again.eTargetDate->date(), QDate(2027, 3, 5));
        EXPECT_EQ(again.eDeviceSerial->text(), "D-100");
        QTest::keyClicks(again.CodeEdit, "12345");
        QTest::mouseClick(again.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(ok, 1);
    // The code is read after the dialog has closed, so the object must still exist. The 4711 typed
    // into the first dialog has not come back.
    EXPECT_EQ(again.CodeText(), "12345");
}

TEST_F(PassCheckTest, TheCodeTakesDigitsOnlyAtMostFive)
{
    // Keys arrive one by one and a refused one does not stop the rest: of "12a34567" the letter is
    // dropped, 1 to 5 fill the field, and 6 and 7 no longer fit.
    const std::pair<const char*, const char*> cases[] = {
        {"12a34567", "12345"}, {"-1 2", "12"}, {"999999", "99999"}, {"abc", ""}};
    for (const auto& [typed, kept] : cases) {
        TfrmPassCheck dialog;
        QTest::keyClicks(dialog.CodeEdit, QString::fromLatin1(typed));
        EXPECT_EQ(dialog.CodeText(), kept) << typed;
    }
}

TEST_F(PassCheckTest, AnImpossibleStoredDateReadsAsToday)
{
    // The first has the right form but names no real day, the second lacks the leading zeros and
    // the full year, the third has no digits.
    for (const char* text : {"31.02.2027", "5.3.27", "xx.yy.zzzz"}) {
        RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Targetdate", text, RegText);
        TfrmPassCheck dialog;
        dialog.show();
        EXPECT_EQ(dialog.eTargetDate->date(), QDate::currentDate()) << text;
        dialog.hide();
    }
}

TEST_F(PassCheckTest, AFailedWriteIsShownAndTheDialogStillCloses)
{
    // A registry folder below a plain file can never be created.
    const QString blocker = corvala::test::scratchDir("passcheck") + "/file";
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray saved = qgetenv("CORVALAFLEXO_REGISTRY");
    qputenv("CORVALAFLEXO_REGISTRY", (blocker + "/registry").toUtf8());
    TfrmPassCheck dialog;
    const int result = runDialog(dialog, [&dialog] { QTest::mouseClick(dialog.btnOK, Qt::LeftButton); });
    // Restored before the checks, because a failing ASSERT leaves the test at once and later tests
    // would keep the unusable folder.
    qputenv("CORVALAFLEXO_REGISTRY", saved);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(dialog.isVisible());
    // One message in all, though several values are stored. The size is asserted because the lines
    // below read the first entry.
    ASSERT_EQ(recorded.shown().size(), 1u);
    EXPECT_EQ(recorded.shown()[0].icon, corvala::DialogIcon::Error);
    EXPECT_FALSE(recorded.shown()[0].text.isEmpty());
}

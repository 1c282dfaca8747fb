/*
 * Drives the chooser dialog with shell scripts in place of the real installers. The fixture points
 * a ChooserMachine at scratch folders, and each script appends a line to a record file, so a test
 * can tell whether, how and how often an installer was started. Tests set up the machine and its
 * scripts first, then open the dialog, enter a serial number and watch the window, the
 * installerEnded signal and the record. They also cover the tidying of desktop and program group
 * after the oldest camera's installer.
 */
#include "setup/driverchoice.h"
#include "setup/frmmain.h"
#include "tests/support/shellscripts.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace corvala;
using namespace corvala::setup;

namespace {

class ChooserDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine.programFolder = test::scratchDir("program folder");
        machine.programGroupsFolder = test::scratchDir("Programs");
        machine.desktopFolder = test::scratchDir("Desktop");
        record = test::scratchDir("records") + "/started.txt";
    }

    // An installer that notes how it was started, after running `body`.
    void installInstaller(const QString& name, const QByteArray& body = {})
    {
        // The body runs before the line is written, so a filled record also means that the body is
        // done. The line holds the number of arguments and the working directory with links
        // resolved; it is appended, so a second start would show as a second line.
        test::writeShellScript(machine.programFolder + "/" + name,
                               body + "echo \"" + name.toUtf8() + " args=$# cwd=$(pwd -P)\" >> "
                                   + test::shellQuoted(record) + "\n");
    }

    // Stays empty until an installer has run, which is how the tests prove that nothing was
    // started.
    QByteArray started() const { return test::readFile(record); }

    std::unique_ptr<TFrmMain> openDialog()
    {
        auto dialog = std::make_unique<TFrmMain>(machine);
        dialog->show();
        return dialog;
    }

    // Sets the text as a whole and confirms with Return. What the field does with single keys is
    // tested apart, with keyClicks.
    static void enterSerial(TFrmMain& dialog, const QString& serial)
    {
        dialog.eSerial->setText(serial);
        QTest::keyClick(dialog.eSerial, Qt::Key_Return);
    }

    ChooserMachine machine;
    QString record;
};

}  // namespace

TEST_F(ChooserDialog, ShowsTheTextsOfTheMachinesLanguage)
{
    struct Case {
        int codePage;
        std::uint16_t languageId;
        QString serialText;
        QString cancelText;
        int charset;
    } cases[] = {
        {1252, 0x0409, "Serial Number", "Cancel", kDefaultCharset},
        {1252, 0x0407, "Seriennummer", "Abbrechen", kDefaultCharset},
        {1251, 0x0419, "Серийный номер", "Отмена", kRussianCharset},
        {932, 0x0411, "シリアル番号", "キャンセル", kShiftJisCharset},
    };
    for (const Case& c : cases) {
        machine.codePage = c.codePage;
        machine.languageId = c.languageId;
        TFrmMain dialog(machine);
        EXPECT_EQ(dialog.windowTitle(), "Mardel");
        EXPECT_EQ(dialog.lSerial->text(), c.serialText);
        EXPECT_EQ(dialog.btnCancel->text(), c.cancelText);
        EXPECT_EQ(dialog.charset(), c.charset);
        // The info label carries the charset too, as a property, and it must agree with the
        // dialog's own.
        EXPECT_EQ(dialog.lInfo->property("Charset").toInt(), c.charset);
    }
}

TEST_F(ChooserDialog, SerialFieldTakesUpToFiveDigits)
{
    auto dialog = openDialog();
    // The letter and the dash are dropped, 1 2 3 4 5 fill the field, and the remaining 6, 7 and 8
    // find no room.
    QTest::keyClicks(dialog->eSerial, "12a3-45678");
    EXPECT_EQ(dialog->eSerial->text(), "12345");
}

TEST_F(ChooserDialog, NothingReadableLeavesTheDialogOpen)
{
    // An installer is in place, so an empty record at the end is not merely due to a missing file.
    installInstaller(kQm130Launcher);
    auto dialog = openDialog();
    // Both entries go into the same dialog, which must still take input after the first refusal.
    for (const char* entry : {"", "   "}) {
        enterSerial(*dialog, entry);
        EXPECT_TRUE(dialog->isVisible()) << entry;
    }
    EXPECT_TRUE(started().isEmpty());
}

TEST_F(ChooserDialog, RunsTheChosenInstallerWithNoArgumentsAndClosesWhenItEnds)
{
    for (const QString& name : {kOldCameraInstaller, kSpc600Installer, kSpc650Installer, kQm130Launcher})
        installInstaller(name);
    // The installer is expected to inherit this process's working directory, not to run in the
    // program folder. The path is made canonical to match the script's "pwd -P".
    const QString cwd = QFileInfo(QDir::currentPath()).canonicalFilePath();
    struct Case {
        const char* serial;
        QString installer;
    } cases[] = {{"599", kOldCameraInstaller}, {"600", kSpc600Installer}, {"999", kSpc650Installer},
                 {"01000", kQm130Launcher}};
    for (const Case& c : cases) {
        // The scripts append, so the line of the round before has to go.
        QFile::remove(record);
        auto dialog = openDialog();
        // The spy must be listening before the installer starts, or the signal could be missed.
        QSignalSpy ended(dialog.get(), &TFrmMain::installerEnded);
        enterSerial(*dialog, c.serial);
        // While the installer runs the dialog stays open; it closes only once the end is reported.
        EXPECT_TRUE(dialog->InstallerRunning);
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_TRUE(ended.wait(20000)) << c.serial;
        EXPECT_EQ(ended.first().first().toString(), c.installer);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(started(), c.installer.toUtf8() + " args=0 cwd=" + QFile::encodeName(cwd) + "\n");
    }
}

TEST_F(ChooserDialog, ClosesWithoutStartingWhenThereIsNothingToStart)
{
    QDir(machine.programFolder).mkpath(kSpc650Installer);  // a folder, not a file
    test::writeFile(machine.programFolder + "/" + kSpc600Installer, "not a program");
    // The oldest camera's installer is present and can be started, so in the last case only the
    // Windows XP rule can hold it back.
    installInstaller(kOldCameraInstaller);
    struct Case {
        const char* serial;
        bool windowsXp;
    } cases[] = {
        {"1000", false},  // no installer file
        {"800", false},   // a folder named like the installer
        {"700", false},   // a file that cannot be started
        {"599", true},    // nothing for the oldest camera on Windows XP
    };
    for (const Case& c : cases) {
        // The lambda refers to this round's case. That is enough, because the dialog that may call
        // it is gone when the round ends, and the next round sets a new one.
        machine.isWindowsXp = [&] { return c.windowsXp; };
        auto dialog = openDialog();
        enterSerial(*dialog, c.serial);
        // No waiting is needed: the dialog is expected to be closed as soon as Return has been
        // handled.
        EXPECT_FALSE(dialog->isVisible()) << c.serial;
        EXPECT_FALSE(dialog->InstallerRunning) << c.serial;
    }
    EXPECT_TRUE(started().isEmpty());
}

TEST_F(ChooserDialog, SecondOkClosesTheDialogAndTheInstallerGoesOn)
{
    const QString go = test::scratchDir("records") + "/go";
    // The script waits until the file "go" appears, so the installer is certain to be still
    // running at the second OK.
    installInstaller(kQm130Launcher, test::shellWaitForFile(go));
    auto dialog = openDialog();
    QSignalSpy ended(dialog.get(), &TFrmMain::installerEnded);
    enterSerial(*dialog, "1000");
    ASSERT_TRUE(dialog->InstallerRunning);

    // The dialog answers while it waits.
    dialog->eSerial->clear();
    QTest::keyClicks(dialog->eSerial, "42");
    EXPECT_EQ(dialog->eSerial->text(), "42");
    // While an installer is running, OK closes the dialog and does not act on the new number.
    dialog->btnOK->click();
    EXPECT_FALSE(dialog->isVisible());

    test::writeFile(go, "go");
    // The script writes its line only after "go" exists, and by then the dialog is closed; a
    // filled record proves that the installer outlived it.
    QTRY_VERIFY_WITH_TIMEOUT(!started().isEmpty(), 20000);
    // Leaves time for a late signal to arrive. A dialog that was closed early must not report the
    // installer's end.
    QTest::qWait(200);
    EXPECT_EQ(ended.count(), 0);
}

TEST_F(ChooserDialog, CancelClosesWithoutStarting)
{
    installInstaller(kQm130Launcher);
    auto dialog = openDialog();
    // The number is valid and its installer exists, so Cancel is the only reason that nothing
    // starts.
    dialog->eSerial->setText("1000");
    dialog->btnCancel->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(started().isEmpty());
}

// If the program group was missing when the dialog opened, the desktop link is removed after the
// installer ends, and the group too if it is empty. If the group was there before, both are left
// as they are.
TEST_F(ChooserDialog, OldestCamerasInstallerIsTidiedAfterOnlyWhenItsGroupIsNew)
{
    const QString group = machine.programGroupsFolder + "/" + kOldCameraGroup;
    const QString link = machine.desktopFolder + "/" + kOldCameraDesktopLink;
    // The installer leaves its desktop link and an empty program group.
    installInstaller(kOldCameraInstaller,
                     "mkdir -p " + test::shellQuoted(group) + "\necho link > " + test::shellQuoted(link) + "\n");
    struct Case {
        const char* name;
        bool groupBefore;
        bool entryInGroup;
        bool linkAfter;
        bool groupAfter;
    } cases[] = {
        {"new group", false, false, false, false},
        {"group existed", true, false, true, true},
        {"group not empty", false, true, false, true},
    };
    for (const Case& c : cases) {
        // Leftovers of the last round must go before the dialog opens, because it notes at its
        // start whether the group exists.
        QDir(group).removeRecursively();
        QFile::remove(link);
        if (c.groupBefore)
            QDir().mkpath(group);
        auto dialog = openDialog();
        EXPECT_EQ(dialog->groupExistedAtStart(), c.groupBefore) << c.name;
        // Written after the dialog has looked: the group still counts as new but is not empty at
        // the end, so the link goes and the group stays.
        if (c.entryInGroup)
            test::writeFile(group + "/Uninstall.lnk", "kept");
        QSignalSpy ended(dialog.get(), &TFrmMain::installerEnded);
        enterSerial(*dialog, "42");
        ASSERT_TRUE(ended.wait(20000)) << c.name;
        EXPECT_EQ(QFile::exists(link), c.linkAfter) << c.name;
        EXPECT_EQ(QFileInfo(group).isDir(), c.groupAfter) << c.name;
    }
}

TEST_F(ChooserDialog, OtherInstallersLeaveTheDesktopAlone)
{
    // This test makes no program group, so after the oldest camera's installer the link would be
    // removed; here it must survive because another installer ran.
    const QString link = test::writeFile(machine.desktopFolder + "/" + kOldCameraDesktopLink, "link");
    installInstaller(kSpc600Installer);
    auto dialog = openDialog();
    QSignalSpy ended(dialog.get(), &TFrmMain::installerEnded);
    enterSerial(*dialog, "600");
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_TRUE(QFile::exists(link));
}

TEST_F(ChooserDialog, MissingSpecialFoldersSkipTheTidyUp)
{
    // Empty paths stand for folders the machine does not have. The installer must still run to its
    // end and the dialog must close as usual.
    machine.programGroupsFolder.clear();
    machine.desktopFolder.clear();
    installInstaller(kOldCameraInstaller);
    auto dialog = openDialog();
    QSignalSpy ended(dialog.get(), &TFrmMain::installerEnded);
    enterSerial(*dialog, "1");
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_FALSE(dialog->isVisible());
}

/*
 * Checks how program folders and supplied files are located, and the startup log kept in the
 * program folder. File lookup ignores case and returns the name as it stands on disk. Both log
 * tests use the same log.txt path, once as a file and once as a folder, so the latter needs that
 * name to be free when it begins.
 */
#include "platform/programpaths.h"
#include "platform/startuplog.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace corvala;

TEST(ProgramPaths, ProgramFolderComesFromTheEnvironmentAndCurrentFolderStaysApart)
{
    EXPECT_EQ(paths::programDir(), QDir(test::homeDir()).absolutePath());
    EXPECT_NE(paths::currentDir(), paths::programDir());
    EXPECT_EQ(paths::languageDir(), paths::programDir() + "/Language");
    EXPECT_EQ(paths::imageDir(), paths::programDir() + "/Img");
    // Backslashes become slashes; the blank in the folder name stays.
    EXPECT_EQ(paths::fromWindowsPath(QStringLiteral("QM130 Drivers\\DPInst")), QStringLiteral("QM130 Drivers/DPInst"));
}

TEST(ProgramPaths, SuppliedFilesAreFoundWhateverTheCaseOfTheirName)
{
    const QString folder = test::scratchDir("supplied");
    test::writeFile(folder + "/FLEX.INI", "[Flex]\n");
    // On a case-sensitive file system the requested spelling would not open, so the spelling found
    // on disk is returned.
    EXPECT_EQ(paths::findFileNoCase(folder, QStringLiteral("Flex.ini")), folder + "/FLEX.INI");
    EXPECT_TRUE(paths::fileExistsNoCase(folder, QStringLiteral("flex.ini")));
    // Nothing there: the name as given, so a created file gets the exact spelling.
    EXPECT_EQ(paths::findFileNoCase(folder, QStringLiteral("Lookup.ini")), folder + "/Lookup.ini");
    EXPECT_FALSE(paths::fileExistsNoCase(folder, QStringLiteral("Lookup.ini")));
}

TEST(StartupLog, IsEmptiedAtStartAndEveryLineIsOnDiskAtOnce)
{
    StartupLog log;
    EXPECT_EQ(log.path(), paths::programDir() + "/log.txt");
    test::writeFile(log.path(), "old run\n");
    ASSERT_TRUE(log.create());
    EXPECT_TRUE(test::readFile(log.path()).isEmpty());
    log.add(QStringLiteral("Init OK"));
    // The log is still open while the file is read, so a line held in a buffer would be missing
    // here.
    EXPECT_EQ(test::readFile(log.path()), QByteArray("Init OK\n"));
    log.add(QStringLiteral("TFrmContainer OK"));
    EXPECT_EQ(test::readFile(log.path()), QByteArray("Init OK\nTFrmContainer OK\n"));
}

TEST(StartupLog, CreateFailsWhereTheFileCannotBeWrittenAndAddIsSilent)
{
    // A folder in the place of the file cannot be opened for writing, even by root.
    QDir().mkpath(paths::programDir() + "/log.txt");
    StartupLog log;
    EXPECT_FALSE(log.create());
    // After the failed create there is no file to write to; the line is dropped without an error.
    log.add(QStringLiteral("ignored"));
}

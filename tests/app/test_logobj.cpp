/*
 * Drives the error log against real files in the log folder and checks the lines held in memory,
 * the files on disk and the messages shown to the user. A fixed clock makes the date and time of
 * each line predictable. Tests that expect a file create the folder before they load, then add
 * lines and read the result back. The limits are tiny where archiving is tested, since lines move
 * out once the log holds more than twice its limit.
 */
#include "app/logobj.h"
#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

using namespace corvala;

namespace {
const QDateTime kNow(QDate(2026, 3, 9), QTime(7, 5, 3));

// Load and Add do not create the folder themselves, so a test that expects a file calls this
// first; the test of the unwritable file depends on it being absent.
QString logDir()
{
    QDir().mkpath(paths::logDir());
    return paths::logDir();
}

// Drops one final line end, which would otherwise give an extra empty entry; an empty file gives
// an empty list.
QStringList fileLines(const QString& path)
{
    QString text = QString::fromUtf8(test::readFile(path));
    if (text.endsWith('\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList{} : text.split('\n');
}

// The date follows the default locale, but the time is written out and has to change together with
// kNow. Its single digits check the padding with zeros.
QString stamp()
{
    return QLocale().toString(kNow.date(), QLocale::ShortFormat) + " 07:05:03";
}

// The order of the members matters: the recorder is built before the scope that refers to it and
// destroyed after it, and the log lives inside both.
struct Fixture {
    RecordingDialogs recorder;
    ScopedDialogs scope{recorder};
    TLog log{"ERRLOG", [] { return kNow; }};
};
}  // namespace

TEST(ErrorLog, FreshInstallationCreatesTheFileAndNumbersFromTheLinesHeld)
{
    logDir();
    Fixture f;
    f.log.SetMaxLines(10000);
    f.log.Load();
    EXPECT_TRUE(QFile::exists(paths::logDir() + "/ERRLOG.txt"));
    f.log.Add("19 Delete curve 1");
    EXPECT_EQ(fileLines(f.log.FileName), QStringList{"1\t" + stamp() + "\t19 Delete curve 1"});

    // An existing log of 150 lines (numbered anyhow, CR LF ends) continues with 151.
    QByteArray existing;
    for (int i = 0; i < 150; ++i)
        existing += "7\tsome day\tline\r\n";
    test::writeFile(f.log.FileName, existing);
    f.log.Load();
    // The new number comes from the count of lines, 150 + 1, and not from the last number in the
    // file, which would give 8.
    f.log.Add("x");
    EXPECT_EQ(f.log.Lines.size(), 151);
    EXPECT_TRUE(f.log.Lines.last().startsWith("151\t"));
    EXPECT_EQ(fileLines(f.log.FileName), f.log.Lines);
    EXPECT_TRUE(f.recorder.shown().empty());
}

TEST(ErrorLog, PastTwiceTheLimitTheOldestLinesMoveToTheNextFreeArchive)
{
    const QString dir = logDir();
    test::writeFile(dir + "/ERRLOG_old1.txt", "first");
    test::writeFile(dir + "/ERRLOG_old2.txt", "second");
    Fixture f;
    f.log.SetMaxLines(3);
    f.log.Load();
    for (int i = 1; i <= 7; ++i)
        f.log.Add(QString("text %1").arg(i));

    // Line 7 > 2 x 3: lines 1..3 leave, 4..7 are renumbered 1..4.
    ASSERT_EQ(f.log.Lines.size(), 4);
    EXPECT_EQ(f.log.Lines.first(), "1\t" + stamp() + "\ttext 4");
    EXPECT_EQ(f.log.Lines.last(), "4\t" + stamp() + "\ttext 7");
    EXPECT_EQ(fileLines(f.log.FileName), f.log.Lines);
    EXPECT_EQ(test::readFile(dir + "/ERRLOG_old1.txt"), "first");
    EXPECT_EQ(test::readFile(dir + "/ERRLOG_old2.txt"), "second");
    // The lines leave with the numbers they had, below a heading and an empty line.
    EXPECT_EQ(fileLines(dir + "/ERRLOG_old3.txt"),
              (QStringList{"---- created the " + stamp() + " ----", "", "1\t" + stamp() + "\ttext 1",
                           "2\t" + stamp() + "\ttext 2", "3\t" + stamp() + "\ttext 3"}));
}

TEST(ErrorLog, LinesWithoutATabAreRenumberedOnceNotPiledUp)
{
    const QString dir = logDir();
    test::writeFile(dir + "/ERRLOG.txt", "t\tfirst\nloose line\n");
    Fixture f;
    f.log.SetMaxLines(1);
    f.log.Load();
    f.log.Add("a");  // 3 lines: "t first" leaves, "loose line" becomes line 1
    // Renumbering replaces what stands before the first tab. A line without one gets the number
    // and a tab in front, so the next renumbering finds a tab and does not yield "1", tab, "1",
    // tab, "loose line".
    EXPECT_EQ(f.log.Lines.first(), "1\tloose line");
    f.log.Add("b");  // 3 lines again: the renumbered loose line leaves
    EXPECT_EQ(fileLines(dir + "/ERRLOG_old1.txt").last(), "1\tfirst");
    EXPECT_EQ(fileLines(dir + "/ERRLOG_old2.txt").last(), "1\tloose line");
    EXPECT_EQ(f.log.Lines, (QStringList{"1\t" + stamp() + "\ta", "2\t" + stamp() + "\tb"}));
}

TEST(ErrorLog, UnwritableFileKeepsLinesInMemoryAndReportsEachSave)
{
    // No "Log" folder: the load and every addition report, the lines still collect.
    Fixture f;
    f.log.Load();
    f.log.Add("one");
    f.log.Add("two");
    EXPECT_EQ(f.log.Lines.size(), 2);
    EXPECT_EQ(f.recorder.texts(), (QStringList{"Could not open " + f.log.FileName + "!",
                                               "Could not save " + f.log.FileName + "!",
                                               "Could not save " + f.log.FileName + "!"}));
    // Once the folder exists the next save writes everything collected.
    logDir();
    // Each save writes the whole list, so the two lines that failed earlier reach the file with
    // the third.
    f.log.Add("three");
    EXPECT_EQ(fileLines(f.log.FileName).size(), 3);

    // A file that cannot be replaced (here: a folder in its place) is reported on each addition.
    QFile::remove(f.log.FileName);
    QDir().mkpath(f.log.FileName);
    f.recorder.clear();
    f.log.Add("four");
    EXPECT_EQ(f.recorder.texts(), QStringList{"Could not save " + f.log.FileName + "!"});
    EXPECT_EQ(f.log.Lines.size(), 4);
}

TEST(ErrorLog, ArchiveThatCannotBeWrittenKeepsTheOldestLines)
{
    const QString dir = logDir();
    Fixture f;
    f.log.SetMaxLines(1);
    f.log.Load();
    f.log.Add("a");
    f.log.Add("b");
    // The free archive name leads nowhere: a link to a folder that does not exist.
    QFile::link("/nonexistent-folder/archive.txt", dir + "/ERRLOG_old1.txt");
    f.log.Add("c");  // would archive "a"
    EXPECT_EQ(f.log.Lines.size(), 3);
    EXPECT_TRUE(f.log.Lines.first().endsWith("\ta"));
    // The check follows the link, so a dangling one counts as absent: the name looks free, yet
    // writing to it fails. The oldest line may leave memory only after its archive is written.
    EXPECT_FALSE(QFileInfo::exists(dir + "/ERRLOG_old1.txt"));
    EXPECT_TRUE(f.recorder.texts().contains("Could not save " + dir + "/ERRLOG_old1.txt!"));
}

TEST(ErrorLog, BinaryFileLoadsWithoutCrashing)
{
    QByteArray junk;
    // 37 is odd, so the 4096 steps give each byte value 16 times, among them zero, tab, both line
    // end characters and bytes that are not valid UTF-8.
    for (int i = 0; i < 4096; ++i)
        junk += static_cast<char>((i * 37) & 0xFF);
    test::writeFile(logDir() + "/ERRLOG.txt", junk);
    Fixture f;
    f.log.Load();
    const qsizetype loaded = f.log.Lines.size();
    f.log.Add("after junk");
    EXPECT_TRUE(f.log.Lines.last().startsWith(QString::number(loaded + 1) + "\t"));
    EXPECT_TRUE(f.recorder.shown().empty());
}

/*
 * Checks reading and writing of ini files through Flex.ini in the current folder. A test typically
 * puts raw bytes on disk, works on them through an IniFile, and compares either the values read or
 * the complete file byte for byte, so spacing, line ends and encoding count as well. Other tests
 * let several instances or processes share one file, where a write has to build on what the others
 * have stored. Tests that do not write the file first count on the folder holding no Flex.ini when
 * they begin.
 */
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cerrno>
#include <tuple>
#include <sys/wait.h>
#include <unistd.h>

using namespace corvala;

namespace {
// The path is worked out from the current folder at each call, so it follows the folder the
// running test is in.
QString flexIni()
{
    return QDir::current().absoluteFilePath("Flex.ini");
}

// The irregular lines matter: blanks around key and value, a repeated key, a line without an
// equals sign, numbers that do not parse fully. The write tests compare the complete file, so
// changing a byte here means changing their expected text too.
const QByteArray kFlex = "; written by hand\r\n"
                         "[Flex]\r\n"
                         "  Color = 2  \r\n"
                         "Camera=\"QM150 Camera 1\"\r\n"
                         "Camera=second one is ignored\r\n"
                         "garbage line without equals\r\n"
                         "Drvindex=abc\r\n"
                         "Linelength=12abc\r\n"
                         "Empty=\r\n"
                         "\r\n"
                         "[Custom1]\r\n"
                         "Name=A very long custom plate type name\r\n"
                         "Algorithmus=$FFFF\r\n";
}  // namespace

TEST(IniFile, ReadsWithPrivateProfileRules)
{
    test::writeFile(flexIni(), kFlex);
    const IniFile ini(flexIni());
    EXPECT_EQ(ini.readString("FLEX", "color", "4"), "2");
    EXPECT_EQ(ini.readString("Flex", "Camera", ""), "QM150 Camera 1");  // quotes dropped, first key wins
    EXPECT_EQ(ini.readString("Flex", "Missing", "dflt"), "dflt");
    EXPECT_EQ(ini.readString("NoSection", "Color", "dflt"), "dflt");
    EXPECT_EQ(ini.readString("Flex", "Empty", "dflt"), "");
    // The size of 30 includes a place for the terminator, as in GetPrivateProfileString, so the
    // text is cut right before " name".
    EXPECT_EQ(ini.readString("custom1", "name", "", 30), "A very long custom plate type");  // 29 characters
    EXPECT_EQ(ini.readString("Custom1", "Algorithmus", ""), "$FFFF");

    struct Case {
        const char* key;
        int expected;
    };
    // Integers: missing or empty give the default, text that starts with no
    // number gives 0, a number followed by text gives the number.
    for (const Case& c : {Case{"Color", 2}, Case{"Missing", 10000}, Case{"Empty", 10000},
                          Case{"Drvindex", 0}, Case{"Linelength", 12}}) {
        EXPECT_EQ(ini.readInteger("Flex", c.key, 10000), c.expected) << c.key;
    }
    EXPECT_EQ(privateProfileInteger("-5", 1), -5);
    // The 0x prefix switches to hexadecimal: 1 * 16 + 15 = 31.
    EXPECT_EQ(privateProfileInteger("0x1F", 1), 31);
    // Text made of blanks counts as empty and gives the default, not the 0 that unreadable text
    // gives.
    EXPECT_EQ(privateProfileInteger("  ", 7), 7);

    // Lines come back trimmed at both ends but otherwise raw: quotes, the repeated key and the
    // line without an equals sign stay, while the blank line before the next section is left out.
    EXPECT_EQ(ini.sectionLines("flex"),
              QStringList({"Color = 2", "Camera=\"QM150 Camera 1\"", "Camera=second one is ignored",
                           "garbage line without equals", "Drvindex=abc", "Linelength=12abc", "Empty="}));
    EXPECT_TRUE(ini.sectionLines("Target").isEmpty());
    EXPECT_FALSE(ini.sectionExists("Target"));
}

TEST(IniFile, MissingFileReadsAsDefaults)
{
    const IniFile ini(flexIni());
    EXPECT_EQ(ini.readInteger("Flex", "Method", 1), 1);
    EXPECT_EQ(ini.readString("Flex", "Camera", ""), "");
    EXPECT_TRUE(ini.sectionLines("Flex").isEmpty());
}

TEST(IniFile, WritesReplaceInPlaceAndKeepEveryOtherLine)
{
    test::writeFile(flexIni(), kFlex);
    IniFile ini(flexIni());
    ASSERT_TRUE(ini.writeInteger("flex", "COLOR", 3));            // replaced, key spelling kept
    ASSERT_TRUE(ini.writeString("Flex", "Method", "9"));          // new key at the end of its section
    ASSERT_TRUE(ini.writeString("Custom2", "Name", "Mine\nTwo")); // new section at the end, one line
    // The replaced line is written anew without its blanks, "  Color = 2  " becoming "Color=3".
    // Method goes above the blank line that separates the sections, and the new section brings a
    // blank line of its own. Added lines take the CRLF of the file.
    EXPECT_EQ(test::readFile(flexIni()),
              "; written by hand\r\n"
              "[Flex]\r\n"
              "Color=3\r\n"
              "Camera=\"QM150 Camera 1\"\r\n"
              "Camera=second one is ignored\r\n"
              "garbage line without equals\r\n"
              "Drvindex=abc\r\n"
              "Linelength=12abc\r\n"
              "Empty=\r\n"
              "Method=9\r\n"
              "\r\n"
              "[Custom1]\r\n"
              "Name=A very long custom plate type name\r\n"
              "Algorithmus=$FFFF\r\n"
              "\r\n"
              "[Custom2]\r\n"
              "Name=Mine Two\r\n");
    EXPECT_EQ(ini.readInteger("Flex", "Color", 4), 3);
}

TEST(IniFile, AWriteKeepsTheFilesEncodingAndLineEndsAndAnUnchangedValueIsNotWritten)
{
    // The NUL is added as a separate QByteArray because a string literal would end at it. With no
    // section to be found, the write appends: one line end closes the last garbage line, a second
    // makes the blank line, and the new last line stays without an end, as the file had none.
    const QByteArray garbage = QByteArray("\x01\xfe\x80garbage\r\n") + QByteArray(1, '\0') + "\xff";
    const std::tuple<const char*, QByteArray, QByteArray> cases[] = {
        // name, the file, the file after Color=3
        {"ANSI bytes, CRLF", "[Flex]\r\nName=M\xfcller \xa9\r\nColor=2\r\n",
         "[Flex]\r\nName=M\xfcller \xa9\r\nColor=3\r\n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF[Flex]\nName=M\xc3\xbcller\nColor=2\n",
         "\xEF\xBB\xBF[Flex]\nName=M\xc3\xbcller\nColor=3\n"},
        {"no final line end", "[Flex]\r\nColor=2", "[Flex]\r\nColor=3"},
        {"bytes that are no ini file", garbage, garbage + "\r\n\r\n[Flex]\r\nColor=3"},
    };
    for (const auto& [name, before, after] : cases) {
        SCOPED_TRACE(name);
        test::writeFile(flexIni(), before);
        IniFile ini(flexIni());
        if (before.contains("Color=2")) {
            // The value it holds, or a spelling that reads the same: nothing is written.
            ScopedWriteFault refused(EROFS, "Flex.ini");
            // A write attempt would fail under the fault and return false, so true here shows that
            // none was made.
            EXPECT_TRUE(ini.writeInteger("flex", "color", 2));
            // Trimmed and stripped of its quotes this reads as 2, the value already stored.
            EXPECT_TRUE(ini.writeString("Flex", "Color", " \"2\" "));
        }
        EXPECT_EQ(test::readFile(flexIni()), before);
        ASSERT_TRUE(ini.writeInteger("Flex", "Color", 3));
        EXPECT_EQ(test::readFile(flexIni()), after);
    }
}

TEST(IniFile, AMissingFileIsCreatedOnWrite)
{
    IniFile ini(flexIni());
    ASSERT_TRUE(ini.writeInteger("Flex", "Pixelperinch334", 10000));
    // A new file gets plain LF line ends and no blank line ahead of its first section.
    EXPECT_EQ(test::readFile(flexIni()), "[Flex]\nPixelperinch334=10000\n");
}

TEST(IniFile, TwoWritersTakingTurnsKeepEachOthersValues)
{
    IniFile first(flexIni());
    IniFile second(flexIni());
    EXPECT_EQ(second.readInteger("Flex", "Method", 1), 1);  // second has read the missing file
    ASSERT_TRUE(first.writeInteger("Flex", "Method", 5));
    // The view that second read earlier is out of date by now. Writing from it would drop
    // Method=5, so the write has to take in the current file first.
    ASSERT_TRUE(second.writeInteger("Flex", "Color", 1));
    ASSERT_TRUE(first.writeString("Custom1", "Name", "Mine"));
    // Reads must notice foreign changes too: first never wrote Color, and second wrote neither
    // Method nor Name.
    for (const IniFile* ini : {&first, &second}) {
        EXPECT_EQ(ini->readInteger("Flex", "Method", 1), 5);
        EXPECT_EQ(ini->readInteger("Flex", "Color", 4), 1);
        EXPECT_EQ(ini->readString("Custom1", "Name", ""), "Mine");
    }
}

TEST(IniFile, ProcessesWritingAtOnceLoseNothing)
{
    std::vector<pid_t> children;
    for (int w = 0; w < 4; ++w) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            IniFile own(flexIni());
            for (int v = 0; v < 25; ++v)
                own.writeInteger(QStringLiteral("Custom%1").arg(w + 1), QStringLiteral("Key%1").arg(v), v);
            // Leaves without running the exit handlers and test teardown that the child inherited
            // from its parent.
            _exit(0);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children)
        ASSERT_EQ(waitpid(pid, nullptr, 0), pid);
    const IniFile fresh(flexIni());
    // The keys within a section differ, so one lost update would show as fewer than 25 lines.
    for (int w = 1; w <= 4; ++w)
        EXPECT_EQ(fresh.sectionLines(QStringLiteral("Custom%1").arg(w)).size(), 25) << w;
}

TEST(IniFile, AWriteThatFailsReportsFalseAndLeavesTheFileAsItWas)
{
    test::writeFile(flexIni(), kFlex);
    IniFile ini(flexIni());
    {
        ScopedWriteFault fault(EROFS, "Flex.ini");
        EXPECT_FALSE(ini.writeInteger("Flex", "Color", 0));
        // The refused 0 must not stay behind in memory, where it would differ from the file.
        EXPECT_EQ(ini.readInteger("Flex", "Color", 4), 2);
    }
    EXPECT_EQ(test::readFile(flexIni()), kFlex);
    EXPECT_EQ(QDir::current().entryList(QDir::Files), QStringList({"Flex.ini"}));  // no temporary left
    // Missing folders are not created by a write; it fails instead.
    EXPECT_FALSE(IniFile(QDir::current().absoluteFilePath("no/such/folder/Flex.ini")).writeInteger("Flex", "A", 1));
}

TEST(IniFile, SuppliedFilesAreFoundWhateverTheCaseOfTheirName)
{
    test::writeFile(QDir::current().absoluteFilePath("LOOKUP.INI"), "[Film Neg]\nLookUp_500=480\n");
    // The file name, the section and the key each differ in case from what is on disk.
    EXPECT_EQ(iniFile("Lookup.ini").readInteger("FILM NEG", "lookup_500", 500), 480);
    // Comparing addresses shows that a bare name and the absolute path lead to one shared
    // instance.
    EXPECT_EQ(&iniFile("Lookup.ini"), &iniFile(QDir::current().absoluteFilePath("LOOKUP.INI")));
}

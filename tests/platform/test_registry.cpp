/*
 * Checks a registry kept in text files in the .reg format, one file per root key. RegKey is a
 * handle to one key, while RegistryFile is a store over one file. Tests often write through one
 * instance and read through a fresh one, so that what reached the disk is what counts. Instances
 * may share a file, so writes have to merge with foreign changes and reads have to notice them. A
 * write that fails raises RegistryError and leaves the file as it was; lines that cannot be read
 * are saved in a copy and announced through a reporter function.
 */
#include "platform/atomicfile.h"
#include "platform/registry.h"
#include "platform/registryformat.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

using namespace corvala;

namespace {
// Written without root and without a leading backslash; the root is passed separately as the HKEY
// argument.
const QString kKey = QStringLiteral("Software\\tolvane\\CorvalaFlexo");

QString hklmPath()
{
    return registryFilePath(HKEY_LOCAL_MACHINE);
}
}  // namespace

TEST(RegistryPlaces, EnvironmentFolderHoldsBothRootsAndIsReadOnEveryOpen)
{
    EXPECT_EQ(registryFilePath(HKEY_LOCAL_MACHINE), QDir(test::registryDir()).absoluteFilePath("HKLM.reg"));
    EXPECT_EQ(registryFilePath(HKEY_CURRENT_USER), QDir(test::registryDir()).absoluteFilePath("HKCU.reg"));

    const QString moved = test::scratchDir("moved");
    qputenv("CORVALAFLEXO_REGISTRY", moved.toUtf8());
    // No store is reopened by hand after the variable changes, so the new folder has to be picked
    // up by the open itself.
    RegKey::openForWrite(HKEY_CURRENT_USER, "Software\\X").setDword("A", 1);
    EXPECT_TRUE(QFile::exists(moved + "/HKCU.reg"));

    // Without the variable the two roots part ways: the machine root lies below the program
    // folder, the user root below the configuration folder.
    qunsetenv("CORVALAFLEXO_REGISTRY");
    const QString config = test::scratchDir("config");
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    EXPECT_EQ(registryFilePath(HKEY_LOCAL_MACHINE), test::homeDir() + "/registry/HKLM.reg");
    EXPECT_EQ(registryFilePath(HKEY_CURRENT_USER), config + "/CorvalaFlexo/HKCU.reg");
    qunsetenv("XDG_CONFIG_HOME");
}

TEST(Registry, EveryTypeSurvivesTheFileAndNamesIgnoreCase)
{
    {
        // The leading backslash is dropped: the values are read back below under the path without
        // it.
        const RegKey key = RegKey::openForWrite(HKEY_LOCAL_MACHINE, "\\" + kKey);
        key.setString("Deviceserial", "C:\\dir \"quoted\" \u00e9");
        // The variable reference is stored and returned as text and is not expanded.
        key.setValue("Path", RegValue::string("%HOME%\\x", REG_EXPAND_SZ));
        // Negative numbers are kept as 32-bit two's complement: 0x100000000 - 0x64 = 0xFFFFFF9C.
        key.setDword("Left", 0xFFFFFF9C);  // -100 as stored
        key.setBinary("LANGUAGE", "2");
        key.setString("Memo", "line 1\r\nline 2");
        // At three characters per byte this is about 300 characters, enough to make the writer
        // wrap the line, which is checked at the end of the test.
        key.setBinary("Long", QByteArray(100, '\x7f'));
        // The empty name stands for the default value of the key.
        key.setString("", "default value");
    }
    RegistryFile fresh(HKEY_LOCAL_MACHINE, hklmPath());  // reads only the file
    const QString lower = kKey.toLower();
    EXPECT_EQ(fresh.value(lower, "DEVICESERIAL"), RegValue::string("C:\\dir \"quoted\" \u00e9"));
    EXPECT_EQ(fresh.value(lower, "path"), RegValue::string("%HOME%\\x", REG_EXPAND_SZ));
    EXPECT_EQ(fresh.value(lower, "left"), RegValue::dword(0xFFFFFF9C));
    EXPECT_EQ(fresh.value(lower, "language"), RegValue::binary("2"));
    EXPECT_EQ(fresh.value(lower, "memo"), RegValue::string("line 1\r\nline 2"));
    EXPECT_EQ(fresh.value(lower, "long"), RegValue::binary(QByteArray(100, '\x7f')));
    EXPECT_EQ(fresh.value(lower, ""), RegValue::string("default value"));
    // Case is preserved as first written.
    EXPECT_EQ(fresh.valueNames(lower),
              QStringList({"Deviceserial", "Path", "Left", "LANGUAGE", "Memo", "Long", ""}));

    const QByteArray file = test::readFile(hklmPath());
    // Backslashes are doubled, quotes get a backslash, and the accented letter is written as
    // UTF-8, the two bytes c3 a9.
    EXPECT_TRUE(file.startsWith("Windows Registry Editor Version 5.00\n\n"
                                "[HKEY_LOCAL_MACHINE\\Software\\tolvane\\CorvalaFlexo]\n"
                                "\"Deviceserial\"=\"C:\\\\dir \\\"quoted\\\" \xc3\xa9\"\n"));
    EXPECT_TRUE(file.contains("\"Left\"=dword:ffffff9c\n"));
    // Binary data is written as hexadecimal byte codes; the character 2 has the code 0x32.
    EXPECT_TRUE(file.contains("\"LANGUAGE\"=hex:32\n"));
    EXPECT_TRUE(file.contains("\"Long\"=hex:7f,7f,"));
    // A wrapped line ends in a comma and a backslash, and the next one is indented by two blanks.
    EXPECT_TRUE(file.contains(",\\\n  7f,"));
}

TEST(Registry, OpeningForReadingNeedsTheKeyAndOpeningForWritingCreatesIt)
{
    // A missing key gives an empty result here rather than an exception.
    EXPECT_FALSE(RegKey::openReadOnly(HKEY_CURRENT_USER, "Software\\Brennholt\\CorvalaFlexo\\Window\\FrmGrid"));
    // The handle is dropped at once: opening alone must already create the key in the file, which
    // a second store then reads.
    RegKey::openForWrite(HKEY_CURRENT_USER, "\\Software\\Brennholt\\CorvalaFlexo\\Window\\FrmGrid");

    RegistryFile other(HKEY_CURRENT_USER, registryFilePath(HKEY_CURRENT_USER));
    EXPECT_TRUE(other.keyExists("software\\brennholt\\corvalaflexo\\window\\frmgrid"));
    EXPECT_TRUE(other.keyExists("Software\\Brennholt"));  // parents exist
    // Matching goes by complete key names, so the mere beginning of CorvalaFlexo is no key.
    EXPECT_FALSE(other.keyExists("Software\\Brennholt\\Corvala"));
    EXPECT_TRUE(other.valueNames("Software\\Brennholt\\CorvalaFlexo\\Window\\FrmGrid").isEmpty());
    const auto key = RegKey::openReadOnly(HKEY_CURRENT_USER, "Software\\Brennholt\\CorvalaFlexo\\Window\\FrmGrid");
    ASSERT_TRUE(key);
    // A value that does not exist has the type REG_NONE.
    EXPECT_EQ(key->valueType("Left"), REG_NONE);
    EXPECT_THROW(key->setDword("Left", 1), RegistryError);  // opened read-only
}

TEST(Registry, ValuesAreEnumeratedTypedAndDeleted)
{
    const RegKey key = RegKey::openForWrite(HKEY_LOCAL_MACHINE, kKey);
    key.setString("A", "x");
    key.setDword("B", 2);
    key.setString("a", "replaced");  // same value, name kept
    EXPECT_EQ(key.valueNames(), QStringList({"A", "B"}));
    EXPECT_EQ(key.valueType("b"), REG_DWORD);
    EXPECT_EQ(key.value("A")->text, "replaced");
    // The result tells whether there was a value to delete, so the second call returns false.
    EXPECT_TRUE(key.deleteValue("a"));
    EXPECT_FALSE(key.deleteValue("a"));
    RegistryFile fresh(HKEY_LOCAL_MACHINE, hklmPath());
    EXPECT_EQ(fresh.valueNames(kKey), QStringList({"B"}));
}

TEST(Registry, TwoWritersTakingTurnsKeepEachOthersValues)
{
    RegistryFile first(HKEY_LOCAL_MACHINE, hklmPath());
    RegistryFile second(HKEY_LOCAL_MACHINE, hklmPath());
    // The read gives second a view of the empty state, which the next write by first makes
    // outdated.
    ASSERT_FALSE(second.value(kKey, "View0"));  // the second instance has read the (empty) file
    first.setValue(kKey, "View0", RegValue::binary("1"));
    second.setValue(kKey, "View1", RegValue::binary("0"));
    first.setValue(kKey, "User", RegValue::binary("Ann"));
    // The deletion has to last: neither the following write nor the other instance may bring View1
    // back.
    second.deleteValue(kKey, "View1");
    second.setValue(kKey, "Expert", RegValue::binary("1"));

    for (RegistryFile* store : {&first, &second}) {
        EXPECT_EQ(store->value(kKey, "View0"), RegValue::binary("1"));
        EXPECT_EQ(store->value(kKey, "User"), RegValue::binary("Ann"));
        EXPECT_EQ(store->value(kKey, "Expert"), RegValue::binary("1"));
        EXPECT_FALSE(store->value(kKey, "View1"));
    }
}

TEST(Registry, ProcessesWritingAtOnceLoseNothing)
{
    constexpr int kWriters = 4;
    constexpr int kValues = 25;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each child opens a store of its own after the fork, so the file is the one thing the
            // writers share.
            RegistryFile own(HKEY_LOCAL_MACHINE, hklmPath());
            for (int v = 0; v < kValues; ++v)
                own.setValue(kKey, QStringLiteral("W%1V%2").arg(w).arg(v), RegValue::dword(quint32(v)));
            // Ends the child without running the exit handlers and test teardown inherited from
            // the parent.
            _exit(0);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A child that crashed or ended with an error would otherwise show up merely as missing
        // values.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    RegistryFile fresh(HKEY_LOCAL_MACHINE, hklmPath());
    // The names W0V0 to W3V24 are distinct, so 4 * 25 = 100 values must be there.
    EXPECT_EQ(fresh.valueNames(kKey).size(), kWriters * kValues);
}

TEST(Registry, MalformedLinesAreSkippedAndEverythingElseIsKept)
{
    // The bad lines fail in different ways: a value ahead of any key, a missing closing quote,
    // digits that are not hexadecimal in a dword and in a byte list, and a name without quotes.
    // Good lines stand between and after them, so a reader that gave up at the first bad line
    // would be noticed.
    test::writeFile(hklmPath(),
                    "Windows Registry Editor Version 5.00\r\n\r\n"
                    "; a comment\r\n"
                    "\"Orphan\"=\"before any key\"\r\n"
                    "[HKEY_LOCAL_MACHINE\\Software\\tolvane\\CorvalaFlexo]\r\n"
                    "\"Good\"=\"yes\"\r\n"
                    "\"Broken\"=\"no closing quote\r\n"
                    "\"BadDword\"=dword:xyz\r\n"
                    "\"BadHex\"=hex:1,zz\r\n"
                    "NoQuotes=1\r\n"
                    "\"Multi\"=hex(7):41,00,00,00,00,00\r\n"
                    "\"Wrapped\"=hex:01,02,\\\r\n"
                    "  03\r\n"
                    "[HKEY_CLASSES_ROOT\\Other]\r\n"
                    "\"Foreign\"=\"x\"\r\n"
                    "[HKLM\\Software\\Short]\r\n"
                    "\"Count\"=dword:0000000a\r\n");
    RegistryFile store(HKEY_LOCAL_MACHINE, hklmPath());
    EXPECT_EQ(store.valueNames(kKey), QStringList({"Good", "Multi", "Wrapped"}));
    // The backslash joins the indented next line to the list, giving the bytes 1, 2 and 3.
    EXPECT_EQ(store.value(kKey, "Wrapped"), RegValue::binary(QByteArray("\x01\x02\x03")));
    // The 7 in hex(7) is the type number, and it is kept along with the raw bytes.
    EXPECT_EQ(store.value(kKey, "Multi")->type, RegType(7));
    // The short root name HKLM is accepted too, and the dword digits are hexadecimal: 0000000a is
    // 10.
    EXPECT_EQ(store.value("Software\\Short", "Count"), RegValue::dword(10));
    // That key belongs to another root, so this store does not show it.
    EXPECT_FALSE(store.keyExists("Other"));

    // A write keeps every value that was understood, the other type included.
    store.setValue(kKey, "New", RegValue::string("v"));
    RegistryFile fresh(HKEY_LOCAL_MACHINE, hklmPath());
    EXPECT_EQ(fresh.valueNames(kKey), QStringList({"Good", "Multi", "Wrapped", "New"}));
    // The length is given because the data contains NULs, at the first of which a plain literal
    // would end.
    EXPECT_EQ(fresh.value(kKey, "Multi")->bytes, QByteArray("A\0\0\0\0\0", 6));
    EXPECT_EQ(fresh.value("Software\\Short", "Count"), RegValue::dword(10));
}

TEST(Registry, AWriteThatCannotBeStoredRaisesTheSystemMessageAndLosesNothing)
{
    // Opened before the fault is set, because opening for writing raises an error itself while the
    // file cannot be written.
    const RegKey key = RegKey::openForWrite(HKEY_LOCAL_MACHINE, kKey);
    key.setString("Kept", "1");
    const QByteArray before = test::readFile(hklmPath());
    {
        ScopedWriteFault fault(EACCES, "HKLM.reg");
        // Caught by hand because the code, the message and the file name of the error are
        // compared, which EXPECT_THROW does not allow.
        try {
            key.setString("Lost", "2");
            ADD_FAILURE() << "no error raised";
        } catch (const RegistryError& e) {
            EXPECT_EQ(e.code(), EACCES);
            EXPECT_EQ(e.message(), "Permission denied");
            EXPECT_EQ(e.file(), hklmPath());
        }
        // The key already exists, yet opening it for writing still reports that the file cannot be
        // written.
        EXPECT_THROW(RegKey::openForWrite(HKEY_LOCAL_MACHINE, kKey), RegistryError);
        EXPECT_THROW(RegKey::openForWrite(HKEY_LOCAL_MACHINE, "Software\\New"), RegistryError);
        EXPECT_THROW(key.deleteValue("Kept"), RegistryError);
        // HKCU is another file and still writable.
        EXPECT_NO_THROW(RegKey::openForWrite(HKEY_CURRENT_USER, kKey).setDword("X", 1));
        // Reads go on.
        EXPECT_EQ(key.value("Kept")->text, "1");
        // The refused value must not linger in memory either.
        EXPECT_FALSE(key.value("Lost"));
    }
    EXPECT_EQ(test::readFile(hklmPath()), before);
    // HKCU.reg comes from the write to the other root above; a temporary file left by a failed
    // write would show up in this list.
    EXPECT_EQ(QDir(test::registryDir()).entryList(QDir::Files), QStringList({"HKCU.reg", "HKLM.reg"}));
}

// A start and end that change nothing must leave the files alone: a full
// disk would otherwise keep the program from starting at all.
TEST(Registry, AValueStoredAsItStandsLeavesTheFileUntouched)
{
    const RegKey key = RegKey::openForWrite(HKEY_LOCAL_MACHINE, kKey);
    key.setString("Version", "3.1");
    key.setDword("Left", 10);
    // The stamp is compared besides the bytes, since equal bytes alone would not show that the
    // file had been rewritten.
    const FileStamp before = FileStamp::of(hklmPath());
    const QByteArray bytes = test::readFile(hklmPath());
    {
        ScopedWriteFault fault(ENOSPC, "HKLM.reg");
        EXPECT_NO_THROW(key.setString("Version", "3.1"));
        EXPECT_NO_THROW(key.setDword("Left", 10));
        // A changed value does need a write. The error proves that the fault is active, and so
        // that the two calls above wrote nothing.
        EXPECT_THROW(key.setDword("Left", 11), RegistryError);
    }
    EXPECT_EQ(FileStamp::of(hklmPath()), before);
    EXPECT_EQ(test::readFile(hklmPath()), bytes);
}

TEST(Registry, TemporaryFilesOfUnfinishedWritesAreRemoved)
{
    RegKey::openForWrite(HKEY_CURRENT_USER, kKey).setDword("Left", 1);
    const QString file = registryFilePath(HKEY_CURRENT_USER);
    // Temporary files carry the file's name, a dot and six characters; the second one is the
    // unfilled pattern as mkstemp takes it.
    for (const char* tail : {".a1B2c3", ".XXXXXX"})
        test::writeFile(file + tail, "half a file");
    // This is a kept copy of a damaged file and not a leftover, so the clean-up must pass it by.
    test::writeFile(file + ".bad", "kept damage");
    registryFile(HKEY_CURRENT_USER).removeStaleTemporaries();
    EXPECT_EQ(QDir(test::registryDir()).entryList(QDir::Files), QStringList({"HKCU.reg", "HKCU.reg.bad"}));
}

TEST(Registry, ChangesMadeBehindTheStoresBackAreSeen)
{
    RegistryFile store(HKEY_LOCAL_MACHINE, hklmPath());
    store.setValue(kKey, "A", RegValue::dword(1));
    EXPECT_EQ(store.value(kKey, "A"), RegValue::dword(1));
    // Replaces the file directly, past the store, and without the header line, which is not needed
    // for reading.
    test::writeFile(hklmPath(), "[HKEY_LOCAL_MACHINE\\" + kKey.toUtf8() + "]\n\"A\"=dword:00000002\n");
    EXPECT_EQ(store.value(kKey, "A"), RegValue::dword(2));
    QFile::remove(hklmPath());
    // Once the file is gone the store must read as empty and not go on serving the values it
    // remembers.
    EXPECT_FALSE(store.value(kKey, "A"));
}

TEST(Registry, BinaryTextsKeepEveryCharacter)
{
    EXPECT_EQ(textToRegistryBytes("2.5"), QByteArray("2.5"));  // one byte per character
    // These letters do not fit into one byte each, so the pair of functions must use a longer form
    // and recognise it again.
    EXPECT_EQ(registryBytesToText(textToRegistryBytes(QString::fromUtf8("Иван"))), QString::fromUtf8("Иван"));
    // A lone e9 at the end is not valid UTF-8, so the bytes are taken as one character each.
    EXPECT_EQ(registryBytesToText(QByteArray("caf\xe9")), QString::fromLatin1("caf\xe9"));  // old ANSI bytes
}

TEST(Registry, StoredTextsRoundTripCharacterForCharacter)
{
    // These texts are easily damaged by encoding: a leading U+FEFF may be swallowed as a
    // byte-order mark, a trailing NUL mistaken for the terminator, and a lone surrogate replaced
    // because UTF-8 cannot express it.
    const QString texts[] = {
        QString(QChar(0xFEFF)) + "AB",             // reads as the bytes ff,fe
        QString(QChar(0xFFFE)) + "AB",             // fe,ff
        QString("ends in NUL") + QChar(0),         //
        QString("two NULs") + QChar(0) + QChar(0), //
        QString(QChar(0xD800)) + "lone surrogate", //
        QString("line\r\nbreak\ttab"),             //
        QString()};
    // The second pass stores the same texts under the same names with the other type, so it also
    // covers replacing a value whose text stays equal.
    for (RegType type : {REG_SZ, REG_EXPAND_SZ}) {
        {
            RegistryFile store(HKEY_LOCAL_MACHINE, hklmPath());
            for (int i = 0; i < int(std::size(texts)); ++i)
                store.setValue(kKey, QString("T%1").arg(i), RegValue::string(texts[i], type));
            store.setValue(kKey, "Other", RegValue::dword(1));  // a later write keeps them as they are
        }
        RegistryFile fresh(HKEY_LOCAL_MACHINE, hklmPath());
        for (int i = 0; i < int(std::size(texts)); ++i)
            EXPECT_EQ(fresh.value(kKey, QString("T%1").arg(i)), RegValue::string(texts[i], type)) << type << " " << i;
    }
    // A hand-written value that starts with ff,fe is a character, not a byte-order mark.
    test::writeFile(hklmPath(), "[HKEY_LOCAL_MACHINE\\" + kKey.toUtf8() + "]\n\"H\"=hex(2):ff,fe,41,00,00,00\n");
    RegistryFile store(HKEY_LOCAL_MACHINE, hklmPath());
    // The six bytes are three UTF-16 units, low byte first: U+FEFF, the letter A and the
    // terminator, which is dropped.
    EXPECT_EQ(store.value(kKey, "H")->text, QString(QChar(0xFEFF)) + "A");
}

TEST(Registry, NamesWithLineBreaksAreRefusedAndNothingIsWritten)
{
    RegistryFile store(HKEY_LOCAL_MACHINE, hklmPath());
    // Gives the file some content, so that the comparison at the end is not made between two empty
    // results.
    store.setValue(kKey, "Kept", RegValue::dword(1));
    const QByteArray before = test::readFile(hklmPath());
    // A name takes up part of a single line in the file, so a line break in it would split the
    // entry and it could not be read back. Values may contain line breaks; names of values and
    // keys may not.
    EXPECT_THROW(store.setValue(kKey, "two\nlines", RegValue::dword(2)), RegistryError);
    EXPECT_THROW(store.setValue(kKey, "return\r", RegValue::dword(2)), RegistryError);
    EXPECT_THROW(store.setValue("Software\nX", "V", RegValue::dword(2)), RegistryError);
    EXPECT_THROW(store.createKey("Software\\a\r\nb"), RegistryError);
    // The refusal must also hold on the way through RegKey and not just on the store itself.
    EXPECT_THROW(RegKey::openForWrite(HKEY_LOCAL_MACHINE, "Software\\x\ny"), RegistryError);
    EXPECT_EQ(test::readFile(hklmPath()), before);
}

TEST(Registry, AWriteOverUnreadableLinesKeepsTheFileAsItWasAndTellsItOnce)
{
    // Returning true means the text was taken, so reports still waiting from before are used up
    // here and do not add to the count below.
    setRegistryDamageReporter([](const QString&) { return true; });  // what earlier tests left
    QStringList told;
    bool logOpen = false;
    // Returns false as long as the log is closed; such a report has to be kept and offered again
    // later.
    setRegistryDamageReporter([&](const QString& text) {
        if (logOpen)
            told << text;
        return logOpen;
    });
    const QByteArray damaged = "[HKEY_LOCAL_MACHINE\\" + kKey.toUtf8()
                               + "]\n\"Good\"=\"yes\"\n\"Broken\"=dword:xyz\ngarbage\n";
    test::writeFile(hklmPath(), damaged);
    RegistryFile store(HKEY_LOCAL_MACHINE, hklmPath());
    EXPECT_EQ(store.value(kKey, "Good")->text, "yes");
    EXPECT_FALSE(QFile::exists(hklmPath() + ".bad"));  // reading alone changes nothing

    // The rewritten file holds just what was understood, so the damaged bytes are copied aside
    // before the first write drops them.
    store.setValue(kKey, "New", RegValue::dword(1));
    EXPECT_EQ(test::readFile(hklmPath() + ".bad"), damaged);
    EXPECT_TRUE(told.isEmpty());  // the log could not take it yet
    logOpen = true;
    // This write brings the waiting report to the reporter again, which now accepts it; it arrives
    // once, not once per write.
    store.setValue(kKey, "Newer", RegValue::dword(2));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(hklmPath() + ".bad"));
    EXPECT_EQ(store.valueNames(kKey), QStringList({"Good", "New", "Newer"}));

    // The same damage written again (a stale copy put back) is not told twice;
    // another one gets its own copy.
    test::writeFile(hklmPath(), damaged);
    store.setValue(kKey, "Again", RegValue::dword(3));
    // The bytes equal the copy already kept, so there is neither a new copy nor a new report.
    EXPECT_EQ(told.size(), 1);
    test::writeFile(hklmPath(), damaged + "more garbage\n");
    store.setValue(kKey, "Again", RegValue::dword(3));
    EXPECT_EQ(told.size(), 2);
    // Damage that differs gets the next free name, so the first copy is not overwritten.
    EXPECT_TRUE(QFile::exists(hklmPath() + ".bad.2"));
    // The reporter refers to local variables of this test and must be taken out before they go out
    // of scope.
    setRegistryDamageReporter({});
}

TEST(Registry, AValueOverOneMegabyteIsNotReadAndToldOnceAndAWriteKeepsTheFileAside)
{
    QStringList told;
    setRegistryDamageReporter([&](const QString& text) {
        told << text;
        return true;
    });
    // Each character takes two bytes in UTF-16, so for a limit of n bytes these n / 2 + 1
    // characters need n + 2. The text in `fits` needs no more than n and must still be accepted.
    const QByteArray big(regformat::kLargestValueBytes / 2 + 1, 'x');  // UTF-16: just over the limit
    const QByteArray fits(regformat::kLargestValueBytes / 2, 'y');
    // The small values before and after show that skipping the large ones does not disturb their
    // neighbours. The digits of Blob form one unbroken run, five times as long as the limit.
    const QByteArray file = "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\" + kKey.toUtf8()
                            + "]\n\"Before\"=\"1\"\n\"Huge\"=\"" + big + "\"\n\"Fits\"=\"" + fits
                            + "\"\n\"Blob\"=hex:" + QByteArray(5 * regformat::kLargestValueBytes, '0')
                            + "\n\"After\"=dword:00000002\n";
    test::writeFile(hklmPath(), file);
    RegistryFile store(HKEY_LOCAL_MACHINE, hklmPath());
    EXPECT_FALSE(store.value(kKey, "Huge"));
    EXPECT_FALSE(store.value(kKey, "Blob"));
    EXPECT_EQ(store.value(kKey, "Fits")->text.size(), fits.size());
    EXPECT_EQ(store.valueNames(kKey), QStringList({"Before", "Fits", "After"}));
    // The first read already announces both skipped values, in the order they have in the file.
    // The later reads add no further reports.
    ASSERT_EQ(told.size(), 2) << told.join('\n').toStdString();
    EXPECT_TRUE(told[0].contains("\"Huge\"") && told[0].contains(QDir::toNativeSeparators(hklmPath())));
    EXPECT_TRUE(told[1].contains("\"Blob\""));
    EXPECT_FALSE(QFile::exists(hklmPath() + ".bad")) << "reading alone changes nothing";

    store.setValue(kKey, "New", RegValue::dword(3));
    EXPECT_EQ(test::readFile(hklmPath() + ".bad"), file);
    // The y characters take one byte each in the file, so a size just above theirs shows that Huge
    // and Blob are no longer in it.
    EXPECT_LT(test::readFile(hklmPath()).size(), fits.size() + 1000);
    // The third report is about the copy set aside by the write; the skipped values are not
    // announced again.
    ASSERT_EQ(told.size(), 3);
    EXPECT_TRUE(told[2].contains(hklmPath() + ".bad"));
    // Removes the reporter while the list it refers to still exists.
    setRegistryDamageReporter({});
}

TEST(Registry, AWriteTurnsOnlyTheKeyItChangesIntoTextAgain)
{
    RegistryFile store(HKEY_LOCAL_MACHINE, hklmPath());
    for (int key = 0; key < 50; ++key)
        for (int value = 0; value < 20; ++value)
            store.setValue(QStringLiteral("Software\\K%1").arg(key), QStringLiteral("V%1").arg(value),
                           RegValue::string(QString(200, QChar('a' + value))));
    // The counter keeps running across the 1000 writes above, so the test compares the difference
    // from here on.
    const quint64 serialized = regformat::keysSerialized();
    store.setValue("Software\\K7", "V3", RegValue::dword(7));
    store.setValue("Software\\K7", "V4", RegValue::dword(8));
    // Two writes to one key turn that key into text twice. Rebuilding all 50 keys at each write
    // would add 100.
    EXPECT_EQ(regformat::keysSerialized() - serialized, 2u);

    // What another writer stored meanwhile is read again and kept.
    RegistryFile other(HKEY_LOCAL_MACHINE, hklmPath());
    // Changes a key that store has already held as text, so its next write must not put the old
    // text of K9 back.
    other.setValue("Software\\K9", "V0", RegValue::dword(9));
    store.setValue("Software\\K7", "V5", RegValue::dword(10));
    RegistryFile fresh(HKEY_LOCAL_MACHINE, hklmPath());
    EXPECT_EQ(fresh.value("Software\\K9", "V0")->number, 9u);
    EXPECT_EQ(fresh.value("Software\\K7", "V5")->number, 10u);
    EXPECT_EQ(fresh.value("Software\\K7", "V3")->number, 7u);
    // The last value of the last key, untouched since the loop: 200 times the letter t, which is
    // 'a' + 19.
    EXPECT_EQ(fresh.value("Software\\K49", "V19")->text, QString(200, QChar('a' + 19)));
}

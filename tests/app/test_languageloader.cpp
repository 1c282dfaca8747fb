#include "app/containerform.h"
#include "app/frmsplash.h"
#include "app/formbase.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/languageloader.h"
#include "app/programwindows.h"
#include "app/qavdata_registry.h"
#include "app/startup.h"
#include "tests/support/windowstandins.h"
#include "lang/langdb.h"
#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "platform/programpaths.h"
#include "platform/startuplog.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace corvala;

namespace {
// A language database built from source lines (table, id, type, language, text).
void writeLanguageFixture(const QString& path, const QString& source)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QList<lang::LangRow> rows;
    QString error;
    ASSERT_TRUE(lang::parseLanguageSource(source, &rows, &error)) << error.toStdString();
    ASSERT_TRUE(lang::writeLanguageDatabase(path, rows, &error)) << error.toStdString();
}

QString fixtureDb()
{
    return test::scratchDir("lang") + "/l1.db";
}

void runSql(const QString& path, const QString& sql)
{
    {
        // The inner block ends the query and the database handle before removeDatabase(), as Qt
        // requires: a connection still in use must not be removed. The separate name keeps this
        // connection apart from the reader's.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
    }
    QSqlDatabase::removeDatabase("fixture");
}

QSqlDatabase openFixture(const QString& path)
{
    // Takes the existing connection when there is one, since adding a second under the same name
    // would replace the first and invalidate what still uses it. The tests remove it themselves
    // when they are done reading.
    QSqlDatabase db = QSqlDatabase::contains("reader") ? QSqlDatabase::database("reader")
                                                       : QSqlDatabase::addDatabase("QSQLITE", "reader");
    db.setDatabaseName(path);
    db.open();
    return db;
}

QString registryLanguage()
{
    QVariant value;
    RegReadValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "LANGUAGE", value);
    return value.toString();
}
}  // namespace

TEST(LanguageRules, TheCodePageDecidesOfferCharsetSignsAndCaptions)
{
    struct Case {
        int codePage;
        int systemLanguage;
        int charset;  // -1: unchanged
        int offered;
        // The 936 row spells this with a different character from the other rows, though they look
        // alike, so copying the string from one row to another can break the test.
        const char* micron;
        const char* squared;
        const char* german;
    };
    const Case cases[] = {{1252, 0, -1, 0, "µm", "²", "&Deutsch"},
                          {1251, 6, 204, 6, "µm", "2", "&German"},
                          {936, 7, 134, 7, "μm", "2", "&German"},
                          {932, 8, 128, 8, "µm", "²", "&German"}};
    for (const Case& c : cases) {
        const CodePageRules rules = RulesForCodePage(c.codePage);
        EXPECT_EQ(rules.systemLanguage, c.systemLanguage) << c.codePage;
        EXPECT_EQ(rules.charset ? int(*rules.charset) : -1, c.charset) << c.codePage;
        EXPECT_EQ(rules.offeredLanguage, c.offered) << c.codePage;
        EXPECT_EQ(rules.micron, QString::fromUtf8(c.micron)) << c.codePage;
        EXPECT_EQ(rules.squared, QString::fromUtf8(c.squared)) << c.codePage;
        EXPECT_EQ(rules.degree, "°");
        EXPECT_EQ(LanguageMenuCaption(2, c.codePage), QString::fromUtf8(c.german)) << c.codePage;
    }
    EXPECT_EQ(LanguageMenuCaption(3, 1252), QString::fromUtf8("E&spañol "));
    // The face depends on code page and language together: on 936 language 1 gets Tahoma and 7
    // gets Arial, while on 1252 language 1 gets Arial.
    EXPECT_EQ(FontFaceFor(936, 1), "Tahoma");
    EXPECT_EQ(FontFaceFor(936, 7), "Arial");
    EXPECT_EQ(FontFaceFor(1252, 1), "Arial");
    EXPECT_EQ(CodePageNeededBy(6), 1251);
    EXPECT_EQ(CodePageNeededBy(5), 0);
}

TEST(LanguageTables, DamagedTablesAreRefusedNeverHalfRead)
{
    const QString path = fixtureDb();
    // One control text and two messages of language 1. The empty third field is the type, left
    // blank for messages; #13#10 stands for a line break and is read back as a single newline.
    writeLanguageFixture(path, "L1\t6\t1\t1\tHelp\nL2\t5\t\t1\tA#13#10B\nL2\t1200\t\t1\tignored\n");
    QList<ControlText> controls;
    QList<MessageText> messages;
    ASSERT_TRUE(ReadControlTexts(openFixture(path), 1, &controls));
    ASSERT_EQ(controls.size(), 1);
    ASSERT_TRUE(ReadMessageTexts(openFixture(path), 1, &messages));
    ASSERT_EQ(messages.size(), 1);  // numbers of 1000 and above are not messages
    EXPECT_EQ(messages[0].text, "A\nB");

    // No message of the language at all (an unknown language code).
    EXPECT_FALSE(ReadMessageTexts(openFixture(path), 9, &messages));
    QSqlDatabase::removeDatabase("reader");

    // A number of zero or below gets the whole table refused, not just its row. The zero row is
    // deleted before the negative one goes in, so that each refusal has one cause.
    runSql(path, "insert into L2 values (0, 'zero', 1)");
    EXPECT_FALSE(ReadMessageTexts(openFixture(path), 1, &messages));
    runSql(path, "delete from L2 where nr = 0");
    runSql(path, "insert into L2 values (-4, 'negative', 1)");
    EXPECT_FALSE(ReadMessageTexts(openFixture(path), 1, &messages));
    // Rows of L1 without a numeric tag or type are passed over, the rest kept.
    runSql(path, "insert into L1 values ('six', 1, 'x', 1)");
    runSql(path, "insert into L1 values (7, 'caption', 'y', 1)");
    runSql(path, "insert into L1 values (NULL, 1, 'z', 1)");
    runSql(path, "insert into L1 values (8, NULL, 'w', 1)");
    ASSERT_TRUE(ReadControlTexts(openFixture(path), 1, &controls));
    // The list still held the row of the first read, so a size of one also shows that reading
    // replaces its content instead of adding to it.
    ASSERT_EQ(controls.size(), 1);
    EXPECT_EQ(controls[0].text, "Help");
    runSql(path, "drop table L2");
    EXPECT_FALSE(ReadMessageTexts(openFixture(path), 1, &messages));
    QSqlDatabase::removeDatabase("reader");
}

namespace {
class RecordingMeasuring : public StandInMeasuringWindow {};

class Loading : public ::testing::Test {
protected:
    // googletest runs the tests of a program in one process, where the language globals and a
    // request to end the program would carry over from the test before.
    void SetUp() override
    {
        resetProgramEndRequest();
        gsLangText.clear();
        gCharset = 0;
        gLanguage = 1;
        gCurrentJobId = 0;
    }
    void TearDown() override
    {
        // The windows go first, while the factory and dialogs of this fixture still exist; members
        // are destroyed after TearDown().
        FreeProgramWindows();
        qunsetenv("CORVALAFLEXO_CODEPAGE");
        resetProgramEndRequest();
    }
    // Starts the program's windows over a language database of `source`
    // (the built one when empty).
    bool start(const QString& source = {})
    {
        QDir().mkpath(paths::logDir());
        if (source.isEmpty())
            test::installLanguageDatabase();
        else
            writeLanguageFixture(paths::languageDir() + "/l1.db", source);
        StartupLog log;
        log.create();
        StartupServices services = BasicStartupServices();
        services.factory = &factory;
        // Fixed at no printer, so that the startup steps, and with them the log lines, do not
        // depend on the machine.
        services.printerCount = [] { return 0; };
        return RunWindowStartup(log, services);
    }
    QStringList logLines() const
    {
        return QString::fromUtf8(test::readFile(paths::programDir() + "/log.txt")).split('\n', Qt::SkipEmptyParts);
    }
    StandInWindowFactory factory;
    RecordingDialogs dialogs;
    ScopedDialogs scope{dialogs};
};

// The two languages differ in what they hold: the hint of tag 6 is in English alone, message 456
// in German alone. Switching from one to the other therefore shows which texts are replaced and
// which stay.
const char* const kGermanAndEnglish =
    "L1\t6\t1\t1\tHelpCaption\nL1\t6\t2\t1\tHelpHint\nL1\t6\t1\t2\tHilfe\n"
    "L1\t6010\t1\t1\t&File\nL1\t6010\t1\t2\t&Datei\n"
    "L2\t166\t\t1\tConfirm\nL2\t166\t\t2\tBestätigen\nL2\t552\t\t1\tStandard\nL2\t552\t\t2\tStandard\n"
    "L2\t456\t\t2\tNur deutsch\n";
}  // namespace

TEST_F(Loading, StartupLoadsTheRegistryLanguageIntoEveryWindow)
{
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "LANGUAGE", "2", RegBinaryText);
    ASSERT_TRUE(start(kGermanAndEnglish));
    EXPECT_EQ(gLanguage, 2);
    EXPECT_TRUE(FrmContainer->LanguageItem(2)->isChecked());
    EXPECT_EQ(FrmContainer->btnHelp->Caption(), "Hilfe");
    EXPECT_EQ(FrmContainer->findAction("File1")->text(), "&Datei");
    EXPECT_EQ(Windows().FrmConfirm->form()->windowTitle(), QString::fromUtf8("Bestätigen"));
    EXPECT_EQ(gsLangText[456], "Nur deutsch");
    // The toolkit's own dialogs speak the language too.
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), "Drucken");
    const QStringList lines = logLines();
    // Without report forms (no printer) their step and its line are left out.
    const QStringList expected{"--InitLanguage Registry: 2", "--CleanLang OK", "--LoadLanguage GetACP:1252",
                               "--LoadLanguage FONT set", "--Get QR Data L1...", "--Get QR Data L2...",
                               "--Get QR Data OK", "--Set FrmGrid...", "--Set FrmActSettings.FarbeGrp.Items...",
                               "--FrmCurve.sgCurveD...", "--FrmCurveMeas.sgCurveD...", "--FrmTarget.sgCurveD...",
                               "--FrmCustomer.sgCustomer...", "--FrmOrders.sgOrder...", "--FrmOptions.cbColor...",
                               "--FrmPreview.Caption...", "--gsSearchFields...", "--FrmMain.cbPlateType...",
                               "---220...", "---221...", "---222...", "---223...", "---224...", "---225...",
                               "---226...", "---227...", "--FrmOptions...", "--Load Help File...",
                               "--Load Logos...", "FrmContainer.initlanguage OK"};
    // The log may hold other lines around these, so the block is cut out at its first line and
    // compared as one text. An entry missing, added or out of order inside it fails. indexOf()
    // gives -1 when the first line is absent.
    const int first = int(lines.indexOf(expected.first()));
    ASSERT_GE(first, 0);
    EXPECT_EQ(lines.mid(first, expected.size()).join('\n').toStdString(), expected.join('\n').toStdString());

    // A component with a caption and a hint row gets both.
    FrmContainer->LanguageItem(1)->trigger();
    EXPECT_EQ(FrmContainer->btnHelp->Caption(), "HelpCaption");
    EXPECT_EQ(FrmContainer->btnHelp->toolTip(), "HelpHint");
    // English has no text 456: the German one stays.
    EXPECT_EQ(gsLangText[456], "Nur deutsch");
    EXPECT_EQ(registryLanguage(), "1");
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), "Print");
}

TEST_F(Loading, ClickingTheCheckedLanguageDoesNothing)
{
    ASSERT_TRUE(start(kGermanAndEnglish));
    // Written after start(), which may store a language itself. A reload would put HelpCaption
    // over the caption set below, and storing the choice would overwrite this value, so the two
    // marks show that neither happened.
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "LANGUAGE", "untouched", RegBinaryText);
    FrmContainer->btnHelp->SetCaption("kept");
    FrmContainer->LanguageItem(1)->trigger();
    EXPECT_TRUE(FrmContainer->LanguageItem(1)->isChecked());
    EXPECT_EQ(FrmContainer->btnHelp->Caption(), "kept");
    EXPECT_EQ(registryLanguage(), "untouched");
}

TEST_F(Loading, RussianOnAWesternSystemRunsInEnglishWithTheDefaultCharset)
{
    // Language 6 needs code page 1251. On 1252 its menu item is disabled, and startup falls back
    // to 1 and stores that in place of the 6 written here.
    qputenv("CORVALAFLEXO_CODEPAGE", "1252");
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "LANGUAGE", "6", RegBinaryText);
    ASSERT_TRUE(start());
    EXPECT_FALSE(FrmContainer->LanguageItem(6)->isEnabled());
    EXPECT_TRUE(dialogs.texts().contains(
        "For correct display,\nplease select the correct Windows language settings!"));
    EXPECT_TRUE(FrmContainer->LanguageItem(1)->isChecked());
    EXPECT_EQ(gLanguage, 1);
    EXPECT_EQ(gCharset, 1);
    EXPECT_EQ(registryLanguage(), "1");
}

TEST_F(Loading, ChineseSystemWithEnglishUsesItsCharsetFaceAndSigns)
{
    // The charset, signs and menu captions follow the code page, not the language in use: 134 is
    // set although the windows run in English. The Tahoma face below is the one for 936 together
    // with language 1.
    qputenv("CORVALAFLEXO_CODEPAGE", "936");
    ASSERT_TRUE(start());
    EXPECT_TRUE(FrmContainer->LanguageItem(7)->isEnabled());
    EXPECT_FALSE(FrmContainer->LanguageItem(6)->isEnabled());
    EXPECT_EQ(FrmContainer->LanguageItem(2)->text(), "&German");
    EXPECT_EQ(FrmContainer->LanguageItem(5)->text(), "&Italian");
    EXPECT_EQ(gCharset, 134);
    EXPECT_EQ(gSystemLanguage, 7);
    EXPECT_EQ(gsMicron, QString::fromUtf8("μm"));
    auto* label = Windows().frmMain->form()->findChild<QLabel*>("lStandIn");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font().family(), "Tahoma");
    EXPECT_EQ(label->property(kCharsetProperty).toInt(), 134);
}

TEST_F(Loading, ARefusedLanguageGivesTheMaximisedMeasuringWindowAndCaptureBack)
{
    ASSERT_TRUE(start());
    auto* measuring = static_cast<StandInMeasuringWindow*>(Windows().frmMain);
    auto* sub = qobject_cast<QMdiSubWindow*>(measuring->form()->parentWidget());
    sub->showMaximized();
    ASSERT_TRUE(sub->isMaximized());
    // 8 needs code page 932, so the click is taken back: the check mark returns to 1, and the
    // window state and capture control must be as they were before it.
    FrmContainer->LanguageItem(8)->trigger();  // Japanese on a Western system
    EXPECT_TRUE(FrmContainer->LanguageItem(1)->isChecked());
    EXPECT_FALSE(FrmContainer->LanguageItem(8)->isChecked());
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_TRUE(measuring->captureControlEnabled);
    EXPECT_EQ(gLanguage, 1);

    FrmContainer->LanguageItem(4)->trigger();  // a complete load, too
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_TRUE(measuring->captureControlEnabled);
    EXPECT_EQ(gLanguage, 4);
    EXPECT_EQ(measuring->jobText, gsLangText[552]);
}

TEST_F(Loading, UnreadableTablesShowTheirErrorAndEndTheProgram)
{
    // Language 1 is loaded in both cases. The first has its control text but no message; the
    // second has rows of language 2 alone. Both end with 3:1, so an L1 without a row of the
    // language is not what stops the program.
    const std::pair<const char*, const char*> cases[] = {
        {"L1\t6\t1\t1\tHelp\n", "ERROR: Language Data 3:1"},  // no message of the language
        {"L1\t6\t1\t2\tHilfe\nL2\t5\t\t2\tx\n", "ERROR: Language Data 3:1"}};
    for (const auto& [source, message] : cases) {
        // Called by hand because one test runs several starts: it withdraws the request to end the
        // program that the round before made. The windows are freed at the end of a round so that
        // the next start builds its own.
        SetUp();
        dialogs.clear();
        EXPECT_FALSE(start(QString::fromUtf8(source)));
        EXPECT_TRUE(programEndRequested());
        EXPECT_TRUE(dialogs.texts().contains(message)) << dialogs.texts().join('|').toStdString();
        EXPECT_FALSE(logLines().contains("FrmContainer.initlanguage OK"));
        FreeProgramWindows();
    }
    // A database without the table L1.
    SetUp();
    dialogs.clear();
    // start() would write the database and go straight on, leaving no moment to drop the table, so
    // its steps are repeated here with the drop in between. The message row is present, which
    // leaves the missing L1 as the one cause of the error.
    const QString path = paths::languageDir() + "/l1.db";
    writeLanguageFixture(path, "L2\t5\t\t1\tx\n");
    runSql(path, "drop table L1");
    StartupLog log;
    log.create();
    StartupServices services = BasicStartupServices();
    services.factory = &factory;
    services.printerCount = [] { return 0; };
    EXPECT_FALSE(RunWindowStartup(log, services));
    EXPECT_TRUE(dialogs.texts().contains("ERROR: Language Data 2:1"));
}

TEST_F(Loading, EveryTranslatedComponentOfTheFrameAndSharedDialogsHasAnEnglishText)
{
    ASSERT_TRUE(start());
    QSqlDatabase db = openFixture(paths::languageDir() + "/l1.db");
    QSet<int> known;
    QSqlQuery query("select tag from L1 where lang = 1", db);
    while (query.next())
        known << query.value(0).toInt();
    QStringList missing;
    const QList<QObject*> forms{FrmContainer, Windows().FrmConfirm->form(), Windows().FrmOrdersSelect->form(),
                                FrmSplash};
    for (QObject* form : forms) {
        for (QObject* component : form->findChildren<QObject*>()) {
            // Tag 0 means that the component takes no text from the database. Missing ones are
            // collected by name and tag, so that one failure lists them all.
            const int tag = GetTag(component);
            if (tag != 0 && !known.contains(tag))
                missing << component->objectName() + "=" + QString::number(tag);
        }
    }
    db.close();
    QSqlDatabase::removeDatabase("reader");
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
}

TEST_F(Loading, TheCustomersLogoIsShownAndADamagedOneReported)
{
    // Both pictures are in place before start(), because the logos are read during the load. The
    // first is shown in its own size; the second is not a bitmap and yields a message, after which
    // startup still succeeds.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(paths::programDir() + "/logo.BMP", "BMP"));
    test::writeFile(paths::programDir() + "/LogoPRN.bmp", "damaged");
    ASSERT_TRUE(start());
    EXPECT_EQ(FrmContainer->ImgLogo->pixmap().size(), QSize(40, 20));
    EXPECT_TRUE(dialogs.texts().contains("Cannot load logoPRN.bmp!"));
    EXPECT_TRUE(logLines().contains("FrmMain.InitCam OK"));  // loading went on
}

TEST_F(Loading, ALanguageThatCannotBeStoredIsReportedAndStartupGoesOn)
{
    qputenv("CORVALAFLEXO_CODEPAGE", "1252");
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "LANGUAGE", "7", RegBinaryText);
    // Set after the value 7 is written, as from here on writing the registry file fails. Language
    // 7 does not fit code page 1252, so startup tries to store another one and meets the failure
    // there. The fault ends with the test.
    ScopedWriteFault fault(EACCES, "HKLM.reg");
    ASSERT_TRUE(start());
    EXPECT_TRUE(dialogs.texts().contains("Error: Language could not be loaded! 7"));
    EXPECT_TRUE(logLines().contains("FrmContainer.initlanguage OK"));
    EXPECT_FALSE(programEndRequested());
}

TEST_F(Loading, RussianOnACyrillicSystemLoadsAndTheMenuStoresEachChoice)
{
    qputenv("CORVALAFLEXO_CODEPAGE", "1251");
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "LANGUAGE", "6", RegBinaryText);
    ASSERT_TRUE(start());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
    EXPECT_TRUE(FrmContainer->LanguageItem(6)->isEnabled());
    EXPECT_TRUE(FrmContainer->LanguageItem(6)->isChecked());
    EXPECT_EQ(gLanguage, 6);
    EXPECT_EQ(gCharset, 204);
    EXPECT_EQ(registryLanguage(), "6");
    EXPECT_EQ(gsLangText[166], QString::fromUtf8("Подтверждение"));

    FrmContainer->LanguageItem(2)->trigger();
    EXPECT_EQ(registryLanguage(), "2");  // stored as "Language": one value with "LANGUAGE"
    EXPECT_EQ(gLanguage, 2);
    // The menu caption follows the code page, 1251, and stays &German even while German is the
    // language in use.
    EXPECT_EQ(FrmContainer->LanguageItem(2)->text(), "&German");
}

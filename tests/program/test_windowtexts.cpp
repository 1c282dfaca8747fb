// The texts a language load puts on the real program's windows by number,
// over a language database whose message n reads "L<language>-<n>": where
// each lands, the log lines in their order, the unit labels, and that a
// change of language leaves every window as a fresh start in that language.

#include "app/containerform.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/languageloader.h"
#include "app/programwindows.h"
#include "app/qavdata_registry.h"
#include "app/startup.h"
#include "app/windowtexts.h"
#include "lang/langdb.h"
#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "platform/startuplog.h"
#include "platform/v4l2device.h"
#include "platform/virtualcamera.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/gridadapter.h"
#include "platform/widgets/report.h"
#include "platform/widgets/reportprintables.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTreeWidget>

#include <vector>

using namespace corvala;

namespace {

// A window's text thus tells both the message and the language it came from: language 2 and number
// 452 give "L2-452". A wrong number and a stale language both show up as a plain text mismatch.
QString fixtureText(int language, int number)
{
    return QStringLiteral("L%1-%2").arg(language).arg(number);
}

// English and German: every message number, and every control text id the
// built database has, each reading "L<language>-...".
void writeFixtureLanguages()
{
    QList<lang::LangRow> rows;
    {
        // The connection and its query live in this inner block because
        // QSqlDatabase::removeDatabase needs both handles gone; while one is alive, Qt warns that
        // the connection is still in use.
        QSqlDatabase built = QSqlDatabase::addDatabase("QSQLITE", "built");
        built.setDatabaseName(test::builtProgramDir() + "/Language/l1.db");
        ASSERT_TRUE(built.open());
        // The ids come from language 1 and the texts are dropped, so a pair of tag and type gets a
        // row in both fixture languages. Tag 1043 with type 1 becomes "L1-T1043-1" and
        // "L2-T1043-1".
        QSqlQuery query("select distinct tag, type from L1 where lang = 1", built);
        while (query.next())
            for (int language : {1, 2})
                rows.append({"L1", query.value(0).toInt(), query.value(1).toInt(), language,
                             QStringLiteral("L%1-T%2-%3").arg(language).arg(query.value(0).toInt()).arg(
                                 query.value(1).toInt())});
    }
    QSqlDatabase::removeDatabase("built");
    // Numbers 1 to 999 in two languages make 1998 rows, so a load that takes a wrong number in
    // this range still finds a text, one that names the mistake.
    for (int number = 1; number < 1000; ++number)
        for (int language : {1, 2})
            rows.append({"L2", number, 0, language, fixtureText(language, number)});
    QString error;
    ASSERT_TRUE(lang::writeLanguageDatabase(paths::languageDir() + "/l1.db", rows, &error)) << error.toStdString();
}

// The match is exact and case-sensitive, which matters as the names mix "frmMain" and "FrmGrid".
// The result is null when the form is not in the list, as with the report forms after a start
// without printers.
QObject* formNamed(const QString& name)
{
    for (QObject* form : TranslatedForms())
        if (form->objectName() == name)
            return form;
    return nullptr;
}

// The search goes through all descendants of the form and needs both name and type to match. The
// default QObject accepts a control of whatever class, which suits reading properties; with a
// narrower type, a control of another class gives null.
template <class Control = QObject>
Control* controlOf(const char* form, const char* name)
{
    QObject* owner = formNamed(QString::fromLatin1(form));
    return owner ? owner->findChild<Control*>(QString::fromLatin1(name)) : nullptr;
}

// Reads an item alike from a combo box, a list or a radio group, so one target table serves all
// three. For the group, the index is the button's id in the QButtonGroup below the control, not
// its position on screen.
QString itemText(QObject* control, int index)
{
    if (auto* box = qobject_cast<QComboBox*>(control))
        return box->itemText(index);
    if (auto* list = qobject_cast<QListWidget*>(control))
        return list->item(index) ? list->item(index)->text() : QString();
    if (auto* group = control ? control->findChild<QButtonGroup*>() : nullptr)
        return group->button(index) ? group->button(index)->text() : QString();
    // A null control falls through the casts to here as well. No fixture text reads like this, so
    // the comparison fails with a telling value.
    return QStringLiteral("<no list>");
}

// The settings dialog's SetMetric calls; the rest goes to the dialog.
class MetricRecorder : public SettingsDialog {
public:
    explicit MetricRecorder(SettingsDialog& dialog) : dialog(dialog) {}
    QWidget* form() override { return dialog.form(); }
    void SetShareCustDB(bool ticked, std::optional<bool> enabled) override { dialog.SetShareCustDB(ticked, enabled); }
    QString DeviceSerial() const override { return dialog.DeviceSerial(); }
    // The call is recorded and then passed on, so the dialog behaves as it would without the
    // recorder in between.
    void SetMetric(bool force) override
    {
        forced.push_back(force);
        dialog.SetMetric(force);
    }
    // The calls are kept in order with their argument, so a test can check how often SetMetric ran
    // as well as with what value.
    std::vector<bool> forced;

private:
    // Not owned: the dialog must outlive the recorder.
    SettingsDialog& dialog;
};

// Lines naming every text a window shows, and the charsets, for comparison.
void dumpObject(QObject* object, const QString& path, QStringList& lines)
{
    // A line reads "path what: text", so a difference between two dumps names the widget and the
    // kind of text at once.
    auto add = [&](const char* what, const QString& text) { lines << path + QLatin1Char(' ') + what + ": " + text; };
    if (const QVariant charset = object->property(kCharsetProperty); charset.isValid())
        add("charset", charset.toString());
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        // A window gives a caption line even when its title is empty, so that a lost caption
        // stands in the dump as a change of text. Other widgets give one just when they have a
        // title.
        if (widget->isWindow() || !widget->windowTitle().isEmpty())
            add("caption", widget->windowTitle());
        if (!widget->toolTip().isEmpty())
            add("hint", widget->toolTip());
    }
    if (auto* label = qobject_cast<QLabel*>(object))
        add("text", label->text());
    // The checks are separate ifs and not a chain, since an object can match several of them; a
    // check box, for example, may give a hint and a text.
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        add("text", button->text());
    if (auto* kx = qobject_cast<TkxButton*>(object))
        add("text", kx->Caption());
    if (auto* group = qobject_cast<QGroupBox*>(object))
        add("title", group->title());
    if (auto* action = qobject_cast<QAction*>(object))
        add("text", action->text() + " | " + action->toolTip());
    if (auto* menu = qobject_cast<QMenu*>(object))
        add("title", menu->title());
    if (auto* box = qobject_cast<QComboBox*>(object))
        for (int i = 0; i < box->count(); ++i)
            add("item", box->itemText(i));
    if (auto* list = qobject_cast<QListWidget*>(object))
        for (int i = 0; i < list->count(); ++i)
            add("item", list->item(i)->text());
    if (auto* tabs = qobject_cast<QTabWidget*>(object))
        for (int i = 0; i < tabs->count(); ++i)
            add("tab", tabs->tabText(i));
    if (auto* tree = qobject_cast<QTreeWidget*>(object))
        for (int i = 0; i < tree->columnCount(); ++i)
            add("header", tree->headerItem()->text(i));
    if (auto* grid = qobject_cast<GridAdapter*>(object))
        for (int column = 0; column < grid->columnCount(); ++column)
            add("header", grid->cell(column, 0));
    if (auto* chart = qobject_cast<ChartWidget*>(object))
        add("title", chart->title() + " | " + chart->property(kTitleCharsetProperty).toString());
    if (auto* report = qobject_cast<report::Report*>(object))
        add("title", report->ReportTitle);
    if (auto* label = qobject_cast<report::Label*>(object))
        add("caption", label->Caption);
    // Unnamed children are counted among themselves: children "a", unnamed, "b", unnamed get the
    // paths a, 0, b and 1. A named child added later therefore does not rename its unnamed
    // siblings.
    int index = 0;
    for (QObject* child : object->children())
        dumpObject(child, path + QLatin1Char('/') + (child->objectName().isEmpty() ? QString::number(index++)
                                                                                      : child->objectName()),
                   lines);
}

// The lines follow the order of the forms and of their children. Two dumps can be compared line by
// line as long as no object was added or removed between them.
QStringList dumpWindows()
{
    QStringList lines;
    for (QObject* form : TranslatedForms())
        dumpObject(form, form->objectName(), lines);
    return lines;
}

// Runs the real start-up in a scratch program folder. A test calls start() first, then, if it
// needs the settings dialog's controls, recordSettingsDialog(), and then choose(); the later two
// work on windows that start() has made.
class WindowTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These globals outlive a test, so they are reset to keep texts, charset or language of an
        // earlier test in the same process from being taken for results of this one.
        gsLangText.clear();
        gCharset = 0;
        gLanguage = 1;
        // The folders must exist before the language database is written and before start()
        // creates the log.
        QDir().mkpath(test::homeDir() + "/data");
        QDir().mkpath(paths::logDir());
        QDir().mkpath(paths::languageDir());
        writeFixtureLanguages();
        const QString camera = test::scratchDir("camera");
        QImage picture(320, 240, QImage::Format_RGB888);
        picture.fill(Qt::gray);
        picture.save(camera + "/screen.png");
        cameraSystem = std::make_unique<v4l2::VirtualCameraSystem>(camera, QStringLiteral("Test Camera"));
        cameraScope = std::make_unique<v4l2::ScopedDeviceSystem>(*cameraSystem);
    }
    void TearDown() override
    {
        // The recorder belongs to this fixture's unique_ptr, so the real dialog goes back into its
        // slot before the windows are freed; otherwise the freeing would meet the recorder in its
        // place.
        if (settings)
            Windows().FrmOptions = settings;
        FreeProgramWindows();
        // The environment belongs to the whole process, so the code page must not stay behind for
        // tests that do not set one.
        qunsetenv("CORVALAFLEXO_CODEPAGE");
    }

    // Language and code page are put where the program looks for them, in the registry value and
    // the environment, before the start-up runs. With `printers` at 0 the start-up leaves out the
    // report forms.
    void start(int language, int codePage, int printers = 1)
    {
        qputenv("CORVALAFLEXO_CODEPAGE", QByteArray::number(codePage));
        RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "LANGUAGE", QString::number(language), RegBinaryText);
        StartupLog log;
        log.create();
        // A calibrated device: without a code the start-up ends early.
        test::writeFile(QDir::current().filePath("Flex.ini"), "[Flex]\nPixelperinch334=3000\n");
        StartupServices services = ProgramStartupServices();
        // Replaces one service and keeps the rest as the program has them. The count is captured
        // by value, so the function does not depend on this call's stack frame.
        services.printerCount = [printers] { return printers; };
        ASSERT_TRUE(RunWindowStartup(log, services));
    }

    // The settings dialog's controls the load fills, where the dialog has
    // none of its own yet, and its SetMetric recorded.
    void recordSettingsDialog()
    {
        // Must follow start(), which makes the dialog, and precede choose(), whose load is to fill
        // the controls. Existing controls are kept; added ones are children of the form and are
        // deleted with it.
        settings = Windows().FrmOptions;
        QWidget* form = settings->form();
        if (!form->findChild<QComboBox*>("cbColor"))
            (new QComboBox(form))->setObjectName("cbColor");
        if (!form->findChild<QListWidget*>("lbColumns")) {
            auto* columns = new QListWidget(form);
            columns->setObjectName("lbColumns");
            // Sixteen placeholders match items 0 to 15 of the lbColumns target. With a shorter
            // list the missing items would read as empty and fail the comparison.
            for (int i = 0; i < 16; ++i)
                columns->addItem(QStringLiteral("column"));
        }
        if (!form->findChild<QPlainTextEdit*>("MemoPrint"))
            (new QPlainTextEdit(form))->setObjectName("MemoPrint");
        // Installed after the start-up, so a SetMetric call from the first load is not in the
        // record.
        metric = std::make_unique<MetricRecorder>(*settings);
        Windows().FrmOptions = metric.get();
    }

    // Goes through the menu action as a user's click does, and the tests look at the windows as
    // soon as it returns.
    void choose(int language) { FrmContainer->LanguageItem(language)->trigger(); }

    // The log lines of the last load's fixed-text step.
    QStringList lastFixedTextLines() const
    {
        const QStringList lines =
            QString::fromUtf8(test::readFile(paths::programDir() + "/log.txt")).split('\n', Qt::SkipEmptyParts);
        const qsizetype from = lines.lastIndexOf("--Get QR Data OK");
        const qsizetype to = lines.lastIndexOf("--Load Help File...");
        return from >= 0 && to > from ? lines.mid(from + 1, to - from - 1) : QStringList{};
    }

    RecordingDialogs dialogs;
    // Declared after the recorder it refers to, so it is destroyed first. The same order holds for
    // cameraSystem and cameraScope below.
    ScopedDialogs dialogScope{dialogs};
    std::unique_ptr<v4l2::VirtualCameraSystem> cameraSystem;
    std::unique_ptr<v4l2::ScopedDeviceSystem> cameraScope;
    // Not owned, and null until recordSettingsDialog() runs; TearDown uses that to tell whether
    // the slot needs restoring.
    SettingsDialog* settings = nullptr;
    std::unique_ptr<MetricRecorder> metric;
};

// Selects how shownText reads the control. Header and Item use the index; the other three have a
// single text and ignore it.
enum class Shown { Caption, Header, Item, Text, ReportTitle };

// A run of texts on one control, with `first` and `last` both included. With several numbers in
// `texts` there must be one for each index of the run, since expectedNumber looks them up without
// a range check.
struct Target {
    const char* form;
    const char* control;
    Shown what;
    int first;
    int last;
    // One number: the text of `first`, the others following; more: one each.
    std::vector<int> texts;
};

QString shownText(const Target& target, int index)
{
    switch (target.what) {
    case Shown::Caption:
        // The caption is the form's own, so the control's name stays unused and is given as an
        // empty string in the table.
        return formNamed(target.form) ? qobject_cast<QWidget*>(formNamed(target.form))->windowTitle() : "<none>";
    case Shown::Header:
        return controlOf<GridAdapter>(target.form, target.control)->cell(index, 0);
    case Shown::Item:
        return itemText(controlOf(target.form, target.control), index);
    case Shown::Text:
        return controlOf<QLabel>(target.form, target.control)->text();
    case Shown::ReportTitle:
        return formNamed(target.form)->findChild<report::Report*>()->ReportTitle;
    }
    return {};
}

std::vector<Target> targetsOfTheLoad()
{
    std::vector<Target> targets;
    const std::pair<const char*, int> captions[] = {
        {"FrmActSettings", 500},  {"FrmComment", 501},      {"FrmConfirm", 166},      {"FrmCurveCompare", 503},
        {"FrmCurve", 504},        {"FrmCurveInsert", 505},  {"frmCurveMeas", 506},    {"FrmCurveSelect", 507},
        {"FrmCustomer", 508},     {"frmDriver", 510},       {"FrmEdit", 511},         {"FrmFilterCusto", 512},
        {"FrmFilterOrder", 513},  {"FrmImportRef", 515},    {"frmMain", 516},         {"FrmOptions", 517},
        {"FrmOrders", 518},       {"FrmOrdersSelect", 529}, {"FrmPrintSelect", 521},  {"frmPTSettings", 522},
        {"FrmSearch", 523},       {"FrmSelectTarget", 524}, {"FrmSingleInput", 501},  {"FrmTarget", 526},
        {"FrmTree", 527},         {"FrmUserSelect", 528},   {"FrmGrid", 83},          {"FrmFormat", 529}};
    for (const auto& [form, text] : captions)
        targets.push_back({form, "", Shown::Caption, 0, 0, {text}});
    // These numbers are not in sequence, so they are listed one by one: item 1 expects 265, not
    // 261. The list is shared by the three places that offer the same colours.
    const std::vector<int> colours{260, 265, 262, 263, 264};
    const std::vector<int> searchFields{453, 162, 471, 285, 473, 474, 475};
    // A gap in a control takes two entries: cbPlateType has 220 and 221 at items 0 and 1, then 222
    // to 227 at items 3 to 8, because item 2 is a separator line. For sgValue, columns 2 to 25 run
    // from 452 to 475.
    targets.insert(targets.end(), {
        {"FrmGrid", "sgValue", Shown::Header, 2, 25, {452}},
        {"FrmActSettings", "FarbeGrp", Shown::Item, 0, 4, colours},
        {"frmPTSettings", "FarbeGrp", Shown::Item, 0, 4, colours},
        {"frmMain", "cbColor", Shown::Item, 0, 4, colours},
        {"FrmCurve", "sgCurve", Shown::Header, 1, 1, {167}},
        {"FrmCurve", "sgCurveD", Shown::Header, 0, 4, {50}},
        {"frmCurveMeas", "sgCurveD", Shown::Header, 0, 6, {50}},
        {"FrmCurveCompare", "sgCurve", Shown::Header, 1, 1, {162}},
        {"FrmTarget", "sgCurveD", Shown::Header, 0, 3, {50, 52, 55, 56}},
        {"FrmCustomer", "sgCustomer", Shown::Header, 0, 13,
         {110, 110, 111, 112, 113, 114, 115, 116, 286, 117, 118, 119, 120, 285}},
        {"FrmOrders", "sgOrder", Shown::Header, 1, 6, {280}},
        {"FrmPrintCurve", "", Shown::ReportTitle, 0, 0, {300}},
        {"FrmPrintCust", "", Shown::ReportTitle, 0, 0, {301}},
        {"FrmPrintImg", "", Shown::ReportTitle, 0, 0, {302}},
        {"FrmPrintList", "", Shown::ReportTitle, 0, 0, {301}},
        {"FrmPrintOrder", "", Shown::ReportTitle, 0, 0, {301}},
        {"FrmPrintOrdImg", "", Shown::ReportTitle, 0, 0, {302}},
        {"FrmPrintTarget", "", Shown::ReportTitle, 0, 0, {85}},
        {"FrmSearch", "cbSearch1", Shown::Item, 0, 6, searchFields},
        {"FrmSearch", "cbSearch2", Shown::Item, 0, 6, searchFields},
        {"frmMain", "cbPlateType", Shown::Item, 0, 1, {220}},
        {"frmMain", "cbPlateType", Shown::Item, 3, 8, {222}},
        {"FrmOptions", "lbColumns", Shown::Item, 0, 15,
         {457, 458, 459, 460, 461, 462, 463, 467, 468, 469, 470, 471, 285, 473, 474, 475}},
        {"frmMain", "lDotSize", Shown::Text, 0, 0, {275}},
        {"frmMain", "lDotDiam", Shown::Text, 0, 0, {276}},
        {"frmMain", "lWidth", Shown::Text, 0, 0, {463}},
        {"frmPTSettings", "Algorithmus", Shown::Item, 0, 7, {140}},
        {"FrmActSettings", "Algorithmus", Shown::Item, 0, 7, {140}},
    });
    return targets;
}

// For a run with one number, item 5 of the plate types gives 222 + 5 - 3 = 224. For a list, column
// 2 of FrmTarget's sgCurveD gives the third entry, 55.
int expectedNumber(const Target& target, int index)
{
    return target.texts.size() > 1 ? target.texts[size_t(index - target.first)]
                                   : target.texts.front() + index - target.first;
}

}  // namespace

TEST_F(WindowTexts, EveryTargetHoldsItsTextAfterALanguageChangeAndTheStepsLogInOrder)
{
    // Starting in English and then choosing German means that a text the load misses still reads
    // "L1-..." or its design text and fails.
    start(1, 936);
    recordSettingsDialog();
    // Read before the change, because the load's headers begin at column 2 and column 1 must come
    // through untouched.
    const QString resultsColumn1 = controlOf<GridAdapter>("FrmGrid", "sgValue")->cell(1, 0);
    choose(2);

    for (const Target& target : targetsOfTheLoad())
        for (int index = target.first; index <= target.last; ++index)
            EXPECT_EQ(shownText(target, index), fixtureText(2, expectedNumber(target, index)))
                << target.form << "." << target.control << " " << index;
    for (auto [form, grid] : {std::pair{"FrmGrid", "sgValue"}, {"FrmCurve", "sgCurve"}, {"FrmOrders", "sgOrder"}})
        EXPECT_EQ(controlOf<GridAdapter>(form, grid)->cell(0, 0), "Id") << form;
    EXPECT_EQ(controlOf<GridAdapter>("FrmGrid", "sgValue")->cell(1, 0), resultsColumn1);
    EXPECT_EQ(itemText(controlOf("frmMain", "cbPlateType"), 2), "--------------------");
    EXPECT_EQ(controlOf<QLabel>("frmMain", "lAngle")->text(), gsDegree);
    auto* curveColours = controlOf<QComboBox>("FrmOptions", "cbColor");
    ASSERT_EQ(curveColours->count(), 10);
    // The ten curve colours share message 162 and differ in the number behind it, which counts
    // from 1 while the items count from 0.
    EXPECT_EQ(curveColours->itemText(0), "L2-162 1");
    EXPECT_EQ(curveColours->itemText(9), "L2-162 10");
    // The vector comparison demands exactly one SetMetric call in the load, and that it is a
    // forced one.
    EXPECT_EQ(metric->forced, std::vector<bool>{true});
    EXPECT_TRUE(controlOf<ChartWidget>("FrmTarget", "Chart")->title().startsWith("L2-85"));
    // The comparison report is named as the print dialog offers it.
    EXPECT_EQ(formNamed("FrmPrintCompChart")->findChild<report::Report*>()->ReportTitle,
              fixtureText(2, 84) + " - " + fixtureText(2, 180));
    // The target report names its serials by their own text ids.
    EXPECT_EQ(controlOf<report::Label>("FrmPrintTarget", "rlDeviceSerial")->Caption, "L2-T1043-1");
    EXPECT_EQ(controlOf<report::Label>("FrmPrintTarget", "rlTargetSerial")->Caption, "L2-T1045-1");

    // Chinese code page: the charset reaches the listed forms, grids, memos,
    // reports and chart titles.
    EXPECT_EQ(gCharset, 134);
    for (auto [form, control] : {std::pair{"frmMain", ""}, {"FrmImg", ""}, {"FrmContainer", ""},
                                 {"FrmCurve", "sgCurveD"}, {"FrmTarget", "sgCurveD"}, {"FrmGrid", "sgValue"},
                                 {"FrmEdit", "MemoEdit"}, {"FrmOptions", "MemoPrint"}, {"FrmOptions", "cbColor"}}) {
        // An empty control name means the form itself carries the charset.
        QObject* target = *control ? controlOf(form, control) : formNamed(form);
        ASSERT_NE(target, nullptr) << form << "." << control;
        EXPECT_EQ(target->property(kCharsetProperty).toInt(), 134) << form << "." << control;
    }
    EXPECT_EQ(formNamed("FrmPrintCurve")->findChild<report::Report*>()->property(kCharsetProperty).toInt(), 134);
    for (const char* form : {"FrmCurve", "FrmImportRef", "frmCurveMeas", "FrmTarget"})
        EXPECT_EQ(controlOf<ChartWidget>(form, "Chart")->property(kTitleCharsetProperty).toInt(), 134) << form;

    QStringList expected{"--Set FrmGrid...", "--Set FrmActSettings.FarbeGrp.Items...", "--FrmCurve.sgCurveD...",
                         "--FrmCurveMeas.sgCurveD...", "--FrmTarget.sgCurveD...", "--FrmCustomer.sgCustomer...",
                         "--FrmOrders.sgOrder...", "--FrmOptions.cbColor...", "--FrmPrintList<>nil...",
                         "--FrmPreview.Caption...", "--gsSearchFields...", "--FrmMain.cbPlateType..."};
    // The eight plate type texts are logged with number and text, in ascending order and without a
    // line for the separator item.
    for (int number = 220; number <= 227; ++number)
        expected << QStringLiteral("---%1...L2-%1").arg(number);
    expected << "--FrmOptions...";
    // Joined into one string, so that a failure shows a line-by-line difference and the order is
    // checked together with the content.
    EXPECT_EQ(lastFixedTextLines().join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST_F(WindowTexts, WithoutReportFormsTheirStepIsLeftOutAndThePreviewLineStays)
{
    start(2, 1252, 0);
    // The premise of the test: without it, the missing log line below would prove nothing.
    ASSERT_EQ(Windows().FrmPrintList, nullptr);
    const QStringList lines = lastFixedTextLines();
    EXPECT_FALSE(lines.contains("--FrmPrintList<>nil..."));
    // Adjacent positions show that the step is gone without a trace. If both lines were missing,
    // the comparison would be -1 against 0 and still fail.
    EXPECT_EQ(lines.indexOf("--FrmPreview.Caption..."), lines.indexOf("--FrmOptions.cbColor...") + 1);
    EXPECT_EQ(controlOf<GridAdapter>("FrmGrid", "sgValue")->cell(2, 0), "L2-452");
}

struct UnitLabelCase {
    int codePage;
    int language;  // at start; Russian is refused on a Western system
    int charset;   // what the other controls get
    // Kept apart from `charset` because the unit labels can differ from the other controls, as the
    // Western case shows with 0 against 1.
    int unitCharset;
};

class UnitLabels : public WindowTexts, public ::testing::WithParamInterface<UnitLabelCase> {};

TEST_P(UnitLabels, StandBehindTheirValueLabelsInTheCodePagesCharset)
{
    const UnitLabelCase c = GetParam();
    start(c.language, c.codePage);
    EXPECT_EQ(controlOf("frmMain", "lOrder")->property(kCharsetProperty).toInt(), c.charset);
    EXPECT_EQ(controlOf("frmMain", "lDistance")->property(kCharsetProperty).toInt(), c.unitCharset);
    for (const char* form : {"frmMain", "FrmImg"})
        for (auto [unit, value] :
             {std::pair{"lDotSizeUnit", "lDotSize"}, {"lDotDiamUnit", "lDotDiam"}, {"lWidthUnit", "lWidth"}}) {
            const QWidget* unitLabel = controlOf<QWidget>(form, unit);
            const QWidget* valueLabel = controlOf<QWidget>(form, value);
            // A unit starts 6 pixels behind the right edge of its value label: a label at x 100
            // and 40 wide puts it at 146. The position thus has to follow the value label's width.
            EXPECT_EQ(unitLabel->x(), valueLabel->x() + valueLabel->width() + 6) << form << "." << unit;
            EXPECT_EQ(unitLabel->property(kCharsetProperty).toInt(), c.unitCharset) << form << "." << unit;
        }
}

// On code page 936 both charsets are 134, so the 1252 case is the one that can tell unit labels
// from the rest. The name generator gives "CodePage936", as test names must be unique and free of
// punctuation.
INSTANTIATE_TEST_SUITE_P(CodePages, UnitLabels,
                         ::testing::Values(UnitLabelCase{936, 2, 134, 134}, UnitLabelCase{1252, 6, 1, 0}),
                         [](const auto& info) { return "CodePage" + std::to_string(info.param.codePage); });

TEST_F(WindowTexts, GermanAfterEnglishShowsWhatAFreshStartInGermanShows)
{
    start(2, 1252);
    // The image window's caption is its result's, which no load touches.
    ImageWindow* image = Windows().FrmImg;
    // Set before the first dump, so that both dumps contain it and a load that overwrote it would
    // show as a difference.
    image->SetCaption("Result 12 - ");
    const QStringList fresh = dumpWindows();

    choose(1);
    // Proves that the English load really took place; without it two equal dumps could simply mean
    // that nothing happened.
    EXPECT_EQ(controlOf<GridAdapter>("FrmGrid", "sgValue")->cell(2, 0), "L1-452");
    choose(2);
    const QStringList again = dumpWindows();

    EXPECT_EQ(image->Caption(), "Result 12 - ");
    QStringList differences;
    // QStringList::value gives an empty string past the end, so surplus lines of the longer dump
    // count as differences too.
    for (qsizetype i = 0; i < std::max(fresh.size(), again.size()); ++i)
        if (fresh.value(i) != again.value(i))
            differences << "fresh: " + fresh.value(i) + "\nagain: " + again.value(i);
    EXPECT_TRUE(differences.isEmpty()) << differences.mid(0, 20).join('\n').toStdString();
    // Guards against a walk that finds hardly anything, in which case the two dumps would agree
    // trivially.
    EXPECT_GT(fresh.size(), 1000);
}

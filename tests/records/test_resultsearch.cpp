/*
 * Runs the result search against a real data table. The fixture stores five known rows; the tests
 * fill a ResultSearchInput, let BuildResultSearch turn it into a statement with values, bind those
 * in order and compare the ids that come back. Where the exact SQL matters, the statement and its
 * values are compared as well. The checks on a typed series number and on the order of series
 * captions call their functions directly, and one test looks at the tab order of the search
 * dialog.
 */
#include "app/langtext.h"
#include "records/frmsearch.h"
#include "app/logobj.h"
#include "app/measuringglobals.h"
#include "app/qavdata.h"
#include "app/qavdatadm.h"
#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "records/resultgridrules.h"
#include "records/resultsearch.h"
#include "tests/support/taborder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlQuery>
#include <QTabWidget>

#include <set>

using namespace corvala;

namespace {

// One stored result: what the search conditions look at.
struct Row {
    // found() reads column 0 of "select *", so Id has to stay the first column of the table; the
    // expected sets below are sets of these ids.
    int id;
    const char* job;
    const char* plateType;
    // Rows 1 and 2 share id 2 under different names, so a match by id can be told from a match by
    // name.
    int plateTypeId;
    // Day first, so text order is not day order: "31.03.2024" sorts after "01.04.2024".
    const char* date;
    const char* op;
    // Row 4 has 0 here and an empty job name: it is the row without a job.
    int jobId;
    // An empty QVariant is bound as NULL, so rows 1 and 4 have no series number.
    QVariant measId;
};

const Row kRows[] = {
    {1, "Kim's job", "Film Neg", 2, "15.01.2024", "O'Neill", 4, {}},
    {2, "Müller Bär", "Filmnegativ", 2, "02.03.2024", "ann", 5, 12},
    {3, "BÄR", "Vovur Plates", 1, "15.03.2024", "Ann", 6, 9},
    {4, "", "My Custom", -1, "31.03.2024", "bob", 0, {}},
    {5, "äpfel", "Masked Plates", 0, "01.04.2024", "x' OR '1'='1", 7, 10},
};

class ResultSearchRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folders are made first, so they exist by the time the data module is created.
        QDir().mkpath(paths::dataDir());
        QDir().mkpath(paths::logDir());
        QavDataDm = new TQavDataDm;
        QSqlQuery q(QavDataDm->db());
        // Rows left by an earlier test would repeat the ids 1 to 5 and turn up in the found sets.
        q.exec("delete from data");
        for (const Row& r : kRows) {
            q.prepare("insert into data (Id, Job, PlateType, PlateTypeId, ActDate, Operator, JobId, MeasId) "
                      "values (?,?,?,?,?,?,?,?)");
            // addBindValue fills the placeholders by position, so this list must keep the column
            // order of the insert. Job and Operator are stored as EscapeQuotes returns them, the
            // plate type as it is.
            for (const QVariant& v : QVariantList{r.id, EscapeQuotes(QString::fromUtf8(r.job)),
                                                  QString::fromUtf8(r.plateType), r.plateTypeId, r.date,
                                                  EscapeQuotes(QString::fromUtf8(r.op)), r.jobId, r.measId})
                q.addBindValue(v);
            // A fatal failure in SetUp keeps the test body from running on a half-filled table.
            ASSERT_TRUE(q.exec());
        }
    }
    void TearDown() override
    {
        delete QavDataDm;
        QavDataDm = nullptr;
    }

    // Builds the search, runs it and returns the ids as a set, so neither the order of the rows
    // nor a row returned twice shows in the result. A statement that fails is printed with the
    // failure.
    std::set<int> found(const ResultSearchInput& input, int systemLanguage = 0)
    {
        const ResultSearch search = BuildResultSearch(input, systemLanguage);
        QSqlQuery q(QavDataDm->db());
        EXPECT_TRUE(q.prepare(search.statement)) << search.statement.toStdString();
        for (const QVariant& v : search.values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << search.statement.toStdString();
        std::set<int> ids;
        while (q.next())
            ids.insert(q.value(0).toInt());
        return ids;
    }

    // Declared before scope, which refers to it: members are destroyed in reverse order, so scope
    // ends while dialogs still exists.
    RecordingDialogs dialogs;
    ScopedDialogs scope{dialogs};
};

// Fills the first of the advanced conditions and leaves the others at their defaults.
ResultSearchInput Advanced(int field, const QString& text)
{
    ResultSearchInput input;
    input.advanced[0] = {field, text};
    return input;
}

TEST_F(ResultSearchRules, TabOnTheAdvancedPageGoesFromEachFieldToItsText)
{
    TFrmSearch dialog;
    // Qt's Tab key passes over widgets on a page that is not shown, so the advanced page is
    // brought to the front first.
    dialog.PageControl->setCurrentWidget(dialog.tsAdvanced);
    const QStringList rows = {"cbSearch1", "eSearch1", "cbSearch2", "eSearch2"};
    EXPECT_EQ(test::tabOrderOf(&dialog, rows), rows);
}

TEST_F(ResultSearchRules, NothingEnteredListsEveryResult)
{
    const ResultSearch search = BuildResultSearch({}, 0);
    // Without a condition there is no WHERE and the trailing space stays; the statements with
    // conditions, compared further down, carry on from this same text.
    EXPECT_EQ(search.statement, "select * from data ");
    EXPECT_TRUE(search.values.isEmpty());
    EXPECT_FALSE(search.showCurveColumns);
    EXPECT_EQ(found({}), (std::set<int>{1, 2, 3, 4, 5}));
}

TEST_F(ResultSearchRules, TextRulesFindWhatTheOperatorMeans)
{
    struct Case {
        const char* what;
        const char* plateType;
        const char* job;
        // -1 stands for no advanced condition and 2 for the operator.
        int advancedField;
        const char* advancedText;
        int systemLanguage;
        std::set<int> expected;
    };
    // The umlaut case shows the rule for a single character: "Ä" also occurs inside "Müller Bär"
    // and "BÄR", yet only "äpfel" starts with it, so only row 5 is found. With languages 7 and 8
    // case counts, so "BÄR" no longer finds "Müller Bär".
    const Case cases[] = {
        {"several characters anywhere", "neg", "", -1, "", 0, {1, 2}},
        {"one character only at the start", "f", "", -1, "", 0, {1, 2}},
        {"each star any run", "*plate*", "", -1, "", 0, {3, 5}},
        {"quotes ask for exactly that value", "\"film neg\"", "", -1, "", 0, {1}},
        {"a name with an apostrophe", "", "kim's", -1, "", 0, {1}},
        {"typed capitals find small letters beyond ASCII", "", "BÄR", -1, "", 0, {2, 3}},
        {"one capital umlaut at the start", "", "Ä", -1, "", 0, {5}},
        {"Chinese code page keeps case", "", "BÄR", -1, "", 7, {3}},
        {"Japanese code page keeps case", "", "Bär", -1, "", 8, {2}},
        {"injection text is matched literally", "", "", 2, "x' OR '1'='1", 0, {5}},
        {"operator pattern, any case", "", "", 2, "ANN", 0, {2, 3}},
        {"series number", "", "", kSeriesSearchField, " 12 ", 0, {2}},
    };
    for (const Case& c : cases) {
        ResultSearchInput input = Advanced(c.advancedField, QString::fromUtf8(c.advancedText));
        input.plateType = QString::fromUtf8(c.plateType);
        input.job = QString::fromUtf8(c.job);
        EXPECT_EQ(found(input, c.systemLanguage), c.expected) << c.what;
    }
}

TEST_F(ResultSearchRules, PlateTypeFromTheListFindsItsNameAndItsId)
{
    ResultSearchInput input;
    input.plateType = ExactChoiceText("Film Neg");
    input.plateTypeId = 2;
    EXPECT_EQ(found(input), (std::set<int>{1, 2})) << "stored in another language, found by its id";
    const ResultSearch search = BuildResultSearch(input, 0);
    // Name and id are joined by OR, which is how row 2, "Filmnegativ" with id 2, is found by a
    // search for "Film Neg". The values follow the order of the placeholders, and the name is
    // bound without any mark of an exact choice.
    EXPECT_EQ(search.statement, "select * from data  WHERE ((LOWER(PlateType) = LOWER(?)) OR (PlateTypeId=?))");
    EXPECT_EQ(search.values, (QVariantList{"Film Neg", 2}));

    // The input is reused, so name and id must both be replaced; an id of 2 left behind would
    // bring back rows 1 and 2.
    input.plateType = ExactChoiceText("My Custom");
    input.plateTypeId = -1;
    EXPECT_EQ(found(input), (std::set<int>{4})) << "a custom type by its name alone";
}

TEST_F(ResultSearchRules, AJobPickedFromTheListFindsExactlyItsRowsWhateverItsName)
{
    QSqlQuery q(QavDataDm->db());
    int id = 10;
    for (const char* job : {"12\" Flexo", "\"Quoted\"", "Zoë's \"Bär\"", "株式会社 印刷", "ΦΩ Print"}) {
        ASSERT_TRUE(q.prepare("insert into data (Id, Job, JobId) values (?,?,?)"));
        // A braced list is evaluated from left to right, so ++id comes first and JobId gets the
        // same number as Id. The five jobs become rows 11 to 15.
        for (const QVariant& v : QVariantList{++id, EscapeQuotes(QString::fromUtf8(job)), id})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
    }
    struct Case {
        const char* picked;
        std::set<int> expected;
    };
    const Case cases[] = {
        {"Kim's job", {1}},     {"Müller Bär", {2}},  {"BÄR", {3}},       {"äpfel", {5}},
        {"12\" Flexo", {11}},   {"\"Quoted\"", {12}}, {"Zoë's \"Bär\"", {13}}, {"株式会社 印刷", {14}},
        {"ΦΩ Print", {15}},
    };
    // A picked job must match as a whole whether or not the language keeps case: "BÄR" finds row 3
    // and not "Müller Bär", which the same text typed under language 0 would also find.
    for (int language : {0, 7}) {
        for (const Case& c : cases) {
            ResultSearchInput input;
            input.job = ExactChoiceText(QString::fromUtf8(c.picked));
            EXPECT_EQ(found(input, language), c.expected) << c.picked << " language " << language;
        }
    }
    // Typed, the text rule still holds: a quote asks for the text without it.
    ResultSearchInput typed;
    typed.job = QString::fromUtf8("äpfel\"");
    EXPECT_EQ(found(typed), (std::set<int>{5}));
}

TEST_F(ResultSearchRules, NoJobEntryFindsRowsWithoutJobAndShowsTheJobColumns)
{
    ResultSearchInput input;
    input.job = ExactChoiceText("Standard");
    // No row has a job called "Standard"; the flag decides, and the search finds the row with no
    // job.
    input.noJob = true;
    EXPECT_EQ(found(input), (std::set<int>{4}));
    EXPECT_TRUE(BuildResultSearch(input, 0).showCurveColumns);
}

// Both bounds belong to the range. Compared as text, "15.01.2024" lies between "01.03.2024" and
// "31.03.2024", so row 1 would slip into March.
TEST_F(ResultSearchRules, DateBoundsCompareDaysNotTexts)
{
    struct Case {
        QDate from, to;
        std::set<int> expected;
    };
    const Case cases[] = {
        {QDate(2024, 3, 15), QDate(2024, 3, 15), {3}},         // same day
        {QDate(2024, 3, 1), QDate(2024, 3, 31), {2, 3, 4}},     // March excludes 15 January
        {QDate(2024, 3, 31), QDate(2024, 4, 1), {4, 5}},        // across a month
        {QDate(2023, 12, 31), QDate(2024, 1, 31), {1}},         // across a year
    };
    for (const Case& c : cases) {
        ResultSearchInput input;
        input.from = c.from;
        input.to = c.to;
        EXPECT_EQ(found(input), c.expected) << c.from.toString().toStdString();
    }
}

// BadSeriesNumber gives the index of the advanced condition whose series number cannot be read, or
// nullopt when there is nothing to object to. Text under another field, such as "12a" for the
// operator, is not checked.
TEST_F(ResultSearchRules, SeriesNumberMustBeAPlainInteger)
{
    for (const char* bad : {"12a", "1.5", "0x1F", "1e3", "12 13"})
        EXPECT_EQ(BadSeriesNumber(Advanced(kSeriesSearchField, bad)), std::optional<int>(0)) << bad;
    ResultSearchInput second;
    second.advanced[1] = {kSeriesSearchField, "x"};
    EXPECT_EQ(BadSeriesNumber(second), std::optional<int>(1));
    EXPECT_EQ(BadSeriesNumber(Advanced(kSeriesSearchField, "12")), std::nullopt);
    EXPECT_EQ(BadSeriesNumber(Advanced(2, "12a")), std::nullopt) << "only the series field is a number";

    const ResultSearch search = BuildResultSearch(Advanced(kSeriesSearchField, "12"), 0);
    EXPECT_EQ(search.values, QVariantList{qlonglong(12)});
    EXPECT_TRUE(search.showCurveColumns);
    // The readable form puts the value where the statement has its placeholder.
    EXPECT_EQ(ReadableSearchSQL(search), "select * from data  WHERE MeasId=12");
}

TEST(SeriesCaptions, SortByTheirSeriesNumber)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Numbers are compared as numbers, so 9 comes before 10 although "10" is the smaller text. An
    // empty caption sorts before a numbered one, and a caption without a readable number compares
    // as equal.
    const Case cases[] = {
        {"9 - 12.03.2009 10:15", "10 - 01.01.2009 08:00", -1},
        {"10 - 01.01.2009", "9 - 12.03.2009", 1},
        {"7 - a", "7 - b", 0},
        {"", "3 - x", -1},
        {"3 - x", "", 1},
        {"", "", 0},
        {"no dash", "3 - x", 0},
        {"1- x", "3 - x", 0},  // a dash in the second place leaves no number
        {"ab - x", "3 - x", 0},
    };
    for (const Case& c : cases) {
        const int result = CompareSeriesCaptions(c.a, c.b);
        // Reduces the result to -1, 0 or 1, since only its sign matters.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " / " << c.b;
    }
}

}  // namespace

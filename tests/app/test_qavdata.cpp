/*
 * Exercises the helpers that carry text between edit fields, SQL and lists. Edits placed on a
 * panel are read by BuildWhereClause and BuildSQL into SQL with placeholders plus a separate list
 * of values, and query rows come back through the list fillers. An apostrophe travels through the
 * database as character 1, so text is escaped on the way in and unescaped on the way out. Tests
 * that need rows share one named in-memory connection, and those that expect a message put a
 * recorder in place of the dialogs.
 */
#include "app/langtext.h"
#include "app/pcheck.h"
#include "app/qavdata.h"
#include "app/qavregedit.h"
#include "platform/dialogs.h"
#include "platform/widgets/gridadapter.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QWidget>

using namespace corvala;

namespace {
// Changes the process-wide default locale for one block and puts the old one back, so that a comma
// as decimal separator does not leak into later tests.
class LocaleScope {
public:
    // A default-constructed QLocale copies the current default, and the initializer runs before
    // the body, so the old locale is taken before it is replaced.
    explicit LocaleScope(const QLocale& locale) : previous(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(previous); }

private:
    QLocale previous;
};

// The panel becomes the parent and so the owner of the edit, and the helpers under test find the
// edit as its child. Callers must not delete the returned pointer.
TQavRegEdit* addEdit(QWidget* panel, const QString& field, bool isString, const QString& text, int column = 0)
{
    auto* edit = new TQavRegEdit(panel);
    edit->FieldName = field;
    edit->IsString = isString;
    edit->Column = column;
    edit->setText(text);
    return edit;
}

// One connection for the tests that read rows through the helpers.
struct MemoryDb {
    // An in-memory SQLite database lives only as long as its connection, so each MemoryDb starts
    // without tables. The local handle goes out of scope here, while Qt keeps the connection under
    // its name.
    MemoryDb()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "qavdata-test");
        db.setDatabaseName(":memory:");
        db.open();
    }
    // Qt wants no query or handle in use when a connection is removed. Declare a MemoryDb before
    // its queries, so that they are destroyed first.
    ~MemoryDb() { QSqlDatabase::removeDatabase("qavdata-test"); }
    QSqlDatabase db() const { return QSqlDatabase::database("qavdata-test"); }
};
}  // namespace

TEST(ProgramVersionText, KindSelectsHowManyPartsAreShown)
{
    const corvala::FileVersion v{2, 1, 5, 37, true};
    EXPECT_EQ(ProgramVersionText(3, v), QStringLiteral("2.1.5"));
    EXPECT_EQ(ProgramVersionText(4, v), QStringLiteral("2.1.5.37"));
    EXPECT_EQ(ProgramVersionText(1, v), QStringLiteral("2.1"));
    EXPECT_EQ(ProgramVersionText(0, v), QStringLiteral("2.1"));
    EXPECT_EQ(ProgramVersionText(4, corvala::FileVersion{}), QString());
    // The program's own version has four parts.
    EXPECT_EQ(ProgramVersionText(4).count('.'), 3);
}

TEST(TextConventions, ApostrophesAndDecimalSeparators)
{
    // The mark replaces each apostrophe one for one, at the end of the text as well as inside it,
    // so the length does not change.
    EXPECT_EQ(EscapeQuotes("it's 'x'"), QString("it") + QChar(1) + "s " + QChar(1) + "x" + QChar(1));
    EXPECT_EQ(UnescapeQuotes(EscapeQuotes("it's")), "it's");
    EXPECT_EQ(EscapeQuotes(""), "");

    {
        LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(DecimalSepToDot("12,5"), "12.5");
        EXPECT_EQ(DecimalSepToDot(" 1,2,3 "), " 1.2,3 ");  // first only, not trimmed
        EXPECT_EQ(DotToDecimalSep("  12.5 "), "12,5");
        EXPECT_EQ(DotToDecimalSep("1.2.3"), "1,2.3");
    }
    // With a point as the separator the texts pass unchanged (only trimmed on the way in).
    EXPECT_EQ(DecimalSepToDot("12,5"), "12,5");
    EXPECT_EQ(DotToDecimalSep(" 12.5 "), "12.5");

    // Language 1 folds case, umlauts included, while 7 and 8 leave the text as typed.
    // BuildWhereClause follows the same split by wrapping the column in LOWER or leaving it bare.
    EXPECT_EQ(SQLCaseText(QString::fromUtf8("ÄbC"), 1), QString::fromUtf8("äbc"));
    EXPECT_EQ(SQLCaseText("AbC", 7), "AbC");
    EXPECT_EQ(SQLCaseText("AbC", 8), "AbC");
}

TEST(BuildWhereClause, TextSearchPatterns)
{
    // One letter asks for a beginning ("A" gives "a%"), more letters for a part ("ab" gives
    // "%ab%"). A star becomes the only wildcard, so "Me*er" gives "me%er" with nothing added
    // outside. A quote switches to equality, where the value keeps its letters because the SQL
    // lowers both sides.
    const struct {
        QString typed;
        int language;
        QString sql;
        QString value;
    } cases[] = {
        {"ab", 1, "LOWER(Company) like ?", "%ab%"},
        {"A", 1, "LOWER(Company) like ?", "a%"},
        {"Me*er", 1, "LOWER(Company) like ?", "me%er"},
        {"\"Smith\"", 1, "LOWER(Company) = LOWER(?)", "Smith"},
        {"\"Smith\"", 7, "Company = ?", "Smith"},
        // A picked name keeps its own quotes, blanks and letters.
        {"\"12\" Flexo\"", 1, "LOWER(Company) = LOWER(?)", "12\" Flexo"},
        {"\"\"Quoted\"\"", 1, "LOWER(Company) = LOWER(?)", "\"Quoted\""},
        {QString::fromUtf8("\"Ärger  GmbH \""), 1, "LOWER(Company) = LOWER(?)", QString::fromUtf8("Ärger  GmbH ")},
        // Typed, a stray quote still asks for the text without it.
        {"Smith\"", 1, "LOWER(Company) = LOWER(?)", "Smith"},
        {"AbC", 7, "Company like ?", "%AbC%"},
        {"O'Brien", 2, "LOWER(Company) like ?", QString("%o") + QChar(1) + "brien%"},
    };
    for (const auto& c : cases) {
        QWidget panel;
        addEdit(&panel, "Company", true, c.typed);
        const SqlWithValues where = BuildWhereClause(&panel, c.language);
        EXPECT_EQ(where.sql, c.sql) << c.typed.toStdString();
        // The value is compared apart from the SQL because typed text must reach the statement
        // only through a placeholder.
        EXPECT_EQ(where.values, QVariantList{c.value}) << c.typed.toStdString();
    }
}

TEST(BuildWhereClause, JoinsFilledEditsAndSkipsTheRest)
{
    QWidget panel;
    // An edit that is not a string compares by equality, with the blanks trimmed: " 17 " gives the
    // value "17".
    addEdit(&panel, "Nr", false, " 17 ");
    addEdit(&panel, "", true, "no column");
    addEdit(&panel, "City", true, "");
    addEdit(&panel, "Company", true, "ab");
    // A column name cannot be bound as a value, so it has to go into the SQL text itself. An edit
    // whose name is not a plain identifier is therefore left out entirely.
    addEdit(&panel, "Zip; drop table customer", true, "x");  // never spliced into SQL
    // Declared after its parent, so it is destroyed first and detaches itself. In the reverse
    // order the panel would delete an object on the stack.
    QWidget inner(&panel);
    addEdit(&inner, "Contact", true, "not a direct child");

    const SqlWithValues where = BuildWhereClause(&panel, 1);
    EXPECT_EQ(where.sql, "Nr=? and LOWER(Company) like ?");
    EXPECT_EQ(where.values, (QVariantList{"17", "%ab%"}));
    EXPECT_TRUE(BuildWhereClause(&inner, 1).sql == "LOWER(Contact) like ?");
}

TEST(BuildWhereClause, TypedApostropheFindsTheStoredRow)
{
    MemoryDb mem;
    QSqlQuery q(mem.db());
    q.exec("create table customer (Company text)");
    q.prepare("insert into customer values (?)");
    for (const char* name : {"O'Brien Print", "Obrien", "Other"}) {
        // Stored the way the program stores names, so the row holds "O", character 1, "Brien
        // Print". The search text gets the same mark, which is why "Obrien" does not match.
        q.addBindValue(EscapeQuotes(name));
        q.exec();
    }
    QWidget panel;
    addEdit(&panel, "Company", true, "o'brien");
    const SqlWithValues where = BuildWhereClause(&panel, 1);
    q.prepare("select Company from customer where " + where.sql);
    for (const QVariant& v : where.values)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec());
    QStringList found;
    while (q.next())
        found << UnescapeQuotes(q.value(0).toString());
    EXPECT_EQ(found, QStringList{"O'Brien Print"});
}

TEST(BuildSQL, ValuesByColumnWithEmptyGaps)
{
    // The recorder is declared before the scope that installs it and thus outlives it.
    RecordingDialogs recorder;
    ScopedDialogs scope(recorder);
    QWidget panel;
    addEdit(&panel, "", false, "Smith's", 1);
    addEdit(&panel, "", false, "Rome", 3);
    addEdit(&panel, "", false, "", 2);
    // Column 5 lies past the three requested but within the limit of 20, so it is dropped without
    // a message. Only a column above 20 or below zero makes the call fail.
    addEdit(&panel, "", false, "beyond the count", 5);
    const auto list = BuildSQL(&panel, 3);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->sql, "?,?,?");
    // Order follows Column, not the order of creation: Rome was added second but comes third, and
    // the empty edit still fills place 2 so that values and placeholders stay in step.
    EXPECT_EQ(list->values, (QVariantList{QString("Smith") + QChar(1) + "s", "", "Rome"}));
    EXPECT_TRUE(recorder.shown().empty());

    for (int bad : {21, -1}) {
        QWidget wrong;
        addEdit(&wrong, "", false, "x", bad);
        recorder.clear();
        EXPECT_FALSE(BuildSQL(&wrong, 3).has_value()) << bad;
        EXPECT_EQ(recorder.texts(), QStringList{"Error in fuction BuildSQL: Column > 20"});
    }
}

TEST(ClearFields, EmptiesInputsAndResultLabelsOnly)
{
    QWidget panel;
    auto* edit = addEdit(&panel, "Company", true, "text");
    auto* combo = new QComboBox(&panel);
    combo->addItems({"a", "b"});
    combo->setCurrentIndex(1);
    auto* check = new TPCheck(&panel);
    check->setChecked(true);
    auto* result = new QLabel("12.5", &panel);
    // Labels are told apart by object name: lODotA holds a result and is emptied, while lDotA is a
    // caption and must keep its text.
    result->setObjectName("lODotA");
    auto* caption = new QLabel("Dot Area", &panel);
    caption->setObjectName("lDotA");

    ClearFields(&panel, false);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(combo->currentIndex(), -1);
    // Check boxes are touched only when the second argument is true.
    EXPECT_TRUE(check->isChecked());
    EXPECT_TRUE(result->text().isEmpty());
    EXPECT_EQ(caption->text(), "Dot Area");
    ClearFields(&panel, true);
    EXPECT_FALSE(check->isChecked());
}

TEST(FillItemsFromQuery, FirstItemThenUnescapedRows)
{
    MemoryDb mem;
    QSqlQuery q(mem.db());
    q.exec("create table parameters (combonr integer, nr integer, text text)");
    q.exec(QString("insert into parameters values (2005, 0, 'Ann'), (2005, 1, '  '), (2005, 2, 'O") + QChar(1)
           + "Neil')");
    QComboBox combo;
    combo.addItem("stale");
    q.exec("select text from parameters order by nr");
    FillItemsFromQuery("(none)", &combo, q);
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    // The old entry is gone, the given first item leads, and the row of blanks is kept.
    // FillItemsFromQueryNonEmpty drops that row, which leaves two entries below.
    EXPECT_EQ(items, (QStringList{"(none)", "Ann", "  ", "O'Neil"}));

    QListWidget list;
    q.exec("select text from parameters order by nr");
    FillItemsFromQueryNonEmpty("", &list, q);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(1)->text(), "O'Neil");

    q.exec("select text from parameters where combonr = 1");
    FillItemsFromQuery("", &combo, q);
    EXPECT_EQ(combo.count(), 0);
}

TEST(SmallHelpers, FlagBitsSignsAndMessageTexts)
{
    EXPECT_EQ(SetFlagBit(0x01, 3), 0x09);
    // The bit number wraps within a byte: 9 becomes bit 1, which is 0x02.
    EXPECT_EQ(SetFlagBit(0x00, 9), 0x02);
    EXPECT_EQ(FloatSign(-0.1, 5), -1);
    EXPECT_EQ(FloatSign(2.0, 5), 1);
    // Zero has no sign, so the second argument is returned in its place.
    EXPECT_EQ(FloatSign(0.0, 5), 5);
    EXPECT_EQ(FloatSign(0.0, 0), 0);

    EXPECT_TRUE(gsLangText.set(552, "Standard"));
    // Slots run from 1 to 1000. Setting outside them is refused, and reading outside them gives an
    // empty text instead of failing.
    EXPECT_TRUE(gsLangText.set(1000, "last slot"));
    EXPECT_FALSE(gsLangText.set(0, "x"));
    EXPECT_FALSE(gsLangText.set(1001, "x"));
    EXPECT_EQ(LangText(552), "Standard");
    EXPECT_EQ(gsLangText[1000], "last slot");
    EXPECT_EQ(LangText(0), "");
    EXPECT_EQ(LangText(-5), "");
    EXPECT_EQ(LangText(2000), "");
}

TEST(GridRowPosition, CountsTheRowsShownAsTheyChange)
{
    GridAdapter grid(2);
    QString shown;
    QObject context;
    FollowGridRows(&grid, 0, &context, [&] { shown = GridRowPositionText(grid, 0); });
    // Changes to the rows are reported through the event loop, so pending events must run before
    // the text is looked at. A move of the current row needs no such wait.
    auto settled = [&] {
        QCoreApplication::processEvents();
        return shown;
    };
    EXPECT_EQ(GridRowPositionText(grid, 0), "0/0") << "the one empty row is no row";
    // Row 0 is not counted, so four rows give a total of 3.
    grid.setRowCount(4);
    for (int row = 1; row <= 3; ++row)
        grid.setCell(0, row, QString::number(row));
    grid.setCurrentRow(2);
    EXPECT_EQ(shown, "2/3") << "a move shows at once";
    grid.removeRow(3);
    EXPECT_EQ(settled(), "2/2");
    grid.clearData();
    EXPECT_EQ(settled(), "0/0");
    grid.setCell(0, 1, "7");
    EXPECT_EQ(settled(), "1/1");
}

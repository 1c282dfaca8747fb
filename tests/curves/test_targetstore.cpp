// The target check without windows: reading "Target.ini", the pass rule of a
// patch and of a check, and tables `Targetmeas`/`Targetdata` (numbers stored
// as numbers, a patch's picture id replaced only once its row is stored, a
// deleted check leaving no row behind).

// The cases name only the fields they need in designated initializers.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "curves/targetini.h"
#include "curves/targetrows.h"
#include "curves/targetstore.h"
#include "tests/curves/curvesfixture.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

namespace {
// Changes the default locale for one scope. The destructor puts the old one back, so it is
// restored even when an ASSERT leaves the test early.
class ScopedLocale {
public:
    // `previous` is taken in the initializer list, before the body calls setDefault; taken later
    // it would hold the new locale.
    explicit ScopedLocale(const QLocale& locale) : previous(QLocale()) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(previous); }

private:
    QLocale previous;
};

// Builds one ini section with a line P1=, P2= and so on for each value. The length of `values`
// decides how many lines there are: the tests pass three, nine or 300.
QString nineLines(const QString& prefix, const QStringList& values)
{
    QString text = QStringLiteral("[%1]\n").arg(prefix);
    for (int i = 0; i < values.size(); ++i)
        text += QStringLiteral("P%1=%2\n").arg(i + 1).arg(values[i]);
    return text;
}

// Takes one column of the reference, chosen by a pointer to member, so that a case can compare all
// its patches in one expectation.
QStringList refs(const TargetReference& reference, QString TargetPatch::*field)
{
    QStringList texts;
    for (const TargetPatch& patch : reference.patches)
        texts << patch.*field;
    return texts;
}
}  // namespace

class TargetIniTest : public CurvesTest {
protected:
    TargetReference load(const QString& contents)
    {
        // The file of the case before is removed first, so a null `contents` really means that no
        // file exists. An empty but not null text would create an empty file instead.
        const QString path = dir.filePath("Target.ini");
        QFile::remove(path);
        if (!contents.isNull()) {
            // The file lives only in this block: its destructor flushes and closes it before
            // LoadTargetIni opens the same path.
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(contents.toUtf8());
        }
        return LoadTargetIni(path);
    }
    // Must stay declared before `dir`, because members are initialized in this order and `dir` is
    // built from tmp.path().
    QTemporaryDir tmp;
    QDir dir{tmp.path()};
};

TEST_F(TargetIniTest, SectionsAreReadAsLinesInOrder)
{
    const QStringList nine{"5", "10", "20", "30", "40", "50", "60", "70", "95"};
    // `rowCount` includes the heading row, so nine patches give 10. Without any patch it is 2, for
    // one blank row. A TOLN section with one value for three targets keeps all three patches,
    // leaves the other two tolerances empty and shows one dialog. A value that is refused leaves
    // only its own field empty: with P1=1e308 the patch still has its tolerance below.
    struct Case {
        const char* name;
        QString contents;
        int rowCount;
        QStringList ref, tolp, toln;
        QStringList dialogs;
    } cases[] = {
        {"nine patches, a comment and a blank line",
         nineLines("TARGET", nine) + "; comment\n\n" + nineLines("TOLP", QStringList(9, "2"))
             + nineLines("TOLN", QStringList(9, "3")),
         10, nine, QStringList(9, "2"), QStringList(9, "3"), {}},
        {"no file", QString(), 2, {}, {}, {}, {}},
        {"no TARGET section", "[TOLP]\nA=1\n", 2, {}, {}, {}, {}},
        {"a short TOLN", nineLines("TARGET", nine.mid(0, 3)) + nineLines("TOLP", {"2", "2", "2"})
                             + nineLines("TOLN", {"3"}),
         4, nine.mid(0, 3), {"2", "2", "2"}, {"3", "", ""}, {"ERROR: Target values 56:1"}},
        {"keys are not read, an empty value stays empty", "[TARGET]\nZ=40\nA=\n[TOLP]\nx=1\ny=1\n[TOLN]\nq=1\nr=1\n",
         3, {"40", ""}, {"1", "1"}, {"1", "1"}, {}},
        {"values that are no tone value stay empty, named in one message",
         "[TARGET]\nP1=1e308\nP2=NaN\nP3=inf\nP4=text\nP5=-5\nP6=50\n[TOLP]\nA=101\nB=2\nC=2\nD=2\nE=2\nF=2\n"
         "[TOLN]\nA=2\nB=2\nC=2\nD=2\nE=2\nF=-inf\n",
         7, {"", "", "", "", "", "50"}, {"", "2", "2", "2", "2", "2"}, {"2", "2", "2", "2", "2", ""},
         {"These values are no number or out of range and are not used:\nTarget.ini [TARGET] P1\n"
          "Target.ini [TARGET] P2\nTarget.ini [TARGET] P3\nTarget.ini [TARGET] P4\nTarget.ini [TARGET] P5\n"
          "Target.ini [TOLP] A\nTarget.ini [TOLN] F"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the dialogs of earlier cases would be compared again, as `recorded` lives
        // as long as the test.
        recorded.clear();
        const TargetReference reference = load(c.contents);
        EXPECT_EQ(reference.GridRowCount(), c.rowCount);
        EXPECT_EQ(refs(reference, &TargetPatch::ref), c.ref);
        EXPECT_EQ(refs(reference, &TargetPatch::tolp), c.tolp);
        EXPECT_EQ(refs(reference, &TargetPatch::toln), c.toln);
        EXPECT_EQ(recorded.texts(), c.dialogs);
        // The rows leave the heading out, hence one fewer than GridRowCount, and they are numbered
        // from 1. Even without patches there is a row "1", so calling last() is valid.
        const TargetRows rows = RowsFromReference(reference);
        EXPECT_EQ(rows.size(), c.rowCount - 1);
        EXPECT_EQ(rows.last().no, QString::number(c.rowCount - 1));
    }
    // The unequal section lengths are logged as well as shown. The cases after that one must not
    // put another line behind it.
    EXPECT_TRUE(Errlog->Lines.last().endsWith("56 Target values 1"));
}

TEST_F(TargetIniTest, ValuesTakeTheLocaleSeparatorAndPatchesStopAt255)
{
    ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    // The file is read with a decimal point whatever the locale, and the blanks around the value
    // are dropped; only the resulting text takes the German comma. value(0) gives an empty patch
    // if none was read, so the comparison fails instead of indexing out of range.
    EXPECT_EQ(load("[TARGET]\nA= 50.5 \n[TOLP]\nA=1.5\n[TOLN]\nA=1\n").patches.value(0).ref, "50,5");

    // All three sections hold 300 values, so their lengths agree. Cutting them to 255 leaves
    // `complete` true, and the count found is logged.
    const TargetReference many = load(nineLines("TARGET", QStringList(300, "50")) + nineLines("TOLP", QStringList(300, "1"))
                                      + nineLines("TOLN", QStringList(300, "1")));
    EXPECT_EQ(many.patches.size(), 255);
    EXPECT_TRUE(many.complete);
    EXPECT_TRUE(Errlog->Lines.last().contains("300 patches"));
}

// Both limits belong to the tolerance. With reference 50, +2 and -3, the value 52 gives 2.0 and 47
// gives -3.0, both within, while 46.9 gives -3.1 and is outside. `toln` is written without a sign
// though it applies downwards.
TEST(TargetPassRule, DifferenceAndTolerancesGiveTheMark)
{
    struct Case {
        QString val, diff;
        ToleranceJudgment judgment;
    } cases[] = {
        {"52.3", "2.3", ToleranceJudgment::Outside},
        {"52", "2.0", ToleranceJudgment::Within},
        {"47", "-3.0", ToleranceJudgment::Within},
        {"46.9", "-3.1", ToleranceJudgment::Outside},
        {"", "", ToleranceJudgment::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.val.toStdString());
        TargetRow row{.no = "1", .ref = "50", .val = c.val, .tolp = "2", .toln = "3"};
        // The call returns the judgment and also writes `diff` into the row, so it has to come
        // before the next expectation. Without a value the difference stays empty.
        EXPECT_EQ(UpdateTargetRow(row), c.judgment);
        EXPECT_EQ(row.diff, c.diff);
    }
}

TEST(TargetPassRule, ACheckPassesOnlyWhenCompleteAndAllWithin)
{
    TargetRows rows{{.no = "1", .ref = "50", .val = "51", .tolp = "2", .toln = "3"},
                    {.no = "2", .ref = "20", .tolp = "2", .toln = "3"}};
    for (TargetRow& row : rows)
        UpdateTargetRow(row);
    // Patch 2 has no value yet. That makes the check incomplete rather than failed, but
    // AnyPatchOut already counts the patch, although patch 1 is within at +1.
    EXPECT_EQ(JudgeCheck(rows), CheckOutcome::Incomplete);
    EXPECT_TRUE(AnyPatchOut(rows));

    // 19 against 20 is -1, inside the lower tolerance of 3. The row is updated after each change,
    // before the check is judged again.
    rows[1].val = "19";
    UpdateTargetRow(rows[1]);
    EXPECT_EQ(JudgeCheck(rows), CheckOutcome::Passed);

    // 25 against 20 is +5, above the upper tolerance of 2, and one such patch fails the whole
    // check.
    rows[1].val = "25";
    UpdateTargetRow(rows[1]);
    EXPECT_EQ(JudgeCheck(rows), CheckOutcome::Failed);

    // A patch without its tolerances never passes.
    rows[1] = {.no = "2", .ref = "20", .val = "20"};
    // The value equals the reference, so only the absent tolerances can be the reason. As a value
    // is there, the outcome is Failed and not Incomplete.
    UpdateTargetRow(rows[1]);
    EXPECT_EQ(JudgeCheck(rows), CheckOutcome::Failed);
}

TEST(TargetCaptions, IdDateAndTime)
{
    EXPECT_EQ(CheckCaption("1", "05.07.2005", "14:00"), "1 - 05.07.2005 14:00");
    // Seconds are dropped and the hour is padded to two digits. With an empty time the blank in
    // front of it goes too.
    EXPECT_EQ(CheckCaption("1", "05.07.2005", "9:05:00"), "1 - 05.07.2005 09:05");
    EXPECT_EQ(CheckCaption("1", "05.07.2005", ""), "1 - 05.07.2005");
    // The way back from caption to number. Leading blanks are accepted, but the " - " has to be
    // there, so a bare "12" gives 0, the same result as for text that is no number.
    EXPECT_EQ(GetCheckId(" 12 - 05.07.2005 14:00"), 12);
    EXPECT_EQ(GetCheckId("12"), 0);
    EXPECT_EQ(GetCheckId("x - y"), 0);
}

class TargetStoreTest : public CurvesTest {
protected:
    // A check "1" of three patches, reference 20/50/80, tolerances +2/-3.
    void newCheck(const QString& id = "1")
    {
        // An ASSERT here leaves only this helper, and the calling test runs on. The quote in the
        // operator's name makes each check go through the escaping.
        ASSERT_TRUE(store.InsertCheck({.id = id, .date = "05.07.2005", .time = "14:00", .operatorName = "O'Neil",
                                       .deviceSerial = "D1", .targetSerial = "T1", .version = "4.1",
                                       .device = "QM"}));
        TargetRows rows;
        // The number comes from the size before the append, so the patches are 1, 2 and 3.
        for (const char* ref : {"20", "50", "80"})
            rows.append({.no = QString::number(rows.size() + 1), .ref = ref, .tolp = "2", .toln = "3"});
        ASSERT_TRUE(store.CreateCheckRows(id, rows));
    }
    // Holds only what a measurement brings, without reference and tolerances, so storing it must
    // leave those columns alone. The dot size "x" is deliberately no number, and "12,5" needs a
    // locale with a decimal comma to be read as 12.5.
    static TargetRow measured(int nr, const QString& val)
    {
        return {.no = QString::number(nr), .val = val, .lines = "60", .dotsize = "x", .dotdiam = "12,5",
                .date = "05.07.2005", .time = "14:01"};
    }
    TargetStore store;
};

TEST_F(TargetStoreTest, ANewCheckStoresItsPatchesAsNumbers)
{
    ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(store.NewCheckId(), "1");
    newCheck();
    EXPECT_EQ(store.NewCheckId(), "2");
    // Created again, the check keeps its rows.
    ASSERT_TRUE(store.CreateCheckRows("1", {TargetRow{.no = "1"}}));
    EXPECT_EQ(count("select count(*) from Targetdata where measid=1"), 3);
    // The name is stored in its escaped form, so the query has to bind the same form. ReadCheck
    // below gives back the plain name.
    EXPECT_EQ(count("select count(*) from Targetmeas where Operator=?", {EscapeQuotes("O'Neil")}), 1);

    // StorePatch returns the picture id the row held before. An empty string means that it was
    // stored and had none, while nullopt means that storing failed.
    EXPECT_EQ(store.StorePatch("1", measured(2, "51,25"), "7-050705"), QString());
    // SQLite can keep text in a numeric column when it does not convert, so typeof is asked as
    // well as the value. "51,25" bound as text would show up here as "text".
    QSqlQuery row = run("select typeof(ref), typeof(val), val, lines, dotsize, dotdiam, ImgId from Targetdata "
                        "where measid=1 and nr=2");
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), "real");
    EXPECT_EQ(row.value(1).toString(), "real");
    EXPECT_DOUBLE_EQ(row.value(2).toDouble(), 51.25);
    EXPECT_DOUBLE_EQ(row.value(3).toDouble(), 60);
    // The dot size "x" was no number and is stored as NULL, not as 0 or as text.
    EXPECT_TRUE(row.value(4).isNull());
    EXPECT_DOUBLE_EQ(row.value(5).toDouble(), 12.5);
    EXPECT_EQ(row.value(6).toString(), "7-050705");

    const auto loaded = store.LoadPatches("1");
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->size(), 3);
    // Loading formats with one decimal in the current locale: the stored 51.25 is shown as "51,3",
    // while the table keeps its full value.
    EXPECT_EQ((*loaded)[1].ref, "50,0");
    EXPECT_EQ((*loaded)[1].val, "51,3");
    EXPECT_EQ((*loaded)[1].dotdiam, "12,5");
    EXPECT_EQ((*loaded)[1].imgId, "7-050705");
    EXPECT_EQ((*loaded)[0].val, "");
    EXPECT_FALSE((*loaded)[0].rowId.isEmpty());

    const auto header = store.ReadCheck("1");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->operatorName, "O'Neil");
    EXPECT_EQ(header->status, "");
}

TEST_F(TargetStoreTest, StoringAgainHandsBackThePictureToDeleteOnlyWhenStored)
{
    newCheck();
    ASSERT_EQ(store.StorePatch("1", measured(1, "21"), "1-050705"), QString());
    // The second measurement replaces the first picture, so the old id comes back for the caller
    // to delete its file.
    EXPECT_EQ(store.StorePatch("1", measured(1, "22"), "2-050705"), "1-050705");

    // The trigger makes each update of a patch row fail, standing in for a locked database.
    run("create trigger refuse before update on Targetdata begin select raise(abort, 'locked'); end");
    EXPECT_EQ(store.StorePatch("1", measured(1, "23"), "3-050705"), std::nullopt);
    EXPECT_EQ(recorded.texts().value(0), "ERROR: Save curve 18:2");
    // The failed call must leave value 22 and the second picture in place. Had it handed back
    // "2-050705", the caller would delete a picture the row still uses.
    EXPECT_EQ(count("select count(*) from Targetdata where ImgId='2-050705' and val=22"), 1);
    // A patch the check does not hold stores nothing and frees nothing.
    EXPECT_EQ(store.StorePatch("1", measured(9, "23"), "4-050705"), QString());
}

TEST_F(TargetStoreTest, StatusFollowsTheOutcomeAndTheNewestCheckIsShown)
{
    // Having no check is not an error: the result has a value, with an empty caption.
    EXPECT_EQ(store.LastCheck()->caption, "");
    newCheck("1");
    newCheck("2");
    ASSERT_TRUE(store.SetCheckStatus("2", true));
    // Both checks carry the same date and time, so these cannot decide which is the newest.
    EXPECT_EQ(store.LastCheck()->caption, "2 - 05.07.2005 14:00");
    EXPECT_TRUE(store.LastCheck()->passed);
    ASSERT_TRUE(store.SetCheckStatus("2", false));
    EXPECT_FALSE(store.LastCheck()->passed);
    // Taking the pass back empties the status again, so a failed check reads like one that was
    // never judged.
    EXPECT_EQ(store.ReadCheck("2")->status, "");
    EXPECT_EQ(*store.CheckCaptions(), QStringList({"1 - 05.07.2005 14:00", "2 - 05.07.2005 14:00"}));
    EXPECT_EQ(store.CheckExists("2"), true);
    EXPECT_EQ(store.CheckExists("3"), false);
}

TEST_F(TargetStoreTest, DeletingACheckIsOneStep)
{
    newCheck("1");
    newCheck("2");
    store.StorePatch("1", measured(1, "21"), "1-050705");
    store.StorePatch("1", measured(3, "81"), "2-050705");

    // Only deleting the check's row in Targetmeas is refused. The patch rows could still be
    // deleted, so finding all three afterwards shows that the two deletions stand or fall
    // together.
    run("create trigger refuse before delete on Targetmeas begin select raise(abort, 'locked'); end");
    EXPECT_EQ(store.DeleteCheck("1"), std::nullopt);
    EXPECT_EQ(recorded.texts().value(0), "ERROR: Delete series 52:1");
    EXPECT_EQ(count("select count(*) from Targetdata where measid=1"), 3);

    run("drop trigger refuse");
    // Only the pictures of patches 1 and 3 are returned; patch 2 never had one and adds no empty
    // entry.
    EXPECT_EQ(store.DeleteCheck("1"), QStringList({"1-050705", "2-050705"}));
    EXPECT_EQ(count("select count(*) from Targetdata where measid=1"), 0);
    EXPECT_EQ(count("select count(*) from Targetmeas"), 1);
    EXPECT_EQ(store.FirstCheckCaption(), "2 - 05.07.2005 14:00");
    // An empty list says the check is gone and held no pictures, unlike the nullopt of a failed
    // deletion.
    EXPECT_EQ(store.DeleteCheck("2"), QStringList());
    EXPECT_EQ(store.FirstCheckCaption(), "");
}

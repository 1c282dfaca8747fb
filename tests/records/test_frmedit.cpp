// The value lists and their editor: what a memo becomes in table
// `parameters`, the stored form of apostrophes and positions, a save that
// fails half way, Cancel, and the jobs window's box refilled afterwards.

#include "records/frmedit.h"

#include "records/valuelists.h"
#include "tests/records/valuelistsfixture.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace corvala;

namespace {
// A row as it lies in the table, with the apostrophes still in their stored form. The comparison
// lets whole lists of rows be checked at once.
struct StoredRow {
    int nr;
    QString text;
    bool operator==(const StoredRow&) const = default;
};

// Drives the editor on one list and offers two views of the result: ValueListStore gives the
// entries as the program reads them, storedRows the bare rows with their positions.
class ValueListEditor : public ValueListsTest {
protected:
    void SetUp() override
    {
        ValueListsTest::SetUp();
        // The editor takes the list to load and save from this global, so it must be set before
        // the editor is shown.
        gCurrentListNr = kList;
    }
    void store(const QStringList& entries)
    {
        ASSERT_TRUE(ValueListStore().SaveList(kList, entries));
    }
    std::vector<StoredRow> storedRows(int listNr = kList)
    {
        // Reads past ValueListStore on purpose, so that its own conversion cannot hide a wrongly
        // stored text.
        QSqlQuery query(QavDataDm->db());
        query.prepare("select nr, text from parameters where combonr=? order by nr");
        query.addBindValue(listNr);
        EXPECT_TRUE(query.exec());
        std::vector<StoredRow> rows;
        while (query.next())
            rows.push_back({query.value(0).toInt(), query.value(1).toString()});
        return rows;
    }
    // Shows the editor on the list, puts the text into the memo as typed and clicks a button.
    void edit(const QString& typed, QPushButton* TFrmEdit::*button)
    {
        editor.show();
        editor.MemoEdit->selectAll();
        QTest::keyClick(editor.MemoEdit, Qt::Key_Delete);
        // Return follows each line, the last one too, so the memo ends with a blank line that a
        // save has to drop. An empty text still gives one line and thus a memo with nothing but a
        // line break.
        for (const QString& line : typed.split('\n')) {
            QTest::keyClicks(editor.MemoEdit, line);
            QTest::keyClick(editor.MemoEdit, Qt::Key_Return);
        }
        QTest::mouseClick(editor.*button, Qt::LeftButton);
    }

    static constexpr int kList = 2006;
    TFrmEdit editor;
};
}  // namespace

TEST(ValueLists, MemoLinesBlankAfterTrimmingGoTheOthersStayAsTyped)
{
    // Trimming only decides whether a line is blank. "  Press 1 " is kept with its outer spaces.
    EXPECT_EQ(ListEntriesOfMemo({"", "  Press 1 ", "\t", "Press 2", "   "}), (QStringList{"  Press 1 ", "Press 2"}));
    EXPECT_TRUE(ListEntriesOfMemo({"", " "}).isEmpty());
}

TEST(ValueLists, ControlCharactersAreTakenOutOfTheEntries)
{
    // The space after \x1b ends the hex escape and belongs to the text; without it the 3 would be
    // read as a further digit. "\t\r" has nothing left once cleaned and drops out.
    EXPECT_EQ(ListEntriesOfMemo({"Bob O'Neil\t", "\tAnna\r", "Press\x1b 3", "\t\r"}),
              (QStringList{"Bob O'Neil", "Anna", "Press 3"}));
}

TEST_F(ValueListEditor, ShowsTheListInPositionOrderAndSavesItRenumberedWithoutBlankLines)
{
    QSqlQuery query(QavDataDm->db());
    // Rows as an older program may have left them: positions with gaps.
    ASSERT_TRUE(query.exec("insert into parameters values (2006, 7, 'Second'), (2006, 2, 'First'),"
                           " (2007, 0, 'Other list')"));
    editor.show();
    EXPECT_EQ(editor.MemoEdit->toPlainText(), "First\nSecond");

    edit("First\n\n  \nSecond\nThird", &TFrmEdit::btnOK);
    EXPECT_EQ(editor.ModalResult, TModalForm::mrOk);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(storedRows(), (std::vector<StoredRow>{{0, "First"}, {1, "Second"}, {2, "Third"}}));
    EXPECT_EQ(storedRows(2007), (std::vector<StoredRow>{{0, "Other list"}}));
    // The memo now holds the cleaned entries and no longer the blank lines that were typed.
    EXPECT_EQ(editor.MemoEdit->toPlainText(), "First\nSecond\nThird");
    EXPECT_EQ(jobsLists.boxes[kList], (QStringList{"First", "Second", "Third"}));
    EXPECT_TRUE(recorded.texts().isEmpty());
}

TEST_F(ValueListEditor, AnEmptyMemoDeletesTheWholeList)
{
    store({"Flexo 1", "Flexo 2"});
    edit("", &TFrmEdit::btnOK);
    EXPECT_TRUE(storedRows().empty());
    EXPECT_EQ(jobsLists.boxes[kList], QStringList{});
}

TEST_F(ValueListEditor, AnApostropheIsStoredAsCharacterOneAndShownAsTyped)
{
    edit("O'Neil's press", &TFrmEdit::btnOK);
    EXPECT_EQ(storedRows(), (std::vector<StoredRow>{{0, QStringLiteral("O\x01Neil\x01s press")}}));
    // Hiding first makes the next show load the list from the table again.
    editor.hide();
    editor.show();
    EXPECT_EQ(editor.MemoEdit->toPlainText(), "O'Neil's press");
    EXPECT_EQ(ValueListStore().LoadList(kList), QStringList{"O'Neil's press"});
}

TEST_F(ValueListEditor, TwelveEntriesKeepTheirOrderPastPositionNine)
{
    QStringList entries;
    // The entries run from "12 µm" down to "1 µm", so sorting by text would break the order, as
    // would positions compared as text, where 10 comes before 2.
    for (int i = 0; i < 12; ++i)
        entries << QStringLiteral("%1 µm").arg(12 - i);
    store(entries);
    EXPECT_EQ(ValueListStore().LoadList(kList), entries);
    EXPECT_EQ(storedRows().back(), (StoredRow{11, "1 µm"}));
}

TEST_F(ValueListEditor, ASaveFailingAtTheFifthInsertLeavesTheStoredListWhole)
{
    const QStringList old = {"A", "B", "C"};
    store(old);
    QSqlQuery query(QavDataDm->db());
    // Positions start at 0, so the fifth entry has nr 4. Four new rows are in by then, and getting
    // A, B and C back takes a rollback of the whole save, removal of the old rows included.
    ASSERT_TRUE(query.exec("create trigger fail_fifth before insert on parameters when new.nr = 4 "
                           "begin select raise(abort, 'disk full'); end"));

    edit("1\n2\n3\n4\n5\n6", &TFrmEdit::btnOK);
    EXPECT_EQ(recorded.texts(), QStringList{"ERROR: Save parameters 39:1"});
    // last() needs a list that is not empty, so the test stops here if nothing was logged.
    ASSERT_FALSE(Errlog->Lines.isEmpty());
    EXPECT_TRUE(Errlog->Lines.last().endsWith("39 Save parameters (2006) 1 - disk full")) << Errlog->Lines.last().toStdString();
    EXPECT_EQ(ValueListStore().LoadList(kList), old);
    // The box shows what is stored, not what was typed; the editor still closes.
    EXPECT_EQ(jobsLists.boxes[kList], old);
    EXPECT_EQ(editor.ModalResult, TModalForm::mrOk);
    EXPECT_FALSE(editor.isVisible());
    // The database is usable afterwards: no transaction was left open.
    ASSERT_TRUE(query.exec("drop trigger fail_fifth"));
    store({"X"});
    EXPECT_EQ(ValueListStore().LoadList(kList), QStringList{"X"});
}

TEST_F(ValueListEditor, CancelWritesNothing)
{
    store({"Kept"});
    edit("Typed\nover", &TFrmEdit::btnCancel);
    EXPECT_EQ(editor.ModalResult, TModalForm::mrCancel);
    EXPECT_EQ(storedRows(), (std::vector<StoredRow>{{0, "Kept"}}));
    // Cancel does not refill the jobs window's box either, as nothing in the list has changed.
    EXPECT_TRUE(jobsLists.boxes.empty());

    editor.show();  // Escape is Cancel too
    QTest::keyClicks(editor.MemoEdit, "more");
    QTest::keyClick(editor.MemoEdit, Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(storedRows(), (std::vector<StoredRow>{{0, "Kept"}}));
}

TEST_F(ValueListEditor, OpenedForAListItTakesTheListsDisplayNameAndRunsModally)
{
    store({"Anilox"});
    // EditValueList does not return until the editor closes, so the checks and the typing wait in
    // a timer that fires within the modal loop. The click on OK at its end lets the call return.
    QTimer::singleShot(0, [this] {
        EXPECT_TRUE(editor.isVisible());
        EXPECT_TRUE(editor.isModal());
        EXPECT_EQ(editor.MemoEdit->toPlainText(), "Anilox");
        // The new entry has to go behind the loaded one, so the cursor is moved to the end first.
        editor.MemoEdit->moveCursor(QTextCursor::End);
        QTest::keyClick(editor.MemoEdit, Qt::Key_Return);
        QTest::keyClicks(editor.MemoEdit, "Doctor blade");
        editor.btnOK->click();
    });
    EXPECT_EQ(EditValueList(kList), TModalForm::mrOk);
    EXPECT_EQ(editor.windowTitle(), "List 2006");
    EXPECT_EQ(ValueListStore().LoadList(kList), (QStringList{"Anilox", "Doctor blade"}));
}

TEST_F(ValueListEditor, AnUnreadableListIsReportedAndTheMemoStaysEmpty)
{
    QSqlQuery(QavDataDm->db()).exec("drop table parameters");
    editor.show();
    EXPECT_EQ(editor.MemoEdit->toPlainText(), "");
    EXPECT_EQ(recorded.texts(), QStringList{"ERROR: Load parameters 38:1"});
    EXPECT_TRUE(Errlog->Lines.last().endsWith("38 Load parameters 1 - no such table: parameters"));
}

TEST_F(ValueListEditor, ReopenedItGivesTheKeyboardToTheMemo)
{
    store({"Press 1"});
    // Either button keeps the focus when it closes the editor. Unless showing hands it back to the
    // memo, the next Return would press that button again.
    for (QPushButton* TFrmEdit::*closing : {&TFrmEdit::btnOK, &TFrmEdit::btnCancel}) {
        QTimer::singleShot(0, &editor, [this, closing] {
            (editor.*closing)->setFocus();
            QTest::mouseClick(editor.*closing, Qt::LeftButton);
        });
        editor.ShowModal();
        // Reopened, Return is a new line in the memo, not OK.
        QTimer::singleShot(0, &editor, [this] {
            EXPECT_EQ(editor.focusWidget(), editor.MemoEdit);
            // The Return adds a line to the memo only; Cancel then discards it and the stored list
            // stays at one entry.
            QTest::keyClick(editor.focusWidget(), Qt::Key_Return);
            EXPECT_TRUE(editor.isVisible());
            QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
        });
        EXPECT_EQ(editor.ShowModal(), TModalForm::mrCancel);
    }
    EXPECT_EQ(ValueListStore().LoadList(kList), QStringList{"Press 1"});
}

TEST_F(ValueListEditor, TabMovesOnInsteadOfGoingIntoTheEntry)
{
    editor.show();
    // The text is set after showing, as showing loads the memo from the table.
    editor.MemoEdit->setPlainText("Bob O'Neil");
    editor.MemoEdit->moveCursor(QTextCursor::End);
    // A tab taken as text would end up in the memo behind the name. The cleaning on save would
    // remove it again, so the memo itself is checked before OK.
    QTest::keyClick(editor.MemoEdit, Qt::Key_Tab);
    EXPECT_EQ(editor.MemoEdit->toPlainText(), "Bob O'Neil");
    QTest::mouseClick(editor.btnOK, Qt::LeftButton);
    EXPECT_EQ(ValueListStore().LoadList(kList), QStringList{"Bob O'Neil"});
}

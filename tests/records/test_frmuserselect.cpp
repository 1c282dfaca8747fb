// The operator chooser: the first operator at start, the operators in the
// locale's order in both boxes, the selection of the operator shown, an
// operator removed while current, and the choice kept in the registry.

#include "records/frmuserselect.h"

#include "app/containerform.h"
#include "app/qavdata_registry.h"
#include "tests/support/windowstandins.h"
#include "platform/atomicfile.h"
#include "records/frmedit.h"
#include "records/valuelists.h"
#include "tests/records/valuelistsfixture.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <cerrno>

#include <pwd.h>
#include <unistd.h>

using namespace corvala;

namespace {
class OperatorChooserTest : public ValueListsTest {
protected:
    void SetUp() override
    {
        ValueListsTest::SetUp();
        Windows().frmMain = &measuring;
    }
    void TearDown() override
    {
        Windows().frmMain = nullptr;
        ValueListsTest::TearDown();
    }
    // Stores the names in the given order. An ASSERT in a helper leaves only the helper, so a
    // failed save is recorded but the test runs on.
    void operators(const QStringList& names) { ASSERT_TRUE(ValueListStore().SaveList(kOperatorList, names)); }

    StandInMeasuringWindow measuring;
    TFrmEdit editor;
    TFrmUserSelect chooser;
};

// Looks the name up by the effective user id, and takes USER only when that id has no account
// entry.
QString loginName()
{
    const passwd* account = getpwuid(geteuid());
    return account ? QString::fromLocal8Bit(account->pw_name) : qEnvironmentVariable("USER");
}
}  // namespace

TEST(SystemUser, IsTheAccountsLoginName)
{
    // Read before USER is changed, since the fallback would otherwise return the planted name and
    // the comparison would prove nothing.
    const QString login = loginName();
    ASSERT_FALSE(login.isEmpty());
    const QByteArray saved = qgetenv("USER");
    qputenv("USER", "someone-else");
    EXPECT_EQ(TSysInfo().CurrentUser(), login);
    qputenv("USER", saved);
}

// InitOperator on an empty list has to reach four places: the stored list, the label, the
// chooser's box and the job window's box.
TEST_F(OperatorChooserTest, AnEmptyOperatorListGetsTheLoginNameAsOperatorZeroAndInTheLabel)
{
    chooser.InitOperator();
    EXPECT_EQ(ValueListStore().LoadList(kOperatorList), QStringList{loginName()});
    EXPECT_EQ(measuring.OperatorName(), loginName());
    EXPECT_EQ(ComboItems(chooser.cbUser), QStringList{loginName()});
    EXPECT_EQ(jobsLists.boxes[kOperatorList], QStringList{loginName()});

    // With operators stored, nothing is added and a label that shows one keeps it.
    measuring.SetOperatorName("O'Hara");
    // The label's O'Hara is not among the stored operators and still stays, so a second start does
    // not check the label against the list.
    chooser.InitOperator();
    EXPECT_EQ(ValueListStore().LoadList(kOperatorList), QStringList{loginName()});
    EXPECT_EQ(measuring.OperatorName(), "O'Hara");
    EXPECT_TRUE(recorded.texts().isEmpty());
}

TEST_F(OperatorChooserTest, ListsTheOperatorsInTheLocalesOrderAndSelectsTheOneShown)
{
    // Mixed upper and lower case on purpose: plain code order would give Anna, Zoe, bert, o'Brien,
    // while the locale's order ignores case first and puts Zoe last.
    operators({"Zoe", "o'Brien", "Anna", "bert"});
    measuring.SetOperatorName("bert");
    chooser.show();
    const QStringList sorted = {"Anna", "bert", "o'Brien", "Zoe"};
    EXPECT_EQ(ComboItems(chooser.cbUser), sorted);
    EXPECT_EQ(jobsLists.boxes[kOperatorList], sorted);
    EXPECT_EQ(chooser.cbUser->currentText(), "bert");

    // The selection is made when the form is shown, so it has to be hidden and shown again before
    // a changed label counts.
    chooser.hide();
    measuring.SetOperatorName("Nobody stored");
    chooser.show();
    // A label that matches no stored operator falls back to the first entry instead of leaving the
    // box without a selection.
    EXPECT_EQ(chooser.cbUser->currentIndex(), 0);
}

// A name wider than the box shows its start and "…", and the whole name as
// its hint; OK still takes the whole name.
TEST_F(OperatorChooserTest, ALongOperatorNameIsElidedWithTheWholeNameAsItsHint)
{
    const QString longName = "Anna-Katharina Wieczorek-Oberhausen von der Nachtschicht";
    operators({"Anna", longName});
    measuring.SetOperatorName(longName);
    chooser.show();
    // Elision depends on the box's laid-out width, which is settled only once the window is on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    auto* box = dynamic_cast<TOperatorBox*>(chooser.cbUser);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->currentText(), longName);
    EXPECT_TRUE(box->Elided());
    EXPECT_TRUE(box->ShownText().endsWith(QChar(0x2026))) << box->ShownText().toStdString();
    // Without its last character, the ellipsis, the shown text must be an unchanged beginning of
    // the name.
    EXPECT_TRUE(longName.startsWith(box->ShownText().chopped(1)));
    // Anna sorts before the long name, so index 0 is the short one that fits and index 1 brings
    // the long one back for the OK click.
    box->setCurrentIndex(0);
    EXPECT_FALSE(box->Elided());
    box->setCurrentIndex(1);
    QTest::mouseClick(chooser.btnOK, Qt::LeftButton);
    EXPECT_EQ(measuring.OperatorName(), longName);
}

TEST_F(OperatorChooserTest, OkShowsTheOperatorAndKeepsItInTheRegistry)
{
    operators({"Anna", "Jürgen O'Neil"});
    chooser.show();
    chooser.cbUser->setFocus();
    // One key press moves from Anna, the first entry, to the second, as a user without a mouse
    // would choose.
    QTest::keyClick(chooser.cbUser, Qt::Key_Down);
    QTest::mouseClick(chooser.btnOK, Qt::LeftButton);
    EXPECT_EQ(chooser.ModalResult, TModalForm::mrOk);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(measuring.OperatorName(), "Jürgen O'Neil");

    // Another process (the next start) reads the value from the file.
    RegistryFile reopened(HKEY_LOCAL_MACHINE, registryFilePath(HKEY_LOCAL_MACHINE));
    // Read through a second RegistryFile on the same path, so a value held only in the first
    // object's memory would not be found.
    const auto stored = reopened.value(kRegSettingsKey, "User");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->type, REG_BINARY);
    // The name is kept as UTF-8 bytes: 13 characters become 14 bytes because the ü takes two.
    EXPECT_EQ(stored->bytes, QStringLiteral("Jürgen O'Neil").toUtf8());
}

TEST_F(OperatorChooserTest, ARegistryThatCannotBeWrittenIsShownAndTheDialogStaysOpen)
{
    operators({"Anna"});
    chooser.show();
    {
        // The write error holds only inside these braces, so the checks below run with the
        // registry working again.
        ScopedWriteFault fault(EACCES, "HKLM");
        QTest::mouseClick(chooser.btnOK, Qt::LeftButton);
    }
    ASSERT_EQ(recorded.shown().size(), 1u);
    EXPECT_EQ(recorded.shown()[0].icon, DialogIcon::Error);
    EXPECT_TRUE(chooser.isVisible());
    // The label has the operator although the registry took nothing: a failed write does not undo
    // the choice for the running program.
    EXPECT_EQ(measuring.OperatorName(), "Anna");
    EXPECT_FALSE(registryFile(HKEY_LOCAL_MACHINE).value(kRegSettingsKey, "User").has_value());
}

TEST_F(OperatorChooserTest, CancelChangesNeitherLabelNorRegistry)
{
    operators({"Anna", "Bob"});
    measuring.SetOperatorName("Bob");
    chooser.show();
    // Moves the box from Bob to Anna, so there is a pending choice that Cancel has to drop.
    chooser.cbUser->setCurrentIndex(0);
    QTest::mouseClick(chooser.btnCancel, Qt::LeftButton);
    EXPECT_EQ(chooser.ModalResult, TModalForm::mrCancel);
    EXPECT_EQ(measuring.OperatorName(), "Bob");
    EXPECT_FALSE(registryFile(HKEY_LOCAL_MACHINE).value(kRegSettingsKey, "User").has_value());
}

TEST_F(OperatorChooserTest, AnOperatorRemovedWhileCurrentLeavesTheLabelAndTheBoxShowsTheFirst)
{
    operators({"Anna", "Bob", "Carl"});
    measuring.SetOperatorName("Bob");
    chooser.show();
    ASSERT_EQ(chooser.cbUser->currentText(), "Bob");

    // Queued before the edit button is clicked, because that click runs the editor modally and
    // returns only when it closes. The timer fires inside the editor's event loop and does the
    // user's part there.
    QTimer::singleShot(0, [this] {
        EXPECT_EQ(editor.windowTitle(), "List 2005");
        EXPECT_EQ(editor.MemoEdit->toPlainText(), "Anna\nBob\nCarl");
        editor.MemoEdit->setPlainText("Carl\nAnna");
        QTest::mouseClick(editor.btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(chooser.btnEdit, Qt::LeftButton);
    EXPECT_EQ(gCurrentListNr, kOperatorList);
    // The list is stored as typed, Carl before Anna, while both boxes show it sorted. Comparing
    // the two tells storage order from display order.
    EXPECT_EQ(ValueListStore().LoadList(kOperatorList), (QStringList{"Carl", "Anna"}));
    EXPECT_EQ(ComboItems(chooser.cbUser), (QStringList{"Anna", "Carl"}));
    // Bob is gone from the list, so the box falls back to Anna, but the label keeps Bob until
    // somebody presses OK.
    EXPECT_EQ(chooser.cbUser->currentIndex(), 0);
    EXPECT_EQ(measuring.OperatorName(), "Bob");
    EXPECT_EQ(jobsLists.boxes[kOperatorList], (QStringList{"Anna", "Carl"}));
}

TEST_F(OperatorChooserTest, AnUnreadableOperatorListIsReported)
{
    // With the table dropped the query itself fails, which differs from an empty list: it must be
    // reported, not filled with a default.
    QSqlQuery(QavDataDm->db()).exec("drop table parameters");
    chooser.FillOperators();
    EXPECT_EQ(recorded.texts(), QStringList{"ERROR: Fill user 40:1"});
    // The dialog shows only the short code, while the log line also carries the database's own
    // message.
    EXPECT_TRUE(Errlog->Lines.last().endsWith("40 Fill user 1 - no such table: parameters"));
    EXPECT_EQ(chooser.cbUser->count(), 0);
}

TEST_F(OperatorChooserTest, AScriptGetsCancelWithoutTheDialog)
{
    // With this variable set both forms must return at once, since a modal loop would wait for a
    // user who is not there.
    qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
    EXPECT_EQ(chooser.ShowModal(), TModalForm::mrCancel);
    EXPECT_EQ(editor.ShowModal(), TModalForm::mrCancel);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_FALSE(editor.isVisible());
}

TEST_F(OperatorChooserTest, TheEditorTakesItsStoredBoundsTheChooserOnlyItsPosition)
{
    // Both windows get the same five values, so the different outcome below comes from the forms
    // and not from the data.
    for (const char* form : {"FrmEdit", "FrmUserSelect"}) {
        const RegKey key = RegKey::openForWrite(
            HKEY_CURRENT_USER, QStringLiteral("Software\\Brennholt\\CorvalaFlexo\\Window\\") + form);
        const std::pair<const char*, quint32> values[] = {
            {"Left", 100}, {"Top", 80}, {"Width", 420}, {"Height", 500}, {"State", 0}};
        for (const auto& [name, value] : values)
            key.setDword(name, value);
    }
    editor.show();
    EXPECT_EQ(editor.Bounds(), QRect(100, 80, 420, 500));
    // Taken before show, when the stored bounds have not been applied yet. The chooser must then
    // sit at 100,80 with this size and not with 420 by 500.
    const QSize designed = chooser.size();
    chooser.show();
    EXPECT_EQ(chooser.Bounds(), QRect(QPoint(100, 80), designed));
}

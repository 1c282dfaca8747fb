// The print-options dialog: switches kept inverted in the registry, the
// report-type list of the single-report callers, the details switch, the
// printer check of OK, and closing an open preview when it is shown.

#include "records/frmprintselect.h"

#include "app/qavdata_registry.h"
#include "platform/dialogs.h"
#include "platform/widgets/helpwindow.h"
#include "platform/widgets/reportprinters.h"
#include "records/frmpreview.h"
#include "records/reportframe.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include "app/pcheck.h"
#include "tests/support/taborder.h"
#include <QCoreApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace corvala;

namespace {

// Returns no value when the switch was never stored, which is how the Cancel test tells "nothing
// written" from a stored "0". The result carries the registry type too, so comparing it with
// RegValue::binary checks type and text together.
std::optional<RegValue> storedSwitch(const QString& name)
{
    return registryFile(HKEY_LOCAL_MACHINE).value(kRegSettingsKey, name);
}

class PrintSelect : public ::testing::Test {
protected:
    void SetUp() override
    {
        // std::nullopt takes the override away, while an empty list stands for a machine with no
        // printers. Both SetUp and TearDown reset these globals, so a test depends on nothing left
        // by the one before.
        report::setInstalledPrintersOverride(std::nullopt);
        gPrintFormsReady = true;
        SetCurrentJobIdSource(nullptr);
    }
    void TearDown() override
    {
        report::setInstalledPrintersOverride(std::nullopt);
        gPrintFormsReady = false;
        SetCurrentJobIdSource(nullptr);
    }
    RecordingDialogs recorded;
    ScopedDialogs scoped{recorded};
};

}  // namespace

TEST(PrintSwitches, StoredTextTicksOnlyWhenItReadsAsZero)
{
    // The stored text is inverted: zero means ticked. An empty text and "00" read as zero and tick
    // the box, while "x" is no number and leaves it unticked, as "-1" does.
    const std::vector<std::pair<QString, bool>> cases = {
        {"0", true}, {"", true}, {"1", false}, {"00", true}, {"x", false}, {"-1", false}};
    for (const auto& [text, ticked] : cases) {
        EXPECT_EQ(SwitchTicked(text), ticked) << text.toStdString();
    }
    EXPECT_EQ(SwitchStoredText(true), "0");
    EXPECT_EQ(SwitchStoredText(false), "1");
}

TEST_F(PrintSelect, FreshInstallationTicksAllThreeSwitches)
{
    // With nothing in the registry each switch falls back to ticked, in line with the empty text
    // that reads as zero.
    TFrmPrintSelect dialog;
    EXPECT_TRUE(dialog.CheckHeader->isChecked());
    EXPECT_TRUE(dialog.CheckFooter->isChecked());
    EXPECT_TRUE(dialog.CheckDetails->isChecked());
    EXPECT_EQ(dialog.windowTitle(), "Print select");
    EXPECT_EQ(dialog.property("HelpContext").toInt(), 1060);
}

TEST_F(PrintSelect, TabFollowsTheDialogsLayoutAndLeavesTheComment)
{
    TFrmPrintSelect dialog;
    const QStringList layout = {"lbPrintType", "CheckHeader", "CheckFooter", "CheckDetails", "MemoComment",
                                "btnOK", "btnCancel"};
    EXPECT_EQ(test::tabOrderOf(&dialog, layout), layout);
    // A QPlainTextEdit normally takes Tab as a character; without this setting the keyboard could
    // not get from the comment to the OK button.
    EXPECT_TRUE(dialog.MemoComment->tabChangesFocus());
}

TEST_F(PrintSelect, F1OpensTheHelpAtTheDialogsContext)
{
    // The anchor carries the number 1060, the same as the dialog's HelpContext property.
    const QString file = test::writeFile(test::scratchDir(QStringLiteral("help")) + QStringLiteral("/help.html"),
                                         "<html><body><a name=\"1060\"></a>Print select</body></html>");
    help().setHelpFile(file);
    TFrmPrintSelect dialog;
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_F1);
    ASSERT_NE(help().window(), nullptr);
    // help() is shared by the whole program, so the window is closed and the file name cleared for
    // the tests that follow.
    help().closeAll();
    help().setHelpFile(QString());
}

TEST_F(PrintSelect, StoredSwitchesAreReadInverted)
{
    // The values must be in place before the dialog is created, since the constructor reads them.
    // "1" gives an unticked header and "0" ticked details; the footer has no value and so stays
    // ticked.
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, QStringLiteral("Printheader"), QStringLiteral("1"), RegBinaryText);
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, QStringLiteral("Printdetails"), QStringLiteral("0"), RegBinaryText);
    TFrmPrintSelect dialog;
    EXPECT_FALSE(dialog.CheckHeader->isChecked());
    EXPECT_TRUE(dialog.CheckFooter->isChecked());
    EXPECT_TRUE(dialog.CheckDetails->isChecked());
}

TEST_F(PrintSelect, OkStoresTheSwitchesAsBinaryTextAndCancelStoresNothing)
{
    {
        // The block ends the cancelled dialog before the next one is made, so the second dialog
        // reads the registry afresh and finds nothing stored.
        TFrmPrintSelect dialog;
        dialog.show();
        dialog.CheckHeader->setChecked(false);
        dialog.btnCancel->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(storedSwitch(QStringLiteral("Printheader")).has_value());
    }
    TFrmPrintSelect dialog;
    dialog.show();
    dialog.CheckHeader->setChecked(false);
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(recorded.shown().empty());
    // OK writes all three switches, not just the changed one: the unticked header as "1", the two
    // untouched ones as "0".
    EXPECT_EQ(storedSwitch(QStringLiteral("Printheader")), RegValue::binary("1"));
    EXPECT_EQ(storedSwitch(QStringLiteral("Printfooter")), RegValue::binary("0"));
    EXPECT_EQ(storedSwitch(QStringLiteral("Printdetails")), RegValue::binary("0"));

    // The next dialog (next run of the program) starts from the stored state.
    TFrmPrintSelect again;
    EXPECT_FALSE(again.CheckHeader->isChecked());
    EXPECT_TRUE(again.CheckFooter->isChecked());
}

TEST_F(PrintSelect, OkWithoutPrinterOrReportFormsWarnsCancelsAndStillStoresTheSwitches)
{
    // Each case breaks one condition of OK: an empty printer list, or report forms that are not
    // ready. Both end in the same warning.
    struct Case {
        const char* name;
        std::optional<QStringList> printers;
        bool formsReady;
    };
    const std::vector<Case> cases = {
        {"no printer", QStringList{}, true},
        {"report forms not created", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder collects over the whole test, so it is emptied to make the count of one
        // hold for each case.
        recorded.clear();
        report::setInstalledPrintersOverride(c.printers);
        gPrintFormsReady = c.formsReady;
        TFrmPrintSelect dialog;
        dialog.show();
        dialog.CheckFooter->setChecked(false);
        dialog.btnOK->click();
        // The OK button was clicked, yet the dialog ends as rejected, so the caller does not go on
        // to print.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        ASSERT_EQ(recorded.shown().size(), 1u);
        EXPECT_EQ(recorded.shown()[0].icon, DialogIcon::Warning);
        EXPECT_EQ(recorded.shown()[0].text, ReportText(190));
        // The switches are stored whether or not the printer check succeeds, so the user's choice
        // is kept for the next time.
        EXPECT_EQ(storedSwitch(QStringLiteral("Printfooter")), RegValue::binary("1"));
    }
}

TEST_F(PrintSelect, SingleReportModesFillTheListAndDecideTheDetailsSwitch)
{
    TFrmPrintSelect dialog;
    struct Case {
        int mode;
        int currentJob;
        QString entry;
        bool detailsEnabled;
    };
    // Of these modes only 2 can offer the details, and only with a current job: job 0 disables the
    // switch, job 17 enables it. Modes 3 and 4 disable it even with a job.
    const std::vector<Case> cases = {
        {2, 0, "Curve report", false},
        {2, 17, "Curve report", true},
        {3, 17, "Job list", false},
        {4, 17, "Customer list", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 100 + c.currentJob);
        // The source is set before SetPrintMode and show, so that the new job number is there when
        // the dialog decides about the details.
        SetCurrentJobIdSource([&] { return c.currentJob; });
        dialog.SetPrintMode(c.mode);
        dialog.show();
        // The same dialog goes through all the cases, so a count of 1 proves that SetPrintMode
        // replaces the earlier entry and does not add to it.
        ASSERT_EQ(dialog.lbPrintType->count(), 1);
        EXPECT_EQ(dialog.lbPrintType->item(0)->text(), c.entry);
        EXPECT_EQ(dialog.lbPrintType->currentRow(), 0);
        EXPECT_EQ(dialog.CheckDetails->isEnabled(), c.detailsEnabled);
        EXPECT_TRUE(dialog.CheckDetails->isChecked());  // disabling keeps the tick
        dialog.hide();
    }
    // Any other mode leaves the list as the caller filled it.
    dialog.SetPrintMode(7);
    EXPECT_EQ(dialog.lbPrintType->item(0)->text(), "Customer list");
}

TEST_F(PrintSelect, DetailsSwitchFollowsTheChosenEntry)
{
    TFrmPrintSelect dialog;
    dialog.lbPrintType->addItems({"Results", "Picture", "Curve"});
    // The flags go with the list entries by position: "0" disables the details for Results, "1"
    // enables them for Picture, and Curve, which has no flag, counts as disabled.
    dialog.DetailFlags = QStringList{"0", "1"};  // no flag for the third entry
    dialog.show();
    EXPECT_FALSE(dialog.CheckDetails->isEnabled());
    dialog.lbPrintType->setCurrentRow(1);
    EXPECT_TRUE(dialog.CheckDetails->isEnabled());
    // The switch is enabled at this point, so the missing flag has to turn it off actively.
    dialog.lbPrintType->setCurrentRow(2);
    EXPECT_FALSE(dialog.CheckDetails->isEnabled());
}

TEST_F(PrintSelect, ShowingEmptiesTheCommentAndClosesAnOpenPreview)
{
    report::Report report;
    report.addBand(report::BandType::Detail, QStringLiteral("BandDetail"), 20);
    auto printer = report.Generate();
    TQRCustomPreviewInterface previews;
    // The preview gets a plain pointer while the test keeps the printer, so the printer can still
    // be asked about the closing further down.
    QWidget* preview = previews.Show(printer.get());
    ASSERT_EQ(gPreviewHandle, preview);
    // gPreviewHandle is cleared as soon as the preview closes, but the widget itself is deleted
    // later. A separate QPointer is needed to see that deletion.
    QPointer<QWidget> watch(preview);

    TFrmPrintSelect dialog;
    dialog.MemoComment->setPlainText(QStringLiteral("old comment"));
    dialog.show();
    EXPECT_TRUE(dialog.MemoComment->toPlainText().isEmpty());
    EXPECT_TRUE(printer->previewIsClosed());
    EXPECT_TRUE(gPreviewHandle.isNull());
    // The closed widget waits for its deferred delete, which has to be delivered by hand because
    // no event loop is running here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

TEST_F(PrintSelect, AScriptGetsOkWithTheCurrentChoicesWithoutAWindow)
{
    struct Case {
        const char* name;
        std::optional<QStringList> printers;
        int result;
        std::size_t warnings;
    };
    const std::vector<Case> cases = {
        {"printer installed", QStringList{QStringLiteral("Office")}, QDialog::Accepted, 0},
        {"no printer", QStringList{}, QDialog::Rejected, 1},
    };
    // The test main runs every test as a script does.
    ASSERT_TRUE(nonInteractiveRequested());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorded.clear();
        report::setInstalledPrintersOverride(c.printers);
        TFrmPrintSelect dialog;
        dialog.SetPrintMode(3);
        dialog.CheckFooter->setChecked(false);
        dialog.MemoComment->setPlainText(QStringLiteral("left from the last print"));
        // In a scripted run exec returns without waiting for anyone, yet it does the same work:
        // first entry chosen, comment emptied, printer checked and switches stored.
        EXPECT_EQ(dialog.exec(), c.result);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(recorded.shown().size(), c.warnings);
        EXPECT_EQ(dialog.lbPrintType->currentRow(), 0);
        EXPECT_TRUE(dialog.MemoComment->toPlainText().isEmpty());
        EXPECT_EQ(storedSwitch(QStringLiteral("Printfooter")), RegValue::binary("1"));
    }
}

TEST_F(PrintSelect, TheCommentTakesNoMoreThanAPageCanPrintWhole)
{
    TFrmPrintSelect dialog;
    // Joining puts 19 line breaks between the 20 entries and none at the end, so the text is
    // exactly at the limit.
    const QString twentyLines = QStringList(20, QStringLiteral("line")).join('\n');
    dialog.MemoComment->setPlainText(twentyLines);
    EXPECT_EQ(dialog.MemoComment->toPlainText(), twentyLines);

    // A 21st line typed at the end is not taken; the text stays as it was.
    QTest::keyClick(dialog.MemoComment, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(dialog.MemoComment, Qt::Key_Return);
    EXPECT_EQ(dialog.MemoComment->toPlainText(), twentyLines);
    // The line limit refuses only a new line; the 20th line itself can still grow.
    QTest::keyClicks(dialog.MemoComment, QStringLiteral("!"));
    EXPECT_EQ(dialog.MemoComment->toPlainText(), twentyLines + QStringLiteral("!"));

    // Nor is a paste beyond the characters a page holds.
    dialog.MemoComment->clear();
    // One long line fills the character limit exactly, which keeps the line limit out of this
    // part. The next single character must then be refused with the text unchanged.
    dialog.MemoComment->insertPlainText(QString(kMaxCommentCharacters, QLatin1Char('x')));
    EXPECT_EQ(dialog.MemoComment->toPlainText().size(), kMaxCommentCharacters);
    dialog.MemoComment->insertPlainText(QStringLiteral("y"));
    EXPECT_EQ(dialog.MemoComment->toPlainText(), QString(kMaxCommentCharacters, QLatin1Char('x')));

    EXPECT_TRUE(CommentFitsReports(twentyLines));
    // A closing line break counts as the start of another line: 20 breaks make 21 lines, one too
    // many even though the last is empty.
    EXPECT_FALSE(CommentFitsReports(twentyLines + QStringLiteral("\n")));
}

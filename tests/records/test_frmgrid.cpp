/*
 * Drives the results window with its search, comment and print dialogs against a real database,
 * checking the grid, the stored rows, the picture files and the messages. A test stores rows,
 * loads them with LoadRows and runs a command by key, click or direct call. A modal dialog blocks
 * its caller, so its answer is queued on a zero-delay timer beforehand and runs in the dialog's
 * event loop. Grid cells are addressed as (column, row) with the header in row 0, so a row count
 * of 2 means one data row, perhaps the blank one kept when nothing is left.
 */
#include "app/dberror.h"
#include "app/frmconfirm.h"
#include "app/langtext.h"
#include "app/logobj.h"
#include "app/measuringglobals.h"
#include "app/qavdata.h"
#include "app/qavdata_registry.h"
#include "app/qavdatadm.h"
#include "app/qavregedit.h"
#include "app/recordsgone.h"
#include "tests/support/windowstandins.h"
#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "platform/widgets/gridadapter.h"
#include "records/frmcomment.h"
#include "records/frmgrid.h"
#include "records/frmpreview.h"
#include "records/frmprintlist.h"
#include "records/frmprintselect.h"
#include "records/frmsearch.h"
#include "records/picturewriter.h"
#include "records/pngwriter.h"
#include "records/resultgridrules.h"
#include "records/resultrowlayout.h"
#include "tests/platform/widgets/reportsample.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace corvala;

namespace {

// Fixture that builds the globals the window reads (log, database, texts, confirmation, image
// window) around one TFrmGrid. Tests reach the same objects through its members, so a result can
// be compared on screen, in the table and on disk.
class ResultsWindow : public ::testing::Test {
protected:
    // The order matters: the folders come before the log and the database, the database before its
    // rows are cleared, and the grid last, when the globals and the peers it is given are ready.
    void SetUp() override
    {
        // The confirmation and comment dialogs run for real here, driven by keys and clicks.
        qunsetenv("CORVALAFLEXO_NONINTERACTIVE");
        QDir().mkpath(paths::dataDir());
        QDir().mkpath(paths::logDir());
        QDir().mkpath(paths::imageDir());
        Errlog = new TLog("ERRLOG");
        Errlog->Load();
        QavDataDm = new TQavDataDm;
        // Row counts in the tests are absolute, so rows left by an earlier test have to go first.
        QSqlQuery(QavDataDm->db()).exec("delete from data");
        // The tests compare messages with these exact texts, for example "Series row" for the
        // refused delete, so a changed text here has to be changed there too.
        for (auto [n, text] : {std::pair{400, "Delete?"}, {165, "Series row"}, {104, "Deleted"},
                               {351, "Image"}, {297, "No number"}, {552, "Standard"}})
            gsLangText.set(n, text);
        // Both globals are changed by single tests; resetting them here keeps one test's "Don't
        // ask" or hidden columns out of the next.
        gDontAsk = false;
        gColumnVis.fill(true);
        confirm = std::make_unique<TFrmConfirm>();
        FrmConfirm = confirm.get();
        // The pointer is handed to ownedWindows below, so the fixture keeps firstImage for looking
        // at and does not delete it itself.
        firstImage = new StandInImageWindow;
        Windows().FrmImg = firstImage;
        Windows().ownedWindows.emplace_back(firstImage);
        TFrmGrid::Peers peers;
        // Counts the windows the grid asks for, which lets a test tell a newly made window from
        // one that is used again.
        peers.newImageWindow = [this] {
            ++created;
            return std::make_unique<StandInImageWindow>();
        };
        peers.valueNames = [] { return QHash<QString, QString>{{"lDotA", "Dot area (%)"}}; };
        peers.printResultsList = [] { PrintResultsList(Windows()); };
        grid = std::make_unique<TFrmGrid>(std::move(peers));
        Windows().FrmGrid = grid.get();
    }
    // Takes things down in reverse: the global pointer to the grid is cleared before the grid
    // dies, and the grid goes before the windows, the confirmation, the database and the log it
    // was built on.
    void TearDown() override
    {
        Windows().FrmGrid = nullptr;
        grid.reset();
        Windows().clear();
        FrmConfirm = nullptr;
        confirm.reset();
        delete QavDataDm;
        QavDataDm = nullptr;
        delete Errlog;
        Errlog = nullptr;
        gDontAsk = false;
        // Puts the process back into the mode without waiting dialogs, which SetUp had switched
        // off for the length of one test.
        qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
    }

    // Stores a row and returns its id.
    int store(const QString& job, QVariant measId = {}, const QString& imgId = {})
    {
        // Every row gets job id 3, dot area 20.5 and the same date and time; tests that need
        // another job, curve or date update the row afterwards. A default measId is an invalid
        // QVariant and is bound as NULL, which makes a row without a series.
        QSqlQuery q(QavDataDm->db());
        q.prepare("insert into data (Job, Dotarea, ActDate, ActTime, JobId, MeasId, Measdate, ImgId) "
                  "values (?, 20.5, '12.03.2009', '14:05:09', 3, ?, '12.03.2009', ?)");
        q.addBindValue(job);
        q.addBindValue(measId);
        // An empty id is stored as NULL and not as an empty string.
        q.addBindValue(imgId.isEmpty() ? QVariant() : QVariant(imgId));
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns an int.
        EXPECT_TRUE(q.exec());
        return q.lastInsertId().toInt();
    }
    // Counts the stored rows, not those of the grid; the two differ after a clear or when the
    // blank row is shown.
    int dataRows()
    {
        QSqlQuery q(QavDataDm->db());
        q.exec("select count(*) from data");
        q.next();
        return q.value(0).toInt();
    }
    // Without bytes it writes a valid 640x480 PNG in one colour, so a test can recognise it by a
    // single pixel. With bytes it writes them as they are, which is how a damaged file is made.
    QString picture(const QString& imgId, const QByteArray& bytes = {})
    {
        const QString path = paths::imageDir() + "/" + imgId + ".png";
        if (bytes.isEmpty()) {
            QImage image(640, 480, QImage::Format_BGR888);
            image.fill(Qt::darkCyan);
            EXPECT_EQ(WritePngFile(path, image, 1), 0);
        } else {
            test::writeFile(path, bytes);
        }
        return path;
    }
    // Answers the confirmation dialog once it shows: "Don't ask" ticked or not, then Yes or No.
    void answerConfirm(bool tick, bool yes)
    {
        // Has to be called before the command that asks, because that command does not return
        // until the dialog closes. The count rises when the queued answer runs, so a command that
        // must not ask is tested by queueing none and expecting the count unchanged.
        QTimer::singleShot(0, [this, tick, yes] {
            ++questions;
            if (tick)
                QTest::keyClick(confirm->CheckDontAsk, Qt::Key_Space);
            QTest::mouseClick(yes ? confirm->btnOK : confirm->btnCancel, Qt::LeftButton);
        });
    }
    // Drops the first two tab-separated fields of each log line and keeps the rest, so the
    // comparison covers the message alone.
    QStringList logTexts() const
    {
        QStringList texts;
        for (const QString& line : Errlog->Lines)
            texts << line.section('\t', 2);
        return texts;
    }

    // Declared before the scope that refers to it: members are destroyed in reverse, so the scope
    // ends while the recorder still exists.
    RecordingDialogs dialogs;
    ScopedDialogs scope{dialogs};
    std::unique_ptr<TFrmConfirm> confirm;
    StandInImageWindow* firstImage = nullptr;
    std::unique_ptr<TFrmGrid> grid;
    int created = 0;
    int questions = 0;
};

TEST_F(ResultsWindow, DeletingTheOnlyRowLeavesOneEmptyRowAndRemovesItsPicture)
{
    const QString file = picture("5-090312");
    store("Job A", {}, "5-090312");
    grid->LoadRows("select * from data");
    answerConfirm(false, true);
    QTest::keyClick(grid->sgValue->table(), Qt::Key_Delete);

    EXPECT_EQ(questions, 1);
    EXPECT_EQ(dataRows(), 0);
    EXPECT_FALSE(QFile::exists(file));
    // The header and the blank row remain. The grid does not shrink to the header alone, so row 1
    // can still be addressed.
    EXPECT_EQ(grid->sgValue->rowCount(), 2);
    EXPECT_TRUE(grid->sgValue->cell(0, 1).isEmpty());
    EXPECT_FALSE(gDontAsk);
}

// A deleted job's rows leave the table (the last one leaves the empty row);
// the rows of other jobs stay.
TEST_F(ResultsWindow, ADeletedJobsRowsLeaveTheTable)
{
    store("Job A");
    store("Job A");
    const int other = store("Job B");
    QSqlQuery q(QavDataDm->db());
    // store() gives job 3 to all three rows; moving the last to job 4 leaves two rows for the
    // first drop and one for the second. The count goes from 4 to 2 and then stays at 2, because
    // the last data row is blanked and not removed.
    ASSERT_TRUE(q.exec(QString("update data set JobId=4 where Id=%1").arg(other)));
    grid->LoadRows("select * from data order by Id");
    ASSERT_EQ(grid->sgValue->rowCount(), 4);
    grid->DropRowsOfJob(3);
    ASSERT_EQ(grid->sgValue->rowCount(), 2);
    EXPECT_EQ(grid->sgValue->cell(ResultColumn::Id, 1), QString::number(other));
    grid->DropRowsOfJob(4);
    EXPECT_EQ(grid->sgValue->rowCount(), 2);
    EXPECT_TRUE(grid->sgValue->cell(ResultColumn::Id, 1).isEmpty());
    EXPECT_TRUE(grid->sgValue->cell(ResultColumn::Job, 1).isEmpty());
}

// A series deleted elsewhere, or one curve's values of it, leave the table.
TEST_F(ResultsWindow, RowsOfADeletedSeriesOrCurveLeaveTheTable)
{
    const int kept = store("Job A", 8);
    const int other = store("Job A", 7);
    const int step = store("Job A", 7);
    QSqlQuery q(QavDataDm->db());
    // The rows are (series 8, curve 1), (series 7, curve 2) and (series 7, curve 1). The kept row
    // shares its curve number with the one to be dropped, so matching by curve without the series
    // would remove it too.
    ASSERT_TRUE(q.exec(QString("update data set CurveId=1 where Id in (%1,%2)").arg(kept).arg(step)));
    ASSERT_TRUE(q.exec(QString("update data set CurveId=2 where Id=%1").arg(other)));
    grid->LoadRows("select * from data order by Id");
    ASSERT_EQ(grid->sgValue->rowCount(), 4);
    // Names curve 1 of series 7, which fits one row: the count falls from 4 to 3, and the curve 2
    // row moves up to row 2. The series message after it takes that row as well.
    TellRecordsDeleted({DeletedRecords::What::CurveValues, 0, 7, 1});
    ASSERT_EQ(grid->sgValue->rowCount(), 3);
    EXPECT_EQ(grid->sgValue->cell(ResultColumn::Id, 2), QString::number(other));
    TellRecordsDeleted({DeletedRecords::What::Series, 0, 7, 0});
    ASSERT_EQ(grid->sgValue->rowCount(), 2);
    EXPECT_EQ(grid->sgValue->cell(ResultColumn::Id, 1), QString::number(kept));
}

// A row with a series number cannot be deleted singly. The question still comes first, so Yes
// leads to the refusal and No ends the command without a message; the stored row survives both.
TEST_F(ResultsWindow, SeriesRowIsRefusedAfterTheQuestion)
{
    store("Job A", 7);
    grid->LoadRows("select * from data");
    answerConfirm(false, true);
    EXPECT_FALSE(grid->DeleteResultRow(1));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(dialogs.texts(), QStringList{"Series row"});
    EXPECT_EQ(dataRows(), 1);

    answerConfirm(false, false);
    dialogs.clear();
    EXPECT_FALSE(grid->DeleteResultRow(1));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << "No ends the command before the refusal";
}

// Ticking the box has to act at once through gDontAsk and later through the stored setting. Three
// rows are stored so that two deletes can follow each other and one row is still left to count.
TEST_F(ResultsWindow, DontAskIsRememberedForThisAndLaterRuns)
{
    for (int i = 0; i < 3; ++i)
        store("Job " + QString::number(i));
    grid->LoadRows("select * from data");
    answerConfirm(true, true);
    ASSERT_TRUE(grid->DeleteResultRow(1));
    EXPECT_TRUE(gDontAsk);
    QVariant stored;
    // The setting is kept as the text "TRUE", so the comparison is made on the string form of what
    // is read back.
    RegReadValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "DontAsk", stored);
    EXPECT_EQ(stored.toString(), "TRUE");
    EXPECT_TRUE(confirm->CheckDontAsk->isHidden()) << "the box is hidden again";

    // Were the question asked now, the dialog would block this test.
    ASSERT_TRUE(grid->DeleteResultRow(1));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(dataRows(), 1);
}

TEST_F(ResultsWindow, FailedDeleteKeepsRowAndPicture)
{
    // Skips the question; no answer is queued in this test, so a dialog would wait for ever.
    gDontAsk = true;
    const QString file = picture("6-090312");
    store("Job A", {}, "6-090312");
    grid->LoadRows("select * from data");
    // The trigger makes SQLite abort the delete with the message "locked". Being temporary, it
    // belongs to this connection and is not written into the database file.
    QSqlQuery(QavDataDm->db())
        .exec("create temp trigger refuse before delete on data begin select raise(abort, 'locked'); end");

    EXPECT_FALSE(grid->DeleteResultRow(1));
    // The user sees a short text, while the driver's message goes to the log. The picture may be
    // removed only after the row is gone, so here the file, the grid row and the stored row must
    // all still be there.
    EXPECT_EQ(dialogs.texts(), QStringList{"ERROR: Delete Row 71:1"});
    EXPECT_EQ(logTexts(), QStringList{"70 Delete row 1 - locked"});
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(grid->sgValue->cell(2, 1), "Job A");
    EXPECT_EQ(dataRows(), 1);
}

TEST_F(ResultsWindow, OptionalColumnsFollowTheirFlags)
{
    // Thirteen flags on and three off, so flags 13, 14 and 15 are expected hidden. The flag number
    // is not the column number; kColumnOfVisibilityFlag translates one into the other.
    const QString flags = "1111111111111000";
    for (int k = 0; k < 16; ++k)
        gColumnVis[size_t(k)] = flags[k] == '1';
    grid->ApplyColumnVisibility();
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(grid->sgValue->isColumnHidden(kColumnOfVisibilityFlag[size_t(k)]), k >= 13) << k;
    // These two columns must not change with the flags: 6 stays visible and 30 stays hidden.
    EXPECT_FALSE(grid->sgValue->isColumnHidden(6)) << "the dot area is always shown";
    EXPECT_TRUE(grid->sgValue->isColumnHidden(30));
}

TEST_F(ResultsWindow, SortingBySeriesPutsSeries9BeforeSeries10)
{
    store("Job A", 10);
    // Runs before the second row is stored, so only series 10 gets the earlier date. Insertion
    // order, date order and text order ("10" before "9") would all put series 10 first; only
    // comparing the series numbers gives 9 before 10.
    QSqlQuery(QavDataDm->db()).exec("update data set Measdate='01.01.2009'");
    store("Job B", 9);
    grid->LoadRows("select * from data order by Id");
    grid->sgValue->sortByColumn(3, Qt::AscendingOrder);
    EXPECT_TRUE(grid->sgValue->cell(3, 1).startsWith("9 - "));
    EXPECT_TRUE(grid->sgValue->cell(3, 2).startsWith("10 - "));
}

TEST_F(ResultsWindow, ShownRowFillsTheImageWindow)
{
    picture("8-090312");
    const int id = store("Job A", 7, "8-090312");
    grid->LoadRows("select * from data");
    grid->mCompareImageSubClick();

    // The bracket holds what the grid shows in column 3, so the caption is compared with the cell
    // and not with a text built a second time.
    EXPECT_EQ(firstImage->windowCaption, "Image - Job A (" + grid->sgValue->cell(3, 1) + ")");
    EXPECT_EQ(firstImage->recordId, id);
    EXPECT_EQ(firstImage->jobId, 3);
    EXPECT_EQ(firstImage->seriesJobId, 3);
    // The value itself goes under the key lODotA and its name under lDotA; the name comes from the
    // valueNames peer given in SetUp.
    EXPECT_EQ(firstImage->values.labels.value("lODotA"), "20.5");
    EXPECT_EQ(firstImage->values.labels.value("lDotA"), "Dot area (%)");
    EXPECT_EQ(firstImage->values.labels.value("lDate"), "12.03.2009 14:05:09");
    EXPECT_FALSE(firstImage->values.lineWidthOnly);
    EXPECT_TRUE(firstImage->loaded);
    // The pixel has the colour picture() filled in, which proves that the file was read and not
    // just that the window was opened.
    EXPECT_EQ(firstImage->picture.pixelColor(10, 10), QColor(Qt::darkCyan));
    EXPECT_TRUE(firstImage->isVisible());
}

TEST_F(ResultsWindow, RowWhosePngIsStillMadeShowsItsFrameAndTakesItAlongWhenDeleted)
{
    QImage frame(640, 480, QImage::Format_BGR888);
    frame.fill(Qt::darkYellow);
    // Stores the frame for a PNG that does not exist yet. The row must be viewable from that
    // frame, and deleting the row must remove it as well, so the image folder ends up without
    // files.
    ASSERT_EQ(WritePendingFrame(paths::imageDir() + "/8-090312.png", frame), 0);
    store("Job A", {}, "8-090312");
    grid->LoadRows("select * from data");
    grid->mCompareImageSubClick();
    EXPECT_TRUE(firstImage->loaded);
    EXPECT_EQ(firstImage->picture.pixelColor(10, 10), QColor(Qt::darkYellow));

    answerConfirm(false, true);
    QTest::keyClick(grid->sgValue->table(), Qt::Key_Delete);
    EXPECT_EQ(dataRows(), 0);
    EXPECT_TRUE(QDir(paths::imageDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(ResultsWindow, PictureThatCannotBeShownLeavesTheAreaEmpty)
{
    struct Case {
        const char* what;
        const char* imgId;
        QByteArray bytes;
        int errors;
    };
    // A missing picture and an id that would lead out of the image folder are passed over
    // silently; a file that begins like a PNG but cannot be read gives one message. In each case
    // the window must fall back to an empty 640x480 area.
    const Case cases[] = {
        {"no picture", "", {}, 0},
        {"damaged file", "9-090312", "\x89PNG\r\n\x1a\n broken", 1},
        {"id of another form", "../../x", {}, 0},
    };
    for (const Case& c : cases) {
        QSqlQuery(QavDataDm->db()).exec("delete from data");
        // picture() would write a valid PNG for empty bytes, so it is called just for the damaged
        // case.
        if (!c.bytes.isEmpty())
            picture(c.imgId, c.bytes);
        store("Job", {}, c.imgId);
        grid->LoadRows("select * from data");
        // Puts a 4x4 picture in first, so the size checked below cannot be left over from a window
        // that was never touched.
        firstImage->ShowPicture(QImage(4, 4, QImage::Format_BGR888));
        dialogs.clear();
        grid->mCompareImageSubClick();
        EXPECT_FALSE(firstImage->loaded) << c.what;
        EXPECT_EQ(firstImage->picture.size(), QSize(640, 480)) << c.what;
        EXPECT_EQ(int(dialogs.texts().size()), c.errors) << c.what;
    }
}

TEST_F(ResultsWindow, EleventhNewImageWindowReusesSlotOne)
{
    store("Job A");
    grid->LoadRows("select * from data");
    // The numbered windows fill slots 1 to 10, and the slot number appears in the caption. Once
    // they are in use, a further call must take an existing window, so created stays at 10.
    for (int n = 1; n <= 10; ++n)
        grid->ShowImageinNewWindow1Click();
    EXPECT_EQ(created, 10);
    auto& further = Windows().gImgWindows;
    for (int n = 1; n <= 10; ++n) {
        ASSERT_TRUE(further[size_t(n)]);
        EXPECT_EQ(further[size_t(n)]->Slot(), n);
        EXPECT_TRUE(further[size_t(n)]->form()->isVisible());
    }
    EXPECT_EQ(further[3]->Caption(), "Image 3 - Job A (12.03.2009)");
    EXPECT_EQ(static_cast<StandInImageWindow*>(further[3])->ActiveView, 52);

    further[1]->Caption();
    grid->ShowImageinNewWindow1Click();
    EXPECT_EQ(created, 10) << "no eleventh window";
    EXPECT_EQ(further[1]->Caption(), "Image 1 - Job A (12.03.2009)");

    // With slot 4 hidden, the next call has to bring that one back and not go on with the visible
    // ones.
    further[4]->form()->hide();
    grid->ShowImageinNewWindow1Click();
    EXPECT_EQ(created, 10);
    EXPECT_TRUE(further[4]->form()->isVisible()) << "the first hidden window is used again";
}

TEST_F(ResultsWindow, CtrlCCopiesTheSelectedRowsAndClearLeavesOneEmptyRow)
{
    store("Job A");
    store("Job B");
    grid->LoadRows("select * from data order by Id");
    grid->show();
    grid->activateWindow();
    // Key presses reach the table through the focus, which needs an active window; without the
    // wait the copy could run before the window is ready.
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    grid->sgValue->table()->setFocus();
    grid->sgValue->setCurrentRow(2);
    QTest::keyClick(grid->sgValue->table(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().contains("Job B\t")) << QApplication::clipboard()->text().toStdString();

    // Clearing empties the view down to its blank row and leaves both stored rows alone, unlike
    // the delete command.
    grid->mClear->trigger();
    EXPECT_EQ(grid->sgValue->rowCount(), 2);
    EXPECT_TRUE(grid->sgValue->cell(2, 1).isEmpty());
    EXPECT_EQ(dataRows(), 2) << "the table is not touched";
}

TEST_F(ResultsWindow, CommentIsStoredAndShown)
{
    TFrmComment comment;
    store("Job A");
    grid->LoadRows("select * from data");
    grid->sgValue->setCurrentRow(1);
    // The apostrophe is the point of this text: the grid has to show it as typed, while the
    // database holds the form EscapeQuotes makes of it.
    QTimer::singleShot(0, [&] {
        QTest::keyClicks(comment.eComment, "Kim's note");
        QTest::mouseClick(comment.btnOK, Qt::LeftButton);
    });
    grid->AddComment1Click();
    EXPECT_EQ(grid->sgValue->cell(22, 1), "Kim's note");
    QSqlQuery q(QavDataDm->db());
    q.exec("select Comment from data");
    q.next();
    EXPECT_EQ(q.value(0).toString(), EscapeQuotes("Kim's note"));
}

TEST_F(ResultsWindow, SearchRefusesABadSeriesNumberAndLoadsWhatItFinds)
{
    TFrmSearch search;
    // The global points at a local object, so it has to be set back to nullptr before the test
    // ends.
    Windows().FrmSearch = &search;
    store("Job A", 12);
    store("Job B", 13);
    search.ResetSearch();
    EXPECT_EQ(search.cbJob->itemText(0), "Standard");

    search.cbSearch1->setCurrentIndex(kSeriesSearchField);
    // One queued step makes both attempts, since the refused "12a" leaves the dialog open. The
    // second click, with "13", closes it and lets ShowModal return mrOk.
    QTimer::singleShot(0, [&] {
        QTest::keyClicks(search.eSearch1, "12a");
        QTest::mouseClick(search.btnSearch, Qt::LeftButton);
        EXPECT_TRUE(search.isVisible()) << "the dialog stays open";
        EXPECT_EQ(dialogs.texts(), QStringList{"No number"});
        search.eSearch1->setText("13");
        QTest::mouseClick(search.btnSearch, Qt::LeftButton);
    });
    ASSERT_EQ(search.ShowModal(), TModalForm::mrOk);
    EXPECT_EQ(search.SearchSQL, "select * from data  WHERE MeasId=13");
    grid->LoadRows(search.SearchCondition());
    EXPECT_EQ(grid->sgValue->cell(2, 1), "Job B");
    EXPECT_EQ(grid->sgValue->rowCount(), 2);
    EXPECT_FALSE(grid->sgValue->isColumnHidden(2));
    Windows().FrmSearch = nullptr;
}

TEST_F(ResultsWindow, FoundResultsArePrintedFromPrintDataIntoAPdfFile)
{
    store("Job A", 12);
    store("Job B", 13);
    store("Job C", 13);
    TFrmSearch search;
    Windows().FrmSearch = &search;
    search.ResetSearch();
    search.cbSearch1->setCurrentIndex(kSeriesSearchField);
    QTimer::singleShot(0, [&] {
        search.eSearch1->setText("13");
        QTest::mouseClick(search.btnSearch, Qt::LeftButton);
    });
    // The search keeps the two rows of series 13 and leaves out Job A of series 12, whose absence
    // from the printed page is checked at the end.
    ASSERT_EQ(search.ShowModal(), TModalForm::mrOk);
    grid->LoadRows(search.SearchCondition());
    Windows().FrmSearch = nullptr;

    RegisterReportPreview();
    gPrintFormsReady = true;
    TFrmPrintSelect printSelect;
    FrmPrintSelect = &printSelect;
    TFrmPrintList list;
    Windows().FrmPrintList = &list;
    const QString pdf = test::scratchDir("pdf") + "/results.pdf";
    // Set only now because the search above needed a dialog that really waits; the print command
    // must run through without a user. The variable after it names the PDF and is removed straight
    // after printing, so later prints do not write there.
    qputenv("CORVALAFLEXO_NONINTERACTIVE", "1");
    qputenv("CORVALAFLEXO_PRINT_TO", pdf.toUtf8());
    grid->mPrintSub->trigger();
    qunsetenv("CORVALAFLEXO_PRINT_TO");
    Windows().FrmPrintList = nullptr;
    FrmPrintSelect = nullptr;
    gPrintFormsReady = false;

    ASSERT_EQ(test::pdfPageCount(pdf), 1);
    const QString text = test::pdfPageTexts(pdf).value(0);
    for (const char* expected : {"Job B", "Job C", "20.5", "12.03.2009"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    EXPECT_FALSE(text.contains("Job A"));
}

TEST_F(ResultsWindow, SearchTakesThePlateTypeListOfTheMeasuringWindow)
{
    const QStringList items = {"Masked Plates", "Vovur Plates", "--------------------", "Film Neg"};
    std::vector<std::pair<int, int>> separatorPicks;
    TFrmSearch::PlateTypeList list;
    list.items = [&] { return items; };
    // The separator takes up a place in the list but has no type, so entry 3 has id 2, one less
    // than its position.
    list.plateTypeId = [](int entry) { return entry == 3 ? 2 : entry; };
    list.pastSeparator = [&](int entry, int from, const QStringList&) {
        separatorPicks.emplace_back(entry, from);
        // Moves a pick of the separator on in the direction of travel: from entry 0, 2 < 0 is
        // false and the result is 3; from entry 3, 2 < 3 holds and the result is 1.
        // gTargetCmdPlateType supplies the entry come from.
        return entry == 2 ? (entry < from ? 1 : 3) : entry;
    };
    TFrmSearch search(list);
    search.ResetSearch();
    search.show();
    ASSERT_EQ(search.cbPlateType->count(), 4) << "the list is taken when the dialog shows";

    gTargetCmdPlateType = 0;
    search.cbPlateType->setCurrentIndex(2);
    search.cbPlateTypeChange(2);
    EXPECT_EQ(search.cbPlateType->currentIndex(), 3) << "coming from above, the pick moves on";
    gTargetCmdPlateType = 3;
    search.cbPlateTypeChange(2);
    EXPECT_EQ(search.cbPlateType->currentIndex(), 1);
    // Two recorded picks also show that setting the index by code did not call the function by
    // itself.
    EXPECT_EQ(separatorPicks, (std::vector<std::pair<int, int>>{{2, 0}, {2, 3}}));
    gTargetCmdPlateType = 0;

    search.cbPlateType->setCurrentIndex(3);
    search.btnSearchClick();
    EXPECT_EQ(search.cbPlateType->currentText(), "\"Film Neg\"");
    // Rows match by name or by the id the list gives, here 2 for entry 3. The quotes shown in the
    // box are not part of the name searched for.
    EXPECT_EQ(search.SearchSQL,
              "select * from data  WHERE ((LOWER(PlateType) = LOWER('Film Neg')) OR (PlateTypeId=2))");
}

TEST_F(ResultsWindow, AJobPickedInTheSearchFindsItsRowsAndALongNameKeepsTheDialogsWidth)
{
    TFrmSearch search;
    search.ResetSearch();
    search.show();
    const int designedWidth = search.sizeHint().width();
    const QString longName = QString("Very long job name ").repeated(12);
    QSqlQuery orders(QavDataDm->db());
    orders.exec("delete from orders");
    // Each name goes into both tables: orders for the list of jobs to pick from, data for the rows
    // the search should find.
    for (const QString& job : {QString("12\" Flexo"), QString("Job A"), longName}) {
        store(job);
        orders.prepare("insert into orders (Name) values (?)");
        orders.addBindValue(job);
        EXPECT_TRUE(orders.exec());
    }

    search.ResetSearch();
    EXPECT_EQ(search.sizeHint().width(), designedWidth);
    // The name is 228 characters long; the box may ask for at most half its width, so one job
    // cannot stretch the dialog.
    EXPECT_LE(search.cbJob->sizeHint().width(), search.cbJob->fontMetrics().horizontalAdvance(longName) / 2);

    search.cbJob->setCurrentIndex(search.cbJob->findText("12\" Flexo"));
    search.btnSearchClick();
    // The picked name is shown inside quotes although it contains one itself. Taking the outer
    // pair off again must leave the inner quote, or the search would miss the row.
    EXPECT_EQ(search.cbJob->currentText(), "\"12\" Flexo\"");
    grid->LoadRows(search.SearchCondition());
    EXPECT_EQ(grid->sgValue->rowCount(), 2);
    EXPECT_EQ(grid->sgValue->cell(2, 1), "12\" Flexo");
}

}  // namespace

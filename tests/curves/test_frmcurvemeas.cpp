// The curve measurement window offscreen: the Diff. judgment against the
// tolerances, storing steps of a series in table `curvem`, the band under
// the selected step through a zoom, the view change, deleting a curve's
// steps and a series (with a failure that must leave rows and pictures),
// the curve list keeping its own ids and drawing each entry once, and the
// report hook.

#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/measuringglobals.h"
#include "curves/curvechartparts.h"
#include "curves/curvelistpictures.h"
#include "curves/curvestore.h"
#include "curves/seriesstore.h"
#include "curves/frmcurvemeas.h"
#include "curves/frmcurveselect.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/gridadapter.h"
#include "app/recordsgone.h"
#include "tests/curves/curvesfixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QAbstractItemView>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QValueAxis>

namespace {
// One row of the judgment table, in texts as the grid holds them: measured value, reference, the
// difference expected in the Diff. cell and the verdict on it.
struct Judged {
    const char* mess;
    const char* ref;
    const char* diff;
    ToleranceJudgment judgment;
};

// Tests call openSeries first, which makes the choice in the select dialog and hands it to the
// window, and then measure for each step. The window takes its curve and series from that dialog,
// so both exist for the whole test.
class CurveMeasTest : public CurvesTest {
protected:
    void SetUp() override
    {
        CurvesTest::SetUp();
        // These are globals and keep what the test before left in them, so each test starts from
        // job 0, the absolute view and the first curve.
        gCurrentJobId = 0;
        gMeasViewDeviation = false;
        gMeasLoadedCurve = 0;
        gsImgDir = pictureFolder() + QDir::separator();
        addCurve(1, "Wedge", 0, {0, 25, 50, 75, 100});
        select = std::make_unique<TFrmCurveSelect>();
        CurveMeasPeers peers;
        // The window finds picture files through this function alone, which keeps the tests inside
        // their own folder: id "1-260101" becomes 1-260101.png there.
        peers.pictureFile = [](const QString& id) { return pictureFolder() + "/" + id + ".png"; };
        window = std::make_unique<TfrmCurveMeas>(peers);
        window->resize(720, 460);
    }
    void TearDown() override
    {
        // The window goes first, then the dialog it took its choice from, and both before the base
        // class takes down its own setup.
        window.reset();
        select.reset();
        CurvesTest::TearDown();
    }
    static QString pictureFolder()
    {
        const QString folder = corvala::paths::dataDir() + "/pictures";
        QDir().mkpath(folder);
        return folder;
    }

    // The curve-select dialog's choice: the job's curve list, a new series or an existing one.
    void openSeries(const QString& curve, int seriesIndex = 0)
    {
        // The order matters: the job fills the curve list, and the series are filled once a curve
        // is chosen. Index 0 of the series list stands for a new series; later entries are
        // existing ones.
        select->FillJobs(QString());
        select->cbCurve->setCurrentIndex(select->cbCurve->findText(curve));
        select->FillSeries(false);
        select->cbId->setCurrentIndex(seriesIndex);
        window->OpenSeries(QStringLiteral("Job"));
    }
    // What the measuring window's F7 does on the window.
    void measure(int row, const QString& value)
    {
        // The difference has to be worked out before the chart is drawn, because the point's
        // colour depends on it. The store call names the step by its number in column 0, not by
        // its grid row.
        window->SelectStepRow(row);
        window->SetStepCell(StepColumn::Val, row, value);
        window->UpdateCurveRow(row);
        window->DrawCurveChart();
        window->StoreStepValue(window->StepCell(0, row));
    }
    QStringList values(const QString& measId)
    {
        QStringList texts;
        // Each entry is "nr=val". A step without a value reads as an empty text, so "3=" means
        // that the row exists but is not measured.
        QSqlQuery query = run("select nr, val from curvem where measid=? order by nr", {measId.toInt()});
        while (query.next())
            texts << query.value(0).toString() + "=" + query.value(1).toString();
        return texts;
    }

    std::unique_ptr<TFrmCurveSelect> select;
    std::unique_ptr<TfrmCurveMeas> window;
};
}  // namespace

TEST(StepJudgment, TheDiffTextReadBackIsJudgedWithTheLimitsIncluded)
{
    // With 2 allowed on either side, 2.0 and -2.0 still pass, while 2.4 and -2.1 do not. The 52.1
    // against 50.1 case shows that it is the difference which counts, not the value as such.
    const Judged cases[] = {{"52.4", "50.0", "2.4", ToleranceJudgment::Outside},
                            {"52.0", "50.0", "2.0", ToleranceJudgment::Within},
                            {"52.1", "50.1", "2.0", ToleranceJudgment::Within},
                            {"47.9", "50.0", "-2.1", ToleranceJudgment::Outside},
                            {"48.0", "50.0", "-2.0", ToleranceJudgment::Within}};
    for (const Judged& c : cases) {
        CurveStepRow row;
        row[StepColumn::Pos] = "50";
        row[StepColumn::Ref] = c.ref;
        row[StepColumn::Tolp] = "2";
        row[StepColumn::Toln] = "2";
        row[StepColumn::Val] = c.mess;
        // The call both fills the Diff. cell and returns the verdict, so the text and the judgment
        // are checked together.
        EXPECT_EQ(UpdateStepRow(row), c.judgment) << c.mess;
        EXPECT_EQ(row[StepColumn::Diff], c.diff) << c.mess;
    }
    // Without a difference there is nothing to judge, which must not be mistaken for a value
    // within its limits.
    EXPECT_EQ(JudgeTolerance("", "2", "2"), ToleranceJudgment::Unknown);
}

TEST_F(CurveMeasTest, AStepOutsideItsToleranceIsRedInTheGridAndTheChart)
{
    openSeries("Wedge");
    ASSERT_EQ(window->LastStepRow(), 5);
    // The fixed points: 0 % and 100 % carry their value before any step.
    EXPECT_EQ(window->StepCell(StepColumn::Val, 1), "0.0");
    EXPECT_EQ(window->StepCell(StepColumn::Val, 5), "100.0");
    EXPECT_EQ(window->StepCell(StepColumn::Val, 3), "");

    // 52.4 against the reference 50 is 2.4 too high and outside the limit.
    window->SetStepCell(StepColumn::Val, 3, "52.4");
    window->UpdateCurveRow(3);
    window->DrawCurveChart();
    EXPECT_EQ(window->StepCell(StepColumn::Diff, 3), "2.4");
    EXPECT_EQ(window->sgCurveD->cellFontColor(StepColumn::Diff, 3), QColor(Qt::red));
    // 0 % and 50 %: the fixed 100 % follows an unmeasured step and is left out.
    const int point = 1;
    ASSERT_EQ(gMeasValSeries->count(), 2);
    EXPECT_EQ(gMeasValSeries->effectivePointColor(point), QColor(255, 0, 0));

    // The same step corrected to the limit itself. Grid text and chart point must both go back to
    // their normal colours, so red does not stick once it has been set.
    window->SetStepCell(StepColumn::Val, 3, "52.0");
    window->UpdateCurveRow(3);
    window->DrawCurveChart();
    EXPECT_EQ(window->StepCell(StepColumn::Diff, 3), "2.0");
    EXPECT_EQ(window->sgCurveD->cellFontColor(StepColumn::Diff, 3), QColor(Qt::black));
    EXPECT_EQ(gMeasValSeries->effectivePointColor(point), QColor(0, 0, 128));
}

TEST_F(CurveMeasTest, TheFirstStepCopiesTheReferenceAndLaterStepsUpdateTheirRow)
{
    openSeries("Wedge");
    const QString series = QString::number(window->GetSeriesId());
    ASSERT_EQ(series, "1");
    // Opening a new series stores its row in measure at once, but no steps until the first value
    // is measured.
    EXPECT_EQ(count("select count(*) from measure where id=1"), 1);
    EXPECT_TRUE(values(series).isEmpty());

    measure(2, "27.0");
    // One measured step writes all five rows: the fixed 0 % and 100 % with their values, the
    // measured one, and the other two empty.
    EXPECT_EQ(values(series), QStringList({"1=0", "2=27", "3=", "4=", "5=100"}));
    EXPECT_EQ(window->SelectedStepRow(), 2);
    measure(3, "51.5");
    EXPECT_EQ(values(series), QStringList({"1=0", "2=27", "3=51.5", "4=", "5=100"}));
    // Measuring a step again overwrites its row; the list still has five entries and no second nr
    // 3.
    measure(3, "52.5");
    EXPECT_EQ(values(series), QStringList({"1=0", "2=27", "3=52.5", "4=", "5=100"}));
    EXPECT_EQ(window->StepCell(StepColumn::MeasId, 3), series);
    EXPECT_EQ(window->StepCell(StepColumn::CurveId, 3), "1");

    // Loaded again, the series shows what was stored.
    window->LoadCurve(0);
    EXPECT_EQ(window->StepCell(StepColumn::Val, 3), "52.5");
    EXPECT_EQ(window->StepCell(StepColumn::Diff, 3), "2.5");
}

TEST_F(CurveMeasTest, ACurveAddedMidSeriesLeavesTheNextStepUnderTheShownCurve)
{
    // Sorts before "Wedge", so the window's list is Later, Wedge, and the shown curve has index 1.
    addCurve(2, "Later", 0, {0, 50, 100});
    openSeries("Wedge");
    ASSERT_EQ(window->cbCurve->currentText(), "Wedge");
    // Edit in the curve-select dialog adds a curve that sorts first and
    // refills the shared lists.
    addCurve(3, "Alpha", 0, {0, 50, 100});
    select->FillCurves();
    // The shared list is now Alpha, Later, Wedge, so index 1 there means curve 2. A window that
    // looked up its curve in it would store the step under "Later".
    ASSERT_EQ(gslCurveId.value(window->cbCurve->currentIndex()), "2");

    measure(3, "50.0");
    // All five rows of the first stored step went to curve 1, the one on display.
    EXPECT_EQ(count("select count(*) from curvem where curveid=1"), 5);
    EXPECT_EQ(count("select count(*) from curvem where curveid<>1"), 0);
}

TEST_F(CurveMeasTest, TheBandStaysUnderTheSelectedStepThroughAZoomAndTheViewResetsIt)
{
    openSeries("Wedge");
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->Chart->settleLayout();
    window->SelectStepRow(3);  // 50 %
    // Looks along the middle pixel line for the first and last pixel in the band's colour and
    // turns the middle of the two into an axis value. Without a band both stay at -1, and the
    // result lies at the left end of the axis, far from the expected 50.
    const auto bandCentre = [this] {
        const QImage back = window->Chart->backImage();
        int first = -1, last = -1;
        for (int x = 0; x < back.width(); ++x)
            if (back.pixelColor(x, back.height() / 2) == kBandColour) {
                if (first < 0)
                    first = x;
                last = x;
            }
        const QValueAxis* axis = window->Chart->bottomAxis();
        return axis->min() + (first + last) / 2.0 / back.width() * (axis->max() - axis->min());
    };
    EXPECT_NEAR(bandCentre(), 50, 0.5);

    // Two opposite corners in chart values, upper left and lower right. The 50 % step lies between
    // 30 and 80, so its band stays in view after the zoom.
    const auto from = window->Chart->positionOf({30, 90});
    const auto to = window->Chart->positionOf({80, 10});
    ASSERT_TRUE(from && to);
    QWidget* view = window->Chart->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, from->toPoint());
    // A move on the way comes between press and release, so the chart sees a drag and not a jump.
    QTest::mouseMove(view, ((*from + *to) / 2).toPoint());
    QTest::mouseMove(view, to->toPoint());
    QTest::mouseRelease(view, Qt::LeftButton, {}, to->toPoint());
    ASSERT_TRUE(window->Chart->isZoomed());
    EXPECT_GT(window->Chart->bottomAxis()->min(), 20);
    // The axis has changed under the band, so its place in pixels must have moved for the centre
    // to be still at 50.
    EXPECT_NEAR(bandCentre(), 50, 0.5);

    QTest::mouseClick(window->btnView, Qt::LeftButton);
    // Changing the view also ends the zoom: the lower axis runs from 0 to 100 again, and the left
    // one takes the deviation range.
    EXPECT_EQ(window->Chart->bottomAxis()->min(), 0);
    EXPECT_EQ(window->Chart->bottomAxis()->max(), 100);
    EXPECT_TRUE(gMeasViewDeviation);
    EXPECT_EQ(window->Chart->leftAxis()->min(), -8);
    EXPECT_EQ(window->Chart->leftAxis()->max(), 8);
}

// Deleting the values of the series' last measured curve deletes the series
// too: that is asked as the series' own deletion is; No keeps everything.
TEST_F(CurveMeasTest, DeletingTheOnlyCurvesStepsAsksThenRemovesTheSeriesOrOpensTheNext)
{
    gsLangText.set(150, "Delete this measurement?");
    // An existing series makes the new one 8 and gives the window something to open once 8 is
    // deleted.
    run("insert into measure (id, qavdate, qavtime, orderid) values (7, '01.02.2026', '09:30', 0)");
    openSeries("Wedge");  // a new series, 8
    measure(2, "27.0");
    ASSERT_EQ(window->GetSeriesId(), 8);
    // Kept before the deletion, since the question names the series by the caption shown at that
    // moment.
    const QString caption = window->lDate->text();
    recorded.answerNext(corvala::DialogButton::No);
    QTest::mouseClick(window->btnDelCurve, Qt::LeftButton);
    EXPECT_EQ(recorded.texts(), QStringList{"Delete this measurement?\n" + caption});
    // All five copied rows survive a No, not only the measured one.
    EXPECT_EQ(count("select count(*) from curvem where measid=8"), 5);
    EXPECT_EQ(window->lDate->text(), caption);

    recorded.clear();
    recorded.answerNext(corvala::DialogButton::Yes);
    QTest::mouseClick(window->btnDelCurve, Qt::LeftButton);
    EXPECT_EQ(recorded.texts().size(), 1);
    EXPECT_EQ(count("select count(*) from curvem"), 0);
    EXPECT_EQ(count("select count(*) from measure where id=8"), 0);
    // With 8 gone the window moves on to the remaining series 7 by itself.
    EXPECT_EQ(window->lDate->text(), "7 - 01.02.2026 09:30");

    // Series 7 now gets its first steps and loses them again, which makes it the last series to go
    // and leaves the table empty.
    measure(2, "27.0");
    recorded.answerNext(corvala::DialogButton::Yes);
    QTest::mouseClick(window->btnDelCurve, Qt::LeftButton);
    EXPECT_EQ(count("select count(*) from measure"), 0);
}

// With another curve measured in the series, a curve's values go without a
// question and the series stays; the two deletions carry different signs.
TEST_F(CurveMeasTest, DeletingOneOfTwoMeasuredCurvesAsksNothingAndKeepsTheSeries)
{
    addCurve(2, "Zeta", 0, {0, 50, 100});
    openSeries("Wedge");
    measure(2, "27.0");
    const int zeta = window->cbCurve->findText("Zeta");
    ASSERT_GE(zeta, 0);
    // The choice in the list and the loading are two steps here: the index is set from code, then
    // LoadCurve is called with the same index.
    window->cbCurve->setCurrentIndex(zeta);
    window->LoadCurve(zeta);
    measure(2, "51.0");
    // Three rows for one measured step, as the first value copies the whole curve of 0, 50 and
    // 100.
    ASSERT_EQ(count("select count(*) from curvem where curveid=2"), 3);
    QTest::mouseClick(window->btnDelCurve, Qt::LeftButton);
    EXPECT_TRUE(recorded.texts().isEmpty()) << recorded.texts().join("|").toStdString();
    EXPECT_EQ(count("select count(*) from curvem where curveid=2"), 0);
    EXPECT_EQ(count("select count(*) from curvem where curveid=1"), 5);
    EXPECT_EQ(count("select count(*) from measure"), 1);

    EXPECT_NE(window->btnDelCurve->CurrentPicture(), window->btnDelSeries->CurrentPicture());
    // Saves a picture of the window for looking at, only if the variable names a folder. It has no
    // part in the result.
    if (const QByteArray folder = qgetenv("CORVALA_RENDER_DIR"); !folder.isEmpty())
        window->grab().save(QString::fromLocal8Bit(folder) + "/frmcurvemeas.png");
}

TEST_F(CurveMeasTest, AFailureWhileDeletingASeriesDeletesNoRowAndNoPicture)
{
    openSeries("Wedge");
    measure(2, "27.0");
    const QString picture = pictureFolder() + "/1-260101.png";
    // Creates an empty file; the unnamed QFile closes it at the end of the statement, so nothing
    // holds it open when it is to be deleted.
    ASSERT_TRUE(QFile(picture).open(QIODevice::WriteOnly));
    run("insert into data (Id, CurveId, MeasId, Nr, ImgId) values (1, 1, 1, 2, '1-260101')");
    // Lets the deletion fail at the series row itself. The trigger is temporary, so it belongs to
    // this database connection only.
    run("create temp trigger refuse before delete on measure begin select raise(abort, 'refused'); end");

    recorded.answerNext(corvala::DialogButton::Yes);
    QTest::mouseClick(window->btnDelSeries, Qt::LeftButton);
    // Steps, data row and picture are all still there, so a failure on one table takes back the
    // others, and the file is not removed ahead of the rows. A deleted file could not be brought
    // back as rows can.
    EXPECT_EQ(count("select count(*) from curvem"), 5);
    EXPECT_EQ(count("select count(*) from data"), 1);
    EXPECT_EQ(count("select count(*) from measure"), 1);
    EXPECT_TRUE(QFile::exists(picture));
    EXPECT_TRUE(recorded.texts().join("|").contains("ERROR: Delete series 52:1"));

    // The same click now succeeds, which shows that it was the trigger and nothing else that
    // stopped it.
    run("drop trigger refuse");
    recorded.answerNext(corvala::DialogButton::Yes);
    QTest::mouseClick(window->btnDelSeries, Qt::LeftButton);
    EXPECT_EQ(count("select count(*) from curvem"), 0);
    EXPECT_EQ(count("select count(*) from data"), 0);
    EXPECT_FALSE(QFile::exists(picture));
}

// A job, series or curve deleted by another window while curve mode
// measures into it: curve mode ends saying why, a step measured after it
// stores nothing, no row names what went, and no new series takes its id.
TEST_F(CurveMeasTest, WhatAnotherWindowDeletesEndsCurveModeAndTakesNoStep)
{
    enum class Gone { Job, Series, Curve };
    const struct {
        Gone gone;
        const char* told;
    } cases[] = {{Gone::Job, "The job of this series was deleted"},
                 {Gone::Series, "This series was deleted"},
                 {Gone::Curve, "This curve was deleted"}};
    addJob(7, "Job Alpha");
    // Registered so that a deletion made elsewhere can reach this window; the pointer is cleared
    // at the end of the test.
    Windows().frmCurveMeas = window.get();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        addCurve(3, "Alpha wedge", 7, {0, 50, 100});
        gCurrentJobId = 7;
        gCurveMode = true;
        select->FillJobs(QStringLiteral("Job Alpha"));
        select->cbCurve->setCurrentIndex(select->cbCurve->findText("Alpha wedge"));
        select->FillSeries(false);
        select->cbId->setCurrentIndex(0);
        window->OpenSeries(QStringLiteral("Job Alpha"));
        // Shown first, so that finding it hidden later proves that the deletion closed it.
        window->show();
        const int series = window->GetSeriesId();
        ASSERT_GT(series, 0);
        // A curve with measured values cannot be deleted; the others are measured first.
        if (c.gone != Gone::Curve)
            measure(2, "27.0");
        // Drops whatever was recorded while measuring, so that exactly one message, the one giving
        // the reason, can be expected.
        recorded.clear();
        switch (c.gone) {
        case Gone::Job:
            ASSERT_TRUE(deleteJob(7));
            break;
        case Gone::Series:
            ASSERT_TRUE(SeriesStore().DeleteSeries(QString::number(series)));
            break;
        case Gone::Curve:
            ASSERT_TRUE(CurveStore().DeleteCurve(3, 7));
            break;
        }
        EXPECT_FALSE(window->isVisible());
        ASSERT_EQ(recorded.texts().size(), 1);
        EXPECT_TRUE(recorded.texts()[0].startsWith(c.told)) << recorded.texts()[0].toStdString();

        // A step that still reaches the window stores nothing.
        measure(3, "51.0");
        EXPECT_EQ(count("select count(*) from curvem where measid=?", {series}), 0);
        // Looks for steps pointing to a series or curve that no longer exists. Such rows could
        // turn up later under a new owner with the same id.
        EXPECT_EQ(count("select count(*) from curvem where measid not in (select id from measure) "
                        "or curveid not in (select id from curve)"),
                  0);
        // The id is higher than the deleted one although its row may be gone, so late steps could
        // not mix with those of a new series.
        EXPECT_GT(SeriesStore().NewSeriesId().toInt(), series);

        // The next case starts from nothing but the job.
        run("delete from curvem");
        run("delete from measure");
        run("delete from curve");
        run("delete from curved");
        // Only the job case removed the job; in the others it still exists and is not added twice.
        if (c.gone == Gone::Job)
            addJob(7, "Job Alpha");
    }
    gCurveMode = false;
    Windows().frmCurveMeas = nullptr;
}

TEST_F(CurveMeasTest, ThePrintHookGetsTheChartTheStepsAndTheSeries)
{
    openSeries("Wedge");
    measure(2, "27.0");
    // Stays empty unless the hook is called, so a missing call fails at the ASSERT and not on
    // unset fields.
    std::optional<CurveMeasReportView> printed;
    window->PrintReportHook = [&printed](const CurveMeasReportView& view) { printed = view; };
    window->PrintCurveReport();
    ASSERT_TRUE(printed);
    // The view carries pointers to the window's own chart and grid, not copies, so a report has to
    // be made while the window exists.
    EXPECT_EQ(printed->chart, window->Chart);
    EXPECT_EQ(printed->steps, window->sgCurveD);
    EXPECT_EQ(printed->seriesId, 1);
    EXPECT_EQ(printed->curveId, 1);
    EXPECT_EQ(printed->curve, "Wedge");
    EXPECT_EQ(printed->job, "Job");
    EXPECT_TRUE(printed->measured);
}

// An entry of the curve list is its picture and, 21 pixels in, its name:
// each drawn once (a name drawn over the style's own text is unreadable).
TEST_F(CurveMeasTest, TheCurveListDrawsEachEntryOncePictureThenName)
{
    openSeries("Wedge");
    ASSERT_EQ(window->cbCurve->itemText(0), "Wedge");
    QAbstractItemView* list = window->cbCurve->view();
    // Built by hand with only the enabled state, so no selection or hover colouring gets into the
    // picture.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.state = QStyle::State_Enabled;
    option.rect = QRect(0, 0, 160, 15);
    // Both pictures are painted by the same code path with equal size, format, background and
    // font. Any pixel that differs then comes from the entry's drawing, so an exact comparison is
    // possible.
    auto rendered = [&](const std::function<void(QPainter&)>& draw) {
        QImage image(option.rect.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(list->font());
        draw(painter);
        return image;
    };
    const QImage drawn = rendered([&](QPainter& painter) {
        list->itemDelegate()->paint(&painter, option, window->cbCurve->model()->index(0, 0));
    });
    // The entry put together by hand: the picture 2 pixels from the left and centred in the 15
    // pixel row, then the name once. Text drawn twice, even at the same place, would give darker
    // edges and fail.
    const QImage expected = rendered([&](QPainter& painter) {
        const QPixmap picture = CurveListPictureOfJob("0");
        painter.drawPixmap(2, (15 - picture.height()) / 2, picture);
        painter.setPen(option.palette.text().color());
        painter.drawText(option.rect.adjusted(21, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, "Wedge");
    });
    // The two pictures are written only when they differ, for comparing them by eye.
    if (drawn != expected) {
        drawn.save(QDir(corvala::paths::dataDir()).filePath("curveentry-drawn.png"));
        expected.save(QDir(corvala::paths::dataDir()).filePath("curveentry-expected.png"));
    }
    EXPECT_EQ(drawn, expected) << "see curveentry-*.png in " << corvala::paths::dataDir().toStdString();
    // The list must be wide enough for the indent and the full name, otherwise the name would be
    // cut off.
    EXPECT_GE(list->itemDelegate()->sizeHint(option, window->cbCurve->model()->index(0, 0)).width(),
              21 + option.fontMetrics.horizontalAdvance("Wedge"));
}

// The target window's display: the chart in its two views with the band of
// the selected patch, the patch picture (selection by press, the blinking
// frame), the expiry message when the window shows, copying, and the
// first image window filled with a patch.

#include "app/containerform.h"
#include "app/devicetargetdata.h"
#include "app/kxbutton.h"
#include "app/qavdata_registry.h"
#include "curves/curvechartparts.h"
#include "curves/frmtarget.h"
#include "platform/widgets/charthelper.h"
#include "platform/widgets/elidedlabel.h"
#include "platform/widgets/gridadapter.h"
#include "curves/targetchart.h"
#include "tests/curves/curvesfixture.h"
#include "tests/support/axislabels.h"
#include "tests/support/cuttexts.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>

namespace {
// Grid rows count from 1, so row n has the reference kReferences[n - 1]. The expected pixels and
// axis ends below are worked out from these numbers.
const QStringList kReferences = {"10", "25", "40", "50", "60", "70", "80", "90", "100"};

// Stores the text as it is, so a case can also put in something that is no valid date.
void storeTargetDate(const QString& text)
{
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Targetdate", text, RegText);
}

// The columns of the back image the band covers.
QPair<int, int> bandColumns(const QImage& back)
{
    // Stays -1 for both ends when no band is drawn. Otherwise the outermost band pixels are
    // returned, and a gap between them would go unnoticed.
    int first = -1;
    int last = -1;
    for (int x = 0; x < back.width(); ++x) {
        // One row at half height is enough for a band that runs from top to bottom. The colour has
        // to match exactly.
        if (back.pixelColor(x, back.height() / 2) == kBandColour) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}
}  // namespace

class TargetWindowTest : public CurvesTest {
protected:
    void SetUp() override
    {
        CurvesTest::SetUp();
        QDir().mkpath(corvala::paths::programDir());
        // The ini file, the texts and the view flag are set before the window is built, so it
        // starts from a known state.
        writeTargetIni(kReferences);
        for (int n : {85, 87, 88, 171, 298})
            gsLangText.set(n, QStringLiteral("text %1").arg(n));
        // This is a global and outlasts the window. A test that ends in the deviation view would
        // otherwise hand that view to the next one.
        gTargetDeviation = false;
        window = std::make_unique<TFrmTarget>();
    }
    void TearDown() override
    {
        // The window goes first, while the texts and the base fixture are still in place.
        window.reset();
        gsLangText.clear();
        CurvesTest::TearDown();
    }
    // Enters a value as a measurement would: SetPatchCell writes the text, then UpdateTargetRow
    // works out the difference. The tests draw the chart themselves afterwards.
    void measure(int row, const QString& value)
    {
        window->SetPatchCell(int(TargetColumn::Val), row, value);
        window->UpdateTargetRow(row);
    }
    // Asks for the picture anew on each call, so it sees the current state of the blinking frame.
    QColor pixel(int x, int y) const { return window->PatchPicture().pixelColor(x, y); }

    std::unique_ptr<TFrmTarget> window;
};

TEST_F(TargetWindowTest, APressOnThePatchPictureSelectsThePatchUnderIt)
{
    struct Case {
        QPoint at;
        int row;
    };
    // The picture is three by three patches with a pitch of 30 pixels. (45, 70) lies in the second
    // column and third row, which is patch 2 * 3 + 2 = 8. A dividing line belongs to the patch
    // before it: x = 30 is still the first column, so (30, 31) is patch 4, and y = 60 is still the
    // second row, so (61, 60) is patch 6.
    for (const Case& c : {Case{{45, 70}, 8}, Case{{5, 5}, 1}, Case{{30, 31}, 4}, Case{{61, 60}, 6}, Case{{90, 90}, 9}}) {
        QTest::mousePress(window->ImgTarget, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(window->SelectedPatchRow(), c.row) << c.at.x() << "," << c.at.y();
    }
    // A patch the check does not have selects nothing.
    writeTargetIni({"20", "50", "80"});
    // Takes over the three patches just written. The press below hits the place of patch 8, which
    // no longer exists, so row 2 has to stay selected.
    window->ResetGrid();
    window->SelectPatchRow(2);
    QTest::mousePress(window->ImgTarget, Qt::LeftButton, {}, QPoint(45, 70));
    EXPECT_EQ(window->SelectedPatchRow(), 2);
}

TEST_F(TargetWindowTest, TheSelectedPatchIsFramedAndBlinksWithTheTimer)
{
    // The middle of patch 3, read before the frame is drawn. It is the plain colour that the
    // corner pixels are compared with later.
    const QColor patch = pixel(75, 15);
    const QColor green(0, 255, 0);
    window->SelectPatchRow(3);
    // Patch 3 begins right of the line x = 60, so its frame runs from 61 to 89 across and from 1
    // to 29 down. The pixels at 60 and 90 checked below must stay free of it.
    for (QPoint corner : {QPoint(61, 1), QPoint(89, 1), QPoint(61, 29), QPoint(89, 29)})
        EXPECT_EQ(pixel(corner.x(), corner.y()), green) << corner.x() << "," << corner.y();
    EXPECT_EQ(pixel(75, 15), patch);
    EXPECT_NE(pixel(60, 1), green);
    EXPECT_NE(pixel(90, 30), green);

    // Another patch takes the frame; the first one shows plain again.
    window->SelectPatchRow(5);
    EXPECT_EQ(pixel(61, 1), patch);
    // The frame of patch 5, in the middle, starts one pixel after the lines at 30.
    EXPECT_EQ(pixel(31, 31), green);

    window->show();
    EXPECT_EQ(window->TimerUpdate->interval(), 400);
    ASSERT_TRUE(window->TimerUpdate->isActive());
    // Selecting draws the frame at once, so the wait begins with the frame on and looks for it to
    // go off and come back. 2000 ms leaves room for five ticks of 400 ms.
    window->SelectPatchRow(3);
    QTRY_COMPARE_WITH_TIMEOUT(pixel(61, 1), patch, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(pixel(61, 1), green, 2000);
    window->close();
    EXPECT_FALSE(window->TimerUpdate->isActive());
    // Closing may fall into either half of the blinking, but it must leave the patch without its
    // frame.
    EXPECT_EQ(pixel(61, 1), patch);
}

TEST_F(TargetWindowTest, TheBandMarksTheSelectedPatchsReference)
{
    window->SelectPatchRow(3);
    // The chart has 5 pixels per percent and the band reaches 2 % to either side: reference 40
    // lies at 200, which gives 190 to 210.
    EXPECT_EQ(bandColumns(window->Chart->backImage()), qMakePair(190, 210));
    // Drawing the chart keeps the band away from patch 1 and the 100 % patch;
    // selecting them still draws it.
    window->SelectPatchRow(9);
    // Reference 100 lies at 500, so the band would run from 490 to 510 and is cut off at column
    // 499.
    EXPECT_EQ(bandColumns(window->Chart->backImage()), qMakePair(490, 499));
    window->SelectPatchRow(1);
    EXPECT_EQ(bandColumns(window->Chart->backImage()), qMakePair(40, 60));
    window->SelectPatchRow(3);
    // With the grid's signals blocked the selection moves to patch 9 without a band being drawn
    // for it. The old band at 190 to 210 is therefore still there and shows whether
    // DrawTargetChart adds another.
    window->sgCurveD->blockSignals(true);
    window->SelectPatchRow(9);
    window->sgCurveD->blockSignals(false);
    window->DrawTargetChart();
    EXPECT_EQ(bandColumns(window->Chart->backImage()), qMakePair(190, 210));
}

TEST_F(TargetWindowTest, TheDeviationAxisFitsTheDifferences)
{
    struct Case {
        QList<double> differences;
        double min, max;
    };
    // Each side reaches at least 8 and grows on its own: 9.2 moves the upper end to 10 and leaves
    // the lower at -8, and -9.2 does the reverse.
    const Case cases[] = {{{-2.3, 0.5, 4.9}, -8, 8}, {{1.0, 9.2}, -8, 10}, {{-9.2, 3.0}, -10, 8}};
    QTest::mouseClick(window->btnView, Qt::LeftButton);
    ASSERT_TRUE(gTargetDeviation);
    for (const Case& c : cases) {
        // Clears the measurements of the case before, which may have filled more rows than this
        // one does.
        window->ResetGrid();
        // Turns a wanted difference into the measured value: reference 10 and -2.3 are entered as
        // "7.7".
        for (int i = 0; i < c.differences.size(); ++i)
            measure(i + 1, QString::number(kReferences[i].toDouble() + c.differences[i], 'f', 1));
        window->DrawTargetChart();
        EXPECT_EQ(window->Chart->leftAxis()->min(), c.min);
        EXPECT_EQ(window->Chart->leftAxis()->max(), c.max);
        EXPECT_EQ(window->Chart->title(), "text 85 - text 171");
        EXPECT_TRUE(gSerDiff->isVisible() && gSerZero->isVisible());
        EXPECT_FALSE(gSerMeas->isVisible() || gSerRef->isVisible());
    }
    // Back to the absolute view, as target mode begins, and titled so at once.
    window->ResetView();
    EXPECT_FALSE(gTargetDeviation || window->btnView->Down());
    EXPECT_EQ(window->Chart->leftAxis()->max(), 100);
    // Read before the next drawing, so the title has to come from ResetView itself.
    EXPECT_EQ(window->Chart->title(), "text 85");
    window->DrawTargetChart();
    EXPECT_EQ(window->Chart->title(), "text 85");
    EXPECT_TRUE(gSerMeas->isVisible() && gSerRef->isVisible());
}

TEST_F(TargetWindowTest, FarOffPatchesLeaveTheDeviationAxisLabelsWholeAndApart)
{
    // The smallest window leaves the axis labels the least height, which is where they would run
    // into each other.
    window->resize(TFrmTarget::kMinimumWidth, TFrmTarget::kMinimumHeight);
    window->show();
    QTest::mouseClick(window->btnView, Qt::LeftButton);
    measure(1, "34.0");  // 24 above its reference
    measure(2, "1.0");   // 24 below
    window->DrawTargetChart();
    // Lets the event loop lay out the chart, as the label positions are read from the scene.
    QTest::qWait(50);
    const QValueAxis* axis = window->Chart->leftAxis();
    // The far patches widen the axis to -26, more than their 24. With labels every 2 there would
    // be 27 of them over the full range.
    ASSERT_EQ(axis->min(), -26);
    EXPECT_GT(axis->tickInterval(), 2);
    // Labels may be spaced wider, but the grid lines stay 2 apart: an interval of 10 needs 4 minor
    // ticks between two labels.
    EXPECT_EQ(axis->minorTickCount(), int(axis->tickInterval() / 2) - 1) << "every step keeps its grid line";
    const QList<QRectF> shown = ShownValueAxisLabels(*window->Chart);
    // With too few labels the comparison of neighbours below would prove nothing.
    ASSERT_GE(shown.size(), 3);
    ExpectLabelsApart(shown);
}

TEST_F(TargetWindowTest, TheGridShowsEveryValueAndHeaderWholeAndItsPanelGrowsForThem)
{
    writeTargetIni({"100", "50.5", "10"});
    window->ResetGrid();
    window->show();
    QTest::qWait(20);
    EXPECT_EQ(window->PanelMeasTable->width(), 162) << "as designed while everything fits";
    measure(1, "87.5");  // -12.5, bold reference 100.0
    measure(2, "62.0");  // 11.5
    measure(3, "10.0");
    // Row 0 is the heading. A longer translated word has to widen its column just as a long value
    // does.
    window->sgCurveD->setCell(int(TargetColumn::Diff), 0, "Différence");
    QTest::qWait(20);
    // The cut texts are joined into one string, so a failure prints which of them did not fit.
    EXPECT_EQ(corvala::test::cutGridTexts(window.get(), *window->sgCurveD, 4).join('\n').toStdString(), "");
    EXPECT_GT(window->PanelMeasTable->width(), 162);
}

TEST_F(TargetWindowTest, MeasuredPointsAppearOnceTheFirstPatchIsMeasured)
{
    // Nothing is measured yet, but the reference and the zero line need only Target.ini and have
    // all nine points.
    window->DrawTargetChart();
    EXPECT_EQ(gSerRef->count(), 9);
    EXPECT_EQ(gSerZero->count(), 9);
    // Patch 2 alone adds no point to the measured series. Once patch 1 has its value, both points
    // appear together.
    measure(2, "26");
    window->DrawTargetChart();
    EXPECT_EQ(gSerMeas->count(), 0);
    EXPECT_EQ(gSerDiff->count(), 0);
    measure(1, "15");
    window->DrawTargetChart();
    ASSERT_EQ(gSerMeas->count(), 2);
    // x is the reference and y the measured value, or in the difference series the deviation: 26 -
    // 25 gives (25, 1).
    EXPECT_EQ(gSerMeas->at(0), QPointF(10, 15));
    EXPECT_EQ(gSerDiff->at(1), QPointF(25, 1));
    // Patch 1 lies outside its tolerance of 2, patch 2 within.
    EXPECT_EQ(gSerMeas->effectivePointColor(0), QColor(255, 0, 0));
    EXPECT_EQ(gSerDiff->effectivePointColor(1), QColor(0, 0, 128));
}

TEST_F(TargetWindowTest, CtrlCCopiesTheChartAndCtrlShiftCNothing)
{
    window->show();
    // Key shortcuts act only in the active window, so it is made active before the keys are sent.
    QApplication::setActiveWindow(window.get());
    // A known text in the clipboard shows that the first key press left it untouched.
    QApplication::clipboard()->setText("before");
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasImage());
    // The menu entry copies the values as text, while the key copies the chart as a picture.
    window->Copy1->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().contains("Ref."));
}

TEST_F(TargetWindowTest, AnExpiredTargetIsReportedOnlyAfterTheStartUp)
{
    const QString yesterday = StoredExpiryText(QDate::currentDate().addDays(-1));
    const QString tomorrow = StoredExpiryText(QDate::currentDate().addDays(1));
    struct Case {
        QString stored;
        bool started;
        bool message;
    };
    // Before the start-up is over even an expired date stays silent. A text that cannot be read as
    // a date counts as expired: 31 February, a day and month without leading zeros, and an empty
    // entry.
    const Case cases[] = {{yesterday, false, false}, {yesterday, true, true}, {tomorrow, true, false},
                          {"31.02.2027", true, true}, {"5.3.2027", true, true}, {"", true, true}};
    // Written after the window was built, so the labels checked below can only have been filled
    // when it was shown.
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Targetserial", "T-1", RegText);
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Deviceserial", "D-2", RegText);
    for (const Case& c : cases) {
        storeTargetDate(c.stored);
        recorded.clear();
        window->Started = c.started;
        window->show();
        EXPECT_EQ(recorded.texts(), c.message ? QStringList{"text 298"} : QStringList{}) << c.stored.toStdString();
        // Closed again so that the next case gets a real show, which is what triggers the message.
        window->close();
    }
    EXPECT_EQ(window->lTargetSerial->text(), "T-1");
    EXPECT_EQ(window->lDeviceSerial->text(), "D-2");
    storeTargetDate("05.03.2027");
    window->show();
    // In the program's own form whatever the locale, as the patch rows beside it.
    QLocale::setDefault(QLocale(QLocale::German));
    // A visible window would ignore show(), so it is closed first. The second show then fills the
    // date label under the German locale.
    window->close();
    window->show();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(window->lTargetDate->text(), "05.03.2027");
    // Showing the window leaves the first patch selected.
    EXPECT_EQ(window->SelectedPatchRow(), 1);
}

namespace {
// What the first image window is given.
class RecordingImageWindow : public ImageWindow {
public:
    // The widget is a member of this object, so the caller gets a pointer it must not delete.
    QWidget* form() override { return &widget; }
    void SavePlacement() override {}
    void RestorePlacement() override {}
    void HideImgWindow() override {}
    int Slot() const override { return 0; }
    void TakeSlot(int, ImageWindow&) override {}
    QString Caption() const override { return caption; }
    void SetCaption(const QString& text) override { caption = text; }
    // Takes back the target mark, so the window under test has to set the mark after any reset for
    // IsTargetPicture to hold at the end.
    void ResetView() override { target = false; }
    void SetRecord(qint64, int, int) override {}
    void ShowValues(const ImageWindowValues& shown) override { values = shown; }
    void ClearPicture() override { picture = QImage(); }
    void ShowPicture(const QImage& shown) override { picture = shown; }
    // Follows from the picture itself: ClearPicture stores a null image, which then counts as not
    // loaded.
    bool PictureLoaded() const override { return !picture.isNull(); }
    void ShowExpertValues() override {}
    void AnalyseImage1Click() override {}
    int JobId() const override { return 0; }
    bool IsTargetPicture() const override { return target; }
    void SetTargetPicture(bool on) override { target = on; }
    QImage WorkPicture() const override { return picture; }
    ImageWindowValues Values() const override { return values; }

    QWidget widget;
    QString caption;
    ImageWindowValues values;
    QImage picture;
    bool target = false;
};
}  // namespace

TEST_F(TargetWindowTest, APatchsPictureIsShownOnlyForAnIdOfThePicturesOwnForm)
{
    QTemporaryDir folder;
    RecordingImageWindow image;
    Windows().FrmImg = &image;
    TargetPeers peers;
    // Answers an id containing a slash with an empty path, which means there is no picture to
    // load.
    peers.pictureFile = [&folder](const QString& id) {
        return id.contains('/') ? QString() : folder.filePath(id + ".png");
    };
    peers.valueNames = [] { return QHash<QString, QString>{{"lDotA", "Dot area"}}; };
    window->SetPeers(peers);
    QImage stored(8, 6, QImage::Format_RGB32);
    stored.fill(Qt::red);
    ASSERT_TRUE(stored.save(folder.filePath("3-170501.png")));
    QDir().mkpath(folder.filePath("sub"));
    // This file really exists, so "sub/x" can be turned down only for the form of its id.
    ASSERT_TRUE(stored.save(folder.filePath("sub/x.png")));
    window->lDate->setText("2 - 17.05.2001 10:00");
    window->SetPatchCell(int(TargetColumn::Val), 2, "26.0");

    struct Case {
        QString imgId;
        bool shown;
    };
    // The valid id comes first, so the later two also show that the picture before them is
    // removed. "9-170501" has the right form but no file.
    for (const Case& c : {Case{"3-170501", true}, Case{"sub/x", false}, Case{"9-170501", false}}) {
        window->SetPatchCell(int(TargetColumn::ImgId), 2, c.imgId);
        window->ShowPatchImage(2);
        EXPECT_EQ(image.PictureLoaded(), c.shown) << c.imgId.toStdString();
    }
    EXPECT_TRUE(image.IsTargetPicture());
    // The measured value is taken from the patch's grid row, the names come from the peers and the
    // series from the date label. They are filled in even though the last picture could not be
    // loaded.
    EXPECT_EQ(image.values.labels.value("lODotA"), "26.0");
    EXPECT_EQ(image.values.labels.value("lDotA"), "Dot area");
    EXPECT_EQ(image.values.labels.value("lSeries"), "2 - 17.05.2001 10:00");
    EXPECT_EQ(image.caption, " - text 85  (2 - 17.05.2001 10:00)");
    // The registry outlives this test and `image` is a local, so the pointer is cleared before it
    // would dangle.
    Windows().FrmImg = nullptr;
}

TEST_F(TargetWindowTest, LooksAsLaidOut)
{
    storeTargetDate("05.03.2027");
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Targetserial", "T-4711", RegText);
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Deviceserial", "D-0815", RegText);
    window->show();
    // Row 4 is entered 4 above its reference, 54 against 50, and the others only 1, so the display
    // holds small and larger deviations.
    for (int row = 1; row <= 5; ++row)
        measure(row, QString::number(kReferences[row - 1].toDouble() + (row == 4 ? 4 : 1)));
    window->SelectPatchRow(3);
    window->DrawTargetChart();
    QTest::qWait(50);
    // A picture of the window is saved only when the variable names a file; an ordinary run writes
    // nothing.
    if (const QString png = qEnvironmentVariable("CORVALA_SHOT"); !png.isEmpty())
        window->grab().save(png);
    // Three patches of 30 pixels plus one closing line make 91.
    EXPECT_EQ(window->ImgTarget->size(), QSize(91, 91));
    EXPECT_GE(window->PanelMeasTable->width(), 162);
    // The view button sits on the chart's top right.
    const QRect chart = window->Chart->geometry();
    const QRect button = window->btnView->geometry();
    EXPECT_EQ(button.right(), chart.right());
    EXPECT_EQ(button.top(), chart.top());
    // sizeHint is the width the text needs, so a narrower label would cut its caption.
    for (QLabel* caption : {window->Label2, window->Label3, window->Label4})
        EXPECT_GE(caption->width(), caption->sizeHint().width()) << caption->objectName().toStdString();
}

TEST_F(TargetWindowTest, AStoredSmallPlacementStillShowsEveryCaptionWhole)
{
    RegWriteValue(HKEY_LOCAL_MACHINE, kRegSettingsKey, "Targetserial", "TARGET-2026-000123", RegText);
    window->resize(TFrmTarget::kMinimumWidth, TFrmTarget::kMinimumHeight);
    window->show();
    QTest::qWait(50);
    for (QLabel* caption : {window->Label2, window->Label3, window->Label4, window->lTargetDate})
        EXPECT_GE(caption->width(), caption->sizeHint().width()) << caption->objectName().toStdString();
    // The serial is a value, not a caption: in the smallest window it may be
    // cut short, and then its hint holds it whole.
    auto* serial = dynamic_cast<corvala::ElidedLabel*>(window->lTargetSerial);
    // The cast gives null if the label is of another class, so this has to stop the test before
    // the pointer is used.
    ASSERT_NE(serial, nullptr);
    EXPECT_TRUE(serial->ShownText().startsWith(QStringLiteral("TARGET-2026")));
    // Whether the serial is cut depends on the font in use, so the hint is checked only when it
    // is.
    if (serial->Elided())
        EXPECT_EQ(serial->HintText(), QStringLiteral("TARGET-2026-000123"));
}

// The image window: filled as the results table and the target check fill
// it, the picture turned by dragging and reset, the size toggle, copy and
// print, the hand-over to the measuring window (with a real measuring window
// analysing the handed picture), and ten further windows opened and closed.

#include "analysis/analysisrecords.h"
#include "app/containerform.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/languageloader.h"
#include "app/logobj.h"
#include "app/qavdata.h"
#include "tests/support/windowstandins.h"
#include "capture/videocapture.h"
#include "measure/frmimg.h"
#include "measure/frmmain.h"
#include "measure/imagerotation.h"
#include "measure/picturecanvas.h"
#include "measure/platetype.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "platform/programpaths.h"
#include "platform/registry.h"
#include "tests/support/picturekit.h"
#include "tests/support/renderchecker.h"
#include "tests/support/testenv.h"
#include "tests/support/windowstartup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace corvala;

namespace {
constexpr double kPi = std::numbers::pi;

// Every pixel differs from its neighbours, so a shifted or mirrored copy shows.
QImage patternPicture()
{
    // Blue and green wrap at 256, so on their own they would repeat: columns 0 and 256 are both
    // blue 0. The third byte tells them apart, in the top row 0 against (256 / 7) * 37 = 1332,
    // which is stored as 52.
    QImage picture(640, 480, QImage::Format_BGR888);
    for (int y = 0; y < picture.height(); ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            row[3 * x] = uchar(x);
            row[3 * x + 1] = uchar(y);
            row[3 * x + 2] = uchar((x / 7 + y / 5) * 37);
        }
    }
    return picture;
}

// The value names and units as the measuring window shows them, and a result.
ImageWindowValues dotResult(const QString& mottle)
{
    // The keys are the object names of the labels, so the same map can be written to the window
    // and compared with what is read back. An empty mottle stands for a result without that
    // measurement, which decides whether the expert rows show outside expert mode.
    ImageWindowValues values;
    values.labels = {{"lDotA", "Dot area (%)"},   {"lLines", "Lines/cm"},      {"lDotSize", "Dot Size"},
                     {"lDotSizeUnit", "µm²"},     {"lDotDiam", "Dot Diameter"}, {"lDotDiamUnit", "µm"},
                     {"lEdge", "Edge Factor"},    {"lVoid", "Dot void factor"}, {"lMottle", "Mottle"},
                     {"lWidth", "Line Width"},    {"lWidthUnit", "µm"},         {"lODotA", "20.5"},
                     {"lOLines", "59.1"},         {"lODotSize", "1234"},        {"lODotDiam", "39.6"},
                     {"lOEdge", "112"},           {"lOVoid", "-"},              {"lOMottle", mottle},
                     {"lOWidth", ""},             {"lDate", "12.03.2009 14:05:09"}, {"lUser", "Anna"},
                     {"lComment", "second proof"}, {"lPlateType", "Coated Paper"}, {"lColor", "Auto"},
                     {"lSeries", ""},             {"lDevice", "Mardel 334"}};
    return values;
}

ImageWindowValues lineWidthResult()
{
    // Starts from a dot result and blanks its values but keeps their names, so hiding the dot rows
    // must come from the lineWidthOnly flag or the empty values and not from absent labels.
    ImageWindowValues values = dotResult({});
    for (const char* name : {"lODotA", "lOLines", "lODotSize", "lODotDiam", "lOEdge", "lOVoid"})
        values.labels[name] = QString();
    values.labels["lOWidth"] = "85.2";
    values.lineWidthOnly = true;
    return values;
}

// The measuring window as the image window's analysis command sees it.
class RecordingMeasuringWindow : public StandInMeasuringWindow {
public:
    // Keeps each picture in the order of the calls and analyses nothing, so a test can count the
    // hand-overs and compare the pixels.
    void TakePictureForAnalysis(const QImage& picture) override { handed.push_back(picture); }
    std::vector<QImage> handed;
};

class ImageWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gsLangText.set(89, "Angle");
        gsDegree = QStringLiteral("°");
        gExpert = false;
        gActiveView = 0;
        // The global table only points at the fixture's member, so it is cleared in TearDown
        // before that member is gone.
        Windows().frmMain = &measuring;
        area = std::make_unique<QMdiArea>();
        area->resize(1200, 900);
        area->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(area.get()));
        window = addWindow();
    }
    void TearDown() override
    {
        // Destroying the area takes the image windows in it along, so the window pointer must not
        // be used after this. The check comes before the table is cleared, to show that the
        // windows themselves gave up being current.
        area.reset();
        EXPECT_EQ(gCurImgWindow, nullptr) << "no window left current once it is gone";
        Windows().clear();
    }
    // The area takes over the new window; tests keep the plain pointer and never delete it.
    TFrmImg* addWindow()
    {
        auto* created = new TFrmImg;
        AddMdiChild(area.get(), created);
        return created;
    }
    // What the results table does with a row, in its order.
    static void fill(TFrmImg& target, const ImageWindowValues& values, const QImage& picture, int jobId = 0,
                     int seriesJobId = 0)
    {
        // The view is reset before the new values and the picture arrive, so no turn or target
        // mark of the previous row survives. ClearPicture runs for every row; a row without a
        // picture simply stays cleared.
        target.ResetView();
        target.SetCaption(QStringLiteral("Image - Job A (12.03.2009)"));
        target.ShowValues(values);
        target.SetRecord(41, jobId, seriesJobId);
        target.ClearPicture();
        if (!picture.isNull())
            target.ShowPicture(picture);
        // Only a window that isn't showing gets its stored placement; one already on screen stays
        // where the operator put it.
        if (!TFrmContainer::FormShowing(&target))
            target.RestorePlacement();
        target.ShowExpertValues();
        TFrmContainer::ShowForm(&target);
    }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Qt reports the buttons held after the event: none after a release, the given one during
        // a press or a move. The event is sent straight to the picture, so it has been handled
        // when the helper returns.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, window->Image->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(window->Image, &event);
    }
    void doubleClick()
    {
        // The order Qt itself delivers for a double click: the second press arrives as the double
        // click event, with a release on either side of it.
        mouse(QEvent::MouseButtonPress, {100, 100});
        mouse(QEvent::MouseButtonRelease, {100, 100});
        mouse(QEvent::MouseButtonDblClick, {100, 100});
        mouse(QEvent::MouseButtonRelease, {100, 100});
    }
    // A drag that takes its start above the centre and ends below it: half a turn.
    void dragHalfATurn()
    {
        // The press alone sets no start. The move to (320, 230) takes 3/2 pi as the start, the
        // move to (320, 250) is at pi/2, and the difference of pi is the new view angle.
        mouse(QEvent::MouseButtonPress, {320, 200});
        mouse(QEvent::MouseMove, {320, 230});
        mouse(QEvent::MouseMove, {320, 250});
        mouse(QEvent::MouseButtonRelease, {320, 250});
    }
    // Asks for the label's own hidden flag and not for visibility, which would also depend on its
    // parents. The name must be that of an existing label, here and in text.
    bool shown(const char* label) const { return !window->findChild<QLabel*>(label)->isHidden(); }
    QString text(const char* label) const { return window->findChild<QLabel*>(label)->text(); }

    RecordingMeasuringWindow measuring;
    std::unique_ptr<QMdiArea> area;
    TFrmImg* window = nullptr;
};
}  // namespace

TEST_F(ImageWindowTest, ValuesAndPictureAsTheResultsTableFillsThem)
{
    struct Case {
        const char* what;
        ImageWindowValues values;
        bool expert;
        bool dotsShown;
        bool expertRowsShown;
    };
    // The expert rows need a dot result and, besides that, either a measured mottle or expert
    // mode. A line width result hides them even in expert mode.
    const Case cases[] = {
        {"dots, mottle measured", dotResult("1.25"), false, true, true},
        {"dots, no mottle", dotResult({}), false, true, false},
        {"dots, expert mode", dotResult({}), true, true, true},
        {"line width, expert mode", lineWidthResult(), true, false, false},
    };
    const QImage picture = patternPicture();
    // The same window is refilled for each case, so every round also shows that what the previous
    // one hid or showed is undone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gExpert = c.expert;
        fill(*window, c.values, picture, 7, 7);
        EXPECT_EQ(window->Caption(), "Image - Job A (12.03.2009)");
        EXPECT_EQ(window->RecordId(), 41);
        EXPECT_EQ(window->JobId(), 7);
        EXPECT_EQ(window->SeriesJobId(), 7);
        EXPECT_TRUE(window->PictureLoaded());
        EXPECT_TRUE(window->btnAnalyse->isEnabled());
        // While the picture is unturned, the working bitmap, the kept one and the one used for
        // printing are equal; after a drag the last of them differs.
        EXPECT_EQ(window->WorkBitmap, picture);
        EXPECT_EQ(window->KeptBitmap, picture);
        EXPECT_EQ(window->WorkPicture(), picture);

        EXPECT_EQ(shown("lODotA"), c.dotsShown);
        EXPECT_EQ(shown("lDotSizeUnit"), c.dotsShown);
        EXPECT_EQ(shown("lOWidth"), !c.dotsShown);
        EXPECT_EQ(shown("lWidthUnit"), !c.dotsShown);
        for (const char* expertLabel : {"lEdge", "lOEdge", "lVoid", "lOVoid", "lMottle", "lOMottle"})
            EXPECT_EQ(shown(expertLabel), c.expertRowsShown) << expertLabel;
        // The date is handed over but has no visible label; it is still read back below with the
        // other values.
        EXPECT_FALSE(shown("lDate"));

        // Read back as the print command reads it.
        const ImageWindowValues back = window->Values();
        for (auto it = c.values.labels.cbegin(); it != c.values.labels.cend(); ++it)
            EXPECT_EQ(back.labels.value(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(back.lineWidthOnly, c.values.lineWidthOnly);
    }
    // The units stand right behind their value names.
    for (auto [name, unit] : {std::pair{"lDotSize", "lDotSizeUnit"}, {"lDotDiam", "lDotDiamUnit"}}) {
        const QLabel* n = window->findChild<QLabel*>(name);
        // The name label must be wide enough for its text in the current font, since the unit is
        // placed 6 pixels behind the label's width.
        EXPECT_GE(n->width(), n->fontMetrics().horizontalAdvance(n->text())) << name;
        EXPECT_EQ(window->findChild<QLabel*>(unit)->x(), n->x() + n->width() + 6) << name;
    }
    // The dot area ends at its fixed right edge.
    EXPECT_EQ(window->lODotA->geometry().right() + 1, 236);
}

TEST_F(ImageWindowTest, RowWithoutPictureLeavesAWhiteAreaAndNoAnalysis)
{
    // Filled with a picture first, so that the white area afterwards shows that the old picture
    // was removed.
    fill(*window, dotResult({}), patternPicture());
    fill(*window, dotResult({}), QImage());
    EXPECT_FALSE(window->PictureLoaded());
    EXPECT_FALSE(window->btnAnalyse->isEnabled());
    QImage white(640, 480, QImage::Format_BGR888);
    white.fill(Qt::white);
    EXPECT_EQ(window->WorkBitmap, white);
    EXPECT_EQ(window->KeptBitmap, white);
    EXPECT_EQ(window->Image->Picture(), white);

    // Without a picture the drag, the menu copy and the hand-over do nothing.
    QApplication::clipboard()->setText("kept");
    dragHalfATurn();
    EXPECT_EQ(window->Rotation.ViewAngle, 0.0);
    window->Copytoclipboard1->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
    // Both ways to the hand-over are tried, the command itself and its key, and neither may reach
    // the measuring window.
    window->AnalyseImage1Click();
    QTest::keyClick(window, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(measuring.handed.empty());
    // The key copies the working bitmap all the same.
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    // The clipboard may return the image in another pixel format, and images of different formats
    // don't compare equal, so it is converted first.
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_BGR888), white);
}

TEST_F(ImageWindowTest, TargetPatchPictureIsMarkedUntilTheNextResult)
{
    fill(*window, dotResult({}), patternPicture());
    // The mark is set after the fill, because a fill takes it away. The serial numbers come as a
    // second, partial set of values.
    window->SetTargetPicture(true);
    ImageWindowValues serials;
    serials.labels = {{"lTargetSerial", "T-0815"}, {"lDeviceSerial", "1204"}};
    window->ShowValues(serials);
    EXPECT_TRUE(window->IsTargetPicture());
    EXPECT_EQ(window->Values().labels.value("lTargetSerial"), "T-0815");

    fill(*window, dotResult({}), patternPicture());
    EXPECT_FALSE(window->IsTargetPicture());
    // The new result has no entries for the two serial labels, yet both must be emptied, or the
    // old serials would stand beside a foreign picture.
    EXPECT_EQ(text("lTargetSerial"), "");
    EXPECT_EQ(text("lDeviceSerial"), "");
}

TEST_F(ImageWindowTest, LanguagePassLeavesTheValuesAlone)
{
    // The slot and the job ids live in fields: a text id that equals one of
    // them must not caption a value label.
    fill(*window, dotResult("1.25"), patternPicture(), 3, 3);
    // The slot becomes 1 and the job ids are 3, the same numbers as the first two text rows below.
    // If those fields were taken for text ids, "OK" or "Yes" would land in the window.
    window->TakeSlot(1, *window);
    const QList<ControlText> rows = {{1, 1, "OK"},         {3, 1, "Yes"},           {21005, 1, "&Drucken"},
                                     {6033, 1, "&Kopieren"}, {21001, 2, "Analysieren"}};
    // The middle number of a row picks the target: the rows with 1 set a caption, the one with 2
    // sets the tool tip of btnAnalyse.
    ApplyControlTexts({window}, rows, 0, "Arial");
    for (const char* label : {"lODotA", "lOLines", "lODotSize", "lOMottle"})
        EXPECT_EQ(text(label), dotResult("1.25").labels.value(label)) << label;
    EXPECT_EQ(window->PrintImage1->text(), "&Drucken");
    EXPECT_EQ(window->Copytoclipboard1->text(), "&Kopieren");
    EXPECT_EQ(window->btnAnalyse->toolTip(), "Analysieren");
}

TEST(ImageRotation, PointerAnglesAndTheAngleText)
{
    // Angles are measured about the picture's centre (320, 240) with y growing downwards, so they
    // increase clockwise. Right above the centre, and on the centre itself, the angle is 3/2 pi,
    // while the upper right quadrant is negative: (330, 230) gives -pi/4 and not 7/4 pi.
    const struct {
        QPoint at;
        double angle;
    } pointers[] = {
        {{330, 240}, 0},           {{320, 250}, kPi / 2},     {{310, 240}, kPi},
        {{320, 230}, 3 * kPi / 2}, {{320, 240}, 3 * kPi / 2}, {{330, 250}, kPi / 4},
        {{310, 250}, 3 * kPi / 4}, {{310, 230}, 5 * kPi / 4}, {{330, 230}, -kPi / 4},
    };
    for (const auto& p : pointers)
        EXPECT_NEAR(PointerAngle(p.at.x(), p.at.y()), p.angle, 1e-12) << p.at.x() << "," << p.at.y();

    // Shown degrees are folded about half a turn: 270 becomes -90, while 180 keeps its sign.
    EXPECT_NEAR(ShownDegrees(3 * kPi / 2), -90.0, 1e-9);
    EXPECT_NEAR(ShownDegrees(kPi), 180.0, 1e-9);
    EXPECT_NEAR(NormalizedViewAngle(-kPi / 2), 3 * kPi / 2, 1e-12);
    // The number passes through the decimal separator of the locale, so the expected text is built
    // the same way.
    EXPECT_EQ(AngleText("Angle", 3 * kPi / 2, "°"), "Angle " + DotToDecimalSep("-90.0") + " °");
    EXPECT_EQ(AngleText("Angle", kPi, "°"), "Angle " + DotToDecimalSep("180.0") + " °");

    // A quarter turn takes the upper-left corner to the bottom left.
    const std::array<QPoint, 3> quarter = RotatedCorners(kPi / 2);
    EXPECT_EQ(quarter[0], QPoint(80, 560));
    EXPECT_EQ(quarter[1], QPoint(80, -80));
    EXPECT_EQ(quarter[2], QPoint(560, 560));
}

TEST(ImageRotation, DragTakesItsStartAtTheFirstMoveAwayFromAngleZero)
{
    // A start angle of zero means that none has been taken yet. A pointer exactly right of the
    // centre has angle zero and so can't begin a turn; the next move does.
    TImageRotation rotation;
    rotation.MouseDown();
    EXPECT_FALSE(rotation.MouseMove(330, 240)) << "right of the centre: no start yet";
    EXPECT_EQ(rotation.DragStartAngle, 0.0);
    EXPECT_FALSE(rotation.MouseMove(320, 250)) << "the start is taken";
    EXPECT_NEAR(rotation.DragStartAngle, kPi / 2, 1e-12);
    EXPECT_TRUE(rotation.MouseMove(310, 240));
    // The view angle is the base plus the start minus the pointer: 0 + pi/2 - pi = -pi/2. A
    // pointer going clockwise lowers it, and the picture follows clockwise.
    EXPECT_NEAR(rotation.ViewAngle, -kPi / 2, 1e-12);
    rotation.MouseUp();
    EXPECT_FALSE(rotation.MouseMove(320, 230)) << "no drag without the button";

    // The next drag turns on from where the last one ended.
    rotation.MouseDown();
    // Pressing the button makes the current view angle the new base, so the same movement again
    // gives -pi/2 + pi/2 - pi = -pi. The sum is kept as it is and not folded into one turn.
    EXPECT_NEAR(rotation.DragBaseAngle, -kPi / 2, 1e-12);
    rotation.MouseMove(320, 250);
    rotation.MouseMove(310, 240);
    EXPECT_NEAR(rotation.ViewAngle, -kPi, 1e-12);
}

TEST_F(ImageWindowTest, DraggingTurnsOnlyTheShownPicture)
{
    const QImage picture = patternPicture();
    fill(*window, dotResult({}), picture);
    dragHalfATurn();
    EXPECT_NEAR(window->Rotation.ViewAngle, kPi, 1e-12);
    EXPECT_FALSE(window->Rotation.Rotating);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hand pointer is gone after the drag";

    // Half a turn mirrors the picture both ways, pixel for pixel; the angle
    // text stands in lime green at the top left.
    const QImage turned = window->Image->Picture();
    ASSERT_EQ(turned.size(), QSize(640, 480));
    // The first 40 rows are left out because the angle text covers part of them. Below them, pixel
    // (x, y) must equal (639 - x, 479 - y) of the original.
    int mismatches = 0;
    for (int y = 40; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            mismatches += turned.pixel(x, y) != picture.pixel(639 - x, 479 - y);
    EXPECT_EQ(mismatches, 0);
    // Counts pixels of pure lime only. The bound is low because fonts and smoothing differ between
    // systems; it just has to show that some text was drawn.
    int lime = 0;
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 200; ++x)
            lime += turned.pixel(x, y) == qRgb(0, 255, 0);
    EXPECT_GT(lime, 20);
    EXPECT_EQ(window->WorkPicture(), turned) << "a print takes the picture as shown";

    // Copying and the hand-over take the unturned picture.
    EXPECT_EQ(window->WorkBitmap, picture);
    window->Copytoclipboard1->trigger();
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_BGR888), picture);
    window->btnAnalyseClick();
    ASSERT_EQ(measuring.handed.size(), 1u);
    EXPECT_EQ(measuring.handed[0], picture);

    // A double click on the turned picture only turns it back; the size stays.
    const QSize size = window->size();
    // On an unturned picture the same double click would change the window's size, so the angle
    // decides which of the two happens.
    doubleClick();
    EXPECT_EQ(window->Rotation.ViewAngle, 0.0);
    EXPECT_EQ(window->Image->Picture(), picture);
    EXPECT_EQ(window->size(), size);
}

TEST_F(ImageWindowTest, SizeToggleByDoubleClickButtonAndResize)
{
    fill(*window, dotResult({}), patternPicture());
    // Lets pending layout and resize events run before the size is read.
    QTest::qWait(0);
    ASSERT_EQ(window->size(), TFrmImg::kFullSize);
    EXPECT_FALSE(window->btnToggle->Down());

    // Nothing is turned here, so the double click goes to the size toggle. The button works on the
    // same state and must follow it.
    doubleClick();
    EXPECT_EQ(window->size(), TFrmImg::kSmallSize);
    EXPECT_TRUE(window->btnToggle->Down());
    QTest::mouseClick(window->btnToggle, Qt::LeftButton, {}, QPoint(14, 14));
    EXPECT_EQ(window->size(), TFrmImg::kFullSize);
    EXPECT_FALSE(window->btnToggle->Down());

    // A window made narrower by hand shows the button down; it grows no wider
    // than the picture.
    QMdiSubWindow* frame = window->MdiFrame();
    // The frame's border depends on the style, so it is measured and added to get the wanted inner
    // size.
    const QSize border = frame->size() - window->size();
    frame->resize(QSize(500, 400) + border);
    EXPECT_TRUE(window->btnToggle->Down());
    // Asks for more than the window takes in both directions; the inner size must end within 640 x
    // 560, and the button comes up again.
    frame->resize(QSize(900, 700) + border);
    EXPECT_LE(window->width(), 640);
    EXPECT_LE(window->height(), 560);
    EXPECT_FALSE(window->btnToggle->Down());
}

TEST_F(ImageWindowTest, KeysCopyAnalyseAndPrintTheWindowsPicture)
{
    const QImage picture = patternPicture();
    fill(*window, dotResult({}), picture);
    // Emptied first, so an image found later can only come from the key under test.
    QApplication::clipboard()->clear();
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(QApplication::clipboard()->image().isNull()) << "only Ctrl alone copies";
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_BGR888), picture);
    QTest::keyClick(window, Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(measuring.handed.size(), 1u);
    EXPECT_EQ(measuring.handed[0], picture);

    // Printing makes the window the active view the print command preselects.
    gActiveView = 3;
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(gActiveView, 2);
    EXPECT_EQ(gCurImgWindow, window);
}

TEST_F(ImageWindowTest, TenFurtherWindowsOpenAsCurrentWindowsAndCloseByHiding)
{
    fill(*window, dotResult({}), patternPicture());
    // The first window takes slot 0, and its texts are changed to values that a new window would
    // not have, so finding them in the others shows that TakeSlot copied them.
    window->TakeSlot(0, *window);
    window->AnalyseImage1->setText("A&nalyse (first)");
    window->btnToggle->SetHint("Size (first)");
    // Index 0 stays unused, so that the index is the slot number.
    std::array<TFrmImg*, 11> further{};
    for (int n = 1; n <= 10; ++n) {
        further[n] = addWindow();
        further[n]->TakeSlot(n, *window);
        further[n]->SetCaption(QStringLiteral("Image %1 - ").arg(n));
        fill(*further[n], dotResult({}), patternPicture(), n);
        EXPECT_TRUE(TFrmContainer::FormShowing(further[n])) << n;
        EXPECT_EQ(further[n]->AnalyseImage1->text(), "A&nalyse (first)");
        EXPECT_EQ(further[n]->btnToggle->toolTip(), "Size (first)");
        // The slot number goes into the object name, which keeps the further windows from sharing
        // the first one's stored placement.
        EXPECT_EQ(further[n]->objectName(), QStringLiteral("FrmImg_%1").arg(n)) << "its own placement";
    }
    EXPECT_EQ(window->objectName(), "FrmImg");

    // Window 3 made active is the current window, view 52; its popup menu
    // makes window 5 current.
    area->setActiveSubWindow(further[3]->MdiFrame());
    // Activation is handled before the globals are read. The views of the further windows are 49
    // plus the slot: slot 3 is view 52, slot 5 is view 54.
    QTest::qWait(0);
    EXPECT_EQ(gActiveView, 52);
    EXPECT_EQ(gCurImgWindow, further[3]);
    // Opening the popup menu is enough to make a window current; it need not be activated first,
    // so its commands act on the window under the menu.
    further[5]->PopupMenuPopup();
    EXPECT_EQ(gActiveView, 54);
    EXPECT_EQ(gCurImgWindow, further[5]);

    for (int n = 1; n <= 10; ++n) {
        CloseProgramForm(further[n]);
        EXPECT_FALSE(TFrmContainer::FormShowing(further[n])) << n;
    }
    // The first window and the ten further ones are all still in the area, which is why a closed
    // one can be filled and shown again below.
    EXPECT_EQ(area->subWindowList().size(), 11) << "closing hides, the windows stay";
    // Shown again, a window starts unturned with its values.
    fill(*further[2], dotResult("0.5"), patternPicture(), 2);
    EXPECT_TRUE(TFrmContainer::FormShowing(further[2]));
    EXPECT_EQ(further[2]->findChild<QLabel*>("lOMottle")->text(), "0.5");
}

TEST_F(ImageWindowTest, WindowWithPictureAndValuesAsTheOperatorSeesIt)
{
    gExpert = true;
    fill(*window, dotResult("1.25"), test::renderScreen({.width = 640, .height = 480, .dotArea = 0.3}).image);
    QTest::qWait(0);
    // The three pictures are written for looking at; the test itself only checks that they could
    // be saved.
    const QImage rendered = window->MdiFrame()->grab().toImage();
    EXPECT_TRUE(rendered.save(test::renderOutputDir() + "/image-window.png"));
    dragHalfATurn();
    EXPECT_TRUE(window->MdiFrame()->grab().toImage().save(test::renderOutputDir() + "/image-window-turned.png"));
    // The first double click turns the picture back, the second makes the window small.
    doubleClick();
    doubleClick();
    QTest::qWait(0);
    EXPECT_TRUE(window->MdiFrame()->grab().toImage().save(test::renderOutputDir() + "/image-window-small.png"));
}

namespace {
// The real measuring window, started on a calibrated device and a plate type.
class HandOverToMeasuringWindow : public ImageWindowTest {
protected:
    void SetUp() override
    {
        ImageWindowTest::SetUp();
        ResetAnalysisState();
        resetProgramEndRequest();
        gActPlateType = TPlateType{};
        QDir().mkpath(paths::logDir());
        main = std::make_unique<TfrmMain>();
        main->SetHomeDir(QDir::currentPath(), QDir::current().filePath("Flex.ini"));
        test::writeFile(QDir::current().filePath("Flex.ini"), "[Flex]\nPixelperinch334=10000\nMethod=4\n");
        ASSERT_TRUE(main->InitMainWindow());
        Windows().frmMain = main.get();
    }
    void TearDown() override
    {
        // The base class first removes the image windows and clears the global table, so nothing
        // points to the measuring window when it is destroyed. The log object goes last.
        ImageWindowTest::TearDown();
        main.reset();
        delete Errlog;
        Errlog = nullptr;
        resetProgramEndRequest();
    }
    RecordingDialogs recorder;
    ScopedDialogs dialogScope{recorder};
    std::unique_ptr<TfrmMain> main;
};
}  // namespace

TEST_F(HandOverToMeasuringWindow, HandedPictureIsAnalysedWithoutCapturing)
{
    const test::RenderedScreen screen = test::renderScreen({.width = 640, .height = 480, .dotArea = 0.3});
    fill(*window, dotResult({}), screen.image);
    // The live picture runs and an older result is shown.
    main->gCap->show();
    main->ZoomLevel = 1;
    main->lODotA->setText("55.0");
    main->lOlines->setText("60");

    QTest::mouseClick(window->btnAnalyse, Qt::LeftButton, {}, QPoint(14, 14));
    EXPECT_TRUE(main->gCap->isHidden()) << "the live picture is off";
    EXPECT_TRUE(main->ImageLoaded);
    EXPECT_EQ(main->IBild, screen.image);
    EXPECT_EQ(main->ZoomLevel, 0);
    EXPECT_EQ(main->Bild->Picture(), screen.image);
    // The old results must disappear at once, or they would be read as belonging to the new
    // picture until the analysis has run.
    for (const QLabel* result : {main->lODotA, main->lOlines, main->lODotSize, main->lODotDiam, main->lOMottle})
        EXPECT_TRUE(result->text().isEmpty()) << result->objectName().toStdString();
    // The image window keeps its picture and values.
    EXPECT_TRUE(window->PictureLoaded());
    EXPECT_EQ(text("lODotA"), "20.5");

    // The measuring window's analysis takes the handed picture.
    main->btnAnalyse->setEnabled(true);
    main->btnAnalyseClick();
    EXPECT_EQ(main->IBild.size(), screen.image.size());
    bool ok = false;
    // The field holds a percentage in the locale's notation, so it is parsed with QLocale. It is
    // compared with the ink share the rendering reports, within 1.5 percentage points.
    EXPECT_NEAR(QLocale().toDouble(main->lODotA->text(), &ok), 100 * screen.inkShare, 1.5);
    EXPECT_TRUE(ok) << main->lODotA->text().toStdString();
    EXPECT_TRUE(recorder.shown().empty()) << recorder.texts().join('\n').toStdString();
}

namespace {
// The program's start-up with the real image window in the frame.
class ImageWindowFactory : public StandInWindowFactory {
public:
    std::unique_ptr<ImageWindow> createImageWindow() override { return std::make_unique<TFrmImg>(); }
};

// Starts the whole set of program windows through the factory, so the image windows stand in the
// container's own frame and are freed by FreeProgramWindows.
class ImageWindowsInTheFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::RunTestWindowStartup(factory, [] { return 1; }));
    }
    void TearDown() override { FreeProgramWindows(); }
    // A further window as the results table opens it.
    TFrmImg* openFurther(int slot)
    {
        // The plain pointer is taken before ownership moves into ownedWindows and stays valid
        // afterwards, since only the owner changes. The cast holds because this factory creates
        // nothing but TFrmImg.
        std::unique_ptr<ImageWindow> created = factory.createImageWindow();
        FrmContainer->AddMdiChild(created->form());
        auto* window = static_cast<TFrmImg*>(created.get());
        Windows().gImgWindows[size_t(slot)] = window;
        Windows().ownedWindows.push_back(std::move(created));
        window->TakeSlot(slot, *Windows().FrmImg);
        return window;
    }
    ImageWindowFactory factory;
};
}  // namespace

TEST_F(ImageWindowsInTheFrame, CloseAllHidesEveryImageWindowAndPrintPicksTheWindow)
{
    // The table holds the general window type; the cast also shows that start-up used the factory
    // above.
    auto* first = dynamic_cast<TFrmImg*>(Windows().FrmImg);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(TFrmContainer::FormShowing(first)) << "created hidden at start";
    TFrmImg* further = openFurther(4);
    for (TFrmImg* window : {first, further}) {
        window->ShowPicture(patternPicture());
        window->ShowExpertValues();
        TFrmContainer::ShowForm(window);
        QTest::qWait(0);
        EXPECT_EQ(window->size(), TFrmImg::kFullSize);
    }

    further->PrintImage1->trigger();
    // Slot 4 has view 53. Printing from its menu must select it, whichever window was shown last.
    EXPECT_EQ(gActiveView, 53);
    EXPECT_EQ(gCurImgWindow, further);

    FrmContainer->CloseAll1Click();
    EXPECT_FALSE(TFrmContainer::FormShowing(first));
    EXPECT_FALSE(TFrmContainer::FormShowing(further));
    // Closing all leaves out the measuring window, which has to stay on screen.
    EXPECT_TRUE(TFrmContainer::FormShowing(Windows().frmMain->form()));
}

TEST_F(ImageWindowsInTheFrame, TheWidthCapHoldsForTheFrameAndItsStoredPlacement)
{
    auto* window = dynamic_cast<TFrmImg*>(Windows().FrmImg);
    ASSERT_NE(window, nullptr);
    // A placement stored before the cap held: 900 wide.
    const RegKey key = RegKey::openForWrite(HKEY_CURRENT_USER, "Software\\Brennholt\\CorvalaFlexo\\Window\\FrmImg");
    // Written straight to the registry, past the window's own saving, because the window itself
    // would not store a width of 900.
    for (const auto& [name, value] : {std::pair{"Left", 10}, {"Top", 20}, {"Width", 900}, {"Height", 400}, {"State", 0}})
        key.setDword(name, quint32(value));
    window->RestorePlacement();
    TFrmContainer::ShowForm(window);
    QTest::qWait(0);
    QMdiSubWindow* frame = window->MdiFrame();
    ASSERT_NE(frame, nullptr);
    // The cap applies to the inner width, but the stored width is that of the frame, so the
    // borders are measured and added.
    const int borders = frame->width() - window->width();
    const int cap = TFrmImg::kFullSize.width() + borders;
    EXPECT_EQ(frame->width(), cap);
    EXPECT_EQ(window->width(), TFrmImg::kFullSize.width());

    // Dragged wider, the frame stays at the cap, and so does what is stored.
    frame->resize(900, frame->height());
    // The height is passed on unchanged, so only the width is put to the test.
    EXPECT_EQ(frame->width(), cap);
    window->SavePlacement();
    EXPECT_EQ(key.value("Width")->number, quint32(cap));
    EXPECT_LE(cap, 648 + 2);  // the window's width at its designed full size
}

// A stored picture of the camera's mode (1280 x 1024) or the small one
// (640 x 480) shows whole in the picture area, unturned and turned, at one
// scale in both axes: a round dot in its middle stays round.
TEST(ImageRotation, AnyPictureShowsWholeAtOneScaleInBothAxes)
{
    // Finds the box around all pixels of one colour. Colour 0 stands for anything but white; it
    // can't clash with a real colour, since qRgb always sets the alpha byte. The top 40 rows are
    // skipped because of the angle text.
    const auto bounds = [](const QImage& shown, QRgb colour) {
        QRect box;
        for (int y = 40; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) == colour || (colour == 0 && shown.pixel(x, y) != qRgb(255, 255, 255)))
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const struct {
        QSize stored;
        QSize shown;
    } pictures[] = {{{1280, 1024}, {600, 480}}, {{640, 480}, {640, 480}}};
    // The smaller of the two scales must win: 480 / 1024 = 0.46875 makes 1280 x 1024 into 600 x
    // 480, whereas filling the width would push the height to 512.
    for (const auto& p : pictures) {
        QImage picture(p.stored, QImage::Format_BGR888);
        picture.fill(QColor(0, 0, 255));
        // A quarter of the height as radius gives a dot 240 pixels across in both shown pictures:
        // 2 * 256 * 0.46875 and 2 * 120 * 1.
        const int radius = p.stored.height() / 4;
        {
            // The block ends the painter before the picture is read. Without a pen no outline is
            // added to the diameter.
            QPainter painter(&picture);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 0, 0));
            painter.drawEllipse(QPoint(p.stored.width() / 2, p.stored.height() / 2), radius, radius);
        }
        const double scale = double(p.shown.height()) / p.stored.height();
        for (double degrees : {0.0, 2.9, 45.0, -30.0}) {
            const QImage shown =
                DrawRotatedPicture(picture, degrees * kPi / 180, "Angle", "°", QFont()).convertToFormat(QImage::Format_RGB32);
            const QString at = QStringLiteral("%1x%2 at %3°").arg(p.stored.width()).arg(p.stored.height()).arg(degrees);
            ASSERT_EQ(shown.size(), QSize(640, 480)) << at.toStdString();
            const QRect dot = bounds(shown, qRgb(255, 0, 0));
            // A scale that differed between the axes would make the dot an ellipse, and width and
            // height would part. Three pixels are allowed for the smoothed edge.
            EXPECT_NEAR(dot.width(), 2 * radius * scale, 3) << at.toStdString();
            EXPECT_NEAR(dot.height(), 2 * radius * scale, 3) << at.toStdString();
            // Only the unturned picture has edges along the axes. For the larger one the left edge
            // is expected at 320 - 300 = 20.
            if (degrees == 0.0) {
                // The whole picture, centred; below the angle text's rows.
                const QRect whole = bounds(shown, 0);
                EXPECT_EQ(whole.width(), p.shown.width()) << at.toStdString();
                EXPECT_EQ(whole.bottom() + 1, 240 + p.shown.height() / 2) << at.toStdString();
                EXPECT_EQ(whole.left(), 320 - p.shown.width() / 2) << at.toStdString();
            }
        }
    }
}

// A stored picture of the camera's mode at 1:1: Ctrl+1 shows it pixel for
// pixel, opened on its middle, with scroll bars to the rest that the keys, the
// wheel and the middle button move; a half turn by dragging about the view's
// middle keeps the scale; a print still takes the whole picture; Ctrl+1 again,
// or the next picture, shows it whole.
TEST_F(ImageWindowTest, ALargePictureAtOneToOneScrollsAndTurnsAtItsOwnScale)
{
    // Red and green repeat every 256 pixels; blue changes from one block of 256 to the next, so a
    // view shifted by a whole block along one axis still shows as a difference.
    QImage picture(1280, 1024, QImage::Format_BGR888);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256 + y / 256) * 40));
    fill(*window, dotResult({}), picture);
    QTest::qWait(0);
    ASSERT_EQ(window->Image->Picture().size(), QSize(640, 480));
    EXPECT_FALSE(window->ActualSize1->isChecked());

    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(window->PictureView(), TImgViewScale::Actual);
    EXPECT_TRUE(window->ActualSize1->isChecked());
    EXPECT_EQ(window->Image->Picture(), picture) << "one stored pixel to one shown pixel";
    QScrollBar* across = window->ScrollBox->horizontalScrollBar();
    QScrollBar* down = window->ScrollBox->verticalScrollBar();
    // The scroll ranges are known only after the layout has run with the larger picture.
    QTest::qWait(0);
    ASSERT_GT(across->maximum(), 0);
    ASSERT_GT(down->maximum(), 0);
    const QSize viewport = window->ScrollBox->viewport()->size();
    // The scroll value is the left edge of the visible part, so half the viewport is added to get
    // its middle; 640 and 512 are half the picture's sides.
    EXPECT_NEAR(across->value() + viewport.width() / 2, 640, 2) << "opened on the middle";
    EXPECT_NEAR(down->value() + viewport.height() / 2, 512, 2);

    // Home and End move both bars together, while the arrow keys move one each.
    QTest::keyClick(window, Qt::Key_Home);
    EXPECT_EQ(across->value(), 0);
    EXPECT_EQ(down->value(), 0);
    QTest::keyClick(window, Qt::Key_Right);
    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_GT(across->value(), 0);
    EXPECT_GT(down->value(), 0);
    QTest::keyClick(window, Qt::Key_End);
    EXPECT_EQ(across->value(), across->maximum());
    EXPECT_EQ(down->value(), down->maximum());
    // The bars are at their far end from the End key, so there is room to scroll back.
    mouse(QEvent::MouseButtonPress, {900, 700}, Qt::MiddleButton);
    {
        // Built here and not through the helper, because a real move event names no button as
        // changed and only lists the middle one as held.
        QMouseEvent move(QEvent::MouseMove, QPointF(960, 760), window->Image->mapToGlobal(QPointF(960, 760)),
                         Qt::NoButton, Qt::MiddleButton, Qt::NoModifier);
        const int before = across->value();
        QApplication::sendEvent(window->Image, &move);
        // The pointer goes 60 to the right and takes the picture along, so the visible part moves
        // 60 to the left.
        EXPECT_EQ(across->value(), before - 60) << "the picture follows the middle button";
    }
    mouse(QEvent::MouseButtonRelease, {960, 760}, Qt::MiddleButton);

    // Half a turn about the middle of the 1:1 area mirrors the picture pixel
    // for pixel: the scale stays one.
    mouse(QEvent::MouseButtonPress, {640, 400});
    mouse(QEvent::MouseMove, {640, 480});
    mouse(QEvent::MouseMove, {640, 560});
    mouse(QEvent::MouseButtonRelease, {640, 560});
    EXPECT_NEAR(window->Rotation.ViewAngle, kPi, 1e-12);
    const QImage turned = window->Image->Picture();
    ASSERT_EQ(turned.size(), QSize(1280, 1024));
    int mismatches = 0;
    // A sample of every 7th row and 5th column is enough to show a wrong scale or offset and keeps
    // the loop short. The top rows and left columns are left out.
    for (int y = 100; y < 1024; y += 7)
        for (int x = 300; x < 1280; x += 5)
            mismatches += turned.pixel(x, y) != picture.pixel(1279 - x, 1023 - y);
    EXPECT_EQ(mismatches, 0);
    // The print picture has the size of the whole view even while the screen shows 1:1.
    EXPECT_EQ(window->WorkPicture().size(), QSize(640, 480)) << "a print takes the whole picture";

    // The double click takes back only the turn; the 1:1 view stays until Ctrl+1 is pressed.
    doubleClick();
    EXPECT_EQ(window->Rotation.ViewAngle, 0.0);
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(window->PictureView(), TImgViewScale::Whole);
    EXPECT_EQ(window->Image->Picture().size(), QSize(640, 480));
    // Back to 1:1 first, so that the whole view after the fill is the fill's doing.
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    fill(*window, dotResult({}), picture);
    EXPECT_EQ(window->PictureView(), TImgViewScale::Whole) << "the next picture opens whole";
    EXPECT_EQ(window->Image->Picture().size(), QSize(640, 480));
}

// A picture past the 1:1 view's limit is shown whole only: the menu item is
// off and Ctrl+1 leaves the view as it is.
TEST_F(ImageWindowTest, APictureTooLargeForTheOneToOneViewStaysWhole)
{
    // The limit itself is still offered: 5000 x 5000 is taken, one column more is refused.
    EXPECT_TRUE(ActualSizeOffered(QSize(5000, 5000)));
    EXPECT_FALSE(ActualSizeOffered(QSize(5001, 5000)));
    QImage picture(6000, 4800, QImage::Format_BGR888);
    picture.fill(Qt::gray);
    fill(*window, dotResult({}), picture);
    EXPECT_FALSE(window->ActualSize1->isEnabled());
    // The key is tried as well as the menu item, since a key handled on its own could get past a
    // disabled item.
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(window->PictureView(), TImgViewScale::Whole);
    EXPECT_EQ(window->Image->Picture().size(), QSize(640, 480));
    // The next picture that fits the limit must bring the menu item back.
    fill(*window, dotResult({}), patternPicture());
    EXPECT_TRUE(window->ActualSize1->isEnabled());
}

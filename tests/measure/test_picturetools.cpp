// The measuring window's picture tools, picture files, clipboard, job and
// operator buttons and help: drags measured and marked at each zoom level,
// the rules of the tool buttons, bitmap files saved and loaded through the
// file dialogs, and broken files refused.

#include "analysis/analysisrecords.h"
#include "app/containerform.h"
#include "app/frmordersselect.h"
#include "app/globals.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/logobj.h"
#include "app/measuringglobals.h"
#include "app/programwindows.h"
#include "capture/videocapture.h"
#include "measure/frmmain.h"
#include "measure/picturecanvas.h"
#include "measure/pictureoverlay.h"
#include "measure/picturetools.h"
#include "platform/bmpfile.h"
#include "platform/dialogs.h"
#include "platform/programpaths.h"
#include "platform/widgets/helpwindow.h"
#include "tests/measure/recordingresultstable.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace corvala;

namespace {
constexpr double kPi = std::numbers::pi;

// The three bytes of a pixel get the same value, 100 to 149, because x / 3 is the pixel's column.
// So the picture holds no blue or yellow of its own, and a coloured pixel found later must come
// from a mark. Neighbouring pixels differ, which lets a shifted or wrongly scaled copy show up in
// a comparison.
QImage greyPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_BGR888);
    for (int y = 0; y < height; ++y) {
        // Rows are taken one by one through scanLine because QImage pads each row to a multiple of
        // four bytes; 30 pixels, for instance, fill 92 bytes instead of 90.
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < width * 3; ++x)
            row[x] = uchar(100 + (x / 3 + y) % 50);
    }
    return picture;
}

ToolButtonsDown only(PictureTool tool)
{
    // The braces set every button to up first, so exactly one is down afterwards.
    ToolButtonsDown down{};
    down[size_t(tool)] = true;
    return down;
}

// A drag from `from` to `to` on the plain tools with the plain pointer down.
ToolDragEnd drag(TPictureTools& tools, QPoint from, QPoint to, PictureTool down, int zoom = 0, bool shift = false,
                 bool ctrl = false)
{
    // The tool that is down is passed at the end of the drag, while the zoom level goes to the
    // move and to the end. State kept between drags, such as the last dot, stays in `tools`, so a
    // test that needs two linked drags has to pass the same object twice.
    tools.BeginDrag(from, true, false, shift);
    tools.MoveTo(to, zoom);
    return tools.EndDrag(to, only(down), shift, ctrl, zoom);
}

QByteArray fileBytes(const QString& path)
{
    // A file that cannot be opened gives an empty array, the same as an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stands in for the job dialog without opening it. The answer 2 is used for cancel and 1 for OK.
struct ChoosingJobs : TFrmOrdersSelect {
    int answer = 2;
    int ShowModal() override
    {
        // The second job is selected whatever the answer is, so a caller that took the selection
        // after a cancel would show "Press B" and be noticed. The current job id changes with OK
        // alone.
        lbOrders->clear();
        lbOrders->addItems({"Standard", "Press B"});
        lbOrders->setCurrentRow(1);
        if (answer == 1)
            gCurrentJobId = 7;
        return answer;
    }
};

// An operator chooser without a form, which confirms at once. It gives the name to the window
// through the global frmMain, so a measuring window has to exist when ShowModal runs.
struct CountingOperators : OperatorChooser {
    QWidget* form() override { return nullptr; }
    int ShowModal() override
    {
        frmMain->SetOperatorName(QStringLiteral("Chosen"));
        return 1;
    }
    void InitOperator() override {}
    void FillOperators() override {}
};


class PictureToolsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals are set before the window is built, so that it starts from known values.
        // gSemiAutoDone starts as true, which makes a later false a real change and not a
        // leftover.
        ResetAnalysisState();
        gMetric = true;
        gSemiAutoDone = true;
        gCurrentJobId = 0;
        gsLangText.set(216, "Copied");
        QDir().mkpath(paths::logDir());
        window = std::make_unique<TfrmMain>();
        // At 2540 pixels per inch a pixel is 0.01 mm wide, so a distance in micrometres is ten
        // times the number of picture pixels. The expected values below rest on this.
        window->Ppi = 2540;
        window->resize(1100, 700);
        window->show();
        // The drags and clicks need a window that is on screen; the assertion ends the set-up
        // before any picture is drawn if it does not appear.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        showPicture(greyPicture(200, 150));
    }
    void TearDown() override
    {
        // The window goes first, while the other globals still stand. Windows() keeps plain
        // pointers to forms that live in a test's body, so it is emptied before the next test, and
        // Errlog is set to null so that no one reaches the deleted log.
        window.reset();
        Windows().clear();
        delete Errlog;
        Errlog = nullptr;
    }
    void showPicture(const QImage& picture)
    {
        // Setting IBild alone does not change what is on screen: DrawPicture makes the displayed
        // picture from IBild and ZoomLevel, so both are set before it is called.
        window->IBild = picture;
        window->ZoomLevel = 0;
        window->DrawPicture();
    }
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers keys)
    {
        // sendEvent delivers the event before it returns and does not take ownership, so the event
        // can live on the stack and the caller can check the result on the next line.
        QMouseEvent event(type, at, window->Bild->mapToGlobal(at), button, held, keys);
        QApplication::sendEvent(window->Bild, &event);
    }
    // A drag over the picture as the mouse makes it: press, two moves, release.
    void dragOnPicture(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton,
                       Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        // The events carry what Qt sends for a real mouse: a move names no button but lists the
        // one held, and a release names the button with none held any more. The move to the middle
        // makes the cursor overlay appear once and then move on, so its removal is exercised too.
        send(QEvent::MouseButtonPress, from, button, button, keys);
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button, keys);
        send(QEvent::MouseMove, to, Qt::NoButton, button, keys);
        send(QEvent::MouseButtonRelease, to, button, Qt::NoButton, keys);
    }
    void click(TkxButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(16, 16)); }
    // The coordinates are display pixels of the zoomed picture with its marks, not pixels of
    // IBild.
    QRgb shown(int x, int y) const { return window->Bild->Picture().pixel(x, y); }
    // Looks at the 3 by 3 pixels around the point, since rounding may put a circle's outline one
    // pixel off. The point must lie at least one pixel inside the picture.
    bool blueNear(int x, int y) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (shown(x + dx, y + dy) == qRgb(0, 0, 255))
                    return true;
        return false;
    }
    std::vector<RecordingDialogs::Shown> errors() const
    {
        // The recorder also lists the file dialogs, so they are filtered out here and a count of
        // errors is not raised by a mere open or save.
        std::vector<RecordingDialogs::Shown> found;
        for (const auto& s : recorder.shown())
            if (s.kind == RecordingDialogs::Kind::Message)
                found.push_back(s);
        return found;
    }
    std::vector<PictureTool> toolsDown() const
    {
        // The list follows the order of the tool numbers. Comparing it with a list of one tool
        // proves both that this tool is down and that all the others are up.
        std::vector<PictureTool> down;
        for (int i = 0; i < kPictureToolCount; ++i)
            if (window->ToolButton(PictureTool(i))->Down())
                down.push_back(PictureTool(i));
        return down;
    }

    // The recorder is declared before the scope that refers to it. Members are destroyed in
    // reverse order, so the scope ends while the recorder still exists.
    RecordingDialogs recorder;
    ScopedDialogs dialogScope{recorder};
    std::unique_ptr<TfrmMain> window;
};
}  // namespace

// A line has no direction, so the difference of the angles is taken modulo 180 degrees and
// anything above 90 is folded back. 30 - 300 = -270 becomes 90, 135 becomes 45, and -1000 + 6 *
// 180 = 80.
TEST(PictureToolRules, AngleBetweenDragAndBaseFoldsToZeroToNinetyDegrees)
{
    const double degree = kPi / 180.0;
    const struct {
        double cur, base;
        const char* shown;
    } cases[] = {
        {90 * degree, 0, "90.0"},          {135 * degree, 0, "45.0"},         {0, 0, "0.0"},
        {180 * degree, 0, "0.0"},          {30 * degree, 300 * degree, "90.0"}, {-1000 * degree, 0, "80.0"},
        {10 * degree, 1000 * degree, "90.0"}, {-45 * degree, 0, "45.0"},      {12.34 * degree, 0, "12.3"},
    };
    // The decimal sign follows the locale, so a comma is turned into a point before comparing. The
    // distance texts are treated the same way.
    for (const auto& c : cases)
        EXPECT_EQ(AngleText(c.cur, c.base).replace(',', '.'), c.shown) << c.cur / degree << " " << c.base / degree;
}

TEST(PictureToolRules, DistancesInTheUnitOfDisplayAtEachZoomLevel)
{
    // 100 pixels at 2540 per inch are 1/25.4 inch, which is 1 mm or 1000 micrometres. In inch
    // units the same length is 39.37 thousandths of an inch, and it is shown with two decimals
    // instead of one.
    EXPECT_DOUBLE_EQ(DisplayDistance(100, 2540, true), 1000.0);
    EXPECT_DOUBLE_EQ(DisplayDistance(100, 2540, false), 1000.0 / 25.4);
    EXPECT_EQ(DistanceText(1000.0, true).replace(',', '.'), "1000.0");
    EXPECT_EQ(DistanceText(1000.0 / 25.4, false).replace(',', '.'), "39.37");
    TPictureTools tools;
    // Each drag covers 200 display pixels. At zoom 1 a picture pixel takes two of them, which
    // leaves 100; at zoom -1 a display pixel stands for two, which gives 400.
    for (auto [zoom, length] : {std::pair{1, 100.0}, {0, 200.0}, {-1, 400.0}})
        EXPECT_DOUBLE_EQ(drag(tools, {10, 10}, {210, 10}, PictureTool::DrawStd, zoom).distance, length) << zoom;
    // The radius is a round length in the unit of display: 50 pixels are 0.5 mm, and 0.025 inch
    // would be 63.5 pixels, which comes out as 64.
    EXPECT_EQ(OverlayRadius(2540, true), 50);
    EXPECT_EQ(OverlayRadius(2540, false), 64);
}

TEST(PictureToolRules, RulingCellIsTheSameWhicheverWayItsSideWasDrawn)
{
    TPictureTools forward;
    drag(forward, {40, 50}, {60, 50}, PictureTool::DrawDot);  // dot centre (50, 50), below the next side
    EXPECT_EQ(forward.DrawnDot.X, 50);
    EXPECT_EQ(forward.DrawnDot.Radius, 10);
    // The copy is made after the dot and before the side, so both tools start from the same dot
    // and differ just in the direction of the next drag.
    TPictureTools backward = forward;

    const ToolDragEnd end = drag(forward, {30, 40}, {70, 40}, PictureTool::DrawLines);
    drag(backward, {70, 40}, {30, 40}, PictureTool::DrawLines);
    EXPECT_EQ(end.mark, ToolDragEnd::Mark::RulingCell);
    EXPECT_EQ(end.next, PictureTool::DrawStd);
    EXPECT_EQ(forward.RulingPoly, backward.RulingPoly);
    // A 40-pixel square that hangs below the side, towards the dot.
    EXPECT_EQ(forward.RulingPoly, (std::array<QPoint, 5>{QPoint(30, 40), QPoint(70, 40), QPoint(70, 80),
                                                         QPoint(30, 80), QPoint(30, 40)}));
    // std::remainder brings the difference into -pi to pi, so two angles that are a full turn
    // apart count as equal.
    EXPECT_NEAR(std::remainder(forward.DrawnDot.Angle - backward.DrawnDot.Angle, 2 * kPi), 0.0, 1e-9);
    EXPECT_FALSE(gSemiAutoDone);
}

TEST(PictureToolRules, LineEdgesAreMeasuredOnTheUnzoomedPicture)
{
    // The zoom step is the change that leads back to zoom 0: -1 from double size, +1 from half
    // size. The edges are given in the pixels of that unzoomed picture.
    for (auto [zoom, step, scale] : {std::tuple{1, -1, 0.5}, {0, 0, 1.0}, {-1, 1, 2.0}}) {
        // Both edges go through one object, since the left edge has to be remembered until the
        // right one is drawn.
        TPictureTools tools;
        EXPECT_EQ(drag(tools, {20, 10}, {20, 90}, PictureTool::LineLeft, zoom).next, PictureTool::LineRight);
        const ToolDragEnd end = drag(tools, {61, 11}, {61, 91}, PictureTool::LineRight, zoom);
        ASSERT_TRUE(end.measureLineWidth);
        EXPECT_EQ(end.zoomStep, step);
        // Halved coordinates are cut, not rounded. The odd values show this: (61, 11) at zoom 1
        // becomes (30, 5), not (31, 6).
        const auto at = [&](int x, int y) { return QPoint(int(x * scale), int(y * scale)); };
        EXPECT_EQ(end.lineEdges, (std::array<QPoint, 4>{at(20, 10), at(20, 90), at(61, 11), at(61, 91)})) << zoom;
    }
}

// The overlay inverts pixels, so drawing it a second time with the same arguments takes it away
// without a saved copy. A call with another cursor, start or radius would leave traces instead.
TEST(PictureToolRules, OverlayDrawnTwiceRestoresThePicture)
{
    const QImage before = greyPicture(300, 200);
    QImage picture = before;
    InvertCursorOverlay(picture, {150, 100}, {20, 30}, true, 50);
    EXPECT_NE(picture, before);
    // The cross reaches the radius; the line runs from where the drag began.
    EXPECT_EQ(picture.pixel(200, 100), qRgb(255, 255, 255) - before.pixel(200, 100) + qRgba(0, 0, 0, 255));
    EXPECT_NE(picture.pixel(20, 30), before.pixel(20, 30));
    // With the cursor at x = 150 and radius 50, pixel 200 is the last one inverted and 201 is
    // untouched. Pixel 200 goes from 100 to 155 in each channel.
    EXPECT_EQ(picture.pixel(201, 100), before.pixel(201, 100));
    InvertCursorOverlay(picture, {150, 100}, {20, 30}, true, 50);
    EXPECT_EQ(picture, before);

    InvertCursorOverlay(picture, {0, 100}, {20, 30}, true, 50);  // at the edge: nothing
    EXPECT_EQ(picture, before);
}

TEST_F(PictureToolsWindow, DragsMeasureAndMarkAtEachZoomLevel)
{
    for (int zoom : {0, 1, -1}) {
        window->ZoomLevel = zoom;
        window->DrawPicture();
        // The reference is taken from the display after redrawing, because it has to have the size
        // of the present zoom level and be free of the marks from the round before.
        const QImage unmarked = window->Bild->Picture();
        window->PressToolButton(PictureTool::DrawDot);
        // 40 display pixels: 20 picture pixels at zoom 1, 80 at zoom -1.
        dragOnPicture({30, 40}, {70, 40});
        // The length is measured in picture pixels and so changes with the zoom, whereas the dot
        // is kept in display pixels: its radius is 20, half the drag, at each level.
        const double pixels = zoom == 1 ? 20 : zoom == -1 ? 80 : 40;
        EXPECT_EQ(window->lODistance->text().replace(',', '.'), QString::number(pixels * 10, 'f', 1)) << zoom;
        EXPECT_EQ(window->lOAngle->text().replace(',', '.'), "0.0");
        EXPECT_DOUBLE_EQ(gLastDistance, pixels * 10);
        // The dot's circle is drawn in blue around the drag's middle; the
        // cursor overlay is gone.
        EXPECT_EQ(window->Tools.DrawnDot.Radius, 20);
        EXPECT_TRUE(blueNear(50 + 20, 40)) << zoom;
        EXPECT_TRUE(blueNear(50, 40 - 20)) << zoom;
        // The first point lies on the dragged line itself and the other two are about 11 pixels
        // from the centre, well within the circle. They match the unmarked picture only if the
        // overlay was inverted back and the circle is not filled.
        for (QPoint inside : {QPoint(50, 40), QPoint(40, 45), QPoint(60, 35)})
            EXPECT_EQ(shown(inside.x(), inside.y()), unmarked.pixel(inside)) << zoom;
        EXPECT_EQ(toolsDown(), std::vector{PictureTool::DrawLines});

        // The ruling side next: a yellow cell, and the pointer is down again.
        dragOnPicture({30, 10}, {60, 10});
        EXPECT_EQ(shown(45, 10), qRgb(255, 255, 0));
        EXPECT_EQ(toolsDown(), std::vector{PictureTool::DrawStd});
    }
}

TEST_F(PictureToolsWindow, ModifiersAndTheRightButtonChooseTheTool)
{
    // The pointer is down, yet Shift makes the drag a dot: its centre is at x = 40, midway between
    // 30 and 50, and the ruling tool follows as it does after the dot button.
    dragOnPicture({30, 40}, {50, 40}, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(window->Tools.DrawnDot.X, 40);
    EXPECT_EQ(toolsDown(), std::vector{PictureTool::DrawLines});
    // The dot left the ruling tool down. The pointer is pressed again so that the next cell is due
    // to Ctrl and not to the button.
    window->PressToolButton(PictureTool::DrawStd);
    dragOnPicture({10, 100}, {50, 100}, Qt::LeftButton, Qt::ControlModifier);
    // A closed cell has its fifth corner on the first. An untouched polygon would satisfy that
    // too, so the second corner must also differ from the default point.
    EXPECT_EQ(window->Tools.RulingPoly[4], window->Tools.RulingPoly[0]);
    EXPECT_NE(window->Tools.RulingPoly[1], QPoint());

    // The right button sets the base direction.
    dragOnPicture({20, 20}, {120, 120}, Qt::RightButton);
    EXPECT_NEAR(window->Tools.BaseAngle, kPi / 4, 1e-9);
    // This drag runs at 135 degrees and the base is 45, which leaves 90. The next one runs to the
    // left at 180 degrees, so the difference of 135 folds to 45.
    dragOnPicture({120, 20}, {20, 120});
    EXPECT_EQ(window->lOAngle->text().replace(',', '.'), "90.0");
    dragOnPicture({150, 50}, {50, 50});
    EXPECT_EQ(window->lOAngle->text().replace(',', '.'), "45.0");
    // So does the base-angle tool, which gives way to the pointer.
    window->PressToolButton(PictureTool::AngleBase);
    dragOnPicture({20, 20}, {120, 20});
    EXPECT_NEAR(window->Tools.BaseAngle, 0.0, 1e-9);
    EXPECT_EQ(toolsDown(), std::vector{PictureTool::DrawStd});
    dragOnPicture({100, 30}, {100, 130});
    EXPECT_EQ(window->lOAngle->text().replace(',', '.'), "90.0");
}

TEST_F(PictureToolsWindow, TheEleventhDotCannotBeSelected)
{
    click(window->MulDotBtn);
    EXPECT_EQ(toolsDown(), std::vector{PictureTool::MulDot});
    // Ten drags fill the selection, and the tenth hands over to the pointer. The drag after that
    // is therefore a plain measurement and leaves the count at 10.
    for (int i = 0; i < 10; ++i)
        dragOnPicture({10 + 15 * i, 60}, {20 + 15 * i, 60});
    EXPECT_EQ(window->Tools.MulDotCount, 10);
    EXPECT_EQ(toolsDown(), std::vector{PictureTool::DrawStd});
    dragOnPicture({10, 100}, {20, 100});
    EXPECT_EQ(window->Tools.MulDotCount, 10);

    // The button starts a new selection on a clean picture.
    window->Tools.RulingPoly[2] = {5, 5};
    click(window->MulDotBtn);
    EXPECT_EQ(window->Tools.MulDotCount, 0);
    EXPECT_EQ(window->Tools.RulingPoly[2], QPoint());
    EXPECT_EQ(window->Bild->Picture(), window->IBild);
}

TEST_F(PictureToolsWindow, ToolButtonsReleaseEachOtherAndTheDotButtonClearsTheMarks)
{
    window->PressToolButton(PictureTool::DrawDot);
    dragOnPicture({30, 40}, {70, 40});
    // Without a mark on the picture at this point, finding it clean at the end would prove
    // nothing. The count of 3 is planted for the same reason.
    ASSERT_NE(window->Bild->Picture(), window->IBild);
    window->Tools.MulDotCount = 3;
    for (TkxButton* button : {window->AngleBaseBtn, window->barcodelineleftbtn, window->DrawStdBtn}) {
        click(button);
        EXPECT_EQ(toolsDown().size(), 1u);
        EXPECT_TRUE(button->Down());
    }
    click(window->DrawDotBtn);
    EXPECT_EQ(toolsDown(), std::vector{PictureTool::DrawDot});
    EXPECT_EQ(window->Bild->Picture(), window->IBild);
    EXPECT_EQ(window->Tools.MulDotCount, 0);
    EXPECT_FALSE(gSemiAutoDone);
}

TEST_F(PictureToolsWindow, RightEdgeAtDoubleSizeZoomsOutAndKeepsTheEdges)
{
    window->ZoomLevel = 1;
    window->DrawPicture();
    click(window->barcodelineleftbtn);
    // The edge is drawn at double size, so x = 40 and y from 20 to 200 are stored as x = 20 and y
    // from 10 to 100. The right edge at 101 is cut to 50.
    dragOnPicture({40, 20}, {40, 200});
    EXPECT_EQ(toolsDown(), std::vector{PictureTool::LineRight});
    dragOnPicture({101, 20}, {101, 200});
    EXPECT_EQ(window->ZoomLevel, 0);
    EXPECT_EQ(window->LineEdges, (std::array<QPoint, 4>{QPoint(20, 10), QPoint(20, 100), QPoint(50, 10),
                                                        QPoint(50, 100)}));
    EXPECT_EQ(toolsDown(), std::vector{PictureTool::DrawStd});
}

TEST_F(PictureToolsWindow, PicturesSavedAndLoadedThroughTheDialogs)
{
    // A dot in the folder's name never cuts the path.
    QDir().mkpath(QDir::current().filePath(QStringLiteral("w.d")));
    const QImage saved = window->IBild;
    // A short ending after the last dot of the file name is replaced by .bmp: .jpg and .name go.
    // The nine letters of .extension are taken as part of the name, so .bmp is added behind them.
    const std::pair<QString, QString> names[] = {
        {"w.d/ab", "w.d/ab.bmp"},
        {"w.d/plate.jpg", "w.d/plate.bmp"},
        {"w.d/plate", "w.d/plate.bmp"},
        {"w.d/a.long.name", "w.d/a.long.bmp"},
        {"w.d/longer.extension", "w.d/longer.extension.bmp"},
    };
    for (const auto& [chosen, written] : names) {
        recorder.answerNextFile(QDir::current().filePath(chosen));
        window->SaveImageFile();
        EXPECT_TRUE(QFile::exists(QDir::current().filePath(written))) << chosen.toStdString();
    }
    const QString file = QDir::current().filePath("w.d/plate.bmp");
    EXPECT_EQ(fileBytes(file), EncodeBmp(saved));

    // Loading hides the live picture; the next analysis takes the loaded one.
    showPicture(greyPicture(20, 10));
    window->ZoomLevel = 1;
    window->gCap->show();
    recorder.answerNextFile(file);
    window->LoadImage1Click();
    EXPECT_TRUE(window->gCap->isHidden());
    EXPECT_TRUE(window->ImageLoaded);
    EXPECT_EQ(window->IBild, saved);
    EXPECT_EQ(window->IBild.format(), QImage::Format_BGR888);
    EXPECT_EQ(window->ZoomLevel, 0);
    EXPECT_EQ(window->Bild->Picture(), saved);
    // Saved again, the file is the same byte for byte.
    recorder.answerNextFile(QDir::current().filePath("again.bmp"));
    window->SaveImageFile();
    EXPECT_EQ(fileBytes("again.bmp"), fileBytes(file));

    // An empty file name stands for a cancelled dialog. It must neither change the picture nor
    // raise a message.
    recorder.answerNextFile(QString());  // cancelled
    window->LoadImage1Click();
    EXPECT_EQ(window->IBild, saved);
    EXPECT_TRUE(errors().empty());
}

TEST_F(PictureToolsWindow, BrokenPictureFilesAreRefusedAndThePictureStays)
{
    const QImage before = window->IBild;
    // Ten bytes are missing at the end of the pixel data while the header is whole, so the fault
    // shows only when the data is measured against the size the header gives.
    QByteArray cut = EncodeBmp(greyPicture(30, 30));
    cut.chop(10);
    const std::pair<const char*, QByteArray> files[] = {
        {"cut.bmp", cut}, {"text.bmp", "not a picture"}, {"empty.bmp", QByteArray()}};
    for (const auto& [name, bytes] : files) {
        test::writeFile(QDir::current().filePath(name), bytes);
        // Clearing the recorder in each round lets the test demand exactly one message per file.
        recorder.clear();
        recorder.answerNextFile(QDir::current().filePath(name));
        window->LoadImage1Click();
        ASSERT_EQ(errors().size(), 1u) << name;
        EXPECT_EQ(errors()[0].icon, DialogIcon::Error);
        EXPECT_EQ(window->IBild, before);
    }
    // A successful save comes first, so there is a last written picture to remember. The next save
    // goes to a folder that does not exist and must not replace it.
    recorder.answerNextFile(QDir::current().filePath("kept.bmp"));
    window->SaveImageFile();
    recorder.clear();
    recorder.answerNextFile(QDir::current().filePath("missing/folder/x.bmp"));
    window->SaveImageFile();
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].icon, DialogIcon::Error);
    // The dialogs open where the last picture was written, not where none could be.
    recorder.clear();
    // No answer is queued; what matters is where each dialog would start. Loading starts in the
    // folder and saving at the full name of the last file. The order of the calls fixes the
    // indices used below.
    window->LoadImage1Click();
    window->SaveImageFile();
    ASSERT_EQ(recorder.shown().size(), 2u);
    EXPECT_EQ(recorder.shown()[0].text, QDir::currentPath());
    EXPECT_EQ(recorder.shown()[1].text, QDir::current().filePath("kept.bmp"));

    // A 32-bit file loads as such, so the analysis can refuse it.
    QImage wide(8, 4, QImage::Format_RGB32);
    wide.fill(qRgb(10, 20, 30));
    test::writeFile(QDir::current().filePath("wide.bmp"), EncodeBmp(wide));
    recorder.answerNextFile(QDir::current().filePath("wide.bmp"));
    window->LoadImage1Click();
    EXPECT_EQ(window->IBild.format(), QImage::Format_RGB32);
    EXPECT_EQ(window->Bild->Picture().pixel(3, 3), qRgb(10, 20, 30));
}

TEST_F(PictureToolsWindow, CtrlCCopiesThePictureAsShownAndCtrlShiftCDoesNothing)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->ZoomLevel = 1;
    window->DrawPicture();
    // The clipboard is emptied first, and the combination that must do nothing is tried before the
    // one that copies. In the other order the image from Ctrl+C would already be there.
    QApplication::clipboard()->clear();
    window->setFocus();
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(QApplication::clipboard()->image().isNull());
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
    // The clipboard may hand the image back in another format, and images of different formats do
    // not compare equal. The size of 400 by 300 shows that the doubled display was copied, not the
    // 200 by 150 picture.
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_BGR888), window->Bild->Picture());
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(400, 300));
}

TEST_F(PictureToolsWindow, JobChooserCancelKeepsTheJobAndOkTakesIt)
{
    ChoosingJobs jobs;
    RecordingResultsTable grid;
    Windows().FrmOrdersSelect = &jobs;
    Windows().FrmGrid = &grid;
    window->lOrder->setText("Standard");
    // Curve mode is switched on beforehand, so that keeping it after a cancel and leaving it after
    // OK can be told apart.
    window->SetCurveMode(true);
    click(window->btnJob);
    EXPECT_EQ(window->lOrder->text(), "Standard");
    EXPECT_TRUE(window->CurveMode());

    jobs.answer = 1;
    click(window->btnJob);
    EXPECT_EQ(window->lOrder->text(), "Press B");
    EXPECT_FALSE(window->CurveMode());
    EXPECT_TRUE(grid.curveColumns);

    CountingOperators operators;
    Windows().FrmUserSelect = &operators;
    click(window->btnUser);
    EXPECT_EQ(window->OperatorName(), "Chosen");
}

TEST_F(PictureToolsWindow, F1OpensTheMeasuringWindowsHelp)
{
    const QString file = QDir::current().filePath("help.html");
    test::writeFile(file, "<html><body><a name=\"1010\">Measuring</a></body></html>");
    help().setHelpFile(file);
    // The help opens at topic 1010 although HelpContext holds 1000, so the property does not
    // decide the topic here.
    window->HelpContext = 1000;
    QTest::keyClick(window.get(), Qt::Key_F1);
    ASSERT_NE(help().window(), nullptr);
    EXPECT_EQ(help().window()->context(), 1010);
    // help() is shared beyond this window, so its window and its file are put back for the tests
    // that follow.
    help().closeAll();
    help().setHelpFile({});
}

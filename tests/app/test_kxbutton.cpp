/*
 * Drives a picture button with synthetic mouse and key events, then checks the functions that draw
 * its pictures and widen it for a caption. The fixture's tests share one button on a shown panel;
 * its size and clickable shape come from its pictures. A test sends events and reads back the
 * state, the chosen picture and the number of clicked signals. Press and release are sent apart
 * where the state between them matters. The tests at the end do without the panel and look at
 * drawn pictures, or at a button that follows its window's font.
 */
#include "app/kxbutton.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// A round button of 40 x 40 at (10, 10) on a red panel: (2, 2) is a
// transparent corner, (20, 20) the opaque centre.
class KxButtonTest : public ::testing::Test {
protected:
    // The panel owns the button as its parent, so nothing here deletes it. The up picture gives
    // the button its 40 x 40 size, which is why no test resizes it. A failed wait for the window
    // is fatal, and googletest then skips the test body.
    void SetUp() override
    {
        panel.resize(100, 100);
        panel.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::red);
        panel.setPalette(palette);
        button = new TkxButton(&panel);
        button->move(10, 10);
        pictures = DrawButtonPictures(ButtonSign::Help, 40);
        button->SetBitmapUp(pictures.up);
        button->SetBitmapDown(pictures.down);
        button->SetBitmapOver(pictures.over);
        button->SetBitmapDisabled(pictures.disabled);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }

    void click(QPoint at) { QTest::mouseClick(button, Qt::LeftButton, {}, at); }

    QWidget panel;
    TkxButton* button = nullptr;
    TkxButtonPictures pictures;
    // With radius 20 around (20, 20), this point is 18 across and 18 up, about 25.5 away: outside
    // the disc although inside the button's rectangle.
    const QPoint corner{2, 2};
    const QPoint centre{20, 20};
};

}  // namespace

TEST_F(KxButtonTest, TakesSizeColourAndShapeFromTheUpPicture)
{
    EXPECT_EQ(button->size(), QSize(40, 40));
    EXPECT_EQ(button->TransparentColor(), 0xFF00FFu);  // its bottom-left pixel
    EXPECT_FALSE(button->HitTest(corner));
    EXPECT_TRUE(button->HitTest(centre));

    // Transparent parts show the panel; opaque ones the picture.
    const QImage shown = panel.grab().toImage();
    // The grab is in panel coordinates, so the button's (2, 2) is read at (12, 12). Going through
    // QColor drops the alpha byte, so colour alone is compared.
    EXPECT_EQ(QColor(shown.pixel(QPoint(10, 10) + corner)), QColor(Qt::red));
    EXPECT_EQ(shown.pixel(QPoint(10, 10) + QPoint(20, 5)), pictures.up.pixel(20, 5));

    // Without transparency the whole picture is drawn.
    button->Transparent = false;
    EXPECT_EQ(QColor(panel.grab().toImage().pixel(QPoint(10, 10) + corner)), QColor(Qt::magenta));
}

TEST_F(KxButtonTest, AClickOnATransparentCornerDoesNothing)
{
    QSignalSpy clicks(button, &TkxButton::clicked);
    QTest::mousePress(button, Qt::LeftButton, {}, corner);
    EXPECT_EQ(button->State(), TkxButton::bsUp);
    QTest::mouseRelease(button, Qt::LeftButton, {}, corner);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(button->Down());

    click(centre);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(button->State(), TkxButton::bsUp);
    EXPECT_FALSE(button->Down());
}

TEST_F(KxButtonTest, PressingMovingOutAndReleasingLeavesItUpWithoutAClick)
{
    // Both kinds of button must end up, so the second round starts from the same state as the
    // first. The spy is made anew in each round and counts from zero.
    for (bool toggle : {false, true}) {
        button->Toggle = toggle;
        QSignalSpy clicks(button, &TkxButton::clicked);
        QTest::mouseMove(button, centre);
        QTest::mousePress(button, Qt::LeftButton, {}, centre);
        EXPECT_TRUE(button->Down());
        // Addresses are compared, not pixels: CurrentPicture() returns a reference to one of the
        // stored pictures, so this tells which one was chosen even if two looked the same.
        EXPECT_EQ(&button->CurrentPicture(), &button->BitmapDown());
        // x = 60 is past the button's last column, 39, so the press is given up before the
        // release.
        QTest::mouseMove(button, QPoint(60, 20));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(60, 20));
        EXPECT_EQ(button->State(), TkxButton::bsUp) << toggle;
        EXPECT_FALSE(button->Down()) << toggle;
        EXPECT_EQ(clicks.count(), 0) << toggle;
    }
}

TEST_F(KxButtonTest, AToggleStaysDownUntilClickedAgainUnlessToggleUpIsOff)
{
    button->Toggle = true;
    QSignalSpy clicks(button, &TkxButton::clicked);
    click(centre);
    EXPECT_TRUE(button->Down());
    EXPECT_EQ(button->State(), TkxButton::bsDown);
    // Leaving keeps a switched-on toggle down.
    QTest::mouseMove(button, QPoint(60, 60));
    EXPECT_TRUE(button->Down());
    click(centre);
    EXPECT_FALSE(button->Down());
    EXPECT_EQ(clicks.count(), 2);

    // With ToggleUp off a click can still put the button down but no longer raise it: the first of
    // the next two takes the count from 2 to 3, the second leaves it there.
    button->ToggleUp = false;
    click(centre);
    EXPECT_TRUE(button->Down());
    click(centre);
    EXPECT_TRUE(button->Down());
    EXPECT_EQ(clicks.count(), 3);  // the ignored click fires nothing
}

TEST_F(KxButtonTest, DownFromCodeAndDisablingFollowTheirStates)
{
    button->Toggle = true;
    button->SetDown(true);
    EXPECT_EQ(&button->CurrentPicture(), &button->BitmapDown());
    button->setEnabled(false);
    EXPECT_EQ(&button->CurrentPicture(), &button->BitmapDisabled());
    EXPECT_FALSE(button->Down());
    button->SetDown(true);  // ignored while disabled
    EXPECT_FALSE(button->Down());
    QSignalSpy clicks(button, &TkxButton::clicked);
    click(centre);
    EXPECT_EQ(clicks.count(), 0);
    button->setEnabled(true);
    EXPECT_EQ(&button->CurrentPicture(), &button->BitmapUp());
    EXPECT_EQ(button->State(), TkxButton::bsUp);
}

// The frame is disabled for a while at start: its toggle buttons that are
// down (the measuring window's plain tool) come back down.
TEST_F(KxButtonTest, AWindowAroundItDisabledForAWhileLeavesAToggleAsItWas)
{
    button->Toggle = true;
    for (bool down : {true, false}) {
        SCOPED_TRACE(down);
        button->SetDown(down);
        // Disabling the panel disables the button too, through Qt's inheritance of the enabled
        // state. The disabled picture then wins over the down one, while Down() keeps its value
        // for when the panel is enabled again.
        panel.setEnabled(false);
        EXPECT_EQ(&button->CurrentPicture(), &button->BitmapDisabled());
        EXPECT_EQ(button->Down(), down);
        panel.setEnabled(true);
        EXPECT_EQ(button->Down(), down);
        EXPECT_EQ(button->State(), down ? TkxButton::bsDown : TkxButton::bsUp);
    }
    // Its own disabling still raises it.
    button->SetDown(true);
    // A round through the panel comes first, so that a down state kept for it cannot bring the
    // toggle back after the button's own disabling.
    panel.setEnabled(false);
    panel.setEnabled(true);
    button->setEnabled(false);
    EXPECT_FALSE(button->Down());
    button->setEnabled(true);
    EXPECT_EQ(button->State(), TkxButton::bsUp);
}

TEST_F(KxButtonTest, TheOverPictureShowsOnlyOverTheShape)
{
    QTest::mouseMove(button, centre);
    EXPECT_TRUE(button->MouseInside());
    EXPECT_EQ(&button->CurrentPicture(), &button->BitmapOver());
    // The pointer is still within the widget's rectangle here, so a leave event would not be
    // enough: MouseInside() has to follow the shape.
    QTest::mouseMove(button, corner);
    EXPECT_FALSE(button->MouseInside());
    EXPECT_EQ(&button->CurrentPicture(), &button->BitmapUp());
}

TEST_F(KxButtonTest, WithoutAnUpPictureTheOverPictureGivesSizeAndShape)
{
    TkxButton other(&panel);
    EXPECT_EQ(other.size(), QSize(50, 50));
    EXPECT_EQ(other.TransparentColor(), 0xFFFFFFu);
    EXPECT_TRUE(other.HitTest(QPoint(0, 0)));  // no picture: everywhere
    QImage wide = DrawButtonPictures(ButtonSign::Close, 30).over;
    other.SetBitmapOver(wide);
    EXPECT_EQ(other.size(), QSize(30, 30));
    EXPECT_FALSE(other.HitTest(QPoint(1, 1)));
    EXPECT_TRUE(other.HitTest(QPoint(15, 15)));
}

TEST_F(KxButtonTest, TheCaptionsAcceleratorClicksTheEnabledButton)
{
    button->SetCaption("&Print");
    panel.activateWindow();
    // Qt matches shortcuts against the active window, so without this wait Alt+P could go nowhere.
    // The key is sent to the panel, not to the button, to take that path.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    QSignalSpy clicks(button, &TkxButton::clicked);
    QTest::keyClick(&panel, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);
    button->setEnabled(false);
    QTest::keyClick(&panel, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);
}

// Tab reaches the button, not a click; focused it shows a frame; Space
// clicks on release (held, it shows the button down), Return at once, and a
// toggle switches by either key as by the mouse.
TEST_F(KxButtonTest, TabFocusesItAndSpaceOrReturnPressIt)
{
    auto* field = new QLineEdit(&panel);
    field->move(0, 60);
    field->show();
    field->setFocus();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    click(centre);
    EXPECT_TRUE(field->hasFocus()) << "a click leaves the keyboard where it was";
    const QImage unfocused = button->grab().toImage();
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_NE(button->grab().toImage(), unfocused) << "no focus frame";

    QSignalSpy clicks(button, &TkxButton::clicked);
    QTest::keyPress(button, Qt::Key_Space);
    EXPECT_EQ(button->State(), TkxButton::bsDown);
    EXPECT_EQ(clicks.count(), 0);
    QTest::keyRelease(button, Qt::Key_Space);
    EXPECT_EQ(button->State(), TkxButton::bsUp);
    EXPECT_EQ(clicks.count(), 1);
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter);
    EXPECT_EQ(clicks.count(), 3);
    QTest::keyClick(button, Qt::Key_A);
    EXPECT_EQ(clicks.count(), 3);

    button->Toggle = true;
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_TRUE(button->Down());
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_FALSE(button->Down());
    EXPECT_EQ(clicks.count(), 5);

    button->Toggle = false;
    // Losing the focus cancels the held Space, as moving out cancels a held mouse button.
    QTest::keyPress(button, Qt::Key_Space);
    field->setFocus();
    EXPECT_EQ(button->State(), TkxButton::bsUp) << "focus gone while held: no click";
    EXPECT_EQ(clicks.count(), 5);

    button->setEnabled(false);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 5);
}

TEST(ButtonPictures, EverySignIsDrawnAndNoTwoSignsLookAlike)
{
    const QImage plain = DrawButtonPictures(ButtonSign::Plain, 32).up;
    QList<QImage> drawn;
    // Plain serves as the end mark: the values from 0 up to it are the signs. A sign added after
    // Plain would not be checked here.
    for (int sign = 0; sign < int(ButtonSign::Plain); ++sign) {
        const QImage up = DrawButtonPictures(ButtonSign(sign), 32).up;
        EXPECT_NE(up, plain) << "sign " << sign << " is a plain disc";
        for (int other = 0; other < drawn.size(); ++other)
            EXPECT_NE(up, drawn[other]) << "signs " << other << " and " << sign;
        drawn << up;
    }
}

// A caption button keeps its window's font and grows from a disc to a
// rounded bar as far as its caption needs, back again for a short one, and
// again when its font grows; the caption's box stays inside the shape.
TEST(CaptionBar, WidensForItsCaptionInsteadOfWritingItSmaller)
{
    QWidget window;
    QFont font = window.font();
    font.setPointSize(9);
    window.setFont(font);
    auto* button = new TkxButton(&window);
    SetButtonPictures(button, ButtonSign::Plain, 40);
    // Centres the caption's box in the button, without the accelerator mark, and asks whether its
    // four corners hit the shape. For a text of 60 x 14 in a button of 80 x 40 the box starts at
    // (10, 13).
    auto fits = [&] {
        const QFontMetrics metrics(button->CaptionFont());
        const QSize text(metrics.horizontalAdvance(button->Caption().remove('&')), metrics.height());
        const QRect box(QPoint((button->width() - text.width()) / 2, (button->height() - text.height()) / 2), text);
        return button->HitTest(box.topLeft()) && button->HitTest(box.topRight()) && button->HitTest(box.bottomLeft())
               && button->HitTest(box.bottomRight());
    };
    struct Case {
        const char* caption;
        bool disc;
    };
    // A short caption comes last, after three wide ones, so a width that could grow but not shrink
    // back would fail here.
    for (const Case& c : {Case{"?", true}, Case{"Справка", false}, Case{"ヘルプ", false}, Case{"Imprimer", false},
                          Case{"OK", true}}) {
        button->SetCaption(QString::fromUtf8(c.caption));
        EXPECT_EQ(button->CaptionFont().pointSizeF(), 9.0) << c.caption;
        EXPECT_EQ(button->height(), 40) << c.caption;
        EXPECT_EQ(button->width() == 40, c.disc) << c.caption << " " << button->width();
        EXPECT_TRUE(fits()) << c.caption;
        EXPECT_EQ(button->BitmapUp().size(), button->size());
        EXPECT_FALSE(button->HitTest(QPoint(0, 0))) << c.caption << ": the corners stay round";
    }
    // The last case left the button a disc, so this is 40. Just the window's font is changed
    // below; the button has to notice it by itself and widen.
    const int before = button->width();
    font.setPointSize(14);
    window.setFont(font);
    EXPECT_GT(button->width(), before);
    EXPECT_TRUE(fits());
}

TEST(CaptionBar, IsADiscUntilTheTextNeedsMoreAndThenGrowsWithIt)
{
    EXPECT_EQ(CaptionBarWidth(QSize(0, 0), 40), 40);
    EXPECT_EQ(CaptionBarWidth(QSize(20, 14), 40), 40);
    const int wide = CaptionBarWidth(QSize(60, 14), 40);
    EXPECT_GT(wide, 40);
    // Past the disc the width follows the text one to one while the text height stays the same: 70
    // - 60 = 10.
    EXPECT_EQ(CaptionBarWidth(QSize(70, 14), 40), wide + 10);
}

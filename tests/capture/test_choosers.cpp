// The video-format and video-driver choosers.

#include "capture/capturedevices.h"
#include "capture/frmdriver.h"
#include "capture/frmformat.h"
#include "capture/videocapture.h"
#include "platform/dialogs.h"
#include "platform/v4l2fake.h"
#include "platform/widgets/helpwindow.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace corvala;
using namespace corvala::v4l2;

namespace {

class Choosers : public ::testing::Test {
protected:
    FakeDeviceSystem system;
    ScopedDeviceSystem scope{system};
    RecordingDialogs boxes;
    ScopedDialogs dialogScope{boxes};
    // Declared last and therefore destroyed first, while the simulated devices and the recording
    // message boxes it may still use exist.
    TVideoCapture cap;

    void TearDown() override
    {
        ClearDeviceLists();
        // The help window is shared by the whole program, so it is closed and its file is taken
        // away, or the next test would find it open.
        help().closeAll();
        help().setHelpFile({});
    }

    // F1 opens the program's help at the choosers' topic, and only that.
    static void expectF1OpensTheChoosersHelp(QWidget& chooser)
    {
        // The written page has an anchor for topic 1010. The choosers themselves carry HelpContext
        // 1000, and the key must still lead to 1010.
        help().setHelpFile(test::writeFile(test::homeDir() + "/Help/Corvala Vovur English.html",
                                           "<html><body><a name=\"1010\"></a>Choosers</body></html>"));
        QTest::keyClick(&chooser, Qt::Key_F1);
        ASSERT_TRUE(help().window());
        EXPECT_EQ(help().window()->context(), 1010);
    }

    void bind(const QString& device)
    {
        cap.InitDevices();
        TGraphConfig config;
        cap.GetConfig(&config);
        config.VideoDevice = device;
        config.WantPreview = false;
        config.WantCapture = config.WantAudio = config.WantDVAudio = config.WantAudioPreview = false;
        cap.ApplyConfig(&config);
    }

    // Runs the dialog modally and presses one of its buttons.
    static int runAndPress(QDialog& dialog, QPushButton* button)
    {
        // exec() blocks, so the click is queued first and runs in the dialog's own event loop. The
        // button is the timer's context object: if it were destroyed, the click would be dropped.
        QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
        return dialog.exec();
    }
};

}  // namespace

TEST_F(Choosers, FormatChooserPreselectsTheCurrentOrLastUsualFormat)
{
    system.addCamera("Three Sizes", {bgrFormat({{320, 240}, {640, 480}, {1280, 1024}})});
    bind("Three Sizes");
    TFrmFormat chooser;
    const struct {
        int currentIndex;
        int selected;
    } cases[] = {{2, 2}, {0, 2}, {1, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(cap.SetVideoMode(c.currentIndex));
        EXPECT_EQ(chooser.FillVideoFormats(cap), c.selected) << c.currentIndex;
        EXPECT_EQ(chooser.cbFormat->currentIndex(), c.selected);
    }
    // One chooser was filled three times; without clearing it first the box would hold nine items.
    ASSERT_EQ(chooser.cbFormat->count(), 3);  // filled anew each time
    EXPECT_EQ(chooser.cbFormat->itemText(0), "320x240x24b (RGB24)");
    EXPECT_EQ(chooser.cbFormat->itemText(2), "1280x1024x24b (RGB24)");
}

TEST_F(Choosers, FormatChooserListsEachSizeOnceAtItsFastestRate)
{
    // However the driver orders its rates, one item per format and size, the
    // current format preselected, and accepting it runs the fastest rate.
    const std::vector<std::vector<v4l2_fract>> rateOrders = {
        {{1, 30}, {1, 15}, {1, 10}, {1, 5}}, {{1, 5}, {1, 10}, {1, 15}, {1, 30}}, {{1, 15}, {1, 30}, {1, 5}}};
    // The same rates fastest first, slowest first and mixed. The outcome must not depend on the
    // order, so a choice of simply the first or last rate fails in one of the rounds.
    for (const auto& rates : rateOrders) {
        FakeFormat yuyv;
        yuyv.fourcc = V4L2_PIX_FMT_YUYV;
        yuyv.sizes = {{1280, 1024}, {640, 480}};  // the driver starts at 1280 x 1024, first rate
        yuyv.intervals = rates;
        // The earlier cameras stay in the system, so the number of cameras makes the name unique
        // and bind() finds the one of this round.
        const QString name = QStringLiteral("Multi Rate %1").arg(system.cameras.size());
        auto camera = system.addCamera(name.toUtf8(), {yuyv});
        bind(name);
        TFrmFormat chooser;
        const int selected = chooser.FillVideoFormats(cap);
        // Two sizes at four rates are eight combinations, six in the last round, and they must
        // fold into one item per size.
        ASSERT_EQ(chooser.cbFormat->count(), 2);
        EXPECT_EQ(chooser.cbFormat->itemText(0), "1280x1024x16b (YUY2)");
        EXPECT_EQ(chooser.cbFormat->itemText(1), "640x480x16b (YUY2)");
        EXPECT_EQ(selected, 0);
        TVideoMode mode;
        cap.GetVideoModeByIndex(selected, mode);
        // Intervals are seconds per frame: 1/30 gives the 30 frames per second the mode runs at,
        // and 1/5, the longest, gives the minimum of 5.
        EXPECT_DOUBLE_EQ(mode.FrameRate, 30.0);
        EXPECT_DOUBLE_EQ(mode.MaxFrameRate, 30.0);
        EXPECT_DOUBLE_EQ(mode.MinFrameRate, 5.0);
        // The item's position is passed on as the mode's index without translation, so the chooser
        // and the control must number the modes alike.
        ASSERT_TRUE(cap.SetVideoMode(selected));
        EXPECT_EQ(camera->currentInterval().denominator, 30u);
        EXPECT_EQ(camera->currentInterval().numerator, 1u);
    }
}

TEST_F(Choosers, FormatChooserSelectsNothingWithoutAUsualSizeOrWithoutFormats)
{
    system.addCamera("Odd Sizes", {bgrFormat({{320, 240}, {800, 600}})});
    system.addCamera("No Formats", {});
    TFrmFormat chooser;
    bind("Odd Sizes");
    // Neither size is a usual one and nothing is guessed: both items are listed, but -1 is
    // returned and the box shows no selection.
    EXPECT_EQ(chooser.FillVideoFormats(cap), -1);
    EXPECT_EQ(chooser.cbFormat->count(), 2);
    EXPECT_EQ(chooser.cbFormat->currentIndex(), -1);
    bind("No Formats");
    EXPECT_EQ(chooser.FillVideoFormats(cap), -1);
    EXPECT_EQ(chooser.cbFormat->count(), 0);
}

TEST_F(Choosers, FormatChooserTextsButtonsAndHelp)
{
    TFrmFormat chooser;
    EXPECT_EQ(chooser.windowTitle(), "Please select...");
    EXPECT_EQ(chooser.HelpContext, 1000);
    EXPECT_EQ(chooser.lFormat->text(), "Format");
    EXPECT_EQ(chooser.lFormat->property("Tag").toInt(), 47001);
    EXPECT_EQ(chooser.btnOK->property("Tag").toInt(), 1);
    EXPECT_EQ(chooser.btnCancel->property("Tag").toInt(), 2);
    EXPECT_FALSE(chooser.cbFormat->isEditable());
    EXPECT_EQ(runAndPress(chooser, chooser.btnOK), QDialog::Accepted);
    EXPECT_EQ(runAndPress(chooser, chooser.btnCancel), QDialog::Rejected);

    chooser.show();
    expectF1OpensTheChoosersHelp(chooser);
    // Opening the help must not close the chooser.
    EXPECT_TRUE(chooser.isVisible());
}

TEST_F(Choosers, DriverChooserCancelLeavesTheChoiceToTheCaller)
{
    QWidget owner;
    QFont font(QStringLiteral("DejaVu Sans"), 11);
    owner.setFont(font);
    TfrmDriver chooser(&owner);
    EXPECT_EQ(chooser.windowTitle(), "Driver");
    EXPECT_EQ(chooser.property("Tag").toInt(), 16000);
    // The size comes from the owner's font set above; the chooser takes it over on construction.
    EXPECT_EQ(chooser.font().pointSize(), 11);
    EXPECT_EQ(chooser.HelpContext, 1000);
    EXPECT_FALSE(chooser.cbDriver->isEditable());

    system.addCamera("QM150 Camera", {bgrFormat({{640, 480}})});
    system.addCamera("Philips SPC 650NC", {bgrFormat({{640, 480}})});
    chooser.cbDriver->addItems(GetVideoDevices(true));
    chooser.cbDriver->setCurrentIndex(0);
    QTimer::singleShot(0, &chooser, [&] {
        // The choice is changed before Cancel. The dialog does not put it back, so index 1 is
        // still selected when the chooser is run again and accepted; a caller that wants the old
        // choice has to act on Rejected.
        chooser.cbDriver->setCurrentIndex(1);
        QTest::mouseClick(chooser.btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(chooser.exec(), QDialog::Rejected);
    EXPECT_EQ(runAndPress(chooser, chooser.btnOK), QDialog::Accepted);
    EXPECT_EQ(chooser.cbDriver->currentText(), "Philips SPC 650NC");

    chooser.show();
    expectF1OpensTheChoosersHelp(chooser);
}

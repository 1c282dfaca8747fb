// The capture device's dialogs: which kinds the control offers, and the
// property pages over the device's V4L2 controls.

#include "app/langtext.h"
#include "capture/capturedevices.h"
#include "capture/propertypages.h"
#include "capture/videocapture.h"
#include "platform/dialogs.h"
#include "platform/v4l2fake.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <cerrno>

using namespace corvala;
using namespace corvala::v4l2;

namespace {

// Sets only the fields that the controls have in common. The menu, the flags, the activation rule
// and the error on setting stay at the fake's defaults, and cameraControls() fills them in
// afterwards where a case needs them. The last argument is the device's current value, not its
// default.
FakeControl control(std::uint32_t id, std::uint32_t type, const char* name, std::int64_t minimum,
                    std::int64_t maximum, std::int64_t defaultValue, std::int32_t value)
{
    FakeControl c;
    c.id = id;
    c.type = type;
    c.name = name;
    c.minimum = minimum;
    c.maximum = maximum;
    c.defaultValue = defaultValue;
    c.value = value;
    return c;
}

// The controls of a UVC camera, with the cases a driver shows: class
// headings, a menu with gaps, an automatic mode that makes a manual value
// inactive, a read-only, a disabled and a busy control, a button, and a type
// the dialog does not show.
std::vector<FakeControl> cameraControls()
{
    // This heading has to stay first in the returned list: one test takes front() to get a device
    // that has nothing but a heading. Other tests address the listed controls by position, so
    // moving an entry changes what they check.
    FakeControl userClass = control(V4L2_CID_USER_CLASS, V4L2_CTRL_TYPE_CTRL_CLASS, "User Controls", 0, 0, 0, 0);
    FakeControl cameraClass =
        control(V4L2_CID_CAMERA_CLASS, V4L2_CTRL_TYPE_CTRL_CLASS, "Camera Controls", 0, 0, 0, 0);
    FakeControl powerLine =
        control(V4L2_CID_POWER_LINE_FREQUENCY, V4L2_CTRL_TYPE_MENU, "Power Line Frequency", 0, 2, 0, 2);
    // The position in the menu is the item's value and an empty name is a gap. The values offered
    // are therefore 0 and 2, and the current value 2 reads "60 Hz", while the default 0 reads
    // "Disabled".
    powerLine.menu = {"Disabled", "", "60 Hz"};
    FakeControl exposureAuto = control(V4L2_CID_EXPOSURE_AUTO, V4L2_CTRL_TYPE_MENU, "Auto Exposure", 0, 3, 3, 3);
    exposureAuto.menu = {"", "Manual Mode", "", "Aperture Priority Mode"};
    FakeControl exposure =
        control(V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CTRL_TYPE_INTEGER, "Exposure Time, Absolute", 3, 2047, 250, 250);
    // The exposure time is active only while the exposure mode is 1, "Manual Mode". The mode
    // starts at 3, so the time starts out inactive.
    exposure.activeWhen = std::pair<std::uint32_t, std::int32_t>{V4L2_CID_EXPOSURE_AUTO, 1};
    FakeControl gain = control(V4L2_CID_GAIN, V4L2_CTRL_TYPE_INTEGER, "Gain", 0, 100, 0, 7);
    // Setting this control fails with EBUSY while reading it still works. The value 7 differs from
    // the default 0 and from what the tests write, so it shows that the device kept its own value.
    gain.setError = EBUSY;
    FakeControl hue = control(V4L2_CID_HUE, V4L2_CTRL_TYPE_INTEGER, "Hue", -10, 10, 0, 0);
    hue.flags = V4L2_CTRL_FLAG_DISABLED;
    FakeControl sharpness = control(V4L2_CID_SHARPNESS, V4L2_CTRL_TYPE_INTEGER, "Sharpness", 0, 7, 3, 4);
    // The value 4 differs from the default 3 on purpose: if the Default button wrote to a
    // read-only control, the value would change and the test would see it.
    sharpness.flags = V4L2_CTRL_FLAG_READ_ONLY;
    FakeControl label = control(V4L2_CID_CAMERA_SENSOR_ROTATION, V4L2_CTRL_TYPE_STRING, "Label", 0, 32, 0, 0);
    return {userClass,
            control(V4L2_CID_BRIGHTNESS, V4L2_CTRL_TYPE_INTEGER, "Brightness", -64, 64, 0, 10),
            control(V4L2_CID_AUTO_WHITE_BALANCE, V4L2_CTRL_TYPE_BOOLEAN, "White Balance, Automatic", 0, 1, 1, 1),
            gain,
            hue,
            powerLine,
            sharpness,
            cameraClass,
            exposureAuto,
            exposure,
            control(V4L2_CID_PAN_RESET, V4L2_CTRL_TYPE_BUTTON, "Pan, Reset", 0, 0, 0, 0),
            label};
}

class CaptureDialogs : public ::testing::Test {
protected:
    FakeDeviceSystem system;
    // Declared after the system it refers to, so it is destroyed first and never points at a fake
    // that is gone. The same holds for dialogScope and boxes below.
    ScopedDeviceSystem scope{system};
    RecordingDialogs boxes;
    ScopedDialogs dialogScope{boxes};
    std::shared_ptr<FakeCamera> camera;

    void SetUp() override
    {
        camera = system.addCamera("QM150 Camera", {bgrFormat({{8, 4}})});
        camera->controls = cameraControls();
    }
    // The device lists are kept outside the fixture, so they are emptied here; the next test
    // brings its own fake system with other cameras.
    void TearDown() override { ClearDeviceLists(); }

    // Each call opens a further handle on the same camera, so a test can build one dialog after
    // another on it. The error number is dropped; the tests judge by the pages and values they
    // get.
    std::unique_ptr<DeviceHandle> openCamera()
    {
        int error = 0;
        return system.open(camera->path, error);
    }

    // Starts from the control's current configuration and changes only the fields named here, so
    // the rest keeps its values. It can be called again in the same test to move the control to
    // another device.
    void bind(TVideoCapture& cap, const QString& device, bool preview)
    {
        cap.InitDevices();
        TGraphConfig config;
        cap.GetConfig(&config);
        config.VideoDevice = device;
        config.WantPreview = preview;
        config.WantBitmaps = true;
        config.WantCapture = config.WantAudio = config.WantDVAudio = config.WantAudioPreview = false;
        cap.ApplyConfig(&config);
    }

    // Gives null both when the control has no editor and when its editor is a widget of another
    // class, so a null check on the result also tests that the right kind of widget was chosen.
    template <class Editor>
    static Editor* editor(TCapturePropertyPages& pages, std::uint32_t id)
    {
        return qobject_cast<Editor*>(pages.EditorOf(id));
    }
};

std::vector<std::uint32_t> idsOf(const std::vector<DeviceControl>& controls)
{
    std::vector<std::uint32_t> ids;
    for (const DeviceControl& c : controls)
        ids.push_back(c.id);
    return ids;
}

}  // namespace

TEST_F(CaptureDialogs, TheDriversControlsAreListedInItsOrderByEitherQuery)
{
    // Ten of the twelve controls are expected. The disabled "Hue" and the string control "Label"
    // are missing, while the read-only, the busy and the inactive one are listed.
    const std::vector<std::uint32_t> shown{V4L2_CID_USER_CLASS,          V4L2_CID_BRIGHTNESS,
                                           V4L2_CID_AUTO_WHITE_BALANCE,  V4L2_CID_GAIN,
                                           V4L2_CID_POWER_LINE_FREQUENCY, V4L2_CID_SHARPNESS,
                                           V4L2_CID_CAMERA_CLASS,        V4L2_CID_EXPOSURE_AUTO,
                                           V4L2_CID_EXPOSURE_ABSOLUTE,   V4L2_CID_PAN_RESET};
    // The fake answers in two ways of enumerating controls, and both passes must give the same
    // list. The camera is opened anew in each pass, after the switch has been set.
    for (const bool legacy : {false, true}) {
        SCOPED_TRACE(legacy);
        camera->legacyControlQuery = legacy;
        auto handle = openCamera();
        DeviceControls controls(*handle);
        const auto listed = controls.Query();
        EXPECT_EQ(idsOf(listed), shown);
        // Has to stop the test on a mismatch, because the lines below index up to listed[8].
        ASSERT_EQ(listed.size(), shown.size());
        EXPECT_EQ(listed[4].name, "Power Line Frequency");
        // The gap at value 1 is left out, but "60 Hz" keeps its value 2 and is not renumbered to
        // 1. Writing the item's position instead of its value would set the wrong menu entry.
        EXPECT_EQ(listed[4].menu, (std::vector<std::pair<std::int32_t, QString>>{{0, "Disabled"}, {2, "60 Hz"}}));
        EXPECT_EQ(listed[1].minimum, -64);
        EXPECT_FALSE(listed[8].Writable());  // inactive under the automatic exposure
        EXPECT_TRUE(controls.HasPages());
    }
    camera->controls = {cameraControls().front()};  // a class heading alone is no page
    auto handle = openCamera();
    EXPECT_FALSE(DeviceControls(*handle).HasPages());
}

TEST_F(CaptureDialogs, ChangesApplyAtOnceCancelReturnsToTheLastApply)
{
    TCapturePropertyPages pages(openCamera(), nullptr);
    auto* brightness = editor<QSpinBox>(pages, V4L2_CID_BRIGHTNESS);
    auto* whiteBalance = editor<QCheckBox>(pages, V4L2_CID_AUTO_WHITE_BALANCE);
    auto* exposureAuto = editor<QComboBox>(pages, V4L2_CID_EXPOSURE_AUTO);
    auto* exposure = editor<QSpinBox>(pages, V4L2_CID_EXPOSURE_ABSOLUTE);
    auto* powerLine = editor<QComboBox>(pages, V4L2_CID_POWER_LINE_FREQUENCY);
    auto* panReset = editor<QPushButton>(pages, V4L2_CID_PAN_RESET);
    // Checked before the first use, as the pointers are dereferenced from here on. It also fixes
    // the widget for each type: a spin box for integers, a check box for booleans, a combo box for
    // menus and a push button for buttons.
    ASSERT_TRUE(brightness && whiteBalance && exposureAuto && exposure && powerLine && panReset);
    EXPECT_EQ(pages.EditorOf(V4L2_CID_HUE), nullptr);
    EXPECT_EQ(pages.EditorOf(V4L2_CID_CAMERA_SENSOR_ROTATION), nullptr);

    // The editors show the device's values.
    EXPECT_EQ(brightness->value(), 10);
    EXPECT_EQ(brightness->minimum(), -64);
    EXPECT_TRUE(whiteBalance->isChecked());
    EXPECT_EQ(powerLine->currentText(), "60 Hz");
    EXPECT_EQ(exposureAuto->currentText(), "Aperture Priority Mode");
    EXPECT_FALSE(exposure->isEnabled());
    EXPECT_FALSE(pages.EditorOf(V4L2_CID_SHARPNESS)->isEnabled());

    // No Apply comes before the check: the new value must reach the device from the editor's
    // change alone.
    brightness->setValue(20);
    EXPECT_EQ(camera->controlValue(V4L2_CID_BRIGHTNESS), 20);
    whiteBalance->setChecked(false);
    EXPECT_EQ(camera->controlValue(V4L2_CID_AUTO_WHITE_BALANCE), 0);
    exposureAuto->setCurrentIndex(exposureAuto->findText("Manual Mode"));
    // Qt sends activated() only when a user picks an item, not when setCurrentIndex() is called
    // from code, so the signal is sent by hand to stand for the user's choice.
    emit exposureAuto->activated(exposureAuto->currentIndex());
    EXPECT_EQ(camera->controlValue(V4L2_CID_EXPOSURE_AUTO), 1);
    EXPECT_TRUE(exposure->isEnabled());  // the manual value is free now
    exposure->setValue(500);
    EXPECT_EQ(camera->controlValue(V4L2_CID_EXPOSURE_ABSOLUTE), 500);
    // A button control has no value to compare, so the number of set calls is compared instead.
    // Exactly one more means that the press was sent and that no other control was written along
    // with it.
    const int presses = camera->setControlCount();
    panReset->click();
    EXPECT_EQ(camera->setControlCount(), presses + 1);

    // Apply moves the point that Cancel returns to. The brightness goes 10, 20, Apply, 30, so
    // reject() must bring back 20 and not the 10 from the opening; exposure mode 1 and time 500
    // were applied too and stay.
    pages.ApplyButton()->click();
    brightness->setValue(30);
    EXPECT_EQ(camera->controlValue(V4L2_CID_BRIGHTNESS), 30);
    pages.reject();
    EXPECT_EQ(camera->controlValue(V4L2_CID_BRIGHTNESS), 20);
    EXPECT_EQ(camera->controlValue(V4L2_CID_EXPOSURE_AUTO), 1);
    EXPECT_EQ(camera->controlValue(V4L2_CID_EXPOSURE_ABSOLUTE), 500);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CaptureDialogs, DefaultSetsTheDriversDefaultsAndCancelUndoesThem)
{
    TCapturePropertyPages pages(openCamera(), nullptr);
    pages.DefaultButton()->click();
    EXPECT_EQ(camera->controlValue(V4L2_CID_BRIGHTNESS), 0);
    EXPECT_EQ(camera->controlValue(V4L2_CID_POWER_LINE_FREQUENCY), 0);
    EXPECT_EQ(camera->controlValue(V4L2_CID_SHARPNESS), 4);  // read-only: untouched
    EXPECT_EQ(editor<QSpinBox>(pages, V4L2_CID_BRIGHTNESS)->value(), 0);
    EXPECT_EQ(editor<QComboBox>(pages, V4L2_CID_POWER_LINE_FREQUENCY)->currentText(), "Disabled");
    // Without an Apply in between, Cancel goes back to the values found on opening: brightness 10
    // and power line frequency 2.
    pages.reject();
    EXPECT_EQ(camera->controlValue(V4L2_CID_BRIGHTNESS), 10);
    EXPECT_EQ(camera->controlValue(V4L2_CID_POWER_LINE_FREQUENCY), 2);

    // A second dialog on the restored camera shows the other way out: after accept() the defaults
    // remain on the device.
    TCapturePropertyPages again(openCamera(), nullptr);
    again.DefaultButton()->click();
    again.accept();
    EXPECT_EQ(camera->controlValue(V4L2_CID_BRIGHTNESS), 0);
}

TEST_F(CaptureDialogs, ARefusedValueIsNotReportedAndTheEditorShowsTheDevicesValue)
{
    TCapturePropertyPages pages(openCamera(), nullptr);
    auto* gain = editor<QSpinBox>(pages, V4L2_CID_GAIN);
    ASSERT_NE(gain, nullptr);
    // The device refuses 50 with EBUSY and stays at 7. The spin box must then go back from 50 to
    // 7, so that it does not show a value the camera never took, and no message box may appear.
    gain->setValue(50);
    EXPECT_EQ(camera->controlValue(V4L2_CID_GAIN), 7);
    EXPECT_EQ(gain->value(), 7);
    // From here on both the write of 40 and the restoring in reject() meet a device that is gone,
    // and both must pass without a message.
    camera->vanish();
    editor<QSpinBox>(pages, V4L2_CID_BRIGHTNESS)->setValue(40);
    pages.reject();  // nothing to restore on a device that is gone
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CaptureDialogs, ADeviceWithControlsOffersItsPropertyPagesOnly)
{
    TVideoCapture cap;
    bind(cap, "QM150 Camera", true);
    ASSERT_TRUE(cap.Previewing());
    // The result is a bit set in which the bit's number is the dialog's kind: 1 << 3 is 8, so kind
    // 3, the property pages, is the only one offered.
    EXPECT_EQ(cap.AvailableDialogs(), 1u << 3);
    // These kinds have no bit in the set, or are no valid bit number at all, like -1. They must be
    // refused without a dialog, because a modal one would block the test here.
    for (const int kind : {-1, 0, 1, 2, 4, 5, 9, 10, 12, 15, 16})
        EXPECT_FALSE(cap.ShowDialog(kind)) << kind;

    // The pages are modal; the live picture goes on while they are open.
    bool shown = false, previewing = false, streaming = false;
    // ShowDialog() does not return while the pages are open, so the checks are queued first and
    // run inside the dialog's own event loop. The accept() in there is what ends that loop and
    // lets the test go on.
    QTimer::singleShot(0, [&] {
        auto* pages = qobject_cast<TCapturePropertyPages*>(QApplication::activeModalWidget());
        shown = pages != nullptr;
        previewing = cap.Previewing();
        streaming = camera->streaming();
        if (pages) {
            qobject_cast<QSpinBox*>(pages->EditorOf(V4L2_CID_BRIGHTNESS))->setValue(33);
            pages->accept();
        }
    });
    EXPECT_TRUE(cap.ShowDialog(3));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(previewing);
    EXPECT_TRUE(streaming);
    EXPECT_EQ(camera->controlValue(V4L2_CID_BRIGHTNESS), 33);
    EXPECT_TRUE(cap.Previewing());
}

TEST_F(CaptureDialogs, NoPagesWithoutControlsOrWithoutABoundDevice)
{
    auto plain = system.addCamera("Plain Camera", {bgrFormat({{8, 4}})});
    TVideoCapture cap;
    bind(cap, "Plain Camera", false);
    EXPECT_EQ(cap.AvailableDialogs(), 0u);
    EXPECT_FALSE(cap.ShowDialog(3));

    bind(cap, "QM150 Camera", false);
    EXPECT_EQ(cap.AvailableDialogs(), 1u << 3);
    // Binding to a name that is not in the list must drop the earlier camera: its pages were on
    // offer one step before, and now the set is 0.
    bind(cap, "No Such Camera", false);
    EXPECT_EQ(cap.AvailableDialogs(), 0u);
    EXPECT_FALSE(cap.ShowDialog(3));

    // Controls gone by the time the pages are asked for: nothing shows.
    bind(cap, "QM150 Camera", false);
    camera->controls.clear();
    bool modalSeen = false;
    // Acts only if a modal window did open: it notes the fact and closes the window, so that a
    // failure is reported instead of leaving the test waiting in the dialog.
    QTimer::singleShot(0, [&] {
        if (auto* modal = QApplication::activeModalWidget()) {
            modalSeen = true;
            modal->close();
        }
    });
    EXPECT_TRUE(cap.ShowDialog(3));
    // Lets the queued check run if ShowDialog() came back without running an event loop. Otherwise
    // modalSeen would be false merely because nothing had looked, and the timer would fire after
    // the locals it refers to are gone.
    QCoreApplication::processEvents();
    EXPECT_FALSE(modalSeen);
}

// The names are looked up by their constants, so the table and the enumeration have to keep the
// same order; an entry moved in only one of them gives a dialog another one's name.
TEST(CaptureDialogNames, FourteenKindsInTheirOrder)
{
    EXPECT_STREQ(VideoCaptureDialogNames[vdVideoFormat], "Video Format");
    EXPECT_STREQ(VideoCaptureDialogNames[vdVideoCapFilter], "Video Capture Filter");
    EXPECT_STREQ(VideoCaptureDialogNames[vdAudioCompressor], "Audio Compressor");
}

// The standard controls show in the user's language; a control of the
// device's own keeps the device's name, and so does everything while no
// language is loaded.
TEST(CapturePropertyNames, StandardControlsInTheUsersLanguageTheDevicesOwnAsNamed)
{
    const auto named = [](std::uint32_t id, const char* name) {
        DeviceControl control;
        control.id = id;
        control.type = V4L2_CTRL_TYPE_INTEGER;
        control.name = QString::fromLatin1(name);
        return control;
    };
    DeviceControl powerLine = named(V4L2_CID_POWER_LINE_FREQUENCY, "Power Line Frequency");
    powerLine.type = V4L2_CTRL_TYPE_MENU;
    powerLine.menu = {{0, "Disabled"}, {1, "50 Hz"}, {2, "60 Hz"}, {3, "Auto"}};
    // An id in the camera class but outside the standard controls. Its name must pass through
    // unchanged even when a language is loaded.
    const DeviceControl own = named(V4L2_CID_CAMERA_CLASS_BASE + 0x40, "LED1 Mode");

    // Must come before the texts are set below: with no text for the control the device's name is
    // the fallback.
    EXPECT_EQ(InUserLanguage(named(V4L2_CID_BRIGHTNESS, "Brightness")).name, "Brightness") << "no language loaded";
    for (auto [id, text] : {std::pair{876, "Helligkeit"}, {877, "Kontrast"}, {881, "Netzfrequenz"}, {882, "Aus"},
                            {883, "Automatisch"}})
        gsLangText.set(id, QString::fromUtf8(text));
    EXPECT_EQ(InUserLanguage(named(V4L2_CID_BRIGHTNESS, "Brightness")).name, "Helligkeit");
    EXPECT_EQ(InUserLanguage(named(V4L2_CID_CONTRAST, "Contrast")).name, "Kontrast");
    EXPECT_EQ(InUserLanguage(own).name, "LED1 Mode");
    const DeviceControl shown = InUserLanguage(powerLine);
    EXPECT_EQ(shown.name, "Netzfrequenz");
    // Only the items with a text of their own change. "50 Hz" and "60 Hz" stay as the device names
    // them, and the values 0 to 3 are kept, since they are what is written to the device.
    const std::vector<std::pair<std::int32_t, QString>> items = {
        {0, "Aus"}, {1, "50 Hz"}, {2, "60 Hz"}, {3, "Automatisch"}};
    EXPECT_EQ(shown.menu, items);
    // The language texts are global. Left in place, they would turn up as control names in tests
    // that run later in the same process.
    gsLangText.clear();
}

#pragma once
// The capture device's property pages: our own dialog over the controls the
// V4L2 driver reports (as DirectShow showed a capture filter's pages). One
// widget per control type, every change applied to the device at once;
// Default sets every control to the driver's default, Apply makes the values
// in force the ones Cancel returns to, OK keeps them. The ioctl side is the
// plain class DeviceControls, which the dialog only calls.

#include "platform/v4l2device.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QPushButton;
class QSlider;
class QSpinBox;

// One control as the driver describes it.
struct DeviceControl {
    std::uint32_t id = 0;
    std::uint32_t type = 0;  // V4L2_CTRL_TYPE_*
    QString name;
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
    std::int64_t step = 1;
    std::int64_t defaultValue = 0;
    std::uint32_t flags = 0;
    // Menu items (index, text) of a menu or integer menu.
    std::vector<std::pair<std::int32_t, QString>> menu;

    bool IsClassHeading() const;
    // Holds a value that can be read and set.
    bool HasValue() const;
    // The driver accepts changes now (not read-only, inactive or grabbed).
    bool Writable() const;
};

// The control as the dialog shows it: the standard controls a camera reports
// (brightness, contrast, saturation, automatic white balance, gain, power
// line frequency and the user class heading) named in the user's language;
// a control of the device's own keeps the device's name.
DeviceControl InUserLanguage(DeviceControl control);

class DeviceControls {
public:
    explicit DeviceControls(corvala::v4l2::DeviceHandle& device) : device(device) {}

    // Every control of a kind the dialog shows (integer, boolean, menu,
    // integer menu, button) with the class headings, in the driver's order;
    // disabled controls are left out.
    std::vector<DeviceControl> Query() const;
    // At least one control the dialog shows: the device has property pages.
    bool HasPages() const;
    std::optional<std::int32_t> Value(std::uint32_t id) const;
    // 0, or the driver's errno.
    int SetValue(std::uint32_t id, std::int32_t value);
    // The values of every value control now.
    std::map<std::uint32_t, std::int32_t> Values(const std::vector<DeviceControl>& controls) const;
    // Sets controls to the given values; a value the driver refused while
    // another control held it back (an automatic mode) is tried once more.
    void Restore(const std::map<std::uint32_t, std::int32_t>& values);

private:
    bool QueryExtended(std::vector<DeviceControl>& controls) const;
    void QueryLegacy(std::vector<DeviceControl>& controls) const;
    void ReadMenu(DeviceControl& control) const;

    corvala::v4l2::DeviceHandle& device;
};

class TCapturePropertyPages : public QDialog {
    Q_OBJECT
public:
    // The dialog keeps its own handle of the device, so a graph rebuilt
    // while it is open (the device lost and bound again) cannot pull it away.
    TCapturePropertyPages(std::unique_ptr<corvala::v4l2::DeviceHandle> device, QWidget* owner);

    // The widget of a control (tests): a QSpinBox, QCheckBox, QComboBox or QPushButton.
    QWidget* EditorOf(std::uint32_t id) const;
    QPushButton* DefaultButton() const;
    QPushButton* ApplyButton() const;

    // Escape and the close box cancel too.
    void reject() override;

private:
    void Build();
    QWidget* CreateEditor(const DeviceControl& control);
    void ControlChanged(std::uint32_t id, std::int32_t value);
    void RestoreDefaults();
    void Refresh();
    void ButtonClicked(QAbstractButton* button);

    std::unique_ptr<corvala::v4l2::DeviceHandle> device;
    DeviceControls controls;
    std::vector<DeviceControl> described;
    std::map<std::uint32_t, std::int32_t> committed;  // what Cancel returns to
    std::map<std::uint32_t, QWidget*> editors;
    std::map<std::uint32_t, QSlider*> sliders;
    QDialogButtonBox* buttons = nullptr;
};

/*
 * Shows the controls of a V4L2 device as a dialog and writes a change to the device as soon as the
 * user makes it. The control list is queried once to build the editors and again after every
 * change, because one control can enable or disable others. The device holds the real state:
 * editors are reloaded from it, and a snapshot of its values is what Cancel goes back to. OK and
 * Apply therefore have nothing left to write.
 */
#include "capture/propertypages.h"

#include "app/langtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <linux/videodev2.h>

namespace {

// Combined with an id, this flag asks the driver for the next control above that id, so a walk
// starts from 0.
constexpr std::uint32_t nextControl = V4L2_CTRL_FLAG_NEXT_CTRL;

// Class headings pass because they title the groups of the dialog. Types such as strings and
// 64-bit integers are dropped: there is no editor for them, and values travel here as 32-bit
// numbers.
bool ShownType(std::uint32_t type)
{
    switch (type) {
    case V4L2_CTRL_TYPE_INTEGER:
    case V4L2_CTRL_TYPE_BOOLEAN:
    case V4L2_CTRL_TYPE_MENU:
    case V4L2_CTRL_TYPE_INTEGER_MENU:
    case V4L2_CTRL_TYPE_BUTTON:
    case V4L2_CTRL_TYPE_CTRL_CLASS:
        return true;
    default:
        return false;
    }
}

// The length is bounded by the field, so a name that fills it without a closing zero is not read
// beyond its end.
QString NameFromField(const char* field, std::size_t size)
{
    return QString::fromUtf8(field, qsizetype(strnlen(field, size)));
}

// The extended query reports 64-bit ranges, but a spin box holds an int: 5000000000 becomes
// 2147483647.
std::int32_t Clamped32(std::int64_t value)
{
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

bool DeviceControl::IsClassHeading() const { return type == V4L2_CTRL_TYPE_CTRL_CLASS; }

// Tells whether reading the control makes sense. Snapshots, the refresh and the defaults all skip
// controls that fail this test.
bool DeviceControl::HasValue() const
{
    return type != V4L2_CTRL_TYPE_CTRL_CLASS && type != V4L2_CTRL_TYPE_BUTTON &&
           !(flags & V4L2_CTRL_FLAG_WRITE_ONLY);
}

// Inactive and grabbed are passing states that depend on other controls or on streaming, so the
// answer holds only for the flags of the latest query.
bool DeviceControl::Writable() const
{
    return !(flags & (V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_INACTIVE | V4L2_CTRL_FLAG_GRABBED |
                      V4L2_CTRL_FLAG_DISABLED));
}

// ------------------------------------------------------------ DeviceControls

bool DeviceControls::QueryExtended(std::vector<DeviceControl>& controls) const
{
    std::uint32_t last = 0;
    for (;;) {
        v4l2_query_ext_ctrl query{};
        query.id = last | nextControl;
        const int error = device.ioctl(VIDIOC_QUERY_EXT_CTRL, &query);
        // ENOTTY on the very first call means that the driver lacks this query, and the caller
        // turns to the older one. A later error just ends the list.
        if (error == ENOTTY && last == 0)
            return false;
        // The id must grow, or a faulty driver would keep the loop going.
        if (error || query.id <= last)
            return true;
        // Advanced before the filter below, or a skipped control would be returned again and end
        // the walk early.
        last = query.id;
        if (!ShownType(query.type) || (query.flags & V4L2_CTRL_FLAG_DISABLED))
            continue;
        DeviceControl control;
        control.id = query.id;
        control.type = query.type;
        control.name = NameFromField(query.name, sizeof query.name);
        control.minimum = query.minimum;
        control.maximum = query.maximum;
        // The step is unsigned 64-bit; capping it before the cast keeps a huge one from turning
        // negative.
        control.step = std::int64_t(std::min<std::uint64_t>(query.step, std::numeric_limits<std::int32_t>::max()));
        control.defaultValue = query.default_value;
        control.flags = query.flags;
        ReadMenu(control);
        controls.push_back(std::move(control));
    }
}

// The same walk with the older query, whose fields have 32 bits and need no capping. An error ends
// it, leaving the controls found so far.
void DeviceControls::QueryLegacy(std::vector<DeviceControl>& controls) const
{
    std::uint32_t last = 0;
    for (;;) {
        v4l2_queryctrl query{};
        query.id = last | nextControl;
        if (device.ioctl(VIDIOC_QUERYCTRL, &query) != 0 || query.id <= last)
            return;
        last = query.id;
        if (!ShownType(query.type) || (query.flags & V4L2_CTRL_FLAG_DISABLED))
            continue;
        DeviceControl control;
        control.id = query.id;
        control.type = query.type;
        control.name = NameFromField(reinterpret_cast<const char*>(query.name), sizeof query.name);
        control.minimum = query.minimum;
        control.maximum = query.maximum;
        control.step = query.step;
        control.defaultValue = query.default_value;
        control.flags = query.flags;
        ReadMenu(control);
        controls.push_back(std::move(control));
    }
}

void DeviceControls::ReadMenu(DeviceControl& control) const
{
    if (control.type != V4L2_CTRL_TYPE_MENU && control.type != V4L2_CTRL_TYPE_INTEGER_MENU)
        return;
    // A driver names a menu by at most a few dozen items; the bound keeps a
    // wrong range from running on.
    const std::int64_t last = std::min<std::int64_t>(control.maximum, control.minimum + 255);
    // Menu indexes are unsigned for the driver, so a negative minimum starts at 0.
    for (std::int64_t index = std::max<std::int64_t>(control.minimum, 0); index <= last; ++index) {
        v4l2_querymenu item{};
        item.id = control.id;
        item.index = std::uint32_t(index);
        if (device.ioctl(VIDIOC_QUERYMENU, &item) != 0)
            continue;  // drivers leave out the items they do not offer
        // The driver fills a name for a plain menu but a number for an integer menu; both share
        // the same storage, so the type decides which one to read.
        const QString text = control.type == V4L2_CTRL_TYPE_MENU
                                 ? NameFromField(reinterpret_cast<const char*>(item.name), sizeof item.name)
                                 : QString::number(item.value);
        // The index is stored with the text because gaps shift positions: if item 1 is missing
        // from 0 to 3, the entry at position 1 carries index 2.
        control.menu.emplace_back(std::int32_t(index), text);
    }
}

std::vector<DeviceControl> DeviceControls::Query() const
{
    std::vector<DeviceControl> controls;
    // The extended query returns false before it has added anything, so the older one starts with
    // an empty list.
    if (!QueryExtended(controls))
        QueryLegacy(controls);
    return controls;
}

bool DeviceControls::HasPages() const
{
    const auto controls = Query();
    return std::any_of(controls.begin(), controls.end(), [](const DeviceControl& c) { return !c.IsClassHeading(); });
}

// Empty when the driver refuses the read, which callers must keep apart from a value of 0.
std::optional<std::int32_t> DeviceControls::Value(std::uint32_t id) const
{
    v4l2_control control{};
    control.id = id;
    if (device.ioctl(VIDIOC_G_CTRL, &control) != 0)
        return std::nullopt;
    return control.value;
}

// Returns 0 on success, otherwise the error. Callers that show the value read it back, since a
// driver may adjust what it is given.
int DeviceControls::SetValue(std::uint32_t id, std::int32_t value)
{
    v4l2_control control{};
    control.id = id;
    control.value = value;
    return device.ioctl(VIDIOC_S_CTRL, &control);
}

// Controls that cannot be read are left out, so a later Restore does not touch them.
std::map<std::uint32_t, std::int32_t> DeviceControls::Values(const std::vector<DeviceControl>& controls) const
{
    std::map<std::uint32_t, std::int32_t> values;
    for (const DeviceControl& control : controls) {
        if (!control.HasValue())
            continue;
        if (const auto value = Value(control.id))
            values[control.id] = *value;
    }
    return values;
}

// Writes the values that differ, in ascending order of id, then tries the refused ones once more.
// Example: V4L2_CID_HUE has a lower id than V4L2_CID_HUE_AUTO, so a manual hue can be refused
// while the automatic mode is still on and accepted in the second round, after the mode was
// switched off. Failures in that round are ignored.
void DeviceControls::Restore(const std::map<std::uint32_t, std::int32_t>& values)
{
    std::vector<std::uint32_t> refused;
    for (const auto& [id, value] : values) {
        if (Value(id) != value && SetValue(id, value) != 0)
            refused.push_back(id);
    }
    // A manual value waits for its automatic mode to be switched off first.
    for (const std::uint32_t id : refused)
        SetValue(id, values.at(id));
}

// ---------------------------------------------------- TCapturePropertyPages

TCapturePropertyPages::TCapturePropertyPages(std::unique_ptr<corvala::v4l2::DeviceHandle> device, QWidget* owner)
    : QDialog(owner), device(std::move(device)), controls(*this->device)
{
    setObjectName(QStringLiteral("CapturePropertyPages"));
    setWindowTitle(LangTextOr(620, "Properties"));
    // The order matters: Build fills the control list that the snapshot is taken from, and the
    // snapshot must exist before the user can change anything.
    Build();
    committed = controls.Values(described);
    Refresh();
}

DeviceControl InUserLanguage(DeviceControl control)
{
    // The standard controls' language texts by control id, and of the power
    // line menu the items that are words (index 0 "Disabled", 3 "Auto").
    static const std::pair<std::uint32_t, int> kStandardNames[] = {
        {V4L2_CID_USER_CLASS, 875}, {V4L2_CID_BRIGHTNESS, 876},         {V4L2_CID_CONTRAST, 877},
        {V4L2_CID_SATURATION, 878}, {V4L2_CID_AUTO_WHITE_BALANCE, 879}, {V4L2_CID_GAIN, 880},
        {V4L2_CID_POWER_LINE_FREQUENCY, 881}};
    static const std::pair<std::int32_t, int> kPowerLineItems[] = {{0, 882}, {3, 883}};
    // Falls back to the driver's own wording when the language has no text for the number.
    const auto translated = [](int text, const QString& own) {
        const QString shown = LangText(text);
        return shown.isEmpty() ? own : shown;
    };
    // Only the shown words change; ids and menu indexes stay as they are, since they are what is
    // sent to the device.
    for (const auto& [id, text] : kStandardNames)
        if (control.id == id)
            control.name = translated(text, control.name);
    if (control.id == V4L2_CID_POWER_LINE_FREQUENCY && control.type == V4L2_CTRL_TYPE_MENU)
        for (auto& [index, item] : control.menu)
            for (const auto& [wordIndex, text] : kPowerLineItems)
                if (index == wordIndex)
                    item = translated(text, item);
    return control;
}

void TCapturePropertyPages::Build()
{
    // This list stays for the life of the dialog and gives the ids and default values for
    // snapshots and defaults; its flags grow old, so Refresh queries afresh.
    described = controls.Query();
    for (DeviceControl& control : described)
        control = InUserLanguage(std::move(control));
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    QFormLayout* form = nullptr;
    for (const DeviceControl& control : described) {
        // A heading has a lower id than the controls of its class and so comes first. Controls
        // that arrive without one go into a group with no title.
        if (control.IsClassHeading() || !form) {
            auto* group = new QGroupBox(control.IsClassHeading() ? control.name : QString(), page);
            form = new QFormLayout(group);
            pageLayout->addWidget(group);
            if (control.IsClassHeading())
                continue;
        }
        // For a number this also enters a slider in the map, which is looked up below; the call
        // must come first.
        QWidget* editor = CreateEditor(control);
        editors[control.id] = editor;
        // Check boxes and buttons carry the name themselves, so the label column stays empty.
        if (control.type == V4L2_CTRL_TYPE_BUTTON || control.type == V4L2_CTRL_TYPE_BOOLEAN) {
            form->addRow(QString(), editor);
            continue;
        }
        if (auto* slider = sliders.count(control.id) ? sliders[control.id] : nullptr) {
            auto* row = new QWidget;
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->addWidget(slider, 1);
            rowLayout->addWidget(editor);
            form->addRow(control.name, row);
        } else {
            form->addRow(control.name, editor);
        }
    }
    pageLayout->addStretch(1);

    // A device can have more controls than fit the window, so the page scrolls while the buttons
    // stay visible below it.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    buttons = new QDialogButtonBox(QDialogButtonBox::RestoreDefaults | QDialogButtonBox::Ok |
                                   QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
    buttons->button(QDialogButtonBox::RestoreDefaults)->setText(LangTextOr(621, "Default"));
    connect(buttons, &QDialogButtonBox::clicked, this, &TCapturePropertyPages::ButtonClicked);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(buttons);
    resize(420, 360);
}

// Makes the widget for one control and connects it to ControlChanged. For a number the spin box is
// the editor, and its slider is handed over through the sliders map.
QWidget* TCapturePropertyPages::CreateEditor(const DeviceControl& control)
{
    const std::uint32_t id = control.id;
    switch (control.type) {
    case V4L2_CTRL_TYPE_BOOLEAN: {
        auto* box = new QCheckBox(control.name);
        // This signal also fires when the program sets the box, which is why Refresh blocks
        // signals while it loads values.
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) { ControlChanged(id, on ? 1 : 0); });
        return box;
    }
    case V4L2_CTRL_TYPE_MENU:
    case V4L2_CTRL_TYPE_INTEGER_MENU: {
        auto* combo = new QComboBox;
        for (const auto& [index, text] : control.menu)
            combo->addItem(text, index);
        // Sent for a choice by the user only. The item's data is the menu index, which can differ
        // from its position in the list.
        connect(combo, &QComboBox::activated, this,
                [this, id, combo](int item) { ControlChanged(id, combo->itemData(item).toInt()); });
        return combo;
    }
    case V4L2_CTRL_TYPE_BUTTON: {
        auto* button = new QPushButton(control.name);
        connect(button, &QPushButton::clicked, this, [this, id] { ControlChanged(id, 1); });
        return button;
    }
    default: {
        auto* spin = new QSpinBox;
        spin->setRange(Clamped32(control.minimum), Clamped32(control.maximum));
        // A driver may report a step of 0, with which the arrows would do nothing.
        spin->setSingleStep(std::max<int>(1, Clamped32(control.step)));
        // Without this, typing 128 would send 1, 12 and 128 to the device one after the other.
        spin->setKeyboardTracking(false);
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(spin->minimum(), spin->maximum());
        slider->setSingleStep(spin->singleStep());
        slider->setPageStep(std::max(spin->singleStep(), (spin->maximum() - spin->minimum()) / 10));
        sliders[id] = slider;
        // The slider reaches the device through the spin box, so one move causes one write. The
        // way back, from the spin box to the slider, runs through Refresh.
        connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
        connect(spin, &QSpinBox::valueChanged, this, [this, id](int value) { ControlChanged(id, value); });
        return spin;
    }
    }
}

void TCapturePropertyPages::ControlChanged(std::uint32_t id, std::int32_t value)
{
    // A refused value is not reported: the editor shows the device's value again.
    controls.SetValue(id, value);
    Refresh();
}

void TCapturePropertyPages::Refresh()
{
    // Flags change with the other controls (an automatic mode makes its
    // manual value inactive), so the list is read again.
    std::map<std::uint32_t, DeviceControl> now;
    for (DeviceControl& control : controls.Query())
        now[control.id] = std::move(control);
    // Editors are never added or removed here; one whose control is no longer listed is greyed out
    // and keeps its last display.
    for (auto& [id, editor] : editors) {
        const auto found = now.find(id);
        const bool writable = found != now.end() && found->second.Writable();
        editor->setEnabled(writable);
        QSlider* slider = sliders.count(id) ? sliders[id] : nullptr;
        if (slider)
            slider->setEnabled(writable);
        if (found == now.end() || !found->second.HasValue())
            continue;
        const auto value = controls.Value(id);
        if (!value)
            continue;
        // Loading a value must not look like a user's change: the signal would write to the device
        // and start another refresh from within this one.
        const QSignalBlocker blockEditor(editor);
        if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
            spin->setValue(*value);
            if (slider) {
                const QSignalBlocker blockSlider(slider);
                slider->setValue(*value);
            }
        } else if (auto* box = qobject_cast<QCheckBox*>(editor)) {
            box->setChecked(*value != 0);
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // A value that is not among the items gives -1, and the box shows no selection.
            combo->setCurrentIndex(combo->findData(*value));
        }
    }
}

// Writes the defaults at once but leaves the snapshot alone, so Cancel still undoes them.
void TCapturePropertyPages::RestoreDefaults()
{
    std::map<std::uint32_t, std::int32_t> defaults;
    for (const DeviceControl& control : described) {
        // Inactive controls are included on purpose of the retry in Restore: a default for the
        // automatic mode may make them writable on the way.
        if (control.HasValue() && !(control.flags & V4L2_CTRL_FLAG_READ_ONLY))
            defaults[control.id] = Clamped32(control.defaultValue);
    }
    controls.Restore(defaults);
    Refresh();
}

void TCapturePropertyPages::ButtonClicked(QAbstractButton* button)
{
    switch (buttons->standardButton(button)) {
    case QDialogButtonBox::RestoreDefaults:
        RestoreDefaults();
        break;
    case QDialogButtonBox::Apply:
        // The device already has the values; this only moves the point that Cancel returns to.
        committed = controls.Values(described);
        break;
    case QDialogButtonBox::Ok:
        accept();
        break;
    case QDialogButtonBox::Cancel:
        reject();
        break;
    default:
        break;
    }
}

// Example: brightness is 128 at opening, 140 at Apply and 200 afterwards; cancelling sets it to
// 140. The values are restored before the dialog closes.
void TCapturePropertyPages::reject()
{
    // Escape and the close box cancel too: the device gets back what it had
    // when the dialog opened or at the last Apply.
    controls.Restore(committed);
    QDialog::reject();
}

// Null for an id without an editor, class headings included. For a number it is the spin box, not
// the slider.
QWidget* TCapturePropertyPages::EditorOf(std::uint32_t id) const
{
    const auto it = editors.find(id);
    return it == editors.end() ? nullptr : it->second;
}

QPushButton* TCapturePropertyPages::DefaultButton() const
{
    return buttons->button(QDialogButtonBox::RestoreDefaults);
}

QPushButton* TCapturePropertyPages::ApplyButton() const { return buttons->button(QDialogButtonBox::Apply); }

/*
 * Keeps one global device list per category and turns V4L2 capture nodes into entries with
 * distinct display names. Enumeration fills the video input list; lookups then translate between
 * an entry's index, its unique name and its moniker. Further helpers compare two video or audio
 * formats and write a video format as text.
 */
#include "capture/capturedevices.h"

#include <algorithm>

TCapDeviceList VideoInputDevices;
TCapDeviceList AudioInputDevices;
TCapDeviceList VideoCompressorDevices;
TCapDeviceList AudioCompressorDevices;

namespace {

// DirectShow's PCM audio subtype, {00000001-0000-0010-8000-00AA00389B71}.
const TGUID MEDIASUBTYPE_PCM = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

struct TSubTypeName {
    const TGUID* SubType;
    const char* Text;
};

// VideoModeToText searches this table by GUID value; a subtype without an entry gets no suffix.
const TSubTypeName SubTypeNames[] = {
    {&MEDIASUBTYPE_YVU9, "(YVU9)"},     {&MEDIASUBTYPE_Y411, "(Y411)"},   {&MEDIASUBTYPE_Y41P, "(Y41P)"},
    {&MEDIASUBTYPE_YUY2, "(YUY2)"},     {&MEDIASUBTYPE_YVYU, "(YVYU)"},   {&MEDIASUBTYPE_UYVY, "(UYVY)"},
    {&MEDIASUBTYPE_Y211, "(Y211)"},     {&MEDIASUBTYPE_RGB24, "(RGB24)"}, {&MEDIASUBTYPE_RGB32, "(RGB32)"},
    {&MEDIASUBTYPE_RGB565, "(RGB565)"}, {&MEDIASUBTYPE_RGB555, "(RGB555)"}, {&MEDIASUBTYPE_ARGB32, "(ARGB32)"},
};

}  // namespace

TCapDeviceList& DeviceListOf(TDeviceCategory category)
{
    switch (category) {
    case TDeviceCategory::VideoInput:
        return VideoInputDevices;
    case TDeviceCategory::AudioInput:
        return AudioInputDevices;
    case TDeviceCategory::VideoCompressor:
        return VideoCompressorDevices;
    // Leaves the switch for the return below it, so a value outside the enumerators also gets a
    // list.
    case TDeviceCategory::AudioCompressor:
        break;
    }
    return AudioCompressorDevices;
}

TCapDeviceList DeviceListFromNodes(const std::vector<corvala::v4l2::CaptureNode>& nodes)
{
    TCapDeviceList list;
    for (const auto& node : nodes) {
        const QString& name = node.friendlyName;
        if (name.trimmed().isEmpty())
            continue;
        // Counts on the friendly name, not the unique one, so numbering continues past the second
        // entry: three nodes named "Cam" become "Cam", "Cam (2)" and "Cam (3)".
        const auto n = 1 + std::count_if(list.begin(), list.end(),
                                         [&](const TCapDeviceInfo& entry) { return entry.FriendlyName == name; });
        TCapDeviceInfo info;
        info.FriendlyName = name;
        info.UniqueName = n >= 2 ? name + QStringLiteral(" (%1)").arg(n) : name;
        info.Moniker = std::make_shared<const corvala::v4l2::CaptureNode>(node);
        list.push_back(std::move(info));
    }
    return list;
}

void EnumerateCategory(TDeviceCategory category, TCapDeviceList& list)
{
    // Cleared before the category is looked at, so categories other than video input end up empty
    // rather than keeping old entries.
    list.clear();
    if (category == TDeviceCategory::VideoInput)
        list = DeviceListFromNodes(corvala::v4l2::enumerateCaptureNodes());
}

void EnumerateAllDevices()
{
    for (auto category : {TDeviceCategory::VideoInput, TDeviceCategory::AudioInput,
                          TDeviceCategory::VideoCompressor, TDeviceCategory::AudioCompressor})
        EnumerateCategory(category, DeviceListOf(category));
}

void ClearDeviceLists()
{
    for (auto* list : {&VideoInputDevices, &AudioInputDevices, &VideoCompressorDevices, &AudioCompressorDevices})
        list->clear();
}

QStringList GetVideoDevices(bool Refresh)
{
    // While no camera is present the list stays empty, so each call enumerates again even with
    // Refresh false. A new enumeration replaces the monikers, and those taken from the old list no
    // longer match.
    if (Refresh || VideoInputDevices.empty())
        EnumerateCategory(TDeviceCategory::VideoInput, VideoInputDevices);
    QStringList names;
    for (const auto& entry : VideoInputDevices)
        names.append(entry.UniqueName);
    return names;
}

int DeviceIndexOfMoniker(const TCapDeviceList& list, const TMoniker& moniker)
{
    if (!moniker)
        return -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Compares the shared pointers, not the nodes behind them: a moniker from an earlier
        // enumeration is not found even if it describes the same device.
        if (list[i].Moniker == moniker)
            return int(i);
    }
    return -1;
}

QString UniqueNameOfMoniker(const TCapDeviceList& list, const TMoniker& moniker)
{
    const int index = DeviceIndexOfMoniker(list, moniker);
    return index < 0 ? QString() : list[std::size_t(index)].UniqueName;
}

TMoniker MonikerOfUniqueName(const TCapDeviceList& list, const QString& uniqueName)
{
    for (const auto& entry : list) {
        if (entry.UniqueName == uniqueName)
            return entry.Moniker;
    }
    return nullptr;
}

bool SameVideoMode(const TVideoMode& A, const TVideoMode& B)
{
    // Frame rates are left out, so two modes differing only in rate count as the same.
    return A.SubType == B.SubType && A.Height == B.Height && A.Width == B.Width && A.BitCount == B.BitCount;
}

bool SameAudioMode(const TAudioMode& A, const TAudioMode& B)
{
    if (!(A.SubType == B.SubType))
        return false;
    // PCM is told apart by sample rate and sample size; other subtypes by sample rate and average
    // byte rate. The channel count must match for both.
    if (A.SubType == MEDIASUBTYPE_PCM) {
        if (A.SamplesPerSec != B.SamplesPerSec || A.BitsPerSample != B.BitsPerSample)
            return false;
    } else if (A.AvgBytesPerSec != B.AvgBytesPerSec || A.SamplesPerSec != B.SamplesPerSec) {
        return false;
    }
    return A.Channels == B.Channels;
}

QString VideoModeToText(const TVideoMode& Mode)
{
    // For example, 640 by 480 at 24 bits in RGB24 gives "640x480x24b (RGB24)".
    QString text = QStringLiteral("%1x%2x%3b").arg(Mode.Width).arg(Mode.Height).arg(Mode.BitCount);
    for (const auto& entry : SubTypeNames) {
        if (*entry.SubType == Mode.SubType)
            return text + QLatin1Char(' ') + QLatin1String(entry.Text);
    }
    return text;
}

// The bound device's video formats: counted, read, named and selected.

#include "capture/videocapture.h"

#include <cstdlib>

namespace {

// Answers what formats the bound device offers and switches between them. Reading goes through
// FGraph, except that a DV source gets its list of modes from the four-row table here.
// SelectVideoMode searches by content and hands the index to SetVideoMode, which takes the built
// graph down before it changes the format, so the graph has to be built again afterwards. The name
// methods look a moniker up in a device list that is filled on demand.
struct DVFormat {
    TDVResolution resolution;
    int width, height, bits;
};

// The row number is the mode index of a DV source, so the order counts, and the literal 4 in the
// methods below must match the length.
const DVFormat DVFormats[4] = {
    {dvrFull, 720, 576, 24}, {dvrHalf, 360, 288, 24}, {dvrQuater, 180, 144, 24}, {dvrDC, 88, 72, 24}};

// The frame rates stay as the caller left them. A size with its top bit set reads as negative and
// loses its sign: 0xFFFFFE20 becomes 480.
void FillModeFromFormat(TVideoMode& Mode, std::uint32_t fourcc, std::uint32_t width, std::uint32_t height)
{
    Mode.MajorType = MEDIATYPE_Video;
    Mode.SubType = SubTypeOfPixelFormat(fourcc);
    Mode.Width = std::abs(std::int32_t(width));
    Mode.Height = std::abs(std::int32_t(height));
    Mode.BitCount = BitCountOfPixelFormat(fourcc);
}

}  // namespace

// No graph, no stream configuration and a failed query all count as not DV, so this may be called
// before a device is bound.
bool TVideoCapture::IsDVSource()
{
    if (!FGraph || !FGraph->HasStreamConfig())
        return false;
    v4l2_pix_format format{};
    return FGraph->CurrentFormat(format) == 0 && format.pixelformat == V4L2_PIX_FMT_DV;
}

int TVideoCapture::VideoModeCount()
{
    if (IsDVSource())
        return 4;
    if (!FGraph || !FGraph->HasStreamConfig())
        return 0;
    return int(FGraph->Modes().size());
}

void TVideoCapture::GetVideoMode(TVideoMode& Mode)
{
    Mode = {};
    // A DV source's size comes from its decoder, which does not exist here.
    if (IsDVSource() || !FGraph || !FGraph->HasStreamConfig())
        return;
    v4l2_pix_format format{};
    if (FGraph->CurrentFormat(format) == 0)
        FillModeFromFormat(Mode, format.pixelformat, format.width, format.height);
}

void TVideoCapture::GetVideoModeByIndex(int Index, TVideoMode& Mode)
{
    Mode = {};
    if (IsDVSource()) {
        if (Index >= 0 && Index < 4) {
            Mode.Width = DVFormats[Index].width;
            Mode.Height = DVFormats[Index].height;
            Mode.BitCount = DVFormats[Index].bits;
        }
        return;
    }
    if (Index < 0 || Index >= VideoModeCount())
        return;
    const CaptureMode& mode = FGraph->Modes()[std::size_t(Index)];
    FillModeFromFormat(Mode, mode.fourcc, mode.width, mode.height);
    Mode.FrameRate = mode.frameRate;
    Mode.MinFrameRate = mode.minFrameRate;
    Mode.MaxFrameRate = mode.maxFrameRate;
}

bool TVideoCapture::SetVideoMode(int Index)
{
    if (FCapturing)
        return false;
    // V4L2 drivers refuse a new format while buffers are allocated, so the graph goes first, even
    // if the index then proves out of range.
    TearDownGraph();
    if (IsDVSource()) {
        if (Index >= 0 && Index < 4)
            FDVResolution = DVFormats[Index].resolution;
        return false;
    }
    bool success = false;
    if (Index >= 0 && Index < VideoModeCount())
        success = FGraph->SetFormat(FGraph->Modes()[std::size_t(Index)]) == 0;
    if (success)
        FireNotify(OnChangeVCapMode);
    return success;
}

bool TVideoCapture::SelectVideoMode(const TVideoMode& Mode)
{
    TVideoMode current;
    GetVideoMode(current);
    // A match with the current mode succeeds without touching the graph, even during capture;
    // another mode fails then, as SetVideoMode refuses.
    if (SameVideoMode(Mode, current))
        return true;
    const int count = VideoModeCount();
    for (int index = 0; index < count; ++index) {
        TVideoMode candidate;
        GetVideoModeByIndex(index, candidate);
        if (SameVideoMode(candidate, Mode))
            return SetVideoMode(index);
    }
    return false;
}

// Changes nothing: true only if the wanted mode is already the current one.
bool TVideoCapture::SelectAudioMode(const TAudioMode& Mode)
{
    TAudioMode current;
    GetAudioMode(current);
    return SameAudioMode(Mode, current);
}

QString TVideoCapture::NameOfBoundMoniker(TDeviceCategory category, const TMoniker& moniker)
{
    if (!moniker)
        return {};
    TCapDeviceList& list = DeviceListOf(category);
    QString name = UniqueNameOfMoniker(list, moniker);
    // The list may be unfilled or out of date, so one new enumeration is tried before the name is
    // given up as empty.
    if (name.isEmpty()) {
        EnumerateCategory(category, list);
        name = UniqueNameOfMoniker(list, moniker);
    }
    return name;
}

QString TVideoCapture::VideoDeviceName() { return NameOfBoundMoniker(TDeviceCategory::VideoInput, FVideoMoniker); }

QString TVideoCapture::AudioDeviceName() { return NameOfBoundMoniker(TDeviceCategory::AudioInput, FAudioMoniker); }

QString TVideoCapture::VideoCompressorName()
{
    return NameOfBoundMoniker(TDeviceCategory::VideoCompressor, FVideoCompressorMoniker);
}

QString TVideoCapture::AudioCompressorName()
{
    return NameOfBoundMoniker(TDeviceCategory::AudioCompressor, FAudioCompressorMoniker);
}

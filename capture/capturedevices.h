#pragma once
// The capture module's device lists and the format texts and comparisons.
// Video inputs come from the V4L2 enumeration the camera register library
// shares; the audio and compressor categories have no source here and stay
// empty, as the system never uses them.

#include "capture/capturetypes.h"

#include <QStringList>

#include <vector>

enum class TDeviceCategory { VideoInput, AudioInput, VideoCompressor, AudioCompressor };

using TCapDeviceList = std::vector<TCapDeviceInfo>;

extern TCapDeviceList VideoInputDevices;
extern TCapDeviceList AudioInputDevices;
extern TCapDeviceList VideoCompressorDevices;
extern TCapDeviceList AudioCompressorDevices;

TCapDeviceList& DeviceListOf(TDeviceCategory category);
void EnumerateCategory(TDeviceCategory category, TCapDeviceList& list);
void EnumerateAllDevices();
void ClearDeviceLists();
// The unique names of the video capture devices, enumerating again when asked
// to or when the list is empty.
QStringList GetVideoDevices(bool Refresh);

// Builds a list from capture nodes: blank names skipped, repeated names
// numbered " (2)", " (3)" ...
TCapDeviceList DeviceListFromNodes(const std::vector<corvala::v4l2::CaptureNode>& nodes);

int DeviceIndexOfMoniker(const TCapDeviceList& list, const TMoniker& moniker);
QString UniqueNameOfMoniker(const TCapDeviceList& list, const TMoniker& moniker);
TMoniker MonikerOfUniqueName(const TCapDeviceList& list, const QString& uniqueName);

bool SameVideoMode(const TVideoMode& A, const TVideoMode& B);
bool SameAudioMode(const TAudioMode& A, const TAudioMode& B);
QString VideoModeToText(const TVideoMode& Mode);

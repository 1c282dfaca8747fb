#pragma once
// The exports of the camera register library libSarvid.so. The program links
// the library at load time and calls WriteToRegister2 only.

#if defined(SARVID_BUILDING)
#define SARVID_EXPORT __attribute__((visibility("default")))
#else
#define SARVID_EXPORT
#endif

extern "C" {
// Writes each video capture device's name followed by "|" into Names (80
// bytes per device suffice); 101 to 104 as the search ends (104: nothing bound).
SARVID_EXPORT int ListDirectShowCameras(char* Names);
SARVID_EXPORT int ReadFromRegister2(int Address, int* Value, int Size, int Space, int DeviceIndex);
SARVID_EXPORT int ReadFromRegister(int Address, int* Value, int Size, int Space);
SARVID_EXPORT int ReleaseCamera();
SARVID_EXPORT int WriteToRegister2(int Address, int Value, int Size, int Space, int DeviceIndex);
SARVID_EXPORT int WriteToRegister(int Address, int Value, int Size, int Space);
}

// Exported under its C++ name, which encodes its two 32-bit arguments.
SARVID_EXPORT int Multiply(int A, int B);

// The C interface of libSarvid.so over the one session of the process.

#include "camreg/sarvid.h"

#include "camreg/sarvidsession.h"

#include <cstdint>

using corvala::camreg::sarvidSession;

int ListDirectShowCameras(char* Names) { return sarvidSession().ListDirectShowCameras(Names); }

int Multiply(int A, int B)
{
    // Two's complement wrap-around, stated rather than left to overflow.
    return int(std::uint32_t(A) * std::uint32_t(B));
}

int ReadFromRegister2(int Address, int* Value, int Size, int Space, int DeviceIndex)
{
    return sarvidSession().ReadFromRegister(Address, Value, Size, Space, DeviceIndex);
}

int ReadFromRegister(int Address, int* Value, int Size, int Space)
{
    return sarvidSession().ReadFromRegister(Address, Value, Size, Space, std::nullopt);
}

int ReleaseCamera() { return sarvidSession().ReleaseCamera(); }

int WriteToRegister2(int Address, int Value, int Size, int Space, int DeviceIndex)
{
    return sarvidSession().WriteToRegister(Address, Value, Size, Space, DeviceIndex);
}

int WriteToRegister(int Address, int Value, int Size, int Space)
{
    return sarvidSession().WriteToRegister(Address, Value, Size, Space, std::nullopt);
}

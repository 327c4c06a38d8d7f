#include "link_values.h"

#include "port_name.h"

std::atomic<int32_t> protocolMode{ProtocolDetect};
wchar_t portDisplayName[kPortDisplayNameUnits] = L"Serial   COM1:";
std::atomic<int32_t> portBaud{9600};
std::atomic<bool> pauseFlag{false};

const wchar_t* portDeviceName()
{
    return portDeviceNameOf(portDisplayName);
}

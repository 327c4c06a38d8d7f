// Port discovery: the device-setup database first (ports with a name and description),
// then an open test for every COM number it did not list.
#include "serial_port.h"

#include <setupapi.h>

#include <cstring>
#include <cwchar>

namespace {

// Property texts are read into 256 bytes, as the database's own short names fit; one more
// character than that is kept so a text the database stored without its NUL still ends.
constexpr DWORD kPropertyBytes = 256;
constexpr size_t kPropertyChars = kPropertyBytes / sizeof(wchar_t);

bool readDeviceText(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property,
                    wchar_t (&text)[kPropertyChars + 1])
{
    DWORD type = 0;
    DWORD size = 0;
    std::memset(text, 0, sizeof text);
    if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, property, &type,
                                           reinterpret_cast<BYTE*>(text), kPropertyBytes, &size))
        return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ)
        return false;
    text[size / sizeof(wchar_t) < kPropertyChars ? size / sizeof(wchar_t) : kPropertyChars] = L'\0';
    return true;
}

void addDatabasePorts(PortTableEntry (&table)[kPortTableSize], uint32_t& count)
{
    GUID portsClass;
    DWORD classes = 0;
    if (!SetupDiClassGuidsFromNameW(L"Ports", &portsClass, 1, &classes) || classes == 0)
        return;
    HDEVINFO devices = SetupDiGetClassDevsW(&portsClass, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE)
        return;

    SP_DEVINFO_DATA device;
    for (DWORD index = 0;; ++index) {
        std::memset(&device, 0, sizeof device);
        device.cbSize = sizeof device;
        if (!SetupDiEnumDeviceInfo(devices, index, &device))
            break;
        wchar_t friendlyName[kPropertyChars + 1];
        wchar_t description[kPropertyChars + 1];
        const bool haveName = readDeviceText(devices, device, SPDRP_FRIENDLYNAME, friendlyName);
        if (haveName && findPortNumber(friendlyName, kPropertyChars).portNumber == 0)
            continue;  // a modem or the like: not a COM port
        const bool haveDescription = readDeviceText(devices, device, SPDRP_DEVICEDESC, description);
        addListedDevice(table, count, haveName ? friendlyName : nullptr, kPropertyChars,
                        haveDescription ? description : nullptr, kPropertyChars);
    }
    SetupDiDestroyDeviceInfoList(devices);
}

}  // namespace

DWORD SerialPort::enumeratePorts()
{
    uint32_t count = 0;
    clearPortTable(portTable, count);
    addDatabasePorts(portTable, count);

    for (uint32_t number = 1; number <= kHighestPortNumber; ++number) {
        if (portTable[number - 1].present)
            continue;
        // "\\.\" in front: without it only COM1 ... COM9 are names Windows resolves.
        wchar_t path[16];
        std::swprintf(path, sizeof path / sizeof path[0], L"\\\\.\\COM%u", number);
        HANDLE probe = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe == INVALID_HANDLE_VALUE)
            continue;
        CloseHandle(probe);
        addOpenedPort(portTable, count, number);
    }
    portCount = count;
    return portCount;
}

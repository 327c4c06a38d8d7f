// Port discovery on a Wine prefix with two bridge ports, one port that refuses to open
// (as one held by another program does) and, for the device-setup stage, devices of the
// "Ports" class that the test registers itself and removes again.
#include "serial_test_support.h"

#include <gtest/gtest.h>
#include <setupapi.h>
#include <devguid.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

uint32_t comNumberOf(const char* name)
{
    return name ? std::strtoul(name + 3, nullptr, 10) : 0;
}

uint32_t presentEntries(const SerialPort& port)
{
    uint32_t n = 0;
    for (const PortTableEntry& e : port.portTable)
        n += e.present ? 1 : 0;
    return n;
}

std::wstring description(const SerialPort& port, uint32_t number)
{
    return port.portTable[number - 1].description;
}

// Devices of the "Ports" class registered for one test and removed by its end.
class RegisteredDevices {
public:
    RegisteredDevices() : set_(SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_PORTS, nullptr)) {}
    ~RegisteredDevices()
    {
        removeAll();
        if (set_ != INVALID_HANDLE_VALUE)
            SetupDiDestroyDeviceInfoList(set_);
    }

    // A null friendly name leaves that property unset.
    bool add(const wchar_t* friendlyName, const wchar_t* deviceDescription)
    {
        SP_DEVINFO_DATA device{};
        device.cbSize = sizeof device;
        if (set_ == INVALID_HANDLE_VALUE ||
            !SetupDiCreateDeviceInfoW(set_, L"PORTS", &GUID_DEVCLASS_PORTS, deviceDescription,
                                      nullptr, DICD_GENERATE_ID, &device))
            return false;
        devices_.push_back(device);
        if (!setText(device, SPDRP_DEVICEDESC, deviceDescription))
            return false;
        if (friendlyName && !setText(device, SPDRP_FRIENDLYNAME, friendlyName))
            return false;
        return SetupDiRegisterDeviceInfo(set_, &devices_.back(), 0, nullptr, nullptr, nullptr);
    }

    bool removeAll()
    {
        bool ok = true;
        for (SP_DEVINFO_DATA& device : devices_)
            ok = SetupDiRemoveDevice(set_, &device) && ok;
        devices_.clear();
        return ok;
    }

private:
    bool setText(SP_DEVINFO_DATA& device, DWORD property, const wchar_t* text)
    {
        const DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t));
        return SetupDiSetDeviceRegistryPropertyW(set_, &device, property,
                                                 reinterpret_cast<const BYTE*>(text), bytes);
    }

    HDEVINFO set_;
    std::vector<SP_DEVINFO_DATA> devices_;
};

class PortDiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(VirtualReceiver::portCount(), 2) << "run under ptybridge --ports 2";
        ASSERT_TRUE(first.ok() && second.ok());
        ASSERT_NE(refusing, 0u) << "run under with_refusing_port.sh";
    }

    VirtualReceiver first{1};
    VirtualReceiver second{2};
    const uint32_t refusing = comNumberOf(std::getenv("PELORIN_REFUSING_COM"));
    SerialPort port;
};

// The open test finds every port that opens, with no description, and passes over a
// port that refuses to open - whether it refuses because another program holds it or
// because its device went away.
TEST_F(PortDiscoveryTest, OpenTestListsThePortsThatOpen)
{
    // The stand-in refuses the way a port held elsewhere does.
    const std::wstring refusingPath = L"\\\\.\\COM" + std::to_wstring(refusing);
    HANDLE probe = CreateFileW(refusingPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(probe, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));

    const DWORD count = port.enumeratePorts();
    EXPECT_EQ(count, port.portCount);
    EXPECT_EQ(count, presentEntries(port));
    for (const VirtualReceiver* device : {&first, &second}) {
        const PortTableEntry& entry = port.portTable[device->comNumber() - 1];
        EXPECT_EQ(entry.present, 1u) << device->comNameA();
        EXPECT_EQ(entry.portNumber, uint32_t(device->comNumber()));
        EXPECT_EQ(entry.description[0], L'\0');
    }
    EXPECT_EQ(port.portTable[refusing - 1].present, 0u);
    EXPECT_EQ(port.portTable[refusing - 1].portNumber, 0u);
    for (uint32_t i = 0; i < kPortTableSize; ++i) {
        const PortTableEntry& e = port.portTable[i];
        EXPECT_EQ(e.portNumber, e.present ? i + 1 : 0u) << "entry " << i;
    }

    // An open connection does not keep the port out of the list under Wine, which never
    // locks a port; the refusing stand-in is what "held elsewhere" looks like here.
    ASSERT_TRUE(second.hangUp());
    EXPECT_EQ(port.enumeratePorts(), count - 1);
    EXPECT_EQ(port.portTable[second.comNumber() - 1].present, 0u);
    EXPECT_EQ(port.portTable[first.comNumber() - 1].present, 1u);
    ASSERT_TRUE(second.plugIn());
    EXPECT_EQ(port.enumeratePorts(), count);
    EXPECT_EQ(port.portTable[second.comNumber() - 1].present, 1u);
}

// Devices in the setup database are listed with their description, even when the port
// would not open; names without a usable "(COMn)" add nothing; a friendly name too long
// to read falls back to the device description. Once removed, they are gone again.
TEST_F(PortDiscoveryTest, DeviceSetupDatabaseComesFirst)
{
    const std::wstring refusingName =
        L"Pelorin Test Receiver (COM" + std::to_wstring(refusing) + L")";
    const std::wstring tooLong = std::wstring(140, L'x') + L" (COM151)";
    {
        RegisteredDevices devices;
        ASSERT_TRUE(devices.add(refusingName.c_str(), L"Pelorin Test Receiver")) << GetLastError();
        ASSERT_TRUE(devices.add(nullptr, L"USB GPS Adapter (COM150) rev 2"));
        ASSERT_TRUE(devices.add(tooLong.c_str(), L"Long Name Adapter (COM152)"));
        ASSERT_TRUE(devices.add(L"Standard 56000 bps Modem", L"Modem (COM153)"));
        ASSERT_TRUE(devices.add(L"Big Port (COM300)", L"Big Port"));

        const DWORD count = port.enumeratePorts();
        EXPECT_EQ(count, presentEntries(port));
        EXPECT_EQ(port.portTable[refusing - 1].present, 1u);
        EXPECT_EQ(description(port, refusing), L"Pelorin Test Receiver");
        EXPECT_EQ(port.portTable[149].present, 1u);
        EXPECT_EQ(port.portTable[149].portNumber, 150u);
        EXPECT_EQ(description(port, 150), L"USB GPS Adapter (COM150)");
        EXPECT_EQ(port.portTable[150].present, 0u) << "an unreadable friendly name was used";
        EXPECT_EQ(port.portTable[151].present, 1u);
        EXPECT_EQ(description(port, 152), L"Long Name Adapter (COM152)");
        EXPECT_EQ(port.portTable[152].present, 0u) << "a modem was listed";
        // The bridge ports are not in the database: the open test still finds them.
        EXPECT_EQ(port.portTable[first.comNumber() - 1].present, 1u);
        EXPECT_EQ(description(port, first.comNumber()), L"");

        ASSERT_TRUE(devices.removeAll());
    }
    port.enumeratePorts();
    EXPECT_EQ(port.portTable[refusing - 1].present, 0u);
    EXPECT_EQ(port.portTable[149].present, 0u);
    EXPECT_EQ(port.portTable[151].present, 0u);
    EXPECT_EQ(port.portTable[first.comNumber() - 1].present, 1u);
}

}  // namespace

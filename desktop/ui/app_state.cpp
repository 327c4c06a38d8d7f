#include "app_state.h"

#include <cstring>

const DeviceType DeviceTable[kDeviceTypeCount] = {
    {L"Kalvent 7310 series (SiRF)", kDeviceIdSirf},
    {L"Kalvent 8425D series (MediaTek)", kDeviceIdMediaTek},
};

DashboardState dashboard;
NmeaDecoder decoder;
SerialPort serialPort;
PortSettings portSettings;
DWORD deviceId = kDeviceIdSirf;
bool baudAuto = false;
DWORD autoBaudRate = 0;

ProgramClock programClock = platformClock();

HINSTANCE appInstance = nullptr;
DisplayScale displayScale;
HWND mainWindow = nullptr;
HWND trackingView = nullptr;
HWND signalView = nullptr;

std::atomic<bool> receiverDataPending{false};
std::atomic<HWND> receiverNoticeWindow{nullptr};
std::atomic<uint32_t> bytesSinceConnect{0};

void resetProgramState()
{
    // memset so the satellite slots' padding is zero too: they are compared byte for byte.
    std::memset(&dashboard, 0, sizeof dashboard);
    std::memset(&portSettings, 0, sizeof portSettings);
    lstrcpynW(portSettings.portName, L"COM1", kPortNameLength);
    portSettings.baudRate = 9600;
    portSettings.byteSize = 8;
    portSettings.parity = NOPARITY;
    portSettings.stopBits = ONESTOPBIT;
    deviceId = kDeviceIdSirf;
    resetSourceSettings();
    baudAuto = false;
    autoBaudRate = 0;
}

#include "app_state.h"

#include <cstring>

const DeviceType DeviceTable[kDeviceTypeCount] = {
    {L"Kalvent 7310 series (SiRF)", kDeviceIdSirf},
    {L"Kalvent 8425D series (MediaTek)", kDeviceIdMediaTek},
};

// Transitional aliases of theApp()'s members.
DashboardState& dashboard = theApp().dashboard;
NmeaDecoder& decoder = theApp().link.decoder;
SerialPort& serialPort = theApp().link.port;
PortSettings& portSettings = theApp().settings.port;
DWORD& deviceId = theApp().settings.deviceId;
bool& baudAuto = theApp().settings.baudAuto;
DWORD& autoBaudRate = theApp().settings.autoBaudRate;

ProgramClock& programClock = theApp().clock;

HINSTANCE& appInstance = theApp().instance;
DisplayScale& displayScale = theApp().scale;
HWND& mainWindow = theApp().views.main;
HWND& trackingView = theApp().views.tracking;
HWND& signalView = theApp().views.signal;

std::atomic<bool>& receiverDataPending = theApp().link.dataPending;
std::atomic<HWND>& receiverNoticeWindow = theApp().link.noticeWindow;
std::atomic<uint32_t>& bytesSinceConnect = theApp().link.bytesSinceConnect;

void resetProgramState()
{
    PelorinApp& app = theApp();
    // memset so the satellite slots' padding is zero too: they are compared byte for byte.
    std::memset(&app.dashboard, 0, sizeof app.dashboard);
    PortSettings& port = app.settings.port;
    std::memset(&port, 0, sizeof port);
    lstrcpynW(port.portName, L"COM1", kPortNameLength);
    port.baudRate = 9600;
    port.byteSize = 8;
    port.parity = NOPARITY;
    port.stopBits = ONESTOPBIT;
    app.settings.deviceId = kDeviceIdSirf;
    resetSourceSettings();
    app.settings.baudAuto = false;
    app.settings.autoBaudRate = 0;
}

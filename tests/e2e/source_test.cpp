// Both programs reading a receiver that is not on a COM port: a receiver shared over TCP
// (the test plays the server, drops the connection and takes it back), and a recording of
// it played back through the same decoders and views.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "program_faces.h"
#include "remote_window.h"

namespace {

constexpr int kRecordCommand = 40070;
constexpr int kReplayFileCommand = 40071;
constexpr int kNetworkSourceCommand = 40072;
constexpr int kReplaySpeed = 1212;
constexpr int kNetworkHost = 1201;
constexpr int kNetworkPort = 1202;
// The open-file dialog's name box: a combo box in the Explorer style, an edit in the old one.
constexpr int kFileNameCombo = 0x47C;
constexpr int kFileNameEdit = 0x480;

// A receiver server on loopback.
class LoopbackReceiver {
public:
    LoopbackReceiver()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 2);
        int length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~LoopbackReceiver()
    {
        drop();
        closesocket(listener_);
        WSACleanup();
    }
    bool accept(DWORD timeoutMs)
    {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(listener_, &readable);
        timeval wait = {static_cast<long>(timeoutMs / 1000), 0};
        if (select(0, &readable, nullptr, nullptr, &wait) <= 0)
            return false;
        client_ = ::accept(listener_, nullptr, nullptr);
        return client_ != INVALID_SOCKET;
    }
    void send(const std::string& text)
    {
        ::send(client_, text.data(), static_cast<int>(text.size()), 0);
    }
    void drop()
    {
        if (client_ != INVALID_SOCKET)
            closesocket(client_);
        client_ = INVALID_SOCKET;
    }
    uint16_t port = 0;

private:
    SOCKET listener_ = INVALID_SOCKET;
    SOCKET client_ = INVALID_SOCKET;
};

std::string withChecksum(const std::string& body)
{
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

// One second of a receiver: GGA and RMC at second `s` of a walk north.
std::string epoch(int s)
{
    char gga[128], rmc[128];
    snprintf(gga, sizeof gga, "GPGGA,1200%02d.00,4807.%03d,N,01131.000,E,1,08,0.9,545.4,M,47.0,M,,",
             s, 100 + s);
    snprintf(rmc, sizeof rmc, "GPRMC,1200%02d.00,A,4807.%03d,N,01131.000,E,0.5,0.0,241226,,,A", s,
             100 + s);
    return withChecksum(gga) + withChecksum(rmc);
}

std::string networkIni(uint16_t port)
{
    return pelorinIni("COM1", 9600, kDeviceIdSirf) + "Source=1\r\nNetworkHost=127.0.0.1\r\n" +
           "NetworkPort=" + std::to_string(port) + "\r\n";
}

std::vector<std::wstring> linesStarting(const std::vector<std::wstring>& lines,
                                        const wchar_t* prefix)
{
    std::vector<std::wstring> found;
    for (const std::wstring& line : lines) {
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    }
    return found;
}

TEST(PelorinSources, NetworkReceiverIsReadAndTakenBackAfterADrop)
{
    LoopbackReceiver receiver;
    PelorinSession pelorin(networkIni(receiver.port), L"network");
    ASSERT_TRUE(pelorin.up());
    pelorin.command(kPelorinConnect);
    ASSERT_TRUE(receiver.accept(10000)) << "Pelorin did not connect to the server";
    receiver.send(epoch(1));
    EXPECT_FALSE(pelorin.waitForLogLine(L"$GPGGA,120001", 5000).empty());
    EXPECT_TRUE(pelorin.waitForFixLamp(FixLamp::Fix, 5000)) << fixLampName(pelorin.fixLamp());

    // The server goes away and comes back: Pelorin connects again by itself.
    receiver.drop();
    ASSERT_TRUE(receiver.accept(10000)) << "no reconnect after the connection dropped";
    receiver.send(epoch(2));
    EXPECT_FALSE(pelorin.waitForLogLine(L"$GPGGA,120002", 5000).empty());
    // No port dialog: a network source is not watched like a COM port.
    EXPECT_EQ(pelorin.program().otherWindowCaptions(), L"");
    DWORD exitCode = 1;
    ASSERT_TRUE(pelorin.exitAndWait(10000, &exitCode));
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(iniValue(pelorin.iniPath(), L"NetworkPort"), std::to_wstring(receiver.port));
}

TEST(PelorinSources, RecordingReplaysTheSameSentencesAtFiveTimesSpeed)
{
    LoopbackReceiver receiver;
    TempFolder kept(L"kept");
    std::wstring recordingPath;
    std::vector<std::wstring> recorded;
    {
        PelorinSession pelorin(networkIni(receiver.port), L"record");
        ASSERT_TRUE(pelorin.up());
        pelorin.command(kPelorinConnect);
        ASSERT_TRUE(receiver.accept(10000));
        pelorin.command(kRecordCommand);
        Sleep(300);
        for (int s = 0; s < 10; ++s) {
            receiver.send(epoch(s));
            Sleep(250);
        }
        ASSERT_FALSE(pelorin.waitForLogLine(L"$GPRMC,120009", 5000).empty());
        pelorin.command(kRecordCommand);
        HWND saved = pelorin.program().waitForOwnWindow(L"Record", 5000);
        ASSERT_NE(saved, nullptr) << "no word on where the recording went";
        answerDialog(saved, IDOK);
        recorded = linesStarting(pelorin.logLines(), L"$GPGGA");
        ASSERT_TRUE(pelorin.exitAndWait(10000));

        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(pelorin.folder().file(L"Recording-*.raw").c_str(), &found);
        ASSERT_NE(search, INVALID_HANDLE_VALUE) << "no recording beside the settings";
        FindClose(search);
        recordingPath = pelorin.folder().file(found.cFileName);
        // Keep the recording: the session's folder goes with it.
        std::string bytes;
        ASSERT_TRUE(readFileBytes(recordingPath, bytes));
        EXPECT_EQ(bytes.size(), 10 * epoch(0).size());
        std::string index;
        ASSERT_TRUE(
            readFileBytes(recordingPath.substr(0, recordingPath.size() - 4) + L".idx", index));
        EXPECT_EQ(index.rfind("pelorin-capture-index 1\n", 0), 0u);
        recordingPath = kept.file(L"capture.raw");
        ASSERT_TRUE(writeFileBytes(recordingPath, bytes));
        ASSERT_TRUE(writeFileBytes(kept.file(L"capture.idx"), index));
    }
    ASSERT_FALSE(recorded.empty());

    std::string ini = pelorinIni("COM1", 9600, kDeviceIdSirf) + "Source=2\r\nReplayFile=" +
                      std::string(recordingPath.begin(), recordingPath.end()) + "\r\n";
    PelorinSession replay(ini, L"replay2");
    ASSERT_TRUE(replay.up());
    const DWORD start = GetTickCount();
    replay.command(kPelorinConnect);
    HWND controls = replay.program().waitForOwnWindow(L"Replay", 5000);
    ASSERT_NE(controls, nullptr) << "no replay controls";
    HWND speed = GetDlgItem(controls, kReplaySpeed);
    SendMessageW(speed, CB_SETCURSEL, 2, 0);  // x5
    SendMessageW(controls, WM_COMMAND, MAKEWPARAM(kReplaySpeed, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(speed));
    ASSERT_FALSE(replay.waitForLogLine(L"$GPRMC,120009", 8000).empty());
    const DWORD took = GetTickCount() - start;
    EXPECT_LT(took, 2500u) << "2.5 s of recording at x5 took " << took << " ms";
    EXPECT_EQ(linesStarting(replay.logLines(), L"$GPGGA"), recorded);
    EXPECT_TRUE(replay.waitForFixLamp(FixLamp::Fix, 2000));
    // Restarts are not offered to a file: the program says why.
    replay.command(kPelorinHwReset);
    HWND refused = replay.program().waitForOwnWindow(L"Restart", 5000);
    ASSERT_NE(refused, nullptr) << "no word on why restarts are not offered";
    answerDialog(refused, IDOK);
    ASSERT_TRUE(replay.exitAndWait(10000));
}

// A recording of a fast network receiver: reads of 3000 bytes, more than the receive ring's
// 2047, due a tenth of a second apart or all at once. Each speed must play it to its last
// sentence, the ring fed what fits and the rest later.
TEST(PelorinSources, ReadsLargerThanTheReceiveRingPlayToTheEnd)
{
    struct Case {
        const wchar_t* name;
        uint64_t stepMs;  // index time between reads
        int speedItem;    // x1, x2, x5, x10, as fast as possible
    } const cases[] = {{L"fast reads at x1", 100, 0},
                       {L"every time 0 at x10", 0, 3},
                       {L"as fast as possible", 100, 4}};
    std::string raw;
    for (int s = 0; s < 60; ++s)
        raw += epoch(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        TempFolder kept(L"bigreads");
        std::string timed = "pelorin-capture-index 1\n";
        for (size_t i = 0; i * 3000 < raw.size(); ++i)
            timed += std::to_string(i * 3000) + " " + std::to_string(i * c.stepMs) + "\n";
        const std::wstring path = kept.file(L"fast.raw");
        ASSERT_TRUE(writeFileBytes(path, raw));
        ASSERT_TRUE(writeFileBytes(kept.file(L"fast.idx"), timed));
        const std::string ini = pelorinIni("COM1", 9600, kDeviceIdSirf) +
                                "Source=2\r\nReplayFile=" + std::string(path.begin(), path.end()) +
                                "\r\n";
        PelorinSession replay(ini, L"bigreads");
        ASSERT_TRUE(replay.up());
        replay.command(kPelorinConnect);
        HWND controls = replay.program().waitForOwnWindow(L"Replay", 5000);
        ASSERT_NE(controls, nullptr) << "no replay controls";
        HWND speed = GetDlgItem(controls, kReplaySpeed);
        SendMessageW(speed, CB_SETCURSEL, c.speedItem, 0);
        SendMessageW(controls, WM_COMMAND, MAKEWPARAM(kReplaySpeed, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(speed));
        EXPECT_FALSE(replay.waitForLogLine(L"$GPRMC,120059", 8000).empty())
            << "the replay stopped before its last sentence";
        // No sentence lost on the way: the epochs the log holds come one after another.
        const std::vector<std::wstring> gga = linesStarting(replay.logLines(), L"$GPGGA");
        ASSERT_GE(gga.size(), 20u);
        for (size_t i = 0; i < 20; ++i) {
            const int second = 59 - static_cast<int>(i);
            EXPECT_EQ(gga[gga.size() - 1 - i].compare(0, 13,
                                                      L"$GPGGA,1200" +
                                                          std::to_wstring(second / 10) +
                                                          std::to_wstring(second % 10)),
                      0)
                << i;
        }
        ASSERT_TRUE(replay.exitAndWait(10000));
    }
}

// Orvane: the Tools menu's network source, detection on what the network sends, a
// recording of it, and its replay chosen through the open-file dialog.
TEST(OrvaneSources, NetworkReceiverRecordedAndReplayed)
{
    LoopbackReceiver receiver;
    TempFolder kept(L"kept-orvane");
    std::string recordedBytes;
    {
        OrvaneSession orvane("", L"orvane-net");
        ASSERT_TRUE(orvane.up());
        orvane.command(kNetworkSourceCommand);
        HWND ask = orvane.program().waitForOwnWindow(L"Network Source", 5000);
        ASSERT_NE(ask, nullptr) << "no network source dialog";
        SetDlgItemTextW(ask, kNetworkHost, L"127.0.0.1");
        SetDlgItemTextW(ask, kNetworkPort, std::to_wstring(receiver.port).c_str());
        answerDialog(ask, IDOK);
        ASSERT_TRUE(receiver.accept(10000)) << "Orvane did not connect to the server";
        orvane.command(kRecordCommand);
        Sleep(300);
        for (int s = 0; s < 6; ++s) {
            receiver.send(epoch(s));
            Sleep(200);
        }
        EXPECT_TRUE(orvane.waitForStatus(0, L"NMEA", 5000))
            << "status: " << std::string(orvane.status(0).begin(), orvane.status(0).end());
        EXPECT_TRUE(orvane.waitForMessageContaining(L"$GPRMC,120005", 5000));
        EXPECT_TRUE(orvane.waitForMessageContaining(L"Connected to 127.0.0.1:", 1000));
        orvane.command(kRecordCommand);
        HWND saved = orvane.program().waitForOwnWindow(L"Record", 5000);
        ASSERT_NE(saved, nullptr) << "no word on where the recording went";
        answerDialog(saved, IDOK);
        ASSERT_TRUE(orvane.exitAndWait(10000));

        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(
            (orvane.recordPath().substr(0, orvane.recordPath().rfind(L'\\')) + L"\\Recording-*.raw")
                .c_str(),
            &found);
        ASSERT_NE(search, INVALID_HANDLE_VALUE) << "no recording beside the settings";
        FindClose(search);
        const std::wstring folder =
            orvane.recordPath().substr(0, orvane.recordPath().rfind(L'\\') + 1);
        ASSERT_TRUE(readFileBytes(folder + found.cFileName, recordedBytes));
        std::string index;
        const std::wstring name = found.cFileName;
        ASSERT_TRUE(readFileBytes(folder + name.substr(0, name.size() - 4) + L".idx", index));
        ASSERT_TRUE(writeFileBytes(kept.file(L"capture.raw"), recordedBytes));
        ASSERT_TRUE(writeFileBytes(kept.file(L"capture.idx"), index));
    }
    EXPECT_EQ(recordedBytes.size(), 6 * epoch(0).size());

    OrvaneSession replay("", L"orvane-replay");
    ASSERT_TRUE(replay.up());
    replay.command(kReplayFileCommand);
    HWND open = replay.program().waitForOwnWindow(L"Replay a Recording", 8000);
    ASSERT_NE(open, nullptr) << "no open-file dialog";
    for (int box : {kFileNameCombo, kFileNameEdit}) {
        if (GetDlgItem(open, box) != nullptr)
            SetDlgItemTextW(open, box, kept.file(L"capture.raw").c_str());
    }
    answerDialog(open, IDOK);
    ASSERT_NE(replay.program().waitForOwnWindow(L"Replay", 5000), nullptr) << "no replay controls";
    EXPECT_TRUE(replay.waitForMessageContaining(L"$GPRMC,120005", 8000));
    EXPECT_TRUE(replay.waitForStatus(0, L"NMEA", 5000));
    EXPECT_TRUE(replay.waitForMessageContaining(L"Replay ended at", 5000));
    ASSERT_TRUE(replay.exitAndWait(10000));
}

// The receiver simulator's TCP mode (a modern multi-system receiver), as a user's receiver
// server would serve it: run under with_receiver_sim.sh --tcp 0.
TEST(PelorinSources, SimulatorServedOverTcp)
{
    const char* port = getenv("PELORIN_SIM_TCP");
    if (port == nullptr || port[0] == '\0')
        GTEST_SKIP() << "needs the simulator's TCP mode (with_receiver_sim.sh --tcp 0)";
    const std::string ini = pelorinIni("COM1", 9600, kDeviceIdSirf) +
                            "Source=1\r\nNetworkHost=localhost\r\nNetworkPort=" + port + "\r\n";
    PelorinSession pelorin(ini, L"sim-tcp");
    ASSERT_TRUE(pelorin.up());
    pelorin.command(kPelorinConnect);
    EXPECT_FALSE(pelorin.waitForLogLine(L"$GNRMC,", 8000).empty()) << "no sentence over TCP";
    EXPECT_FALSE(pelorin.waitForLogLine(L"$GLGSV,", 4000).empty());
    ASSERT_TRUE(pelorin.exitAndWait(10000));
}

}  // namespace

// Pelorin's clock set in the real main window, fed through the decoder's hooks: the gate
// and the button's tooltip, the offset timed from epoch arrivals, the preview dialog, the
// confirmation of big steps, a refused right, and the log. The PC clock is a fake: nothing
// here may set the machine's clock.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <string>
#include <vector>

#include "app_state.h"
#include "clock_set.h"
#include "clock_set_ids.h"
#include "main_window.h"
#include "modal_deadline.h"
#include "program_clock.h"
#include "program_clock.h"
#include "receiver_connection.h"
#include "receiver_sources.h"
#include "resource_ids.h"
#include "settings.h"
#include "startup.h"
#include "tooltips.h"
#include "ui_test_support.h"

namespace {

// The fake PC clock: a fixed reading that a set moves.
SYSTEMTIME fakePc{2026, 12, 4, 24, 8, 0, 2, 500};
std::vector<SYSTEMTIME> setTimes;
BOOL fakeSetUtc(const SYSTEMTIME* utc)
{
    setTimes.push_back(*utc);
    return TRUE;
}
BOOL refuseSetUtc(const SYSTEMTIME* utc)
{
    setTimes.push_back(*utc);
    SetLastError(ERROR_PRIVILEGE_NOT_HELD);
    return FALSE;
}
int rightRequests = 0;
BOOL grantRight()
{
    ++rightRequests;
    return TRUE;
}
BOOL refuseRight()
{
    ++rightRequests;
    return FALSE;
}

struct Shown {
    std::wstring text;
    UINT type;
};
std::vector<Shown> shown;
int answer = IDYES;
int recordMessage(HWND, const wchar_t* text, const wchar_t*, UINT type)
{
    shown.push_back(Shown{text, type});
    return answer;
}

int dialogRuns = 0;
INT_PTR countDialog(HWND)
{
    ++dialogRuns;
    return IDCANCEL;
}

PrivateWorkDirectory workDirectory;

// The number right after `label` in `text` (NaN when the label is missing).
double numberAfter(const std::wstring& text, const wchar_t* label)
{
    const size_t at = text.find(label);
    if (at == std::wstring::npos)
        return std::nan("");
    return std::wcstod(text.c_str() + at + std::wcslen(label), nullptr);
}
double numberAfter(const std::string& text, const char* label)
{
    const size_t at = text.find(label);
    if (at == std::string::npos)
        return std::nan("");
    return std::strtod(text.c_str() + at + std::strlen(label), nullptr);
}

class ProgramEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        workDirectory.enter(L"clock");
        // The receiver's output latency is a setting of its own.
        WritePrivateProfileStringW(kSettingsSection, kReceiverLatencyKey, L"250", kSettingsPath);

        initializeProgram(GetModuleHandleW(nullptr));
        useTestClock(fakePc, fakeSetUtc, grantRight);
        // The epochs' arrivals and the receiver's silence are timed by the test's ticks.
        holdProgramTicks(7000000);
        clockMessageBox = recordMessage;
        ASSERT_NE(createMainWindow(GetModuleHandleW(nullptr)), nullptr);
        pumpMessages(300);
    }
    void TearDown() override
    {
        DestroyWindow(mainWindow);
        pumpMessages(100);
        workDirectory.leave();
    }
};

const auto* const programEnvironment = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

void feed(const std::string& text)
{
    decoder.feed(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
    decoder.poll();
}

std::string gga(const std::string& time, int quality, int satellites)
{
    return nmeaSentence("GPGGA," + time + ",4807.038,N,01131.000,E," + std::to_string(quality) +
                        "," + (satellites < 10 ? "0" : "") + std::to_string(satellites) +
                        ",0.9,545.4,M,46.9,M,,");
}

std::string rmc(const std::string& time, char status, const std::string& ddmmyy)
{
    return nmeaSentence("GPRMC," + time + "," + status + ",4807.038,N,01131.000,E,022.4,084.4," +
                        ddmmyy + ",003.1,W");
}

std::string zda(const std::string& time, int day, int month, int year)
{
    char body[64];
    std::snprintf(body, sizeof body, "GPZDA,%s,%02d,%02d,%04d,00,00", time.c_str(), day, month,
                  year);
    return nmeaSentence(body);
}

std::wstring clockTip()
{
    wchar_t text[512] = L"";
    TTTOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = GetDlgItem(mainWindow, IDM_SETCLOCK);
    info.uId = IDT_SETCLOCK_TIP;
    info.lpszText = text;
    SendMessageW(mainToolTipWindow, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info));
    return text;
}

const int64_t kEpochBase = msSinceEpoch(CalendarTime{2026, 12, 24, 8, 0, 0, 0});

// The receiver's time field at `second` seconds past 08:00:00 UTC.
std::string timeOf(int second)
{
    const CalendarTime t = calendarFromMs(kEpochBase + second * 1000LL);
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d.00", t.hour, t.minute, t.second);
    return text;
}

// The fake PC clock `aheadMs` ahead of the receiver's time at `second`.
void pcAhead(int second, int aheadMs)
{
    const CalendarTime t = calendarFromMs(kEpochBase + second * 1000LL + aheadMs);
    fakePc = SYSTEMTIME{
        static_cast<WORD>(t.year),   static_cast<WORD>(t.month),       0,
        static_cast<WORD>(t.day),    static_cast<WORD>(t.hour),        static_cast<WORD>(t.minute),
        static_cast<WORD>(t.second), static_cast<WORD>(t.milliseconds)};
    setTestPcUtc(fakePc);
}

// How long `bytes` take on the line as the port is set (ten bits a byte), in the whole
// milliseconds a PC clock moves on by in that time.
int wireMs(size_t bytes)
{
    const uint32_t rate = portSettings.baudRate;
    return rate == 0 ? 0 : static_cast<int>(bytes * 10000 / rate);
}

// One timed epoch after a pause: GGA and RMC of that second in one chunk. The reader's stamp
// is taken when the chunk's last byte is in, so the PC clock has moved on by the chunk's
// time on the line since its first byte left the receiver.
void epoch(int second, int pcAheadMs, const std::string& ddmmyy = "241226")
{
    advanceProgramTicks(170);
    const std::string time = timeOf(second);
    const std::string text = gga(time, 1, 8) + rmc(time, 'A', ddmmyy);
    pcAhead(second, pcAheadMs + wireMs(text.size()));
    noteClockArrival(static_cast<uint32_t>(text.size()));
    feed(text);
}

class ClockSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        forgetClockFacts();
        useTestClock(fakePc, fakeSetUtc, grantRight);
        clockSetDialogRunner = countDialog;
        setTimes.clear();
        shown.clear();
        answer = IDYES;
        dialogRuns = 0;
        rightRequests = 0;
        fakePc = SYSTEMTIME{2026, 12, 4, 24, 8, 0, 2, 500};
        setTestPcUtc(fakePc);
    }
};

TEST_F(ClockSetTest, TheGateFollowsTheReceiverAndTheTooltipSaysWhy)
{
    struct Case {
        const char* what;
        std::string sentences;
        ClockGate gate;
        const wchar_t* tipPart;
    };
    const Case cases[] = {
        {"nothing received", "", ClockGate::NoFix, L"valid fix"},
        {"GGA without a fix", gga("080000.00", 0, 0), ClockGate::NoFix, L"valid fix"},
        {"3 satellites", gga("080000.00", 1, 3) + rmc("080000.00", 'A', "241226"),
         ClockGate::TooFewSatellites, L"at least 4 satellites"},
        {"a fix but no date", gga("080000.00", 1, 8), ClockGate::NoDate, L"RMC or ZDA"},
        {"RMC 'A' alone is a fix too", gga("080000.00", 0, 6) + rmc("080000.00", 'A', "241226"),
         ClockGate::Open, L"from GPS, in UTC"},
        {"fix and RMC date", gga("080000.00", 2, 9) + rmc("080000.00", 'A', "241226"),
         ClockGate::Open, L"from GPS, in UTC"},
        {"fix and ZDA date", gga("080000.00", 1, 5) + zda("080000.00", 24, 12, 2026),
         ClockGate::Open, L"from GPS, in UTC"},
        {"RMC 1024 weeks back", gga("080000.00", 1, 8) + rmc("080000.00", 'A', "100507"),
         ClockGate::WeekRollover, L"week-rollover"},
        {"ZDA 2048 weeks back", gga("080000.00", 1, 8) + zda("080000.00", 24, 9, 1987),
         ClockGate::WeekRollover, L"week-rollover"},
        {"a date before the build", gga("080000.00", 1, 8) + rmc("080000.00", 'A', "010620"),
         ClockGate::BeforeBuild, L"before this program was built"},
    };
    for (const Case& c : cases) {
        forgetClockFacts();
        dialogRuns = 0;
        if (!c.sentences.empty())
            feed(c.sentences);
        EXPECT_EQ(currentClockGate(), c.gate) << c.what;
        EXPECT_NE(clockTip().find(c.tipPart), std::wstring::npos)
            << c.what << ": " << std::string(clockTip().begin(), clockTip().end());
        SendMessageW(mainWindow, WM_COMMAND, MAKEWPARAM(IDM_SETCLOCK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(mainWindow, IDM_SETCLOCK)));
        EXPECT_EQ(dialogRuns, c.gate == ClockGate::Open ? 1 : 0) << c.what;
        EXPECT_TRUE(setTimes.empty()) << c.what << ": only the preview may set the clock";
    }
    // Disconnecting forgets what the receiver said.
    feed(gga("080000.00", 1, 8) + rmc("080000.00", 'A', "241226"));
    ASSERT_EQ(currentClockGate(), ClockGate::Open);
    disconnectReceiver();
    EXPECT_EQ(currentClockGate(), ClockGate::NoFix);
}

// Only a live receiver sets the clock: while a recording plays, every fact good, the gate stays
// shut, the tooltip says why and the button opens nothing; a network receiver likewise unless
// the settings allow it.
TEST_F(ClockSetTest, ARecordingNeverSetsTheClock)
{
    wchar_t folder[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, folder), 0u);
    const std::wstring file = std::wstring(folder) + L"\\clock-replay.raw";
    {
        std::ofstream out(std::string(file.begin(), file.end()), std::ios::binary);
        out << "\r\n\r\n";
    }
    resetSourceSettings();
    sourceSettings.kind = ReceiverSourceKind::Recording;
    lstrcpynW(sourceSettings.recordingPath, file.c_str(), MAX_PATH);
    ASSERT_TRUE(openOtherSource(mainWindow));
    feed(gga("080000.00", 1, 8) + rmc("080000.00", 'A', "241226"));
    EXPECT_EQ(currentClockGate(), ClockGate::Recording);
    EXPECT_NE(clockTip().find(L"recording is playing"), std::wstring::npos)
        << std::string(clockTip().begin(), clockTip().end());
    SendMessageW(mainWindow, WM_COMMAND, MAKEWPARAM(IDM_SETCLOCK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(mainWindow, IDM_SETCLOCK)));
    EXPECT_EQ(dialogRuns, 0);
    EXPECT_EQ(setPcClockFromGps(mainWindow), ClockSetOutcome::NotReady);
    EXPECT_TRUE(setTimes.empty());
    closeOtherSource();
    resetSourceSettings();

    // The same facts from the COM port open it.
    feed(gga("080001.00", 1, 8) + rmc("080001.00", 'A', "241226"));
    EXPECT_EQ(currentClockGate(), ClockGate::Open);
    DeleteFileW(file.c_str());
}

// The build date comes from the program's clock: built after the receiver's date the gate
// stays shut and says so, built before it (or that morning) it opens.
TEST_F(ClockSetTest, TheBuildDateDecidesAgainstTheReceiversDate)
{
    struct Case {
        const char* what;
        CalendarTime build;
        ClockGate gate;
        const wchar_t* tipPart;
    };
    const Case cases[] = {
        {"built two years before the receiver's date",
         {2024, 12, 24, 0, 0, 0, 0},
         ClockGate::Open,
         L"from GPS, in UTC"},
        {"built the same day", {2026, 12, 24, 0, 0, 0, 0}, ClockGate::Open, L"from GPS, in UTC"},
        {"built the next day",
         {2026, 12, 25, 0, 0, 0, 0},
         ClockGate::BeforeBuild,
         L"before this program was built"},
        {"built half a year after",
         {2027, 6, 1, 0, 0, 0, 0},
         ClockGate::BeforeBuild,
         L"before this program was built"},
    };
    for (const Case& c : cases) {
        useTestClock(fakePc, fakeSetUtc, grantRight, c.build);
        forgetClockFacts();
        dialogRuns = 0;
        feed(gga("080000.00", 1, 8) + rmc("080000.00", 'A', "241226"));
        EXPECT_EQ(currentClockGate(), c.gate) << c.what;
        EXPECT_NE(clockTip().find(c.tipPart), std::wstring::npos)
            << c.what << ": " << narrow(clockTip());
        SendMessageW(mainWindow, WM_COMMAND, MAKEWPARAM(IDM_SETCLOCK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(mainWindow, IDM_SETCLOCK)));
        EXPECT_EQ(dialogRuns, c.gate == ClockGate::Open ? 1 : 0) << c.what;
    }
    EXPECT_TRUE(setTimes.empty());
}

// A receiver that stops talking leaves no fresh facts: the gate shuts after a few seconds.
TEST_F(ClockSetTest, ASilentReceiverShutsTheGate)
{
    feed(gga("080000.00", 1, 8) + rmc("080000.00", 'A', "241226"));
    ASSERT_EQ(currentClockGate(), ClockGate::Open);
    advanceProgramTicks(4900);
    EXPECT_EQ(currentClockGate(), ClockGate::Open) << "quiet for less than 5 s";
    advanceProgramTicks(300);
    EXPECT_EQ(currentClockGate(), ClockGate::ReceiverSilent);
    SendMessageW(mainWindow, WM_COMMAND, MAKEWPARAM(IDM_SETCLOCK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(mainWindow, IDM_SETCLOCK)));
    EXPECT_EQ(dialogRuns, 0);
    EXPECT_NE(clockTip().find(L"nothing has been heard"), std::wstring::npos);
    feed(gga("080006.00", 1, 8));
    EXPECT_EQ(currentClockGate(), ClockGate::Open) << "heard again";
}

// Each epoch is timed by its first byte (its chunk's arrival less the chunk's time on the
// line); the receiver latency (250 ms from the settings file) is allowed for; the set moves
// the clock by the averaged offset, in UTC.
TEST_F(ClockSetTest, OffsetFromEpochArrivalsSetsTheClockInUtcAndLogsIt)
{
    EXPECT_EQ(receiverLatencyMs(), 250);
    for (int second = 1; second <= 4; ++second) {
        epoch(second, 1750);  // 250 ms latency + the PC 1.5 s fast
    }
    ASSERT_EQ(clockOffset().size(), 4);
    // The arrival stamps and the fake PC clock both stand still between epochs.
    EXPECT_EQ(clockOffset().offsetMs(), 1500);
    EXPECT_EQ(clockOffset().spreadMs(), 0);

    pcAhead(10, 0);
    EXPECT_EQ(setPcClockFromGps(mainWindow), ClockSetOutcome::Set);
    EXPECT_EQ(rightRequests, 1) << "the right is enabled before the set";
    ASSERT_EQ(setTimes.size(), 1u);
    const SYSTEMTIME& set = setTimes[0];
    const int setMs = set.wMinute * 60000 + set.wSecond * 1000 + set.wMilliseconds;
    EXPECT_EQ(set.wYear, 2026);
    EXPECT_EQ(set.wDay, 24);
    EXPECT_EQ(set.wHour, 8) << "UTC, no local-time round trip";
    EXPECT_NEAR(setMs, 10000 - 1500, 30);
    ASSERT_EQ(shown.size(), 1u) << "a step of 1.5 s back is not asked about";
    EXPECT_NEAR(numberAfter(shown[0].text, L"moved back by "), 1.5, 0.03)
        << std::string(shown[0].text.begin(), shown[0].text.end());
    EXPECT_EQ(clockOffset().size(), 0) << "samples against the old clock are dropped";

    std::ifstream log("Pelorin-clock.log");
    std::string line;
    ASSERT_TRUE(std::getline(log, line)) << "the set is logged beside the INI";
    EXPECT_NE(line.find("old PC time 2026-12-24 08:00:10.000 UTC"), std::string::npos) << line;
    EXPECT_NE(line.find("new time 2026-12-24 08:00:08."), std::string::npos) << line;
    EXPECT_NEAR(numberAfter(line, "offset PC-GPS "), 1.5, 0.03) << line;
    EXPECT_NE(line.find("satellites 8"), std::string::npos) << line;
    EXPECT_NE(line.find("fix GGA"), std::string::npos) << line;
}

// One second of a receiver's output: 430 to 460 bytes, 900 to 960 ms at 4800 baud, GGA
// first and the date (RMC) after the satellites.
std::string fullSecond(int s)
{
    const std::string t = timeOf(s);
    std::string text =
        gga(t, 1, 8) + nmeaSentence("GPGSA,A,3,01,02,03,04,05,06,07,08,,,,,1.9,1.0,1.6");
    for (int m = 1; m <= 3; ++m)
        text += nmeaSentence("GPGSV,3," + std::to_string(m) +
                             ",12,01,40,100,30,02,40,100,30,03,40,100,30,04,40,100,30");
    text += rmc(t, 'A', "241226") + nmeaSentence("GPVTG,084.4,T,,M,022.4,N,041.5,K,A");
    while (text.size() < 430)
        text += nmeaSentence("GPTXT,01,01,02,PAD");
    return text;
}

// Seconds 1..`seconds` of fullSecond on a line at `lineRate`, each second's first byte leaving
// the receiver `latencyMs` after the second and the PC clock `pcAheadMs` ahead of GPS time.
// The reader hands the stream over in chunks of `chunk` bytes (0: one second's output at a
// time), and stamps each when its last byte is in: ticks and the fake PC clock stand there,
// in whole milliseconds.
void playLine(uint32_t lineRate, size_t chunk, int seconds, int latencyMs, int pcAheadMs)
{
    std::string stream;
    std::vector<double> doneMs;  // when each byte's last bit is in
    std::vector<size_t> secondEnds;
    const double byteMs = 10000.0 / lineRate;
    for (int s = 1; s <= seconds; ++s) {
        const std::string text = fullSecond(s);
        ASSERT_LT(text.size() * byteMs, 1000.0 - 50.0) << "the second must fit the line";
        for (size_t i = 0; i < text.size(); ++i)
            doneMs.push_back(s * 1000.0 + latencyMs + (i + 1) * byteMs);
        stream += text;
        secondEnds.push_back(stream.size());
    }
    int64_t heldMs = 0;
    size_t nextSecond = 0;
    for (size_t at = 0; at < stream.size();) {
        const size_t end =
            chunk == 0 ? secondEnds[nextSecond++] : std::min(at + chunk, stream.size());
        const int64_t lineMs = std::lround(doneMs[end - 1]);
        if (lineMs > heldMs) {
            advanceProgramTicks(static_cast<uint64_t>(lineMs - heldMs));
            heldMs = lineMs;
        }
        pcAhead(0, static_cast<int>(heldMs) + pcAheadMs);
        noteClockArrival(static_cast<uint32_t>(end - at));
        feed(stream.substr(at, end - at));
        at = end;
    }
}

// A GPS receiver that fills a 4800 line: about 87 ms of quiet between its seconds, and the
// reader's chunks each a few bytes. Each epoch is timed by the first byte of its first
// sentence of a new time; without the line rate the preview says why it cannot measure.
TEST_F(ClockSetTest, AFullSlowLineIsTimedFromItsSentences)
{
    struct Case {
        const char* name;
        DWORD rate;  // as the port is set; 0 unknown
        int samples;
        const wchar_t* says;
    };
    const std::vector<Case> cases = {
        {"4800, the rate known", 4800, 5, L""},
        {"the rate unknown", 0, 1, L"never pauses between epochs"},
    };
    const DWORD savedRate = portSettings.baudRate;
    for (const Case& c : cases) {
        forgetClockFacts();
        portSettings.baudRate = c.rate;
        constexpr int kPcAheadMs = 1500, kLatencyMs = 250;
        playLine(4800, 5, 5, kLatencyMs, kPcAheadMs);
        EXPECT_EQ(clockOffset().size(), c.samples) << c.name;
        if (c.samples > 1) {
            EXPECT_NEAR(static_cast<double>(clockOffset().offsetMs()), kPcAheadMs, 3) << c.name;
            EXPECT_LE(clockOffset().spreadMs(), 2) << c.name;
            EXPECT_EQ(setPcClockFromGps(mainWindow), ClockSetOutcome::Set) << c.name;
        }
        wchar_t why[512];
        formatClockTimingProblem(why, 512);
        EXPECT_NE(std::wstring(why).find(c.says), std::wstring::npos)
            << c.name << ": " << narrow(why);
    }
    portSettings.baudRate = savedRate;
}

// However the reader cuts the stream, from a byte at a time to a whole second at once, each
// epoch is timed by the first byte of its GGA: the chunk's stamp less the time its bytes from
// that "$" on took on the line. A chunk may hold the end of one second, the pause and the
// start of the next.
TEST_F(ClockSetTest, TheOffsetIsTheSameForEveryChunking)
{
    struct Case {
        uint32_t rate;
        size_t chunk;  // 0: one second's output in one chunk
    };
    const Case cases[] = {
        {4800, 1},   {4800, 5}, {4800, 64},  {4800, 200}, {4800, 0},   {9600, 1},
        {9600, 333}, {9600, 0}, {38400, 16}, {38400, 0},  {115200, 1}, {115200, 0},
    };
    const DWORD savedRate = portSettings.baudRate;
    constexpr int kPcAheadMs = -2300, kLatencyMs = 250;
    for (const Case& c : cases) {
        const std::string name =
            std::to_string(c.rate) + " baud, " +
            (c.chunk == 0 ? std::string("a second's output") : std::to_string(c.chunk) + " bytes") +
            " a chunk";
        forgetClockFacts();
        portSettings.baudRate = c.rate;
        playLine(c.rate, c.chunk, 5, kLatencyMs, kPcAheadMs);
        EXPECT_EQ(clockOffset().size(), 5) << name;
        EXPECT_NEAR(static_cast<double>(clockOffset().offsetMs()), kPcAheadMs, 2) << name;
        EXPECT_LE(clockOffset().spreadMs(), 2) << name;
        EXPECT_EQ(clockTimingProblem(), ClockTimingProblem::None) << name;
    }
    portSettings.baudRate = savedRate;
}

TEST_F(ClockSetTest, BigAndBackwardStepsAreConfirmedFirst)
{
    struct Case {
        const char* what;
        int pcAheadMs;  // PC - GPS, latency included
        int answer;
        bool asked;
        ClockSetOutcome outcome;
    };
    const Case cases[] = {
        {"PC 2 h behind, declined", 250 - 7200000, IDNO, true, ClockSetOutcome::Declined},
        {"PC 2 h behind, confirmed", 250 - 7200000, IDYES, true, ClockSetOutcome::Set},
        {"PC 30 s ahead: the clock goes back", 250 + 30000, IDYES, true, ClockSetOutcome::Set},
        {"PC 3 s ahead: small step back", 250 + 3000, IDNO, false, ClockSetOutcome::Set},
        {"PC 20 min behind", 250 - 1200000, IDNO, false, ClockSetOutcome::Set},
    };
    for (const Case& c : cases) {
        forgetClockFacts();
        setTimes.clear();
        shown.clear();
        answer = c.answer;
        for (int second = 30; second < 33; ++second) {
            epoch(second, c.pcAheadMs);
        }
        pcAhead(33, c.pcAheadMs - 250);
        ASSERT_EQ(clockOffset().size(), 3) << c.what;
        EXPECT_EQ(setPcClockFromGps(mainWindow), c.outcome) << c.what;
        const bool asked = !shown.empty() && (shown[0].type & MB_YESNO) == MB_YESNO;
        EXPECT_EQ(asked, c.asked) << c.what;
        EXPECT_EQ(setTimes.size(), c.outcome == ClockSetOutcome::Set ? 1u : 0u) << c.what;
    }
}

// A refused right or a refused set is said plainly, never passed over in silence.
TEST_F(ClockSetTest, ARefusalIsReportedInWords)
{
    struct Case {
        const char* what;
        SetUtcClock setUtc;
        EnableClockRight enableRight;
        size_t setCalls;
    };
    const Case cases[] = {
        {"the right cannot be enabled", fakeSetUtc, refuseRight, 0},
        {"SetSystemTime fails", refuseSetUtc, grantRight, 1},
    };
    for (const Case& c : cases) {
        forgetClockFacts();
        setTimes.clear();
        shown.clear();
        for (int second = 40; second < 43; ++second) {
            epoch(second, 1250);
        }
        useTestClock(fakePc, c.setUtc, c.enableRight);
        EXPECT_EQ(setPcClockFromGps(mainWindow), ClockSetOutcome::Refused) << c.what;
        EXPECT_EQ(setTimes.size(), c.setCalls) << c.what;
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0].text,
                  L"Windows refused to set the clock: run as administrator or grant the 'Change "
                  L"the system time' right")
            << c.what;
        EXPECT_TRUE(shown[0].type & MB_ICONERROR) << c.what;
        EXPECT_EQ(clockOffset().size(), 3) << c.what << ": nothing changed, the samples stay";
    }
}

// The preview opens over the main window, shows both clocks labelled UTC or local and the
// offset, and its Set Clock button sets the (fake) clock and closes it.
TEST_F(ClockSetTest, ThePreviewDialogShowsTheOffsetAndSets)
{
    for (int second = 50; second < 54; ++second) {
        epoch(second, 250 + 800);
    }
    pcAhead(54, 800);
    // The local line is in the clock's time zone, not the machine's.
    testClock().setLocalOffsetMinutes(-330);
    static std::vector<std::wstring> texts;
    static bool overOwner = false;
    static bool setEnabled = false;
    texts.clear();
    const UINT_PTR timer = SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
        HWND dialog = FindWindowW(nullptr, L"Set PC Clock from GPS");
        if (!dialog)
            return;
        KillTimer(nullptr, id);
        RECT main{}, box{};
        GetWindowRect(mainWindow, &main);
        GetWindowRect(dialog, &box);
        overOwner = GetWindow(dialog, GW_OWNER) == mainWindow && box.left >= main.left &&
                    box.right <= main.right && box.top >= main.top && box.bottom <= main.bottom;
        for (int id2 : {IDC_CLOCK_RECEIVER, IDC_CLOCK_PC, IDC_CLOCK_OFFSET, IDC_CLOCK_LATENCY,
                        IDC_CLOCK_VERDICT}) {
            wchar_t text[512] = L"";
            GetDlgItemTextW(dialog, id2, text, 512);
            texts.push_back(text);
        }
        setEnabled = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
        // A disabled Set Clock would leave the preview open: close it and say why below.
        const int press = setEnabled ? IDOK : IDCANCEL;
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(press, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, press)));
    });
    ASSERT_NE(timer, 0u);
    INT_PTR result = 0;
    {
        ModalDeadline deadline("the preview \"Set PC Clock from GPS\" to open and be set");
        result = runClockSetDialog(mainWindow);
        EXPECT_FALSE(deadline.expired()) << deadline.report();
    }
    KillTimer(nullptr, timer);
    ASSERT_TRUE(setEnabled) << "Set Clock was disabled; the preview said: "
                            << (texts.size() == 5u ? narrow(texts[4]) : std::string("nothing"));
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_TRUE(overOwner);
    auto has = [](const std::wstring& text, const wchar_t* part) {
        return text.find(part) != std::wstring::npos;
    };
    EXPECT_TRUE(has(texts[0], L"Receiver time (UTC): 2026-12-24 08:00:53")) << texts[0].size();
    EXPECT_TRUE(has(texts[1], L"PC time (UTC): 2026-12-24 08:00:54.800"));
    EXPECT_TRUE(has(texts[1], L"PC time (local): 2026-12-24 02:30:54.800")) << narrow(texts[1]);
    EXPECT_NEAR(numberAfter(texts[2], L"PC - GPS: "), 0.8, 0.03)
        << std::string(texts[2].begin(), texts[2].end());
    EXPECT_TRUE(has(texts[2], L"averaged over 4 epochs"));
    EXPECT_TRUE(has(texts[3], L"250 ms"));
    EXPECT_NEAR(numberAfter(texts[4], L"moves the PC clock back by "), 0.8, 0.03);
    ASSERT_EQ(setTimes.size(), 1u);
    EXPECT_EQ(setTimes[0].wSecond, 54);
}

}  // namespace

namespace {

// The preview's offset line, counted in words: one epoch is not "1 epochs".
TEST(ClockSetTexts, TheOffsetLineCountsItsEpochs)
{
    struct Case {
        int64_t offsetMs, spreadMs;
        int epochs;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {800, 4, 1, L"PC - GPS: +0.800 s, spread \u00b10.004 s, averaged over 1 epoch"},
        {-25000, 12, 2, L"PC - GPS: -25.000 s, spread \u00b10.012 s, averaged over 2 epochs"},
        {0, 0, 10, L"PC - GPS: +0.000 s, spread \u00b10.000 s, averaged over 10 epochs"},
    };
    for (const Case& c : cases) {
        wchar_t text[128];
        formatClockOffset(c.offsetMs, c.spreadMs, c.epochs, text, 128);
        EXPECT_EQ(std::wstring(text), c.expected) << c.epochs;
    }
}

}  // namespace

// The TTFF bench of both programs against the receiver simulator, which takes a known time
// to fix after each kind of restart (--ttff): a five-trial cold-start series must measure
// times inside that window, show them and the figures, and leave a CSV file of five rows
// beside the settings. Run through with_receiver_sim.sh, which owns the simulator.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <sstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "program_faces.h"
#include "remote_window.h"
#include "simulator_files.h"

namespace {

// Dialog controls of the bench (the same numbers in both programs).
constexpr int kBenchKind = 1101;
constexpr int kBenchTrials = 1102;
constexpr int kBenchSettle = 1104;
constexpr int kBenchTimeout = 1107;
constexpr int kBenchStart = 1108;
constexpr int kBenchStatus = 1110;
constexpr int kBenchTrialList = 1111;
constexpr int kBenchStatsFix = 1112;
constexpr int kBenchCsvPath = 1114;
constexpr int kPelorinBench = 40061;
constexpr int kOrvaneBench = 40038;
constexpr int kNavTtffLine = 143;

// The simulator's cold start (the CMake tests give --ttff 1,2,3-5,6): a time drawn from 3 to
// 5 s for each restart, the fix reported in the first whole second after it; the programs
// see that second within one more poll and the line's transmission time.
constexpr double kColdFixSeconds = 3.0;
constexpr double kLatestFixSeconds = 5.0 + 1.8;
// How far a program's time may lie from the simulator's own account of the same restart
// (from the command to the epoch that first carried the fix): that epoch still has to cross
// the line and wait for the next poll.
constexpr double kEarliestAgainstSimulator = -0.3;
constexpr double kLatestAgainstSimulator = 0.6;

// The first-fix times the simulator reports for its cold starts, one per restart, from its
// status lines ("restart=cold first-fix=3.9 ..."; "-" until the fix came).
std::vector<double> simulatorColdFixTimes(const SimulatorFiles& sim)
{
    std::vector<double> times;
    bool waiting = false;
    for (const std::string& line : sim.statusLines()) {
        const size_t at = line.find(" restart=cold first-fix=");
        if (at == std::string::npos) {
            waiting = false;
            continue;
        }
        const std::string value = line.substr(at + 24, line.find(' ', at + 24) - (at + 24));
        if (value == "-") {
            waiting = true;
        } else if (waiting) {
            times.push_back(std::atof(value.c_str()));
            waiting = false;
        }
    }
    return times;
}

std::vector<std::string> splitCsv(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ','))
        fields.push_back(field);
    if (!line.empty() && line.back() == ',')
        fields.push_back("");
    return fields;
}

std::vector<std::string> csvLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The one CSV file a series left in `folder`; its path through `path`.
bool readSeriesCsv(const std::wstring& folder, std::string& bytes, std::wstring& path)
{
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\TTFF-*.csv").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    int count = 0;
    do {
        ++count;
        path = folder + L"\\" + found.cFileName;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count == 1 && readFileBytes(path, bytes);
}

// The bench opens over the program's main window (its middle, unless that would put it off
// the screen).
void expectOverOwner(HWND bench, HWND owner)
{
    RECT b{}, o{};
    ASSERT_TRUE(GetWindowRect(bench, &b) && GetWindowRect(owner, &o));
    const POINT centre{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
    EXPECT_TRUE(PtInRect(&o, centre))
        << "bench at " << b.left << "," << b.top << ", main window at " << o.left << "," << o.top
        << "-" << o.right << "," << o.bottom;
    EXPECT_EQ(GetWindow(bench, GW_OWNER), owner);
}

// Starts a five-trial cold-start series in the open bench dialog and waits for its end.
void runColdSeries(ProgramUnderTest& program, HWND bench, const SimulatorFiles& sim)
{
    SendDlgItemMessageW(bench, kBenchKind, CB_SETCURSEL, 2, 0);  // "Cold start"
    SetDlgItemTextW(bench, kBenchTrials, L"5");
    SetDlgItemTextW(bench, kBenchSettle, L"1");
    SetDlgItemTextW(bench, kBenchTimeout, L"20");
    PostMessageW(bench, WM_COMMAND, MAKEWPARAM(kBenchStart, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(bench, kBenchStart)));
    const bool finished = waitUntil(
        [&] { return windowText(GetDlgItem(bench, kBenchStatus)).rfind(L"Finished", 0) == 0; },
        90000);
    ASSERT_TRUE(finished) << "status: " << narrow(windowText(GetDlgItem(bench, kBenchStatus)))
                          << "; simulator: " << sim.lastStatus()
                          << "; windows: " << narrow(program.otherWindowCaptions());
}

// What a finished series shows and saves, checked the same way for both programs.
// twoDFirst: the receiver's protocol tells 2D from 3D (NMEA's GSA), and the simulator
// reports its 3D fix a second or more after the 2D one.
void checkSeries(HWND bench, const std::wstring& folder, const SimulatorFiles& sim, bool twoDFirst)
{
    EXPECT_EQ(windowText(GetDlgItem(bench, kBenchStatus)), L"Finished after 5 of 5 trials.");
    const std::vector<std::wstring> lines = listBoxLines(GetDlgItem(bench, kBenchTrialList));
    ASSERT_EQ(lines.size(), 5u);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].find(std::to_wstring(i + 1) + L"  cold: "), 0u) << narrow(lines[i]);
    const std::wstring figures = windowText(GetDlgItem(bench, kBenchStatsFix));
    EXPECT_EQ(figures.find(L"First fix: min "), 0u) << narrow(figures);
    EXPECT_NE(figures.find(L"(5 fixed, 0 timed out)"), std::wstring::npos) << narrow(figures);

    std::string csv;
    std::wstring path;
    ASSERT_TRUE(readSeriesCsv(folder, csv, path)) << "no single TTFF-*.csv in " << narrow(folder);
    std::printf("%s", csv.c_str());  // the measured series, for the log
    EXPECT_NE(windowText(GetDlgItem(bench, kBenchCsvPath)).find(path.substr(path.rfind(L'\\') + 1)),
              std::wstring::npos)
        << "the dialog does not name the file";
    const std::vector<std::string> rows = csvLines(csv);
    ASSERT_EQ(rows.size(), 6u) << csv;
    // The status line of the second after the last fix may still be on its way.
    std::vector<double> simulated;
    waitUntil(
        [&] {
            simulated = simulatorColdFixTimes(sim);
            return simulated.size() >= 5;
        },
        3000);
    ASSERT_EQ(simulated.size(), 5u) << "the simulator's account: " << sim.lastStatus();
    EXPECT_EQ(rows[0], "kind,start_utc,first_data_s,first_tracked_s,first_fix_s,fix_3d_s,"
                       "time_valid_s,satellites_used,hdop,outcome");
    for (size_t r = 1; r < rows.size(); ++r) {
        SCOPED_TRACE(rows[r]);
        const std::vector<std::string> f = splitCsv(rows[r]);
        ASSERT_EQ(f.size(), 10u);
        EXPECT_EQ(f[0], "cold");
        EXPECT_EQ(f[1].size(), 20u) << "start UTC as YYYY-MM-DDTHH:MM:SSZ";
        EXPECT_EQ(f[9], "fixed");
        ASSERT_FALSE(f[4].empty()) << "no first fix";
        const double data = std::atof(f[2].c_str());
        const double fix = std::atof(f[4].c_str());
        EXPECT_GE(fix, kColdFixSeconds) << "fixed before the simulator's cold-start time";
        EXPECT_LE(fix, kLatestFixSeconds);
        EXPECT_GE(fix - simulated[r - 1], kEarliestAgainstSimulator) << simulated[r - 1];
        EXPECT_LE(fix - simulated[r - 1], kLatestAgainstSimulator) << simulated[r - 1];
        EXPECT_GE(data, 0.0);
        EXPECT_LT(data, 1.5) << "the first output after the restart came late";
        ASSERT_FALSE(f[5].empty()) << "no 3D fix";
        const double fix3d = std::atof(f[5].c_str());
        EXPECT_GE(fix3d, fix);
        if (twoDFirst) {
            EXPECT_GE(fix3d - fix, 0.5) << "2D and 3D fix not told apart";
            EXPECT_LE(fix3d - fix, 3.5);
        }
        ASSERT_FALSE(f[3].empty()) << "no satellite tracked";
        EXPECT_LE(std::atof(f[3].c_str()), fix);
        // A cold start forgets every satellite and finds the first after about a third of
        // its time: what came sooner was still on its way from before the restart.
        EXPECT_GE(std::atof(f[3].c_str()), 0.5) << "a satellite from before the restart counted";
        EXPECT_GT(std::atoi(f[7].c_str()), 2) << "satellites used";
        EXPECT_GT(std::atof(f[8].c_str()), 0.0) << "HDOP";
    }
}

class TtffBench : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << "run this test through with_receiver_sim.sh";
    }
    SimulatorFiles sim;
};

TEST_F(TtffBench, PelorinColdStartSeries)
{
    PelorinSession pelorin(pelorinIni(sim.comName(), 9600, kDeviceIdSirf), L"ttff");
    ASSERT_TRUE(pelorin.up()) << "no main window";
    pelorin.command(kPelorinConnect);
    ASSERT_TRUE(pelorin.waitForFixLamp(FixLamp::Fix, 15000))
        << fixLampName(pelorin.fixLamp()) << "; simulator: " << sim.lastStatus();

    pelorin.command(kPelorinBench);
    HWND bench = pelorin.program().waitForOwnWindow(L"TTFF Bench", 5000);
    ASSERT_NE(bench, nullptr) << "no bench; windows: "
                              << narrow(pelorin.program().otherWindowCaptions());
    expectOverOwner(bench, pelorin.window());
    runColdSeries(pelorin.program(), bench, sim);
    if (HasFatalFailure())
        return;
    checkSeries(bench, pelorin.folder().path(), sim, true);
    // Five cold starts and nothing else reached the receiver, each one whole.
    const std::string coldStart = nmeaSentence("PSRF101,0,0,0,96250,0,0,12,4");
    std::string expected;
    for (int i = 0; i < 5; ++i)
        expected += coldStart;
    EXPECT_EQ(sim.received(), expected);

    answerDialog(bench, IDCANCEL);
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(bench); }, 3000)) << "the bench stayed open";
    EXPECT_TRUE(pelorin.program().answers());
}

// Stop in the middle of the second trial: the series ends at once with that trial kept as
// stopped, the receiver got whole commands only, and no further restart follows.
TEST_F(TtffBench, PelorinStopsInMidSeries)
{
    PelorinSession pelorin(pelorinIni(sim.comName(), 9600, kDeviceIdSirf), L"ttff");
    ASSERT_TRUE(pelorin.up()) << "no main window";
    pelorin.command(kPelorinConnect);
    ASSERT_TRUE(pelorin.waitForFixLamp(FixLamp::Fix, 15000)) << sim.lastStatus();
    pelorin.command(kPelorinBench);
    HWND bench = pelorin.program().waitForOwnWindow(L"TTFF Bench", 5000);
    ASSERT_NE(bench, nullptr);
    HWND status = GetDlgItem(bench, kBenchStatus);

    // Stopped while it waits for the first restart: no trial, and no results file of a
    // header alone.
    SetDlgItemTextW(bench, kBenchSettle, L"60");
    PostMessageW(bench, WM_COMMAND, MAKEWPARAM(kBenchStart, BN_CLICKED), 0);
    ASSERT_TRUE(waitUntil([&] { return !IsWindowEnabled(GetDlgItem(bench, kBenchStart)); }, 5000))
        << "the series did not start";
    PostMessageW(bench, WM_COMMAND, MAKEWPARAM(1109, BN_CLICKED), 0);  // "Stop"
    ASSERT_TRUE(
        waitUntil([&] { return IsWindowEnabled(GetDlgItem(bench, kBenchStart)) != FALSE; }, 5000))
        << narrow(windowText(status));
    WIN32_FIND_DATAW found{};
    HANDLE none = FindFirstFileW((pelorin.folder().path() + L"\\TTFF-*.csv").c_str(), &found);
    EXPECT_EQ(none, INVALID_HANDLE_VALUE) << "a results file without a trial";
    if (none != INVALID_HANDLE_VALUE)
        FindClose(none);

    SetDlgItemTextW(bench, kBenchSettle, L"1");
    PostMessageW(bench, WM_COMMAND, MAKEWPARAM(kBenchStart, BN_CLICKED), 0);
    ASSERT_TRUE(waitUntil(
        [&] { return windowText(status).rfind(L"Trial 2 of 5: Cold start: ", 0) == 0; }, 20000))
        << narrow(windowText(status));
    Sleep(500);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(bench, kBenchStart)))
        << "Start offered during a series";
    PostMessageW(bench, WM_COMMAND, MAKEWPARAM(1109, BN_CLICKED), 0);  // "Stop"
    ASSERT_TRUE(
        waitUntil([&] { return windowText(status) == L"Stopped after 2 of 5 trials."; }, 3000))
        << narrow(windowText(status));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(bench, kBenchStart)));
    const std::vector<std::wstring> lines = listBoxLines(GetDlgItem(bench, kBenchTrialList));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].find(L"(stopped)"), std::wstring::npos) << narrow(lines[0]);
    EXPECT_NE(lines[1].find(L"(stopped)"), std::wstring::npos) << narrow(lines[1]);

    std::string csv;
    std::wstring path;
    ASSERT_TRUE(readSeriesCsv(pelorin.folder().path(), csv, path));
    const std::vector<std::string> rows = csvLines(csv);
    ASSERT_EQ(rows.size(), 3u) << csv;
    EXPECT_EQ(splitCsv(rows[1]).back(), "fixed");
    EXPECT_EQ(splitCsv(rows[2]).back(), "stopped");
    EXPECT_EQ(splitCsv(rows[2])[4], "") << "a stopped trial has no fix time";

    // Nothing follows the stop; what was sent is two whole cold starts.
    Sleep(3000);
    const std::string coldStart = nmeaSentence("PSRF101,0,0,0,96250,0,0,12,4");
    EXPECT_EQ(sim.received(), coldStart + coldStart);
    EXPECT_TRUE(pelorin.program().answers());
}

TEST_F(TtffBench, OrvaneColdStartSeries)
{
    OrvaneSession orvane(orvaneRecord(2, L"Serial   " + widen(sim.comName()) + L":", 38400),
                         L"ttff");
    ASSERT_TRUE(orvane.up()) << "no main window";
    orvane.command(kOrvaneConnect);
    ASSERT_TRUE(orvane.waitForStatus(0, L"SiRF", 10000))
        << narrow(orvane.status(0)) << "; simulator: " << sim.lastStatus();
    ASSERT_TRUE(orvane.waitForStatus(3, L"Fixed", 15000)) << sim.lastStatus();

    orvane.command(kOrvaneBench);
    HWND bench = orvane.program().waitForOwnWindow(L"TTFF Bench", 5000);
    ASSERT_NE(bench, nullptr) << "no bench; windows: "
                              << narrow(orvane.program().otherWindowCaptions());
    expectOverOwner(bench, orvane.window());
    runColdSeries(orvane.program(), bench, sim);
    if (HasFatalFailure())
        return;
    const std::wstring record = orvane.recordPath();
    checkSeries(bench, record.substr(0, record.rfind(L'\\')), sim, false);
    // Five SiRF message 128 frames, reset configuration 4, nothing else.
    const std::string sent = sim.received();
    ASSERT_EQ(sent.size(), 5u * 33u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(sent.substr(i * 33, 5), std::string("\xA0\xA2\x00\x19\x80", 5)) << i;
        EXPECT_EQ(static_cast<unsigned char>(sent[i * 33 + 4 + 24]), 4u) << i;
    }
    // The readout of the last trial: status bar part 4 and the navigation view's line.
    const std::wstring part = orvane.status(4);
    EXPECT_TRUE(part.size() > 2 && part.compare(part.size() - 2, 2, L" s") == 0 &&
                part.find(L"...") == std::wstring::npos)
        << narrow(part);
    EXPECT_EQ(orvane.navigationText(kNavTtffLine).find(L"Cold start: first fix "), 0u)
        << narrow(orvane.navigationText(kNavTtffLine));

    answerDialog(bench, IDCANCEL);
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(bench); }, 3000)) << "the bench stayed open";
    EXPECT_TRUE(orvane.program().answers());
}

// One restart from the Initialize page of the command sheet: the readout runs in status bar
// part 4 and the navigation view, then shows the first fix inside the cold-start window.
TEST_F(TtffBench, OrvaneTimesTheInitializePageRestart)
{
    OrvaneSession orvane(orvaneRecord(2, L"Serial   " + widen(sim.comName()) + L":", 38400),
                         L"ttff");
    ASSERT_TRUE(orvane.up()) << "no main window";
    EXPECT_EQ(orvane.status(4), L"") << "a readout before any restart";
    orvane.command(kOrvaneConnect);
    ASSERT_TRUE(orvane.waitForStatus(0, L"SiRF", 10000)) << sim.lastStatus();
    ASSERT_TRUE(orvane.waitForStatus(3, L"Fixed", 15000)) << sim.lastStatus();

    orvane.command(kOrvaneCommandSheet);
    HWND sheet = orvane.program().waitForOwnWindow(L"Orvane Sheet", 5000);
    ASSERT_NE(sheet, nullptr);
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    ASSERT_NE(page, nullptr);
    // The Initialize page opens with one restart chosen (Hot, or the last one but Factory).
    ASSERT_TRUE(waitUntil(
        [&] {
            for (int radio : {1025, 1026, 1027, 1028})
                if (IsDlgButtonChecked(page, radio) == BST_CHECKED)
                    return true;
            return false;
        },
        3000))
        << "not the Initialize page";
    for (int radio : {1025, 1026, 1028})
        SendMessageW(GetDlgItem(page, radio), BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageW(GetDlgItem(page, 1027), BM_SETCHECK, BST_CHECKED, 0);  // "Cold start"
    // The sheet's own OK applies the page in front.
    PostMessageW(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(sheet, IDOK)));
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(sheet); }, 5000)) << "the sheet stayed open";

    std::wstring shown;
    bool sawClock = false;
    const bool done = waitUntil(
        [&] {
            shown = orvane.status(4);
            if (shown.size() > 3 && shown.compare(shown.size() - 3, 3, L"...") == 0)
                sawClock = true;
            return !shown.empty() && shown.back() == L's' &&
                   shown.find(L"...") == std::wstring::npos;
        },
        15000);
    ASSERT_TRUE(done) << "status part 4: " << narrow(shown) << "; simulator: " << sim.lastStatus();
    EXPECT_TRUE(sawClock) << "no running clock before the result";
    // "TTFF 3.9 s", or "3.9 s" in a narrow status bar.
    const size_t number = shown.find_first_of(L"0123456789");
    ASSERT_NE(number, std::wstring::npos) << narrow(shown);
    const double fix = std::wcstod(shown.c_str() + number, nullptr);
    EXPECT_GE(fix, kColdFixSeconds) << narrow(shown);
    EXPECT_LE(fix, kLatestFixSeconds) << narrow(shown);
    const std::wstring line = orvane.navigationText(kNavTtffLine);
    EXPECT_EQ(line.find(L"Cold start: first fix "), 0u) << narrow(line);
    EXPECT_NE(line.find(L"(3D "), std::wstring::npos) << narrow(line);
    EXPECT_EQ(orvane.answerMessageBoxes(), 0);
}

}  // namespace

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
constexpr int kNavTtffLine = 136;

// The simulator's cold start (the CMake test gives --ttff 1,2,3,4): it reports no fix for
// 3 s after the restart and fixes in the first second that follows; the programs see that
// second within one more poll and the line's transmission time.
constexpr double kColdFixSeconds = 3.0;
constexpr double kLatestFixSeconds = kColdFixSeconds + 1.8;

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
void checkSeries(HWND bench, const std::wstring& folder)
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
        EXPECT_GE(data, 0.0);
        EXPECT_LT(data, 1.5) << "the first output after the restart came late";
        ASSERT_FALSE(f[5].empty()) << "no 3D fix";
        EXPECT_GE(std::atof(f[5].c_str()), fix);
        EXPECT_LE(std::atof(f[5].c_str()), kLatestFixSeconds);
        ASSERT_FALSE(f[3].empty()) << "no satellite tracked";
        EXPECT_LE(std::atof(f[3].c_str()), fix);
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
    runColdSeries(pelorin.program(), bench, sim);
    if (HasFatalFailure())
        return;
    checkSeries(bench, pelorin.folder().path());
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
    runColdSeries(orvane.program(), bench, sim);
    if (HasFatalFailure())
        return;
    const std::wstring record = orvane.recordPath();
    checkSeries(bench, record.substr(0, record.rfind(L'\\')));
    // Five SiRF message 128 frames, reset configuration 4, nothing else.
    const std::string sent = sim.received();
    ASSERT_EQ(sent.size(), 5u * 33u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(sent.substr(i * 33, 5), std::string("\xA0\xA2\x00\x19\x80", 5)) << i;
        EXPECT_EQ(static_cast<unsigned char>(sent[i * 33 + 4 + 24]), 4u) << i;
    }
    // The readout of the last trial: status bar part 4 and the navigation view's line.
    EXPECT_EQ(orvane.status(4).find(L"TTFF "), 0u) << narrow(orvane.status(4));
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
    ASSERT_TRUE(waitUntil([&] { return IsDlgButtonChecked(page, 1028) == BST_CHECKED; }, 3000))
        << "not the Initialize page";
    for (int radio : {1025, 1026, 1028})
        SendMessageW(GetDlgItem(page, radio), BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageW(GetDlgItem(page, 1027), BM_SETCHECK, BST_CHECKED, 0);  // "Cold start"
    PostMessageW(page, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, IDOK)));
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(sheet); }, 5000)) << "the sheet stayed open";

    std::wstring shown;
    bool sawClock = false;
    const bool done = waitUntil(
        [&] {
            shown = orvane.status(4);
            if (shown.size() > 3 && shown.compare(shown.size() - 3, 3, L"...") == 0)
                sawClock = true;
            return shown.rfind(L"TTFF ", 0) == 0 && shown.back() == L's';
        },
        15000);
    ASSERT_TRUE(done) << "status part 4: " << narrow(shown) << "; simulator: " << sim.lastStatus();
    EXPECT_TRUE(sawClock) << "no running clock before the result";
    const double fix = std::wcstod(shown.c_str() + 5, nullptr);
    EXPECT_GE(fix, kColdFixSeconds) << narrow(shown);
    EXPECT_LE(fix, kLatestFixSeconds) << narrow(shown);
    const std::wstring line = orvane.navigationText(kNavTtffLine);
    EXPECT_EQ(line.find(L"Cold start: first fix "), 0u) << narrow(line);
    EXPECT_NE(line.find(L"(3D "), std::wstring::npos) << narrow(line);
    EXPECT_EQ(orvane.answerMessageBoxes(), 0);
}

}  // namespace

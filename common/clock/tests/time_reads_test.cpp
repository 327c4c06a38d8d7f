// Only the system's clock reads the PC's time: every other file of the programs asks the
// ProgramTime it was handed, so a test's clock reaches everything. A new direct read shows
// up here with its file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// What reads (or sets) the PC's time.
const char* const kTimeCalls =
    R"(\b(GetTickCount|GetTickCount64|GetSystemTime|GetLocalTime|GetSystemTimeAsFileTime|)"
    R"(GetSystemTimePreciseAsFileTime|QueryPerformanceCounter|timeGetTime|GetMessageTime|)"
    R"(SystemTimeToTzSpecificLocalTime|GetTimeZoneInformation|GetDynamicTimeZoneInformation|)"
    R"(SetSystemTime|SetLocalTime|localtime|gmtime|mktime|_time64|_ftime)\s*\()"
    R"(|\b(steady_clock|system_clock|high_resolution_clock)\s*::)"
    R"(|\b(std::)?time\s*\(\s*(nullptr|NULL|0|&))"
    // The compiler's build date and time, spelt in pieces so that this file itself never
    // names them (a scan of the tree for them finds only real uses).
    R"(|\b__DA)"
    R"(TE__\b|\b__TI)"
    R"(ME__\b)";

// The files that may, and why.
const std::set<std::string> kAllowed = {
    // The system's clock itself.
    "common/win32/system_clock.cpp",
    // The one write: setting the PC clock from GPS, injected like the reads.
    "desktop/ui/program_clock.cpp",
    // The serial readers stamp each read as it arrives, on their own threads.
    "desktop/serial/serial_port.cpp",
    "handheld/link/serial_link.cpp",
};

// The programs' own sources; their tests wait on real time for real windows and threads.
const char* const kScanned[] = {"common", "desktop", "handheld", "install"};

bool isSource(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".cpp" || ext == ".h";
}

bool inTests(const fs::path& relative)
{
    for (const fs::path& part : relative)
        if (part == "tests")
            return true;
    return false;
}

// Comments say what a call replaced; only code counts.
std::string withoutComment(const std::string& line)
{
    const size_t at = line.find("//");
    return at == std::string::npos ? line : line.substr(0, at);
}

TEST(TimeReads, OnlyTheSystemClockReadsThePcsTime)
{
    const fs::path root = PELORIN_SOURCE_DIR;
    const std::regex call(kTimeCalls);
    int scanned = 0;
    std::string found;
    for (const char* folder : kScanned) {
        ASSERT_TRUE(fs::is_directory(root / folder)) << folder;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path relative = fs::relative(entry.path(), root);
            if (!entry.is_regular_file() || !isSource(entry.path()) || inTests(relative))
                continue;
            ++scanned;
            if (kAllowed.count(relative.generic_string()) != 0)
                continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number)
                if (std::regex_search(withoutComment(line), call))
                    found += relative.generic_string() + ":" + std::to_string(number) + ": " +
                             line + "\n";
        }
    }
    EXPECT_GT(scanned, 100) << "the scan found the sources";
    EXPECT_EQ(found, "") << "read the time through the program's ProgramTime instead";
}

// The pattern catches each way of reading the time and leaves the programs' own names alone.
TEST(TimeReads, ThePatternKnowsTheCalls)
{
    const std::regex call(kTimeCalls);
    const struct {
        const char* code;
        bool read;
    } cases[] = {
        {"const DWORD now = GetTickCount();", true},
        {"ULONGLONG t = GetTickCount64 ();", true},
        {"GetSystemTime(&st);", true},
        {"GetLocalTime(&now);", true},
        {"GetSystemTimeAsFileTime(&ft);", true},
        {"QueryPerformanceCounter(&now);", true},
        {"SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)", true},
        {"SetSystemTime(&target)", true},
        {"const time_t now = time(nullptr);", true},
        {"std::time(0)", true},
        {"auto t = std::chrono::steady_clock::now();", true},
        {"const char* built = __DA"
         "TE__;",
         true},
        {"auto t = std::chrono::system_clock::now();", true},
        {"#include \"system_clock.h\"", false},
        {"const ProgramTime& systemClock();", false},
        {"programClock.ticks32()", false},
        {"clock.utcNow()", false},
        {"readLocal(*clock_, &now);", false},
        {"timeline_.timeOfOffset(position_)", false},
        {"std::chrono::milliseconds(20)", false},
        {"formatClockTime(pcUtc, when, 32);", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::regex_search(std::string(c.code), call), c.read) << c.code;
}

}  // namespace

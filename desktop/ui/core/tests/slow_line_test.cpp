#include "slow_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "slow_line_captures.h"

namespace {

std::vector<std::string> withLineEnds(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines)
        out.push_back(line + "\r\n");
    return out;
}

// The epochs of a capture, each from its GGA to the next.
std::vector<std::vector<std::string>> epochsOf(const std::vector<std::string>& lines)
{
    std::vector<std::vector<std::string>> epochs;
    for (const std::string& line : lines) {
        if (line.compare(3, 3, "GGA") == 0 || epochs.empty())
            epochs.emplace_back();
        epochs.back().push_back(line);
    }
    return epochs;
}

std::vector<std::string> joined(const std::vector<std::vector<std::string>>& epochs)
{
    std::vector<std::string> out;
    for (const auto& epoch : epochs)
        out.insert(out.end(), epoch.begin(), epoch.end());
    return out;
}

// Every other epoch without the second message of its first GSV group of three.
std::vector<std::string> messageLostEveryOtherEpoch(const std::vector<std::string>& lines)
{
    auto epochs = epochsOf(lines);
    for (size_t e = 0; e < epochs.size(); e += 2) {
        for (auto it = epochs[e].begin(); it != epochs[e].end(); ++it) {
            if (it->compare(3, 10, "GSV,3,2,11") == 0) {
                epochs[e].erase(it);
                break;
            }
        }
    }
    return joined(epochs);
}

// A receiver set to send GSV every other second only: whole seconds, fewer of them.
std::vector<std::string> gsvEveryOtherSecond(const std::vector<std::string>& lines)
{
    auto epochs = epochsOf(lines);
    for (size_t e = 1; e < epochs.size(); e += 2) {
        std::vector<std::string> kept;
        for (const std::string& line : epochs[e])
            if (line.compare(3, 3, "GSV") != 0)
                kept.push_back(line);
        epochs[e] = kept;
    }
    return joined(epochs);
}

// The bytes of the first whole second with a fix at 38400: what the receiver really sends.
uint32_t wholeSecondBytes()
{
    uint32_t bytes = 0;
    const auto epochs = epochsOf(simulatorAt38400());
    for (const std::string& line : epochs[1])
        bytes += static_cast<uint32_t>(line.size() + 2);
    return bytes;
}

uint32_t largestEpochBytes(const std::vector<std::string>& lines)
{
    uint32_t largest = 0;
    for (const auto& epoch : epochsOf(lines)) {
        uint32_t bytes = 0;
        for (const std::string& line : epoch)
            bytes += static_cast<uint32_t>(line.size() + 2);
        if (bytes > largest)
            largest = bytes;
    }
    return largest;
}

}  // namespace

// Which lines are too slow for the receiver, how many epochs they cut and which rate would
// carry its whole second.
TEST(SlowLineTest, NamesTheCutShareAndARateThatCarriesTheWholeSecond)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        uint32_t lineRate;
        bool said;
        int percent;
        uint32_t rate;
    };
    const std::vector<Case> cases = {
        {"4800, the port's rate known", simulatorAt4800(), 4800, true, 100, 38400},
        {"4800, the rate unknown (network, file)", simulatorAt4800(), 0, true, 100, 38400},
        {"38400: the second fits", simulatorAt38400(), 38400, false, 0, 0},
        {"38400, the rate unknown", simulatorAt38400(), 0, false, 0, 0},
        {"GSV every other second by the receiver's own rates",
         gsvEveryOtherSecond(simulatorAt38400()), 38400, false, 0, 0},
        {"GSV every other second, the rate unknown", gsvEveryOtherSecond(simulatorAt38400()), 0,
         false, 0, 0},
        {"a message lost every other epoch, the rate unknown",
         messageLostEveryOtherEpoch(simulatorAt38400()), 0, true, 50, 38400},
        {"a message lost every other epoch on a line that carries the second: noise",
         messageLostEveryOtherEpoch(simulatorAt38400()), 38400, false, 0, 0},
    };
    for (const Case& c : cases) {
        SlowLineWatch watch;
        std::memset(&watch, 0, sizeof watch);
        watch.lineRate = c.lineRate;
        for (const std::string& line : withLineEnds(c.lines))
            slowLineSentence(watch, line.c_str());
        int percent = -1;
        uint32_t rate = 0;
        const bool said = slowLineVerdict(watch, percent, rate);
        EXPECT_EQ(said, c.said) << c.name << ": " << watch.cutPercent << " % cut";
        if (!said || !c.said)
            continue;
        EXPECT_EQ(percent, c.percent) << c.name;
        EXPECT_EQ(rate, c.rate) << c.name;
    }
}

// What arrives on a slow line is far less than the receiver's second; the estimate comes
// from what the epochs show (announced GSV counts, the systems GSA names) and lands near
// the second the receiver sends.
TEST(SlowLineTest, EstimatesTheWholeSecondNotWhatArrives)
{
    const uint32_t whole = wholeSecondBytes();
    const uint32_t arrived = largestEpochBytes(simulatorAt4800());
    ASSERT_LT(arrived * 5 / 4, 1920u) << "a plain sum with the margin would fit 19200";

    SlowLineWatch watch;
    std::memset(&watch, 0, sizeof watch);
    for (const std::string& line : withLineEnds(simulatorAt4800()))
        slowLineSentence(watch, line.c_str());
    EXPECT_GT(watch.secondBytes, whole * 85 / 100) << "arrived at most " << arrived;
    EXPECT_LT(watch.secondBytes, whole * 115 / 100) << "arrived at most " << arrived;
}

// Nothing is judged before the first position of a second, nor said before a few epochs;
// a reset (a new connection) starts again, keeping the port's rate.
TEST(SlowLineTest, WaitsForEnoughEpochsAndStartsAgainOnReset)
{
    SlowLineWatch watch;
    std::memset(&watch, 0, sizeof watch);
    watch.lineRate = 4800;
    const auto epochs = epochsOf(simulatorAt4800());
    int percent = 0;
    uint32_t rate = 0;
    for (int e = 0; e < kSlowLineFirstVerdict; ++e) {
        for (const std::string& line : withLineEnds(epochs[static_cast<size_t>(e)]))
            slowLineSentence(watch, line.c_str());
        EXPECT_FALSE(slowLineVerdict(watch, percent, rate)) << "after epoch " << e;
    }
    for (const std::string& line : withLineEnds(epochs[kSlowLineFirstVerdict]))
        slowLineSentence(watch, line.c_str());
    EXPECT_TRUE(slowLineVerdict(watch, percent, rate));

    resetSlowLine(watch);
    EXPECT_EQ(watch.lineRate, 4800u);
    EXPECT_FALSE(slowLineVerdict(watch, percent, rate));
    // Lines with a broken checksum did not arrive: a message cut by the line is lost.
    slowLineSentence(watch, "$GNGGA,100002.000,4807.0380,N,01131.0020,E,1,36*00\r\n");
    slowLineSentence(watch, "$GNGGA,100002.000,4807.0380,N");
    EXPECT_FALSE(watch.inEpoch);
}

namespace {

std::string sentence(const std::string& body, const char* end = "")
{
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    if (std::strcmp(end, "lower") == 0)
        std::snprintf(tail, sizeof tail, "*%02x", sum);
    else if (std::strcmp(end, "wrong") == 0)
        std::snprintf(tail, sizeof tail, "*%02X", sum ^ 1u);
    else if (std::strcmp(end, "none") == 0)
        tail[0] = '\0';
    return "$" + body + tail + "\r\n";
}

std::string fields(int count)
{
    std::string body = "GPXYZ";
    for (int i = 1; i < count; ++i)
        body += "," + std::to_string(i);
    return body;
}

}  // namespace

// Each line, after an epoch's first position, counts in its own unit only when it came whole
// (its checksum good), and a unit is known by its address, a GSV group's signal and a GSA
// list's system.
TEST(SlowLineTest, CountsEachWholeLineInItsUnit)
{
    const std::string gsv = "GPGSV,3,1,11,04,40,083,46,05,17,308,41,09,07,344,39,12,77,090,45";
    struct Case {
        const char* what;
        std::string line;
        const char* unit;  // nullptr: counted nowhere
        int used;
    };
    const Case cases[] = {
        {"a GSV message", sentence(gsv), "GPGSV/-", 0},
        {"a GSV message of a signal", sentence(gsv + ",1"), "GPGSV/1", 0},
        {"a GSV message with an empty signal field", sentence(gsv + ","), "GPGSV/", 0},
        {"a GSA list of a system, lower-case checksum",
         sentence("GNGSA,A,3,65,66,72,81,,,,,,,,,1.1,0.6,0.9,2", "lower"), "GNGSA2", 4},
        {"a GSA list without a system", sentence("GPGSA,A,3,04,05,09,,,,,,,,,,2.5,1.3,2.1"),
         "GPGSA", 3},
        {"the position again, its count read",
         sentence("GPGGA,120000.00,4807.0,N,01131.0,E,1,09,0.9,545.4,M,46.9,M,,"), "GPGGA", 9},
        {"a count of more than fifteen characters is read as far as fifteen",
         sentence("GPGGA,120000.00,4807.0,N,01131.0,E,1,000000000000000007,0.9,545.4,M,46.9,M,,"),
         "GPGGA", 0},
        {"twenty-four fields", sentence(fields(24)), "GPXYZ", 0},
        {"a wrong checksum", sentence(gsv, "wrong"), nullptr, 0},
        {"no checksum", sentence(gsv, "none"), nullptr, 0},
        {"twenty-five fields", sentence(fields(25)), nullptr, 0},
        {"a proprietary line", sentence("PGRMZ,246,f,3"), nullptr, 0},
        {"an address of six letters", sentence("GPGSVX,3,1,11"), nullptr, 0},
        {"a message number of more than fifteen characters",
         sentence("GPGSV,0000000000000000003,1,11,04,40,083,46"), nullptr, 0},
        {"no dollar", sentence(gsv).substr(1), nullptr, 0},
    };
    for (const Case& c : cases) {
        SlowLineWatch watch{};
        slowLineSentence(
            watch,
            sentence("GPGGA,120000.00,4807.0,N,01131.0,E,1,08,0.9,545.4,M,46.9,M,,").c_str());
        const int before = watch.unitCount;
        slowLineSentence(watch, c.line.c_str());
        const SlowLineUnit* found = nullptr;
        for (int i = 0; i < watch.unitCount; ++i)
            if (c.unit != nullptr && std::strcmp(watch.units[i].key, c.unit) == 0)
                found = &watch.units[i];
        if (c.unit == nullptr) {
            EXPECT_EQ(watch.unitCount, before) << c.what;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.what;
        EXPECT_EQ(found->bytes, c.line.size()) << c.what;
        if (!found->gsv) {
            EXPECT_EQ(found->used, c.used) << c.what;
        }
        EXPECT_EQ(found->history & 1u, 1u) << c.what;
    }
}

// The multi-system receiver: talkers, satellite numbers and GSV/GSA shapes of each NMEA
// flavour, read back with the independent stream checker.
#include "gnss_numbering.h"
#include "receiver_engine.h"
#include "sim_options.h"
#include "stream_checker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

ReceiverSettings settingsFrom(std::vector<std::string> args)
{
    std::vector<char*> argv{const_cast<char*>("receiver-sim")};
    for (auto& a : args)
        argv.push_back(a.data());
    SimOptions o;
    std::string error;
    EXPECT_TRUE(parseOptions(static_cast<int>(argv.size()), argv.data(), o, error)) << error;
    o.receiver.baud = 57600;
    o.receiver.startUnixSeconds = 1240489519;
    return o.receiver;
}

std::string secondText(const ReceiverSettings& settings, double t = 5.25)
{
    ReceiverEngine e(settings);
    std::vector<uint8_t> out(65536);
    out.resize(e.secondOutput(t, out.data(), out.size()));
    return std::string(out.begin(), out.end());
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(text.substr(start, nl + 1 - start));
    EXPECT_EQ(start, text.size()) << "a cut line at the end";
    return out;
}

struct Group {
    std::string talker;
    int signal = 0;
    int total = 0;
    int inView = 0;
    std::vector<int> numbers;
    std::vector<int> messageNumbers;
};

// GSV sentences gathered into their groups, with the signal id read from the last field when
// the group is of a 4.11 receiver (an odd field count after the three counts).
std::vector<Group> gsvGroups(const std::vector<std::string>& sentences, bool signalIds)
{
    std::vector<Group> groups;
    for (const std::string& line : sentences) {
        auto f = check::fieldsOf(line);
        if (f[0].size() != 5 || f[0].substr(2) != "GSV")
            continue;
        int signal = 0;
        size_t satelliteFields = f.size() - 4;
        if (signalIds) {
            EXPECT_EQ(satelliteFields % 4, 1u) << line;
            signal = std::stoi(f.back(), nullptr, 16);
            --satelliteFields;
        } else {
            EXPECT_EQ(satelliteFields % 4, 0u) << line;
        }
        int message = std::stoi(f[2]);
        if (message == 1)
            groups.push_back({f[0].substr(0, 2), signal, std::stoi(f[1]), std::stoi(f[3]), {}, {}});
        EXPECT_FALSE(groups.empty()) << "a group starts with message 1: " << line;
        if (groups.empty())
            continue;
        Group& g = groups.back();
        EXPECT_EQ(g.talker, f[0].substr(0, 2)) << line;
        EXPECT_EQ(g.signal, signal) << line;
        EXPECT_EQ(g.total, std::stoi(f[1])) << line;
        EXPECT_EQ(g.inView, std::stoi(f[3])) << line;
        g.messageNumbers.push_back(message);
        for (size_t k = 4; k < 4 + satelliteFields; k += 4)
            g.numbers.push_back(std::stoi(f[k]));
    }
    return groups;
}

struct Range {
    int low, high;
};

bool inRanges(int n, const std::vector<Range>& ranges)
{
    for (const Range& r : ranges)
        if (n >= r.low && n <= r.high)
            return true;
    return false;
}

}  // namespace

// The talker, number and GSA system of one satellite of each system, in each flavour.
TEST(SimGnssNumbering, TalkerNumberAndSystemPerFlavour)
{
    struct Case {
        NmeaVersion version;
        bool glonassBySlot, beidouAsBd;
        Constellation system;
        int prn;
        const char* talker;
        int number;
        int systemId;
    } cases[] = {
        {NmeaVersion::V23, false, false, Constellation::Gps, 7, "GP", 7, 1},
        {NmeaVersion::V23, false, false, Constellation::Glonass, 3, "GP", 67, 2},
        {NmeaVersion::V23, true, false, Constellation::Glonass, 3, "GP", 67, 2},
        {NmeaVersion::V23, false, false, Constellation::BeiDou, 14, "GP", 214, 4},
        {NmeaVersion::V23, false, false, Constellation::Galileo, 30, "GP", 330, 3},
        {NmeaVersion::V23, false, false, Constellation::Qzss, 2, "GP", 194, 1},
        {NmeaVersion::V23, false, false, Constellation::Sbas, 133, "GP", 133, 1},
        {NmeaVersion::V23, false, false, Constellation::NavIc, 3, "GP", 0, 6},
        {NmeaVersion::V410, false, false, Constellation::Gps, 32, "GP", 32, 1},
        {NmeaVersion::V410, false, false, Constellation::Glonass, 24, "GL", 88, 2},
        {NmeaVersion::V410, true, false, Constellation::Glonass, 24, "GL", 24, 2},
        {NmeaVersion::V410, false, false, Constellation::Galileo, 36, "GA", 36, 3},
        {NmeaVersion::V410, false, false, Constellation::BeiDou, 63, "GB", 63, 4},
        {NmeaVersion::V410, false, true, Constellation::BeiDou, 1, "BD", 1, 4},
        {NmeaVersion::V410, false, false, Constellation::Qzss, 10, "GP", 202, 1},
        {NmeaVersion::V410, false, false, Constellation::Sbas, 158, "GP", 158, 1},
        {NmeaVersion::V410, false, false, Constellation::NavIc, 14, "GI", 14, 6},
        {NmeaVersion::V411, false, false, Constellation::Qzss, 1, "GQ", 193, 5},
        {NmeaVersion::V411, false, false, Constellation::Glonass, 1, "GL", 65, 2},
        {NmeaVersion::V411, false, false, Constellation::Sbas, 120, "GP", 120, 1},
    };
    for (const Case& c : cases) {
        NmeaFlavour f;
        f.version = c.version;
        f.glonassBySlot = c.glonassBySlot;
        f.beidouAsBd = c.beidouAsBd;
        SatelliteView v;
        v.system = c.system;
        v.prn = static_cast<uint16_t>(c.prn);
        std::string what = std::string(constellationName(c.system)) + " " + std::to_string(c.prn) +
                           " v" + std::to_string(int(c.version));
        EXPECT_STREQ(gsvTalker(c.system, f), c.talker) << what;
        EXPECT_EQ(nmeaSatelliteNumber(v, f), c.number) << what;
        EXPECT_EQ(gsaSystemId(c.system, f), c.systemId) << what;
    }
}

// A whole second of each flavour: every line valid, the position talker right, GSV groups
// well formed (1..total in order, at most nine, four a message but the last, the count
// matching what is listed), numbers in their talker's range, GSA only of listed satellites.
TEST(SimGnssOutput, EachFlavourIsWellFormed)
{
    const std::map<std::string, std::vector<Range>> gpsStyle = {
        {"GP", {{1, 32}, {65, 96}, {120, 158}, {193, 202}, {201, 263}, {301, 336}}}};
    const std::map<std::string, std::vector<Range>> combined = {
        {"GP", {{1, 32}, {120, 158}, {193, 202}}},
        {"GL", {{65, 96}}},
        {"GA", {{1, 36}}},
        {"GB", {{1, 63}}},
        {"BD", {{1, 63}}},
        {"GQ", {{193, 202}}},
        {"GI", {{1, 14}}}};
    const std::map<std::string, std::vector<Range>> slots = {
        {"GP", {{1, 32}}}, {"GL", {{1, 24}}}, {"BD", {{1, 63}}}};
    struct Case {
        std::vector<std::string> args;
        const char* positionTalker;
        bool ids;
        const std::map<std::string, std::vector<Range>>* ranges;
        size_t groups;  // GSV groups expected
        int leastInView;
        std::map<std::string, std::set<int>> signals;  // 4.11: signal ids per talker
    } cases[] = {
        {{}, "GP", false, &gpsStyle, 1, 11, {}},
        {{"--gnss", "gps,glonass,beidou:20,galileo", "--nmea", "2.3"},
         "GP",
         false,
         &gpsStyle,
         1,
         36,
         {}},
        // NavIC has no number in a 2.3 list: neither listed nor counted as used.
        {{"--gnss", "gps:5,navic:14,glonass:3", "--nmea", "2.3"}, "GP", false, &gpsStyle, 1, 8, {}},
        {{"--gnss", "gps,glonass", "--nmea", "4.10"}, "GN", false, &combined, 2, 19, {}},
        {{"--gnss", "gps,glonass,galileo,beidou,qzss,sbas,navic", "--nmea", "4.10"},
         "GN",
         false,
         &combined,
         5,
         50,
         {}},
        {{"--gnss", "gps:16,glonass:12,beidou:36", "--nmea", "4.10", "--glonass-slots",
          "--beidou-talker", "BD"},
         "GN",
         false,
         &slots,
         3,
         64,
         {}},
        {{"--modern"},
         "GN",
         true,
         &combined,
         7,
         40,
         {{"GP", {1, 8}}, {"GL", {1}}, {"GA", {1, 7}}, {"GB", {1, 3}}}},
        {{"--modern", "--gnss", "gps:14,glonass:10,galileo:12,beidou:26,qzss,sbas,navic"},
         "GN",
         true,
         &combined,
         9,
         70,
         {{"GP", {1, 8}}, {"GL", {1}}, {"GA", {1, 7}}, {"GB", {1, 3}}, {"GQ", {1}}, {"GI", {1}}}},
    };
    for (const Case& c : cases) {
        std::string name;
        for (auto& a : c.args)
            name += a + " ";
        std::string text = secondText(settingsFrom(c.args));
        auto all = lines(text);
        auto valid =
            check::validSentences(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        ASSERT_EQ(valid.size(), all.size()) << name << "every line checksum-valid\n" << text;
        int positions = 0;
        std::map<std::string, std::set<int>> listed;  // talker -> numbers in view
        std::vector<std::vector<std::string>> gsa;
        for (const std::string& line : valid) {
            auto f = check::fieldsOf(line);
            for (const char* type : {"GGA", "RMC", "GLL", "VTG", "ZDA"})
                if (f[0].substr(2) == type) {
                    EXPECT_EQ(f[0].substr(0, 2), c.positionTalker) << name << line;
                    ++positions;
                }
            if (f[0].substr(2) == "GSA")
                gsa.push_back(f);
        }
        EXPECT_EQ(positions, 5) << name;
        auto groups = gsvGroups(valid, c.ids);
        EXPECT_EQ(groups.size(), c.groups) << name << text;
        int inView = 0;
        int longest = 0;
        std::map<std::string, std::set<int>> signals;
        for (const Group& g : groups) {
            std::string what = name + g.talker + " signal " + std::to_string(g.signal);
            longest = std::max(longest, g.total);
            EXPECT_GE(g.total, 1) << what;
            EXPECT_LE(g.total, 9) << what;
            std::vector<int> expected(static_cast<size_t>(g.total));
            for (int m = 0; m < g.total; ++m)
                expected[static_cast<size_t>(m)] = m + 1;
            EXPECT_EQ(g.messageNumbers, expected) << what;
            EXPECT_EQ(static_cast<int>(g.numbers.size()), g.inView) << what;
            EXPECT_EQ(g.total, g.inView == 0 ? 1 : (g.inView + 3) / 4) << what;
            EXPECT_TRUE(std::is_sorted(g.numbers.begin(), g.numbers.end())) << what;
            std::set<int> distinct(g.numbers.begin(), g.numbers.end());
            EXPECT_EQ(distinct.size(), g.numbers.size()) << what << ": a satellite twice";
            ASSERT_TRUE(c.ranges->count(g.talker)) << what;
            for (int n : g.numbers)
                EXPECT_TRUE(inRanges(n, c.ranges->at(g.talker))) << what << ": " << n;
            listed[g.talker].insert(g.numbers.begin(), g.numbers.end());
            signals[g.talker].insert(g.signal);
            if (g.signal == 0 || g.signal == 1 || (g.talker == "GA" && g.signal == 7))
                inView += g.talker == "GA" && g.signal == 1 ? 0 : g.inView;
        }
        EXPECT_GE(inView, c.leastInView) << name;
        // 36 of one talker (BeiDou's, or the one list of 2.3 capped there).
        if (name.find(":36") != std::string::npos || name.find("beidou:20") != std::string::npos) {
            EXPECT_EQ(longest, 9) << name << "nine messages";
        }
        if (c.ids) {
            EXPECT_EQ(signals, c.signals) << name;
        }
        // Every satellite of a solution is one the receiver lists in view.
        std::set<int> everyListed;
        for (auto& [talker, numbers] : listed)
            everyListed.insert(numbers.begin(), numbers.end());
        int usedTotal = 0;
        for (auto& f : gsa) {
            ASSERT_EQ(f.size(), c.ids ? 19u : 18u) << name;
            if (c.ids) {
                int id = std::stoi(f.back());
                EXPECT_GE(id, 1) << name;
                EXPECT_LE(id, 6) << name;
            }
            for (size_t k = 3; k < 15; ++k)
                if (!f[k].empty()) {
                    ++usedTotal;
                    EXPECT_TRUE(everyListed.count(std::stoi(f[k]))) << name << f[k];
                }
        }
        std::vector<std::string> gga;
        for (const std::string& line : valid)
            if (line.compare(3, 3, "GGA") == 0)
                gga = check::fieldsOf(line);
        ASSERT_EQ(gga.size(), 15u) << name;
        EXPECT_EQ(std::stoi(gga[7]), usedTotal) << name << "GGA counts the GSA satellites";
        EXPECT_LE(usedTotal, inView) << name;
    }
}

// 4.11: GSA per system id, one per twelve used; dual-band satellites in both signal groups
// with their own levels, a single-band one only in the first.
TEST(SimGnssOutput, DualBandAndSystemIds)
{
    std::string text = secondText(settingsFrom({"--modern", "--gnss", "gps:20,galileo:6"}));
    auto valid = check::validSentences(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    std::map<int, int> gsaPerSystem;
    for (auto& line : valid) {
        auto f = check::fieldsOf(line);
        if (f[0] == "GNGSA")
            ++gsaPerSystem[std::stoi(f.back())];
    }
    EXPECT_EQ(gsaPerSystem, (std::map<int, int>{{1, 2}, {3, 1}})) << "20 GPS need two";
    auto groups = gsvGroups(valid, true);
    std::map<std::pair<std::string, int>, std::vector<int>> bySignal;
    for (auto& g : groups)
        bySignal[{g.talker, g.signal}] = g.numbers;
    auto& l1 = bySignal[{"GP", 1}];
    auto& l5 = bySignal[{"GP", 8}];
    EXPECT_EQ(l1.size(), 20u);
    EXPECT_FALSE(l5.empty());
    EXPECT_LT(l5.size(), l1.size()) << "only the newer GPS satellites send L5";
    for (int n : l5)
        EXPECT_NE(std::find(l1.begin(), l1.end(), n), l1.end()) << n;
    auto e5a = bySignal[{"GA", 1}];
    auto e1 = bySignal[{"GA", 7}];
    EXPECT_EQ(e5a.size(), 6u);
    EXPECT_EQ(e5a, e1) << "every Galileo sends E1 and E5a";
}

// Line endings: the same sentences with CR LF, LF or CR CR LF after each, nothing else.
TEST(SimGnssOutput, LineEndingVariants)
{
    std::string reference = secondText(settingsFrom({"--modern"}));
    struct Case {
        const char* option;
        const char* ending;
    } cases[] = {{"crlf", "\r\n"}, {"lf", "\n"}, {"crcrlf", "\r\r\n"}};
    for (const Case& c : cases) {
        std::string text = secondText(settingsFrom({"--modern", "--eol", c.option}));
        std::string normal;
        for (const std::string& line : lines(text)) {
            ASSERT_GT(line.size(), std::strlen(c.ending)) << c.option;
            std::string end = line.substr(line.size() - std::strlen(c.ending));
            EXPECT_EQ(end, c.ending) << c.option << ": " << line;
            std::string body = line.substr(0, line.size() - std::strlen(c.ending));
            EXPECT_EQ(body.find('\r'), std::string::npos) << c.option << ": " << line;
            normal += body + "\r\n";
        }
        EXPECT_EQ(normal, reference) << c.option;
    }
}

// High precision puts GGA past NMEA's 82 characters, still a valid sentence.
TEST(SimGnssOutput, HighPrecisionLinesPassEightyTwo)
{
    std::string text = secondText(settingsFrom({"--modern", "--high-precision"}));
    bool longGga = false;
    for (auto& line :
         check::validSentences(reinterpret_cast<const uint8_t*>(text.data()), text.size())) {
        auto f = check::fieldsOf(line);
        if (f[0] == "GNGGA") {
            longGga = line.size() > 82;
            EXPECT_NEAR(check::nmeaDegrees(f[2], f[3]), 48.1173, 1e-7);
            EXPECT_EQ(f[2].size(), 4u + 1 + 7) << line;
        }
    }
    EXPECT_TRUE(longGga);
}

// In SiRF binary a multi-system receiver still reports only its GPS satellites.
TEST(SimGnssOutput, SirfCarriesGpsOnly)
{
    ReceiverSettings settings = settingsFrom({"--modern", "--protocol", "sirf"});
    ReceiverEngine e(settings);
    std::vector<uint8_t> out(65536);
    out.resize(e.secondOutput(5.25, out.data(), out.size()));
    bool tracker = false;
    for (auto& p : check::validFrames(out)) {
        if (p[0] != 4)
            continue;
        tracker = true;
        ASSERT_EQ(p[7], 12);
        for (int c = 0; c < 12; ++c) {
            int prn = p[8 + c * 15];
            EXPECT_GE(prn, 0);
            EXPECT_LE(prn, 32) << "channel " << c;
        }
    }
    EXPECT_TRUE(tracker);
}

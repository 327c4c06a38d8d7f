// Times to fix after restarts with the full acquisition model: drawn within the configured
// range (scaled for speed), the satellites gone and found again, 2D before 3D, and the
// report of what happened.
#include "receiver_engine.h"
#include "sim_options.h"
#include "stream_checker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

struct Epoch {
    int quality = -1;  // GGA
    int gsaMode = 0;
    int listed = 0;   // satellites in the GSV groups
    int tracked = 0;  // of them with a level
};

Epoch epochAt(ReceiverEngine& e, double t)
{
    std::vector<uint8_t> out(65536);
    out.resize(e.secondOutput(t, out.data(), out.size()));
    Epoch ep;
    for (const std::string& line : check::validSentences(out)) {
        auto f = check::fieldsOf(line);
        std::string type = f[0].substr(2);
        if (type == "GGA")
            ep.quality = std::stoi(f[6]);
        else if (type == "GSA" && ep.gsaMode == 0)
            ep.gsaMode = std::stoi(f[2]);
        else if (type == "GSV")
            for (size_t k = 4; k + 3 < f.size(); k += 4) {
                ++ep.listed;
                ep.tracked += f[k + 3].empty() ? 0 : 1;
            }
    }
    return ep;
}

void command(ReceiverEngine& e, const char* body, double t)
{
    unsigned char sum = 0;
    for (const char* p = body; *p; ++p)
        sum ^= static_cast<unsigned char>(*p);
    char line[64];
    int n = std::snprintf(line, sizeof line, "$%s*%02X\r\n", body, sum);
    ReceiverCommand c;
    ASSERT_TRUE(recogniseNmeaCommand(line, static_cast<size_t>(n), c)) << line;
    uint8_t answer[256];
    e.handle(c, t, answer, sizeof answer);
}

}  // namespace

// For each kind, at a twentieth of real time and over several seeds: the fix is lost at
// once, the satellites come back one by one, the first (2D) fix falls in the configured
// range, the 3D fix follows 1-3 scaled seconds later, and the report agrees.
TEST(SimRestartTiming, FixTimesWithinTheConfiguredRange)
{
    const double scale = 0.05, step = 0.01;
    struct Case {
        const char* command;
        RestartKind kind;
        double low, high;
        bool listedWithoutSignal;  // the sky stays listed (hot, warm)
        const char* name;
    } cases[] = {
        {"PMTK101", RestartKind::Hot, 1, 2, true, "Hot"},
        {"PMTK102", RestartKind::Warm, 25, 35, true, "Warm"},
        {"PMTK103", RestartKind::Cold, 35, 60, false, "Cold"},
        {"PMTK104", RestartKind::Factory, 60, 90, false, "Factory"},
    };
    for (const Case& c : cases) {
        std::set<long> distinct;
        for (int seed = 1; seed <= 5; ++seed) {
            std::string what = std::string(c.command) + " seed " + std::to_string(seed);
            ReceiverEngine e(settingsFrom({"--modern", "--realistic-ttff", "--time-scale", "0.05",
                                           "--seed", std::to_string(seed)}));
            ASSERT_EQ(epochAt(e, 8).quality, 1) << what;
            const double t0 = 10.3;
            command(e, c.command, t0);
            Epoch first = epochAt(e, t0);
            EXPECT_EQ(first.quality, 0) << what << ": the fix goes with the restart";
            EXPECT_EQ(first.tracked, 0) << what;
            EXPECT_EQ(first.listed > 0, c.listedWithoutSignal) << what;
            double fix2d = -1, fix3d = -1;
            int lastTracked = 0;
            for (double t = t0 + step; t < t0 + c.high * scale + 4 * scale + 1; t += step) {
                Epoch ep = epochAt(e, t);
                if (fix2d < 0) {
                    EXPECT_GE(ep.tracked, lastTracked) << what << " at " << t - t0;
                    lastTracked = ep.tracked;
                }
                if (ep.quality == 1 && fix2d < 0) {
                    fix2d = t - t0;
                    EXPECT_EQ(ep.gsaMode, 2) << what << ": a 2D fix first";
                    EXPECT_EQ(ep.tracked, ep.listed) << what << ": all found by the fix";
                }
                if (ep.gsaMode == 3 && fix3d < 0)
                    fix3d = t - t0;
            }
            EXPECT_GE(fix2d, c.low * scale) << what;
            EXPECT_LE(fix2d, c.high * scale + step) << what;
            EXPECT_GE(fix3d - fix2d, 1 * scale - step) << what;
            EXPECT_LE(fix3d - fix2d, 3 * scale + step) << what;
            distinct.insert(std::lround(fix2d / step));

            RestartKind kind;
            double planned, fixAfter, fix3dAfter;
            ASSERT_TRUE(e.restartReport(kind, planned, fixAfter, fix3dAfter));
            EXPECT_EQ(kind, c.kind);
            EXPECT_NEAR(fixAfter, fix2d, step / 2) << what;
            EXPECT_NEAR(fix3dAfter, fix3d, step / 2) << what;
            EXPECT_NEAR(planned, fix2d, step + 1e-9) << what;
            std::string event = e.lastEvent();
            EXPECT_EQ(event.rfind(std::string(c.name) + " start: fix in ", 0), 0u) << event;
            EXPECT_NE(event.find("(3D "), std::string::npos) << event;
        }
        EXPECT_GE(distinct.size(), 3u) << c.command << ": the times vary with the seed";
    }
}

// The same seed gives the same times; out of a tunnel the model reacquires like a hot start.
TEST(SimRestartTiming, RepeatableAndHotAfterATunnel)
{
    auto fixTime = [](ReceiverEngine& e, double from) {
        for (double t = from; t < from + 10; t += 0.01)
            if (epochAt(e, t).quality == 1)
                return t - from;
        return -1.0;
    };
    std::vector<std::string> args = {"--ttff", "1-2,25-35,35-60,60-90", "--time-scale", "0.1"};
    ReceiverEngine a(settingsFrom(args)), b(settingsFrom(args));
    command(a, "PMTK103", 5);
    command(b, "PMTK103", 5);
    double ta = fixTime(a, 5.01), tb = fixTime(b, 5.01);
    EXPECT_EQ(ta, tb);
    EXPECT_GE(ta, 3.5 - 0.01);
    EXPECT_LE(ta, 6.0 + 0.01);

    a.toggleSignalBlocked(20);
    EXPECT_EQ(epochAt(a, 20.5).quality, 0);
    EXPECT_EQ(epochAt(a, 20.5).tracked, 0) << "no signal in the tunnel";
    a.toggleSignalBlocked(21);
    double back = fixTime(a, 21.01);
    EXPECT_GE(back, 0.1 - 0.02);
    EXPECT_LE(back, 0.2 + 0.02);
}

// Without the model a restart still reports its time to fix, in the fixed time it always
// took; the options that turn the model on, and bad ones.
TEST(SimRestartTiming, OptionsAndTheSimpleReport)
{
    ReceiverSettings plain = settingsFrom({"--ttff", "2,5,9,13"});
    EXPECT_FALSE(plain.timing.staged);
    ReceiverEngine e(plain);
    epochAt(e, 3);
    command(e, "PMTK103", 10);
    for (int t = 11; t <= 20; ++t)
        epochAt(e, t);
    EXPECT_STREQ(e.lastEvent(), "Cold start: fix in 9.0 s");

    struct Case {
        std::vector<std::string> args;
        bool staged;
        double coldLow, coldHigh, scale;
    } cases[] = {
        {{"--realistic-ttff"}, true, 35, 60, 1},
        {{"--ttff", "1,2,30,40", "--ttff-spread", "10"}, true, 27, 33, 1},
        {{"--ttff", "1,2,30-45,40", "--time-scale", "0.5"}, true, 30, 45, 0.5},
        {{"--time-scale", "0.2"}, true, 30, 30, 0.2},
        {{"--ttff", "1,2,30,40"}, false, 30, 30, 1},
    };
    for (const Case& c : cases) {
        ReceiverSettings s = settingsFrom(c.args);
        EXPECT_EQ(s.timing.staged, c.staged) << c.args[0];
        if (!c.staged)
            continue;
        EXPECT_DOUBLE_EQ(s.timing.low[2], c.coldLow) << c.args[0];
        EXPECT_DOUBLE_EQ(s.timing.high[2], c.coldHigh) << c.args[0];
        EXPECT_DOUBLE_EQ(s.timing.timeScale, c.scale) << c.args[0];
    }
    for (std::vector<std::string> bad : {std::vector<std::string>{"--ttff", "1,2,9-3,4"},
                                         {"--ttff", "1,2,3,4,5"},
                                         {"--ttff-spread", "100"},
                                         {"--time-scale", "0"},
                                         {"--seed", "0"}}) {
        std::vector<char*> argv{const_cast<char*>("receiver-sim")};
        for (auto& a : bad)
            argv.push_back(a.data());
        SimOptions o;
        std::string error;
        EXPECT_FALSE(parseOptions(static_cast<int>(argv.size()), argv.data(), o, error))
            << bad[0] << " " << bad[1];
    }
}

// Faults a receiver shows when told to switch protocol or rate, as a program that checks
// its switches meets them: each one's effect second by second, and the replug.
#include "receiver_engine.h"
#include "stream_checker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Second {
    LineProtocol protocol;
    uint32_t baud;
    size_t sentences, frames, bytes;
    bool startBytes;  // a '$' or 0xA0 anywhere

    std::string text() const
    {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s %u: %zu sentences %zu frames of %zu bytes",
                      protocol == LineProtocol::Nmea ? "NMEA" : "SiRF", baud, sentences, frames,
                      bytes);
        return buf;
    }
};

// One second of the receiver as the simulator's loop runs it: time passes, a change whose
// acknowledgement has gone out is applied, the second's output is read.
Second runSecond(ReceiverEngine& e, double t)
{
    e.advance(t);
    if (e.lineChangePending())
        e.applyLineChange();
    std::vector<uint8_t> out(16384);
    out.resize(e.secondOutput(t, out.data(), out.size()));
    bool start =
        std::any_of(out.begin(), out.end(), [](uint8_t b) { return b == '$' || b == 0xA0; });
    return {
        e.protocol(), e.baud(), check::validSentences(out).size(), check::validFrames(out).size(),
        out.size(),   start};
}

ReceiverSettings nmea9600(SwitchFaults faults)
{
    ReceiverSettings s;
    s.baud = 9600;
    s.timeToFix[0] = 1;
    s.startUnixSeconds = 1240489519;
    s.faults = faults;
    return s;
}

void sendNmea(ReceiverEngine& e, const char* line, double t)
{
    ReceiverCommand c;
    ASSERT_TRUE(recogniseNmeaCommand(line, std::strlen(line), c)) << line;
    uint8_t answer[512];
    e.handle(c, t, answer, sizeof answer);
}

const char* const kToSirf38400 = "$PSRF100,0,38400,8,1,0*3C\r\n";

SwitchFaults faults(bool ignore, bool baudOnly, double delay, bool garbage, bool forget)
{
    SwitchFaults f;
    f.ignoreSwitch = ignore;
    f.baudOnly = baudOnly;
    f.delaySeconds = delay;
    f.garbageAfterSwitch = garbage;
    f.forgetOnReplug = forget;
    return f;
}

}  // namespace

// NMEA 9600 told to go to SiRF 38400 at t=3.5, replugged at t=7.5: what each second carries.
TEST(SimSwitchFaults, EachFaultShowsOnTheLine)
{
    using P = LineProtocol;
    struct Expect {
        P protocol;
        uint32_t baud;
        bool valid;  // sentences or frames of that protocol, else noise
    };
    struct Case {
        const char* name;
        SwitchFaults faults;
        Expect at[5];  // t = 4, 5, 6, 7 (before the replug), 8 (after)
        const char* stateBeforeReplug;
    } cases[] = {
        {"none",
         {},
         {{P::Sirf, 38400, true},
          {P::Sirf, 38400, true},
          {P::Sirf, 38400, true},
          {P::Sirf, 38400, true},
          {P::Sirf, 38400, true}},
         "done"},
        {"ignore-switch",
         faults(true, false, 0, false, false),
         {{P::Nmea, 9600, true},
          {P::Nmea, 9600, true},
          {P::Nmea, 9600, true},
          {P::Nmea, 9600, true},
          {P::Nmea, 9600, true}},
         "ignored"},
        {"baud-only",
         faults(false, true, 0, false, false),
         {{P::Nmea, 38400, true},
          {P::Nmea, 38400, true},
          {P::Nmea, 38400, true},
          {P::Nmea, 38400, true},
          {P::Nmea, 38400, true}},
         "baud-only"},
        {"delay=2",
         faults(false, false, 2, false, false),
         {{P::Nmea, 9600, true},
          {P::Nmea, 9600, true},
          {P::Sirf, 38400, true},
          {P::Sirf, 38400, true},
          {P::Sirf, 38400, true}},
         "done"},
        {"garbage",
         faults(false, false, 0, true, false),
         {{P::Sirf, 38400, false},
          {P::Sirf, 38400, false},
          {P::Sirf, 38400, false},
          {P::Sirf, 38400, false},
          {P::Sirf, 38400, true}},
         "garbage"},
        {"forget-on-replug",
         faults(false, false, 0, false, true),
         {{P::Sirf, 38400, true},
          {P::Sirf, 38400, true},
          {P::Sirf, 38400, true},
          {P::Sirf, 38400, true},
          {P::Nmea, 9600, true}},
         "done"},
        {"garbage,forget-on-replug",
         faults(false, false, 0, true, true),
         {{P::Sirf, 38400, false},
          {P::Sirf, 38400, false},
          {P::Sirf, 38400, false},
          {P::Sirf, 38400, false},
          {P::Nmea, 9600, true}},
         "garbage"},
    };
    for (const Case& c : cases) {
        ReceiverEngine e(nmea9600(c.faults));
        runSecond(e, 3);
        sendNmea(e, kToSirf38400, 3.5);
        for (int i = 0; i < 5; ++i) {
            double t = 4 + i;
            if (i == 4) {
                EXPECT_STREQ(e.switchState(), c.stateBeforeReplug) << c.name;
                e.replug(7.5);
                EXPECT_NE(std::string(e.lastEvent()).find("replugged"), std::string::npos);
            }
            Second s = runSecond(e, t);
            const Expect& x = c.at[i];
            std::string what = std::string(c.name) + " t=" + std::to_string(t) + ": " + s.text();
            EXPECT_EQ(s.protocol, x.protocol) << what;
            EXPECT_EQ(s.baud, x.baud) << what;
            EXPECT_GT(s.bytes, 0u) << what << ": the receiver is never silent here";
            size_t units = x.protocol == P::Nmea ? s.sentences : s.frames;
            if (x.valid) {
                EXPECT_GT(units, 2u) << what;
            } else {
                EXPECT_EQ(s.sentences + s.frames, 0u) << what;
                EXPECT_FALSE(s.startBytes) << what << ": noise holds no start byte";
            }
        }
    }
}

// A SiRF receiver ignoring message 134 still acknowledges it; one that takes only the rate
// of message 129 stays in SiRF at the new rate.
TEST(SimSwitchFaults, BinaryCommandsMeetTheFaultsToo)
{
    ReceiverSettings settings = nmea9600(faults(true, false, 0, false, false));
    settings.protocol = LineProtocol::Sirf;
    settings.baud = 38400;
    ReceiverEngine ignoring(settings);
    runSecond(ignoring, 3);
    ReceiverCommand c;
    const uint8_t to57600[] = {134, 0, 0, 0xE1, 0x00, 8, 1, 0, 0};
    recogniseSirfCommand(to57600, sizeof to57600, c);
    std::vector<uint8_t> answer(512);
    answer.resize(ignoring.handle(c, 3.5, answer.data(), answer.size()));
    auto frames = check::validFrames(answer);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], (std::vector<uint8_t>{11, 134}));
    EXPECT_EQ(runSecond(ignoring, 4).baud, 38400u);
    EXPECT_STREQ(ignoring.switchState(), "ignored");

    settings.faults = faults(false, true, 0, false, false);
    ReceiverEngine rateOnly(settings);
    runSecond(rateOnly, 3);
    std::vector<uint8_t> toNmea = {129, 2};
    for (int i = 0; i < 10; ++i)
        toNmea.insert(toNmea.end(), {1, 1});
    toNmea.insert(toNmea.end(), {0x12, 0xC0});  // 4800
    recogniseSirfCommand(toNmea.data(), toNmea.size(), c);
    rateOnly.handle(c, 3.5, answer.data(), 512);
    Second s = runSecond(rateOnly, 4);
    EXPECT_EQ(s.protocol, LineProtocol::Sirf) << s.text();
    EXPECT_EQ(s.baud, 4800u) << s.text();
    EXPECT_GT(s.frames, 0u);
}

// A replug without faults is a hot start at the setting the receiver had: it announces
// itself again and keeps its fix's data.
TEST(SimSwitchFaults, PlainReplugKeepsTheSetting)
{
    ReceiverEngine e(nmea9600({}));
    runSecond(e, 3);
    sendNmea(e, "$PSRF100,1,38400,8,1,0*3D\r\n", 3.5);
    runSecond(e, 4);
    ASSERT_EQ(e.baud(), 38400u);
    e.replug(5.5);
    EXPECT_STREQ(e.switchState(), "replug-kept");
    std::vector<uint8_t> out(16384);
    out.resize(e.secondOutput(6, out.data(), out.size()));
    auto lines = check::validSentences(out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("$PSRF150,1*", 0), 0u) << "ready again after the power cycle";
    EXPECT_EQ(e.baud(), 38400u);
}

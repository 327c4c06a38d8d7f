// "Auto" against the receiver simulator at whatever rate with_receiver_sim.sh gave it:
// Pelorin, set to "Auto" with no rate remembered, finds the receiver's rate within 10 s
// without asking, keeps the line at it and remembers it; the next start with that rate
// remembered finds it again at once. Run once per simulator rate.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e_files.h"
#include "program_faces.h"
#include "simulator_files.h"

namespace {

// The simulator's own line rate, from its status lines ("... rate=38400 program=...").
unsigned receiverRate(const SimulatorFiles& sim)
{
    for (const std::string& line : sim.statusLines()) {
        const size_t at = line.find(" rate=");
        if (at != std::string::npos)
            return static_cast<unsigned>(std::strtoul(line.c_str() + at + 6, nullptr, 10));
    }
    return 0;
}

std::string autoIni(const std::string& port, unsigned remembered)
{
    std::string ini = "[Pelorin]\r\nPort=" + port + "\r\nProtocol=NMEA\r\nBaudRate=Auto\r\n";
    if (remembered != 0)
        ini += "AutoBaudRate=" + std::to_string(remembered) + "\r\n";
    return ini + "DeviceID=29456\r\n";
}

class AutoBaud : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << "run this test through with_receiver_sim.sh";
        ASSERT_TRUE(waitUntil([&] { return receiverRate(sim) != 0; }, 5000)) << sim.lastStatus();
        rate = receiverRate(sim);
    }

    // Connects and returns the milliseconds until a whole GGA reached the log, or -1.
    long connectAndTimeFirstSentence(PelorinSession& pelorin)
    {
        if (!pelorin.up() || !pelorin.waitForFixLamp(FixLamp::Closed, 5000))
            return -1;
        const DWORD start = GetTickCount();
        pelorin.command(kPelorinConnect);
        if (pelorin.waitForLogLine(L"$GPGGA,", 15000).empty())
            return -1;
        return static_cast<long>(GetTickCount() - start);
    }

    SimulatorFiles sim;
    unsigned rate = 0;
};

TEST_F(AutoBaud, FindsTheReceiversRateAndRemembersIt)
{
    // A rate remembered from another receiver is tried first and left again.
    const unsigned others[] = {4800, 115200};
    const unsigned stale = others[0] == rate ? others[1] : others[0];
    struct Case {
        unsigned remembered;
        const char* what;
    };
    const Case cases[] = {{0, "nothing remembered"},
                          {stale, "another rate remembered"},
                          {rate, "this rate remembered"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PelorinSession pelorin(autoIni(sim.comName(), c.remembered));
        const long found = connectAndTimeFirstSentence(pelorin);
        ASSERT_GE(found, 0) << "no GGA logged; simulator: " << sim.lastStatus()
                            << "; other windows: "
                            << narrow(pelorin.program().otherWindowCaptions());
        EXPECT_LE(found, 10000) << "the hunt took too long";
        // Locked: the line stays at the receiver's rate, no port dialog, data keeps coming.
        const size_t mark = sim.statusLineCount();
        const std::string program = "program=" + std::to_string(rate);
        EXPECT_GE(sim.waitForStatus(mark, {program, "data"}, 4000), 0) << sim.lastStatus();
        EXPECT_GE(sim.waitForStatus(sim.statusLineCount(), {program}, 4000), 0) << sim.lastStatus();
        EXPECT_TRUE(pelorin.waitForFixLamp(FixLamp::Fix, 10000)) << fixLampName(pelorin.fixLamp());
        EXPECT_EQ(pelorin.program().otherWindowCaptions(), L"") << "the port dialog came up";

        DWORD exitCode = 1;
        ASSERT_TRUE(pelorin.exitAndWait(10000, &exitCode));
        EXPECT_EQ(exitCode, 0u);
        EXPECT_EQ(iniValue(pelorin.iniPath(), L"BaudRate"), L"Auto");
        EXPECT_EQ(iniValue(pelorin.iniPath(), L"AutoBaudRate"), std::to_wstring(rate));
        EXPECT_EQ(sim.received(), "") << "the hunt sent something to the receiver";
    }
}

}  // namespace

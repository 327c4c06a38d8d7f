// Pelorin on a line too slow for its receiver: the simulator's multi-GNSS receiver at 4800
// baud, whose second (about 1,800 bytes) the line cuts each time. Run through
// with_receiver_sim.sh, which owns the simulator.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "program_faces.h"
#include "remote_window.h"
#include "simulator_files.h"

// After a few epochs the status box's tooltip names the slow line, the share of epochs
// cut and the rate that carries the receiver's whole second.
TEST(SlowLine, PelorinNamesTheSlowLineAndTheRate)
{
    SimulatorFiles sim;
    ASSERT_TRUE(sim.ok()) << "run this test through with_receiver_sim.sh";
    PelorinSession pelorin(pelorinIni(sim.comName(), 4800, kDeviceIdSirf), L"slowline");
    ASSERT_TRUE(pelorin.up()) << "no main window";
    ASSERT_TRUE(pelorin.waitForFixLamp(FixLamp::Closed, 5000)) << fixLampName(pelorin.fixLamp());
    pelorin.command(kPelorinConnect);
    ASSERT_FALSE(pelorin.waitForLogLine(L"$GNGGA,", 10000).empty())
        << "no GGA in the sentence log; simulator: " << sim.lastStatus();

    const std::wstring said = L"line too slow for this receiver's output: ";
    std::wstring tip;
    // Five epochs of two seconds each at this rate, and the one-second refresh.
    EXPECT_TRUE(waitUntil(
        [&] {
            tip = toolTipText(pelorin.program().process(), pelorin.window(), kPelorinStatusTip);
            return tip.rfind(said, 0) == 0;
        },
        20000))
        << "the status box's tip: \"" << narrow(tip) << "\"; simulator: " << sim.lastStatus();
    EXPECT_NE(tip.find(L"% of epochs cut, use 38400"), std::wstring::npos) << narrow(tip);
    // The cut share is a whole percentage of the last epochs, and most of them are cut.
    const size_t number = said.size();
    const int percent = _wtoi(tip.c_str() + number);
    EXPECT_GE(percent, 50) << narrow(tip);
    EXPECT_LE(percent, 100) << narrow(tip);

    DWORD exitCode = 1;
    ASSERT_TRUE(pelorin.exitAndWait(10000, &exitCode));
    EXPECT_EQ(exitCode, 0u);
}

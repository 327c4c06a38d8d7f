// Pelorin on a line too slow for its receiver: the simulator's multi-GNSS receiver at 4800
// baud, whose second (about 1,800 bytes) the line cuts each time. Run through
// with_receiver_sim.sh, which owns the simulator.
#include <gtest/gtest.h>

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "program_faces.h"
#include "remote_window.h"
#include "simulator_files.h"

namespace {

// "3D fix  8/12 used  alt 545.4 m": the counts used and in view; false when the line has none.
bool usedAndInView(const std::wstring& fixLine, int& used, int& inView)
{
    const size_t slash = fixLine.find(L'/');
    if (slash == std::wstring::npos || fixLine.find(L" used", slash) == std::wstring::npos)
        return false;
    size_t first = slash;
    while (first > 0 && iswdigit(fixLine[first - 1]))
        --first;
    if (first == slash)
        return false;
    used = _wtoi(fixLine.c_str() + first);
    wchar_t* end = nullptr;
    inView = static_cast<int>(std::wcstol(fixLine.c_str() + slash + 1, &end, 10));
    return end != fixLine.c_str() + slash + 1;
}

}  // namespace

// After a few epochs the status box's tooltip names the slow line, the share of epochs
// cut and the rate that carries the receiver's whole second. All the while the fix line
// never counts more satellites used than in view, though the line loses some of the lists.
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
    std::vector<std::wstring> fixLines;  // each new one the fix line's tip showed
    std::vector<std::wstring> overCounted;
    const auto readFixLine = [&] {
        const std::wstring line =
            toolTipText(pelorin.program().process(), pelorin.window(), kPelorinFixLineTip);
        if (line.empty() || (!fixLines.empty() && fixLines.back() == line))
            return;
        fixLines.push_back(line);
        int used = 0, inView = 0;
        if (usedAndInView(line, used, inView) && used > inView)
            overCounted.push_back(line);
    };
    // Five epochs of two seconds each at this rate, and the one-second refresh.
    EXPECT_TRUE(waitUntil(
        [&] {
            readFixLine();
            tip = toolTipText(pelorin.program().process(), pelorin.window(), kPelorinStatusTip);
            return tip.rfind(said, 0) == 0;
        },
        20000))
        << "the status box's tip: \"" << narrow(tip) << "\"; simulator: " << sim.lastStatus();
    // Two more epochs of the cut output, the sky built from what got through.
    waitUntil(
        [&] {
            readFixLine();
            return false;
        },
        4000);
    int used = 0, inView = 0;
    ASSERT_FALSE(fixLines.empty()) << "the fix line's tip never showed";
    EXPECT_TRUE(usedAndInView(fixLines.back(), used, inView) && inView > 0)
        << "no satellites in view on the fix line: \"" << narrow(fixLines.back()) << "\"";
    for (const std::wstring& line : overCounted)
        ADD_FAILURE() << "more used than in view: \"" << narrow(line) << "\"";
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

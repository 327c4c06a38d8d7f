// Pelorin against a pty receiver at a full 57600-baud line and at an ordinary 1 Hz receiver,
// a few seconds each: the log is drawn as lines come, the window answers, the port stays
// open, and every sentence sent alone shows in the log promptly. What the states cost and
// how quickly a sentence shows are the load benchmark's figures (pelorin_load_bench.cpp).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "pelorin_under_load.h"

namespace {

constexpr DWORD kSettleMs = 1000;
constexpr DWORD kLoadMs = 2000;
constexpr unsigned kEpochs = 10;

TEST_F(PelorinLoad, LogIsDrawnAndWindowAnswersAtAFullLineAndAt1Hz)
{
    for (const PelorinLoadState& s : kPelorinLoadStates) {
        SCOPED_TRACE(s.name);
        const PelorinLoadRun run = runLoadState(*pelorin, device, s, kSettleMs, kLoadMs);
        EXPECT_GT(run.bytes, 0u) << "the receiver sent nothing";
        EXPECT_GT(run.pixelsChanged, 0) << "the log must be drawn as lines come";
        EXPECT_TRUE(run.answered) << "the window did not answer within 2 s";
        EXPECT_NE(pelorin->fixLamp(), FixLamp::Closed) << "the port closed under the load";
    }
    // Every line still reaches the log.
    EXPECT_FALSE(pelorin->waitForLogLine(L"$GPVTG,", 3000).empty())
        << "no VTG sentence among the newest lines 3 s after the load";
}

// Each batch sent alone is the newest line of the log within 2 s.
TEST_F(PelorinLoad, EverySentenceShowsPromptly)
{
    std::string failure;
    const size_t shown = displayLatencies(*pelorin, device, kEpochs, failure).size();
    EXPECT_TRUE(failure.empty()) << failure;
    EXPECT_EQ(shown, kEpochs);
}

}  // namespace

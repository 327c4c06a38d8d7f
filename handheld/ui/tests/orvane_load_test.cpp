// Orvane.exe against a pty receiver at a full 57600-baud line and at an ordinary 1 Hz
// receiver, in each protocol, for a few seconds each: it keeps decoding what it gets, its
// window keeps answering and it ends when told to. What each state costs is the CPU
// benchmark's business (orvane_cpu_bench.cpp).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "orvane_under_load.h"
#include "test_texts.h"

namespace {

constexpr DWORD kFirstFixLimitMs = 10000;  // detection at the configured rate, then a fix
constexpr DWORD kLoadMs = 2000;            // each state's load before its checks
constexpr DWORD kNewTimeLimitMs = 10000;
constexpr DWORD kAnswerLimitMs = 2000;
constexpr DWORD kExitLimitMs = 15000;

class OrvaneLoad : public OrvaneUnderLoadTest {};

TEST_P(OrvaneLoad, KeepsDecodingAnsweringAndEndsWhenTold)
{
    const OrvaneLoadState& state = GetParam();

    int second = 0;
    feedReceiver(device, state, kFirstFixLimitMs, second,
                 [&] { return !orvane->timeShown().empty(); });
    const std::wstring first = orvane->timeShown();
    ASSERT_FALSE(first.empty()) << "no time shown " << kFirstFixLimitMs / 1000
                                << " s after connecting: the receiver was not found or decoded";

    feedReceiver(device, state, kLoadMs, second);
    feedReceiver(device, state, kNewTimeLimitMs, second,
                 [&] { return orvane->timeShown() != first; });
    EXPECT_NE(orvane->timeShown(), first)
        << "the time shown stayed at " << narrow(first) << " under the load: decoding stopped";
    EXPECT_TRUE(orvane->answers(kAnswerLimitMs))
        << "the window did not answer within " << kAnswerLimitMs << " ms";

    DWORD exitCode = 1;
    ASSERT_TRUE(orvane->exitAndWait(kExitLimitMs, &exitCode))
        << "the exit command did not end the program within " << kExitLimitMs / 1000 << " s";
    EXPECT_EQ(exitCode, 0u);
}

INSTANTIATE_TEST_SUITE_P(States, OrvaneLoad, ::testing::ValuesIn(kOrvaneLoadStates),
                         [](const ::testing::TestParamInfo<OrvaneLoadState>& info) {
                             return std::string(info.param.key);
                         });

}  // namespace

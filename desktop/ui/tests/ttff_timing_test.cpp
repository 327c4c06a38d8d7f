// Pelorin's restart timing inside the program: the tracker's hooks sit in front of the
// dashboard's without changing what the dashboard shows, and the readout follows the
// receiver from the restart to its fix.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app_state.h"
#include "dashboard_hooks.h"
#include "ttff_timing.h"
#include "ui_test_support.h"

namespace {

// The program's ticks stand still unless a test moves them: the times are exact.

std::string sentence(const char* body)
{
    unsigned sum = 0;
    for (const char* c = body; *c; ++c)
        sum ^= static_cast<unsigned char>(*c);
    char text[128];
    std::snprintf(text, sizeof text, "$%s*%02X\r\n", body, sum);
    return text;
}

const char kFixGga[] = "GPGGA,073000.000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
const char kNoFixGga[] = "GPGGA,073001.000,,,,,0,00,,,M,,M,,";
const char kFix3dGsa[] = "GPGSA,A,3,04,05,09,12,,,,,,,,,2.5,1.3,2.1";
const char kNoFixGsa[] = "GPGSA,A,1,,,,,,,,,,,,,,,";
const char kTrackedGsv[] = "GPGSV,1,1,04,04,40,083,46,05,30,120,44,09,20,200,00,12,10,300,38";
const char kSilentGsv[] = "GPGSV,1,1,02,04,40,083,00,05,30,120,00";
const char kDatedRmc[] = "GPRMC,073000.000,A,4807.038,N,01131.000,E,0.0,45.0,241226,,,A";

void receive(std::initializer_list<const char*> bodies)
{
    for (const char* body : bodies) {
        const std::string line = sentence(body);
        decoder.feed(reinterpret_cast<const uint8_t*>(line.data()),
                     static_cast<uint32_t>(line.size()));
        while (decoder.poll()) {
        }
    }
    serviceTtff();
}

std::string readout()
{
    std::string text;
    for (const wchar_t* c = dashboard.ttffText; *c; ++c)
        text += static_cast<char>(*c);
    return text;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

class PelorinTtff : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        holdProgramTicks(900000);
        ttffTracker = TtffTracker{};
        registerHooks();
        registerHooks();  // twice, as a restarted session would: each hook still runs once
        receive({kNoFixGga, kNoFixGsa});
    }
    void restart(uint8_t mode)
    {
        noteCommandWritten();
        beginRestartTiming(mode);
    }
};

// The dashboard gets exactly what it got before the tracker sat in front of its hooks.
TEST_F(PelorinTtff, DashboardHooksStillRun)
{
    receive({kTrackedGsv, kFixGga});
    EXPECT_TRUE(dashboard.fixValid);
    EXPECT_DOUBLE_EQ(dashboard.latitude, 4807.038);
    EXPECT_EQ(dashboard.satellites.satellitesInView, 4);
    EXPECT_EQ(dashboard.satellites.slots[0].snr, 46);
    receive({kNoFixGga});
    EXPECT_FALSE(dashboard.fixValid);
    EXPECT_EQ(readout(), "") << "no restart was sent: no readout";
}

TEST_F(PelorinTtff, ColdStartReadoutRunsThenShowsTheFix)
{
    restart(RestartModeCold);
    EXPECT_TRUE(startsWith(readout(), "Cold start: waiting for first fix... 0.0")) << readout();
    EXPECT_NE(readout().find("waiting for first fix..."), std::string::npos) << readout();
    advanceProgramTicks(2000);
    receive({kSilentGsv, kNoFixGga});
    EXPECT_TRUE(ttffTracker.running());
    advanceProgramTicks(32200);
    receive({kTrackedGsv, kFix3dGsa, kFixGga, kDatedRmc});
    EXPECT_FALSE(ttffTracker.running()) << readout();
    EXPECT_TRUE(startsWith(readout(), "Cold start: first fix 34.2 s")) << readout();
    EXPECT_NE(readout().find("(3D "), std::string::npos) << readout();
    const TrialResult& trial = ttffTracker.current();
    EXPECT_EQ(trial.outcome, TrialOutcome::Fixed);
    for (int m = 0; m < kTtffMilestoneCount; ++m)
        EXPECT_NE(trial.milestoneMs[m], kMilestoneNotReached) << "milestone " << m;
    EXPECT_EQ(trial.satellitesUsedAtFix, 4) << "from the GSA, the first report with a fix";
    EXPECT_DOUBLE_EQ(trial.hdopAtFix, 1.3);
}

// A fix present at the restart counts only after it was lost.
TEST_F(PelorinTtff, FixHeldAtTheRestartWaitsForItsLoss)
{
    receive({kFix3dGsa, kFixGga});
    restart(RestartModeHot);
    EXPECT_NE(readout().find("old fix still reported"), std::string::npos) << readout();
    receive({kFix3dGsa, kFixGga});
    EXPECT_EQ(ttffTracker.current().milestoneMs[MilestoneFirstFix], kMilestoneNotReached);
    receive({kNoFixGsa, kNoFixGga, kTrackedGsv, kFix3dGsa, kFixGga, kDatedRmc});
    EXPECT_FALSE(ttffTracker.running());
    EXPECT_EQ(ttffTracker.current().outcome, TrialOutcome::Fixed);
    EXPECT_TRUE(ttffTracker.current().fixPresentAtStart);
    EXPECT_TRUE(startsWith(readout(), "Hot start: first fix ")) << readout();
}

// Satellites tracked at the restart: the report still on its way from before it does not
// count, nor does the program emptying its own satellite displays after a cold start.
TEST_F(PelorinTtff, SatellitesFromBeforeTheRestartDoNotCount)
{
    receive({kTrackedGsv});
    restart(RestartModeCold);
    const GsvData empty{};
    decoder.onGsv(&empty);
    receive({kTrackedGsv});
    EXPECT_EQ(ttffTracker.current().milestoneMs[MilestoneFirstTracked], kMilestoneNotReached);
    receive({kSilentGsv, kTrackedGsv});
    EXPECT_NE(ttffTracker.current().milestoneMs[MilestoneFirstTracked], kMilestoneNotReached);
}

TEST_F(PelorinTtff, NothingIsTimedWithoutAnOpenPortOrAKnownRestart)
{
    EXPECT_FALSE(sendTimedRestart(TtffRestartKind::Cold));
    EXPECT_FALSE(ttffTracker.hasTrial());
    restart(0x03);  // no restart mode
    EXPECT_FALSE(ttffTracker.hasTrial());
    EXPECT_EQ(readout(), "");
}

}  // namespace

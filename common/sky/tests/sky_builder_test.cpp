// The one sky builder of both programs, driven directly: positions, signals, whole groups
// held per (talker, signal), used lists, capacity. Each program's own tests drive it
// through its decoder (epochs, talkers, numbering).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sky_builder.h"

namespace {

constexpr int32_t kEmpty = SkyBuilder::kNoValue;

struct Entry {
    GnssSystem system;
    uint16_t number;
    int32_t elevation;
    int32_t azimuth;
    int32_t snr;
};

// One step of a receiver: a GSV message, a GSA, or the end of an epoch.
struct Step {
    enum Kind { Gsv, Gsa, Finish } kind;
    const char* talker = "GP";
    uint8_t signalId = 0;
    uint8_t message = 1;
    uint8_t total = 1;
    std::vector<Entry> entries = {};
    GnssSystem usedSystem = GnssSystem::Gps;
    std::vector<uint16_t> used = {};
};

Step gsv(const char* talker, uint8_t signalId, uint8_t message, uint8_t total,
         std::vector<Entry> entries)
{
    Step step{Step::Gsv};
    step.talker = talker;
    step.signalId = signalId;
    step.message = message;
    step.total = total;
    step.entries = std::move(entries);
    return step;
}

Step gsa(GnssSystem system, std::vector<uint16_t> used)
{
    Step step{Step::Gsa};
    step.usedSystem = system;
    step.used = std::move(used);
    return step;
}

Step finish()
{
    return Step{Step::Finish};
}

Entry gps(uint16_t number, int32_t snr = 30)
{
    return Entry{GnssSystem::Gps, number, 45, 100, snr};
}

Entry glonass(uint16_t number, int32_t snr = 30)
{
    return Entry{GnssSystem::Glonass, number, 30, 200, snr};
}

// "G5 u 30 [1:30 8:40]": letter, number, status (u used, t tracked, v in view), SNR and
// each signal; "p" after the number when the position is not known.
std::string entryText(const SkySatellite& s)
{
    std::string text = std::string(1, gnssSystemLetter(s.system)) + std::to_string(s.number);
    if (!s.positionKnown)
        text += " p";
    text += s.status == SatelliteStatusUsed      ? " u "
            : s.status == SatelliteStatusTracked ? " t "
                                                 : " v ";
    text += std::to_string(s.snr) + " [";
    for (int i = 0; i < s.signalCount; ++i)
        text += (i ? " " : "") + std::to_string(s.signals[i].signalId) + ":" +
                std::to_string(s.signals[i].snr);
    return text + "]";
}

std::vector<std::string> tableText(const SkyView& view)
{
    std::vector<std::string> lines;
    for (int i = 0; i < view.satelliteCount; ++i)
        lines.push_back(entryText(view.satellites[i]));
    return lines;
}

// The table after each Finish.
std::vector<std::vector<std::string>> run(SkyBuilder& builder, SkyView& view,
                                          const std::vector<Step>& steps)
{
    std::vector<std::vector<std::string>> tables;
    uint32_t epochs = 0;
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Gsv:
            builder.beginMessage(
                {{step.talker[0], step.talker[1]}, step.signalId, step.message, step.total});
            for (const Entry& e : step.entries)
                builder.addSatellite(e.system, e.number, e.elevation, e.azimuth, e.snr);
            break;
        case Step::Gsa:
            builder.beginUsedList();
            builder.declareUsedList(step.usedSystem);
            for (uint16_t number : step.used)
                builder.addUsed(step.usedSystem, number);
            break;
        case Step::Finish:
            if (builder.hasSatellites())
                ++epochs;
            builder.finish(view, epochs);
            tables.push_back(tableText(view));
            break;
        }
    }
    return tables;
}

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::vector<std::string>> tables;
};

class SkyBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        builder = std::make_unique<SkyBuilder>();
        view = std::make_unique<SkyView>();
        *view = SkyView{};
    }
    std::unique_ptr<SkyBuilder> builder;  // large: not on the stack
    std::unique_ptr<SkyView> view;
};

TEST_F(SkyBuilderTest, PositionAndSnrOfAnEntry)
{
    struct PositionCase {
        int32_t elevation, azimuth, snr;
        const char* text;
    } cases[] = {
        {45, 100, 30, "G1 t 30 [0:30]"},
        {kEmpty, 100, 30, "G1 p t 30 [0:30]"},
        {45, kEmpty, 30, "G1 p t 30 [0:30]"},
        {0, 0, 30, "G1 p t 30 [0:30]"},  // what receivers send for an almanac-only satellite
        {0, 100, 30, "G1 t 30 [0:30]"},
        {45, 0, 30, "G1 t 30 [0:30]"},
        {-5, 10, 30, "G1 t 30 [0:30]"},  // below the horizon
        {91, 100, 30, "G1 p t 30 [0:30]"},
        {-91, 100, 30, "G1 p t 30 [0:30]"},
        {45, 360, 30, "G1 p t 30 [0:30]"},
        {45, -1, 30, "G1 p t 30 [0:30]"},
        {45, 100, kEmpty, "G1 v 0 [0:0]"},
        {45, 100, -3, "G1 v 0 [0:0]"},
        {45, 100, 0, "G1 v 0 [0:0]"},
        {45, 100, 1, "G1 t 1 [0:1]"},
        {45, 100, 99, "G1 t 99 [0:99]"},
        {45, 100, 100, "G1 v 0 [0:0]"},
    };
    for (const PositionCase& c : cases) {
        SetUp();
        const auto tables = run(
            *builder, *view,
            {gsv("GP", 0, 1, 1, {{GnssSystem::Gps, 1, c.elevation, c.azimuth, c.snr}}), finish()});
        ASSERT_EQ(tables.size(), 1u);
        EXPECT_EQ(tables[0], std::vector<std::string>{c.text})
            << "elevation " << c.elevation << " azimuth " << c.azimuth << " snr " << c.snr;
        if (!view->satellites[0].positionKnown) {
            EXPECT_EQ(view->satellites[0].elevation, 0);
            EXPECT_EQ(view->satellites[0].azimuth, 0);
        }
        EXPECT_EQ(view->total.inView, 1);
    }
}

TEST_F(SkyBuilderTest, GroupsSignalsAndUsedLists)
{
    const std::vector<Case> cases = {
        {"signals of one satellite merge; the best SNR is its own",
         {gsv("GP", 1, 1, 1, {gps(5, 30), gps(12, 25)}), gsv("GP", 8, 1, 1, {gps(5, 40)}),
          finish()},
         {{"G5 t 40 [1:30 8:40]", "G12 t 25 [1:25]"}}},
        {"two talkers report one signal: the stronger stands",
         {gsv("GP", 0, 1, 1, {gps(5, 41)}), gsv("GN", 0, 1, 1, {gps(5, 30)}), finish()},
         {{"G5 t 41 [0:41]"}}},
        {"zero is no satellite",
         {gsv("GP", 0, 1, 1, {gps(0), gps(7)}), finish()},
         {{"G7 t 30 [0:30]"}}},
        {"ordered by system, then number, whatever the order of the groups",
         {gsv("GL", 0, 1, 1, {glonass(3)}), gsv("GP", 0, 1, 1, {gps(12), gps(3)}), finish()},
         {{"G3 t 30 [0:30]", "G12 t 30 [0:30]", "R3 t 30 [0:30]"}}},
        {"a cut group keeps its last whole one",
         {gsv("GL", 0, 1, 2, {glonass(1), glonass(2)}), gsv("GL", 0, 2, 2, {glonass(3)}), finish(),
          gsv("GL", 0, 1, 2, {glonass(1, 40)}), finish()},
         {{"R1 t 30 [0:30]", "R2 t 30 [0:30]", "R3 t 30 [0:30]"},
          {"R1 t 30 [0:30]", "R2 t 30 [0:30]", "R3 t 30 [0:30]"}}},
        {"a group never seen whole shows what it brought, once",
         {gsv("GL", 0, 1, 2, {glonass(1)}), finish(), gsv("GP", 0, 1, 1, {gps(5)}), finish()},
         {{"R1 t 30 [0:30]"}, {"G5 t 30 [0:30]"}}},
        {"a satellite not in its group's newest cycle is gone",
         {gsv("GP", 0, 1, 1, {gps(5), gps(7)}), finish(), gsv("GP", 0, 1, 1, {gps(7)}), finish()},
         {{"G5 t 30 [0:30]", "G7 t 30 [0:30]"}, {"G7 t 30 [0:30]"}}},
        {"an empty group empties its constellation only",
         {gsv("GP", 0, 1, 1, {gps(5)}), gsv("GL", 0, 1, 1, {glonass(1)}), finish(),
          gsv("GL", 0, 1, 1, {}), finish()},
         {{"G5 t 30 [0:30]", "R1 t 30 [0:30]"}, {"G5 t 30 [0:30]"}}},
        {"a talker that changes to signal ids leaves nothing of the old form",
         {gsv("GP", 0, 1, 1, {gps(5)}), finish(), gsv("GP", 1, 1, 1, {gps(7)}), finish()},
         {{"G5 t 30 [0:30]"}, {"G7 t 30 [1:30]"}}},
        {"a group not renewed for the hold time is dropped",
         {gsv("GL", 0, 1, 1, {glonass(1)}), gsv("GP", 0, 1, 1, {gps(5)}), finish(),
          gsv("GP", 0, 1, 1, {gps(5)}), finish(), gsv("GP", 0, 1, 1, {gps(5)}), finish(),
          gsv("GP", 0, 1, 1, {gps(5)}), finish(), gsv("GP", 0, 1, 1, {gps(5)}), finish(),
          gsv("GP", 0, 1, 1, {gps(5)}), finish()},
         {{"G5 t 30 [0:30]", "R1 t 30 [0:30]"},
          {"G5 t 30 [0:30]", "R1 t 30 [0:30]"},
          {"G5 t 30 [0:30]", "R1 t 30 [0:30]"},
          {"G5 t 30 [0:30]", "R1 t 30 [0:30]"},
          {"G5 t 30 [0:30]", "R1 t 30 [0:30]"},
          {"G5 t 30 [0:30]"}}},
        {"used marks only what the table holds; a later GSA of the system replaces its list",
         {gsa(GnssSystem::Gps, {5, 9}), gsv("GP", 0, 1, 1, {gps(5), gps(7)}), finish(),
          gsa(GnssSystem::Gps, {7}), gsv("GP", 0, 1, 1, {gps(5), gps(7)}), finish()},
         {{"G5 u 30 [0:30]", "G7 t 30 [0:30]"}, {"G5 t 30 [0:30]", "G7 u 30 [0:30]"}}},
        {"a GSA of one system leaves the others' lists",
         {gsa(GnssSystem::Gps, {5}), gsa(GnssSystem::Glonass, {1}), gsv("GP", 0, 1, 1, {gps(5)}),
          gsv("GL", 0, 1, 1, {glonass(1)}), finish(), gsa(GnssSystem::Glonass, {}),
          gsv("GP", 0, 1, 1, {gps(5)}), gsv("GL", 0, 1, 1, {glonass(1)}), finish()},
         {{"G5 u 30 [0:30]", "R1 u 30 [0:30]"}, {"G5 u 30 [0:30]", "R1 t 30 [0:30]"}}},
        {"a GSA of no one system speaks for every system",
         {gsa(GnssSystem::Gps, {5}), gsv("GP", 0, 1, 1, {gps(5)}), finish(),
          gsa(GnssSystem::Unknown, {}), gsv("GP", 0, 1, 1, {gps(5)}), finish()},
         {{"G5 u 30 [0:30]"}, {"G5 t 30 [0:30]"}}},
        {"GSA alone marks the table already made",
         {gsa(GnssSystem::Gps, {5}), gsv("GP", 0, 1, 1, {gps(5), gps(7)}), finish(),
          gsa(GnssSystem::Gps, {7}), finish()},
         {{"G5 u 30 [0:30]", "G7 t 30 [0:30]"}, {"G5 t 30 [0:30]", "G7 u 30 [0:30]"}}},
        {"a used list not renewed for the hold time is dropped",
         {gsa(GnssSystem::Gps, {5}), gsv("GP", 0, 1, 1, {gps(5)}), finish(),
          gsv("GP", 0, 1, 1, {gps(5)}), finish(), gsv("GP", 0, 1, 1, {gps(5)}), finish(),
          gsv("GP", 0, 1, 1, {gps(5)}), finish(), gsv("GP", 0, 1, 1, {gps(5)}), finish(),
          gsv("GP", 0, 1, 1, {gps(5)}), finish()},
         {{"G5 u 30 [0:30]"},
          {"G5 u 30 [0:30]"},
          {"G5 u 30 [0:30]"},
          {"G5 u 30 [0:30]"},
          {"G5 u 30 [0:30]"},
          {"G5 t 30 [0:30]"}}},
    };
    for (const Case& c : cases) {
        SetUp();
        EXPECT_EQ(run(*builder, *view, c.steps), c.tables) << c.name;
        EXPECT_LE(view->total.used, view->total.tracked) << c.name;
        EXPECT_LE(view->total.tracked, view->total.inView) << c.name;
        EXPECT_EQ(view->total.inView, view->satelliteCount) << c.name;
    }
}

TEST_F(SkyBuilderTest, EpochQuestions)
{
    const SkyBuilder::GsvMessage first{{'G', 'P'}, 0, 1, 2};
    const SkyBuilder::GsvMessage second{{'G', 'P'}, 0, 2, 2};
    const SkyBuilder::GsvMessage otherSignal{{'G', 'P'}, 1, 1, 1};
    EXPECT_FALSE(builder->hasSatellites());
    EXPECT_TRUE(builder->groupsComplete()) << "no group lacks anything";
    builder->beginMessage(second);
    EXPECT_TRUE(builder->hasSatellites());
    EXPECT_TRUE(builder->beganMidGroup());
    EXPECT_TRUE(builder->groupHadLastMessage(second));
    EXPECT_TRUE(builder->isRepeat(first)) << "message 1 after the end of a group that lacked it";
    EXPECT_FALSE(builder->isRepeat(otherSignal)) << "another signal is another group";
    builder->finish(*view, 1);
    builder->beginMessage(first);
    EXPECT_FALSE(builder->groupsComplete());
    EXPECT_FALSE(builder->beganMidGroup());
    EXPECT_TRUE(builder->messageSeen(first));
    EXPECT_FALSE(builder->messageSeen(second));
    EXPECT_FALSE(builder->isRepeat(second)) << "the rest of the cycle";
    builder->beginMessage(second);
    EXPECT_TRUE(builder->groupsComplete());
    EXPECT_TRUE(builder->isRepeat(first));
    const SkyBuilder::GsvMessage noPlace{{'G', 'P'}, 0, 12, 2};
    EXPECT_FALSE(builder->messageSeen(noPlace));
    EXPECT_FALSE(builder->isRepeat(noPlace));
    EXPECT_FALSE(builder->hasUsedLists());
    builder->declareUsedList(GnssSystem::Gps);
    EXPECT_TRUE(builder->hasUsedLists());
}

// More satellites than the table holds are counted; nothing is written outside the table.
TEST_F(SkyBuilderTest, CapacityIsBoundedAndTheRestCounted)
{
    struct CapacityCase {
        int satellites;
        int kept;
        int dropped;
    };
    const char* talkers[] = {"GP", "GL", "GA", "GB", "GQ", "GI", "GS"};
    const GnssSystem systems[] = {GnssSystem::Gps,    GnssSystem::Glonass, GnssSystem::Galileo,
                                  GnssSystem::BeiDou, GnssSystem::Qzss,    GnssSystem::NavIc,
                                  GnssSystem::Other};
    for (const CapacityCase& c :
         {CapacityCase{150, 150, 0}, CapacityCase{kSkyCapacity, kSkyCapacity, 0},
          CapacityCase{7 * 36, kSkyCapacity, 7 * 36 - kSkyCapacity}}) {
        SetUp();
        int left = c.satellites;
        for (int t = 0; t < 7 && left > 0; ++t) {
            const int here = left < 36 ? left : 36;
            left -= here;
            const uint8_t messages = static_cast<uint8_t>((here + 3) / 4);
            for (uint8_t m = 1; m <= messages; ++m) {
                builder->beginMessage({{talkers[t][0], talkers[t][1]}, 0, m, messages});
                for (int k = 0; k < 4; ++k) {
                    const int n = 4 * (m - 1) + k + 1;
                    if (n <= here)
                        builder->addSatellite(systems[t], static_cast<uint16_t>(n), 45, 100, 30);
                }
            }
            // A group has room for nine messages of four and no more.
            if (here == 36)
                builder->addSatellite(systems[t], 37, 45, 100, 30);
        }
        builder->finish(*view, 1);
        EXPECT_EQ(view->satelliteCount, c.kept) << c.satellites;
        EXPECT_EQ(view->satellitesDropped, c.dropped) << c.satellites;
        EXPECT_EQ(view->total.inView, c.kept) << c.satellites;
    }
    // More groups than the builder keeps: the ones beyond are neither checked nor shown.
    SetUp();
    for (int g = 0; g < SkyBuilder::kGroupCapacity + 4; ++g) {
        builder->beginMessage({{'G', 'P'}, static_cast<uint8_t>(g + 1), 1, 1});
        builder->addSatellite(GnssSystem::Gps, static_cast<uint16_t>(g % 32 + 1), 45, 100, 30);
    }
    builder->finish(*view, 1);
    ASSERT_EQ(view->satelliteCount, 32);
    EXPECT_EQ(view->satellites[0].signalCount, 2) << "signals 1 and 33";
    EXPECT_EQ(view->satellites[15].signalCount, 2) << "signals 16 and 48";
    EXPECT_EQ(view->satellites[16].signalCount, 1) << "signal 49 is of a group beyond";
}

TEST_F(SkyBuilderTest, ClearForgetsEverythingHeld)
{
    run(*builder, *view, {gsa(GnssSystem::Gps, {5}), gsv("GP", 0, 1, 1, {gps(5)}), finish()});
    builder->clear();
    const auto tables = run(*builder, *view, {gsv("GL", 0, 1, 2, {glonass(1)}), finish()});
    EXPECT_EQ(tables, (std::vector<std::vector<std::string>>{{"R1 t 30 [0:30]"}}));
}

}  // namespace

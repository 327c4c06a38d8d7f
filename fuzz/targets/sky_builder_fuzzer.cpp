// The one sky builder of both programs on any sequence of GSV messages (any talker, signal,
// message number and count, entries of any value), GSA lists of any system, position notes,
// epoch ends and clears. After each epoch the table must be in order without duplicates,
// every entry one that was given since the last clear (used only if a GSA listed it), its
// status, SNR, signals and position consistent, the counts those of its entries, the
// capacity kept, and nothing written past the entries.
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

#include "fuzz_support.h"
#include "sky_builder.h"

namespace {

constexpr char kTalkers[][2] = {{'G', 'P'}, {'G', 'L'}, {'G', 'A'}, {'G', 'B'},
                                {'B', 'D'}, {'G', 'Q'}, {'Q', 'Z'}, {'G', 'I'},
                                {'G', 'N'}, {'P', 'X'}, {'\0', '$'}};

using Key = std::pair<int, int>;  // system, number

// A field value: empty, or any number around the valid range (and far beyond).
int32_t fieldValue(ByteReader& in)
{
    const uint32_t raw = in.take(2);
    if ((raw & 0xF000) == 0xF000)
        return SkyBuilder::kNoValue;
    if ((raw & 0xF000) == 0xE000)
        return static_cast<int32_t>(in.take(4));
    return static_cast<int32_t>(raw & 0x07FF) - 400;
}

GnssSystem systemOf(uint32_t byte)
{
    return static_cast<GnssSystem>(byte % kGnssSystemCount);
}

uint16_t numberOf(ByteReader& in)
{
    const uint32_t raw = in.take(2);
    return static_cast<uint16_t>((raw & 0x8000) != 0 ? raw : raw & 0x3F);
}

void checkTable(const SkyView& view, const std::set<Key>& given, const std::set<Key>& listed)
{
    FUZZ_CHECK(view.satelliteCount <= kSkyCapacity);
    FUZZ_CHECK(view.satellitesDropped == 0 || view.satelliteCount == kSkyCapacity);
    SkyCounts systems[kGnssSystemCount] = {};
    SkyCounts total = {};
    for (int i = 0; i < view.satelliteCount; ++i) {
        const SkySatellite& s = view.satellites[i];
        FUZZ_CHECK(s.number != 0);
        FUZZ_CHECK(static_cast<int>(s.system) < kGnssSystemCount);
        FUZZ_CHECK(given.count({static_cast<int>(s.system), s.number}) == 1);
        if (i > 0) {
            const SkySatellite& p = view.satellites[i - 1];
            FUZZ_CHECK(p.system < s.system || (p.system == s.system && p.number < s.number));
        }
        FUZZ_CHECK(s.signalCount >= 1 && s.signalCount <= kSkySignalsPerSatellite);
        uint8_t best = 0;
        for (int k = 0; k < s.signalCount; ++k) {
            FUZZ_CHECK(s.signals[k].snr <= 99);
            best = s.signals[k].snr > best ? s.signals[k].snr : best;
            for (int j = 0; j < k; ++j)
                FUZZ_CHECK(s.signals[j].signalId != s.signals[k].signalId);
        }
        for (int k = s.signalCount; k < kSkySignalsPerSatellite; ++k)
            FUZZ_CHECK(s.signals[k].signalId == 0 && s.signals[k].snr == 0);
        FUZZ_CHECK(s.snr == best);
        if (s.positionKnown) {
            FUZZ_CHECK(s.elevation >= -90 && s.elevation <= 90 && s.azimuth <= 359);
            FUZZ_CHECK(s.elevation != 0 || s.azimuth != 0);
        } else {
            FUZZ_CHECK(s.elevation == 0 && s.azimuth == 0);
        }
        const bool used = s.status == SatelliteStatusUsed;
        FUZZ_CHECK(used || s.status == SatelliteStatusTracked || s.status == SatelliteStatusInView);
        FUZZ_CHECK(!used || listed.count({static_cast<int>(s.system), s.number}) == 1);
        if (!used)
            FUZZ_CHECK((s.status == SatelliteStatusTracked) == (s.snr > 0));
        for (SkyCounts* c : {&systems[static_cast<int>(s.system)], &total}) {
            ++c->inView;
            c->tracked = static_cast<uint16_t>(c->tracked + (s.status != SatelliteStatusInView));
            c->used = static_cast<uint16_t>(c->used + used);
        }
    }
    for (int s = 0; s < kGnssSystemCount; ++s) {
        FUZZ_CHECK(view.systems[s].inView == systems[s].inView);
        FUZZ_CHECK(view.systems[s].tracked == systems[s].tracked);
        FUZZ_CHECK(view.systems[s].used == systems[s].used);
    }
    FUZZ_CHECK(view.total.inView == total.inView && view.total.tracked == total.tracked &&
               view.total.used == total.used);
    FUZZ_CHECK(total.used <= total.tracked && total.tracked <= total.inView);
    static const SkySatellite kZero = {};
    for (int i = view.satelliteCount; i < kSkyCapacity; ++i)
        FUZZ_CHECK(std::memcmp(&view.satellites[i], &kZero, sizeof kZero) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::unique_ptr<SkyBuilder> builder;
    static std::unique_ptr<SkyView> view;
    builder = std::make_unique<SkyBuilder>();
    view = std::make_unique<SkyView>();
    std::memset(view.get(), 0, sizeof *view);
    std::set<Key> given;
    std::set<Key> listed;
    uint32_t epochs = 0;
    ByteReader in(data, size);
    while (!in.done()) {
        const uint32_t op = in.take(1);
        switch (op % 8) {
        case 0:
        case 1:
        case 2: {
            const char* talker = kTalkers[in.take(1) % (sizeof kTalkers / sizeof kTalkers[0])];
            const SkyBuilder::GsvMessage message{{talker[0], talker[1]},
                                                 static_cast<uint8_t>(in.take(1) % 17),
                                                 static_cast<uint8_t>(in.take(1) % 12),
                                                 static_cast<uint8_t>(in.take(1) % 11)};
            // Whatever the questions answer, they answer alike.
            if (builder->messageSeen(message))
                FUZZ_CHECK(builder->isRepeat(message));
            builder->beginMessage(message);
            FUZZ_CHECK(builder->hasSatellites());
            const int entries = static_cast<int>(in.take(1) % 7);
            for (int k = 0; k < entries; ++k) {
                const GnssSystem system = systemOf(in.take(1));
                const uint16_t number = numberOf(in);
                const int32_t elevation = fieldValue(in);
                const int32_t azimuth = fieldValue(in);
                const int32_t snr = fieldValue(in);
                builder->addSatellite(system, number, elevation, azimuth, snr);
                given.insert({static_cast<int>(system), number});
            }
            break;
        }
        case 3: {
            if ((op & 0x80) != 0)
                builder->beginUsedList();
            builder->declareUsedList(systemOf(in.take(1)));
            const int numbers = static_cast<int>(in.take(1) % 13);
            for (int k = 0; k < numbers; ++k) {
                const GnssSystem system = systemOf(in.take(1));
                const uint16_t number = numberOf(in);
                builder->addUsed(system, number);
                listed.insert({static_cast<int>(system), number});
            }
            FUZZ_CHECK(builder->hasUsedLists());
            break;
        }
        case 4:
            builder->notePosition();
            break;
        case 5:
        case 6:
            if (builder->hasSatellites())
                ++epochs;
            (void)builder->groupsComplete();
            (void)builder->beganMidGroup();
            builder->finish(*view, epochs);
            checkTable(*view, given, listed);
            FUZZ_CHECK(!builder->hasSatellites() && !builder->hasUsedLists());
            break;
        case 7:
            if ((op & 0xF0) == 0xF0) {
                builder->clear();
                given.clear();
                listed.clear();
                std::memset(view.get(), 0, sizeof *view);
            }
            break;
        }
    }
    builder->finish(*view, epochs + 1);
    checkTable(*view, given, listed);
    return 0;
}

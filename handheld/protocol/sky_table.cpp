#include "sky_table.h"

#include <cstring>

namespace {

constexpr int kTrackedSnr = 15;  // above this a satellite counts as tracked in `status`

// Table order: by system, then number.
bool before(GnssSystem systemA, int numberA, GnssSystem systemB, int numberB)
{
    if (systemA != systemB) {
        return static_cast<int>(systemA) < static_cast<int>(systemB);
    }
    return numberA < numberB;
}

// Index of the satellite or of where it belongs.
int lowerBound(const SkyTable& table, GnssSystem system, int number)
{
    int low = 0;
    int high = table.inView;
    while (low < high) {
        const int middle = (low + high) / 2;
        const SkySatellite& s = table.satellites[middle];
        if (before(s.system, s.number, system, number)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

bool sameTalker(const char a[2], const char b[2])
{
    return a[0] == b[0] && a[1] == b[1];
}

}  // namespace

int skyCountOf(const SkyTable& table, GnssSystem system)
{
    int count = 0;
    for (int i = 0; i < table.inView; ++i) {
        if (table.satellites[i].system == system) {
            ++count;
        }
    }
    return count;
}

bool SkyTableBuilder::timeEndsEpoch(int32_t millisecondsOfDay)
{
    if (millisecondsOfDay < 0) {
        return false;
    }
    if (epochTime_ < 0) {
        // Satellites collected before any time belong to the epoch this time follows.
        if (gsvSeen_ || (gsaSeen_ && skyPublished_)) {
            return true;
        }
        epochTime_ = millisecondsOfDay;
        return false;
    }
    if (millisecondsOfDay == epochTime_) {
        return false;
    }
    if (!gsvSeen_ && !(gsaSeen_ && skyPublished_)) {
        // Nothing to publish: the epoch without GSV just moves on to the new time.
        startCollection();
        epochTime_ = millisecondsOfDay;
        return false;
    }
    return true;
}

bool SkyTableBuilder::gsvStartsNewEpoch(const char talker[2], int signalId, int messageNumber)
{
    if (messageNumber < 1 || messageNumber > kGsvMessagesPerGroup) {
        return false;
    }
    for (int i = 0; i < groupCount_; ++i) {
        const Group& group = groups_[i];
        if (sameTalker(group.talker, talker) && group.signalId == signalId) {
            return (group.messagesSeen & (1u << messageNumber)) != 0;
        }
    }
    return false;
}

void SkyTableBuilder::noteGsvMessage(const char talker[2], int signalId, int messageNumber)
{
    gsvSeen_ = true;
    if (messageNumber < 1 || messageNumber > kGsvMessagesPerGroup) {
        return;
    }
    const uint16_t bit = static_cast<uint16_t>(1u << messageNumber);
    for (int i = 0; i < groupCount_; ++i) {
        Group& group = groups_[i];
        if (sameTalker(group.talker, talker) && group.signalId == signalId) {
            group.messagesSeen = static_cast<uint16_t>(group.messagesSeen | bit);
            return;
        }
    }
    if (groupCount_ < kSkyGroupCapacity) {
        Group& group = groups_[groupCount_++];
        group.talker[0] = talker[0];
        group.talker[1] = talker[1];
        group.signalId = static_cast<uint8_t>(signalId);
        group.messagesSeen = bit;
    }
}

void SkyTableBuilder::addSatellite(GnssSystem talker, int number, int elevation, int azimuth,
                                   int snr, int signalId)
{
    // Zero is how receivers fill an empty entry; no system numbers a satellite 0.
    if (number <= 0 || number > 0xFFFF) {
        return;
    }
    const GnssSystem system = satelliteSystem(talker, number);
    SkyTable& table = collecting_;
    // Receivers list their satellites in order, so the place is nearly always the end.
    const bool last =
        table.inView == 0 || before(table.satellites[table.inView - 1].system,
                                    table.satellites[table.inView - 1].number, system, number);
    const int at = last ? table.inView : lowerBound(table, system, number);
    SkySatellite* satellite = nullptr;
    if (at < table.inView && table.satellites[at].system == system &&
        table.satellites[at].number == number) {
        satellite = &table.satellites[at];
    } else {
        if (table.inView >= kSkyCapacity) {
            ++table.dropped;
            return;
        }
        if (at < table.inView) {
            std::memmove(&table.satellites[at + 1], &table.satellites[at],
                         sizeof(SkySatellite) * static_cast<size_t>(table.inView - at));
        }
        ++table.inView;
        satellite = &table.satellites[at];
        *satellite = SkySatellite{};
        satellite->system = system;
        satellite->number = static_cast<uint16_t>(number);
    }
    // The same position comes with every signal; a signal that lacks it keeps the other's.
    if (elevation >= 0 && elevation <= 90 && azimuth >= 0 && azimuth < 360) {
        satellite->positionKnown = true;
        satellite->elevation = static_cast<int8_t>(elevation);
        satellite->azimuth = static_cast<int16_t>(azimuth);
    }
    const uint8_t level = static_cast<uint8_t>(snr < 0 ? 0 : (snr > 99 ? 99 : snr));
    const uint8_t id = static_cast<uint8_t>(signalId < 0 || signalId > 255 ? 0 : signalId);
    SkySignal* signal = nullptr;
    for (int i = 0; i < satellite->signalCount; ++i) {
        if (satellite->signals[i].signalId == id) {
            signal = &satellite->signals[i];
        }
    }
    if (signal == nullptr && satellite->signalCount < kSkySignalsPerSatellite) {
        signal = &satellite->signals[satellite->signalCount++];
        signal->signalId = id;
    }
    if (signal != nullptr && level > signal->snr) {
        signal->snr = level;
    }
    if (level > satellite->snr) {
        satellite->snr = level;
    }
}

void SkyTableBuilder::noteGsa()
{
    if (!gsaSeen_) {
        clearUsed();
        gsaSeen_ = true;
    }
}

void SkyTableBuilder::addUsed(GnssSystem system, int number)
{
    noteGsa();
    if (number <= 0 || number > 0xFFFF || usedCount_ >= kSkyUsedCapacity) {
        return;
    }
    const int systemIndex = static_cast<int>(system);
    if (number < 64 * kUsedBitWords && systemIndex < kGnssSystemCount) {
        uint64_t& word = usedBits_[systemIndex][number >> 6];
        const uint64_t bit = UINT64_C(1) << (number & 63);
        if ((word & bit) == 0) {
            word |= bit;
            usedList_[usedCount_++] = UsedSatellite{system, static_cast<uint16_t>(number)};
        }
        return;
    }
    for (int i = 0; i < usedCount_; ++i) {
        if (usedList_[i].system == system && usedList_[i].number == number) {
            return;
        }
    }
    usedList_[usedCount_++] = UsedSatellite{system, static_cast<uint16_t>(number)};
}

void SkyTableBuilder::markUsed(SkyTable& table) const
{
    // A used satellite that the sky did not report is not shown: counts must agree.
    bool largeNumbersUsed = false;
    for (int i = 0; i < usedCount_; ++i) {
        largeNumbersUsed = largeNumbersUsed || usedList_[i].number >= 64 * kUsedBitWords;
    }
    for (int i = 0; i < table.inView; ++i) {
        SkySatellite& s = table.satellites[i];
        const int systemIndex = static_cast<int>(s.system);
        s.used = false;
        if (s.number < 64 * kUsedBitWords && systemIndex < kGnssSystemCount) {
            s.used = (usedBits_[systemIndex][s.number >> 6] >> (s.number & 63) & 1) != 0;
        }
    }
    if (largeNumbersUsed) {
        for (int i = 0; i < usedCount_; ++i) {
            const UsedSatellite& used = usedList_[i];
            const int at = lowerBound(table, used.system, used.number);
            if (at < table.inView && table.satellites[at].system == used.system &&
                table.satellites[at].number == used.number) {
                table.satellites[at].used = true;
            }
        }
    }
    table.tracked = 0;
    table.used = 0;
    for (int i = 0; i < table.inView; ++i) {
        SkySatellite& s = table.satellites[i];
        if (s.used) {
            s.status = 2;
            ++table.used;
        } else {
            s.status = s.snr > kTrackedSnr ? 1 : 0;
        }
        if (s.used || s.snr > 0) {
            ++table.tracked;
        }
    }
}

const SkyTable& SkyTableBuilder::finishEpoch()
{
    if (!gsvSeen_) {
        // GSA without GSV: the last known sky with the new used marks.
        markUsed(published_);
        startCollection();
        return published_;
    }
    SkyTable& table = collecting_;
    markUsed(table);
    published_.inView = table.inView;
    published_.tracked = table.tracked;
    published_.used = table.used;
    published_.dropped = table.dropped;
    std::memcpy(published_.satellites, table.satellites,
                sizeof(SkySatellite) * static_cast<size_t>(table.inView));
    skyPublished_ = true;
    startCollection();
    return published_;
}

void SkyTableBuilder::startCollection()
{
    collecting_.inView = 0;
    collecting_.tracked = 0;
    collecting_.used = 0;
    collecting_.dropped = 0;
    groupCount_ = 0;
    // The used list stays: it holds until the next GSA.
    gsvSeen_ = false;
    gsaSeen_ = false;
    epochTime_ = -1;
}

void SkyTableBuilder::clearUsed()
{
    for (int i = 0; i < usedCount_; ++i) {
        const int systemIndex = static_cast<int>(usedList_[i].system);
        if (usedList_[i].number < 64 * kUsedBitWords && systemIndex < kGnssSystemCount) {
            usedBits_[systemIndex][usedList_[i].number >> 6] = 0;
        }
    }
    usedCount_ = 0;
}

void SkyTableBuilder::reset()
{
    startCollection();
    clearUsed();
    skyPublished_ = false;
    published_.inView = 0;
    published_.tracked = 0;
    published_.used = 0;
    published_.dropped = 0;
}

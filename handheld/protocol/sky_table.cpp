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

int SkyTableBuilder::findGroup(const char talker[2], int signalId) const
{
    for (int i = 0; i < groupCount_; ++i) {
        if (sameTalker(groups_[i].talker, talker) && groups_[i].signalId == signalId) {
            return i;
        }
    }
    return -1;
}

bool SkyTableBuilder::gsvStartsNewEpoch(const char talker[2], int signalId, int messageNumber)
{
    if (messageNumber < 1 || messageNumber > kGsvMessagesPerGroup) {
        return false;
    }
    const int i = findGroup(talker, signalId);
    if (i >= 0 && (groups_[i].messagesSeen & (1u << messageNumber)) != 0) {
        return true;
    }
    // GSV alone, and the collection began in the middle of this group: once the group had
    // its last message, its next round starts a whole second (out of order, message 1 may
    // still come late).
    if (!startedMidGroup_ || epochTime_ >= 0 || messageNumber != 1 || i < 0 ||
        !sameTalker(midGroupTalker_, talker) || midGroupSignal_ != signalId) {
        return false;
    }
    const Group& group = groups_[i];
    return group.totalMessages > 0 && (group.messagesSeen & (1u << group.totalMessages)) != 0;
}

void SkyTableBuilder::noteGsvMessage(const char talker[2], int signalId, int messageNumber,
                                     int totalMessages)
{
    if (!gsvSeen_) {
        startedMidGroup_ = messageNumber != 1;
        midGroupTalker_[0] = talker[0];
        midGroupTalker_[1] = talker[1];
        midGroupSignal_ = static_cast<uint8_t>(signalId);
    }
    gsvSeen_ = true;
    currentGroup_ = -1;
    if (messageNumber < 1 || messageNumber > kGsvMessagesPerGroup) {
        return;  // a message of no place in its group: its satellites are not taken
    }
    int i = findGroup(talker, signalId);
    if (i < 0) {
        if (groupCount_ == kSkyGroupCapacity) {
            return;
        }
        i = groupCount_++;
        Group& group = groups_[i];
        group.talker[0] = talker[0];
        group.talker[1] = talker[1];
        group.signalId = static_cast<uint8_t>(signalId);
        group.messagesSeen = 0;
        group.totalMessages = 0;
        group.satelliteCount = 0;
    }
    Group& group = groups_[i];
    group.messagesSeen = static_cast<uint16_t>(group.messagesSeen | (1u << messageNumber));
    if (totalMessages >= 1 && totalMessages <= kGsvMessagesPerGroup &&
        totalMessages > group.totalMessages) {
        group.totalMessages = static_cast<uint8_t>(totalMessages);
    }
    currentGroup_ = i;
}

bool SkyTableBuilder::groupComplete(const Group& group) const
{
    if (group.totalMessages == 0) {
        return false;
    }
    const unsigned announced = (2u << group.totalMessages) - 2u;  // bits 1..total
    return (group.messagesSeen & announced) == announced;
}

void SkyTableBuilder::addSatellite(GnssSystem talker, int number, int elevation, int azimuth,
                                   int snr, int signalId)
{
    // Zero is how receivers fill an empty entry; no system numbers a satellite 0.
    if (number <= 0 || number > 0xFFFF || currentGroup_ < 0) {
        return;
    }
    Group& group = groups_[currentGroup_];
    if (group.satelliteCount >= kGroupSatellites) {
        return;  // more than nine messages of four: no such group
    }
    (void)signalId;  // the group's own
    const bool positionSent = elevation >= 0 && elevation <= 90 && azimuth >= 0 && azimuth < 360;
    group.satellites[group.satelliteCount++] = GroupSatellite{
        talker, static_cast<uint16_t>(number), static_cast<int8_t>(positionSent ? elevation : -1),
        static_cast<int16_t>(positionSent ? azimuth : -1),
        static_cast<int8_t>(snr < 0 ? -1 : (snr > 99 ? 99 : snr))};
}

void SkyTableBuilder::tableSatellite(const GroupSatellite& from, int signalId)
{
    const int number = from.number;
    const GnssSystem system = satelliteSystem(from.talkerSystem, number);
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
    if (from.elevation >= 0) {
        satellite->positionKnown = true;
        satellite->elevation = from.elevation;
        satellite->azimuth = from.azimuth;
    }
    const uint8_t level = static_cast<uint8_t>(from.snr < 0 ? 0 : from.snr);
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

int SkyTableBuilder::heldIndex(const char talker[2], uint8_t signalId) const
{
    for (int i = 0; i < heldCount_; ++i) {
        if (sameTalker(held_[i].talker, talker) && held_[i].signalId == signalId) {
            return i;
        }
    }
    return -1;
}

void SkyTableBuilder::holdGroup(const Group& group)
{
    // A talker reports with signal ids (4.11) or without, never both: a receiver switched
    // to the other form leaves nothing of the old one standing.
    int kept = 0;
    for (int k = 0; k < heldCount_; ++k) {
        const HeldGroup& h = held_[k];
        if (sameTalker(h.talker, group.talker) && (h.signalId == 0) != (group.signalId == 0)) {
            continue;
        }
        if (kept != k) {
            held_[kept] = h;
        }
        ++kept;
    }
    heldCount_ = kept;
    int i = heldIndex(group.talker, group.signalId);
    if (i < 0) {
        if (heldCount_ == kSkyGroupCapacity) {
            return;
        }
        i = heldCount_++;
    }
    HeldGroup& h = held_[i];
    h.talker[0] = group.talker[0];
    h.talker[1] = group.talker[1];
    h.signalId = group.signalId;
    h.epoch = gsvEpochs_;
    h.satelliteCount = group.satelliteCount;
    std::memcpy(h.satellites, group.satellites,
                sizeof(GroupSatellite) * static_cast<size_t>(group.satelliteCount));
}

void SkyTableBuilder::noteGsa(GnssSystem system)
{
    const int s = static_cast<int>(system);
    if (system == GnssSystem::Unknown || s < 0 || s >= kGnssSystemCount) {
        if (!gsaSeen_) {
            clearUsed();
        }
    } else if (!replacedBySystem_[s]) {
        // This GSA is the newest word on its system; the others' lists stand.
        clearUsedOf(system);
        replacedBySystem_[s] = true;
    }
    gsaSeen_ = true;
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
    ++gsvEpochs_;
    // A group that lost a message keeps the last whole one of its key.
    for (int i = 0; i < groupCount_; ++i) {
        if (groupComplete(groups_[i])) {
            holdGroup(groups_[i]);
        }
    }
    int kept = 0;
    for (int i = 0; i < heldCount_; ++i) {
        if (gsvEpochs_ - held_[i].epoch < static_cast<uint32_t>(kSkyHoldEpochs)) {
            if (kept != i) {
                held_[kept] = held_[i];
            }
            ++kept;
        }
    }
    heldCount_ = kept;
    SkyTable& table = collecting_;
    table.inView = 0;
    table.dropped = 0;
    for (int i = 0; i < heldCount_; ++i) {
        for (int k = 0; k < held_[i].satelliteCount; ++k) {
            tableSatellite(held_[i].satellites[k], held_[i].signalId);
        }
    }
    // One never seen whole shows what it brought, this once: there is nothing to replace.
    for (int i = 0; i < groupCount_; ++i) {
        const Group& group = groups_[i];
        if (groupComplete(group) || heldIndex(group.talker, group.signalId) >= 0) {
            continue;
        }
        for (int k = 0; k < group.satelliteCount; ++k) {
            tableSatellite(group.satellites[k], group.signalId);
        }
    }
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
    currentGroup_ = -1;
    startedMidGroup_ = false;
    // The used lists stay: each holds until the next GSA of its system.
    std::memset(replacedBySystem_, 0, sizeof replacedBySystem_);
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

void SkyTableBuilder::clearUsedOf(GnssSystem system)
{
    int kept = 0;
    for (int i = 0; i < usedCount_; ++i) {
        const UsedSatellite used = usedList_[i];
        if (used.system != system) {
            usedList_[kept++] = used;
            continue;
        }
        const int systemIndex = static_cast<int>(used.system);
        if (used.number < 64 * kUsedBitWords && systemIndex < kGnssSystemCount) {
            usedBits_[systemIndex][used.number >> 6] &= ~(UINT64_C(1) << (used.number & 63));
        }
    }
    usedCount_ = kept;
}

void SkyTableBuilder::reset()
{
    startCollection();
    clearUsed();
    heldCount_ = 0;
    gsvEpochs_ = 0;
    skyPublished_ = false;
    published_.inView = 0;
    published_.tracked = 0;
    published_.used = 0;
    published_.dropped = 0;
}

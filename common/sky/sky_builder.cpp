#include "sky_builder.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned kFirstMessage = 1u << 1;

bool validMessageNumber(int number)
{
    return number >= 1 && number <= kGsvMessagesPerGroup;
}

bool sameTalker(const char a[2], const char b[2])
{
    return a[0] == b[0] && a[1] == b[1];
}

bool hadLast(uint16_t messagesSeen, uint8_t totalMessages)
{
    return totalMessages != 0 && (messagesSeen & (1u << totalMessages)) != 0;
}

}  // namespace

SkyBuilder::SkyBuilder()
{
    std::memset(slotOf, 0, sizeof slotOf);
    std::memset(replacedInSet, 0, sizeof replacedInSet);
    std::memset(listedThisEpoch, 0, sizeof listedThisEpoch);
    std::memset(usedListHeld, 0, sizeof usedListHeld);
    std::memset(heldUsedEpoch, 0, sizeof heldUsedEpoch);
}

int SkyBuilder::findGroup(const char talker[2], uint8_t signalId) const
{
    for (int i = 0; i < groupCount; ++i) {
        if (sameTalker(groups[i].talker, talker) && groups[i].signalId == signalId)
            return i;
    }
    return -1;
}

bool SkyBuilder::messageSeen(const GsvMessage& message) const
{
    if (!validMessageNumber(message.messageNumber))
        return false;
    const int i = findGroup(message.talker, message.signalId);
    return i >= 0 && (groups[i].messagesSeen & (1u << message.messageNumber)) != 0;
}

bool SkyBuilder::groupHadLastMessage(const GsvMessage& message) const
{
    const int i = findGroup(message.talker, message.signalId);
    return i >= 0 && hadLast(groups[i].messagesSeen, groups[i].totalMessages);
}

bool SkyBuilder::isRepeat(const GsvMessage& message) const
{
    if (!validMessageNumber(message.messageNumber))
        return false;
    const int i = findGroup(message.talker, message.signalId);
    if (i < 0)
        return false;
    const Group& group = groups[i];
    if ((group.messagesSeen & (1u << message.messageNumber)) != 0)
        return true;
    // Messages out of order within one burst stay one cycle; a message 1 after the end of
    // a group that lacked it, or after a position sentence, starts the next.
    return message.messageNumber == 1 && group.messagesSeen != 0 &&
           (group.messagesSeen & kFirstMessage) == 0 &&
           (hadLast(group.messagesSeen, group.totalMessages) || positionSinceMessage);
}

bool SkyBuilder::hasUsedLists() const
{
    for (bool listed : listedThisEpoch) {
        if (listed)
            return true;
    }
    return false;
}

bool SkyBuilder::beganMidGroup() const
{
    if (groupCount == 0)
        return false;
    const Group& first = groups[0];
    return (first.messagesSeen & kFirstMessage) == 0 &&
           hadLast(first.messagesSeen, first.totalMessages);
}

void SkyBuilder::beginMessage(const GsvMessage& message)
{
    gsvSeen = true;
    positionSinceMessage = false;
    currentGroup = -1;
    if (!validMessageNumber(message.messageNumber))
        return;  // a message of no place in its group: its satellites are not taken
    int i = findGroup(message.talker, message.signalId);
    if (i < 0) {
        if (groupCount == kGroupCapacity)
            return;  // more groups than any receiver sends: not checked, not shown
        i = groupCount++;
        Group& fresh = groups[i];
        fresh.talker[0] = message.talker[0];
        fresh.talker[1] = message.talker[1];
        fresh.signalId = message.signalId;
        fresh.messagesSeen = 0;
        fresh.totalMessages = 0;
        fresh.satelliteCount = 0;
    }
    currentGroup = i;
    Group& group = groups[i];
    group.messagesSeen = static_cast<uint16_t>(group.messagesSeen | (1u << message.messageNumber));
    if (validMessageNumber(message.totalMessages) && message.totalMessages > group.totalMessages)
        group.totalMessages = message.totalMessages;
}

bool SkyBuilder::groupComplete(const Group& group)
{
    // A total that is not a digit asks for nothing more.
    const unsigned announced = (2u << group.totalMessages) - 2u;  // bits 1..total
    return (group.messagesSeen & announced) == announced;
}

bool SkyBuilder::groupsComplete() const
{
    for (int i = 0; i < groupCount; ++i) {
        if (!groupComplete(groups[i]))
            return false;
    }
    return true;
}

void SkyBuilder::addSatellite(GnssSystem system, uint16_t number, int32_t elevation,
                              int32_t azimuth, int32_t snr)
{
    if (number == 0 || currentGroup < 0)
        return;
    Group& group = groups[currentGroup];
    if (group.satelliteCount >= kGroupSatellites)
        return;  // more than nine messages of four: no such group
    // 0/000 is what receivers send for a satellite they know only by its number.
    const bool positionKnown = elevation != kNoValue && azimuth != kNoValue && elevation >= -90 &&
                               elevation <= 90 && azimuth >= 0 && azimuth <= 359 &&
                               !(elevation == 0 && azimuth == 0);
    GroupSatellite& satellite = group.satellites[group.satelliteCount++];
    satellite.system = system;
    satellite.number = number;
    satellite.positionKnown = positionKnown;
    satellite.elevation = static_cast<int8_t>(positionKnown ? elevation : 0);
    satellite.azimuth = static_cast<uint16_t>(positionKnown ? azimuth : 0);
    satellite.snr = static_cast<uint8_t>(snr >= 1 && snr <= 99 ? snr : 0);
}

SkySatellite* SkyBuilder::findSatellite(GnssSystem system, uint16_t number)
{
    const int s = static_cast<int>(system);
    if (number < kDirectNumbers) {
        const uint8_t slot = slotOf[s][number];
        return slot != 0 ? &building[slot - 1] : nullptr;
    }
    for (int i = 0; i < buildCount; ++i) {
        SkySatellite& satellite = building[i];
        if (satellite.system == system && satellite.number == number)
            return &satellite;
    }
    return nullptr;
}

void SkyBuilder::mergeSatellite(const GroupSatellite& from, uint8_t signalId)
{
    SkySatellite* satellite = findSatellite(from.system, from.number);
    if (satellite == nullptr) {
        if (buildCount >= kSkyCapacity) {
            ++buildDropped;
            return;
        }
        // Receivers list their satellites in order, so the table mostly is already.
        if (buildCount > 0) {
            const SkySatellite& last = building[buildCount - 1];
            if (from.system < last.system ||
                (from.system == last.system && from.number < last.number))
                buildInOrder = false;
        }
        satellite = &building[buildCount++];
        std::memset(satellite, 0, sizeof *satellite);
        satellite->system = from.system;
        satellite->number = from.number;
        if (from.number < kDirectNumbers)
            slotOf[static_cast<int>(from.system)][from.number] = static_cast<uint8_t>(buildCount);
    }
    // Each signal group repeats the position; one that lacks it keeps the other's.
    if (from.positionKnown) {
        satellite->positionKnown = true;
        satellite->elevation = from.elevation;
        satellite->azimuth = from.azimuth;
    }
    SkySignal* signal = nullptr;
    for (int i = 0; i < satellite->signalCount; ++i) {
        if (satellite->signals[i].signalId == signalId)
            signal = &satellite->signals[i];
    }
    if (signal == nullptr && satellite->signalCount < kSkySignalsPerSatellite) {
        signal = &satellite->signals[satellite->signalCount++];
        signal->signalId = signalId;
        signal->snr = 0;
    }
    // Two talkers may report one signal of a satellite (a "$GPGSV" and a "$GNGSV"): the
    // stronger stands.
    if (signal != nullptr && from.snr > signal->snr)
        signal->snr = from.snr;
    uint8_t best = 0;
    for (int i = 0; i < satellite->signalCount; ++i)
        best = std::max(best, satellite->signals[i].snr);
    satellite->snr = best;
}

void SkyBuilder::beginUsedList()
{
    std::memset(replacedInSet, 0, sizeof replacedInSet);
}

void SkyBuilder::replaceUsedList(GnssSystem system)
{
    const int s = static_cast<int>(system);
    listedThisEpoch[s] = true;
    if (replacedInSet[s])
        return;
    // This GSA is the newest word on its system: an earlier list of it goes.
    replacedInSet[s] = true;
    int kept = 0;
    for (int i = 0; i < usedCount; ++i) {
        if (used[i].system != system)
            used[kept++] = used[i];
    }
    usedCount = kept;
}

void SkyBuilder::declareUsedList(GnssSystem system)
{
    if (system != GnssSystem::Unknown) {
        replaceUsedList(system);
        return;
    }
    for (int s = 0; s < kGnssSystemCount; ++s)
        replaceUsedList(static_cast<GnssSystem>(s));
}

void SkyBuilder::addUsed(GnssSystem system, uint16_t number)
{
    if (number == 0)
        return;
    replaceUsedList(system);
    for (int i = 0; i < usedCount; ++i) {
        if (used[i].system == system && used[i].number == number)
            return;
    }
    if (usedCount < kUsedCapacity)
        used[usedCount++] = UsedSatellite{system, number};
}

int SkyBuilder::heldIndex(const Group& group) const
{
    for (int i = 0; i < heldCount; ++i) {
        if (sameTalker(held[i].talker, group.talker) && held[i].signalId == group.signalId)
            return i;
    }
    return -1;
}

void SkyBuilder::holdGroup(const Group& group, uint32_t epoch)
{
    // A talker reports with signal ids (4.11) or without, never both: a receiver switched
    // to the other form leaves nothing of the old one standing.
    int kept = 0;
    for (int k = 0; k < heldCount; ++k) {
        const HeldGroup& h = held[k];
        if (sameTalker(h.talker, group.talker) && (h.signalId == 0) != (group.signalId == 0))
            continue;
        if (kept != k)
            held[kept] = h;
        ++kept;
    }
    heldCount = kept;
    int i = heldIndex(group);
    if (i < 0) {
        if (heldCount == kGroupCapacity)
            return;
        i = heldCount++;
    }
    HeldGroup& h = held[i];
    h.talker[0] = group.talker[0];
    h.talker[1] = group.talker[1];
    h.signalId = group.signalId;
    h.epoch = epoch;
    h.satelliteCount = group.satelliteCount;
    std::copy(group.satellites, group.satellites + group.satelliteCount, h.satellites);
}

void SkyBuilder::holdUsedLists(uint32_t since)
{
    int kept = 0;
    for (int i = 0; i < heldUsedCount; ++i) {
        if (!listedThisEpoch[static_cast<int>(heldUsed[i].system)])
            heldUsed[kept++] = heldUsed[i];
    }
    heldUsedCount = kept;
    for (int i = 0; i < usedCount && heldUsedCount < kUsedCapacity; ++i) {
        if (listedThisEpoch[static_cast<int>(used[i].system)])
            heldUsed[heldUsedCount++] = used[i];
    }
    for (int s = 0; s < kGnssSystemCount; ++s) {
        if (listedThisEpoch[s]) {
            usedListHeld[s] = true;
            heldUsedEpoch[s] = since;
        }
    }
}

void SkyBuilder::dropOldHeld(uint32_t epoch)
{
    // A list given between epochs with GSV counts from the next one.
    auto old = [epoch](uint32_t since) {
        return static_cast<int64_t>(epoch) - static_cast<int64_t>(since) >=
               static_cast<int64_t>(kHoldEpochs);
    };
    int kept = 0;
    for (int i = 0; i < heldCount; ++i) {
        if (!old(held[i].epoch)) {
            if (kept != i)
                held[kept] = held[i];
            ++kept;
        }
    }
    heldCount = kept;
    for (int s = 0; s < kGnssSystemCount; ++s) {
        if (usedListHeld[s] && old(heldUsedEpoch[s]))
            usedListHeld[s] = false;
    }
    kept = 0;
    for (int i = 0; i < heldUsedCount; ++i) {
        if (usedListHeld[static_cast<int>(heldUsed[i].system)])
            heldUsed[kept++] = heldUsed[i];
    }
    heldUsedCount = kept;
}

void SkyBuilder::markUsedInOrder(SkyView& view) const
{
    const int count = std::min<int>(view.satelliteCount, kSkyCapacity);
    for (int i = 0; i < count; ++i)
        view.satellites[i].status = SatelliteStatusNone;
    // A used satellite that the sky did not report is not shown: counts must agree. The
    // view is in table order.
    for (int i = 0; i < heldUsedCount; ++i) {
        const UsedSatellite& u = heldUsed[i];
        int low = 0;
        int high = count;
        while (low < high) {
            const int middle = (low + high) / 2;
            const SkySatellite& s = view.satellites[middle];
            if (s.system < u.system || (s.system == u.system && s.number < u.number))
                low = middle + 1;
            else
                high = middle;
        }
        if (low < count && view.satellites[low].system == u.system &&
            view.satellites[low].number == u.number)
            view.satellites[low].status = SatelliteStatusUsed;
    }
}

void SkyBuilder::countEntries(SkyView& view)
{
    const int entries = std::min<int>(view.satelliteCount, kSkyCapacity);
    std::memset(view.systems, 0, sizeof view.systems);
    std::memset(&view.total, 0, sizeof view.total);
    for (int i = 0; i < entries; ++i) {
        SkySatellite& satellite = view.satellites[i];
        if (satellite.status != SatelliteStatusUsed)
            satellite.status = satellite.snr > 0 ? SatelliteStatusTracked : SatelliteStatusInView;
        SkyCounts& counts = view.systems[static_cast<int>(satellite.system)];
        for (SkyCounts* c : {&counts, &view.total}) {
            ++c->inView;
            if (satellite.status != SatelliteStatusInView)
                ++c->tracked;
            if (satellite.status == SatelliteStatusUsed)
                ++c->used;
        }
    }
}

void SkyBuilder::finish(SkyView& view, uint32_t epoch)
{
    if (!gsvSeen) {
        holdUsedLists(epoch + 1);
        markUsedInOrder(view);
        countEntries(view);
        startEpoch();
        return;
    }
    // A group that lost a message keeps the last whole one of its key.
    for (int i = 0; i < groupCount; ++i) {
        if (groupComplete(groups[i]))
            holdGroup(groups[i], epoch);
    }
    holdUsedLists(epoch);
    dropOldHeld(epoch);
    const int previousCount = std::min<int>(view.satelliteCount, kSkyCapacity);
    building = view.satellites;
    buildCount = 0;
    buildDropped = 0;
    buildInOrder = true;
    for (int i = 0; i < heldCount; ++i) {
        for (int k = 0; k < held[i].satelliteCount; ++k)
            mergeSatellite(held[i].satellites[k], held[i].signalId);
    }
    // One never seen whole shows what it brought, this once: there is nothing to replace.
    for (int i = 0; i < groupCount; ++i) {
        const Group& group = groups[i];
        if (groupComplete(group) || heldIndex(group) >= 0)
            continue;
        for (int k = 0; k < group.satelliteCount; ++k)
            mergeSatellite(group.satellites[k], group.signalId);
    }
    // A used satellite that the sky did not report is not shown: counts must agree.
    for (int i = 0; i < heldUsedCount; ++i) {
        if (SkySatellite* satellite = findSatellite(heldUsed[i].system, heldUsed[i].number))
            satellite->status = SatelliteStatusUsed;
    }
    for (int i = 0; i < buildCount; ++i) {
        const SkySatellite& satellite = building[i];
        if (satellite.number < kDirectNumbers)
            slotOf[static_cast<int>(satellite.system)][satellite.number] = 0;
    }
    // Entries the last table used beyond this one's are zeroed, so two tables of the same
    // satellites are equal byte for byte.
    if (previousCount > buildCount)
        std::memset(view.satellites + buildCount, 0,
                    sizeof(SkySatellite) * static_cast<size_t>(previousCount - buildCount));
    view.epoch = epoch;
    view.satelliteCount = static_cast<uint16_t>(buildCount);
    view.satellitesDropped = buildDropped;
    if (!buildInOrder)
        std::sort(view.satellites, view.satellites + view.satelliteCount,
                  [](const SkySatellite& a, const SkySatellite& b) {
                      if (a.system != b.system)
                          return a.system < b.system;
                      return a.number < b.number;
                  });
    building = nullptr;
    buildCount = 0;
    countEntries(view);
    startEpoch();
}

void SkyBuilder::clear()
{
    startEpoch();
    heldCount = 0;
    heldUsedCount = 0;
    std::memset(usedListHeld, 0, sizeof usedListHeld);
    std::memset(heldUsedEpoch, 0, sizeof heldUsedEpoch);
}

void SkyBuilder::startEpoch()
{
    groupCount = 0;
    currentGroup = -1;
    gsvSeen = false;
    positionSinceMessage = false;
    usedCount = 0;
    std::memset(replacedInSet, 0, sizeof replacedInSet);
    std::memset(listedThisEpoch, 0, sizeof listedThisEpoch);
}

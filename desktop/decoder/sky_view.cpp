#include "sky_view.h"

#include <algorithm>
#include <cstring>

#include "sky_builder.h"

const SkySatellite* findSkySatellite(const SkyView& sky, GnssSystem system, uint16_t number)
{
    const int count = std::min<int>(sky.satelliteCount, kSkySatelliteCapacity);
    for (int i = 0; i < count; ++i) {
        const SkySatellite& satellite = sky.satellites[i];
        if (satellite.system == system && satellite.number == number)
            return &satellite;
    }
    return nullptr;
}

SkyBuilder::SkyBuilder()
{
    std::memset(&table, 0, sizeof table);
    std::memset(slotOf, 0, sizeof slotOf);
    std::memset(replacedBySentence, 0, sizeof replacedBySentence);
    std::memset(listedThisEpoch, 0, sizeof listedThisEpoch);
    std::memset(heldUsedEpoch, 0, sizeof heldUsedEpoch);
}

int SkyBuilder::findGroup(const GsvMessage& message) const
{
    for (int i = 0; i < groupCount; ++i) {
        const Group& group = groups[i];
        if (group.talker[0] == message.talker[0] && group.talker[1] == message.talker[1] &&
            group.signalId == message.signalId)
            return i;
    }
    return -1;
}

namespace {

constexpr unsigned kFirstMessage = 1u << 1;

}  // namespace

bool SkyBuilder::isRepeat(const GsvMessage& message) const
{
    const int i = findGroup(message);
    if (i < 0)
        return false;
    const Group& group = groups[i];
    if ((group.messagesSeen & (1u << message.messageNumber)) != 0)
        return true;
    // Messages out of order within one burst stay one cycle; a message 1 after the end of
    // a group that lacked it, or after a position sentence, starts the next.
    const bool lastSeen =
        group.totalMessages != 0 && (group.messagesSeen & (1u << group.totalMessages)) != 0;
    return message.messageNumber == 1 && group.messagesSeen != 0 &&
           (group.messagesSeen & kFirstMessage) == 0 && (lastSeen || positionSinceMessage);
}

bool SkyBuilder::beganMidGroup() const
{
    if (groupCount == 0)
        return false;
    const Group& first = groups[0];
    return first.totalMessages != 0 && (first.messagesSeen & kFirstMessage) == 0 &&
           (first.messagesSeen & (1u << first.totalMessages)) != 0;
}

void SkyBuilder::beginMessage(const GsvMessage& message)
{
    gsvSeen = true;
    positionSinceMessage = false;
    currentGroup = -1;
    int i = findGroup(message);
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
    if (message.totalMessages > group.totalMessages)
        group.totalMessages = message.totalMessages;
}

bool SkyBuilder::groupComplete(const Group& group) const
{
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

SkySatellite* SkyBuilder::findSatellite(GnssSystem system, uint16_t number)
{
    const int s = static_cast<int>(system);
    if (number < kDirectNumbers) {
        const uint8_t slot = slotOf[s][number];
        return slot != 0 ? &table.satellites[slot - 1] : nullptr;
    }
    for (int i = 0; i < table.satelliteCount; ++i) {
        SkySatellite& satellite = table.satellites[i];
        if (satellite.system == system && satellite.number == number)
            return &satellite;
    }
    return nullptr;
}

void SkyBuilder::addSatellite(GnssSystem system, uint16_t number, bool positionKnown,
                              int8_t elevation, uint16_t azimuth, uint8_t snr, uint8_t)
{
    if (currentGroup < 0)
        return;
    Group& group = groups[currentGroup];
    if (group.satelliteCount >= kGroupSatellites)
        return;  // more than nine messages of four: no such group
    group.satellites[group.satelliteCount++] =
        GroupSatellite{system, number, positionKnown, elevation, azimuth, snr};
}

void SkyBuilder::mergeSatellite(const GroupSatellite& from, uint8_t signalId)
{
    SkySatellite* satellite = findSatellite(from.system, from.number);
    if (satellite == nullptr) {
        if (table.satelliteCount >= kSkySatelliteCapacity) {
            ++table.satellitesDropped;
            return;
        }
        satellite = &table.satellites[table.satelliteCount++];
        std::memset(satellite, 0, sizeof *satellite);
        satellite->system = from.system;
        satellite->number = from.number;
        if (from.number < kDirectNumbers)
            slotOf[static_cast<int>(from.system)][from.number] =
                static_cast<uint8_t>(table.satelliteCount);
    }
    // Each signal group repeats the position; the latest one given wins.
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
    if (signal == nullptr && satellite->signalCount < kSkySignalsPerSatellite)
        signal = &satellite->signals[satellite->signalCount++];
    if (signal != nullptr) {
        signal->signalId = signalId;
        signal->snr = from.snr;
    }
    uint8_t best = 0;
    for (int i = 0; i < satellite->signalCount; ++i)
        best = std::max(best, satellite->signals[i].snr);
    satellite->snr = best;
}

void SkyBuilder::beginUsedList()
{
    std::memset(replacedBySentence, 0, sizeof replacedBySentence);
}

void SkyBuilder::declareUsedList(GnssSystem system)
{
    const int s = static_cast<int>(system);
    if (replacedBySentence[s])
        return;
    replacedBySentence[s] = true;
    listedThisEpoch[s] = true;
    int kept = 0;
    for (int i = 0; i < usedCount; ++i) {
        if (used[i].system != system)
            used[kept++] = used[i];
    }
    usedCount = kept;
}

void SkyBuilder::addUsed(GnssSystem system, uint16_t number)
{
    const int s = static_cast<int>(system);
    listedThisEpoch[s] = true;
    if (!replacedBySentence[s]) {
        // This GSA is the newest word on its system: an earlier list of it goes.
        replacedBySentence[s] = true;
        int kept = 0;
        for (int i = 0; i < usedCount; ++i) {
            if (used[i].system != system)
                used[kept++] = used[i];
        }
        usedCount = kept;
    }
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
        if (held[i].talker[0] == group.talker[0] && held[i].talker[1] == group.talker[1] &&
            held[i].signalId == group.signalId)
            return i;
    }
    return -1;
}

void SkyBuilder::holdGroup(const Group& group, uint32_t epoch)
{
    int i = heldIndex(group);
    if (i < 0) {
        i = heldCount;
        if (heldCount == kGroupCapacity)
            return;
        ++heldCount;
    }
    HeldGroup& h = held[i];
    h.talker[0] = group.talker[0];
    h.talker[1] = group.talker[1];
    h.signalId = group.signalId;
    h.epoch = epoch;
    h.satelliteCount = group.satelliteCount;
    std::copy(group.satellites, group.satellites + group.satelliteCount, h.satellites);
}

void SkyBuilder::holdUsedLists(uint32_t epoch)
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
        if (listedThisEpoch[s])
            heldUsedEpoch[s] = epoch;
    }
}

void SkyBuilder::dropOldHeld(uint32_t epoch)
{
    auto old = [epoch](uint32_t since) {
        return since == 0 || epoch - since >= kHoldEpochs;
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
    kept = 0;
    for (int i = 0; i < heldUsedCount; ++i) {
        if (!old(heldUsedEpoch[static_cast<int>(heldUsed[i].system)]))
            heldUsed[kept++] = heldUsed[i];
    }
    heldUsedCount = kept;
    for (uint32_t& since : heldUsedEpoch) {
        if (old(since))
            since = 0;
    }
}

void SkyBuilder::finish(SkyView& view, uint32_t epoch)
{
    // A group that lost a message keeps the last whole one of its key.
    for (int i = 0; i < groupCount; ++i) {
        if (groupComplete(groups[i]))
            holdGroup(groups[i], epoch);
    }
    holdUsedLists(epoch);
    dropOldHeld(epoch);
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
    for (int i = 0; i < heldUsedCount; ++i) {
        if (SkySatellite* satellite = findSatellite(heldUsed[i].system, heldUsed[i].number))
            satellite->status = SatelliteStatusUsed;
    }
    // Entries the last table used beyond this one's are zeroed, so two tables of the same
    // satellites are equal byte for byte.
    const int previousCount = std::min<int>(view.satelliteCount, kSkySatelliteCapacity);
    if (previousCount > table.satelliteCount)
        std::memset(view.satellites + table.satelliteCount, 0,
                    sizeof(SkySatellite) *
                        static_cast<size_t>(previousCount - table.satelliteCount));
    std::memset(view.systems, 0, sizeof view.systems);
    std::memset(&view.total, 0, sizeof view.total);
    view.epoch = epoch;
    view.satelliteCount = table.satelliteCount;
    view.satellitesDropped = table.satellitesDropped;
    std::copy(table.satellites, table.satellites + table.satelliteCount, view.satellites);
    std::sort(view.satellites, view.satellites + view.satelliteCount,
              [](const SkySatellite& a, const SkySatellite& b) {
                  if (a.system != b.system)
                      return a.system < b.system;
                  return a.number < b.number;
              });
    for (int i = 0; i < view.satelliteCount; ++i) {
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
    startEpoch();
}

void SkyBuilder::clear()
{
    startEpoch();
    heldCount = 0;
    heldUsedCount = 0;
    std::memset(heldUsedEpoch, 0, sizeof heldUsedEpoch);
}

void SkyBuilder::startEpoch()
{
    for (int i = 0; i < table.satelliteCount; ++i) {
        const SkySatellite& satellite = table.satellites[i];
        if (satellite.number < kDirectNumbers)
            slotOf[static_cast<int>(satellite.system)][satellite.number] = 0;
    }
    table.satelliteCount = 0;
    table.satellitesDropped = 0;
    groupCount = 0;
    currentGroup = -1;
    gsvSeen = false;
    positionSinceMessage = false;
    usedCount = 0;
    std::memset(replacedBySentence, 0, sizeof replacedBySentence);
    std::memset(listedThisEpoch, 0, sizeof listedThisEpoch);
}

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
    int i = findGroup(message);
    if (i < 0) {
        if (groupCount == kGroupCapacity)
            return;  // more groups than any receiver sends: just not checked for repeats
        i = groupCount++;
        groups[i] = Group{{message.talker[0], message.talker[1]}, message.signalId, 0, 0};
    }
    Group& group = groups[i];
    group.messagesSeen = static_cast<uint16_t>(group.messagesSeen | (1u << message.messageNumber));
    if (message.totalMessages > group.totalMessages)
        group.totalMessages = message.totalMessages;
}

bool SkyBuilder::groupsComplete() const
{
    for (int i = 0; i < groupCount; ++i) {
        const Group& group = groups[i];
        const unsigned announced = (2u << group.totalMessages) - 2u;  // bits 1..total
        if ((group.messagesSeen & announced) != announced)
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
                              int8_t elevation, uint16_t azimuth, uint8_t snr, uint8_t signalId)
{
    SkySatellite* satellite = findSatellite(system, number);
    if (satellite == nullptr) {
        if (table.satelliteCount >= kSkySatelliteCapacity) {
            ++table.satellitesDropped;
            return;
        }
        satellite = &table.satellites[table.satelliteCount++];
        std::memset(satellite, 0, sizeof *satellite);
        satellite->system = system;
        satellite->number = number;
        if (number < kDirectNumbers)
            slotOf[static_cast<int>(system)][number] = static_cast<uint8_t>(table.satelliteCount);
    }
    // Each signal group repeats the position; the latest one given wins.
    if (positionKnown) {
        satellite->positionKnown = true;
        satellite->elevation = elevation;
        satellite->azimuth = azimuth;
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
        signal->snr = snr;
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

void SkyBuilder::addUsed(GnssSystem system, uint16_t number)
{
    const int s = static_cast<int>(system);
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

void SkyBuilder::finish(SkyView& view, uint32_t epoch)
{
    for (int i = 0; i < usedCount; ++i) {
        if (SkySatellite* satellite = findSatellite(used[i].system, used[i].number))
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
    clear();
}

void SkyBuilder::clear()
{
    for (int i = 0; i < table.satelliteCount; ++i) {
        const SkySatellite& satellite = table.satellites[i];
        if (satellite.number < kDirectNumbers)
            slotOf[static_cast<int>(satellite.system)][satellite.number] = 0;
    }
    table.satelliteCount = 0;
    table.satellitesDropped = 0;
    groupCount = 0;
    gsvSeen = false;
    positionSinceMessage = false;
    usedCount = 0;
    std::memset(replacedBySentence, 0, sizeof replacedBySentence);
}

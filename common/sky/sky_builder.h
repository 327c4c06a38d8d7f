// One epoch of satellite data gathered from GSV and GSA sentences of any talker, until it
// is complete and becomes a SkyView (sky_records.h). Both programs' NMEA decoders own one;
// each decides when its epochs end (its own header says how) and asks this one the
// questions that need the groups.
//
// Groups. A receiver reports its sky as one GSV group per (talker, signal): "$GPGSV",
// "$GLGSV", "$GAGSV", "$GBGSV"/"$BDGSV", "$GQGSV"/"$QZGSV", "$GIGSV", "$GNGSV", and from
// NMEA 4.11 on one group per signal id. A line too slow for its receiver loses whole
// groups and GSA lines, a different part of each second. So each group is held from the
// epoch that last brought it whole until a whole one of it comes again, and each system's
// used list from its GSA until the next GSA of that system; the table is made of what is
// held, and a cut group never half-replaces the sky. A satellite not in its group's newest
// whole cycle is gone, an empty group ("$GLGSV,1,1,00") empties its constellation and
// leaves the others, a group never seen whole shows what it brought (once), a talker that
// changes between groups with and without signal ids leaves nothing of the old form, and
// a group or used list not renewed for kHoldEpochs epochs with GSV is dropped.
//
// Satellites are given with their system and own PRN (satellite_numbering.h). One without
// a position (elevation or azimuth empty, out of range, or 0/000 as receivers fill a
// satellite they only know from the almanac) stays in the table, with positionKnown false.
// Everything is fixed in size: nothing is allocated per sentence, nothing is written past
// a table, and satellites beyond kSkyCapacity are counted in satellitesDropped.
#pragma once

#include <cstdint>

#include "gnss_system.h"
#include "sky_records.h"

class SkyBuilder {
public:
    SkyBuilder();

    static constexpr uint32_t kHoldEpochs = 5;
    static constexpr int kGroupCapacity = 48;  // (talker, signal) groups in one epoch
    static constexpr int kUsedCapacity = kSkyCapacity;
    // An empty field of a GSV entry.
    static constexpr int32_t kNoValue = INT32_MIN;

    // One GSV message. `talker` is the two letters after "$".
    struct GsvMessage {
        char talker[2];
        uint8_t signalId;       // 0 when the message carries none
        uint8_t messageNumber;  // 1..9; anything else is a message of no place in its group
        uint8_t totalMessages;  // as the message says; 0 when not a digit 1..9
    };

    // True when its group already had this message number in this epoch.
    bool messageSeen(const GsvMessage& message) const;
    // True when its group has had the last message it announced in this epoch.
    bool groupHadLastMessage(const GsvMessage& message) const;
    // True when the message belongs to the next cycle of its group: messageSeen(), or it is
    // a message 1 of a group that began in its middle (joined mid-group, or message 1 lost)
    // and has since had its last message or a position sentence (notePosition).
    bool isRepeat(const GsvMessage& message) const;
    // True once a GSV message arrived in this epoch.
    bool hasSatellites() const
    {
        return gsvSeen;
    }
    // True once a GSA spoke for some system in this epoch.
    bool hasUsedLists() const;
    // True when every group of this epoch has all the messages it announced.
    bool groupsComplete() const;
    // True when the epoch began in the middle of its first group and that group has had
    // its last message: a piece of an earlier cycle that its next message 1 would mix
    // with a later second.
    bool beganMidGroup() const;
    // A position or time sentence came and did not end the epoch.
    void notePosition()
    {
        positionSinceMessage = true;
    }

    // Call once per GSV message, before its satellites.
    void beginMessage(const GsvMessage& message);
    // One satellite of the message begun last; kNoValue for an empty field. Number 0 is
    // how receivers fill an empty entry: no satellite.
    void addSatellite(GnssSystem system, uint16_t number, int32_t elevation, int32_t azimuth,
                      int32_t snr);

    // A new set of used lists: the GSA after this replaces the list of each system it
    // speaks for, once; those after it within the set add to it. An epoch starts a set.
    void beginUsedList();
    // The GSA speaks for `system` even if it lists nothing (no fix): its list is emptied.
    // Unknown speaks for every system.
    void declareUsedList(GnssSystem system);
    void addUsed(GnssSystem system, uint16_t number);

    // Ends the epoch. With GSV: takes its whole groups and used lists into what is held,
    // makes the table of everything held, orders it, counts, writes it to `view` with
    // `epoch` (the caller's count of epochs with GSV, this one included) and starts an
    // empty epoch. Without GSV (GSA alone): holds the used lists and marks and counts the
    // table already in `view` with them.
    void finish(SkyView& view, uint32_t epoch);
    // Forgets the epoch being built and everything held.
    void clear();

private:
    static constexpr int kDirectNumbers = 512;  // numbers above are looked up by scanning
    static constexpr int kGroupSatellites = 4 * kGsvMessagesPerGroup;

    struct GroupSatellite {
        GnssSystem system;
        bool positionKnown;
        int8_t elevation;
        uint8_t snr;
        uint16_t number;
        uint16_t azimuth;
    };
    struct Group {
        char talker[2];
        uint8_t signalId;
        uint8_t totalMessages;  // the most any of its messages announced
        uint16_t messagesSeen;  // bit m for message number m
        uint8_t satelliteCount;
        GroupSatellite satellites[kGroupSatellites];
    };
    struct HeldGroup {
        char talker[2];
        uint8_t signalId;
        uint8_t satelliteCount;
        uint32_t epoch;  // the epoch that brought it whole
        GroupSatellite satellites[kGroupSatellites];
    };
    struct UsedSatellite {
        GnssSystem system;
        uint16_t number;
    };

    int findGroup(const char talker[2], uint8_t signalId) const;
    static bool groupComplete(const Group& group);
    int heldIndex(const Group& group) const;
    void holdGroup(const Group& group, uint32_t epoch);
    void replaceUsedList(GnssSystem system);
    void holdUsedLists(uint32_t since);
    void dropOldHeld(uint32_t epoch);
    SkySatellite* findSatellite(GnssSystem system, uint16_t number);
    void mergeSatellite(const GroupSatellite& satellite, uint8_t signalId);
    void markUsedInOrder(SkyView& view) const;
    static void countEntries(SkyView& view);
    void startEpoch();

    // The table finish() is making, in the caller's view.
    SkySatellite* building = nullptr;
    int buildCount = 0;
    uint16_t buildDropped = 0;
    bool buildInOrder = true;  // entries came in table order: no sort needed
    // satellites index + 1 by (system, number), 0 when none, for numbers below kDirectNumbers.
    uint8_t slotOf[kGnssSystemCount][kDirectNumbers];
    Group groups[kGroupCapacity];
    int groupCount = 0;
    int currentGroup = -1;  // of the GSV message being read; -1 when none
    bool gsvSeen = false;
    bool positionSinceMessage = false;  // since the last GSV message

    UsedSatellite used[kUsedCapacity];
    int usedCount = 0;
    bool replacedInSet[kGnssSystemCount];    // lists the current set has already replaced
    bool listedThisEpoch[kGnssSystemCount];  // a GSA of this epoch spoke for the system

    HeldGroup held[kGroupCapacity];
    int heldCount = 0;
    UsedSatellite heldUsed[kUsedCapacity];
    int heldUsedCount = 0;
    bool usedListHeld[kGnssSystemCount];
    uint32_t heldUsedEpoch[kGnssSystemCount];  // the epoch with GSV its list counts from
};

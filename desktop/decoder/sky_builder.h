// The epoch of satellite data being gathered from GSV and GSA sentences, until it is
// complete and becomes the decoder's SkyView (sky_view.h says when that happens).
//
// A line too slow for its receiver loses whole groups and GSA lines, a different part of
// each second. So every (talker, signal) group and every system's used list is held from
// the epoch that last brought it whole until a whole one replaces it, and the table is
// made of what is held: a cut group never half-replaces the sky.
#pragma once

#include <cstdint>

#include "gnss_system.h"
#include "sky_view.h"

class SkyBuilder {
public:
    SkyBuilder();

    // One GSV message of any talker. `talker` is the two letters after "$". isRepeat() is
    // true when the message belongs to the next cycle of its group: it was already seen
    // in this epoch, or it is a message 1 of a group that began in its middle (joined
    // mid-group, or message 1 lost) and has since had its last message or a position
    // sentence. The caller then ends the epoch and offers the message again.
    struct GsvMessage {
        char talker[2];
        uint8_t signalId;       // 0 when the message carries none
        uint8_t messageNumber;  // 1..9
        uint8_t totalMessages;  // as the message says; 0 when not a digit 1..9
    };
    bool isRepeat(const GsvMessage& message) const;
    void beginMessage(const GsvMessage& message);
    void addSatellite(GnssSystem system, uint16_t number, bool positionKnown, int8_t elevation,
                      uint16_t azimuth, uint8_t snr, uint8_t signalId);

    // One GSA: the satellites it lists replace the used lists of their systems.
    void beginUsedList();
    void addUsed(GnssSystem system, uint16_t number);
    // The GSA speaks for `system` even if it lists nothing (no fix): its list is emptied.
    void declareUsedList(GnssSystem system);

    // True once a GSV message arrived in this epoch.
    bool hasSatellites() const
    {
        return gsvSeen;
    }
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

    // Takes the whole groups and used lists of this epoch into what is held, makes the
    // table of everything held, orders it, counts, writes it to `view` and starts an
    // empty epoch.
    void finish(SkyView& view, uint32_t epoch);
    // Forgets the epoch being built and everything held.
    void clear();

    // A group or used list not renewed for this many epochs is dropped: the receiver no
    // longer reports it.
    static constexpr uint32_t kHoldEpochs = 5;

private:
    static constexpr int kDirectNumbers = 512;  // numbers above are looked up by scanning
    static constexpr int kGroupCapacity = 48;   // (talker, signal) groups in one epoch
    static constexpr int kUsedCapacity = kSkySatelliteCapacity;

    static constexpr int kGroupSatellites = 4 * kGsvMessagesPerGroup;

    struct GroupSatellite {
        GnssSystem system;
        uint16_t number;
        bool positionKnown;
        int8_t elevation;
        uint16_t azimuth;
        uint8_t snr;
    };
    struct Group {
        char talker[2];
        uint8_t signalId;
        uint16_t messagesSeen;  // bit m for message number m
        uint8_t totalMessages;  // the most any of its messages announced
        uint8_t satelliteCount;
        GroupSatellite satellites[kGroupSatellites];
    };
    struct HeldGroup {
        char talker[2];
        uint8_t signalId;
        uint32_t epoch;  // the epoch that brought it whole
        uint8_t satelliteCount;
        GroupSatellite satellites[kGroupSatellites];
    };
    struct UsedSatellite {
        GnssSystem system;
        uint16_t number;
    };

    int findGroup(const GsvMessage& message) const;
    bool groupComplete(const Group& group) const;
    int heldIndex(const Group& group) const;
    void holdGroup(const Group& group, uint32_t epoch);
    void holdUsedLists(uint32_t epoch);
    void dropOldHeld(uint32_t epoch);
    SkySatellite* findSatellite(GnssSystem system, uint16_t number);
    void mergeSatellite(const GroupSatellite& satellite, uint8_t signalId);
    void startEpoch();

    SkyView table;  // made by finish() from what is held
    // satellites index + 1 by (system, number), 0 when none, for numbers below kDirectNumbers.
    uint8_t slotOf[kGnssSystemCount][kDirectNumbers];
    Group groups[kGroupCapacity];
    int groupCount = 0;
    int currentGroup = -1;  // of the GSV message being read; -1 when none
    bool gsvSeen = false;
    bool positionSinceMessage = false;  // since the last GSV message

    UsedSatellite used[kUsedCapacity];
    int usedCount = 0;
    // Systems whose used list the current GSA has already replaced.
    bool replacedBySentence[kGnssSystemCount];
    bool listedThisEpoch[kGnssSystemCount];  // a GSA of this epoch spoke for the system

    HeldGroup held[kGroupCapacity];
    int heldCount = 0;
    UsedSatellite heldUsed[kUsedCapacity];
    int heldUsedCount = 0;
    uint32_t heldUsedEpoch[kGnssSystemCount];  // 0: no list held
};

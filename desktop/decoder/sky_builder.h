// The epoch of satellite data being gathered from GSV and GSA sentences, until it is
// complete and becomes the decoder's SkyView (sky_view.h says when that happens).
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

    // Orders the table, applies the used lists, counts, writes the result to `view` and
    // starts an empty epoch.
    void finish(SkyView& view, uint32_t epoch);
    // Forgets the epoch being built.
    void clear();

private:
    static constexpr int kDirectNumbers = 512;  // numbers above are looked up by scanning
    static constexpr int kGroupCapacity = 48;   // (talker, signal) groups in one epoch
    static constexpr int kUsedCapacity = kSkySatelliteCapacity;

    struct Group {
        char talker[2];
        uint8_t signalId;
        uint16_t messagesSeen;  // bit m for message number m
        uint8_t totalMessages;  // the most any of its messages announced
    };
    struct UsedSatellite {
        GnssSystem system;
        uint16_t number;
    };

    int findGroup(const GsvMessage& message) const;
    SkySatellite* findSatellite(GnssSystem system, uint16_t number);

    SkyView table;  // entries in arrival order; counts filled by finish()
    // satellites index + 1 by (system, number), 0 when none, for numbers below kDirectNumbers.
    uint8_t slotOf[kGnssSystemCount][kDirectNumbers];
    Group groups[kGroupCapacity];
    int groupCount = 0;
    bool gsvSeen = false;
    bool positionSinceMessage = false;  // since the last GSV message

    UsedSatellite used[kUsedCapacity];
    int usedCount = 0;
    // Systems whose used list the current GSA has already replaced.
    bool replacedBySentence[kGnssSystemCount];
};

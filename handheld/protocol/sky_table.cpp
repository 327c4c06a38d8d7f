#include "sky_table.h"

#include <cstring>

namespace {

bool sameTalker(const char a[2], const char b[2])
{
    return a[0] == b[0] && a[1] == b[1];
}

uint8_t messageDigit(int value)
{
    return static_cast<uint8_t>(value >= 1 && value <= kGsvMessagesPerGroup ? value : 0);
}

uint8_t signalByte(int signalId)
{
    return static_cast<uint8_t>(signalId < 0 || signalId > 255 ? 0 : signalId);
}

SkyBuilder::GsvMessage messageOf(const char talker[2], int signalId, int messageNumber,
                                 int totalMessages)
{
    return SkyBuilder::GsvMessage{{talker[0], talker[1]},
                                  signalByte(signalId),
                                  messageDigit(messageNumber),
                                  messageDigit(totalMessages)};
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

SkyTableBuilder::SkyTableBuilder()
{
    std::memset(&view_, 0, sizeof view_);
}

bool SkyTableBuilder::timeEndsEpoch(int32_t millisecondsOfDay)
{
    if (millisecondsOfDay < 0) {
        return false;
    }
    const bool gsvSeen = builder_.hasSatellites();
    if (epochTime_ < 0) {
        // Satellites collected before any time belong to the epoch this time follows.
        if (gsvSeen || (gsaSeen_ && skyPublished_)) {
            return true;
        }
        epochTime_ = millisecondsOfDay;
        return false;
    }
    if (millisecondsOfDay == epochTime_) {
        return false;
    }
    if (!gsvSeen && !(gsaSeen_ && skyPublished_)) {
        // Nothing to publish: the epoch without GSV just moves on to the new time, keeping
        // the used lists its GSA brought.
        builder_.finish(view_, gsvEpochs_);
        startCollection();
        epochTime_ = millisecondsOfDay;
        return false;
    }
    return true;
}

bool SkyTableBuilder::gsvStartsNewEpoch(const char talker[2], int signalId, int messageNumber)
{
    if (messageDigit(messageNumber) == 0) {
        return false;
    }
    const SkyBuilder::GsvMessage message = messageOf(talker, signalId, messageNumber, 0);
    if (builder_.messageSeen(message)) {
        return true;
    }
    // GSV alone, and the collection began in the middle of this group: once the group had
    // its last message, its next round starts a whole second (out of order, message 1 may
    // still come late).
    if (!startedMidGroup_ || epochTime_ >= 0 || messageNumber != 1 ||
        !sameTalker(midGroupTalker_, talker) || midGroupSignal_ != signalByte(signalId)) {
        return false;
    }
    return builder_.groupHadLastMessage(message);
}

void SkyTableBuilder::noteGsvMessage(const char talker[2], int signalId, int messageNumber,
                                     int totalMessages)
{
    if (!builder_.hasSatellites()) {
        startedMidGroup_ = messageNumber != 1;
        midGroupTalker_[0] = talker[0];
        midGroupTalker_[1] = talker[1];
        midGroupSignal_ = signalByte(signalId);
    }
    builder_.beginMessage(messageOf(talker, signalId, messageNumber, totalMessages));
}

void SkyTableBuilder::addSatellite(GnssSystem system, int number, int elevation, int azimuth,
                                   int snr)
{
    if (number <= 0 || number > 0xFFFF) {
        return;
    }
    // The field reader gives -1 for an empty field (and for a sign, which no receiver sends
    // for a satellite in view); an SNR of three digits is read as the most there is.
    constexpr int32_t kEmpty = SkyBuilder::kNoValue;
    builder_.addSatellite(system, static_cast<uint16_t>(number), elevation < 0 ? kEmpty : elevation,
                          azimuth < 0 ? kEmpty : azimuth, snr < 0 ? kEmpty : (snr > 99 ? 99 : snr));
}

void SkyTableBuilder::noteGsa(GnssSystem system)
{
    const int s = static_cast<int>(system);
    if (system == GnssSystem::Unknown || s < 0 || s >= kGnssSystemCount) {
        if (!gsaSeen_) {
            builder_.declareUsedList(GnssSystem::Unknown);
        }
    } else {
        builder_.declareUsedList(system);
    }
    gsaSeen_ = true;
}

void SkyTableBuilder::addUsed(GnssSystem system, int number)
{
    noteGsa();
    if (number <= 0 || number > 0xFFFF || static_cast<int>(system) >= kGnssSystemCount) {
        return;
    }
    builder_.addUsed(system, static_cast<uint16_t>(number));
}

void SkyTableBuilder::publish()
{
    published_.inView = view_.satelliteCount;
    published_.tracked = view_.total.tracked;
    published_.used = view_.total.used;
    published_.dropped = view_.satellitesDropped;
    std::memcpy(published_.satellites, view_.satellites,
                sizeof(SkySatellite) * static_cast<size_t>(view_.satelliteCount));
}

const SkyTable& SkyTableBuilder::finishEpoch()
{
    if (builder_.hasSatellites()) {
        ++gsvEpochs_;
        skyPublished_ = true;
    }
    // Without GSV: the last known sky with the new used marks.
    builder_.finish(view_, gsvEpochs_);
    publish();
    startCollection();
    return published_;
}

void SkyTableBuilder::startCollection()
{
    startedMidGroup_ = false;
    gsaSeen_ = false;
    epochTime_ = -1;
}

void SkyTableBuilder::reset()
{
    builder_.clear();
    std::memset(&view_, 0, sizeof view_);
    startCollection();
    gsvEpochs_ = 0;
    skyPublished_ = false;
    published_.inView = 0;
    published_.tracked = 0;
    published_.used = 0;
    published_.dropped = 0;
}

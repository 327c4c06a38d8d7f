#include "receive_dispatch.h"

void ReceiveDispatcher::dispatchReceived(int32_t protocolMode, const uint8_t* bytes, size_t length)
{
    switch (protocolMode) {
    case ProtocolNmea:
        nmea_.append(bytes, length);
        nmea_.process();
        return;
    case ProtocolSirf:
        sirf_.append(bytes, length);
        sirf_.process();
        return;
    case ProtocolDetect:
        break;
    default:
        return;
    }
    // Both parsers see the same bytes; they are run only once per step so a rate that gives
    // garbage is left quickly.
    detectByteCount_ += static_cast<uint32_t>(length);
    nmea_.append(bytes, length);
    sirf_.append(bytes, length);
    if (detectByteCount_ < kDetectStepBytes) {
        return;
    }
    detectByteCount_ = 0;
    baudIndex_ = (baudIndex_ + 1) % kOfferedBaudCount;
    if (sirf_.process()) {
        return;
    }
    if (nmea_.process()) {
        return;
    }
    port_.setBaudRate(kOfferedBauds[baudIndex_]);
    port_.purgeReceiveQueue();
    // What the parsers hold came at the rate just left: noise that can hold a false frame
    // start whose claimed length outlasts the next step, or real units that would lock the hunt
    // onto the wrong rate. Each rate is judged by its own bytes.
    nmea_.discardStream();
    sirf_.discardStream();
}

#include "connection_problem.h"

#include <cstdio>

namespace {

// The platform's codes for the ways an open fails (the same on every Windows version).
constexpr uint32_t kInvalidFunction = 1;  // Wine: a name with no serial device behind it
constexpr uint32_t kFileNotFound = 2;
constexpr uint32_t kPathNotFound = 3;
constexpr uint32_t kAccessDenied = 5;
constexpr uint32_t kSharingViolation = 32;
constexpr uint32_t kBadUnit = 20;
constexpr uint32_t kDeviceNotConnected = 1167;
constexpr uint32_t kNotReady = 21;
constexpr uint32_t kGeneralFailure = 31;  // a USB adapter pulled while it opened
constexpr uint32_t kInvalidParameter = 87;
constexpr uint32_t kInvalidName = 123;
constexpr uint32_t kBadPathName = 161;

}  // namespace

ConnectionProblem classifyConnection(const ConnectionEvidence& e)
{
    if (!e.opened) {
        switch (e.openError) {
        case kInvalidFunction:
        case kFileNotFound:
        case kPathNotFound:
        case kBadUnit:
        case kNotReady:
        case kGeneralFailure:
        case kDeviceNotConnected:
            return ConnectionProblem::PortMissing;
        case kInvalidParameter:
        case kInvalidName:
        case kBadPathName:
            return ConnectionProblem::BadPortName;
        case kSharingViolation:
            return ConnectionProblem::PortBusy;
        case kAccessDenied:
            // A serial port opened by another program answers "access denied".
            return ConnectionProblem::AccessDenied;
        default:
            return ConnectionProblem::OpenFailed;
        }
    }
    if (e.sentences > 0)
        return ConnectionProblem::None;
    return e.bytesReceived == 0 ? ConnectionProblem::NothingArrives : ConnectionProblem::NoSentence;
}

void formatConnectionProblem(const ConnectionEvidence& e, const char* portName, char* out,
                             size_t outSize)
{
    if (outSize == 0)
        return;
    const char* port = portName && portName[0] ? portName : "the port";
    const unsigned code = static_cast<unsigned>(e.openError);
    switch (classifyConnection(e)) {
    case ConnectionProblem::None:
        out[0] = '\0';
        return;
    case ConnectionProblem::PortMissing:
        std::snprintf(out, outSize,
                      "%s does not exist (error %u). Plug the receiver in or choose another "
                      "port.",
                      port, code);
        return;
    case ConnectionProblem::PortBusy:
        std::snprintf(out, outSize,
                      "%s is busy: another program is using it (error %u). Close that program "
                      "or choose another port.",
                      port, code);
        return;
    case ConnectionProblem::AccessDenied:
        std::snprintf(out, outSize,
                      "Access to %s was denied (error %u): another program may be using it.", port,
                      code);
        return;
    case ConnectionProblem::BadPortName:
        std::snprintf(out, outSize,
                      "\"%s\" is not a port name Windows knows (error %u). Choose a port from "
                      "the list of ports present.",
                      port, code);
        return;
    case ConnectionProblem::OpenFailed:
        std::snprintf(out, outSize,
                      "%s could not be opened: Windows refused it with error %u. Unplug the "
                      "receiver and plug it in again, or choose another port.",
                      port, code);
        return;
    case ConnectionProblem::NothingArrives:
        std::snprintf(out, outSize,
                      "%s opened at %u baud, but nothing arrived. Check that the receiver is "
                      "on and connected to this port.",
                      port, static_cast<unsigned>(e.baudRate));
        return;
    case ConnectionProblem::NoSentence:
        std::snprintf(out, outSize,
                      "%u bytes arrived on %s but no valid NMEA sentence: probably the wrong "
                      "baud rate. Tried %u baud; choose another rate.",
                      static_cast<unsigned>(e.bytesReceived), port,
                      static_cast<unsigned>(e.baudRate));
        return;
    }
    out[0] = '\0';
}

void formatBaudHuntProblem(const ConnectionEvidence& e, const uint32_t* rates, int rateCount,
                           const char* portName, char* out, size_t outSize)
{
    const ConnectionProblem problem = classifyConnection(e);
    if (outSize == 0)
        return;
    if ((problem != ConnectionProblem::NothingArrives &&
         problem != ConnectionProblem::NoSentence) ||
        rates == nullptr || rateCount <= 0) {
        formatConnectionProblem(e, portName, out, outSize);
        return;
    }
    // "4800, 9600 and 19200": every rate is at most 6 digits.
    char tried[96] = "";
    size_t used = 0;
    for (int i = 0; i < rateCount && used < sizeof tried; ++i) {
        const char* separator = i == 0 ? "" : (i + 1 == rateCount ? " and " : ", ");
        const int wrote = std::snprintf(tried + used, sizeof tried - used, "%s%u", separator,
                                        static_cast<unsigned>(rates[i]));
        if (wrote < 0)
            break;
        used += static_cast<size_t>(wrote);
    }
    const char* port = portName && portName[0] ? portName : "the port";
    if (problem == ConnectionProblem::NothingArrives)
        std::snprintf(out, outSize,
                      "Nothing arrived on %s at any rate tried (%s baud). Check that the "
                      "receiver is on and connected to this port.",
                      port, tried);
    else
        std::snprintf(out, outSize,
                      "%u bytes arrived on %s but no valid NMEA sentence at any rate tried (%s "
                      "baud). Check that the receiver sends NMEA, or choose its rate.",
                      static_cast<unsigned>(e.bytesReceived), port, tried);
}

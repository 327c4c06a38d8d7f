// Why a connection to the receiver failed, told in words the user can act on: the port is
// missing, busy or refused, nothing arrives, or bytes arrive that never make a sentence
// (the usual sign of a wrong baud rate). Pure classification on what the program saw.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ConnectionProblem : uint8_t {
    None,
    PortMissing,     // the name opens no device
    PortBusy,        // another program holds the port
    AccessDenied,    // the system refused the port
    BadPortName,     // the name is not one a port can have
    OpenFailed,      // any other error of the open
    NothingArrives,  // open, but not a byte within the watch
    NoSentence,      // bytes, but no valid sentence: probably the wrong baud rate
};

struct ConnectionEvidence {
    bool opened;             // the port opened
    uint32_t openError;      // the platform's error code of a failed open
    uint32_t bytesReceived;  // since the port opened
    uint32_t sentences;      // valid sentences taken since the port opened
    uint32_t baudRate;       // the rate the port was opened at
};

ConnectionProblem classifyConnection(const ConnectionEvidence& evidence);

// The reason in a sentence or two naming `portName` and, for a wrong rate, the rate tried.
// Empty for ConnectionProblem::None.
void formatConnectionProblem(const ConnectionEvidence& evidence, const char* portName, char* out,
                             size_t outSize);

// The same after an "Auto" hunt that found no rate: NothingArrives and NoSentence name the
// rates tried (`rates`, `rateCount` of them) instead of one rate; other problems read as
// formatConnectionProblem writes them.
void formatBaudHuntProblem(const ConnectionEvidence& evidence, const uint32_t* rates, int rateCount,
                           const char* portName, char* out, size_t outSize);

// Cuts what the program sends to the receiver into NMEA input sentences and SiRF binary
// input frames and recognises the commands among them. Lines and frames with a bad
// checksum are counted and dropped, as a receiver drops them.
#pragma once

#include "receiver_snapshot.h"

#include <cstddef>
#include <cstdint>

enum class CommandKind : uint8_t {
    SetSerialPort,    // $PSRF100, SiRF 134: protocol and rate
    Restart,          // $PSRF101, $PSRF104, $PMTK101..104, SiRF 128
    SetNmeaRate,      // $PSRF103: one message's rate, or a one-off query
    SwitchToNmea,     // SiRF 129: all rates and the NMEA line rate
    PollVersion,      // SiRF 132
    PollClockStatus,  // SiRF 144
    Accepted,         // a known input message that changes nothing here
    Rejected,         // a well-framed SiRF input message the receiver refuses (answered by 12)
};

constexpr int kNmeaOutputSlots = 10;  // GGA, GLL, GSA, GSV, RMC, VTG, MSS, unused, ZDA, unused

struct ReceiverCommand {
    CommandKind kind = CommandKind::Accepted;
    LineProtocol arrivedAs = LineProtocol::Nmea;
    uint8_t sirfId = 0;  // SiRF input message id (0 for NMEA sentences)
    char name[12] = {};  // "$PSRF100", "$PMTK103", "SiRF 128": for the status line
    RestartKind restart = RestartKind::Hot;
    uint8_t resetFlags = 0;  // reset configuration bits above the restart kind (0x10, 0x20)
    LineProtocol protocol = LineProtocol::Nmea;
    uint32_t baud = 0;
    int message = 0;                       // $PSRF103 message index
    int rate = 0;                          // $PSRF103 rate in seconds, 0 = off
    bool query = false;                    // $PSRF103 mode 1: send the message once
    uint8_t rates[kNmeaOutputSlots] = {};  // SiRF 129
};

// Rates the receiver can run its line at.
bool isSupportedLineRate(uint32_t baud);

// The restart kind a reset configuration byte asks for (both sentence and binary forms).
RestartKind restartKindFromResetConfig(uint32_t config);

// Recognises one complete NMEA input line ("$...*hh" with or without CR LF). False when the
// checksum is missing or wrong, or the sentence is not a command this receiver knows.
bool recogniseNmeaCommand(const char* line, size_t length, ReceiverCommand& command);

// Recognises a SiRF input payload (from the message id on) that passed its frame checks.
// Every such payload gives a command; a refused one has kind Rejected.
void recogniseSirfCommand(const uint8_t* payload, size_t length, ReceiverCommand& command);

class CommandReader {
public:
    // Feeds bytes received from the program; writes up to maxCommands recognised commands
    // to out and returns how many. Partial lines and frames are kept for the next call.
    // Reading stops after the maxCommands-th command, so none is lost when more arrive at
    // once: *consumed (when given) says how many bytes were taken; feed the rest again.
    size_t feed(const uint8_t* data, size_t length, ReceiverCommand* out, size_t maxCommands,
                size_t* consumed = nullptr);

    unsigned long badChecksums() const
    {
        return badChecksums_;
    }

private:
    enum class State : uint8_t { Hunt, NmeaLine, SirfStart2, SirfLength1, SirfLength2, SirfBody };

    bool restartOn(uint8_t byte);
    bool finishLine(ReceiverCommand& command);
    bool finishFrame(ReceiverCommand& command);

    static constexpr size_t kLineLimit = 200;
    static constexpr size_t kSirfMaxInput = 1023;
    State state_ = State::Hunt;
    char line_[kLineLimit + 1] = {};
    size_t lineLength_ = 0;
    uint8_t frame_[kSirfMaxInput + 4] = {};  // payload, checksum, end pair
    size_t frameNeeded_ = 0;
    size_t frameLength_ = 0;
    unsigned long badChecksums_ = 0;
};

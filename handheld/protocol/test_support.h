// Shared fixtures of the protocol tests: a recording set of handlers that writes one text line
// per event (records as stable text dumps), and builders for sentences and frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nmea_stream_parser.h"
#include "receiver_records.h"
#include "sirf_stream_parser.h"

std::string describe(const NmeaTimeOfDay& time);
std::string describe(const GgaRecord& record);
std::string describe(const GllRecord& record);
std::string describe(const GsaRecord& record);
std::string describe(const GsvRecord& record);
std::string describe(const RmcRecord& record);
std::string describe(const VtgRecord& record);
std::string describe(const NavDataRecord& record);
std::string describe(const TrackerRecord& record);
std::string describe(const ClockStatusRecord& record);

// Every handler call, in order. Cleared by the install functions.
std::vector<std::string>& events();

// Installs a recorder in every slot of the parser.
void recordAllNmeaEvents(NmeaStreamParser& parser);
void recordAllSirfEvents(SirfStreamParser& parser);

// "$" + body + "*HH\r\n" with the correct upper-case checksum.
std::string nmeaSentence(const std::string& body);

// A complete frame around the payload, with the correct checksum unless one is given.
std::vector<uint8_t> sirfFrame(const std::vector<uint8_t>& payload);
std::vector<uint8_t> sirfFrame(const std::vector<uint8_t>& payload, uint16_t checksum);

std::vector<uint8_t> bytesOf(const std::string& text);
void appendBytes(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes);
void putWire16(std::vector<uint8_t>& payload, size_t at, uint16_t value);
void putWire32(std::vector<uint8_t>& payload, size_t at, uint32_t value);

// One line of the development view's message list, built from a received sentence or a SiRF
// development text.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kMessageListLines = 100;
constexpr int kMessageLineChars = 199;

// Widens text (at most 200 characters of it) into line, which holds kMessageLineChars
// characters and a terminator. In NMEA mode (1) a trailing CR LF is dropped; a SiRF text
// (mode 2) is taken whole. In detect mode (0) nothing is listed and false is returned.
bool messageLineFromText(int32_t protocolMode, const char* text,
                         char16_t (&line)[kMessageLineChars + 1]);

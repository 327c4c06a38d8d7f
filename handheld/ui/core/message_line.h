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

// How many of text's bytes make its line, by the same rules; -1 in detect mode.
int messageLineLength(int32_t protocolMode, const char* text);

// The line's bytes widened as Latin-1, NUL-terminated: out holds length + 1 characters.
template <typename Wide>
void widenMessageLine(const char* line, int length, Wide* out)
{
    for (int i = 0; i < length; ++i)
        out[i] = static_cast<Wide>(static_cast<unsigned char>(line[i]));
    out[length] = Wide(0);
}

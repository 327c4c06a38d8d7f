// An independent reader for what the simulator sends, written from the wire formats alone
// so the tests do not check the writers against themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace check {

// "$" body "*" two upper-case hex digits CR LF, with the XOR of the body matching.
bool isValidSentence(const std::string& line);

// The comma-separated fields of a sentence between '$' and '*' (field 0 = address).
std::vector<std::string> fieldsOf(const std::string& line);

// Every line from '$' to LF in the bytes that passes isValidSentence.
std::vector<std::string> validSentences(const uint8_t* bytes, size_t length);
inline std::vector<std::string> validSentences(const std::vector<uint8_t>& b)
{
    return validSentences(b.data(), b.size());
}

// Payloads of every frame A0 A2 len payload sum B0 B3 with a correct 15-bit sum.
std::vector<std::vector<uint8_t>> validFrames(const uint8_t* bytes, size_t length);
inline std::vector<std::vector<uint8_t>> validFrames(const std::vector<uint8_t>& b)
{
    return validFrames(b.data(), b.size());
}

uint32_t be16(const std::vector<uint8_t>& p, size_t at);
uint32_t be32(const std::vector<uint8_t>& p, size_t at);

// ddmm.mmmm (or dddmm.mmmm) plus hemisphere to signed degrees.
double nmeaDegrees(const std::string& value, const std::string& hemisphere);

}  // namespace check

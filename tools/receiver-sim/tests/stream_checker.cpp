#include "stream_checker.h"

#include <cstdlib>

namespace check {

bool isValidSentence(const std::string& line)
{
    size_t n = line.size();
    if (n < 6 || line[0] != '$' || line[n - 2] != '\r' || line[n - 1] != '\n' || line[n - 5] != '*')
        return false;
    unsigned sum = 0;
    for (size_t i = 1; i < n - 5; ++i) {
        if (line[i] == '$' || line[i] == '*' || line[i] == '\r' || line[i] == '\n')
            return false;
        sum ^= static_cast<unsigned char>(line[i]);
    }
    static const char hex[] = "0123456789ABCDEF";
    return line[n - 4] == hex[sum >> 4] && line[n - 3] == hex[sum & 15];
}

std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> out(1);
    for (size_t i = 1; i < line.size() && line[i] != '*'; ++i) {
        if (line[i] == ',')
            out.emplace_back();
        else
            out.back() += line[i];
    }
    return out;
}

std::vector<std::string> validSentences(const uint8_t* bytes, size_t length)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < length; ++i) {
        if (bytes[i] != '$')
            continue;
        size_t j = i;
        while (j < length && bytes[j] != '\n' && j - i < 300)
            ++j;
        if (j == length || bytes[j] != '\n')
            continue;
        std::string line(reinterpret_cast<const char*>(bytes + i), j - i + 1);
        if (isValidSentence(line)) {
            out.push_back(line);
            i = j;
        }
    }
    return out;
}

std::vector<std::vector<uint8_t>> validFrames(const uint8_t* bytes, size_t length)
{
    std::vector<std::vector<uint8_t>> out;
    for (size_t i = 0; i + 8 <= length; ++i) {
        if (bytes[i] != 0xA0 || bytes[i + 1] != 0xA2)
            continue;
        size_t len = (size_t(bytes[i + 2]) << 8) | bytes[i + 3];
        if (len == 0 || i + len + 8 > length)
            continue;
        const uint8_t* p = bytes + i + 4;
        unsigned sum = 0;
        for (size_t k = 0; k < len; ++k)
            sum += p[k];
        unsigned sent = (unsigned(p[len]) << 8) | p[len + 1];
        if ((sum & 0x7FFF) != sent || p[len + 2] != 0xB0 || p[len + 3] != 0xB3)
            continue;
        out.emplace_back(p, p + len);
        i += len + 7;
    }
    return out;
}

uint32_t be16(const std::vector<uint8_t>& p, size_t at)
{
    return (uint32_t(p.at(at)) << 8) | p.at(at + 1);
}
uint32_t be32(const std::vector<uint8_t>& p, size_t at)
{
    return (be16(p, at) << 16) | be16(p, at + 2);
}

double nmeaDegrees(const std::string& value, const std::string& hemisphere)
{
    double v = std::atof(value.c_str());
    double degrees = static_cast<int>(v / 100);
    double result = degrees + (v - degrees * 100) / 60.0;
    return hemisphere == "S" || hemisphere == "W" ? -result : result;
}

}  // namespace check

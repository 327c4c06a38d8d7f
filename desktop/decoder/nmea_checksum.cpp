#include "nmea_checksum.h"

#include <cstring>

bool checksumValid(const char* line, size_t n)
{
    while (n > 0 && (line[n - 1] == '\r' || line[n - 1] == '\n'))
        --n;
    return n > 0 && line[0] == '$' && checkNmeaChecksum(line, n) == NmeaChecksum::Good;
}

bool checksumValid(const char* line)
{
    return checksumValid(line, std::strlen(line));
}

// The receiver's side of the wire for the link tests: NMEA sentences with their checksum and
// SiRF binary frames of messages 2 and 4, written here from the protocol's layouts.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "nmea_text.h"

inline void putBig16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

inline void putBig32(std::vector<uint8_t>& out, uint32_t value)
{
    putBig16(out, value >> 16);
    putBig16(out, value & 0xFFFF);
}

inline std::string sirfFrame(const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> frame = {0xA0, 0xA2};
    putBig16(frame, static_cast<uint32_t>(payload.size()));
    uint32_t sum = 0;
    for (uint8_t byte : payload) {
        frame.push_back(byte);
        sum += byte;
    }
    putBig16(frame, sum & 0x7FFF);
    frame.push_back(0xB0);
    frame.push_back(0xB3);
    return std::string(frame.begin(), frame.end());
}

struct NavDataWire {
    int32_t x = 0, y = 0, z = 0;
    int16_t vx = 0, vy = 0, vz = 0;  // 1/8 m/s
    uint8_t mode1 = 0;
    uint8_t hdop = 0;  // 0.2 units
    uint8_t mode2 = 0;
    uint16_t week = 0;
    uint32_t timeOfWeek = 0;  // 0.01 s
    uint8_t satellites = 0;
    uint8_t prn[12] = {};
};

inline std::string navDataFrame(const NavDataWire& m)
{
    std::vector<uint8_t> p = {2};
    putBig32(p, static_cast<uint32_t>(m.x));
    putBig32(p, static_cast<uint32_t>(m.y));
    putBig32(p, static_cast<uint32_t>(m.z));
    putBig16(p, static_cast<uint16_t>(m.vx));
    putBig16(p, static_cast<uint16_t>(m.vy));
    putBig16(p, static_cast<uint16_t>(m.vz));
    p.push_back(m.mode1);
    p.push_back(m.hdop);
    p.push_back(m.mode2);
    putBig16(p, m.week);
    putBig32(p, m.timeOfWeek);
    p.push_back(m.satellites);
    for (uint8_t prn : m.prn)
        p.push_back(prn);
    return sirfFrame(p);
}

struct TrackerChannelWire {
    uint8_t prn = 0;
    uint8_t azimuth = 0;    // 1.5 degree units
    uint8_t elevation = 0;  // 0.5 degree units
    uint16_t state = 0;
    uint8_t cn0[10] = {};
};

inline std::string trackerFrame(uint16_t week, uint32_t timeOfWeek, uint8_t channelCount,
                                const TrackerChannelWire (&channels)[12])
{
    std::vector<uint8_t> p = {4};
    putBig16(p, week);
    putBig32(p, timeOfWeek);
    p.push_back(channelCount);
    for (const TrackerChannelWire& c : channels) {
        p.push_back(c.prn);
        p.push_back(c.azimuth);
        p.push_back(c.elevation);
        putBig16(p, c.state);
        for (uint8_t s : c.cn0)
            p.push_back(s);
    }
    return sirfFrame(p);
}

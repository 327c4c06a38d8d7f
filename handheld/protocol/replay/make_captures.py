#!/usr/bin/env python3
"""Writes the replay captures of the handheld protocol core into captures/.

The captures are receiver output of our own making, in the shape real receivers send it,
with the quirks they have: no fix at power-up, empty fields, damaged and cut lines, noise
between units, other sentence types, SiRF frames with broken checksums or end pairs. They
are checked in; this script documents how they were made and remakes them byte for byte.

    python3 handheld/protocol/replay/make_captures.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "captures")


def checksum(body):
    total = 0
    for ch in body.encode("latin-1"):
        total ^= ch
    return total


def sentence(body, ending="\r\n", lower=False, wrong=False):
    total = checksum(body) ^ (0x5A if wrong else 0)
    digits = ("%02x" if lower else "%02X") % total
    return ("$" + body + "*" + digits + ending).encode("latin-1")


class Lcg:
    """Small fixed generator so the noise is the same on every machine."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state >> 16

    def noise(self, count):
        return bytes(self.next() & 0xFF for _ in range(count))


def gps_only_nmea():
    """A SiRF-chip receiver in NMEA mode at 1 Hz: power-up without fix, then a fix."""
    out = bytearray()
    rng = Lcg(7)
    for second in range(24):
        fixed = second >= 6
        t = "0959%02d.%03d" % (50 + second if second < 10 else second - 10, (second * 7) % 1000)
        if second >= 10:
            t = "1000%02d.%03d" % (second - 10, (second * 7) % 1000)
        lat = "4807.%04d" % (380 + second)
        lon = "01131.%04d" % (second * 3)
        if fixed:
            out += sentence("GPGGA,%s,%s,N,%s,E,1,%02d,0.9,545.4,M,46.9,M,," % (t, lat, lon, 7 + second % 3))
        else:
            out += sentence("GPGGA,%s,,,,,0,00,,,M,,M,," % t)
        out += sentence("GPGLL,%s,N,%s,E,%s,%s" % (lat, lon, t, "A" if fixed else "V"))
        if fixed:
            out += sentence("GPGSA,A,3,04,05,09,12,24,29,30,%s,,,,,2.5,1.3,2.1" % ("02" if second % 2 else ""))
        else:
            out += sentence("GPGSA,A,1,,,,,,,,,,,,,,,")
        snr = 30 + second % 15
        out += sentence("GPGSV,3,1,11,04,40,083,%02d,05,17,308,41,09,07,344,39,12,77,090,45" % snr)
        out += sentence("GPGSV,3,2,11,24,10,120,20,29,05,200,17,30,60,030,45,31,01,010,")
        out += sentence("GPGSV,3,3,11,02,33,009,28,06,15,010,29,07,10,011,%02d" % (second % 20))
        out += sentence("GPRMC,%s,%s,%s,N,%s,E,0.%d,54.7,241226,3.1,W" % (t, "A" if fixed else "V", lat, lon, second % 10))
        out += sentence("GPVTG,054.7,T,034.4,M,00%d.5,N,010.2,K" % (second % 10))
        # What else such receivers and bridges put on the line, one quirk per second.
        quirk = second % 12
        if quirk == 0:
            out += sentence("GPZDA,%s,24,12,2026,00,00" % t)
        elif quirk == 1:
            out += sentence("GPMSS,42,39,312.5,100,1")
        elif quirk == 2:
            out += sentence("PSRF150,1")
        elif quirk == 3:
            out += sentence("GPGGA,%s,%s,N,%s,E,1,08,0.9,545.4,M,46.9,M,," % (t, lat, lon), wrong=True)
        elif quirk == 4:
            out += sentence("GPRMC,%s,A,%s,N,%s,E,0.0,0.0,241226,," % (t, lat, lon), lower=True)
        elif quirk == 5:
            # A line cut off by a lost byte run: the next '$' starts inside it.
            out += b"$GPGGA,100000.000,4807.38" + sentence("GPXYZ,1,2,3")
        elif quirk == 6:
            out += rng.noise(40)
        elif quirk == 7:
            out += sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")
            out += sentence("GPGGA,123519.1,4807.038,N,01131.000,E,2,08,0.9,545.4,M,46.9,M,3.5,0123")
        elif quirk == 8:
            out += sentence("GPGSV,4,4,13,33,12,100,30")
            out += sentence("GPGSV,1,1,00")
        elif quirk == 9:
            out += sentence("GPVTG,12345678901234.5,T,,M,0.00000000001,N,1e3,K")
            out += sentence("GPGGA," + ",".join(str(i) for i in range(30)))
        elif quirk == 10:
            out += sentence("GPGLL,4807.038,N,01131.000,E,123519.00,A", ending="\n")
            out += sentence("GPGLL,4807.038,N,01131.000,E,123520.00,A", ending="\r\r\n")
            out += b"$GPGGA\x00,1,2*00\r\n"
        elif quirk == 11:
            out += b"$GPRMC,100011.000,A,4807.0380,N,01131.0000,E,0.0,0.0,241226,,*" + b"\r\n"
            out += b"$" + b"A" * 300 + b"\r\n"
            out += sentence("gpgga,1,2,3")
    return bytes(out)


def sirf_frame(payload, good=True, end=b"\xB0\xB3"):
    total = sum(payload) & 0x7FFF
    if not good:
        total ^= 0x0101
    return b"\xA0\xA2" + struct.pack(">H", len(payload)) + payload + struct.pack(">H", total) + end


def nav_data(second, fixed):
    p = bytearray(41)
    p[0] = 2
    struct.pack_into(">iii", p, 1, -2700123 - second, -4300456 + 3 * second, 3850789 + second)
    struct.pack_into(">hhh", p, 13, 8 * second % 40 - 20, -(second % 7), 3)
    p[19] = 4
    p[20] = 6 + second % 4
    p[21] = 2 if fixed else 0
    struct.pack_into(">H", p, 22, 1403 if second < 12 else 379)
    struct.pack_into(">I", p, 24, 34559000 + 100 * second)
    used = [2, 5, 7, 9, 12, 17, 24] if fixed else []
    p[28] = len(used)
    for i, prn in enumerate(used):
        p[29 + i] = prn
    return bytes(p)


def tracker(second):
    p = bytearray(188)
    p[0] = 4
    struct.pack_into(">HI", p, 1, 1403, 34559000 + 100 * second)
    p[7] = 12
    prns = [2, 5, 7, 9, 12, 17, 24, 30, 0, 0, 0, 0]
    for c, prn in enumerate(prns):
        b = 8 + 15 * c
        p[b] = prn
        p[b + 1] = (30 + 20 * c + second) % 240
        p[b + 2] = 10 + 7 * c
        struct.pack_into(">H", p, b + 3, 0xBF if prn else 0)
        for i in range(10):
            p[b + 5 + i] = 0 if prn == 0 or (c == 7 and i > 1) else 20 + (second + i + c) % 25
    return bytes(p)


def sirf_binary():
    """A SiRF receiver in binary mode: messages 2 and 4 each second, the others now and then."""
    out = bytearray()
    rng = Lcg(11)
    for second in range(20):
        out += sirf_frame(nav_data(second, second >= 5))
        out += sirf_frame(tracker(second))
        quirk = second % 10
        if quirk == 0:
            out += sirf_frame(b"\x06" + b"GSW2.4.0 ES" + b"\x00" * 10)
        elif quirk == 1:
            out += sirf_frame(b"\x07" + struct.pack(">HIBIII", 1403, 34559100 + second, 7, 96250, 101234, 34559100))
        elif quirk == 2:
            out += sirf_frame(b"\x0B\x80") + sirf_frame(b"\x0C\x86") + sirf_frame(b"\x12\x01")
        elif quirk == 3:
            out += sirf_frame(b"\xFF" + b"Development text: tracking loop\x00 ok")
            out += sirf_frame(b"\xFF" + b"x" * 300)
        elif quirk == 4:
            out += sirf_frame(nav_data(second, True), good=False)
            out += sirf_frame(b"\x03\x01\x02")
        elif quirk == 5:
            out += sirf_frame(tracker(second), end=b"\xB0\xB4")
            out += rng.noise(30)
        elif quirk == 6:
            out += sirf_frame(b"\x04\x05\x06")
            out += sirf_frame(b"")
        elif quirk == 7:
            out += b"\xA0\xA2\x00\x05\x0B"
            out += sirf_frame(b"\x12\x00")
        elif quirk == 8:
            out += sirf_frame(b"\x02" + b"\x01" * 10)
        elif quirk == 9:
            out += b"\xA0\xA2\xFF\xFF" + rng.noise(20)
    return bytes(out)


def mixed():
    """A receiver that answers a protocol switch: NMEA first, then SiRF binary, with the
    switch's leftovers of each kind in between."""
    nmea = gps_only_nmea()
    sirf = sirf_binary()
    return nmea[:3000] + sirf[:2500] + nmea[3000:4200] + sirf[2500:6000]


def multi_gnss():
    """Modern receivers one after the other: a u-blox M8 style 4.10 receiver (GN position,
    GP/GL GSV), an F9 style 4.11 dual-band one behind a bridge that drops the CR, and a
    Quectel style one with BD talkers that doubles the CR."""
    out = bytearray()
    for second in range(6):
        t = "1200%02d.00" % second
        out += sentence("GNRMC,%s,A,4807.03812,N,01131.00024,E,0.012,,241226,,,A" % t)
        out += sentence("GNVTG,,T,,M,0.012,N,0.022,K,A")
        out += sentence("GNGGA,%s,4807.03812,N,01131.00024,E,1,12,0.79,545.4,M,46.9,M,," % t)
        out += sentence("GNGSA,A,3,05,13,15,18,20,24,29,,,,,,1.37,0.79,1.12")
        out += sentence("GNGSA,A,3,65,66,72,81,82,,,,,,,,1.37,0.79,1.12")
        out += sentence("GPGSV,3,1,10,05,42,101,44,13,31,049,40,15,62,210,47,18,28,307,41")
        out += sentence("GPGSV,3,2,10,20,22,071,37,23,03,000,,24,77,284,48,29,51,156,%02d" % (40 + second))
        out += sentence("GPGSV,3,3,10,30,05,330,,46,30,200,40")
        if second == 3:
            out += sentence("GLGSV,1,1,00")
        else:
            out += sentence("GLGSV,3,1,09,65,45,050,42,66,72,310,45,72,15,290,33,74,08,180,")
            out += sentence("GLGSV,3,2,09,75,30,120,30,81,55,010,44,82,40,250,43,83,10,320,22")
            out += sentence("GLGSV,3,3,09,88,,,18")
        out += sentence("GNGLL,4807.03812,N,01131.00024,E,%s,A,A" % t)
    for second in range(6, 10):
        t = "1200%02d.00" % second
        lf = "\n"
        out += sentence("GNRMC,%s,A,4807.038,N,01131.000,E,0.0,,241226,,,A,V" % t, ending=lf)
        out += sentence("GNGGA,%s,4807.038,N,01131.000,E,1,10,0.6,545.4,M,46.9,M,," % t, ending=lf)
        out += sentence("GNGSA,A,3,05,13,15,,,,,,,,,,1.0,0.6,0.8,1", ending=lf)
        out += sentence("GNGSA,A,3,07,12,,,,,,,,,,,1.0,0.6,0.8,3", ending=lf)
        out += sentence("GNGSA,A,3,19,20,,,,,,,,,,,1.0,0.6,0.8,4", ending=lf)
        out += sentence("GPGSV,1,1,03,05,42,101,44,13,31,049,40,15,62,210,47,1", ending=lf)
        out += sentence("GPGSV,1,1,02,05,42,101,47,15,62,210,39,8", ending=lf)
        # Out of order, the second message of a group first.
        out += sentence("GAGSV,2,2,05,31,10,300,20,7", ending=lf)
        out += sentence("GAGSV,2,1,05,07,50,120,41,12,30,220,38,19,20,020,33,27,70,170,45,7", ending=lf)
        out += sentence("GAGSV,1,1,02,07,50,120,43,12,30,220,,2", ending=lf)
        if second != 8:  # one lost
            out += sentence("GBGSV,1,1,03,19,60,045,40,20,40,145,39,33,10,300,,1", ending=lf)
    for second in range(10, 14):
        t = "1200%02d.000" % second
        crcrlf = "\r\r\n"
        out += sentence("GNGGA,%s,4807.038,N,01131.000,E,1,09,1.0,545.4,M,46.9,M,," % t, ending=crcrlf)
        out += sentence("GPGSA,A,3,05,13,15,18,,,,,,,,,1.6,1.0,1.2", ending=crcrlf)
        out += sentence("BDGSA,A,3,06,09,16,,,,,,,,,,1.6,1.0,1.2", ending=crcrlf)
        out += sentence("GPGSV,1,1,04,05,42,101,44,13,31,049,40,15,62,210,47,18,28,307,41", ending=crcrlf)
        out += sentence("BDGSV,2,1,05,06,55,190,38,09,40,230,36,16,70,010,41,13,20,160,21", ending=crcrlf)
        out += sentence("BDGSV,2,2,05,14,05,050,", ending=crcrlf)
        out += sentence("GNRMC,%s,A,4807.038,N,01131.000,E,0.0,0.0,241226,,,A" % t, ending=crcrlf)
        out += sentence("GNZDA,%s,24,12,2026,00,00" % t, ending=crcrlf)
    out += sentence("GNRMC,120014.000,A,4807.038,N,01131.000,E,0.0,0.0,241226,,,A")
    return bytes(out)


def main():
    os.makedirs(OUT, exist_ok=True)
    captures = {
        "gps_only.nmea": gps_only_nmea(),
        "sirf_binary.sirf": sirf_binary(),
        "mixed.bin": mixed(),
        "multi_gnss.nmea": multi_gnss(),
    }
    for name, data in captures.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
        print("%s: %d bytes" % (name, len(data)))


if __name__ == "__main__":
    main()

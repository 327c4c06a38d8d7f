#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/<target>/: valid sentences and frames of our own
making, plus a few damaged ones.  The files are checked in; run this again after changing it."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def nmea(body, lower=False):
    s = 0
    for c in body.encode():
        s ^= c
    return ("$%s*%s\r\n" % (body, ("%02x" if lower else "%02X") % s)).encode()


def frame(payload):
    s = sum(payload) & 0x7FFF
    return b"\xA0\xA2" + struct.pack(">H", len(payload)) + payload + struct.pack(">H", s) + b"\xB0\xB3"


def write(target, name, data):
    d = os.path.join(here, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


sentences = {
    "gga": nmea("GPGGA,123519.000,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,0000"),
    "gga_nofix": nmea("GPGGA,235959.500,,,,,0,00,,,M,,M,,"),
    "gll": nmea("GPGLL,4916.4500,N,12311.1200,W,225444.000,A,A"),
    "gsa": nmea("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"),
    "gsv1": nmea("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"),
    "gsv2": nmea("GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00"),
    "gsv3": nmea("GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,00"),
    "rmc": nmea("GPRMC,225446.000,A,4916.4500,N,12311.1200,W,000.5,054.7,191194,020.3,E,A"),
    "vtg": nmea("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A"),
    "mss": nmea("GPMSS,55,27,318.0,100,1"),
    "zda": nmea("GPZDA,201530.00,04,07,2002,00,00"),
    "oktosend": nmea("PSRF150,1"),
    "zrq": nmea("ZRQ,7,some receiver text"),
}
for name, s in sentences.items():
    write("desktop_decoder_fuzzer", name, s)
cycle = b"".join(sentences[k] for k in ("gga", "gsa", "gsv1", "gsv2", "gsv3", "rmc", "vtg"))
write("desktop_decoder_fuzzer", "cycle", cycle)
write("desktop_decoder_fuzzer", "noise_between", b"\x00\x13garbage" + sentences["gga"][:30] + b"\xb0" +
      sentences["rmc"] + b"$" + b"A" * 230 + b"\r\n" + sentences["vtg"])
write("desktop_decoder_fuzzer", "lower_case_sum", nmea("GPGGA,000000.000,0000.0000,N,00000.0000,E,1,01,9.9,0,M,0,M,,", lower=True))
write("desktop_decoder_fuzzer", "ring_full", cycle * 8)
for name, s in sentences.items():
    write("dashboard_state_fuzzer", name, s)
write("dashboard_state_fuzzer", "cycle", cycle)
write("dashboard_state_fuzzer", "cycles", cycle * 3)

# Field reader: the index comes from the end of the input, the line is the rest.

# Command builders and settings values: the integers come from the end of the input.
write("desktop_commands_fuzzer", "hot", bytes(range(24)) + b"\x01\x01\x80\x25\x00\x00")
write("desktop_commands_fuzzer", "cold", b"$PMTK*" + bytes(24) + b"\x04\x04\xff\xff\xff\xff")
write("desktop_commands_fuzzer", "extremes", b"\xff" * 40 + b"\x80" * 8)
write("desktop_settings_fuzzer", "com12", struct.pack("<HHHHH", 67, 79, 77, 49, 50) + struct.pack("<IIB", 57600, 541277, 2) + b"\x05")
write("desktop_settings_fuzzer", "sirf", struct.pack("<IIB", 4800, 29456, 1) + b"\x04COM1")
write("desktop_settings_fuzzer", "zero", bytes(16))

# SiRF payloads: id first.
nav = bytes([2]) + struct.pack(">iiihhhBBBHIB", -2430601, -4702442, 3546587, 8, -16, 3, 4, 5, 6, 1200, 34567800, 7) + bytes([4, 5, 9, 12, 24, 0, 0, 0, 0, 0, 0, 0])
tracker = bytes([4]) + struct.pack(">HIB", 1200, 34567800, 12)
for c in range(12):
    tracker += bytes([c + 1, 90, 60]) + struct.pack(">H", 0xBF) + bytes([30 + c] * 10)
clock = bytes([7]) + struct.pack(">HIBIII", 1200, 34567800, 7, 96250, 123456, 3456780000)
payloads = {
    "navdata": nav,
    "tracker": tracker,
    "version": bytes([6]) + b"231.000.000_A2",
    "clock": clock,
    "ack": bytes([11, 128]),
    "nak": bytes([12, 129]),
    "oktosend": bytes([18, 1]),
    "text": bytes([255]) + b"Development text from the receiver",
    "empty": b"",
    "input128": bytes([128, 33]) + bytes(range(33)),
    "input129": bytes([129, 32]) + bytes(32),
    "input134": bytes([134, 17]) + struct.pack("<I", 38400) + bytes(12),
    # Message 41: week 2450, 00:00:10 GPS on 2026-12-24 and the receiver's UTC 18 s behind.
    "geodetic": bytes([41]) + struct.pack(">HHHIHBBBBH", 0, 4, 2450, 345610000, 2026, 12, 23, 23, 59, 52000)
    + bytes(4) + struct.pack(">iiii", 480638000, -115166700, 59000, 54540) + bytes(49) + bytes([9, 5, 0]),
}
for name, p in payloads.items():
    write("sirf_messages_fuzzer", name, p)

# Dispatch: mode digit, then the stream.
frames = b"".join(frame(payloads[k]) for k in ("navdata", "tracker", "version", "clock", "ack", "oktosend", "text"))
write("handheld_dispatch_fuzzer", "nmea", b"1" + cycle + sentences["gll"])
write("handheld_dispatch_fuzzer", "sirf", b"2" + frames)
write("handheld_dispatch_fuzzer", "detect_nmea", b"0" + b"\x55" * 130 + cycle)
write("handheld_dispatch_fuzzer", "detect_sirf", b"0" + frames)
write("handheld_dispatch_fuzzer", "detect_noise", b"0" + bytes((i * 37) & 0xFF for i in range(700)))
write("handheld_dispatch_fuzzer", "sirf_broken", b"2" + frame(payloads["ack"])[:-1] + b"\xA0\xA2\xff\xff" + frames)
write("handheld_dispatch_fuzzer", "unknown_mode", b"3" + cycle)
# Multi-GNSS receivers (GN, GL, GA, GB, BD talkers; 4.11 signal ids; LF and CR CR LF lines),
# from the handheld replay capture.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "handheld", "protocol",
                       "replay", "captures", "multi_gnss.nmea"), "rb") as capture:
    multi = capture.read()
write("handheld_dispatch_fuzzer", "multi_gnss_m8", b"1" + multi[:3000])
write("handheld_dispatch_fuzzer", "multi_gnss_dual_band_lf", b"1" + multi[5400:7400])
write("handheld_dispatch_fuzzer", "detect_multi_gnss_crcrlf", b"0" + multi[-2400:])
# The program's handlers in SiRF mode (PC date and tick step as in sirf_10bit_week): the
# receiver's leap seconds in message 41, then message 2.
write("orvane_handlers_fuzzer", "sirf_receiver_leap_seconds",
      b"2\x2e\x0b\x17\x14" + frame(payloads["geodetic"]) + frame(nav))

# Text: part selector, then the text.
write("handheld_text_fuzzer", "gga", b"\x00" + sentences["gga"])
write("handheld_text_fuzzer", "gsv", b"\x00" + sentences["gsv1"])
write("handheld_text_fuzzer", "rmc", b"\x00" + sentences["rmc"])
write("handheld_text_fuzzer", "commands", b"\x01" + bytes(range(64)))

# Pelorin.dat: the new-file record, a used one, a cut one, an overlong one.
def record(mode, port, baud, rates, sirf, nmea_baud):
    r = struct.pack("<i", mode)
    r += port.encode("utf-16-le").ljust(64, b"\0")
    r += struct.pack("<i", baud)
    for t in rates:
        r += t.encode("utf-16-le").ljust(10, b"\0")
    r += struct.pack("<ii", sirf, nmea_baud)
    assert len(r) == 180
    return r

default_rates = ["1", "0", "5", "5", "1", "1", "0", "0", "0", "0"]
write("settings_record_fuzzer", "new", record(0, "", 0, default_rates, 38400, 9600))
used = record(2, "Serial   COM10:", 57600, ["1", "1", "10", "255", "1", "1", "0", "0", "0", "0"], 57600, 4800)
write("settings_record_fuzzer", "used", used)
write("settings_record_fuzzer", "cut", used[:70])
write("settings_record_fuzzer", "overlong", used + used[:220])
write("settings_record_fuzzer", "empty", b"")

# The clock: PC date and time, the receiver's time of day, a day shift, a GGA seconds value
# and its field length; around New Year and 29 February in both directions.
def clock(pc, gps, shift=1, seconds=30.0, field=10):
    y, mo, d, h, mi, s, ms = pc
    r = struct.pack(">HBBBBBH", y - 1601, mo - 1, d - 1, h, mi, s, ms)
    r += bytes(gps) + struct.pack(">H", shift + 1000) + struct.pack(">d", seconds) + bytes([field])
    return r

write("desktop_clock_fuzzer", "new_year_backward", clock((2027, 1, 1, 0, 0, 10, 250), (23, 59, 50), -1))
write("desktop_clock_fuzzer", "new_year_forward", clock((2026, 12, 31, 23, 59, 50, 0), (0, 0, 5), 1))
write("desktop_clock_fuzzer", "leap_day_backward", clock((2024, 3, 1, 0, 0, 5, 0), (23, 59, 58), -366))
write("desktop_clock_fuzzer", "leap_day_forward", clock((2000, 2, 28, 23, 59, 59, 999), (0, 0, 1), 365))
write("desktop_clock_fuzzer", "century_not_leap", clock((2100, 3, 1, 0, 0, 1, 0), (23, 59, 59), -1))
write("desktop_clock_fuzzer", "twelve_hours_apart", clock((2026, 6, 15, 12, 0, 0, 0), (0, 0, 0), 0))
write("desktop_clock_fuzzer", "leap_second", clock((2016, 12, 31, 23, 59, 59, 500), (23, 59, 59), 1, 60.5, 10))
write("desktop_clock_fuzzer", "short_field", clock((1601, 1, 1, 0, 0, 0, 0), (0, 0, 0), -1000, 5.0, 5))

# The port table: 0x?0 a device (0x10 without friendly name, 0x20 without description,
# 0x40 / 0x80 friendly name / description NUL-terminated), 0x?2 the open test, 0x33 clear.
def name(text):
    out = b""
    for ch in text:
        out += bytes([ord(ch)]) if ord(ch) < 0xFF else b"\xff" + struct.pack(">H", ord(ch))
    assert len(text) <= 318
    return bytes([min(len(text), 255), len(text) - min(len(text), 255)]) + out

def device(friendly, description, terminated=0xC0):
    op = terminated
    op |= 0x10 if friendly is None else 0
    op |= 0x20 if description is None else 0
    return bytes([op]) + (name(friendly) if friendly is not None else b"") + \
        (name(description) if description is not None else b"")

def opened(number):
    return b"\x02" + struct.pack(">H", number) if number <= 0xFFFF else b"\x12" + struct.pack(">I", number)

write("desktop_port_table_fuzzer", "usb", device("USB Serial Port (COM3)", "USB Serial Port"))
write("desktop_port_table_fuzzer", "description_only", device(None, "Communications Port (COM1) on board"))
write("desktop_port_table_fuzzer", "open_test", opened(5) + opened(256) + opened(257) + opened(0) + opened(0x100000001 & 0xFFFFFFFF))
write("desktop_port_table_fuzzer", "unterminated", device("Bluetooth (COM12)", "x" * 300, 0x00))
write("desktop_port_table_fuzzer", "listed_twice_then_clear",
      device("GPS (COM4)", "first") + device("GPS (COM4)", "second") + b"\x33" + device("GPS (COM4)", "third"))
write("desktop_port_table_fuzzer", "odd_names",
      device("(COM257)", None) + device("(COM0)", None) + device("(COM)", None) + device("Modem (COM12", None) +
      device("(com7)", None) + device("(COM2x)", None) + device("\u20ac (COM9)", "\u20ac") + device(None, None))

# The reconnect wait: first (2 bytes), a cap (0xFF then 4 bytes, else 3), steady time (2),
# steady bytes (odd flag then 3), start ticks (4), then steps: 0 connect, 1/2 data (advance,
# count; a flag byte 0x80 before each for 4 bytes instead of 2), 3 drop.
def backoff(first, longest, steady_ms, steady_bytes, ticks, steps):
    out = struct.pack(">H", first) + b"\x00" + struct.pack(">I", longest)[1:] + struct.pack(">H", steady_ms)
    out += b"\x01" + struct.pack(">I", steady_bytes)[1:] if steady_bytes else b"\x00"
    return out + struct.pack(">I", ticks) + steps

def data_step(advance, count):
    return b"\x01\x00" + struct.pack(">H", advance) + b"\x00" + struct.pack(">H", count)

write("tcp_backoff_fuzzer", "accept_then_close", backoff(1000, 30000, 5000, 0, 0, b"\x00\x03" * 8))
write("tcp_backoff_fuzzer", "steady_then_drop",
      backoff(1000, 30000, 5000, 65536, 0xFFFFF000, b"\x03\x03\x00" + data_step(10, 80) + data_step(6000, 80) + b"\x03\x03"))
write("tcp_backoff_fuzzer", "byte_count", backoff(50, 400, 60000, 1000, 7, b"\x03\x03\x00" + data_step(1, 999) + data_step(1, 1) + b"\x03"))

# The sky builder: op 0 a GSV message (talker index, signal id, message, total, entries of
# system, number (2), elevation, azimuth, SNR (2 each, value + 400; 0xF000 for empty)),
# 3 a GSA (system, count, then system and number (2) each), 4 a position, 5 an epoch end.
def sky_entry(system, number, elevation, azimuth, snr):
    field = lambda v: struct.pack(">H", 0xF000 if v is None else v + 400)
    return bytes([system]) + struct.pack(">H", number) + field(elevation) + field(azimuth) + field(snr)

def sky_gsv(talker, signal, message, total, entries):
    return bytes([0, talker, signal, message, total, len(entries)]) + b"".join(entries)

def sky_gsa(system, numbers):
    return bytes([3, system, len(numbers)]) + b"".join(bytes([system]) + struct.pack(">H", n) for n in numbers)

write("sky_builder_fuzzer", "two_systems_two_signals",
      sky_gsa(1, [5, 12]) + sky_gsv(0, 1, 1, 2, [sky_entry(1, 5, 45, 100, 30), sky_entry(1, 12, 10, 200, 25)])
      + sky_gsv(0, 1, 2, 2, [sky_entry(1, 7, 0, 0, 20)]) + sky_gsv(0, 8, 1, 1, [sky_entry(1, 5, 45, 100, 40)])
      + sky_gsv(1, 0, 1, 1, [sky_entry(3, 1, 30, 300, None)]) + b"\x04\x05"
      + sky_gsv(0, 1, 1, 2, [sky_entry(1, 5, 46, 101, 31)]) + b"\x05" + sky_gsa(1, [7]) + b"\x05")
write("sky_builder_fuzzer", "empty_and_cut_groups",
      sky_gsv(1, 0, 2, 2, [sky_entry(3, 2, 20, 20, 20)]) + sky_gsv(1, 0, 1, 2, [sky_entry(3, 1, 20, 20, 20)]) + b"\x05"
      + sky_gsv(1, 0, 1, 1, []) + sky_gsv(8, 0, 1, 1, [sky_entry(0, 70, -5, 10, 99)]) + b"\x05\x05\xf7"
      + sky_gsv(0, 0, 1, 1, [sky_entry(1, 0, 91, 360, 100)]) + b"\x05")

# Orvane's sources file: UTF-16 little-endian as the program saves it (mark, CR LF, final
# NUL), without the mark, with LF only, with a NUL in the host, cut to an odd length.
saved = "Source=1\r\nNetworkHost=gps-bridge.local\r\nNetworkPort=2947\r\n" \
        "ReplayFile=\\My Documents\\Recording-20261224-080000.raw\r\nReplayBaudRate=38400\r\n"
write("orvane_sources_fuzzer", "saved", ("\ufeff" + saved + "\0").encode("utf-16-le"))
write("orvane_sources_fuzzer", "no_mark", saved.encode("utf-16-le"))
write("orvane_sources_fuzzer", "lf_only", saved.replace("\r\n", "\n").encode("utf-16-le"))
write("orvane_sources_fuzzer", "nul_in_host", ("\ufeffSource=1\r\nNetworkHost=gps\0bridge\r\n").encode("utf-16-le"))
write("orvane_sources_fuzzer", "odd_length", ("\ufeff" + saved).encode("utf-16-le")[:77])
write("orvane_sources_fuzzer", "damaged", ("Source=7\r\nNetworkPort=70000\r\nReplayBaudRate=fast\r\n=\r\n"
                                           "NetworkHost=" + "a" * 300 + "\r\n").encode("utf-16-le"))

# TTFF CSV rows: kind, outcome, year (4), month .. second, fix at start, the missing
# milestones' bits, five milestones and the end (4 each), satellites, hdop (8), capacity.
def trial(kind, outcome, year, missing, ms, sats, hdop, cap):
    r = bytes([kind, outcome]) + struct.pack(">I", year) + bytes([12, 24, 7, 5, 9, 0, missing])
    r += b"".join(struct.pack(">i", m) for m in ms) + struct.pack(">i", 40000)
    return r + bytes([sats]) + struct.pack(">d", hdop) + bytes([cap])

write("ttff_csv_fuzzer", "fixed", trial(2, 1, 2026, 0, [250, 5001, 34200, 36000, 34200], 7, 1.25, 40))
write("ttff_csv_fuzzer", "timeout", trial(2, 3, 2026, 0x1E, [250, 0, 0, 0, 0], 0, -1.0, 10))
write("ttff_csv_fuzzer", "extremes", trial(5, 7, 65535, 0, [-2147483648, 2147483647, -2, 0, 1], 255, 9999.95, 255))

# The clock log line: two times (year choice, year, six fields), the offset (8), the
# day-or-two choice, the fix word, the satellites, a buffer size (2).
def log_time(y, mo, d, h, mi, s, ms):
    return bytes([0]) + struct.pack(">H", y - 1601) + bytes([mo, d, h, mi, s]) + \
        (bytes([ms]) if ms < 128 else b"\x80" + struct.pack(">I", ms))

write("clock_log_fuzzer", "set", log_time(2026, 12, 24, 8, 0, 10, 0) + log_time(2026, 12, 24, 8, 0, 8, 500) +
      struct.pack(">q", 1500) + bytes([1, 1, 8]) + struct.pack(">H", 300))
write("clock_log_fuzzer", "backward", log_time(2027, 1, 1, 0, 0, 1, 0) + log_time(2026, 12, 31, 23, 59, 58, 750) +
      struct.pack(">q", -2250) + bytes([0, 2, 0]) + struct.pack(">H", 40))

# receiver-sim: its commands (NMEA and SiRF, one with a bad sum, one cut short) and its
# command lines (arguments separated by NULs).
def sim_frame(payload):
    return frame(payload)

sim_commands = {
    "serial_port": nmea("PSRF100,1,9600,8,1,0"),
    "to_sirf": nmea("PSRF100,0,38400,8,1,0"),
    "nav_init": nmea("PSRF104,48.1173,11.5167,545,96000,237759,922,12,4"),
    "rate": nmea("PSRF103,00,01,00,01", lower=True),
    "query": nmea("PSRF103,08,01,00,01"),
    "mediatek": nmea("PMTK103") + nmea("PMTK104"),
    "development": nmea("PSRF105,1"),
    "bad_sum": b"$PSRF101,0,0,0,0,0,0,12,8*00\r\n",
    "sirf_restart": sim_frame(bytes([128]) + bytes(23) + bytes([12, 0x24])),
    "sirf_to_nmea": sim_frame(bytes([129, 2]) + bytes([1, 1, 0, 1, 5, 1, 5, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1]) +
                              struct.pack(">H", 9600)),
    "sirf_polls": sim_frame(bytes([132, 0])) + sim_frame(bytes([144, 0])) + sim_frame(bytes([150])),
    "sirf_rate": sim_frame(bytes([134]) + struct.pack(">I", 57600) + bytes([8, 1, 0, 0])),
    "cut_short": nmea("PSRF100,1,4800,8,1,0")[:12] + nmea("PMTK101") + sim_frame(bytes([132, 0]))[:5],
}
for name, data in sim_commands.items():
    write("receiver_sim_commands_fuzzer", name, data)
write("receiver_sim_commands_fuzzer", "mixed", b"".join(sim_commands.values()))

sim_lines = {
    "many": ["--com", "9", "--protocol", "sirf", "--baud", "57600", "--satellites", "14",
             "--position", "-33.9,151.2", "--utc-start", "2009-04-23T12:35:19", "--duration", "60"],
    "timing": ["--ttff", "2,25-35,35-60,60", "--ttff-spread", "10", "--time-scale", "0.05", "--seed", "7"],
    "gnss": ["--gnss", "gps:14,glonass:10,beidou", "--nmea", "4.11", "--eol", "crcrlf", "--beidou-talker", "BD"],
    "faults": ["--fault", "ignore-switch,delay=2.5", "--fault", "garbage", "--drop-fix-at", "30",
               "--drop-fix-for", "5"],
    "tcp": ["--tcp", "0", "--tcp-bind", "::1", "--stdin-control", "--status"],
    "replay": ["--replay=cap.bin", "--loop", "--log", "in.log", "--no-link", "-h"],
    "bad": ["--baud", "115200", "--satellites"],
}
for name, args in sim_lines.items():
    write("receiver_sim_options_fuzzer", name, b"\0".join(a.encode() for a in args))

# Pelorin.INI's source numbers as read (Source, NetworkPort, ReplayBaudRate, big-endian),
# then pairs of a value and its default to save.
write("desktop_source_profile_fuzzer", "network", struct.pack(">III", 1, 2947, 4800))
write("desktop_source_profile_fuzzer", "recording", struct.pack(">III", 2, 10110, 38400) + struct.pack(">II", 0, 0))
write("desktop_source_profile_fuzzer", "damaged", struct.pack(">III", 7, 70000, 1) + struct.pack(">II", 0xFFFFFFFF, 4800))
# More commands at once than receiver-sim reads in one turn.
write("receiver_sim_commands_fuzzer", "burst", (nmea("PMTK101") + nmea("PMTK103")) * 40)

# A recording's index: 3 bytes of raw-file size, a byte whose low bit puts the header in
# front (the rest cuts the file's reads), then the index text.
def index_lines(entries, newline="\n"):
    return "".join("%d %d%s" % (o, t, newline) for o, t in entries).encode()

def index_seed(total, text, header=True, cut=0x40):
    return struct.pack("<I", total)[:3] + bytes([cut | (1 if header else 0)]) + text

write("capture_index_fuzzer", "dense", index_seed(5000, index_lines([(i * 70, i * 10) for i in range(60)])))
write("capture_index_fuzzer", "sparse_pauses", index_seed(9000, index_lines([(0, 0), (2048, 0), (4096, 0), (6000, 1000), (8000, 5000)])))
write("capture_index_fuzzer", "crlf_cut_raw", index_seed(300, index_lines([(0, 0), (100, 20), (250, 40), (400, 60)], "\r\n")))
write("capture_index_fuzzer", "damaged_tail", index_seed(1000, b"0 0\n10 5\n20 3\n30 x\n"))
write("capture_index_fuzzer", "no_header", index_seed(1000, b"pelorin-capture-index 2\n0 0\n", header=False))
write("capture_index_fuzzer", "huge_time", index_seed(100, b"0 0\n10 18446744073709551615\n"))

# The pacer: total (3 bytes + a 64 KiB multiple), chunk limit (2 bytes), then (op, value)
# steps: op & 3 == 0 as fast as possible, op & 0x0C == 0x0C all due, op & 0x30 == 0 no room,
# 0xFF a seek.
def pacer_seed(total, limit, steps):
    return struct.pack(">I", total)[1:] + b"\x00" + struct.pack(">H", limit) + b"".join(bytes(s) for s in steps)

write("replay_pacer_fuzzer", "ring_2047", pacer_seed(20800, 4095, [(0x11, 200)] * 20))
write("replay_pacer_fuzzer", "all_due_at_once", pacer_seed(40000, 4095, [(0x1D, 1)] * 10))
write("replay_pacer_fuzzer", "as_fast", pacer_seed(30000, 2046, [(0x10, 0)] * 10))
write("replay_pacer_fuzzer", "no_room_then_seek", pacer_seed(5000, 100, [(0x01, 9), (0x01, 9), (0xFF, 3), (0x21, 50)]))
write("replay_pacer_fuzzer", "durations", pacer_seed(1, 1, [(0xFF, 0xFF)] * 4 + [(0, 0)] * 4 + [(0x7F, 0xFF)] * 4))

# The recorder's writing: raw room (2 bytes, x3), index room (2 bytes), flags (1 partial raw,
# 2 partial index, 4 raw never full, 8 index never full), then the read bytes.
def writer_seed(raw_room, index_room, flags, body):
    return struct.pack(">HHB", raw_room, index_room, flags) + body

nmea_burst = b"".join(sentences.values())
write("capture_writer_fuzzer", "no_full_disk", writer_seed(0, 0, 12, nmea_burst))
write("capture_writer_fuzzer", "raw_fills_partly", writer_seed(100, 0, 9, nmea_burst))
write("capture_writer_fuzzer", "index_fills", writer_seed(0, 40, 6, nmea_burst))
write("capture_writer_fuzzer", "header_does_not_fit", writer_seed(0, 10, 6, nmea_burst))

# Paths: folder length-ish, name end, repeat and capacity bytes, then folder | name | extension.
write("file_path_fuzzer", "drive", bytes([14, 12, 0x01, 0x01]) + b"C:\\Recordings" + b"Recording-1" + b".raw")
write("file_path_fuzzer", "long_drive", bytes([14, 12, 0x83, 0x7F]) + b"C:\\deep\\folder" + b"Recording-2" + b".idx")
write("file_path_fuzzer", "share", bytes([20, 6, 0x02, 0x40]) + b"\\\\server\\share/x\\" + b"TTFF-1" + b".csv")
write("file_path_fuzzer", "relative", bytes([6, 3, 0x03, 0x02]) + b"..\\" + b"r" + b".raw")
write("file_path_fuzzer", "prefixed", bytes([12, 2, 0x81, 0x7F]) + b"\\\\?\\C:\\x\\" + b"ab" + b".raw")

# The shared NMEA core: whole streams, so line endings, noise and long lines come too.
write("nmea_core_fuzzer", "endings", sentences["gga"].replace(b"\r\n", b"\n") + sentences["rmc"].replace(b"\r\n", b"\r") + sentences["vtg"] + b"\r")
write("nmea_core_fuzzer", "damaged", b"noise" + sentences["gsa"][:20] + sentences["zda"] + b"$GPVTG,1,T*00\r\n" + b"$" + b"A" * 300 + b"\r\n" + b"\x80" + sentences["gll"])
write("nmea_core_fuzzer", "rtk", nmea("GNGNS,101500.00,4807.0380123,N,01131.00024,E,RR,12,0.5,545.4,46.9,1.0,0000,S") + nmea("GPGSV,1,1,01,05,40,090,41,1"))

// Which system a GSA speaks for, from its layout after the DOPs, its talker and its numbers:
// what both decoders ask before they hand the used list to the sky builder.
#pragma once

#include "gnss_system.h"

// One field of a sentence: its text (need not be NUL-terminated) and length.
struct NmeaFieldText {
    const char* text;
    int length;
};

// The system a GSA speaks for. Receivers send GSA with 17, 18 or 19 fields: NMEA 4.11
// puts a system id after the three DOPs, others put a fourth DOP there, leave it empty,
// or add a field after the id. `extra` are the fields after the VDOP (up to two are
// looked at), `numbers` the listed satellite numbers (0 for an empty slot).
// A field is taken for a system id only when it is one bare digit of a known system, the
// talker (GP, GL, GA, GB/BD, GQ, GI) does not name another system, and every listed number
// fits that system; otherwise the talker's system stands (Unknown for "GN": the numbers
// decide one by one).
GnssSystem gsaDeclaredSystem(GnssSystem talker, const NmeaFieldText* extra, int extraCount,
                             const int* numbers, int numberCount);

// The satellites a receiver reports, from every constellation at once: one merged table
// per epoch, built by the one sky builder of both programs (common/sky/sky_builder.h) from
// all GSV groups (any talker, any signal) and the GSA used lists.
//
// How Pelorin uses it
// - Register `NmeaDecoder::onSky` once at start-up, like the other hooks. It is called on
//   the UI thread from inside poll(), once per completed epoch, with the table of that
//   epoch. `decoder.skyView` holds the same table between polls.
// - The pointer stays valid until the next onSky call (the next epoch, or resetSky());
//   copy what must outlive it. Nothing in it points elsewhere: a SkyView is a plain value
//   that may be copied whole.
// - satellites[0 .. satelliteCount-1] are the entries, ordered by system (in the order of
//   GnssSystem) and then by number. Never index past satelliteCount.
// - Each satellite is named by its system and that system's own PRN, whatever numbering
//   the receiver used (satellite_numbering.h): draw "R3" or "GLONASS 3" for a "67", "C8"
//   for a "208" or an "8" of a BeiDou talker, "E12". GLONASS 3 and GPS 3 are two entries.
// - status is SatelliteStatusUsed, SatelliteStatusTracked or SatelliteStatusInView (the
//   colours the sky view and signal bars use today); it is never SatelliteStatusNone.
// - positionKnown is false for a satellite sent without a position (empty, out of range,
//   or 0/000): it is listed and counted, but has no place on the sky plot.
// - counts: `systems[static_cast<int>(s)]` per system and `total` for all; tracked counts
//   include the used ones, so used <= tracked <= inView always holds, and inView equals the
//   number of entries of that system.
// - resetSky() (after a receiver restart) empties the table and reports it through onSky.
// - The GPS-only record of "$GPGSV" (GsvData, onGsv) goes on as before, beside this table.
//
// When an epoch ends
// Receivers send their GSV groups after the position sentences of a second, and the next
// second starts with position again. So an epoch ends at the first position or time
// sentence (GGA, GNS, RMC, GLL, VTG or ZDA, any talker) that follows GSV data once every
// group of the epoch has all the messages it announced (a receiver at a high fix rate
// spreads its groups over several fixes), or when a GSV message arrives that this epoch
// has already seen (a receiver sending GSV alone, or a group that lost a message: it ends
// with the next cycle). An epoch that began in the middle of its first group (the program
// connected mid-group, or that group's message 1 was lost) ends at the first position or
// time sentence once that group has had its last message, or at the group's next
// message 1, so the following epochs are whole seconds again.
//
// What a table holds
// Each (talker, signal) group is held from the epoch that brought it whole until a whole
// one of it comes again, and each system's used list from its GSA until the next GSA of
// that system: a line too slow for the receiver drops or cuts a different part of each
// second, and the table must not flip between those parts. A satellite not in its
// group's newest whole cycle is gone, an empty group ("$GLGSV,1,1,00") leaves its
// constellation empty and the others as they are, a group never seen whole shows what
// it brought (once), and a group or used list not renewed for SkyBuilder::kHoldEpochs
// epochs is dropped.
#pragma once

#include "nmea_records.h"
#include "sky_records.h"

constexpr int kSkySatelliteCapacity = kSkyCapacity;

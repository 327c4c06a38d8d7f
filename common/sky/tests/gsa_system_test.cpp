#include "gsa_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct GsaCase {
    const char* name;
    GnssSystem talker;
    std::vector<const char*> extra;  // the fields after the VDOP
    std::vector<int> numbers;
    GnssSystem expected;
};

// GSA layouts of real receivers: the id, a fourth DOP or nothing after the VDOP, an id
// followed by one more field, and ids that the talker or the numbers contradict.
TEST(GsaSystem, FromLayoutAndNumbers)
{
    const std::vector<GsaCase> cases = {
        {"classic, 17 fields", GnssSystem::Unknown, {}, {5, 12, 201}, GnssSystem::Unknown},
        {"4.11 id", GnssSystem::Unknown, {"4"}, {8, 11, 13}, GnssSystem::BeiDou},
        {"4.11 id, GPS talker", GnssSystem::Gps, {"1"}, {5, 12, 46}, GnssSystem::Gps},
        {"fourth DOP 3.3", GnssSystem::Unknown, {"3.3"}, {5, 12, 208, 211}, GnssSystem::Unknown},
        {"fourth DOP, GP talker", GnssSystem::Gps, {"3.3"}, {5, 12}, GnssSystem::Gps},
        {"empty field", GnssSystem::Unknown, {""}, {5, 12, 208}, GnssSystem::Unknown},
        {"empty field, BD talker", GnssSystem::BeiDou, {""}, {208, 211}, GnssSystem::BeiDou},
        {"DOP then id", GnssSystem::Unknown, {"1.5", "4"}, {8, 11}, GnssSystem::BeiDou},
        {"empty then id", GnssSystem::Unknown, {"", "2"}, {65, 70}, GnssSystem::Glonass},
        {"id then signal", GnssSystem::Unknown, {"3", "7"}, {4, 11, 36}, GnssSystem::Galileo},
        {"integer DOP the numbers refute",
         GnssSystem::Unknown,
         {"3"},
         {5, 201},
         GnssSystem::Unknown},
        {"integer DOP then the real id",
         GnssSystem::Unknown,
         {"3", "1"},
         {5, 46, 70},
         GnssSystem::Unknown},
        {"integer DOP then a fitting id",
         GnssSystem::Unknown,
         {"3", "1"},
         {5, 46},
         GnssSystem::Gps},
        {"id against the talker", GnssSystem::Gps, {"3"}, {5, 12}, GnssSystem::Gps},
        {"GL talker, id 3", GnssSystem::Glonass, {"3"}, {65, 70}, GnssSystem::Glonass},
        {"unknown id 7", GnssSystem::Unknown, {"7"}, {5}, GnssSystem::Unknown},
        {"two-digit field", GnssSystem::Unknown, {"12"}, {5}, GnssSystem::Unknown},
        {"hex F is no system", GnssSystem::Unknown, {"F"}, {5}, GnssSystem::Unknown},
        {"id, no satellites", GnssSystem::Unknown, {"2"}, {}, GnssSystem::Glonass},
        {"QZSS id with its 193 range", GnssSystem::Unknown, {"5"}, {193, 194}, GnssSystem::Qzss},
    };
    for (const GsaCase& c : cases) {
        std::vector<NmeaFieldText> extra;
        for (const char* text : c.extra)
            extra.push_back(NmeaFieldText{text, static_cast<int>(std::strlen(text))});
        EXPECT_EQ(gsaDeclaredSystem(c.talker, extra.data(), static_cast<int>(extra.size()),
                                    c.numbers.data(), static_cast<int>(c.numbers.size())),
                  c.expected)
            << c.name;
    }
}

}  // namespace

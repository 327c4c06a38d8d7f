#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field_index.h"

namespace {

std::vector<std::string> fieldsOf(const std::string& line)
{
    NmeaFieldIndex index;
    index.index(line.data(), line.size());
    std::vector<std::string> out;
    for (int i = 0; i < index.count(); ++i)
        out.emplace_back(index.text(i), index.length(i));
    return out;
}

struct IndexCase {
    const char* line;
    std::vector<std::string> fields;
};

const std::vector<IndexCase> kCases = {
    {"$GPVTG,47.5,T,,M*2E", {"GPVTG", "47.5", "T", "", "M"}},
    {"$GPVTG,47.5,T,,M", {"GPVTG", "47.5", "T", "", "M"}},  // no checksum: the last is read
    {"$GPGLL,1,,", {"GPGLL", "1", "", ""}},
    {"$GPGSA,A,3,03,06,09*", {"GPGSA", "A", "3", "03", "06", "09"}},
    {"$", {""}},
    {"$*00", {""}},
    {"$PSRF150,1", {"PSRF150", "1"}},
    {"$GNGNS,1,01131.0002412345678,E", {"GNGNS", "1", "01131.0002412345678", "E"}},
};

TEST(NmeaFieldIndex, SplitsAtCommasUpToTheChecksum)
{
    for (const IndexCase& c : kCases)
        EXPECT_EQ(fieldsOf(c.line), c.fields) << c.line;
}

TEST(NmeaFieldIndex, NoCapOnFieldsOrTheirLength)
{
    // The longest line of commas, and one field as long as the line.
    const std::string commas = "$" + std::string(kNmeaLineLimit - 1, ',');
    EXPECT_EQ(fieldsOf(commas).size(), kNmeaLineLimit);
    const std::string wide = "$A," + std::string(kNmeaLineLimit - 3, '7');
    const std::vector<std::string> fields = fieldsOf(wide);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[1].size(), kNmeaLineLimit - 3);
}

TEST(NmeaFieldIndex, PresenceAndBounds)
{
    NmeaFieldIndex index;
    const std::string line = "$GPGGA,,1*00";
    index.index(line.data(), line.size());
    EXPECT_TRUE(index.hasChecksum());
    EXPECT_FALSE(index.present(1));
    EXPECT_TRUE(index.present(2));
    EXPECT_FALSE(index.present(3));
    EXPECT_EQ(index.text(3), nullptr);
    EXPECT_EQ(index.text(-1), nullptr);
    EXPECT_EQ(index.length(99), 0u);
}

}  // namespace

#include "message_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string lineFor(int32_t mode, const std::string& text, bool* listed = nullptr)
{
    char16_t line[kMessageLineChars + 1];
    bool ok = messageLineFromText(mode, text.c_str(), line);
    if (listed != nullptr)
        *listed = ok;
    return line;
}

}  // namespace

// NMEA lines lose their CR LF, SiRF texts stay whole, detect mode lists nothing.
TEST(MessageLine, LineEndsAndModes)
{
    bool listed = false;
    EXPECT_EQ(lineFor(1, "$GPGGA,1*00\r\n", &listed), u"$GPGGA,1*00");
    EXPECT_TRUE(listed);
    EXPECT_EQ(lineFor(1, "$GPGGA,1*00\n"), u"$GPGGA,1*00");
    EXPECT_EQ(lineFor(2, "Tracking 8 sats\r\n"), u"Tracking 8 sats\r\n");
    EXPECT_EQ(lineFor(0, "$GPGGA*00\r\n", &listed), u"");
    EXPECT_FALSE(listed);
    EXPECT_EQ(lineFor(5, "$GPGGA*00\r\n", &listed), u"");
    EXPECT_FALSE(listed);
}

// A long text is cut to 199 characters; high bytes widen as Latin-1, not as negative values.
TEST(MessageLine, LongTextsAreCutAndHighBytesWiden)
{
    std::string longText(400, 'x');
    EXPECT_EQ(lineFor(2, longText).size(), 199u);
    EXPECT_EQ(lineFor(1, std::string(198, 'y') + "\r\n").size(), 198u);
    EXPECT_EQ(lineFor(2, "\xe9"), std::u16string(1, char16_t(0xe9)));
}

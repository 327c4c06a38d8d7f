#include "message_batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> held(const MessageBatch& batch)
{
    std::vector<std::string> lines;
    for (int i = 0; i < batch.count(); ++i) {
        EXPECT_EQ(static_cast<int>(std::string(batch.line(i)).size()), batch.length(i)) << i;
        lines.push_back(batch.line(i));
    }
    return lines;
}

// A chunk's lines, however many, leave the newest kMessageListLines in the order they came,
// each as the list would show it.
TEST(MessageBatch, KeepsTheNewestLinesInOrder)
{
    struct Case {
        int added;
        int firstKept;
    };
    const Case cases[] = {{0, 0},
                          {1, 0},
                          {kMessageListLines - 1, 0},
                          {kMessageListLines, 0},
                          {kMessageListLines + 1, 1},
                          {kMessageListLines * 3 + 7, 207}};
    for (const Case& c : cases) {
        static MessageBatch batch;
        batch.clear();
        std::vector<std::string> expected;
        for (int i = 0; i < c.added; ++i) {
            const std::string text = "$GPTXT," + std::to_string(i) + "\r\n";
            batch.add(text.c_str(), messageLineLength(1, text.c_str()));
            if (i >= c.firstKept)
                expected.push_back("$GPTXT," + std::to_string(i));
        }
        EXPECT_EQ(held(batch), expected) << c.added;
    }
}

// The bytes kept are those messageLineFromText widens: the same line either way.
TEST(MessageBatch, WidensToTheMessageLine)
{
    const std::string texts[] = {"$GPGGA,1*00\r\n", std::string(300, 'x'), "\xe9t\xe9\r\n", "",
                                 std::string(198, 'y') + "\r\n"};
    for (int32_t mode : {1, 2}) {
        for (const std::string& text : texts) {
            static MessageBatch batch;
            batch.clear();
            batch.add(text.c_str(), messageLineLength(mode, text.c_str()));
            char16_t expected[kMessageLineChars + 1];
            ASSERT_TRUE(messageLineFromText(mode, text.c_str(), expected));
            char16_t wide[kMessageLineChars + 1];
            widenMessageLine(batch.line(0), batch.length(0), wide);
            EXPECT_EQ(std::u16string(wide), std::u16string(expected)) << mode << " " << text;
        }
    }
    EXPECT_EQ(messageLineLength(0, "$GPGGA*00\r\n"), -1);
}

}  // namespace

#include "log_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void add(LogLines& lines, const std::string& text)
{
    lines.append(text.c_str(), static_cast<int>(text.size()));
}

std::vector<int> selectedRows(const LogLines& lines)
{
    std::vector<int> rows;
    for (int r = 0; r < lines.count(); ++r)
        if (lines.selected(r))
            rows.push_back(r);
    return rows;
}

LogLines& filled(int n)
{
    static LogLines lines;
    lines.clear();
    for (int i = 0; i < n; ++i)
        add(lines, "$GPTXT," + std::to_string(i));
    return lines;
}

// A session of any length keeps the newest lines, each with its own selection, and the
// count of selected rows stays true as old rows (selected or not) fall out.
TEST(LogLines, KeepsTheNewestLinesAndTheirSelection)
{
    LogLines& lines = filled(kSentenceLogLimit);
    lines.select(0, true);
    lines.select(5, true);
    lines.select(kSentenceLogLimit - 1, true);
    EXPECT_EQ(lines.append("$GPZDA", 6), 1);
    EXPECT_EQ(lines.count(), kSentenceLogLimit);
    EXPECT_STREQ(lines.text(0), "$GPTXT,1");
    EXPECT_STREQ(lines.text(kSentenceLogLimit - 1), "$GPZDA");
    EXPECT_EQ(selectedRows(lines), (std::vector<int>{4, kSentenceLogLimit - 2}));
    EXPECT_EQ(lines.selectedCount(), 2);
    for (int i = 0; i < kSentenceLogLimit * 3 + 7; ++i)
        add(lines, "$GPGGA," + std::to_string(i));
    EXPECT_EQ(lines.count(), kSentenceLogLimit);
    EXPECT_EQ(lines.selectedCount(), 0);
    EXPECT_EQ(std::string(lines.text(kSentenceLogLimit - 1)),
              "$GPGGA," + std::to_string(kSentenceLogLimit * 3 + 6));
}

TEST(LogLines, LongLinesAreCutAndRowsOutsideReadEmpty)
{
    LogLines& lines = filled(0);
    EXPECT_EQ(lines.caret(), -1);
    const std::string longest(kLogLineRoom + 50, 'X');
    add(lines, longest);
    EXPECT_EQ(lines.length(0), kLogLineRoom - 1);
    EXPECT_EQ(lines.widest(), kLogLineRoom - 1);
    add(lines, "");
    EXPECT_STREQ(lines.text(1), "");
    for (int row : {-1, 2, kSentenceLogLimit}) {
        EXPECT_STREQ(lines.text(row), "");
        EXPECT_FALSE(lines.selected(row));
        lines.select(row, true);
    }
    EXPECT_EQ(lines.selectedCount(), 0);
}

// The mouse and the keyboard select as in an extended-selection list.
TEST(LogLines, ClicksAndKeysSelectAsAListDoes)
{
    struct Step {
        const char* what;
        char kind;  // c click, d drag, k key
        int row;
        bool shift, ctrl;
        std::vector<int> selected;
        int caret;
    };
    const Step steps[] = {
        {"click", 'c', 3, false, false, {3}, 3},
        {"shift-click extends from the anchor", 'c', 6, true, false, {3, 4, 5, 6}, 6},
        {"ctrl-click adds one row", 'c', 9, false, true, {3, 4, 5, 6, 9}, 9},
        {"ctrl-click again takes it away", 'c', 9, false, true, {3, 4, 5, 6}, 9},
        {"a click selects one row again", 'c', 2, false, false, {2}, 2},
        {"dragging upwards", 'd', 0, false, false, {0, 1, 2}, 0},
        {"dragging past the end stops at the last row",
         'd',
         99,
         false,
         false,
         {2, 3, 4, 5, 6, 7, 8, 9},
         9},
        {"a key moves and selects", 'k', 8, false, false, {8}, 8},
        {"shift-key extends", 'k', 6, true, false, {6, 7, 8}, 6},
        {"ctrl-key moves the caret only", 'k', 1, false, true, {6, 7, 8}, 1},
        {"keys stop at the first row", 'k', -5, false, false, {0}, 0},
    };
    LogLines& lines = filled(10);
    for (const Step& s : steps) {
        if (s.kind == 'c')
            lines.click(s.row, s.shift, s.ctrl);
        else if (s.kind == 'd')
            lines.dragTo(s.row);
        else
            lines.moveCaret(s.row, s.shift, s.ctrl);
        EXPECT_EQ(selectedRows(lines), s.selected) << s.what;
        EXPECT_EQ(lines.caret(), s.caret) << s.what;
        EXPECT_EQ(lines.selectedCount(), static_cast<int>(s.selected.size())) << s.what;
    }
    lines.followNewest();
    EXPECT_EQ(selectedRows(lines), std::vector<int>{9});
    EXPECT_EQ(lines.caret(), 9);
    lines.selectRange(7, 2, true);
    EXPECT_EQ(lines.selectedCount(), 7);
}

// Caret and anchor move with their rows when the oldest row falls out.
TEST(LogLines, CaretAndAnchorFollowTheirRows)
{
    LogLines& lines = filled(kSentenceLogLimit);
    lines.click(10, false, false);
    add(lines, "$GPVTG");
    EXPECT_EQ(lines.caret(), 9);
    EXPECT_EQ(lines.anchor(), 9);
    lines.click(12, true, false);
    EXPECT_EQ(selectedRows(lines), (std::vector<int>{9, 10, 11, 12}));
}

}  // namespace

#include "log_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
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

std::vector<int> rows(int first, int last)
{
    std::vector<int> all;
    for (int r = first; r <= last; ++r)
        all.push_back(r);
    return all;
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

// What a selection made before old rows fall out selects after, for every way the mouse,
// the keyboard or a caller leaves one; rows are those of a full log (L the last).
TEST(LogLines, SelectionsStayOnTheirLinesAcrossTheWrap)
{
    constexpr int L = kSentenceLogLimit - 1;
    struct Op {
        char kind;  // c click, s shift-click, t ctrl-click, a select all, r range on,
                    // u range off, o select one, x deselect one, f follow
        int row, to;
    };
    struct Case {
        const char* what;
        std::vector<Op> ops;
        int appended;
        std::vector<int> selected;
        int caret, anchor;
    };
    const Case cases[] = {
        {"one row moves down", {{'c', 10, 0}}, 3, {7}, 7, 7},
        {"a range moves down", {{'c', 10, 0}, {'s', 20, 0}}, 4, rows(6, 16), 16, 6},
        {"a range at the oldest row loses what falls out",
         {{'c', 0, 0}, {'s', 4, 0}},
         2,
         {0, 1, 2},
         2,
         0},
        {"a range that falls out entirely", {{'c', 0, 0}, {'s', 1, 0}}, 5, {}, 0, 0},
        {"select all leaves the new rows out", {{'a', 0, 0}}, 2, rows(0, L - 2), 0, 0},
        {"following, the newest row moves up by one", {{'f', 0, 0}}, 1, {L - 1}, L - 1, L - 1},
        {"ctrl-clicked rows with gaps", {{'c', 2, 0}, {'t', 5, 0}, {'t', 9, 0}}, 3, {2, 6}, 6, 6},
        {"a gap cut into a range",
         {{'c', 3, 0}, {'s', 8, 0}, {'t', 5, 0}},
         1,
         {2, 3, 5, 6, 7},
         4,
         4},
        {"ctrl-click trims a range's end and it stays whole",
         {{'c', 3, 0}, {'s', 8, 0}, {'t', 8, 0}, {'t', 3, 0}},
         1,
         {3, 4, 5, 6},
         2,
         2},
        {"ctrl-click next to a range grows it",
         {{'c', 3, 0}, {'t', 4, 0}, {'t', 2, 0}},
         2,
         {0, 1, 2},
         0,
         0},
        {"ctrl-shift adds a second range",
         {{'c', 2, 0}, {'t', 10, 0}, {'S', 12, 0}},
         1,
         {1, 9, 10, 11},
         11,
         9},
        {"part of a range taken off at its start",
         {{'r', 10, 20}, {'u', 5, 12}},
         1,
         {12, 13, 14, 15, 16, 17, 18, 19},
         0,
         0},
        {"part of a range taken off at its end",
         {{'r', 10, 20}, {'u', 18, 30}},
         1,
         {9, 10, 11, 12, 13, 14, 15, 16},
         0,
         0},
        {"a range taken off inside", {{'r', 10, 14}, {'u', 12, 12}}, 1, {9, 10, 12, 13}, 0, 0},
        {"a range taken off whole", {{'r', 10, 14}, {'u', 0, L}}, 1, {}, 0, 0},
        {"two ranges apart", {{'r', 10, 11}, {'r', 20, 21}}, 10, {0, 1, 10, 11}, 0, 0},
        {"ranges one row apart keep their gap",
         {{'r', 10, 11}, {'r', 13, 14}, {'r', 7, 8}},
         1,
         {6, 7, 9, 10, 12, 13},
         0,
         0},
        {"ranges that touch make one",
         {{'r', 10, 11}, {'r', 12, 13}, {'o', 9, 0}},
         9,
         {0, 1, 2, 3, 4},
         0,
         0},
        {"rows added at either end",
         {{'o', 5, 0}, {'o', 6, 0}, {'o', 4, 0}, {'x', 4, 0}},
         1,
         {4, 5},
         0,
         0},
        {"the newest row deselected", {{'f', 0, 0}, {'x', L, 0}}, 0, {}, L, L},
        {"a scattered selection wraps out whole",
         {{'c', 2, 0}, {'t', 500, 0}, {'t', L, 0}},
         kSentenceLogLimit * 2 + 3,
         {},
         0,
         0},
        {"a gap, then one plain click: a range again",
         {{'c', 3, 0}, {'t', 7, 0}, {'c', 40, 0}, {'s', 42, 0}},
         41,
         {0, 1},
         1,
         0},
    };
    for (const Case& c : cases) {
        LogLines& lines = filled(kSentenceLogLimit);
        for (const Op& op : c.ops) {
            switch (op.kind) {
            case 'c':
                lines.click(op.row, false, false);
                break;
            case 's':
                lines.click(op.row, true, false);
                break;
            case 'S':
                lines.click(op.row, true, true);
                break;
            case 't':
                lines.click(op.row, false, true);
                break;
            case 'a':
                lines.selectAll(true);
                break;
            case 'r':
                lines.selectRange(op.row, op.to, true);
                break;
            case 'u':
                lines.selectRange(op.row, op.to, false);
                break;
            case 'o':
                lines.select(op.row, true);
                break;
            case 'x':
                lines.select(op.row, false);
                break;
            default:
                lines.followNewest();
                break;
            }
        }
        for (int i = 0; i < c.appended; ++i)
            add(lines, "$GPGSA," + std::to_string(i));
        EXPECT_EQ(selectedRows(lines), c.selected) << c.what;
        EXPECT_EQ(lines.selectedCount(), static_cast<int>(c.selected.size())) << c.what;
        EXPECT_EQ(lines.caret(), c.caret) << c.what;
        EXPECT_EQ(lines.anchor(), c.anchor) << c.what;
    }
}

// A long session: following the stream through 10^5 lines keeps exactly the newest row
// selected, and a selection the user makes afterwards still selects and copies as ever.
TEST(LogLines, SelectionAndFollowSurviveALongSession)
{
    LogLines& lines = filled(0);
    char text[32];
    for (int i = 0; i < 100000; ++i) {
        const int length = std::snprintf(text, sizeof text, "$GPGGA,%d", i);
        lines.append(text, length);
        lines.followNewest();
        if (i % 997 == 0 || i > 99990) {
            ASSERT_EQ(lines.selectedCount(), 1) << i;
            ASSERT_TRUE(lines.selected(lines.count() - 1)) << i;
            ASSERT_EQ(lines.caret(), lines.count() - 1) << i;
            ASSERT_EQ(lines.anchor(), lines.count() - 1) << i;
        }
    }
    EXPECT_EQ(selectedRows(lines), std::vector<int>{kSentenceLogLimit - 1});
    EXPECT_STREQ(lines.text(kSentenceLogLimit - 1), "$GPGGA,99999");
    EXPECT_STREQ(lines.text(0), "$GPGGA,99000");
    lines.click(100, false, false);
    lines.click(103, true, false);
    lines.click(110, false, true);
    EXPECT_EQ(selectedRows(lines), (std::vector<int>{100, 101, 102, 103, 110}));
    EXPECT_STREQ(lines.text(110), "$GPGGA,99110");
    for (int i = 0; i < 50; ++i) {
        const int length = std::snprintf(text, sizeof text, "$GPRMC,%d", i);
        lines.append(text, length);
    }
    EXPECT_EQ(selectedRows(lines), (std::vector<int>{50, 51, 52, 53, 60}));
    lines.followNewest();
    EXPECT_EQ(selectedRows(lines), std::vector<int>{kSentenceLogLimit - 1});
    lines.selectAll(true);
    EXPECT_EQ(lines.selectedCount(), kSentenceLogLimit);
}

}  // namespace

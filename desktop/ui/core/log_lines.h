// The sentence log's lines and which of them are selected: a fixed ring of the newest
// kSentenceLogLimit lines, so a session of any length costs the same memory and adding a
// line is a copy, never an allocation or a window message. Rows are numbered from the
// oldest line held (row 0) to the newest (count() - 1); a dropped line takes its selection
// with it and every row number moves down by one.
//
// The selection follows an extended-selection list: a click selects one row, Shift extends
// from the anchor, Ctrl toggles one row, and the caret is the row the keyboard moves.
// It is held as one range of lines while it is one (following the stream, a click, a
// Shift range, select all), so a line added while following costs the same however many
// lines are held; only Ctrl, which can leave gaps, turns it into one flag per row until
// the next plain selection.
#pragma once

#include <cstdint>

#include "dashboard_layout.h"

constexpr int kLogLineRoom = 200;  // bytes of one line, its NUL included

// How much of a received sentence the log shows: at most kLogLineRoom - 1 bytes, without
// the line end, which would draw as two boxes.
int logLineLength(const char* sentence);

class LogLines {
public:
    // Adds a line (cut to kLogLineRoom - 1 bytes) as the newest row. Returns how many
    // old rows were dropped to make room (0 or 1).
    int append(const char* text, int length);
    void clear();

    int count() const
    {
        return count_;
    }
    // The row's text, NUL-terminated; "" for a row that is not held.
    const char* text(int row) const;
    int length(int row) const;
    // The most characters of any line added since the last clear.
    int widest() const
    {
        return widest_;
    }

    bool selected(int row) const;
    void select(int row, bool on);
    void selectRange(int first, int last, bool on);  // rows first..last, either order
    void selectAll(bool on);
    int selectedCount() const;

    // -1 while the log is empty.
    int caret() const
    {
        return caret_;
    }
    int anchor() const
    {
        return anchor_;
    }
    void setCaret(int row);

    // The mouse pressed on `row`: alone, with Shift (from the anchor) or Ctrl (toggle).
    void click(int row, bool shift, bool ctrl);
    // The mouse, still down, moved to `row`: the anchor's range follows it.
    void dragTo(int row);
    // The keyboard moved the caret to `row` (clamped): alone it selects that row, with
    // Shift the range from the anchor, with Ctrl it moves the caret only.
    void moveCaret(int row, bool shift, bool ctrl);
    // The log follows the stream: only the newest row is selected, caret and anchor on it.
    void followNewest();

private:
    int slotOf(int row) const
    {
        return (first_ + row) % kSentenceLogLimit;
    }
    bool held(int row) const
    {
        return row >= 0 && row < count_;
    }
    // A line's serial stays while its row number moves down as older lines drop.
    int64_t serialOf(int row) const
    {
        return firstSerial_ + row;
    }
    bool rangeEmpty() const
    {
        return rangeLast_ < rangeFirst_;
    }
    int clamp(int row) const;
    // The range as one flag per row, for a selection that may get gaps.
    void scatter();
    void deselectAll();

    char text_[kSentenceLogLimit][kLogLineRoom] = {};
    uint8_t length_[kSentenceLogLimit] = {};
    int first_ = 0;  // slot of row 0
    int count_ = 0;
    int64_t firstSerial_ = 0;  // serial of row 0
    // Unless scattered, the selection is the held lines of serials rangeFirst_..rangeLast_
    // (none when last < first) and every flag is clear.
    int64_t rangeFirst_ = 0;
    int64_t rangeLast_ = -1;
    bool scattered_ = false;
    bool flagged_[kSentenceLogLimit] = {};  // by slot, while scattered
    int flaggedCount_ = 0;
    int widest_ = 0;
    int caret_ = -1;
    int anchor_ = -1;
};

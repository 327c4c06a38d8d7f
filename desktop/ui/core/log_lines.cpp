#include "log_lines.h"

#include <cstring>

int logLineLength(const char* sentence)
{
    int length = static_cast<int>(strnlen(sentence, kLogLineRoom - 1));
    while (length > 0 && (sentence[length - 1] == '\r' || sentence[length - 1] == '\n'))
        --length;
    return length;
}

int LogLines::append(const char* text, int length)
{
    if (length < 0)
        length = 0;
    if (length > kLogLineRoom - 1)
        length = kLogLineRoom - 1;
    int dropped = 0;
    if (count_ == kSentenceLogLimit) {
        if (flagged_[first_]) {
            flagged_[first_] = false;
            --flaggedCount_;
        }
        first_ = (first_ + 1) % kSentenceLogLimit;
        --count_;
        ++firstSerial_;
        // The range keeps only lines still held (empty once its last one went).
        if (rangeFirst_ < firstSerial_)
            rangeFirst_ = firstSerial_;
        dropped = 1;
        caret_ = caret_ > 0 ? caret_ - 1 : (caret_ == 0 ? 0 : -1);
        anchor_ = anchor_ > 0 ? anchor_ - 1 : (anchor_ == 0 ? 0 : -1);
    }
    const int slot = slotOf(count_);
    if (length > 0)
        std::memcpy(text_[slot], text, static_cast<size_t>(length));
    text_[slot][length] = '\0';
    length_[slot] = static_cast<uint8_t>(length);
    ++count_;
    if (length > widest_)
        widest_ = length;
    if (caret_ < 0)
        caret_ = anchor_ = 0;
    return dropped;
}

void LogLines::clear()
{
    deselectAll();
    first_ = 0;
    count_ = 0;
    firstSerial_ = 0;
    widest_ = 0;
    caret_ = -1;
    anchor_ = -1;
}

const char* LogLines::text(int row) const
{
    return held(row) ? text_[slotOf(row)] : "";
}

int LogLines::length(int row) const
{
    return held(row) ? length_[slotOf(row)] : 0;
}

int LogLines::selectedCount() const
{
    if (scattered_)
        return flaggedCount_;
    return rangeEmpty() ? 0 : static_cast<int>(rangeLast_ - rangeFirst_ + 1);
}

bool LogLines::selected(int row) const
{
    if (!held(row))
        return false;
    if (scattered_)
        return flagged_[slotOf(row)];
    const int64_t serial = serialOf(row);
    return serial >= rangeFirst_ && serial <= rangeLast_;
}

void LogLines::scatter()
{
    if (!rangeEmpty())
        for (int64_t serial = rangeFirst_; serial <= rangeLast_; ++serial)
            flagged_[slotOf(static_cast<int>(serial - firstSerial_))] = true;
    flaggedCount_ = selectedCount();
    rangeFirst_ = 0;
    rangeLast_ = -1;
    scattered_ = true;
}

void LogLines::deselectAll()
{
    if (scattered_) {
        // Only after Ctrl made gaps: once, until the next Ctrl.
        std::memset(flagged_, 0, sizeof flagged_);
        flaggedCount_ = 0;
        scattered_ = false;
    }
    rangeFirst_ = 0;
    rangeLast_ = -1;
}

void LogLines::select(int row, bool on)
{
    if (!held(row))
        return;
    if (!scattered_) {
        const int64_t serial = serialOf(row);
        const bool inside = serial >= rangeFirst_ && serial <= rangeLast_;
        if (on) {
            if (rangeEmpty()) {
                rangeFirst_ = rangeLast_ = serial;
                return;
            }
            if (inside)
                return;
            if (serial == rangeFirst_ - 1 || serial == rangeLast_ + 1) {
                (serial < rangeFirst_ ? rangeFirst_ : rangeLast_) = serial;
                return;
            }
        } else {
            if (!inside)
                return;
            if (serial == rangeFirst_ || serial == rangeLast_) {
                if (serial == rangeFirst_)
                    ++rangeFirst_;
                else
                    --rangeLast_;
                return;
            }
        }
        scatter();  // a gap: one flag per row from here on
    }
    bool& flag = flagged_[slotOf(row)];
    if (flag != on)
        flaggedCount_ += on ? 1 : -1;
    flag = on;
}

void LogLines::selectRange(int first, int last, bool on)
{
    if (first > last) {
        const int swap = first;
        first = last;
        last = swap;
    }
    first = clamp(first);
    last = clamp(last);
    if (!held(first))
        return;
    if (!scattered_) {
        const int64_t a = serialOf(first), b = serialOf(last);
        if (on && (rangeEmpty() || (a <= rangeLast_ + 1 && b >= rangeFirst_ - 1))) {
            // Joins (or is) the range.
            if (rangeEmpty() || a < rangeFirst_)
                rangeFirst_ = a;
            if (rangeEmpty() || b > rangeLast_)
                rangeLast_ = b;
            return;
        }
        if (!on) {
            if (rangeEmpty() || b < rangeFirst_ || a > rangeLast_)
                return;
            if (a <= rangeFirst_ && b >= rangeLast_) {
                deselectAll();
                return;
            }
            if (a <= rangeFirst_) {
                rangeFirst_ = b + 1;
                return;
            }
            if (b >= rangeLast_) {
                rangeLast_ = a - 1;
                return;
            }
        }
        scatter();
    }
    for (int row = first; row <= last; ++row)
        select(row, on);
}

void LogLines::selectAll(bool on)
{
    deselectAll();
    if (on && count_ > 0) {
        rangeFirst_ = serialOf(0);
        rangeLast_ = serialOf(count_ - 1);
    }
}

int LogLines::clamp(int row) const
{
    if (count_ == 0)
        return -1;
    if (row < 0)
        return 0;
    return row >= count_ ? count_ - 1 : row;
}

void LogLines::setCaret(int row)
{
    caret_ = clamp(row);
}

void LogLines::click(int row, bool shift, bool ctrl)
{
    if (!held(row))
        return;
    if (shift && held(anchor_)) {
        if (!ctrl)
            selectAll(false);
        selectRange(anchor_, row, true);
    } else if (ctrl) {
        select(row, !selected(row));
        anchor_ = row;
    } else {
        selectAll(false);
        select(row, true);
        anchor_ = row;
    }
    caret_ = row;
}

void LogLines::dragTo(int row)
{
    row = clamp(row);
    if (row < 0 || !held(anchor_))
        return;
    selectAll(false);
    selectRange(anchor_, row, true);
    caret_ = row;
}

void LogLines::moveCaret(int row, bool shift, bool ctrl)
{
    row = clamp(row);
    if (row < 0)
        return;
    caret_ = row;
    if (ctrl)
        return;
    if (shift && held(anchor_)) {
        selectAll(false);
        selectRange(anchor_, row, true);
        return;
    }
    selectAll(false);
    select(row, true);
    anchor_ = row;
}

void LogLines::followNewest()
{
    if (count_ == 0)
        return;
    // Held as a range, the old selection goes at no cost whatever the log holds.
    selectAll(false);
    select(count_ - 1, true);
    caret_ = anchor_ = count_ - 1;
}

#include "log_lines.h"

#include <cstring>

int LogLines::append(const char* text, int length)
{
    if (length < 0)
        length = 0;
    if (length > kLogLineRoom - 1)
        length = kLogLineRoom - 1;
    int dropped = 0;
    if (count_ == kSentenceLogLimit) {
        if (selected_[first_])
            --selectedCount_;
        first_ = (first_ + 1) % kSentenceLogLimit;
        --count_;
        dropped = 1;
        caret_ = caret_ > 0 ? caret_ - 1 : (caret_ == 0 ? 0 : -1);
        anchor_ = anchor_ > 0 ? anchor_ - 1 : (anchor_ == 0 ? 0 : -1);
    }
    const int slot = slotOf(count_);
    if (length > 0)
        std::memcpy(text_[slot], text, static_cast<size_t>(length));
    text_[slot][length] = '\0';
    length_[slot] = static_cast<uint8_t>(length);
    selected_[slot] = false;
    ++count_;
    if (length > widest_)
        widest_ = length;
    if (caret_ < 0)
        caret_ = anchor_ = 0;
    return dropped;
}

void LogLines::clear()
{
    first_ = 0;
    count_ = 0;
    selectedCount_ = 0;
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

bool LogLines::selected(int row) const
{
    return held(row) && selected_[slotOf(row)];
}

void LogLines::select(int row, bool on)
{
    if (!held(row))
        return;
    bool& flag = selected_[slotOf(row)];
    if (flag != on)
        selectedCount_ += on ? 1 : -1;
    flag = on;
}

void LogLines::selectRange(int first, int last, bool on)
{
    if (first > last) {
        const int swap = first;
        first = last;
        last = swap;
    }
    for (int row = clamp(first); row <= clamp(last) && held(row); ++row)
        select(row, on);
}

void LogLines::selectAll(bool on)
{
    if (!on) {
        if (selectedCount_ == 0)
            return;
        for (int row = 0; row < count_; ++row)
            selected_[slotOf(row)] = false;
        selectedCount_ = 0;
        return;
    }
    selectRange(0, count_ - 1, true);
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
    selectAll(false);
    select(count_ - 1, true);
    caret_ = anchor_ = count_ - 1;
}

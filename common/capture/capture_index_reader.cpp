#include "capture_index_reader.h"

#include <cstring>

void CaptureIndexReader::startText(uint64_t textPosition)
{
    textStart_ = textPosition;  // the first read fills text_ from here
    textLength_ = 0;
    textAt_ = 0;
    textEnded_ = false;
}

// Reads one "<offset> <milliseconds>\n" line as parseCaptureIndex reads it, a character at a
// time, so a line of any length (leading zeros) reads the same across the blocks.
bool CaptureIndexReader::nextEntry(CaptureIndexEntry* entry, uint64_t* linePosition)
{
    enum class Part { Offset, Time, AfterReturn } part = Part::Offset;
    uint64_t value = 0;
    bool digits = false;
    bool first = true;
    for (;;) {
        if (textAt_ == textLength_) {
            if (textEnded_)
                return false;  // a last line without its end is no entry
            textStart_ += textLength_;
            textLength_ = textAt_ = 0;
            const size_t got = file_.read(file_.context, textStart_, text_, kIndexTextBlock);
            if (got == 0 || got > kIndexTextBlock) {
                textEnded_ = true;
                return false;
            }
            textLength_ = got;
        }
        if (first) {
            *linePosition = textStart_ + textAt_;
            first = false;
        }
        const char c = text_[textAt_++];
        if (c >= '0' && c <= '9' && part != Part::AfterReturn) {
            const uint64_t digit = static_cast<uint64_t>(c - '0');
            if (value > (UINT64_MAX - digit) / 10)
                return false;
            value = value * 10 + digit;
            digits = true;
            continue;
        }
        if (part == Part::Offset) {
            if (c != ' ' || !digits)
                return false;
            entry->offset = value;
            part = Part::Time;
            value = 0;
            digits = false;
        } else if (part == Part::Time && c == '\r' && digits) {
            part = Part::AfterReturn;
        } else if (c == '\n' && (part == Part::AfterReturn || digits)) {
            entry->milliseconds = value;
            return true;
        } else {
            return false;
        }
    }
}

bool CaptureIndexReader::scan(const CaptureFileReader& file, uint64_t totalBytes)
{
    file_ = file;
    totalBytes_ = totalBytes;
    count_ = 0;
    lastMilliseconds_ = 0;
    stride_ = 1;
    markCount_ = 0;
    windowCount_ = 0;
    const size_t headerLength = sizeof kCaptureIndexHeader - 1;
    char header[sizeof kCaptureIndexHeader];
    size_t got = 0;
    while (file_.read != nullptr && got < headerLength) {
        const size_t piece = file_.read(file_.context, got, header + got, headerLength - got);
        if (piece == 0 || piece > headerLength - got)
            break;
        got += piece;
    }
    if (got != headerLength || std::memcmp(header, kCaptureIndexHeader, headerLength) != 0)
        return false;
    startText(headerLength);
    CaptureIndexEntry entry;
    CaptureIndexEntry last{0, 0};
    uint64_t linePosition = 0;
    while (totalBytes_ > 0 && nextEntry(&entry, &linePosition)) {
        if (count_ > 0 && (entry.offset < last.offset || entry.milliseconds < last.milliseconds))
            break;
        if (entry.offset >= totalBytes_)
            break;  // the raw file was cut: entries past its end name nothing
        if (count_ % stride_ == 0) {
            if (markCount_ == kIndexMarks) {
                // Keep every other mark: the table stays the same size for any index.
                for (size_t i = 0; i < kIndexMarks / 2; ++i)
                    marks_[i] = marks_[2 * i];
                markCount_ = kIndexMarks / 2;
                stride_ *= 2;
            }
            if (count_ % stride_ == 0)
                marks_[markCount_++] = Mark{entry.offset, entry.milliseconds, linePosition};
        }
        last = entry;
        ++count_;
    }
    lastMilliseconds_ = count_ > 0 ? last.milliseconds : 0;
    return true;
}

bool CaptureIndexReader::loadWindow(uint64_t entry)
{
    if (entry >= windowFirst_ && entry - windowFirst_ < windowCount_)
        return true;
    windowCount_ = 0;
    if (entry >= count_)
        return false;
    const size_t markIndex = static_cast<size_t>(entry / stride_);
    uint64_t at = markIndex * stride_;
    startText(marks_[markIndex].textPosition);
    CaptureIndexEntry read;
    uint64_t linePosition = 0;
    while (at < entry) {
        if (!nextEntry(&read, &linePosition))
            return false;
        ++at;
    }
    windowFirst_ = entry;
    while (windowCount_ < kIndexWindowEntries && at < count_ && nextEntry(&read, &linePosition)) {
        window_[windowCount_++] = read;
        ++at;
    }
    return windowCount_ > 0;
}

// The last mark whose time (or offset) is at most `value`; markCount_ when none is.
size_t CaptureIndexReader::markBefore(bool byTime, uint64_t value) const
{
    size_t low = 0;
    size_t high = markCount_;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const uint64_t key = byTime ? marks_[middle].milliseconds : marks_[middle].offset;
        if (key <= value)
            low = middle + 1;
        else
            high = middle;
    }
    return low == 0 ? markCount_ : low - 1;
}

uint64_t CaptureIndexReader::offsetDueAt(uint64_t milliseconds)
{
    if (count_ == 0)
        return totalBytes_;
    const size_t mark = markBefore(true, milliseconds);
    if (mark == markCount_)
        return marks_[0].offset;  // not even the first read is due
    // Start from what is known to be due: the mark, or the window when it lies further on.
    uint64_t entry = mark * stride_;
    if (windowCount_ > 0 && windowFirst_ > entry && window_[0].milliseconds <= milliseconds)
        entry = windowFirst_;
    for (;;) {
        if (!loadWindow(entry))
            return totalBytes_;
        size_t low = static_cast<size_t>(entry - windowFirst_);
        size_t high = windowCount_;
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            if (window_[middle].milliseconds <= milliseconds)
                low = middle + 1;
            else
                high = middle;
        }
        if (low < windowCount_)
            return window_[low].offset;
        entry = windowFirst_ + windowCount_;
        if (entry >= count_)
            return totalBytes_;
    }
}

uint64_t CaptureIndexReader::timeOfOffset(uint64_t offset)
{
    if (count_ == 0)
        return 0;
    const size_t mark = markBefore(false, offset);
    if (mark == markCount_)
        return 0;
    uint64_t entry = mark * stride_;
    if (windowCount_ > 0 && windowFirst_ > entry && window_[0].offset <= offset)
        entry = windowFirst_;
    uint64_t answer = marks_[mark].milliseconds;
    for (;;) {
        if (!loadWindow(entry))
            return answer;
        const size_t from = static_cast<size_t>(entry - windowFirst_);
        size_t low = from;
        size_t high = windowCount_;
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            if (window_[middle].offset <= offset)
                low = middle + 1;
            else
                high = middle;
        }
        if (low > from)
            answer = window_[low - 1].milliseconds;
        if (low < windowCount_)
            return answer;
        entry = windowFirst_ + windowCount_;
        if (entry >= count_)
            return answer;
    }
}

const uint8_t* CaptureByteWindow::bytesAt(uint64_t offset, size_t want, size_t* got)
{
    *got = 0;
    if (offset >= totalBytes_ || want == 0)
        return nullptr;
    if (offset < start_ || offset >= start_ + length_) {
        length_ = 0;
        start_ = offset;
        const uint64_t left = totalBytes_ - offset;
        const size_t ask = left < kBytes ? static_cast<size_t>(left) : kBytes;
        const size_t read =
            file_.read != nullptr ? file_.read(file_.context, offset, buffer_, ask) : 0;
        length_ = read <= ask ? read : 0;
        if (length_ == 0)
            return nullptr;
    }
    const size_t at = static_cast<size_t>(offset - start_);
    const size_t available = length_ - at;
    *got = want < available ? want : available;
    return buffer_ + at;
}

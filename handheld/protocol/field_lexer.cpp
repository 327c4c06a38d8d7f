#include "field_lexer.h"

#include <cstring>

#include "nmea_field_reading.h"

namespace {

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isSkipped(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool continuesWord(char c)
{
    return isLetter(c) || isDigit(c) || c == '_';
}
bool continuesNumber(char c)
{
    return isDigit(c) || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
}

}  // namespace

FieldLexer::FieldLexer(const char* line, size_t length) : line_(line), length_(length)
{
    // A NUL ends the text even when the caller's length says more.
    const void* nul = std::memchr(line, '\0', length);
    if (nul != nullptr) {
        length_ = static_cast<size_t>(static_cast<const char*>(nul) - line);
    }
}

TokenKind FieldLexer::next()
{
    size_t position = tokenEnd_;
    while (position < length_ && isSkipped(line_[position])) {
        ++position;
    }
    tokenStart_ = position;
    if (position >= length_) {
        tokenEnd_ = position;
        kind_ = TokenNone;
        text_[0] = '\0';
        return kind_;
    }
    const char first = line_[position];
    size_t end = position + 1;
    if (isLetter(first) || first == '_') {
        while (end < length_ && continuesWord(line_[end])) {
            ++end;
        }
        kind_ = end - position >= 2 ? TokenWord : TokenNone;
    } else if (isDigit(first) || first == '-') {
        while (end < length_ && continuesNumber(line_[end])) {
            ++end;
        }
        kind_ = TokenNumber;
    } else {
        kind_ = TokenWord;
    }
    tokenEnd_ = end;
    size_t copied = end - position;
    if (copied > kTokenTextSize - 1) {
        copied = kTokenTextSize - 1;
    }
    std::memcpy(text_, line_ + position, copied);
    text_[copied] = '\0';
    return kind_;
}

bool FieldLexer::startsWith(const char* name) const
{
    const size_t nameLength = std::strlen(name);
    return std::strncmp(text_, name, nameLength) == 0;
}

int64_t FieldLexer::asInteger() const
{
    return readInteger(text_);
}

double FieldLexer::asDouble() const
{
    return readFloating(text_);
}

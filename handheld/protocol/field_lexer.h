// Tokenizer over one received NMEA line; the sentence handling uses it to find the address.
#pragma once

#include <cstddef>
#include <cstdint>

enum TokenKind : int32_t {
    TokenNone = 0,    // end of text, or a one-letter word
    TokenWord = 1,    // a word of two or more characters, or any single other character
    TokenNumber = 2,  // starts with a digit or '-'
};

class FieldLexer {
public:
    static constexpr size_t kTokenTextSize = 255;

    // The line must stay alive while the lexer is used; the lexer reads at most length bytes
    // and stops early at a NUL.
    FieldLexer(const char* line, size_t length);

    // Steps to the next token and returns its kind.
    TokenKind next();

    TokenKind kind() const
    {
        return kind_;
    }
    // The current token, cut to kTokenTextSize - 1 characters.
    const char* text() const
    {
        return text_;
    }
    // True when the token starts with name (a longer token that begins with name matches).
    bool startsWith(const char* name) const;
    int64_t asInteger() const;
    double asDouble() const;

private:
    const char* line_;
    size_t length_;
    size_t tokenStart_ = 0;
    size_t tokenEnd_ = 0;
    TokenKind kind_ = TokenNone;
    char text_[kTokenTextSize] = {};
};

#include "message_line.h"

#include <cstring>

int messageLineLength(int32_t protocolMode, const char* text)
{
    if (protocolMode != 1 && protocolMode != 2)
        return -1;
    size_t length = strnlen(text, 200);
    // Only the line end itself goes: a sentence cut short without CR LF keeps its last
    // characters.
    if (protocolMode == 1) {
        if (length > 0 && text[length - 1] == '\n')
            --length;
        if (length > 0 && text[length - 1] == '\r')
            --length;
    }
    if (length > static_cast<size_t>(kMessageLineChars))
        length = kMessageLineChars;
    return static_cast<int>(length);
}

bool messageLineFromText(int32_t protocolMode, const char* text,
                         char16_t (&line)[kMessageLineChars + 1])
{
    line[0] = u'\0';
    const int length = messageLineLength(protocolMode, text);
    if (length < 0)
        return false;
    widenMessageLine(text, length, line);
    return true;
}

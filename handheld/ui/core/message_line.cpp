#include "message_line.h"

bool messageLineFromText(int32_t protocolMode, const char* text,
                         char16_t (&line)[kMessageLineChars + 1])
{
    line[0] = u'\0';
    if (protocolMode != 1 && protocolMode != 2)
        return false;
    size_t length = 0;
    while (length < 200 && text[length] != '\0')
        ++length;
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
    for (size_t i = 0; i < length; ++i)
        line[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    line[length] = u'\0';
    return true;
}

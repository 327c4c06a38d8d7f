#include "source_settings.h"

#include <cwchar>

namespace {

bool keyIs(const wchar_t* line, size_t keyLength, const wchar_t* key)
{
    return wcslen(key) == keyLength && wcsncmp(line, key, keyLength) == 0;
}

// A decimal number in [low, high]; false for anything else.
bool readNumber(const wchar_t* text, size_t length, uint32_t low, uint32_t high, uint32_t* value)
{
    if (length == 0 || length > 9)
        return false;
    uint32_t result = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        result = result * 10 + static_cast<uint32_t>(text[i] - L'0');
    }
    if (result < low || result > high)
        return false;
    *value = result;
    return true;
}

// False when the value is refused and the default kept.
bool copyValue(const wchar_t* text, size_t length, wchar_t* out, size_t capacity)
{
    if (length >= capacity)
        return false;  // a value too long for its field is damage: keep the default
    // So is a NUL inside it: the value would end there, a host or path cut short or empty.
    if (wmemchr(text, L'\0', length) != nullptr)
        return false;
    wmemcpy(out, text, length);
    out[length] = L'\0';
    return true;
}

}  // namespace

SourceSettings parseSourceSettings(const wchar_t* text, size_t length)
{
    SourceSettings settings;
    size_t pos = 0;
    if (length > 0 && text[0] == 0xFEFF)
        pos = 1;  // the byte-order mark
    while (pos < length) {
        size_t end = pos;
        while (end < length && text[end] != L'\n' && text[end] != L'\r')
            ++end;
        const wchar_t* line = text + pos;
        const size_t lineLength = end - pos;
        size_t equals = 0;
        while (equals < lineLength && line[equals] != L'=')
            ++equals;
        if (equals < lineLength) {
            const wchar_t* value = line + equals + 1;
            const size_t valueLength = lineLength - equals - 1;
            uint32_t number = 0;
            if (keyIs(line, equals, L"Source") && readNumber(value, valueLength, 0, 2, &number))
                settings.kind = static_cast<SourceKind>(number);
            else if (keyIs(line, equals, L"NetworkHost"))
                settings.hostRefused =
                    valueLength == 0 ||
                    !copyValue(value, valueLength, settings.networkHost, kSourceHostLength);
            else if (keyIs(line, equals, L"NetworkPort"))
                readNumber(value, valueLength, 1, 65535, &settings.networkPort);
            else if (keyIs(line, equals, L"ReplayFile"))
                copyValue(value, valueLength, settings.recordingPath, kSourcePathLength);
            else if (keyIs(line, equals, L"ReplayBaudRate"))
                readNumber(value, valueLength, 300, 921600, &settings.recordingBaud);
        }
        pos = end;
        while (pos < length && (text[pos] == L'\n' || text[pos] == L'\r'))
            ++pos;
    }
    return settings;
}

size_t formatSourceSettings(const SourceSettings& settings, wchar_t* out, size_t capacity)
{
    const int written =
        swprintf(out, capacity,
                 L"Source=%d\r\nNetworkHost=%ls\r\nNetworkPort=%u\r\nReplayFile=%"
                 L"ls\r\nReplayBaudRate=%u\r\n",
                 static_cast<int>(settings.kind), settings.networkHost,
                 static_cast<unsigned>(settings.networkPort), settings.recordingPath,
                 static_cast<unsigned>(settings.recordingBaud));
    // Some C libraries return the length that would have been written when it does not fit.
    if (written < 0 || static_cast<size_t>(written) >= capacity)
        return 0;
    return static_cast<size_t>(written);
}

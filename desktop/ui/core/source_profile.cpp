#include "source_profile.h"

ReceiverSourceKind sourceKindFromProfile(unsigned value)
{
    // Connect opens the source used last: a COM port, a network receiver or a recording.
    return value == 1   ? ReceiverSourceKind::Network
           : value == 2 ? ReceiverSourceKind::Recording
                        : ReceiverSourceKind::SerialPort;
}

uint32_t networkPortFromProfile(unsigned value)
{
    return value >= 1 && value <= 65535 ? value : kDefaultNetworkPort;
}

uint32_t replayBaudFromProfile(unsigned value)
{
    return value >= 300 && value <= 921600 ? value : kDefaultReplayBaud;
}

bool sourceNumberText(uint32_t value, uint32_t defaultValue,
                      wchar_t (&text)[kSourceNumberTextLength])
{
    // Digits from the right: no format call that could fail.
    wchar_t digits[kSourceNumberTextLength];
    size_t count = 0;
    uint32_t rest = value;
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    for (size_t i = 0; i < count; ++i)
        text[i] = digits[count - 1 - i];
    text[count] = L'\0';
    return value != defaultValue;
}

// The port text of the port list, "Serial   COM1:", is a driver name, three blanks and the
// device name. The device name is what the link opens and what device-removal notices name.
#pragma once

#include <cstddef>

// The device name within a port text: everything after the first run of three blanks (so
// "Serial   COM10:" gives "COM10:"; for COM1: to COM9: that is the last five characters).
// A text without the three blanks is taken as a bare device name ("COM3:"). Returns a
// pointer into text.
template <typename Char>
const Char* portDeviceNameOf(const Char* text)
{
    for (const Char* p = text; p[0] != 0; ++p) {
        if (p[0] == ' ' && p[1] == ' ' && p[2] == ' ') {
            p += 3;
            while (*p == ' ')
                ++p;
            return p;
        }
    }
    return text;
}

// Writes the name CreateFileW needs for a device name: "\\.\" and the name without its
// trailing ':' ("COM10:" gives "\\.\COM10"), which opens ports numbered 10 and above as well
// (a trailing ':' behind "\\.\" does not open). Returns false when it does not fit.
template <typename Char>
bool portOpenPathOf(const Char* deviceName, Char* path, size_t capacity)
{
    size_t length = 0;
    while (deviceName[length] != 0)
        ++length;
    while (length > 0 && deviceName[length - 1] == ':')
        --length;
    if (length == 0 || length + 5 > capacity)
        return false;
    path[0] = '\\';
    path[1] = '\\';
    path[2] = '.';
    path[3] = '\\';
    for (size_t i = 0; i < length; ++i)
        path[4 + i] = deviceName[i];
    path[4 + length] = 0;
    return true;
}

#include "ini_path.h"

#include <cstring>

namespace {

constexpr char kIniExtension[] = ".ini";
constexpr std::size_t kIniExtensionLength = sizeof(kIniExtension) - 1;

std::size_t boundedLength(const char* text, std::size_t bound)
{
    std::size_t length = 0;
    while (length < bound && text[length] != '\0') {
        ++length;
    }
    return length;
}

// A dot in a directory name or a drive prefix is not an extension, so only dots after the
// last separator count.
std::size_t baseLengthWithoutExtension(const char* path, std::size_t length)
{
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (path[i] == '\\' || path[i] == ':') {
            nameStart = i + 1;
        }
    }
    for (std::size_t i = length; i > nameStart; --i) {
        if (path[i - 1] == '.') {
            return i - 1;
        }
    }
    return length;
}

}  // namespace

bool deriveIniPath(const char* modulePath, std::size_t modulePathBound, char* iniPath,
                   std::size_t iniPathSize)
{
    if (iniPathSize == 0) {
        return false;
    }
    iniPath[0] = '\0';
    const std::size_t length = boundedLength(modulePath, modulePathBound);
    const std::size_t keep = baseLengthWithoutExtension(modulePath, length);
    if (keep + kIniExtensionLength + 1 > iniPathSize) {
        return false;
    }
    std::memcpy(iniPath, modulePath, keep);
    std::memcpy(iniPath + keep, kIniExtension, kIniExtensionLength + 1);
    return true;
}

#include "ini_path.h"

#include <cwchar>

namespace {

constexpr wchar_t kIniExtension[] = L".ini";
constexpr std::size_t kIniExtensionLength = sizeof(kIniExtension) / sizeof(kIniExtension[0]) - 1;

std::size_t boundedLength(const wchar_t* text, std::size_t bound)
{
    std::size_t length = 0;
    while (length < bound && text[length] != L'\0') {
        ++length;
    }
    return length;
}

// A dot in a directory name or a drive prefix is not an extension, so only dots after the
// last separator count.
std::size_t baseLengthWithoutExtension(const wchar_t* path, std::size_t length)
{
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (path[i] == L'\\' || path[i] == L':') {
            nameStart = i + 1;
        }
    }
    for (std::size_t i = length; i > nameStart; --i) {
        if (path[i - 1] == L'.') {
            return i - 1;
        }
    }
    return length;
}

}  // namespace

bool deriveIniPath(const wchar_t* modulePath, std::size_t modulePathBound, wchar_t* iniPath,
                   std::size_t iniPathSize)
{
    if (iniPathSize == 0) {
        return false;
    }
    iniPath[0] = L'\0';
    const std::size_t length = boundedLength(modulePath, modulePathBound);
    const std::size_t keep = baseLengthWithoutExtension(modulePath, length);
    if (keep + kIniExtensionLength + 1 > iniPathSize) {
        return false;
    }
    std::wmemcpy(iniPath, modulePath, keep);
    std::wmemcpy(iniPath + keep, kIniExtension, kIniExtensionLength + 1);
    return true;
}

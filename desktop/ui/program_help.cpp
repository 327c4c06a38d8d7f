#include "program_help.h"

#include <cwchar>

namespace {

constexpr wchar_t kHelpFileName[] = L"Pelorin.chm";

bool fileExists(const wchar_t* path)
{
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

const wchar_t* helpFileToOpen()
{
    if (fileExists(kHelpFileName))
        return kHelpFileName;

    static wchar_t besideProgram[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, besideProgram, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return kHelpFileName;
    wchar_t* slash = std::wcsrchr(besideProgram, L'\\');
    if (!slash)
        return kHelpFileName;
    const size_t folderLength = static_cast<size_t>(slash + 1 - besideProgram);
    if (folderLength + std::wcslen(kHelpFileName) + 1 > MAX_PATH)
        return kHelpFileName;
    std::wcscpy(slash + 1, kHelpFileName);
    return fileExists(besideProgram) ? besideProgram : kHelpFileName;
}

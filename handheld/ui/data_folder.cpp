#include "data_folder.h"

#include <shellapi.h>

#include <cwchar>
#include <initializer_list>
#include <string>

#include "file_path.h"

namespace {

// The files that moved; recordings and TTFF files stay where they were written.
const wchar_t* const kKeptFiles[] = {L"Pelorin.dat", L"Pelorin sources.txt"};

void joinPath(const wchar_t* folder, const wchar_t* name, wchar_t (&path)[MAX_PATH])
{
    const size_t length = wcslen(folder);
    const bool slash = length > 0 && (folder[length - 1] == L'\\' || folder[length - 1] == L'/');
    swprintf(path, MAX_PATH, L"%ls%ls%ls", folder, slash ? L"" : L"\\", name);
}

bool makeFolder(const wchar_t* path)
{
    return CreateDirectoryW(path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool sameFolder(const wchar_t* a, const wchar_t* b)
{
    wchar_t fullA[MAX_PATH], fullB[MAX_PATH];
    if (GetFullPathNameW(a, MAX_PATH, fullA, nullptr) == 0 ||
        GetFullPathNameW(b, MAX_PATH, fullB, nullptr) == 0)
        return false;
    for (wchar_t* full : {fullA, fullB}) {
        const size_t length = wcslen(full);
        if (length > 3 && full[length - 1] == L'\\')
            full[length - 1] = L'\0';
    }
    return _wcsicmp(fullA, fullB) == 0;
}

}  // namespace

bool userDataFolder(wchar_t (&folder)[MAX_PATH])
{
    folder[0] = L'\0';
    wchar_t appData[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH);
    if (length == 0 || length >= MAX_PATH - 32)
        return false;
    wchar_t suite[MAX_PATH];
    joinPath(appData, L"Tarsel Pelorin", suite);
    wchar_t own[MAX_PATH];
    joinPath(suite, L"Orvane", own);
    if (!makeFolder(suite) || !makeFolder(own))
        return false;
    wcscpy(folder, own);
    return true;
}

void programFolder(wchar_t (&folder)[MAX_PATH])
{
    const DWORD length = GetModuleFileNameW(nullptr, folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        folder[0] = L'\0';
        return;
    }
    wchar_t* slash = wcsrchr(folder, L'\\');
    if (slash != nullptr)
        slash[1] = L'\0';
    else
        folder[0] = L'\0';
}

bool settingsDirArgument(const wchar_t* commandLine, wchar_t (&folder)[MAX_PATH])
{
    folder[0] = L'\0';
    if (commandLine == nullptr || commandLine[0] == L'\0')
        return false;
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
    if (arguments == nullptr)
        return false;
    bool found = false;
    for (int i = 0; i + 1 < count; ++i)
        if (wcscmp(arguments[i], L"--settings-dir") == 0 && arguments[i + 1][0] != L'\0' &&
            wcslen(arguments[i + 1]) < MAX_PATH) {
            wcscpy(folder, arguments[i + 1]);
            found = true;
        }
    LocalFree(arguments);
    return found;
}

void adoptOldFiles(const wchar_t* folder, const wchar_t* oldFolder)
{
    if (folder == nullptr || folder[0] == L'\0' || oldFolder == nullptr || oldFolder[0] == L'\0' ||
        sameFolder(folder, oldFolder))
        return;
    std::wstring to(kLongPathCapacity + 1, L'\0'), from(kLongPathCapacity + 1, L'\0');
    for (const wchar_t* name : kKeptFiles) {
        if (!buildFilePath(folder, name, L"", &to[0], to.size()) ||
            !buildFilePath(oldFolder, name, L"", &from[0], from.size()))
            continue;
        if (GetFileAttributesW(to.c_str()) == INVALID_FILE_ATTRIBUTES &&
            GetFileAttributesW(from.c_str()) != INVALID_FILE_ATTRIBUTES)
            CopyFileW(from.c_str(), to.c_str(), TRUE);
    }
}

#include "manager_lookup.h"

#include <cwchar>

namespace {

constexpr std::size_t kPathSize = sizeof(ManagerSearch::path[0]) / sizeof(wchar_t);

bool terminatedWithin(const wchar_t* text, std::size_t capacity)
{
    return std::wmemchr(text, L'\0', capacity) != nullptr;
}

// "C:\x\ceAppMgr.exe" or the same in double quotes (the registry holds either), in place.
void dropQuotes(wchar_t* path)
{
    const std::size_t length = std::wcslen(path);
    if (length >= 2 && path[0] == L'"' && path[length - 1] == L'"') {
        std::wmemmove(path, path + 1, length - 2);
        path[length - 2] = L'\0';
    }
}

}  // namespace

ManagerPlace findAppManager(const ManagerProbes& probes, ManagerSearch* search)
{
    for (std::size_t i = 0; i < kManagerPlaceCount; ++i) {
        search->path[i][0] = L'\0';
    }
    search->found = ManagerPlace::None;

    wchar_t* registered = search->path[0];
    if (probes.registeredPath != nullptr &&
        probes.registeredPath(probes.context, registered, kPathSize) &&
        terminatedWithin(registered, kPathSize)) {
        dropQuotes(registered);
        if (registered[0] != L'\0' && probes.isFile(probes.context, registered)) {
            return search->found = ManagerPlace::Registered;
        }
    } else {
        registered[0] = L'\0';
    }

    wchar_t folder[kPathSize];
    if (probes.windowsFolder != nullptr &&
        probes.windowsFolder(probes.context, folder, kPathSize) &&
        terminatedWithin(folder, kPathSize) && folder[0] != L'\0') {
        const std::size_t length = std::wcslen(folder);
        const wchar_t* separator = folder[length - 1] == L'\\' ? L"" : L"\\";
        const int written = std::swprintf(search->path[1], kPathSize, L"%ls%ls%ls", folder,
                                          separator, kDeviceCenterManagerName);
        if (written < 0 || static_cast<std::size_t>(written) >= kPathSize) {
            search->path[1][0] = L'\0';
        } else if (probes.isFile(probes.context, search->path[1])) {
            return search->found = ManagerPlace::DeviceCenter;
        }
    }

    std::wcscpy(search->path[2], kActiveSyncManagerPath);
    if (probes.isFile(probes.context, search->path[2])) {
        return search->found = ManagerPlace::ActiveSync;
    }
    return ManagerPlace::None;
}

const wchar_t* foundManagerPath(const ManagerSearch& search)
{
    switch (search.found) {
    case ManagerPlace::Registered:
        return search.path[0];
    case ManagerPlace::DeviceCenter:
        return search.path[1];
    case ManagerPlace::ActiveSync:
        return search.path[2];
    case ManagerPlace::None:
        break;
    }
    return nullptr;
}

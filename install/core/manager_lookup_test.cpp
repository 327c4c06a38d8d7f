#include "manager_lookup.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <set>
#include <string>

namespace {

// A registry value (or none), a Windows folder (or none) and the files that exist.
struct FakeSystem {
    const wchar_t* registered;  // nullptr: no value
    const wchar_t* windows;     // nullptr: unknown
    std::set<std::wstring> files;

    static bool registeredPath(void* context, wchar_t* path, std::size_t capacity)
    {
        const auto* self = static_cast<const FakeSystem*>(context);
        if (self->registered == nullptr || std::wcslen(self->registered) >= capacity)
            return false;
        std::wcscpy(path, self->registered);
        return true;
    }
    static bool windowsFolder(void* context, wchar_t* path, std::size_t capacity)
    {
        const auto* self = static_cast<const FakeSystem*>(context);
        if (self->windows == nullptr || std::wcslen(self->windows) >= capacity)
            return false;
        std::wcscpy(path, self->windows);
        return true;
    }
    static bool isFile(void* context, const wchar_t* path)
    {
        return static_cast<const FakeSystem*>(context)->files.count(path) > 0;
    }
    ManagerProbes probes()
    {
        return {this, &registeredPath, &windowsFolder, &isFile};
    }
};

const wchar_t kRegistered[] = L"D:\\Sync Tools\\CEAppMgr.exe";
const wchar_t kDeviceCenter[] = L"C:\\Windows\\WindowsMobile\\CEAppMgr.exe";
const wchar_t kForeign[] =
    L"C:\\\u65E5\u672C\u8A9E \u0395\u03BB\u03BB\u03AC\u03B4\u03B1\\CEAppMgr.exe";

struct LookupCase {
    const char* name;
    FakeSystem system;
    ManagerPlace place;
    const wchar_t* path;  // the manager found; nullptr for none
};

// The registered place first, then the device center's folder, then ActiveSync's fixed place;
// a registered value that names nothing there is passed over.
TEST(FindAppManager, AsksTheRegistryThenTheDeviceCenterThenTheFixedPlace)
{
    const std::wstring longValue = L"C:\\" + std::wstring(300, L'x') + L"\\CEAppMgr.exe";
    const std::wstring quoted = std::wstring(L"\"") + kRegistered + L"\"";
    const LookupCase cases[] = {
        {"registered",
         {kRegistered, L"C:\\Windows", {kRegistered, kDeviceCenter, kActiveSyncManagerPath}},
         ManagerPlace::Registered,
         kRegistered},
        {"registered in quotes",
         {quoted.c_str(), L"C:\\Windows", {kRegistered}},
         ManagerPlace::Registered,
         kRegistered},
        {"registered with letters of no code page",
         {kForeign, L"C:\\Windows", {kForeign}},
         ManagerPlace::Registered,
         kForeign},
        {"registered but gone",
         {kRegistered, L"C:\\Windows", {kDeviceCenter}},
         ManagerPlace::DeviceCenter,
         kDeviceCenter},
        {"registered empty",
         {L"", L"C:\\Windows", {kDeviceCenter}},
         ManagerPlace::DeviceCenter,
         kDeviceCenter},
        {"registered too long",
         {longValue.c_str(), L"C:\\Windows", {kActiveSyncManagerPath}},
         ManagerPlace::ActiveSync,
         kActiveSyncManagerPath},
        {"device center",
         {nullptr, L"C:\\Windows", {kDeviceCenter, kActiveSyncManagerPath}},
         ManagerPlace::DeviceCenter,
         kDeviceCenter},
        {"device center, folder with a backslash",
         {nullptr, L"C:\\Windows\\", {kDeviceCenter}},
         ManagerPlace::DeviceCenter,
         kDeviceCenter},
        {"fixed place",
         {nullptr, L"C:\\Windows", {kActiveSyncManagerPath}},
         ManagerPlace::ActiveSync,
         kActiveSyncManagerPath},
        {"fixed place, Windows folder unknown",
         {nullptr, nullptr, {kActiveSyncManagerPath}},
         ManagerPlace::ActiveSync,
         kActiveSyncManagerPath},
        {"nowhere", {kRegistered, L"C:\\Windows", {}}, ManagerPlace::None, nullptr},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem system = c.system;
        ManagerSearch search;
        EXPECT_EQ(findAppManager(system.probes(), &search), c.place);
        const wchar_t* found = foundManagerPath(search);
        if (c.path == nullptr) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_STREQ(found, c.path);
        }
    }
}

// When the manager is nowhere, the places asked are there for the message, in order.
TEST(FindAppManager, KeepsThePlacesAskedForTheMessage)
{
    FakeSystem system = {L"\"D:\\Old\\CEAppMgr.exe\"", L"E:\\WINNT", {}};
    ManagerSearch search;
    ASSERT_EQ(findAppManager(system.probes(), &search), ManagerPlace::None);
    EXPECT_STREQ(search.path[0], L"D:\\Old\\CEAppMgr.exe");
    EXPECT_STREQ(search.path[1], L"E:\\WINNT\\WindowsMobile\\CEAppMgr.exe");
    EXPECT_STREQ(search.path[2], kActiveSyncManagerPath);

    FakeSystem bare = {nullptr, nullptr, {}};
    ASSERT_EQ(findAppManager(bare.probes(), &search), ManagerPlace::None);
    EXPECT_STREQ(search.path[0], L"");
    EXPECT_STREQ(search.path[1], L"");
    EXPECT_STREQ(search.path[2], kActiveSyncManagerPath);
}

// A probe that fills the whole buffer without a terminator is not read past it.
TEST(FindAppManager, IgnoresAnUnterminatedValue)
{
    struct Unterminated {
        static bool fill(void*, wchar_t* path, std::size_t capacity)
        {
            std::wmemset(path, L'y', capacity);
            return true;
        }
        static bool isFile(void*, const wchar_t* path)
        {
            return std::wcscmp(path, kActiveSyncManagerPath) == 0;
        }
    };
    const ManagerProbes probes = {nullptr, &Unterminated::fill, &Unterminated::fill,
                                  &Unterminated::isFile};
    ManagerSearch search;
    EXPECT_EQ(findAppManager(probes, &search), ManagerPlace::ActiveSync);
    EXPECT_STREQ(search.path[0], L"");
    EXPECT_STREQ(search.path[1], L"");
}

}  // namespace

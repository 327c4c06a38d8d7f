#include "port_discovery.h"

#include <cwchar>

#include "message_boxes.h"

namespace {

constexpr DWORD kValueUnits = 64;    // "Name" and "Key" are read into 128 bytes
constexpr DWORD kSubkeyUnits = 256;  // registry names are at most 255 characters
constexpr size_t kEntryUnits = 64;   // an entry holds at most 63 characters
constexpr wchar_t kBlanks[] = L"   ";

void reportError(HWND owner, const wchar_t* text)
{
    showMessageBox(owner, text, L"Error!", MB_OK);
}

// A string value; REG_SZ data need not carry its terminator, so one is added.
bool readText(HKEY key, const wchar_t* name, wchar_t (&text)[kValueUnits + 1])
{
    DWORD type = 0;
    DWORD size = kValueUnits * sizeof(wchar_t);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    text[size / sizeof(wchar_t)] = L'\0';
    return true;
}

// The third backslash-separated component of a driver key ("Serial" of
// "Drivers\BuiltIn\Serial"); false when the key has fewer than three components.
bool thirdComponent(const wchar_t* key, wchar_t (&component)[kValueUnits + 1])
{
    const wchar_t* p = key;
    for (int skipped = 0; skipped < 2; ++skipped) {
        p = wcschr(p, L'\\');
        if (p == nullptr)
            return false;
        ++p;
    }
    size_t length = 0;
    while (p[length] != L'\0' && p[length] != L'\\' && length < kValueUnits)
        ++length;
    wmemcpy(component, p, length);
    component[length] = L'\0';
    return true;
}

// Driver text, three blanks, device text, cut at 63 characters.
void insertEntry(HWND list, const wchar_t* driver, const wchar_t* device, const wchar_t* suffix)
{
    wchar_t entry[kEntryUnits];
    swprintf(entry, kEntryUnits, L"%ls%ls%ls%ls", driver, kBlanks, device, suffix);
    entry[kEntryUnits - 1] = L'\0';
    SendMessageW(list, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(entry));
}

bool startsWithCom(const wchar_t* name)
{
    return wcsncmp(name, L"COM", 3) == 0;
}

void listActiveDriver(HWND owner, HWND list, const wchar_t* listKey, const wchar_t* subkey)
{
    wchar_t path[kSubkeyUnits + 64];
    swprintf(path, sizeof path / sizeof path[0], L"%ls\\%ls", listKey, subkey);
    HKEY driver = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &driver) != ERROR_SUCCESS)
        return;
    wchar_t name[kValueUnits + 1];
    wchar_t key[kValueUnits + 1];
    wchar_t component[kValueUnits + 1];
    if (!readText(driver, L"Name", name))
        reportError(owner, L"Couldn't find value!");
    else if (startsWithCom(name) && readText(driver, L"Key", key) && thirdComponent(key, component))
        insertEntry(list, component, name, L"");
    RegCloseKey(driver);
}

bool listActiveDrivers(HWND owner, HWND list, const wchar_t* listKey)
{
    HKEY drivers = nullptr;
    if (listKey == nullptr ||
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, listKey, 0, KEY_READ, &drivers) != ERROR_SUCCESS)
        return false;
    for (DWORD index = 0;; ++index) {
        wchar_t subkey[kSubkeyUnits];
        DWORD length = kSubkeyUnits;
        if (RegEnumKeyExW(drivers, index, subkey, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        listActiveDriver(owner, list, listKey, subkey);
    }
    RegCloseKey(drivers);
    return true;
}

// "\Device\Serial0" gives "Serial": the object's last component without its instance number
// (a name of digits only is kept whole).
void driverOfDeviceObject(const wchar_t* object, wchar_t (&driver)[kValueUnits + 1])
{
    const wchar_t* last = wcsrchr(object, L'\\');
    last = last != nullptr ? last + 1 : object;
    size_t length = wcslen(last);
    if (length > kValueUnits)
        length = kValueUnits;
    size_t kept = length;
    while (kept > 0 && last[kept - 1] >= L'0' && last[kept - 1] <= L'9')
        --kept;
    if (kept == 0)
        kept = length;
    wmemcpy(driver, last, kept);
    driver[kept] = L'\0';
}

bool listDesktopSerialPorts(HWND list, const wchar_t* listKey)
{
    HKEY ports = nullptr;
    if (listKey == nullptr ||
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, listKey, 0, KEY_READ, &ports) != ERROR_SUCCESS)
        return false;
    for (DWORD index = 0;; ++index) {
        wchar_t object[kSubkeyUnits];
        DWORD objectLength = kSubkeyUnits;
        wchar_t port[kValueUnits + 1];
        DWORD type = 0;
        DWORD size = kValueUnits * sizeof(wchar_t);
        LONG result = RegEnumValueW(ports, index, object, &objectLength, nullptr, &type,
                                    reinterpret_cast<BYTE*>(port), &size);
        if (result == ERROR_MORE_DATA)
            continue;  // a name too long for a port entry; the others still count
        if (result != ERROR_SUCCESS)
            break;
        if (type != REG_SZ)
            continue;
        port[size / sizeof(wchar_t)] = L'\0';
        if (!startsWithCom(port))
            continue;
        wchar_t driver[kValueUnits + 1];
        driverOfDeviceObject(object, driver);
        size_t length = wcslen(port);
        insertEntry(list, driver, port, length > 0 && port[length - 1] == L':' ? L"" : L":");
    }
    RegCloseKey(ports);
    return true;
}

}  // namespace

PortRegistryKeys standardPortRegistryKeys()
{
    return {L"Drivers\\Active", L"HARDWARE\\DEVICEMAP\\SERIALCOMM"};
}

bool enumeratePortsFrom(HWND owner, HWND list, const PortRegistryKeys& keys)
{
    if (listActiveDrivers(owner, list, keys.activeDrivers))
        return true;
    if (listDesktopSerialPorts(list, keys.desktopSerialPorts))
        return true;
    reportError(owner, L"Couldn't open register key!");
    return false;
}

bool enumeratePorts(HWND owner, HWND list)
{
    return enumeratePortsFrom(owner, list, standardPortRegistryKeys());
}

// Registry entries of drivers for the port discovery tests, written into the test's own Wine
// prefix under HKEY_LOCAL_MACHINE and removed again when the object goes. Only keys this
// object created are removed, so a key that existed before stays as it was.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class DriverRegistry {
public:
    // listKey: the list of active drivers, e.g. L"Drivers\\Active".
    explicit DriverRegistry(std::wstring listKey) : listKey_(std::move(listKey))
    {
        createPath(listKey_);
    }
    ~DriverRegistry()
    {
        for (auto it = created_.rbegin(); it != created_.rend(); ++it)
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, it->c_str());
    }
    DriverRegistry(const DriverRegistry&) = delete;
    DriverRegistry& operator=(const DriverRegistry&) = delete;

    const std::wstring& listKey() const
    {
        return listKey_;
    }

    // One driver subkey; a null name or key leaves that value out.
    bool addDriver(const std::wstring& subkey, const wchar_t* name, const wchar_t* key)
    {
        std::wstring path = listKey_ + L"\\" + subkey;
        if (!createPath(path))
            return false;
        HKEY driver = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_WRITE, &driver) != ERROR_SUCCESS)
            return false;
        bool ok = (name == nullptr || setText(driver, L"Name", name)) &&
                  (key == nullptr || setText(driver, L"Key", key));
        RegCloseKey(driver);
        return ok;
    }

    // A string value directly in the list key (the desktop's SERIALCOMM form).
    bool addValue(const wchar_t* valueName, const wchar_t* text)
    {
        HKEY list = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, listKey_.c_str(), 0, KEY_WRITE, &list) !=
            ERROR_SUCCESS)
            return false;
        bool ok = setText(list, valueName, text);
        RegCloseKey(list);
        return ok;
    }

    static bool keyExists(const wchar_t* path)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

private:
    static bool setText(HKEY key, const wchar_t* name, const wchar_t* text)
    {
        return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                              static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t))) ==
               ERROR_SUCCESS;
    }

    // Creates each missing component of path, remembering the outermost one made here.
    bool createPath(const std::wstring& path)
    {
        size_t from = 0;
        for (;;) {
            size_t slash = path.find(L'\\', from);
            std::wstring part = path.substr(0, slash);
            HKEY key = nullptr;
            DWORD disposition = 0;
            if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, part.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                &key, &disposition) != ERROR_SUCCESS)
                return false;
            RegCloseKey(key);
            if (disposition == REG_CREATED_NEW_KEY) {
                created_.push_back(part);
                return createRest(path, slash);
            }
            if (slash == std::wstring::npos)
                return true;
            from = slash + 1;
        }
    }

    // Below a key made here everything is new and goes with it.
    bool createRest(const std::wstring& path, size_t)
    {
        HKEY key = nullptr;
        LONG result = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE,
                                      nullptr, &key, nullptr);
        if (result == ERROR_SUCCESS)
            RegCloseKey(key);
        return result == ERROR_SUCCESS;
    }

    std::wstring listKey_;
    std::vector<std::wstring> created_;
};

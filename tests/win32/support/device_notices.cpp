#include "device_notices.h"

#include <dbt.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <vector>

void sendPortNotice(HWND window, UINT event, const wchar_t* name)
{
    // The notice ends in the port's name, so it is as long as the name needs: a long name
    // must not run past it. DWORD storage keeps the header's alignment.
    const size_t nameBytes = (wcslen(name) + 1) * sizeof(wchar_t);
    const size_t noticeBytes = offsetof(DEV_BROADCAST_PORT_W, dbcp_name) + nameBytes;
    const size_t storedBytes = std::max(noticeBytes, sizeof(DEV_BROADCAST_PORT_W));
    std::vector<DWORD> storage((storedBytes + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
    auto* port = reinterpret_cast<DEV_BROADCAST_PORT_W*>(storage.data());
    port->dbcp_size = static_cast<DWORD>(noticeBytes);
    port->dbcp_devicetype = DBT_DEVTYP_PORT;
    std::memcpy(reinterpret_cast<unsigned char*>(storage.data()) +
                    offsetof(DEV_BROADCAST_PORT_W, dbcp_name),
                name, nameBytes);
    SendMessageW(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(port));
}

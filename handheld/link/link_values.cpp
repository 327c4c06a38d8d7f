#include "link_values.h"

#include "port_name.h"

const wchar_t* portDeviceName()
{
    return portDeviceNameOf(portDisplayName);
}

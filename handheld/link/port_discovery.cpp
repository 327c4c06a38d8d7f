#include "port_discovery.h"

bool enumeratePorts(HWND, HWND)
{
  return false;
}

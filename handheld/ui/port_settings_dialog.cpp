#include "port_settings_dialog.h"

INT_PTR runPortSettingsDialog(HWND)
{
  return 0;
}

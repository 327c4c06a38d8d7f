#include "command_sheet.h"

void runCommandSheet(HWND)
{
}

// Entry point of the Pelorin desktop program; the program itself lives in pelorin_ui.
#include <windows.h>

#include "startup.h"
#include "system_clock.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    return runPelorin(instance, systemClock());
}

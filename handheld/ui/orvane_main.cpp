// Orvane: the handheld receiver program, built for the desktop.
#include <windows.h>

#include "main_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    return runOrvane(instance, showCommand, OrvaneOptions{});
}

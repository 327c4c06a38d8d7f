// Where Pelorin finds its help file.
#pragma once

#include <windows.h>

// "Pelorin.chm" when the current directory holds it (where the settings file is read from
// too), otherwise the copy beside the program, so a program started from elsewhere (a
// shortcut with another working folder, a command prompt) still finds the file installed
// with it. With neither present the plain name is returned and the shell reports nothing.
const wchar_t* helpFileToOpen();

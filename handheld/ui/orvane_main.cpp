// Orvane: the handheld receiver program, built for the desktop.
#include <windows.h>

#include "data_folder.h"
#include "main_window.h"
#include "system_clock.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    // The user's own folder, or the one --settings-dir names; files an earlier version left
    // beside the program are taken over from there.
    static wchar_t folder[MAX_PATH], oldFolder[MAX_PATH];
    OrvaneOptions options;
    options.clock = &systemClock();
    if (settingsDirArgument(GetCommandLineW(), folder)) {
        options.settingsDirectory = folder;
    } else if (userDataFolder(folder)) {
        programFolder(oldFolder);
        options.settingsDirectory = folder;
        options.oldSettingsDirectory = oldFolder;
    }
    return runOrvane(instance, showCommand, options);
}

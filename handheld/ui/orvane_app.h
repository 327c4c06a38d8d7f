// What the handheld program owns: the link's shared values, the settings record, the other
// sources' settings and the clock. The main window keeps a pointer to it in GWLP_USERDATA,
// so any window of the program leads back to it.
#pragma once

#include <windows.h>

#include "link_values.h"
#include "orvane_clock.h"
#include "settings_record.h"
#include "source_settings.h"
#include "system_clock.h"

struct OrvaneApp {
    LinkValues link;
    SettingsRecord settings{};
    SourceSettings sources;
    OrvaneClock clock{&systemClock()};
};

// Transitional: the one app of the process, while code still reaches it by the old global
// names (protocolMode, settingsRecord, sourceSettings, orvaneClock, ...).
OrvaneApp& theOrvaneApp();

// The app that owns window: the main window itself, one of its children, or a window it
// owns (a dialog); nullptr for a window of no Orvane main window.
OrvaneApp* orvaneAppOf(HWND window);

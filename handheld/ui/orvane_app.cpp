#include "orvane_app.h"

#include "app_state.h"
#include "other_sources.h"
#include "settings_file.h"

OrvaneApp& theOrvaneApp()
{
    // Function-static so the names below are bound to a built object whatever the order in
    // which the program's files start.
    static OrvaneApp app;
    return app;
}

// Transitional names, one per member, until every user is handed the app.
std::atomic<int32_t>& protocolMode = theOrvaneApp().link.protocolMode;
wchar_t (&portDisplayName)[kPortDisplayNameUnits] = theOrvaneApp().link.portDisplayName;
std::atomic<int32_t>& portBaud = theOrvaneApp().link.portBaud;
std::atomic<bool>& pauseFlag = theOrvaneApp().link.pauseFlag;
SettingsRecord& settingsRecord = theOrvaneApp().settings;
SourceSettings& sourceSettings = theOrvaneApp().sources;
OrvaneClock& orvaneClock = theOrvaneApp().clock;

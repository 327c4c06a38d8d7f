#include "launcher_text.h"

#include <cstdio>
#include <cstring>

namespace {

bool isHelpSwitch(const char* argument)
{
    const char* const switches[] = {"/?", "-?", "/h", "-h", "/H", "-H", "--help", "/help"};
    for (const char* candidate : switches) {
        if (std::strcmp(argument, candidate) == 0) {
            return true;
        }
    }
    return false;
}

bool finish(int written, char* text, std::size_t textSize)
{
    if (written < 0 || static_cast<std::size_t>(written) >= textSize) {
        text[0] = '\0';
        return false;
    }
    return true;
}

}  // namespace

LauncherRequest readLauncherArguments(int argc, const char* const* argv)
{
    if (argc <= 1) {
        return LauncherRequest::Install;
    }
    if (argc == 2 && argv[1] != nullptr && isHelpSwitch(argv[1])) {
        return LauncherRequest::ShowUsage;
    }
    return LauncherRequest::BadArguments;
}

bool formatUsage(const char* programName, char* text, std::size_t textSize)
{
    if (textSize == 0) {
        return false;
    }
    return finish(
        std::snprintf(
            text, textSize,
            "Usage: %s [/?]\n"
            "\n"
            "Installs Tarsel Pelorin CE (Orvane) on the Windows CE device docked to this PC.\n"
            "Started without arguments, it hands the package description beside it (the\n"
            "launcher's own name with the extension .ini) to Microsoft ActiveSync's\n"
            "application manager, which copies the program to the device.\n"
            "\n"
            "  /?   show this text\n"
            "\n"
            "Exit codes: 0 the application manager was started, 1 the application manager\n"
            "is not installed, 2 the package description is missing, 3 the application\n"
            "manager could not be started, 4 unknown arguments.\n",
            programName),
        text, textSize);
}

bool formatManagerMissing(const char* managerPath, char* text, std::size_t textSize)
{
    if (textSize == 0) {
        return false;
    }
    return finish(std::snprintf(text, textSize,
                                "Microsoft ActiveSync's application manager was not found. "
                                "Install looked for it here:\n\n%s\n\n"
                                "Install Microsoft ActiveSync (on Windows Vista and later: "
                                "Windows Mobile Device Center), dock the device and run "
                                "Install again. Nothing was installed.",
                                managerPath),
                  text, textSize);
}

bool formatPackageMissing(const char* iniPath, char* text, std::size_t textSize)
{
    if (textSize == 0) {
        return false;
    }
    return finish(std::snprintf(text, textSize,
                                "The package description was not found. Install looked for "
                                "it here:\n\n%s\n\n"
                                "Keep Install in the folder it was installed to, beside its "
                                "package files, or reinstall Tarsel Pelorin. Nothing was "
                                "installed.",
                                iniPath),
                  text, textSize);
}

bool formatStartFailed(const char* managerPath, unsigned long errorCode, const char* reason,
                       char* text, std::size_t textSize)
{
    if (textSize == 0) {
        return false;
    }
    return finish(std::snprintf(text, textSize,
                                "The application manager could not be started:\n\n%s\n\n"
                                "Windows said: %s (error %lu). Nothing was installed.",
                                managerPath, reason != nullptr && reason[0] ? reason : "no reason",
                                errorCode),
                  text, textSize);
}

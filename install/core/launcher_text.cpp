#include "launcher_text.h"

#include <cwchar>

namespace {

bool isHelpSwitch(const wchar_t* argument)
{
    const wchar_t* const switches[] = {L"/?", L"-?", L"/h",     L"-h",
                                       L"/H", L"-H", L"--help", L"/help"};
    for (const wchar_t* candidate : switches) {
        if (std::wcscmp(argument, candidate) == 0) {
            return true;
        }
    }
    return false;
}

bool finish(int written, wchar_t* text, std::size_t textSize)
{
    if (written < 0 || static_cast<std::size_t>(written) >= textSize) {
        text[0] = L'\0';
        return false;
    }
    return true;
}

}  // namespace

LauncherRequest readLauncherArguments(int argc, const wchar_t* const* argv, int* badArgument)
{
    if (badArgument != nullptr) {
        *badArgument = 0;
    }
    if (argc <= 1) {
        return LauncherRequest::Install;
    }
    if (argc == 2 && argv[1] != nullptr && isHelpSwitch(argv[1])) {
        return LauncherRequest::ShowUsage;
    }
    // A help switch with company: the company is what was not understood.
    if (badArgument != nullptr) {
        *badArgument = argv[1] != nullptr && isHelpSwitch(argv[1]) ? 2 : 1;
    }
    return LauncherRequest::BadArguments;
}

bool formatUnknownArgument(const wchar_t* argument, wchar_t* text, std::size_t textSize)
{
    if (textSize == 0) {
        return false;
    }
    return finish(std::swprintf(text, textSize, L"Unknown argument: \"%ls\"\n\n",
                                argument != nullptr ? argument : L""),
                  text, textSize);
}

bool formatUsage(const wchar_t* programName, wchar_t* text, std::size_t textSize)
{
    if (textSize == 0) {
        return false;
    }
    return finish(
        std::swprintf(
            text, textSize,
            L"Usage: %ls [/?]\n"
            L"\n"
            L"Installs Tarsel Pelorin CE (Orvane) on the Windows CE device docked to this PC.\n"
            L"Started without arguments, it hands the package description beside it (the\n"
            L"launcher's own name with the extension .ini) to Microsoft ActiveSync's\n"
            L"application manager, which copies the program to the device.\n"
            L"\n"
            L"  /?   show this text\n"
            L"\n"
            L"Exit codes: 0 the application manager was started, 1 the application manager\n"
            L"is not installed, 2 the package description is missing, 3 the application\n"
            L"manager could not be started, 4 unknown arguments.\n",
            programName),
        text, textSize);
}

bool formatManagerMissing(const wchar_t* const* places, std::size_t placeCount, wchar_t* text,
                          std::size_t textSize)
{
    if (textSize == 0) {
        return false;
    }
    int written = std::swprintf(text, textSize,
                                L"Microsoft's device application manager was not found. "
                                L"Install looked for it here:\n\n");
    if (!finish(written, text, textSize)) {
        return false;
    }
    std::size_t used = static_cast<std::size_t>(written);
    bool first = true;
    for (std::size_t i = 0; i < placeCount; ++i) {
        if (places[i] == nullptr || places[i][0] == L'\0') {
            continue;
        }
        written =
            std::swprintf(text + used, textSize - used, L"%ls%ls", first ? L"" : L"\n", places[i]);
        if (!finish(written, text + used, textSize - used)) {
            text[0] = L'\0';
            return false;
        }
        used += static_cast<std::size_t>(written);
        first = false;
    }
    written = std::swprintf(text + used, textSize - used,
                            L"\n\nInstall Microsoft ActiveSync (on Windows Vista and later: "
                            L"Windows Mobile Device Center), dock the device and run "
                            L"Install again. Nothing was installed.");
    if (!finish(written, text + used, textSize - used)) {
        text[0] = L'\0';
        return false;
    }
    return true;
}

bool formatPackageMissing(const wchar_t* iniPath, wchar_t* text, std::size_t textSize)
{
    if (textSize == 0) {
        return false;
    }
    return finish(std::swprintf(text, textSize,
                                L"The package description was not found. Install looked for "
                                L"it here:\n\n%ls\n\n"
                                L"Keep Install in the folder it was installed to, beside its "
                                L"package files, or reinstall Tarsel Pelorin. Nothing was "
                                L"installed.",
                                iniPath),
                  text, textSize);
}

bool formatStartFailed(const wchar_t* managerPath, unsigned long errorCode, const wchar_t* reason,
                       wchar_t* text, std::size_t textSize)
{
    if (textSize == 0) {
        return false;
    }
    return finish(std::swprintf(text, textSize,
                                L"The application manager could not be started:\n\n%ls\n\n"
                                L"Windows said: %ls (error %lu). Nothing was installed.",
                                managerPath, reason != nullptr && reason[0] ? reason : L"no reason",
                                errorCode),
                  text, textSize);
}

bool failureNeedsMessageBox(unsigned long processesOnConsole)
{
    return processesOnConsole <= 1;
}

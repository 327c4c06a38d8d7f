// Texts of the Win32 tests: wide texts made readable in failure messages, and the build's
// Unix paths as the programs under Wine must be given them.
#pragma once

#include <string>

// ASCII stays as it is; any other unit becomes '?', so a message never carries half a
// character or a stray control byte.
std::string narrow(const std::wstring& text);

// "/unix/path" as Wine's "Z:\unix\path"; a path that already has a drive keeps it.
std::wstring windowsPathOf(const std::string& path);
// For the build's paths, which reach the tests as string literals.
std::wstring windowsPathOf(const char* path);

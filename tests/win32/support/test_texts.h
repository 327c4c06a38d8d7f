// Texts of the Win32 tests: wide texts made readable in failure messages.
#pragma once

#include <string>

// ASCII stays as it is; any other unit becomes '?', so a message never carries half a
// character or a stray control byte.
std::string narrow(const std::wstring& text);

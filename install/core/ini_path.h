#pragma once

#include <cstddef>

// The launcher asks for its own file name with this limit; a longer path comes back cut.
// Characters are UTF-16 code units on Windows, so any folder name the user's profile may
// have is kept exactly.
constexpr std::size_t kModulePathLimit = 255;
constexpr std::size_t kModulePathBufferSize = kModulePathLimit + 1;

// Worst case: a full-length name without extension gets ".ini" appended.
constexpr std::size_t kIniPathBufferSize = kModulePathLimit + 4 + 1;

// The package description sits beside the launcher under the launcher's own base name:
// the extension of the file name (from the last '.' after the last '\' or ':') becomes
// ".ini", and a name without extension gets ".ini" appended.
//
// modulePath is read up to its first NUL but never beyond modulePathBound characters, so a
// cut name that carries no terminator is still safe. Returns false, leaving an empty string
// when iniPathSize > 0, if the result does not fit into iniPathSize characters.
bool deriveIniPath(const wchar_t* modulePath, std::size_t modulePathBound, wchar_t* iniPath,
                   std::size_t iniPathSize);

// Paths of the files the programs write (recordings, TTFF results), built with checked
// lengths: a name that does not fit is refused whole, never cut (a cut name loses its
// extension, and a replay then no longer finds the index beside the recording).
//
// Windows takes paths of MAX_PATH (260) characters or more only with the long-path prefix
// "\\?\" (or "\\?\UNC\" for a share), and then up to 32767 characters; the prefix asks for
// a full path with backslashes, so relative folders are made full by the caller first.
#pragma once

#include <cstddef>

constexpr size_t kShortPathLimit = 260;      // MAX_PATH, the terminator included
constexpr size_t kLongPathCapacity = 32767;  // the longest path with the prefix, in characters

// A path being built in a caller's buffer of `capacity` characters.
class FilePathBuilder {
public:
    FilePathBuilder(wchar_t* buffer, size_t capacity);

    // Adds `text`; a separator first when `asComponent` and the path so far does not end in
    // one. False (and the path is spoilt for good) when it would not fit.
    bool append(const wchar_t* text, bool asComponent = false);
    bool ok() const
    {
        return ok_;
    }
    size_t length() const
    {
        return length_;
    }

private:
    wchar_t* buffer_;
    size_t capacity_;
    size_t length_ = 0;
    bool ok_;
};

// FOLDER\NAME + EXTENSION into `out` (`capacity` characters). A result of kShortPathLimit
// characters or more gets the long-path prefix when the folder is a full one ("C:\..." or
// "\\server\share\..."; one that already has the prefix is left as it is), and '/' become
// '\'. False, with `out` empty, when the path does not fit in `capacity` or is too long
// for Windows (beyond kLongPathCapacity, or MAX_PATH for a folder that is not full).
bool buildFilePath(const wchar_t* folder, const wchar_t* name, const wchar_t* extension,
                   wchar_t* out, size_t capacity);
// The path to hand to the file functions for `path`: itself when short or already prefixed,
// with the long-path prefix when it is full and MAX_PATH or longer. False (out empty) when
// it does not fit.
bool longPathForm(const wchar_t* path, wchar_t* out, size_t capacity);

#include "file_path.h"

namespace {

size_t lengthOf(const wchar_t* text)
{
    size_t length = 0;
    while (text[length] != L'\0')
        ++length;
    return length;
}

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// "\\?\" or "\\.\": taken as they are, with backslashes only.
bool hasLongPrefix(const wchar_t* path)
{
    return path[0] == L'\\' && path[1] == L'\\' && (path[2] == L'?' || path[2] == L'.') &&
           path[3] == L'\\';
}

bool isDrivePath(const wchar_t* path)
{
    const wchar_t letter = path[0];
    return ((letter >= L'A' && letter <= L'Z') || (letter >= L'a' && letter <= L'z')) &&
           path[1] == L':' && isSeparator(path[2]);
}

bool isSharePath(const wchar_t* path)
{
    return isSeparator(path[0]) && isSeparator(path[1]) && path[2] != L'\0' &&
           !isSeparator(path[2]) && !hasLongPrefix(path);
}

}  // namespace

FilePathBuilder::FilePathBuilder(wchar_t* buffer, size_t capacity)
    : buffer_(buffer), capacity_(capacity), ok_(buffer != nullptr && capacity > 0)
{
    if (ok_)
        buffer_[0] = L'\0';
}

bool FilePathBuilder::append(const wchar_t* text, bool asComponent)
{
    if (!ok_)
        return false;
    const bool separator = asComponent && length_ > 0 && !isSeparator(buffer_[length_ - 1]);
    const size_t add = lengthOf(text) + (separator ? 1 : 0);
    if (add >= capacity_ - length_) {  // the terminator needs its place too
        ok_ = false;
        buffer_[0] = L'\0';
        length_ = 0;
        return false;
    }
    if (separator)
        buffer_[length_++] = L'\\';
    for (const wchar_t* p = text; *p != L'\0'; ++p)
        buffer_[length_++] = *p;
    buffer_[length_] = L'\0';
    return true;
}

namespace {

// FOLDER, a separator, NAME and EXTENSION (NAME null: FOLDER alone), prefixed when long.
bool joinPath(const wchar_t* folder, const wchar_t* name, const wchar_t* extension, wchar_t* out,
              size_t capacity)
{
    const size_t folderLength = lengthOf(folder);
    const bool separator =
        name != nullptr && folderLength > 0 && !isSeparator(folder[folderLength - 1]);
    const size_t total = folderLength + (separator ? 1 : 0) +
                         (name != nullptr ? lengthOf(name) + lengthOf(extension) : 0);
    FilePathBuilder built(out, capacity);
    const wchar_t* rest = folder;
    bool prefixed = false;
    if (total >= kShortPathLimit && !hasLongPrefix(folder)) {
        if (isDrivePath(folder)) {
            built.append(L"\\\\?\\");
        } else if (isSharePath(folder)) {
            built.append(L"\\\\?\\UNC\\");
            rest = folder + 2;
        } else {
            out[0] = L'\0';  // relative: Windows takes no more, and the prefix needs a full path
            return false;
        }
        prefixed = true;
    }
    const size_t start = built.length();
    built.append(rest);
    if (name != nullptr) {
        built.append(name, true);
        built.append(extension);
    }
    if (!built.ok() || built.length() >= kLongPathCapacity) {
        if (capacity > 0)
            out[0] = L'\0';
        return false;
    }
    if (prefixed) {
        for (size_t i = start; out[i] != L'\0'; ++i) {
            if (out[i] == L'/')
                out[i] = L'\\';
        }
    }
    return true;
}

}  // namespace

bool longPathForm(const wchar_t* path, wchar_t* out, size_t capacity)
{
    return joinPath(path, nullptr, nullptr, out, capacity);
}

bool buildFilePath(const wchar_t* folder, const wchar_t* name, const wchar_t* extension,
                   wchar_t* out, size_t capacity)
{
    return joinPath(folder, name, extension, out, capacity);
}

#include "test_texts.h"

std::string narrow(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

std::wstring windowsPathOf(const std::string& path)
{
    std::wstring out;
    if (!path.empty() && path[0] == '/')
        out = L"Z:";
    for (unsigned char c : path)
        out += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return out;
}

std::wstring windowsPathOf(const char* path)
{
    return windowsPathOf(std::string(path));
}

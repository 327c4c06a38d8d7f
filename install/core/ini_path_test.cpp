#include "ini_path.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

std::wstring derive(const std::wstring& modulePath)
{
    wchar_t iniPath[kIniPathBufferSize];
    EXPECT_TRUE(deriveIniPath(modulePath.c_str(), kModulePathLimit, iniPath, kIniPathBufferSize))
        << modulePath;
    return iniPath;
}

// A path of exactly `length` characters: a chain of dot-free directories, then `tail`.
std::wstring pathOfLength(std::size_t length, const std::wstring& tail)
{
    std::wstring path = L"C:\\";
    while (path.size() + tail.size() < length) {
        const bool startDirectory =
            path.size() % 32 == 0 && path.back() != L'\\' && path.size() + tail.size() + 1 < length;
        path += startDirectory ? L'\\' : L'd';
    }
    path += tail;
    EXPECT_EQ(path.size(), length);
    return path;
}

struct DerivationCase {
    const wchar_t* modulePath;
    const wchar_t* iniPath;
};

// The extension of the file name alone is replaced; everything before it is kept verbatim.
TEST(DeriveIniPath, ReplacesOrAppendsTheFileNameExtension)
{
    const DerivationCase cases[] = {
        {L"D:\\setup\\Setup.exe", L"D:\\setup\\Setup.ini"},
        {L"C:\\My Files\\Setup.exe", L"C:\\My Files\\Setup.ini"},
        {L"C:\\My Files\\Orvane Setup.exe", L"C:\\My Files\\Orvane Setup.ini"},
        {L"C:\\Tools\\Setup", L"C:\\Tools\\Setup.ini"},
        {L"C:\\Release.2\\Setup", L"C:\\Release.2\\Setup.ini"},
        {L"C:\\Release.2\\Setup.exe", L"C:\\Release.2\\Setup.ini"},
        {L"C:\\a.b\\c.d\\Setup", L"C:\\a.b\\c.d\\Setup.ini"},
        {L"C:\\pkg\\Setup.v2.exe", L"C:\\pkg\\Setup.v2.ini"},
        {L"C:\\pkg\\Setup.", L"C:\\pkg\\Setup.ini"},
        {L"C:\\pkg\\Setup.INI", L"C:\\pkg\\Setup.ini"},
        {L"C:Setup.exe", L"C:Setup.ini"},
        {L"C:Setup", L"C:Setup.ini"},
        {L"\\\\server\\share.1\\Setup", L"\\\\server\\share.1\\Setup.ini"},
        {L"\\\\server\\share\\Setup.exe", L"\\\\server\\share\\Setup.ini"},
        {L"Setup.exe", L"Setup.ini"},
        {L"Setup", L"Setup.ini"},
        {L"", L".ini"},
        // Letters outside any ANSI code page, in the folder and in the name.
        {L"C:\\\u65E5\u672C\u8A9E \u0395\u03BB\u03BB\u03AC\u03B4\u03B1\\Install.exe",
         L"C:\\\u65E5\u672C\u8A9E \u0395\u03BB\u03BB\u03AC\u03B4\u03B1\\Install.ini"},
        {L"C:\\Users\\\u0160t\u011Bp\u00E1n\\\u5B89\u88C5.exe",
         L"C:\\Users\\\u0160t\u011Bp\u00E1n\\\u5B89\u88C5.ini"},
        {L"C:\\\U0001F6F0.v2\\Setup", L"C:\\\U0001F6F0.v2\\Setup.ini"},
    };
    for (const DerivationCase& c : cases) {
        EXPECT_EQ(derive(c.modulePath), c.iniPath) << "module path: " << c.modulePath;
    }
}

struct CutCase {
    const char* description;
    std::wstring fullPath;  // longer than the limit; only its first 255 characters are seen
    std::wstring iniPath;
};

// A path longer than the limit comes back cut at 255 characters, without a terminator of its
// own; the INI path is then derived from the cut text and still fits the INI buffer.
TEST(DeriveIniPath, DerivesFromAPathCutAt255Characters)
{
    // Each tail is placed so that the cut falls at the spot the description names.
    const std::wstring inExtension = pathOfLength(251 + 6, L"\\S.exe");      // "...\S.e"
    const std::wstring inBaseName = pathOfLength(250 + 10, L"\\Setup.exe");  // "...\Setu"
    const std::wstring atDot = pathOfLength(248 + 10, L"\\Setup.exe");       // "...\Setup."
    const std::wstring afterDottedDirectory =
        pathOfLength(246 + 16, L"\\Rel.2\\Setup.exe");  // "...\Rel.2\Se"
    const std::wstring inDottedDirectory =
        pathOfLength(250 + 16, L"\\Rel.2\\Setup.exe");  // "...\Rel."

    const CutCase cases[] = {
        {"cut inside the extension", inExtension, inExtension.substr(0, 253) + L".ini"},
        {"cut inside the base name", inBaseName, inBaseName.substr(0, 255) + L".ini"},
        {"cut right after the dot", atDot, atDot.substr(0, 254) + L".ini"},
        {"cut in the name after a dotted directory", afterDottedDirectory,
         afterDottedDirectory.substr(0, 255) + L".ini"},
        // The cut leaves the directory's name as the last component, so its dot now counts.
        {"cut inside a dotted directory name", inDottedDirectory,
         inDottedDirectory.substr(0, 254) + L".ini"},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.description);
        ASSERT_GT(c.fullPath.size(), kModulePathLimit);

        // The worst the system leaves in the buffer: 255 characters and no NUL among them.
        wchar_t modulePath[kModulePathBufferSize + 16];
        std::wmemset(modulePath, L'x', kModulePathBufferSize + 16);
        std::wmemcpy(modulePath, c.fullPath.data(), kModulePathLimit);

        wchar_t iniPath[kIniPathBufferSize];
        ASSERT_TRUE(deriveIniPath(modulePath, kModulePathLimit, iniPath, kIniPathBufferSize));
        EXPECT_EQ(std::wstring(iniPath), c.iniPath);
        EXPECT_LE(std::wcslen(iniPath), kIniPathBufferSize - 1);
    }
}

// The longest possible result, a full-length name with ".ini" appended, exactly fills the buffer.
TEST(DeriveIniPath, FullLengthNameWithoutExtensionFillsTheBufferExactly)
{
    const std::wstring modulePath = pathOfLength(kModulePathLimit, L"\\Setup");
    wchar_t iniPath[kIniPathBufferSize];
    ASSERT_TRUE(deriveIniPath(modulePath.c_str(), kModulePathLimit, iniPath, kIniPathBufferSize));
    EXPECT_EQ(std::wstring(iniPath), modulePath + L".ini");
    EXPECT_EQ(std::wcslen(iniPath), kIniPathBufferSize - 1);
}

// A result that does not fit is refused whole: the caller gets an empty string and nothing is
// written past the buffer.
TEST(DeriveIniPath, RefusesAResultThatDoesNotFitWithoutWritingPastTheBuffer)
{
    const wchar_t modulePath[] = L"C:\\My Files\\Setup.exe";  // needs 22 bytes as Setup.ini
    const std::size_t sizes[] = {1, 10, 21};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        wchar_t buffer[32];
        std::wmemset(buffer, L'#', 32);
        EXPECT_FALSE(deriveIniPath(modulePath, kModulePathLimit, buffer, size));
        EXPECT_EQ(buffer[0], L'\0');
        for (std::size_t i = size; i < 32; ++i) {
            ASSERT_EQ(buffer[i], L'#') << "character " << i;
        }
    }

    wchar_t exact[22];
    EXPECT_TRUE(deriveIniPath(modulePath, kModulePathLimit, exact, 22));
    EXPECT_STREQ(exact, L"C:\\My Files\\Setup.ini");

    wchar_t none = L'#';
    EXPECT_FALSE(deriveIniPath(modulePath, kModulePathLimit, &none, 0));
    EXPECT_EQ(none, L'#');
}

}  // namespace

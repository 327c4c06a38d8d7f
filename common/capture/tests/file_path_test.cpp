#include "file_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::wstring repeat(wchar_t c, size_t count)
{
    return std::wstring(count, c);
}

// Names are joined whole, get the long-path prefix from MAX_PATH on, and are refused (never
// cut) when they cannot fit.
TEST(FilePath, BuildsWholeNamesOrRefuses)
{
    const std::wstring deep = L"C:\\" + repeat(L'd', 230);  // a 233-character folder
    struct Case {
        const char* name;
        std::wstring folder, file, extension;
        size_t capacity;
        bool ok;
        std::wstring path;
    } const cases[] = {
        {"short", L"C:\\rec", L"Recording-1", L".raw", 260, true, L"C:\\rec\\Recording-1.raw"},
        {"folder ends in a separator", L"C:\\rec\\", L"a", L".idx", 260, true, L"C:\\rec\\a.idx"},
        {"no folder", L"", L"a", L".raw", 260, true, L"a.raw"},
        {"259 characters stays short", L"C:\\" + repeat(L'd', 240), repeat(L'n', 11), L".raw", 260,
         true, L"C:\\" + repeat(L'd', 240) + L"\\" + repeat(L'n', 11) + L".raw"},
        {"260 characters takes the prefix", L"C:\\" + repeat(L'd', 240), repeat(L'n', 12), L".raw",
         300, true, L"\\\\?\\C:\\" + repeat(L'd', 240) + L"\\" + repeat(L'n', 12) + L".raw"},
        {"a long folder, both names whole", deep, L"Recording-20261224-071405", L".idx", 32767,
         true, L"\\\\?\\" + deep + L"\\Recording-20261224-071405.idx"},
        {"slashes in a long folder", L"C:/" + repeat(L'd', 260), L"a", L".raw", 32767, true,
         L"\\\\?\\C:\\" + repeat(L'd', 260) + L"\\a.raw"},
        {"a share", L"\\\\server\\share\\" + repeat(L'd', 250), L"a", L".raw", 32767, true,
         L"\\\\?\\UNC\\server\\share\\" + repeat(L'd', 250) + L"\\a.raw"},
        {"already prefixed", L"\\\\?\\C:\\" + repeat(L'd', 300), L"a", L".raw", 32767, true,
         L"\\\\?\\C:\\" + repeat(L'd', 300) + L"\\a.raw"},
        {"the buffer is too small: refused, not cut", deep, L"Recording-20261224-071405", L".raw",
         260, false, L""},
        {"exactly fits the buffer", L"C:\\x", L"ab", L".raw", 12, true, L"C:\\x\\ab.raw"},
        {"one short of the buffer", L"C:\\x", L"abc", L".raw", 12, false, L""},
        {"relative and long", repeat(L'r', 300), L"a", L".raw", 32767, false, L""},
        {"beyond what Windows takes", L"C:\\" + repeat(L'd', 32760), L"a", L".raw", 40000, false,
         L""},
    };
    for (const Case& c : cases) {
        std::vector<wchar_t> out(c.capacity, L'#');
        const bool ok = buildFilePath(c.folder.c_str(), c.file.c_str(), c.extension.c_str(),
                                      out.data(), c.capacity);
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_EQ(std::wstring(out.data()), c.path) << c.name;
    }
}

TEST(FilePath, LongFormOfAPathToOpen)
{
    wchar_t out[400];
    ASSERT_TRUE(longPathForm(L"C:\\x\\a.raw", out, 400));
    EXPECT_STREQ(out, L"C:\\x\\a.raw");
    const std::wstring longPath = L"D:\\" + repeat(L'x', 300) + L".raw";
    ASSERT_TRUE(longPathForm(longPath.c_str(), out, 400));
    EXPECT_EQ(std::wstring(out), L"\\\\?\\" + longPath);
    EXPECT_FALSE(longPathForm(longPath.c_str(), out, 300));
    EXPECT_STREQ(out, L"");
}

TEST(FilePath, BuilderNeverWritesPastItsBuffer)
{
    wchar_t buffer[8];
    for (wchar_t& c : buffer)
        c = L'#';
    FilePathBuilder built(buffer, 6);
    EXPECT_TRUE(built.append(L"ab"));
    EXPECT_TRUE(built.append(L"cd", true));  // "ab\cd": 5 and the end
    EXPECT_FALSE(built.append(L"e"));
    EXPECT_FALSE(built.ok());
    EXPECT_STREQ(buffer, L"");
    EXPECT_EQ(buffer[6], L'#');
    EXPECT_FALSE(built.append(L""));  // spoilt for good
}

}  // namespace

#include "ini_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string derive(const std::string& modulePath)
{
    char iniPath[kIniPathBufferSize];
    EXPECT_TRUE(deriveIniPath(modulePath.c_str(), kModulePathLimit, iniPath, sizeof iniPath))
        << modulePath;
    return iniPath;
}

// A path of exactly `length` characters: a chain of dot-free directories, then `tail`.
std::string pathOfLength(std::size_t length, const std::string& tail)
{
    std::string path = "C:\\";
    while (path.size() + tail.size() < length) {
        const bool startDirectory =
            path.size() % 32 == 0 && path.back() != '\\' && path.size() + tail.size() + 1 < length;
        path += startDirectory ? '\\' : 'd';
    }
    path += tail;
    EXPECT_EQ(path.size(), length);
    return path;
}

struct DerivationCase {
    const char* modulePath;
    const char* iniPath;
};

// The extension of the file name alone is replaced; everything before it is kept verbatim.
TEST(DeriveIniPath, ReplacesOrAppendsTheFileNameExtension)
{
    const DerivationCase cases[] = {
        {"D:\\setup\\Setup.exe", "D:\\setup\\Setup.ini"},
        {"C:\\My Files\\Setup.exe", "C:\\My Files\\Setup.ini"},
        {"C:\\My Files\\Orvane Setup.exe", "C:\\My Files\\Orvane Setup.ini"},
        {"C:\\Tools\\Setup", "C:\\Tools\\Setup.ini"},
        {"C:\\Release.2\\Setup", "C:\\Release.2\\Setup.ini"},
        {"C:\\Release.2\\Setup.exe", "C:\\Release.2\\Setup.ini"},
        {"C:\\a.b\\c.d\\Setup", "C:\\a.b\\c.d\\Setup.ini"},
        {"C:\\pkg\\Setup.v2.exe", "C:\\pkg\\Setup.v2.ini"},
        {"C:\\pkg\\Setup.", "C:\\pkg\\Setup.ini"},
        {"C:\\pkg\\Setup.INI", "C:\\pkg\\Setup.ini"},
        {"C:Setup.exe", "C:Setup.ini"},
        {"C:Setup", "C:Setup.ini"},
        {"\\\\server\\share.1\\Setup", "\\\\server\\share.1\\Setup.ini"},
        {"\\\\server\\share\\Setup.exe", "\\\\server\\share\\Setup.ini"},
        {"Setup.exe", "Setup.ini"},
        {"Setup", "Setup.ini"},
        {"", ".ini"},
    };
    for (const DerivationCase& c : cases) {
        EXPECT_EQ(derive(c.modulePath), c.iniPath) << "module path: " << c.modulePath;
    }
}

struct CutCase {
    const char* description;
    std::string fullPath;  // longer than the limit; only its first 255 characters are seen
    std::string iniPath;
};

// A path longer than the limit comes back cut at 255 characters, without a terminator of its
// own; the INI path is then derived from the cut text and still fits the INI buffer.
TEST(DeriveIniPath, DerivesFromAPathCutAt255Characters)
{
    // Each tail is placed so that the cut falls at the spot the description names.
    const std::string inExtension = pathOfLength(251 + 6, "\\S.exe");      // "...\S.e"
    const std::string inBaseName = pathOfLength(250 + 10, "\\Setup.exe");  // "...\Setu"
    const std::string atDot = pathOfLength(248 + 10, "\\Setup.exe");       // "...\Setup."
    const std::string afterDottedDirectory =
        pathOfLength(246 + 16, "\\Rel.2\\Setup.exe");  // "...\Rel.2\Se"
    const std::string inDottedDirectory =
        pathOfLength(250 + 16, "\\Rel.2\\Setup.exe");  // "...\Rel."

    const CutCase cases[] = {
        {"cut inside the extension", inExtension, inExtension.substr(0, 253) + ".ini"},
        {"cut inside the base name", inBaseName, inBaseName.substr(0, 255) + ".ini"},
        {"cut right after the dot", atDot, atDot.substr(0, 254) + ".ini"},
        {"cut in the name after a dotted directory", afterDottedDirectory,
         afterDottedDirectory.substr(0, 255) + ".ini"},
        // The cut leaves the directory's name as the last component, so its dot now counts.
        {"cut inside a dotted directory name", inDottedDirectory,
         inDottedDirectory.substr(0, 254) + ".ini"},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.description);
        ASSERT_GT(c.fullPath.size(), kModulePathLimit);

        // The worst the system leaves in the buffer: 255 characters and no NUL among them.
        char modulePath[kModulePathBufferSize + 16];
        std::memset(modulePath, 'x', sizeof modulePath);
        std::memcpy(modulePath, c.fullPath.data(), kModulePathLimit);

        char iniPath[kIniPathBufferSize];
        ASSERT_TRUE(deriveIniPath(modulePath, kModulePathLimit, iniPath, sizeof iniPath));
        EXPECT_EQ(std::string(iniPath), c.iniPath);
        EXPECT_LE(std::strlen(iniPath), kIniPathBufferSize - 1);
    }
}

// The longest possible result, a full-length name with ".ini" appended, exactly fills the buffer.
TEST(DeriveIniPath, FullLengthNameWithoutExtensionFillsTheBufferExactly)
{
    const std::string modulePath = pathOfLength(kModulePathLimit, "\\Setup");
    char iniPath[kIniPathBufferSize];
    ASSERT_TRUE(deriveIniPath(modulePath.c_str(), kModulePathLimit, iniPath, sizeof iniPath));
    EXPECT_EQ(std::string(iniPath), modulePath + ".ini");
    EXPECT_EQ(std::strlen(iniPath), kIniPathBufferSize - 1);
}

// A result that does not fit is refused whole: the caller gets an empty string and nothing is
// written past the buffer.
TEST(DeriveIniPath, RefusesAResultThatDoesNotFitWithoutWritingPastTheBuffer)
{
    const char modulePath[] = "C:\\My Files\\Setup.exe";  // needs 22 bytes as Setup.ini
    const std::size_t sizes[] = {1, 10, 21};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_FALSE(deriveIniPath(modulePath, kModulePathLimit, buffer, size));
        EXPECT_EQ(buffer[0], '\0');
        for (std::size_t i = size; i < sizeof buffer; ++i) {
            ASSERT_EQ(buffer[i], '#') << "byte " << i;
        }
    }

    char exact[22];
    EXPECT_TRUE(deriveIniPath(modulePath, kModulePathLimit, exact, sizeof exact));
    EXPECT_STREQ(exact, "C:\\My Files\\Setup.ini");

    char none = '#';
    EXPECT_FALSE(deriveIniPath(modulePath, kModulePathLimit, &none, 0));
    EXPECT_EQ(none, '#');
}

}  // namespace

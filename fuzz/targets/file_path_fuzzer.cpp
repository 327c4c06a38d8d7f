// Building the paths of recordings and results from any folder, name and extension, into
// buffers of any size: the path is whole or refused (never cut), never written past its
// buffer, and within what Windows takes; a long one has the long-path prefix and no '/'.
#include <cstdint>
#include <cwchar>
#include <vector>

#include "file_path.h"
#include "fuzz_support.h"

namespace {

std::vector<wchar_t> widen(const uint8_t* data, size_t size, size_t repeat)
{
    std::vector<wchar_t> text;
    for (size_t r = 0; r < repeat; ++r) {
        for (size_t i = 0; i < size; ++i)
            text.push_back(data[i] == 0 ? L'a' : static_cast<wchar_t>(data[i]));
    }
    text.push_back(L'\0');
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    // Folder | name | extension, split where the input says; the folder repeated to reach
    // the lengths where MAX_PATH and the long-path end lie.
    const size_t a = 4 + data[0] % (size - 3);
    const size_t b = a + (a < size ? data[1] % (size - a + 1) : 0);
    // Mostly short, one input in eight near the long-path end.
    const size_t repeat = 1 + data[2] % 4 * ((data[2] & 0x70) == 0x70 ? 900 : 40);
    // Never much beyond the longest path Windows takes: longer only costs time.
    const size_t most = (kLongPathCapacity + 64) / (a - 4 + 1) + 1;
    const std::vector<wchar_t> folder = widen(data + 4, a - 4, repeat < most ? repeat : most);
    const std::vector<wchar_t> name = widen(data + a, (b < size ? b : size) - a, 1);
    const std::vector<wchar_t> extension =
        widen(data + (b < size ? b : size), size - (b < size ? b : size), 1);
    const size_t capacity = (data[3] & 0x70) == 0x70
                                ? 1 + (size_t{data[3]} << 8 | data[1]) % (kLongPathCapacity + 40)
                                : 1 + (size_t{data[3]} << 2 | data[1] >> 6) % 600;

    std::vector<wchar_t> out(capacity + 8, L'#');
    const bool ok =
        buildFilePath(folder.data(), name.data(), extension.data(), out.data(), capacity);
    for (size_t i = capacity; i < out.size(); ++i)
        FUZZ_CHECK(out[i] == L'#');
    const size_t length = std::wcslen(out.data());
    FUZZ_CHECK(length < capacity);
    if (!ok) {
        FUZZ_CHECK(length == 0);
        return 0;
    }
    FUZZ_CHECK(length < kLongPathCapacity);
    const auto longPrefixed = [](const wchar_t* path) {
        return std::wcsncmp(path, L"\\\\?\\", 4) == 0 || std::wcsncmp(path, L"\\\\.\\", 4) == 0;
    };
    const bool prefixed = longPrefixed(out.data());
    FUZZ_CHECK(length < kShortPathLimit || prefixed);
    // Whole: the name and the extension end the path (with '\\' for '/' in the long form).
    // The long form was put in front (and '/' turned to '\\') when the plain path was long.
    const size_t nameLength = name.size() - 1, extensionLength = extension.size() - 1;
    const size_t folderLength = folder.size() - 1;
    const bool separator =
        folderLength > 0 && folder[folderLength - 1] != L'\\' && folder[folderLength - 1] != L'/';
    const bool mapped =
        folderLength + (separator ? 1 : 0) + nameLength + extensionLength >= kShortPathLimit &&
        !longPrefixed(folder.data());
    FUZZ_CHECK(!mapped || prefixed);
    FUZZ_CHECK(length >= nameLength + extensionLength);
    const wchar_t* end = out.data() + length - extensionLength - nameLength;
    for (size_t i = 0; i < nameLength + extensionLength; ++i) {
        const wchar_t expected = i < nameLength ? name[i] : extension[i - nameLength];
        FUZZ_CHECK(end[i] == (mapped && expected == L'/' ? L'\\' : expected));
    }
    if (mapped) {
        for (size_t i = 0; i < length; ++i)
            FUZZ_CHECK(out[i] != L'/');
    }

    std::vector<wchar_t> opened(capacity + 8, L'#');
    const bool openOk = longPathForm(folder.data(), opened.data(), capacity);
    for (size_t i = capacity; i < opened.size(); ++i)
        FUZZ_CHECK(opened[i] == L'#');
    FUZZ_CHECK(std::wcslen(opened.data()) < capacity);
    FUZZ_CHECK(openOk || opened[0] == L'\0');
    return 0;
}

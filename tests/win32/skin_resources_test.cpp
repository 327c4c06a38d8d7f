// Pelorin.exe as linked carries both skin sets: every 1x bitmap and, at resource number
// + 1000, its twin drawn at 2x for displays at 150 % and 200 %, exactly twice the size and
// of the same colour depth, loadable the way the program loads its skin.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "test_texts.h"

namespace {

struct LoadedBitmap {
    bool found = false;
    int width = 0, height = 0, bits = 0;
};

LoadedBitmap loadFrom(HMODULE module, int id)
{
    LoadedBitmap out;
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap)
        return out;
    BITMAP info{};
    if (GetObjectW(bitmap, sizeof info, &info) == sizeof info) {
        out.found = true;
        out.width = info.bmWidth;
        out.height = info.bmHeight;
        out.bits = info.bmBitsPixel;
    }
    DeleteObject(bitmap);
    return out;
}

TEST(PelorinSkinResources, EveryBitmapHasItsTwinAtTwiceTheSize)
{
    const std::wstring exe = windowsPathOf(PELORIN_EXE_PATH);
    HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr) << "cannot open Pelorin.exe, error " << GetLastError();
    struct Expected {
        int id, width, height, bits;
    };
    const Expected bitmaps[] = {
        {101, 248, 32, 8},   {103, 86, 72, 8}, {104, 86, 72, 8},    {105, 86, 72, 8},
        {106, 22, 72, 8},    {107, 22, 72, 8}, {108, 800, 299, 24}, {110, 398, 265, 24},
        {111, 402, 265, 24}, {115, 17, 64, 8}, {116, 24, 74, 24},   {117, 24, 74, 24},
        {118, 24, 74, 24},   {119, 40, 24, 8}, {120, 40, 24, 8},    {121, 40, 24, 8},
        {123, 20, 57, 8},    {124, 20, 40, 8}, {125, 20, 40, 8},    {126, 13, 104, 8},
        {128, 28, 84, 8},    {129, 86, 72, 8}, {130, 86, 72, 8},
    };
    for (const Expected& e : bitmaps) {
        SCOPED_TRACE(e.id);
        const LoadedBitmap one = loadFrom(module, e.id);
        ASSERT_TRUE(one.found);
        EXPECT_EQ(one.width, e.width);
        EXPECT_EQ(one.height, e.height);
        EXPECT_EQ(one.bits, e.bits);
        const LoadedBitmap two = loadFrom(module, e.id + 1000);
        ASSERT_TRUE(two.found) << "no 2x twin " << e.id + 1000;
        EXPECT_EQ(two.width, 2 * e.width);
        EXPECT_EQ(two.height, 2 * e.height);
        EXPECT_EQ(two.bits, e.bits);
    }
    FreeLibrary(module);
}

}  // namespace

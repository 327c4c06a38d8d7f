// The generated skin files, read back as the resource compiler would take them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bmp_reader.h"
#include "palette.h"
#include "preview_window.h"
#include "skin_catalog.h"

namespace skingen {
namespace {

using testing::BmpFile;
using testing::IcoFile;
using testing::readBmp;
using testing::readIco;
using testing::readWholeFile;

// Generates both programs' files once per test process into a private temporary folder.
class SkinFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/skingen-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = new std::string(pattern);
        std::string error;
        ASSERT_TRUE(writeSkin(Program::Desktop, *root_ + "/desktop", &error)) << error;
        ASSERT_TRUE(writeSkin(Program::Handheld, *root_ + "/handheld", &error)) << error;
    }
    static void TearDownTestSuite()
    {
        std::error_code ec;
        std::filesystem::remove_all(*root_, ec);
        delete root_;
        root_ = nullptr;
    }

    static std::string pathOf(const std::string& program, const std::string& file)
    {
        return *root_ + "/" + program + "/" + file;
    }
    // id is the 1x resource number; scale 2 reads its twin drawn at 2x.
    static BmpFile desktopBitmap(int id, int scale = 1)
    {
        const std::string name =
            scale == 2 ? doubleSizeFileName(id) : "bmp" + std::to_string(id) + ".bmp";
        return readBmp(readWholeFile(pathOf("desktop", name)));
    }
    static BmpFile handheldBitmap(int id)
    {
        return readBmp(readWholeFile(pathOf("handheld", "hh_bmp" + std::to_string(id) + ".bmp")));
    }

    static std::string* root_;
};
std::string* SkinFiles::root_ = nullptr;

double luminance(uint32_t p)
{
    return 0.299 * redOf(p) + 0.587 * greenOf(p) + 0.114 * blueOf(p);
}

double meanLuminance(const Image& image, int x0, int y0, int x1, int y1)
{
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            sum += luminance(image.at(x, y));
            ++n;
        }
    }
    return sum / n;
}

struct MeanColour {
    double r, g, b;
};

MeanColour meanColour(const Image& image, int x0, int y0, int x1, int y1)
{
    MeanColour m{0, 0, 0};
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            m.r += redOf(image.at(x, y));
            m.g += greenOf(image.at(x, y));
            m.b += blueOf(image.at(x, y));
            ++n;
        }
    }
    return MeanColour{m.r / n, m.g / n, m.b / n};
}

int colourDistance(uint32_t a, uint32_t b)
{
    return std::abs(redOf(a) - redOf(b)) + std::abs(greenOf(a) - greenOf(b)) +
           std::abs(blueOf(a) - blueOf(b));
}

// The bitmaps the two programs load, as their windows need them.
struct ExpectedBitmap {
    const char* program;
    const char* file;
    int width, height, bits, frameHeight;
};
const ExpectedBitmap kExpected[] = {
    {"desktop", "bmp101.bmp", 248, 32, 8, 32},    {"desktop", "bmp103.bmp", 86, 72, 8, 24},
    {"desktop", "bmp104.bmp", 86, 72, 8, 24},     {"desktop", "bmp105.bmp", 86, 72, 8, 24},
    {"desktop", "bmp106.bmp", 22, 72, 8, 24},     {"desktop", "bmp107.bmp", 22, 72, 8, 24},
    {"desktop", "bmp108.bmp", 800, 299, 24, 299}, {"desktop", "bmp110.bmp", 398, 265, 24, 265},
    {"desktop", "bmp111.bmp", 402, 265, 24, 265}, {"desktop", "bmp115.bmp", 17, 64, 8, 16},
    {"desktop", "bmp116.bmp", 24, 74, 24, 74},    {"desktop", "bmp117.bmp", 24, 74, 24, 74},
    {"desktop", "bmp118.bmp", 24, 74, 24, 74},    {"desktop", "bmp119.bmp", 40, 24, 8, 24},
    {"desktop", "bmp120.bmp", 40, 24, 8, 24},     {"desktop", "bmp121.bmp", 40, 24, 8, 24},
    {"desktop", "bmp123.bmp", 20, 57, 8, 19},     {"desktop", "bmp124.bmp", 20, 40, 8, 20},
    {"desktop", "bmp125.bmp", 20, 40, 8, 20},     {"desktop", "bmp126.bmp", 13, 104, 8, 26},
    {"desktop", "bmp128.bmp", 28, 84, 8, 28},     {"desktop", "bmp129.bmp", 86, 72, 8, 24},
    {"desktop", "bmp130.bmp", 86, 72, 8, 24},     {"handheld", "hh_bmp105.bmp", 24, 16, 8, 16},
    {"handheld", "hh_bmp106.bmp", 24, 16, 8, 16}, {"handheld", "hh_bmp113.bmp", 80, 16, 8, 16},
};

// Every bitmap is a well-formed bottom-up BMP of the size, depth and frame layout its
// window copies from, and the catalog describes it the same way.
TEST_F(SkinFiles, BitmapsHaveTheSizeDepthAndFramesTheProgramsCopy)
{
    int checked = 0;
    for (const ExpectedBitmap& e : kExpected) {
        SCOPED_TRACE(std::string(e.program) + "/" + e.file);
        const BmpFile f = readBmp(readWholeFile(pathOf(e.program, e.file)));
        ASSERT_TRUE(f.valid) << f.problem;
        EXPECT_EQ(f.width, e.width);
        EXPECT_EQ(f.height, e.height);
        EXPECT_EQ(f.bitsPerPixel, e.bits);
        for (const SkinAsset& asset : skinAssets()) {
            if (std::string(asset.fileName) != e.file)
                continue;
            EXPECT_EQ(asset.height / asset.frames, e.frameHeight);
            EXPECT_EQ(asset.height % asset.frames, 0);
            ++checked;
        }
    }
    EXPECT_EQ(checked, static_cast<int>(std::size(kExpected)));
}

// Every desktop bitmap has a twin drawn at 2x: resource number + 1000, exactly twice as wide
// and tall, the same depth (8-bit pictures stay 8-bit), the frames stacked the same way, and
// listed after all the 1x bitmaps.
TEST_F(SkinFiles, EveryDesktopBitmapHasATwinAtTwiceTheSize)
{
    const std::string fragment = rcFragment(Program::Desktop);
    const std::size_t lastOneX = fragment.find("130 BITMAP \"bmp130.bmp\"\n");
    ASSERT_NE(lastOneX, std::string::npos);
    int twins = 0;
    for (const SkinAsset& asset : skinAssets()) {
        if (asset.program != Program::Desktop || asset.encoding == Encoding::Icon ||
            asset.scale != 1)
            continue;
        SCOPED_TRACE(asset.resourceId);
        const BmpFile one = desktopBitmap(asset.resourceId, 1);
        const BmpFile two = desktopBitmap(asset.resourceId, 2);
        ASSERT_TRUE(one.valid && two.valid) << one.problem << two.problem;
        EXPECT_EQ(two.width, 2 * one.width);
        EXPECT_EQ(two.height, 2 * one.height);
        EXPECT_EQ(two.bitsPerPixel, one.bitsPerPixel);
        const auto twin =
            std::find_if(skinAssets().begin(), skinAssets().end(), [&asset](const SkinAsset& a) {
                return a.resourceId == asset.resourceId + 1000;
            });
        ASSERT_NE(twin, skinAssets().end());
        EXPECT_EQ(twin->scale, 2);
        EXPECT_EQ(twin->frames, asset.frames);
        EXPECT_EQ(twin->height / twin->frames, 2 * (asset.height / asset.frames));
        EXPECT_EQ(twin->fileName, "bmp" + std::to_string(asset.resourceId) + "x2.bmp");
        const std::string line = std::to_string(asset.resourceId + 1000) + " BITMAP \"bmp" +
                                 std::to_string(asset.resourceId) + "x2.bmp\"\n";
        const std::size_t at = fragment.find(line);
        EXPECT_NE(at, std::string::npos) << line;
        EXPECT_GT(at, lastOneX) << line;
        ++twins;
    }
    EXPECT_EQ(twins, 23);
}

// Mean colour difference between a 1x picture and its 2x twin, compared in blocks of
// block x block 1x pixels (2 block x 2 block at 2x), so text whose hinting sets it a pixel
// or two apart hardly counts but a picture, frame or colour out of place does.
double blockDifference(const Image& one, const Image& two, int block)
{
    double total = 0;
    int blocks = 0;
    for (int by = 0; by < one.height; by += block) {
        for (int bx = 0; bx < one.width; bx += block) {
            const int x1 = std::min(bx + block, one.width), y1 = std::min(by + block, one.height);
            const MeanColour a = meanColour(one, bx, by, x1, y1);
            const MeanColour b = meanColour(two, 2 * bx, 2 * by, 2 * x1, 2 * y1);
            total += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            ++blocks;
        }
    }
    return total / blocks;
}

// A twin is the artwork drawn again at 2x, not the 1x pixels enlarged: shrunk back it is
// close to the 1x picture, frame for frame, yet it holds detail that no enlarged copy has.
TEST_F(SkinFiles, TwinsAreTheArtworkDrawnAgainNotEnlarged)
{
    for (const SkinAsset& asset : skinAssets()) {
        if (asset.program != Program::Desktop || asset.encoding == Encoding::Icon ||
            asset.scale != 1)
            continue;
        SCOPED_TRACE(asset.resourceId);
        const BmpFile one = desktopBitmap(asset.resourceId, 1);
        const BmpFile two = desktopBitmap(asset.resourceId, 2);
        ASSERT_TRUE(one.valid && two.valid);
        int detailed = 0;
        for (int y = 0; y < one.height; ++y) {
            for (int x = 0; x < one.width; ++x) {
                const uint32_t corner = two.pixels.at(2 * x, 2 * y);
                if (colourDistance(two.pixels.at(2 * x + 1, 2 * y), corner) > 24 ||
                    colourDistance(two.pixels.at(2 * x, 2 * y + 1), corner) > 24 ||
                    colourDistance(two.pixels.at(2 * x + 1, 2 * y + 1), corner) > 24) {
                    ++detailed;
                }
            }
        }
        EXPECT_LT(blockDifference(one.pixels, two.pixels, 8), 10);
        EXPECT_GT(detailed, one.width * one.height / 50) << "blocks with detail";
    }
}

// The 1x pictures are exactly what they were before the 2x twins came: a user of the 1x
// face sees the same pixels. The sums are FNV-1a (64-bit) of each file; cairo, pixman and
// the DejaVu fonts of the build machine go into them, so a deliberate change of those, or
// of the artwork, renews this table (the failure message prints the new sums).
TEST_F(SkinFiles, OneXPicturesAreUnchanged)
{
    struct Sum {
        const char* program;
        const char* file;
        uint64_t fnv1a;
    };
    const Sum sums[] = {
        {"desktop", "bmp101.bmp", 0x5953da181be5bc96ull},
        {"desktop", "bmp103.bmp", 0x850d70c5179e63e5ull},
        {"desktop", "bmp104.bmp", 0x7c16e2f38e2c7322ull},
        {"desktop", "bmp105.bmp", 0x209b65f6d98ccfa5ull},
        {"desktop", "bmp106.bmp", 0x647431a6b4dfa200ull},
        {"desktop", "bmp107.bmp", 0x23bca4475ed8e1d6ull},
        {"desktop", "bmp108.bmp", 0x86e957f1dd1cc7afull},
        {"desktop", "bmp110.bmp", 0x8296574cf5c3c3b5ull},
        {"desktop", "bmp111.bmp", 0x9794a04a1186ef71ull},
        {"desktop", "bmp115.bmp", 0x5b75493ed4e1dd39ull},
        {"desktop", "bmp116.bmp", 0x85ed0e70131afc6full},
        {"desktop", "bmp117.bmp", 0x1d43e32495ba3433ull},
        {"desktop", "bmp118.bmp", 0xa15b56b75fc32802ull},
        {"desktop", "bmp119.bmp", 0xcc237c318b8b42ebull},
        {"desktop", "bmp120.bmp", 0x009abfa786007620ull},
        {"desktop", "bmp121.bmp", 0xe110ca18c1d3fb5full},
        {"desktop", "bmp123.bmp", 0xa9e2a48ce8f443aeull},
        {"desktop", "bmp124.bmp", 0x75338503efd4adfeull},
        {"desktop", "bmp125.bmp", 0x6be169fcebd8134dull},
        {"desktop", "bmp126.bmp", 0x73f090159a513618ull},
        {"desktop", "bmp128.bmp", 0x393598518524b784ull},
        {"desktop", "bmp129.bmp", 0xf3e2d8a917761d16ull},
        {"desktop", "bmp130.bmp", 0xf53cfaa6997f9185ull},
        {"desktop", "icon114.ico", 0x07a996356b6bb039ull},
        {"handheld", "hh_bmp105.bmp", 0xe5367fc23fe0bb60ull},
        {"handheld", "hh_bmp106.bmp", 0x057c5d728a1e3201ull},
        {"handheld", "hh_bmp113.bmp", 0x011be1c350edf4cbull},
        {"handheld", "hh_icon101.ico", 0x577a1521b841c038ull},
    };
    for (const Sum& sum : sums) {
        uint64_t h = 0xcbf29ce484222325ull;
        for (uint8_t byte : readWholeFile(pathOf(sum.program, sum.file))) {
            h ^= byte;
            h *= 0x100000001b3ull;
        }
        char text[24];
        std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(h));
        EXPECT_EQ(h, sum.fnv1a) << sum.program << "/" << sum.file << " now sums to " << text;
    }
}

// Each program gets exactly the files its resource script names, nothing more.
TEST_F(SkinFiles, EachProgramGetsExactlyTheFilesItsFragmentNames)
{
    for (const char* program : {"desktop", "handheld"}) {
        std::vector<std::string> written;
        for (const auto& entry : std::filesystem::directory_iterator(*root_ + "/" + program)) {
            written.push_back(entry.path().filename().string());
        }
        std::vector<std::string> named;
        const std::string fragment =
            rcFragment(std::string(program) == "desktop" ? Program::Desktop : Program::Handheld);
        std::size_t at = 0;
        while ((at = fragment.find('"', at)) != std::string::npos) {
            const std::size_t end = fragment.find('"', at + 1);
            const std::string name = fragment.substr(at + 1, end - at - 1);
            if (name.find('.') != std::string::npos && name.find(' ') == std::string::npos)
                named.push_back(name);
            at = end + 1;
        }
        EXPECT_THAT(written, ::testing::UnorderedElementsAreArray(named)) << program;
    }
}

// The fragments checked in beside the programs' resource scripts are the generator's.
TEST(SkinFragments, CheckedInFragmentsMatchTheGenerator)
{
    const std::string root = PELORIN_SOURCE_DIR;
    const auto desktop = readWholeFile(root + "/desktop/resources/skin_bitmaps.rc");
    const auto handheld = readWholeFile(root + "/handheld/resources/skin_bitmaps.rc");
    EXPECT_EQ(std::string(desktop.begin(), desktop.end()), rcFragment(Program::Desktop));
    EXPECT_EQ(std::string(handheld.begin(), handheld.end()), rcFragment(Program::Handheld));
    EXPECT_THAT(rcFragment(Program::Desktop), ::testing::HasSubstr("108 BITMAP \"bmp108.bmp\"\n"));
    EXPECT_THAT(rcFragment(Program::Desktop), ::testing::HasSubstr("114 ICON \"icon114.ico\"\n"));
    EXPECT_THAT(rcFragment(Program::Handheld),
                ::testing::HasSubstr("113 BITMAP \"hh_bmp113.bmp\"\n"));
    EXPECT_THAT(rcFragment(Program::Handheld),
                ::testing::HasSubstr("101 ICON \"hh_icon101.ico\"\n"));
}

// Both icons hold a 32 x 32 and a 16 x 16 image with real transparency at the corners.
TEST_F(SkinFiles, IconsHoldLargeAndSmallImages)
{
    for (const std::string& path :
         {pathOf("desktop", "icon114.ico"), pathOf("handheld", "hh_icon101.ico")}) {
        SCOPED_TRACE(path);
        const IcoFile f = readIco(readWholeFile(path));
        ASSERT_TRUE(f.valid) << f.problem;
        ASSERT_EQ(f.images.size(), 2u);
        EXPECT_EQ(f.images[0].width, 32);
        EXPECT_EQ(f.images[1].width, 16);
        for (std::size_t i = 0; i < f.images.size(); ++i) {
            const Image& image = f.images[i];
            EXPECT_EQ(alphaOf(image.at(0, 0)), 0);
            EXPECT_EQ(alphaOf(image.at(image.width / 2, image.height / 2)), 255);
            // Shells that ignore alpha draw through the mask: it must cut out the same shape.
            for (int y = 0; y < image.height; ++y) {
                for (int x = 0; x < image.width; ++x) {
                    EXPECT_EQ(f.transparentByMask[i][static_cast<std::size_t>(y * image.width + x)],
                              alphaOf(image.at(x, y)) < 128)
                        << image.width << ": " << x << "," << y;
                }
            }
        }
    }
}

// The sky markers are copied with black as the transparent colour: the background must be
// exactly black, and the body that carries the black satellite number must be light and
// free of the key colour, or the sky would show through the satellite.
TEST_F(SkinFiles, SkyMarkersAreKeyedOnBlackAndCarryALightNumberField)
{
    for (int scale : {1, 2}) {
        for (int id : {119, 120, 121}) {
            SCOPED_TRACE(std::to_string(id) + " at " + std::to_string(scale) + "x");
            const BmpFile f = desktopBitmap(id, scale);
            ASSERT_TRUE(f.valid) << f.problem;
            for (auto [x, y] :
                 {std::pair{0, 0}, {39, 0}, {0, 23}, {39, 23}, {20, 0}, {20, 23}, {11, 2}}) {
                for (int d = 0; d < scale; ++d) {
                    EXPECT_EQ(rgbOf(f.pixels.at(x * scale + d, y * scale + d)), 0u)
                        << x << "," << y;
                }
            }
            // The number is drawn in (x - 8, y - 9, x + 8, y + 7) about the marker's centre.
            for (int y = 3 * scale; y < 19 * scale; ++y) {
                for (int x = 13 * scale; x < 27 * scale; ++x)
                    EXPECT_NE(rgbOf(f.pixels.at(x, y)), 0u) << x << "," << y;
            }
            EXPECT_GT(meanLuminance(f.pixels, 13 * scale, 4 * scale, 27 * scale, 18 * scale), 150);
        }
    }
}

// At 2x the satellite's edge meets the key colour directly: no faint, nearly black pixels
// around it, which the copy would leave on the sky as dark specks.
TEST_F(SkinFiles, DoubleSizeSkyMarkersHaveNoDarkFringe)
{
    for (int id : {119, 120, 121}) {
        SCOPED_TRACE(id);
        const BmpFile f = desktopBitmap(id, 2);
        ASSERT_TRUE(f.valid) << f.problem;
        int satellite = 0;
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                const uint32_t p = f.pixels.at(x, y);
                if (rgbOf(p) == 0)
                    continue;
                ++satellite;
                EXPECT_GT(luminance(p), 60) << x << "," << y << " is " << std::hex << rgbOf(p);
            }
        }
        // About the satellite's area: nothing lost with the fringe.
        EXPECT_GT(satellite, 80 * 48 / 2);
    }
}

// Lit frames of every lamp are clearly brighter than the dark ones.
TEST_F(SkinFiles, LitLampFramesAreBrighterThanDarkOnes)
{
    for (int s : {1, 2}) {
        SCOPED_TRACE(std::to_string(s) + "x");
        for (int id : {124, 125}) {
            SCOPED_TRACE(id);
            const BmpFile f = desktopBitmap(id, s);
            ASSERT_TRUE(f.valid);
            EXPECT_GT(meanLuminance(f.pixels, 5 * s, 25 * s, 15 * s, 35 * s),
                      meanLuminance(f.pixels, 5 * s, 5 * s, 15 * s, 15 * s) + 40);
        }
        const BmpFile fix = desktopBitmap(126, s);
        ASSERT_TRUE(fix.valid);
        const double dark = meanLuminance(fix.pixels, 3 * s, 5 * s, 10 * s, 21 * s);
        for (int frame = 1; frame < 4; ++frame) {
            EXPECT_GT(meanLuminance(fix.pixels, 3 * s, (frame * 26 + 5) * s, 10 * s,
                                    (frame * 26 + 21) * s),
                      dark + 40)
                << frame;
        }
    }
    const BmpFile lit = handheldBitmap(105), unlit = handheldBitmap(106);
    ASSERT_TRUE(lit.valid && unlit.valid);
    const MeanColour blue = meanColour(lit.pixels, 6, 4, 14, 12);
    const MeanColour grey = meanColour(unlit.pixels, 6, 4, 14, 12);
    EXPECT_GT(blue.b, blue.r + 60);
    EXPECT_LT(std::abs(grey.r - grey.b), 20);
    // Around the ball both frames show the status bar's face, and the ball stays within
    // the 20 columns the status bar leaves visible.
    for (const BmpFile* frame : {&lit, &unlit}) {
        for (int y = 0; y < 16; ++y) {
            for (int x = 20; x < 24; ++x)
                EXPECT_EQ(rgbOf(frame->pixels.at(x, y)), 0xF0F0F0u) << x << "," << y;
        }
        EXPECT_EQ(rgbOf(frame->pixels.at(0, 0)), 0xF0F0F0u);
    }
}

// Each lamp shows the colour its state stands for.
TEST_F(SkinFiles, LampsAndBarsShowTheirStatusColours)
{
    struct Case {
        int id;
        int x0, y0, x1, y1;
        char dominant;  // 'r', 'g', 'b' (violet: blue and red over green), 'y' (red and green)
    };
    const Case cases[] = {
        {124, 6, 26, 14, 34, 'r'}, {125, 6, 26, 14, 34, 'g'}, {126, 3, 31, 10, 47, 'g'},
        {126, 3, 57, 10, 73, 'y'}, {126, 3, 83, 10, 99, 'r'}, {116, 4, 2, 20, 72, 'b'},
        {117, 4, 2, 20, 72, 'g'},  {118, 4, 2, 20, 72, 'r'},
    };
    for (int s : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.id) + " at " + std::to_string(s) + "x");
            const BmpFile f = desktopBitmap(c.id, s);
            ASSERT_TRUE(f.valid);
            const MeanColour m = meanColour(f.pixels, c.x0 * s, c.y0 * s, c.x1 * s, c.y1 * s);
            switch (c.dominant) {
            case 'r':
                EXPECT_GT(m.r, m.g + 50);
                EXPECT_GT(m.r, m.b + 50);
                break;
            case 'g':
                EXPECT_GT(m.g, m.r + 50);
                EXPECT_GT(m.g, m.b + 50);
                break;
            case 'b':
                EXPECT_GT(m.b, m.g + 50);
                EXPECT_GT(m.r, m.g + 20);
                break;
            case 'y':
                EXPECT_GT(m.r, m.b + 80);
                EXPECT_GT(m.g, m.b + 80);
                break;
            }
        }
    }
}

// A bar is shown from its foot up, so its stripes are counted from the bottom row, which
// must be lit: a 1-dB bar is still visible.
TEST_F(SkinFiles, SignalBarsAreStripedFromTheFoot)
{
    for (int s : {1, 2}) {
        for (int id : {116, 117, 118}) {
            SCOPED_TRACE(std::to_string(id) + " at " + std::to_string(s) + "x");
            const BmpFile f = desktopBitmap(id, s);
            ASSERT_TRUE(f.valid);
            const double foot = meanLuminance(f.pixels, 4 * s, 73 * s, 20 * s, 74 * s);
            const double gap = meanLuminance(f.pixels, 4 * s, 71 * s, 20 * s, 72 * s);
            EXPECT_GT(foot, gap + 25);
            int darkRows = 0;
            for (int y = 0; y < 74 * s; ++y) {
                if (meanLuminance(f.pixels, 4 * s, y, 20 * s, y + 1) < 0.5 * foot)
                    ++darkRows;
            }
            EXPECT_GE(darkRows, 20 * s);
            EXPECT_LE(darkRows, 30 * s);
        }
    }
}

// Lamp frames are copied into sockets of the dashboard: around the glass they must be the
// socket's own colour, so no seam shows at any of the places they are copied to.
TEST_F(SkinFiles, LampFramesFitTheirSocketsExactly)
{
    for (int s : {1, 2}) {
        SCOPED_TRACE(std::to_string(s) + "x");
        const BmpFile dashboard = desktopBitmap(108, s);
        ASSERT_TRUE(dashboard.valid);
        struct Place {
            int id;
            int x, y;  // in the dashboard picture (window y less 301)
            int w, h, frames;
        };
        const Place places[] = {{124, 486, 57, 20, 20, 2},
                                {125, 486, 108, 20, 20, 2},
                                {125, 486, 158, 20, 20, 2},
                                {126, 258, 34, 13, 26, 4}};
        for (const Place& p : places) {
            SCOPED_TRACE(p.id);
            const BmpFile lamp = desktopBitmap(p.id, s);
            ASSERT_TRUE(lamp.valid);
            const int w = p.w * s, h = p.h * s;
            for (int frame = 0; frame < p.frames; ++frame) {
                for (auto [dx, dy] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
                    const uint32_t under = rgbOf(dashboard.pixels.at(p.x * s + dx, p.y * s + dy));
                    EXPECT_EQ(rgbOf(lamp.pixels.at(dx, frame * h + dy)), under)
                        << "frame " << frame << " corner " << dx << "," << dy;
                    // The socket's recess itself, not a colour that merely happens to match.
                    EXPECT_EQ(under, 0x0E0F12u) << "corner " << dx << "," << dy;
                }
            }
        }
    }
}

// A change of the fix state repaints only (258,335,270,360), one column and one row short
// of the 13 x 26 lamp: that last column and row must look the same in every frame, or a
// stale edge of the previous frame would stay on screen.
// (At 2x the area and the edge left out scale with it.)
TEST_F(SkinFiles, FixLampFramesAgreeOutsideTheRepaintedArea)
{
    for (int s : {1, 2}) {
        SCOPED_TRACE(std::to_string(s) + "x");
        const BmpFile f = desktopBitmap(126, s);
        ASSERT_TRUE(f.valid);
        const int w = 13 * s, h = 26 * s;
        for (int frame = 1; frame < 4; ++frame) {
            for (int edge = 1; edge <= s; ++edge) {
                for (int y = 0; y < h; ++y) {
                    EXPECT_EQ(f.pixels.at(w - edge, frame * h + y), f.pixels.at(w - edge, y))
                        << "frame " << frame << " row " << y;
                }
                for (int x = 0; x < w; ++x) {
                    EXPECT_EQ(f.pixels.at(x, frame * h + h - edge), f.pixels.at(x, h - edge))
                        << "frame " << frame << " column " << x;
                }
            }
        }
    }
}

// Buttons are painted over the skin they stand on; their corners blend into it.
TEST_F(SkinFiles, ButtonCornersBlendWithTheSkinBelow)
{
    for (int s : {1, 2}) {
        SCOPED_TRACE(std::to_string(s) + "x");
        const BmpFile dashboard = desktopBitmap(108, s);
        const BmpFile signal = desktopBitmap(111, s);
        ASSERT_TRUE(dashboard.valid && signal.valid);
        struct Place {
            int id;
            const Image* below;
            int x, y, w, h, frames;
        };
        const Place places[] = {{123, &dashboard.pixels, 749, 162, 20, 19, 3},
                                {128, &dashboard.pixels, 637, 211, 28, 28, 3},
                                {115, &signal.pixels, 11, 5, 17, 16, 4}};
        for (const Place& p : places) {
            SCOPED_TRACE(p.id);
            const BmpFile button = desktopBitmap(p.id, s);
            ASSERT_TRUE(button.valid);
            const int w = p.w * s, h = p.h * s;
            for (int frame = 0; frame < p.frames; ++frame) {
                for (auto [dx, dy] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
                    EXPECT_LE(colourDistance(button.pixels.at(dx, frame * h + dy),
                                             p.below->at(p.x * s + dx, p.y * s + dy)),
                              12)
                        << "frame " << frame << " corner " << dx << "," << dy;
                }
            }
        }
        // The top strip is the window's flat background colour, at the top corners of every frame.
        struct StripPiece {
            int id, frameHeight;
        };
        const StripPiece pieces[] = {{101, 32}, {103, 24}, {104, 24}, {105, 24},
                                     {106, 24}, {107, 24}, {129, 24}, {130, 24}};
        for (const StripPiece& piece : pieces) {
            const BmpFile f = desktopBitmap(piece.id, s);
            ASSERT_TRUE(f.valid);
            for (int top = 0; top < f.height; top += piece.frameHeight * s) {
                EXPECT_EQ(rgbOf(f.pixels.at(0, top)), 0xE6E8EDu) << piece.id << " y " << top;
                EXPECT_EQ(rgbOf(f.pixels.at(f.width - 1, top)), 0xE6E8EDu)
                    << piece.id << " y " << top;
            }
        }
    }
}

// Normal, hovered and pressed frames look different from each other.
TEST_F(SkinFiles, ButtonFramesDiffer)
{
    struct Button {
        int id, frameHeight, frames;
    };
    const Button buttons[] = {{103, 24, 3}, {104, 24, 3}, {105, 24, 3}, {106, 24, 3},
                              {107, 24, 3}, {115, 16, 4}, {123, 19, 3}, {128, 28, 3}};
    for (int s : {1, 2}) {
        for (const Button& b : buttons) {
            const BmpFile f = desktopBitmap(b.id, s);
            ASSERT_TRUE(f.valid);
            const int frameHeight = b.frameHeight * s;
            for (int i = 0; i < b.frames; ++i) {
                for (int j = i + 1; j < b.frames; ++j) {
                    int differing = 0;
                    for (int y = 0; y < frameHeight; ++y) {
                        for (int x = 0; x < f.width; ++x) {
                            if (colourDistance(f.pixels.at(x, i * frameHeight + y),
                                               f.pixels.at(x, j * frameHeight + y)) > 30) {
                                ++differing;
                            }
                        }
                    }
                    EXPECT_GT(differing, f.width * frameHeight / 10)
                        << b.id << " at " << s << "x: frames " << i << " and " << j;
                }
            }
        }
    }
}

// Readout boxes under yellow text are dark; those under black text are light; the dial
// faces the white needles sweep are dark.
TEST_F(SkinFiles, ReadoutsContrastWithTheTextDrawnOnThem)
{
    for (int s : {1, 2}) {
        SCOPED_TRACE(std::to_string(s) + "x");
        const BmpFile f = desktopBitmap(108, s);
        ASSERT_TRUE(f.valid);
        struct Area {
            int left, top, right, bottom;
            bool light;
        };
        const Area areas[] = {
            {634, 56, 710, 81, false},   {634, 91, 710, 116, false}, {634, 126, 710, 151, false},
            {634, 160, 710, 185, false}, {510, 126, 543, 145, true}, {509, 180, 578, 199, true},
            {113, 165, 169, 188, true},  {341, 165, 397, 188, true},
        };
        for (const Area& a : areas) {
            const double l = meanLuminance(f.pixels, (a.left + 2) * s, (a.top + 2) * s,
                                           (a.right - 2) * s, (a.bottom - 2) * s);
            if (a.light) {
                EXPECT_GT(l, 150) << a.left << "," << a.top;
            } else {
                EXPECT_LT(l, 50) << a.left << "," << a.top;
            }
        }
        for (int centreX : {140, 368}) {
            // Between the hub and the scale, on both sides of the centre.
            EXPECT_LT(meanLuminance(f.pixels, (centreX - 40) * s, (137 - 4) * s, (centreX - 15) * s,
                                    (137 + 4) * s),
                      70)
                << centreX;
            EXPECT_LT(meanLuminance(f.pixels, (centreX + 15) * s, (137 - 4) * s, (centreX + 40) * s,
                                    (137 + 4) * s),
                      70)
                << centreX;
        }
    }
}

// The sky grid is drawn where the program puts satellites of elevation 0, 30 and 60.
TEST_F(SkinFiles, SkyGridLinesPassWhereTheProgramPlacesSatellites)
{
    for (int s : {1, 2}) {
        SCOPED_TRACE(std::to_string(s) + "x");
        const BmpFile f = desktopBitmap(110, s);
        ASSERT_TRUE(f.valid);
        for (int elevation : {0, 30, 60}) {
            for (int azimuth : {0, 45, 90, 135, 180, 225, 270, 315}) {
                const int r = static_cast<int>((1.0 - elevation / 90.0) * 155);
                const double a = azimuth * M_PI / 180.0;
                const int x = static_cast<int>(std::sin(a) * r + 203);
                const double v = std::cos(a) * -r;
                const int y =
                    static_cast<int>(v < 0 ? v * static_cast<double>(0.2f) + 100 : v * 0.5 + 100);
                // The 1x pixel (x, y) and its neighbours, as s x s blocks.
                int brightest = 0;
                for (int dy = -s; dy < 2 * s; ++dy) {
                    for (int dx = -s; dx < 2 * s; ++dx) {
                        brightest =
                            std::max<int>(brightest, blueOf(f.pixels.at(x * s + dx, y * s + dy)));
                    }
                }
                EXPECT_GT(brightest, 110) << "elevation " << elevation << " azimuth " << azimuth
                                          << " at " << x << "," << y;
            }
        }
        // Away from the grid the sky is dark.
        EXPECT_LT(meanLuminance(f.pixels, 0, 30 * s, 398 * s, 60 * s), 40);
    }
}

// The five toolbar images each draw something on the grey the toolbar turns into its face
// colour, and use none of the other colours it remaps (black, mid grey, white).
TEST_F(SkinFiles, ToolbarStripHoldsFiveImagesOnMappedGrey)
{
    const BmpFile f = handheldBitmap(113);
    ASSERT_TRUE(f.valid);
    for (uint32_t p : f.pixels.pixels) {
        ASSERT_NE(rgbOf(p), 0x000000u);
        ASSERT_NE(rgbOf(p), 0x808080u);
        ASSERT_NE(rgbOf(p), 0xFFFFFFu);
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rgbOf(f.pixels.at(i * 16, 0)), 0xC0C0C0u) << i;
        int drawn = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                drawn += rgbOf(f.pixels.at(i * 16 + x, y)) != 0xC0C0C0u;
        }
        EXPECT_GT(drawn, 25) << i;
    }
    // The joined plug differs from the pulled-apart one.
    int differing = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            differing += colourDistance(f.pixels.at(x, y), f.pixels.at(64 + x, y)) > 40;
    }
    EXPECT_GT(differing, 20);
}

// Colour reduction: a picture with far more than 256 colours keeps its large flat areas
// exactly and everything else close to the original.
TEST(ColourReduction, KeepsFlatAreasExactAndGradientsClose)
{
    Image image(96, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 96; ++x) {
            image.at(x, y) = x < 32
                                 ? opaque(14, 15, 18)
                                 : opaque(static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 4),
                                          static_cast<uint8_t>(255 - x));
        }
    }
    const IndexedImage indexed = quantize(image);
    ASSERT_LE(indexed.palette.size(), 256u);
    ASSERT_EQ(indexed.indices.size(), image.pixels.size());
    const Image shown = expand(indexed);
    int worst = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 96; ++x) {
            if (x < 32) {
                ASSERT_EQ(rgbOf(shown.at(x, y)), 0x0E0F12u) << x << "," << y;
            }
            worst = std::max(worst, colourDistance(shown.at(x, y), image.at(x, y)));
        }
    }
    EXPECT_LE(worst, 36);
}

// Pictures with few colours keep every one of them.
TEST(ColourReduction, KeepsFewColoursExactly)
{
    Image image(10, 3);
    for (int x = 0; x < 10; ++x) {
        image.at(x, 0) = opaque(static_cast<uint8_t>(x), 0, 0);
        image.at(x, 1) = opaque(0, static_cast<uint8_t>(x * 25), 0);
        image.at(x, 2) = opaque(0, 0, static_cast<uint8_t>(x * 3));
    }
    const Image shown = expand(quantize(image));
    EXPECT_TRUE(shown.pixels == image.pixels);
}

// Two runs give byte-identical files, so builds are reproducible.
TEST(SkinRendering, IsDeterministic)
{
    for (Program program : {Program::Desktop, Program::Handheld}) {
        const auto first = renderSkin(program);
        const auto second = renderSkin(program);
        ASSERT_EQ(first.size(), second.size());
        for (std::size_t i = 0; i < first.size(); ++i) {
            EXPECT_TRUE(first[i].fileBytes == second[i].fileBytes) << first[i].asset->fileName;
        }
    }
}

// The review pictures include the whole window painted at 2x with the twins.
TEST(SkinPreviews, IncludeTheWindowAtTwiceTheSize)
{
    char pattern[] = "/tmp/skingen-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    std::string error;
    ASSERT_TRUE(writePreviews(Program::Desktop, root, &error)) << error;
    struct Size {
        const char* file;
        int width, height;
    };
    for (const Size& expected :
         {Size{"desktop_window.png", 800, 600}, Size{"desktop_window_x2.png", 1600, 1200}}) {
        cairo_surface_t* png =
            cairo_image_surface_create_from_png((root + "/" + expected.file).c_str());
        EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS) << expected.file;
        EXPECT_EQ(cairo_image_surface_get_width(png), expected.width) << expected.file;
        EXPECT_EQ(cairo_image_surface_get_height(png), expected.height) << expected.file;
        cairo_surface_destroy(png);
    }
    // Every piece lands where it does at 1x: shrunk back, the 2x window is close to the 1x one
    // in each 40 x 40 tile.
    const std::vector<RenderedAsset> assets = renderSkin(Program::Desktop);
    const Image one = composeDesktopWindow(assets, 1);
    const Image two = composeDesktopWindow(assets, 2);
    ASSERT_EQ(two.width, 1600);
    ASSERT_EQ(two.height, 1200);
    EXPECT_LT(blockDifference(one, two, 8), 10);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

// A folder that cannot be made is reported, not silently ignored.
TEST(SkinRendering, ReportsAFolderItCannotCreate)
{
    char pattern[] = "/tmp/skingen-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    // A plain file stands where a parent folder would have to be.
    {
        std::ofstream(root + "/not-a-folder") << "x";
    }
    std::string error;
    EXPECT_FALSE(writeSkin(Program::Handheld, root + "/not-a-folder/skin", &error));
    EXPECT_THAT(error, ::testing::HasSubstr("not-a-folder/skin"));
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

}  // namespace
}  // namespace skingen

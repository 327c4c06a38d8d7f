// The generated skin files, read back as the resource compiler would take them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bmp_reader.h"
#include "palette.h"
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
    static BmpFile desktopBitmap(int id)
    {
        return readBmp(readWholeFile(pathOf("desktop", "bmp" + std::to_string(id) + ".bmp")));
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
    for (int id : {119, 120, 121}) {
        SCOPED_TRACE(id);
        const BmpFile f = desktopBitmap(id);
        ASSERT_TRUE(f.valid) << f.problem;
        for (auto [x, y] :
             {std::pair{0, 0}, {39, 0}, {0, 23}, {39, 23}, {20, 0}, {20, 23}, {11, 2}}) {
            EXPECT_EQ(rgbOf(f.pixels.at(x, y)), 0u) << x << "," << y;
        }
        // The number is drawn in (x - 8, y - 9, x + 8, y + 7) about the marker's centre.
        for (int y = 3; y < 19; ++y) {
            for (int x = 13; x < 27; ++x)
                EXPECT_NE(rgbOf(f.pixels.at(x, y)), 0u) << x << "," << y;
        }
        EXPECT_GT(meanLuminance(f.pixels, 13, 4, 27, 18), 150);
    }
}

// Lit frames of every lamp are clearly brighter than the dark ones.
TEST_F(SkinFiles, LitLampFramesAreBrighterThanDarkOnes)
{
    for (int id : {124, 125}) {
        SCOPED_TRACE(id);
        const BmpFile f = desktopBitmap(id);
        ASSERT_TRUE(f.valid);
        EXPECT_GT(meanLuminance(f.pixels, 5, 25, 15, 35),
                  meanLuminance(f.pixels, 5, 5, 15, 15) + 40);
    }
    const BmpFile fix = desktopBitmap(126);
    ASSERT_TRUE(fix.valid);
    const double dark = meanLuminance(fix.pixels, 3, 5, 10, 21);
    for (int frame = 1; frame < 4; ++frame) {
        EXPECT_GT(meanLuminance(fix.pixels, 3, frame * 26 + 5, 10, frame * 26 + 21), dark + 40)
            << frame;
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const BmpFile f = desktopBitmap(c.id);
        ASSERT_TRUE(f.valid);
        const MeanColour m = meanColour(f.pixels, c.x0, c.y0, c.x1, c.y1);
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

// A bar is shown from its foot up, so its stripes are counted from the bottom row, which
// must be lit: a 1-dB bar is still visible.
TEST_F(SkinFiles, SignalBarsAreStripedFromTheFoot)
{
    for (int id : {116, 117, 118}) {
        SCOPED_TRACE(id);
        const BmpFile f = desktopBitmap(id);
        ASSERT_TRUE(f.valid);
        const double foot = meanLuminance(f.pixels, 4, 73, 20, 74);
        const double gap = meanLuminance(f.pixels, 4, 71, 20, 72);
        EXPECT_GT(foot, gap + 25);
        int darkRows = 0;
        for (int y = 0; y < 74; ++y) {
            if (meanLuminance(f.pixels, 4, y, 20, y + 1) <
                0.5 * meanLuminance(f.pixels, 4, 73, 20, 74))
                ++darkRows;
        }
        EXPECT_GE(darkRows, 20);
        EXPECT_LE(darkRows, 30);
    }
}

// Lamp frames are copied into sockets of the dashboard: around the glass they must be the
// socket's own colour, so no seam shows at any of the places they are copied to.
TEST_F(SkinFiles, LampFramesFitTheirSocketsExactly)
{
    const BmpFile dashboard = desktopBitmap(108);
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
        const BmpFile lamp = desktopBitmap(p.id);
        ASSERT_TRUE(lamp.valid);
        for (int frame = 0; frame < p.frames; ++frame) {
            for (auto [dx, dy] :
                 {std::pair{0, 0}, {p.w - 1, 0}, {0, p.h - 1}, {p.w - 1, p.h - 1}}) {
                EXPECT_EQ(rgbOf(lamp.pixels.at(dx, frame * p.h + dy)),
                          rgbOf(dashboard.pixels.at(p.x + dx, p.y + dy)))
                    << "frame " << frame << " corner " << dx << "," << dy;
            }
        }
    }
}

// A change of the fix state repaints only (258,335,270,360), one column and one row short
// of the 13 x 26 lamp: that last column and row must look the same in every frame, or a
// stale edge of the previous frame would stay on screen.
TEST_F(SkinFiles, FixLampFramesAgreeOutsideTheRepaintedArea)
{
    const BmpFile f = desktopBitmap(126);
    ASSERT_TRUE(f.valid);
    for (int frame = 1; frame < 4; ++frame) {
        for (int y = 0; y < 26; ++y) {
            EXPECT_EQ(f.pixels.at(12, frame * 26 + y), f.pixels.at(12, y))
                << "frame " << frame << " row " << y;
        }
        for (int x = 0; x < 13; ++x) {
            EXPECT_EQ(f.pixels.at(x, frame * 26 + 25), f.pixels.at(x, 25))
                << "frame " << frame << " column " << x;
        }
    }
}

// Buttons are painted over the skin they stand on; their corners blend into it.
TEST_F(SkinFiles, ButtonCornersBlendWithTheSkinBelow)
{
    const BmpFile dashboard = desktopBitmap(108);
    const BmpFile signal = desktopBitmap(111);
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
        const BmpFile button = desktopBitmap(p.id);
        ASSERT_TRUE(button.valid);
        for (int frame = 0; frame < p.frames; ++frame) {
            for (auto [dx, dy] :
                 {std::pair{0, 0}, {p.w - 1, 0}, {0, p.h - 1}, {p.w - 1, p.h - 1}}) {
                EXPECT_LE(colourDistance(button.pixels.at(dx, frame * p.h + dy),
                                         p.below->at(p.x + dx, p.y + dy)),
                          12)
                    << "frame " << frame << " corner " << dx << "," << dy;
            }
        }
    }
    // The top strip is the window's flat background colour.
    for (int id : {103, 104, 105, 106, 107, 101}) {
        const BmpFile f = desktopBitmap(id);
        ASSERT_TRUE(f.valid);
        EXPECT_EQ(rgbOf(f.pixels.at(0, 0)), 0xE6E8EDu) << id;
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
    for (const Button& b : buttons) {
        const BmpFile f = desktopBitmap(b.id);
        ASSERT_TRUE(f.valid);
        for (int i = 0; i < b.frames; ++i) {
            for (int j = i + 1; j < b.frames; ++j) {
                int differing = 0;
                for (int y = 0; y < b.frameHeight; ++y) {
                    for (int x = 0; x < f.width; ++x) {
                        if (colourDistance(f.pixels.at(x, i * b.frameHeight + y),
                                           f.pixels.at(x, j * b.frameHeight + y)) > 30) {
                            ++differing;
                        }
                    }
                }
                EXPECT_GT(differing, f.width * b.frameHeight / 10)
                    << b.id << ": frames " << i << " and " << j;
            }
        }
    }
}

// Readout boxes under yellow text are dark; those under black text are light; the dial
// faces the white needles sweep are dark.
TEST_F(SkinFiles, ReadoutsContrastWithTheTextDrawnOnThem)
{
    const BmpFile f = desktopBitmap(108);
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
        const double l = meanLuminance(f.pixels, a.left + 2, a.top + 2, a.right - 2, a.bottom - 2);
        if (a.light) {
            EXPECT_GT(l, 150) << a.left << "," << a.top;
        } else {
            EXPECT_LT(l, 50) << a.left << "," << a.top;
        }
    }
    for (int centreX : {140, 368}) {
        // Between the hub and the scale, on both sides of the centre.
        EXPECT_LT(meanLuminance(f.pixels, centreX - 40, 137 - 4, centreX - 15, 137 + 4), 70)
            << centreX;
        EXPECT_LT(meanLuminance(f.pixels, centreX + 15, 137 - 4, centreX + 40, 137 + 4), 70)
            << centreX;
    }
}

// The sky grid is drawn where the program puts satellites of elevation 0, 30 and 60.
TEST_F(SkinFiles, SkyGridLinesPassWhereTheProgramPlacesSatellites)
{
    const BmpFile f = desktopBitmap(110);
    ASSERT_TRUE(f.valid);
    for (int elevation : {0, 30, 60}) {
        for (int azimuth : {0, 45, 90, 135, 180, 225, 270, 315}) {
            const int r = static_cast<int>((1.0 - elevation / 90.0) * 155);
            const double a = azimuth * M_PI / 180.0;
            const int x = static_cast<int>(std::sin(a) * r + 203);
            const double v = std::cos(a) * -r;
            const int y =
                static_cast<int>(v < 0 ? v * static_cast<double>(0.2f) + 100 : v * 0.5 + 100);
            int brightest = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx)
                    brightest = std::max<int>(brightest, blueOf(f.pixels.at(x + dx, y + dy)));
            }
            EXPECT_GT(brightest, 110)
                << "elevation " << elevation << " azimuth " << azimuth << " at " << x << "," << y;
        }
    }
    // Away from the grid the sky is dark.
    EXPECT_LT(meanLuminance(f.pixels, 0, 30, 398, 60), 40);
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

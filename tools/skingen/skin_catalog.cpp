#include "skin_catalog.h"

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bmp_file.h"
#include "desktop_art.h"
#include "desktop_theme.h"
#include "handheld_art.h"
#include "palette.h"
#include "preview_window.h"

namespace skingen {

std::string doubleSizeFileName(int resourceId)
{
    return "bmp" + std::to_string(resourceId) + "x2.bmp";
}

namespace {

bool isToolbarStrip(const SkinAsset& asset)
{
    return asset.program == Program::Handheld && asset.resourceId == 113;
}

std::vector<SkinAsset> listAssets()
{
    using P = Program;
    using E = Encoding;
    std::vector<SkinAsset> assets = {
        {P::Desktop, 101, E::Indexed8, 248, 32, 1, "bmp101.bmp", drawTitle, nullptr},
        {P::Desktop, 103, E::Indexed8, 86, 72, 3, "bmp103.bmp",
         [](int scale) { return drawMainButton("Exit", false, scale); }, nullptr},
        {P::Desktop, 104, E::Indexed8, 86, 72, 3, "bmp104.bmp",
         [](int scale) { return drawMainButton("Connect", true, scale); }, nullptr},
        {P::Desktop, 105, E::Indexed8, 86, 72, 3, "bmp105.bmp",
         [](int scale) { return drawMainButton("Help", false, scale); }, nullptr},
        {P::Desktop, 106, E::Indexed8, 22, 72, 3, "bmp106.bmp",
         [](int scale) { return drawCaptionButton(CaptionGlyph::Cross, scale); }, nullptr},
        {P::Desktop, 107, E::Indexed8, 22, 72, 3, "bmp107.bmp",
         [](int scale) { return drawCaptionButton(CaptionGlyph::Bar, scale); }, nullptr},
        {P::Desktop, 108, E::Rgb24, 800, 299, 1, "bmp108.bmp", drawDashboard, nullptr},
        {P::Desktop, 110, E::Rgb24, 398, 265, 1, "bmp110.bmp", drawTrackingBackground, nullptr},
        {P::Desktop, 111, E::Rgb24, 402, 265, 1, "bmp111.bmp", drawSignalBackground, nullptr},
        {P::Desktop, 115, E::Indexed8, 17, 64, 4, "bmp115.bmp", drawPauseButton, nullptr},
        {P::Desktop, 116, E::Rgb24, 24, 74, 1, "bmp116.bmp",
         [](int scale) { return drawSignalBar(theme::kTracked, scale); }, nullptr},
        {P::Desktop, 117, E::Rgb24, 24, 74, 1, "bmp117.bmp",
         [](int scale) { return drawSignalBar(theme::kUsed, scale); }, nullptr},
        {P::Desktop, 118, E::Rgb24, 24, 74, 1, "bmp118.bmp",
         [](int scale) { return drawSignalBar(theme::kNoSignal, scale); }, nullptr},
        {P::Desktop, 119, E::Indexed8, 40, 24, 1, "bmp119.bmp",
         [](int scale) { return drawSkyMarker(theme::kUsed, scale); }, nullptr},
        {P::Desktop, 120, E::Indexed8, 40, 24, 1, "bmp120.bmp",
         [](int scale) { return drawSkyMarker(theme::kNoSignal, scale); }, nullptr},
        {P::Desktop, 121, E::Indexed8, 40, 24, 1, "bmp121.bmp",
         [](int scale) { return drawSkyMarker(theme::kTracked, scale); }, nullptr},
        {P::Desktop, 123, E::Indexed8, 20, 57, 3, "bmp123.bmp", drawSetClockButton, nullptr},
        {P::Desktop, 124, E::Indexed8, 20, 40, 2, "bmp124.bmp",
         [](int scale) { return drawLed(theme::kNoSignal, scale); }, nullptr},
        {P::Desktop, 125, E::Indexed8, 20, 40, 2, "bmp125.bmp",
         [](int scale) { return drawLed(theme::kUsed, scale); }, nullptr},
        {P::Desktop, 126, E::Indexed8, 13, 104, 4, "bmp126.bmp", drawFixLamp, nullptr},
        {P::Desktop, 128, E::Indexed8, 28, 84, 3, "bmp128.bmp", drawHwResetButton, nullptr},
        {P::Desktop, 129, E::Indexed8, 86, 72, 3, "bmp129.bmp", drawDisconnectButton, nullptr},
        {P::Desktop, 130, E::Indexed8, 86, 72, 3, "bmp130.bmp",
         [](int scale) { return drawMainButton("Record", true, scale); }, nullptr},
        {P::Desktop, 114, E::Icon, 32, 32, 1, "icon114.ico", nullptr, drawDesktopIcon},
        {P::Handheld, 105, E::Indexed8, kLampWidth, kLampHeight, 1, "hh_bmp105.bmp",
         [](int) { return drawActivityLamp(true); }, nullptr},
        {P::Handheld, 106, E::Indexed8, kLampWidth, kLampHeight, 1, "hh_bmp106.bmp",
         [](int) { return drawActivityLamp(false); }, nullptr},
        {P::Handheld, 113, E::Indexed8, kToolbarImage * kToolbarImages, kToolbarImage, 1,
         "hh_bmp113.bmp", [](int) { return drawToolbarStrip(); }, nullptr},
        {P::Handheld, 101, E::Icon, 32, 32, 1, "hh_icon101.ico", nullptr, drawHandheldIcon},
    };
    // The desktop program shows its face at 1.5x or 2x on displays set to 150 % or 200 %
    // and copies these twins there; 8-bit pictures stay 8-bit to keep the program small.
    const std::size_t oneX = assets.size();
    for (std::size_t i = 0; i < oneX; ++i) {
        SkinAsset twin = assets[i];
        if (twin.program != P::Desktop || twin.encoding == E::Icon)
            continue;
        twin.resourceId += kDoubleSizeIdOffset;
        twin.width *= 2;
        twin.height *= 2;
        twin.fileName = doubleSizeFileName(assets[i].resourceId);
        twin.scale = 2;
        assets.push_back(twin);
    }
    return assets;
}

}  // namespace

const std::vector<SkinAsset>& skinAssets()
{
    static const std::vector<SkinAsset> assets = listAssets();
    return assets;
}

const char* programName(Program program)
{
    return program == Program::Desktop ? "desktop" : "handheld";
}

std::vector<RenderedAsset> renderSkin(Program program)
{
    std::vector<RenderedAsset> out;
    for (const SkinAsset& asset : skinAssets()) {
        if (asset.program != program)
            continue;
        RenderedAsset rendered{&asset, {}, {}};
        switch (asset.encoding) {
        case Encoding::Indexed8: {
            IndexedImage indexed = quantize(asset.drawBitmap(asset.scale));
            // The menu-bar strip goes through the toolbar's colour mapping.
            if (isToolbarStrip(asset))
                avoidToolbarMappedColours(indexed.palette);
            rendered.fileBytes = encodeBmp8(indexed);
            rendered.shown.push_back(expand(indexed));
            break;
        }
        case Encoding::Rgb24: {
            Image image = asset.drawBitmap(asset.scale);
            rendered.fileBytes = encodeBmp24(image);
            rendered.shown.push_back(std::move(image));
            break;
        }
        case Encoding::Icon: {
            rendered.shown = asset.drawIcon();
            rendered.fileBytes = encodeIco(rendered.shown);
            break;
        }
        }
        out.push_back(std::move(rendered));
    }
    return out;
}

std::string rcFragment(Program program)
{
    std::string text;
    text += "// Skin pictures of the ";
    text += programName(program);
    text += " program, drawn at build time by tools/skingen (this text is what\n"
            "// \"skingen --program ";
    text += programName(program);
    text += " --rc\" prints). The build puts the folder holding the drawn files on the\n"
            "// resource compiler's include path: pelorin_generate_skin() in "
            "cmake/PelorinSkin.cmake.\n";
    for (const SkinAsset& asset : skinAssets()) {
        if (asset.program != program || asset.encoding == Encoding::Icon)
            continue;
        char line[96];
        std::snprintf(line, sizeof line, "%d BITMAP \"%s\"\n", asset.resourceId,
                      asset.fileName.c_str());
        text += line;
    }
    for (const SkinAsset& asset : skinAssets()) {
        if (asset.program != program || asset.encoding != Encoding::Icon)
            continue;
        char line[96];
        std::snprintf(line, sizeof line, "%d ICON \"%s\"\n", asset.resourceId,
                      asset.fileName.c_str());
        text += line;
    }
    return text;
}

namespace {

bool makeDirectory(const std::string& directory, std::string* error)
{
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec) {
        *error = "cannot create " + directory + ": " + ec.message();
        return false;
    }
    return true;
}

bool writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                std::string* error)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool writePng(const Image& image, int scale, const std::filesystem::path& path, std::string* error)
{
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width * scale, image.height * scale);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height * scale; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < image.width * scale; ++x) {
            const uint32_t p = image.at(x / scale, y / scale);
            const uint32_t a = alphaOf(p);
            auto pre = [a](uint32_t c) {
                return (c * a + 127u) / 255u;
            };
            line[x] = (a << 24) | (pre(redOf(p)) << 16) | (pre(greenOf(p)) << 8) | pre(blueOf(p));
        }
    }
    cairo_surface_mark_dirty(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.string().c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace

bool writeSkin(Program program, const std::string& directory, std::string* error)
{
    if (!makeDirectory(directory, error))
        return false;
    for (const RenderedAsset& rendered : renderSkin(program)) {
        if (!writeBytes(std::filesystem::path(directory) / rendered.asset->fileName,
                        rendered.fileBytes, error)) {
            return false;
        }
    }
    return true;
}

bool writePreviews(Program program, const std::string& directory, std::string* error)
{
    if (!makeDirectory(directory, error))
        return false;
    const std::vector<RenderedAsset> assets = renderSkin(program);
    if (program == Program::Desktop) {
        const Image window = composeDesktopWindow(assets);
        const std::filesystem::path dir(directory);
        if (!writePng(window, 1, dir / "desktop_window.png", error) ||
            !writePng(composeDesktopWindow(assets, 2), 1, dir / "desktop_window_x2.png", error) ||
            !writePng(crop(window, 0, 301, 470, 299), 2, dir / "desktop_window_gauges_x2.png",
                      error) ||
            !writePng(crop(window, 470, 301, 330, 299), 2, dir / "desktop_window_status_x2.png",
                      error) ||
            !writePng(crop(window, 380, 0, 420, 300), 2, dir / "desktop_window_top_right_x2.png",
                      error) ||
            !writePng(crop(window, 0, 35, 398, 265), 2, dir / "desktop_window_sky_x2.png", error)) {
            return false;
        }
    }
    for (const RenderedAsset& rendered : assets) {
        for (const Image& image : rendered.shown) {
            const int scale = image.width <= 48    ? 6
                              : image.width <= 100 ? 4
                              : image.width < 300  ? 2
                                                   : 1;
            char name[80];
            std::snprintf(name, sizeof name, "%s_%d_%dx%d.png", programName(program),
                          rendered.asset->resourceId, image.width, image.height);
            if (!writePng(image, scale, std::filesystem::path(directory) / name, error))
                return false;
        }
    }
    return true;
}

}  // namespace skingen

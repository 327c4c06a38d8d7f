// Button faces: three frames each (normal, hovered, pressed), four for the log pause
// button (normal, hovered, pressed or paused, paused and hovered). Buttons that sit on the
// dashboard or the signal view are drawn over the very pixels they cover, so their
// corners blend with the skin around them.
#include <cmath>

#include "canvas.h"
#include "desktop_art.h"
#include "desktop_layout.h"
#include "desktop_theme.h"
#include "emblem.h"

namespace skingen {
namespace {

using namespace layout;

enum class State { Normal, Hovered, Pressed };
const State kStates[3] = {State::Normal, State::Hovered, State::Pressed};

constexpr Rgb kStrip = rgb(kStripRed, kStripGreen, kStripBlue);

// The light, glossy buttons of the top strip.
void stripButtonBody(cairo_t* cr, double w, double h, State state, bool danger)
{
    const double r = 5;
    // A soft shadow on the strip below the button.
    roundedRect(cr, 0.5, 1.5, w - 1, h - 2, r);
    setSource(cr, rgb(60, 70, 90), state == State::Pressed ? 0.10 : 0.22);
    cairo_fill(cr);
    Rgb top, bottom, border;
    switch (state) {
    case State::Normal:
        top = rgb(253, 253, 255);
        bottom = rgb(212, 217, 227);
        border = rgb(128, 138, 156);
        break;
    case State::Hovered:
        top = danger ? rgb(250, 120, 108) : rgb(238, 246, 255);
        bottom = danger ? rgb(200, 36, 30) : rgb(178, 206, 244);
        border = danger ? rgb(150, 24, 20) : rgb(62, 124, 204);
        break;
    case State::Pressed:
    default:
        top = rgb(168, 179, 197);
        bottom = rgb(210, 217, 229);
        border = rgb(84, 94, 114);
        break;
    }
    roundedRect(cr, 0.5, 0.5, w - 1, h - 2, r);
    fillVertical(cr, 0.5, h - 1.5, top, bottom, true);
    cairo_set_line_width(cr, 1);
    setSource(cr, border);
    cairo_stroke(cr);
    if (state == State::Pressed) {
        // Inner shadow along the top: the face is pushed in.
        cairo_save(cr);
        roundedRect(cr, 1, 1, w - 2, h - 3, r - 0.5);
        cairo_clip(cr);
        cairo_rectangle(cr, 0, 0, w, 4);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 1, 0, 5);
        addStop(g, 0, Rgb{0, 0, 0}, 0.28);
        addStop(g, 1, Rgb{0, 0, 0}, 0.0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_restore(cr);
    } else {
        roundedRect(cr, 1.5, 1.5, w - 3, (h - 2) / 2.0 - 1, r - 1);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 1.5, 0, h / 2.0);
        addStop(g, 0, Rgb{1, 1, 1}, 0.85);
        addStop(g, 1, Rgb{1, 1, 1}, 0.15);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

}  // namespace

namespace {

Image drawLampButton(const char* caption, bool statusLamp, bool lampAlwaysLit, double fontSize,
                     int scale)
{
    const int w = kMainButtonWidth, h = kMainButtonHeight;
    Canvas canvas(w, h * 3, scale);
    cairo_t* cr = canvas.cr();
    setSource(cr, kStrip);
    cairo_paint(cr);
    for (int frame = 0; frame < 3; ++frame) {
        const State state = kStates[frame];
        cairo_save(cr);
        cairo_translate(cr, 0, frame * h);
        stripButtonBody(cr, w, h, state, false);
        const double push = state == State::Pressed ? 1 : 0;
        double captionCentre = w / 2.0;
        if (statusLamp) {
            // Connect carries a lamp that is lit in its pressed frame, shown while connected.
            const bool lit = lampAlwaysLit || state == State::Pressed;
            lampDome(cr, 13 + push, 11 + push, 3.6, lit ? theme::kUsed : rgb(110, 120, 112), lit);
            captionCentre = lampAlwaysLit ? 52 : 49;
        }
        useFont(cr, Face::Bold, fontSize);
        textCentred(cr, caption, captionCentre + push, 11.5 + push, Rgb{1, 1, 1}, 0.75);
        textCentred(cr, caption, captionCentre + push, 10.5 + push,
                    state == State::Hovered ? rgb(16, 50, 110) : rgb(34, 42, 58));
        cairo_restore(cr);
    }
    return canvas.snapshot();
}

}  // namespace

Image drawMainButton(const char* caption, bool statusLamp, int scale)
{
    return drawLampButton(caption, statusLamp, false, 12, scale);
}

Image drawDisconnectButton(int scale)
{
    // The longer caption takes a size smaller to stay clear of the lamp.
    return drawLampButton("Disconnect", true, true, 10.5, scale);
}

Image drawCaptionButton(CaptionGlyph glyph, int scale)
{
    const int w = kCaptionButtonWidth, h = kCaptionButtonHeight;
    const bool danger = glyph == CaptionGlyph::Cross;
    Canvas canvas(w, h * 3, scale);
    cairo_t* cr = canvas.cr();
    setSource(cr, kStrip);
    cairo_paint(cr);
    for (int frame = 0; frame < 3; ++frame) {
        const State state = kStates[frame];
        cairo_save(cr);
        cairo_translate(cr, 0, frame * h);
        stripButtonBody(cr, w, h, state, danger);
        const double push = state == State::Pressed ? 1 : 0;
        const Rgb ink = danger && state == State::Hovered ? rgb(255, 255, 255) : rgb(40, 48, 64);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        if (glyph == CaptionGlyph::Cross) {
            cairo_set_line_width(cr, 2.2);
            cairo_move_to(cr, 7 + push, 7 + push);
            cairo_line_to(cr, 15 + push, 15 + push);
            cairo_move_to(cr, 15 + push, 7 + push);
            cairo_line_to(cr, 7 + push, 15 + push);
        } else {
            cairo_set_line_width(cr, 2.4);
            cairo_move_to(cr, 6.5 + push, 15 + push);
            cairo_line_to(cr, 15.5 + push, 15 + push);
        }
        setSource(cr, ink);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    return canvas.snapshot();
}

namespace {

// Repeats the skin under a button (its 1x box) once per frame, taken from the skin picture
// of the canvas's scale, so each frame starts on the real skin.
void pasteBackground(Canvas& canvas, const Image& skin, int left, int top, int frames)
{
    const int s = canvas.scale();
    const int w = canvas.width(), h = canvas.height() / frames;
    const Image patch = crop(skin, left * s, top * s, w * s, h * s);
    for (int frame = 0; frame < frames; ++frame)
        canvas.paste(patch, 0, frame * h);
}

}  // namespace

Image drawPauseButton(int scale)
{
    const int w = kPauseButton.width(), h = kPauseButton.height();
    Canvas canvas(w, h * 4, scale);
    cairo_t* cr = canvas.cr();
    pasteBackground(canvas, drawSignalBackground(scale), kPauseButton.left, kPauseButton.top, 4);
    for (int frame = 0; frame < 4; ++frame) {
        const bool hovered = frame == 1 || frame == 3;
        const bool down = frame >= 2;
        cairo_save(cr);
        cairo_translate(cr, 0, frame * h);
        roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
        if (down) {
            fillVertical(cr, 0, h, rgb(20, 24, 34), rgb(44, 50, 66), true);
        } else {
            fillVertical(cr, 0, h, hovered ? rgb(98, 114, 144) : rgb(70, 80, 102),
                         hovered ? rgb(54, 64, 86) : rgb(38, 44, 58), true);
        }
        cairo_set_line_width(cr, 1);
        setSource(cr, hovered ? rgb(120, 176, 240) : rgb(92, 106, 132));
        cairo_stroke(cr);
        const double push = down ? 0.5 : 0;
        const Rgb bars = down ? (hovered ? rgb(255, 214, 90) : rgb(255, 184, 40))
                              : (hovered ? rgb(240, 246, 255) : rgb(196, 206, 224));
        if (down) {
            cairo_pattern_t* glow =
                cairo_pattern_create_radial(w / 2.0, h / 2.0, 1, w / 2.0, h / 2.0, 8);
            addStop(glow, 0, bars, 0.45);
            addStop(glow, 1, bars, 0.0);
            roundedRect(cr, 1, 1, w - 2, h - 2, 2.5);
            cairo_set_source(cr, glow);
            cairo_fill(cr);
            cairo_pattern_destroy(glow);
        }
        roundedRect(cr, 5 + push, 4 + push, 2.6, 8, 0.8);
        roundedRect(cr, 9.4 + push, 4 + push, 2.6, 8, 0.8);
        setSource(cr, bars);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    return canvas.snapshot();
}

Image drawSetClockButton(int scale)
{
    const Box& b = kSetClockButton;
    const int w = b.width(), h = b.height();
    Canvas canvas(w, h * 3, scale);
    cairo_t* cr = canvas.cr();
    pasteBackground(canvas, drawDashboard(scale), b.left, b.top, 3);
    for (int frame = 0; frame < 3; ++frame) {
        const State state = kStates[frame];
        cairo_save(cr);
        cairo_translate(cr, 0, frame * h);
        roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 4);
        if (state == State::Pressed) {
            fillVertical(cr, 0, h, rgb(40, 44, 52), rgb(78, 84, 96), true);
        } else if (state == State::Hovered) {
            fillVertical(cr, 0, h, rgb(128, 138, 156), rgb(70, 76, 90), true);
        } else {
            fillVertical(cr, 0, h, rgb(102, 109, 122), rgb(56, 60, 70), true);
        }
        cairo_set_line_width(cr, 1);
        setSource(cr, state == State::Hovered ? rgb(110, 180, 245) : rgb(16, 17, 20));
        cairo_stroke(cr);
        const double push = state == State::Pressed ? 1 : 0;
        const double cx = w / 2.0 + push * 0.5, cy = h / 2.0 + push * 0.5;
        cairo_arc(cr, cx, cy, 6, 0, 2 * M_PI);
        cairo_pattern_t* face = cairo_pattern_create_radial(cx - 2, cy - 2, 0.5, cx, cy, 6);
        addStop(face, 0, rgb(255, 255, 255));
        addStop(face, 1, state == State::Hovered ? rgb(214, 230, 250) : rgb(196, 202, 212));
        cairo_set_source(cr, face);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(face);
        cairo_set_line_width(cr, 1);
        setSource(cr, rgb(30, 34, 42));
        cairo_stroke(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 1.3);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx, cy - 4);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + 3, cy + 1);
        setSource(cr, rgb(30, 34, 42));
        cairo_stroke(cr);
        cairo_arc(cr, cx, cy, 0.9, 0, 2 * M_PI);
        setSource(cr, rgb(220, 50, 40));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    return canvas.snapshot();
}

Image drawHwResetButton(int scale)
{
    const Box& b = kHwResetButton;
    const int w = b.width(), h = b.height();
    Canvas canvas(w, h * 3, scale);
    cairo_t* cr = canvas.cr();
    pasteBackground(canvas, drawDashboard(scale), b.left, b.top, 3);
    for (int frame = 0; frame < 3; ++frame) {
        const State state = kStates[frame];
        cairo_save(cr);
        cairo_translate(cr, 0, frame * h);
        const double cx = w / 2.0, cy = h / 2.0;
        chromeRing(cr, cx, cy, 10.2, 13.6);
        const double push = state == State::Pressed ? 0.7 : 0;
        Rgb hi = rgb(255, 120, 104), lo = rgb(150, 18, 16);
        if (state == State::Hovered) {
            hi = rgb(255, 160, 140);
            lo = rgb(196, 34, 26);
        } else if (state == State::Pressed) {
            hi = rgb(200, 60, 50);
            lo = rgb(100, 10, 8);
        }
        cairo_arc(cr, cx, cy, 10.2, 0, 2 * M_PI);
        setSource(cr, rgb(20, 4, 4));
        cairo_fill(cr);
        cairo_pattern_t* cap =
            cairo_pattern_create_radial(cx - 3, cy - 3.5 + push, 1, cx, cy + push, 9.6);
        addStop(cap, 0, hi);
        addStop(cap, 1, lo);
        cairo_arc(cr, cx, cy + push, state == State::Pressed ? 9.0 : 9.4, 0, 2 * M_PI);
        cairo_set_source(cr, cap);
        cairo_fill(cr);
        cairo_pattern_destroy(cap);
        if (state == State::Hovered) {
            cairo_arc(cr, cx, cy, 12, 0, 2 * M_PI);
            cairo_set_line_width(cr, 1.2);
            setSource(cr, rgb(255, 140, 110), 0.55);
            cairo_stroke(cr);
        }
        // A restart arrow on the cap.
        const double ay = cy + push;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 1.7);
        cairo_arc(cr, cx, ay, 4.6, -M_PI / 2 + 0.55, -M_PI / 2 + 2 * M_PI - 0.35);
        setSource(cr, Rgb{1, 1, 1}, state == State::Pressed ? 0.7 : 0.92);
        cairo_stroke(cr);
        const double tipAngle = -M_PI / 2 - 0.35;
        const double tx = cx + std::cos(tipAngle) * 4.6, ty = ay + std::sin(tipAngle) * 4.6;
        cairo_move_to(cr, tx + 3.0, ty);
        cairo_line_to(cr, tx - 0.8, ty - 2.6);
        cairo_line_to(cr, tx - 0.4, ty + 2.4);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    return canvas.snapshot();
}

Image drawTitle(int scale)
{
    Canvas canvas(248, 32, scale);
    cairo_t* cr = canvas.cr();
    setSource(cr, kStrip);
    cairo_paint(cr);
    drawEmblem(cr, 17, 16, 10.5, rgb(255, 186, 48));
    useFont(cr, Face::Regular, 18);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "Tarsel ", &e);
    const double x = 38;
    textLeft(cr, "Tarsel ", x, 12.5, rgb(96, 110, 134));
    useFont(cr, Face::Bold, 18);
    textLeft(cr, "Pelorin", x + e.x_advance, 12.5, rgb(20, 44, 96));
    useFont(cr, Face::CondensedBold, 8);
    textLeft(cr, "G P S   R E C E I V E R   M O N I T O R", x + 1, 26.5, rgb(110, 124, 148));
    return canvas.snapshot();
}

std::vector<Image> drawDesktopIcon()
{
    return drawEmblemIcon(rgb(40, 60, 110), rgb(10, 18, 44), rgb(255, 186, 48));
}

}  // namespace skingen

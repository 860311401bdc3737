// tolvaneimages: draws the named images of TolvaneMac's own windows into a folder: the status item's icon,
// the backgrounds of the two recognition panels and of the instruction guide, the function buttons'
// backgrounds and icons (the limited-mode panel's close icon among them), the edit buttons' icons, the
// full/half shape marks, the symbol keyboard's scroll mark, the learn-string writing box and the two
// calibration tips. One style throughout: white line icons over the panel's teal ("63c1cf", pressed
// "189eb2"). "_n" is an image's normal look, "_d" its pressed one.
//
// Button images are drawn at twice the size they are shown at (the buttons shrink them to fit), as the
// edit buttons' discs are twice the button's size; the calibration tips are BMP files, as their names say.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "cairo_png/cairo_png.h"
#include "toolcli/command_line.h"

namespace {

using cairo_png::colour;
using cairo_png::Rgb;
using Painter = std::function<void(cairo_t*, double w, double h)>;

const Rgb kTeal{0x63 / 255.0, 0xc1 / 255.0, 0xcf / 255.0},
    kTealPressed{0x18 / 255.0, 0x9e / 255.0, 0xb2 / 255.0}, kWhite{1, 1, 1}, kPale{0.91, 0.97, 0.98},
    kPaleDeep{0.78, 0.92, 0.94}, kInk{0.12, 0.36, 0.44}, kRed{0.86, 0.16, 0.16}, kPad{0.22, 0.25, 0.28},
    kPadSurface{0.93, 0.95, 0.96};

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void verticalGradient(cairo_t* cr, double w, double h, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A panel's background: pale teal, with a deeper band along the bottom where its function buttons sit.
Painter panelBackground(double bandHeight) {
    return [=](cairo_t* cr, double w, double h) {
        verticalGradient(cr, w, h, kPale, kPaleDeep);
        colour(cr, kTeal);
        cairo_set_source_rgba(cr, kTeal.r, kTeal.g, kTeal.b, 0.35);
        cairo_rectangle(cr, 0, h - bandHeight, w, bandHeight);
        cairo_fill(cr);
        colour(cr, kTeal);
        cairo_rectangle(cr, 0, h - bandHeight, w, 2);
        cairo_fill(cr);
    };
}

// The instruction guide: a writing pad with its pen above the guide's texts.
Painter guideBackground() {
    return [](cairo_t* cr, double w, double h) {
        verticalGradient(cr, w, h, kPale, kPaleDeep);
        const double x = w * 0.3, y = h * 0.1, pw = w * 0.4, ph = h * 0.42;
        colour(cr, kPad);
        roundedRect(cr, x, y, pw, ph, 8);
        cairo_fill(cr);
        colour(cr, kPadSurface);
        roundedRect(cr, x + 10, y + 10, pw - 20, ph - 20, 4);
        cairo_fill(cr);
        colour(cr, kInk);
        cairo_set_line_width(cr, 2.5);
        cairo_move_to(cr, x + 24, y + ph * 0.62);
        cairo_curve_to(cr, x + 40, y + ph * 0.2, x + 56, y + ph * 0.9, x + 72, y + ph * 0.45);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 6);
        cairo_move_to(cr, x + pw * 0.62, y + ph * 0.78);
        cairo_line_to(cr, x + pw * 0.95, y + ph * 0.15);
        cairo_stroke(cr);
    };
}

// The learn-string writing box's background: a pale square with its centre lines dashed, where one
// character is written.
Painter writingBox() {
    return [](cairo_t* cr, double w, double h) {
        colour(cr, kPale);
        cairo_paint(cr);
        colour(cr, kPaleDeep);
        cairo_set_line_width(cr, 4);
        cairo_rectangle(cr, 2, 2, w - 4, h - 4);
        cairo_stroke(cr);
        const double dash[] = {8, 6};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, w / 2, 8);
        cairo_line_to(cr, w / 2, h - 8);
        cairo_move_to(cr, 8, h / 2);
        cairo_line_to(cr, w - 8, h / 2);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    };
}

// A function button's background: a rounded bar.
Painter functionBackground(Rgb fill) {
    return [=](cairo_t* cr, double w, double h) {
        colour(cr, fill);
        roundedRect(cr, 2, 2, w - 4, h - 4, h * 0.28);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_set_line_width(cr, 2);
        roundedRect(cr, 4, 4, w - 8, h - 8, h * 0.24);
        cairo_stroke(cr);
    };
}

// Line icons: drawn in white on a square of side s, line width s / 12.
using Icon = std::function<void(cairo_t*, double s)>;

Painter icon(const Icon& draw, Rgb c = kWhite) {
    return [=](cairo_t* cr, double w, double) {
        colour(cr, c);
        cairo_set_line_width(cr, w / 12);
        draw(cr, w);
    };
}

// A word in a box, crossed out.
void deleteWord(cairo_t* cr, double s) {
    roundedRect(cr, s * 0.12, s * 0.28, s * 0.76, s * 0.44, s * 0.08);
    cairo_stroke(cr);
    cairo_move_to(cr, s * 0.36, s * 0.38);
    cairo_line_to(cr, s * 0.64, s * 0.62);
    cairo_move_to(cr, s * 0.64, s * 0.38);
    cairo_line_to(cr, s * 0.36, s * 0.62);
    cairo_stroke(cr);
}

// The open box of a space.
void space(cairo_t* cr, double s) {
    cairo_move_to(cr, s * 0.14, s * 0.42);
    cairo_line_to(cr, s * 0.14, s * 0.66);
    cairo_line_to(cr, s * 0.86, s * 0.66);
    cairo_line_to(cr, s * 0.86, s * 0.42);
    cairo_stroke(cr);
}

// A key pointing left with a cross in it.
void backspace(cairo_t* cr, double s) {
    cairo_move_to(cr, s * 0.10, s * 0.5);
    cairo_line_to(cr, s * 0.32, s * 0.26);
    cairo_line_to(cr, s * 0.88, s * 0.26);
    cairo_line_to(cr, s * 0.88, s * 0.74);
    cairo_line_to(cr, s * 0.32, s * 0.74);
    cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_move_to(cr, s * 0.48, s * 0.4);
    cairo_line_to(cr, s * 0.68, s * 0.6);
    cairo_move_to(cr, s * 0.68, s * 0.4);
    cairo_line_to(cr, s * 0.48, s * 0.6);
    cairo_stroke(cr);
}

void arrowHead(cairo_t* cr, double x, double y, double dx, double dy, double size) {
    // The head of an arrow that points along (dx, dy) with its tip at (x, y).
    double len = std::hypot(dx, dy);
    dx /= len;
    dy /= len;
    cairo_move_to(cr, x - size * (dx + dy), y - size * (dy - dx));
    cairo_line_to(cr, x, y);
    cairo_line_to(cr, x - size * (dx - dy), y - size * (dy + dx));
    cairo_stroke(cr);
}

// The return arrow of a line feed.
void lineFeed(cairo_t* cr, double s) {
    cairo_move_to(cr, s * 0.80, s * 0.22);
    cairo_line_to(cr, s * 0.80, s * 0.60);
    cairo_line_to(cr, s * 0.20, s * 0.60);
    cairo_stroke(cr);
    arrowHead(cr, s * 0.20, s * 0.60, -1, 0, s * 0.14);
}

// An eraser over a stroke of ink.
void eraser(cairo_t* cr, double s) {
    cairo_save(cr);
    cairo_translate(cr, s * 0.5, s * 0.44);
    cairo_rotate(cr, -M_PI / 4);
    roundedRect(cr, -s * 0.32, -s * 0.15, s * 0.64, s * 0.30, s * 0.05);
    cairo_stroke(cr);
    cairo_move_to(cr, -s * 0.08, -s * 0.15);
    cairo_line_to(cr, -s * 0.08, s * 0.15);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_move_to(cr, s * 0.16, s * 0.86);
    cairo_line_to(cr, s * 0.84, s * 0.86);
    cairo_stroke(cr);
}

// Text leaving the panel for the window in front: an arrow into a window frame.
void sendOut(cairo_t* cr, double s) {
    roundedRect(cr, s * 0.44, s * 0.2, s * 0.44, s * 0.6, s * 0.06);
    cairo_stroke(cr);
    cairo_move_to(cr, s * 0.10, s * 0.5);
    cairo_line_to(cr, s * 0.66, s * 0.5);
    cairo_stroke(cr);
    arrowHead(cr, s * 0.66, s * 0.5, 1, 0, s * 0.14);
}

// Two windows (or one) and the arrows between them: switching to another panel.
void switchPanels(cairo_t* cr, double s, bool single) {
    roundedRect(cr, s * 0.10, s * 0.14, s * 0.38, s * 0.38, s * 0.05);
    cairo_stroke(cr);
    if (!single) {
        roundedRect(cr, s * 0.52, s * 0.48, s * 0.38, s * 0.38, s * 0.05);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, s * 0.60, s * 0.18);
    cairo_curve_to(cr, s * 0.80, s * 0.18, s * 0.84, s * 0.26, s * 0.84, s * 0.38);
    cairo_stroke(cr);
    arrowHead(cr, s * 0.84, s * 0.40, 0, 1, s * 0.10);
    cairo_move_to(cr, s * 0.42, s * 0.84);
    cairo_curve_to(cr, s * 0.22, s * 0.84, s * 0.16, s * 0.76, s * 0.16, s * 0.64);
    cairo_stroke(cr);
    arrowHead(cr, s * 0.16, s * 0.62, 0, -1, s * 0.10);
}

// A cross: closing the panel.
void closePanel(cairo_t* cr, double s) {
    cairo_move_to(cr, s * 0.28, s * 0.28);
    cairo_line_to(cr, s * 0.72, s * 0.72);
    cairo_move_to(cr, s * 0.72, s * 0.28);
    cairo_line_to(cr, s * 0.28, s * 0.72);
    cairo_stroke(cr);
}

// A full- or half-width mark: the character in a pill, as wide as the button it sits on.
Painter shapeMark(const char* character) {
    return [=](cairo_t* cr, double w, double h) {
        colour(cr, kTeal);
        roundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
        cairo_fill(cr);
        colour(cr, kWhite);
        cairo_select_font_face(cr, "Noto Sans CJK JP", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, h * 0.62);
        cairo_text_extents_t e;
        cairo_text_extents(cr, character, &e);
        cairo_move_to(cr, (w - e.width) / 2 - e.x_bearing, (h - e.height) / 2 - e.y_bearing);
        cairo_show_text(cr, character);
    };
}

// The symbol keyboard's scroll mark: a triangle pointing down.
Painter scrollTriangle(Rgb c) {
    return [=](cairo_t* cr, double s, double) {
        colour(cr, c);
        cairo_move_to(cr, s * 0.2, s * 0.32);
        cairo_line_to(cr, s * 0.8, s * 0.32);
        cairo_line_to(cr, s * 0.5, s * 0.74);
        cairo_close_path(cr);
        cairo_fill(cr);
    };
}

// The application's icon: a pen writing on a teal tile.
Painter applicationIcon() {
    return [](cairo_t* cr, double s, double) {
        colour(cr, kTealPressed);
        roundedRect(cr, s * 0.04, s * 0.04, s * 0.92, s * 0.92, s * 0.2);
        cairo_fill(cr);
        colour(cr, kWhite);
        cairo_set_line_width(cr, s / 12);
        cairo_move_to(cr, s * 0.18, s * 0.80);
        cairo_curve_to(cr, s * 0.30, s * 0.60, s * 0.42, s * 0.86, s * 0.54, s * 0.70);
        cairo_stroke(cr);
        cairo_move_to(cr, s * 0.52, s * 0.62);
        cairo_line_to(cr, s * 0.78, s * 0.22);
        cairo_set_line_width(cr, s / 7);
        cairo_stroke(cr);
    };
}

// A calibration tip: the pad seen from above with the red point to tap in one corner of its writing area.
Painter calibrationTip(bool lowerRight) {
    return [=](cairo_t* cr, double w, double h) {
        colour(cr, kWhite);
        cairo_paint(cr);
        const double x = w * 0.12, y = h * 0.1, pw = w * 0.76, ph = h * 0.8;
        colour(cr, kPad);
        roundedRect(cr, x, y, pw, ph, 14);
        cairo_fill(cr);
        const double ax = x + 22, ay = y + 22, aw = pw - 44, ah = ph - 44;
        colour(cr, kPadSurface);
        cairo_rectangle(cr, ax, ay, aw, ah);
        cairo_fill(cr);
        const double px = lowerRight ? ax + aw - 14 : ax + 14, py = lowerRight ? ay + ah - 14 : ay + 14;
        colour(cr, kRed);
        cairo_arc(cr, px, py, 7, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_line_width(cr, 2);
        cairo_arc(cr, px, py, 13, 0, 2 * M_PI);
        cairo_stroke(cr);
        // The pen comes in from the middle of the writing area towards the point.
        colour(cr, kInk);
        const double mx = ax + aw / 2, my = ay + ah / 2;
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, mx, my);
        cairo_line_to(cr, px + (mx - px) * 0.25, py + (my - py) * 0.25);
        cairo_stroke(cr);
        arrowHead(cr, px + (mx - px) * 0.25, py + (my - py) * 0.25, px - mx, py - my, 10);
    };
}

bool writeImage(const std::string& dir, const std::string& name, int w, int h, const Painter& paint) {
    return cairo_png::writePng("tolvaneimages", dir, name, w, h, [&](cairo_t* cr) { paint(cr, w, h); });
}

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// An opaque picture as an uncompressed 24-bit BMP file (rows bottom first, each padded to 4 bytes).
bool writeBmp(const std::string& dir, const std::string& file, int w, int h, const Painter& paint) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    paint(cr, w, h);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const int rowBytes = (w * 3 + 3) & ~3;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, static_cast<std::uint32_t>(54 + rowBytes * h));
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(w));
    put32(out, static_cast<std::uint32_t>(h));
    put16(out, 1);
    put16(out, 24);
    for (int i = 0; i < 6; ++i)
        put32(out, i == 1 ? static_cast<std::uint32_t>(rowBytes * h) : 0);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t px;
            std::memcpy(&px, data + y * stride + x * 4, 4);
            out.push_back(static_cast<std::uint8_t>(px));
            out.push_back(static_cast<std::uint8_t>(px >> 8));
            out.push_back(static_cast<std::uint8_t>(px >> 16));
        }
        out.resize(out.size() + (rowBytes - w * 3), 0);
    }
    cairo_surface_destroy(surface);
    const std::string path = dir + "/" + file;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) std::fprintf(stderr, "tolvaneimages: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    toolcli::CommandLine line("tolvaneimages",
                              "usage: tolvaneimages DIR   draws TolvaneMac's images into DIR\n");
    if (auto status = line.parse(argc, argv, std::cout, std::cerr)) return *status;
    if (line.arguments().size() != 1) return line.error(std::cerr, "one DIR is needed");
    const std::string dir = line.arguments()[0];
    struct Named {
        const char* name;
        int width, height;
        Painter paint;
    };
    const Named images[] = {
        // The panels' backgrounds at their panels' sizes (they are scaled to the frame).
        {"bg_2-手寫介面", 560, 250, panelBackground(54)},
        {"bg_9-限時書寫模式", 300, 120, panelBackground(58)},
        {"ReminderPanel", 360, 200, guideBackground()},
        // The learn-string manager's writing box (260 points square).
        {"b", 260, 260, writingBox()},
        // The function buttons (120 x 38 points) and their icons.
        {"bg_main-function_middle_n", 240, 76, functionBackground(kTeal)},
        {"bg_main-function_middle_d", 240, 76, functionBackground(kTealPressed)},
        {"bg_main-function_R01_n", 240, 76, functionBackground(kTeal)},
        {"bg_main-function_R01_d", 240, 76, functionBackground(kTealPressed)},
        {"bg_main-function_R02_n", 240, 76, functionBackground(kTeal)},
        {"bg_main-function_R02_d", 240, 76, functionBackground(kTealPressed)},
        {"bg_main-function_R03_n", 240, 76, functionBackground(kTeal)},
        {"bg_main-function_R03_d", 240, 76, functionBackground(kTealPressed)},
        {"ic_手寫_清除所有筆跡", 56, 56, icon(eraser)},
        {"ic_手寫_匯出至Active-AP", 56, 56, icon(sendOut)},
        {"ic_手寫_手寫辨識&查字典切換", 56, 56,
         icon([](cairo_t* cr, double s) { switchPanels(cr, s, false); })},
        {"ic_close-panel", 56, 56, icon(closePanel)},
        {"ic_手寫_手寫辨識&查字典切換(單選)", 56, 56,
         icon([](cairo_t* cr, double s) { switchPanels(cr, s, true); })},
        // The edit buttons' icons, over discs twice the buttons' 36 points.
        {"ic_delete", 40, 40, icon(deleteWord)},
        {"ic_space", 40, 40, icon(space)},
        {"ic_backspace", 40, 40, icon(backspace)},
        {"ic_wrap", 40, 40, icon(lineFeed)},
        // The full/half shape button (80 x 32 points) and the symbol keyboard's scroll button (halved).
        {"ic_全_n", 160, 64, shapeMark("全")},
        {"ic_半_n", 160, 64, shapeMark("半")},
        {"ic_scroll-triangle_n", 40, 40, scrollTriangle(kTeal)},
        {"ic_scroll-triangle_d", 40, 40, scrollTriangle(kTealPressed)},
    };
    bool ok = true;
    for (const Named& image : images)
        ok = writeImage(dir, image.name, image.width, image.height, image.paint) && ok;
    // The status item's image keeps the name the application asks for; image files are read by their
    // signature, so it is a PNG.
    ok = writeImage(dir, "main", 64, 64, applicationIcon()) && ok;
    const std::string png = dir + "/main.png", ico = dir + "/main.ico";
    if (ok && std::rename(png.c_str(), ico.c_str()) != 0) {
        std::fprintf(stderr, "tolvaneimages: cannot write %s\n", ico.c_str());
        ok = false;
    }
    ok = writeBmp(dir, "Calibration_0.bmp", 440, 240, calibrationTip(false)) && ok;
    ok = writeBmp(dir, "Calibration_1.bmp", 440, 240, calibrationTip(true)) && ok;
    return ok ? 0 : 1;
}

// dictimages: draws the named images of the handwriting-dictionary window as PNG files into a folder: the
// window's background, the swap icon, the pronounce icon ("ic_invite-people": a speaker giving out sound),
// the web-search icons (Google, Baidu, Wikipedia, YouTube, Soku), the limited and unlimited mode marks and
// the switch-mode marks. "_n" is an image's normal
// look, "_d" its pressed one, "_a" its active one.
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

#include "cairo_png/cairo_png.h"
#include "toolcli/command_line.h"

namespace {

using Painter = std::function<void(cairo_t*, double w, double h)>;

using cairo_png::colour;
using cairo_png::Rgb;

const Rgb kInk{0.12, 0.36, 0.44}, kPressedInk{0.05, 0.22, 0.28}, kWhite{1, 1, 1}, kRed{0.80, 0.15, 0.15},
    kBlue{0.20, 0.40, 0.85}, kGrey{0.35, 0.35, 0.35};

bool writeImage(const std::string& dir, const std::string& name, int w, int h, const Painter& paint) {
    return cairo_png::writePng("dictimages", dir, name, w, h, [&](cairo_t* cr) { paint(cr, w, h); });
}

// A short text centred in the square, bold.
Painter letters(const char* text, Rgb c, double scale = 0.55) {
    return [=](cairo_t* cr, double s, double) {
        colour(cr, c);
        cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, s * scale);
        cairo_text_extents_t e;
        cairo_text_extents(cr, text, &e);
        cairo_move_to(cr, (s - e.width) / 2 - e.x_bearing, (s - e.height) / 2 - e.y_bearing);
        cairo_show_text(cr, text);
    };
}

// The sign of the unlimited mode, drawn as a line (a lemniscate), so no font needs to hold it.
Painter infinity(Rgb c) {
    return [=](cairo_t* cr, double s, double) {
        colour(cr, c);
        cairo_set_line_width(cr, s / 11);
        const double a = s * 0.36, cx = s / 2, cy = s / 2;
        for (int i = 0; i <= 96; ++i) {
            const double t = 2 * M_PI * i / 96, d = 1 + std::sin(t) * std::sin(t);
            const double x = cx + a * std::cos(t) / d, y = cy + a * std::sin(t) * std::cos(t) / d;
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        cairo_stroke(cr);
    };
}

void arrow(cairo_t* cr, double x0, double x1, double y, double head) {
    cairo_move_to(cr, x0, y);
    cairo_line_to(cr, x1, y);
    double d = x1 > x0 ? -head : head;
    cairo_move_to(cr, x1 + d, y - head);
    cairo_line_to(cr, x1, y);
    cairo_line_to(cr, x1 + d, y + head);
    cairo_stroke(cr);
}

Painter swapArrows(Rgb c) {
    return [=](cairo_t* cr, double s, double) {
        colour(cr, c);
        cairo_set_line_width(cr, s / 12);
        arrow(cr, s * 0.2, s * 0.8, s * 0.36, s * 0.12);
        arrow(cr, s * 0.8, s * 0.2, s * 0.64, s * 0.12);
    };
}

Painter playButton(Rgb box, Rgb mark) {
    return [=](cairo_t* cr, double s, double) {
        colour(cr, box);
        cairo_rectangle(cr, s * 0.16, s * 0.26, s * 0.68, s * 0.48);
        cairo_fill(cr);
        colour(cr, mark);
        cairo_move_to(cr, s * 0.43, s * 0.36);
        cairo_line_to(cr, s * 0.62, s * 0.5);
        cairo_line_to(cr, s * 0.43, s * 0.64);
        cairo_close_path(cr);
        cairo_fill(cr);
    };
}

// A pen over a page; the single-choice form has one page, the other two overlapping.
Painter switchMode(Rgb c, bool single) {
    return [=](cairo_t* cr, double s, double) {
        colour(cr, c);
        cairo_set_line_width(cr, s / 16);
        if (!single) {
            cairo_rectangle(cr, s * 0.30, s * 0.14, s * 0.50, s * 0.56);
            cairo_stroke(cr);
        }
        cairo_rectangle(cr, s * 0.18, s * 0.28, s * 0.50, s * 0.58);
        cairo_stroke(cr);
        cairo_move_to(cr, s * 0.28, s * 0.74);
        cairo_line_to(cr, s * 0.58, s * 0.42);
        cairo_stroke(cr);
    };
}

// A speaker giving out sound: what the pronounce button does.
Painter speaker(Rgb c) {
    return [=](cairo_t* cr, double s, double) {
        colour(cr, c);
        cairo_move_to(cr, s * 0.14, s * 0.40);
        cairo_line_to(cr, s * 0.28, s * 0.40);
        cairo_line_to(cr, s * 0.48, s * 0.22);
        cairo_line_to(cr, s * 0.48, s * 0.78);
        cairo_line_to(cr, s * 0.28, s * 0.60);
        cairo_line_to(cr, s * 0.14, s * 0.60);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_line_width(cr, s / 16);
        for (int i = 1; i <= 3; ++i) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, s * 0.48, s * 0.5, s * (0.08 + 0.11 * i), -M_PI / 4, M_PI / 4);
        }
        cairo_stroke(cr);
    };
}

Painter background() {
    return [](cairo_t* cr, double w, double h) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.86, 0.95, 0.97);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.70, 0.86, 0.90);
        cairo_set_source(cr, p);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    };
}

}  // namespace

int main(int argc, char** argv) {
    toolcli::CommandLine line("dictimages",
                              "usage: dictimages DIR   draws the dictionary window's images into DIR\n");
    if (auto status = line.parse(argc, argv, std::cout, std::cerr)) return *status;
    if (line.arguments().size() != 1) return line.error(std::cerr, "one DIR is needed");
    const std::string dir = line.arguments()[0];
    struct Named {
        const char* name;
        Painter paint;
    };
    const Named icons[] = {
        {"ic_dic_switch-lang", swapArrows(kWhite)},
        {"ic_invite-people", speaker(kWhite)},
        {"ic_dic_wiki_n", letters("W", kGrey)},
        {"ic_dic_wiki_d", letters("W", kPressedInk)},
        {"ic_dic_google_n", letters("G", kBlue)},
        {"ic_dic_google_d", letters("G", kPressedInk)},
        {"ic_dic_baidu_n", letters("du", kBlue, 0.45)},
        {"ic_dic_baidu_d", letters("du", kPressedInk, 0.45)},
        {"ic_dic_youtube_n", playButton(kRed, kWhite)},
        {"ic_dic_youtube_d", playButton(kPressedInk, kWhite)},
        {"ic_dic_soku_n", playButton(kBlue, kWhite)},
        {"ic_dic_soku_d", playButton(kPressedInk, kWhite)},
        {"ic_limited-mode_a", letters("1", kInk)},
        {"ic_limited-mode_d", letters("1", kPressedInk)},
        {"ic_unlimited-mode_a", infinity(kInk)},
        {"ic_unlimited-mode_d", infinity(kPressedInk)},
        {"ic_手寫辨識&查字典切換_n", switchMode(kInk, false)},
        {"ic_手寫辨識&查字典切換_d", switchMode(kPressedInk, false)},
        {"ic_手寫辨識&查字典切換(單選)_n", switchMode(kInk, true)},
        {"ic_手寫辨識&查字典切換(單選)_d", switchMode(kPressedInk, true)},
    };
    bool ok = writeImage(dir, "bg_手寫查字典", 380, 280, background());
    for (const Named& icon : icons)
        ok = writeImage(dir, icon.name, 60, 60, icon.paint) && ok;
    return ok ? 0 : 1;
}

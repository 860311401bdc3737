// memoimages: draws the named images of the memo application's windows as PNG files into a folder: fold
// and unfold marks, the edit pencil, pin, alarm clock, archive box, text and location marks, the page and
// zoom buttons, and the page-count badges "ic_multi-page-01" to "ic_multi-page-99"; and, in the folder
// QZCalendarSetting, the calendar editor's location and invite marks; and the program's icon, notewell-icon.
// "_n" is an image's normal look, "_d" its pressed one, "_a" its active (on) one.
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

#include "cairo_png/cairo_png.h"
#include "toolcli/command_line.h"

namespace {

using Painter = std::function<void(cairo_t*, double size)>;

using cairo_png::colour;
using cairo_png::Rgb;

const Rgb kNormal{0.38, 0.62, 0.78}, kPressed{0.24, 0.45, 0.60}, kActive{0.90, 0.45, 0.20},
    kGrey{0.60, 0.60, 0.60}, kToolBar{1, 1, 1}, kToolBarPressed{0.78, 0.90, 0.92};

bool writeImage(const std::string& dir, const std::string& name, int size, const Painter& paint) {
    return cairo_png::writePng("memoimages", dir, name, size, size, [&](cairo_t* cr) {
        cairo_set_line_width(cr, size / 12.0);
        paint(cr, size);
    });
}

Painter triangle(Rgb c, bool down) {
    return [=](cairo_t* cr, double s) {
        colour(cr, c);
        if (down) {
            cairo_move_to(cr, s * 0.2, s * 0.35);
            cairo_line_to(cr, s * 0.8, s * 0.35);
            cairo_line_to(cr, s * 0.5, s * 0.75);
        } else {
            cairo_move_to(cr, s * 0.35, s * 0.2);
            cairo_line_to(cr, s * 0.75, s * 0.5);
            cairo_line_to(cr, s * 0.35, s * 0.8);
        }
        cairo_close_path(cr);
        cairo_fill(cr);
    };
}

Painter pencil(Rgb c) {
    return [=](cairo_t* cr, double s) {
        colour(cr, c);
        cairo_move_to(cr, s * 0.2, s * 0.8);
        cairo_line_to(cr, s * 0.3, s * 0.55);
        cairo_line_to(cr, s * 0.7, s * 0.15);
        cairo_line_to(cr, s * 0.85, s * 0.3);
        cairo_line_to(cr, s * 0.45, s * 0.7);
        cairo_close_path(cr);
        cairo_fill(cr);
    };
}

Painter pin(Rgb c) {
    return [=](cairo_t* cr, double s) {
        colour(cr, c);
        cairo_arc(cr, s * 0.5, s * 0.35, s * 0.2, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_move_to(cr, s * 0.5, s * 0.5);
        cairo_line_to(cr, s * 0.5, s * 0.9);
        cairo_stroke(cr);
    };
}

Painter clock(Rgb c) {
    return [=](cairo_t* cr, double s) {
        colour(cr, c);
        cairo_arc(cr, s * 0.5, s * 0.55, s * 0.33, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_move_to(cr, s * 0.5, s * 0.35);
        cairo_line_to(cr, s * 0.5, s * 0.55);
        cairo_line_to(cr, s * 0.65, s * 0.65);
        cairo_stroke(cr);
        cairo_move_to(cr, s * 0.2, s * 0.2);
        cairo_line_to(cr, s * 0.32, s * 0.12);
        cairo_move_to(cr, s * 0.8, s * 0.2);
        cairo_line_to(cr, s * 0.68, s * 0.12);
        cairo_stroke(cr);
    };
}

Painter box(Rgb c, bool up) {
    return [=](cairo_t* cr, double s) {
        colour(cr, c);
        cairo_rectangle(cr, s * 0.15, s * 0.3, s * 0.7, s * 0.55);
        cairo_stroke(cr);
        cairo_move_to(cr, s * 0.5, up ? s * 0.75 : s * 0.4);
        cairo_line_to(cr, s * 0.5, up ? s * 0.4 : s * 0.75);
        cairo_move_to(cr, s * 0.38, up ? s * 0.52 : s * 0.63);
        cairo_line_to(cr, s * 0.5, up ? s * 0.4 : s * 0.75);
        cairo_line_to(cr, s * 0.62, up ? s * 0.52 : s * 0.63);
        cairo_stroke(cr);
    };
}

Painter lines(Rgb c) {
    return [=](cairo_t* cr, double s) {
        colour(cr, c);
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, s * 0.2, s * (0.3 + 0.2 * i));
            cairo_line_to(cr, s * (i == 2 ? 0.55 : 0.8), s * (0.3 + 0.2 * i));
        }
        cairo_stroke(cr);
    };
}

Painter cross(Rgb c) {
    return [=](cairo_t* cr, double s) {
        colour(cr, c);
        cairo_move_to(cr, s * 0.3, s * 0.3);
        cairo_line_to(cr, s * 0.7, s * 0.7);
        cairo_move_to(cr, s * 0.7, s * 0.3);
        cairo_line_to(cr, s * 0.3, s * 0.7);
        cairo_stroke(cr);
    };
}

Painter chevron(Rgb c, bool right) {
    return [=](cairo_t* cr, double s) {
        colour(cr, c);
        double a = right ? 0.4 : 0.6, b = right ? 0.6 : 0.4;
        cairo_move_to(cr, s * a, s * 0.3);
        cairo_line_to(cr, s * b, s * 0.5);
        cairo_line_to(cr, s * a, s * 0.7);
        cairo_stroke(cr);
    };
}

Painter magnifier(Rgb c, bool in) {
    return [=](cairo_t* cr, double s) {
        colour(cr, c);
        cairo_arc(cr, s * 0.45, s * 0.45, s * 0.25, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_move_to(cr, s * 0.63, s * 0.63);
        cairo_line_to(cr, s * 0.85, s * 0.85);
        cairo_move_to(cr, s * 0.35, s * 0.45);
        cairo_line_to(cr, s * 0.55, s * 0.45);
        if (in) {
            cairo_move_to(cr, s * 0.45, s * 0.35);
            cairo_line_to(cr, s * 0.45, s * 0.55);
        }
        cairo_stroke(cr);
    };
}

Painter location() {
    return [](cairo_t* cr, double s) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_arc(cr, s * 0.5, s * 0.4, s * 0.22, M_PI, 2 * M_PI);
        cairo_line_to(cr, s * 0.5, s * 0.85);
        cairo_close_path(cr);
        cairo_fill(cr);
    };
}

// Two people, white: the calendar editor's invite button.
Painter people() {
    return [](cairo_t* cr, double s) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        for (double x : {0.36, 0.64}) {
            cairo_arc(cr, s * x, s * 0.36, s * 0.12, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_arc(cr, s * x, s * 0.78, s * 0.2, M_PI, 2 * M_PI);
            cairo_fill(cr);
        }
    };
}

Painter dots(const Rgb& c) {
    return [=](cairo_t* cr, double s) {
        colour(cr, c);
        for (double x : {0.25, 0.5, 0.75}) {
            cairo_arc(cr, s * x, s * 0.5, s * 0.08, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    };
}

// Four quarters in memo paper colours inside a ring.
Painter palette(const Rgb& c) {
    return [=](cairo_t* cr, double s) {
        const double quarters[4][3] = {
            {0.74, 0.92, 1.0}, {0.8, 0.93, 0.69}, {0.94, 0.86, 0.7}, {0.96, 0.73, 0.73}};
        for (int i = 0; i < 4; ++i) {
            cairo_set_source_rgb(cr, quarters[i][0], quarters[i][1], quarters[i][2]);
            cairo_move_to(cr, s * 0.5, s * 0.5);
            cairo_arc(cr, s * 0.5, s * 0.5, s * 0.32, i * M_PI / 2, (i + 1) * M_PI / 2);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        colour(cr, c);
        cairo_set_line_width(cr, s * 0.06);
        cairo_arc(cr, s * 0.5, s * 0.5, s * 0.34, 0, 2 * M_PI);
        cairo_stroke(cr);
    };
}

Painter tag(const Rgb& c) {
    return [=](cairo_t* cr, double s) {
        colour(cr, c);
        cairo_set_line_width(cr, s * 0.07);
        cairo_move_to(cr, s * 0.15, s * 0.2);
        cairo_line_to(cr, s * 0.55, s * 0.2);
        cairo_line_to(cr, s * 0.85, s * 0.5);
        cairo_line_to(cr, s * 0.55, s * 0.8);
        cairo_line_to(cr, s * 0.15, s * 0.8);
        cairo_close_path(cr);
        cairo_stroke(cr);
        cairo_arc(cr, s * 0.32, s * 0.5, s * 0.06, 0, 2 * M_PI);
        cairo_fill(cr);
    };
}

Painter bin(const Rgb& c) {
    return [=](cairo_t* cr, double s) {
        colour(cr, c);
        cairo_set_line_width(cr, s * 0.07);
        cairo_move_to(cr, s * 0.2, s * 0.27);
        cairo_line_to(cr, s * 0.8, s * 0.27);
        cairo_move_to(cr, s * 0.4, s * 0.27);
        cairo_line_to(cr, s * 0.42, s * 0.17);
        cairo_line_to(cr, s * 0.58, s * 0.17);
        cairo_line_to(cr, s * 0.6, s * 0.27);
        cairo_stroke(cr);
        cairo_move_to(cr, s * 0.27, s * 0.32);
        cairo_line_to(cr, s * 0.32, s * 0.85);
        cairo_line_to(cr, s * 0.68, s * 0.85);
        cairo_line_to(cr, s * 0.73, s * 0.32);
        cairo_stroke(cr);
    };
}

Painter badge(int n) {
    return [=](cairo_t* cr, double s) {
        colour(cr, kGrey);
        cairo_rectangle(cr, s * 0.15, s * 0.15, s * 0.7, s * 0.7);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, s * 0.42);
        char text[8];
        std::snprintf(text, sizeof text, "%d", n);
        cairo_text_extents_t e;
        cairo_text_extents(cr, text, &e);
        cairo_move_to(cr, s * 0.5 - e.width / 2 - e.x_bearing, s * 0.5 - e.height / 2 - e.y_bearing);
        cairo_show_text(cr, text);
    };
}

// The program's icon for the desktop's menus: a memo sheet (the board's paper colour) with a folded corner
// and written lines, a pencil over it.
Painter applicationIcon() {
    return [](cairo_t* cr, double s) {
        const Rgb paper{0.94, 0.86, 0.70}, fold{0.80, 0.70, 0.52};
        colour(cr, paper);
        cairo_move_to(cr, s * 0.12, s * 0.08);
        cairo_line_to(cr, s * 0.68, s * 0.08);
        cairo_line_to(cr, s * 0.88, s * 0.28);
        cairo_line_to(cr, s * 0.88, s * 0.92);
        cairo_line_to(cr, s * 0.12, s * 0.92);
        cairo_close_path(cr);
        cairo_fill(cr);
        colour(cr, fold);
        cairo_move_to(cr, s * 0.68, s * 0.08);
        cairo_line_to(cr, s * 0.68, s * 0.28);
        cairo_line_to(cr, s * 0.88, s * 0.28);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_line_width(cr, s / 20.0);
        lines(kNormal)(cr, s);
        pencil(kActive)(cr, s);
    };
}

}  // namespace

int main(int argc, char** argv) {
    toolcli::CommandLine line("memoimages",
                              "usage: memoimages FOLDER   draws the memo application's images into FOLDER\n");
    if (auto status = line.parse(argc, argv, std::cout, std::cerr)) return *status;
    if (line.arguments().size() != 1) return line.error(std::cerr, "one FOLDER is needed");
    const std::string dir = line.arguments()[0];
    const int kIcon = 48;
    struct Entry {
        const char* name;
        Painter paint;
    };
    const Entry entries[] = {
        {"ic_收合memo_n", triangle(kNormal, true)},
        {"ic_收合memo_d", triangle(kPressed, true)},
        {"ic_展開memo_n", triangle(kNormal, false)},
        {"ic_展開memo_d", triangle(kPressed, false)},
        {"ic_edit-remind-date_n", pencil(kNormal)},
        {"ic_edit-remind-date_d", pencil(kPressed)},
        {"ic_pin-to-desktop_a", pin(kActive)},
        {"ic_pin-to-desktop_d", pin(kGrey)},
        {"ic_alarm-clock_n", clock(kNormal)},
        {"ic_alarm-clock_a", clock(kActive)},
        {"ic_archive_n", box(kNormal, false)},
        {"ic_archive_d", box(kPressed, false)},
        {"ic_unarchive_n", box(kNormal, true)},
        {"ic_unarchive_d", box(kPressed, true)},
        {"ic_add-text_n", lines(kGrey)},
        {"ic_add-text_a", lines(kActive)},
        {"ic_memo-zoom_close_n", cross(kNormal)},
        {"ic_memo-zoom_close_d", cross(kPressed)},
        {"ic_memo-zoom_next_n", chevron(kNormal, true)},
        {"ic_memo-zoom_next_d", chevron(kPressed, true)},
        {"ic_memo-zoom_pre_n", chevron(kNormal, false)},
        {"ic_memo-zoom_pre_d", chevron(kPressed, false)},
        {"ic_memo-zoom-in_n", magnifier(kNormal, true)},
        {"ic_memo-zoom-in_d", magnifier(kPressed, true)},
        {"ic_memo-zoom-out_n", magnifier(kNormal, false)},
        {"ic_memo-zoom-out_d", magnifier(kPressed, false)},
        {"ic_show-location", location()},
        {"ic_memo-color_n", palette(kNormal)},
        {"ic_memo-color_d", palette(kPressed)},
        {"ic_category_n", tag(kNormal)},
        {"ic_category_d", tag(kPressed)},
        {"ic_more_n", dots(kNormal)},
        {"ic_more_d", dots(kPressed)},
        {"ic_delete_n", bin(kNormal)},
        {"ic_delete_d", bin(kPressed)},
        // The main window's tool bar: white marks on its teal band, "_g" the pressed look.
        {"ic_writing-pad", pencil(kToolBar)},
        {"ic_writing-pad_g", pencil(kToolBarPressed)},
        {"ic_send", chevron(kToolBar, true)},
        {"ic_send_g", chevron(kToolBarPressed, true)},
        {"ic_send-mail", lines(kToolBar)},
        {"ic_send-mail_g", lines(kToolBarPressed)},
        {"ic_export-calendar", clock(kToolBar)},
        {"ic_export-calendar_g", clock(kToolBarPressed)},
        {"ic_category-management", tag(kToolBar)},
        {"ic_category-management_g", tag(kToolBarPressed)},
        {"ic_archive", box(kToolBar, false)},
        {"ic_archive_g", box(kToolBarPressed, false)},
        {"ic_unarchive", box(kToolBar, true)},
        {"ic_unarchive_g", box(kToolBarPressed, true)},
        {"ic_delete-memo", bin(kToolBar)},
        {"ic_delete-memo_g", bin(kToolBarPressed)},
        {"ic_settings", dots(kToolBar)},
        {"ic_settings_g", dots(kToolBarPressed)},
    };
    bool ok = true;
    for (const Entry& e : entries)
        ok = writeImage(dir, e.name, kIcon, e.paint) && ok;
    // The installed program's icon (64 x 64 pixels).
    ok = writeImage(dir, "notewell-icon", 64, applicationIcon()) && ok;
    // The calendar library's own images, in its own folder: a name there means the calendar's drawing
    // whatever the programs' folder holds under the same name.
    const std::string calendar = dir + "/QZCalendarSetting";
    if (mkdir(calendar.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "memoimages: cannot make %s\n", calendar.c_str());
        ok = false;
    }
    ok = writeImage(calendar, "ic_invite-people", kIcon, people()) && ok;
    ok = writeImage(calendar, "ic_show-location", kIcon, location()) && ok;
    for (int n = 1; n <= 99; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "ic_multi-page-%02d", n);
        ok = writeImage(dir, name, kIcon, badge(n)) && ok;
    }
    return ok ? 0 : 1;
}

// The structure recogniser's process-wide buffers and its set-up calls: thresholds, writing box and
// distances.
#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "structrecog/struct_features.h"
#include "structrecog/struct_recog.h"

namespace hwr::structure {

int16_t thd_15 = 3, thd_20 = 4, thd_40 = 7, thd_60 = 12, thd_80 = 15, thd_120 = 20, thd_150 = 30,
        thd_250 = 45, thd_300 = 60, thd_900 = 180;
XYPair writing_box_size{111, 111}, writing_box_size_30{33, 33}, writing_box_size_50{55, 55},
    writing_box_size_70{78, 78};
int16_t deta_04 = 4, deta_06 = 6, deta_12 = 13, deta_15 = 16, deta_20 = 22, deta_30 = 33, deta_40 = 44,
        deta_50 = 55;
int16_t min_distance = 20000, no_final = 0, no_point = 0;
int16_t shape_mode = 0;

XY tab_point_xy[kMaxInputPoints];
int16_t tab_stroke_no = 0, tab_chr_ptr = 0;
XY xy[kReducedEntries + 1];
XY static_stroke_xy[kStrokePoints + 1];
XY point_xy[kCursivePoints];
int16_t cursive_ptr = 0;
int16_t stroke_index[kCursiveStrokes + 2];
int16_t no_stroke = 0;
uint8_t stroke_scale[kCursiveStrokes + 1];
StrokeShape d_raw_stroke[2];
StrokeExtremes others_d_raw_stroke[2];
int16_t char_position[4];

int16_t char_min_x, char_min_y, real_width_x, real_width_y, mid_size, char_ratio, char_vert_hort, char_type;

NormStroke normalize_stroke[kCursiveStrokes];
uint8_t input_attribute[1 + 6 * kCursiveStrokes];
uint8_t input_relation[kCursiveStrokes * (kCursiveStrokes - 1)];
uint8_t segment_label[kSegments];
int16_t segment_length[kSegments];
int16_t no_segment = 0;
int16_t dark_index[kCursiveStrokes + 2];
XY first_point;

const int16_t* reset_recognition_struct() {
    min_distance = 20000;
    no_final = 0;
    tab_stroke_no = 0;
    tab_chr_ptr = 0;
    no_stroke = 0;
    cursive_ptr = 0;
    return &no_point;
}

int install_recognition_struct(int, int, int) {
    reset_recognition_struct();
    stroke_index[0] = 0;
    dark_index[0] = 0;
    set_segmentation_mode_struct(0, 60);
    writing_box_size = {111, 111};
    writing_box_size_30 = {33, 33};
    writing_box_size_50 = {55, 55};
    writing_box_size_70 = {78, 78};
    set_deta_struct(111);
    set_shape_mode_struct(0);
    return 0;
}

void set_writing_area_struct(int left, int top, int right, int bottom) {
    const int w = right - left + 1, h = bottom - top + 1;
    writing_box_size = {static_cast<int16_t>(w), static_cast<int16_t>(h)};
    writing_box_size_30 = {static_cast<int16_t>(3 * w / 10), static_cast<int16_t>(3 * h / 10)};
    writing_box_size_50 = {static_cast<int16_t>(w / 2), static_cast<int16_t>(h / 2)};
    writing_box_size_70 = {static_cast<int16_t>(w - 3 * w / 10), static_cast<int16_t>(h - 3 * h / 10)};
    set_deta_struct((w + h) / 2);
}

void set_deta_struct(int d) {
    auto atLeast1 = [](int v) { return static_cast<int16_t>(v < 1 ? 1 : v); };
    deta_04 = static_cast<int16_t>(d / 25);
    deta_06 = atLeast1(d * 6 / 100);
    deta_12 = atLeast1(d * 12 / 100);
    deta_15 = static_cast<int16_t>(d * 15 / 100);
    deta_20 = static_cast<int16_t>(d / 5);
    deta_30 = static_cast<int16_t>(d * 3 / 10);
    deta_40 = static_cast<int16_t>(d * 4 / 10);
    deta_50 = static_cast<int16_t>(d / 2);
}

void set_segmentation_mode_struct(int, int size) {
    if (size < 20) return;
    thd_15 = static_cast<int16_t>(size / 20);
    thd_20 = static_cast<int16_t>(size / 15);
    thd_40 = static_cast<int16_t>(size / 8);
    thd_60 = static_cast<int16_t>(size / 5);
    thd_80 = static_cast<int16_t>(size / 4);
    thd_120 = static_cast<int16_t>(size / 3);
    thd_150 = static_cast<int16_t>(size / 2);
    thd_250 = static_cast<int16_t>(size * 3 / 4);
    thd_300 = static_cast<int16_t>(size);
    thd_900 = static_cast<int16_t>(size * 3);
}

int set_shape_mode_struct(int mode) {
    shape_mode = mode != 0 ? 1 : 0;
    return 0;
}

int close_recognition() {
    return 0;
}

int GetUserIniFileName_struct(char* dst, int size, const char* name) {
    if (dst == nullptr || size <= 0 || name == nullptr) return -1;
    if (std::strchr(name, '/') != nullptr || std::strstr(name, "..") != nullptr) return -1;
    const passwd* pw = getpwuid(getuid());
    if (pw == nullptr || pw->pw_dir == nullptr) return -1;
    const std::string path = std::string(pw->pw_dir) + "/." + name;
    if (path.size() + 1 > static_cast<size_t>(size)) return -1;
    std::memcpy(dst, path.c_str(), path.size() + 1);
    return 0;
}

}  // namespace hwr::structure

// The structure recogniser's point reading and stroke features: the process-wide buffers that hold one
// character, its stroke statistics, its scaled frame, the per-stroke records, attribute and relation bytes
// and direction segments. The recogniser matches these against its models; the model builder computes the
// same features from its samples.
#pragma once

#include <hwrkernel/hwr_types.h>

#include <cstdint>

namespace hwr::structure {

struct XY {
    int16_t x, y;
};

// Statistics of one stroke in input units (strokes 0 and 1).
struct StrokeShape {
    int16_t minX, maxX, minY, maxY;
    uint8_t moveLeft, moveRight, moveUp, moveDown;
    uint8_t earlyLeft, earlyRight, earlyUp, earlyDown;
    uint8_t length;
    uint8_t direction;
    int16_t firstX, firstY, lastX, lastY;
    int16_t cornerX, cornerY;
    int16_t midX, midY;
};

struct StrokeExtremes {
    int16_t leftX, leftY, leftIndex;
    int16_t rightX, rightY, rightIndex;
    int16_t topX, topY, topIndex;
    int16_t bottomX, bottomY, bottomIndex;
};

// One stroke in the scaled frame (0..80 across, 0..120 down).
struct NormStroke {
    uint8_t minX, maxX, minY, maxY;
    uint8_t moveLeft, moveRight, moveUp, moveDown;
    uint8_t entryDir, entryLen;
    uint8_t dir, len;
    int16_t pathLen;
    int16_t firstX, firstY, lastX, lastY;
};

inline constexpr int kMaxInputPoints = 1500;
inline constexpr int kStrokeEntries = 399;
inline constexpr int kReducedEntries = 255;
inline constexpr int kStrokePoints = 400;
inline constexpr int kCursivePoints = 1000;
inline constexpr int kCursiveStrokes = 6;
inline constexpr int kSegments = 100;
inline constexpr int kInputSegments = 60;

struct XYPair {
    int16_t x, y;
};

// Frame statics: thresholds and the writing box.
extern int16_t thd_15, thd_20, thd_40, thd_60, thd_80, thd_120, thd_150, thd_250, thd_300, thd_900;
extern XYPair writing_box_size, writing_box_size_30, writing_box_size_50, writing_box_size_70;
extern int16_t deta_04, deta_06, deta_12, deta_15, deta_20, deta_30, deta_40, deta_50;
extern int16_t min_distance, no_final, no_point, shape_mode;

// Point buffers.
extern XY tab_point_xy[kMaxInputPoints];
extern int16_t tab_stroke_no, tab_chr_ptr;
extern XY xy[kReducedEntries + 1];
extern XY static_stroke_xy[kStrokePoints + 1];
extern XY point_xy[kCursivePoints];
extern int16_t cursive_ptr;
extern int16_t stroke_index[kCursiveStrokes + 2];
extern int16_t no_stroke;
extern uint8_t stroke_scale[kCursiveStrokes + 1];
extern StrokeShape d_raw_stroke[2];
extern StrokeExtremes others_d_raw_stroke[2];
extern int16_t char_position[4];

// Character frame.
extern int16_t char_min_x, char_min_y, real_width_x, real_width_y, mid_size, char_ratio, char_vert_hort,
    char_type;

// Stroke features.
extern NormStroke normalize_stroke[kCursiveStrokes];
extern uint8_t input_attribute[1 + 6 * kCursiveStrokes];
extern uint8_t input_relation[kCursiveStrokes * (kCursiveStrokes - 1)];
extern uint8_t segment_label[kSegments];
extern int16_t segment_length[kSegments];
extern int16_t no_segment;
extern int16_t dark_index[kCursiveStrokes + 2];
extern XY first_point;

inline constexpr uint8_t mask_struct[9] = {1, 2, 4, 8, 16, 32, 64, 128, 128};
inline constexpr int no_attribute[7] = {1, 7, 13, 19, 25, 31, 37};
inline constexpr int no_relation[7] = {0, 0, 2, 6, 12, 20, 30};

// Reads a (-2,-2)-ended point list into the buffers above.
void compute_stroke_struct(const point_type* points);
void save_in_cursive_buffer_struct(const XY* stroke);
int act_remove_point_struct(int n);
const XY* process_one_stroke_struct(const XY* stroke);
int16_t city_length_struct(int x1, int y1, int x2, int y2);

// Scales the cursive buffer and sets the frame statics.
void normal_point_struct();
void compute_attribute_in_one_stroke_struct(int s, NormStroke* record);
void get_one_stroke_attribute_struct(int n, const uint8_t* dir, const uint8_t* leng, int unit);
struct Corord {
    int label, cost0, cost1;
};
Corord corord_struct(int d);
// The relation bit of two ranges [i0, i1] and [j0, j1], stroke i before stroke j.
uint8_t range_relation_struct(int i0, int i1, int j0, int j1);
// All features of the character in the buffers: the frame, every stroke's record, attribute bytes,
// segments and the relation bytes of every stroke pair.
void compute_features_struct();

}  // namespace hwr::structure

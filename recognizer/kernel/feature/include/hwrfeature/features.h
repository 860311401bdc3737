// Direction features of the normalised character (960 counts), the stroke-count estimate of matching
// templates, and the 96-value feature vector projected from the counts.
#pragma once

#include <hwrfeature/feature_work.h>
#include <hwrfeature/geometry.h>

namespace hwr {

struct StrokeRange {
    int16_t minStrokes = 0;
    int16_t maxStrokes = 0;
    int16_t strokeCount = 0;
};

// 0, or normalize_point's 1 for a degenerate character.
int16_t feature_extract(FeatureWork& fw, StrokeRange& range);

// Sketch of the first three strokes and the stroke-count range; `list` is a byte-pair copy of normPoints.
void remove_point(FeatureWork& fw, const DirFunc* dirFuncs, uint8_t* list, StrokeRange& range);

void fill_image(const uint8_t* list, uint8_t* image);
void fill_dark(const uint8_t* list, uint8_t* image);
void fill_array(uint8_t* image, int x, int y, int dx, int dy, int extra);
void scan_area(const uint8_t* image, uint8_t* out, const DataView& regions);
void scan_two_area(const uint8_t* image, uint8_t* out, const DataView& lines);

// 1 with featureVector96 and packedFeatures filled; 0 for a degenerate character.
int16_t compute_feature(FeatureWork& fw, StrokeRange& range);

// row[t] = 4-bit L1 distance of template byte t from input byte b (two nibbles each).
void compute_cost(uint8_t* row, uint8_t b);

// The feature path of a character already in workPoints: resampling, then compute_feature. Used for
// template features by data generators and for AI features by the kernel.
int16_t compute_character_features(FeatureWork& fw, StrokeRange& range);

}  // namespace hwr

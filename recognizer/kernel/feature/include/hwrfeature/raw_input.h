// The raw point buffer: strokes appended since the last reset, one box record per stroke, and the
// selection of a run of boxes as the current character.
#pragma once

#include <hwrfeature/feature_work.h>

namespace hwr {

// Appends the strokes of a caller's list to the raw point buffer; the effective type (fw.recogType) must
// already be set for the call. Limits silently end the append; committed strokes stay.
void append_strokes(FeatureWork& fw, const point_type* points);

void setup_box(FeatureWork& fw, BoxRecord& box, int index);
void setup_direction(FeatureWork& fw, BoxRecord& cur);

// Makes box n (with 1 to 3 following boxes, by mode) the current character.
void get_box_pointer(FeatureWork& fw, int16_t n, int16_t mode);
// get_box_pointer, then copies the character's entries into workPoints, ended by (-1, 0).
void get_box_data(FeatureWork& fw, int16_t n, int16_t mode);

inline const point_type* Compatible_process_one_stroke(const point_type* p) {
    return p;
}

}  // namespace hwr

// Point lists of one character: the input normaliser that copies a caller's list into the work points,
// and index resampling of strokes (the resampler that template matching and feature computation share).
#pragma once

#include <hwrfeature/feature_work.h>

namespace hwr {

// Copies a caller's point list into `fw.workPoints`, dropping repeats and empty strokes and closing the
// list with (-1, 0). Returns 0, or -1 when no point was taken.
int16_t insert_rawdata(FeatureWork& fw, const point_type* points);

// Resamples one stroke of n points to m points by point index; returns m.
int extractfeature(const point_type* src, int n, point_type* dst, int m);

// Resamples a character list (strokes ended by (-1,-1), the last by (-1,0)) from src into dst, which must
// hold kWorkPointCapacity entries; returns the entries written, end included.
int16_t ResamplePoint2(const point_type* src, point_type* dst);

// The resampling step of template matching and feature computation: workPoints are copied to
// scratchPoints and resampled back into workPoints.
void resample_work_points(FeatureWork& fw);

}  // namespace hwr

// The character as one pen trajectory, for the HMM matcher and the pre-classifier: strokes joined by
// filled pen-up moves, resampled to equal arc length, smoothed and scaled to a fixed range; its 8 x 8
// direction histogram; the direction symbols and the 24 pre-classification feature vectors read from it;
// and nearest-codeword quantisation. Data generators train on these same functions.
#pragma once

#include <hwrfeature/data_view.h>
#include <hwrkernel/hwr_types.h>

#include <cstdint>

namespace hwr {

inline constexpr int kMaxTrajectoryStrokes = 36;
inline constexpr int kMaxTrajectoryPoints = 1000;
inline constexpr int kImageBins = 256;
inline constexpr int kTrajFeatures = 8;    // trajectory features of 8 values each
inline constexpr int kImageFeatures = 16;  // image features of 16 bins each
inline constexpr int kCodewords = 32;      // codewords of every codebook

// Joins the n strokes held back to back in `points` (counts[i] points each; no end markers) into one
// trajectory in `out` (at most kMaxTrajectoryPoints) with the 1-based stroke id of every point in `ids`
// (0 for filled pen-up points). `counts` grow by the points inserted; `points` is overwritten and must
// hold kMaxTrajectoryPoints entries. Returns the trajectory length, or -1 past a limit; `pastLimit`, when
// given, is set when the points (not the strokes) ran past kMaxTrajectoryPoints.
int16_t filldarkpoint(point_type* points, int16_t* counts, int n, point_type* out, uint8_t* ids,
                      bool* pastLimit = nullptr);
// The HMM stage's trajectory of a character list (strokes ended by (-1, -1), the list by (-1, 0); at most
// kWorkPointCapacity entries read): joined, resampled to equal arc length and smoothed into `smooth` with
// the stroke ids in `ids` (both kMaxTrajectoryPoints long). Returns the point count, or -1 when the list
// has too many strokes or points, or joins into fewer than 6 points; `pastLimit` as for filldarkpoint.
int prepare_trajectory(const point_type* list, point_type* smooth, uint8_t* ids, bool* pastLimit = nullptr);
// k points evenly spaced strictly between `from` and `target`.
void strokefill(point_type target, point_type from, int k, point_type* out);
// Resamples n points to m at equal arc length, carrying the ids. Returns m, or -1 when the trajectory has
// no length or no memory can be had.
int equal_length(const point_type* src, int n, point_type* out, int m, const uint8_t* ids, uint8_t* outIds);
// Smooths, centres and scales n points so that twice the mean absolute deviation is 6,400.
void strokesmooth(const point_type* src, point_type* out, int n);
// 256-bin direction histogram: index = x cell * 32 + y cell * 4 + orientation. n = -1 leaves it empty.
void compute_image(const point_type* points, int n, int16_t* hist, const uint8_t* ids);
int dir4(int dx, int dy);  // 0 near horizontal, 2 near vertical, 1 and 3 the diagonals
int transform(int u);      // grid cell 0..7 of a coordinate in hundreds
int16_t thd(int32_t v);    // clamp to the 16-bit range

// Index of the nearest codeword (sum of squared differences, first of equal minima) for each of `count`
// vectors of `dim` values; the codebook holds `size` codewords of `dim` i16 values from byte `at`.
// Returns false, writing nothing further, when the codebook is shorter than that.
bool quantizedata(const int16_t* vectors, int count, int dim, const DataView& codebook, uint64_t at, int size,
                  uint8_t* out);

// The direction symbols of a smoothed trajectory of m points: resampled to L / 800 points (10 .. 249),
// each step quantised against the 32 codewords {dx, dy} of `codebook`. `work` holds 249 points, `symbols`
// 248 bytes. Returns the symbol count, or -1 when the codebook is short.
int get_qvector(const DataView& codebook, const point_type* smoothed, int m, point_type* work,
                uint8_t* symbols);

// The pre-classification features of a smoothed trajectory before quantisation: 8 trajectory features
// (points 4a .. 4a + 3 of the trajectory resampled to 32 points, x and y in turn) and 16 image features
// (the bins of x cells 2r, 2r + 1 and y cells 2c, 2c + 1 of the direction histogram, feature 4r + c).
struct PreclassFeatures {
    int16_t traj[kTrajFeatures][8];
    int16_t image[kImageFeatures][16];
};
void preclass_features(const point_type* points, int n, const uint8_t* ids, PreclassFeatures& out);

}  // namespace hwr

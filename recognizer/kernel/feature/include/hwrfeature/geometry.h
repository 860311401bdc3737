// Stroke geometry primitives: square-root-free lengths and direction codes in 64, 32 and 8 steps.
// Direction codes count counter-clockwise from +x with "up" meaning decreasing y on the writing surface.
#pragma once

#include <hwrkernel/hwr_types.h>

#include <cstdint>

namespace hwr {

uint8_t length(int x1, int y1, int x2, int y2);           // 255 for long segments
uint16_t long_length(int x1, int y1, int x2, int y2);     // no cap, truncating
uint16_t rounded_length(int x1, int y1, int x2, int y2);  // no cap, rounded (exported as QZHWRlong_length)
int dir_64(int x1, int y1, int x2, int y2);               // 0..63
int dir0_8(int x1, int y1, int x2, int y2);               // 0..7
int ndir0_32(int dx, int dy);
int ndir1_32(int dx, int dy);
int ndir2_8(int dx, int dy);
int ndir1_8(int dx, int dy);
int diff_dir(int a, int b);                     // 0..32
uint8_t combine(int wa, int a, int wb, int b);  // weighted mean of two 64-direction codes
// Class 0..7 of a 64-direction code, with the position inside its class (start and rest).
int corord(uint8_t d, uint8_t* sectorStart, uint8_t* sectorRest);
void stkcpy(int16_t count, const point_type* src, point_type* dst);

using DirFunc = int (*)(int dx, int dy);
// ndir0_32, ndir1_32, ndir2_8, ndir1_8, in that order.
extern const DirFunc kDirFuncs[4];

}  // namespace hwr

// The structure recogniser: a small one-character recogniser of its own, with built-in models of letters,
// digits and symbols, that describes each stroke by direction segments and stroke statistics. Its state is
// process-wide; callers serialise every call, as they do for the kernel.
#pragma once

#include <hwrkernel/hwr_types.h>

#include <cstdint>

namespace hwr::structure {

// Class and recognition-type bits.
using StructRecogType = int16_t;
inline constexpr uint16_t kDoubleByte = 0x1;
inline constexpr uint16_t kUpper = 0x2;
inline constexpr uint16_t kLower = 0x4;
inline constexpr uint16_t kKatakana = 0x8;
inline constexpr uint16_t kHiragana = 0x10;
inline constexpr uint16_t kDigit = 0x20;
inline constexpr uint16_t kSymbol = 0x40;
inline constexpr uint16_t kGesture = 0x80;
inline constexpr uint16_t kReRecognise = 0x100;

inline constexpr uint16_t kNotRecognised = 0xF7FE;
inline constexpr uint16_t kIterationMark = 0xA1A9;

struct StructResult {
    int16_t count;
    uint16_t codes[1024];
    uint16_t types[6];
    int16_t sources[6];
    int16_t costs[6];
};

// Initial state: thresholds, the 111-unit writing box, shape mode 0. The arguments are ignored.
int install_recognition_struct(int a = 0, int b = 0, int c = 0);
// Recognises one character: (-1,-1) ends a stroke, (-2,-2) the list. The record is overwritten by the
// next call.
const StructResult* sub_struct(StructRecogType type, int16_t shape, const point_type* points);

const int16_t* reset_recognition_struct();
void set_writing_area_struct(int left, int top, int right, int bottom);
void set_deta_struct(int d);
void set_segmentation_mode_struct(int mode, int size);
int set_recognition_type_struct(StructRecogType type);
int set_shape_mode_struct(int mode);
int close_recognition();
// The user's home directory, "/." and `name` into dst (room for `size` bytes). -1 when the user has no
// home entry, the name holds "/" or "..", or the result does not fit.
int GetUserIniFileName_struct(char* dst, int size, const char* name);

}  // namespace hwr::structure

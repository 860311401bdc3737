// Types shared between the recogniser kernel and its callers: the kernel handle, point lists, boxes,
// status codes, the type bit set and the result records. Plain C so that every caller can include it.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// One point of a kernel point list. (-1,-1) ends a stroke, (-1,0) ends a work or sentence list,
// (-2,-2) ends a page list. Writing-area coordinates, y growing downward.
typedef struct point_type {
    int16_t x;
    int16_t y;
} point_type;

// The kernel handle. The caller allocates every buffer and keeps it alive while the handle is used.
typedef struct HWRData {
    void* pInternalDict;        // recognition data file, mapped read-only
    void* pExternalDict;        // AI file buffer, 65,536 bytes
    void* pPrivate;             // work memory, QZHWRGetRamSize() bytes
    void* pLearnDict;           // u32 length L, then L bytes of learn file (L = 0: none)
    void* pExternalDict_multi;  // multi-character AI file buffer, 65,536 bytes
    void* pUserDict;            // user dictionary of the English word recogniser, may be null
    void* pUserSupplement;      // user supplement buffer, 65,536 bytes (not read by the kernel)
} HWRData;

typedef struct tagHWRBOX {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
} tagHWRBOX;

// Stroke range (last_stroke is one past the item's last stroke) and box of one recognised item.
typedef struct tagStructBoundBox {
    int16_t first_stroke;
    int16_t last_stroke;
    tagHWRBOX Box;
} tagStructBoundBox;

// What the page boundary check tells its caller: point sizes of the page's mean line height and of the
// largest height that fits the writing area, and the grid for its characters (font size, inner size and
// cell size in pen units).
typedef struct FontSizeInfo {
    int16_t fontSize;
    int16_t maxFontSize;
    int16_t gridFontSize;
    int16_t gridInnerSize;
    int16_t gridCellSize;
} FontSizeInfo;

// Status codes of the entry points (unsigned 16-bit).
enum {
    HWR_OK = 0,
    HWR_ERR_AI_FULL = 1,        // AI file holds 600 records (multi-character: 550)
    HWR_ERR_NO_DATA = 2,        // no recognition data; for AI building: no features or unlearnable code
    HWR_ERR_TYPE = 3,           // type 0; no output word; no AI buffer or AI switched off
    HWR_ERR_CANDIDATE_NUM = 4,  // candidate number out of range
    HWR_ERR_NO_HANDLE = 6,
    HWR_ERR_NO_WORK_MEMORY = 7,
    HWR_ERR_NO_BOX = 8,
    HWR_ERR_NO_INPUT = 9,
    HWR_ERR_NO_OUTPUT = 10,
    HWR_ERR_LEARN_NOT_ADDED = 16,
    HWR_ERR_NO_STRING = 17,
    HWR_ERR_STRING_LENGTH = 18,  // not within 1 .. 512 codes
    HWR_ERR_NO_LEARN_RECORD = 19,
    HWR_ERR_NOT_CONVERTED = 20,
    HWR_ERR_FAILED = 254  // invalid argument or failed operation
};

// RecogTypeFlags: character classes asked for or found.
typedef uint32_t RecogTypeFlags;
enum {
    HWR_TYPE_LOWER = 0x1,
    HWR_TYPE_UPPER = 0x2,
    HWR_TYPE_DIGIT = 0x4,
    HWR_TYPE_SYMBOL = 0x78,
    HWR_TYPE_GESTURE = 0x80,
    HWR_TYPE_GENERAL = 0x100,
    // The first bit of the Chinese pair: asked for on its own, and the type of a Chinese character found.
    HWR_TYPE_CHINESE_CHAR = 0x200,
    HWR_TYPE_CHINESE = 0x600,
    HWR_TYPE_KOREAN = 0x800,
    HWR_TYPE_GB_ONLY = 0x1000,
    HWR_TYPE_BIG5_ONLY = 0x2000,
    HWR_TYPE_HIRAGANA = 0x4000,
    HWR_TYPE_KATAKANA = 0x8000,
    HWR_TYPE_SINGLE_CLASS = 0x10000,
    HWR_TYPE_MODE_EXTRA = 0x20000,
    HWR_TYPE_EXTENSION = 0x40000,
    HWR_TYPE_DEFAULT = 0xC6FF  // what QZHWRInit sets
};

// Work-memory sizes of the two builds.
#define HWR_RAM_SIZE 599786
#define HWR_RAM_SIZE_ENG 599986

// Candidate limits of single-character recognition.
#define HWR_MAX_CANDIDATES 10
#define HWR_MAX_CANDIDATES_ENG 60

// Longest learnt string, in codes.
#define HWR_MAX_SEQUENCE 512

// The most of one line the on-line-time calls hold: strokes, and point slots (stroke ends and the list's
// end included); what comes after is not read.
#define HWR_ONLINE_MAX_STROKES 1000
#define HWR_ONLINE_POINT_SLOTS 7500

// Sizes of the caller's buffers.
#define HWR_AI_FILE_SIZE 65536
#define HWR_LEARN_FILE_SIZE 524288
#define HWR_RESULT_WORDS 8192  // result buffers of the page and split calls
#define HWR_BOUND_BOXES 100    // tagStructBoundBox array of the page and split calls

// One candidate of the engine's sorted candidate list.
typedef struct CandidateEntry {
    uint16_t code;      // 0xFFFF learn-string candidate, 0xFFFE multi-character AI candidate
    int16_t score;      // distance; smaller is better
    int16_t source;     // template or record that produced it
    int16_t aux;        // AI record index or -1
    uint32_t typeBits;  // RecogTypeFlags class of the candidate
} CandidateEntry;

// The single-character result record (count bit 15: codes are one learnt string of count & 0x7FFF codes).
#define HWR_DEFINE_RECOG_RESULT(NAME, N)  \
    typedef struct NAME {                 \
        int16_t count;                    \
        uint16_t codes[HWR_MAX_SEQUENCE]; \
        uint32_t types[N];                \
        int16_t auxes[N];                 \
        int16_t scores[N];                \
    } NAME
HWR_DEFINE_RECOG_RESULT(RecogResult, HWR_MAX_CANDIDATES);
HWR_DEFINE_RECOG_RESULT(RecogResult_eng, HWR_MAX_CANDIDATES_ENG);
#undef HWR_DEFINE_RECOG_RESULT

// A learn record as QZHWRGetLearnRecord copies it out (3,080 bytes, native byte order).
typedef struct HWRLearnRecord {
    int16_t codeCount;  // -1 when the index was out of range
    int16_t pointCount;
    int16_t codes[HWR_MAX_SEQUENCE];
    int16_t width;      // 64
    int16_t height;     // 64
    uint8_t ink[2048];  // (x, y) byte pairs in the 64 x 64 frame, (0xFF, 0xFF) between strokes and at the end
} HWRLearnRecord;

#ifdef __cplusplus
}  // extern "C"
static_assert(sizeof(point_type) == 4, "point_type is two 16-bit words");
static_assert(sizeof(tagStructBoundBox) == 12, "tagStructBoundBox is six 16-bit words");
static_assert(sizeof(HWRLearnRecord) == 3080, "a learn record is copied out as 3,080 bytes");
#endif

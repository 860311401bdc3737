// The state that stroke input and feature computation work on: the raw point buffer and its box records,
// the current character, its normalised forms, direction features, stroke attributes and the records of
// one- to three-stroke characters. Both kernel builds embed this record in their work memory, and the
// data generators use it on their own, so its layout does not depend on the build.
#pragma once

#include <hwrfeature/data_view.h>
#include <hwrkernel/hwr_types.h>

#include <cstdint>

namespace hwr {

inline constexpr int kRawPointCapacity = 2048;
inline constexpr int kMaxRawStrokes = 250;
inline constexpr int kBoxSlots = 60;
inline constexpr int kWorkPointCapacity = 1000;
inline constexpr int kFeatureBytes = 960;
inline constexpr int kPeripheralBytes = 704;
inline constexpr int kFeatureDims = 96;
inline constexpr int kPackedBytes = 48;
inline constexpr int kMaxAttributeStrokes = 16;

// Byte offsets of the blocks of a template table (directory slot 57 or 137).
namespace tmpl {
inline constexpr uint32_t kGroupTypeMask = 0;       // 24 u32
inline constexpr uint32_t kGroupStrokeLimit = 96;   // 24 i8
inline constexpr uint32_t kGroupStrokeIndex = 120;  // 24 blocks of 40 i16
inline constexpr uint32_t kGroupCount = 24;
inline constexpr uint32_t kGroupIndexEntries = 40;
inline constexpr uint32_t kMinStrokeTable = 2040;     // 50 i8
inline constexpr uint32_t kMaxStrokeTable = 2090;     // 50 i8
inline constexpr uint32_t kPeripheralRegions = 2140;  // 56 records of 8 bytes
inline constexpr uint32_t kPeripheralRecords = 56;
inline constexpr uint32_t kHistogramLines = 2588;  // 32 records of 4 bytes
inline constexpr uint32_t kHistogramRecords = 32;
inline constexpr uint32_t kProjectionBias = 2716;     // 96 i32
inline constexpr uint32_t kProjectionWeights = 3100;  // i16 at (count - 1) * 256 + code
inline constexpr uint32_t kConfusableListA = 0x2D72;  // 0-terminated u16 seqs
inline constexpr uint32_t kConfusableListB = 0x2E5C;
}  // namespace tmpl

struct BoxRecord {
    int16_t left, top, right, bottom;
    int16_t endPoint;
    int16_t gapX, gapY;
    int16_t strokeTotal;
    int16_t strokesInBox;
    int16_t relation;
    int16_t aspect;
};

struct StrokeAttribute {
    int32_t minX, maxX, minY, maxY;
    int32_t leftTravel, rightTravel, upTravel, downTravel;
    int32_t penDir, penLength, chordDir, chordLength, pathLength;
    uint8_t firstX, firstY, lastX, lastY;
};

struct StrokeShape {
    int16_t shapeMinX, shapeMaxX, shapeMinY, shapeMaxY;
    int16_t shapeLeft, shapeRight, shapeUp, shapeDown;
    int16_t leadLeft, leadRight, leadUp, leadDown;
    int16_t shapeLength, shapeDir;
    int16_t shapeFirstX, shapeFirstY, shapeLastX, shapeLastY;
    int16_t shapeCornerX, shapeCornerY;
    int16_t shapeMidX, shapeMidY;
};

struct StrokeExtremes {
    int16_t leftX, leftY, leftIndex;
    int16_t rightX, rightY, rightIndex;
    int16_t topX, topY, topIndex;
    int16_t bottomX, bottomY, bottomIndex;
};

struct AttributeRun {
    uint8_t label;
    uint8_t weightStart;
    uint8_t weightRest;
    uint8_t pad;
    int16_t length;
};

// Where the simple-stroke rules offer candidates and how the scores they left are rescaled. The kernel
// points these at its candidate list; a generator may leave them null (nothing is offered).
struct CandidateSink {
    void* context = nullptr;
    void (*offer)(void* context, uint16_t code, uint32_t typeBits, int16_t score) = nullptr;
    void (*rescale)(void* context, int strokes) = nullptr;
};

struct FeatureWork {
    // Settings written by the kernel's set-up.
    uint32_t recogType;
    uint16_t langId;
    int16_t writeWidth, writeHeight;
    int16_t width30, height30, width50, height50, width70, height70;
    int16_t detaStep, deta6pc, deta12pc, deta15pc, deta20pc, deta30pc, deta50pc;
    int16_t segQuarter;

    // Active template set: the template table and the two projection code tables.
    DataView templateTable;
    DataView activeTables[2];
    CandidateSink sink;

    // Raw point buffer and box records.
    point_type rawPoints[kRawPointCapacity];
    int16_t lastPoint, rawStrokeCount, boxCount;
    // insert_rawdata cut the caller's list at the work point list's 998 entries (strokes after were lost).
    int16_t inputCut;
    BoxRecord boxes[kBoxSlots];
    int16_t strokeLeft, strokeTop, strokeRight, strokeBottom;
    int16_t charStartPoint, charEndPoint, charFirstStroke, charEndStroke;

    // The current character.
    point_type workPoints[kWorkPointCapacity];
    point_type scratchPoints[kWorkPointCapacity];
    int16_t charLeft, charTop, charRight, charBottom;
    int16_t charWidth, charHeight;
    int16_t charStrokeCount, featStrokeCount;
    int16_t charSizeClass, charShape, aspectClass;

    // Normalised forms and direction features.
    uint8_t normPoints[2 * 1024];
    uint8_t xTable[256], yTable[256];
    uint8_t charImage[64 * 64];
    uint8_t features[kFeatureBytes];  // peripheral counts (704 bytes), then direction histograms (256)
    uint8_t linearPoints[2 * kWorkPointCapacity];
    int16_t linearPointCount;
    uint8_t sketchPoints[2 * 29];
    int16_t sketchLength;
    int16_t simplePointTotal;
    uint8_t featureVector96[kFeatureDims];
    uint8_t packedFeatures[kPackedBytes];

    // Stroke attributes and direction labels.
    StrokeAttribute attributes[kMaxAttributeStrokes];
    uint8_t dirLabels[99];
    int16_t dirRunLengths[99];
    int16_t strokeLabelEnd[kMaxAttributeStrokes + 1];
    uint8_t predLabel, succLabel;
    uint8_t strokeLabelMasks[60];
    int16_t strokeLabelLengths[60];
    int16_t strokeLabelCount;
    uint8_t sectorStart, sectorRest;
    uint8_t segDirs[400];
    uint16_t segLens[400];
    uint8_t samples[800];
    uint8_t smoothed[800];
    uint8_t sampleClass[800];
    AttributeRun runs[400];

    // One- to three-stroke characters.
    StrokeShape strokeShapes[3];
    StrokeExtremes strokeExtremes[3];
};

}  // namespace hwr

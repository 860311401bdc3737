// The work memory of one kernel handle: the engine state record laid into the caller's buffer. Each build
// has its own record (candidate and result arrays differ); the stroke and feature state is the shared
// FeatureWork, and the segmentation memory closes the record as one contiguous block.
#pragma once

#include <hwrfeature/data_view.h>
#include <hwrfeature/feature_work.h>
#include <hwrkernel/data_layout.h>
#include <hwrkernel/hwr_api.h>
#include <hwrkernel/last_result.h>

#include <type_traits>

#include "build.h"

HWR_NAMESPACE_BEGIN

inline constexpr int kCandLimit = kEnglishBuild ? HWR_MAX_CANDIDATES_ENG : HWR_MAX_CANDIDATES;
inline constexpr int64_t kRamSize = kEnglishBuild ? HWR_RAM_SIZE_ENG : HWR_RAM_SIZE;
inline constexpr int kSegMemSize = 512000;
inline constexpr int kCandSlots = 513;
inline constexpr int kMaxRecords = kEnglishBuild ? 60 : 30;  // template candidates of the off-line match
inline constexpr int kOfflineTop = kEnglishBuild ? 60 : 11;
inline constexpr int kMaxOfflineCandidates = 2048;
inline constexpr int kSubTables = 48;
static_assert(kMaxRecords <= hwr::inspect::kTraceRecords, "the match trace holds every record");

using RecogResultRecord = std::conditional_t<kEnglishBuild, RecogResult_eng, RecogResult>;

// One template candidate of the matcher.
struct MatchCandidate {
    int16_t total;
    int16_t offlineCost;
    int16_t preclassCost;
    int16_t hmmCost;
    int32_t seq;
    uint16_t firstComponent;
    int16_t minSymbols;
    int32_t hmmDistance;
};

// The tables of one template set (characters or alphanumerics).
struct TemplateSet {
    DataView templateTable;
    DataView activeTables[2];
    DataView subTables[kSubTables];
    int16_t penaltySeqLow, penaltySeqHigh;
    int32_t hmmSeqLimit;
    int32_t strokeGroupBound;
    DataView offlineNormTable;
};

struct OfflineCandidate {
    uint16_t cost;
    uint16_t index;
};

// What install_recognition found in the data file.
enum class DataState : int32_t { kNone = 0, kInstalled = 1, kRejected = 2 };

struct EngineState {
    FeatureWork f;

    // Set-up words.
    int16_t segTwentieth, segFifteenth, segEighth, segFifth, segThird, segHalf, segFiveSixths, segSize,
        segTriple;
    int16_t caseFlag, variantClass;
    uint32_t halfWidthAlnum, halfWidthSymbol;
    uint32_t recogMode, modeClass;
    int16_t admitScore;
    uint32_t supportedTypes, modeAux;
    int16_t candCount;
    uint32_t candTypeBits;
    int32_t candSource;
    int16_t candAux;
    int16_t prevCode;
    int16_t segThresh[4];
    int16_t realTypeClass;

    // Candidate list.
    CandidateEntry cand[kCandSlots];

    // Limits and switches.
    int16_t candLimit, writingArea, seqState;

    // Active tables.
    uint32_t requestedType;
    uint32_t country;
    int16_t boxLeft, boxTop, boxRight, boxBottom;
    TemplateSet active, charSet, alnumSet;

    // Result record and matcher work.
    RecogResultRecord recogResult;
    MatchCandidate records[kMaxRecords + 1];
    OfflineCandidate offlineCands[kMaxOfflineCandidates];
    uint8_t chunkDist[4096];
    uint16_t distHist[241];
    OfflineCandidate offlineTop[kOfflineTop];
    int16_t offlineTopCount;  // entries of offlineTop the last off-line match left
    int32_t preclassBase;     // 4 x the pre-classification cost of the best off-line candidate
    int32_t featuresReady, hmmEnabled;
    int16_t closeBracketFlag;
    int16_t wordCharMode;  // set while a word recogniser reads one letter: case pairs replace, not add
    hwr::inspect::MatchTrace trace;  // what the last template match did, for tools (last_match)

    // Geometry of the input.
    uint32_t callerType;
    uint32_t resWidth, resHeight;

    // Learn-string candidates.
    uint16_t learnSeq[HWR_MAX_SEQUENCE], acceptedSeq[HWR_MAX_SEQUENCE];
    int16_t learnSeqLen, acceptedSeqLen;

    // Adaptation state.
    int16_t aiCount, aiEnabled;
    uint16_t aiUsed;
    uint8_t* aiBuf;
    int16_t maiCount;
    uint16_t maiUsed;
    uint8_t* maiBuf;
    uint8_t* learnBuf;
    uint64_t learnUsed;
    int16_t learnCount;
    uint32_t learnBufLen;

    // Data file: the whole file as installed, the directory and the tables wired from it.
    DataState dataState;
    DataView file;
    uint32_t directory[hwr::layout::kSlotCount];
    DataView trajClusters, hmmModels, imageClusters, hmmModelIndex, hmmSeqOffset, trajCodebooks,
        imageCodebooks, hmmComponentOffset, directionCodebook;
    DataView big5ToGbMap, gbToBig5Map;
    DataView seqCodeClass1, seqCodeClass0, lang2Range, lang2Class1, lang2Class0;
    DataView dictEng, seqAltCode, extraCodeKeys, extraCodeValues, seqCode, seqCodeAlnum;
    DataView phraseDict1, phraseDict2;
    uint32_t checksumLength, connectorBase, classPenaltyCount;
    DataView classPenalties;
    DataView areaTables[6];
    DataView penaltyCodeList;
    uint32_t typeClassCount, alnumClassCount;
    DataView typeClassBits, typeClassBounds, alnumClassBits, alnumClassBounds;
    DataView aiMagic, learn90Magic, learnA0Magic, learnA1Magic;
    // Numbering tables (entries after their count word) and constants.
    DataView recordedStrokeCount, big2GbkSeqMap, commonBigInCommonGb, penaltyForB5, penaltyForGb,
        penaltyForB5Hk, myinkCheckCodes, builtinRecords;
    DataView rad2MergeCode;  // composition records of the line passes (slot 200), after the count word
    uint32_t numbering[hwr::layout::kNumberingIdCount];

    // Bitmap of the stroke crossing test: bit s of a cell marks stroke s.
    uint32_t strokeBitmap[64 * 64];

    // Dictionaries.
    int16_t userDictMode;
    void* userDict;

    alignas(8) uint8_t segMem[kSegMemSize];
};

static_assert(sizeof(EngineState) <= kRamSize, "the engine state must fit the reported work memory");
static_assert(std::is_trivially_copyable_v<EngineState>, "the engine state lives in raw caller memory");

inline EngineState* state_of(HWRData* handle) {
    return static_cast<EngineState*>(handle->pPrivate);
}

inline uint32_t numbering(const EngineState& st, hwr::layout::NumberingId id) {
    return st.numbering[id];
}

HWR_NAMESPACE_END

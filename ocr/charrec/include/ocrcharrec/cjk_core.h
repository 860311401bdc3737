// The core the three CJK classifier builds share: the per-call context, feature extraction, projection,
// the nearest-cluster search, template lists and their scoring, the top-15 sort and the pixel measures the
// builds' rules read. Each build sets the context's flags and data, then picks classes and emits.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "ocrcharrec/box_components.h"
#include "ocrcharrec/cjk_classifier.h"
#include "ocrcharrec/cjk_data.h"

namespace ocr {

inline constexpr std::uint16_t kListEnd = 65535;
inline constexpr int kTopTemplates = 15;
inline constexpr int kCodeSetClasses = 36;

struct CjkContext {
    const CharBitmapDesc* desc = nullptr;
    bool cjk = false, letters = false, digits = false, alternative = false;
    std::uint16_t charsetWord = 0, charset = 0;
    bool second = false, extension = false, nonCjk = false;
    int hints = 0;
    bool veryWide = false, veryTall = false, noRules = false;

    CjkDataFile file = CJK_TRAD;
    const CjkClassifierLayout* layout = nullptr;
    CjkDataRefs refs{};
    int penaltySecond = 0, penaltyExtension = 0;

    std::uint8_t image[64 * 64] = {};
    std::uint8_t features[kCjkFeatureMap] = {};
    std::int16_t projected[kCjkFeatures] = {};

    // The templates to score and their distances, in list order.
    std::vector<std::uint16_t> templates, distances;
    std::uint16_t sorted[kTopTemplates] = {}, sortedDistances[kTopTemplates] = {};
    int sortedCount = 0;

    bool codeSet = false;
    std::uint16_t codeSetClasses[kCodeSetClasses] = {};
    int codeSetCount = 0;

    BoxComponentList components{};
    ClusterStats* stats = nullptr;

    CjkContext() = default;
    CjkContext(const CjkContext&) = delete;
    CjkContext& operator=(const CjkContext&) = delete;
    ~CjkContext() { BoxComponentsFree(&components); }

    int W() const { return desc->width; }
    int H() const { return desc->height; }
    std::uint16_t CodeOf(std::uint16_t t) const { return refs.codes[t]; }
    std::uint32_t ClassStart(std::uint32_t c) const { return refs.classStarts[c]; }
};

// Engine code to the code page's own form (lead byte first) and back; single bytes stay.
inline std::uint16_t NaturalCode(std::uint16_t engine) {
    return engine < 0x100 ? engine : static_cast<std::uint16_t>((engine & 0xFF) << 8 | engine >> 8);
}
inline std::uint16_t EngineCode(std::uint16_t natural) {
    return natural < 0x100 ? natural : static_cast<std::uint16_t>((natural & 0xFF) << 8 | natural >> 8);
}

// Sets the flags read from the descriptor (mode word, blocks, hints); the build sets the charset.
void CjkReadDescriptor(CjkContext* ctx, const CharBitmapDesc* desc);
// Maps the context's file and sets its blocks, penalties and data references; false when not mappable.
bool CjkAttachData(CjkContext* ctx, CjkDataFile file);

// Normalisation, feature map and projection; false when the bitmap cannot be normalised.
bool CjkExtractFeatures(CjkContext* ctx);
void CjkFeatureMap(const std::uint8_t* image, std::uint8_t* features);
void CjkProjectFeatures(CjkContext* ctx);
// The feature index of orientation 0 that becomes feature i of orientation 1-3.
const std::uint16_t* OrientationFeaturePermutation(int orientation);

// Template lists.
void CjkClearList(CjkContext* ctx);
void CjkAppendClass(CjkContext* ctx, std::uint32_t cls);
// The candidate classes of the nearest cluster, or of the four nearest in class order when the two
// nearest are close (closeness by the build's test).
std::vector<std::uint16_t> CjkClusterClasses(CjkContext* ctx, bool (*close)(std::uint32_t, std::uint32_t));
bool CjkClustersCloseUnsigned(std::uint32_t d1, std::uint32_t d2);

// Mean absolute difference of the projected features to template t's vector.
std::uint16_t CjkPlainDistance(const CjkContext* ctx, std::uint16_t t);
// Distances of the listed templates with the block penalties of the context.
void CjkScoreList(CjkContext* ctx);
// Appends every template of cls with its plain distance scaled by percent / 100.
void CjkAppendScored(CjkContext* ctx, std::uint32_t cls, int percent);
// The code-set classes appended at 95 percent.
void CjkCodeSetBonus(CjkContext* ctx);
// Keeps the n best (stable); returns their count.
int CjkSelectTop(CjkContext* ctx, int n);

// Reads a code set into the context's class list: `toClass` maps an engine code, classes in [0, limit)
// are kept, at most 36; `maxPairs` limits the pairs read (0 = no limit).
void CjkReadCodeSet(CjkContext* ctx, const CharCodeSet* codeSet, int (*toClass)(std::uint16_t, std::uint16_t),
                    int limit, int maxPairs);

// The sorted templates as a list of codes without repeats (at most 10), their distances, aux 0.
void CjkEmitDistinct(const CjkContext* ctx, CharCandidates* out);
// The oriented entries' list: the first 10 sorted templates, repeats kept, and the reject flag.
void CjkEmitOriented(const CjkContext* ctx, CharCandidates* out, int rejectAbove);

// Stroke direction 0-3 of an ink pixel by its 8-neighbour mask (north-west 1, north 2, north-east 4, west 8,
// east 16, south-west 32, south 64, south-east 128), or -1 when the pixel is not counted.
int CjkDirectionCode(int mask);

// The Korean build's offered edge-direction map over the normalised 64 x 64 image: 256 counts written to the
// feature map from `offset`. False, with nothing written, when they would not fit.
bool KocrEdgeDirectionMap(CjkContext* ctx, int offset);
// Direction of the image pixel (x, y) for the edge map; neighbours outside the square are blank.
int EdgeDirectionCount(const CjkContext* ctx, int x, int y);

// A descriptor the classifiers can read: a bitmap of at least one pixel.
bool CjkDescriptorUsable(const CharBitmapDesc* desc);

// The entries' shell: a fresh context loaded by the build's `load`, then `body`; -1 without memory, else
// the load's failure or what `body` answers. The context is freed either way.
template <class Body>
int CjkWithLoadedContext(const CharBitmapDesc* desc, int (*load)(CjkContext*, const CharBitmapDesc*),
                         Body body) {
    auto* ctx = new (std::nothrow) CjkContext;
    if (ctx == nullptr) return -1;
    int result = load(ctx, desc);
    if (result == 0) result = body(ctx);
    delete ctx;
    return result;
}

// A build's in-set classification: the templates of the listed engine codes (ended by 0) only, no rules.
struct CjkInSetSteps {
    int (*load)(CjkContext*, const CharBitmapDesc*);
    int (*classOf)(const CjkContext*, std::uint16_t code);  // the code's class, -1 for none
    void (*score)(CjkContext*);
    void (*emit)(CjkContext*, CharCandidates*);
};
int CjkRecogInSet(const CjkInSetSteps& steps, const CharBitmapDesc* desc, CharCandidates* candidates,
                  const std::uint16_t* codes);

// Pixel measures of the descriptor's bitmap.
bool CjkInk(const CjkContext* ctx, int x, int y);
int CountInkRuns(const CjkContext* ctx, int vertical, int position);
// Widest run of blank columns followed by an ink column (a run at the left edge counts).
int CjkWidestGap(const CjkContext* ctx);

// The feature map of an oriented entry: orientation 0 extracts it and saves it in the buffer, 1-3 rebuild it
// from the saved map through the orientation's permutation; then the projection. False when the bitmap
// cannot be normalised.
bool CjkOrientedFeatures(CjkContext* ctx, std::uint8_t* buffer, int orientation);

// Where the oriented entries read and write in their buffer.
CharCandidates* OrientedList(std::uint8_t* buffer, int orientation);
void OrientedWord(std::uint8_t* buffer, int orientation, std::uint16_t value);

}  // namespace ocr

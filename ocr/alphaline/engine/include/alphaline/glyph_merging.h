// The context pass over classified glyphs: candidates re-ranked by what the neighbours are, the
// punctuation rules, and joins of pieces that read better as one glyph; and the repair of address
// punctuation near the end of the line's passes.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "ocrcore/ocr_image.h"

namespace alphaline {

// `pass` 1 lets a second-generation build cut wide, badly read W, w, M and m into pieces. `image` is the
// line, for the rules that read a region of it again. False when a build's rule failed for want of memory
// (the line is then given up).
bool MergeBrokenGlyphs(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* group,
                       const std::uint8_t* classType, int H, int W, int italic, int pass = 0,
                       const ocr::OcrImage* image = nullptr);

struct ContextTypes {
    std::uint8_t left = 0, right = 0;
    bool bothEmpty = false, leftSkipped = false, rightSkipped = false;
};
ContextTypes NeighbourContextTypes(const LineRecognitionContext* context, const ComponentRecord* component);
// The class types of the nearest reliable glyphs from `left` leftwards and from `right` rightwards (0 for
// none; doubtful glyphs are stepped over, a glyph that gives no context stops the search); when both are
// 0, the looser types of the component's own neighbours (`bothEmpty`).
ContextTypes FindMergeNeighbourTypes(const LineRecognitionContext* context, const ComponentRecord* component,
                                     const ComponentRecord* left, const ComponentRecord* right,
                                     const std::uint8_t* classType);

bool MergeGlyphPair(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* A,
                    ComponentRecord* B, int H, int W, const std::uint16_t* list, int n, bool close,
                    bool mustBeF, int italic);
bool PromoteIfClose(ComponentRecord* c, std::uint16_t classNumber, std::uint32_t factor);
// As above without raising the factor by one below a best distance of 1400.
bool PromoteIfCloseExact(ComponentRecord* c, std::uint16_t classNumber, std::uint32_t factor);
bool PromoteIfPresent(ComponentRecord* c, std::uint16_t classNumber);
// Gives a glyph class x as its best reading: promoted when among its candidates, else planted in the last
// entry with distance 1 and promoted from there.
void SetClassOnTop(ComponentRecord* c, std::uint16_t classNumber);
// Plants class x in the last entry with distance 1 and moves it to the front.
void WriteOverLastCandidate(ComponentRecord* c, std::uint16_t classNumber);
// Slant per mille of a glyph's inner ink (positive: leaning right) and its count of up-right contacts.
int MeasureGlyphSlant(const std::uint8_t* bitmap, int width, int height, int* upRight);

// The rules among stroke glyphs and look-alikes, and the joins a stroke starts (the caller sees a join by
// the glyph's changed width). `wanted` is the context's type (1 letter, 8 digit, 0 none).
// False when a build's rule ran out of memory.
bool ApplyStrokeGlyphRules(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* component,
                           std::uint8_t wanted, std::uint16_t zone, std::uint8_t L, std::uint8_t R, int H,
                           int W, int italic, bool leftSkipped, int pass = 0,
                           const ocr::OcrImage* image = nullptr);

// A "9" with "g" second or third, within 11/7 of the best distance and at most 2500: "g" goes first.
bool NineReadsG(const Profile& profile, ComponentRecord* glyph);
// A poorly read "5" (2101 or more) with "3" second or third below 3300 and within 49/40: the three goes
// first when the glyph's top third holds no ink far to the left (the five's flat top shows there) and no
// arm in its top quarter jumps back to the right.
bool FiveReadsThree(const Profile& profile, ComponentRecord* glyph);

// What a build's own rule in the merging pass sees of the glyph g under review. `previous` is the record
// visited before g (the walk keeps it when pieces are inserted before g).
struct MergeRuleCall {
    LineRecognitionContext* context;
    ComponentPool* pool;
    ComponentRecord* glyph;
    ComponentRecord* previous;
    std::uint8_t wanted;  // the context's kind: 1 letters, 8 digits, 0 none
    std::uint8_t L, R;    // the neighbours' class types (for a punctuation rule, R as last found on the line)
    std::uint16_t zone;
    int H, W, italic;
    int pass = 0;
    const ocr::OcrImage* image = nullptr;  // the line, when the caller has it
    bool* failed = nullptr;                // set by a rule that ran out of memory
};

// The merging pass of a second-generation build: its per-class tables (one byte a class, nonzero a
// member) and its own rules. A null table lists no class.
struct MergeRules {
    const std::uint8_t* punctuation = nullptr;     // glyphs that take the punctuation rules
    const std::uint8_t* shapeLookAlike = nullptr;  // re-ranked more strongly by the neighbours' kind
    const std::uint8_t* nonVowelAlnum = nullptr;   // Latin consonants, capitals and digits
    const std::uint8_t* digitLookAlike = nullptr;  // null: no "ó" read as "6" rule
    const std::uint8_t* contextStop = nullptr;     // neighbours that give no context
    const std::uint8_t* contextSkip = nullptr;     // neighbours that are looked past
    const std::uint8_t* extraStroke = nullptr;     // further strokes: slash check, digit and merge tails
    // The digit tail of "I" and "l" ends by promoting "i" on an x-height glyph, except after an x-height
    // glyph of this table; with `oneWithoutContext` it promotes "1" first when no neighbour gives a kind.
    const std::uint8_t* noIotaAfter = nullptr;
    bool oneWithoutContext = false;
    std::uint16_t caretTarget = 0xFFFF;  // what a "^" of letter size stands for ("A" when none)
    // The build's punctuation rule, tried first: true when it handled the glyph.
    bool (*punctuationRule)(const MergeRuleCall& call) = nullptr;
    // The build's character rules, tried when no shared rule applied to the glyph's class.
    void (*characterRules)(const MergeRuleCall& call) = nullptr;
    // The build's rules tried before the shared ones: true when they handled the glyph.
    bool (*leadingRules)(const MergeRuleCall& call) = nullptr;
    // Forms of the pass (the Western European build's where not the default):
    bool exactNearFactor = false;         // "within f" is not raised by one below a distance of 1400
    bool quoteBetweenLetters = false;     // a '"' not between two letters (0xC0-0xFF too) is re-ranked at 100
    bool slashAfterTe = false;            // the solidus rules also run on an upright line after "Te"
    bool slashBesideSeven = false;        // among digits a solidus gives way to a close "7" after it
    std::uint16_t closeJoinDistance = 0;  // a joint glyph read this well, its parts 2 columns apart at most,
                                          // is taken whatever its zones (0: never)
    bool colonJoin = false;               // a stroke before a colon is tried as one glyph that must read F
    bool plainDescenderI = false;         // an "i" with a descender only tried as "j" within 15
    int sevenToOneLimit = kCandidateLimit - 1;  // the last position of a "1" that a "7" may give way to
    std::uint32_t narrowBracketT = 15;          // the factor of "t" over a narrow "["
    bool westernWideSplit = false;  // the wide-letter cut over the middle columns, one cut tried as two
    bool westernAddress = false;    // address lines: an at sign anywhere; spaces only beside . and @
    // Forms of the Thai build:
    bool narrowAtSign = false;   // only an at sign between two glyphs, narrower than 1.5 W, marks an address
    bool firstWeakType = false;  // the no-context walk keeps the type of the first weak glyph it meets (a
                                 // punctuation type as none), not of the first that is no punctuation
    const std::uint8_t* fallbackPair = nullptr;  // a glyph of this set gets no right type from a right
                                                 // neighbour of the set when no neighbour gives a context
    // The re-ranking factor before the context's additions (null: 110, or 100 for an unflanked '"').
    std::uint32_t (*startFactor)(const MergeRuleCall& call) = nullptr;
    bool fallbackKeepsRaised = false;              // without context only factors below 111 become 105
    const std::uint8_t* rerankPassOver = nullptr;  // readings the re-ranking by context looks past
    bool quoteTakesN = false;  // a '"' re-ranked among letters may take "n" whatever its zones
    // A capital among small letters takes its small twin when listed, or in its place when both cases
    // look alike; `lowerTwin` gives the twin (null: the small letter of A-Z, any other class itself).
    bool caseTwins = false;
    std::uint16_t (*lowerTwin)(std::uint16_t classNumber) = nullptr;
    // The case rules read the reading after the re-ranking, and the types they assumed (a capital on the
    // right, a small letter on the left) are passed on to the character rules (the Thai build).
    bool caseAfterRerank = false;
    // A low apostrophe before a glyph in a word of letters is the stroke of r (when listed) or an I.
    bool apostropheAsStroke = false;
    bool uprightSlashAfterSpace = false;  // an upright "/" after a space, over twice as tall as wide: "l"
    // The character rules:
    bool smallIBetweenLetters = false;  // an "l" before a small letter reads "i" by the neighbours' heights
    const std::uint8_t* roundAfterStroke = nullptr;  // an "l" or "I" opening a word before one of these
                                                     // that ends it reads "1"
    bool sevenBesideScript = false;  // the 1-against-7 test among digits also beside the script's letters
    bool plainBarStart = false;      // the 7's bar starts at the first row of more than 3 ink pixels
};

// The forms of the merging pass that the 16-bit builds (Thai, Vietnamese) share: the exact "within f"
// test, the solidus rules after "Te" and beside a 7, joints read below 2100 taken, the 7 and 1 of the first
// five candidates, the narrow "[" as "t" at 78, the address repair of a narrow at sign, the no-context walk
// keeping its first weak type, the double quote taking "n", case twins, the low apostrophe, the upright
// slash after a space, the small i between letters, the 1-or-7 test beside letters, and the shared
// character rules. A build adds its class sets and own rules.
MergeRules WideBuildMergeRules();

// The character rules the 16-bit builds share, for `MergeRules::characterRules`: a tall "\\" after a
// space reads "l", "h" before "g" reads "n", "9" after a letter "g", and `FiveReadsThree`.
void ApplyLatinCharacterRules(const MergeRuleCall& call);

// Joins a glyph's box and bitmap with its right neighbour's and classifies the joint glyph; preferred
// classes lead its list when close. A second-generation build takes the joint glyph when a candidate that
// fits its zones lies below 2100, or when `force`.
inline bool TryMergePair(LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* a,
                         ComponentRecord* b, int H, int W, const std::uint16_t* preferred, int n,
                         bool force) {
    return MergeGlyphPair(context, pool, a, b, H, W, preferred, n, force, false, 0);
}

void FixAddressPunctuation(const LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool,
                           int W);

}  // namespace alphaline

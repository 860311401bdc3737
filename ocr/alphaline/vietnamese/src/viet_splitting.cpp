// The Vietnamese build's rules in the engine's splitting passes: the Western European cut trials and
// refusals on the Vietnamese classes, the choices of the 16-bit builds, and the word check of the pieces.
#include "alphaline_vietnamese/viet_splitting.h"

#include "alphaline/we_split_group.h"
#include "alphaline/wide_word_list.h"
#include "alphaline_vietnamese/viet_build.h"
#include "alphaline_vietnamese/viet_word_correction.h"

namespace alphaline::vietnamese {

namespace {

// Compared with VietClassType as whole values, not tested as bits.
constexpr int kPunctuationType = 16, kDigitType = 8;
// A glyph under trial takes two places in the word text, one for each piece of the cut.
constexpr int kSlotCodes = 2;

struct ClassBytes {
    std::uint8_t member[kMaxClasses] = {};
    explicit ClassBytes(const char16_t* codes) { MarkClassSet(member, codes); }
};

// The classes that often come out of cutting a wider letter.
const ClassBytes& cutFragments() {
    // Static because the rules built below keep a pointer to its bytes.
    static const ClassBytes s(u"clrvILV1`^([]'.|");
    return s;
}

bool inWord(const ComponentRecord* r) {
    return !r->space && r->candidateCount > 0 && VietClassType(r->candidates[0]) != kPunctuationType;
}

bool measureStroke(const ComponentRecord* glyph, int* strokeWidth, int italic, const ocr::OcrImage* image) {
    return DetectThinJoint(glyph, strokeWidth, italic, image, ThinJointForm::kThai);
}

// Accepts a two-piece cut only when the word around the glyph, with the pieces in its place, is
// listed. The two distances are already lowered when this returns true.
bool confirmPieces(const LineRecognitionContext*, const ComponentRecord* glyph, std::uint16_t* distances,
                   const std::uint16_t* classes) {
    std::uint16_t text[kWordTextUnits + kSlotCodes] = {};
    int slot = 0, count = 0;
    // With the middle one of three glyphs under trial, slot is 1, count is 3 and length is 4.
    const int length = CollectWordCodes(glyph, text, &slot, &count, kSlotCodes);
    return count > 0 && length >= 2 && CountDigitsOutside(text, slot, kSlotCodes) == 0 &&
           ConfirmPiecesByLexicon(distances, classes, kSlotCodes, text, slot) == 1;
}

void readWord(ComponentRecord* start, int, bool* listed, int* length, ComponentRecord** next) {
    std::uint16_t word[kWordTextUnits];
    ComponentRecord* first = nullptr;
    // Slashes do not join here, so a slash ends the word as other punctuation does.
    ExtractNextWord(start, &first, next, word, false);
    int n = 0;
    while (word[n])
        ++n;
    *length = n;
    *listed = first && n > 0 && LookupLexiconWordWide(word) == 0;
}

// The late pass cuts off no bracket, quote, separator or guillemet.
bool refuseCut(const ColumnCut& cut, std::uint16_t left, std::uint16_t right) {
    // Class numbers, both ends included. One such piece on either side refuses the cut, while mode
    // 0 cuts pass whatever their pieces are.
    auto separator = [](std::uint16_t k) { return k >= 78 && k <= 96; };
    return cut.mode != 0 && (separator(left) || separator(right));
}

SplitRules makeRules() {
    // Fields not assigned below keep their Western value, so this copy has to come first.
    SplitRules r = we::WesternSplitRules();
    r.fragment = cutFragments().member;
    r.refusals = we::WesternSplitRefusals(&r.refusalCount);
    r.buildFold = false;
    // Every low-ink column between the margins is tried.
    r.lastColumnUntried = false;
    r.choose = &ChooseTouchingGlyph;
    r.measureStroke = &measureStroke;
    r.chooseResplit = &ChooseGlyphToResplit;
    r.confirmPieces = &confirmPieces;
    r.readWord = &readWord;
    r.refuseCut = &refuseCut;
    r.rightStemGap = &we::IsRightStemBroken;
    r.thinMiddleColumn = &we::HasThinLowerColumn;
    return r;
}

}  // namespace

const SplitRules& VietSplitRules() {
    // Built on the first call and kept for the whole run, since the engine profile stores its
    // address.
    static const SplitRules rules = makeRules();
    return rules;
}

// Writes the lower-case codes of the word around the component, repeating the component's own code
// slotWidth times to reserve room for its pieces. Returns the units written, while count takes the
// glyphs read. A component that is a space, punctuation or without candidates gives 0 and an empty
// text. The buffer needs kWordTextUnits + slotWidth units.
int CollectWordCodes(const ComponentRecord* component, std::uint16_t* text, int* slot, int* count,
                     int slotWidth) {
    *slot = 0;
    *count = 0;
    text[0] = 0;
    if (!inWord(component)) return 0;
    const ComponentRecord* start = component;
    while (start->previous && inWord(start->previous))
        start = start->previous;
    int n = 0;
    for (const ComponentRecord* r = start; r && inWord(r) && *count < kWordTextUnits - 1; r = r->next) {
        // A class beyond the table is read as class 0, which keeps the lookup in range.
        const std::uint16_t code =
            VietToLower(kClassToCode[r->candidates[0] < kClassCount ? r->candidates[0] : 0]);
        if (r == component) {
            *slot = n;
            for (int i = 0; i < slotWidth; ++i)
                text[n++] = code;
        } else {
            text[n++] = code;
        }
        ++*count;
    }
    text[n] = 0;
    return n;
}

// Puts the pieces' letters into the slot and looks the word up. On 0 the distances are untouched,
// but the slot may already be overwritten, so the text should not be reused as the old word.
int ConfirmPiecesByLexicon(std::uint16_t* distances, const std::uint16_t* classes, int pieces,
                           std::uint16_t* text, int slot) {
    for (int p = 0; p < pieces; ++p) {
        const std::uint16_t k = classes[p];
        const std::uint8_t type = VietClassType(k);
        if (k >= kClassCount || type == kDigitType || type == kPunctuationType) return 0;
        text[slot + p] = VietToLower(kClassToCode[k]);
    }
    if (LookupLexiconWordWide(text) != 0) return 0;
    // Listed pieces become a sixth cheaper, rounded down: 600 turns into 500 and 100 into 83.
    for (int p = 0; p < pieces; ++p)
        distances[p] = static_cast<std::uint16_t>(distances[p] * 5 / 6);
    return 1;
}

void SplitTouchingGlyphs(LineRecognitionContext* context, ComponentPool* pool, const ocr::OcrImage& image,
                         bool firstPass) {
    // The qualified name selects the engine's function rather than this one, and only the low byte
    // of callerMask is passed on.
    alphaline::SplitTouchingGlyphs(context, pool, 0, 0, 0,
                                   static_cast<std::uint8_t>(context->callerMask & 0xFF), 0, 0, &image,
                                   firstPass);
}

bool SplitGlyphsSecondPass(LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool,
                           int W, int H, const ocr::OcrImage& image, const std::uint8_t* classType) {
    return ResplitPoorGlyphs(context, group, pool, W, H, 0,
                             static_cast<std::uint8_t>(context->callerMask & 0xFF), classType, 0, &image);
}

}  // namespace alphaline::vietnamese

// The phrase passes of the Chinese and Japanese line recognizers over one line, and the Chinese build's
// follow-up rules for function words and measure words.
#include <algorithm>
#include <iterator>

#include "ocrcharrec/cocr_candidates.h"
#include "ocrcharrec/phrase_pass.h"
#include "ocrcore/ocr_language.h"

namespace ocr {

namespace {

// Big5 engine codes (lead byte low).
constexpr EngineCharCode kFunctionWords[] = {0xD9C1, 0x4DA9, 0xBAAA, 0xE4A8, 0x6FAB,
                                             0xB4A4, 0x4FAC, 0x4AAC, 0xD3A6};
constexpr EngineCharCode kNumerals[] = {0x40A4, 0x47A4, 0x54A4, 0x7CA5, 0xADA4, 0xBBA4, 0x43A4,
                                        0x4BA4, 0x45A4, 0x51A4, 0xE2A8, 0xD1B0, 0x76B8, 0xEEA5,
                                        0xCAA6, 0x64A4, 0x55B8, 0xF5BB, 0xFCA5, 0x62A5};
constexpr EngineCharCode kMeasureWords[] = {
    0xE2A7, 0xBFAD, 0x5DA5, 0x5AAF, 0xBBA5, 0xA7B5, 0xA1B3, 0xC6B1, 0x4CBD, 0xD6AC, 0xC7A4, 0xE5A7, 0x67BD,
    0xF9A4, 0x54AA, 0xEDAC, 0x57A6, 0x6FB5, 0xC0A4, 0xCAAB, 0xB4A5, 0x4DA4, 0x77BA, 0x7CC5, 0x49C2, 0xB7A6,
    0xEFB0, 0xEFB9, 0xA4B6, 0x71AC, 0x79B9, 0xC9B4, 0x4CAD, 0x4FBB, 0x4DAE, 0x59C0, 0x75C5, 0xF3B0, 0xEBBD,
    0xABA9, 0x44AC, 0xF8B1, 0xA5C5, 0xBCAE, 0xCEB9, 0xFEC3, 0xC9B2, 0x43A6, 0x73B3, 0xF8BD, 0xFCBD, 0xD3AD,
    0xDAAE, 0xD1AA, 0xCAB4, 0xFBC1, 0xF4B6, 0xB0B2, 0xE1A4, 0x5BAC, 0xA1A9, 0xA4A8, 0xA1B6, 0xF3A5, 0xBDA7,
    0xE3A8, 0xC1B4, 0x73B8, 0x75AE, 0x63BD, 0xB5B6, 0xE4A4, 0x4BAA, 0xA6B0, 0xE8AE, 0xD8BA, 0xF5B3, 0xBAAD,
    0xF4A7, 0xF9C2, 0x68AB, 0xD5B2, 0x79AE, 0xB8A6, 0x55A5, 0x5CC0, 0x68BC, 0xB4BF, 0xD2A9, 0xB3B7, 0xB6AD,
    0xCBBC, 0xC0A7, 0xECA6, 0xB8A4, 0xFBAD, 0xE3C3, 0xF9AA, 0x7EA6, 0x75A9, 0xD9A9, 0xE5A4};
static_assert(std::size(kMeasureWords) == 102);

template <std::size_t N>
bool PhraseIn(const EngineCharCode (&table)[N], EngineCharCode code) {
    return std::find(std::begin(table), std::end(table), code) != std::end(table);
}

std::vector<OcrNode*> Characters(OcrNode* line) {
    std::vector<OcrNode*> nodes;
    for (OcrNode* c = line->firstChild; c != nullptr; c = c->next)
        nodes.push_back(c);
    return nodes;
}

struct Promotion {
    EngineCharCode code;
    OcrNode* node;
};

// Position in the path of the node's span-1 cell, or -1. The node is found by itself, not by its place in
// the line: a vertical line is sorted again before the rules run.
int SingleCellAt(const Ph30Lattice& lat, const Ph30Path& path, const OcrNode* node) {
    const auto at = std::find(lat.nodes.begin(), lat.nodes.end(), node);
    if (at == lat.nodes.end()) return -1;
    const int cell = lat.CellIndex(static_cast<int>(at - lat.nodes.begin()), 1);
    for (std::size_t k = 0; k < path.cells.size(); ++k)
        if (path.cells[k] == cell) return static_cast<int>(k);
    return -1;
}

// Runs the search and write-back over the line's characters; false when the lattice cannot be built.
bool SearchAndApply(Ph30Lattice* lat, Ph30Dictionary* d, OcrNode* line, int languageIndex) {
    if (!Ph30LatticeCreate(lat, Characters(line), languageIndex)) {
        // The next line maps the dictionary again.
        if (languageIndex == kOcrJapanese)
            Ph30UnloadJapanese(d);
        else
            Ph30Unload(d);
        return false;
    }
    Ph30Search(lat, *d);
    Ph30ApplyBest(lat);
    return true;
}

}  // namespace

bool Ph30IsFunctionWord(EngineCharCode code) {
    return PhraseIn(kFunctionWords, code);
}
bool Ph30IsNumeral(EngineCharCode code) {
    return PhraseIn(kNumerals, code);
}
bool Ph30IsMeasureWord(EngineCharCode code) {
    return PhraseIn(kMeasureWords, code);
}

void Ph30PostRules(Ph30Lattice* lat, OcrNodeList* tree, OcrNode* line, int flags) {
    if ((flags & 0x2000) != 0) linetree::SortCharacterByRight(tree, line, true);
    if (lat->results.empty()) return;
    const Ph30Path& best = lat->results.front();
    const std::vector<OcrNode*> nodes = Characters(line);
    const int n = static_cast<int>(nodes.size());
    auto span = [&](int k) { return lat->SpanOf(best.cells[static_cast<std::size_t>(k)]); };
    const int cells = static_cast<int>(best.cells.size());
    int records = 0;
    // Function words standing alone between two phrases.
    std::vector<Promotion> words;
    for (int i = 0; i < n && records < 4; ++i) {
        const CharCandidates& c = nodes[i]->cand;
        for (int j = 1; j <= std::min(c.count - 1, 3) && records < 4; ++j)
            if (Ph30IsFunctionWord(c.codes[j])) {
                words.push_back({c.codes[j], nodes[i]});
                ++records;
            }
    }
    for (const Promotion& w : words) {
        const int k = SingleCellAt(*lat, best, w.node);
        if (k >= 1 && k + 1 < cells && span(k - 1) > 1 && span(k + 1) > 1) NodeCandInsert(w.node, w.code, 0);
    }
    if ((flags & 0xFF) != 1) return;
    // Measure words after numerals.
    std::vector<Promotion> measures;
    for (int i = 0; i + 1 < n && records < 4; ++i) {
        const CharCandidates& x = nodes[i]->cand;
        const CharCandidates& y = nodes[i + 1]->cand;
        if (x.count == 0 || !Ph30IsNumeral(x.codes[0]) || y.count == 0) continue;
        if (Ph30IsNumeral(y.codes[0]) || Ph30IsMeasureWord(y.codes[0])) continue;
        for (int j = 1; j <= std::min(y.count - 1, 3) && records < 4; ++j)
            if (Ph30IsMeasureWord(y.codes[j])) {
                measures.push_back({y.codes[j], nodes[i + 1]});
                ++records;
            }
    }
    for (const Promotion& m : measures) {
        const int k = SingleCellAt(*lat, best, m.node);
        if (k >= 1 && span(k - 1) == 1) NodeCandInsert(m.node, m.code, 0);
    }
}

int Ph30Apply(OcrImage, OcrNodeList* tree, OcrNode* line, int simplified, int orientation,
              int readingDirection) {
    if (tree == nullptr || line == nullptr) return 0;
    Ph30Dictionary* d = &Ph30ChineseDictionary();
    d->outputScript = simplified != 0 ? 0x20 : 0x10;
    const int index = simplified != 0 ? 2 : 1;
    LineSortReadingOrder(tree, line, orientation, readingDirection);
    if (!Ph30Load(d, index)) return 0;
    Ph30Lattice lat;
    if (!SearchAndApply(&lat, d, line, index)) return 0;
    Ph30PostRules(&lat, tree, line, (orientation == 0 || orientation == 2 ? 0x1000 : 0x2000) + index);
    linetree::SortCharacterByRight(tree, line, true);
    return 1;
}

int Ph30ApplyJapanese(OcrImage, OcrNodeList* tree, OcrNode* line, int orientation, int readingDirection) {
    if (tree == nullptr || line == nullptr) return 0;
    Ph30Dictionary* d = &Ph30JapaneseDictionary();
    LineSortReadingOrder(tree, line, orientation, readingDirection);
    if (!Ph30Load(d, kOcrJapanese)) return 0;
    Ph30Lattice lat;
    if (!SearchAndApply(&lat, d, line, 3)) return 0;
    if (orientation == 0 && readingDirection == 3) linetree::SortCharacterByRight(tree, line, true);
    return 1;
}

}  // namespace ocr

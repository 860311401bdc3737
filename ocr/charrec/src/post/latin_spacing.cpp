// Spaces after and before the short function words of French, German, Italian and Spanish lines, the
// space after a French 'à', and letter case between letters.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "langres/base_form.h"
#include "langres/language_resources.h"
#include "ocrcharrec/post_process.h"
#include "ocrcore/char_classes.h"
#include "ocrcore/ocr_language.h"

namespace ocr {

namespace {

// A capital between letters keeps its case when its top rises over the tops of the small letters beside it
// by at least this share of their height (a capital rises a fifth to two fifths of it, a small letter read
// as its capital not at all), in eighths of the small letters' height.
constexpr int kCapitalRiseEighths = 1;
// The capitals whose small letters stand as high as they do (i with its dot): the rise tells nothing.
constexpr char kCapitalsAsHighAsSmall[] = "IKL";
// The small letters without ascender or descender, looked for on each side of the capital.
constexpr int kSmallLettersEachSide = 2;

const LatinWordDictionary* gDictionary = nullptr;

// Latin-1 bytes, searched in this order.
const std::vector<std::string>& FunctionWords(int language) {
    static const std::vector<std::string> kFrench = {
        "\xE0", "avant", "avec", "chez", "dans", "de",   "la", "un",     "des", "en",
        "par",  "pour",  "sans", "sous", "sur",  "vers", "vu", "d\xE8s", "et",  "ne",
        "ni",   "ou",    "mais", "que",  "car",  "donc", "or", "soit",   "si"};
    static const std::vector<std::string> kGerman = {"wenn",
                                                     "weil",
                                                     "bis",
                                                     "als",
                                                     "da",
                                                     "seit",
                                                     "damit",
                                                     "ob",
                                                     "da\xDF",
                                                     "und",
                                                     "oder",
                                                     "denn",
                                                     "aber",
                                                     "dass",
                                                     "durch",
                                                     "gegen",
                                                     "ohne",
                                                     "um",
                                                     "an",
                                                     "auf",
                                                     "in",
                                                     "vor",
                                                     "ein",
                                                     "am",
                                                     "von",
                                                     "dazu",
                                                     "f\xFCr",
                                                     "\xFC"
                                                     "ber",
                                                     "zu",
                                                     "das"};
    static const std::vector<std::string> kItalian = {"il",  "di", "da",   "con", "in",  "tra", "fra", "su",
                                                      "per", "io", "tu",   "noi", "voi", "lei", "lui", "loro",
                                                      "a",   "e",  "\xE8", "una", "che", "non", "un",  "dal"};
    static const std::vector<std::string> kSpanish = {
        "que",  "y",   "o",  "a",   "como", "si",   "pero", "donde", "sino",  "ante",  "con",
        "bajo", "de",  "en", "por", "sin",  "para", "tras", "yo",    "t\xFA", "\xE9l", "la",
        "te",   "nos", "le", "os",  "una",  "un",   "unas", "los",   "el",    "las"};
    static const std::vector<std::string> kNone;
    switch (language) {
        case kOcrFrench:
            return kFrench;
        case kOcrGerman:
            return kGerman;
        case kOcrItalian:
            return kItalian;
        case kOcrSpanish:
            return kSpanish;
        default:
            return kNone;
    }
}

bool IsDelimiter(char c) {
    return c == 0 || std::strchr(" ,.:;?", c) != nullptr;
}

bool IsLetterByte(std::uint8_t b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 0xC0;
}
bool InLetterRun(std::uint16_t code) {
    return IsLetterByte(static_cast<std::uint8_t>(code & 0xFF)) || code == '\'';
}

std::vector<OcrNode*> Nodes(OcrNode* line) {
    std::vector<OcrNode*> nodes;
    for (OcrNode* c = line->firstChild; c != nullptr; c = c->next)
        nodes.push_back(c);
    return nodes;
}

// One byte per character node, lower-cased in the Latin-1 page.
std::string LowerText(OcrNode* line) {
    std::string text;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next)
        text.push_back(static_cast<char>(
            langres::CodePageToLower(kOcrFrench, static_cast<std::uint8_t>(c->cand.codes[0] & 0xFF))));
    return text;
}

// The letters and apostrophes from the node onwards, or up to it from the left; the node always.
std::vector<std::uint16_t> LetterRun(const OcrNode* node, bool forward) {
    std::vector<std::uint16_t> run{node->cand.codes[0]};
    if (forward) {
        for (const OcrNode* c = node->next; c != nullptr && InLetterRun(c->cand.codes[0]); c = c->next)
            run.push_back(c->cand.codes[0]);
    } else {
        for (const OcrNode* c = node->prev; c != nullptr && InLetterRun(c->cand.codes[0]); c = c->prev)
            run.insert(run.begin(), c->cand.codes[0]);
    }
    run.push_back(0);
    return run;
}

int Lookup(int language, const std::uint16_t* word) {
    std::vector<std::uint16_t> output(std::max<std::size_t>(128, 2 * (U16Length(word) + 1)), 0);
    if (gDictionary != nullptr) return gDictionary->FindPrototypeWord(language, word, output.data());
    return langres::FindPrototypeWord(static_cast<std::uint32_t>(language), word, output.data(), 0);
}

// A space node filling the gap between two neighbours.
void InsertSpace(OcrNodeList* list, OcrNode* left, OcrNode* right) {
    const PackedRect box{
        static_cast<std::int16_t>(left->box.right + 1), std::max(left->box.top, right->box.top),
        static_cast<std::int16_t>(right->box.left - 1), std::min(left->box.bottom, right->box.bottom)};
    OcrNode* space = RequestCharacter(list, left->parent, left, right, box, 0);
    if (space == nullptr) return;
    space->level = NODE_INSERTED;
    space->cand.count = 1;
    space->cand.codes[0] = ' ';
    space->cand.distances[0] = 0;
    space->cand.rejected = 0;
    space->state = 1;
}

int TokenForward(const std::string& t, std::size_t s) {
    std::size_t i = s;
    while (i < t.size() && !IsDelimiter(t[i]))
        ++i;
    return static_cast<int>(i - s);
}
int TokenBackward(const std::string& t, std::size_t e) {
    int n = 0;
    for (std::size_t i = e + 1; i > 0 && !IsDelimiter(t[i - 1]); --i)
        ++n;
    return n;
}

}  // namespace

void OcrUseLatinWordDictionary(const LatinWordDictionary* dictionary) {
    gDictionary = dictionary;
}

// Whether the gap on one side of x (100 the right, else the left) is a word break: at least 6 times the mean
// of the positive gaps among the next k characters that way, or 6 pixels when they touch.
bool GapIsWordBreak(const OcrNode* x, int k, int side) {
    if (x == nullptr || k < 2) return false;
    long g = 0;
    long sum = 0;
    long count = 0;
    if (side == 100) {
        const OcrNode* a = x->next;
        if (a == nullptr) return false;
        g = a->box.left - x->box.right - 1;
        for (int i = 1; i < k && a->next != nullptr; ++i, a = a->next) {
            const long gap = a->next->box.left - a->box.right - 1;
            if (gap >= 1) sum += gap, ++count;
        }
    } else {
        const OcrNode* a = x->prev;
        if (a == nullptr) return false;
        g = x->box.left - a->box.right - 1;
        for (int i = 1; i < k && a->prev != nullptr; ++i, a = a->prev) {
            const long gap = a->box.left - a->prev->box.right - 1;
            if (gap >= 1) sum += gap, ++count;
        }
    }
    const long mean = count > 0 ? sum * 100000 / count : 0;
    if (mean == 0) return g * 100000 >= 600000;
    return g * 100000 >= 6 * mean;
}

void OcrSplitGluedWords(OcrNodeList* list, OcrNode* line, int language) {
    if (line == nullptr) return;
    std::string text = LowerText(line);
    const bool german = language == kOcrGerman;
    for (const std::string& w : FunctionWords(language)) {
        const std::size_t len = w.size();
        std::size_t pos = 0;
        for (std::size_t s; (s = text.find(w, pos)) != std::string::npos;) {
            const std::size_t e = s + len - 1;
            const std::size_t size = text.size();
            const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
            bool inserted = false;
            // A function word opening a word glued to the next one: a space goes after it when the gap there
            // is a word break and the whole run is no dictionary word (or its rest is one).
            if (e >= 4 && s > 0 && text[s - 1] == ' ' && e + 1 < size && IsLetterByte(at(e + 1))) {
                std::vector<OcrNode*> nodes = Nodes(line);
                OcrNode* x = nodes[e];
                const int t = TokenForward(text, s);
                if (t > static_cast<int>(len) && GapIsWordBreak(x, t - static_cast<int>(len), 100)) {
                    const std::vector<std::uint16_t> word = LetterRun(nodes[s], true);
                    const int found = Lookup(language, word.data());
                    if (found == 0 || (word.size() > len && Lookup(language, word.data() + len) != 0)) {
                        InsertSpace(list, x, x->next);
                        inserted = true;
                    }
                }
            } else if (e + 3 < size && text[e + 1] == ' ' && s > 0 && IsLetterByte(at(s - 1))) {
                // A function word glued to the end of the word before it: a space goes before it when the gap
                // is a word break and the run is no word (German always splits).
                std::vector<OcrNode*> nodes = Nodes(line);
                OcrNode* y = nodes[s];
                const int t = TokenBackward(text, e);
                if (t > static_cast<int>(len) && GapIsWordBreak(y, t - static_cast<int>(len), 101)) {
                    const std::vector<std::uint16_t> word = LetterRun(nodes[e], false);
                    const int n = static_cast<int>(word.size()) - 1;
                    if (german || Lookup(language, word.data()) == 0 || (n < t && n < 3)) {
                        InsertSpace(list, y->prev, y);
                        inserted = true;
                    }
                }
            }
            if (inserted) text = LowerText(line);
            pos = e + 1;
        }
    }
}

void OcrSplitAGrave(OcrNodeList* list, OcrNode* line) {
    if (line == nullptr) return;
    auto letter = [](const OcrNode* c) { return c != nullptr && IsLetterByte(c->cand.codes[0] & 0xFF); };
    auto latin = [](const OcrNode* c) {
        return c != nullptr && c->cand.codes[0] >= 65 && c->cand.codes[0] <= 122;
    };
    // An à glued to a word on either side, with a gap half as wide again as the next one, gets its space
    // unless the glued run is a French word.
    for (OcrNode* x = line->firstChild; x != nullptr; x = x->next) {
        if (x->cand.codes[0] != 224) continue;
        OcrNode* n = x->next;
        if (latin(n) && !letter(x->prev)) {
            const std::vector<std::uint16_t> word = LetterRun(x, true);
            OcrNode* n2 = n->next;
            if (word.size() - 1 >= 2 && n2 != nullptr) {
                const int g = n->box.left - x->box.right - 1;
                if (g >= 3 && 10 * g > 15 * (n2->box.left - n->box.right - 1)) {
                    if (Lookup(6, word.data()) == 0 || Lookup(6, word.data() + 1) != 0)
                        InsertSpace(list, x, n);
                    continue;
                }
            }
        }
        OcrNode* p = x->prev;
        if (latin(p) && !letter(x->next)) {
            const std::vector<std::uint16_t> word = LetterRun(x, false);
            OcrNode* p2 = p->prev;
            if (word.size() - 1 >= 2 && p2 != nullptr) {
                const int g = x->box.left - p->box.right - 1;
                if (g >= 3 && 10 * g > 15 * (p->box.left - p2->box.right - 1) && Lookup(6, word.data()) == 0)
                    InsertSpace(list, p, x);
            }
        }
    }
}

namespace {

bool ShortSmallLetter(std::uint16_t c) {
    return c < 128 && c != 0 && std::strchr("acemnorsuvwxz", static_cast<char>(c)) != nullptr;
}

// Whether the capital X stands taller than the small letters nearest it: their mean top and bottom (rows
// grow upward) over up to kSmallLettersEachSide of them on each side; without any, or for I, K and L, X is
// not known to be tall.
bool RisesAsCapital(const OcrNode* x) {
    if (std::strchr(kCapitalsAsHighAsSmall, static_cast<char>(x->cand.codes[0])) != nullptr) return false;
    int tops = 0, bottoms = 0, count = 0;
    auto take = [&](const OcrNode* c, OcrNode* const OcrNode::*step) {
        for (int found = 0; c != nullptr && found < kSmallLettersEachSide; c = c->*step) {
            if (!ShortSmallLetter(c->cand.codes[0])) continue;
            tops += c->box.top;
            bottoms += c->box.bottom;
            ++count;
            ++found;
        }
    };
    take(x->prev, &OcrNode::prev);
    take(x->next, &OcrNode::next);
    if (count == 0) return false;
    const int height = (tops - bottoms) / count + 1;
    if (height < 4) return false;
    return 8 * (count * x->box.top - tops) >= kCapitalRiseEighths * height * count;
}

}  // namespace

// Between letters a capital before a small letter is small unless it rises over the small letters beside it,
// and 0 and 1 are the letters O (o) and l.
void OcrFixLatinCase(OcrNode* line) {
    if (line == nullptr) return;
    for (OcrNode* x = line->firstChild; x != nullptr; x = x->next) {
        if (x->prev == nullptr || x->next == nullptr) continue;
        const std::uint16_t p = x->prev->cand.codes[0];
        const std::uint16_t n = x->next->cand.codes[0];
        std::uint16_t& c = x->cand.codes[0];
        if (IsAsciiLetter(p) && n >= 'a' && n <= 'z' && c >= 'A' && c <= 'Z' && !RisesAsCapital(x))
            c = static_cast<std::uint16_t>(c + 32);
        if (IsAsciiLetter(p) && IsAsciiLetter(n)) {
            const bool upper = p >= 'A' && p <= 'Z' && n >= 'A' && n <= 'Z';
            if (c == '0') c = upper ? 'O' : 'o';
            if (c == '1') c = 'l';
        }
    }
}

}  // namespace ocr

namespace ocr {

namespace {

bool SingleNonSpace(const OcrNode* c) {
    return c->cand.codes[0] < 256 && c->cand.codes[0] != ' ';
}

// Integer mean of the values, or `otherwise` without any.
int MeanOr(const std::vector<int>& values, int otherwise) {
    if (values.empty()) return otherwise;
    std::uint16_t sum = 0;
    for (int v : values)
        sum = static_cast<std::uint16_t>(sum + v);
    return sum / static_cast<int>(values.size());
}

}  // namespace

int LatinGlyphKind(std::uint16_t code) {
    if (code < 128 && code != 0 && std::strchr("|()1I[]l", static_cast<char>(code)) != nullptr) return 2;
    if (IsAsciiLetter(code) && code != 'O' && code != 'o') return 0;
    return 1;
}

void LatinMeanCharSize(const OcrNode* line, int* width, int* height) {
    LatinMeanCharSize(line, width, height, PostPassDriverBuild(5));
}

void LatinMeanCharSize(const OcrNode* line, int* width, int* height, const PostPassBuild& build) {
    std::vector<const OcrNode*> chars;
    std::vector<const OcrNode*> all;
    for (const OcrNode* c = line != nullptr ? line->firstChild : nullptr; c != nullptr; c = c->next) {
        all.push_back(c);
        if (SingleNonSpace(c)) chars.push_back(c);
    }
    auto span = [&](const OcrNode* c) { return PostPassSpan(build, c->box); };
    auto h = [&](const OcrNode* c) { return span(c) + 1; };
    auto w = [](const OcrNode* c) { return c->box.right - c->box.left + 1; };
    std::vector<int> v;
    for (const OcrNode* c : chars)
        if (span(c) >= 4) v.push_back(h(c));
    const int h1 = MeanOr(v, 1);
    v.clear();
    for (const OcrNode* c : chars)
        if (span(c) >= h1 / 2 && h(c) < 3 * h1) v.push_back(h(c));
    const int H = MeanOr(v, h1);
    v.clear();
    for (const OcrNode* c : chars)
        if (c->box.right - c->box.left >= H / 4 && w(c) < 2 * H) v.push_back(w(c));
    const int w1 = MeanOr(v, 3 * H / 4);
    v.clear();
    for (const OcrNode* c : all)
        if (c->box.right - c->box.left >= 2 * w1 / 3 && w(c) < std::min(2 * w1, 5 * H / 3)) v.push_back(w(c));
    if (width != nullptr) *width = MeanOr(v, 3 * H / 4);
    if (height != nullptr) *height = H;
}

void OcrInsertWordSpaces(OcrNodeList* list, OcrNode* line, int readingDirection) {
    OcrInsertWordSpaces(list, line, readingDirection, PostPassDriverBuild(5));
}

void OcrInsertWordSpaces(OcrNodeList* list, OcrNode* line, int readingDirection, const PostPassBuild& build) {
    if (line == nullptr) return;
    const bool vertical = readingDirection == 1 || readingDirection == 3;
    auto latinInserted = [](const OcrNode* c) { return NodeSizeOrientWord(c) == 69; };
    int W = 0;
    LatinMeanCharSize(line, &W, nullptr, build);

    std::vector<int> gaps;
    for (const OcrNode* c = line->firstChild; c != nullptr && c->next != nullptr; c = c->next) {
        if (!SingleNonSpace(c) || !SingleNonSpace(c->next) || (vertical && !latinInserted(c))) continue;
        const int gap = c->next->box.left - c->box.right - 1;
        if (gap >= 1) gaps.push_back(gap);
    }
    const int meanGap = gaps.empty() ? 0 : MeanOr(gaps, 0);
    const int G = gaps.empty() ? 0 : (5 * meanGap + 1) / 3;
    int T = 4 * G < W ? W / 4 : G;
    int U = T;
    if (!gaps.empty()) {
        std::vector<int> small, medium;
        for (int g : gaps) {
            if (g <= T)
                small.push_back(g);
            else if (g <= 3 * T)
                medium.push_back(g);
        }
        if (!small.empty() && !medium.empty()) {
            const int ms = MeanOr(small, 0) + 1;
            const int mm = MeanOr(medium, 0);
            const int m = (mm + ms) / 2;
            U = 3 * ms;
            if (m <= 3 * ms) U = std::max(std::max(m, ms + 3), 3 * ms / 2);
            const int c = medium.size() >= 2 ? (ms + 2 * mm) / 3 + 1 : 3 * ms;
            T = 2 * c >= W ? std::clamp(c, 2 * ms, 4 * ms) : W / 2;
        }
    }

    auto narrow = [&](const OcrNode* c) {
        const std::uint16_t k = c->cand.codes[0];
        const int h = PostPassSpan(build, c->box);
        return LatinGlyphKind(k) == 2 && 10 * h >= 8 * W &&
               (10 * (c->box.right - c->box.left + 1) < 8 * W || c->cand.distances[0] < 50);
    };
    int runPairs = 0;
    int maxRight = -32768;
    OcrNode* lastSpace = nullptr;
    for (OcrNode* x = line->firstChild; x != nullptr; x = x->next) {
        OcrNode* p = x->prev;
        const std::uint16_t kx = x->cand.codes[0];
        const bool pair = p != nullptr && SingleNonSpace(p) && SingleNonSpace(x) && kx != '.' && kx != ',' &&
                          p->cand.codes[0] != '.' && p->cand.codes[0] != ',' && p->cand.codes[0] != '(' &&
                          kx != ')' && (!vertical || latinInserted(x));
        if (!pair) {
            runPairs = 0;
            continue;
        }
        ++runPairs;
        maxRight = std::max<int>(maxRight, p->box.right);
        const int g = x->box.left - maxRight - 1;
        if (x->box.left - maxRight < 1 || g <= U) continue;
        const bool np = narrow(p), nx = narrow(x);
        bool insert = false;
        if (g > T && !np && !nx) {
            insert = true;
        } else if ((np && 10 * g > std::max(4 * PostPassSpan(build, p->box), 10 * T)) ||
                   (nx && 10 * g > std::max(4 * PostPassSpan(build, x->box), 10 * T))) {
            insert = true;
        } else if (runPairs < 2) {
            insert = lastSpace != nullptr && g > lastSpace->box.right + 1 - lastSpace->box.left;
        } else {
            insert = x->next != nullptr && !np && !nx;
        }
        if (!insert) continue;
        const PackedRect box{static_cast<std::int16_t>(p->box.right + 1), x->box.top,
                             static_cast<std::int16_t>(x->box.left - 1), x->box.bottom};
        OcrNode* space = RequestCharacter(list, line, p, x, box, x->tag);
        if (space == nullptr) return;
        space->level = NODE_INSERTED;
        space->cand.count = 1;
        space->cand.codes[0] = ' ';
        space->cand.rejected = 0;
        if (runPairs <= 1 && lastSpace != nullptr && lastSpace->box.right - lastSpace->box.left < T)
            ReturnCharacter(list, lastSpace);
        lastSpace = space;
        runPairs = 0;
    }
}

}  // namespace ocr

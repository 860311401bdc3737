// CJK lines that may hold Latin words: the two readings, the enumeration-bracket repair of horizontal lines,
// and the merge of a horizontal line's Latin reading into its CJK reading.
#include "ocrcharrec/mixed_lines.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "mixed_internal.h"
#include "ocrcharrec/line_driver.h"
#include "ocrcore/char_classes.h"
#include "ocrcore/ocr_language.h"

namespace ocr {

namespace {

std::uint16_t Code(const OcrNode* n) {
    return n != nullptr ? n->cand.codes[0] : 0;
}
bool Letter(std::uint16_t c) {
    return IsAsciiLetter(c) != 0;
}
bool LetterOrDigit(std::uint16_t c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c);
}
bool Wide(std::uint16_t c) {
    return c >= 256;
}
bool Punct(std::uint16_t c) {
    return c < 256 && c != ' ' && !LetterOrDigit(c);
}
bool Overlap(PackedRect a, PackedRect b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right);
}
bool Kana(std::uint16_t c) {
    return JapaneseCodeClass(c) == 2;
}

void ReturnLatin(OcrNodeList* list, OcrNode* latin) {
    if (latin != nullptr) ReturnGroup(list, latin->parent);
}

// Reads a copy of the line with the English build; null when that fails.
OcrNode* LatinReading(OcrNodeList* list, const RecogOptions* options, OcrNode* line, OcrImage page) {
    OcrNode* copy = OcrCloneLine(list, line);
    if (copy == nullptr) return nullptr;
    if (OcrRecogLineAlpha(options, list, copy, 7, page) == 0) {
        ReturnLatin(list, copy);
        return nullptr;
    }
    if (line->parent != nullptr) copy->parent->weight = line->parent->weight;
    return copy;
}

OcrNode* NewAfter(OcrNodeList* list, OcrNode* line, OcrNode* after, PackedRect box, const OcrNode* like,
                  std::uint16_t code, std::uint16_t distance) {
    OcrNode* n = RequestCharacter(list, line, after, after != nullptr ? after->next : line->firstChild, box,
                                  like->tag);
    if (n == nullptr) return nullptr;
    n->cand.count = 1;
    n->cand.codes[0] = code;
    n->cand.distances[0] = distance;
    n->mark = like->mark;
    return n;
}

// "(A)" read by the CJK recognizer as something else: rebuilt from the Latin reading.
void RepairBrackets(OcrNodeList* list, const RecogOptions* options, OcrNode* line, OcrImage page) {
    OcrNode* latin = LatinReading(list, options, line, page);
    if (latin == nullptr) return;
    for (OcrNode* c = latin->firstChild; c != nullptr; c = c->next) {
        const OcrNode* p = c->prev;
        const OcrNode* n = c->next;
        if (p == nullptr || n == nullptr || Code(p) != '(' || std::strchr("ABCDEc", Code(c)) == nullptr ||
            Code(c) == 0 || line->firstChild == nullptr)
            continue;
        OcrNode* anchor = nullptr;
        bool flag = false;
        bool abandon = false;
        for (OcrNode* k = line->firstChild; k != nullptr;) {
            OcrNode* next = k->next;
            if (k->box.left < p->box.left || k->box.right > n->box.right) {
                k = next;
                continue;
            }
            if (anchor == nullptr && k->next != nullptr && k->next->next != nullptr) {
                if (Code(k) == '(' && (Code(k->next) == 'o' || Code(k->next) == 'O')) {
                    anchor = k;
                    flag = true;
                } else if (Code(k->next->next) == ')') {
                    abandon = true;
                    break;
                } else {
                    anchor = k;
                }
            } else if (flag ? (k->box.right <= c->box.right || Code(n) == ')') : Code(n) == ')') {
                ReturnCharacter(list, k);
            }
            k = next;
        }
        if (abandon || anchor == nullptr || (!flag && Code(n) != ')')) continue;
        anchor->cand.count = 1;
        anchor->cand.codes[0] = '(';
        anchor->box = p->box;
        anchor->tag = p->tag;
        anchor->mark = p->mark;
        const std::int16_t middle = static_cast<std::int16_t>((c->box.left + c->box.right) / 2);
        PackedRect letterBox = c->box;
        PackedRect closeBox = n->box;
        if (flag) {
            letterBox.right = middle;
            closeBox = c->box;
            closeBox.left = static_cast<std::int16_t>(middle + 1);
        }
        OcrNode* letter =
            NewAfter(list, line, anchor, letterBox, c, flag ? 'C' : Code(c), c->cand.distances[0]);
        if (letter == nullptr) continue;
        NewAfter(list, line, letter, closeBox, n, ')', n->cand.distances[0]);
    }
    ReturnLatin(list, latin);
}

// ---- the horizontal merge ---------------------------------------------------------------------------------

struct CjkCell {
    OcrNode* node;
    PackedRect box;
    std::uint16_t code, distance;
};

struct LatinPos {
    OcrNode* node;
    PackedRect box;
    std::uint16_t code, distance;
    int mark = 0;
    int link = -1;
    int group = 0;
};

constexpr std::uint16_t kSjisWo = 0xE489;  // 我
constexpr std::uint16_t kSjisLong = 0x5B81;

enum Decision { KEEP, FINAL };

struct LinkView {
    const std::vector<CjkCell>& cjk;
    int i;
    std::uint16_t c() const { return cjk[i].code; }
    int cd() const { return cjk[i].distance; }
    std::uint16_t p() const { return i > 0 ? cjk[i - 1].code : 0; }
    std::uint16_t n() const { return i + 1 < static_cast<int>(cjk.size()) ? cjk[i + 1].code : 0; }
    PackedRect box() const { return cjk[i].box; }
};

Decision JapaneseTable(const LinkView& v, std::uint16_t L, std::uint16_t nextL, int& mark, int ld,
                       bool& done) {
    const std::uint16_t c = v.c();
    const int cd = v.cd();
    const std::uint16_t p = v.p(), n = v.n();
    if (c == kSjisWo && cd > 1800 && (L == 'f' || L == 't') && ld <= 69 && LetterOrDigit(p)) {
        mark = 1;
        done = true;
        return KEEP;
    }
    if (c == kSjisLong && Letter(p)) {
        mark = 2;
        done = true;
        return KEEP;
    }
    if (Wide(c) && cd < 1200) return KEEP;
    if (cd < 1500 && Kana(c) && c != 0x8D83 && c != 0x6A83 && c != 0x5A83 && c != 0xAD82 && c != 0xB582)
        return KEEP;
    const bool letterSide = LetterOrDigit(p) || LetterOrDigit(n);
    switch (c) {
        case 0x4181:
        case 0x4281:
        case 0x7581:
        case 0x7681:
        case 0x8E8C:
        case 0x9C96:
        case 0x6995:
        case 0x7097:
            return KEEP;
        case 0x7D83:
        case 0x4183:
        case 0x6E83:
            return !Wide(p) && !Wide(n) ? FINAL : KEEP;
        case 0x8A83:
        case 0xE882:
            return letterSide ? FINAL : KEEP;
        case 0x8B83:
        case 0xA282:
        case 0xBD82:
        case 0xC482:
        case 0xCC82:
        case 0x6783:
            return cd >= 1800 && letterSide ? FINAL : KEEP;
        case 0xC282:
        case 0x528E:
            return cd >= 1800 ? FINAL : KEEP;
        case 0xB582:
            return (Letter(p) || p == '0') || (!Wide(p) && !Wide(n)) ||
                           (cd >= 1500 && (Letter(n) || n == '0'))
                       ? FINAL
                       : KEEP;
        case 0xEC90:
            return Letter(n) || cd >= 1500 ? FINAL : KEEP;
        case 0xAC8F:
            return L == '/' && nextL == 'J' ? KEEP : FINAL;
        case 0xEA88: {
            const PackedRect b = v.box();
            return L == '-' && 2 * (b.top - b.bottom) + 2 <= b.right - b.left ? KEEP : FINAL;
        }
        default:
            return FINAL;
    }
}

Decision KoreanTable(const LinkView& v) {
    const int cd = v.cd();
    if (Wide(v.c()) && cd < 1200) return KEEP;
    switch (v.c()) {
        case 0xC6BE:
            return KEEP;
        case 0xA1B0:
        case 0xCCC0:
        case 0xCFB4:
        case 0xE2B1:
            return cd >= 1700 ? FINAL : KEEP;
        case 0xB3B0:
        case 0xD9B9:
            return cd >= 1500 ? FINAL : KEEP;
        case 0xD7B1:
            return cd >= 1900 ? FINAL : KEEP;
        default:
            return FINAL;
    }
}

Decision ChineseTable(const LinkView& v, bool simplified, std::uint16_t L, std::uint16_t nextL,
                      const PackedRect& latinBox, int xHeight) {
    const std::uint16_t c = v.c();
    const int cd = v.cd();
    if (Wide(c) && cd < 1200) return KEEP;
    const PackedRect b = v.box();
    const bool wideBox = 2 * (b.top - b.bottom) + 2 <= b.right - b.left;
    if (!simplified) {
        switch (c) {
            case 0x42A1:
            case 0x43A1:
            case 0x70A4:
            case 0x75A1:
            case 0x76A1:
            case 0x46A4:
            case 0x55A4:
            case 0x57A4:
            case 0x7EAB:
                return KEEP;
            case 0x40A4:
                return L == '-' && wideBox ? KEEP : FINAL;
            case 0xF1A4:
                return L == 't' && nextL == 't' && cd < 1500 ? KEEP : FINAL;
            case 0x4BA4:
            case 0x75A4:
                return Wide(v.p()) && Wide(v.n()) ? KEEP : FINAL;
            default:
                return FINAL;
        }
    }
    switch (c) {
        case 0xA2A1:
        case 0xB8A1:
        case 0xB9A1:
            return KEEP;
        case 0xA3A1:
            return xHeight == 0 || latinBox.top - latinBox.bottom < xHeight - 5 ? KEEP : FINAL;
        case 0xA1D0:
            return L == '/' && nextL == 'J' ? KEEP : FINAL;
        case 0xBBD2:
            return L == '-' && wideBox ? KEEP : FINAL;
        case 0xC2D4:
            return cd < 1500 ? KEEP : FINAL;
        default:
            return FINAL;
    }
}

}  // namespace

bool MergeReadingLines(OcrNode* cjkGroup, OcrNode* latinGroup, OcrNode** cjkLine, OcrNode** latinLine) {
    if (cjkGroup == nullptr || latinGroup == nullptr) return false;
    *cjkLine = cjkGroup->firstChild;
    *latinLine = latinGroup->firstChild;
    return *cjkLine != nullptr && *latinLine != nullptr && (*cjkLine)->firstChild != nullptr &&
           (*latinLine)->firstChild != nullptr;
}

OcrNode* InsertLatinCopy(OcrNodeList* list, OcrNode* cjkLine, const OcrNode* latin) {
    OcrNode* copy = RequestCharacter(list, cjkLine, nullptr, cjkLine->firstChild, latin->box, 0);
    if (copy == nullptr) return nullptr;
    copy->cand.count = latin->cand.count;
    std::copy(std::begin(latin->cand.codes), std::end(latin->cand.codes), copy->cand.codes);
    std::copy(std::begin(latin->cand.distances), std::end(latin->cand.distances), copy->cand.distances);
    copy->mark = latin->mark;
    return copy;
}

int JapaneseCodeClass(std::uint16_t code) {
    const std::uint16_t natural = static_cast<std::uint16_t>((code << 8) | (code >> 8));
    if (natural == 0x8158 || natural == 0x815B || natural == 0x81A7 ||
        (natural >= 0x82A0 && natural <= 0x8394))
        return 2;
    if (code == 0) return -1;
    return code > 255 ? 3 : 0;
}

void LatinLineMetrics(const OcrNode* line, std::int32_t* capitalHeight, std::int32_t* xHeight) {
    int capMax = 0, capSum = 0, capCount = 0, ascSum = 0, ascCount = 0, xSum = 0, xCount = 0;
    if (line != nullptr) {
        for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
            if (c->cand.distances[0] >= 60) continue;
            const std::uint16_t code = c->cand.codes[0];
            const int h = c->box.top + 1 - c->box.bottom;
            if (code < 128 && std::strchr("COSUVWXZcosuvwxz", code) != nullptr && code != 0) continue;
            if (code >= 'A' && code <= 'Z') {
                if (code == 'I' || code == 'J' || code == 'Q') continue;
                if (c->cand.distances[0] < 50) capMax = std::max(capMax, h);
                capSum += h, ++capCount;
            } else if (code < 128 && code != 0 && std::strchr("bdfghkpqy", code) != nullptr) {
                ascSum += h, ++ascCount;
            } else if (code >= 'a' && code <= 'z' && std::strchr("ijlt", code) == nullptr) {
                xSum += h, ++xCount;
            }
        }
    }
    int cap = capMax;
    if (cap == 0) cap = std::max(capCount ? capSum / capCount : 0, ascCount ? ascSum / ascCount : 0);
    if (capitalHeight != nullptr) *capitalHeight = cap;
    if (xHeight != nullptr) *xHeight = xCount ? xSum / xCount : 0;
}

int OcrRecogLineMixed(OcrNodeList* list, const RecogOptions* options, OcrNode* line, OcrImage page) {
    if (options == nullptr || line == nullptr) return 0;
    const int o = static_cast<std::int16_t>(line->orient);
    line->state = 0;
    const bool cjk = OcrRecogLineCjk(list, options, line, options->language, page) != 0;
    if (cjk) {
        SortCharacter(line, 1);
        int flag = 0;
        const int width = page.header != nullptr ? page.header->biWidth : 0;
        const bool latinLooking = CheckLineSpacing(line, options->language, width, &flag) == 1;
        if (!(o == 1 || o == 3 || latinLooking)) {
            if (o == 0) RepairBrackets(list, options, line, page);
            return 1;
        }
    }
    OcrNode* latin = LatinReading(list, options, line, page);
    if (cjk && latin != nullptr) {
        if (o == 1 || o == 3) {
            OcrMergeLatinVertical(list, line->parent, latin->parent, options);
        } else {
            OcrMergeLatinHorizontal(list, line->parent, latin->parent, options);
        }
        ReturnLatin(list, latin);
        return 1;
    }
    if (cjk) return 1;
    if (latin != nullptr) {
        CopyLine(list, line, latin);
        ReturnLatin(list, latin);
        return 1;
    }
    return 0;
}

void OcrMergeLatinHorizontal(OcrNodeList* list, OcrNode* cjkGroup, OcrNode* latinGroup,
                             const RecogOptions* options) {
    OcrNode* cjkLine = nullptr;
    OcrNode* latinLine = nullptr;
    if (options == nullptr || !MergeReadingLines(cjkGroup, latinGroup, &cjkLine, &latinLine)) return;
    const int language = options->language;
    const bool simplified = (options->charsetFlags & RECOG_CJK_GB) != 0;

    std::vector<CjkCell> cjk;
    for (OcrNode* c = cjkLine->firstChild; c != nullptr; c = c->next)
        cjk.push_back({c, c->box, c->cand.codes[0], c->cand.distances[0]});
    std::vector<LatinPos> pos;
    for (OcrNode* c = latinLine->firstChild; c != nullptr; c = c->next)
        pos.push_back({c, c->box, c->cand.codes[0], c->cand.distances[0]});
    const int nC = static_cast<int>(cjk.size());
    const int nL = static_cast<int>(pos.size());

    // Gate 1: digits the CJK recognizer read well.
    int runs = 0;
    for (int i = 0; i < nC && runs < 32;) {
        if (!IsAsciiDigit(cjk[i].code)) {
            ++i;
            continue;
        }
        int e = i, good = 0;
        while (e < nC && IsAsciiDigit(cjk[e].code))
            good += cjk[e++].distance < 1701;
        const int length = e - i;
        if (length >= 3) {
            ++runs;
            const int left = cjk[i].box.left, right = cjk[e - 1].box.right;
            int m = 0, k = 0;
            for (const LatinPos& p : pos) {
                if (p.box.left >= left && p.box.right <= right) {
                    ++m;
                    k += p.code < 'B';
                }
            }
            if (m == 0) break;
            if (static_cast<long>(good) * 100000 / length > static_cast<long>(k) * 100000 / m) return;
        }
        i = e;
    }

    // Gate 2: a CJK reading without CJK.
    int single = 0, dbGood = 0;
    bool confidentCjk = false;
    int tailStart = -1, firstOverlap = -1;
    const PackedRect lb = latinLine->box;
    for (int i = 0; i < nC; ++i) {
        const std::uint16_t c = cjk[i].code;
        const int d = cjk[i].distance;
        if (!Wide(c)) ++single;
        if (Wide(c) && d < 1500) ++dbGood;
        if (language != kOcrJapanese) continue;
        if (tailStart < 0 && cjk[i].box.left > lb.right) tailStart = i;
        if (firstOverlap < 0 && cjk[i].box.right >= lb.left) firstOverlap = i;
        if (Wide(c) && !Kana(c) && d < 1000 && c != 0x7581 && c != 0x5C8F && c != 0x4281) confidentCjk = true;
        if (Kana(c) && d < 1500) {
            static constexpr std::uint16_t kLooks[] = {0xB682, 0x6383, 0x8883, 0x7383, 0x9183, 0xB582,
                                                       0x7483, 0x5B81, 0xAD82, 0x6D83, 0x8D83};
            if (std::find(std::begin(kLooks), std::end(kLooks), c) == std::end(kLooks)) confidentCjk = true;
        }
        if (c == 92 && d < 2000) confidentCjk = true;
    }
    if (single == nC && !confidentCjk) {
        CopyLine(list, cjkLine, latinLine);
        return;
    }

    // Gate 3: the Latin reading.
    int nonSpace = 0, good = 0, covered = 0, confident = 0, confidentDigits = 0;
    int cursor = 0;
    for (int j = 0; j < nL; ++j) {
        const LatinPos& p = pos[j];
        if (p.node->cand.count == 0 || p.code == ' ') continue;
        ++nonSpace;
        if (p.distance < 60) ++good;
        const int w = p.box.right - p.box.left, h = p.box.top - p.box.bottom;
        if ((p.code == '1' || p.code == 'I' || p.code == 'i' || p.code == 'l') &&
            15 * (w + 1) > 10 * (h + 1)) {
            ++covered;
        } else if (p.distance <= 69) {
            ++confident;
            confidentDigits += IsAsciiDigit(p.code);
        } else {
            while (cursor < nC && cjk[cursor].box.right < p.box.left)
                ++cursor;
            if (cursor >= nC || cjk[cursor].box.left >= p.box.right) {
                ++covered;
                continue;
            }
            int k = cursor;
            bool doubtful = false;
            while (k < nC && cjk[k].box.left < p.box.right)
                doubtful |= cjk[k++].distance > 1500;
            if (!doubtful) ++covered;
            const bool nextInside = j + 1 < nL && k > 0 && pos[j + 1].box.left >= cjk[k - 1].box.left &&
                                    pos[j + 1].box.left <= cjk[k - 1].box.right;
            cursor = nextInside ? k - 1 : k;
        }
    }
    if (nonSpace == 0) return;

    // Decision.
    const PackedRect cb = cjkLine->box;
    const int W = cb.right + 1 - cb.left;
    const bool shortLatin = 100 * (lb.right - lb.left) + 100 < 90 * W;
    bool fine = false;
    if (shortLatin && (language != kOcrJapanese || lb.right + W / 10 >= cb.right)) fine = true;
    if (!fine && shortLatin && language == kOcrJapanese) {
        std::int32_t capital = 0, x = 0;
        LatinLineMetrics(latinLine, &capital, &x);
        bool decided = false;
        if (capital < 1) {
            if (15 * x < 10) {
                fine = true;
                decided = true;
            } else {
                capital = 15 * x / 10;
            }
        }
        if (!decided) {
            const int h = capital;
            if (tailStart < 0 || nC - tailStart >= 3) {
                fine = true;
            } else {
                const PackedRect t = cjk[tailStart].box;
                if (2 * (t.top - t.bottom) <= 3 * h && 2 * (t.left - lb.right) <= 3 * h) fine = true;
            }
            if (!fine && lb.left > cb.left + h) {
                for (int i = 0; i < nC && i != firstOverlap; ++i)
                    if (Wide(cjk[i].code) && cjk[i].distance < 1600) fine = true;
            }
        }
    }
    if (!fine && dbGood >= 2) fine = true;
    if (!fine && (good < nonSpace || confidentCjk)) {
        const bool few = confident * 100 <= nonSpace * 85;
        const bool japanese = confidentCjk && language == kOcrJapanese;
        const bool coveredEnough = (nonSpace < 40 || confident * 4 < confidentDigits * 10) &&
                                   covered >= (language == kOcrJapanese ? 2 : 1);
        fine = few || japanese || coveredEnough;
    }
    if (!fine) {
        CopyLine(list, cjkLine, latinLine);
        return;
    }

    // Fine merge: links and group sizes.
    int search = 0;
    for (LatinPos& p : pos) {
        for (int i = search; i < nC; ++i) {
            if (cjk[i].box.left > p.box.right) break;
            if (Overlap(cjk[i].box, p.box)) {
                p.link = i;
                search = i;
                break;
            }
        }
    }
    for (int j = 0; j < nL;) {
        int e = j + 1;
        while (pos[j].link >= 0 && e < nL && pos[e].link == pos[j].link)
            ++e;
        for (int q = j; q < e; ++q)
            pos[q].group = pos[j].link >= 0 ? e - j : 0;
        j = e;
    }
    std::int32_t capital = 0, xHeight = 0;
    if (simplified) LatinLineMetrics(latinLine, &capital, &xHeight);
    auto code = [&](int j) -> std::uint16_t { return j >= 0 && j < nL ? pos[j].code : 0; };
    auto dist = [&](int j) -> int { return j >= 0 && j < nL ? pos[j].distance : 0; };
    auto linkOf = [&](int j) { return j >= 0 && j < nL ? pos[j].link : -2; };

    for (int j = 0; j < nL; ++j) {
        LatinPos& p = pos[j];
        const std::uint16_t L = p.code;
        const int ld = p.distance;
        auto finalRule = [&] {
            if (ld > 65) return;
            if (ld <= 44) {
                p.mark = LetterOrDigit(L) ? 1 : 2;
                return;
            }
            if (L == '(' || L == ')') {
                p.mark = 1;
                return;
            }
            const bool nextGood = dist(j + 1) >= 1 && dist(j + 1) <= 59 && LetterOrDigit(code(j + 1));
            if (LetterOrDigit(L) || nextGood || (j > 0 && pos[j - 1].mark == 1)) {
                if (p.group >= 2 || ld < (L == 'g' ? 65 : 60)) p.mark = 2;
            }
        };
        if (L == ' ') continue;
        if (p.link < 0) {
            if (ld <= 69) p.mark = 1;
            continue;
        }
        const LinkView v{cjk, p.link};
        const std::uint16_t c = v.c();
        if (!Wide(c) && c != ',' && c != '`') {
            const PackedRect b = v.box();
            if ((c == '\'' && L == '`') ||
                (c == '~' && 10 * (b.right - b.left) + 10 < 13 * (b.top - b.bottom) + 13)) {
                finalRule();
                continue;
            }
            if (language == kOcrJapanese) {
                if ((L == ',' || L == '.' || L == '1') && c == '\'' && j + 1 < nL &&
                    IsAsciiDigit(code(j + 1))) {
                    const PackedRect nb = pos[j + 1].box;
                    if (p.box.bottom > nb.bottom + (nb.top - nb.bottom) / 3 && p.box.top >= nb.top - 3) {
                        finalRule();
                        continue;
                    }
                }
                if (c == '\\' && v.cd() < 2000) continue;
            }
            if (language != kOcrKorean || ld <= 70) p.mark = 1;
            finalRule();
            continue;
        }
        if ((Wide(v.p()) && c == ',') ||
            (c == '`' && p.link > 0 && cjk[p.link - 1].box.top > v.box().top + 5)) {
            finalRule();
            continue;
        }
        bool done = false;
        Decision d = FINAL;
        if (language == kOcrJapanese) {
            d = JapaneseTable(v, L, code(j + 1), p.mark, ld, done);
        } else if (language == kOcrKorean) {
            d = KoreanTable(v);
        } else {
            d = ChineseTable(v, simplified, L, code(j + 1), p.box, xHeight);
        }
        if (!done && d == FINAL) finalRule();
    }

    // Pass 1: run edges over double-byte characters.
    for (int j = 0; j < nL; ++j) {
        if (!pos[j].mark || pos[j].link < 0 || !Wide(cjk[pos[j].link].code)) continue;
        const bool begins = j == 0 || pos[j - 1].mark == 0;
        const bool ends = j == nL - 1 || pos[j + 1].mark == 0;
        if (!begins && !ends) continue;
        const PackedRect k = cjk[pos[j].link].box;
        const int link = pos[j].link;
        if (language == kOcrKorean) {
            if (begins && k.left < pos[j].box.left) {
                for (int q = j; q < nL && pos[q].box.left <= k.right; ++q)
                    pos[q].mark = 0;
            } else if (ends && !begins) {
                int i = link;
                while (i < nC && cjk[i].box.right <= pos[j].box.right)
                    ++i;
                if (i < nC && cjk[i].box.left <= pos[j].box.right && Wide(cjk[i].code))
                    for (int q = j; q >= 0 && pos[q].box.right >= cjk[i].box.left; --q)
                        pos[q].mark = 0;
            }
            continue;
        }
        if (begins && k.left < pos[j].box.left && (linkOf(j - 1) == link || k.left < pos[j].box.left - 5)) {
            for (int q = j; q < nL && pos[q].link == link; ++q)
                pos[q].mark = 0;
        } else if (ends && k.right > pos[j].box.right &&
                   (linkOf(j + 1) == link || k.right > pos[j].box.right + 5)) {
            for (int q = j; q >= 0 && pos[q].link == link; --q)
                pos[q].mark = 0;
        }
    }

    // Pass 2: spaces between marked positions.
    for (int j = 1; j + 1 < nL; ++j)
        if (pos[j].code == ' ' && pos[j - 1].mark && pos[j + 1].mark) pos[j].mark = 1;

    // Pass 3: run revision.
    for (int s = 0; s < nL;) {
        if (!pos[s].mark) {
            ++s;
            continue;
        }
        int e = s, R = 0;
        while (e < nL && pos[e].mark)
            R += pos[e++].code != ' ';
        const int end = e - 1;
        if (R >= 2) {
            auto unmark = [&](int from, int to) {
                for (int q = from; q <= to && q < nL; ++q)
                    pos[q].mark = 0;
            };
            for (int k = s; k <= end;) {
                const int link = pos[k].link;
                const bool same1 = link >= 0 && linkOf(k + 1) == link;
                const bool examined = (link >= 0 && Wide(cjk[link].code)) || (R < 4 && same1);
                if (!examined || !pos[k].mark) {
                    ++k;
                    continue;
                }
                const bool edge =
                    (link == pos[s].link && link != 0) || (link == pos[end].link && link != nC - 1);
                const std::uint16_t L = pos[k].code, N = code(k + 1), N2 = code(k + 2);
                if (R == 2 && N == 'J' && same1) {
                    unmark(k, k + 1);
                    k += 2;
                    continue;
                }
                if (R == 2 && k == s && (Punct(L) || (Punct(N) && N != '.')) && same1) {
                    unmark(s, s + 1);
                    k = s + 2;
                    continue;
                }
                if (R == 3) {
                    if (L == '.' && N == '.' && N2 == '.') {
                        k += 3;
                        continue;
                    }
                    const bool same2 = same1 && linkOf(k + 2) == link;
                    if (k == s) {
                        if (Punct(L) && L != '(' && same1) {
                            unmark(s, s + 1);
                            k = s + 2;
                            continue;
                        }
                        if (std::strchr("IJi", L) != nullptr && L != 0 && N2 != 0 &&
                            std::strchr("IJi", N2) != nullptr && same2) {
                            unmark(s, s + 2);
                            k = s + 3;
                            continue;
                        }
                        if (Letter(L) && Punct(N) && Letter(N2) && same2) {
                            unmark(s, s + 2);
                            k = s + 3;
                            continue;
                        }
                    }
                    if (k == s + 1 && Punct(L) && Punct(N) && same1) {
                        unmark(k, k + 1);
                        k += 2;
                        continue;
                    }
                }
                if (same1 &&
                    ((L == 'J' && N == 'L') || (L == 'U' && N == 'J') || (L == 'J' && N == 'J') ||
                     (language == kOcrKorean && ((L == 'E' && N == 'f') || (L == 'c' && N == 'f'))))) {
                    unmark(k, k + 1);
                    k += 2;
                    continue;
                }
                if ((pos[k].mark == 1 && pos[k].distance < 65) || link < 0) {
                    ++k;
                    continue;
                }
                const PackedRect b = cjk[link].box;
                if (135 * (b.top - b.bottom) + 135 <= 100 * (b.right - b.left) + 100) {
                    ++k;
                    continue;
                }
                const int g = pos[k].group;
                int groupEnd = k;
                while (groupEnd + 1 <= end && pos[groupEnd + 1].link == link)
                    ++groupEnd;
                if (g >= 4) {
                    for (int q = k; q >= 0 && pos[q].link == link; --q)
                        pos[q].mark = 0;
                    unmark(k, groupEnd);
                    k = groupEnd + 1;
                    continue;
                }
                int threshold = 0;
                if (g == 1) {
                    threshold = edge ? 40 : 60;
                } else {
                    const std::uint16_t sign = language == kOcrJapanese             ? 0x868D
                                               : language == kOcrChineseTraditional ? 0xB9B8
                                                                                    : 0;
                    const bool nearSign = sign != 0 && ((link > 0 && cjk[link - 1].code == sign) ||
                                                        (link + 1 < nC && cjk[link + 1].code == sign));
                    threshold = nearSign ? 65 : edge ? 50 : (R > 3 || g < R) ? 65 : 45;
                }
                bool drop = false;
                for (int q = k; q <= groupEnd; ++q) {
                    if (pos[q].code == 'g' && R >= 4) {
                        if (pos[k].distance > 65) drop = true;
                    } else if (pos[q].distance > threshold) {
                        drop = true;
                    }
                }
                if (drop) unmark(k, groupEnd);
                k = groupEnd + 1;
            }
        }
        s = e;
    }

    // Pass 4: gaps.
    for (int i = 0; i < nL; ++i) {
        if (pos[i].mark || pos[i].link < 0) continue;
        const int cd = cjk[pos[i].link].distance;
        const int g = pos[i].group;
        if (g == 1) {
            if (i > 0 && i < nL - 1 && pos[i - 1].mark && (pos[i + 1].mark || pos[i + 1].code == ' ') &&
                ((pos[i].distance <= 80 && cd >= 1501) || cd >= 1901))
                pos[i].mark = 1;
        } else if (g >= 2) {
            const int E = i + g;
            for (int q = i; q < E && q < nL; ++q) {
                if (q > 0 && q < nL - 2 && pos[q - 1].mark && E < nL && (pos[E].mark || pos[E].code == ' ') &&
                    pos[q].distance <= 80 && cd >= 1501)
                    pos[q].mark = 1;
            }
            i = E;
        }
    }

    // Pass 5: brackets whose inside the CJK reading does not claim.
    int pairs = 0;
    auto opens = [&](int j) {
        return pos[j].code == '(' || (pos[j].link >= 0 && cjk[pos[j].link].code == 0x75A1);
    };
    auto closes = [&](int j) {
        return pos[j].code == ')' || (pos[j].link >= 0 && cjk[pos[j].link].code == 0x76A1);
    };
    for (int j = 0; j < nL && pairs < 16;) {
        if (!opens(j)) {
            ++j;
            continue;
        }
        int open = j, close = -1;
        for (int q = j + 1; q < nL; ++q) {
            if (closes(q)) {
                close = q;
                break;
            }
            if (opens(q)) open = q;
        }
        if (close < 0) break;
        ++pairs;
        bool claimed = false;
        for (int q = open + 1; q < close; ++q) {
            const LatinPos& p = pos[q];
            if (p.code == ' ' || p.mark || p.link < 0) continue;
            const int cd = cjk[p.link].distance;
            if ((p.distance > 80 || cd < 1501) && !(cd > 1100 && p.distance < 70)) claimed = true;
        }
        if (!claimed)
            for (int q = open; q <= close; ++q)
                pos[q].mark = 1;
        j = close + 1;
    }

    // Pass 6: web addresses.
    auto lower = [&](int j) {
        return static_cast<std::uint16_t>(code(j) >= 'A' && code(j) <= 'Z' ? code(j) + 32 : code(j));
    };
    for (int start = 0; start + 2 < nL; ++start) {
        if (lower(start) != 'w' || lower(start + 1) != 'w' || lower(start + 2) != 'w') continue;
        for (int f = start + 2; f + 2 < nL; ++f) {
            const std::uint16_t a = lower(f), b = lower(f + 1), c = lower(f + 2);
            const bool tail = (a == '.' && b == 't' && c == 'w') || (a == 'c' && b == 'o' && c == 'm') ||
                              (a == 'n' && b == 'e' && c == 't');
            if (tail && f - start >= 8 && f - start <= 18) {
                for (int q = start; q <= f + 2; ++q)
                    pos[q].mark = 1;
                break;
            }
        }
    }

    // Spans of runs with two or more non-space characters.
    struct Span {
        int left, right;
    };
    std::vector<Span> spans;
    for (int s = 0; s < nL;) {
        if (!pos[s].mark) {
            ++s;
            continue;
        }
        int e = s, letters = 0, firstLetter = -1;
        while (e < nL && pos[e].mark) {
            if (pos[e].code != ' ') {
                ++letters;
                if (firstLetter < 0) firstLetter = e;
            }
            ++e;
        }
        if (letters >= 2) {
            const int last = pos[e - 1].code == ' ' ? e - 2 : e - 1;
            spans.push_back({pos[firstLetter].box.left, pos[last].box.right});
        }
        s = e;
    }
    if (spans.empty()) return;

    for (const Span& s : spans) {
        for (OcrNode* c = cjkLine->firstChild; c != nullptr;) {
            OcrNode* next = c->next;
            if (c->box.left >= s.left && c->box.right <= s.right) {
                bool drop = c->cand.codes[0] == ' ';
                for (int j = 0; j < nL && !drop; ++j) {
                    const LatinPos& p = pos[j];
                    if (p.code == ' ' || p.box.left < s.left || p.box.right > s.right) continue;
                    drop = p.box.left <= c->box.right && c->box.left <= p.box.right;
                }
                if (drop) ReturnCharacter(list, c);
            }
            c = next;
        }
    }
    for (const Span& s : spans) {
        for (const LatinPos& p : pos) {
            if (p.box.left < s.left || p.box.right > s.right) continue;
            bool overlaps = false;
            for (const OcrNode* c = cjkLine->firstChild; c != nullptr && !overlaps; c = c->next) {
                const int shared = std::min(c->box.right, p.box.right) - std::max(c->box.left, p.box.left);
                overlaps = language == kOcrKorean ? shared > 1 : shared > 0;
            }
            if (overlaps) continue;
            InsertLatinCopy(list, cjkLine, p.node);
        }
    }
    SortCharacter(cjkLine, 1);
}

}  // namespace ocr

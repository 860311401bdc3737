// CJK lines that may hold Latin words: the two readings, the enumeration-bracket repair of horizontal lines,
// and what the horizontal and the vertical merges share.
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

std::uint16_t MixedCode(const OcrNode* n) {
    return n != nullptr ? n->cand.codes[0] : 0;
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
        if (p == nullptr || n == nullptr || MixedCode(p) != '(' ||
            std::strchr("ABCDEc", MixedCode(c)) == nullptr || MixedCode(c) == 0 ||
            line->firstChild == nullptr)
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
                if (MixedCode(k) == '(' && (MixedCode(k->next) == 'o' || MixedCode(k->next) == 'O')) {
                    anchor = k;
                    flag = true;
                } else if (MixedCode(k->next->next) == ')') {
                    abandon = true;
                    break;
                } else {
                    anchor = k;
                }
            } else if (flag ? (k->box.right <= c->box.right || MixedCode(n) == ')') : MixedCode(n) == ')') {
                ReturnCharacter(list, k);
            }
            k = next;
        }
        if (abandon || anchor == nullptr || (!flag && MixedCode(n) != ')')) continue;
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
            NewAfter(list, line, anchor, letterBox, c, flag ? 'C' : MixedCode(c), c->cand.distances[0]);
        if (letter == nullptr) continue;
        NewAfter(list, line, letter, closeBox, n, ')', n->cand.distances[0]);
    }
    ReturnLatin(list, latin);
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

}  // namespace ocr

// The merge of a Latin reading into the CJK reading of a vertical line: confident runs of Latin
// characters replace the CJK characters below them.
#include <algorithm>
#include <cstring>
#include <vector>

#include "mixed_internal.h"
#include "ocrcharrec/mixed_lines.h"
#include "ocrcore/char_classes.h"
#include "ocrcore/ocr_language.h"

namespace ocr {

namespace {

struct Position {
    OcrNode* node;
    std::uint16_t code;
    std::uint16_t distance;
    PackedRect box;
    int mark = 0;
};

bool LetterOrDigit(std::uint16_t c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c);
}
bool ThinOne(std::uint16_t c) {
    return c == '1' || c == 'I' || c == 'l';
}

std::uint16_t OneOfLanguage(int language) {
    switch (language) {
        case kOcrChineseTraditional:
            return 0x40A4;
        case kOcrChineseSimplified:
            return 0xBBD2;
        case kOcrJapanese:
            return 0xEA88;
        default:
            return 0;
    }
}
constexpr std::uint16_t kSjisKo = 0xB182;  // こ

std::vector<OcrNode*> Children(OcrNode* line) {
    std::vector<OcrNode*> v;
    for (OcrNode* c = line->firstChild; c != nullptr; c = c->next)
        v.push_back(c);
    return v;
}

}  // namespace

void CjkMeanCellSize(const OcrNode* line, std::int32_t* width, std::int32_t* height) {
    long ws = 0, hs = 0, n = 0;
    if (line != nullptr) {
        for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
            const int w = c->box.right + 1 - c->box.left;
            const int h = c->box.top + 1 - c->box.bottom;
            if (c->cand.codes[0] < 256 || c->cand.distances[0] >= 2000 || 10 * w >= 15 * h ||
                10 * h >= 15 * w)
                continue;
            ws += w, hs += h, ++n;
        }
    }
    if (width != nullptr) *width = n == 0 ? 0 : static_cast<std::int32_t>(ws / n);
    if (height != nullptr) *height = n == 0 ? 0 : static_cast<std::int32_t>(hs / n);
}

void OcrMergeLatinVertical(OcrNodeList* list, OcrNode* cjkGroup, OcrNode* latinGroup,
                           const RecogOptions* options) {
    OcrNode* cjkLine = nullptr;
    OcrNode* latinLine = nullptr;
    if (options == nullptr || !MergeReadingLines(cjkGroup, latinGroup, &cjkLine, &latinLine)) return;
    const int language = options->language;

    int latinInCjk = 0, confidentLatin = 0;
    for (const OcrNode* c = cjkLine->firstChild; c != nullptr; c = c->next) {
        if (!LetterOrDigit(c->cand.codes[0])) continue;
        ++latinInCjk;
        if (c->cand.distances[0] < 1500) ++confidentLatin;
    }
    if (((latinInCjk == 3 || latinInCjk == 4) && confidentLatin == latinInCjk) ||
        (latinInCjk > 4 && confidentLatin >= latinInCjk - 1))
        return;

    std::vector<Position> pos;
    int run = 0, longest = 0;
    for (OcrNode* c = latinLine->firstChild; c != nullptr; c = c->next) {
        if (c->cand.count == 0) continue;
        pos.push_back({c, c->cand.codes[0], c->cand.distances[0], c->box});
        const std::uint16_t code = c->cand.codes[0];
        if (code == ' ') continue;
        const int w = c->box.right - c->box.left, h = c->box.top - c->box.bottom;
        const bool wideThin = (ThinOne(code) || code == 'i') && 10 * (h + 1) < 15 * (w + 1);
        if (c->cand.distances[0] >= 1 && c->cand.distances[0] <= 59 && !wideThin) {
            longest = std::max(longest, ++run);
        } else {
            run = 0;
        }
    }
    const int n = static_cast<int>(pos.size());
    if (n == 0 || longest < 3) return;

    const std::vector<OcrNode*> cjk = Children(cjkLine);
    auto code = [&](int j) -> std::uint16_t { return j >= 0 && j < n ? pos[j].code : 0; };
    auto dist = [&](int j) -> int { return j >= 0 && j < n ? pos[j].distance : 0; };
    std::size_t cursor = 0;
    for (int j = 0; j < n; ++j) {
        Position& p = pos[j];
        const std::uint16_t L = p.code;
        if (p.distance < 1 || p.distance > 59 || L == ' ') continue;
        if (L == '(' || L == ')') {
            p.mark = 1;
            continue;
        }
        const int prevMark = j > 0 ? pos[j - 1].mark : -1;
        if (!LetterOrDigit(L) && !(LetterOrDigit(code(j + 1)) && dist(j + 1) >= 1 && dist(j + 1) <= 59) &&
            prevMark != 1)
            continue;
        while (cursor < cjk.size()) {
            const PackedRect& k = cjk[cursor]->box;
            if ((k.left <= p.box.left && p.box.left <= k.right) || k.left > p.box.right) break;
            ++cursor;
        }
        if (cursor >= cjk.size()) {
            p.mark = 1;
            continue;
        }
        const OcrNode* k = cjk[cursor];
        const std::uint16_t kc = k->cand.codes[0];
        const int kd = k->cand.distances[0];
        if (k->box.left > p.box.right) {
            p.mark = 1;
        } else if (kc < 256) {
            if (L != '-' || std::strchr("',1Il", kc) == nullptr || kc == 0) {
                p.mark = 1;
            } else {
                const std::uint16_t next = code(j + 1);
                const bool refuse = p.box.right + 1 - p.box.left > 19 || (j > 0 && prevMark == 0) ||
                                    dist(j + 1) > 60 || (next != 0 && !IsAsciiLetter(next)) ||
                                    (ThinOne(next) && dist(j + 2) > 60);
                if (!refuse) p.mark = 1;
            }
        } else if (kc == OneOfLanguage(language)) {
            p.mark = 1;
        } else if ((kc == kSjisKo && language == kOcrJapanese) || kd < 1000) {
        } else if (kd < 1200) {
            bool doubtful = false;
            for (int q = j; q >= 0 && pos[q].box.right >= k->box.left; --q)
                doubtful |= pos[q].distance > 50;
            int last = j;
            for (int q = j + 1; q < n && pos[q].box.left <= k->box.right; ++q) {
                doubtful |= pos[q].distance > 50;
                last = q;
            }
            if (!doubtful) {
                p.mark = 1;
            } else {
                j = last;
            }
        } else {
            p.mark = 1;
        }
    }

    // Thin letters of uneven size in a marked run.
    for (int j = 0; j < n;) {
        if (!(pos[j].mark && ThinOne(pos[j].code))) {
            ++j;
            continue;
        }
        int e = j;
        bool uneven = false;
        while (e + 1 < n && pos[e + 1].mark && ThinOne(pos[e + 1].code)) {
            const PackedRect a = pos[e].box, b = pos[e + 1].box;
            uneven |= std::abs((a.top - a.bottom) - (b.top - b.bottom)) > 3 || std::abs(a.top - b.top) > 3 ||
                      std::abs(a.bottom - b.bottom) > 3;
            ++e;
        }
        if (e > j && uneven)
            for (int q = j; q <= e; ++q)
                pos[q].mark = 0;
        j = e + 1;
    }

    // Short unmarked characters inside a long marked stretch.
    std::int32_t cellWidth = 0, cellHeight = 0;
    CjkMeanCellSize(cjkLine, &cellWidth, &cellHeight);
    for (int j = 1; j + 1 < n; ++j) {
        if (pos[j].mark || !pos[j - 1].mark || !pos[j + 1].mark || pos[j].code == '-') continue;
        if (pos[j].box.top + 6 - pos[j].box.bottom >= cellHeight) continue;
        int stretch = 0;
        for (int q = j - 1; q >= 0 && pos[q].mark; --q)
            ++stretch;
        for (int q = j + 1; q < n && pos[q].mark; ++q)
            ++stretch;
        if (stretch > 4) pos[j].mark = 1;
    }

    // Brackets around confident letters.
    int opening = -1, inside = 0, counted = 0;
    for (int j = 0; j < n; ++j) {
        if (pos[j].mark || pos[j].distance < 80) {
            if (pos[j].code == ')' && opening >= 0) {
                if (inside > 3 && counted <= inside * 8 / 5)
                    for (int q = opening; q <= j; ++q)
                        pos[q].mark = 1;
                inside = counted = 0;
                opening = -1;
            } else if (pos[j].code == '(') {
                opening = j;
                inside = counted = 0;
            } else if (pos[j].code != ' ' && opening >= 0) {
                ++inside, ++counted;
            }
        } else if (opening >= 0) {
            ++counted;
        }
    }

    // Spaces between taken words.
    for (int j = 4; j < n; ++j) {
        if (pos[j].code != ' ' || pos[j].mark) continue;
        bool all = true;
        for (int q = j - 4; q <= std::min(j + 4, n - 1); ++q)
            if (q != j && !pos[q].mark) all = false;
        if (all) pos[j].mark = 1;
    }

    // Spans.
    struct Span {
        int left, right;
    };
    std::vector<Span> spans;
    std::size_t k = 0;
    int counter = 0, first = -1, spanLeft = 0;
    auto threeLetters = [&](int e) {
        int taken = 0, roundish = 0;
        for (int q = e; q >= 0 && taken < 3; --q) {
            if (!pos[q].mark) break;
            const std::uint16_t c = pos[q].code;
            if (pos[q].distance > 59 || !((c >= 'A' && c <= 'Z') || std::strchr("ckpsuvwxzlo", c) != nullptr))
                return false;
            if (c == 'I' || c == 'O' || c == 'l' || c == 'o') ++roundish;
            ++taken;
        }
        return taken == 3 && roundish < 3;
    };
    auto close = [&](int last) {
        const int threshold = counter >= 4 ? 4 : (counter == 3 && threeLetters(last)) ? 3 : 0;
        if (threshold > 0) {
            int right = pos[last].box.right;
            std::size_t c = k;
            while (c < cjk.size() && cjk[c]->box.left < pos[last].box.left)
                ++c;
            if (c < cjk.size() && cjk[c]->box.left < right && right < cjk[c]->box.right && c > 0) {
                right = cjk[c - 1]->box.right;
                --counter;
            }
            if (counter >= threshold) spans.push_back({spanLeft, right});
        }
        counter = 0;
        first = -1;
    };
    for (int j = 0; j < n; ++j) {
        if (pos[j].mark) {
            if (first < 0) {
                first = j;
                spanLeft = pos[j].box.left;
                while (k < cjk.size() && cjk[k]->box.right < pos[j].box.left)
                    ++k;
                if (k < cjk.size() && cjk[k]->box.left < pos[j].box.left && k + 1 < cjk.size()) {
                    spanLeft = cjk[k + 1]->box.left;
                    continue;  // this character does not count
                }
            }
            ++counter;
        } else if (first >= 0) {
            close(j - 1);
        }
    }
    if (first >= 0 && counter > 3) close(n - 1);
    if (spans.empty()) return;

    for (const Span& s : spans) {
        for (OcrNode* c = cjkLine->firstChild; c != nullptr;) {
            OcrNode* next = c->next;
            if (c->box.left >= s.left && c->box.right <= s.right) {
                for (const Position& p : pos) {
                    if (p.code == ' ' || p.box.left < s.left || p.box.right > s.right) continue;
                    if (p.box.left <= c->box.right && c->box.left <= p.box.right) {
                        ReturnCharacter(list, c);
                        break;
                    }
                }
            }
            c = next;
        }
        for (const Position& p : pos) {
            if (p.box.left < s.left || p.box.right > s.right) continue;
            bool overlaps = false;
            for (const OcrNode* c = cjkLine->firstChild; c != nullptr && !overlaps; c = c->next)
                overlaps = std::max(c->box.left, p.box.left) < std::min(c->box.right, p.box.right);
            if (overlaps) continue;
            if (OcrNode* copy = InsertLatinCopy(list, cjkLine, p.node)) SetNodeSizeOrientWord(copy, 69);
        }
    }
    SortCharacter(cjkLine, 1);
}

}  // namespace ocr

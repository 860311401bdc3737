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

bool MixedVerticalLetterOrDigit(std::uint16_t c) {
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

namespace {

// True when the CJK reading already reads its Latin characters confidently: three or four all confident,
// or more than four with at most one doubtful.
bool CjkReadsLatinWell(const OcrNode* cjkLine) {
    int latinInCjk = 0, confidentLatin = 0;
    for (const OcrNode* c = cjkLine->firstChild; c != nullptr; c = c->next) {
        if (!MixedVerticalLetterOrDigit(c->cand.codes[0])) continue;
        ++latinInCjk;
        if (c->cand.distances[0] < 1500) ++confidentLatin;
    }
    return ((latinInCjk == 3 || latinInCjk == 4) && confidentLatin == latinInCjk) ||
           (latinInCjk > 4 && confidentLatin >= latinInCjk - 1);
}

// The Latin reading's characters with candidates, and the longest run of confident ones among them (a
// wide thin stroke does not count).
std::vector<Position> LatinPositionsOf(OcrNode* latinLine, int* longestConfidentRun) {
    std::vector<Position> pos;
    int run = 0, longest = 0;
    for (OcrNode* c = latinLine->firstChild; c != nullptr; c = c->next) {
        if (c->cand.count == 0) continue;
        pos.push_back({c, c->cand.codes[0], c->cand.distances[0], c->box});
        const std::uint16_t code = c->cand.codes[0];
        if (code == ' ') continue;
        const int width = c->box.right - c->box.left, height = c->box.top - c->box.bottom;
        const bool wideThin = (ThinOne(code) || code == 'i') && 10 * (height + 1) < 15 * (width + 1);
        if (c->cand.distances[0] >= 1 && c->cand.distances[0] <= 59 && !wideThin) {
            longest = std::max(longest, ++run);
        } else {
            run = 0;
        }
    }
    *longestConfidentRun = longest;
    return pos;
}

std::uint16_t VerticalCodeAt(const std::vector<Position>& pos, int j) {
    return j >= 0 && j < static_cast<int>(pos.size()) ? pos[j].code : 0;
}
int VerticalDistanceAt(const std::vector<Position>& pos, int j) {
    return j >= 0 && j < static_cast<int>(pos.size()) ? pos[j].distance : 0;
}

// Marks the confident Latin characters to take, by the CJK character beside each one.
void MarkConfidentLatin(const std::vector<OcrNode*>& cjk, std::vector<Position>& pos, int language) {
    const int latinCount = static_cast<int>(pos.size());
    std::size_t cursor = 0;
    for (int j = 0; j < latinCount; ++j) {
        Position& p = pos[j];
        const std::uint16_t latinCode = p.code;
        if (p.distance < 1 || p.distance > 59 || latinCode == ' ') continue;
        if (latinCode == '(' || latinCode == ')') {
            p.mark = 1;
            continue;
        }
        // Punctuation is taken only beside a confident letter or digit, or after a taken character.
        const int prevMark = j > 0 ? pos[j - 1].mark : -1;
        if (!MixedVerticalLetterOrDigit(latinCode) &&
            !(MixedVerticalLetterOrDigit(VerticalCodeAt(pos, j + 1)) && VerticalDistanceAt(pos, j + 1) >= 1 &&
              VerticalDistanceAt(pos, j + 1) <= 59) &&
            prevMark != 1)
            continue;
        while (cursor < cjk.size()) {
            const PackedRect& cell = cjk[cursor]->box;
            if ((cell.left <= p.box.left && p.box.left <= cell.right) || cell.left > p.box.right) break;
            ++cursor;
        }
        // No CJK character at it: taken.
        if (cursor >= cjk.size()) {
            p.mark = 1;
            continue;
        }
        const OcrNode* cell = cjk[cursor];
        const std::uint16_t cjkCode = cell->cand.codes[0];
        const int cjkDistance = cell->cand.distances[0];
        if (cell->box.left > p.box.right) {
            p.mark = 1;
        } else if (cjkCode < 256) {
            // Over a single-byte CJK character: taken, except a dash over a stroke that starts no word.
            if (latinCode != '-' || std::strchr("',1Il", cjkCode) == nullptr || cjkCode == 0) {
                p.mark = 1;
            } else {
                const std::uint16_t next = VerticalCodeAt(pos, j + 1);
                const bool refuse = p.box.right + 1 - p.box.left > 19 || (j > 0 && prevMark == 0) ||
                                    VerticalDistanceAt(pos, j + 1) > 60 ||
                                    (next != 0 && !IsAsciiLetter(next)) ||
                                    (ThinOne(next) && VerticalDistanceAt(pos, j + 2) > 60);
                if (!refuse) p.mark = 1;
            }
        } else if (cjkCode == OneOfLanguage(language)) {
            // The language's "one", a bare stroke: taken.
            p.mark = 1;
        } else if ((cjkCode == kSjisKo && language == kOcrJapanese) || cjkDistance < 1000) {
            // A confident CJK character (and the Japanese "ko") stands.
        } else if (cjkDistance < 1200) {
            // A fairly confident CJK character gives way only to confident Latin characters all over it.
            bool doubtful = false;
            for (int q = j; q >= 0 && pos[q].box.right >= cell->box.left; --q)
                doubtful |= pos[q].distance > 50;
            int last = j;
            for (int q = j + 1; q < latinCount && pos[q].box.left <= cell->box.right; ++q) {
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
}

// Unmarks a marked run of thin letters whose sizes or positions differ: the strokes of a CJK character.
void UnmarkUnevenThinRuns(std::vector<Position>& pos) {
    const int latinCount = static_cast<int>(pos.size());
    for (int j = 0; j < latinCount;) {
        if (!(pos[j].mark && ThinOne(pos[j].code))) {
            ++j;
            continue;
        }
        int runLast = j;
        bool uneven = false;
        while (runLast + 1 < latinCount && pos[runLast + 1].mark && ThinOne(pos[runLast + 1].code)) {
            const PackedRect a = pos[runLast].box, b = pos[runLast + 1].box;
            uneven |= std::abs((a.top - a.bottom) - (b.top - b.bottom)) > 3 || std::abs(a.top - b.top) > 3 ||
                      std::abs(a.bottom - b.bottom) > 3;
            ++runLast;
        }
        if (runLast > j && uneven)
            for (int q = j; q <= runLast; ++q)
                pos[q].mark = 0;
        j = runLast + 1;
    }
}

// Takes a short unmarked character inside a long marked stretch (more than four around it).
void MarkShortInsideStretch(const OcrNode* cjkLine, std::vector<Position>& pos) {
    const int latinCount = static_cast<int>(pos.size());
    std::int32_t cellWidth = 0, cellHeight = 0;
    CjkMeanCellSize(cjkLine, &cellWidth, &cellHeight);
    for (int j = 1; j + 1 < latinCount; ++j) {
        if (pos[j].mark || !pos[j - 1].mark || !pos[j + 1].mark || pos[j].code == '-') continue;
        if (pos[j].box.top + 6 - pos[j].box.bottom >= cellHeight) continue;
        int stretch = 0;
        for (int q = j - 1; q >= 0 && pos[q].mark; --q)
            ++stretch;
        for (int q = j + 1; q < latinCount && pos[q].mark; ++q)
            ++stretch;
        if (stretch > 4) pos[j].mark = 1;
    }
}

// Takes brackets, with what they hold, around more than three confident letters with few doubtful ones.
void MarkBracketedLetters(std::vector<Position>& pos) {
    const int latinCount = static_cast<int>(pos.size());
    int opening = -1, inside = 0, counted = 0;
    for (int j = 0; j < latinCount; ++j) {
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
}

// Takes a space whose four neighbours on either side are all taken.
void MarkSpacesBetweenWords(std::vector<Position>& pos) {
    const int latinCount = static_cast<int>(pos.size());
    for (int j = 4; j < latinCount; ++j) {
        if (pos[j].code != ' ' || pos[j].mark) continue;
        bool all = true;
        for (int q = j - 4; q <= std::min(j + 4, latinCount - 1); ++q)
            if (q != j && !pos[q].mark) all = false;
        if (all) pos[j].mark = 1;
    }
}

struct VerticalSpan {
    int left, right;
};

// The spans of the marked runs long enough to replace CJK characters: four characters, or three
// capital-like letters that are not all round. A span does not start or end half over a CJK character.
std::vector<VerticalSpan> VerticalSpans(const std::vector<OcrNode*>& cjk, const std::vector<Position>& pos) {
    const int latinCount = static_cast<int>(pos.size());
    std::vector<VerticalSpan> spans;
    std::size_t cell = 0;
    int counter = 0, first = -1, spanLeft = 0;
    auto threeLetters = [&](int last) {
        int taken = 0, roundish = 0;
        for (int q = last; q >= 0 && taken < 3; --q) {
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
            std::size_t c = cell;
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
    for (int j = 0; j < latinCount; ++j) {
        if (pos[j].mark) {
            if (first < 0) {
                first = j;
                spanLeft = pos[j].box.left;
                while (cell < cjk.size() && cjk[cell]->box.right < pos[j].box.left)
                    ++cell;
                if (cell < cjk.size() && cjk[cell]->box.left < pos[j].box.left && cell + 1 < cjk.size()) {
                    spanLeft = cjk[cell + 1]->box.left;
                    continue;  // this character does not count
                }
            }
            ++counter;
        } else if (first >= 0) {
            close(j - 1);
        }
    }
    if (first >= 0 && counter > 3) close(latinCount - 1);
    return spans;
}

// Replaces the CJK characters inside each span by the span's Latin characters.
void ReplaceVerticalSpans(OcrNodeList* list, OcrNode* cjkLine, const std::vector<Position>& pos,
                          const std::vector<VerticalSpan>& spans) {
    for (const VerticalSpan& s : spans) {
        // A CJK character inside the span that a Latin character overlaps goes.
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
        // The span's Latin characters come in where no CJK character is left under them.
        for (const Position& p : pos) {
            if (p.box.left < s.left || p.box.right > s.right) continue;
            bool overlaps = false;
            for (const OcrNode* c = cjkLine->firstChild; c != nullptr && !overlaps; c = c->next)
                overlaps = std::max(c->box.left, p.box.left) < std::min(c->box.right, p.box.right);
            if (overlaps) continue;
            if (OcrNode* copy = InsertLatinCopy(list, cjkLine, p.node)) SetNodeSizeOrientWord(copy, 69);
        }
    }
}

}  // namespace

void OcrMergeLatinVertical(OcrNodeList* list, OcrNode* cjkGroup, OcrNode* latinGroup,
                           const RecogOptions* options) {
    OcrNode* cjkLine = nullptr;
    OcrNode* latinLine = nullptr;
    if (options == nullptr || !MergeReadingLines(cjkGroup, latinGroup, &cjkLine, &latinLine)) return;
    const int language = options->language;

    // Whether to merge at all: not when the CJK reading reads its Latin well or the Latin reading has no
    // run of three confident characters.
    if (CjkReadsLatinWell(cjkLine)) return;
    int longestConfidentRun = 0;
    std::vector<Position> pos = LatinPositionsOf(latinLine, &longestConfidentRun);
    if (pos.empty() || longestConfidentRun < 3) return;

    // The merge: mark the Latin characters to take, revise the marks, then put the long runs in.
    const std::vector<OcrNode*> cjk = Children(cjkLine);
    MarkConfidentLatin(cjk, pos, language);
    UnmarkUnevenThinRuns(pos);
    MarkShortInsideStretch(cjkLine, pos);
    MarkBracketedLetters(pos);
    MarkSpacesBetweenWords(pos);
    const std::vector<VerticalSpan> spans = VerticalSpans(cjk, pos);
    if (spans.empty()) return;
    ReplaceVerticalSpans(list, cjkLine, pos, spans);
    SortCharacter(cjkLine, 1);
}

}  // namespace ocr

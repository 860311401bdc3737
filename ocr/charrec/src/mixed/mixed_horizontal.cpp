// The merge of a horizontal line's Latin reading into its CJK reading: whether to merge at all, the Latin
// positions linked to CJK cells and marked to take, the marked runs revised, and the runs put in.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "mixed_internal.h"
#include "ocrcharrec/line_driver.h"
#include "ocrcharrec/mixed_lines.h"
#include "ocrcore/char_classes.h"
#include "ocrcore/ocr_language.h"

namespace ocr {

namespace {

bool Letter(std::uint16_t c) {
    return IsAsciiLetter(c) != 0;
}
bool MixedLetterOrDigit(std::uint16_t c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c);
}
bool MixedWide(std::uint16_t c) {
    return c >= 256;
}
bool Punct(std::uint16_t c) {
    return c < 256 && c != ' ' && !MixedLetterOrDigit(c);
}
bool Overlap(PackedRect a, PackedRect b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right);
}
bool Kana(std::uint16_t c) {
    return JapaneseCodeClass(c) == 2;
}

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
    if (c == kSjisWo && cd > 1800 && (L == 'f' || L == 't') && ld <= 69 && MixedLetterOrDigit(p)) {
        mark = 1;
        done = true;
        return KEEP;
    }
    if (c == kSjisLong && Letter(p)) {
        mark = 2;
        done = true;
        return KEEP;
    }
    if (MixedWide(c) && cd < 1200) return KEEP;
    if (cd < 1500 && Kana(c) && c != 0x8D83 && c != 0x6A83 && c != 0x5A83 && c != 0xAD82 && c != 0xB582)
        return KEEP;
    const bool letterSide = MixedLetterOrDigit(p) || MixedLetterOrDigit(n);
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
            return !MixedWide(p) && !MixedWide(n) ? FINAL : KEEP;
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
            return (Letter(p) || p == '0') || (!MixedWide(p) && !MixedWide(n)) ||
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
    if (MixedWide(v.c()) && cd < 1200) return KEEP;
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
    if (MixedWide(c) && cd < 1200) return KEEP;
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
                return MixedWide(v.p()) && MixedWide(v.n()) ? KEEP : FINAL;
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

using CjkCells = std::vector<CjkCell>;
using LatinPositions = std::vector<LatinPos>;

// The code, distance and CJK link of a Latin position; 0, 0 and -2 outside the line.
std::uint16_t LatinCodeAt(const LatinPositions& pos, int j) {
    return j >= 0 && j < static_cast<int>(pos.size()) ? pos[j].code : 0;
}
int LatinDistanceAt(const LatinPositions& pos, int j) {
    return j >= 0 && j < static_cast<int>(pos.size()) ? pos[j].distance : 0;
}
int LatinLinkAt(const LatinPositions& pos, int j) {
    return j >= 0 && j < static_cast<int>(pos.size()) ? pos[j].link : -2;
}

// True when a run of three or more digits in the CJK reading is read better than the Latin characters
// inside it: the CJK reading then stands unchanged.
bool CjkDigitsReadBetter(const CjkCells& cjk, const LatinPositions& pos) {
    const int cjkCount = static_cast<int>(cjk.size());
    int digitRuns = 0;
    for (int i = 0; i < cjkCount && digitRuns < 32;) {
        if (!IsAsciiDigit(cjk[i].code)) {
            ++i;
            continue;
        }
        int runEnd = i, goodDigits = 0;
        while (runEnd < cjkCount && IsAsciiDigit(cjk[runEnd].code))
            goodDigits += cjk[runEnd++].distance < 1701;
        const int length = runEnd - i;
        if (length >= 3) {
            ++digitRuns;
            const int left = cjk[i].box.left, right = cjk[runEnd - 1].box.right;
            int latinInside = 0, latinDigitLike = 0;
            for (const LatinPos& p : pos) {
                if (p.box.left >= left && p.box.right <= right) {
                    ++latinInside;
                    latinDigitLike += p.code < 'B';
                }
            }
            if (latinInside == 0) break;
            if (static_cast<long>(goodDigits) * 100000 / length >
                static_cast<long>(latinDigitLike) * 100000 / latinInside)
                return true;
        }
        i = runEnd;
    }
    return false;
}

// What the CJK reading holds: its single-byte and confident double-byte characters and, in Japanese,
// whether it is confidently CJK and where it passes the ends of the Latin reading.
struct CjkEvidence {
    int singleByte = 0;
    int confidentWide = 0;
    bool confidentCjk = false;
    int tailStart = -1;     // the first cell right of the Latin line
    int firstOverlap = -1;  // the first cell reaching into the Latin line
};

CjkEvidence WeighCjkReading(const CjkCells& cjk, int language, PackedRect latinBox) {
    CjkEvidence evidence;
    const int cjkCount = static_cast<int>(cjk.size());
    for (int i = 0; i < cjkCount; ++i) {
        const std::uint16_t code = cjk[i].code;
        const int distance = cjk[i].distance;
        if (!MixedWide(code)) ++evidence.singleByte;
        if (MixedWide(code) && distance < 1500) ++evidence.confidentWide;
        if (language != kOcrJapanese) continue;
        if (evidence.tailStart < 0 && cjk[i].box.left > latinBox.right) evidence.tailStart = i;
        if (evidence.firstOverlap < 0 && cjk[i].box.right >= latinBox.left) evidence.firstOverlap = i;
        // A confident double-byte character other than kana, except three that Latin strokes are read as.
        if (MixedWide(code) && !Kana(code) && distance < 1000 && code != 0x7581 && code != 0x5C8F &&
            code != 0x4281)
            evidence.confidentCjk = true;
        // A confident kana, except those that look like Latin letters.
        if (Kana(code) && distance < 1500) {
            static constexpr std::uint16_t kLooks[] = {0xB682, 0x6383, 0x8883, 0x7383, 0x9183, 0xB582,
                                                       0x7483, 0x5B81, 0xAD82, 0x6D83, 0x8D83};
            if (std::find(std::begin(kLooks), std::end(kLooks), code) == std::end(kLooks))
                evidence.confidentCjk = true;
        }
        if (code == 92 && distance < 2000) evidence.confidentCjk = true;
    }
    return evidence;
}

// How well the Latin reading reads: its non-space characters, the good and confident ones, and those the
// CJK reading covers well (a wide thin stroke, or no doubtful CJK cell under it).
struct LatinEvidence {
    int nonSpace = 0;
    int good = 0;
    int covered = 0;
    int confident = 0;
    int confidentDigits = 0;
};

LatinEvidence WeighLatinReading(const CjkCells& cjk, const LatinPositions& pos) {
    LatinEvidence evidence;
    const int cjkCount = static_cast<int>(cjk.size());
    const int latinCount = static_cast<int>(pos.size());
    int cursor = 0;
    for (int j = 0; j < latinCount; ++j) {
        const LatinPos& p = pos[j];
        if (p.node->cand.count == 0 || p.code == ' ') continue;
        ++evidence.nonSpace;
        if (p.distance < 60) ++evidence.good;
        const int width = p.box.right - p.box.left, height = p.box.top - p.box.bottom;
        if ((p.code == '1' || p.code == 'I' || p.code == 'i' || p.code == 'l') &&
            15 * (width + 1) > 10 * (height + 1)) {
            ++evidence.covered;
        } else if (p.distance <= 69) {
            ++evidence.confident;
            evidence.confidentDigits += IsAsciiDigit(p.code);
        } else {
            while (cursor < cjkCount && cjk[cursor].box.right < p.box.left)
                ++cursor;
            if (cursor >= cjkCount || cjk[cursor].box.left >= p.box.right) {
                ++evidence.covered;
                continue;
            }
            int under = cursor;
            bool doubtful = false;
            while (under < cjkCount && cjk[under].box.left < p.box.right)
                doubtful |= cjk[under++].distance > 1500;
            if (!doubtful) ++evidence.covered;
            const bool nextInside = j + 1 < latinCount && under > 0 &&
                                    pos[j + 1].box.left >= cjk[under - 1].box.left &&
                                    pos[j + 1].box.left <= cjk[under - 1].box.right;
            cursor = nextInside ? under - 1 : under;
        }
    }
    return evidence;
}

// True when the two readings are merged character by character; false when the Latin reading replaces
// the CJK one.
bool MergeByCharacters(const CjkCells& cjk, const OcrNode* cjkLine, const OcrNode* latinLine, int language,
                       const CjkEvidence& cjkEvidence, const LatinEvidence& latinEvidence) {
    const int cjkCount = static_cast<int>(cjk.size());
    const PackedRect latinBox = latinLine->box;
    const PackedRect cjkBox = cjkLine->box;
    const int cjkWidth = cjkBox.right + 1 - cjkBox.left;
    const bool shortLatin = 100 * (latinBox.right - latinBox.left) + 100 < 90 * cjkWidth;
    bool merge = false;
    // A Latin reading clearly shorter than the line is a word inside CJK text (in Japanese only when it
    // ends near the line's end).
    if (shortLatin && (language != kOcrJapanese || latinBox.right + cjkWidth / 10 >= cjkBox.right))
        merge = true;
    // A short Japanese Latin reading: CJK text after it, a small gap to it, or confident CJK before it.
    if (!merge && shortLatin && language == kOcrJapanese) {
        std::int32_t capital = 0, xHeight = 0;
        LatinLineMetrics(latinLine, &capital, &xHeight);
        bool decided = false;
        if (capital < 1) {
            if (15 * xHeight < 10) {
                merge = true;
                decided = true;
            } else {
                capital = 15 * xHeight / 10;
            }
        }
        if (!decided) {
            const int letterHeight = capital;
            if (cjkEvidence.tailStart < 0 || cjkCount - cjkEvidence.tailStart >= 3) {
                merge = true;
            } else {
                const PackedRect tail = cjk[cjkEvidence.tailStart].box;
                if (2 * (tail.top - tail.bottom) <= 3 * letterHeight &&
                    2 * (tail.left - latinBox.right) <= 3 * letterHeight)
                    merge = true;
            }
            if (!merge && latinBox.left > cjkBox.left + letterHeight) {
                for (int i = 0; i < cjkCount && i != cjkEvidence.firstOverlap; ++i)
                    if (MixedWide(cjk[i].code) && cjk[i].distance < 1600) merge = true;
            }
        }
    }
    // Two confident double-byte characters keep the CJK reading in play.
    if (!merge && cjkEvidence.confidentWide >= 2) merge = true;
    // A Latin reading that is not all good: too few confident characters, or enough covered ones.
    if (!merge && (latinEvidence.good < latinEvidence.nonSpace || cjkEvidence.confidentCjk)) {
        const bool few = latinEvidence.confident * 100 <= latinEvidence.nonSpace * 85;
        const bool japanese = cjkEvidence.confidentCjk && language == kOcrJapanese;
        const bool coveredEnough = (latinEvidence.nonSpace < 40 ||
                                    latinEvidence.confident * 4 < latinEvidence.confidentDigits * 10) &&
                                   latinEvidence.covered >= (language == kOcrJapanese ? 2 : 1);
        merge = few || japanese || coveredEnough;
    }
    return merge;
}

// Links every Latin position to the first CJK cell it overlaps and gives each the number of positions
// that share its link.
void LinkLatinToCjk(const CjkCells& cjk, LatinPositions& pos) {
    const int cjkCount = static_cast<int>(cjk.size());
    const int latinCount = static_cast<int>(pos.size());
    int search = 0;
    for (LatinPos& p : pos) {
        for (int i = search; i < cjkCount; ++i) {
            if (cjk[i].box.left > p.box.right) break;
            if (Overlap(cjk[i].box, p.box)) {
                p.link = i;
                search = i;
                break;
            }
        }
    }
    for (int j = 0; j < latinCount;) {
        int groupEnd = j + 1;
        while (pos[j].link >= 0 && groupEnd < latinCount && pos[groupEnd].link == pos[j].link)
            ++groupEnd;
        for (int q = j; q < groupEnd; ++q)
            pos[q].group = pos[j].link >= 0 ? groupEnd - j : 0;
        j = groupEnd;
    }
}

// Marks the Latin positions to take, by the CJK character that each one lies on: 1 taken, 2 taken on
// weaker evidence.
void MarkLatinPositions(const CjkCells& cjk, LatinPositions& pos, int language, bool simplified,
                        int xHeight) {
    const int latinCount = static_cast<int>(pos.size());
    for (int j = 0; j < latinCount; ++j) {
        LatinPos& p = pos[j];
        const std::uint16_t latinCode = p.code;
        const int latinDistance = p.distance;
        // The rule for a position that no CJK rule decided: by its own distance and its neighbours.
        auto finalRule = [&] {
            if (latinDistance > 65) return;
            if (latinDistance <= 44) {
                p.mark = MixedLetterOrDigit(latinCode) ? 1 : 2;
                return;
            }
            if (latinCode == '(' || latinCode == ')') {
                p.mark = 1;
                return;
            }
            const bool nextGood = LatinDistanceAt(pos, j + 1) >= 1 && LatinDistanceAt(pos, j + 1) <= 59 &&
                                  MixedLetterOrDigit(LatinCodeAt(pos, j + 1));
            if (MixedLetterOrDigit(latinCode) || nextGood || (j > 0 && pos[j - 1].mark == 1)) {
                if (p.group >= 2 || latinDistance < (latinCode == 'g' ? 65 : 60)) p.mark = 2;
            }
        };
        if (latinCode == ' ') continue;
        // Nothing of the CJK reading under it: a confident character is taken.
        if (p.link < 0) {
            if (latinDistance <= 69) p.mark = 1;
            continue;
        }
        const LinkView view{cjk, p.link};
        const std::uint16_t cjkCode = view.c();
        // Over a single-byte CJK character the Latin reading is the better one, with a few exceptions.
        if (!MixedWide(cjkCode) && cjkCode != ',' && cjkCode != '`') {
            const PackedRect cjkBox = view.box();
            if ((cjkCode == '\'' && latinCode == '`') ||
                (cjkCode == '~' &&
                 10 * (cjkBox.right - cjkBox.left) + 10 < 13 * (cjkBox.top - cjkBox.bottom) + 13)) {
                finalRule();
                continue;
            }
            if (language == kOcrJapanese) {
                // A raised comma before a digit is a decimal mark of the number.
                if ((latinCode == ',' || latinCode == '.' || latinCode == '1') && cjkCode == '\'' &&
                    j + 1 < latinCount && IsAsciiDigit(LatinCodeAt(pos, j + 1))) {
                    const PackedRect nextBox = pos[j + 1].box;
                    if (p.box.bottom > nextBox.bottom + (nextBox.top - nextBox.bottom) / 3 &&
                        p.box.top >= nextBox.top - 3) {
                        finalRule();
                        continue;
                    }
                }
                if (cjkCode == '\\' && view.cd() < 2000) continue;
            }
            if (language != kOcrKorean || latinDistance <= 70) p.mark = 1;
            finalRule();
            continue;
        }
        // A comma after a double-byte character, or a raised back-quote, is left to the final rule.
        if ((MixedWide(view.p()) && cjkCode == ',') ||
            (cjkCode == '`' && p.link > 0 && cjk[p.link - 1].box.top > view.box().top + 5)) {
            finalRule();
            continue;
        }
        // Over a double-byte character the language's table decides whether the CJK reading stays.
        bool done = false;
        Decision decision = FINAL;
        if (language == kOcrJapanese) {
            decision = JapaneseTable(view, latinCode, LatinCodeAt(pos, j + 1), p.mark, latinDistance, done);
        } else if (language == kOcrKorean) {
            decision = KoreanTable(view);
        } else {
            decision = ChineseTable(view, simplified, latinCode, LatinCodeAt(pos, j + 1), p.box, xHeight);
        }
        if (!done && decision == FINAL) finalRule();
    }
}

// A marked run does not begin or end half over a double-byte character: the positions over it are
// unmarked.
void UnmarkEdgesOverWide(const CjkCells& cjk, LatinPositions& pos, int language) {
    const int cjkCount = static_cast<int>(cjk.size());
    const int latinCount = static_cast<int>(pos.size());
    for (int j = 0; j < latinCount; ++j) {
        if (!pos[j].mark || pos[j].link < 0 || !MixedWide(cjk[pos[j].link].code)) continue;
        const bool begins = j == 0 || pos[j - 1].mark == 0;
        const bool ends = j == latinCount - 1 || pos[j + 1].mark == 0;
        if (!begins && !ends) continue;
        const PackedRect cjkBox = cjk[pos[j].link].box;
        const int link = pos[j].link;
        // Korean: by the boxes, the cell under the run's start or the next one reaching into its end.
        if (language == kOcrKorean) {
            if (begins && cjkBox.left < pos[j].box.left) {
                for (int q = j; q < latinCount && pos[q].box.left <= cjkBox.right; ++q)
                    pos[q].mark = 0;
            } else if (ends && !begins) {
                int i = link;
                while (i < cjkCount && cjk[i].box.right <= pos[j].box.right)
                    ++i;
                if (i < cjkCount && cjk[i].box.left <= pos[j].box.right && MixedWide(cjk[i].code))
                    for (int q = j; q >= 0 && pos[q].box.right >= cjk[i].box.left; --q)
                        pos[q].mark = 0;
            }
            continue;
        }
        // Chinese and Japanese: by the link, when the cell sticks out beyond the run's edge.
        if (begins && cjkBox.left < pos[j].box.left &&
            (LatinLinkAt(pos, j - 1) == link || cjkBox.left < pos[j].box.left - 5)) {
            for (int q = j; q < latinCount && pos[q].link == link; ++q)
                pos[q].mark = 0;
        } else if (ends && cjkBox.right > pos[j].box.right &&
                   (LatinLinkAt(pos, j + 1) == link || cjkBox.right > pos[j].box.right + 5)) {
            for (int q = j; q >= 0 && pos[q].link == link; --q)
                pos[q].mark = 0;
        }
    }
}

// A space between two marked positions joins their runs.
void MarkSpacesBetweenMarks(LatinPositions& pos) {
    const int latinCount = static_cast<int>(pos.size());
    for (int j = 1; j + 1 < latinCount; ++j)
        if (pos[j].code == ' ' && pos[j - 1].mark && pos[j + 1].mark) pos[j].mark = 1;
}

// Revises each marked run of two or more characters: short runs of punctuation or of strokes that a CJK
// character falls apart into, and groups over one CJK character that read worse than it, are unmarked.
void ReviseMarkedRuns(const CjkCells& cjk, LatinPositions& pos, int language) {
    const int cjkCount = static_cast<int>(cjk.size());
    const int latinCount = static_cast<int>(pos.size());
    auto unmark = [&](int from, int to) {
        for (int q = from; q <= to && q < latinCount; ++q)
            pos[q].mark = 0;
    };
    for (int runStart = 0; runStart < latinCount;) {
        if (!pos[runStart].mark) {
            ++runStart;
            continue;
        }
        int runEnd = runStart, runLetters = 0;
        while (runEnd < latinCount && pos[runEnd].mark)
            runLetters += pos[runEnd++].code != ' ';
        const int runLast = runEnd - 1;
        for (int k = runStart; runLetters >= 2 && k <= runLast;) {
            const int link = pos[k].link;
            const bool sameAsNext = link >= 0 && LatinLinkAt(pos, k + 1) == link;
            const bool examined = (link >= 0 && MixedWide(cjk[link].code)) || (runLetters < 4 && sameAsNext);
            if (!examined || !pos[k].mark) {
                ++k;
                continue;
            }
            const bool edge = (link == pos[runStart].link && link != 0) ||
                              (link == pos[runLast].link && link != cjkCount - 1);
            const std::uint16_t latinCode = pos[k].code, next = LatinCodeAt(pos, k + 1),
                                afterNext = LatinCodeAt(pos, k + 2);
            // Two characters over one CJK cell: a J, or punctuation at the run's start.
            if (runLetters == 2 && next == 'J' && sameAsNext) {
                unmark(k, k + 1);
                k += 2;
                continue;
            }
            if (runLetters == 2 && k == runStart && (Punct(latinCode) || (Punct(next) && next != '.')) &&
                sameAsNext) {
                unmark(runStart, runStart + 1);
                k = runStart + 2;
                continue;
            }
            // Three characters: an ellipsis stays; punctuation, I/J strokes or letter-punctuation-letter
            // over one CJK cell are the pieces of that character.
            if (runLetters == 3) {
                if (latinCode == '.' && next == '.' && afterNext == '.') {
                    k += 3;
                    continue;
                }
                const bool sameAsNextTwo = sameAsNext && LatinLinkAt(pos, k + 2) == link;
                if (k == runStart) {
                    if (Punct(latinCode) && latinCode != '(' && sameAsNext) {
                        unmark(runStart, runStart + 1);
                        k = runStart + 2;
                        continue;
                    }
                    if (std::strchr("IJi", latinCode) != nullptr && latinCode != 0 && afterNext != 0 &&
                        std::strchr("IJi", afterNext) != nullptr && sameAsNextTwo) {
                        unmark(runStart, runStart + 2);
                        k = runStart + 3;
                        continue;
                    }
                    if (Letter(latinCode) && Punct(next) && Letter(afterNext) && sameAsNextTwo) {
                        unmark(runStart, runStart + 2);
                        k = runStart + 3;
                        continue;
                    }
                }
                if (k == runStart + 1 && Punct(latinCode) && Punct(next) && sameAsNext) {
                    unmark(k, k + 1);
                    k += 2;
                    continue;
                }
            }
            // Letter pairs that one CJK character is often read as.
            if (sameAsNext && ((latinCode == 'J' && next == 'L') || (latinCode == 'U' && next == 'J') ||
                               (latinCode == 'J' && next == 'J') ||
                               (language == kOcrKorean &&
                                ((latinCode == 'E' && next == 'f') || (latinCode == 'c' && next == 'f'))))) {
                unmark(k, k + 1);
                k += 2;
                continue;
            }
            if ((pos[k].mark == 1 && pos[k].distance < 65) || link < 0) {
                ++k;
                continue;
            }
            // A wide CJK cell is not split into Latin characters.
            const PackedRect cjkBox = cjk[link].box;
            if (135 * (cjkBox.top - cjkBox.bottom) + 135 <= 100 * (cjkBox.right - cjkBox.left) + 100) {
                ++k;
                continue;
            }
            const int groupSize = pos[k].group;
            int groupEnd = k;
            while (groupEnd + 1 <= runLast && pos[groupEnd + 1].link == link)
                ++groupEnd;
            // Four or more characters over one cell: the cell's reading stands.
            if (groupSize >= 4) {
                for (int q = k; q >= 0 && pos[q].link == link; --q)
                    pos[q].mark = 0;
                unmark(k, groupEnd);
                k = groupEnd + 1;
                continue;
            }
            // Otherwise the group stays when every character is within the distance allowed for its place.
            int threshold = 0;
            if (groupSize == 1) {
                threshold = edge ? 40 : 60;
            } else {
                const std::uint16_t sign = language == kOcrJapanese             ? 0x868D
                                           : language == kOcrChineseTraditional ? 0xB9B8
                                                                                : 0;
                const bool nearSign = sign != 0 && ((link > 0 && cjk[link - 1].code == sign) ||
                                                    (link + 1 < cjkCount && cjk[link + 1].code == sign));
                threshold = nearSign ? 65 : edge ? 50 : (runLetters > 3 || groupSize < runLetters) ? 65 : 45;
            }
            bool drop = false;
            for (int q = k; q <= groupEnd; ++q) {
                if (pos[q].code == 'g' && runLetters >= 4) {
                    if (pos[k].distance > 65) drop = true;
                } else if (pos[q].distance > threshold) {
                    drop = true;
                }
            }
            if (drop) unmark(k, groupEnd);
            k = groupEnd + 1;
        }
        runStart = runEnd;
    }
}

// Fills gaps in marked runs: unmarked positions between marked ones over a doubtful CJK cell are taken.
void MarkGaps(const CjkCells& cjk, LatinPositions& pos) {
    const int latinCount = static_cast<int>(pos.size());
    for (int i = 0; i < latinCount; ++i) {
        if (pos[i].mark || pos[i].link < 0) continue;
        const int cjkDistance = cjk[pos[i].link].distance;
        const int groupSize = pos[i].group;
        if (groupSize == 1) {
            if (i > 0 && i < latinCount - 1 && pos[i - 1].mark &&
                (pos[i + 1].mark || pos[i + 1].code == ' ') &&
                ((pos[i].distance <= 80 && cjkDistance >= 1501) || cjkDistance >= 1901))
                pos[i].mark = 1;
        } else if (groupSize >= 2) {
            const int groupEnd = i + groupSize;
            for (int q = i; q < groupEnd && q < latinCount; ++q) {
                if (q > 0 && q < latinCount - 2 && pos[q - 1].mark && groupEnd < latinCount &&
                    (pos[groupEnd].mark || pos[groupEnd].code == ' ') && pos[q].distance <= 80 &&
                    cjkDistance >= 1501)
                    pos[q].mark = 1;
            }
            i = groupEnd;
        }
    }
}

// Takes the brackets, with what they hold, when the CJK reading does not claim anything inside them.
void MarkUnclaimedBrackets(const CjkCells& cjk, LatinPositions& pos) {
    const int latinCount = static_cast<int>(pos.size());
    int pairs = 0;
    auto opens = [&](int j) {
        return pos[j].code == '(' || (pos[j].link >= 0 && cjk[pos[j].link].code == 0x75A1);
    };
    auto closes = [&](int j) {
        return pos[j].code == ')' || (pos[j].link >= 0 && cjk[pos[j].link].code == 0x76A1);
    };
    for (int j = 0; j < latinCount && pairs < 16;) {
        if (!opens(j)) {
            ++j;
            continue;
        }
        int open = j, close = -1;
        for (int q = j + 1; q < latinCount; ++q) {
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
            const int cjkDistance = cjk[p.link].distance;
            if ((p.distance > 80 || cjkDistance < 1501) && !(cjkDistance > 1100 && p.distance < 70))
                claimed = true;
        }
        if (!claimed)
            for (int q = open; q <= close; ++q)
                pos[q].mark = 1;
        j = close + 1;
    }
}

// Takes a web address: "www" up to a ".tw", "com" or "net" 8 to 18 characters on.
void MarkWebAddresses(LatinPositions& pos) {
    const int latinCount = static_cast<int>(pos.size());
    auto lower = [&](int j) {
        const std::uint16_t code = LatinCodeAt(pos, j);
        return static_cast<std::uint16_t>(code >= 'A' && code <= 'Z' ? code + 32 : code);
    };
    for (int start = 0; start + 2 < latinCount; ++start) {
        if (lower(start) != 'w' || lower(start + 1) != 'w' || lower(start + 2) != 'w') continue;
        for (int f = start + 2; f + 2 < latinCount; ++f) {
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
}

struct LatinSpan {
    int left, right;
};

// The spans of the marked runs with two or more non-space characters, from the first to the last of them.
std::vector<LatinSpan> MarkedSpans(const LatinPositions& pos) {
    const int latinCount = static_cast<int>(pos.size());
    std::vector<LatinSpan> spans;
    for (int runStart = 0; runStart < latinCount;) {
        if (!pos[runStart].mark) {
            ++runStart;
            continue;
        }
        int runEnd = runStart, letters = 0, firstLetter = -1;
        while (runEnd < latinCount && pos[runEnd].mark) {
            if (pos[runEnd].code != ' ') {
                ++letters;
                if (firstLetter < 0) firstLetter = runEnd;
            }
            ++runEnd;
        }
        if (letters >= 2) {
            const int last = pos[runEnd - 1].code == ' ' ? runEnd - 2 : runEnd - 1;
            spans.push_back({pos[firstLetter].box.left, pos[last].box.right});
        }
        runStart = runEnd;
    }
    return spans;
}

// Replaces the CJK characters inside each span by the span's Latin characters.
void ReplaceSpans(OcrNodeList* list, OcrNode* cjkLine, const LatinPositions& pos,
                  const std::vector<LatinSpan>& spans, int language) {
    const int latinCount = static_cast<int>(pos.size());
    // The CJK characters inside a span that a Latin character overlaps go, and so do its spaces.
    for (const LatinSpan& s : spans) {
        for (OcrNode* c = cjkLine->firstChild; c != nullptr;) {
            OcrNode* next = c->next;
            if (c->box.left >= s.left && c->box.right <= s.right) {
                bool drop = c->cand.codes[0] == ' ';
                for (int j = 0; j < latinCount && !drop; ++j) {
                    const LatinPos& p = pos[j];
                    if (p.code == ' ' || p.box.left < s.left || p.box.right > s.right) continue;
                    drop = p.box.left <= c->box.right && c->box.left <= p.box.right;
                }
                if (drop) ReturnCharacter(list, c);
            }
            c = next;
        }
    }
    // The span's Latin characters come in where no CJK character is left under them.
    for (const LatinSpan& s : spans) {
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
}

}  // namespace

void OcrMergeLatinHorizontal(OcrNodeList* list, OcrNode* cjkGroup, OcrNode* latinGroup,
                             const RecogOptions* options) {
    OcrNode* cjkLine = nullptr;
    OcrNode* latinLine = nullptr;
    if (options == nullptr || !MergeReadingLines(cjkGroup, latinGroup, &cjkLine, &latinLine)) return;
    const int language = options->language;
    const bool simplified = (options->charsetFlags & RECOG_CJK_GB) != 0;

    CjkCells cjk;
    for (OcrNode* c = cjkLine->firstChild; c != nullptr; c = c->next)
        cjk.push_back({c, c->box, c->cand.codes[0], c->cand.distances[0]});
    LatinPositions pos;
    for (OcrNode* c = latinLine->firstChild; c != nullptr; c = c->next)
        pos.push_back({c, c->box, c->cand.codes[0], c->cand.distances[0]});

    // Whether to merge at all: digits the CJK reading read well keep it, a CJK reading without CJK gives
    // way to the Latin one, and so does a CJK reading that a good Latin reading outweighs.
    if (CjkDigitsReadBetter(cjk, pos)) return;
    const CjkEvidence cjkEvidence = WeighCjkReading(cjk, language, latinLine->box);
    if (cjkEvidence.singleByte == static_cast<int>(cjk.size()) && !cjkEvidence.confidentCjk) {
        CopyLine(list, cjkLine, latinLine);
        return;
    }
    const LatinEvidence latinEvidence = WeighLatinReading(cjk, pos);
    if (latinEvidence.nonSpace == 0) return;
    if (!MergeByCharacters(cjk, cjkLine, latinLine, language, cjkEvidence, latinEvidence)) {
        CopyLine(list, cjkLine, latinLine);
        return;
    }

    // The merge: mark the Latin positions to take, revise the marked runs, then put the runs in.
    LinkLatinToCjk(cjk, pos);
    std::int32_t capital = 0, xHeight = 0;
    if (simplified) LatinLineMetrics(latinLine, &capital, &xHeight);
    MarkLatinPositions(cjk, pos, language, simplified, xHeight);
    UnmarkEdgesOverWide(cjk, pos, language);
    MarkSpacesBetweenMarks(pos);
    ReviseMarkedRuns(cjk, pos, language);
    MarkGaps(cjk, pos);
    MarkUnclaimedBrackets(cjk, pos);
    MarkWebAddresses(pos);
    const std::vector<LatinSpan> spans = MarkedSpans(pos);
    if (spans.empty()) return;
    ReplaceSpans(list, cjkLine, pos, spans, language);
    SortCharacter(cjkLine, 1);
}

}  // namespace ocr

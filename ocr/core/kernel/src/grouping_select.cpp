// Line selection of the grouping: the one phrase line among the built lines, and the joining of caller line
// rectangles with space characters.
#include "grouping_util.h"

namespace ocr {

using namespace groupingutil;

namespace {

enum Member { kTextLine = 0, kLineRect = 1, kArabic = 2 };

// What the selection's rules read besides the lines: the image's size, the global character height, the
// row the chosen line should lie nearest, and the option and mode bits that turn rules on.
struct FrameRules {
    int member = kTextLine;
    int imageHeight = 0, imageWidth = 0;
    int charHeight = 0;        // of the characters of every line
    int middle = 0;            // the row the chosen line should lie nearest
    int spanBottom = 0;        // span mode: the lowest bottom of the last group's lines
    bool spanMode = false;     // the caller's span option
    bool fromRight = false;    // mode 17: lines start at their right end
    bool cjkAlphabet = false;  // the full language word's script bits at 0x0600 or above
    bool modeThree = false;    // mode 3: the new line wins the side test
};

// A line as the rules weigh it: the row it is placed at, its shape (the sides swapped when lines start at
// the right), its width and, for Arabic, how many of its characters reach its edge at the image's edge.
struct Kept {
    OcrNode* line = nullptr;
    int centre = 9999;
    LineShape shape{};
    int width = 0;
    int edge = 0;
    bool edgeFlag = false;  // more of them than the line's size allows
};

void SwapSides(LineShape* s) {
    std::swap((*s)[1], (*s)[2]);
    std::swap((*s)[5], (*s)[6]);
    std::swap((*s)[9], (*s)[10]);
    std::swap((*s)[11], (*s)[12]);
    std::swap((*s)[13], (*s)[14]);
}

// Span mode: a line's next lines that lie level with it and apart from it (centres less than three tenths
// of the gap apart) are parts of it, and their characters move into it.
void JoinLevelNeighbours(OcrNodeList* list) {
    for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next)
        for (OcrNode* line = g->firstChild; line != nullptr; line = line->next) {
            OcrNode* neighbour = line->next;
            while (neighbour != nullptr) {
                int gap = line->box.left - neighbour->box.right;
                if (gap <= 0)
                    gap = neighbour->box.left - line->box.right >= 0 ? neighbour->box.left - line->box.right
                                                                     : 0;
                const int centreShift = std::abs((line->box.top + line->box.bottom) / 2 -
                                                 (neighbour->box.top + neighbour->box.bottom) / 2);
                if (gap > 0 && 10 * centreShift / gap <= 2) {
                    MoveCharactersAndReturn(list, neighbour, line);
                    neighbour = line->next;
                } else {
                    break;
                }
            }
        }
}

// The row a line is placed at: the centre of its first character in reading order, moved by each member's
// own rule when that character does not stand for the line.
int LineCentre(const FrameRules& rules, const OcrNode* line, const LineShape& shape) {
    const int charHeight = rules.charHeight;
    const OcrNode* first = line->firstChild;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next)
        if (rules.fromRight ? c->box.right > first->box.right : c->box.left < first->box.left) first = c;
    int centre = Cy(first);
    if (rules.spanMode) {
        centre -= rules.spanBottom;
    } else if (rules.member == kLineRect) {
        // A first character under a tenth of the line's height is a piece of a character: its centre and
        // the next one's.
        if (10 * Hgt(first) < Hgt(line) && rules.cjkAlphabet && first->next != nullptr)
            centre = (Cy(first) + Cy(first->next)) / 2;
    } else if (rules.member == kTextLine && !(charHeight < 2 * Hgt(first) && Hgt(first) < 3 * charHeight)) {
        // A first character far from the line's size: the character of ordinary size nearest the row the
        // line's starting third lies at, within the first quarter of the line.
        const int target = rules.fromRight ? shape[14] : shape[13];
        const OcrNode* candidate = first;
        const int reach = Wid(line) / 4;
        for (const OcrNode* x = rules.fromRight ? first->prev : first->next; x != nullptr;
             x = rules.fromRight ? x->prev : x->next) {
            const int fromStart =
                rules.fromRight ? line->box.right - x->box.right : x->box.left - line->box.left;
            if (fromStart > reach) break;
            if (charHeight < 2 * Hgt(x) && Hgt(x) < 3 * charHeight) {
                if (std::abs(Cy(x) - target) <= charHeight) {
                    candidate = x;
                    break;
                }
            } else if (std::abs(Cy(x) - target) < std::abs(Cy(candidate) - target)) {
                candidate = x;
            }
        }
        centre = Cy(candidate);
    } else if (rules.member == kArabic) {
        // The character nearest the middle of the line, averaged with its taller neighbours.
        const int middle = (line->box.left + line->box.right) / 2;
        const OcrNode* best = nullptr;
        for (const OcrNode* x = line->firstChild; x != nullptr; x = x->next)
            if (std::abs(x->box.left - middle) < Wid(line) &&
                (best == nullptr || std::abs(x->box.left - middle) < std::abs(best->box.left - middle)))
                best = x;
        if (best != nullptr) {
            centre = Cy(best);
            if (best->next != nullptr && 10 * Hgt(best->next) > Hgt(line))
                centre = (centre + Cy(best->next)) / 2;
            if (best->prev != nullptr && 10 * Hgt(best->prev) > Hgt(line))
                centre = (centre + Cy(best->prev)) / 2;
        }
    }
    return centre;
}

// Arabic edge counts: a line at the image's top or bottom edge counts its characters that reach its own
// edge there; more than its size allows marks it as cut by the image.
void ArabicEdges(const FrameRules& rules, Kept* candidate) {
    const OcrNode* line = candidate->line;
    const int allowed = 4 * candidate->shape[0] < 110 ? 4 * candidate->shape[0] / 10 : 10;
    int atTop = 0, atBottom = 0;
    for (const OcrNode* x = line->firstChild; x != nullptr; x = x->next) {
        if (x->box.top >= line->box.top - 2) ++atTop;
        if (x->box.bottom <= line->box.bottom + 2) ++atBottom;
    }
    if (line->box.top >= rules.imageHeight - 10)
        candidate->edge = atTop, candidate->edgeFlag = allowed < atTop;
    if (line->box.bottom < 11) {
        candidate->edge = atBottom;
        candidate->edgeFlag = candidate->edgeFlag || allowed < atBottom;
    }
}

// Whether a new line of the line-rectangle or Arabic member may contend at all: a line small on every
// measure must be taller than a kept line of under a sixth of the image's height, and it must be wide (or
// the kept line narrow).
bool Contends(const FrameRules& rules, const Kept& candidate, const Kept& kept) {
    const int imageHeight = rules.imageHeight, charHeight = rules.charHeight;
    const LineShape& shape = candidate.shape;
    const LineShape& keptShape = kept.shape;
    bool sizeAllows = true;
    if (4 * shape[3] <= 3 * charHeight && 4 * shape[5] <= 3 * charHeight && 4 * shape[6] <= 3 * charHeight)
        sizeAllows = keptShape[3] < shape[3] && 6 * keptShape[3] < imageHeight;
    const bool wide = rules.imageWidth < 2 * candidate.width || candidate.width > 250 || shape[0] > 9 ||
                      kept.width <= candidate.width ||
                      (3 * kept.width <= 4 * candidate.width && keptShape[3] < shape[3]) ||
                      (keptShape[7] < 20 && 2 * shape[3] < imageHeight && imageHeight < 4 * shape[3]);
    return sizeAllows && wide;
}

// Whether a new line may take the kept line's place by its size: tall enough, or no smaller than the
// kept line, or not outweighed by small characters on either half.
bool SizeAllows(const FrameRules& rules, const Kept& candidate, const Kept& kept) {
    const int charHeight = rules.charHeight;
    const LineShape& shape = candidate.shape;
    const LineShape& keptShape = kept.shape;
    return 3 * charHeight <= 4 * shape[3] || keptShape[3] <= shape[3] || keptShape[0] < 3 ||
           ((charHeight <= 2 * shape[5] || 4 * shape[1] <= shape[0]) &&
            (charHeight <= 2 * shape[6] || 4 * shape[2] <= shape[0]));
}

// The line-rectangle member: a new line at least as near the middle wins unless it leans on the image's
// top or bottom edge or starts in the image's right half; a farther one wins only when it lies wholly left
// of the kept line.
bool LineRectTakesPlace(const FrameRules& rules, const Kept& candidate, const Kept& kept) {
    if (!Contends(rules, candidate, kept) || !SizeAllows(rules, candidate, kept)) return false;
    const int imageHeight = rules.imageHeight, charHeight = rules.charHeight;
    const OcrNode* line = candidate.line;
    const OcrNode* keptLine = kept.line;
    const int offMiddle = std::abs(candidate.centre - rules.middle);
    const int keptOffMiddle = std::abs(kept.centre - rules.middle);
    if (keptOffMiddle < offMiddle) return line->box.right < keptLine->box.left;
    return (line->box.top <= imageHeight - 5 || candidate.centre - charHeight <= kept.centre ||
            keptLine->box.bottom <= charHeight) &&
           (line->box.bottom > 4 || kept.centre <= candidate.centre + charHeight ||
            imageHeight - charHeight <= keptLine->box.top) &&
           2 * line->box.left <= rules.imageWidth;
}

// The Arabic member: a slanted line is placed at its tail's row; then the line nearer the middle wins, by
// a slack that grows with its tall characters, its width against the kept one's, and the kept line's cut
// edge. The row `candidate` is placed at may change.
bool ArabicTakesPlace(const CGroupingGlimmet& grouping, const FrameRules& rules, Kept* candidate,
                      const Kept& kept) {
    if (!Contends(rules, *candidate, kept)) return false;
    const OcrNode* line = candidate->line;
    const OcrNode* keptLine = kept.line;
    int tail = 0;
    if (grouping.IsLineSlanted(line, keptLine, &tail, candidate->shape)) candidate->centre = tail;
    int tallCount = 0;
    for (const OcrNode* x = line->firstChild; x != nullptr; x = x->next)
        if (6 * Hgt(x) > rules.imageHeight && 10 * Wid(x) < 15 * Hgt(x)) ++tallCount;
    const int slack = std::max(3, tallCount / 8);
    const int offMiddle = std::abs(candidate->centre - rules.middle);
    const int keptOffMiddle = std::abs(kept.centre - rules.middle);
    const int width = candidate->width, keptWidth = kept.width;
    if (!SizeAllows(rules, *candidate, kept)) return false;
    // As near the middle and as wide: the one further right, or the less cut, or the lower.
    if (offMiddle < keptOffMiddle + slack && keptOffMiddle - 3 * slack <= offMiddle &&
        8 * keptWidth <= 10 * width && 10 * width <= 10 * keptWidth)
        return keptLine->box.right + 2 * tallCount < line->box.right ||
               (candidate->edge < kept.edge && (kept.edge > 5 || kept.edgeFlag)) ||
               keptLine->box.bottom < line->box.bottom;
    return (offMiddle < keptOffMiddle - 2 * slack &&
            (keptWidth <= 2 * width || (kept.edgeFlag && candidate->edge < kept.edge))) ||
           (offMiddle <= keptOffMiddle + 2 * slack && 9 * keptWidth <= 10 * width &&
            keptLine->box.right + 2 * tallCount < line->box.right) ||
           keptLine->box.right < line->box.left;
}

// The text-line member's comparisons of the rows the two lines' starting and ending thirds lie at.
struct ThirdsOffMiddle {
    int left, keptLeft;    // of the left thirds' rows from the middle
    int right, keptRight;  // of the right thirds'
    bool Nearer() const { return left <= keptLeft && right <= keptRight; }
    bool KeptNearer() const { return keptLeft <= left && keptRight <= right; }
};

// The text-line member outside the CJK scripts, as a few steps: the new line is returned outright, or the
// lines' sides and sizes are compared, or the side of the image the new line starts in settles it.
bool AlphabetTextLineTakesPlace(const FrameRules& rules, const Kept& candidate, const Kept& kept,
                                const ThirdsOffMiddle& thirds) {
    enum Step { kReturnNew, kCompareSides, kBySide };
    const int imageHeight = rules.imageHeight, imageWidth = rules.imageWidth, charHeight = rules.charHeight;
    const OcrNode* line = candidate.line;
    const OcrNode* keptLine = kept.line;
    const LineShape& shape = candidate.shape;
    const LineShape& keptShape = kept.shape;
    const int width = candidate.width, keptWidth = kept.width;
    const int offMiddle = std::abs(candidate.centre - rules.middle);
    const int keptOffMiddle = std::abs(kept.centre - rules.middle);
    Step step = kCompareSides;
    if (thirds.KeptNearer() && (width < 4 * keptWidth || imageWidth < 2 * line->box.left)) {
        step = kReturnNew;
    } else if (!(keptShape[7] > 19 || imageHeight >= 4 * shape[3] || imageWidth <= 3 * line->box.left)) {
        step = kBySide;
    } else if (10 * keptWidth >= 5 * imageWidth || keptShape[0] > 9 || imageWidth <= 3 * line->box.left) {
        step = kCompareSides;
    } else if (4 * shape[3] <= 3 * keptShape[3] && std::abs(shape[5] - keptShape[3]) > 4 && shape[0] > 9 &&
               offMiddle < std::abs(candidate.centre - imageHeight) && offMiddle < candidate.centre) {
        step = kBySide;
    }
    if (step == kCompareSides) {
        // When the kept line starts before the new one ends, the new one is returned when it lies wholly
        // right of a kept line of ordinary height, or starts after it, past the image's first third, and
        // lies farther from the middle; it goes to the side test when both its thirds lie nearer, and is
        // returned when its halves' heights do not stand out against the kept line's.
        const int slack = charHeight > 35 ? charHeight / 6 : 5;
        if (keptLine->box.left <= line->box.right) {
            if (keptLine->box.right < line->box.left && 3 * charHeight < 4 * keptShape[3]) {
                step = kReturnNew;
            } else if (keptLine->box.left <= line->box.left && imageWidth <= 3 * line->box.left &&
                       keptOffMiddle < offMiddle) {
                step = kReturnNew;
            } else if (thirds.Nearer()) {
                step = kBySide;
            } else if (shape[5] <= slack + keptShape[5] &&
                       (shape[5] + slack < keptShape[5] || shape[6] <= slack + keptShape[6] ||
                        (shape[0] < 2 * slack && imageWidth < 2 * line->box.left)) &&
                       (keptOffMiddle < offMiddle || imageWidth <= 3 * line->box.left ||
                        shape[6] + 2 * slack < keptShape[6]) &&
                       (keptShape[5] <= shape[5] || shape[5] + 2 * slack <= keptShape[5] ||
                        shape[6] <= 3 * slack + keptShape[6] ||
                        (shape[6] < 2 * slack + keptShape[5] && keptOffMiddle < offMiddle))) {
                step = kReturnNew;
            }
        }
        if (step == kCompareSides) step = kBySide;
    }
    if (step != kBySide) return false;
    // By side: a line starting in the image's reading half wins (always in mode 3).
    if (rules.modeThree) return true;
    if (rules.fromRight) return imageWidth <= 2 * line->box.right;
    return 2 * line->box.left <= imageWidth;
}

// The text-line member in the CJK scripts: a new line at least as near the middle wins when it does not
// lean on the image's top or bottom edge and starts in the image's left half (or has both thirds nearer and
// starts near or left of the kept line); a farther one wins when it lies wholly left of the kept line, or
// when it is over twice as wide, starts in the image's first third and its left third's row lies nearer
// the middle than either image edge.
bool CjkTextLineTakesPlace(const FrameRules& rules, const Kept& candidate, const Kept& kept,
                           const ThirdsOffMiddle& thirds, int rowOverlap, int shorterHeight) {
    const int imageHeight = rules.imageHeight, imageWidth = rules.imageWidth, charHeight = rules.charHeight;
    const OcrNode* line = candidate.line;
    const OcrNode* keptLine = kept.line;
    const LineShape& shape = candidate.shape;
    const LineShape& keptShape = kept.shape;
    const int width = candidate.width, keptWidth = kept.width;
    const int offMiddle = std::abs(candidate.centre - rules.middle);
    const int keptOffMiddle = std::abs(kept.centre - rules.middle);
    if (!SizeAllows(rules, candidate, kept)) return false;
    if (keptOffMiddle < offMiddle) {
        if (line->box.right < keptLine->box.left) return true;
        bool takes = false;
        if (shorterHeight < 2 * rowOverlap && thirds.left < std::abs(shape[13] - imageHeight) &&
            thirds.left < shape[13] && 3 * line->box.left < imageWidth && 2 * keptWidth < width &&
            !(5 * charHeight <= keptWidth && keptLine->box.left <= line->box.left &&
              5 * charHeight <= std::abs(line->box.left - keptLine->box.left)))
            takes = true;
        if (thirds.left < shape[13] && thirds.left < std::abs(shape[13] - imageHeight) &&
            2 * keptShape[5] < charHeight && keptShape[0] < 3 && keptWidth < 6 * charHeight &&
            2 * keptShape[6] < charHeight && 10 * Hgt(keptLine) < 8 * charHeight &&
            3 * line->box.left < imageWidth && 2 * keptWidth < width)
            takes = true;
        return takes;
    }
    if ((line->box.top <= imageHeight - 5 || candidate.centre - charHeight <= kept.centre ||
         keptLine->box.bottom <= charHeight) &&
        (line->box.bottom > 4 || kept.centre <= candidate.centre + charHeight ||
         imageHeight - charHeight <= keptLine->box.top))
        return 2 * line->box.left <= imageWidth ||
               (thirds.Nearer() && (std::abs(line->box.left - keptLine->box.left) < 5 * charHeight ||
                                    line->box.left < keptLine->box.left));
    return false;
}

// The text-line member: a line small on every measure must be wide, start in the image's left half and
// have both thirds nearer the middle by a third of the character height; a line that is not wide must have
// both thirds nearer, and when it is also narrow or starts in the image's right half, be two character
// heights wide and share under half the shorter line's rows with the kept one.
bool TextLineTakesPlace(const FrameRules& rules, const Kept& candidate, const Kept& kept) {
    const int imageHeight = rules.imageHeight, imageWidth = rules.imageWidth, charHeight = rules.charHeight;
    const OcrNode* line = candidate.line;
    const OcrNode* keptLine = kept.line;
    const LineShape& shape = candidate.shape;
    const LineShape& keptShape = kept.shape;
    const int width = candidate.width, keptWidth = kept.width;
    const int margin = charHeight / 3;
    const ThirdsOffMiddle thirds{std::abs(shape[13] - rules.middle), std::abs(keptShape[13] - rules.middle),
                                 std::abs(shape[14] - rules.middle), std::abs(keptShape[14] - rules.middle)};
    const int rowOverlap =
        std::min(line->box.top, keptLine->box.top) - std::max(line->box.bottom, keptLine->box.bottom);
    const int shorterHeight = std::min(Hgt(line), Hgt(keptLine));
    bool sizeAllows = true;
    if (4 * shape[3] <= 3 * charHeight && 4 * shape[5] <= 3 * charHeight && 4 * shape[6] <= 3 * charHeight &&
        (imageHeight <= 6 * keptShape[3] || shape[3] <= keptShape[3]))
        sizeAllows = 10 * width > 3 * imageWidth && 2 * line->box.left < imageWidth &&
                     thirds.left <= thirds.keptLeft - margin && thirds.right <= thirds.keptRight - margin;
    bool apartEnough = true, loses = false;
    const bool wide = 10 * width > 5 * imageWidth || width > 250 || shape[0] > 9 || keptWidth <= width ||
                      (3 * keptWidth <= 4 * width && keptShape[3] < shape[3]) ||
                      (keptShape[7] < 20 && imageHeight < 4 * shape[3] && 2 * shape[3] < imageHeight);
    if (!wide) {
        if (!thirds.Nearer()) {
            loses = true;
        } else if (10 * width <= 3 * imageWidth || imageWidth <= 2 * line->box.left) {
            if (width < 2 * charHeight) loses = true;
            apartEnough = 2 * rowOverlap < shorterHeight;
        }
    }
    if (loses || !sizeAllows || !apartEnough) return false;
    if (!rules.cjkAlphabet) return AlphabetTextLineTakesPlace(rules, candidate, kept, thirds);
    return CjkTextLineTakesPlace(rules, candidate, kept, thirds, rowOverlap, shorterHeight);
}

}  // namespace

int CGroupingGlimmet::GlobalCharHeight(const OcrNodeList* list, bool twoLevel) const {
    auto mean = [&](int below) {
        long tall = 0, tallN = 0, all = 0, allN = 0;
        for (const OcrNode* g = list->firstGroup; g != nullptr; g = g->next)
            for (const OcrNode* l = g->firstChild; l != nullptr; l = l->next)
                for (const OcrNode* c = l->firstChild; c != nullptr; c = c->next) {
                    if (below > 0 && Hgt(c) >= below) continue;
                    all += Hgt(c), ++allN;
                    if (Hgt(c) > 12 && Wid(c) * 10 < Hgt(c) * 15) tall += Hgt(c), ++tallN;
                }
        if (tallN > 0) return static_cast<int>(tall / tallN);
        return allN > 0 ? static_cast<int>(all / allN) : 0;
    };
    const int m = mean(0);
    return twoLevel && m > 0 ? mean(2 * m) : m;
}

bool CGroupingGlimmet::SelectFrame(OcrNodeList* list, int member) {
    FrameRules rules;
    rules.member = member;
    rules.imageHeight = static_cast<int>(height_);
    rules.imageWidth = static_cast<int>(width_);
    rules.charHeight = GlobalCharHeight(list, member == kLineRect);
    rules.spanMode = (optionWord_ & 0x4000) != 0;
    rules.fromRight = (modeCode_ & 0xFF) == 17;
    rules.cjkAlphabet = (fullLanguageWord_ & 0x0E00) >= 0x0600;
    rules.modeThree = (modeCode_ & 0x0F) == 3;
    // Span mode measures rows from the bottom of the rows the last group's lines span, and its middle is
    // theirs; otherwise the middle is the image's.
    int spanBottom = 32767, spanTop = -32768;
    OcrNode* lastGroup = list->firstGroup;
    while (lastGroup != nullptr && lastGroup->next != nullptr)
        lastGroup = lastGroup->next;
    for (OcrNode* l = lastGroup != nullptr ? lastGroup->firstChild : nullptr; l != nullptr; l = l->next)
        if (l->firstChild != nullptr) {
            spanBottom = std::min<int>(spanBottom, l->box.bottom);
            spanTop = std::max<int>(spanTop, l->box.top);
        }
    if (spanTop < spanBottom) spanBottom = spanTop = 0;
    rules.spanBottom = spanBottom;
    rules.middle = rules.spanMode ? (spanTop - spanBottom) / 2 : rules.imageHeight / 2;

    if (rules.spanMode) JoinLevelNeighbours(list);
    if (list->firstGroup != nullptr) grouping::SortCharacterByLeft(list, list->firstGroup, true);

    // One line is kept: every line in turn is weighed against the line kept so far, and the one that loses
    // goes back to the pool (the caller's keep-all option skips the choice).
    Kept kept;
    if ((optionWord_ & 0x8000) == 0) {
        for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next) {
            OcrNode* line = g->firstChild;
            while (line != nullptr) {
                OcrNode* next = line->next;
                // Empty lines and lines under half the character height never contend.
                if (2 * Hgt(line) < rules.charHeight || line->firstChild == nullptr) {
                    grouping::ReturnLine(list, line);
                    line = next;
                    continue;
                }
                Kept candidate;
                candidate.line = line;
                MeasureLine(line, &candidate.shape);
                candidate.centre = LineCentre(rules, line, candidate.shape);
                if (rules.fromRight) SwapSides(&candidate.shape);
                candidate.width = Wid(line);
                if (member == kArabic) ArabicEdges(rules, &candidate);
                if (kept.line == nullptr) {
                    kept = candidate;
                    line = next;
                    continue;
                }
                bool takesPlace = false;
                if (member == kLineRect) {
                    takesPlace = LineRectTakesPlace(rules, candidate, kept);
                } else if (member == kArabic) {
                    takesPlace = ArabicTakesPlace(*this, rules, &candidate, kept);
                } else {
                    takesPlace = TextLineTakesPlace(rules, candidate, kept);
                }
                if (takesPlace) {
                    if (kept.line == next) next = kept.line->next;
                    grouping::ReturnLine(list, kept.line);
                    kept = candidate;
                } else {
                    grouping::ReturnLine(list, line);
                }
                line = next;
            }
        }
    }
    // The line left first carries the kept line's size for the passes after: none under the keep-all
    // option, a share of the character height when no line was kept.
    OcrNode* first = FirstLine(list);
    if (first != nullptr) {
        if ((optionWord_ & 0x8000) != 0) {
            first->weight = 0;
            SetNodeSizeOrientWord(first, 0);
        } else if (kept.line != nullptr) {
            first->weight = kept.shape[0];
            SetNodeSizeOrientWord(first, kept.shape[7]);
        } else {
            const int share = member == kLineRect ? rules.charHeight / 2 : rules.charHeight / 3;
            first->weight = static_cast<std::uint32_t>(share);
            SetNodeSizeOrientWord(first, static_cast<std::uint32_t>(share));
        }
    }
    return true;
}

bool CGroupingGlimmet::SelectTextLine(OcrNodeList* list) {
    return SelectFrame(list, kTextLine);
}

bool CGroupingGlimmet::SelectLineRect(OcrNodeList* list) {
    return SelectFrame(list, kLineRect);
}

bool CGroupingGlimmet::SelectTextLineArabic(OcrNodeList* list) {
    return SelectFrame(list, kArabic);
}

int CGroupingGlimmet::JoinLineRects(OcrNodeList* list) {
    OcrNode* group = list->firstGroup;
    if (group == nullptr) return 0;
    const int imageWidth = static_cast<int>(width_);
    int changed = 0;
    // Every pair of the caller's line rectangles: lines side by side, or overlapping lines of about one
    // height, are asked whether they belong together, and a line that does joins the other.
    for (OcrNode* a = group->firstChild; a != nullptr; a = a->next) {
        if (a->weight == kLineSkipped) continue;
        int cA, hA, nA;
        LineCentreAndHeight(a, &cA, &hA, &nA);
        OcrNode* b = group->firstChild;
        while (b != nullptr) {
            OcrNode* bNext = b->next;
            if (b == a || b->weight == kLineSkipped) {
                b = bNext;
                continue;
            }
            int cB, hB, nB;
            LineCentreAndHeight(b, &cB, &hB, &nB);
            const OcrNode* leftLine = a->box.left <= b->box.left ? a : b;
            const OcrNode* rightLine = leftLine == a ? b : a;
            const int leftHeight = leftLine == a ? hA : hB, rightHeight = leftLine == a ? hB : hA,
                      rightCount = leftLine == a ? nB : nA;
            const int tallerHeight = std::max(hA, hB);
            const bool overlapX = std::min(a->box.right, b->box.right) >= std::max(a->box.left, b->box.left);
            const bool overlapY = std::min(a->box.top, b->box.top) >= std::max(a->box.bottom, b->box.bottom);
            // Side by side within three and a half heights: lines within two heights whose left one starts in
            // the image's first quarter are asked about when it ends there too, the right one is wider, or
            // it is of about the same height and nearly as wide; others within one and a half heights when
            // the right line has two characters and more, is of about the same height and ends before 85%
            // of the image. A lone character overlapping from the left is always asked about; other
            // overlapping lines as those others, when they overlap by under 10 columns.
            bool ask = false;
            int nBAsked = nB;
            if (!(overlapX && overlapY)) {
                if (!overlapX) {
                    const int sideGap =
                        std::max(a->box.left, b->box.left) - std::min(a->box.right, b->box.right);
                    if (10 * sideGap < 35 * tallerHeight) {
                        if (10 * sideGap < 20 * tallerHeight && 4 * leftLine->box.left < imageWidth) {
                            ask = 4 * leftLine->box.right < imageWidth || Wid(rightLine) > Wid(leftLine) ||
                                  (6 * leftHeight < 10 * rightHeight && 10 * rightHeight < 13 * leftHeight &&
                                   4 * Wid(rightLine) > 3 * Wid(leftLine));
                        } else {
                            ask =
                                !(10 * sideGap >= 15 * tallerHeight || rightCount < 2 ||
                                  10 * rightHeight >= 13 * leftHeight || 10 * rightHeight <= 6 * leftHeight ||
                                  100 * rightLine->box.right >= 85 * imageWidth);
                        }
                    }
                }
            } else if (nB == 1 && b->box.left <= a->box.left) {
                ask = true;
                nBAsked = 1;
            } else {
                ask =
                    !(rightCount < 2 || 10 * rightHeight >= 13 * leftHeight ||
                      10 * rightHeight <= 6 * leftHeight || leftLine->box.right - rightLine->box.left >= 10 ||
                      100 * rightLine->box.right >= 85 * imageWidth);
            }
            if (ask && LinesBelongTogetherGeneral(a, b, hA, hB, nA, nBAsked)) {
                // The right line's characters go behind the left line's, or in front of them, with a space
                // character between when the gap is over 0.6 of the facing characters' size.
                const bool bRight =
                    b->box.left > a->box.left || (b->box.left == a->box.left && b->box.right >= a->box.right);
                OcrNode* lastOfLeft = bRight ? LastChild(a) : LastChild(b);
                OcrNode* firstOfRight = bRight ? b->firstChild : a->firstChild;
                OcrNode* anchorPrev = nullptr;  // the node after which B's characters go
                if (lastOfLeft != nullptr && firstOfRight != nullptr) {
                    const int endSize = std::max(std::min(Wid(lastOfLeft), Hgt(lastOfLeft)),
                                                 std::min(Wid(firstOfRight), Hgt(firstOfRight)));
                    const int gap = bRight ? b->box.left - a->box.right : a->box.left - b->box.right;
                    OcrNode* space = nullptr;
                    if (10 * gap > 6 * endSize) {
                        const PackedRect box{
                            static_cast<std::int16_t>(lastOfLeft->box.right + 1), lastOfLeft->box.top,
                            static_cast<std::int16_t>(firstOfRight->box.left - 1), lastOfLeft->box.bottom};
                        space = bRight ? grouping::RequestCharacter(list, a, lastOfLeft, nullptr, box,
                                                                    lastOfLeft->tag)
                                       : grouping::RequestCharacter(list, a, nullptr, a->firstChild, box,
                                                                    lastOfLeft->tag);
                        if (space != nullptr) {
                            space->cand.count = 1;
                            space->cand.codes[0] = 0x20;
                        }
                    }
                    anchorPrev = bRight ? (space != nullptr ? space : lastOfLeft) : nullptr;
                    OcrNode* before = bRight ? nullptr : (space != nullptr ? space : a->firstChild);
                    // Move B's characters in order into A, behind anchorPrev or in front of `before`.
                    while (b->firstChild != nullptr) {
                        OcrNode* c = b->firstChild;
                        b->firstChild = c->next;
                        if (c->next != nullptr) c->next->prev = nullptr;
                        c->parent = a;
                        if (bRight) {
                            c->prev = anchorPrev;
                            c->next = anchorPrev->next;
                            if (anchorPrev->next != nullptr) anchorPrev->next->prev = c;
                            anchorPrev->next = c;
                            anchorPrev = c;
                        } else {
                            c->next = before;
                            c->prev = before != nullptr ? before->prev : nullptr;
                            if (c->prev != nullptr) {
                                c->prev->next = c;
                            } else {
                                a->firstChild = c;
                            }
                            if (before != nullptr) before->prev = c;
                        }
                    }
                }
                grouping::ReturnLine(list, b);
                grouping::AdjustLineData(list, a);
                LineCentreAndHeight(a, &cA, &hA, &nA);
                changed = 1;
            }
            b = bNext;
        }
    }
    return changed;
}

}  // namespace ocr

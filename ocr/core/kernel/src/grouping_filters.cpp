// The final character filters of the grouping: rules, over-tall strokes, parts cut by the image border and
// stray pieces far to the right go back to the pool.
#include "grouping_util.h"

namespace ocr {

using namespace groupingutil;

namespace {

void Finish(OcrNodeList* list) {
    OcrNode* g = list->firstGroup;
    if (g == nullptr) return;
    grouping::AdjustGroupLines(list, g);
    if (g->firstChild == nullptr) grouping::ReturnGroup(list, g);
}

// The neighbour test of a stroke at a line end: near in x and either short or level with the stroke.
bool FitsNeighbour(const OcrNode* c, const OcrNode* n, int h, bool after) {
    const int gap = after ? n->box.left - c->box.right : c->box.left - n->box.right;
    return gap <= h && (5 * Hgt(n) <= 4 * h || (2 * std::abs(c->box.top - n->box.top) <= h &&
                                                2 * std::abs(c->box.bottom - n->box.bottom) <= h));
}

// The stroke rule between the two limits: returned at the line ends when its neighbour does not fit.
bool StrokeAtEndDrops(const OcrNode* c, int h) {
    if (c->prev == nullptr && c->next != nullptr) return !FitsNeighbour(c, c->next, h, true);
    const bool nearEnd = c->next == nullptr || c->next->next == nullptr;
    if (nearEnd && c->prev != nullptr) return !FitsNeighbour(c, c->prev, h, false);
    return false;
}

void ReturnFrom(OcrNodeList* list, OcrNode* c) {
    while (c != nullptr) {
        OcrNode* next = c->next;
        grouping::ReturnCharacter(list, c);
        c = next;
    }
}

}  // namespace

void CGroupingGlimmet::DropMisfitChars(OcrNodeList* list) {
    const int imageWidth = static_cast<int>(width_), imageHeight = static_cast<int>(height_);
    const bool japanese = IsLanguage(kLangJapanese), arabic = IsLanguage(kLangArabic);
    OcrNode* group = list->firstGroup;
    for (OcrNode* line = group != nullptr ? group->firstChild : nullptr; line != nullptr; line = line->next) {
        const std::uint32_t stored = NodeSizeOrientWord(line);
        const int charHeight = stored != 0 ? static_cast<int>(stored) : EstimateCharHeight(line);
        // A line no taller than two character heights, in an image of five and more, holds no misfits.
        if (5 * charHeight <= imageHeight && Hgt(line) <= 2 * charHeight) continue;
        // The limits, in tenths of the character height and lower in an image under three heights tall:
        // strokes above the first go, between the two they are judged at the line ends; flat rules wider
        // than four (three) heights go; gaps of one and a half and two heights (lines over 20 pixels) mark
        // pieces far to the right.
        const bool roomy = 3 * charHeight <= imageHeight;
        const int dropAbove = roomy ? 18 * charHeight : 15 * charHeight,
                  judgeAbove = roomy ? 15 * charHeight : 13 * charHeight;
        const int wideLimit = roomy ? 4 * charHeight : 3 * charHeight;
        const int farGap = charHeight > 20 ? 3 * charHeight / 2 : 9999,
                  fartherGap = charHeight > 20 ? 2 * charHeight : 9999;
        // The widest gap so far, over the far limit, between characters in the image's second fifth to its
        // middle.
        int maxGap = 0;
        OcrNode* c = line->firstChild;
        while (c != nullptr) {
            OcrNode* next = c->next;
            const int height = Hgt(c), width = Wid(c);
            OcrNode* prev = c->prev;
            const int gap = prev != nullptr ? c->box.left - prev->box.right : 0;
            bool drop = false;
            bool tested = false;
            // A stroke: returned above T1, judged at the line ends between the limits, tested on below T2.
            auto stroke = [&] {
                if (10 * height > dropAbove) {
                    drop = tested = true;
                } else if (10 * height > judgeAbove) {
                    drop = StrokeAtEndDrops(c, charHeight);
                    tested = true;
                }
            };
            // Arabic: a thin stroke over three character heights, about the line's height, near either line
            // end is a border or rule; a stroke ten times as tall as wide is judged as a stroke. Elsewhere
            // flat rules go and strokes six times as tall as wide are judged.
            if (arabic) {
                const int lineHeight = Hgt(line);
                if (height > 3 * charHeight && height >= lineHeight - 10 && 2 * width < height &&
                    (c->box.left <
                         std::min(line->box.left + 2 * charHeight, static_cast<int>(line->box.right)) ||
                     c->box.right >
                         std::max(line->box.right - 2 * charHeight, static_cast<int>(line->box.left)))) {
                    drop = tested = true;
                } else if (height >= 10 * width) {
                    stroke();
                }
            } else if (6 * height <= width && width > wideLimit) {
                drop = tested = true;
            } else if (height >= 6 * width) {
                stroke();
            }
            if (!tested) {
                if (5 * c->box.left > imageWidth && 2 * c->box.right < imageWidth && gap > farGap)
                    maxGap = std::max(maxGap, gap);
                // A piece after a gap over the far limit in the image's last fifth (or over the farther one
                // in its last third), and a fifth wider than the middle's gaps, ends a Japanese line there;
                // other lines keep it. Parts cut by the image's left border go when too tall, or narrow
                // and apart from the next; parts cut by its other borders when too tall.
                int farPiece = 0;
                if (prev != nullptr) {
                    if (gap > farGap && c->box.left > 4 * imageWidth / 5) {
                        farPiece = 2;
                    } else if (gap > fartherGap && c->box.left > 2 * imageWidth / 3) {
                        farPiece = 3;
                    }
                }
                if (farPiece != 0 && 10 * gap >= 12 * maxGap) {
                    if (japanese && !arabic) {
                        ReturnFrom(list, c);
                        break;
                    }
                } else if (c->box.left == 0) {
                    drop = 10 * height > dropAbove || (13 * width < 10 * charHeight && next != nullptr &&
                                                       next->box.left - c->box.right > 3);
                } else if (c->box.right == imageWidth - 1 || c->box.bottom == 0 ||
                           c->box.top == imageHeight - 1) {
                    drop = 10 * height > dropAbove;
                }
            }
            if (drop) grouping::ReturnCharacter(list, c);
            c = next;
        }
    }
    Finish(list);
}

void CGroupingGlimmet::DropOffHeightChars(OcrNodeList* list) {
    DropMisfitChars(list);
}

void CGroupingGlimmet::DropMisfitCharsThai(OcrNodeList* list) {
    const int imageWidth = static_cast<int>(width_), imageHeight = static_cast<int>(height_);
    OcrNode* group = list->firstGroup;
    for (OcrNode* line = group != nullptr ? group->firstChild : nullptr; line != nullptr; line = line->next) {
        const std::uint32_t stored = NodeSizeOrientWord(line);
        const int charHeight = stored != 0 ? static_cast<int>(stored) : EstimateLineCharHeightThai(line);
        // A line no taller than three character heights, in an image of ten and more, holds no misfits.
        if (10 * charHeight <= imageHeight && Hgt(line) <= 3 * charHeight) continue;
        // Gaps of one and a half, two and two and a half character heights (lines of 21 pixels and more)
        // mark pieces far to the right; flat rules wider than four heights (three in an image under three
        // heights tall) go.
        const int farGap = charHeight < 21 ? 9999 : 3 * charHeight / 2,
                  fartherGap = charHeight < 21 ? 9999 : 2 * charHeight,
                  farthestGap = charHeight < 21 ? 9999 : 25 * charHeight / 10;
        const int wideLimit = 3 * charHeight <= imageHeight ? 4 * charHeight : 3 * charHeight;
        // The widest gap so far, over half a height, between characters in the image's second fifth to its
        // second third.
        int maxGap = 0;
        OcrNode* c = line->firstChild;
        while (c != nullptr) {
            OcrNode* next = c->next;
            OcrNode* prev = c->prev;
            const int height = Hgt(c), width = Wid(c);
            const int gap = prev != nullptr ? c->box.left - prev->box.right : 0;
            auto sharesLittle = [](const OcrNode* x, const OcrNode* y) {
                return 2 * std::max(0, OverlapY(x, y) + 1) < std::min(Hgt(x), Hgt(y));
            };
            if (6 * height <= width && width > wideLimit) {
                grouping::ReturnCharacter(list, c);
                c = next;
                continue;
            }
            // Strokes six times as tall as wide go above 1.8 heights; the rest skip the tests of the image's
            // outer fifths.
            bool stroke = false;
            if (height >= 6 * width) {
                if (10 * height > 18 * charHeight) {
                    grouping::ReturnCharacter(list, c);
                    c = next;
                    continue;
                }
                stroke = true;
            }
            if (!stroke) {
                // In the image's last fifth: pieces over three heights go, and thin ones over two and a half
                // apart from both neighbours; a full-height character after a gap of over a height that
                // shares under half its rows with the one before ends the line there.
                if (c->box.left > 4 * imageWidth / 5) {
                    if (10 * height > 30 * charHeight) {
                        grouping::ReturnCharacter(list, c);
                        c = next;
                        continue;
                    }
                    if (10 * height > 25 * charHeight && height > 3 * width && gap >= 2 &&
                        (next == nullptr || next->box.left - c->box.right > 1)) {
                        grouping::ReturnCharacter(list, c);
                        c = next;
                        continue;
                    }
                    if (prev != nullptr && gap > charHeight && 3 * height > 2 * charHeight &&
                        3 * Hgt(prev) > 2 * charHeight && sharesLittle(prev, c)) {
                        ReturnFrom(list, c);
                        break;
                    }
                }
                // In the image's first fifth: the same tall pieces go, and a full-height character before a
                // like gap goes with every character before it.
                if (c->box.right < imageWidth / 5 && 10 * height > 30 * charHeight) {
                    grouping::ReturnCharacter(list, c);
                    c = next;
                    continue;
                }
                if (c->box.left < imageWidth / 5) {
                    if (10 * height > 25 * charHeight && height > 3 * width && (prev == nullptr || gap > 1) &&
                        (next == nullptr || next->box.left - c->box.right > 1)) {
                        grouping::ReturnCharacter(list, c);
                        c = next;
                        continue;
                    }
                    if (next != nullptr && next->box.left - c->box.right > charHeight &&
                        3 * height > 2 * charHeight && 3 * Hgt(next) > 2 * charHeight &&
                        sharesLittle(c, next)) {
                        while (line->firstChild != next)
                            grouping::ReturnCharacter(list, line->firstChild);
                        c = next;
                        continue;
                    }
                }
            }
            if (5 * c->box.left > imageWidth && 3 * c->box.right < 2 * imageWidth && 2 * gap > charHeight)
                maxGap = std::max(maxGap, gap);
            int farPiece = 0;
            if (prev != nullptr) {
                if (gap > farGap && c->box.left > 4 * imageWidth / 5) {
                    farPiece = 2;
                } else if (gap > fartherGap && c->box.left > 2 * imageWidth / 3) {
                    farPiece = 3;
                }
            }
            // A far piece goes unless its gap stays under two and a half heights and within a fifth of the
            // middle's widest; parts cut by the image's borders go over 2.4 heights, at the left border also
            // when narrow and apart from the next.
            bool drop = false;
            if (farPiece != 0 && !(gap < farthestGap && 10 * gap < 12 * maxGap)) {
                drop = true;
            } else if (c->box.left == 0) {
                drop = 10 * height > 24 * charHeight ||
                       (13 * width < 10 * charHeight && next != nullptr && next->box.left - c->box.right > 3);
            } else if (c->box.right == imageWidth - 1 || c->box.bottom == 0 ||
                       c->box.top == imageHeight - 1) {
                drop = 10 * height > 24 * charHeight;
            }
            if (drop) grouping::ReturnCharacter(list, c);
            c = next;
        }
    }
    Finish(list);
}

}  // namespace ocr

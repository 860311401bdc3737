// GetGroup: the page's typical line size, the clustering of lines into groups by how they continue each
// other, each group's measures, and the projection profiles those measures come from.
#include "ocrlayout/line_grouping.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ocrlayout/doc_analysis.h"
#include "ocrlayout/layout_nodes.h"

namespace ocr {

namespace {

int GroupingHeight(const OcrNode* n) {
    return static_cast<std::int16_t>(n->box.top - n->box.bottom + 1);
}

// Lines set solid, their descenders reaching into the next line's box, overlap it by at most this share of
// the shorter line's height (percent), and by as many rows more as the taller of the two stands above the
// group's typical line (the median of their heights): the marks over capitals and tall letters (carons,
// rings, double acutes) that make a line taller reach up into the descenders of the line above. Lines that
// overlap more are skewed or laid over each other.
constexpr int kSolidOverlapPercent = 15;

// Whether every two lines of the group that stand one over the other overlap by rows only as lines set solid
// do. Two pieces of one row cut apart at a gap share no more columns than a slanted stroke reaches (less
// than the shorter one's height): they stand side by side, not one over the other.
bool LinesSetSolid(const OcrNode* group) {
    std::vector<int> heights;
    for (const OcrNode* a = group->firstChild; a != nullptr; a = a->next)
        heights.push_back(GroupingHeight(a));
    if (heights.empty()) return true;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    const int typical = heights[heights.size() / 2];
    for (const OcrNode* a = group->firstChild; a != nullptr; a = a->next)
        for (const OcrNode* b = a->next; b != nullptr; b = b->next) {
            const int shorter = std::min(GroupingHeight(a), GroupingHeight(b));
            const int columns = std::min(a->box.right, b->box.right) + 1 - std::max(a->box.left, b->box.left);
            if (columns < shorter) continue;
            const int rows = std::min(a->box.top, b->box.top) + 1 - std::max(a->box.bottom, b->box.bottom);
            const int marks = std::max(GroupingHeight(a), GroupingHeight(b)) - typical;
            if (100 * rows > kSolidOverlapPercent * shorter + 100 * std::max(marks, 0)) return false;
        }
    return true;
}

}  // namespace

int ProfileAlloc(const OcrNode* node, int axis, std::int32_t** buffer, int* length) {
    const int extent = axis == 0 ? node->box.top - node->box.bottom : node->box.right - node->box.left;
    *length = std::max(extent, 0) + 2;
    *buffer =
        static_cast<std::int32_t*>(std::calloc(static_cast<std::size_t>(*length), sizeof(std::int32_t)));
    return *buffer == nullptr ? -2 : 0;
}

int ProfileAddChildren(const OcrNode* node, PackedRect origin, int axis, std::int32_t* profile, int length) {
    const int low = axis == 0 ? origin.bottom : origin.left;
    for (const OcrNode* c = node->firstChild; c != nullptr; c = c->next) {
        const int from = axis == 0 ? c->box.bottom : c->box.left;
        const int to = axis == 0 ? c->box.top : c->box.right;
        for (int v = from; v <= to; ++v) {
            const int k = v - low;
            if (k < 0 || k >= length) break;
            ++profile[k];
        }
    }
    return 0;
}

int ProfileAddGrandchildren(const OcrNode* group, int axis, std::int32_t* profile, int length) {
    for (const OcrNode* line = group->firstChild; line != nullptr; line = line->next)
        ProfileAddChildren(line, group->box, axis, profile, length);
    return 0;
}

int ProfileRuns(std::int32_t* p, int n, int minimumRun, int* meanRun, int* longestRunEnd, bool longestLength,
                int* meanGap, int* largestGapPosition, int* largestGap) {
    if (p == nullptr || n < 1) return 0;
    int inkLen = 0, inkMax = 0, blankBefore = 0;
    long runSum = 0, gapSum = 0;
    int runCount = 0, gapCount = 0, longest = 0, longestOut = 0, bigGap = 0, bigGapPos = -1;
    bool prevInk = p[0] != 0, absorbed = false;
    if (prevInk) {
        inkLen = 1;
        inkMax = p[0];
    } else {
        p[0] = 1;
    }
    for (int i = 0; i + 1 < n; ++i) {
        const std::int32_t next = p[i + 1];
        if (next != 0) {
            if (!prevInk) {
                const int g = p[i];
                blankBefore = g;
                if (runCount > 0 || absorbed) {
                    gapSum += g;
                    ++gapCount;
                    if (g > bigGap) {
                        bigGap = g;
                        bigGapPos = i;
                    }
                    absorbed = false;
                }
            }
            ++inkLen;
            inkMax = std::max(inkMax, static_cast<int>(next));
            p[i + 1] = 0;
            prevInk = true;
            continue;
        }
        if (prevInk) {
            // A short thin run (up to six positions, one child deep) counts as part of the blank around it.
            if (inkLen >= 1 && inkLen <= 6 && inkMax <= 1) {
                p[i + 1] = blankBefore + inkLen + 1;
                absorbed = true;
            } else {
                p[i + 1] = 1;
                if (inkLen > minimumRun) {
                    runSum += inkLen;
                    ++runCount;
                    if (inkLen > longest) {
                        longest = inkLen;
                        longestOut = longestLength ? inkLen : i;
                    }
                }
            }
            inkLen = 0;
            inkMax = 0;
            blankBefore = 0;
        } else {
            p[i + 1] = p[i] + 1;
        }
        prevInk = false;
    }
    // The longest run is left out of the mean when it is over twice the mean.
    if (runCount > 0 && static_cast<long>(longest) * runCount > 2 * runSum) {
        runSum -= longest;
        --runCount;
    }
    if (meanRun != nullptr) *meanRun = runCount > 0 ? static_cast<int>(runSum / runCount) : 0;
    if (longestRunEnd != nullptr) *longestRunEnd = longestOut;
    if (meanGap != nullptr) *meanGap = gapCount > 0 ? static_cast<int>(gapSum / gapCount) : 0;
    if (largestGapPosition != nullptr) *largestGapPosition = bigGapPos;
    if (largestGap != nullptr) *largestGap = bigGap;
    return 1;
}

int ProfileLongestRun(std::int32_t* p, int n, int* first, int* last, int* runLength) {
    int best = 0, bestFirst = -1, bestLast = -1;
    if (p != nullptr && n > 0) {
        int len = p[0] != 0 ? 1 : 0;
        p[0] = len;
        for (int i = 1; i <= n; ++i) {
            if (i < n && p[i] != 0) {
                ++len;
                p[i] = len;
                continue;
            }
            if (len > best) {
                best = len;
                bestLast = i - 1;
                bestFirst = i - len;
            }
            len = 0;
        }
    }
    if (first != nullptr) *first = bestFirst;
    if (last != nullptr) *last = bestLast;
    if (runLength != nullptr) *runLength = best;
    return best;
}

int GroupLineMetrics(OcrNode* group) {
    if (group->firstChild == nullptr) return 0;
    const int height = group->box.top + 1 - group->box.bottom;
    // A single line's size is the group's height, with no line gap.
    if (group->firstChild->next == nullptr) {
        group->cand.codes[0] = 0;
        group->charSize = static_cast<std::uint16_t>(height);
        return 1;
    }
    std::int32_t* profile = nullptr;
    int length = 0;
    if (ProfileAlloc(group, 0, &profile, &length) != 0) return 0;
    ProfileAddChildren(group, group->box, 0, profile, length);
    int r = 0, g = 0;
    ProfileRuns(profile, length, 0, &r, nullptr, false, &g, nullptr, nullptr);
    std::free(profile);
    // One solid run as tall as the group means the lines overlap: their mean character size stands in when
    // as many lines of that size as the group holds fit in 1.5 group heights and no line is under half of it.
    // Runs longer on average than the tallest line mean the same of lines set solid, whose boxes overlap by a
    // row or two in bands parted only where a line has no descender: the runs are bands of several lines,
    // and the group would measure as a heading several times its size.
    int tallest = 0;
    for (const OcrNode* line = group->firstChild; line != nullptr; line = line->next)
        tallest = std::max(tallest, GroupingHeight(line));
    if ((g == 0 && r == height) || (r > tallest && LinesSetSolid(group))) {
        int n = 0, sum = 0, tmin = r;
        for (const OcrNode* line = group->firstChild; line != nullptr; line = line->next) {
            const int t = LineCharSize(line);
            sum += t;
            ++n;
            tmin = std::min(tmin, t);
        }
        const int m = n > 0 ? sum / n : 0;
        if (2 * n * m <= 3 * (group->box.top - group->box.bottom) + 3 && 2 * tmin > m) r = m;
    }
    // The group keeps its mean gap between lines and, as its character size, its mean line height.
    group->cand.codes[0] = static_cast<std::uint16_t>(g);
    group->charSize = static_cast<std::uint16_t>(r);
    return 1;
}

int GroupCharGap(OcrNode* group) {
    if (group->firstChild == nullptr) return 0;
    long sum = 0;
    int n = 0;
    for (const OcrNode* line = group->firstChild; line != nullptr; line = line->next) {
        std::int32_t* profile = nullptr;
        int length = 0;
        if (ProfileAlloc(line, 1, &profile, &length) != 0) return 0;
        ProfileAddChildren(line, line->box, 1, profile, length);
        int gap = 0;
        ProfileRuns(profile, length, 0, nullptr, nullptr, false, &gap, nullptr, nullptr);
        std::free(profile);
        sum += gap;
        ++n;
    }
    // The group keeps the mean over its lines of the gap between characters.
    group->cand.codes[1] = static_cast<std::uint16_t>(sum / n);
    return 1;
}

void GroupSetUp(OcrNode* group, std::uint16_t orient, std::uint32_t value32, std::uint16_t value16,
                bool compute) {
    group->orient = orient;
    group->cand.rejected = value32;
    group->cand.count = value16;
    if (!compute) {
        group->cand.codes[0] = 999;
        group->cand.codes[1] = 999;
        group->weight = 0;
        group->charSize = 0;
        return;
    }
    H_SortChar(group);
    GroupLineMetrics(group);
    GroupCharGap(group);
}

int GroupGrowByLine(OcrNode* source, OcrNode* group, OcrNode** lastJoined, OcrNode* a, int limitVertical,
                    int limitHorizontal) {
    const int t = a->orient != 0 ? limitVertical : limitHorizontal;
    const int h = GroupingHeight(group->firstChild);
    // Reach from a line, in heights of the group's first line: 0.5 above or below and 0.3 beside when that
    // line is over 2.8 character sizes, 0.9 and 0.7 when over 1.4, else 1.5 and 0.5.
    int stack, side;
    if (10 * h > 2 * t) {
        stack = 5 * h;
        side = 3 * h;
    } else if (10 * h > t) {
        stack = 9 * h;
        side = 7 * h;
    } else {
        stack = 15 * h;
        side = 5 * h;
    }
    int moved = 0;
    for (OcrNode* b = source->firstChild; b != nullptr;) {
        OcrNode* next = b->next;
        if (b == a || b->orient != a->orient) {
            b = next;
            continue;
        }
        const int big = std::max(GroupingHeight(a), GroupingHeight(b)),
                  small = std::min(GroupingHeight(a), GroupingHeight(b));
        bool join = false;
        // Lines with heights within 1.5 times join: one above the other on shared columns within the stacking
        // reach, or side by side sharing seven tenths of the taller's rows within the side reach.
        if (10 * big <= 15 * small) {
            if (RectOverlapsX(a->box, b->box) && RectOverlapClassY(b->box, a->box, 5) != 0) {
                join = 10 * RectGap(a->box, b->box, 1) <= stack;
            } else {
                join = RectOverlapsY(a->box, b->box) && RectOverlapClassX(b->box, a->box, 5) != 0 &&
                       10 * RectOverlapLength(a->box, b->box, 1) >= 7 * big &&
                       10 * RectGap(a->box, b->box, 0) <= side;
            }
        }
        if (join) {
            // A joined line goes after the last one joined, so the group later grows from it too.
            MoveLineTo(b, group, *lastJoined, (*lastJoined)->next);
            RectUnion(group->box, b->box, &group->box);
            *lastJoined = b;
            moved = 1;
        }
        b = next;
    }
    return moved;
}

int GroupLines(OcrNodeList* tree, int sizeX, int sizeY) {
    OcrNode* p = tree->firstGroup;
    const int limitX = 14 * sizeX, limitY = 14 * sizeY;
    while (p->firstChild != nullptr) {
        if (tree->inUse > 16383) break;
        // Each group starts from the first line left and takes every line near it or near a line it took.
        OcrNode* f = p->firstChild;
        OcrNode* g = RequestGroup(tree, p, p->next, f->box, f->tag);
        if (g == nullptr) {
            while (p->next != nullptr)
                ReturnGroup(tree, p->next);
            return -2;
        }
        MoveLineTo(f, g, nullptr, nullptr);
        g->box = f->box;
        g->tag = f->tag;
        GroupSetUp(g, f->orient, 0, 0, false);
        OcrNode* last = f;
        GroupGrowByLine(p, g, &last, f, limitY, limitX);
        for (OcrNode* member = f->next; member != nullptr; member = member->next)
            GroupGrowByLine(p, g, &last, member, limitY, limitX);
        GroupSetUp(g, g->orient, 0, 0, true);
    }
    ReturnGroup(tree, p);
    return 0;
}

int GroupLineSize(const OcrNode* first) {
    // The page's line size: the mean character size of lines up to 200 pixels, taken again over the lines no
    // larger than 1.5 times that mean.
    long sum = 0;
    int n = 0;
    for (const OcrNode* l = first->firstChild; l != nullptr; l = l->next) {
        if (l->charSize <= 200) {
            sum += l->charSize;
            ++n;
        }
    }
    const int m = n > 0 ? static_cast<int>(sum / n) : 0;
    const int t = (3 * m) / 2;
    sum = 0;
    n = 0;
    for (const OcrNode* l = first->firstChild; l != nullptr; l = l->next) {
        if (l->charSize <= t) {
            sum += l->charSize;
            ++n;
        }
    }
    return n > 0 ? static_cast<int>(sum / n) : 0;
}

int GetGroup(OcrNodeList* tree, std::uint16_t direction, std::int16_t code, OcrImage image) {
    if (tree == nullptr) return -2;
    OcrNode* first = tree->firstGroup;
    if (first == nullptr) return 0;
    if (first->firstChild == nullptr) return -3;
    const int s = GroupLineSize(first);
    if (s == 0) return -3;
    if (GroupLines(tree, s, s) == -2) return -2;
    GetGroupPasses(tree, direction, code, s, s, image);
    return 0;
}

void TurnLine(OcrNode* line, OcrImage image) {
    if (line == nullptr || image.header == nullptr) return;
    const auto w = static_cast<std::int16_t>(image.header->biWidth);
    const auto h = static_cast<std::int16_t>(image.header->biHeight);
    const bool toTurned = line->orient == 0;
    auto turn = [&](OcrNode* node) {
        if (toTurned) {
            deRotationRECT(&node->box, 3, w, h);
        } else {
            deRotationRECT(&node->box, 1, h, w);
        }
        node->orient = toTurned ? 1 : 0;
    };
    turn(line);
    for (OcrNode* c = line->firstChild; c != nullptr; c = c->next)
        turn(c);
}

}  // namespace ocr

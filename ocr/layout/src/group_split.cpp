// Group orientation and splitting: groups whose shape or blank structure says the other text direction
// are turned, one-line groups that re-read another group's characters are absorbed, and groups holding two
// columns, a wide gap, lines spanning columns or a heading over two columns are cut into part groups.
#include <algorithm>
#include <cstdlib>

#include "ocrlayout/doc_analysis.h"
#include "ocrlayout/group_passes.h"
#include "ocrlayout/layout_entries.h"
#include "ocrlayout/layout_nodes.h"
#include "ocrlayout/line_grouping.h"

namespace ocr {

namespace {

int SplitWidth(const OcrNode* n) {
    return n->box.right - n->box.left + 1;
}
long SplitArea(const OcrNode* n) {
    return static_cast<long>(n->box.right + 1 - n->box.left) * (n->box.top + 1 - n->box.bottom);
}
int SplitLineCount(const OcrNode* g) {
    return static_cast<int>(ChildCount(g));
}

// The largest blank run of a group's profile (its characters against its box) and where it ends, with
// the mean run and mean gap; false when the profile cannot be allocated.
struct ProfileFacts {
    int meanRun = 0, meanGap = 0, gapPosition = -1, largestGap = 0;
};
bool GroupProfile(const OcrNode* group, int axis, ProfileFacts* out) {
    std::int32_t* profile = nullptr;
    int length = 0;
    if (ProfileAlloc(group, axis, &profile, &length) != 0) return false;
    ProfileAddGrandchildren(group, axis, profile, length);
    ProfileRuns(profile, length, 0, &out->meanRun, nullptr, false, &out->meanGap, &out->gapPosition,
                &out->largestGap);
    std::free(profile);
    return true;
}

void LinesBackToHead(OcrNode* part, OcrNode* group) {
    while (part->firstChild != nullptr) {
        OcrNode* line = part->firstChild;
        MoveLineTo(line, group, nullptr, group->firstChild);
    }
}

}  // namespace

int GapLimitBySize(int gap, int s3) {
    // The limit a gap must pass: v times a factor in tenths, from 1.7 for v up to 2 s3 down to 1.2 past 5 s3.
    const auto v = static_cast<std::int16_t>(std::max(gap, s3));
    int factor = 12;
    if (v <= 2 * s3) {
        factor = 17;
    } else if (v <= (5 * s3) / 2) {
        factor = 16;
    } else if (v <= (9 * s3) / 2) {
        factor = 14;
    } else if (v <= 5 * s3) {
        factor = 13;
    }
    return static_cast<std::int16_t>(factor * v);
}

int TurnByShape(OcrNodeList* tree, OcrImage image) {
    int turned = 0;
    for (OcrNode* g = tree->firstGroup; g != nullptr;) {
        OcrNode* next = g->next;
        if (g->firstChild == nullptr) {
            ReturnGroup(tree, g);
            g = next;
            continue;
        }
        bool turn = false;
        // A one-line group twice as tall as wide is written the other way.
        if (g->firstChild->next == nullptr) {
            turn = g->box.top - g->box.bottom >= 2 * (g->box.right - g->box.left) + 2;
        } else {
            // With no line of three characters or more, a wide line or two lines apart in x mean the group
            // was read the wrong way.
            bool longLine = false;
            for (const OcrNode* l = g->firstChild; l != nullptr; l = l->next)
                if (ChildCount(l) >= 3) longLine = true;
            for (const OcrNode* l = g->firstChild; !longLine && l->next != nullptr && !turn; l = l->next)
                turn = l->box.right - l->box.left >= 2 * (l->box.top - l->box.bottom) + 2 ||
                       RectOverlapsX(l->box, l->next->box) == 0;
        }
        if (turn) {
            TurnGroup(g, image);
            turned = 1;
        }
        g = next;
    }
    return turned;
}

int TurnByProfile(OcrNodeList* tree, int size, OcrImage image) {
    for (OcrNode* g = tree->firstGroup; g != nullptr; g = g->next) {
        const int c = g->charSize;
        // A tall narrow group of small characters with no regular line gap is checked by its profile.
        if (SplitLineCount(g) < 2 || 10 * (g->box.top - g->box.bottom) + 10 <= 15 * c ||
            g->box.right - g->box.left >= 10 * c || c > size || GroupLineGap(g) != 999)
            continue;
        ProfileFacts across, along;
        if (!GroupProfile(g, 1, &across) || !GroupProfile(g, 0, &along)) return -2;
        if (across.largestGap > along.largestGap) TurnGroup(g, image);
    }
    return 0;
}

namespace {

bool LineGroupAbsorbs(const OcrNode* h, const OcrNode* g) {
    // A one-line group inside g whose characters each line up with a line of g re-reads g's characters:
    // absorb it.
    if (h == g || SplitLineCount(h) > 1 || h->orient != g->orient || SplitArea(h) > SplitArea(g) ||
        RectIntersects(h->box, g->box) == 0 || SplitLineCount(h) > SplitLineCount(g) ||
        RectOverlapClass(h->box, g->box, 99, 1) != 0)
        return false;
    if (h->firstChild == nullptr) return false;
    for (const OcrNode* c = h->firstChild->firstChild; c != nullptr; c = c->next) {
        bool counts = false;
        for (const OcrNode* l = g->firstChild; l != nullptr && !counts; l = l->next)
            counts = RectOverlapClassX(c->box, l->box, 90) == 0;
        if (!counts) return false;
    }
    return true;
}

void AbsorbLineGroup(OcrNodeList* tree, OcrNode* h, OcrNode* g, OcrImage image) {
    MergeLinesByTopTurning(h, g, image);
    ReturnGroup(tree, h);
    MergeSameRowLines(tree, g);
    UpdateGroupRange(g);
}

}  // namespace

int AbsorbLineGroups(OcrNodeList* tree, OcrNode* h, OcrNode* g, OcrImage image) {
    if (h != nullptr && g != nullptr) {
        if (!LineGroupAbsorbs(h, g)) return 0;
        AbsorbLineGroup(tree, h, g, image);
        return 1;
    }
    for (OcrNode* group = tree->firstGroup; group != nullptr; group = group->next) {
        for (OcrNode* other = tree->firstGroup; other != nullptr; other = other->next) {
            if (!LineGroupAbsorbs(other, group)) continue;
            AbsorbLineGroup(tree, other, group, image);
            break;
        }
    }
    return 1;
}

int MoveLineToPart(OcrNodeList* tree, OcrNode** part, OcrNode* line) {
    if (*part == nullptr) {
        OcrNode* group = line->parent;
        *part = RequestGroup(tree, group, group->next, line->box, line->tag);
        if (*part == nullptr) return -2;
        GroupSetUp(*part, line->orient, 0, 0, false);
    }
    if (line->parent == *part) return 0;
    MoveLineTo(line, *part, nullptr, (*part)->firstChild);
    UpdateGroupRange(*part);
    return 0;
}

int SplitLineAt(OcrNodeList* tree, OcrNode** partA, OcrNode** partB, OcrNode* line, int cut, int axis) {
    // Lines go to the part on their side of the cut; a line across a vertical cut is split in two.
    if (axis == 1) return MoveLineToPart(tree, line->box.top >= cut ? partA : partB, line);
    if (line->box.right <= cut) return MoveLineToPart(tree, partA, line);
    if (line->box.left > cut) return MoveLineToPart(tree, partB, line);
    OcrNode* piece = RequestLine(tree, line->parent, line, line->next, line->box, line->tag);
    if (piece == nullptr) return -2;
    OcrNode* last = line->firstChild;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    // From the last character back, so the moved ones keep their order at the head of the piece.
    for (OcrNode* c = last; c != nullptr;) {
        OcrNode* prev = c->prev;
        if (c->box.right > cut) MoveCharacterTo(c, piece, nullptr, piece->firstChild);
        c = prev;
    }
    // Nothing past the cut: the line stays whole.
    if (piece->firstChild == nullptr) {
        ReturnLine(tree, piece);
        return 2;
    }
    // Everything past the cut: move it all back and keep the line whole.
    if (line->firstChild == nullptr) {
        while (piece->firstChild != nullptr) {
            OcrNode* c = piece->firstChild;
            OcrNode* tail = line->firstChild;
            while (tail != nullptr && tail->next != nullptr)
                tail = tail->next;
            MoveCharacterTo(c, line, tail, nullptr);
        }
        UpdateLineRange(line, 1);
        ReturnLine(tree, piece);
        return 2;
    }
    UpdateLineRange(line, 1);
    piece->orient = line->orient;
    piece->charSize = line->charSize;
    UpdateLineRange(piece, 1);
    if (MoveLineToPart(tree, partA, line) != 0 || MoveLineToPart(tree, partB, piece) != 0) return -2;
    return 0;
}

int SplitGroupAtGap(OcrNodeList* tree, OcrNode* g, int s3) {
    if (SplitLineCount(g) < 3) return 0;
    const int half = g->charSize / 2, lineGap = GroupLineGap(g);
    int lg = lineGap;
    // A line gap just under half a character size counts as half a character size.
    if (lineGap <= half && 5 * half <= 6 * lineGap) lg = half;
    const int limY = GapLimitBySize(lg, s3);
    int limX = GapLimitBySize(GroupCharGapValue(g), s3);
    ProfileFacts along, across;
    if (!GroupProfile(g, 0, &along)) return -2;
    const int r = along.meanRun, gap = along.meanGap;
    // A group too short for two lines and a gap is not split.
    if (g->box.top - g->box.bottom < gap + 2 * r + 1) return 0;
    // Horizontal groups under four lines or only about three lines tall need a column gap twice as wide.
    if (g->orient == 0 &&
        !(5 * (g->box.top - g->box.bottom) + 5 > 6 * (3 * r + 2 * gap) && SplitLineCount(g) >= 4))
        limX = GapLimitBySize(2 * GroupCharGapValue(g), s3);
    if (!GroupProfile(g, 1, &across)) return -2;
    const int gx = across.largestGap, gy = along.largestGap;
    // Split at the wider of a column gap and a row gap that pass their limits, through its middle.
    const bool columnGap = gx > 0 && 10 * gx > limX, rowGap = gy > 0 && 10 * gy > limY;
    if ((gx == 0 && gy == 0) || (!columnGap && !rowGap)) return 0;
    int axis = 0;
    if (columnGap && rowGap) {
        axis = gx > gy ? 0 : 1;
    } else if (rowGap) {
        axis = 1;
    }
    const int cut =
        axis == 0 ? g->box.left + across.gapPosition - gx / 2 : g->box.bottom + along.gapPosition - gy / 2;
    OcrNode* a = nullptr;
    OcrNode* b = nullptr;
    for (OcrNode* l = g->firstChild; l != nullptr;) {
        OcrNode* next = l->next;
        const int res = SplitLineAt(tree, &a, &b, l, cut, axis);
        if (res == -2) return -2;
        if (res == 2) {
            if ((a != nullptr && cut - l->box.right <= 5 && cut != l->box.right) ||
                (l->box.left - cut <= 5 && l->box.left != cut && b != nullptr)) {
                if (MoveLineToPart(tree, &b, l) != 0) return -2;
            }
        }
        l = next;
    }
    if (a == nullptr && b == nullptr) return 0;
    // A cut that leaves all lines on one side splits nothing: put them back.
    if (a == nullptr || b == nullptr) {
        OcrNode* only = a != nullptr ? a : b;
        LinesBackToHead(only, g);
        UpdateGroupRange(g);
        ReturnGroup(tree, only);
        return 0;
    }
    UpdateGroupRange(a);
    UpdateGroupRange(b);
    bool keep = false;
    if (g->firstChild == nullptr) {
        // A cut between rows always stands.
        if (axis == 1) {
            keep = true;
        } else {
            const int nA = SplitLineCount(a), nB = SplitLineCount(b);
            const int most = std::max(nA, nB);
            // Parts closer than half the column gap, one of them a single line, are not two columns: undo the
            // cut.
            if (std::min(nA, nB) == 1 && 2 * RectGapX(a->box, b->box) <= gx) {
                keep = false;
            } else if (most <= 5 && 2 * nA > nB && nA < 2 * nB) {
                // Columns of comparable line counts (within two times, three for longer ones) stand.
                keep = true;
            } else if (most > 5 && 3 * nA > nB && nA < 3 * nB) {
                keep = true;
            } else {
                // Otherwise the side with fewer lines stands only when wider than three of its profile's
                // run-and-gap cycles.
                OcrNode* fewer = (2 * nA <= nB || (3 * nA <= nB && most > 5)) ? a : b;
                ProfileFacts p;
                if (!GroupProfile(fewer, 0, &p)) return -2;
                keep = !(fewer->box.right - fewer->box.left < 3 * (p.meanRun + p.meanGap) && p.meanGap > 0);
            }
        }
    }
    if (keep) {
        for (OcrNode* part : {a, b}) {
            GroupSetUp(part, g->orient, 0, 0, true);
            // A part's character size is capped at the group's when it comes out over 1.2 times larger.
            if (5 * part->charSize > 6 * g->charSize) part->charSize = g->charSize;
        }
        ReturnGroup(tree, g);
        return 1;
    }
    LinesBackToHead(a, g);
    LinesBackToHead(b, g);
    UpdateGroupRange(g);
    ReturnGroup(tree, a);
    ReturnGroup(tree, b);
    return 0;
}

int FindSideBySidePair(OcrNode* first, int s3, OcrNode** pairA, OcrNode** pairB, PackedRect* rect) {
    auto held = [&](const OcrNode* l) { return l == *pairA || l == *pairB; };
    for (OcrNode* x = first; x != nullptr && x->next != nullptr; x = x->next) {
        if (held(x)) continue;
        const int h = x->box.top - x->box.bottom;
        OcrNode* best = nullptr;
        int bestGap = 0, bestOv = 0;
        for (OcrNode* y = x->next; y != nullptr; y = y->next) {
            if (held(y) || RectOverlapsY(x->box, y->box) == 0) continue;
            const int ov = RectOverlapLength(x->box, y->box, 1), gx = RectGap(x->box, y->box, 0);
            // Pair each line with the nearest line beside it sharing its rows and at least eight tenths as
            // tall.
            if (10 * (y->box.top - y->box.bottom) + 10 > 8 * h + 8 && 10 * ov > (h + 1) / 2 &&
                (best == nullptr || gx < bestGap)) {
                best = y;
                bestGap = gx;
                bestOv = ov;
            }
        }
        // A pair more than a third of a character apart, sharing eight tenths of the rows, marks two columns.
        if (best != nullptr && bestGap > s3 && 10 * bestOv > 8 * h + 8) {
            *pairA = x;
            *pairB = best;
            *rect =
                PackedRect{std::min(x->box.right, best->box.right), std::min(x->box.top, best->box.top),
                           std::max(x->box.left, best->box.left), std::max(x->box.bottom, best->box.bottom)};
            return 1;
        }
    }
    return 0;
}

int SplitOffSpanningLines(OcrNodeList* tree, OcrNode* g, int s3) {
    if (SplitLineCount(g) < 5) return 0;
    OcrNode* pairA = nullptr;
    OcrNode* pairB = nullptr;
    bool putBack = false;
    const int count = SplitLineCount(g);
    for (int i = 0; i < count; ++i) {
        OcrNode* x = g->firstChild;
        for (int k = 0; k < i && x != nullptr; ++k)
            x = x->next;
        if (x == nullptr) break;
        PackedRect rect{};
        if (FindSideBySidePair(x, s3, &pairA, &pairB, &rect) == 0) continue;
        // Lines running across the middle of the pair's gap span the columns: move them to a part.
        const int mid = (rect.left + rect.right) / 2;
        OcrNode* part = nullptr;
        for (OcrNode* l = g->firstChild; l != nullptr;) {
            OcrNode* next = l->next;
            if (l->box.left <= mid && mid < l->box.right && MoveLineToPart(tree, &part, l) != 0) return 0;
            l = next;
        }
        if (part == nullptr) continue;
        UpdateGroupRange(g);
        // When the rest then splits at its column gap, the spanning lines stay a group of their own; else all
        // go back.
        if (g->firstChild != nullptr && RectIntersects(g->box, part->box) == 0 &&
            SplitGroupAtGap(tree, g, s3) == 1) {
            GroupSetUp(part, part->orient, 0, 0, true);
            return 1;
        }
        OcrNode* tail = g->firstChild;
        while (tail != nullptr && tail->next != nullptr)
            tail = tail->next;
        while (part->firstChild != nullptr) {
            OcrNode* line = part->firstChild;
            MoveLineTo(line, g, tail, nullptr);
            tail = line;
        }
        RectUnion(g->box, part->box, &g->box);
        ReturnGroup(tree, part);
        putBack = true;
    }
    if (putBack) H_SortLine(g);
    return 0;
}

int SplitLinesAt(OcrNodeList* tree, OcrNode* g, OcrNode** part, int x, int gapLimit) {
    for (OcrNode* l = g->firstChild; l != nullptr;) {
        OcrNode* next = l->next;
        if (!(l->box.left <= x && x < l->box.right)) {
            l = next;
            continue;
        }
        OcrNode* self = g;
        const int res = SplitLineAt(tree, &self, part, l, x, 0);
        if (res == -2) return -2;
        if (*part == nullptr) return res;
        OcrNode* r = (*part)->firstChild;
        if (res == 0 && r != nullptr) {
            const int gap = std::max(r->box.left, l->box.left) - std::min(r->box.right, l->box.right);
            // A piece closer than the gap limit to its other half is joined back.
            if (gap < gapLimit) {
                InsertLine(r, l);
                UpdateLineRange(l, 1);
                ReturnLine(tree, r);
                if ((*part)->firstChild == nullptr) {
                    ReturnGroup(tree, *part);
                    *part = nullptr;
                } else {
                    UpdateGroupRange(*part);
                }
            }
        }
        l = next;
    }
    return 0;
}

int SplitHeadingOverColumns(OcrNodeList* tree, OcrNode* g) {
    const int lines = SplitLineCount(g);
    // A one- or two-line group over two columns (four lines or more each, within three sizes) may head both.
    if (lines < 1 || lines > 2) return 0;
    const int s = g->charSize;
    auto column = [&](const OcrNode* p) {
        return p != g && p->orient == g->orient && SplitLineCount(p) >= 4 &&
               RectOverlapClassX(g->box, p->box, 95) == 0 && RectGap(g->box, p->box, 1) <= 3 * s;
    };
    OcrNode* p = tree->firstGroup;
    while (p != nullptr && !column(p))
        p = p->next;
    if (p == nullptr) return 0;
    OcrNode* x = p->next;
    while (x != nullptr && !(column(x) && (RectOverlapClassY(p->box, x->box, 90) == 0 ||
                                           RectOverlapClassY(x->box, p->box, 90) == 0)))
        x = x->next;
    if (x == nullptr) return 0;
    const int widths = SplitWidth(p) + SplitWidth(x);
    // The columns must stand half a character apart and the heading be as wide as both.
    if (RectGapX(p->box, x->box) < s / 2 || SplitWidth(g) < widths) return 0;
    OcrNode* part = nullptr;
    const int mid = (std::max(p->box.left, x->box.left) + std::min(p->box.right, x->box.right)) / 2;
    // Cut the heading's lines in the middle of the gap between the columns.
    if (SplitLinesAt(tree, g, &part, mid, s / 2) == -2) return -2;
    int result = 0;
    if (part != nullptr) {
        UpdateGroupRange(g);
        result = 1;
    }
    const int leftmost = std::min(p->box.left, x->box.left), rightmost = std::max(p->box.right, x->box.right);
    // A heading part still wider than both columns and reaching beyond them is cut at their outer edge.
    for (OcrNode* t : {g, part}) {
        if (t == nullptr || t->firstChild == nullptr || SplitWidth(t) < widths) continue;
        const int middle = (t->box.left + t->box.right) / 2;
        int cut = -1;
        if (t->box.left < leftmost) cut = std::min(middle, leftmost - 1);
        if (t->box.right > rightmost) cut = std::max(middle, rightmost + 1);
        if (cut < 0) continue;
        OcrNode* more = nullptr;
        if (SplitLinesAt(tree, t, &more, cut, s / 2) == -2) return -2;
        if (more != nullptr) UpdateGroupRange(t);
    }
    return result;
}

int SplitGroups(OcrNodeList* tree, int size) {
    if (tree->firstGroup == nullptr) return 0;
    const int s3 = size / 3;
    // Every split makes groups that are visited again; the cap only guards against a tree that never
    // settles.
    long budget = 4L * kDocumentPoolCapacity;
    for (OcrNode* g = tree->firstGroup; g != nullptr && budget-- > 0;) {
        OcrNode* next = g->next;
        if (SplitLineCount(g) < 2) {
            g = next;
            continue;
        }
        OcrNode* before = g->prev;
        const int res = SplitGroupAtGap(tree, g, s3);
        // After a split, start again from the group before, so both parts are visited.
        if (res == 1) {
            g = before != nullptr ? before->next : tree->firstGroup;
            continue;
        }
        if (res != 0) {
            g = next;
            continue;
        }
        int other = SplitOffSpanningLines(tree, g, s3);
        if (other == 0) other = SplitHeadingOverColumns(tree, g);
        // After another kind of split, step back three groups so the new parts are visited.
        if (other != 0) {
            OcrNode* back = next;
            if (back == nullptr) {
                back = tree->firstGroup;
                while (back != nullptr && back->next != nullptr)
                    back = back->next;
            }
            for (int k = 0; k < 3 && back != nullptr && back->prev != nullptr; ++k)
                back = back->prev;
            g = back != nullptr ? back : tree->firstGroup;
            continue;
        }
        g = next;
    }
    return 1;
}

}  // namespace ocr

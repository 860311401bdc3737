// Line chaining of the grouping: edge trimming, stacked-part merging, next-character finders and the cut of
// the component line into one line per chain.
#include "grouping_util.h"

namespace ocr {

using namespace groupingutil;

namespace {

// Each call must unlink the node it returns, because the loop ends only once nothing follows the
// character passed in, which itself stays. That character must not be null.
void ReturnFromEnd(OcrNodeList* list, OcrNode* after) {
    while (after->next != nullptr)
        grouping::ReturnCharacter(list, after->next);
}

// The test is symmetric and strict: the centre row of one box has to lie inside the other's rows,
// with y growing upwards. Rows 10 to 30 (centre 20) and 18 to 50 are related, since 20 lies
// between 18 and 50.
bool VerticallyRelated(const OcrNode* c, const OcrNode* d) {
    const int cc = Cy(c), cd = Cy(d);
    return (cc > d->box.bottom && cc < d->box.top) || (cd > c->box.bottom && cd < c->box.top);
}

}  // namespace

// Returns the height estimated before any character is dropped, also when the trimming is skipped,
// because the chaining reads it either way.
int CGroupingGlimmet::TrimLineImageEdge(OcrNodeList* list) {
    const int h = EstimateFirstLineCharHeight(list);
    OcrNode* line = FirstLine(list);
    if (line == nullptr || !RatioTest(h)) return h;
    const int w = static_cast<int>(width_);
    const bool korean = IsLanguage(kLangKorean);
    OcrNode* c = line->firstChild;
    while (c != nullptr) {
        // The successor is read first, since the character may go back to the pool below.
        OcrNode* next = c->next;
        const int hc = Hgt(c), wc = Wid(c);
        bool drop = false;
        // In the last fifth of the width, pieces over two heights go, as do flat ones. With width
        // 1000 and h 40 this means a left edge from 801 and either over 80 rows, or over 80
        // columns with under 24 rows.
        if (c->box.left * 5 > w * 4 && (hc > 2 * h || (wc > 2 * h && 10 * hc < 6 * h))) drop = true;
        // Past seven eighths of the width a lower bound is enough, if the piece is also upright:
        // with h 40, a piece of 56 rows and 39 columns goes (5600 > 5000 and 560 > 546). Korean is
        // exempt.
        if (!korean && c->box.left * 8 > w * 7 && 100 * hc > 125 * h && 10 * hc > 14 * wc) drop = true;
        if (drop) grouping::ReturnCharacter(list, c);
        c = next;
    }
    ReturnEmpty(list);
    return h;
}

// Adds a cut at a wide gap to the general edge trim and applies the upright rule without a
// language test.
int CGroupingGlimmet::TrimLineImageEdgeJapanese(OcrNodeList* list) {
    const int h = EstimateFirstLineCharHeight(list);
    OcrNode* line = FirstLine(list);
    if (line == nullptr || !RatioTest(h)) return h;
    const int w = static_cast<int>(width_);
    OcrNode* c = line->firstChild;
    while (c != nullptr) {
        OcrNode* next = c->next;
        // A gap of over one and a half heights before a character in the last fifth ends the line
        // there; at h 30 the gap must exceed 45. Heights under 21 never cut.
        if (next != nullptr && next->box.left > 4 * w / 5 && h >= 21 &&
            next->box.left - c->box.right > 3 * h / 2) {
            ReturnFromEnd(list, c);
            // The saved successor has just been returned, so it must not be followed. The current
            // character still goes through the drop tests before the loop ends.
            next = nullptr;
        }
        const int hc = Hgt(c), wc = Wid(c);
        bool drop = false;
        if (c->box.left * 5 > w * 4 && (hc > 2 * h || (wc > 2 * h && 10 * hc < 6 * h))) drop = true;
        if (c->box.left * 8 > w * 7 && 100 * hc > 125 * h && 10 * hc > 14 * wc) drop = true;
        if (drop) grouping::ReturnCharacter(list, c);
        c = next;
    }
    ReturnEmpty(list);
    return h;
}

// Stores its height estimate in the group's size word even when the line is then left untrimmed
// because it is missing, too small or fails the ratio test.
int CGroupingGlimmet::TrimLineImageEdgeThai(OcrNodeList* list) {
    const int h = EstimateFirstLineCharHeightThai(list);
    if (list->firstGroup != nullptr) SetNodeSizeOrientWord(list->firstGroup, static_cast<std::uint32_t>(h));
    OcrNode* line = FirstLine(list);
    if (line == nullptr || h < 20 || !RatioTest(h)) return h;
    const int w = static_cast<int>(width_);
    OcrNode* c = line->firstChild;
    while (c != nullptr) {
        OcrNode* next = c->next;
        const int hc = Hgt(c), wc = Wid(c);
        // This limit holds across the whole line, unlike the one for the last fifth: at h 20 a
        // piece of 71 rows goes anywhere, one of 61 rows only near the right edge.
        bool drop = 10 * hc > 35 * h;
        if (c->box.left * 5 > w * 4 && (hc > 3 * h || (wc > 2 * h && 10 * hc < 6 * h))) drop = true;
        if (drop) grouping::ReturnCharacter(list, c);
        c = next;
    }
    ReturnEmpty(list);
    return h;
}

// Only the height estimate is made unless the language is Arabic and characters fill more than a
// fifth of the image height; in an image 200 rows high, h must be at least 41.
int CGroupingGlimmet::DropOutsizedChars(OcrNodeList* list) {
    const int h = EstimateFirstLineCharHeight(list);
    OcrNode* line = FirstLine(list);
    if (!IsLanguage(kLangArabic) || line == nullptr || !(5 * h > static_cast<int>(height_))) return h;
    const int w = static_cast<int>(width_);
    OcrNode* c = line->firstChild;
    while (c != nullptr) {
        OcrNode* next = c->next;
        const int hc = Hgt(c), wc = Wid(c);
        bool drop = false;
        // Flat pieces must be longer and thinner here than in the general trim: over three heights
        // wide and under 0.4 of a height tall.
        if (c->box.left * 5 > w * 4 && (hc > 2 * h || (wc > 3 * h && 10 * hc < 4 * h))) drop = true;
        if (c->box.left * 8 > w * 7 && 10 * hc > 15 * h && hc > 2 * wc) drop = true;
        if (drop) grouping::ReturnCharacter(list, c);
        c = next;
    }
    ReturnEmpty(list);
    return h;
}

// Does one pass and reports whether anything merged, so that the caller can repeat it: a box that
// has grown may now reach a part the pass had already skipped.
bool CGroupingGlimmet::MergeStackedParts(OcrNodeList* list) {
    OcrNode* line = FirstLine(list);
    bool merged = false;
    auto tiny = [](const OcrNode* n) { return Wid(n) <= 4 && Hgt(n) <= 4; };
    for (OcrNode* c = line != nullptr ? line->firstChild : nullptr; c != nullptr; c = c->next) {
        if (tiny(c)) continue;
        OcrNode* d = c->next;
        // Relies on the characters being ordered by left edge, so the first one starting beyond
        // the right edge ends the search. The edge is read again each time, so a merge that widens
        // the box also extends the search.
        while (d != nullptr && d->box.left <= c->box.right) {
            OcrNode* next = d->next;
            if (!tiny(d)) {
                const int ox = OverlapX(c, d);
                const int m = std::min(Wid(c), Wid(d));
                // The shared columns must make up half the narrower part, unless that part is
                // under 10 wide: at width 12, 6 shared columns merge and 5 do not, while at width
                // 9 a single one is enough.
                if (ox > 0 && VerticalGap(c, d) <= 4 && (2 * ox >= m || m < 10)) {
                    Union(&c->box, d->box);
                    grouping::ReturnCharacter(list, d);
                    merged = true;
                }
            }
            d = next;
        }
    }
    return merged;
}

bool CGroupingGlimmet::MergeStackedPartsArabic(OcrNodeList* list) {
    OcrNode* line = FirstLine(list);
    bool merged = false;
    // Every pair of characters that share columns, specks of four pixels and less left alone.
    for (OcrNode* c = line != nullptr ? line->firstChild : nullptr; c != nullptr; c = c->next) {
        if (Wid(c) <= 4 && Hgt(c) <= 4) continue;
        OcrNode* other = c->next;
        while (other != nullptr && other->box.left <= c->box.right) {
            OcrNode* next = other->next;
            if (Wid(other) < 5 && Hgt(other) < 5) {
                other = next;
                continue;
            }
            const int narrower = std::min(Wid(c), Wid(other)), wider = std::max(Wid(c), Wid(other));
            // The main part is the taller of two parts of about one width (or narrow ones), else the wider;
            // the other is the secondary part.
            OcrNode* main;
            // Widths 20 and 23 count as about equal (115 < 120), so the taller is the main part;
            // at 20 and 24 the test fails and the wider one is.
            if (narrower < 11 || 5 * wider < 6 * narrower) {
                main = Hgt(c) >= Hgt(other) ? c : other;
            } else {
                main = Wid(c) >= Wid(other) ? c : other;
            }
            OcrNode* secondary = main == c ? other : c;
            const int sharedColumns = OverlapX(c, other);
            // Stacked parts: sharing columns, at most 4 rows apart and one of them 14 rows tall at most; the
            // main part much larger (five times as wide and four times as tall, or three times as tall), the
            // secondary no taller than twice its width, and sharing half the narrower's columns.
            bool stacked =
                sharedColumns > 0 && VerticalGap(c, other) <= 4 && std::min(Hgt(c), Hgt(other)) <= 14;
            if (stacked && !(Wid(main) >= 5 * Wid(secondary) && Hgt(main) >= 4 * Hgt(secondary))) {
                if (10 * Wid(main) < Wid(secondary) / 8) stacked = false;
                if (stacked && !(Hgt(main) >= 3 * Hgt(secondary))) stacked = false;
            }
            if (stacked && Hgt(secondary) >= 2 * Wid(secondary)) stacked = false;
            if (stacked && !(2 * sharedColumns >= narrower || narrower < 10)) stacked = false;
            if (!stacked) {
                other = next;
                continue;
            }
            // The two sides are compared at a ratio of three to two. A secondary part of 6 by 5 is
            // roundish, as 12 < 15 and 10 < 18, while one of 6 by 4 joins the pair at once.
            const int secondaryHeight = Hgt(secondary), secondaryWidth = Wid(secondary);
            // A flat or upright secondary part joins the pair into the first; a roundish one takes in the
            // thin upright stroke just below it when there is one, else joins the pair as well.
            if (2 * secondaryHeight >= 3 * secondaryWidth || 2 * secondaryWidth >= 3 * secondaryHeight) {
                Union(&c->box, other->box);
                grouping::ReturnCharacter(list, other);
                merged = true;
                other = next;
                continue;
            }
            OcrNode* stroke = nullptr;
            for (OcrNode* x = other->next; x != nullptr && x->box.left <= other->box.right; x = x->next) {
                // Counts the rows from the secondary part's bottom down to the candidate's top.
                // Zero to 5 is accepted, so a stroke reaching above that bottom does not qualify.
                const int below = secondary->box.bottom - x->box.top;
                if (OverlapX(x, secondary) > 0 && below >= 0 && below <= 5 && Hgt(x) >= 4 * Wid(x)) {
                    stroke = x;
                    break;
                }
            }
            if (stroke != nullptr) {
                // The taker is the secondary part itself. The main part stays a separate character
                // in this step.
                OcrNode* taker = secondary == other ? other : c;
                // The saved successor may be the very stroke about to be returned, so it has to
                // move on first.
                if (stroke == next) next = stroke->next;
                Union(&taker->box, stroke->box);
                grouping::ReturnCharacter(list, stroke);
            } else {
                Union(&c->box, other->box);
                grouping::ReturnCharacter(list, other);
            }
            merged = true;
            other = next;
        }
    }
    return merged;
}

// Picks the closest unlabelled character to the right in the list, or null, which ends the chain.
// On equal distance the earlier one stays.
OcrNode* CGroupingGlimmet::FindNextChar(OcrNode* c) const {
    OcrNode* best = nullptr;
    int bestDistance = 0;
    for (OcrNode* d = c->next; d != nullptr; d = d->next) {
        // A weight other than zero is the label of a chain, so a character already taken is not
        // taken again.
        if (d->weight != 0 || !VerticallyRelated(c, d)) continue;
        if (d->box.left - c->box.right >= 3 * std::max(Hgt(c), Hgt(d))) continue;
        // The step may not be steeper than 45 degrees between centres, which keeps a chain from
        // climbing into another row of text.
        if (std::abs(Cy(c) - Cy(d)) > std::abs(Cx(c) - Cx(d))) continue;
        const int distance = BoxDistance(c, d);
        if (best == nullptr || distance < bestDistance) best = d, bestDistance = distance;
    }
    return best;
}

OcrNode* CGroupingGlimmet::FindNextCharThai(OcrNode* c, int h) const {
    OcrNode* best = nullptr;
    int bestDistance = 0;
    const bool capped = RatioTest(h);
    for (OcrNode* d = c->next; d != nullptr; d = d->next) {
        if (d->weight != 0 || !VerticallyRelated(c, d)) continue;
        int limit = 3 * std::max(Hgt(c), Hgt(d));
        // Limits the reach when one box is unusually tall: with h 30 and a box of 60 rows, the
        // permitted gap falls from 180 to 90.
        if (capped) limit = std::min(limit, 3 * h);
        if (d->box.left - c->box.right >= limit) continue;
        if (std::abs(Cy(c) - Cy(d)) > std::abs(Cx(c) - Cx(d))) continue;
        const int distance = BoxDistance(c, d);
        if (best == nullptr || distance < bestDistance) best = d, bestDistance = distance;
    }
    return best;
}

// The general finder goes first. Only when it finds nothing, and the character is at most 14 rows
// tall, does a taller character earlier in the same chain stand in for it as the reference for row
// position.
OcrNode* CGroupingGlimmet::FindNextCharJapanese(OcrNode* c, int h) const {
    OcrNode* found = FindNextChar(c);
    if (found != nullptr || Hgt(c) > 14 || c->next == nullptr) return found;
    // The two branches meet at h 30, where both give 20; at h 45 the anchor must be over 30 rows
    // tall.
    const int limit = 2 * h >= 60 ? 2 * h / 3 : 20;
    OcrNode* anchor = nullptr;
    for (OcrNode* b = c->prev; b != nullptr; b = b->prev) {
        const int hb = Hgt(b);
        // The caller labels a character before asking for its successor, so equal weights mean the
        // same chain. From h 21 on, an anchor must also stay under two heights.
        if (hb > limit && (h < 21 || hb < 2 * h) && b->weight == c->weight) {
            anchor = b;
            break;
        }
        if (b->box.right < c->box.left - 3 * h) return nullptr;
    }
    if (anchor == nullptr) return nullptr;
    const int w = static_cast<int>(width_);
    OcrNode* best = nullptr;
    int bestDistance = 0;
    for (OcrNode* d = c->next; d != nullptr; d = d->next) {
        if (d->weight != 0 || Hgt(d) > 2 * h) continue;
        const int gap = d->box.left - c->box.right;
        // The gap is measured from the small character, not the anchor. At h 40 it must be under
        // 40, and under 20 in the last fifth of the image.
        if (d->box.left * 5 > w * 4 && 2 * gap >= h) continue;
        if (!VerticallyRelated(anchor, d)) continue;
        if (gap >= h || std::abs(Cy(anchor) - Cy(d)) > std::abs(Cx(anchor) - Cx(d))) continue;
        // Closeness is measured from the anchor too, as are the row and slope tests.
        const int distance = BoxDistance(anchor, d);
        if (best == nullptr || distance < bestDistance) best = d, bestDistance = distance;
    }
    return best;
}

// Differs from the other finders in that a strong mismatch of sizes ends the search with the best
// candidate so far, instead of just skipping that character.
OcrNode* CGroupingGlimmet::FindNearestChar(OcrNode* c) const {
    OcrNode* best = nullptr;
    int bestDistance = 0;
    for (OcrNode* d = c->next; d != nullptr; d = d->next) {
        if (d->weight != 0 || !VerticallyRelated(c, d)) continue;
        const int hmax = std::max(Hgt(c), Hgt(d)), hmin = std::min(Hgt(c), Hgt(d));
        // The shorter height selects the rule: 60 against 11 rows stops the search (60 > 55), 60
        // against 12 does not, and below 8 rows the ratio must exceed 15.
        if ((hmax > 100 && hmin >= 30) || (hmax > 5 * hmin && hmin >= 15 && hmin < 30) ||
            (hmax > 5 * hmin && hmin >= 8 && hmin < 15) || (hmax > 15 * hmin && hmin < 8))
            return best;
        if (2 * JointHeight(c, d) > 3 * hmax) continue;
        const int gap = d->box.left - c->box.right;
        if (gap >= 3 * hmax) continue;
        // Thin strokes get a reach based on width, since three times their height would be far too
        // much. For a stroke of 40 by 4 beside a wider character, a gap over 12 is refused.
        if ((Hgt(c) > 9 * Wid(c) || Hgt(d) > 8 * Wid(d)) && gap > 3 * std::min(Wid(c), Wid(d))) continue;
        if (std::abs(Cy(c) - Cy(d)) > std::abs(Cx(c) - Cx(d))) continue;
        const int distance = BoxDistance(c, d);
        if (best == nullptr || distance < bestDistance) best = d, bestDistance = distance;
    }
    return best;
}

// The order matters: merging comes first so that the height is estimated on joined characters, and
// trimming comes before the labels so that dropped pieces cannot link two chains.
void CGroupingGlimmet::ChainCharsIntoLines(OcrNodeList* list) {
    const bool thai = IsLanguage(kLangThai), arabic = IsLanguage(kLangArabic);
    const bool japanese = IsLanguage(kLangJapanese);
    // Stacked parts merge until none do (Thai keeps its stacks).
    for (int i = 0; i < 70000; ++i) {
        // One pass merges what it can, and the loop repeats until a pass changes nothing. Thai
        // stops at once.
        const bool merged = thai ? false : (arabic ? MergeStackedPartsArabic(list) : MergeStackedParts(list));
        if (!merged) break;
    }
    // The edge trim (for Arabic, the removal of outsized characters) gives the character height the chaining
    // reads.
    int charHeight;
    if (thai) {
        charHeight = TrimLineImageEdgeThai(list);
    } else if (arabic) {
        charHeight = DropOutsizedChars(list);
    } else if (japanese) {
        charHeight = TrimLineImageEdgeJapanese(list);
    } else {
        charHeight = TrimLineImageEdge(list);
    }
    // Fetched only now, because the trimming may have emptied the line and returned it.
    OcrNode* line = FirstLine(list);
    if (line == nullptr) return;
    for (OcrNode* c = line->firstChild; c != nullptr; c = c->next)
        c->weight = 0;
    // Each character not yet labelled starts a chain: the next character that the script's rule finds
    // takes its label. The labels then split the line into lines, their column runs merge and each line is
    // sorted.
    std::uint32_t label = 0;
    for (;;) {
        OcrNode* start = line->firstChild;
        while (start != nullptr && start->weight != 0)
            start = start->next;
        if (start == nullptr) break;
        // Labels start at 1, as 0 marks a character without a chain. Each round labels at least
        // its start, so the outer loop ends.
        start->weight = ++label;
        OcrNode* c = start;
        for (;;) {
            OcrNode* next = thai       ? FindNextCharThai(c, charHeight)
                            : arabic   ? FindNearestChar(c)
                            : japanese ? FindNextCharJapanese(c, charHeight)
                                       : FindNextChar(c);
            if (next == nullptr) break;
            next->weight = label;
            c = next;
        }
    }
    // The old line goes back to the pool in this call, so the code below starts again from the
    // list's first group.
    SplitLineByLabel(list, line);
    MergeColumnRuns(list);
    for (OcrNode* l = list->firstGroup != nullptr ? list->firstGroup->firstChild : nullptr; l != nullptr;
         l = l->next)
        SortLine(list, l);
}

// Each round takes the label of the first remaining character and moves all its bearers to a new
// line. Labels 1, 1, 2, 1, 2 give one line of three characters and one of two.
void CGroupingGlimmet::SplitLineByLabel(OcrNodeList* list, OcrNode* line) {
    OcrNode* group = line->parent;
    while (line->firstChild != nullptr) {
        OcrNode* created =
            grouping::RequestLine(list, group, nullptr, group->firstChild, PackedRect{0, 0, 0, 0}, 0);
        // If no line can be had, the characters not yet moved stay in the old line, which is then
        // kept.
        if (created == nullptr) return;
        OcrNode* first = line->firstChild;
        const std::uint32_t label = first->weight;
        OcrNode* c = first->next;
        while (c != nullptr) {
            // Read before the move, since changing lines relinks the character.
            OcrNode* next = c->next;
            if (c->weight == label) grouping::ChangeLine(list, line, c, created);
            c = next;
        }
        // The first character moves last; it has the label by definition, so each round shortens
        // the old line and the loop ends.
        grouping::ChangeLine(list, line, first, created);
    }
    // The old line is empty by now, and its group was saved at the top because the line can no
    // longer be asked for it.
    grouping::ReturnLine(list, line);
    grouping::AdjustGroupLines(list, group);
}

}  // namespace ocr

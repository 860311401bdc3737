// Further grouping operations: regrouping by character relation, the score-based choice of one line and a
// text dump of the tree.
#include <cmath>
#include <cstdio>
#include <vector>

#include "grouping_util.h"

namespace ocr {

using namespace groupingutil;

// Rebuilds lines from how their characters relate, picks one line by score, and writes the tree as
// text. Regrouping splits each line into sets of characters on the same row, merges overlapping
// columns, sorts, and then joins lines until nothing more joins. Two characters share a row when
// the centre of one lies strictly inside the other's rows and their centres are less than three
// heights of the taller apart. The characters' weight fields serve as set labels during the split,
// so their earlier values are lost.
bool CGroupingGlimmet::IsSameTextRow(const OcrNode* a, const OcrNode* b) {
    if (std::abs(Cx(a) - Cx(b)) >= 3 * std::max(Hgt(a), Hgt(b))) return false;
    return (Cy(b) > a->box.bottom && Cy(b) < a->box.top) || (Cy(a) > b->box.bottom && Cy(a) < b->box.top);
}

// Counts the rows strictly between two boxes: a bottom at 30 above a top at 20 gives 9. Boxes that
// share rows give a negative number.
int CGroupingGlimmet::VerticalGapOfBoxes(const OcrNode* a, const OcrNode* b) {
    return std::max(a->box.bottom, b->box.bottom) - std::min(a->box.top, b->box.top) - 1;
}

// Labels the characters so that those linked through a chain of row relations end up with the same
// label, then splits the line by label. It returns false only when the scratch array cannot be
// allocated, and the line is untouched then.
bool CGroupingGlimmet::SplitLineByRelation(OcrNodeList* list, OcrNode* line) {
    std::vector<OcrNode*> chars;
    for (OcrNode* c = line->firstChild; c != nullptr; c = c->next)
        chars.push_back(c);
    const std::size_t n = chars.size();
    // The extra entry keeps the request above zero bytes for an empty line.
    auto* labels = static_cast<std::uint64_t*>(AllocZeroed(1, 8 * (n + 1)));
    if (labels == nullptr) return false;
    for (std::size_t i = 0; i < n; ++i)
        chars[i]->weight = static_cast<std::uint32_t>(i + 1);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t collected = 0;
        std::uint32_t smallest = chars[i]->weight;
        labels[collected++] = chars[i]->weight;
        for (std::size_t j = 0; j < n; ++j)
            if (j != i && IsSameTextRow(chars[i], chars[j])) {
                labels[collected++] = chars[j]->weight;
                smallest = std::min(smallest, chars[j]->weight);
            }
        // Every character holding one of the collected labels is relabelled, not just the direct
        // relatives, which is what makes the relation carry through. With labels 1, 2, 3 and the
        // middle character related to both others, the first round gives 1, 1, 3 and the second 1,
        // 1, 1, even if the outer two are not related themselves.
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t k = 0; k < collected; ++k)
                if (chars[j]->weight == labels[k]) {
                    chars[j]->weight = smallest;
                    break;
                }
    }
    std::free(labels);
    SplitLineByLabel(list, line);
    return true;
}

// Whether two lines are one: each character of the shorter line votes for it when a character of the
// other shares half the narrower's columns with it, the two stand under 1.3 heights tall together, and
// that character's neighbour nearest the height is small or holds them both within 5 rows. A majority
// joins; a lone small character of a much shorter line joins unless the other line's character after it
// (or the one before, when nearer the height) is of full size and does not hold it.
bool CGroupingGlimmet::LinesJoinable(const OcrNode* a, const OcrNode* b, int hA, int hB) const {
    const OcrNode* shorter = hA < hB ? a : b;
    const OcrNode* other = shorter == a ? b : a;
    const int shorterHeight = shorter == a ? hA : hB;
    const int tallerHeight = std::max(hA, hB);
    int votes = 0, apart = 0, count = 0;
    for (const OcrNode* c = shorter->firstChild; c != nullptr; c = c->next) {
        ++count;
        // The loop stops at the first character starting right of c, so the other line has to be
        // in left-to-right order.
        for (const OcrNode* candidate = other->firstChild;
             candidate != nullptr && candidate->box.left <= c->box.right; candidate = candidate->next) {
            const int sharedColumns = OverlapX(c, candidate);
            if (sharedColumns < 0 || 2 * sharedColumns < std::min(Wid(c), Wid(candidate))) continue;
            // At a taller height of 20, a pair standing 26 rows or more together counts as apart.
            // Such a pair gives no vote, and it also rules out the lone-character case below.
            if (10 * JointHeight(c, candidate) >= 13 * tallerHeight) {
                ++apart;
                continue;
            }
            const OcrNode* neighbour = nullptr;
            if (candidate->prev == nullptr) {
                neighbour = candidate->next;
            } else if (candidate->next == nullptr) {
                neighbour = candidate->prev;
            } else {
                neighbour = std::abs(Hgt(candidate->next) - tallerHeight) <=
                                    std::abs(Hgt(candidate->prev) - tallerHeight)
                                ? candidate->next
                                : candidate->prev;
            }
            const bool within = neighbour != nullptr &&
                                std::max(c->box.top, candidate->box.top) <= neighbour->box.top + 5 &&
                                std::min(c->box.bottom, candidate->box.bottom) >= neighbour->box.bottom - 5;
            // A line with just one character has no neighbour to contradict the pair, so the vote
            // counts. The break limits each character to one vote.
            if (neighbour == nullptr || 3 * Hgt(neighbour) < 2 * tallerHeight || within) {
                ++votes;
                break;
            }
        }
    }
    // Half is not enough: 2 votes of 3 join, 2 of 4 do not. An empty shorter line fails here and
    // at the count test after it.
    if (2 * votes > count) return true;
    if (count != 1 || apart != 0) return false;
    const OcrNode* c = shorter->firstChild;
    // Both the line and its character must be under a third of the taller height, so at 30 neither
    // may exceed 9.
    if (!(3 * shorterHeight < tallerHeight && 3 * Hgt(c) < tallerHeight)) return false;
    const OcrNode* after = nullptr;
    for (const OcrNode* candidate = other->firstChild; candidate != nullptr; candidate = candidate->next)
        if (candidate->box.left > c->box.right) {
            after = candidate;
            if (candidate->prev != nullptr &&
                std::abs(Hgt(candidate->prev) - tallerHeight) <= std::abs(Hgt(candidate) - tallerHeight))
                after = candidate->prev;
            break;
        }
    if (after == nullptr) return true;
    return 3 * Hgt(after) < 2 * tallerHeight ||
           (c->box.top <= after->box.top + 5 && c->box.bottom >= after->box.bottom - 5);
}

// Tries each line against all the others in its group and moves the characters of a joined line
// into the first one. The box tests here only nominate a pair; LinesJoinable decides. Returns
// whether anything joined, so that the caller can run another pass.
bool CGroupingGlimmet::JoinOverlappingLines(OcrNodeList* list, OcrNode* group) {
    bool joined = false;
    for (OcrNode* a = group->firstChild; a != nullptr; a = a->next) {
        if (a->weight == kLineSkipped) continue;
        const int hA = EstimateCharHeight(a);
        OcrNode* b = group->firstChild;
        while (b != nullptr) {
            OcrNode* bNext = b->next;
            if (b == a || b->weight == kLineSkipped) {
                b = bNext;
                continue;
            }
            const int hB = EstimateCharHeight(b);
            const int ox = OverlapX(a, b) + 1, oy = OverlapY(a, b) + 1;
            const int ov = ox > 0 && oy > 0 ? ox * oy : 0;
            const int amin = std::min(Wid(a) * Hgt(a), Wid(b) * Hgt(b));
            const OcrNode* smaller = hA < hB ? a : b;
            bool candidate = 10 * ov > 8 * amin;
            // A lone character may qualify with half of the smaller area covered, provided the
            // heights differ by more than 2.5 times.
            if (!candidate && 2 * ov >= amin && (2 * std::max(hA, hB) > 5 * std::min(hA, hB)) &&
                Count(smaller) == 1)
                candidate = true;
            // Lines side by side qualify when they share over 80% of the lower one's rows and the
            // gap is under 1.5 heights, so under 30 columns at height 20. As long as line boxes
            // enclose their characters, no columns are shared, and LinesJoinable can accept such a
            // pair only by its lone-character rule.
            if (!candidate && ov == 0 && 10 * oy > 8 * std::min(Hgt(a), Hgt(b)) &&
                2 * (std::max(a->box.left, b->box.left) - std::min(a->box.right, b->box.right)) <
                    3 * std::max(hA, hB))
                candidate = true;
            if (candidate && LinesJoinable(a, b, hA, hB)) {
                MoveCharactersAndReturn(list, b, a);
                // LinesJoinable relies on character order and neighbours, so the line is sorted
                // before the next comparison.
                SortLine(list, a);
                joined = true;
            }
            b = bNext;
        }
    }
    return joined;
}

bool CGroupingGlimmet::RegroupByRelation(OcrNodeList* list) {
    for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next) {
        // The lines are collected first because splitting changes the list being walked.
        std::vector<OcrNode*> lines;
        for (OcrNode* l = g->firstChild; l != nullptr; l = l->next)
            lines.push_back(l);
        for (OcrNode* l : lines)
            if (!SplitLineByRelation(list, l)) return false;
        // This covers the whole list, so groups still waiting for their turn have their columns
        // merged before their lines are split.
        MergeColumnRuns(list);
        for (OcrNode* l = g->firstChild; l != nullptr; l = l->next)
            SortLine(list, l);
        // A joined line can reach lines it did not reach before, so passes repeat until one joins
        // nothing. Each join removes a line, which ends the loop; the count is only an upper
        // bound.
        for (int i = 0; i < 70000 && JoinOverlappingLines(list, g); ++i) {
        }
    }
    return true;
}

// Keeps one line of the first group and returns the others; further groups are left alone. Many
// characters and a large height raise a line's score, while distance from the image's middle row
// and from the middle rank lowers it.
bool CGroupingGlimmet::SelectLineByScore(OcrNodeList* list) {
    OcrNode* group = list->firstGroup;
    if (group == nullptr || group->firstChild == nullptr) return true;
    struct Entry {
        OcrNode* line;
        int centre, height, count, rank;
    };
    std::vector<Entry> entries;
    for (OcrNode* l = group->firstChild; l != nullptr; l = l->next) {
        Entry e{l, 0, 0, 0, 1};
        LineCentreAndHeight(l, &e.centre, &e.height, &e.count);
        for (const Entry& earlier : entries)
            if (earlier.centre > e.centre) ++e.rank;
        entries.push_back(e);
    }
    const float n = static_cast<float>(entries.size());
    float sumCount = 0, sumHeight = 0, sumCentre = 0, sumRank = 0;
    for (const Entry& e : entries)
        sumCount += e.count, sumHeight += e.height, sumCentre += e.centre, sumRank += e.rank;
    // Scales a value by the average, so that different measures can be added: counts of 6 and 2
    // become 1.5 and 0.5. A zero sum contributes nothing.
    auto share = [n](float v, float sum) { return sum != 0 ? v * n / sum : 0.0f; };
    const float half = static_cast<float>(height_) / 2;
    OcrNode* keep = entries.front().line;
    // Only a score above zero replaces the first line, and on a tie the earlier line stays.
    float best = 0;
    for (const Entry& e : entries) {
        const float score = share(static_cast<float>(e.count), sumCount) +
                            share(static_cast<float>(e.height), sumHeight) -
                            share(std::fabs(half - static_cast<float>(e.centre)), sumCentre) -
                            share(std::fabs(static_cast<float>(e.rank) - n / 2), sumRank);
        if (score > best) best = score, keep = e.line;
    }
    for (const Entry& e : entries)
        if (e.line != keep) grouping::ReturnLine(list, e.line);
    return true;
}

// The totals in the heading are the caller's and are not checked against the tree. Line and
// character numbers run on across groups instead of restarting.
bool CGroupingGlimmet::DumpGroupingTree(const char* path, int groups, int lines, int characters,
                                        const OcrNode* first) {
    if (path == nullptr) return false;
    std::FILE* file = std::fopen(path, "w+");
    if (file == nullptr) return false;
    std::fprintf(file, "#Group = %d,   #Line = %d,   #Character = %d \n", groups, lines, characters);
    int groupNo = 0, lineNo = 0, charNo = 0;
    for (const OcrNode* g = first; g != nullptr; g = g->next) {
        std::fprintf(file, "Group %d : (%d,%d)->(%d,%d) \n", groupNo++, g->box.left, g->box.top, g->box.right,
                     g->box.bottom);
        for (const OcrNode* l = g->firstChild; l != nullptr; l = l->next) {
            std::fprintf(file, "    Line %d : (%d,%d)->(%d,%d) W=%3d H=%3d\n", lineNo++, l->box.left,
                         l->box.top, l->box.right, l->box.bottom, Wid(l), Hgt(l));
            for (const OcrNode* c = l->firstChild; c != nullptr; c = c->next) {
                // Each candidate slot takes two bytes, low byte first, and unused slots are filled
                // with two spaces, so the text after them starts at the same offset for every
                // character.
                for (int i = 0; i < kMaxCandidates; ++i) {
                    if (i < c->cand.count) {
                        std::fputc(c->cand.codes[i] & 0xFF, file);
                        std::fputc(c->cand.codes[i] >> 8, file);
                    } else {
                        std::fputs("  ", file);
                    }
                }
                std::fprintf(file, "        Char %3d : (%4d,%4d)->(%4d,%4d) W=%3d H=%3d\n", charNo++,
                             c->box.left, c->box.top, c->box.right, c->box.bottom, Wid(c), Hgt(c));
            }
            std::fputc('\n', file);
        }
    }
    // Buffered output may fail only when it is flushed, so the result of closing decides success.
    return std::fclose(file) == 0;
}

}  // namespace ocr

// Page block merging and splitting: the line set-up of a page recognised at once regroups the line's
// character nodes by overlap, box order, writing order and gaps, and finishes the line for the DP.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "block_measures.h"

// Regroups the character nodes of one line in place: a node is joined to a neighbour, or some of
// its strokes move to another node, judged by box overlap, box order, stroke keys (the writing
// order) and gaps. overlap_passes and gap_walk hold two shared list walks, to which merge
// functions hand their test. InitChar runs its merges in a fixed order and ends with
// FinishLineSetUp, which records the resulting boxes and a copy of the line. rec.charSize must be
// set before the gap merges read it. In node boxes top is the larger number and bottom the
// smaller.
HWR_NAMESPACE_BEGIN
namespace {

using namespace measure;

// Merges of one call of the overlap walk with the strokes' sorting put off to its end. A merge joins the
// two characters' stroke chains and bounds in constant time; the absorbing character's rectangle is the
// bounds of its strokes, as sorting them would leave it, so the walk's tests see what they would see
// merge by merge. Sorting once at the end keeps a line whose strokes all cross from being re-sorted at
// every merge. Only where the result cannot differ: every character holds strokes, every stroke's box
// is set (no coordinate below 0) and no two strokes share an index.
class DeferredMerges {
  public:
    // An empty line passes. The answer is taken once per walk and holds to its end, since a merge
    // neither empties a surviving character nor adds a stroke.
    static bool applies(const bListNode* line) {
        std::vector<uint32_t> keys;
        for (const bListNode* c = line->firstChild; c; c = c->next) {
            if (c->firstChild == nullptr) return false;
            for (const bListNode* s = c->firstChild; s; s = s->next) {
                if (s->left < 0 || s->top < 0 || s->right < 0 || s->bottom < 0) return false;
                keys.push_back(s->key);
            }
        }
        std::sort(keys.begin(), keys.end());
        return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
    }

    void merge(bList* tree, bListNode* to, bListNode* from) {
        // t stays a reference while chain(from) may insert an entry: an unordered_map keeps
        // references to its elements through a rehash. f is a copy because its entry is erased
        // before its values are used, and that erase keeps finish away from a returned character.
        Chain& t = chain(to);
        const Chain f = chain(from);
        chains_.erase(from);
        // The chains are joined end to end whatever their keys, and the moved strokes still name
        // their old parent until finish runs.
        t.last->next = from->firstChild;
        from->firstChild->prev = t.last;
        t.last = f.last;
        JoinBounds(t.bounds, f.bounds);
        to->set_rect(t.bounds);
        from->firstChild = nullptr;
        ReturnCharacter(tree, from);
    }

    // Puts each absorbing character's strokes in writing order under it.
    void finish() {
        std::vector<bListNode*> strokes;
        for (auto& [c, ch] : chains_) {
            strokes.clear();
            for (bListNode* s = c->firstChild; s; s = s->next)
                strokes.push_back(s);
            // applies has ruled out equal keys, so the unstable std::sort has only one possible
            // result.
            std::sort(strokes.begin(), strokes.end(),
                      [](const bListNode* a, const bListNode* b) { return a->key < b->key; });
            for (size_t i = 0; i < strokes.size(); ++i) {
                strokes[i]->prev = i > 0 ? strokes[i - 1] : nullptr;
                strokes[i]->next = i + 1 < strokes.size() ? strokes[i + 1] : nullptr;
                strokes[i]->parent = c;
            }
            c->firstChild = strokes.front();
        }
        chains_.clear();
    }

  private:
    struct Chain {
        bListNode* last;
        TreeRect bounds;
    };

    Chain& chain(bListNode* c) {
        // Only the first request for a character walks its strokes; later ones find the entry,
        // whose tail and bounds merge has kept up to date.
        auto [it, fresh] = chains_.try_emplace(c, Chain{c->firstChild, c->firstChild->rect()});
        if (fresh)
            for (bListNode* s = c->firstChild->next; s; s = s->next) {
                Chain& ch = it->second;
                ch.last = s;
                JoinBounds(ch.bounds, s->rect());
            }
        return it->second;
    }

    std::unordered_map<bListNode*, Chain> chains_;
};

// Shared walk of the overlap merges: each character is tested against its predecessors, nearest first,
// until they lie more than 2S to the left; a merge continues the scan from the absorbing character.
template <typename Test>
int overlap_passes(LineParam& rec, Test test) {
    const bool deferred = DeferredMerges::applies(rec.line);
    DeferredMerges merges;
    int changed = 0;
    for (bool again = true; again;) {
        again = false;
        // Taken afresh in each pass, because the merges of the pass before changed the heights it
        // averages.
        const int S = AvgMaxCharHeight(rec.line);
        for (bListNode* cur = rec.line->firstChild; cur;) {
            // Read before cur can be absorbed and returned. Merges go only to the left, so next
            // itself survives the inner loop.
            bListNode* next = cur->next;
            bListNode* c = cur;
            for (bListNode* p = c->prev; p;) {
                if (xov(p, c) < -2 * S) break;
                bListNode* before = p->prev;
                if (test(p, c)) {
                    if (deferred)
                        merges.merge(rec.tree, p, c);
                    else
                        MergeChar(rec.tree, p, c);
                    c = p;
                    // Characters between p and c have not met the widened p, so another pass
                    // follows. Each merge removes a character, so the passes come to an end.
                    again = true;
                    changed = 1;
                }
                p = before;
            }
            cur = next;
        }
        merges.finish();
    }
    return changed;
}

// Partner of the gap merges: the nearer neighbour, the next one on ties.
struct GapPartner {
    bListNode* s = nullptr;
    // 32767 means no neighbour on that side; gap_walk leaves a character alone when both sides
    // have none.
    int g = 32767;
    bool intoPrev = false;
};

GapPartner gap_partner(bListNode* c) {
    // Overlapping boxes give a negative gap, so the deeper overlap counts as nearer: -4 on the
    // left and 2 on the right choose the previous character.
    const int gl = c->prev ? c->left - c->prev->right : 32767;
    const int gr = c->next ? c->next->left - c->right : 32767;
    GapPartner r;
    r.g = std::min(gl, gr);
    r.intoPrev = gl < gr;
    r.s = r.intoPrev ? c->prev : c->next;
    return r;
}

// The neighbour absorbs c and is then tested itself, so one walk can join a whole run, stepping
// back when the previous character was chosen. Each merge shortens the list, which bounds the
// loop.
template <typename Rule>
int gap_walk(LineParam& rec, Rule rule) {
    int changed = 0;
    for (bListNode* c = rec.line->firstChild; c;) {
        const GapPartner gp = gap_partner(c);
        if (gp.g == 32767 || gp.s == nullptr || !rule(c, gp)) {
            c = c->next;
            continue;
        }
        MergeChar(rec.tree, gp.s, c);
        changed = 1;
        c = gp.s;
    }
    return changed;
}

}  // namespace

// Merges when the shared area is at least half the smaller box. With w and h of 9 a box counts
// 100: an overlap of 10 by 5 gives 2 * 50 >= 100 and merges, 10 by 4 gives 80 and does not.
int MergeBlockByOverlapArea(LineParam& rec) {
    return overlap_passes(rec, [](const bListNode* p, const bListNode* c) {
        const int xo = xov(p, c), vo = vov(p, c);
        // Must come before the product: boxes apart on both axes have two negative overlaps, which
        // multiply to a positive area.
        if (xo < 1 || vo < 1) return false;
        // Sides reach 65,536 over the whole coordinate range: areas are taken in 64 bits.
        auto area = [](const bListNode* n) { return int64_t{w(n) + 1} * (h(n) + 1); };
        return 2 * int64_t{xo} * vo >= std::min(area(p), area(c));
    });
}

int MergeBlockByOverlapX(LineParam& rec) {
    const bool narrow = rec.pageType <= 4 && (rec.recogType & (HWR_TYPE_CHINESE | HWR_TYPE_GENERAL));
    return overlap_passes(rec, [narrow](const bListNode* p, const bListNode* c) {
        const int xo = xov(p, c);
        // The overlap must exceed half the narrower box: with w of 19, 20 < 2 * xo needs 11 or
        // more. Outside this mode an overlap of 1 is enough. Vertical position counts in neither.
        if (narrow) return std::min(w(p), w(c)) + 1 < 2 * xo;
        return xo >= 1;
    });
}

int MergeBlockByBoxOrder(LineParam& rec) {
    const int S = AvgMaxCharHeight(rec.line);
    int changed = 0;
    for (bListNode* c = rec.line->firstChild; c && c->next;) {
        bListNode* n = c->next;
        // The next box ends no further right than this one, by at most 1.5 S. With S = 40, right
        // edges of 100 and 70 merge, while 100 and 30 do not.
        if (c->right >= n->right && c->right - n->right <= S * 15 / 10) {
            bListNode* after = n->next;
            MergeChar(rec.tree, c, n);
            changed = 1;
            c = after;
            continue;
        }
        c = n;
    }
    // The grown boxes may now cover neighbours that the walk above stepped past, so both overlap
    // merges run again.
    if (changed) {
        MergeBlockByOverlapArea(rec);
        MergeBlockByOverlapX(rec);
    }
    return changed;
}

int MergeBlockByStrokeOrder(LineParam& rec) {
    const int S = AvgMaxCharHeight(rec.line);
    int changed = 0;
    for (bListNode* r = rec.line->firstChild; r && r->next;) {
        bListNode* n = r->next;
        // A pair that would be 2S wide or more, or stands S/4 or more apart, is passed over before
        // its keys are read.
        if (n->right - r->left + 1 >= 2 * S || 4 * (n->left - r->right) >= S) {
            r = n;
            continue;
        }
        int16_t keys[50], rf, rl, nf, nl;
        GetCharStrokeInfo(r, keys, &rf, &rl);
        GetCharStrokeInfo(n, keys, &nf, &nl);
        // One character was begun while the other was being written: keys 3 to 7 against 5 to 9
        // qualify by 3 < 5 < 7. The other case, follows, takes a left character written at most 3
        // keys after the right one ended, and only across a gap under S/10.
        const bool interleaved = (rf < nf && nf < rl) || (nf < rf && rf < nl);
        const bool follows = nl < rf && rf - nl <= 3 && 10 * (n->left - r->right) < S;
        if (interleaved || follows) {
            // The right character absorbs the left one, so the step to n below tests the joined
            // character against its next neighbour.
            MergeChar(rec.tree, n, r);
            changed = 1;
        }
        r = n;
    }
    return changed;
}

int MergeBlockByGap(LineParam& rec) {
    int a = rec.charSize;
    const bListNode* line = rec.line;
    if (line->right - line->left >= 3 * a || ChildCount(line) > 4) {
        a = std::max(AvgMaxCharHeight1(line), AvgMaxCharWidth1(line));
        // Written back before the early returns below, so the new size stays in rec even when
        // nothing is merged.
        rec.charSize = static_cast<int16_t>(a);
    }
    const EngineState& st = engine(rec);
    // For a = 100 and a resWidth of 3000 the terms are 10, 30 and 20, so G is 30.
    const int G = std::max({a >= 110 ? a * 10 / 100 : 10, static_cast<int>(st.resWidth / 100), a / 5});
    if (ChildCount(line) >= 7) return 0;
    for (bListNode* c = line->firstChild; c; c = c->next) {
        const RecogOut* r = RecognizeCharNode(rec, c, 1, false);
        if (!r || r->count <= 0) continue;
        const uint16_t code = r->code(0);
        // One character read as a letter not shaped like l or o calls off the merges for the whole
        // line. Characters without a result have no say.
        if (isEng(code) && !isSameShape(code, 'l') && !isSameShape(code, 'o')) return 0;
    }
    return gap_walk(rec, [&](const bListNode* c, const GapPartner& gp) {
        const bListNode* s = gp.s;
        const int k = key(c);
        // A small straight stroke joins across a gap below G unless it is flat: with a = 100, one
        // 30 wide and 5 high is held back here and can join only by the touching rules below.
        if (k >= 0 && small(c, a) && nearly_straight(rec, k) && gp.g < G &&
            !(2 * h(c) + 2 <= w(c) && 100 * (w(c) + 1) > 15 * a))
            return true;
        if (gp.g > 0 || strokes(c) + strokes(s) > 48) return false;
        const TreeRect u = unite(c, s);
        if (10 * width(u) > 18 * height(u)) return false;
        return small(c, a) || (10 * (h(c) + 1) < 6 * (h(s) + 1) && 10 * (w(c) + 1) < 6 * a) ||
               4 * (w(c) + 1) <= h(c);
    });
}

int SplitBlockByStrokeOrder(LineParam& rec) {
    const int S = AvgMaxCharHeight(rec.line);
    int moved = 0;
    for (bListNode* c = rec.line->firstChild; c && c->next; c = c->next) {
        bListNode* n = c->next;
        if (strokes(c) < 2) continue;
        int16_t keys[50], cf, cl, nf, nl;
        GetCharStrokeInfo(c, keys, &cf, &cl);
        GetCharStrokeInfo(n, keys, &nf, &nl);
        // With c holding keys 1, 2 and 6 and n starting at 3, 1 < 3 < 6 passes: 6 is the stroke to
        // move, and c keeps 1 and 2. The strict tests ensure that c is not emptied.
        if (!(cf < nf && nf < cl)) continue;
        int earlyLeft = 32767, lateLeft = 32767, lateRight = -32768;
        for (const bListNode* s = c->firstChild; s; s = s->next) {
            if (static_cast<int16_t>(s->key) < nf) {
                earlyLeft = std::min<int>(earlyLeft, s->left);
            } else {
                lateLeft = std::min<int>(lateLeft, s->left);
                lateRight = std::max<int>(lateRight, s->right);
            }
        }
        if (lateRight < -32767 || 10 * (n->left - lateRight) > S || earlyLeft >= lateLeft) continue;
        for (bListNode* s = c->firstChild; s;) {
            // Read first, because ChangeCharacter takes s out of this chain.
            bListNode* next = s->next;
            if (static_cast<int16_t>(s->key) >= nf) ChangeCharacter(rec.tree, c, s, n);
            s = next;
        }
        SortStroke(rec.tree, n, 1);
        moved = 1;
    }
    if (moved) {
        MergeBlockByOverlapArea(rec);
        MergeBlockByOverlapX(rec);
    }
    return moved;
}

// Tests for a stroke that ends in the last fifth of its width and has at least 60% of its points
// in the first column or the last row of a 3 by 3 grid over its box; 6 points of 10 are enough.
bool isExtendStroke(const LineParam& rec, int s) {
    const StrokeShape b = stroke_shape(rec, s);
    if (!b.ok || b.ex < b.maxX - b.W() / 5) return false;
    const int from = s == 0 ? 0 : rec.strokeEnd[s - 1];
    const int last = rec.strokeEnd[s] - 2;
    int total = 0, hits = 0;
    for (int i = from; i <= last; ++i) {
        const point_type q = rec.points[i];
        const int col = q.x < b.minX + b.W() / 3 ? 0 : q.x < b.minX + 2 * b.W() / 3 ? 1 : 2;
        const int row = q.y < b.minY + b.H() / 3 ? 0 : q.y < b.minY + 2 * b.H() / 3 ? 1 : 2;
        ++total;
        if (col == 0 || row == 2) ++hits;
    }
    return total > 0 && 10 * hits >= 6 * total;
}

int SplitBlockByExtendStroke(LineParam& rec) {
    if (line_is_vertical(rec)) return 0;
    const int S = AvgMaxCharHeight(rec.line);
    int changed = 0;
    for (bListNode* c = rec.line->firstChild; c && c->next; c = c->next) {
        bListNode* n = c->next;
        if (strokes(c) < 2 || 10 * (h(c) + 1) <= 6 * S) continue;
        bListNode* q = LastChild(c);
        const int middle = (c->left + c->right) / 2;
        bListNode* p = q;
        // Walks back from the last stroke to one that starts left of the middle. The strokes after
        // p then all lie in the right half and are the part to split off; p == q means there are
        // none.
        while (p && p->left >= middle)
            p = p->prev;
        if (p == nullptr || p == q) continue;
        const int W = c->right + 1 - c->left;
        if (W >= 2 * (w(p) + 1)) continue;
        int o = -32768;
        for (const bListNode* s = c->firstChild; s != p; s = s->next)
            o = std::max<int>(o, s->right);
        TreeRect T{32767, -32768, -32768, 32767};
        for (const bListNode* s = p->next; s; s = s->next) {
            T.left = std::min(T.left, s->left);
            T.right = std::max(T.right, s->right);
            T.top = std::max(T.top, s->top);
            T.bottom = std::min(T.bottom, s->bottom);
        }
        const int pk = static_cast<int16_t>(p->key), qk = static_cast<int16_t>(q->key);
        // The tail must clear every stroke before p, reach no more than a quarter of the height
        // below p, and end within the last third of the width. If p is the first stroke, o keeps
        // its minimum and the first test passes.
        if (!(o < T.left && T.bottom >= p->bottom - (h(c) + 1) / 4 && 3 * (c->right - T.right) < W &&
              isExtendStroke(rec, pk)))
            continue;
        const StrokeShape qs = stroke_shape(rec, qk);
        // A single low stroke written straight after p, clear of n and with little detour in its
        // path, stays with c.
        const bool keep =
            p->next == q && qk == pk + 1 && T.right < n->left && 2 * (T.top - T.bottom) + 2 <= h(c) + 1 &&
            10 * GetStrokeLength(rec, qk) < 12 * (qs.W() + qs.H()) && qs.ex > qs.sx && qs.ey > qs.sy;
        if (keep) continue;
        bListNode* fresh = RequestCharacter(rec.tree, rec.line, c, n, p->next->rect());
        // Nothing has been moved yet at this point, so c is still whole, and earlier splits are
        // reported.
        if (!fresh) return changed;
        MoveCharacterStrokes(rec.tree, c, p, fresh);
        SortStroke(rec.tree, fresh, 1);
        changed = 1;
        c = fresh;
    }
    return changed;
}

// Needs candidates already on the nodes. With a = 60 and gaps 6, 6 and 30 the mean is 14 and f is
// 23; the small gaps give 6 + 1 = 7, and one middle gap against two small ones is too few to be
// averaged in, so the result is 7. Without a positive gap it is 0.
int AvgSpaceLineC(const LineParam& rec) {
    const int a = rec.charSize;
    int gaps[kMaxBlocks * 4];
    int n = 0, posSum = 0, posN = 0;
    for (const bListNode* c = rec.line->firstChild; c && c->next && n < kMaxBlocks * 4; c = c->next) {
        const bListNode* x = c->next;
        if (c->candCount == 0 || x->candCount == 0) continue;
        if (!isChinese(c->candCode[0]) || !isChinese(x->candCode[0])) continue;
        if (!(a < 2 * h(c) + 2 && a < 2 * h(x) + 2)) continue;
        const int g = x->left - c->right - 1;
        gaps[n++] = g;
        if (g > 0) {
            posSum += g;
            ++posN;
        }
    }
    const int m = posN ? posSum / posN : 0;
    int f = posN ? (5 * m + 1) / 3 : 0;
    if (4 * f < a) f = a / 4;
    int smallN = 0, smallSum = 0, midN = 0, midSum = 0;
    for (int i = 0; i < n; ++i) {
        const int g = gaps[i];
        if (g <= 0) continue;
        if (g <= f) {
            ++smallN;
            smallSum += g;
        } else if (g <= 3 * f) {
            ++midN;
            midSum += g;
        }
    }
    const int s = smallN ? smallSum / smallN + 1 : 0;
    const int md = midN ? midSum / midN : 0;
    return smallN < 2 * midN ? (md + s) / 2 : s;
}

int MergeBlockByGapVer(LineParam& rec) {
    const int a = rec.charSize;
    const int b = AvgSpaceLineC(rec);
    rec.avgSpace = static_cast<int16_t>(b);
    // Goes on only when the usual space is at least 0.3 of the character size; avgSpace has been
    // stored either way.
    if (10 * b < 3 * a) return 0;
    const int limit = b < 110 ? 10 : b / 10;
    return gap_walk(rec, [&](const bListNode* c, const GapPartner& gp) {
        const bListNode* s = gp.s;
        if (gp.g <= 0) {
            const TreeRect u = unite(c, s);
            if (width(u) <= 2 * a) return true;
            if (10 * (h(c) + 1) < 5 * a && c->top < s->top && c->bottom > s->bottom) return true;
        }
        const int k = key(c);
        if (gp.g >= limit || k < 0) return false;
        const bool straight = nearly_straight(rec, k);
        return (small(c, a) && straight) || (h(c) >= 3 * (w(c) + 1) && straight) ||
               (4 * (h(c) + 1) < a && 4 * (w(c) + 1) < a);
    });
}

// Boxes beyond kMaxBlocks are left out of the table, though their characters stay in the line.
// savedLine is null when the copy cannot be requested or filled, and a partly filled copy is
// handed back.
void FinishLineSetUp(LineParam& rec) {
    int n = 0;
    for (const bListNode* c = rec.line->firstChild; c && n < kMaxBlocks; c = c->next, ++n) {
        BlockEntry& e = rec.blocks[0][n];
        e.left = c->left;
        e.top = c->top;
        e.right = c->right;
        e.bottom = c->bottom;
    }
    rec.blockCount = static_cast<int16_t>(n);
    bListNode* copy = RequestLine(rec.tree, rec.line->parent, rec.line, rec.line->next, rec.line->rect());
    if (copy && !CopyLine(rec.tree, copy, rec.line)) {
        ReturnLine(rec.tree, copy);
        copy = nullptr;
    }
    rec.savedLine = copy;
}

int InitChar(LineParam& rec) {
    // Comes first because its pattern needs six separate one-stroke characters, which the overlap
    // merges could already have joined.
    MergeBlockBySpecailCase1(rec);
    MergeBlockByOverlapArea(rec);
    MergeBlockByOverlapX(rec);
    MergeBlockByBoxOrder(rec);
    MergeBlockBySpecailCase(rec);
    MergeBlockBySmallStroke(rec);
    MergeBlockByStrokeOrder(rec);
    // Measured after the shape and order merges, so that it reflects joined characters, and before
    // MergeBlockByGap, which reads it.
    rec.charSize = static_cast<int16_t>(AvgMaxCharHeight(rec.line));
    MergeBlockByGap(rec);
    FinishLineSetUp(rec);
    return 1;
}

HWR_NAMESPACE_END

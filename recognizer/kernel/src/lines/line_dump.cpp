// Line result dump and late corrections: the best path becomes the line's character nodes with their
// candidate lists (look-alike kana and ideographs added on Japanese pages), then compound characters
// written in parts are merged and a leading bracket or trailing mark is split off.
#include <algorithm>
#include <cstring>

#include "segment.h"

// Turns the winning path into the line's character nodes and then corrects where characters begin
// and end. DumpResultLine joins the block nodes of each path character, fills in its candidates
// and moves the chosen one forward. MergeMoreCompChar and SplitCharSymbol work afterwards on those
// nodes, the first judging by codes and boxes, the second by reading strokes again and comparing
// with rec.savedLine. All three change rec.line in the tree, so a node that has been absorbed must
// not be used again. Box edges are inclusive, top is the larger y value, and a lower score is the
// better one.
HWR_NAMESPACE_BEGIN
namespace {

uint16_t ideograph_of(uint16_t kata) {
    return IS_SimilarChar(kata, 1);
}
uint16_t katakana_of(uint16_t ideograph) {
    return IS_SimilarChar(ideograph, 0);
}

int width(const bListNode* c) {
    return c->right - c->left + 1;
}
int height(const bListNode* c) {
    return c->top - c->bottom + 1;
}
// True when the width is under 0.4 of the height: at height 50, a width of 19 is narrow and 20 is
// not.
bool narrow(int w, int h) {
    return 25 * w < 10 * h;
}
bool narrow(const bListNode* c) {
    return narrow(width(c), height(c));
}
bool stroke_narrow(const LineParam& rec, const bListNode* s) {
    TreeRect r;
    if (!GetStrokeMyRect(rec.strokeRect, rec.strokeCount, rec.maxY, static_cast<int16_t>(s->key), &r))
        return false;
    return narrow(r.right - r.left + 1, r.top - r.bottom + 1);
}
bool first_is_digit(const bListNode* c) {
    return c && c->candCount > 0 && isNum(c->candCode[0]);
}
int union_height(std::initializer_list<const bListNode*> nodes) {
    int top = -32768, bottom = 32767;
    for (const bListNode* n : nodes) {
        top = std::max<int>(top, n->top);
        bottom = std::min<int>(bottom, n->bottom);
    }
    return top - bottom + 1;
}
uint16_t first_code(const bListNode* c) {
    return c && c->candCount > 0 ? c->candCode[0] : 0;
}

void rebuild_candidates(const LineParam& rec, bListNode* N, const BlockEntry& E, bool oneChar) {
    int kept = 0;
    for (int i = 0; i < E.candCount && i < 10; ++i) {
        const uint16_t c = E.candCode[i];
        // Outside the English build codes up to 32 are dropped, except as the first candidate of a
        // line's only character; a code below 32 then stands alone.
        if (kEnglishBuild || c > 32 || (oneChar && i == 0)) {
            N->candCode[kept] = c;
            N->candScore[kept] = static_cast<int16_t>(E.candScore[i]);
            N->candAux[kept] = E.candAux[i];
            ++kept;
            if (!kEnglishBuild && N->candCode[0] < 32) break;
        }
    }
    N->candCount = static_cast<uint16_t>(kept);
    if (!kEnglishBuild && kept > 0 && N->candCode[0] == 0xFFFF)
        for (int k = 1; k <= 5; ++k)
            N->candCode[k] = E.candCode[k];
    (void)rec;
}

void keep_non_symbols(bListNode* N) {
    int kept = 0;
    for (int i = 0; i < N->candCount; ++i) {
        const uint16_t c = N->candCode[i];
        // Where 、 counts as a symbol it survives only in first place; codes up to 32 are kept
        // outside the English build. Compacting in place works since kept never passes i.
        const bool keep = !isSymbol(c) || (c == u'、' && kept == 0) || (!kEnglishBuild && c <= 32);
        if (!keep) continue;
        N->candCode[kept] = c;
        N->candScore[kept] = N->candScore[i];
        N->candAux[kept] = N->candAux[i];
        ++kept;
    }
    // The list must not end up empty, so a character with nothing but symbols becomes 、.
    if (kept == 0) {
        N->candCode[0] = 0x3001;
        N->candAux[0] = -1;
        kept = 1;
    }
    N->candCount = static_cast<uint16_t>(kept);
}

// Recognises strokes as one character into a copy of the block output (none when unreadable).
bool read_strokes(LineParam& rec, const int16_t* keys, int n, RecogOut* out) {
    const RecogOut* r = RecognizeStrokeAry(rec, n, keys, false);
    if (!r || r->count <= 0) return false;
    std::memcpy(static_cast<void*>(out), r, sizeof(RecogOut));
    return true;
}

}  // namespace

int isTradSimPairCode(uint16_t a, uint16_t b) {
    // Tries one conversion and, when that leaves the code unchanged or gives 0, the other; a match
    // from either side makes the pair.
    auto counterpart = [](uint16_t x) {
        uint16_t y = 0;
        ConvertB5ToGB(&x, &y, 1);
        if (y != x && y != 0) return y;
        ConvertGBToB5(&x, &y, 1);
        return y;
    };
    return counterpart(a) == b || counterpart(b) == a ? 1 : 0;
}

void InsertSimCharLine(LineParam& rec, bListNode& node) {
    if (rec.pageType != 3 || node.candCount == 0) return;
    const bool kana = (rec.recogType & (HWR_TYPE_HIRAGANA | HWR_TYPE_KATAKANA)) != 0,
               chinese = (rec.recogType & (HWR_TYPE_CHINESE | HWR_TYPE_GENERAL)) != 0;
    for (int i = 0; i < node.candCount && i < 10;) {
        const uint16_t x = node.candCode[i];
        uint16_t extra[3];
        int n = 0;
        uint16_t partner = 0;
        int form = 0;
        const bool hasPartner = IS_SmallKana(x, &partner, &form) != 0;
        // An ideograph that looks like a katakana brings in that katakana and its partner from
        // IS_SmallKana, but only when kana are among the wanted types; otherwise the later cases
        // are tried.
        if (const uint16_t k = katakana_of(x); kana && k) {
            uint16_t kp = 0;
            int kf = 0;
            if (IS_SmallKana(k, &kp, &kf)) extra[n++] = kp;
            extra[n++] = k;
        } else if (const uint16_t ideo = ideograph_of(x); ideo) {
            if (chinese) extra[n++] = ideo;
            if (hasPartner) extra[n++] = partner;
        } else if ((x == 0x2D || x == 0x30FC || x == 0x4E00) && !hasPartner) {
            // A horizontal bar has three readings. For x = 0x2D the first is skipped as already
            // present, and the list becomes 0x2D, 0x30FC, 0x4E00, since each one goes in at i + 1.
            extra[n++] = 0x2D;
            extra[n++] = 0x4E00;
            extra[n++] = 0x30FC;
        } else if (hasPartner && !kEnglishBuild) {
            extra[n++] = partner;
            if (chinese && form == 1 && ideograph_of(partner)) extra[n++] = ideograph_of(partner);
        }
        int inserted = 0;
        for (int k = 0; k < n; ++k) {
            bool before = false;
            // Only candidates up to i are compared, so a look-alike that stands further down still
            // gets a place next to x.
            for (int j = 0; j <= i && j < node.candCount; ++j)
                before = before || node.candCode[j] == extra[k];
            if (before || i + 1 > 9) continue;
            InsertCandP(node, extra[k], i + 1);
            ++inserted;
        }
        // Steps over what was inserted, or the look-alikes would bring in look-alikes of their
        // own.
        i += 1 + inserted;
    }
}

// A chosen candidate one point behind its traditional or simplified twin is the same character in the other
// script: it stays behind the twin when the phrase lookup, which chose it, reads the words of both scripts
// together (the English build's page type 0 does; so does the mixed mode class of the Chinese pages).
namespace {

bool keeps_script_twin(const LineParam& rec) {
    if (rec.pageType == 0) return true;
    return rec.handle != nullptr && rec.handle->pPrivate != nullptr &&
           PhraseDictionaryMode(rec.handle, static_cast<int>(rec.mode & 0x7F), rec.pageType) == 2;
}

}  // namespace

int DumpResultLine(LineParam& rec) {
    const LinePath& path = rec.linePath[0];
    const bool twinGuard = keeps_script_twin(rec);
    const int count = rec.pathCount > 0 ? path.count : 0;
    if (kEnglishBuild && count == 0) return 1;
    bListNode* N = rec.line->firstChild;
    for (int i = 0; i < count && N; ++i) {
        const int index = path.indices[i];
        const BlockEntry& E = entry_at(rec, index);
        const int L = index / kMaxBlocks + 1;
        const int c = path.choices[i] & 0xFF;
        // The path counts on one node per block, so a character of L blocks takes in the strokes
        // of the next L - 1 nodes and returns the emptied nodes: index 2 * kMaxBlocks + 5 absorbs
        // two. This keeps N in step with the path.
        for (int k = 1; k < L && N->next; ++k) {
            bListNode* b = N->next;
            MoveCharacterStrokes(rec.tree, b, nullptr, N);
            ReturnCharacter(rec.tree, b);
        }
        SortStroke(rec.tree, N, 1);
        rebuild_candidates(rec, N, E, count == 1);
        if (c > 0 && c < N->candCount) {
            const uint16_t a = N->candCode[c], b = N->candCode[c - 1];
            // A chosen candidate one point behind its twin stays second: with c = 3 both move up,
            // the twin inserted last and so first. With c = 1 they already stand in that order.
            if (twinGuard && N->candScore[c] == N->candScore[c - 1] + 1 && isTradSimPairCode(a, b)) {
                if (c >= 2) {
                    InsertCandP(*N, a, 0);
                    InsertCandP(*N, b, 0);
                }
            } else {
                InsertCandP(*N, a, 0);
            }
        }
        // Look-alikes go in before the symbol filter so that the filter also tests them.
        InsertSimCharLine(rec, *N);
        if ((rec.recogType & HWR_TYPE_SYMBOL) == 0) keep_non_symbols(N);
        N = N->next;
    }
    if (kEnglishBuild) return 1;
    // Nodes the path did not cover, or the whole line when there is no path, are read one at a
    // time; a node that cannot be read gets '?' as its only candidate.
    for (; N; N = N->next) {
        const RecogOut* r = RecognizeCharNode(rec, N, 1, false);
        if (r && r->count > 0) {
            DumpRecogResult2Char(r, N);
        } else {
            N->candCount = 1;
            N->candCode[0] = 0x003F;
            N->candAux[0] = -1;
        }
    }
    return 1;
}

// Works on horizontal lines only. MergeCharR stands last in each condition, so nothing is joined
// until the box checks have passed, and a refused merge leaves merged null.
int MergeMoreCompChar(LineParam& rec) {
    const bool vertical = line_is_vertical(rec);
    const int S = rec.charSize;
    auto small = [S](const bListNode* c) { return 2 * width(c) < S && 2 * height(c) < S; };
    auto tallNarrow = [S](const bListNode* c) {
        return c->top - c->bottom >= 2 * width(c) && 2 * height(c) > S;
    };
    for (bListNode* C = rec.line->firstChild; C;) {
        bListNode* N = C->next;
        const uint16_t c = first_code(C);
        bListNode* merged = nullptr;
        if (!vertical) {
            // 州 with small or narrow pieces close before it, the whole still upright, is 洲 whose water
            // radical was cut off.
            if (c == u'州') {
                TreeRect box = C->rect();
                int count = 1;
                bListNode* leftmost = C;
                bool ranOut = true;
                // Walks left from 州 and grows the box with each piece. The pieces must be in
                // order, the gap at most a quarter of the box height and the whole less than about
                // twice as wide as high: at height 80 a gap of 20 passes and 21 stops.
                for (bListNode* P = C->prev; P; P = P->prev) {
                    if (P->next->left < P->left) {
                        ranOut = false;
                        break;
                    }
                    // A large piece stops the walk only when it lies clear of the box; one that
                    // overlaps it may still belong.
                    if (!small(P) && !tallNarrow(P) && P->right < box.left) {
                        ranOut = false;
                        break;
                    }
                    if (box.top - box.bottom + 1 < 4 * (box.left - P->right)) {
                        ranOut = false;
                        break;
                    }
                    TreeRect grown{std::min(box.left, P->left), std::max(box.top, P->top),
                                   std::max(box.right, P->right), std::min(box.bottom, P->bottom)};
                    if (2 * (grown.top - grown.bottom + 1) <= grown.right - grown.left) {
                        ranOut = false;
                        break;
                    }
                    box = grown;
                    ++count;
                    leftmost = P;
                }
                (void)ranOut;
                if (count >= 2 && MergeCharR(rec, leftmost, count, 0x6D32)) merged = leftmost;
                // 洲 with such pieces close after it took only part of its strokes: they are the rest of it.
            } else if (c == u'洲') {
                TreeRect box = C->rect();
                int count = 1;
                // Stricter than the walk to the left: a piece must have fewer than three strokes
                // and be small or tall and narrow even when it overlaps the box.
                for (bListNode* X = C->next; X && X->prev->left <= X->left && ChildCount(X) < 3;
                     X = X->next) {
                    if (!small(X) && !tallNarrow(X)) break;
                    if (box.top - box.bottom + 1 < 4 * (X->left - box.right)) break;
                    TreeRect grown{std::min(box.left, X->left), std::max(box.top, X->top),
                                   std::max(box.right, X->right), std::min(box.bottom, X->bottom)};
                    if (2 * (grown.top - grown.bottom + 1) <= grown.right - grown.left) break;
                    box = grown;
                    ++count;
                }
                if (count >= 2 && MergeCharR(rec, C, count, 0x6D32)) merged = C;
                // 田 followed by 川, or by the narrow strokes of 川 in two or three pieces, close and upright
                // together, is 甽.
            } else if (c == u'田' && N) {
                bListNode* N2 = N->next;
                bListNode* N3 = N2 ? N2->next : nullptr;
                const int hN = height(N);
                // The height of 川 sets the scale: at 50, the pair must be under 80 wide and the
                // gap at most 12.
                if (first_code(N) == 0x5DDD && N->left >= C->left) {
                    const int W = N->right - C->left + 1;
                    if (W != 0 && hN != 0 && 10 * W < 16 * hN && 4 * (N->left - C->right) < hN &&
                        MergeCharR(rec, C, 2, 0x753D))
                        merged = C;
                }
                // A digit after the strokes suggests they are ones in a number, so the merge is
                // not tried.
                if (!merged && N2 && C->left <= N->left && N->left <= N2->left && !first_is_digit(N2->next)) {
                    const int W = N2->right - C->left + 1, H = union_height({N, N2});
                    auto oneNarrow = [&](const bListNode* x) { return ChildCount(x) == 1 && narrow(x); };
                    auto twoNarrow = [&](const bListNode* x) {
                        return ChildCount(x) == 2 && stroke_narrow(rec, x->firstChild) &&
                               stroke_narrow(rec, x->firstChild->next);
                    };
                    if (W != 0 && H != 0 && 10 * W < 16 * H && 4 * (N->left - C->right) < H &&
                        ((oneNarrow(N) && twoNarrow(N2)) || (oneNarrow(N2) && twoNarrow(N))) &&
                        MergeCharR(rec, C, 3, 0x753D))
                        merged = C;
                }
                if (!merged && N3) {
                    bool ok = true;
                    for (const bListNode* x : {N, N2, N3})
                        ok = ok && ChildCount(x) == 1 && narrow(x);
                    const bListNode* after = N3->next;
                    // Here a following digit blocks the merge only when it does not start left of
                    // the last stroke.
                    ok = ok && C->left <= N->left && N->left <= N2->left && N2->left <= N3->left &&
                         (!after || !first_is_digit(after) || after->left < N3->left);
                    const int W = N3->right - C->left + 1, H = union_height({N, N2, N3});
                    if (ok && W != 0 && H != 0 && 10 * W < 16 * H && 4 * (N->left - C->right) < H &&
                        MergeCharR(rec, C, 4, 0x753D))
                        merged = C;
                }
                // 甽 followed by one more narrow stroke lost part of itself: the stroke joins it (unless a
                // number goes on after it).
            } else if (c == u'甽' && N && ChildCount(N) == 1 && narrow(N) && N->left >= C->left) {
                const bListNode* after = N->next;
                const int W = N->right - C->left + 1, H = union_height({C, N});
                if ((!after || !first_is_digit(after) || after->left < N->left) && H != 0 &&
                    10 * W < 16 * H && 4 * (N->left - C->right) < H && MergeCharR(rec, C, 2, 0x753D))
                    merged = C;
            }
        }
        // N may have been absorbed by the merge, so the walk goes on from the merged node's
        // successor.
        C = merged ? merged->next : N;
    }
    return 1;
}

// Returns 0 when page type, line direction or a missing saved line rules the check out. A split
// needs the remaining strokes to score above 0 and below the character's present first score; both
// readings are made before the tree is changed, so a rejected split leaves the nodes as they were.
int SplitCharSymbol(LineParam& rec) {
    if (rec.pageType != 3 || line_is_vertical(rec) || rec.savedLine == nullptr) return 0;
    bListNode* U = rec.savedLine->firstChild;
    for (bListNode* F = rec.line->firstChild; F; F = F->next) {
        int16_t keys[50], first, last;
        const int n = GetCharStrokeInfo(F, keys, &first, &last);
        if (n <= 1) continue;
        bListNode* U0 = nullptr;
        bListNode* Uend = nullptr;
        // Matches by box edges: U0 starts where F starts and Uend ends where F ends. The next
        // search begins at Uend; when nothing ends at F's right edge the whole pass stops.
        for (bListNode* u = U; u; u = u->next) {
            if (!U0 && u->left == F->left) U0 = u;
            if (u->right == F->right) {
                Uend = u;
                break;
            }
        }
        if (!Uend) break;
        U = Uend;
        bool secondRead = false;
        bListNode* s1 = F->firstChild;
        bListNode* s2 = s1->next;
        // On a Japanese page a character may have swallowed an opening corner quote: two strokes at its upper
        // left, a flat one over a narrow upright, that read as 「 or its look-alikes are split off when the
        // rest reads better alone.
        if (U0 && ChildCount(U0) >= 3 && U0->firstChild->key == s1->key) {
            const int FmidTwice = F->bottom + F->top;
            const int uh = std::max(s1->top, s2->top) - std::min(s1->bottom, s2->bottom) + 1;
            // Both strokes must lie wholly above the middle of F, the flat s1 in its left half and
            // the upright s2 left of the middle of s1, with their tops and edges close together.
            if (FmidTwice < 2 * s1->bottom && FmidTwice < 2 * s2->bottom &&
                std::min(s1->left, s2->left) == F->left && 2 * s1->right < F->right + F->left &&
                2 * s2->right < s1->right + s1->left &&
                2 * (s1->top - s1->bottom + 1) <= s1->right - s1->left &&
                2 * (s2->right - s2->left + 1) <= s2->top - s2->bottom && 4 * (s1->bottom - s2->top) < uh &&
                4 * (s2->top - s1->top) < s2->top - s2->bottom + 1) {
                RecogOut two, rest;
                const int16_t pair[2] = {keys[0], keys[1]};
                if (read_strokes(rec, pair, 2, &two)) {
                    const uint16_t c2 = two.code(0);
                    // T, 丁 and 厂 are accepted as readings of the same two-stroke shape; the split
                    // then puts 「 in front.
                    if (c2 == 0x54 || c2 == 0x300C || c2 == 0x4E01 || c2 == 0x5382) {
                        secondRead = true;
                        if (read_strokes(rec, keys + 2, n - 2, &rest) && rest.score(0) != 0 &&
                            rest.score(0) < static_cast<uint16_t>(F->candScore[0])) {
                            bListNode* fresh = RequestCharacter(rec.tree, rec.line, F->prev, F, s1->rect());
                            if (fresh) {
                                ChangeCharacter(rec.tree, F, s2, fresh);
                                ChangeCharacter(rec.tree, F, s1, fresh);
                                DumpRecogResult2Char(&two, fresh);
                                DumpRecogResult2Char(&rest, F);
                                if (fresh->candCode[0] != 0x300C) InsertCandP(*fresh, 0x300C, 0);
                            }
                        }
                        // Once the pair reads as a quote, the trailing-mark check is skipped for
                        // this character, whether or not the split was made.
                        continue;
                    }
                }
            }
        }
        // か, or a kana that takes voicing marks, may have swallowed the comma or the small kana after it: a
        // last stroke at its lower right is split off when the rest reads better alone.
        if (secondRead || ChildCount(Uend) < 2) continue;
        const uint16_t fc = first_code(F);
        if (!(fc == 0x304B || IsJapRTPCode(fc, 6) >= 0)) continue;
        const bListNode* uLast = LastChild(Uend);
        bListNode* L = LastChild(F);
        // Keys identify strokes in both lines, so the two characters must end with the same
        // stroke.
        if (!uLast || uLast->key != L->key) continue;
        // For a box of 0 to 99 both ways, the stroke must reach past 74, start at 50 or further
        // right, and have its top at 49 or lower.
        if (!(F->right - (F->right + 1 - F->left) / 4 < L->right && F->left + F->right < 2 * L->left &&
              2 * L->top < F->bottom + F->top))
            continue;
        RecogOut mark, rest;
        const int16_t lk = static_cast<int16_t>(L->key);
        int16_t others[50];
        int m = 0;
        for (int i = 0; i < n; ++i)
            if (keys[i] != lk) others[m++] = keys[i];
        if (!read_strokes(rec, &lk, 1, &mark)) continue;
        const uint16_t c1 = mark.code(0);
        if (!read_strokes(rec, others, m, &rest) || rest.score(0) == 0 ||
            !(rest.score(0) < static_cast<uint16_t>(F->candScore[0])))
            continue;
        bListNode* fresh = RequestCharacter(rec.tree, rec.line, F, F->next, L->rect());
        if (!fresh) continue;
        ChangeCharacter(rec.tree, F, L, fresh);
        DumpRecogResult2Char(&mark, fresh);
        DumpRecogResult2Char(&rest, F);
        const bool kana = (c1 >= 0x3041 && c1 <= 0x3093) || (c1 >= 0x30A1 && c1 <= 0x30F6);
        // The reading that fits a trailing mark goes in front: っ for フ, and 、 for し or for
        // anything that is not kana. Other kana keep their own reading first.
        if (c1 == 0x30D5)
            InsertCandP(*fresh, 0x3063, 0);
        else if (!kana || c1 == 0x3057)
            InsertCandP(*fresh, 0x3001, 0);
        // Moves on to the new node so that the loop step passes over the mark just split off.
        F = fresh;
    }
    return 1;
}

bListNode* GetCharLastStroke(const bListNode* c) {
    return c ? LastChild(c) : nullptr;
}

HWR_NAMESPACE_END

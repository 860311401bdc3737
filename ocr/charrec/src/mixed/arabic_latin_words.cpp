// Latin words inside Arabic lines. The line (in left-to-right order) is cut into words at spaces; each
// word's codes, distances and boxes, with the look of its pixels, decide whether it keeps the Arabic
// reading. A rejected word is read again by the English build on a temporary line of its own, repaired
// from copies of characters that the Arabic reading got right, and put in place of the Arabic characters.
#include <algorithm>
#include <cstdlib>

#include "ocrcharrec/arabic_words.h"
#include "ocrcharrec/line_driver.h"

namespace ocr {

namespace {

constexpr std::uint16_t kSpace = 32;

bool LatinIsLatinLetter(std::uint16_t k) {
    return (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z');
}
bool LatinIsDigit(std::uint16_t k) {
    return k >= '0' && k <= '9';
}
bool IsArabic(std::uint16_t k) {
    return (k >= 0x600 && k <= 0x6FF) || (k >= 0x750 && k <= 0x7CF);
}

// A copy of a character node from its box through its candidates.
struct ProtectedChar {
    PackedRect box;
    std::uint16_t boxExtra;
    std::uint32_t level;
    std::uint16_t recogFlag;
    CharCandidates cand;
};

struct ProtectedList {
    ProtectedChar* slots = nullptr;
    int capacity = 0;
    int count = 0;
    void Protect(const OcrNode* c) {
        if (c == nullptr || count >= capacity) return;
        slots[count++] = ProtectedChar{c->box, c->tag, c->level, c->state, c->cand};
    }
};

struct WordStats {
    int charCount = 0;
    int confidentArabicCount = 0, latinCount = 0, alignedLatinCount = 0, detachedFormCount = 0;
    int latinDistanceSum = 0, arabicDistanceSum = 0;
    bool digitSeen = false, lamAlefSeen = false, alefAfterHamza = false, asciiEnclosed = false;
    bool lamProtected = false, openParenSeen = false;
};

// A neighbour's code, distance and box; a missing one reads code 0, distance 1000 and sizes 0.
struct Near {
    const OcrNode* node = nullptr;
    int k = 0, d = 1000, h = 0, w = 0, l = 0, t = 0, r = 0, b = 0;
    explicit Near(const OcrNode* n) : node(n) {
        if (n == nullptr) return;
        k = n->cand.codes[0], d = n->cand.distances[0];
        l = n->box.left, t = n->box.top, r = n->box.right, b = n->box.bottom;
        h = t - b, w = r - l;
    }
    bool exists() const { return node != nullptr; }
};

PackedRect Union(const PackedRect& a, const PackedRect& b) {
    return PackedRect{std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
}

constexpr PackedRect kNoBox{-2, -2, -2, -2};

// Statistics of one character into its word's stats, with the protections it asks for.
void CharacterStatistics(const OcrNode* node, const OcrNode* line, WordStats& s, ProtectedList& protect) {
    const Near c(node), p(node->prev), q(node->prev ? node->prev->prev : nullptr), n(node->next),
        m(node->next ? node->next->next : nullptr);
    const int k = c.k, d = c.d, h = c.h, w = c.w, l = c.l, t = c.t, r = c.r, b = c.b;
    const int kp = p.k, kn = n.k, kq = q.k, km = m.k;
    const int gapPrev = p.exists() ? l - p.r : -(w / 4);
    const int gapNext = n.exists() ? n.l - r : -(w / 4);
    const int lineTop = line->box.top, lineH = line->box.top - line->box.bottom;
    const int g = h >= 60 ? h / 15 : 4;

    if (LatinIsLatinLetter(static_cast<std::uint16_t>(k))) {
        // 2a. A Latin letter.
        if (d < 85 && k != 'I' && k != 'J' && k != 'l') {
            ++s.latinCount;
            s.latinDistanceSum += d;
            const bool glued = (p.exists() && gapPrev < g && kp != kSpace && d >= 60) ||
                               (n.exists() && gapNext < g && kn != kSpace && d >= 60);
            if (!glued && ((p.exists() && p.b < t) || (n.exists() && n.b < t)) &&
                ((p.exists() && b < p.t) || (n.exists() && b < n.t)))
                ++s.alignedLatinCount;
        }
    } else {
        // 2b. Any other code: a Latin-looking pair, or brackets.
        if (p.exists() && n.exists() && std::abs(h - p.h) <= 1 && std::abs(b - p.b) <= 2 && h > r - p.l &&
            d + p.d >= 181 && d + p.d <= 999 && gapPrev >= g && gapNext >= g) {
            ++s.latinCount;
            ++s.alignedLatinCount;
        } else if (k == '(') {
            s.openParenSeen = true;
        } else if (k == ')' && s.openParenSeen && s.charCount < 6) {
            s.charCount -= 2;
        }
    }

    if (IsArabic(static_cast<std::uint16_t>(k))) {
        // 2c. A well-read Arabic character.
        s.arabicDistanceSum += d;
        const bool wellRead = d < 100 || (h > 90 && d < 105) || (p.d > 0 && p.d < 60 && d < 110) ||
                              (n.d > 0 && n.d < 40 && d < 110) ||
                              (kp == kSpace && kn == kSpace && 10 * w < 12 * h);
        if (wellRead) {
            const bool bracket = kp == '(' || kp == 0x60C || kp == 0x661 || (kp == 0x660 && b < p.b);
            bool exempt = k == 0x665 && s.digitSeen;
            if ((k == 0x60C || k == 0x660) && n.exists() && r < n.l && n.w < n.h && kp != 0 && p.w < p.h &&
                (3 * h / 2 < n.h || (k == kn && h < n.h)))
                exempt = true;
            if ((k == 0x627 || k == 0x661) && h > 2 * w && n.exists() &&
                (s.digitSeen && s.charCount < 5 ? (n.l >= r || bracket) : bracket))
                exempt = true;
            if (!exempt) {
                if (!p.exists() || gapPrev >= -(w / 2) || gapNext >= -(w / 2) || !n.exists() || n.b <= t ||
                    p.b * 21 / 20 <= t) {
                    if (p.exists() && node->box == node->prev->box && kn == kp)
                        --s.charCount;
                    else
                        ++s.confidentArabicCount;
                } else {
                    --s.confidentArabicCount;
                }
            }
            const bool asciiPair = kp >= 1 && kp <= 39 && kn >= 1 && kn <= 39 && kp != kSpace && kn != kSpace;
            const bool guillemets = kp == 0xAB && kn == 0xBB;
            if (asciiPair || guillemets) {
                s.asciiEnclosed = true;
            } else if (kp == 0x627 && k == 0x644 && p.d + d < 120 && gapPrev > -2 && t < lineTop - 3 &&
                       gapPrev < 3 * h / 4 && (r - p.l) * 11 / 10 < h &&
                       !(q.exists() && p.l - q.r < g && kq != kSpace) &&
                       !(n.exists() && gapNext < g && kn != kSpace)) {
                s.lamAlefSeen = true;
            }
        }
        // 2d. A detached form between like neighbours.
        const bool matchP = (std::abs(p.h - h) < 5 && std::abs(p.b - b) <= 4) || kp == 0x60C ||
                            (kp == kSpace && 7 * w / 2 > p.w);
        const bool matchN = (std::abs(h - n.h) < 5 && std::abs(t - n.t) <= 4 && std::abs(b - n.b) <= 4) ||
                            kn == kSpace || kn == 0x60C;
        if (b > 5 && p.exists() && p.l < l && (!n.exists() || l < n.l) && gapNext + gapPrev < 9 * w / 5 &&
            (7 * w / 5 < h || (lineH / 2 <= h && kp != kSpace && w < 3 * p.w)) && matchP && n.exists() &&
            matchN) {
            if (k == 0x644 && (kp == 0x64A || kp == 0x629 || kp == 0x623 || kp == 0x627)) {
                s.detachedFormCount += 2;
            } else if (k == 0x60C || k == 0x621 ||
                       (k == 0x627 && kn != 0x645 && kn != 0x644 && kp != 0x631) ||
                       (k == 0x629 && kn != 0x644) || k == 0x62A || k == 0x62E ||
                       (k == 0x62F && kn != 0x627) || k == 0x631 || k == 0x632 || k == 0x633 ||
                       (k == 0x638 && kn != 0x638) || k == 0x641 || (k == 0x645 && kp != kSpace) ||
                       k == 0x647 || k == 0x660 || k == 0x661 || k == 0x665 || k == 0x66A) {
                s.detachedFormCount += 1;
            }
            if (kq == kSpace && kp == 0x627 && (k == 0x647 || k == 0x62F) && kn == 0x647 &&
                (!m.exists() || km == kSpace))
                s.detachedFormCount = 0;
        } else if (k == 0x60C) {
            if (s.detachedFormCount > 0 || (kp == kSpace && n.h > 2 * h) || (!p.exists() && n.h > 2 * h))
                s.detachedFormCount += 1;
        }
    }
    // 2e. A tall closing guillemet.
    if (k == 0xBB && h > 3 * lineH / 5) s.detachedFormCount += 2;

    // 2f. The protection chain: the first entry that applies ends it.
    bool lamFromEntry4 = false;
    if (k != 0xBB) {
        if (k == 0x648) {
            const bool attached = p.exists() && kp < 'A' && kp != kSpace && p.t - 5 <= t;
            if (!attached && (!n.exists() || kn < 0x5DC)) {
                protect.Protect(node);
                if (p.exists() && n.exists() && kp != 0x645 && kp != 0xBB && kn != ')' && kn != '\'' &&
                    p.w < 3 * p.h / 2 && p.h < 4 * p.w && h < 5 * p.h / 4)
                    --s.confidentArabicCount;
                return;
            }
        } else if (k == 0x60C) {
            protect.Protect(node);
            return;
        } else if (k == 0x660) {
            if (h < lineH / 3) {
                protect.Protect(node);
                if (2 * h < n.h && kn > 'P' && kp == kSpace && d < 40) --s.confidentArabicCount;
                return;
            }
        } else if (k == 0x644 && p.exists() && n.exists() && kp != 0x643 && kp != 0x644 &&
                   (gapPrev > 0 || p.h < h / 4) && b - 3 * h / 10 < p.b) {
            const bool shortWord = s.charCount < 3 && p.d > 60 && h < p.h && b > 0;
            const bool likePrevious = s.charCount < 5 && p.d > 85 && p.d < 200 && p.w < 3 * p.h / 2 &&
                                      4 * p.h / 5 < p.w && p.w < 4 * w && 3 * h / 5 < p.h && kp != 0x62A;
            if (kn == 0x627 && m.exists() && (km == kSpace || km == 0x648) &&
                (shortWord || likePrevious || s.latinCount > 0 || (s.digitSeen && s.charCount < 9))) {
                protect.Protect(node);
                protect.Protect(node->next);
                s.lamProtected = true;
                return;
            }
            if (kn == kSpace && h + 1 < p.h && p.d > 85 && s.charCount < 5) {
                protect.Protect(node);
                s.lamProtected = true;
                return;
            }
            lamFromEntry4 = true;
        }
    }
    if (s.digitSeen) {
        const bool loneEnd = !n.exists() || kn == kSpace;
        if ((k == 0x644 && lamFromEntry4 && n.exists() && std::abs(h - n.h) < 2 && kn == 0x627) ||
            (k == 'J' && kn == 0x627) ||
            (k == 0x627 && p.exists() &&
             ((kp == 'J' && loneEnd) || (kp == 0x644 && std::abs(p.h - h) < 2 && loneEnd)))) {
            protect.Protect(node);
            return;
        }
    }
    if ((k == 0x642 && s.digitSeen) || k == 0x66A) {
        protect.Protect(node);
    } else if (k == 0x645 && kp == kSpace && kn >= '0' && kn <= '8') {
        protect.Protect(node);
    } else if ((k == 0x64A && kn == 0x641 && (kp == kSpace || km == kSpace)) ||
               (k == 0x648 && kn == 0x623 && (km == kSpace || km == ')') &&
                (s.digitSeen || s.latinCount > 0))) {
        protect.Protect(node);
        protect.Protect(node->next);
    } else if (k == 0x627 && kn == kSpace &&
               (kp == 0x623 || (kq == kSpace && (kp == 0x623 || kp == 'l' || kp == 0x627)))) {
        s.alefAfterHamza = true;
    } else if (LatinIsDigit(static_cast<std::uint16_t>(k)) || k == 'O' || k == 'o') {
        s.detachedFormCount += 1;
        s.digitSeen = true;
    } else if (k == 0x61F && (!p.exists() || kp == kSpace)) {
        protect.Protect(node);
    } else if (k == 'x' && LatinIsDigit(static_cast<std::uint16_t>(kp)) &&
               LatinIsDigit(static_cast<std::uint16_t>(kn))) {
        protect.Protect(node);
    } else if (k == 0xAB || k == 0xBB) {
        protect.Protect(node);
    }
}

// The decision for one word; `ending` is the space that ends it or, at the end of the line, its last
// character, whose two predecessors are p and q.
void ArabicWordDecide(ArabicBoxRecord* word, ProtectedList& protect, const OcrNode* ending, OcrImage page,
                      const WordStats& s) {
    const Near e(ending), p(ending->prev), q(ending->prev ? ending->prev->prev : nullptr);
    const int C = s.confidentArabicCount, L = s.latinCount, N = s.charCount, A = s.alignedLatinCount;
    const int D = s.detachedFormCount, SA = s.arabicDistanceSum, SL = s.latinDistanceSum;
    word->keep = word->box.right - word->box.left > 5 ? (ArabicWordImageTest(word, page) ? 1 : 0) : 1;
    if (C * 44 < SA || SA == 0 || (C < 5 && L < 3 && (SL - 1) * C <= SA * L) || (L > 0 && s.lamAlefSeen)) {
        const int u1 = N <= 3 ? 1 : N <= 23 ? N / 4 : 5;
        const int u2 = N < 4 ? 1 : N / 4;
        if (u1 <= A && u2 <= L) {
            word->keep = 0;
            return;
        }
    }
    if (!((C > 4 || !s.lamAlefSeen || L != 0) && !s.alefAfterHamza && !s.lamProtected)) {
        word->keep = 0;
        return;
    }
    if (N == 2 && p.k == 0x648 && p.w < p.h && p.h <= q.h && p.b <= q.b && q.w < q.h && q.h < 4 * q.w) {
        word->keep = 0;
        return;
    }
    if (N >= 2 && N <= 5 && D == N) {
        word->keep = 0;
        return;
    }
    if (word->keep == 1) return;
    if (N <= 10 && s.digitSeen && C * 10 > N * 5) {
        word->keep = 1;
        return;
    }
    if (N <= 10 && !s.digitSeen && C * 10 >= N * 5) {
        if (N == 2) {
            const int ew = e.w;
            if (q.w * q.h * 2 < p.w * p.h && e.l - p.r + ew / 4 < 0 && p.l < q.r - ew / 4) {
                word->keep = 0;
                return;
            }
            if ((q.k == 0x621 || q.k == 0x60C) && p.k > '/' && 2 * q.h < p.h) {
                word->keep = 0;
                protect.Protect(q.node);
                return;
            }
        }
        word->keep = 1;
        return;
    }
    if (N > 10 && C * 100 >= N * 63) {
        word->keep = 1;
        return;
    }
    if (N <= 3 && s.asciiEnclosed) word->keep = 1;
}

OcrNode* LastChild(const OcrNode* parent) {
    OcrNode* last = parent->firstChild;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    return last;
}

// Restores an English character from the protected copies; the first rule that matches applies.
void RestoreFromProtected(OcrNodeList* list, OcrNode* t, const ProtectedList& protect) {
    for (int i = 0; i < protect.count; ++i) {
        const ProtectedChar& e = protect.slots[i];
        const ProtectedChar* f = i + 1 < protect.count ? &protect.slots[i + 1] : nullptr;
        const EngineCharCode code = e.cand.codes[0];
        const bool sameSides = t->box.left == e.box.left && t->box.right == e.box.right;
        if (code == 'J' || code == 0x644) {
            const bool alefAfter = f != nullptr && f->cand.codes[0] == 0x627;
            const bool prevDigit = t->prev != nullptr && LatinIsDigit(t->prev->cand.codes[0]);
            if ((t->box.left == e.box.left || prevDigit || alefAfter) && t->box.right == e.box.right) {
                t->cand.codes[0] = 0x644;
                if (t->next != nullptr && alefAfter) t->next->cand.codes[0] = 0x627;
                return;
            }
        }
        if (code == 0x66A && t->box.left == e.box.left) {
            const bool nextDigit = t->next != nullptr && LatinIsDigit(t->next->cand.codes[0]);
            const bool afterDigit =
                t->next != nullptr && t->next->next != nullptr && LatinIsDigit(t->next->next->cand.codes[0]);
            if (t->box.right == e.box.right || nextDigit || afterDigit) {
                t->cand.codes[0] = 0x66A;
                if (t->next != nullptr && t->next->cand.codes[0] == '.') ReturnCharacter(list, t->next);
                return;
            }
        }
        if (code == 0x642 && sameSides) {
            t->cand.codes[0] = 0x642;
            return;
        }
        if (code == 0x645 && t->box.left == e.box.left && t->next != nullptr &&
            t->next->box.right == e.box.right) {
            t->cand.codes[0] = 0x645;
            t->box = e.box;
            t->tag = e.boxExtra;
            ReturnCharacter(list, t->next);
        } else if (code == 0x64A && f != nullptr && f->cand.codes[0] == 0x641 && t->box.left == e.box.left &&
                   t->box.right >= f->box.right - 5) {
            t->cand.codes[0] = 0x64A;
            t->box = e.box;
            t->tag = e.boxExtra;
            OcrNode* feh = RequestCharacter(list, t->parent, t, t->next, f->box, f->boxExtra);
            if (feh != nullptr) {
                feh->cand.codes[0] = 0;
                feh->cand.distances[0] = 0;
            }
        }
        if (t->box.left == e.box.left && t->box.right == e.box.right) {
            t->cand.codes[0] = code;
            return;
        }
    }
}

// Reads one rejected word again in English on a temporary line and merges the reading when it holds.
void RereadWord(OcrNodeList* list, OcrNode* line, const ArabicBoxRecord* word, const ProtectedList& protect,
                const RecogOptions* options, OcrImage page) {
    OcrNode* first = list->firstGroup;
    OcrNode* group = RequestGroup(list, first, first != nullptr ? first->next : nullptr, PackedRect{}, 0);
    if (group == nullptr) return;
    group->state = 0x40;
    OcrNode* temp = RequestLine(list, group, nullptr, nullptr, word->box, word->boxExtra);
    if (temp == nullptr) {
        ReturnGroup(list, group);
        return;
    }
    OcrNode* last = nullptr;
    for (const ArabicBoxRecord* r = word->link; r != nullptr; r = r->next) {
        last = RequestCharacter(list, temp, last, nullptr, r->box, r->boxExtra);
        if (last == nullptr) {
            ReturnGroup(list, group);
            return;
        }
        last->cand.codes[0] = 0;
        last->cand.distances[0] = 0;
    }
    RecogOptions english = *options;
    english.language = 5;
    bool accept = true, leftMoved = false;
    if (std::min(temp->box.right - temp->box.left, temp->box.top - temp->box.bottom) >= 19) {
        temp->orient = 0;
        const int rightBefore = temp->box.right, leftBefore = temp->box.left;
        OcrRecogLineAlpha(&english, list, temp, english.charsetFlags, page);
        if (group->firstChild != nullptr) {
            const int shrink = rightBefore - temp->box.right;
            const int lh = temp->box.top - temp->box.bottom;
            accept = shrink >= lh || shrink <= 2 * lh / 5;
        }
        leftMoved = temp->box.left != leftBefore;
    }
    int significant = 0;
    bool abandoned = temp->firstChild == nullptr;
    for (OcrNode* t = temp->firstChild; t != nullptr && !abandoned; t = t->next) {
        const EngineCharCode k = t->cand.codes[0];
        if (k == ')' ? t->cand.distances[0] > 25
                     : (k != '\'' && k != '(' && k != ',' && k != '-' && k != '.'))
            ++significant;
        if (protect.count > 0) RestoreFromProtected(list, t, protect);
        if (t->cand.codes[0] == 0) abandoned = true;
        if (t->cand.count == 0) t->cand.count = 1;
    }
    if (!abandoned) {
        const OcrNode* end = LastChild(temp);
        const EngineCharCode k = end->cand.codes[0];
        const int lw = temp->box.right - temp->box.left, lh = temp->box.top - temp->box.bottom;
        bool merge = significant >= 2 || k == '%' || !accept || (k == 'S' && leftMoved);
        if (!merge)
            merge = temp->box.left != line->box.left && temp->box.right != line->box.right && k >= '0' &&
                    k <= '8' && lw >= 20 && (k != '1' || lh >= 9 * lw / 5);
        if (merge) ArabicMergeRereadWord(list, line, temp);
    }
    ReturnGroup(list, group);
}

template <typename T>
T* AllocateZeroed(std::size_t n) {
    return static_cast<T*>(std::calloc(n, sizeof(T)));
}

}  // namespace

bool ArabicMergeRereadWord(OcrNodeList* list, OcrNode* arabicLine, OcrNode* englishLine) {
    if (list == nullptr || list->firstGroup == nullptr || arabicLine == nullptr ||
        arabicLine->firstChild == nullptr || englishLine == nullptr || englishLine->firstChild == nullptr)
        return false;
    const OcrNode* first = englishLine->firstChild;
    const OcrNode* last = LastChild(englishLine);
    auto overlaps = [](const OcrNode* a, const OcrNode* b) {
        return b->box.bottom < a->box.top && a->box.bottom < b->box.top;
    };
    OcrNode* start = nullptr;
    OcrNode* end = nullptr;
    for (OcrNode* c = arabicLine->firstChild; c != nullptr; c = c->next) {
        if (start == nullptr && c->box.left == first->box.left && overlaps(c, first)) start = c;
        if (c->box.right == last->box.right && overlaps(c, last)) {
            end = c;
            break;
        }
    }
    if (start == nullptr || end == nullptr) return false;
    for (const OcrNode* t = englishLine->firstChild; t != nullptr; t = t->next) {
        if (t->cand.codes[0] == kSpace) continue;
        OcrNode* copy = RequestCharacter(list, arabicLine, start->prev, start, t->box, t->tag);
        if (copy == nullptr) return false;
        copy->box = t->box;
        copy->tag = t->tag;
        copy->level = t->level;
        copy->state = t->state;
        copy->cand = t->cand;
    }
    for (OcrNode* c = start; c != nullptr;) {
        OcrNode* next = c->next;
        const bool done = c == end;
        ReturnCharacter(list, c);
        if (done) break;
        c = next;
    }
    return true;
}

int ArabicRereadLatinWords(OcrNode* line, OcrImage page, OcrNodeList* list, int, const RecogOptions* options,
                           int) {
    if (line == nullptr || list == nullptr || options == nullptr) return 0;
    // 1. The work arrays, sized from the line's children.
    int chars = 0, spaces = 0;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        ++chars;
        if (c->cand.codes[0] == kSpace) ++spaces;
    }
    auto* words = AllocateZeroed<ArabicBoxRecord>(static_cast<std::size_t>(spaces) + 1);
    auto* records = AllocateZeroed<ArabicBoxRecord>(static_cast<std::size_t>(chars) + 1);
    ProtectedList protect;
    protect.slots = AllocateZeroed<ProtectedChar>(static_cast<std::size_t>(chars) + 1);
    protect.capacity = chars + 1;
    if (words == nullptr || records == nullptr || protect.slots == nullptr) {
        std::free(words);
        std::free(records);
        std::free(protect.slots);
        return 0;
    }
    int usedWords = 1, usedRecords = 0;
    ArabicBoxRecord* word = &words[0];
    *word = ArabicBoxRecord{kNoBox, 0, 1, nullptr, nullptr};
    ArabicBoxRecord* current = nullptr;
    WordStats stats;
    bool begins = true;
    // 2, 3. Statistics and the words.
    for (OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        const std::uint16_t k = c->cand.codes[0];
        CharacterStatistics(c, line, stats, protect);
        bool ended = false;
        if (begins) {
            begins = false;
            stats.charCount += 1;
            word->box = c->box;
            word->boxExtra = c->tag;
            if (k != kSpace && usedRecords <= chars) {
                current = &records[usedRecords++];
                *current = ArabicBoxRecord{c->box, c->tag, 0, nullptr, nullptr};
                word->link = current;
            } else {
                current = nullptr;
            }
        }
        if (k == kSpace && c->prev != nullptr) {
            ArabicWordDecide(word, protect, c, page, stats);
            if (usedWords <= spaces) {
                ArabicBoxRecord* next = &words[usedWords++];
                *next = ArabicBoxRecord{kNoBox, 0, 1, nullptr, nullptr};
                word->next = next;
                word = next;
            }
            current = nullptr;
            stats = WordStats{};
            begins = true;
            ended = true;
        } else if (k != kSpace) {
            if (current != nullptr) {
                current->box = c->box;
                current->boxExtra = c->tag;
                current->next = nullptr;
            }
            word->box = Union(word->box, c->box);
        } else {
            word->box = Union(word->box, c->box);
        }
        if (!ended && c->next != nullptr && c->next->cand.codes[0] != kSpace && usedRecords <= chars) {
            ArabicBoxRecord* next = &records[usedRecords++];
            *next = ArabicBoxRecord{c->next->box, c->next->tag, 0, current, nullptr};
            if (current != nullptr)
                current->next = next;
            else
                word->link = next;
            current = next;
            stats.charCount += 1;
        }
    }
    // The last word, unless it ended at a space, is decided when it has more than two characters.
    if (!begins && stats.charCount > 2) {
        const OcrNode* lastChar = LastChild(line);
        ArabicWordDecide(word, protect, lastChar, page, stats);
    }
    // 5. The rejected words, read again in English.
    for (const ArabicBoxRecord* w = &words[0]; w != nullptr; w = w->next)
        if (w->keep == 0) RereadWord(list, line, w, protect, options, page);
    std::free(words);
    std::free(records);
    std::free(protect.slots);
    return 1;
}

}  // namespace ocr

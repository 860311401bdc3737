// Characters that segmentation cut into two or three cells, each read as a plausible character of its own
// (町 as 田 and 丁, ツ as two marks and ノ; on turned lines 台 as ム beside 口): known part pairs and triples
// are merged into one cell and named.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "ocrcjkline/ja_line.h"

namespace ocr {

namespace {

using jocr::J;

constexpr EngineCharCode kGrave = 0x60;
constexpr EngineCharCode kBackslash = 0x5C;
constexpr EngineCharCode kTradeMark = 0x99;

struct Part {
    const SegmentCell* cell = nullptr;
    EngineCharCode code = 0;
    int span = 0;
    int left() const { return cell->box.left; }
    int right() const { return cell->box.right; }
    int top() const { return cell->box.top; }
    int bottom() const { return cell->box.bottom; }
    int H() const { return BoxHeight(cell->box); }
    int W() const { return BoxWidth(cell->box); }
    int mid() const { return (cell->box.top + cell->box.bottom) / 2; }
    bool is(std::initializer_list<EngineCharCode> codes) const {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
};

Part PartAt(const CocrLineContext* c, int k) {
    Part p;
    if (k < 0 || k >= c->pathLength) return p;
    p.cell = &c->cells[c->path[k]];
    p.code = p.cell->cand.count > 0 ? p.cell->cand.codes[0] : 0;
    p.span = CellSpan(c, c->path[k]);
    return p;
}

// The merged reading of positions i..i+1 without changing the list, or null over more than 6 segments.
const SegmentCell* Probe(CocrLineContext* c, int i) {
    const int x = SegLatticeCell(c, i, i + 1, 0);
    return x < 0 ? nullptr : &c->cells[x];
}
EngineCharCode CodeOf(const SegmentCell* s) {
    return s != nullptr && s->cand.count > 0 ? s->cand.codes[0] : 0;
}
int DistanceOf(const SegmentCell* s) {
    return s != nullptr && s->cand.count > 0 ? s->cand.distances[0] : 65535;
}

// Marks at the middle of a stroke: the mark's middle nearer A's middle than A's top and bottom.
bool MarkBesideMiddle(const Part& A, const Part& B) {
    const int mB = B.mid(), mA = A.mid();
    const int e = static_cast<std::int16_t>(std::abs(mB - mA));
    return e < std::abs(mB - A.top()) && e < std::abs(mB - A.bottom());
}

// The rules of one position; returns the merge to make: the last list position and the code (-1: none).
struct Merge {
    int last = -1;
    EngineCharCode code = 0;
};

Merge TryRules(CocrLineContext* c, int i) {
    const int d = static_cast<int>(c->readingDirection + 4 * c->orientation);
    const Part P = PartAt(c, i - 1), A = PartAt(c, i), B = PartAt(c, i + 1), C = PartAt(c, i + 2);
    const int gap = B.left() - A.right();
    const int top = std::max(A.top(), B.top()), bottom = std::min(A.bottom(), B.bottom());
    const int UH = top - bottom + 1;
    const int PW = B.right() - A.left() + 1;
    const int kanjiH = c->hanziHeight, kanjiW = c->hanziWidth;
    const float typical = c->charSize;
    const EngineCharCode ten = J(0x98A4), no = J(0x836D), hetsu = J(0x98A6);
    const Merge none{};
    const auto pair = [&](EngineCharCode code) { return Merge{i + 1, code}; };

    if (d == 0 && A.is({J(0x82AA), J(0x834A)}) && B.is({ten, kGrave}) && 2 * B.H() < A.H() &&
        2 * B.top() > A.top() + A.bottom() && 12 * UH > 10 * PW)
        return pair(0);
    if (((d == 0 && A.code == J(0x9363) && B.code == J(0x929A)) ||
         (d == 2 && A.code == J(0x929A) && B.code == J(0x9363))) &&
        14 * UH > 10 * PW)
        return pair(J(0x92AC));
    if (d == 0) {
        if (A.is({ten, ',', '.', kGrave, '~'}) && B.is({'y', J(0x835C)}) && A.H() <= B.H() / 2 + 2 &&
            gap <= 4 && 10 * (B.right() - A.left()) < 12 * B.H() &&
            B.bottom() + (4 * B.H()) / 10 < A.bottom())
            return pair(J(0x8363));
        if (C.cell != nullptr && C.is({no, hetsu}) &&
            (A.code == ten || (A.is({',', kGrave, ten}) && B.is({',', kGrave})))) {
            const int s = C.H() / 2 + 2, mC = C.mid();
            if (A.H() <= s && B.H() <= s && B.left() <= A.right() + 4 && C.left() <= B.right() + 4 &&
                std::abs(A.top() - C.top()) < std::abs(A.top() - mC) &&
                std::abs(B.top() - C.top()) < std::abs(B.top() - mC))
                return Merge{i + 2, J(0x8363)};
        }
        if (A.is({ten, kGrave, '~'}) && B.is({hetsu, no}) && A.H() <= B.H() / 2 + 2 && gap <= 4 &&
            std::abs(A.top() - B.top()) < std::abs(A.top() - B.mid()))
            return pair(J(0x835C));
        if (A.is({'1', 'I', 'l'}) && B.code == hetsu && B.bottom() + 5 < A.bottom() &&
            B.right() - A.left() < top - bottom)
            return pair(J(0x82E8));
        if (A.code == ':' && B.is({hetsu, no}) && B.H() <= A.H() && gap <= 1) return pair(J(0x8393));
        if (A.code == J(0x836A) && B.is({hetsu, no}) && A.right() == B.left() && B.top() + 10 < A.top())
            return pair(J(0x8393));
        if (A.code == J(0x8142) && B.left() <= A.right() && B.bottom() > A.top() && 2 * B.W() < B.H() &&
            2 * (B.right() - A.left()) < B.top() - A.bottom())
            return pair(J(0x8176));
    }
    if ((d == 1 && A.is({hetsu, '\''}) && B.is({ten, kGrave})) ||
        (d == 3 && A.is({ten, kGrave}) && B.is({hetsu, '\''})))
        return pair(J(0x82AD));
    if (d == 0 && A.code == ',' && (B.code == 'H' || B.code == 't') && 3 * B.H() < 4 * A.H() &&
        10 * PW < 14 * kanjiW)
        return pair(B.code == 'H' ? J(0x9770) : 0);
    if (d == 0 || d == 2) {
        if (A.is({'v', 'V'}) && B.is({'v', 'V'}) && gap < 2) return pair('w');
        if (A.code == 'r' && B.code == 'n' && gap < 2) return pair('m');
        if (A.is({'[', '{'}) && B.is({']', '}'})) return pair(0);
    }
    if (d == 1 || d == 3) {
        if ((A.code == ':' || B.code == ':') && 10 * A.H() < 6 * kanjiH && 10 * B.H() < 6 * kanjiH &&
            10 * PW < 14 * kanjiW)
            return pair(J(0x837E));
        const EngineCharCode mu = J(0x8380), kuchi = J(0x8CFB), ro = J(0x838D), kai = J(0x8A4C);
        if ((d == 1 && A.code == mu && B.is({ro, kuchi})) || (d == 3 && B.code == mu && A.is({ro, kuchi})))
            return pair(J(0x91E4));
        const EngineCharCode ichi = J(0x88EA), fu = J(0x8374);
        if ((d == 1 && A.is({ichi, '-'}) && B.code == fu && 2 * A.H() > B.H()) ||
            (d == 3 && A.code == fu && B.is({ichi, '-'}) && A.H() < 2 * B.H()))
            return pair(J(0x8389));
        if ((d == 1 && A.is({ro, kuchi}) && B.code == kai) || (d == 3 && A.code == kai && B.is({ro, kuchi})))
            return pair(J(0x88F5));
        if (((d == 1 && A.is({ichi, '-'}) && B.code == 'T') ||
             (d == 3 && A.code == 'T' && B.is({ichi, '-'}))) &&
            10 * PW < 15 * UH)
            return pair(J(0x81A7));
        const EngineCharCode cho = J(0x929A), me = J(0x96DA);
        const bool postal = (d == 1 && A.is({',', '-', ichi}) && B.code == cho && C.code != me) ||
                            (d == 3 && A.code == cho && B.is({',', '-', ichi}) && i > 0 && P.code != me);
        if (postal && 10 * PW < 15 * UH) return pair(B.H() <= A.H() + 5 ? J(0x81A7) : J(0x8D86));
        const EngineCharCode ni = J(0x93F1), niK = J(0x836A), hachi = J(0x94AA), ha = J(0x836E);
        const bool two =
            (d == 1 && A.is({ni, niK}) && B.is({hachi, ha}) && !(A.H() <= B.H() + 3 && A.span >= 2)) ||
            (d == 3 && A.is({hachi, ha}) && B.is({ni, niK}) && !(B.H() <= A.H() + 3 && B.span >= 2));
        if (two && 10 * PW < 14 * UH) return pair(0);
    }
    if (d == 0) {
        if (A.is({'1', 'I', 'l'}) && B.is({ten, kGrave}) && MarkBesideMiddle(A, B) && gap < 5 &&
            2 * (B.right() - A.left()) < 10 * A.H())
            return pair(J(0x8367));
        if (A.is({ten, J(0x82B5)}) && B.is({ten, kBackslash, kGrave}) && MarkBesideMiddle(A, B) &&
            2 * gap < A.H())
            return pair(J(0x82A2));
        if (A.is({'L', kBackslash, 't'}) && B.is({ten, kBackslash, kGrave}) &&
            !(A.code == kBackslash && B.code == kBackslash) && CodeOf(Probe(c, i)) == J(0x82A2))
            return pair(J(0x82A2));
    }
    // A tall stroke beside こ, 二 or ニ: に or は, as the merged reading lists them.
    const auto niHa = [&](const Part& stroke, const Part& other, bool mirrored) -> Merge {
        if (!(25 * stroke.W() <= 10 * stroke.H() && 2 * other.H() <= 3 * stroke.H() &&
              4 * stroke.H() <= 5 * other.H()))
            return none;
        if (stroke.code == '(' && (mirrored ? stroke.H() >= other.H() + 5 : stroke.H() > other.H() + 5))
            return none;
        if (!other.is({J(0x82B1), J(0x93F1), J(0x836A)}) || !(10 * PW < 15 * UH)) return none;
        const SegmentCell* probe = Probe(c, i);
        if (probe == nullptr) return none;
        const int count = std::min<int>(probe->cand.count, kMaxCandidates);
        for (int k = 0; k < count; ++k)
            if (probe->cand.codes[k] == J(0x82C9) || probe->cand.codes[k] == J(0x82CD))
                return pair(probe->cand.codes[k]);
        return pair(J(0x82C9));
    };
    if (d == 0) {
        const Merge m = niHa(A, B, false);
        if (m.last >= 0) return m;
    }
    if (d == 2) {
        const Merge m = niHa(B, A, true);
        if (m.last >= 0) return m;
    }
    if (d == 0 && B.is({J(0x82E6), '3', J(0x9379)}) && 25 * A.W() <= 10 * A.H() && 2 * B.H() <= 3 * A.H() &&
        10 * PW <= 12 * UH) {
        const SegmentCell* probe = Probe(c, i);
        if (CodeOf(probe) == J(0x82CD) && DistanceOf(probe) < 2000) return pair(J(0x82CD));
    }
    {
        const EngineCharCode re = J(0x838C), shi = J(0x82B5);
        const bool ruLike = (d == 0 && A.is({no, hetsu, ',', '/'}) && B.is({re, shi})) ||
                            (d == 2 && A.is({re, shi}) && B.is({no, hetsu, ',', '/'}));
        if (ruLike) {
            const Part& X = d == 0 ? A : B;
            const Part& Y = d == 0 ? B : A;
            bool fits;
            if (X.code == ',') {
                fits = X.H() <= Y.H() + 3 && 15 * X.W() <= 10 * X.H();
            } else {
                const int m = std::min(A.H(), B.H());
                fits = m > 4 * std::abs(A.H() - B.H()) && 100 * PW < 165 * UH;
            }
            if (fits && CodeOf(Probe(c, i)) == J(0x838B)) return pair(J(0x838B));
        }
    }
    if (d == 0) {
        if (A.is({',', '/'}) && B.H() <= 2 * A.H() && B.W() < B.H() && A.H() < B.H()) {
            const SegmentCell* probe = Probe(c, i);
            const EngineCharCode pc = CodeOf(probe);
            if ((pc == J(0x836F) || pc == J(0x8370)) && DistanceOf(probe) < 2000) return pair(pc);
        }
        if (A.is({hetsu, no}) && B.W() < B.H() && 10 * PW < 16 * UH) {
            const EngineCharCode pc = CodeOf(Probe(c, i));
            if (pc == J(0x94AA) || pc == J(0x836E) || pc == J(0x836F) || pc == J(0x8370)) return pair(pc);
        }
        if (A.is({hetsu, no, '/'}) && B.is({ten, kBackslash, kGrave}) && MarkBesideMiddle(A, B))
            return pair(J(0x836E));
    }
    if ((d == 0 || d == 2) && A.code == 'T' && B.code == 'M' && gap < 4 && A.H() < typical &&
        B.H() < typical) {
        if (P.cell != nullptr && 2 * P.H() > typical) {
            if (std::abs(A.bottom() - P.bottom()) > std::abs(A.bottom() - P.mid())) return pair(kTradeMark);
        } else if (2 * B.H() > typical &&
                   std::abs(A.bottom() - B.mid()) < std::abs(A.bottom() - B.bottom())) {
            return pair(kTradeMark);
        }
    }
    {
        const EngineCharCode east = J(0x938C), bundle = J(0x91A9), ni = J(0x93F1), niK = J(0x836A),
                             ho = J(0x837A), show = J(0x8EA6);
        if (d == 1 && A.is({east, bundle}) && B.is({ni, niK}) && C.cell != nullptr && C.is({ho, show}) &&
            10 * (C.right() - B.left() + 1) < 12 * B.H())
            return Merge{-2, J(0x8B9E)};  // i + 1..i + 2
        if (d == 3 && C.cell != nullptr && C.is({east, bundle}) && B.is({ni, niK}) && A.is({show, ho}) &&
            10 * PW < 12 * B.H())
            return pair(J(0x8B9E));
    }
    if (C.cell != nullptr) {
        const EngineCharCode ichi = J(0x88EA), hachi = J(0x94AA), ha = J(0x836E), arc = J(0x81DC);
        const bool d1 = d == 1 && A.is({',', '-', '.'}) && B.code == ichi && C.is({ha, hachi, arc});
        const bool d3 = d == 3 && A.is({hachi, arc, ha}) && B.code == ichi && C.is({',', '-', '.'});
        if (d1 || d3) {
            const Part& u = d1 ? B : A;
            const Part& v = d1 ? C : B;
            const int t = std::max(u.top(), v.top()), b = std::min(u.bottom(), v.bottom());
            if (10 * (C.right() - A.left() + 1) < 12 * (t - b + 1)) return Merge{i + 2, 0};
        }
    }
    if (d == 1 && gap < 3 && A.is({',', '.'}) && B.code != J(0x88EA) && 3 * A.H() < B.H() &&
        2 * A.W() < B.W())
        return pair(0);
    if (d == 3 && gap < 3 && A.code != J(0x88EA) && B.is({',', '.'}) && 3 * B.H() < A.H() &&
        2 * B.W() < A.W())
        return pair(0);
    {
        const bool d1 =
            d == 1 && A.code == ':' && A.span == 2 && B.is({J(0x88EA), '-'}) && 10 * B.H() > 6 * kanjiH;
        const bool d3 =
            d == 3 && A.is({J(0x88EA), '-'}) && B.code == ':' && B.span == 2 && 10 * A.H() > 6 * kanjiH;
        if (d1 || d3) {
            const Part& X = d1 ? B : A;
            const int s = CellFirst(c, c->path[d1 ? i : i + 1]);
            const PackedRect p0 = c->cells[s].box, p1 = c->cells[s + 1].box;
            if (2 * BoxWidth(p0) <= BoxHeight(p0) && 2 * BoxWidth(p1) <= BoxHeight(p1) && PW < X.H())
                return pair(0);
        }
    }
    if (d == 0 && 25 * A.W() < 10 * A.H() && 25 * B.W() < 10 * B.H() && B.bottom() + 5 < A.bottom()) {
        const SegmentCell* probe = Probe(c, i);
        const EngineCharCode pc = CodeOf(probe);
        if ((pc == J(0x838A) || pc == J(0x82E8)) && DistanceOf(probe) < 2000) return pair(pc);
    }
    return none;
}

}  // namespace

void JaRuleMergeParts(CocrLineContext* c) {
    if (c->pathLength - 1 < 1) return;
    for (int i = 0; i < c->pathLength - 1; ++i) {
        const Merge m = TryRules(c, i);
        if (m.last == -2)
            SegPathMerge(c, i + 1, i + 2, m.code);
        else if (m.last >= 0)
            SegPathMerge(c, i, m.last, m.code);
    }
}

}  // namespace ocr

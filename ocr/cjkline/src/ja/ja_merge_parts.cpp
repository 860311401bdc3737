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
EngineCharCode JaPartsCodeOf(const SegmentCell* s) {
    return s != nullptr && s->cand.count > 0 ? s->cand.codes[0] : 0;
}
int JaPartsDistanceOf(const SegmentCell* s) {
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

// The pair at list positions i and i + 1 with its neighbours and the measures the rules compare.
struct PairScene {
    CocrLineContext* c;
    int i;
    int dirKey;  // reading direction + 4 * orientation
    Part before, first, second, third;
    int gap;                     // from the first cell's right edge to the second's left edge
    int unionTop, unionBottom;   // the rows the two cells span together
    int unionHeight, pairWidth;  // their height together, and the first's left edge to the second's right
    int kanjiHeight, kanjiWidth;
    float typicalSize;
    EngineCharCode ten, no, hetsu;

    Merge pair(EngineCharCode code) const { return Merge{i + 1, code}; }

    Merge kanaMarkRules() const;
    Merge latinRules() const;
    Merge verticalRules() const;
    Merge strokeRules() const;
    Merge strokeBesideTwo(const Part& stroke, const Part& other, bool mirrored) const;
    Merge probedKanaRules() const;
    Merge symbolRules() const;
};

PairScene SceneAt(CocrLineContext* c, int i) {
    PairScene s{};
    s.c = c;
    s.i = i;
    s.dirKey = static_cast<int>(c->readingDirection + 4 * c->orientation);
    s.before = PartAt(c, i - 1);
    s.first = PartAt(c, i);
    s.second = PartAt(c, i + 1);
    s.third = PartAt(c, i + 2);
    s.gap = s.second.left() - s.first.right();
    s.unionTop = std::max(s.first.top(), s.second.top());
    s.unionBottom = std::min(s.first.bottom(), s.second.bottom());
    s.unionHeight = s.unionTop - s.unionBottom + 1;
    s.pairWidth = s.second.right() - s.first.left() + 1;
    s.kanjiHeight = c->hanziHeight;
    s.kanjiWidth = c->hanziWidth;
    s.typicalSize = c->charSize;
    s.ten = J(0x98A4);
    s.no = J(0x836D);
    s.hetsu = J(0x98A6);
    return s;
}

// Kana and kanji whose marks or strokes were cut into cells of their own.
Merge PairScene::kanaMarkRules() const {
    // A raised mark cut off が or カ rejoins it; the merged cell is read again.
    if (dirKey == kDirAcross && first.is({J(0x82AA), J(0x834A)}) && second.is({ten, kGrave}) &&
        2 * second.H() < first.H() && 2 * second.top() > first.top() + first.bottom() &&
        12 * unionHeight > 10 * pairWidth)
        return pair(0);
    // 田 and 丁 side by side in a near-square box are 町.
    if (((dirKey == kDirAcross && first.code == J(0x9363) && second.code == J(0x929A)) ||
         (dirKey == kDirAcrossOther && first.code == J(0x929A) && second.code == J(0x9363))) &&
        14 * unionHeight > 10 * pairWidth)
        return pair(J(0x92AC));
    if (dirKey == kDirAcross) {
        // A small mark high beside ソ or y, close and in a square box, is the first stroke of ツ.
        if (first.is({ten, ',', '.', kGrave, '~'}) && second.is({'y', J(0x835C)}) &&
            first.H() <= second.H() / 2 + 2 && gap <= 4 &&
            10 * (second.right() - first.left()) < 12 * second.H() &&
            second.bottom() + (4 * second.H()) / 10 < first.bottom())
            return pair(J(0x8363));
        // Two small marks level with the top of ノ make ツ of three cells.
        if (third.cell != nullptr && third.is({no, hetsu}) &&
            (first.code == ten || (first.is({',', kGrave, ten}) && second.is({',', kGrave})))) {
            const int markLimit = third.H() / 2 + 2, noMiddle = third.mid();
            if (first.H() <= markLimit && second.H() <= markLimit && second.left() <= first.right() + 4 &&
                third.left() <= second.right() + 4 &&
                std::abs(first.top() - third.top()) < std::abs(first.top() - noMiddle) &&
                std::abs(second.top() - third.top()) < std::abs(second.top() - noMiddle))
                return Merge{i + 2, J(0x8363)};
        }
        // A small mark level with the top of ノ is the first stroke of ソ.
        if (first.is({ten, kGrave, '~'}) && second.is({hetsu, no}) && first.H() <= second.H() / 2 + 2 &&
            gap <= 4 && std::abs(first.top() - second.top()) < std::abs(first.top() - second.mid()))
            return pair(J(0x835C));
        // An upright stroke and a 丿 reaching lower, narrower together than tall, are り.
        if (first.is({'1', 'I', 'l'}) && second.code == hetsu && second.bottom() + 5 < first.bottom() &&
            second.right() - first.left() < unionTop - unionBottom)
            return pair(J(0x82E8));
        // A colon against ノ is ン.
        if (first.code == ':' && second.is({hetsu, no}) && second.H() <= first.H() && gap <= 1)
            return pair(J(0x8393));
        // ニ touching a lower ノ is ン.
        if (first.code == J(0x836A) && second.is({hetsu, no}) && first.right() == second.left() &&
            second.top() + 10 < first.top())
            return pair(J(0x8393));
        // 。 under a thin upright bar is 」.
        if (first.code == J(0x8142) && second.left() <= first.right() && second.bottom() > first.top() &&
            2 * second.W() < second.H() &&
            2 * (second.right() - first.left()) < second.top() - first.bottom())
            return pair(J(0x8176));
    }
    // On vertical lines a slant and a mark below it are く.
    if ((dirKey == kDirDown && first.is({hetsu, '\''}) && second.is({ten, kGrave})) ||
        (dirKey == kDirDownOther && first.is({ten, kGrave}) && second.is({hetsu, '\''})))
        return pair(J(0x82AD));
    // A comma before H or t of about a kanji's width: H makes 用, t a cell read again.
    if (dirKey == kDirAcross && first.code == ',' && (second.code == 'H' || second.code == 't') &&
        3 * second.H() < 4 * first.H() && 10 * pairWidth < 14 * kanjiWidth)
        return pair(second.code == 'H' ? J(0x9770) : 0);
    return {};
}

// Latin letters and brackets of horizontal lines.
Merge PairScene::latinRules() const {
    // Latin letters split in two on horizontal lines: vv is w, rn is m, and an empty bracket pair one cell.
    if (dirKey == kDirAcross || dirKey == kDirAcrossOther) {
        if (first.is({'v', 'V'}) && second.is({'v', 'V'}) && gap < 2) return pair('w');
        if (first.code == 'r' && second.code == 'n' && gap < 2) return pair('m');
        if (first.is({'[', '{'}) && second.is({']', '}'})) return pair(0);
    }
    return {};
}

// Kanji and kana of vertical lines cut into an upper and a lower part.
Merge PairScene::verticalRules() const {
    if (dirKey == kDirDown || dirKey == kDirDownOther) {
        // A colon with a short neighbour within a kanji's width is ミ.
        if ((first.code == ':' || second.code == ':') && 10 * first.H() < 6 * kanjiHeight &&
            10 * second.H() < 6 * kanjiHeight && 10 * pairWidth < 14 * kanjiWidth)
            return pair(J(0x837E));
        const EngineCharCode mu = J(0x8380), kuchi = J(0x8CFB), ro = J(0x838D), kai = J(0x8A4C);
        // ム over 口 or ロ is 台.
        if ((dirKey == kDirDown && first.code == mu && second.is({ro, kuchi})) ||
            (dirKey == kDirDownOther && second.code == mu && first.is({ro, kuchi})))
            return pair(J(0x91E4));
        const EngineCharCode ichi = J(0x88EA), fu = J(0x8374);
        // 一 over a shorter フ is ラ.
        if ((dirKey == kDirDown && first.is({ichi, '-'}) && second.code == fu &&
             2 * first.H() > second.H()) ||
            (dirKey == kDirDownOther && first.code == fu && second.is({ichi, '-'}) &&
             first.H() < 2 * second.H()))
            return pair(J(0x8389));
        // 口 over 貝 is 員.
        if ((dirKey == kDirDown && first.is({ro, kuchi}) && second.code == kai) ||
            (dirKey == kDirDownOther && first.code == kai && second.is({ro, kuchi})))
            return pair(J(0x88F5));
        // A bar over T in a near-square box is 〒.
        if (((dirKey == kDirDown && first.is({ichi, '-'}) && second.code == 'T') ||
             (dirKey == kDirDownOther && first.code == 'T' && second.is({ichi, '-'}))) &&
            10 * pairWidth < 15 * unionHeight)
            return pair(J(0x81A7));
        // A bar over 丁, not in 丁目, is 〒 when the two are of a height, else 号.
        const EngineCharCode cho = J(0x929A), me = J(0x96DA);
        const bool postal =
            (dirKey == kDirDown && first.is({',', '-', ichi}) && second.code == cho && third.code != me) ||
            (dirKey == kDirDownOther && first.code == cho && second.is({',', '-', ichi}) && i > 0 &&
             before.code != me);
        if (postal && 10 * pairWidth < 15 * unionHeight)
            return pair(second.H() <= first.H() + 5 ? J(0x81A7) : J(0x8D86));
        // 二 over 八 in a near-square box is one character, read again.
        const EngineCharCode ni = J(0x93F1), niK = J(0x836A), hachi = J(0x94AA), ha = J(0x836E);
        const bool two = (dirKey == kDirDown && first.is({ni, niK}) && second.is({hachi, ha}) &&
                          !(first.H() <= second.H() + 3 && first.span >= 2)) ||
                         (dirKey == kDirDownOther && first.is({hachi, ha}) && second.is({ni, niK}) &&
                          !(second.H() <= first.H() + 3 && second.span >= 2));
        if (two && 10 * pairWidth < 14 * unionHeight) return pair(0);
    }
    return {};
}

// Strokes of horizontal lines with a mark or a kana beside them.
Merge PairScene::strokeRules() const {
    if (dirKey == kDirAcross) {
        // An upright stroke with a mark beside its middle is ト.
        if (first.is({'1', 'I', 'l'}) && second.is({ten, kGrave}) && MarkBesideMiddle(first, second) &&
            gap < 5 && 2 * (second.right() - first.left()) < 10 * first.H())
            return pair(J(0x8367));
        // A mark or し with a mark beside its middle is い.
        if (first.is({ten, J(0x82B5)}) && second.is({ten, kBackslash, kGrave}) &&
            MarkBesideMiddle(first, second) && 2 * gap < first.H())
            return pair(J(0x82A2));
        // L, a backslash or t with a mark beside it is い when the merged reading says so.
        if (first.is({'L', kBackslash, 't'}) && second.is({ten, kBackslash, kGrave}) &&
            !(first.code == kBackslash && second.code == kBackslash) &&
            JaPartsCodeOf(Probe(c, i)) == J(0x82A2))
            return pair(J(0x82A2));
    }
    if (dirKey == kDirAcross) {
        const Merge m = strokeBesideTwo(first, second, false);
        if (m.last >= 0) return m;
    }
    if (dirKey == kDirAcrossOther) {
        const Merge m = strokeBesideTwo(second, first, true);
        if (m.last >= 0) return m;
    }
    // A thin stroke before よ, 3 or 土 is は when the merged reading is close.
    if (dirKey == kDirAcross && second.is({J(0x82E6), '3', J(0x9379)}) && 25 * first.W() <= 10 * first.H() &&
        2 * second.H() <= 3 * first.H() && 10 * pairWidth <= 12 * unionHeight) {
        const SegmentCell* probe = Probe(c, i);
        if (JaPartsCodeOf(probe) == J(0x82CD) && JaPartsDistanceOf(probe) < kAcceptedDistance)
            return pair(J(0x82CD));
    }
    return {};
}

// A tall stroke beside こ, 二 or ニ: に or は, as the merged reading lists them.
Merge PairScene::strokeBesideTwo(const Part& stroke, const Part& other, bool mirrored) const {
    if (!(25 * stroke.W() <= 10 * stroke.H() && 2 * other.H() <= 3 * stroke.H() &&
          4 * stroke.H() <= 5 * other.H()))
        return {};
    if (stroke.code == '(' && (mirrored ? stroke.H() >= other.H() + 5 : stroke.H() > other.H() + 5))
        return {};
    if (!other.is({J(0x82B1), J(0x93F1), J(0x836A)}) || !(10 * pairWidth < 15 * unionHeight)) return {};
    const SegmentCell* probe = Probe(c, i);
    if (probe == nullptr) return {};
    const int count = std::min<int>(probe->cand.count, kMaxCandidates);
    for (int k = 0; k < count; ++k)
        if (probe->cand.codes[k] == J(0x82C9) || probe->cand.codes[k] == J(0x82CD))
            return pair(probe->cand.codes[k]);
    return pair(J(0x82C9));
}

// Kana whose merged reading decides: ル, バ, パ, 八 and ハ.
Merge PairScene::probedKanaRules() const {
    // ノ, a comma or a slash before レ or し is ル when the merged reading says so.
    {
        const EngineCharCode re = J(0x838C), shi = J(0x82B5);
        const bool ruLike =
            (dirKey == kDirAcross && first.is({no, hetsu, ',', '/'}) && second.is({re, shi})) ||
            (dirKey == kDirAcrossOther && first.is({re, shi}) && second.is({no, hetsu, ',', '/'}));
        if (ruLike) {
            const Part& stroke = dirKey == kDirAcross ? first : second;
            const Part& kana = dirKey == kDirAcross ? second : first;
            bool fits;
            if (stroke.code == ',') {
                fits = stroke.H() <= kana.H() + 3 && 15 * stroke.W() <= 10 * stroke.H();
            } else {
                const int shorter = std::min(first.H(), second.H());
                fits = shorter > 4 * std::abs(first.H() - second.H()) && 100 * pairWidth < 165 * unionHeight;
            }
            if (fits && JaPartsCodeOf(Probe(c, i)) == J(0x838B)) return pair(J(0x838B));
        }
    }
    if (dirKey == kDirAcross) {
        // A comma or slash before a taller upright piece is バ or パ when the merged reading is close.
        if (first.is({',', '/'}) && second.H() <= 2 * first.H() && second.W() < second.H() &&
            first.H() < second.H()) {
            const SegmentCell* probe = Probe(c, i);
            const EngineCharCode probed = JaPartsCodeOf(probe);
            if ((probed == J(0x836F) || probed == J(0x8370)) && JaPartsDistanceOf(probe) < kAcceptedDistance)
                return pair(probed);
        }
        // ノ before an upright piece is 八, ハ, バ or パ as the merged reading says.
        if (first.is({hetsu, no}) && second.W() < second.H() && 10 * pairWidth < 16 * unionHeight) {
            const EngineCharCode probed = JaPartsCodeOf(Probe(c, i));
            if (probed == J(0x94AA) || probed == J(0x836E) || probed == J(0x836F) || probed == J(0x8370))
                return pair(probed);
        }
        // ノ with a mark beside its middle is ハ.
        if (first.is({hetsu, no, '/'}) && second.is({ten, kBackslash, kGrave}) &&
            MarkBesideMiddle(first, second))
            return pair(J(0x836E));
    }
    return {};
}

// Signs and characters of three cells.
Merge PairScene::symbolRules() const {
    // Small T and M raised above the line's base are the trade mark sign.
    if ((dirKey == kDirAcross || dirKey == kDirAcrossOther) && first.code == 'T' && second.code == 'M' &&
        gap < 4 && first.H() < typicalSize && second.H() < typicalSize) {
        if (before.cell != nullptr && 2 * before.H() > typicalSize) {
            if (std::abs(first.bottom() - before.bottom()) > std::abs(first.bottom() - before.mid()))
                return pair(kTradeMark);
        } else if (2 * second.H() > typicalSize &&
                   std::abs(first.bottom() - second.mid()) < std::abs(first.bottom() - second.bottom())) {
            return pair(kTradeMark);
        }
    }
    // 東 or 束, ニ and ホ or 示 stacked on a vertical line are 京 over the last two.
    {
        const EngineCharCode east = J(0x938C), bundle = J(0x91A9), ni = J(0x93F1), niK = J(0x836A),
                             ho = J(0x837A), show = J(0x8EA6);
        if (dirKey == kDirDown && first.is({east, bundle}) && second.is({ni, niK}) && third.cell != nullptr &&
            third.is({ho, show}) && 10 * (third.right() - second.left() + 1) < 12 * second.H())
            return Merge{-2, J(0x8B9E)};  // i + 1..i + 2
        if (dirKey == kDirDownOther && third.cell != nullptr && third.is({east, bundle}) &&
            second.is({ni, niK}) && first.is({show, ho}) && 10 * pairWidth < 12 * second.H())
            return pair(J(0x8B9E));
    }
    // A mark, 一 and 八 or ハ stacked in a near-square box are one character of three cells, read again.
    if (third.cell != nullptr) {
        const EngineCharCode ichi = J(0x88EA), hachi = J(0x94AA), ha = J(0x836E), arc = J(0x81DC);
        const bool d1 = dirKey == kDirDown && first.is({',', '-', '.'}) && second.code == ichi &&
                        third.is({ha, hachi, arc});
        const bool d3 = dirKey == kDirDownOther && first.is({hachi, arc, ha}) && second.code == ichi &&
                        third.is({',', '-', '.'});
        if (d1 || d3) {
            const Part& upper = d1 ? second : first;
            const Part& lower = d1 ? third : second;
            const int spanTop = std::max(upper.top(), lower.top()),
                      spanBottom = std::min(upper.bottom(), lower.bottom());
            if (10 * (third.right() - first.left() + 1) < 12 * (spanTop - spanBottom + 1))
                return Merge{i + 2, 0};
        }
    }
    // A small comma or dot touching a much larger cell on a vertical line belongs to it.
    if (dirKey == kDirDown && gap < 3 && first.is({',', '.'}) && second.code != J(0x88EA) &&
        3 * first.H() < second.H() && 2 * first.W() < second.W())
        return pair(0);
    if (dirKey == kDirDownOther && gap < 3 && first.code != J(0x88EA) && second.is({',', '.'}) &&
        3 * second.H() < first.H() && 2 * second.W() < first.W())
        return pair(0);
    // A colon of two upright pieces beside a long bar is one character with it.
    {
        const bool d1 = dirKey == kDirDown && first.code == ':' && first.span == 2 &&
                        second.is({J(0x88EA), '-'}) && 10 * second.H() > 6 * kanjiHeight;
        const bool d3 = dirKey == kDirDownOther && first.is({J(0x88EA), '-'}) && second.code == ':' &&
                        second.span == 2 && 10 * first.H() > 6 * kanjiHeight;
        if (d1 || d3) {
            const Part& bar = d1 ? second : first;
            const int colonSeg = CellFirst(c, c->path[d1 ? i : i + 1]);
            const PackedRect colonFirst = c->cells[colonSeg].box, colonSecond = c->cells[colonSeg + 1].box;
            if (2 * BoxWidth(colonFirst) <= BoxHeight(colonFirst) &&
                2 * BoxWidth(colonSecond) <= BoxHeight(colonSecond) && pairWidth < bar.H())
                return pair(0);
        }
    }
    // Two thin upright strokes, the second reaching lower, are リ or り when the merged reading is close.
    if (dirKey == kDirAcross && 25 * first.W() < 10 * first.H() && 25 * second.W() < 10 * second.H() &&
        second.bottom() + 5 < first.bottom()) {
        const SegmentCell* probe = Probe(c, i);
        const EngineCharCode probed = JaPartsCodeOf(probe);
        if ((probed == J(0x838A) || probed == J(0x82E8)) && JaPartsDistanceOf(probe) < kAcceptedDistance)
            return pair(probed);
    }
    return {};
}

// The rules of one position in order; the first that applies gives the merge.
Merge TryRules(CocrLineContext* c, int i) {
    const PairScene scene = SceneAt(c, i);
    using Rules = Merge (PairScene::*)() const;
    for (Rules rules : {&PairScene::kanaMarkRules, &PairScene::latinRules, &PairScene::verticalRules,
                        &PairScene::strokeRules, &PairScene::probedKanaRules, &PairScene::symbolRules}) {
        const Merge merge = (scene.*rules)();
        if (merge.last != -1) return merge;
    }
    return {};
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

// The last pass over a recognised line: each character is read again with its neighbours, and where the
// context shows that a look-alike was meant (digits written like letters or ideographs inside numbers and
// addresses, punctuation written like strokes or letters, dashes, bars and brackets) its candidate is
// changed; then the case, similar-character and small-kana checks.
#include <algorithm>
#include <cstdlib>

#include "lines/path_access.h"

HWR_NAMESPACE_BEGIN
namespace {

// What a rule decides: not applicable (go on with the next rule), stop without a change, or a code.
constexpr int kNext = -1;
constexpr int kStop = 0;

int understanding_mid(const BlockEntry& b) {
    return (b.top + b.bottom) / 2;
}
int understanding_mid2(const BlockEntry& b) {
    return b.top + b.bottom;
}
bool cjk(uint16_t c) {
    return isChinese(c) != 0;
}
bool latin(uint16_t c) {
    return isEng(c) != 0;
}
bool digit(uint16_t c) {
    return isNum(c) != 0;
}
bool understanding_one_like(uint16_t c) {
    return c == u'1' || c == u'l';
}
bool o_like(uint16_t c) {
    return c == u'0' || c == u'o' || c == u'O' || c == u'○' || c == u'。';
}
bool z_like(uint16_t c) {
    return c == u'z' || c == u'Z';
}
bool v_like(uint16_t c) {
    return c == u'v' || c == u'V';
}
// Address words: before a number (nine, with 路) and after one (eight).
bool address_before(uint16_t c) {
    return c == u'路' || isMayPrevNumChiCode(c);
}
bool address_after(uint16_t c) {
    return isMayPrevNumChiCode(c) != 0;
}
int found(uint16_t code) {
    return code == 0 ? kStop : code;
}

struct Context {
    LineParam& rec;
    int i, n, S;
    bool vertical, sym, chi, dig;
    uint16_t x, pc, nc, nx;
    const BlockEntry& E;
    const BlockEntry* P;
    const BlockEntry* N;
    int along, across, pAcross, nAcross, pH3;
    int strokes;

    bool sim_next() const { return N && isSimilarNum(rec, pos_index(rec, i + 1), nc, 1); }
    bool sim_prev() const { return P && isSimilarNum(rec, pos_index(rec, i - 1), pc, 1); }
    int first_digit() const { return found(FindTypeCand(E, 0)); }
};

int across_of(const BlockEntry& b, bool vertical) {
    return vertical ? box_w(b) : box_h(b);
}

Context make_context(LineParam& rec, int i) {
    const int n = path_count(rec);
    const bool vertical = line_is_vertical(rec);
    const BlockEntry& E = pos_entry(rec, i);
    const BlockEntry* P = i > 0 ? &pos_entry(rec, i - 1) : nullptr;
    const BlockEntry* N = i + 1 < n ? &pos_entry(rec, i + 1) : nullptr;
    int16_t keys[64];
    return Context{rec,
                   i,
                   n,
                   rec.charSize,
                   vertical,
                   (rec.recogType & HWR_TYPE_SYMBOL) != 0,
                   (rec.recogType & (HWR_TYPE_GENERAL | HWR_TYPE_CHINESE)) != 0,
                   (rec.recogType & HWR_TYPE_DIGIT) != 0,
                   pos_code(rec, i),
                   P ? pos_code(rec, i - 1) : uint16_t{0},
                   N ? pos_code(rec, i + 1) : uint16_t{0},
                   GetNextNotIgnoreChar(rec, i + 1),
                   E,
                   P,
                   N,
                   vertical ? box_h(E) : box_w(E),
                   across_of(E, vertical),
                   P ? across_of(*P, vertical) : 0,
                   N ? across_of(*N, vertical) : 0,
                   P ? box_h(*P) / 3 : 0,
                   GetPathIndexStrokeInfo(rec, pos_index(rec, i), keys)};
}

bool first_stroke_line_like(const Context& c) {
    int16_t keys[64];
    return GetPathIndexStrokeInfo(c.rec, pos_index(c.rec, c.i), keys) > 0 &&
           isSimilarLineF(c.rec, keys[0], 0);
}

// U22: bars and strokes that are commas.
int bar_rule(const Context& c) {
    const BlockEntry& E = c.E;
    const int S = c.S;
    if (c.vertical) return 2 * c.across < S && 2 * c.along < S ? u',' : kNext;
    if (!(10 * c.across < 6 * S && 2 * c.along < S)) return kNext;
    if (c.P && std::abs(E.top - understanding_mid(*c.P)) < std::abs(E.top - c.P->top) &&
        (2 * c.across < S || E.top < understanding_mid(*c.P))) {
        const bool numberNext = c.N && E.top > c.N->top - c.nAcross / 3 && 4 * c.across > S &&
                                (c.sim_next() || address_after(c.nc));
        if (!numberNext) return u',';
    }
    if (!(c.N && std::abs(E.top - understanding_mid(*c.N)) < std::abs(E.top - c.N->top) &&
          (2 * c.across < S || 2 * E.top < understanding_mid2(*c.N))))
        return kNext;
    const bool go = c.P == nullptr ? 4 * c.across <= S || (!c.sim_next() && !address_after(c.nc))
                                   : E.top <= c.P->top - c.pH3 || 4 * c.across <= S ||
                                         (!c.sim_prev() && !address_before(c.pc));
    if (!go) return kNext;
    if (address_before(c.pc) && c.sim_next() && 2 * E.top > understanding_mid2(*c.N)) return kNext;
    return u',';
}

// U38: digits and letters in context.
int digit_rule(const Context& c) {
    const uint16_t x = c.x;
    const int idx = pos_index(c.rec, c.i);
    const bool confusable =
        (x == u'd' || x == u'子' || x == u'工' || x == u'二') && isConfuseCodeL(c.rec, idx, x);
    const bool applies = o_like(x) || understanding_one_like(x) || (z_like(x) && c.strokes == 1) ||
                         x == u'2' || x == u'q' || x == u'ク' || x == u'ワ' || x == u'乙' || x == u'了' ||
                         x == u'亻' || x == u'凵' || x == u'勹' || x == u'屮' || x == u'斗' || confusable;
    if (!applies) return kNext;
    const bool pNotCjk = c.P && !cjk(c.pc);
    if (latin(c.pc)) {
        if (x == u'0' || x == u'○') return u'o';
        if (x == u'1') return u'l';
        if (x == u'2') return u'z';
        if (x >= 0x4E00 && !cjk(c.nc)) return c.first_digit();
        return kNext;
    }
    if (digit(c.pc) || address_before(c.pc)) {
        if (x == u'O' || x == u'o' || x == u'○') return u'0';
        if (x == u'l') return u'1';
        if (z_like(x)) return u'2';
        if (x == u'd') return latin(c.nc) ? kNext : u'4';
        if (x == u'q') return c.strokes <= 1 ? u'9' : u'4';
        if (x >= 0x3041) return c.first_digit();
        return kNext;
    }
    if (latin(c.nx)) {
        if (x == u'0' || x == u'○') return u'o';
        if (x == u'1') return u'l';
        if (x == u'2') return u'z';
        if (x >= 0x4E00 && pNotCjk && !cjk(c.nc)) return c.first_digit();
        return kNext;
    }
    if (x == u'O' || x == u'o' || x == u'○') {
        if ((c.pc == 0 || cjk(c.pc)) && (c.nc == 0 || cjk(c.nc)) && c.sym) {
            if (2 * c.across >= c.S) return u'○';
            return 2 * c.along < c.S ? u'。' : u'○';
        }
        return c.dig ? u'0' : kNext;
    }
    if (x == u'l') return c.dig ? u'1' : kNext;
    if (z_like(x)) {
        for (int k = 0; k < std::min<int>(c.E.candCount, 10); ++k)
            if (c.E.candCode[k] == u'2' || c.E.candCode[k] == u'て') return c.E.candCode[k];
        return c.dig ? u'2' : kNext;
    }
    if (x == u'd') return c.dig ? u'4' : kNext;
    if (x == u'q') return c.dig ? u'9' : kNext;
    if (x >= 0x3041 && (digit(c.nx) || address_after(c.nx) || (pNotCjk && !cjk(c.nc))))
        return c.first_digit();
    return kNext;
}

int first_walk(const Context& c) {
    const uint16_t x = c.x, pc = c.pc, nc = c.nc, nx = c.nx;
    const BlockEntry& E = c.E;
    const BlockEntry* P = c.P;
    const BlockEntry* N = c.N;
    const int S = c.S, along = c.along, across = c.across;
    const bool horizontal = !c.vertical;

    // A small 厂 hanging from the top before a full-size character is an opening corner quote.
    if (x == u'厂' && horizontal && N && c.sym && 2 * c.nAcross > S && across < S &&
        E.bottom > N->bottom + c.nAcross / 10 &&
        (10 * across < 7 * c.nAcross ||
         std::abs(E.bottom - N->bottom) > std::abs(E.bottom - understanding_mid(*N))))
        return u'「';
    // A flat, thin ideograph can only be the one-stroke 一.
    if (cjk(x) && x != u'一' && 3 * across < along && 5 * across < S) return u'一';
    // Among digits and letters 一 is a dash: an underscore when it lies at the previous character's foot.
    if (x == u'一' && c.n > 2 && horizontal && c.sym && P && !cjk(pc) && (!cjk(nc) || c.sim_next()))
        return std::abs(E.top - P->bottom) < std::abs(E.top - understanding_mid(*P)) ? u'_' : u'-';
    // The metal radical alone is no character of the text: its full form is meant.
    if (x == u'釒') return u'金';
    // One stroke read as 門 inside a number or an address is a 7.
    if ((x == u'門' || x == u'门') && c.strokes == 1 &&
        (digit(pc) || c.sim_next() || address_before(pc) || address_after(nc)))
        return u'7';
    // Between address words a letter i is the block's Chinese numeral candidate.
    if (x == u'i' && address_before(pc) && address_after(nc)) return found(FindTypeCand(E, 1));
    // In an address 囚 and 回 are a written 四.
    if ((x == u'囚' || x == u'回') && address_before(pc) && address_after(nc)) return u'四';
    // Beside letters or digits 卩 is a P.
    if (x == u'卩' && (latin(pc) || latin(nc) || nc == u'0' || nc == u'1' || nc == u'2')) return u'P';
    // 十 before a number, at the start or after a digit, is a plus sign; 井 between digits a hash.
    if (x == u'十' && (pc == 0 || digit(pc)) && digit(nx)) return u'+';
    if (x == u'井' && digit(pc) && c.sim_next() && c.sym) return u'#';
    // 匕 in one stroke among digits, outside Chinese words, is a 6; small, 匕 and 刁 are a full stop.
    if (x == u'匕' && c.dig && (!cjk(pc) || address_before(pc)) && (!cjk(nc) || address_after(nc)) &&
        c.strokes == 1)
        return u'6';
    if ((x == u'匕' || x == u'刁') && 2 * across < S && 2 * along < S && c.sym) return u'。';
    // 七 beside letters is a t, and a t among Chinese characters is 七; ∞ is a full stop drawn twice round, ↑
    // the quick form of 個.
    if (x == u'七' && ((latin(pc) && !cjk(nc)) || (!cjk(pc) && latin(nc)))) return u't';
    if (x == u'∞') return u'。';
    if (x == u't' && !latin(pc) && !latin(nc) && c.chi) return u'七';
    if (x == u'↑' && c.chi) return u'個';

    // A tiny one-stroke ideograph low in the line is punctuation: a comma when it is wider than high, else a
    // full stop.
    if (cjk(x) && along < 2 * across && 4 * across < S && 4 * along < S && c.sym && c.strokes == 1 &&
        (c.vertical || (P && 2 * E.bottom < understanding_mid2(*P))))
        return across > 2 * along ? u',' : u'。';
    if (cjk(x) && horizontal && 15 * along < 10 * across && 2 * across < S && 4 * along < S && c.sym &&
        c.strokes == 1) {
        const bool nearPrev = P && std::abs(E.top - understanding_mid(*P)) < std::abs(E.top - P->top);
        const bool nearNext =
            !nearPrev && N && std::abs(E.top - understanding_mid(*N)) < std::abs(E.top - N->top);
        if ((nearPrev || nearNext) && !(4 * across > S && address_before(pc) && address_after(nc)))
            return u',';
    }

    // A small I of several strokes is a colon; an h among Chinese on a Japanese page is ん.
    if (x == u'I' && c.sym && 2 * across < S && 2 * along < S && c.strokes > 1) return u':';
    if (x == u'h' && c.rec.pageType == 3 && c.chi && !latin(pc) && !latin(nx)) return u'ん';
    // J or 亅 sitting low beside non-letters is a closing corner quote.
    if ((x == u'J' || x == u'亅') && horizontal && c.sym && !latin(pc) && !latin(nc) &&
        ((P && E.bottom < P->bottom) || (N && 2 * E.top < understanding_mid2(*N))))
        return u'」';
    // Bars and slashes: the bar rules decide between 1, l, | and the dashes.
    if ((understanding_one_like(x) || x == u')' || x == u'/' || x == u'J' || x == u'亅') && c.sym) {
        const int r = bar_rule(c);
        if (r != kNext) return r;
    }
    // An L away from letters is a 6 (a closing corner quote in a column when it runs along it); a g before a
    // number is its first digit.
    if (x == u'L' && !latin(pc) && !latin(nx)) return c.vertical && along > across ? u'﹂' : u'6';
    if (x == u'g' && !latin(pc) && (digit(nx) || address_after(nx))) return c.first_digit();
    // A small i high before a full-size character, away from letters, is an opening corner quote.
    if (x == u'i' && horizontal && N && 2 * c.nAcross > S && c.sym && 2 * E.bottom > understanding_mid2(*N) &&
        !latin(pc) && !latin(nc))
        return u'「';
    // A small ring among Chinese text, not part of a number or a word, is a full stop.
    if ((o_like(x) || x == u'6' || v_like(x) || x == u'Q') && c.sym && c.chi && 2 * across < S &&
        2 * along < S) {
        if (!latin(pc) && !digit(pc) && !latin(nc) && !c.sim_next()) {
            if (!(x == u'6' && 4 * across > S && address_after(nc))) return u'。';
        } else if (nc == u'J') {
            return u'。';
        }
    }
    // An apostrophe low after a full-size character is a comma; a tall one inside the height of a digit
    // neighbour is a 1.
    if (x == u'\'' && horizontal && P && 2 * c.pAcross > S && 2 * E.top < understanding_mid2(*P)) return u',';
    if (x == u'\'' && 2 * across > S && c.dig && horizontal) {
        const auto inside = [&](const BlockEntry* B, int bAcross) {
            return B && 2 * bAcross > S && 2 * E.bottom < understanding_mid2(*B) &&
                   2 * E.top > understanding_mid2(*B);
        };
        if (inside(P, c.pAcross) || inside(N, c.nAcross)) return u'1';
    }
    // A small backslash or grave: a minus after a digit when flat, a 1 beside a digit it stands inside, else
    // a pause mark at the middle height or the grave.
    if ((x == u'\\' || x == u'`') && horizontal && 2 * across < S && 2 * along < S) {
        if (along > 2 * across && digit(pc)) return u'-';
        if (digit(pc) && 2 * E.top > understanding_mid2(*P) && 2 * E.bottom < understanding_mid2(*P))
            return u'1';
        if (digit(nc) && 2 * E.top > understanding_mid2(*N) && 2 * E.bottom < understanding_mid2(*N))
            return u'1';
        if (P == nullptr) return u'`';
        return std::abs(E.top - understanding_mid(*P)) < std::abs(E.top - P->top) ? u'、' : u'`';
    }
    // A small ) at the start, after a symbol or sitting below its neighbour's upper third is a comma.
    if (x == u')' && horizontal && 2 * across < S && 2 * along < S &&
        (isSymbol(pc) || P == nullptr || E.top <= P->top - c.pH3))
        return u',';
    // Dashes and the equals sign between Chinese characters are 一 and 二.
    const bool cjkAround = c.n >= 2 && (pc == 0 || cjk(pc)) && (nc == 0 || cjk(nc));
    if ((x == u'-' || x == u'_') && cjkAround) return u'一';
    if (x == u'=' && cjkAround) return u'二';
    // A tall thin ] or } is a 1-like digit where digits are allowed, or 了 in Chinese text.
    if (x == u']' || x == u'}') {
        if (2 * across > S && across > 4 * along && c.dig) return c.first_digit();
        if (2 * across > S && c.chi && (c.rec.pageType == 1 || c.rec.pageType == 2)) return u'了';
    }
    // [ or { next to a number is a 1; so is a high comma after a digit at a number's end.
    if ((x == u'[' || x == u'{') && c.n >= 2 && (digit(pc) || digit(nx) || address_after(nx))) return u'1';
    if (x == u',' && c.dig && digit(pc) && (nc == 0 || address_after(nc)) && horizontal &&
        2 * E.top > understanding_mid2(*P))
        return u'1';
    // ^ is a dash when flat along a line, a full stop when small in a column.
    if (x == u'^') {
        if (horizontal && along > 2 * across && first_stroke_line_like(c)) return u'-';
        if (c.vertical && 2 * across < S && 2 * along < S && c.strokes == 1) return u'。';
    }
    // ( before an address word or at the line's end is a 1.
    if (x == u'(' && (address_after(nx) || nx == 0)) return u'1';
    return digit_rule(c);
}

int second_walk(const Context& c) {
    const uint16_t x = c.x, pc = c.pc, nc = c.nc;
    const BlockEntry& E = c.E;
    const bool horizontal = !c.vertical;
    const bool digitAround = digit(pc) || digit(nc);

    // A capital of the same shape as its small letter after a small letter is the small one.
    if (isSameShapeUpLo(x) && x >= u'A' && x <= u'Z' && pc >= u'a' && pc <= u'z')
        return static_cast<uint16_t>(x + 32);
    // An l after a capital A to E, outside a word, is the 1 of a grid reference (A1, B1).
    if (x == u'l' && pc >= u'A' && pc <= u'E' && c.dig && !latin(nc) &&
        (c.i <= 1 || !latin(pos_code(c.rec, c.i - 2))))
        return u'1';
    // Inside numbers look-alikes are digits: a full stop after a digit is 0, brackets, quotes and slashes are
    // 1, a one-stroke 二 before F is 2; 三 made of two straight strokes is 二.
    if (x == u'。' && digit(pc)) return u'0';
    if ((x == u'[' || x == u'{') && c.n >= 2 && digitAround) return u'1';
    if ((x == u'\'' || x == u'/') &&
        (((pc == 0 || cjk(pc)) && digit(nc)) || (digit(pc) && (nc == 0 || cjk(nc)))))
        return u'1';
    if (x == u',' && nc == u'。' && c.dig && horizontal && 4 * c.across > c.S && 4 * c.nAcross > c.S)
        return u'1';
    if (x == u'二' && nc == u'F' && c.dig && c.strokes == 1) return u'2';
    if (x == u'三') {
        int16_t keys[64];
        if (GetPathIndexStrokeInfo(c.rec, pos_index(c.rec, c.i), keys) == 2 &&
            isSimilarLineF(c.rec, keys[0], 0) && isSimilarLineF(c.rec, keys[1], 0))
            return u'二';
    }
    // Near digits or address words, 凵, 匕, rings, 了, 勹, 子 and 屮 are the digits they look like.
    if (x == u'凵' && (digit(pc) || address_before(pc) || digit(nc) || address_after(nc))) return u'4';
    if (x == u'匕' && c.dig && digitAround) return c.first_digit();
    if ((x == u'○' || x == u'。') && !cjk(pc) && !cjk(nc) && digitAround) return u'0';
    if ((x == u'了' || x == u'凵' || x == u'勹' || x == u'子' || x == u'屮') && digitAround)
        return c.first_digit();
    // An ideograph beside letters and away from ideographs is the letter among its candidates, if any is
    // close.
    if (cjk(x) && ((latin(pc) && !cjk(nc)) || (!cjk(pc) && latin(nc)))) {
        for (int k = 0; k < std::min<int>(E.candCount, 3); ++k)
            if (latin(E.candCode[k]) && E.candScore[k] <= 600) return E.candCode[k];
        return kStop;
    }
    // An ideograph between non-ideographs, or between a number and an address word, is a digit.
    if (x >= 0x4E00 && c.P && c.N && !cjk(pc) && !cjk(nc)) return c.first_digit();
    const bool longComma = x == u'、' && horizontal && c.along > 2 * c.across;
    if (!longComma && x >= 0x4E00 && ((digit(pc) && address_after(nc)) || (address_before(pc) && digit(nc))))
        return c.first_digit();
    // Between address words a long 、 or an ideograph that is no numeral is its digit or numeral candidate.
    if ((longComma || (x >= 0x4E00 && !isChineseNum(x))) && address_before(pc) && address_after(nc))
        return found(FindTypeCand(E, 2));
    // 七 before a digit outside Chinese is a plus sign when it has one among its candidates.
    if (x == u'七' && !cjk(pc) && digit(nc)) {
        for (int k = 0; k < std::min<int>(E.candCount, 10); ++k)
            if (E.candCode[k] == u'+') return u'+';
        return kStop;
    }
    // A colon between address words is 二; l, z, Z and U before one, and G, U, g between digits, are digits.
    if (x == u':' && c.chi && address_before(pc) && address_after(nc)) return u'二';
    if ((x == u'l' || z_like(x) || x == u'U') && address_after(nc)) return c.first_digit();
    if ((x == u'G' || x == u'U' || x == u'g') && digit(pc) && digit(nc)) return c.first_digit();
    // ( beside digits with no ) to close it is a 1.
    if (x == u'(' && digitAround) {
        for (int k = c.i + 2; k < c.n; ++k) {
            const uint16_t y = pos_code(c.rec, k);
            if (y == u')') return kNext;
            if (y == u'(') break;
        }
        return c.first_digit();
    }
    return kNext;
}

void walk(LineParam& rec, int (*rules)(const Context&)) {
    for (int i = 0; i < path_count(rec); ++i) {
        const int r = rules(make_context(rec, i));
        if (r > 0) promote(rec, i, static_cast<uint16_t>(r));
    }
}

}  // namespace

void Understanding(LineParam& rec) {
    rec.charSize = AvgCharHeight(rec);
    BraceCheck(rec);
    walk(rec, first_walk);
    walk(rec, second_walk);
    CheckUpperLowerLine(rec);
    if (rec.pageType == 3) {
        CorrectSimChar(rec);
        CheckSmallKana(rec);
    }
}

HWR_NAMESPACE_END

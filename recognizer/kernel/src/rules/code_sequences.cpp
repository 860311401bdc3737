// Merges of neighbouring path characters whose recognised codes form one of a fixed list of sequences
// (亻 門 for 們, 1 乙 for 几, three strokes for 川, ...) when their boxes stand where the whole character's
// parts would. The rules are tried in their order at each position; the first that holds merges.
#include <algorithm>
#include <initializer_list>

#include "lines/path_access.h"

HWR_NAMESPACE_BEGIN
namespace {

bool in(uint16_t x, std::initializer_list<char16_t> set) {
    for (const char16_t c : set)
        if (x == c) return true;
    return false;
}
bool like1(uint16_t x) {
    return x == u'1' || x == u'l';
}
bool likeV(uint16_t x) {
    return x == u'v' || x == u'V';
}
bool likeP(uint16_t x) {
    return x == u'p' || x == u'P';
}
bool hiraOrKata(uint16_t x) {
    return (x >= 0x3041 && x <= 0x3093) || (x >= 0x30A1 && x <= 0x30F6);
}
bool grave(uint16_t x) {
    return x == 0x0060;
}
int overlap(const BlockEntry& x, const BlockEntry& y) {
    return std::min(x.top, y.top) - std::max(x.bottom, y.bottom);
}
int sequence_mid(const BlockEntry& x) {
    return (x.top + x.bottom) / 2;
}

// The neighbourhood of position i of a horizontal line.
struct Seq {
    LineParam& rec;
    int i = 0, count = 0;
    const BlockEntry *P = nullptr, *A = nullptr, *B = nullptr, *C = nullptr, *D = nullptr;
    uint16_t p = 0, a = 0, b = 0, c = 0, d = 0;
    int hA = 0, wA = 0, hB = 0, wB = 0, hC = 0, wC = 0, hP = 0, W = 0, H = 0, gap = 0, gapBC = 0, gapPA = 0;
    int S = 0;

    Seq(LineParam& r, int at) : rec(r), i(at), count(path_count(r)), S(r.charSize) {
        A = &pos_entry(rec, i);
        a = pos_code(rec, i);
        if (i > 0 && pos_entry(rec, i - 1).left <= A->left) {
            P = &pos_entry(rec, i - 1);
            p = pos_code(rec, i - 1);
        }
        if (i + 1 < count && pos_entry(rec, i + 1).left >= A->left) {
            B = &pos_entry(rec, i + 1);
            b = pos_code(rec, i + 1);
        }
        if (B && i + 2 < count && pos_entry(rec, i + 2).left >= B->left) {
            C = &pos_entry(rec, i + 2);
            c = pos_code(rec, i + 2);
        }
        if (C && i + 3 < count && pos_entry(rec, i + 3).left >= C->left) {
            D = &pos_entry(rec, i + 3);
            d = pos_code(rec, i + 3);
        }
        hA = box_h(*A);
        wA = box_w(*A);
        if (B) {
            hB = box_h(*B);
            wB = box_w(*B);
            W = B->right - A->left + 1;
            H = std::max(A->top, B->top) - std::min(A->bottom, B->bottom) + 1;
            gap = B->left - A->right;
        }
        if (C) {
            hC = box_h(*C);
            wC = box_w(*C);
            gapBC = C->left - B->right;
        }
        if (P) {
            hP = box_h(*P);
            gapPA = A->left - P->right;
        }
    }

    bool test(int first, int last, uint16_t code) { return MergeBlockTest(rec, first, last, code) >= 0; }
    // Blocks and strokes covered by positions first..last.
    int blocks(int first, int last) const {
        int n = 0;
        for (int k = first; k <= last; ++k)
            n += merge_length_of(pos_index(rec, k));
        return n;
    }
    int strokes(int first, int last) const {
        const int s = first_block_of(pos_index(rec, first));
        const int e = last_block_of(pos_index(rec, last));
        int16_t keys[50];
        return GetBlockStrokeInfo(rec, s, e - s + 1, keys);
    }
    int strokeKeys(int pos, int16_t* keys) const {
        return GetPathIndexStrokeInfo(rec, pos_index(rec, pos), keys);
    }
    bool pAbsentOrFar() const { return p == 0 || gap < gapPA; }
};

// The merge a rule asks for: positions first..last with an imposed code (0 keeps the merged recognition).
struct Merge {
    int first = -1, last = -1;
    uint16_t code = 0;
};
constexpr Merge kNone{};

Merge AB(const Seq& s, uint16_t code) {
    return {s.i, s.i + 1, code};
}
Merge ABC(const Seq& s, uint16_t code) {
    return {s.i, s.i + 2, code};
}
Merge PA(const Seq& s, uint16_t code) {
    return {s.i - 1, s.i, code};
}

// Rules 1 to 35.
Merge first_rules(Seq& s) {
    const uint16_t a = s.a, b = s.b, c = s.c, p = s.p;
    // A radical and its listed partner are their character.
    if (uint16_t whole = 0; isRadMergePair(s.rec, s.i, 0, &whole)) return AB(s, whole);
    if (!s.B) return kNone;
    const BlockEntry &A = *s.A, &B = *s.B;
    const int W = s.W, H = s.H, gap = s.gap, hA = s.hA, hB = s.hB, wA = s.wA, S = s.S;
    const auto notLetterDigit = [](uint16_t x) { return !isEng(x) && !isNum(x); };

    // Readings that are typical misreadings of a character's parts: each rule names the character they make
    // and, where the parts could also stand alone, asks the merged block to read as it.
    if ((like1(a) || a == u')' || (a == u',' && B.top + B.bottom < 2 * A.top)) && in(b, {u'L', u'U', u'u'}) &&
        notLetterDigit(p) && notLetterDigit(c) && s.test(s.i, s.i + 1, u'儿'))
        return AB(s, u'儿');
    if (like1(a) && b == u'乙') return AB(s, u'几');
    if (a == u'乃' && (like1(b) || in(b, {u'\\', 0x60, u'、'})) && hA > hB && B.top < A.top - hA / 4 &&
        s.test(s.i, s.i + 1, u'小'))
        return AB(s, u'小');
    if (s.C && (like1(a) || in(a, {u'(', u',', u'/'})) && (like1(b) || in(b, {u',', u'亅'})) &&
        (like1(c) || in(c, {u'\\', 0x60, u'、'})) && hB > hA && hB > s.hC && A.top < B.top - hB / 4 &&
        s.C->top < B.top - hB / 4 && s.test(s.i, s.i + 2, u'小'))
        return ABC(s, u'小');
    if (a == u'口' && b == u'口' && c == u'口' && is_on_line_time(s.rec.mode) && s.test(s.i, s.i + 2, u'品'))
        return ABC(s, u'品');
    if (a == u't' && b == u'也' && !isEng(p)) return AB(s, u'地');
    if (a == u'二' && b == u'夫' && 2 * (A.right - A.left) + 2 < S && B.left < A.right) return AB(s, u'决');
    if (a == u'\'' && grave(b) && S < 2 * (A.top - A.bottom) + 2 && B.left < A.right && B.top < A.top)
        return AB(s, u'人');
    if (a == u'習' && b == u'習' && s.test(s.i, s.i + 1, u'羽')) return AB(s, u'羽');
    if (in(b, {u'人', u'卜'}) && 10 * W < 18 * H && 5 * gap < H && s.test(s.i, s.i + 1, u'以'))
        return AB(s, u'以');
    if (s.C && a == u'夕' && like1(b) && grave(c)) return ABC(s, u'外');
    if (a == u'了' && b == u'页') {
        if (s.test(s.i, s.i + 1, u'须')) return AB(s, u'须');
        if (s.test(s.i, s.i + 1, u'预')) return AB(s, u'预');
    }
    if (a == u'木' && b == u'蘭') {
        const int n = s.strokes(s.i + 1, s.i + 1);
        if (n >= 1 && n <= 5 && 10 * W < 14 * H && s.test(s.i, s.i + 1, u'欄')) return AB(s, u'欄');
    }
    if (a == u'家' && in(b, {u'(', u'<', u'人'})) {
        const int r = MergeBlockTest(s.rec, s.i, s.i + 1, u'家');
        if (r >= 0 && 10 * W < 16 * H && 5 * gap < W && B.top < A.top - hB / 3 && A.bottom + hB / 3 < B.top &&
            entry_at(s.rec, r).candScore[0] < A.candScore[0])
            return AB(s, u'家');
    }
    if (s.C && (like1(a) || a == u')') && like1(b) && like1(c)) {
        const BlockEntry& C = *s.C;
        if (2 * overlap(A, B) > std::min(A.top - A.bottom, B.top - B.bottom) + 1 &&
            2 * overlap(B, C) > std::min(B.top - B.bottom, C.top - C.bottom) + 1 &&
            10 * (C.right - A.left + 1) < 16 * (std::max(A.top, C.top) - std::min(A.bottom, C.bottom) + 1) &&
            isSimilarNum(s.rec, s.i - 1, p, 0) == 0 && isSimilarNum(s.rec, s.i + 3, s.d, 0) == 0)
            return ABC(s, u'川');
    }
    if (b == u'州' && 10 * wA < 7 * hA && 2 * S < 3 * hA && s.test(s.i, s.i + 1, u'洲') && 10 * W < 16 * H)
        return AB(s, u'洲');
    if (a == u'i' && s.P && isChinese(p) && A.right < B.left &&
        wA < 4 * (std::min(A.right, s.P->right) - std::max(A.left, s.P->left)))
        return PA(s, 0);
    if (like1(a) && (p == 0 || isChinese(p)) && b == u'門' && 10 * W < 14 * H) return AB(s, u'們');
    // From here the merged block keeps its own reading: the boxes and the test show that the pair is one
    // character.
    if (a == u'人' && b == u'故' && 10 * wA < 8 * hA && 4 * gap < hB && 10 * W < 16 * H &&
        s.test(s.i, s.i + 1, u'做'))
        return AB(s, 0);
    const bool tight = 4 * gap < hB && 10 * W < 12 * H;
    if (a == u'正' && b == u'文' && tight && s.test(s.i, s.i + 1, u'政')) return AB(s, 0);
    if (a == u'j' && b == u'虎' && tight && s.test(s.i, s.i + 1, u'號')) return AB(s, 0);
    if (a == u'孝' && b == u'文' && tight && s.test(s.i, s.i + 1, u'教')) return AB(s, 0);
    if (a == u'文' && b == u'寸' && 10 * W < 12 * H && 100 * gap < 15 * H) return AB(s, 0);
    const auto hook = {u'辷', u'七', u'匕', u'匚', u'匸', u'['};
    if ((in(a, hook) || (a == u't' && !isEng(p))) && (in(b, hook) || (b == u't' && !isEng(c))) &&
        10 * W < 25 * H && 100 * gap < 35 * std::max(H, S) && s.test(s.i, s.i + 1, u'比'))
        return AB(s, 0);
    if (s.C && a == u'至' && (like1(c) || c == u'I')) {
        const BlockEntry& C = *s.C;
        const int H3 = std::max(A.top, C.top) - std::min(A.bottom, C.bottom) + 1;
        if (B.top < C.top && C.bottom < B.bottom && 10 * (C.right - A.left + 1) < 12 * H3 &&
            10 * std::max(gap, s.gapBC) < 3 * H3 && s.test(s.i, s.i + 2, u'到'))
            return ABC(s, 0);
    }
    if (in(a, {u'糸', u'糹'}) && b == u'迷' && 10 * W < 14 * H && 4 * gap < H) return AB(s, 0);
    if (like1(a) && isChinese(b) && A.top - A.bottom >= 4 * wA && B.top + B.bottom < 2 * A.bottom &&
        s.pAbsentOrFar() && 4 * gap < hB)
        return AB(s, 0);
    if (in(a, {u'万', u'不'}) && in(b, {u'(', u'\\', 0x60}) && 10 * gap < 3 * hA && 10 * W < 14 * H &&
        s.test(s.i, s.i + 1, u'不'))
        return AB(s, 0);
    if (in(a, {u',', u'/', u'1'}) && in(b, {u'(', u'\\', 0x60}) && S < 2 * hA && S < 2 * hB &&
        10 * W < 25 * H && (s.test(s.i, s.i + 1, u'八') || s.test(s.i, s.i + 1, u'ハ')))
        return AB(s, 0);
    if ((like1(a) || in(a, {0x60, u'\\', u'/'})) && b == u'必' && 2 * hA < S && 2 * wA < S &&
        s.pAbsentOrFar()) {
        const int r = MergeBlockTest(s.rec, s.i, s.i + 1, u'必');
        if (r >= 0 && entry_at(s.rec, r).candScore[0] < B.candScore[0]) return AB(s, 0);
    }
    const bool heartLeft = like1(a) || in(a, {u'、', u'{', u'\'', u'(', u')', u',', u'/'});
    if (s.C && heartLeft && (like1(c) || in(c, {u'、', u')', u'.', u'\\', u'^', 0x60})) &&
        s.strokes(s.i + 1, s.i + 1) <= 2 && s.pAbsentOrFar() &&
        (s.D == nullptr || s.gapBC < s.D->left - s.C->right) && 10 * gap < 7 * hB && 10 * s.gapBC < 7 * hB &&
        s.blocks(s.i, s.i + 2) <= 4 && s.strokes(s.i, s.i + 2) <= 4 && s.test(s.i, s.i + 2, u'心'))
        return ABC(s, 0);
    if (heartLeft && in(b, {u'山', u'心'}) && s.pAbsentOrFar() && 10 * gap < 7 * hB &&
        s.blocks(s.i, s.i + 1) <= 4 && s.strokes(s.i, s.i + 1) <= 4 && s.test(s.i, s.i + 1, u'心'))
        return AB(s, 0);
    if (a == u'心' && (like1(b) || in(b, {u'^', u'、', u')', u'.', u'\\', 0x60})) &&
        (c == 0 || gap < s.gapBC) && 10 * gap < 7 * hA && s.blocks(s.i, s.i + 1) <= 4 &&
        s.strokes(s.i, s.i + 1) <= 4 && (b == u'^' || s.test(s.i, s.i + 1, u'心')))
        return AB(s, u'心');
    if (in(a, {u'タ', u'夕'}) && in(b, {u'タ', u'夕'}) && B.top < A.top && B.bottom < A.bottom) {
        const int H2 = A.top - B.bottom + 1;
        if (14 * H2 >= 10 * W && 10 * gap < 3 * H2 &&
            2 * H2 < 10 * std::max(A.top - B.top, A.bottom - B.bottom) &&
            (s.P == nullptr || 10 * gap < 12 * s.gapPA) && (s.C == nullptr || 10 * gap < 12 * s.gapBC))
            return AB(s, u'多');
    }
    return kNone;
}

// Rules 36 to 61 (36 and 40 to 61 only on Japanese pages; 37 to 39 not in the English build).
Merge middle_rules(Seq& s) {
    if (!s.B) return kNone;
    const uint16_t a = s.a, b = s.b, c = s.c, p = s.p;
    const BlockEntry &A = *s.A, &B = *s.B;
    const int W = s.W, H = s.H, gap = s.gap, hA = s.hA, hB = s.hB, wA = s.wA, wB = s.wB, S = s.S;
    const bool jp = s.rec.pageType == 3;
    const auto either = [&](int last, uint16_t x, uint16_t y) {
        return s.test(s.i, last, x) || s.test(s.i, last, y);
    };
    const bool apart = std::max(A.bottom, B.bottom) < std::min(A.top, B.top);

    // A slash written just before 少's strokes is its own first stroke.
    if (jp && in(a, {u'/', u',', u'ノ'}) && b == u'少' && 16 * H >= 10 * W) {
        int16_t ka[50], kb[50];
        if (s.strokeKeys(s.i, ka) == 1 && s.strokeKeys(s.i + 1, kb) >= 1 && ka[0] == kb[0] + 1 &&
            s.test(s.i, s.i + 1, u'少'))
            return AB(s, u'少');
    }
    // Three common characters split into their halves (行, 很, 的), in the plain build only.
    if (!kEnglishBuild) {
        if (a == u'彳' && b == u'于' && 14 * H >= 10 * W && s.test(s.i, s.i + 1, u'行')) return AB(s, u'行');
        if (in(a, {u'彳', u'丫', u'々', 0xAB}) && in(b, {u'艮', u'良'}) && 14 * H >= 10 * W &&
            s.test(s.i, s.i + 1, u'很'))
            return AB(s, u'很');
        if (in(a, {u'日', u'百', u'自'}) && in(b, {u']', u'y', u'了'}) && 14 * H >= 10 * W &&
            s.test(s.i, s.i + 1, u'的'))
            return AB(s, u'的');
    }
    // The rest are kana and Japanese marks written in pieces.
    if (!jp) return kNone;
    const bool rule40Box = 2 * std::min(hA, hB) < 3 * overlap(A, B) && 10 * W < std::max(25 * H, 16 * S);
    if ((a == u'ノ' || in(a, {u',', u'/', u'1'})) && in(b, {u'\\', 0x60}) && rule40Box &&
        either(s.i + 1, u'八', u'ハ'))
        return AB(s, 0);
    if (in(a, {u'1', u'/', u',', u'ノ'}) && b == u'ド' && rule40Box && s.strokes(s.i + 1, s.i + 1) <= 3) {
        int16_t kb[50];
        if (s.strokeKeys(s.i + 1, kb) >= 1 && isSimilarLineF(s.rec, kb[0], 0) && s.test(s.i, s.i + 1, u'バ'))
            return AB(s, 0);
    }
    if (in(a, {u'1', u'/', u',', u'ノ'}) && b == u'マ' && B.left < A.right && B.top < A.top &&
        B.bottom < A.bottom && 14 * (A.top - B.bottom + 1) >= 10 * W && s.test(s.i, s.i + 1, u'々'))
        return AB(s, 0);
    if ((like1(a) || in(a, {u',', u'/', u'ノ', u'I', u'\\', 0x60})) && (in(b, {u'し', u'レ'}) || likeV(b)) &&
        B.top + B.bottom < 2 * A.top && hB < 2 * hA && s.test(s.i, s.i + 1, u'ル'))
        return AB(s, u'ル');
    if ((like1(a) || a == u'(') && b == u'十' && (c == 0 || hiraOrKata(c)) && 16 * H >= 10 * W &&
        either(s.i + 1, u'け', u'H'))
        return AB(s, u'け');
    if (in(a, {u'\\', 0x60}) && b == u';' && apart && 14 * H >= 10 * W) return AB(s, u'ツ');
    if (in(a, {u'\\', 0x60}) && in(b, {u'y', u'り', u'ソ', u'ナ', u'リ'}) && apart && hB < 2 * wB &&
        10 * (A.left - B.right) < 4 * H && either(s.i + 1, u'ツ', u'ッ'))
        return AB(s, u'ツ');
    if (in(a, {u'ぃ', u'い'}) && in(b, {u'/', u'ノ'}) && apart && hA < 2 * hB &&
        (10 * (A.left - B.right) < 4 * H || (2 * H < S && 10 * W <= 12 * S)) && either(s.i + 1, u'ツ', u'ッ'))
        return AB(s, u'ツ');
    if ((like1(a) || in(a, {u'(', u'I'})) && (like1(b) || in(b, {u')', u'I'})) && S < 2 * hB && hB > hA &&
        3 * hB < 10 * (A.bottom - B.bottom) && 7 * H >= 10 * W && either(s.i + 1, u'り', u'リ'))
        return AB(s, 0);
    if ((in(a, {u'L', u'[', u'し', u'レ'}) || likeV(a)) &&
        (like1(b) || in(b, {u')', u'I', u'\\', 0x60, u']'})) &&
        (10 * gap < 7 * H || (gap < H && std::abs(B.top - A.top) < std::abs(B.top - sequence_mid(A)))) &&
        either(s.i + 1, u'い', u'ぃ'))
        return AB(s, u'い');
    const bool niLeft =
        like1(a) || in(a, {u'し', u'I', u'[', u'{', u'('}) || (a == u'ノ' && A.top - A.bottom >= 3 * wA);
    if (niLeft && in(b, {u'こ', u'ニ', u'二', u'='}) && 10 * W < 25 * H &&
        (!(a == u'し' && b == u'こ') || H >= 4 * gap || 4 * hA >= 10 * wA) && s.test(s.i, s.i + 1, u'に'))
        return AB(s, u'に');
    // The right-part table of kana compositions holds no records, so the next rule never holds.
    const int topAB = std::max(A.top, B.top) - A.bottom + 1;
    const bool smallTopRight = 2 * hB < hA && 2 * wB < hA &&
                               std::abs(B.top - A.top) < std::abs(B.top - sequence_mid(A)) &&
                               10 * (B.right - A.left) < 16 * topAB;
    if (a == u'な' && smallTopRight && s.strokes(s.i, s.i) <= 3) {
        int16_t ka[50];
        const int n = s.strokeKeys(s.i, ka);
        if (n >= 1 && !isSimilarLineF(s.rec, ka[n - 1], 0)) return AB(s, u'な');
    }
    if (in(a, {u'ナ', u'十'}) && b == u'パ' && 10 * (B.right - A.left) < 16 * H && 10 * gap < 2 * H &&
        s.strokes(s.i + 1, s.i + 1) == 2)
        return AB(s, u'な');
    if (in(a, {u'ナ', u'十'}) && b == u'メ' && s.C && B.left < A.right) {
        const BlockEntry& C = *s.C;
        const int H3 = std::max({A.top, B.top, C.top}) - std::min(A.bottom, B.bottom) + 1;
        if (2 * s.hC < H && 2 * s.wC < H && std::abs(C.top - A.top) < std::abs(C.top - sequence_mid(A)) &&
            10 * (C.right - A.left) < 16 * H3)
            return ABC(s, u'な');
    }
    if (in(a, {u'わ', u'ゎ'}) && smallTopRight) return AB(s, u'お');
    if (in(a, {u'こ', u'=', u'ニ', u'二'}) && in(b, {u'し', u'レ'}) && B.left < A.right &&
        10 * (B.right - A.left) < 16 * H)
        return AB(s, u'も');
    if (a == u'ナ' && in(b, {u'こ', u'ニ', u'二', u'='}) && B.left < A.right &&
        10 * (B.right - A.left) < 14 * H && s.test(s.i, s.i + 2, u'た'))
        return AB(s, u'た');
    if ((in(a, {u'カ', u'刀', u'力'}) || ((likeP(a) || a == u'D') && !isEng(p))) &&
        std::abs(B.bottom - sequence_mid(A)) < std::abs(A.bottom - B.bottom) && 10 * W < 16 * H &&
        s.test(s.i, s.i + 1, u'か'))
        return AB(s, u'か');
    if (in(a, {u'カ', u'力'}) && b == u'ド' && 10 * gap < 4 * H && 10 * W < 18 * H &&
        s.strokes(s.i + 1, s.i + 1) == 3 && s.test(s.i, s.i + 1, u'が'))
        return AB(s, u'が');
    if (in(a, {u'カ', u'力'}) && (like1(b) || in(b, {u')', u'I', u'\\', 0x60, u'i', u']'})) && s.C) {
        const BlockEntry& C = *s.C;
        const int H3 = std::max({A.top, B.top, C.top}) - std::min(A.bottom, B.bottom) + 1;
        if (2 * s.hC < hA && std::abs(C.top - A.top) < std::abs(C.top - sequence_mid(A)) &&
            10 * gap < 4 * H3 && 10 * s.gapBC < 3 * H3 && 10 * (C.right - A.left + 1) < 18 * H3 &&
            s.test(s.i, s.i + 2, u'が'))
            return ABC(s, u'が');
    }
    if (a == u'廴' && in(b, {u'-', u'ー', u'一'}) && A.right >= B.left && A.bottom + hA / 3 < B.bottom &&
        10 * (std::max(A.right, B.right) - A.left + 1) < 14 * H && s.test(s.i, s.i + 1, u'よ'))
        return AB(s, 0);
    return kNone;
}

// Rules 62 to 78.
Merge last_rules(Seq& s) {
    const uint16_t a = s.a, b = s.b, c = s.c, p = s.p;
    const BlockEntry& A = *s.A;
    const int W = s.W, H = s.H, gap = s.gap, hA = s.hA, hB = s.hB, wA = s.wA, wB = s.wB, S = s.S;
    const int hP = s.hP, gapPA = s.gapPA;
    if (s.B) {
        const BlockEntry& B = *s.B;
        // Two bars after kana, the second longer and lower, are り or リ.
        if (like1(a) && like1(b) && hiraOrKata(p) && A.top < B.top && B.bottom < A.bottom && 2 * gap < hB &&
            10 * W < 7 * hB && (s.test(s.i, s.i + 1, u'り') || s.test(s.i, s.i + 1, u'リ')))
            return AB(s, 0);
        // A stroke before % can be 以; a slash or 1 over a 7 is one 7.
        if (b == u'%' && s.test(s.i, s.i + 1, u'以')) return AB(s, u'以');
        if ((a == u'/' || like1(a)) && b == u'7' && B.top + B.bottom < 2 * A.bottom && 10 * W < 8 * H &&
            s.test(s.i, s.i + 1, u'7'))
            return AB(s, u'7');
        // Two opening or two closing brackets together beside Chinese text are 《 or 》.
        const auto open = {u'(', u'<', u'{'};
        const auto close = {u')', u'>', u'}'};
        if (in(a, open) && in(b, open) && 10 * (B.right - A.left) < 14 * H && 4 * gap < H && isChinese(c) &&
            !isNum(p))
            return AB(s, u'《');
        if (in(a, close) && in(b, close) && isChinese(p) && !isNum(c)) return AB(s, u'》');
    }
    // An opening bracket touching the Chinese character before it, below its top, is one of its strokes; so
    // are brackets, 亻 and ticks touching or tall beside a Chinese character after them.
    if (in(a, {u'(', u'<', u'{'}) && s.P && isChinese(p) && s.P->right >= A.left && A.top < s.P->top)
        return PA(s, 0);
    if (s.B) {
        const BlockEntry& B = *s.B;
        if (a == u'(' && isChinese(b) && isSymbol(c) && 4 * gap < hB && s.pAbsentOrFar()) return AB(s, 0);
        if (like1(a) && in(b, {u'(', u'<'}) && (s.rec.recogType & (HWR_TYPE_LOWER | HWR_TYPE_UPPER)) &&
            B.top < A.top && (isEng(p) || isEng(c)) && 10 * W < 12 * H &&
            (s.test(s.i, s.i + 1, u'k') || s.test(s.i, s.i + 1, u'K')))
            return AB(s, 0);
        if (in(a, {u'{', u'}'}) && isChinese(b) && 6 * S < 10 * hA && 6 * S < 10 * hB && s.pAbsentOrFar() &&
            10 * W < 13 * H && 4 * gap < hB)
            return AB(s, 0);
        if (in(a, {u'亻', u'{'}) && isChinese(b) && A.right >= B.left - 3) return AB(s, 0);
    }
    if (in(a, {u'{', u'}'}) && s.P && isChinese(p) && s.B && 2 * S < 3 * hA && 2 * S < 3 * hB &&
        (s.b == 0 || gapPA < gap) &&
        10 * (A.right - s.P->left + 1) <
            13 * (std::max(A.top, s.P->top) - std::min(A.bottom, s.P->bottom) + 1) &&
        4 * gapPA < hP)
        return PA(s, 0);
    if (s.B) {
        const BlockEntry& B = *s.B;
        if (in(a, {u'\'', u'/'}) && isChinese(b) && 2 * S < 3 * hA && 2 * S < 3 * hB && A.right >= B.left)
            return AB(s, 0);
        // Two small ticks side by side high in the line, outside numbers, are a double quote; so are two tiny
        // ones above a Chinese character.
        const std::initializer_list<char16_t> tick = {u'\'', u',', u'/', u'I', u'\\', 0x60};
        if ((like1(a) || in(a, tick)) && (like1(b) || in(b, tick)) && 3 * wA < S && 2 * hA < S &&
            3 * wB < S && 2 * hB < S && std::min(hA, hB) < 2 * overlap(A, B) &&
            (s.P == nullptr || s.P->top - hP / 3 < std::min(A.top, B.top)) &&
            (s.C == nullptr || s.C->top - s.hC / 3 < std::min(A.top, B.top)) &&
            isSimilarNum(s.rec, s.i - 1, p, 0) == 0 && isSimilarNum(s.rec, s.i + 1, b, 0) == 0)
            return AB(s, u'"');
        if (s.C && isChinese(c) && 2 * hA < S && 2 * wA < S && 2 * hB < S && 2 * wB < S && 2 * W < S &&
            10 * overlap(A, B) >= 4 * std::min(hA, hB) && S < 2 * s.hC &&
            s.C->top + s.C->bottom < 2 * std::min(A.bottom, B.bottom))
            return AB(s, u'"');
    }
    // A backslash close after a slash, or touching its neighbour, finishes it; a small ( or backslash low
    // after a Chinese character is its stroke.
    if (a == u'\\' && s.P) {
        if (p == u'/' && hA < 2 * overlap(*s.P, A) && 4 * gapPA < A.right - s.P->left) return PA(s, 0);
        if (gapPA <= 5) return PA(s, 0);
    }
    if (in(a, {u'(', u'\\'}) && s.P && isChinese(p) && 2 * wA < S && 2 * hA < S && 4 * gapPA < hP &&
        s.P->top + s.P->bottom < 2 * A.bottom)
        return PA(s, 0);
    return kNone;
}

Merge vertical_rule(LineParam& rec, int i, bool* again) {
    const int count = path_count(rec);
    if (uint16_t whole = 0; isRadMergePairVer(rec, i, 0, &whole)) return {i, i + 1, whole};
    const BlockEntry& A = pos_entry(rec, i);
    const BlockEntry& B = pos_entry(rec, i + 1);
    const uint16_t a = pos_code(rec, i), b = pos_code(rec, i + 1),
                   c = i + 2 < count ? pos_code(rec, i + 2) : 0;
    const int W = B.right - A.left + 1;
    const int H = std::max(A.top, B.top) - std::min(A.bottom, B.bottom) + 1;
    const int gap = B.left - A.right;
    const int hA = box_h(A), hB = box_h(B), wA = box_w(A);
    const auto test = [&](int last, uint16_t code) { return MergeBlockTest(rec, i, last, code) >= 0; };
    if (W == 0 || H == 0) return kNone;
    const bool dash = in(a, {u'-', u'一'});
    const bool stacked = A.top < B.top && B.bottom < A.bottom && 10 * hA < 7 * hB;
    if (dash && in(b, {u'-', u'一'}) && 10 * W < 8 * H && stacked && test(i + 1, u'二')) return {i, i + 1, 0};
    if (((dash && b == u'二') || (a == u'二' && in(b, {u'-', u'一'}))) && 10 * W < 12 * H && stacked &&
        3 * gap < W && test(i + 1, u'三'))
        return {i, i + 1, 0};
    if (a == u'十' && b == u'一' && 10 * W < 14 * H && 4 * gap < std::max(W, H) &&
        (test(i + 1, u'士') || test(i + 1, u'土'))) {
        *again = true;
        return {i, i + 1, 0};
    }
    if (in(a, {u'口', u'日', u'曰'}) && b == u'疋' && 10 * W < 18 * H && 4 * gap < W && test(i + 1, u'是'))
        return {i, i + 1, 0};
    if (a == u'中' && in(b, {u'-', u'一'}) && c == u'貝') {
        const BlockEntry& C = pos_entry(rec, i + 2);
        const int W3 = C.right - A.left + 1;
        if (W3 != 0 && 4 * gap < W3 && 4 * (C.left - B.right) < W3 && test(i + 2, u'貴'))
            return {i, i + 2, 0};
    }
    if ((like1(a) || in(a, {u'(', u'{'})) && in(b, {u'、', u'.', u'\\', 0x60}) &&
        A.right - A.left >= 2 * (A.top - A.bottom) + 2 && 2 * (B.right - B.left) + 2 < wA && 2 * H < W &&
        2 * gap < W && W < 2 * rec.charSize)
        return {i, i + 1, u'!'};
    return kNone;
}

}  // namespace

void MergeBySpcCodeSeqHor(LineParam& rec) {
    if (path_count(rec) < 2) return;
    for (int i = 0; i < path_count(rec) - 1;) {
        Seq s(rec, i);
        Merge m = first_rules(s);
        if (m.first < 0) m = middle_rules(s);
        if (m.first < 0) m = last_rules(s);
        if (m.first < 0 || MergeBlock(rec, m.first, m.last, m.code) < 0) {
            ++i;
            continue;
        }
        if (m.first == i) ++i;
    }
}

void MergeBySpcCodeSeqVer(LineParam& rec) {
    if (path_count(rec) < 2) return;
    for (int i = 0; i < path_count(rec) - 1;) {
        bool again = false;
        const Merge m = vertical_rule(rec, i, &again);
        if (m.first >= 0 && MergeBlock(rec, m.first, m.last, m.code) >= 0 && again) continue;
        ++i;
    }
}

void MergeBySpcCodeSeq(LineParam& rec) {
    if (line_is_vertical(rec))
        MergeBySpcCodeSeqVer(rec);
    else
        MergeBySpcCodeSeqHor(rec);
}

int isKana(uint16_t code) {
    return hiraOrKata(code) ? 1 : 0;
}

HWR_NAMESPACE_END

// Relation costs between neighbouring characters of a partial DP path: phrase bonuses, and penalties for
// pairs that look like one character cut in two, stranded letters and unlikely symbol pairs; with the
// small shared tests of digits, ignorable strokes and phrases.
#include <algorithm>
#include <cstdlib>

#include "compositions.h"
#include "segment.h"

HWR_NAMESPACE_BEGIN
namespace {

// "0oO○1lzZ2gqLFU了勹屮凵七一亻ク"
constexpr uint16_t kConfusion[] = {0x30,   0x6F,   0x4F,   0x25CB, 0x31,   0x6C,   0x7A,   0x5A,
                                   0x32,   0x67,   0x71,   0x4C,   0x46,   0x55,   0x4E86, 0x52F9,
                                   0x5C6E, 0x51F5, 0x4E03, 0x4E00, 0x4EBB, 0x30AF, 0};
constexpr uint16_t kDigitLike[] = {0x27,   0x28,   0x29,   0x2C,   0x2D,   0x2F,   0x4C,
                                   0x71,   0x30AF, 0x30EF, 0x4E00, 0x4E59, 0x4E86, 0x4EBB,
                                   0x51F5, 0x52F9, 0x5315, 0x5C6E, 0x6597, 0};
constexpr uint16_t kAfterNumber[] = {0x46, 0x4E4B, 0x53F7, 0x5DF7, 0x5F04, 0x6A13, 0x6BB5, 0x865F, 0};

bool listed(const uint16_t* list, uint16_t c) {
    for (; *list; ++list)
        if (*list == c) return true;
    return false;
}

bool relation_one_shape(uint16_t c) {
    return isSameShape(c, '1') == 1;
}

bool opening(uint16_t c) {
    return c == '(' || c == '<' || c == '{';
}
bool closing(uint16_t c) {
    return c == ')' || c == '>' || c == '}';
}

struct Piece {
    const BlockEntry* e = nullptr;
    int index = -1;
    uint16_t c = 0;
    int w = 0, h = 0, first = 0, length = 0;
    int top() const { return e->top; }
    int bottom() const { return e->bottom; }
    int left() const { return e->left; }
    int right() const { return e->right; }
};

Piece piece(LineParam& rec, int index) {
    Piece p;
    p.index = index;
    p.e = &entry_at(rec, index);
    p.c = p.e->candCount ? p.e->candCode[0] : 0;
    p.w = p.e->right - p.e->left + 1;
    p.h = p.e->top - p.e->bottom + 1;
    p.first = index % kMaxBlocks;
    p.length = index / kMaxBlocks + 1;
    return p;
}

int phrase_set_lookup(const LineParam& rec, const uint16_t* codes) {
    const int pt = rec.pageType;
    if (kEnglishBuild) {
        if (pt >= 1 && pt <= 4) return isPhrase(rec.handle, pt, codes);
        if (pt == 0) return isPhrase(rec.handle, 1, codes) || isPhrase(rec.handle, 2, codes);
        return 0;
    }
    if (pt > 4) return 0;
    if (pt == 3 || pt == 4) return isPhrase(rec.handle, pt, codes);
    switch (engine(rec).modeClass) {
        case 0:
            return isPhrase(rec.handle, 1, codes);
        case 1:
        case 4:
            return isPhrase(rec.handle, 2, codes);
        default:
            return isPhrase(rec.handle, 1, codes) || isPhrase(rec.handle, 2, codes);
    }
}

int composition_rule(LineParam& rec, const Piece& X, const Piece& Y, int gapY, bool vertical) {
    const int len = X.length + Y.length;
    if (len > 4) return 0;
    const BlockEntry& M = rec.blocks[len - 1][X.first];
    const int hM = M.top - M.bottom + 1;
    if (M.candCount == 0 || M.candCode[0] < 0x4E00 || !(4 * gapY < hM)) return 0;
    const EngineState& st = engine(rec);
    for (int i = 0; i < 3 && i < X.e->candCount && X.e->candScore[i] <= 499; ++i) {
        uint16_t xc = X.e->candCode[i];
        if (xc == 0x4E4B && X.e->top - X.e->bottom > X.e->right - X.e->left) xc = 0x8BA0;
        for (int j = 0; j < 3 && j < Y.e->candCount; ++j) {
            if (Y.e->candScore[j] > 499) return 0;
            const uint16_t yc = Y.e->candCode[j];
            if (xc >= 0x4E00 && yc >= 0x4E00 && is_composition(st, vertical, xc, yc, M.candCode[0]))
                return 150;
        }
    }
    return 0;
}

int blocks_strokes(const LineParam& rec, const Piece& p) {
    int16_t keys[50];
    return GetBlockStrokeInfo(rec, p.first, p.length, keys);
}

}  // namespace

int isMayPrevNumChiCode(uint16_t c) {
    return listed(kAfterNumber, c) ? 1 : 0;
}

int isSimilarNum(LineParam& rec, int index, uint16_t c, int mode) {
    if (c == 0) return 0;
    if ((c >= '0' && c <= '9') || isSameShape(c, 'o') || isSameShape(c, '1') || isSameShape(c, 'z')) return 1;
    if (mode != 1) return 0;
    if (listed(kDigitLike, c) || isSameShape(c, 's')) return 1;
    return isConfuseCodeL(rec, index, c) ? 1 : 0;
}

int isIgnoreChar(LineParam& rec, int index, uint16_t c) {
    return listed(kConfusion, c) || isConfuseCodeL(rec, index, c) ? 1 : 0;
}

int isPhraseLine(const LineParam& rec, const uint16_t* codes) {
    return phrase_set_lookup(rec, codes);
}

int GetPhrasePenity(int length, const int16_t* counts) {
    if (length == 2 && counts) {
        if (counts[0] > 2 || counts[1] > 2) return 0;
        if (counts[0] > 0 || counts[1] > 0) return 40;
        return 60;
    }
    return 30 * length * length;
}

int GetStrPhrasePenityLine(const LineParam& rec, const uint16_t* codes, const int16_t* counts) {
    if (rec.pageType > 4 || codes == nullptr || codes[0] == 0) return 0;
    int n = 0;
    while (codes[n] != 0)
        ++n;
    int total = 0;
    for (int pos = 0; pos < n;) {
        int found = 0;
        for (int L = 5; L >= 2 && !found; --L) {
            if (pos + L > n) continue;
            uint16_t s[6];
            for (int k = 0; k < L; ++k)
                s[k] = codes[pos + k];
            s[L] = 0;
            if (isPhraseLine(rec, s)) found = L;
        }
        if (found) {
            total += GetPhrasePenity(found, counts ? counts + pos : nullptr);
            pos += found;
        } else {
            ++pos;
        }
    }
    return total;
}

int isPhrasePart(LineParam& rec, int pos) {
    const LinePath& path = rec.linePath[0];
    const int count = path.count;
    for (int L = 2; L <= 5; ++L) {
        const int lo = std::max(0, pos - (L - 2));
        const int hi = std::min(count - 1, pos + 1 + (L - 2));
        if (hi - lo + 1 < L) return 0;
        for (int s = lo; s + L - 1 <= hi; ++s) {
            uint16_t codes[6];
            for (int k = 0; k < L; ++k) {
                const BlockEntry& e = entry_at(rec, path.indices[s + k]);
                codes[k] = e.candCode[path.choices[s + k] & 0xFF];
            }
            codes[L] = 0;
            if (isPhraseLine(rec, codes)) return 1;
        }
    }
    return 0;
}

int GetRelationCostLine(LineParam& rec, const int16_t* indices, int n) {
    if (n < 2) return 0;
    const Piece Y = piece(rec, indices[n - 1]);
    const Piece X = piece(rec, indices[n - 2]);
    const bool hasZ = n >= 3;
    const Piece Z = hasZ ? piece(rec, indices[n - 3]) : Piece{};
    if (X.e->candCount == 0 || Y.e->candCount == 0 || Y.right() < X.left()) return 0;
    const int S = rec.charSize;
    const int gapY = Y.left() - X.right();
    const int gapX = hasZ ? X.left() - Z.right() : 0;
    const int unionH = std::max(X.top(), Y.top()) - std::min(X.bottom(), Y.bottom()) + 1;
    const int unionW = Y.right() - X.left() + 1;
    const int midY = (Y.top() + Y.bottom()) / 2, midX = (X.top() + X.bottom()) / 2;
    const uint16_t cX = X.c, cY = Y.c, cZ = hasZ ? Z.c : 0;
    const bool vertical = line_is_vertical(rec);
    const bool japanese = rec.pageType == 3;

    // Chinese characters level with each other that close a phrase of the window earn a bonus, the larger the
    // longer the phrase.
    int B = 0;
    if (cX >= 0x4E00 && cY >= 0x4E00 &&
        2 * (std::min(X.top(), Y.top()) - std::max(X.bottom(), Y.bottom())) > std::min(X.h, Y.h)) {
        for (int k = 0; k <= n - 2; ++k) {
            uint16_t codes[6];
            for (int i = k; i < n; ++i)
                codes[i - k] = piece(rec, indices[i]).c;
            codes[n - k] = 0;
            if (isPhraseLine(rec, codes)) {
                const int L = n - k;
                B = L == 2 ? -75 : -150 * (L - 1);
                break;
            }
        }
    }

    // In a column neighbours stack, so only the phrase bonus, the composition test and the tests of pieces
    // too small to stand alone apply there.
    if (vertical) {
        if (B != 0) return B;
        if (int c = composition_rule(rec, X, Y, gapY, true)) return c;
        if (isChinese(cY) && X.right() >= Y.left() && 2 * Y.h < S) return 150;
        if (isChinese(cX) && X.right() >= Y.left() && 2 * X.h < S) return 150;
        if (isChinese(cX) && isChinese(cY) && 2 * X.h < Y.h && 2 * X.h < S && blocks_strokes(rec, X) > 2)
            return 150;
        return 0;
    }

    // Two symbols in a row are unlikely in Chinese or general text; brackets of one kind, corner quotes,
    // circles and doubled dots or backslashes are common and stay free.
    int charge = 0;
    if (isSymbol(cX) && isSymbol(cY) && (rec.recogType & (HWR_TYPE_CHINESE | HWR_TYPE_GENERAL)) &&
        !(cX == '.' && cY == '.') && !(cX == '\\' && cY == '\\')) {
        const bool free = cY == u'「' || cY == u'」' || (opening(cX) && opening(cY)) ||
                          (closing(cX) && closing(cY)) || cX == u'○' || cX == u'」' || cY == u'○';
        if (!free) charge = 300;
    }
    // Double quotes sit high: a tall one reaching below the middle of its neighbour is two strokes of a
    // character.
    if (charge == 0 && cY == '"' && 2 * Y.h > S && 2 * Y.bottom() < X.top() + X.bottom()) charge = 300;
    if (charge == 0 && cX == '"' && 2 * X.h > S &&
        (2 * X.bottom() < Y.top() + Y.bottom() || (hasZ && 2 * X.bottom() < Z.top() + Z.bottom())))
        return 300;
    if (B != 0 || charge != 0) return B + charge;

    // Between the last two or three characters.
    // A letter between a symbol and a Chinese character is more likely a piece of the Chinese one; I counts
    // only when slim, T only when tall or standing on the character's baseline. Two full-size digit-like
    // codes are a number and stay.
    if (hasZ && isSymbol(cZ) && isEng(cX) && isChinese(cY) && !isIgnoreChar(rec, Y.index, cY) &&
        !(isSimilarNum(rec, Z.index, cZ, 1) && isSimilarNum(rec, X.index, cX, 1) && 3 * Z.h > S &&
          3 * X.h > S)) {
        if (cX == 'I') {
            if (X.h >= 2 * X.w) return 150;
        } else if (cX == 'T') {
            if (2 * X.h >= S || std::abs(X.bottom() - midY) >= std::abs(X.bottom() - Y.bottom())) return 150;
        } else {
            return 150;
        }
    }
    // Likewise a letter between a Chinese character and a symbol (an h on a Japanese page excepted).
    if (hasZ && isChinese(cZ) && !isIgnoreChar(rec, Z.index, cZ) && isEng(cX) && isSymbol(cY) &&
        !(isSimilarNum(rec, X.index, cX, 1) && isSimilarNum(rec, Y.index, cY, 1) && 3 * X.h > S &&
          3 * Y.h > S) &&
        !(japanese && cX == 'h'))
        return 150;
    // A short t close before a Chinese character is more likely its radical than a letter.
    if (cX == 't' && isChinese(cY) && !isEng(cZ) && 10 * X.h < 8 * Y.h && 4 * gapY < Y.h) return 300;
    // ↓ or 七, short and close before a Chinese character with the pair no wider than one character, is its
    // left part.
    if ((cX == u'↓' || cX == u'七') && isChinese(cY) && 4 * gapY < Y.h && 10 * X.h < 7 * Y.h &&
        10 * unionW < 16 * unionH)
        return 150;
    // ナ with こ, ニ or 二 tucked in under its right side is た cut in two.
    if (cX == u'ナ' && (cY == u'こ' || cY == u'ニ' || cY == u'二') && Y.top() < X.top() &&
        Y.left() < X.right() && 4 * std::abs(gapY) > Y.w)
        return 150;
    // A tall 1-like stroke close before a Chinese character, the pair about one character wide, is its left
    // stroke.
    if ((relation_one_shape(cX) || cX == 'I') && 2 * X.h > S && isChinese(cY) && (!hasZ || isChinese(cZ)) &&
        8 * gapY < unionH && 10 * unionW < 12 * unionH &&
        (10 * X.h >= 6 * S || 2 * X.top() >= Y.top() + Y.bottom()))
        return 150;

    // A left and a right part that compose the merged block's code are one character.
    if (int c = composition_rule(rec, X, Y, gapY, false)) return c;

    const bool chX = isChinese(cX), chY = isChinese(cY);
    const bool touch = X.right() >= Y.left();
    auto notOneTwo = [](uint16_t c) { return c != u'一' && c != u'二'; };
    // 」 stands on the baseline; one whose bottom is well above its neighbour's is a stroke.
    if (cY == u'」' && Y.bottom() > X.bottom() + X.h / 4) return 300;
    // A backslash in the upper half beside a full-size Chinese character is one of its strokes.
    if (chX && cY == '\\' && 2 * X.h > S && 2 * Y.bottom() > X.top() + X.bottom()) return 150;
    if (chY && cX == '\\' && 2 * Y.h > S && 2 * X.bottom() > Y.top() + Y.bottom()) return 150;
    // A small 1-like stroke at the middle height of a Chinese character, after or before it, is one of its
    // strokes; before a character that can be a digit or that follows numbers it may be the digit 1.
    if (chX && relation_one_shape(cY) && 2 * Y.h < X.h && 2 * Y.h < S && Y.top() < X.top() &&
        std::abs(Y.bottom() - midX) < std::abs(Y.bottom() - X.bottom()))
        return 150;
    if (chY && relation_one_shape(cX) && 2 * X.h < Y.h && !isSimilarNum(rec, Y.index, cY, 1) &&
        !isMayPrevNumChiCode(cY) && X.top() < Y.top() &&
        std::abs(X.bottom() - midY) < std::abs(X.bottom() - Y.bottom()))
        return 150;
    // A very narrow Chinese piece beside another, the pair about one character wide, is a left or right part
    // (characters narrow by nature excepted).
    if (chX && chY &&
        ((10 * X.w < 3 * X.h && !in_code_list(CodeList::kVerChi, cX)) ||
         (10 * Y.w < 3 * Y.h && !in_code_list(CodeList::kVerChi, cY))) &&
        4 * gapY < unionH && 10 * unionW < 12 * unionH)
        return 150;
    // Two overlapping full-height pieces of about one height, one of them narrow, are halves of one
    // character.
    if (chX && chY && Y.left() < X.right() && 2 * X.h > S && 2 * Y.h > S &&
        ((10 * X.w < 4 * X.h && !in_code_list(CodeList::kVerChi, cX)) ||
         (10 * Y.w < 4 * Y.h && !in_code_list(CodeList::kVerChi, cY)) || 10 * X.w < 3 * S ||
         10 * Y.w < 3 * S) &&
        3 * std::min(X.h, Y.h) > 2 * std::max(X.h, Y.h))
        return 150;
    // A small piece touching a Chinese character at its middle height is part of it.
    if (chY && notOneTwo(cX) && touch && 2 * X.w < Y.h && 2 * X.h < Y.h && X.top() < Y.top() &&
        std::abs(X.bottom() - midY) < std::abs(X.bottom() - Y.bottom()))
        return 150;
    // A 1-like stroke touching a Chinese character and reaching into its upper half is its right stroke.
    if (chX && relation_one_shape(cY) && touch && 2 * Y.top() > X.top() + X.bottom()) return 150;
    // A Chinese code on a touching piece under half the line's size is a fragment (一 and 二 are small by
    // nature).
    if (chY && notOneTwo(cY) && touch && 2 * Y.h < S) return 150;
    if (chX && notOneTwo(cX) && touch && 2 * X.h < S) return 150;
    // A small Chinese piece close before a larger one, the pair about one character wide, is its left part.
    if (chX && notOneTwo(cX) && 2 * X.h < S && 2 * X.h < Y.h && 5 * gapY < Y.h && 10 * unionW < 12 * unionH)
        return 150;
    // A digit touching a Chinese character is one of its strokes, unless the character is one that follows
    // numbers (号, 樓, 段, ...).
    if (isNum(cX) && chY && !isMayPrevNumChiCode(cY) && touch) return 150;
    // < or a short L touching a Chinese character is its closing stroke.
    if (chX && touch && (cY == '<' || (cY == 'L' && 2 * Y.h < X.h))) return 150;
    // A semicolon taller than the full-size character close after it is its water radical.
    if (cX == ';' && chY && 2 * Y.h > S && X.h > Y.h && 4 * gapY < X.h) return 150;
    // A small piece of several strokes beside a larger character is a part of it.
    if (chX && chY && 2 * X.h < Y.h && 2 * X.h < S && blocks_strokes(rec, X) > 2) return 150;
    if (chX && chY && 2 * Y.h < X.h && 2 * Y.h < S && blocks_strokes(rec, Y) > 2) return 150;

    // Three characters: a letter or a narrow piece between Chinese characters.
    if (!hasZ) return 0;
    if (!((chY || isSymbol(cY)) && (isChinese(cZ) || cZ == 0x7B))) return 0;
    const bool stranded = ((isEng(cX) && !(isSameShape(cX, 'o') && 2 * X.h < S)) ||
                           (cX == '1' && (10 * X.h >= 6 * S || 2 * X.top() >= Z.top() + Z.bottom()))) &&
                          cX != 'J' && !(cX == 'T' && 2 * X.bottom() > Y.top() + Y.bottom());
    // A Latin letter or a tall 1 between Chinese characters belongs to the neighbour it nearly touches when
    // it is far from the other (J, and a T above the middle, are read as letters).
    if (stranded) {
        const bool apart = (2 * gapX < gapY && 4 * gapX < Z.h && 4 * gapY > X.h) ||
                           (2 * gapY < gapX && 4 * gapY < Y.h && 4 * gapX > X.h);
        return apart ? 150 : 0;
    }
    if (chX && chY) {
        // A narrow piece much nearer the next character than the previous one is its left part; so is a much
        // shorter piece, unless it is 丁, 十 or 厂 at the next character's middle height.
        auto narrow = [](const Piece& p) { return p.c == u'し' ? 10 * p.w <= 3 * p.h : 2 * p.w < p.h; };
        if ((narrow(X) || narrow(Y)) && 2 * gapY < gapX && 4 * gapY < Y.h && 4 * gapX > X.h) return 150;
        if (10 * X.h < 6 * Y.h) {
            if ((cX == u'丁' || cX == u'十' || cX == u'厂') &&
                std::abs(X.bottom() - midY) < std::abs(X.bottom() - Y.bottom()))
                return 0;
            if (10 * unionW < 18 * unionH && 2 * gapY < gapX && 10 * gapY < Y.h && 4 * gapX > X.h) return 150;
        }
    }
    return 0;
}

HWR_NAMESPACE_END

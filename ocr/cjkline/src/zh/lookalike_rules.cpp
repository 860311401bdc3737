// Look-alike characters of a Chinese path settled by their neighbours and their boxes: corner brackets
// against J and r, quotes against commas, dashes against 一, hanzi pairs that differ by a stroke, and the
// sentence marks that Chinese prose sets full width.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ocrcjkline/cocr_line.h"

namespace ocr {

namespace {

constexpr EngineCharCode kLastSingleByte = 255;  // codes 1 to this are single-byte characters
// Pixels of the page image, along the line.
constexpr int kMaxHyphenPx = 29;     // a short 一 after a single-byte character up to this long is a hyphen
constexpr int kMinLongTildePx = 31;  // a tilde this long or longer beside hanzi is 一
// Percent of a full-width cell's room (a hanzi's width and two gaps between hanzi): a mark between two
// characters with at least this much room between their inks fills a full-width cell (an ASCII mark and a
// space in a face of proportional Latin leave 65 to 80 percent).
constexpr int kFullCellRoomPercent = 88;

struct ZhLookalikeWalk {
    CocrLineContext* c;
    int i;
    EngineCharCode P, N;
    int* Q;

    SegmentCell& cell() const { return PathCell(c, i); }
    PackedRect box(int e) const { return c->cells[c->path[e]].box; }
    void become(EngineCharCode code) const { c->build->candListInsert(&cell().cand, code, 0); }
    void takeSecond() const {
        const CharCandidates& cand = cell().cand;
        if (cand.count > 1 && cand.codes[1] != 0) become(cand.codes[1]);
    }
    EngineCharCode code(unsigned big5, unsigned gb) const { return ByScript(c, big5, gb); }
    bool among(EngineCharCode code, int from, int to) const {
        const CharCandidates& cand = cell().cand;
        for (int k = from; k <= to && k < cand.count; ++k)
            if (cand.codes[k] == code) return true;
        return false;
    }
};

bool Letter(EngineCharCode code) {
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}
bool ZhLookalikeSingleByte(EngineCharCode code) {
    return code >= 1 && code <= kLastSingleByte;
}

// The entry whose box the marks are measured against: the previous one, else the next one.
int Reference(const ZhLookalikeWalk& w) {
    if (w.P != 0) return w.i - 1;
    if (w.N != 0) return w.i + 1;
    return -1;
}

// The median gap between the inks of neighbouring hanzi of the line, 0 when no two hanzi neighbour.
int HanziGap(const CocrLineContext* c) {
    std::vector<int> gaps;
    for (int e = 0; e + 1 < c->pathLength; ++e)
        if (IsDoubleByte(PathCode(c, e)) && IsDoubleByte(PathCode(c, e + 1)))
            gaps.push_back(
                std::max(0, c->cells[c->path[e + 1]].box.left - c->cells[c->path[e]].box.right - 1));
    if (gaps.empty()) return 0;
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    return gaps[gaps.size() / 2];
}

// One entry as the rules read it: the script, its best code, its box, its neighbours and the line's measures.
// Each group of rules returns true when the entry holds one of its characters (and so is decided).
struct ZhLookalikeEntry {
    const ZhLookalikeWalk& w;
    bool turned;
    CocrLineContext* c = w.c;
    bool trad = c->simplified == 0;
    EngineCharCode code = w.cell().cand.codes[0];
    PackedRect b = w.cell().box;
    int width = BoxWidth(b), height = BoxHeight(b);
    int size = static_cast<int>(c->charSize);
    int last = c->pathLength - 1;
    EngineCharCode P = w.P, N = w.N;

    // Corner brackets against r and J, the brackets that open and close, and vertical corner brackets
    // on a line that is not turned.
    bool cornerBrackets() const {
        // An r before hanzi (after hanzi, a comma, a colon or nothing), or one sitting high beside a next
        // character at least as tall, is the opening corner bracket 「.
        if (trad && code == 'r') {
            if ((P == 0 || P == ',' || P == ':' || IsDoubleByte(P)) && IsDoubleByte(N)) {
                w.become(Dbcs(0xA175));
                *w.Q = w.i;
            } else if (c->hanziHeight != 0 && w.i < last) {
                const PackedRect n = w.box(w.i + 1);
                if (n.top < b.top && BoxHeight(n) >= height && n.bottom < b.bottom - 5 &&
                    (b.top >= n.top + 5 || (N != 'g' && N != 'p' && N != 'q' && N != 'y'))) {
                    w.become(Dbcs(0xA175));
                    *w.Q = w.i;
                }
            }
            return true;
        }
        // A J between hanzi or sentence marks, one that closes an open 「, or one hanging low beside the
        // character before, is the closing corner bracket 」.
        if (trad && code == 'J') {
            if ((IsDoubleByte(P) || P == '!' || P == ',' || P == '?') &&
                (IsDoubleByte(N) || N == 0 || N == '`')) {
                w.become(Dbcs(0xA176));
                *w.Q = -1;
                return true;
            }
            if (*w.Q >= 0) {
                const EngineCharCode after = w.i + 2 <= last ? PathCode(c, w.i + 2) : 0;
                if (IsDoubleByte(N) ||
                    ((N == ',' || N == '.' || N == '?') && (w.i + 2 > last || IsDoubleByte(after)))) {
                    w.become(Dbcs(0xA176));
                    *w.Q = -1;
                    return true;
                }
            }
            if (c->hanziHeight != 0 && w.i > 0) {
                const PackedRect p = w.box(w.i - 1);
                if (b.bottom < p.bottom &&
                    (3 * height < 2 * size || (BoxHeight(p) >= height && p.bottom > b.bottom + 5))) {
                    w.become(Dbcs(0xA176));
                    *w.Q = -1;
                }
            }
            return true;
        }
        // Corner brackets read as such open and close the bracket the J rule looks for.
        if (trad && code == Dbcs(0xA175)) {
            *w.Q = w.i;
            return true;
        }
        if (trad && code == Dbcs(0xA176)) {
            *w.Q = -1;
            return true;
        }
        // Vertical corner brackets on a line that is not turned are the stroke 一.
        if (trad && (code == Dbcs(0xA177) || code == Dbcs(0xA178))) {
            if (!turned) w.become(Dbcs(0xA440));
            return true;
        }
        return false;
    }

    // Primes, apostrophes and commas told apart by their height beside the neighbour.
    bool marksByHeight() const {
        const int ref = Reference(w);
        auto nearerTop = [&]() {
            const PackedRect r = w.box(ref);
            const int middle2 = r.top + r.bottom;
            return std::abs(2 * b.top - 2 * r.top) < std::abs(2 * b.top - middle2);
        };
        // A prime whose top lies nearer the neighbour's middle than its top is the closing double bracket 』.
        if (trad && code == Dbcs(0xA1AC)) {
            if (ref >= 0) {
                const PackedRect r = w.box(ref);
                if (std::abs(2 * b.top - 2 * r.top) > std::abs(2 * b.top - (r.top + r.bottom)))
                    w.become(Dbcs(0xA17A));
            }
            return true;
        }
        // Apostrophes, commas and their full-width forms go by height: level with the neighbour's top an
        // apostrophe, else a comma.
        if (code == '\'' || code == ',' || (trad && (code == Dbcs(0xA1A6) || code == Dbcs(0xA141))) ||
            (!trad && code == Dbcs(0xA1AF))) {
            if (ref >= 0) w.become(nearerTop() ? '\'' : ',');
            return true;
        }
        return false;
    }

    // Latin letters and marks that are hanzi or other marks by their shape or neighbours.
    bool lettersAndMarks() const {
        // An I wider than four fifths of its height is 工 when that is among the candidates.
        if (code == 'I') {
            if ((!turned && 5 * width > 4 * height) || (turned && 5 * height > 4 * width)) {
                const EngineCharCode gong = w.code(0xA475, 0xB9A4);
                if (w.among(gong, 0, kMaxCandidates - 1)) w.become(gong);
            }
            return true;
        }
        // A caret under half the character size is the full stop 。.
        if (!trad && code == '^') {
            if (2 * height < size) w.become(Dbcs(0xA1A3));
            return true;
        }
        // An F with no single-byte neighbour is 下.
        if (!trad && code == 'F') {
            if (!ZhLookalikeSingleByte(P) && !ZhLookalikeSingleByte(N)) w.become(Dbcs(0xCFC2));
            return true;
        }
        // An enumeration comma beside a full stop is a full stop too.
        if (code == w.code(0xA142, 0xA1A2)) {
            if (N == '.' || P == '.') w.become('.');
            return true;
        }
        // An h less than 1.2 times as tall as wide is 為.
        if (trad && code == 'h') {
            if (10 * height < 12 * width) w.become(Dbcs(0xACB0));
            return true;
        }
        // 八 beside a Latin letter on a horizontal left-to-right line is an A.
        if (trad && code == Dbcs(0xA44B)) {
            if (c->readingDirection == 0 && c->orientation == 0 && (Letter(P) || Letter(N))) w.become('A');
            return true;
        }
        return false;
    }

    // Hanzi pairs that differ by a stroke, settled by the character before or after.
    bool hanziByNeighbours() const {
        // 问 after 时 or 空, or before 匠, is 间.
        if (!trad && code == Dbcs(0xCECA)) {
            if (P == Dbcs(0xCAB1) || P == Dbcs(0xBFD5) || N == Dbcs(0xBDB3)) w.become(Dbcs(0xBCE4));
            return true;
        }
        // Angle brackets 〈 〉 give way to their second candidate.
        if (trad && (code == Dbcs(0xA171) || code == Dbcs(0xA172))) {
            w.takeSecond();
            return true;
        }
        // 問 after 空 or 時, or before 接, is 間.
        if (trad && code == Dbcs(0xB0DD)) {
            if (P == Dbcs(0xAAC5) || P == Dbcs(0xAEC9) || N == Dbcs(0xB1B5)) w.become(Dbcs(0xB6A1));
            return true;
        }
        // 間 (间) before 題 (题) is 問 (问).
        if (code == w.code(0xB6A1, 0xBCE4)) {
            if (N == w.code(0xC344, 0xCCE2)) w.become(w.code(0xB0DD, 0xCECA));
            return true;
        }
        // 入 before 員 or 员 is 人.
        if (code == w.code(0xA44A, 0xC8EB)) {
            if (N == w.code(0xADFB, 0xD4B1)) w.become(w.code(0xA448, 0xC8CB));
            return true;
        }
        // 申 with 中 among its next four candidates is 中 (a Kai hand draws 中's box tall enough to pass for
        // 申) unless it begins 申請, 申報, 申明, 申訴, 申辦, 申領, 申購, 申論, 申述, 申斥 or 申冤 or ends
        // 重申 or 引申.
        if (code == w.code(0xA5D3, 0xC9EA)) {
            static const unsigned kAfter[][2] = {{0xBDD0, 0xC7EB}, {0xB3F8, 0xB1A8}, {0xA9FA, 0xC3F7},
                                                 {0xB644, 0xCBDF}, {0xBFEC, 0xB0EC}, {0xBBE2, 0xC1EC},
                                                 {0xC1CA, 0xB9BA}, {0xBDD7, 0xC2DB}, {0xAD7A, 0xCAF6},
                                                 {0xA5B8, 0xB3E2}, {0xADDE, 0xD4A9}};
            bool word = P == w.code(0xADAB, 0xD6D8) || P == w.code(0xA4DE, 0xD2FD);
            for (const auto& a : kAfter)
                word = word || N == w.code(a[0], a[1]);
            const EngineCharCode zhong = w.code(0xA4A4, 0xD6D0);
            if (!word && w.among(zhong, 1, 4)) w.become(zhong);
            return true;
        }
        // 曰 taller than wide along the line is 日.
        if (code == w.code(0xA4EA, 0xD4BB)) {
            if ((!turned && height > width) || (turned && width > height)) w.become(w.code(0xA4E9, 0xC8D5));
            return true;
        }
        return false;
    }

    // The sentence marks ! : ; ? beside hanzi, which the classifiers read as ASCII, are full width when they
    // fill a hanzi's cell, or stand at a line's end or start beside hanzi (Chinese prose sets them so; an
    // ASCII mark there is mostly followed by a space, which the room between the neighbours shows).
    bool sentenceMarks() const {
        static const struct {
            EngineCharCode ascii;
            unsigned big5, gb;
        } kMarks[] = {
            {'!', 0xA149, 0xA3A1}, {':', 0xA147, 0xA3BA}, {';', 0xA146, 0xA3BB}, {'?', 0xA148, 0xA3BF}};
        for (const auto& m : kMarks) {
            if (code != m.ascii) continue;
            if (turned || (!IsDoubleByte(P) && !IsDoubleByte(N))) return true;
            if (P != 0 && N != 0) {
                const int em = c->hanziWidth > 0 ? c->hanziWidth : size;
                const int room = w.box(w.i + 1).left - w.box(w.i - 1).right - 1;
                if (100 * room < kFullCellRoomPercent * (em + 2 * HanziGap(c))) return true;
            }
            w.become(w.code(m.big5, m.gb));
            return true;
        }
        return false;
    }

    // Strokes against hyphens and equals signs, poorly matched hanzi, quotes, plus signs and tildes.
    bool strokesAndRest() const {
        // 一 under one and a half times as long as thick is a second candidate; a short one after a
        // single-byte character is a hyphen.
        if (code == w.code(0xA440, 0xD2BB)) {
            if (turned) {
                if (10 * height < 15 * width) w.takeSecond();
            } else if (10 * width < 15 * height) {
                w.takeSecond();
            } else if (10 * width < 6 * c->hanziHeight && P != 0 && width <= kMaxHyphenPx &&
                       ZhLookalikeSingleByte(P)) {
                w.become('-');
            }
            return true;
        }
        // 二 under half a hanzi high is an equals sign.
        if (code == w.code(0xA447, 0xB6FE)) {
            if (!turned && 2 * height < c->hanziHeight) w.become('=');
            return true;
        }
        // A poorly matched 丫 is 了 when that is among the next four candidates.
        if (trad && code == Dbcs(0xA458)) {
            if (w.cell().cand.distances[0] > kAcceptedDistance && w.among(Dbcs(0xA446), 1, 4))
                w.become(Dbcs(0xA446));
            return true;
        }
        // 耍 is 要 unless it follows 玩, 戲 or 雜 or comes before 弄, 笑, 鬧, 賴 or 詐.
        if (trad && code == Dbcs(0xAD41)) {
            const bool play = P == Dbcs(0xAAB1) || P == Dbcs(0xC0B8) || P == Dbcs(0xC2F8);
            const bool after = N == Dbcs(0xA7CB) || N == Dbcs(0xAFBA) || N == Dbcs(0xBE78) ||
                               N == Dbcs(0xBFE0) || N == Dbcs(0xB642);
            if (!play && !after) w.become(Dbcs(0xAD6E));
            return true;
        }
        // 咋 before 日 or 天 is 昨.
        if (!trad && code == Dbcs(0xD5A6)) {
            if (N == Dbcs(0xC8D5) || N == Dbcs(0xCCEC)) w.become(Dbcs(0xD7F2));
            return true;
        }
        // The radicals 氵 and 冫 read alone are 了.
        if (!trad && (code == Dbcs(0xE3DF) || code == Dbcs(0xD9FB))) {
            w.become(Dbcs(0xC1CB));
            return true;
        }
        // A straight double quote after a non-letter and before a hanzi is the closing quote ”.
        if (!trad && code == '"') {
            if (!Letter(P) && IsDoubleByte(N)) w.become(Dbcs(0xA1B1));
            return true;
        }
        // A plus sign over four fifths of a hanzi high is 十.
        if (code == '+') {
            if (4 * std::max(c->hanziHeight, c->hanziWidth) < 5 * height) w.become(w.code(0xA451, 0xCAAE));
            return true;
        }
        // A tilde under one and a half times as long as high is a second candidate; a long one beside hanzi
        // is 一.
        if (code == '~') {
            const int along = turned ? height : width, across = turned ? width : height;
            if (10 * along < 15 * across)
                w.takeSecond();
            else if (along >= kMinLongTildePx && (IsDoubleByte(P) || IsDoubleByte(N)))
                w.become(w.code(0xA440, 0xD2BB));
        }
        return false;
    }
};

void Apply(const ZhLookalikeWalk& w, bool turned) {
    const ZhLookalikeEntry e{w, turned};
    // The groups in order; the first whose character the entry holds decides it.
    if (e.cornerBrackets() || e.marksByHeight() || e.lettersAndMarks() || e.hanziByNeighbours() ||
        e.sentenceMarks())
        return;
    e.strokesAndRest();
}

}  // namespace

void LookalikeRulesPass(CocrLineContext* c) {
    const bool turned = (c->orientation == kOrientPage &&
                         (c->readingDirection == kReadDown || c->readingDirection == kReadDownOther)) ||
                        (c->orientation == kOrientQuarter && c->readingDirection == kReadAcross);
    int pending = -1;
    EngineCharCode P = 0;
    for (int i = 0; i < c->pathLength; ++i) {
        ZhLookalikeWalk w{
            c, i, P, i + 1 < c->pathLength ? PathCode(c, i + 1) : static_cast<EngineCharCode>(0), &pending};
        if (w.cell().cand.count > 0) Apply(w, turned);
        P = PathCode(c, i);
    }
}

}  // namespace ocr

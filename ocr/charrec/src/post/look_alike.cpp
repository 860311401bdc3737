// Look-alike and letter-case correction of recognised CJK lines: the line's reference height, one fixer per
// language family, and the joining of "vv" and "rn" that segmentation split out of 'w' and 'm'.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "ocrcharrec/cocr_candidates.h"
#include "ocrcharrec/line_driver.h"
#include "ocrcharrec/post_process.h"
#include "ocrcore/char_classes.h"
#include "ocrcore/ocr_language.h"

namespace ocr {

namespace {

constexpr std::uint16_t kLookAlikes[10] = {'0', 'o', 'O', '1', 'l', 'I', '.', '/', ',', '-'};
constexpr char kCaseTwins[] = "CIJKOPSUVWXZ";

// One to ten, then the zero circle, of each code page.
constexpr std::uint16_t kNumeralsBig5[11] = {0x40A4, 0x47A4, 0x54A4, 0x7CA5, 0xADA4, 0xBBA4,
                                             0x43A4, 0x4BA4, 0x45A4, 0x51A4, 0xB3A1};
constexpr std::uint16_t kNumeralsGb[11] = {0xBBD2, 0xFEB6, 0xFDC8, 0xC4CB, 0xE5CE, 0xF9C1,
                                           0xDFC6, 0xCBB0, 0xC5BE, 0xAECA, 0xF0A1};
constexpr std::uint16_t kNumeralsSjis[11] = {0xEA88, 0xF193, 0x4F8E, 0x6C8E, 0xDC8C, 0x5A98,
                                             0xB58E, 0xAA94, 0xE38B, 0x5C8F, 0x5A81};
constexpr std::uint16_t kNumeralsKsc[11] = {0xE9EC, 0xA3EC, 0xB2DF, 0xCCDE, 0xE9E7, 0xBFD7,
                                            0xD2F6, 0xA2F8, 0xFACE, 0xA8E4, 0xDBA1};

// The fixed codes of the Chinese fixer in one code page.
struct ChineseCodes {
    std::uint16_t one, fullStop, circle, comma, rightQuote, ideoComma, ten, vRightParen, vLeftParen, grave,
        romanOne, romanFive;
};
constexpr ChineseCodes kBig5Codes{0x40A4, 0x43A1, 0xB3A1, 0x41A1, 0xA8A1, 0x42A1,
                                  0x51A4, 0x60A1, 0x5FA1, 0xABA1, 0xB9A2, 0xBDA2};
constexpr ChineseCodes kGbCodes{0xBBD2, 0xA3A1, 0xF0A1, 0xACA3, 0xB1A1, 0xA2A1,
                                0xAECA, 0xE1A6, 0xD0A1, 0xE0A3, 0xF1A2, 0xF5A2};
constexpr std::uint16_t kBig5Ke = 0xB5C6, kBig5Caret = 0x73A1, kBig5LeftCorner = 0x75A1,
                        kBig5RightCorner = 0x76A1, kBig5VLeftCorner = 0x77A1, kBig5VRightCorner = 0x78A1;
constexpr std::uint16_t kGbLe = 0xCBC1, kGbLeftQuote = 0xB0A1;

// The marks of the Japanese and Korean fixers.
struct MarkCodes {
    std::uint16_t fullStop, zero, comma, ideoComma, one;
};
constexpr MarkCodes kSjisMarks{0x4281, 0x5A81, 0x4381, 0x4181, 0xEA88};
constexpr MarkCodes kKscMarks{0xA3A1, 0xDBA1, 0xACA3, 0xA2A1, 0xE9EC};
constexpr std::uint16_t kKscVLeftParen = 0xD2A1, kKscVRightParen = 0xD3A1;

const std::uint16_t* LookAlikeNumeralsOf(int language) {
    switch (language) {
        case kOcrChineseTraditional:
            return kNumeralsBig5;
        case kOcrChineseSimplified:
            return kNumeralsGb;
        case kOcrJapanese:
            return kNumeralsSjis;
        default:
            return kNumeralsKsc;
    }
}

bool LookAlikeWide(std::uint16_t code) {
    return code >= 256;
}
bool Single(std::uint16_t code) {
    return code < 256;
}
bool Upper(std::uint16_t c) {
    return c >= 'A' && c <= 'Z';
}
bool Lower(std::uint16_t c) {
    return c >= 'a' && c <= 'z';
}
bool LookAlikeLetterOrDigit(std::uint16_t c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c);
}
bool InList(std::uint16_t c, const char* list) {
    return c != 0 && c < 128 && std::strchr(list, static_cast<char>(c)) != nullptr;
}
bool IsCaseTwin(std::uint16_t c) {
    return (Upper(c) && InList(c, kCaseTwins)) ||
           (Lower(c) && InList(static_cast<std::uint16_t>(c - 32), kCaseTwins));
}
bool IsLookAlike(std::uint16_t c) {
    return std::find(std::begin(kLookAlikes), std::end(kLookAlikes), c) != std::end(kLookAlikes);
}

std::uint16_t LookAlikeCode(const OcrNode* node) {
    return node != nullptr ? node->cand.codes[0] : 0;
}
int LookAlikeHeight(const OcrNode* node, const PostPassBuild& build) {
    return PostPassSpan(build, node->box) + 1;
}
int LookAlikeWidth(const OcrNode* node) {
    return node->box.right - node->box.left + 1;
}
bool LatinInserted(const OcrNode* node) {
    return NodeSizeOrientWord(node) == 69;
}

// What every rule of one character sees.
struct Site {
    const PostPassBuild* build;
    OcrNode* x;
    int w, h;
    std::uint16_t code, p, n;
    bool tall, vertical;
    int reference;
};

Site SiteOf(const PostPassBuild& build, OcrNode* x, int reference, int readingDirection) {
    Site s{};
    s.build = &build;
    s.x = x;
    s.w = LookAlikeWidth(x);
    s.h = LookAlikeHeight(x, build);
    s.code = LookAlikeCode(x);
    s.p = LookAlikeCode(x->prev);
    s.n = LookAlikeCode(x->next);
    s.tall = 12 * s.h > 10 * reference;
    s.vertical = (readingDirection == 1 || readingDirection == 3) && !LatinInserted(x);
    s.reference = reference;
    return s;
}

void Become(const Site& s, std::uint16_t code) {
    if (s.build->movesDistances)
        NodeCandInsert(s.x, code, 0);
    else
        NodeCandCodeInsert(s.x, code, 0);
}

// Upper case when vertical (unless ignored) or tall; only the case twins change.
void CaseRule(const Site& s, bool honourVertical) {
    const std::uint16_t c = LookAlikeCode(s.x);
    if (!IsCaseTwin(c)) return;
    const bool upper = (honourVertical && s.vertical) || s.tall;
    Become(s, upper ? LookAlikeCaseUpper(c) : LookAlikeCaseLower(c));
}

// The nearest code before x that is not a dot, slash, comma or dash, and the nearest after it that is no
// look-alike itself: the context a look-alike is read in.
std::uint16_t ScanBack(const OcrNode* x) {
    for (const OcrNode* c = x->prev; c != nullptr; c = c->prev) {
        const std::uint16_t k = LookAlikeCode(c);
        if (k != '.' && k != '/' && k != ',' && k != '-') return k;
    }
    return 0;
}
std::uint16_t ScanForward(const OcrNode* x) {
    for (const OcrNode* c = x->next; c != nullptr; c = c->next) {
        if (!IsLookAlike(LookAlikeCode(c))) return LookAlikeCode(c);
    }
    return 0;
}

enum class Family { Chinese, Japanese, Korean };

struct ZeroMarks {
    std::uint16_t fullStop, zero, stop;
};

bool ZeroLike(int language, std::uint16_t c) {
    return c == '0' || c == 'O' || c == 'o' || IsZeroOrNumeral(language, c);
}

// A round mark (0, O, o, full stop, zero circle) goes by its context: a small one on a Chinese line is the
// full stop, one beside digits the digit 0 when tall enough, one between single-byte characters a capital O,
// and one among wide characters the full stop, the zero circle or 0 by its size and shape (on Korean lines
// only a tall, narrow 0 changes).
void ZeroRule(const Site& s, Family family, int language, const ZeroMarks& marks) {
    const int R = s.reference;
    const std::uint16_t b = ScanBack(s.x);
    const std::uint16_t f = b == marks.stop ? 0 : ScanForward(s.x);
    bool cjk = false;
    if (family == Family::Chinese && IsChineseLanguage(language) && 2 * s.h < R && 2 * s.w < R) {
        Become(s, marks.fullStop);
    } else if (IsAsciiDigit(b) || IsAsciiDigit(f)) {
        if (family == Family::Japanese ? 2 * s.h > R : 3 * s.h > R) Become(s, '0');
    } else if (Single(b)) {
        if (Single(f) && !IsAsciiDigit(f)) {
            if (family != Family::Japanese || 2 * s.h > R) Become(s, 'O');
        } else if (b == 0 && LookAlikeWide(f)) {
            cjk = true;
        }
    } else if (LookAlikeWide(f) || f == 0 || f == '%') {
        cjk = true;
    }
    if (cjk) {
        const int a = s.vertical ? s.w : s.h;
        const int bb = s.vertical ? s.h : s.w;
        if (family == Family::Korean) {
            if (12 * a > 10 * R && 10 * a > 12 * bb) Become(s, '0');
        } else if (12 * a <= 10 * R) {
            Become(s, marks.fullStop);
        } else if (ZeroLike(language, b) || ZeroLike(language, f)) {
            Become(s, marks.zero);
        } else {
            Become(s, 10 * a > 12 * bb ? '0' : marks.zero);
        }
    }
    if (Single(LookAlikeCode(s.x))) CaseRule(s, true);
}

// I and l are the digit 1 beside digits, among wide characters, or between marks that are neither letters
// nor digits.
void OneRule(const Site& s) {
    const std::uint16_t b = ScanBack(s.x);
    const std::uint16_t f = ScanForward(s.x);
    const bool one = IsAsciiDigit(b) || IsAsciiDigit(f) ||
                     ((b == 0 || LookAlikeWide(b)) && (LookAlikeWide(f) || f == '%')) ||
                     (LookAlikeWide(b) && (f == 0 || LookAlikeWide(f))) ||
                     (Single(b) && Single(f) && !LookAlikeLetterOrDigit(b) && !LookAlikeLetterOrDigit(f));
    if (one) Become(s, '1');
}

// A bar is 1 beside a digit; with no letter before it, the best of 1, I and l among its candidates (1 when
// none is there); after a capital it is I before a capital, l before a small letter, else 1; else l.
void BarRule(const Site& s) {
    const std::uint16_t lp = s.p & 0xFF;
    const std::uint16_t ln = s.n & 0xFF;
    if (IsAsciiDigit(lp) || IsAsciiDigit(ln)) {
        Become(s, '1');
    } else if (!IsAsciiLetter(lp)) {
        if (s.p == 0 && s.n == 0) Become(s, 'l');
        CharCandidates& c = s.x->cand;
        const int count = std::min<int>(c.count, kMaxCandidates);
        int k = 0;
        while (k < count && c.codes[k] != '1' && c.codes[k] != 'I' && c.codes[k] != 'l')
            ++k;
        if (k < count && s.build->movesDistances) {
            NodeCandInsert(s.x, c.codes[k], 0);
        } else if (k < count) {
            std::swap(c.codes[0], c.codes[k]);
        } else {
            Become(s, '1');
        }
    } else if (Upper(lp)) {
        Become(s, Upper(ln) ? 'I' : Lower(ln) ? 'l' : '1');
    } else {
        Become(s, 'l');
    }
}

// The ideographic one next to a single-byte character is a dot when over 1.5 times as wide as tall, else a
// hyphen.
void OneDashRule(const Site& s) {
    const int either = s.p | s.n;
    if (either >= 1 && either <= 255) Become(s, 10 * s.w > 15 * s.h ? '.' : '-');
}

// The Japanese and Korean fixer: round marks, bars, dashes, commas and case twins by the rules above;
// commas take the width of their neighbours and, down a Korean vertical line, parentheses their vertical
// forms.
void MarkFixer(OcrNode* line, int R, int readingDirection, Family family, int language, const MarkCodes& m) {
    const ZeroMarks zero{m.fullStop, m.zero, family == Family::Japanese ? m.zero : m.fullStop};
    const PostPassBuild build = PostPassDriverBuild(language);
    for (OcrNode* x = line->firstChild; x != nullptr; x = x->next) {
        const Site s = SiteOf(build, x, R, readingDirection);
        const std::uint16_t c = s.code;
        if (c == '0' || c == 'O' || c == 'o' || c == m.fullStop || c == m.zero) {
            ZeroRule(s, family, language, zero);
        } else if (c == 'I' || c == 'l') {
            OneRule(s);
        } else if (c == '|') {
            BarRule(s);
        } else if (c == m.one) {
            OneDashRule(s);
        } else if (c == ',' || c == m.comma) {
            Become(s, (s.p | s.n) < 256 ? ',' : m.comma);
        } else if (c == '`') {
            Become(s, m.ideoComma);
        } else if (InList(c, "CcUuVvWwZz")) {
            CaseRule(s, false);
        } else if (family == Family::Korean && (readingDirection == 1 || readingDirection == 3)) {
            if (c == '(') Become(s, kKscVLeftParen);
            if (c == ')') Become(s, kKscVRightParen);
        }
    }
}

// A dash beside hanzi is 一 when longer than 0.7 of the reference, and on simplified lines a small one
// sitting high before a tall hanzi the opening quote; elsewhere a long dash in parentheses is 一, one at
// the start or after a mark a hyphen, and one nearer the previous character's foot than its middle an
// underscore.
void ChineseDash(const Site& s, int language, const ChineseCodes& k) {
    const int R = s.reference;
    if (LookAlikeWide(s.p) || LookAlikeWide(s.n)) {
        if (10 * s.w > 7 * R) {
            Become(s, k.one);
        } else if (language == kOcrChineseSimplified && 2 * s.w < R && 2 * s.h < R && LookAlikeWide(s.n)) {
            const OcrNode* next = s.x->next;
            if (10 * LookAlikeHeight(next, *s.build) > 7 * R &&
                s.x->box.bottom > (next->box.bottom + next->box.top) / 2)
                Become(s, kGbLeftQuote);
        }
        return;
    }
    if (s.p == '(' && s.n == ')' && 10 * s.w > 7 * R) {
        Become(s, k.one);
    } else if (s.p == 0 || InList(s.p, "\"'-.^_`~")) {
        Become(s, '-');
    } else if (const OcrNode* prev = s.x->prev) {
        const int fromBottom = std::abs(s.x->box.bottom - prev->box.bottom);
        const int fromMiddle = std::abs(s.x->box.top - (prev->box.top + prev->box.bottom) / 2);
        Become(s, fromBottom < fromMiddle ? '_' : '-');
    }
}

// P is a capital on vertical lines; otherwise a Latin neighbour of 0.6 of the reference height decides:
// level feet make it small only beside a letter that descends, and a P reaching below its neighbour is small.
void ChineseP(const Site& s) {
    if (s.vertical) {
        Become(s, 'P');
        return;
    }
    auto reference = [&](const OcrNode* node) {
        const std::uint16_t c = LookAlikeCode(node);
        return node != nullptr && IsAsciiLetter(c) && c != 'p' && c != 'P' &&
               10 * LookAlikeHeight(node, *s.build) > 6 * s.reference;
    };
    const OcrNode* n = reference(s.x->prev) ? s.x->prev : reference(s.x->next) ? s.x->next : nullptr;
    if (n == nullptr) return;
    if (std::abs(n->box.bottom - s.x->box.bottom) < 6) {
        Become(s, InList(LookAlikeCode(n), "gqyQ") ? 'p' : 'P');
    } else {
        Become(s, n->box.bottom < s.x->box.bottom ? 'P' : 'p');
    }
}

// 5, S and s: a tall one between single-byte marks is 5, one between single-byte non-digits S or s by
// height, one beside a dot next to a hanzi 5, any other S or s.
void ChineseFive(const Site& s) {
    const bool upper = s.tall || s.vertical;
    if (Single(s.p) && !IsAsciiLetter(s.p) && Single(s.n) && !IsAsciiLetter(s.n)) {
        if (s.tall) Become(s, '5');
    } else if (Single(s.p) && !IsAsciiDigit(s.p) && Single(s.n) && !IsAsciiDigit(s.n)) {
        Become(s, upper ? 'S' : 's');
    } else if ((s.p == '.' && LookAlikeWide(s.n)) || (s.n == '.' && LookAlikeWide(s.p))) {
        Become(s, '5');
    } else if (s.code != '5') {
        Become(s, upper ? 'S' : 's');
    }
}

void ChineseFixer(const PostPassBuild& build, OcrNode* line, int R, int readingDirection,
                  std::uint16_t charsetFlags) {
    const int language = build.language;
    const ChineseCodes& k = language == kOcrChineseSimplified ? kGbCodes : kBig5Codes;
    const ZeroMarks zero{k.fullStop, k.circle, k.circle};
    const bool verticalReading = readingDirection == 1 || readingDirection == 3;
    for (OcrNode* x = line->firstChild; x != nullptr; x = x->next) {
        const Site s = SiteOf(build, x, R, readingDirection);
        const std::uint16_t c = s.code;
        if (c == '0' || c == 'O' || c == 'o' || c == k.fullStop || c == k.circle) {
            ZeroRule(s, Family::Chinese, language, zero);
        } else if (c == 'I' || c == 'l') {
            OneRule(s);
        } else if (c == '|') {
            BarRule(s);
        } else if (c == ',' || c == '\'' || c == k.comma) {
            // Commas are full width beside hanzi; between single-byte characters one reaching above the
            // character before it is an apostrophe.
            if (LookAlikeWide(s.p) || LookAlikeWide(s.n)) {
                Become(s, k.comma);
            } else {
                Become(s, ',');
                const OcrNode* prev = x->prev;
                if (prev != nullptr &&
                    ((s.p == '\'' && x->box.top > prev->box.bottom) || x->box.top > prev->box.top))
                    Become(s, '\'');
            }
        } else if (c == '`' || c == k.grave) {
            Become(s, k.ideoComma);
        } else if (c == 'C' || c == 'c') {
            if (s.p == '(' && s.n == ')') {
                Become(s, 'C');
            } else {
                CaseRule(s, true);
            }
        } else if (InList(c, "UuVvWwZz")) {
            CaseRule(s, true);
        } else if (c == '.') {
            // A dot next to single-byte characters is a hyphen when over twice as long as high, and among
            // wide characters the full stop unless it sits between zeros or numerals.
            if (Single(s.p) || (s.n >= 1 && s.n <= 255)) {
                Become(s, x->box.right - x->box.left < 2 * (x->box.top - x->box.bottom) + 2 ? '.' : '-');
            } else if (!(ZeroLike(language, s.p) && ZeroLike(language, s.n))) {
                Become(s, k.fullStop);
            }
        } else if (c == '5' || c == 'S' || c == 's') {
            ChineseFive(s);
        } else if (c == '9' || c == 'g') {
            // 9 and g go by their neighbours: between letters g, between digits 9, beside a dot next to a
            // hanzi 9.
            if (Single(s.p)) {
                if (IsAsciiLetter(s.p) && Single(s.n) && IsAsciiLetter(s.n))
                    Become(s, 'g');
                else if (IsAsciiDigit(s.p) && Single(s.n) && IsAsciiDigit(s.n))
                    Become(s, '9');
            } else if ((s.p == '.' && LookAlikeWide(s.n)) || (s.n == '.' && LookAlikeWide(s.p))) {
                Become(s, '9');
            }
        } else if (c == 'P' || c == 'p') {
            ChineseP(s);
        } else if (c == 'r') {
            // On simplified lines an r among hanzi and marks is 了.
            if (language == kOcrChineseSimplified &&
                ((s.p == 0 && LookAlikeWide(s.n)) ||
                 (Single(s.p) && !LookAlikeLetterOrDigit(s.p) && LookAlikeWide(s.n)) ||
                 (LookAlikeWide(s.p) && (s.n == 0 || LookAlikeWide(s.n) || !LookAlikeLetterOrDigit(s.n)))))
                Become(s, kGbLe);
        } else if (c == '-' || c == '_' || c == k.one) {
            ChineseDash(s, language, k);
        } else if (c == '"') {
            // A straight quote beside hanzi is the closing quote.
            if (LookAlikeWide(s.p) || LookAlikeWide(s.n)) Become(s, k.rightQuote);
        } else if (c == '+') {
            if (s.tall) Become(s, k.ten);
        } else if (c == kBig5Ke && language != kOcrChineseSimplified) {
            if (!(LookAlikeWide(s.p) && LookAlikeWide(s.n))) Become(s, 'i');
        } else if (c == k.romanOne) {
            Become(s, 'I');
        } else if (c == k.romanFive) {
            Become(s, 'V');
        } else if (!verticalReading && (c == '^' || (c == kBig5Caret && language != kOcrChineseSimplified))) {
            // With charset flag 0x40 a caret on a horizontal line is an A.
            if (charsetFlags & 0x40) Become(s, 'A');
        } else if (verticalReading) {
            // Down a vertical line brackets take their vertical forms.
            if (c == ')')
                Become(s, k.vRightParen);
            else if (c == '(')
                Become(s, k.vLeftParen);
            else if (language != kOcrChineseSimplified && c == kBig5LeftCorner)
                Become(s, kBig5VLeftCorner);
            else if (language != kOcrChineseSimplified && c == kBig5RightCorner)
                Become(s, kBig5VRightCorner);
        }
    }
}

}  // namespace

std::uint16_t LookAlikeCaseUpper(std::uint16_t code) {
    if (Lower(code) && IsCaseTwin(code)) return static_cast<std::uint16_t>(code - 32);
    return static_cast<std::uint16_t>(code & 0xFF);
}

std::uint16_t LookAlikeCaseLower(std::uint16_t code) {
    if (Upper(code) && IsCaseTwin(code)) return static_cast<std::uint16_t>(code + 32);
    return static_cast<std::uint16_t>(code & 0xFF);
}

bool IsZeroOrNumeral(const PostPassBuild& build, std::uint16_t code) {
    return IsZeroOrNumeral(build.language, code);
}

bool IsZeroOrNumeral(int language, std::uint16_t code) {
    if (code == '0' || code == 'O' || code == 'o') return true;
    const std::uint16_t* table = LookAlikeNumeralsOf(language);
    return std::find(table, table + 11, code) != table + 11;
}

std::int8_t Latin1ToLower(std::uint16_t code) {
    const int b = code & 0xFF;
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE)) return static_cast<std::int8_t>(b + 32);
    return static_cast<std::int8_t>(b);
}

bool IsLatin1Letter(std::uint16_t code) {
    const int b = code & 0xFF;
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 192;
}

int OcrCheckLineDirection(const RecogOptions* options, OcrNode* line) {
    if (options == nullptr) return 0;
    const int d = options->readingDirection;
    if ((options->verticalText == 1 && (d == 0 || d == 2)) ||
        (options->verticalText == 0 && (d == 1 || d == 3)))
        return 0;
    if (options->language == kOcrJapanese && line != nullptr) {
        for (OcrNode* c = line->firstChild; c != nullptr; c = c->next)
            if (c->cand.codes[0] == 165) c->cand.codes[0] = 92;
    }
    return IsWesternEuropeanLanguage(options->language) ? 1 : 0;
}

int OcrLookAlikePass(int language, OcrNode* line, int readingDirection, std::uint16_t charsetFlags) {
    return OcrLookAlikePass(PostPassDriverBuild(language), line, readingDirection, charsetFlags);
}

int OcrLookAlikePass(const PostPassBuild& build, OcrNode* line, int readingDirection,
                     std::uint16_t charsetFlags) {
    if (line == nullptr) return 0;
    const int language = build.language;
    // Letters whose case or height is ambiguous (round, short, thin) are left out of the measure.
    int tallMax = 0, cjkSum = 0, cjkCount = 0, xSum = 0, xCount = 0;
    const bool verticalReading = readingDirection == 1 || readingDirection == 3;
    std::uint16_t p = 0;
    for (const OcrNode* x = line->firstChild; x != nullptr; p = LookAlikeCode(x), x = x->next) {
        const std::uint16_t c = LookAlikeCode(x);
        const std::uint16_t n = LookAlikeCode(x->next);
        const int h = LookAlikeHeight(x, build);
        const int w = LookAlikeWidth(x);
        const bool vertical = verticalReading && !LatinInserted(x);
        const bool descender = InList(c, "bdghkpqy");
        if (InList(c, "COSUVWXZcosuvwxz")) continue;
        if (Lower(c) && !descender) {
            if (InList(c, "ijlt") || vertical) continue;
            xSum += h;
            ++xCount;
        } else if (Single(c) && !Upper(c) && !descender) {
            continue;
        } else if (LookAlikeWide(c)) {
            if (w < 2 * h && h >= 21) {
                cjkSum += h;
                ++cjkCount;
            }
        } else if ((Upper(c) && !InList(c, "IJQ")) || descender) {
            if (vertical || (!IsAsciiLetter(p) && !IsAsciiLetter(n))) continue;
            tallMax = std::max(tallMax, h);
        }
    }
    // The reference height the rules measure against: the tallest capital, ascender or descender beside
    // another letter, else nine tenths of the mean height of hanzi 21 pixels or taller, else 1.5 times the
    // mean x-height, else the line's height.
    int R = PostPassSpan(build, line->box) + 1;
    if (tallMax != 0) {
        R = tallMax;
    } else if (cjkCount > 0) {
        R = (9 * cjkSum / 10) / cjkCount;
    } else if (xCount > 0) {
        R = build.floatingRatios ? static_cast<int>(1.5 * xSum / xCount) : (15 * xSum / 10) / xCount;
    }
    if (language == kOcrKorean) {
        OcrFixLookAlikesKorean(line, R, readingDirection);
    } else if (language == kOcrJapanese) {
        OcrFixLookAlikesJapanese(line, R, readingDirection);
    } else {
        OcrFixLookAlikesChinese(build, line, R, readingDirection, charsetFlags);
    }
    return 0;
}

void OcrFixLookAlikesChinese(int language, OcrNode* line, int reference, int readingDirection,
                             std::uint16_t charsetFlags) {
    OcrFixLookAlikesChinese(PostPassDriverBuild(language), line, reference, readingDirection, charsetFlags);
}

void OcrFixLookAlikesChinese(const PostPassBuild& build, OcrNode* line, int reference, int readingDirection,
                             std::uint16_t charsetFlags) {
    if (line != nullptr) ChineseFixer(build, line, reference, readingDirection, charsetFlags);
}

void OcrFixLookAlikesJapanese(OcrNode* line, int reference, int readingDirection) {
    if (line != nullptr) MarkFixer(line, reference, readingDirection, Family::Japanese, 3, kSjisMarks);
}

void OcrFixLookAlikesKorean(OcrNode* line, int reference, int readingDirection) {
    if (line != nullptr) MarkFixer(line, reference, readingDirection, Family::Korean, 4, kKscMarks);
}

void OcrMergeLetterPairs(OcrNodeList* list, OcrNode* line, int readingDirection, int orientation) {
    if (line == nullptr || readingDirection != 0 || orientation != 0) return;
    OcrNode* x = line->firstChild;
    while (x != nullptr) {
        OcrNode* p = x->prev;
        std::uint16_t joined = 0;
        if (p != nullptr && p->box.right == x->box.left) {
            if (NodeCandHasCode(x, 'v') && NodeCandHasCode(p, 'v')) {
                joined = 'w';
            } else if (NodeCandHasCode(x, 'n') && NodeCandHasCode(p, 'r')) {
                joined = 'm';
            }
        }
        if (joined != 0) {
            x->box.left = std::min(x->box.left, p->box.left);
            x->box.bottom = std::min(x->box.bottom, p->box.bottom);
            x->box.right = std::max(x->box.right, p->box.right);
            x->box.top = std::max(x->box.top, p->box.top);
            x->cand.count = 1;
            x->cand.codes[0] = joined;
            ReturnCharacter(list, p);
        }
        x = x->next;
    }
}

}  // namespace ocr

// The Cyrillic build's word passes: pairs the classifier reads as two glyphs (Л, Ы, the guillemets), the
// script of each run of letters, the letter case of letters whose two cases differ only in size, and the
// split of run-together words.
#include <cstdlib>
#include <string>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/second_words.h"
#include "alphaline_cyrillic/cyrillic_words.h"

namespace alphaline::cyrillic {

namespace {

constexpr std::uint16_t kFirstOwn = 94;
constexpr std::uint8_t kSmall = 3, kCapital = 5, kSymbol = 16;

enum class Kind : std::uint8_t {
    kLatinAmbiguous,
    kLatinSure,
    kDigit,
    kCyrillicAmbiguous,
    kCyrillicSure,
    kSeparator
};
enum class Decision : std::uint8_t { kLatin, kCyrillic, kCyrillicDigits, kDigitLike };

std::uint8_t codeOf(const Profile& p, const ComponentRecord* g) {
    return g->candidates[0] < p.classCount ? static_cast<std::uint8_t>(p.classToCode[g->candidates[0]]) : 0;
}

bool softSign(std::uint8_t c) {
    return c == 'b' || c == 0xDA || c == 0xDC || c == 0xFA || c == 0xFC;
}

// Puts the class of `code` first, as a received reading: one better than the glyph's best.
void receive(const Profile& p, ComponentRecord* g, std::uint8_t code) {
    const std::uint16_t k = ClassOfCode(p, code);
    if (k >= p.classCount) return;
    const std::uint16_t best = g->candidateCount ? g->distances[0] : kFreshDistance;
    const std::uint16_t d = best > 0 ? static_cast<std::uint16_t>(best - 1) : 0;
    int at = g->candidateCount < kCandidateLimit ? g->candidateCount : kCandidateLimit - 1;
    g->candidates[at] = k;
    g->distances[at] = d;
    g->candidateCount = static_cast<std::uint16_t>(at + 1);
    if (at > 0) PromoteCandidate(g->candidates, g->distances, at);
}

// The glyph `right` takes the two readings and the box of both; `left` goes.
void joinPair(const Profile& p, ComponentPool* pool, ComponentRecord* left, ComponentRecord* right,
              std::uint8_t first, std::uint8_t second) {
    receive(p, right, first);
    receive(p, right, second);
    right->xMin = left->xMin;
    if (left->yMax > right->yMax) right->yMax = left->yMax;
    if (left->yMin < right->yMin) right->yMin = left->yMin;
    DeleteComponent(pool, left);
}

bool isAsciiByte(char c) {
    return static_cast<std::uint8_t>(c) < 0x80;
}

}  // namespace

void ResolveCyrillicLookAlikes(const SecondPassArgs& a) {
    const Profile& p = *a.context->profile;
    // Pairs read for one letter.
    for (ComponentRecord* C = a.group->firstChild; C && C->next;) {
        ComponentRecord* D = C->next;
        if (C->space || D->space || !C->candidateCount || !D->candidateCount) {
            C = D;
            continue;
        }
        const std::uint8_t c = codeOf(p, C), d = codeOf(p, D);
        if (c == 'J' && (d == '1' || d == 'l' || (d == 'I' && D->xMin <= C->xMax)))
            joinPair(p, a.pool, C, D, 0xEB, 0xCB);
        else if (softSign(c) && d == 'I')
            joinPair(p, a.pool, C, D, 0xFB, 0xDB);
        else if (c == '<' && d == '<')
            joinPair(p, a.pool, C, D, 0xAB, 0xAB);
        else if (c == '>' && d == '>')
            joinPair(p, a.pool, C, D, 0xBB, 0xBB);
        else {
            C = D;
            continue;
        }
        C = D->next;
    }
    std::vector<ComponentRecord*> glyphs;
    for (ComponentRecord* g = a.group->firstChild; g; g = g->next)
        glyphs.push_back(g);
    const int N = static_cast<int>(glyphs.size());
    if (N == 0) return;
    const int lastColumn = a.image.header ? a.image.header->biWidth - 1 : -1;
    std::string text(static_cast<std::size_t>(N), ' ');
    std::vector<Kind> kinds(N);
    for (int i = 0; i < N; ++i) {
        ComponentRecord* g = glyphs[i];
        const std::uint16_t k = g->candidates[0];
        text[i] = g->space ? ' ' : static_cast<char>(codeOf(p, g));
        const auto c = static_cast<std::uint8_t>(text[i]);
        if (g->space || (k >= 62 && k < kFirstOwn))
            kinds[i] = Kind::kSeparator;
        else if (k >= 52 && k < 62)
            kinds[i] = Kind::kDigit;
        else if (k >= kFirstOwn)
            kinds[i] = HasCyrillicLookAlike(c) ? Kind::kCyrillicAmbiguous : Kind::kCyrillicSure;
        else
            kinds[i] = HasCyrillicLookAlike(c) ||
                               (c == 'l' && i > 0 && softSign(static_cast<std::uint8_t>(text[i - 1]))) ||
                               (i == N - 1 && g->xMax == lastColumn)
                           ? Kind::kLatinAmbiguous
                           : Kind::kLatinSure;
    }
    int at = -1, dot = -1;
    for (int i = 0; i < N; ++i)
        if (text[i] == '@') at = i;
    for (int i = at + 1; at >= 0 && i < N && text[i] != ' '; ++i)
        if (text[i] == '.') {
            dot = i;
            break;
        }
    const bool addressNear = at >= 1 && dot > 0 && dot - at < 16;
    const bool addressLine = at >= 1 && dot > 0;
    std::vector<char> latin(N + 1), cyrillic(N + 1);
    MapCyrillicToLatin(text.c_str(), latin.data());
    MapLatinToCyrillic(text.c_str(), cyrillic.data());
    const langres::MappedSlot& list = BuildWordList();
    std::string rewritten = text;
    bool hasPrevious = false;
    Decision previous = Decision::kLatin;
    for (int i = 0; i < N;) {
        if (kinds[i] == Kind::kSeparator) {
            ++i;
            continue;
        }
        int j = i;
        while (j < N && kinds[j] != Kind::kSeparator)
            ++j;
        const std::string l(latin.data() + i, latin.data() + j), c(cyrillic.data() + i, cyrillic.data() + j);
        Decision d;
        if (LookupLexiconWord(list, l.c_str()) == 1) {
            d = Decision::kLatin;
        } else if (addressNear && (j == at || j == dot || i == dot + 1)) {
            d = Decision::kLatin;
        } else if (LookupLexiconWord(list, c.c_str()) == 1) {
            d = Decision::kCyrillic;
        } else {
            bool cyrillicSure = false, latinSure = false, cyrillicLetter = false, digitLike = true;
            for (int k = i; k < j; ++k) {
                cyrillicSure |= kinds[k] == Kind::kCyrillicSure;
                latinSure |= kinds[k] == Kind::kLatinSure;
                cyrillicLetter |= kinds[k] == Kind::kCyrillicSure || kinds[k] == Kind::kCyrillicAmbiguous;
                const char x = latin[k];
                digitLike &= (x >= '0' && x <= '9') || (x >= 33 && x <= 47) || (x >= 58 && x <= 64) ||
                             (x >= 91 && x <= 96) || (x >= 123 && x <= 126) || x == 'O' || x == 'o' ||
                             x == 'l' || x == 'I';
            }
            if (cyrillicSure)
                d = Decision::kCyrillicDigits;
            else if (latinSure || addressLine)
                d = Decision::kLatin;
            else if (digitLike)
                d = Decision::kDigitLike;
            else if (!cyrillicLetter && hasPrevious && previous == Decision::kLatin)
                d = Decision::kLatin;
            else
                d = Decision::kCyrillicDigits;
        }
        for (int k = i; k < j; ++k) {
            // An all-digit-like run keeps its digits, as a Latin run does.
            if (d == Decision::kLatin || d == Decision::kDigitLike) {
                rewritten[k] = latin[k];
            } else if (d == Decision::kCyrillicDigits &&
                       (text[k] == '0' || text[k] == '3' || text[k] == '6') &&
                       (k == i || isAsciiByte(text[k - 1])) && (k + 1 == j || isAsciiByte(text[k + 1]))) {
                rewritten[k] = text[k];
            } else {
                rewritten[k] = cyrillic[k];
            }
        }
        previous = d;
        hasPrevious = true;
        i = j;
    }
    for (int i = 0; i < N; ++i) {
        ComponentRecord* g = glyphs[i];
        if (rewritten[i] == text[i] || g->space || g->candidateCount == 0) continue;
        const auto old = static_cast<std::uint8_t>(text[i]);
        if (g->candidateCount >= 2 && ((old == 0xD2 && g->candidates[1] == ClassOfCode(p, 'M')) ||
                                       (old == 0xF2 && g->candidates[1] == ClassOfCode(p, 'm')))) {
            PromoteCandidate(g->candidates, g->distances, 1);
            continue;
        }
        const std::uint16_t k = ClassOfCode(p, static_cast<std::uint8_t>(rewritten[i]));
        if (k < p.classCount) TakeClassFirst(g, k);
    }
    // A soft sign and a stroke after it are Ы beside Cyrillic letters.
    for (int i = 0; i + 1 < N; ++i) {
        const auto c = static_cast<std::uint8_t>(rewritten[i]);
        const char n = rewritten[i + 1];
        if (!softSign(c) || (n != '1' && n != 'l')) continue;
        const bool before = i > 0, after = i + 2 < N;
        const auto b = before ? static_cast<std::uint8_t>(rewritten[i - 1]) : 0;
        const auto f = after ? static_cast<std::uint8_t>(rewritten[i + 2]) : 0;
        if (b < 0x80 && f < 0x80) continue;
        const std::uint8_t x = before ? b : f;
        const bool small = (before || after) && (x >= 0xE0 || (x >= 'a' && x <= 'z'));
        if (small)
            joinPair(p, a.pool, glyphs[i], glyphs[i + 1], 0xDB, 0xFB);
        else
            joinPair(p, a.pool, glyphs[i], glyphs[i + 1], 0xFB, 0xDB);
        glyphs[i] = nullptr;
        rewritten[i + 1] = ' ';  // the joined glyph starts no second pair
        ++i;
    }
}

namespace {

// Ё with ё, А-Я with а-я (32 apart); ASCII letters 26 apart.
int partnerOf(const LineRecognitionContext* context, std::uint16_t k) {
    if (k < 26) return k + 26;
    if (k < 52) return k - 26;
    if (k == 94) return 95;
    if (k == 95) return 94;
    if (k >= 96 && k < 128) return k + 32;
    if (k >= 128 && k < 160) return k - 32;
    (void)context;
    return -1;
}

int partnerAt(const ComponentRecord* g, int partner, int last) {
    for (int i = 1; i <= last && i < g->candidateCount; ++i)
        if (g->candidates[i] == partner) return i;
    return -1;
}

bool smallLetter(const LineRecognitionContext* c, const ComponentRecord* g) {
    return ClassTypeOf(c, g) == kSmall;
}
bool capitalLetter(const LineRecognitionContext* c, const ComponentRecord* g) {
    return ClassTypeOf(c, g) == kCapital;
}
bool symbol(const LineRecognitionContext* c, const ComponentRecord* g) {
    return ClassTypeOf(c, g) == kSymbol;
}
bool wordStartBefore(const LineRecognitionContext* c, const ComponentRecord* P) {
    return !P || P->space || symbol(c, P);
}

bool distinctCapital(std::uint8_t c) {
    return c == 0xC0 || c == 0xC5;
}
bool sharedCapital(std::uint8_t c) {
    return (c >= 0xC1 && c <= 0xDF && c != 0xC5) || c == 0xA8;
}
bool distinctSmall(std::uint8_t c) {
    return c == 0xE0 || c == 0xE5;
}
bool takesPart(const LineRecognitionContext* context, std::uint16_t k, bool) {
    const std::uint8_t c = static_cast<std::uint8_t>(context->profile->classToCode[k]);
    return c >= 0xC0 || c == 0xA8 || c == 0xB8;
}

}  // namespace

void NormalizeCyrillicLetterCase(const SecondPassArgs& a) {
    const LineRecognitionContext* context = a.context;
    if (!context->state) return;
    const Profile& p = *context->profile;
    const PassTables* passes = p.passes;
    const std::uint8_t* caseBySize = passes ? passes->caseAlike : nullptr;
    // Glyphs among letters of the other case.
    for (ComponentRecord* g = a.group->firstChild; g; g = g->next) {
        if (g->space || g->candidateCount < 2 || g->candidates[0] < kFirstOwn) continue;
        const std::uint8_t c = codeOf(p, g);
        const int at = partnerAt(g, partnerOf(context, g->candidates[0]), 3);
        if (at < 0) continue;
        const std::uint32_t d0 = g->distances[0], dp = g->distances[at];
        ComponentRecord* P = g->previous;
        ComponentRecord* N = g->next;
        bool move = false;
        if ((c >= 0xE1 && c != 0xE5) || c == 0xB8) {
            if ((dp >= 1600 && d0 * 13 <= dp * 10) || !N || N->space) continue;
            if (P && !P->space) {
                move = capitalLetter(context, P) && capitalLetter(context, N);
            } else {
                const ComponentRecord* NN = N->next;
                if (capitalLetter(context, N) && NN && capitalLetter(context, NN))
                    move = true;
                else if (c != 0xE9 && c != 0xF4 && !symbol(context, N))
                    move = (g->yMax - N->yMax) * 6 > g->height();
            }
        } else if ((c >= 0xC1 && c <= 0xDF && c != 0xC5) || c == 0xA8) {
            if ((dp > 1599 && d0 * 14 <= dp * 10) || !P || P->space) continue;
            if (N && !N->space) {
                const ComponentRecord* NN = N->next;
                move = (smallLetter(context, P) && smallLetter(context, N)) ||
                       ((capitalLetter(context, P) || symbol(context, P)) && smallLetter(context, N) && NN &&
                        (NN->space || smallLetter(context, NN) || symbol(context, NN)));
            } else {
                move = smallLetter(context, P);
            }
        }
        if (move) PromoteCandidate(g->candidates, g->distances, at);
    }
    // Heights of the line's x-height and capital letters.
    std::int64_t xSum = 0, tSum = 0, aSum = 0;
    int nX = 0, nT = 0, nA = 0;
    for (ComponentRecord* g = a.group->firstChild; g; g = g->next) {
        if (g->space || g->candidateCount == 0 || g->candidates[0] >= p.classCount) continue;
        const std::uint16_t k = g->candidates[0];
        const std::uint8_t c = codeOf(p, g);
        static constexpr char kReference[] = "adeghmquADEFGNQRUY2345689\xC0\xC1\xC5\xE0\xE1\xE5";
        const bool reference =
            c && std::char_traits<char>::find(kReference, sizeof kReference - 1, static_cast<char>(c));
        if (reference && g->distances[0] < 1800) {
            if (p.shapeFlags[k] & 0x2) {
                xSum += g->height();
                ++nX;
            } else if (p.shapeFlags[k] & 0x4) {
                tSum += g->height();
                ++nT;
            }
        }
        if ((context->state->classType[k] & 1) && g->distances[0] < 2700) {
            aSum += g->height();
            ++nA;
        }
    }
    auto isLetter = [&](const ComponentRecord* g) {
        return g && !g->space && g->candidateCount && g->candidates[0] < p.classCount &&
               (context->state->classType[g->candidates[0]] & 1);
    };
    if (nX == 0 && nT == 0 && nA >= 1) {
        const std::int64_t avg = 2 * (aSum / nA);
        std::int64_t mSum = 0;
        int mCount = 0;
        bool allBySize = true;
        for (ComponentRecord* g = a.group->firstChild; g; g = g->next) {
            if (!isLetter(g)) continue;
            if (!caseBySize || !caseBySize[g->candidates[0]]) allBySize = false;
            const int h = g->height();
            if (g->distances[0] <= 2699 && h * 3 > avg && h < avg) {
                mSum += h;
                ++mCount;
            }
        }
        if (mCount > 0) {
            const std::int64_t m = mSum / mCount;
            for (ComponentRecord* g = a.group->firstChild; g && g->next; g = g->next) {
                ComponentRecord* n = g->next;
                if (!isLetter(g) || !isLetter(n) || g->distances[0] >= 2700 || n->distances[0] >= 2700)
                    continue;
                const int h1 = g->height(), h2 = n->height();
                if (!(h1 * 3 > 2 * m && h1 < 2 * m && h2 * 3 > 2 * m && h2 < 2 * m)) continue;
                const int lo = h1 < h2 ? h1 : h2;
                if (std::abs(h1 - h2) * 10 > lo &&
                    (std::abs(g->yMax - n->yMax) * 10 < lo || std::abs(g->yMin - n->yMin) * 10 < lo)) {
                    xSum += lo;
                    ++nX;
                }
            }
            if (nX == 0 && allBySize) {
                xSum = m;
                nX = 1;
            }
        }
    }
    const std::int64_t xh = nX ? xSum / nX : 0;
    std::int64_t th = nT ? tSum / nT : 0;
    if (xh >= 1 && th >= 1 && th * 10 < xh * 12) th = 0;
    const std::int64_t lim = xh > 0 ? xh * 11 / 10 : th * 8 / 10;
    const std::int64_t big = xh > 0 && th == 0 ? xh * 12 / 10 : th >= 1 ? th * 9 / 10 : 0;
    if (lim > 0) {
        for (ComponentRecord* g = a.group->firstChild; g; g = g->next) {
            if (g->space || g->candidateCount < 2 || g->candidates[0] < kFirstOwn ||
                g->candidates[0] >= p.classCount)
                continue;
            const std::uint16_t k = g->candidates[0];
            if (!caseBySize || !caseBySize[k]) continue;
            const int at = partnerAt(g, partnerOf(context, k), 3);
            if (at < 0) continue;
            if (g->distances[at] >= 1600 && g->distances[0] * 13u <= g->distances[at] * 10u) continue;
            const std::uint8_t c = codeOf(p, g);
            const int h = g->height();
            ComponentRecord* P = g->previous;
            ComponentRecord* N = g->next;
            const bool nPresent = N && !N->space;
            bool move = false;
            if (c >= 0xC0 && c <= 0xDF) {
                if (h <= lim) {
                    move = true;
                } else if (c == 0xC4 || c == 0xD0 || c == 0xD3 || c == 0xD6 || c == 0xD9) {
                    if (wordStartBefore(context, P) && nPresent)
                        move = N->height() <= lim && N->height() * 4 >= 3 * xh &&
                               std::abs(g->yMax - N->yMax) * 10 <= lim;
                    else if (P && isLetter(P) && wordStartBefore(context, P->previous) &&
                             (!N || N->space || symbol(context, N)))
                        move = P->height() > big && std::abs(g->yMax - P->yMax) * 10 > 2 * lim;
                }
            } else {
                if (c != 0xE9 && !(p.shapeFlags[k] & 0x8) && h > big) {
                    move = true;
                } else if ((c == 0xE4 || c == 0xF0 || c == 0xF3 || c == 0xF6 || c == 0xF9) &&
                           wordStartBefore(context, P) && nPresent) {
                    move = N->height() <= lim && N->height() * 4 >= 3 * xh &&
                           std::abs(g->yMax - N->yMax) * 10 > 2 * lim;
                }
            }
            if (move) PromoteCandidate(g->candidates, g->distances, at);
        }
    }
    const WordCaseLetters letters{&distinctCapital, &sharedCapital, &distinctSmall, &takesPart};
    SetWordCaseByDistinctLetters(context, a.group, a.italic, letters, &partnerOf);
}

void SplitRunTogetherWords(const SecondPassArgs& a) {
    RunTogetherRules rules;
    rules.separators = " ,.:;?-_";
    rules.partLongest = 29;
    rules.centralRefusals = false;
    rules.lastSeparatorJoins = false;
    rules.listed = [](const LineRecognitionContext*, const char* word) -> std::int32_t {
        return LookupSuggestionWord(BuildWordList(), word) == 1 ? 1 : 0;
    };
    SplitSecondRunTogetherWords(a.context, a.group, a.pool, a.italic, rules);
}

}  // namespace alphaline::cyrillic

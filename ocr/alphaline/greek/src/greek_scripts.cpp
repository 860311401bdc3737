// The Greek build's word passes: the script of each run of letters decided from the word list and from
// the letters only one script has, and the letter case of Greek letters whose two cases look alike.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/second_words.h"
#include "alphaline_greek/greek_words.h"

namespace alphaline::greek {

namespace {

// Class numbers run in blocks: 0 to 51 are Latin letters with the two cases 26 apart, 52 to 61 are
// digits and 94 to 162 are Greek letters. kindOf treats the rest as separators, so a profile with
// another class order would break both passes.
constexpr std::uint16_t kFirstGreek = 94, kFirstGuillemet = 163;
constexpr std::uint8_t kSmall = 3, kCapital = 5, kSymbol = 16;

// Ambiguous means the letter has a look-alike in the other script. Sure and Unsure letters have
// none and differ by match distance. Only Sure letters can settle the script of a run by
// themselves.
enum class Kind : std::uint8_t {
    kLatinAmbiguous,
    kLatinSure,
    kLatinUnsure,
    kDigit,
    kGreekAmbiguous,
    kGreekSure,
    kGreekUnsure,
    kSeparator
};
// When the text is rewritten, kLatin and kDigits take the Latin map and the other three take the
// Greek map, so a run still undecided at that point comes out Greek.
enum class Decision : std::uint8_t { kLatin, kGreek, kDigits, kGreekLetters, kUndecided };

// Gives 0 for a best class outside the profile, and HasGreekLookAlike answers false for 0.
std::uint8_t codeOf(const Profile& p, const ComponentRecord* g) {
    return g->candidates[0] < p.classCount ? static_cast<std::uint8_t>(p.classToCode[g->candidates[0]]) : 0;
}

Kind kindOf(const Profile& p, const ComponentRecord* g, int H) {
    if (g->space) return Kind::kSeparator;
    const std::uint16_t k = g->candidates[0];
    if ((k >= 62 && k < kFirstGreek) || k >= kFirstGuillemet) return Kind::kSeparator;
    if (k >= 52 && k < 62) return Kind::kDigit;
    const bool alike = HasGreekLookAlike(codeOf(p, g), static_cast<std::uint8_t>(g->zoneFlags & 0xFF),
                                         g->distances[0], g->height(), H);
    // Lower distances are better matches. A letter without a look-alike at 2099 is Sure, at 2100
    // Unsure.
    const bool sure = g->distances[0] < 2100;
    if (k < 52) return alike ? Kind::kLatinAmbiguous : sure ? Kind::kLatinSure : Kind::kLatinUnsure;
    return alike ? Kind::kGreekAmbiguous : sure ? Kind::kGreekSure : Kind::kGreekUnsure;
}

// Moved to the front when among the candidates, else put in front with the old best distance.
void placeFirst(ComponentRecord* g, std::uint16_t k) {
    for (int i = 0; i < g->candidateCount && i < kCandidateLimit; ++i)
        if (g->candidates[i] == k) {
            // Already in front means nothing to do. Otherwise the candidate and its distance move
            // together.
            if (i > 0) PromoteCandidate(g->candidates, g->distances, i);
            return;
        }
    // A full list loses its last candidate to make room. Given A at 900 and B at 1200 with room
    // left, the list becomes k at 900, A at 900, B at 1200, because slot 0 of the distances is
    // left as it was.
    const int n = g->candidateCount < kCandidateLimit ? g->candidateCount : kCandidateLimit - 1;
    for (int i = n; i > 0; --i) {
        g->candidates[i] = g->candidates[i - 1];
        g->distances[i] = g->distances[i - 1];
    }
    g->candidates[0] = k;
    // An empty list has no old best distance to inherit.
    if (g->candidateCount == 0) g->distances[0] = kFreshDistance;
    g->candidateCount = static_cast<std::uint16_t>(n + 1);
}

// A Latin w in a Greek run stands for two letters: its bitmap is cut at half its width, both halves are
// classified and take their Greek look-alikes.
void cutInTwo(const SecondPassArgs& a, ComponentRecord* g) {
    const Profile& p = *a.context->profile;
    const int w = g->width(), h = g->height();
    if (w < 2 || !g->bitmap) return;
    // With xMin 10 and xMax 20 the left half gets 15 - 10 + 1 = 6 columns, 10 to 15, and the right
    // half starts at 16.
    const int leftWidth = (g->xMin + g->xMax) / 2 - g->xMin + 1;
    // The right half must keep at least one column.
    if (leftWidth >= w) return;
    auto* left = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(leftWidth) * h));
    auto* right = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w - leftWidth) * h));
    // The new record is the left half and g stays as the right one. A failed allocation skips
    // AddComponent, so no record is added without a bitmap to give it.
    ComponentRecord* n =
        left && right
            ? AddComponent(a.pool, g->parent, g->previous, g,
                           Box{g->xMin, g->yMax, static_cast<std::int16_t>(g->xMin + leftWidth - 1), g->yMin})
            : nullptr;
    // free accepts null, so one exit covers each failure. Nothing in g has changed yet, and the w
    // stays whole.
    if (!n) {
        std::free(left);
        std::free(right);
        return;
    }
    // Bitmaps hold one byte per pixel, row after row without padding, so a row of g starts at y *
    // w and is split at leftWidth.
    for (int y = 0; y < h; ++y) {
        std::memcpy(left + y * leftWidth, g->bitmap + y * w, static_cast<std::size_t>(leftWidth));
        std::memcpy(right + y * (w - leftWidth), g->bitmap + y * w + leftWidth,
                    static_cast<std::size_t>(w - leftWidth));
    }
    // The old bitmap may go only after both copies are made. From here each record holds its own
    // half.
    std::free(g->bitmap);
    g->bitmap = right;
    g->xMin = static_cast<std::int16_t>(g->xMin + leftWidth);
    n->bitmap = left;
    n->pixelCount = 0;
    const auto mask = static_cast<std::uint8_t>(a.context->callerMask & 0xFF);
    for (ComponentRecord* half : {n, g}) {
        half->resultFlags = 0;
        // Only the low byte of the caller's mask is used, and a zero there is replaced by all bits
        // set.
        ClassifyComponent(a.context, half, a.W, a.H, mask ? mask : 0xFF);
        half->zoneState = 64;
        // Without candidates there is no best class for codeOf to read.
        if (half->candidateCount == 0) continue;
        char latin[2] = {static_cast<char>(codeOf(p, half)), 0}, greek[2];
        MapLatinToGreek(latin, greek);
        const std::uint16_t k = ClassOfCode(p, static_cast<std::uint8_t>(greek[0]));
        // Only a half that the map changes and whose Greek code has a class in the profile is
        // altered. A half read as v becomes 0xED, for example.
        if (greek[0] != latin[0] && k < p.classCount) placeFirst(half, k);
    }
}

}  // namespace

// Works in three stages: each run gets a decision, the group as a whole may overrule these, and
// only then are candidates changed. No decision therefore sees a letter that this pass has already
// rewritten.
void ResolveMixedScriptWords(const SecondPassArgs& a) {
    const Profile& p = *a.context->profile;
    // A fixed list of the glyphs keeps index i tied to text[i] even when cutInTwo adds records
    // during the last loop.
    std::vector<ComponentRecord*> glyphs;
    for (ComponentRecord* g = a.group->firstChild; g; g = g->next)
        glyphs.push_back(g);
    const int N = static_cast<int>(glyphs.size());
    if (N == 0) return;
    std::vector<Kind> kinds(N);
    std::string text(static_cast<std::size_t>(N), ' ');
    int at = -1, dot = -1;
    for (int i = 0; i < N; ++i) {
        ComponentRecord* g = glyphs[i];
        text[i] = g->space ? ' ' : static_cast<char>(codeOf(p, g));
        kinds[i] = kindOf(p, g, a.H);
        // The last @ wins. The dot is then the first one after it, before any space.
        if (text[i] == '@') at = i;
    }
    for (int i = at + 1; at >= 0 && i < N && text[i] != ' '; ++i)
        if (text[i] == '.') {
            dot = i;
            break;
        }
    const bool addressNear = at >= 1 && dot > 0 && dot - at < 16;
    // Has no limit on the distance. It turns each run of the group that the list leaves open and
    // that has no sure Greek letter into Latin.
    const bool addressLine = at >= 1 && dot > 0;
    // Both maps write one byte for one byte, so latin[i] and greek[i] belong to glyph i. The extra
    // place holds the closing zero.
    std::vector<char> latin(N + 1), greek(N + 1);
    MapGreekToLatin(text.c_str(), latin.data());
    MapLatinToGreek(text.c_str(), greek.data());
    struct Run {
        int start, end;  // end exclusive
        Decision decision;
    };
    std::vector<Run> runs;
    for (int i = 0; i < N;) {
        if (kinds[i] == Kind::kSeparator) {
            ++i;
            continue;
        }
        int j = i;
        while (j < N && kinds[j] != Kind::kSeparator)
            ++j;
        runs.push_back({i, j, Decision::kUndecided});
        i = j;
    }
    // One word found only in its Greek form is enough to stop the group from being turned Latin as
    // a whole.
    bool listChoseGreek = false;
    // CL and CG count sure letters, NL and NG all letters of a script including the sure ones, RL
    // and RG decided runs. Letters of runs settled by the address or the list are not counted.
    int CL = 0, CG = 0, NL = 0, NG = 0, RL = 0, RG = 0;
    const langres::MappedSlot& list = BuildWordList();
    for (Run& r : runs) {
        if (addressNear && (r.end == at || r.end == dot || r.start == dot + 1)) {
            r.decision = Decision::kLatin;
        } else {
            const std::string l(latin.data() + r.start, latin.data() + r.end);
            const std::string gk(greek.data() + r.start, greek.data() + r.end);
            const bool lf = LookupLexiconWord(list, l.c_str()) == 1,
                       gf = LookupLexiconWord(list, gk.c_str()) == 1;
            bool decided = false;
            // A word listed in both scripts, or in neither, says nothing about the script and is
            // left to its letters.
            if (!(lf && gf)) {
                if (lf) {
                    r.decision = Decision::kLatin;
                    decided = true;
                } else if (gf) {
                    r.decision = Decision::kGreek;
                    listChoseGreek = true;
                    decided = true;
                }
            }
            if (!decided) {
                bool greekSure = false, latinSure = false, greekLetter = false, allDigits = true;
                for (int i = r.start; i < r.end; ++i) {
                    greekSure |= kinds[i] == Kind::kGreekSure;
                    latinSure |= kinds[i] == Kind::kLatinSure;
                    const bool isGreek = kinds[i] == Kind::kGreekAmbiguous || kinds[i] == Kind::kGreekSure ||
                                         kinds[i] == Kind::kGreekUnsure;
                    const bool isLatin = kinds[i] == Kind::kLatinAmbiguous || kinds[i] == Kind::kLatinSure ||
                                         kinds[i] == Kind::kLatinUnsure;
                    greekLetter |= isGreek;
                    allDigits &= kinds[i] == Kind::kDigit;
                    CL += kinds[i] == Kind::kLatinSure;
                    CG += kinds[i] == Kind::kGreekSure;
                    NL += isLatin;
                    NG += isGreek;
                }
                // The order matters: one sure Greek letter outweighs any number of sure Latin ones
                // in the same run. The group test below can still reverse that.
                if (greekSure)
                    r.decision = Decision::kGreek;
                else if (latinSure || addressLine)
                    r.decision = Decision::kLatin;
                else if (!greekLetter)
                    r.decision = allDigits ? Decision::kDigits : Decision::kUndecided;
                else
                    r.decision = Decision::kGreekLetters;
            }
        }
        RL += r.decision == Decision::kLatin;
        RG += r.decision == Decision::kGreek;
    }
    const int R = static_cast<int>(runs.size());
    bool allLatin = false;
    if (!listChoseGreek) {
        // With no Greek run, a third of the runs being Latin is enough: 2 of 6 gives 6 >= 6.
        // Otherwise sure letters weigh double, since NL + CL counts them twice. With CL 5, CG 1,
        // NL 9 and NG 4, 5 >= 4 and 14 >= 10 make the group Latin. Without any sure letter the
        // test shrinks to NL >= 2 * NG. A lone run needs three sure Latin letters for each sure
        // Greek one.
        if (RG == 0 && 3 * RL >= R)
            allLatin = true;
        else if (RG <= 2 && ((CL >= 4 * CG && NL + CL >= 2 * (NG + CG)) ||
                             (R < 6 && RG <= 1 && RL >= RG && CL >= 3 * CG && CL + NL >= 2 * (CG + NG))))
            allLatin = true;
        else if (R == 1 && CL >= 1 && CL >= 3 * CG)
            allLatin = true;
    }
    if (allLatin) {
        for (Run& r : runs)
            r.decision = Decision::kLatin;
    } else {
        // Fills only a single open run between two Latin ones. Two open runs side by side stay
        // open, as do the first and last run, which lack a neighbour.
        for (int r = 1; r + 1 < R; ++r)
            if ((runs[r].decision == Decision::kUndecided || runs[r].decision == Decision::kGreekLetters) &&
                runs[r - 1].decision == Decision::kLatin && runs[r + 1].decision == Decision::kLatin)
                runs[r].decision = Decision::kLatin;
    }
    std::string rewritten = text;
    for (const Run& r : runs) {
        // Digit runs must take the Latin map, which leaves digits alone. The Greek map would turn
        // 0 into the letter 0xCF.
        const bool toLatin = r.decision == Decision::kLatin || r.decision == Decision::kDigits;
        for (int i = r.start; i < r.end; ++i)
            rewritten[i] = toLatin ? latin[i] : greek[i];
    }
    for (int i = 0; i < N; ++i) {
        if (rewritten[i] == text[i] || glyphs[i]->space) continue;
        // A w differs from its rewritten form only in a run that went Greek. The map's single
        // letter is not used here, as the two halves get classes of their own.
        if (text[i] == 'w' || text[i] == 'W') {
            cutInTwo(a, glyphs[i]);
            continue;
        }
        const std::uint16_t k = ClassOfCode(p, static_cast<std::uint8_t>(rewritten[i]));
        if (k < p.classCount) placeFirst(glyphs[i], k);
    }
}

namespace {

// Case partners: Α..Ρ with α..ρ, Σ..Ϊ with σ..ϊ, Υ with γ; ς has none.
int partnerOf(const LineRecognitionContext* context, std::uint16_t k) {
    const Profile& p = *context->profile;
    // Latin partners follow from the class number alone. Greek ones go through the codes, since
    // their classes need not lie a fixed step apart.
    if (k < 26) return k + 26;
    if (k < 52) return k - 26;
    if (k >= p.classCount) return -1;
    const std::uint8_t c = static_cast<std::uint8_t>(p.classToCode[k]);
    std::uint8_t q = 0;
    // This pair must be tested before the ranges, which would send 0xD5 to 0xF5 and 0xE3 to 0xC3.
    // The relation is thus not symmetric: 0xF5 gives 0xD5, but 0xD5 gives 0xE3.
    if (c == 0xD5)
        q = 0xE3;
    else if (c == 0xE3)
        q = 0xD5;
    else if ((c >= 0xC1 && c <= 0xD1) || (c >= 0xD3 && c <= 0xDA))
        q = static_cast<std::uint8_t>(c + 0x20);
    else if ((c >= 0xE1 && c <= 0xF1) || (c >= 0xF3 && c <= 0xFA))
        q = static_cast<std::uint8_t>(c - 0x20);
    if (!q) return -1;
    const std::uint16_t r = ClassOfCode(p, q);
    return r < p.classCount ? r : -1;
}

bool sameShape(const LineRecognitionContext* context, std::uint16_t k) {
    return k < context->profile->classCount && (context->profile->shapeFlags[k] & 0x1);
}

// Looks only at the second and third candidates. A partner of -1 matches nothing, because
// candidates are unsigned.
int partnerAt(const ComponentRecord* g, int partner) {
    for (int i = 1; i <= 2 && i < g->candidateCount; ++i)
        if (g->candidates[i] == partner) return i;
    return -1;
}

// Capitals whose small letter has another shape, so that seeing one is evidence for the case of a
// word. 0xBB and 0xBD lie inside the accented range but are not letters.
bool distinctCapital(std::uint8_t c) {
    return c == 0xA2 || (c >= 0xB8 && c <= 0xBF && c != 0xBB && c != 0xBD) || c == 0xC1 || c == 0xC2 ||
           c == 0xC4 || c == 0xC5 || c == 0xC7 || (c >= 0xCC && c <= 0xCE) || c == 0xD3 || c == 0xD9 ||
           c == 0xDB;
}
// Together with distinctCapital this covers 0xC1 to 0xDB once each, except 0xD2, which is in
// neither. A code moved out of one set belongs in the other.
bool sharedCapital(std::uint8_t c) {
    return c == 0xC3 || c == 0xC6 || (c >= 0xC8 && c <= 0xCB) || (c >= 0xCF && c <= 0xD1) ||
           (c >= 0xD4 && c <= 0xD8) || c == 0xDA;
}
// 0xC0 is a small letter although it stands just before the capitals, so it needs its own test.
bool distinctSmall(std::uint8_t c) {
    return c == 0xC0 || (c >= 0xDC && c <= 0xE2) || (c >= 0xE4 && c <= 0xE7) || c == 0xEB || c == 0xEC ||
           c == 0xEE || c == 0xF2 || c == 0xF3 || (c >= 0xF9 && c <= 0xFE);
}
// Lets the 0xD5 and 0xE3 pair in by code, whatever their shape flags say, each for its own case
// only.
bool takesPart(const LineRecognitionContext* context, std::uint16_t k, bool capital) {
    const std::uint8_t c = static_cast<std::uint8_t>(context->profile->classToCode[k]);
    return sameShape(context, k) || c == (capital ? 0xD5 : 0xE3);
}

}  // namespace

// First each letter is judged by its neighbours, and only if its case partner is among its next
// candidates. Then whole words are settled by their distinct letters. Promotions take effect at
// once, so a letter finds its left neighbour already changed.
void NormalizeGreekLetterCase(const SecondPassArgs& a) {
    const LineRecognitionContext* context = a.context;
    if (!context->state) return;
    const Profile& p = *context->profile;
    for (ComponentRecord* g = a.group->firstChild; g; g = g->next) {
        if (g->space || g->candidateCount < 2 || g->candidates[0] < kFirstGreek) continue;
        const std::uint16_t k = g->candidates[0];
        const std::uint8_t c = codeOf(p, g);
        if (!sameShape(context, k)) continue;
        const int at = partnerAt(g, partnerOf(context, k));
        if (at < 0) continue;
        const std::uint32_t d0 = g->distances[0], dp = g->distances[at];
        ComponentRecord* P = g->previous;
        ComponentRecord* N = g->next;
        bool move = false;
        if (c >= 0xE1 && c <= 0xFA && c != 0xF2) {
            // A partner above 1599 is dropped when it is at least 1.3 times as far as the best:
            // 1300 against 1690 is dropped, 1300 against 1600 goes on. A small letter at the end
            // of a word is left alone.
            if ((dp > 1599 && d0 * 13 <= dp * 10) || !N || N->space) continue;
            if (P && !P->space) {
                move = ClassTypeOf(context, P) == kCapital && ClassTypeOf(context, N) == kCapital;
            } else {
                // At the start of a word two capitals must follow, or the letter must rise above
                // the next by over a sixth of its own height. With height 30, a difference of 6
                // moves it and 5 does not.
                const ComponentRecord* NN = N->next;
                if (ClassTypeOf(context, N) == kCapital && NN && ClassTypeOf(context, NN) == kCapital)
                    move = true;
                else if (ClassTypeOf(context, N) != kSymbol && c != 0xE8)
                    move = (g->yMax - N->yMax) * 6 > g->height();
            }
        } else if (c >= 0xC1 && c <= 0xDA) {
            // Turning a capital small asks for a factor of 1.4 instead of 1.3, and a capital that
            // starts a word is left alone.
            if ((dp > 1599 && d0 * 14 <= dp * 10) || !P || P->space) continue;
            const std::uint8_t tp = ClassTypeOf(context, P);
            if (N && !N->space) {
                const ComponentRecord* NN = N->next;
                const std::uint8_t tn = ClassTypeOf(context, N);
                // Between two small letters the capital becomes small. After a capital or symbol,
                // the next letter must be small and what follows it a space, small letter or
                // symbol.
                move = (tp == kSmall && tn == kSmall) ||
                       ((tp == kCapital || tp == kSymbol) && tn == kSmall && NN &&
                        (NN->space || ClassTypeOf(context, NN) == kSmall ||
                         ClassTypeOf(context, NN) == kSymbol));
            } else {
                // At the end of a word a small letter before it is enough. 0xC9 may also follow a
                // capital if it stays lower by over a fifth of that capital's height: 7 of 30 will
                // do, 6 will not.
                move = tp == kSmall || (c == 0xC9 && tp == kCapital && (P->yMax - g->yMax) * 5 > P->height());
            }
        }
        if (move) PromoteCandidate(g->candidates, g->distances, at);
    }
    const WordCaseLetters letters{&distinctCapital, &sharedCapital, &distinctSmall, &takesPart};
    SetWordCaseByDistinctLetters(context, a.group, a.italic, letters, &partnerOf);
}

}  // namespace alphaline::greek

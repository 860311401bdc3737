// The affix rules of the Arabic base-form search. Candidates are composed from pieces of the rule's word
// (spans of its units and single letters) straight into the output buffer and looked up; a rule that runs
// another rule on a changed word composes that word in a buffer of its own, so the caller's word is only
// ever read.
#include "alphaline_arabic/arabic_base_forms.h"

#include <algorithm>
#include <initializer_list>
#include <span>

namespace alphaline::arabic {

namespace {

// Reduces an inflected Arabic word to a form that lookup_ accepts, by cutting, adding or replacing
// letters as a fixed list of rules directs. FindArabicPrototypeWord runs the rules in table order
// and stops at the first one whose candidate is found. Rules 1 and 6 take off an article or prefix
// and send the stem through RunRuleCascade, the same list without those two, while rules 11, 20
// and 21 hand changed words to rule 7. All rules write to the same `out`, so its content counts
// only after an answer of 0. It must not overlap the word and needs room for kLongestSearchedWord
// + 2 units.
constexpr U16 kHamza = 0x0621;
constexpr U16 kAlefMadda = 0x0622;
constexpr U16 kAlefHamzaAbove = 0x0623;
constexpr U16 kAlefHamzaBelow = 0x0625;
constexpr U16 kAlef = 0x0627;
constexpr U16 kBeh = 0x0628;
constexpr U16 kTehMarbuta = 0x0629;
constexpr U16 kTeh = 0x062A;
constexpr U16 kDal = 0x062F;
constexpr U16 kThal = 0x0630;
constexpr U16 kSeen = 0x0633;
constexpr U16 kAin = 0x0639;
constexpr U16 kFeh = 0x0641;
constexpr U16 kKaf = 0x0643;
constexpr U16 kLam = 0x0644;
constexpr U16 kMeem = 0x0645;
constexpr U16 kNoon = 0x0646;
constexpr U16 kHeh = 0x0647;
constexpr U16 kWaw = 0x0648;
constexpr U16 kAlefMaksura = 0x0649;
constexpr U16 kYeh = 0x064A;
constexpr U16 kFarsiYeh = 0x06CC;

constexpr int kNotFound = -1;
// Room for the longest searched word, one added letter and the terminator. Rule 7 sets the need
// for the output buffer: its last try is the whole word plus noon, n + 1 units and a zero.
constexpr int kBufferUnits = kLongestSearchedWord + 2;

// A word of the search. Units before its start or from its end on read as 0, so a test of a unit that
// the word does not have never matches a letter.
struct Word {
    explicit Word(const U16* s) : u(s), n(langres::U16StrLen(s)) {}
    U16 at(int i) const { return i >= 0 && i < n ? u[i] : 0; }
    U16 last() const { return at(n - 1); }
    // True when the units from `i` on are `units`.
    bool hasAt(int i, std::initializer_list<U16> units) const {
        for (U16 v : units)
            if (at(i++) != v) return false;
        return true;
    }
    bool begins(std::initializer_list<U16> units) const { return hasAt(0, units); }
    bool ends(std::initializer_list<U16> units) const {
        return n >= static_cast<int>(units.size()) && hasAt(n - static_cast<int>(units.size()), units);
    }
    // Nothing below checks a buffer's size while writing, so each rule must pass this test before
    // it composes a candidate.
    bool searchable() const { return n <= kLongestSearchedWord; }

    // Borrowed and zero-terminated. The length is counted once, on construction, so a buffer that
    // is composed anew needs a new Word.
    const U16* u;
    int n;
};

bool oneOf(U16 u, std::initializer_list<U16> set) {
    return std::find(set.begin(), set.end(), u) != set.end();
}

// Units from..to of a word, both included; none when to < from.
struct Span {
    int from, to;
};

// Both ends are clipped to the word, so a span computed past either end copies fewer units, or
// none, and never reads outside it.
void put(const Word& w, U16* dst, int& length, Span s) {
    for (int i = std::max(s.from, 0); i <= std::min(s.to, w.n - 1); ++i)
        dst[length++] = w.u[i];
}
void put(const Word&, U16* dst, int& length, U16 unit) {
    dst[length++] = unit;
}

// Writes the pieces one after another into `dst` and terminates it.
template <typename... Pieces>
void compose(const Word& w, U16* dst, Pieces... pieces) {
    // The fold over the comma operator runs left to right, so the pieces land in argument order.
    // `dst` must not be the word's own buffer, because the units are still being read while it is
    // written.
    int length = 0;
    (put(w, dst, length, pieces), ...);
    dst[length] = 0;
}

// The tries of one rule on one word: each candidate is composed in the output buffer and looked up.
class Tries {
  public:
    // Keeps a reference to the Word, not a copy: the Word must be a named object that outlives the
    // Tries.
    Tries(WordLookup lookup, const Word& w, U16* out) : lookup_(lookup), w_(w), out_(out) {}

    template <typename... Pieces>
    int of(Pieces... pieces) const {
        compose(w_, out_, pieces...);
        // 0 means found, and `out` then holds the accepted form. Any other answer is passed on as
        // it is, so callers compare with 0 and not with kNotFound.
        return lookup_(out_);
    }
    // The word without its last k units.
    int drop(int k) const { return of(Span{0, w_.n - 1 - k}); }
    // The word from unit k on.
    int from(int k) const { return of(Span{k, w_.n - 1}); }
    // Goes through `out` like the other tries, so that an unchanged stem also ends up there when
    // it is found.
    int whole() const { return from(0); }
    // The word with unit i replaced.
    int replaced(int i, U16 unit) const { return of(Span{0, i - 1}, unit, Span{i + 1, w_.n - 1}); }

  private:
    WordLookup lookup_;
    const Word& w_;
    U16* out_;
};

using Rule = int (ArabicBaseForms::*)(const U16*, U16*) const;
// `number` is what the search reports; the order of trying comes only from the position in the
// table. The two are independent: rule 6 runs second, rule 23 fourth.
struct NumberedRule {
    int number;
    Rule rule;
};

// The search order; the cascade is the same order from rule 5 on.
constexpr NumberedRule kRuleOrder[] = {
    {1, &ArabicBaseForms::ArabicRule1},   {6, &ArabicBaseForms::ArabicRule6},
    {5, &ArabicBaseForms::ArabicRule5},   {23, &ArabicBaseForms::ArabicRule23},
    {2, &ArabicBaseForms::ArabicRule2},   {3, &ArabicBaseForms::ArabicRule3},
    {4, &ArabicBaseForms::ArabicRule4},   {7, &ArabicBaseForms::ArabicRule7},
    {19, &ArabicBaseForms::ArabicRule19}, {20, &ArabicBaseForms::ArabicRule20},
    {8, &ArabicBaseForms::ArabicRule8},   {10, &ArabicBaseForms::ArabicRule10},
    {11, &ArabicBaseForms::ArabicRule11}, {15, &ArabicBaseForms::ArabicRule15},
    {17, &ArabicBaseForms::ArabicRule17}, {18, &ArabicBaseForms::ArabicRule18},
    {21, &ArabicBaseForms::ArabicRule21}, {22, &ArabicBaseForms::ArabicRule22},
};
// Index of rule 5. Rules 1 and 6 stand before it because they call the cascade themselves; inside
// it they would strip article and prefix again from a stem already stripped. An entry moved across
// this index enters or leaves the cascade.
constexpr int kCascadeStart = 2;

}  // namespace

// Answers the number of the rule that succeeded, or 0 for none, the reverse of the rules' own
// convention. A form found by an inner rule is reported under the outer one: when rule 1 succeeds
// through the cascade the answer is 1. The word as it stands is not looked up here.
int ArabicBaseForms::FindArabicPrototypeWord(const U16* word, U16* out) const {
    for (const NumberedRule& r : kRuleOrder)
        if ((this->*r.rule)(word, out) == 0) return r.number;
    return 0;
}

// Same loop as the full search, but it tells only whether a form was found, since the calling rule
// reports its own number.
int ArabicBaseForms::RunRuleCascade(const U16* word, U16* out) const {
    for (const NumberedRule& r : std::span(kRuleOrder).subspan(kCascadeStart))
        if ((this->*r.rule)(word, out) == 0) return 0;
    return kNotFound;
}

// The definite article: al-, ll-, or a one-letter prefix before al-.
int ArabicBaseForms::ArabicRule1(const U16* word, U16* out) const {
    const Word w(word);
    const int n = w.n;
    if (n < 4 || !w.searchable()) return kNotFound;
    // Units to cut. والكتاب loses three and leaves كتاب; الكتاب loses two. The length tests leave
    // a stem of at least two units either way.
    int strip = 3;
    if (w.begins({kAlef, kLam}) || w.begins({kLam, kLam})) {
        strip = 2;
    } else {
        if (n < 5) return kNotFound;
        // After a first alef the second letter must be an alef, bare or with hamza, and the third
        // lam. With any other first letter the next two must be alef and lam; that first letter
        // itself is not checked.
        if (w.at(0) == kAlef) {
            if (!oneOf(w.at(1), {kAlefHamzaAbove, kAlefHamzaBelow, kAlef}) || w.at(2) != kLam)
                return kNotFound;
            // Tried before the plain cut of three units, so a form that keeps an alef wins: األمر
            // is searched as امر first and as مر only afterwards.
            if (TryAlefStemVariant(word, out) == 0) return 0;
        } else if (w.at(1) != kAlef || w.at(2) != kLam) {
            return kNotFound;
        }
    }
    const U16* stem = word + strip;
    // The cascade comes before the stem itself, so a shorter form found by a rule wins over the
    // stem as written.
    if (RunRuleCascade(stem, out) == 0) return 0;
    const Word s(stem);
    const Tries t(lookup_, s, out);
    const int r = t.whole();
    // Only a stem that failed and ends in alef maksura gets one more try, with yeh in its place:
    // قاضى as قاضي.
    if (r == 0 || s.last() != kAlefMaksura) return r;
    return t.replaced(s.n - 1, kYeh);
}

// Replaces the first three units by one plain alef, then searches the result like any stem:
// cascade first, the variant itself last. The caller has already checked what those three units
// are.
int ArabicBaseForms::TryAlefStemVariant(const U16* word, U16* out) const {
    const Word w(word);
    if (!w.searchable()) return kNotFound;
    U16 variant[kBufferUnits];
    compose(w, variant, kAlef, Span{3, w.n - 1});
    if (RunRuleCascade(variant, out) == 0) return 0;
    const Word v(variant);
    return Tries(lookup_, v, out).whole();
}

// Bi-, wa- and awa- before a word, with or without the article.
int ArabicBaseForms::ArabicRule6(const U16* word, U16* out) const {
    const Word w(word);
    const int n = w.n;
    if (n < 3 || !w.searchable()) return kNotFound;
    int start = 0;
    if (oneOf(w.at(0), {kBeh, kWaw})) start = 1;
    // Looks behind a beh or waw already taken, or at the very start, so one, two or three units
    // go. The length test keeps at least one unit for the stem.
    if (n >= 4 && w.hasAt(start, {kAlefHamzaAbove, kWaw})) start += 2;
    if (start == 0) return kNotFound;
    const U16* stem = word + start;
    // Rule 1 goes first because an article may follow the prefix: وبالكتاب leaves بالكتاب, from
    // which rule 1 cuts three more units to reach كتاب.
    if (ArabicRule1(stem, out) == 0 || RunRuleCascade(stem, out) == 0) return 0;
    const Word s(stem);
    return Tries(lookup_, s, out).whole();
}

// Pronoun suffixes, after an optional li- prefix.
int ArabicBaseForms::ArabicRule5(const U16* word, U16* out) const {
    const Word w(word);
    if (!w.searchable()) return kNotFound;
    // A first lam goes before any test, even when it belongs to the word; rule 23, next in the
    // order, works with it still in place. All indices below count from the shortened start.
    const Word s(w.at(0) == kLam ? word + 1 : word);
    const int m = s.n;
    const Tries t(lookup_, s, out);
    if (m >= 4) {
        if (s.last() == kYeh) {
            if (s.at(m - 2) == kNoon && t.drop(2) == 0) return 0;
            // The alef before the suffix is turned back into a final alef maksura: هداي gives هدى.
            if (s.at(m - 2) == kAlef && t.of(Span{0, m - 3}, kAlefMaksura) == 0) return 0;
        }
        if (s.last() == kAlef && oneOf(s.at(m - 2), {kNoon, kHeh, kYeh})) {
            // Only one cut is tried, the longest that fits: كلماتها loses اتها and gives كلم,
            // بيتها loses تها and gives بي. The shorter cut that gives بيت is left to rule 23.
            int k = 2;
            if (s.at(m - 2) == kHeh) {
                if (m >= 6 && s.hasAt(m - 4, {kAlef, kTeh}))
                    k = 4;
                else if (oneOf(s.at(m - 3), {kTeh, kYeh}))
                    k = 3;
            }
            if (t.drop(k) == 0) return 0;
        }
        if (m >= 5 && s.ends({kMeem, kAlef}) && oneOf(s.at(m - 3), {kKaf, kHeh}) && t.drop(3) == 0) return 0;
        if (oneOf(s.last(), {kMeem, kNoon}) && oneOf(s.at(m - 2), {kKaf, kHeh}) && t.drop(2) == 0) return 0;
        if (s.ends({kKaf, kWaw}) && t.drop(2) == 0) return 0;
        if (s.ends({kTeh, kHeh})) {
            if (t.drop(2) == 0) return 0;
            if (s.at(m - 3) == kYeh && t.drop(3) == 0) return 0;
        }
    }
    // Reached also when longer cuts above failed, so a word in ني that found nothing without both
    // letters is tried here without its yeh alone.
    if (m < 3 || !oneOf(s.last(), {kKaf, kHeh, kYeh})) return kNotFound;
    return t.drop(1);
}

// Pronoun suffixes after a verb or plural ending, and the one-letter suffixes.
int ArabicBaseForms::ArabicRule23(const U16* word, U16* out) const {
    const Word w(word);
    const int n = w.n;
    if (!w.searchable()) return kNotFound;
    const Tries t(lookup_, w, out);
    if (n >= 5 && w.ends({kMeem, kAlef}) && oneOf(w.at(n - 3), {kKaf, kHeh})) {
        if (t.drop(3) == 0) return 0;
        if (n >= 6) {
            if (oneOf(w.at(n - 4), {kAlef, kYeh}) && t.of(Span{0, n - 5}, kAlefMaksura) == 0) return 0;
            if (w.at(n - 4) == kWaw && t.drop(4) == 0) return 0;
        }
    }
    if (n >= 4) {
        if (oneOf(w.last(), {kAlef, kMeem, kNoon}) && w.at(n - 2) == kHeh) {
            if (t.drop(2) == 0) return 0;
            if (n >= 5) {
                if (oneOf(w.at(n - 3), {kAlef, kYeh}) && t.of(Span{0, n - 4}, kAlefMaksura) == 0) return 0;
                if (w.at(n - 3) == kWaw && t.drop(3) == 0) return 0;
            }
        }
        if (oneOf(w.last(), {kMeem, kNoon}) && w.at(n - 2) == kKaf) {
            if (t.drop(2) == 0) return 0;
            if (n >= 5 && oneOf(w.at(n - 3), {kAlef, kYeh}) && t.of(Span{0, n - 4}, kAlefMaksura) == 0)
                return 0;
        }
        if (oneOf(w.last(), {kAlef, kYeh}) && w.at(n - 2) == kThal) {
            if (t.drop(2) == 0) return 0;
            if (n >= 5 && w.at(n - 3) == kAlef && t.of(Span{0, n - 4}, kAlefMaksura) == 0) return 0;
        }
    }
    if (n < 3 || !oneOf(w.last(), {kTeh, kKaf, kHeh, kYeh})) return kNotFound;
    if (n >= 5 && w.ends({kAlef, kTeh})) {
        if (t.drop(2) == 0) return 0;
        // With a first lam the rule ends here: first lam and ending are both cut, then the lam
        // alone. The one-letter cuts below are not tried for such a word.
        if (w.at(0) == kLam) {
            if (t.of(Span{1, n - 3}) == 0) return 0;
            return t.from(1);
        }
    }
    if (n >= 4) {
        if (oneOf(w.at(n - 2), {kAlef, kYeh}) && t.of(Span{0, n - 3}, kAlefMaksura) == 0) return 0;
        if (w.at(n - 2) == kWaw && t.drop(2) == 0) return 0;
    }
    if (w.last() == kYeh && t.of(Span{0, n - 2}, kAlefMaksura) == 0) return 0;
    return t.drop(1);
}

// The relative adjective ending -iyy(a), -iyyin, to the feminine forms of its stem.
int ArabicBaseForms::ArabicRule2(const U16* word, U16* out) const {
    const Word w(word);
    const int n = w.n;
    if (n < 3 || !w.searchable()) return kNotFound;
    // Number of units kept. The length tests leave a stem of at least two.
    int keep;
    if (w.last() == kYeh)
        keep = n - 1;
    else if (n >= 4 && w.ends({kYeh, kTehMarbuta}))
        keep = n - 2;
    else if (n >= 5 && w.ends({kYeh, kYeh, kNoon}))
        keep = n - 3;
    else
        return kNotFound;
    // Composed in `out` without a Tries because TryFeminineForms goes on editing the stem there.
    compose(w, out, Span{0, keep - 1});
    return TryFeminineForms(out);
}

// Expects the stem in `out` and changes it in place: the stem, then with teh marbuta, then with
// alef. So سياس, from سياسي, reaches سياسة. A stem in waw is tried again with the waw replaced:
// سنو, from سنوي, reaches سنة.
int ArabicBaseForms::TryFeminineForms(U16* out) const {
    const int m = langres::U16StrLen(out);
    // The endings write units m and m + 1, so a longer stem would run past the room that `out` is
    // sure to have.
    if (m > kLongestSearchedWord) return kNotFound;
    if (lookup_(out) == 0) return 0;
    for (U16 ending : {kTehMarbuta, kAlef}) {
        out[m] = ending;
        out[m + 1] = 0;
        if (lookup_(out) == 0) return 0;
    }
    // Cuts off the ending added last; without this the replacements of the final waw would still
    // carry an alef behind them.
    out[m] = 0;
    if (m < 3 || out[m - 1] != kWaw) return kNotFound;
    out[m - 1] = kTehMarbuta;
    if (lookup_(out) == 0) return 0;
    out[m - 1] = kAlef;
    return lookup_(out);
}

// Teh marbuta, -in and alef maksura endings.
int ArabicBaseForms::ArabicRule3(const U16* word, U16* out) const {
    const Word w(word);
    const int n = w.n;
    if (!w.searchable()) return kNotFound;
    const Tries t(lookup_, w, out);
    if (n >= 3 && w.last() == kTehMarbuta) {
        // Set when one of the two special shapes is present, whether or not its candidate is
        // found. Such a word is not tried with only its teh marbuta cut.
        bool applied = false;
        if (n >= 4 && w.at(n - 2) == kFarsiYeh) {
            applied = true;
            if (t.drop(2) == 0) return 0;
        }
        if (n >= 5 && w.at(0) == kLam) {
            applied = true;
            if (t.of(Span{1, n - 2}) == 0) return 0;
        }
        return applied ? kNotFound : t.drop(1);
    }
    if (n >= 4 && w.ends({kYeh, kNoon})) return t.drop(2);
    if (n < 2 || w.last() != kAlefMaksura) return kNotFound;
    if (n >= 3 && t.drop(1) == 0) return 0;
    // The ending is written out as alef and noon, which makes the candidate one unit longer than
    // the word.
    return t.of(Span{0, n - 2}, kAlef, kNoon);
}

// The first-person prefix a-, with the stems of weak and doubled verbs.
int ArabicBaseForms::ArabicRule4(const U16* word, U16* out) const {
    const Word w(word);
    const int n = w.n;
    if (n < 2 || w.at(0) != kAlefHamzaAbove || !w.searchable()) return kNotFound;
    const Tries t(lookup_, w, out);
    if (t.from(1) == 0) return 0;
    if (n >= 4 && w.last() == kAlefMaksura) {
        // The final letter may stand for waw or yeh, and the last try also puts an alef after the
        // first stem letter: أعطى gives عطو, عطي and then عاطي.
        if (t.of(Span{1, n - 2}, kWaw) == 0 || t.of(Span{1, n - 2}, kYeh) == 0) return 0;
        return t.of(w.at(1), kAlef, Span{2, n - 2}, kYeh);
    }
    if (n < 3) return kNotFound;
    const U16 l = w.last();
    // A final dal or thal is first doubled around a yeh, then the yeh is only put before it: أعد
    // gives عد, then عديد, then عيد.
    if (oneOf(l, {kDal, kThal}) && t.of(Span{1, n - 1}, kYeh, l) == 0) return 0;
    return t.of(Span{1, n - 2}, kYeh, l);
}

// Verb forms with a-, ta-, an-, ist- prefixes and infixed alef. P, the current start, is a suffix of the
// word from unit p; the candidates always come from the word itself.
int ArabicBaseForms::ArabicRule7(const U16* word, U16* out) const {
    const Word w(word);
    const int n = w.n;
    if (!w.searchable()) return kNotFound;
    const Tries t(lookup_, w, out);
    if (n >= 3) {
        // Unit number in the whole word, so each step sets it and none adds to it. It shifts only
        // the tests made through P.
        int p = 0;
        auto P = [&](int k) { return w.at(p + k); };
        if (w.at(1) == kAlef) {
            if (t.of(w.at(0), Span{2, n - 1}) == 0) return 0;
            p = 1;
        }
        if (w.at(0) == kAlefHamzaAbove) {
            if (t.from(1) == 0) return 0;
            p = 1;
        }
        if (w.at(0) == kTeh) {
            if (t.from(1) == 0) return 0;
            p = 1;
            // In a word of three letters this alef is the last one, and taking it out with the teh
            // would leave a single letter.
            if (n != 3 && w.at(2) == kAlef) {
                if (t.of(w.at(1), Span{3, n - 1}) == 0) return 0;
                p = 2;
            }
        }
        if (n >= 4) {
            if (P(0) == kAlef && P(1) == kNoon) {
                if (t.from(2) == 0) return 0;
                p = 2;
            }
            if (n >= 5 && P(0) == kAlef && P(1) == kSeen && P(2) == kTeh) {
                if (t.from(3) == 0) return 0;
                p = 3;
            }
            if (P(0) == kAlef && P(2) == kTeh) {
                if (t.of(w.at(1), Span{3, n - 1}) == 0) return 0;
                p = 2;
            }
            if (n >= 5 && P(0) == kAlef && P(n - 3) == kNoon) {
                if (t.of(Span{1, n - 4}, Span{n - 2, n - 1}) == 0) return 0;
                p = 1;
            }
        }
        if (P(0) == kAlef) {
            if (t.from(1) == 0) return 0;
            p = 1;
        }
        if (w.last() == kAlef && (t.drop(1) == 0 || t.of(Span{0, n - 2}, kNoon) == 0)) return 0;
    }
    if (n < 2) return kNotFound;
    if (w.at(0) == kAlefHamzaBelow) {
        // C is the word with plain alef in front: alef + W[1..n-1].
        bool shortened = false;
        if (n >= 4) {
            // Plain alef in front and two units off the end: إنسانية gives انسان.
            if ((w.ends({kYeh, kTehMarbuta}) || w.ends({kHeh, kMeem}) || w.ends({kAlef, kTeh})) &&
                t.of(kAlef, Span{1, n - 3}) == 0)
                return 0;
            // With lam in second place both letters go, and the plain-alef forms below are
            // skipped.
            if (w.at(1) == kLam) {
                shortened = true;
                if (t.from(2) == 0) return 0;
            }
        }
        if ((shortened ? t.from(2) : t.of(kAlef, Span{1, n - 1})) == 0) return 0;
        if (!shortened && t.of(kAlef, Span{1, n - 2}) == 0) return 0;
    }
    // Last resort for any word of two letters or more, whatever it begins with: a noon is added.
    // Since this rule also serves others, their changed words get the same try.
    return t.of(Span{0, n - 1}, kNoon);
}

// Suffixes -n, -w, -a, -i, and the prefixes of future, negation and the article.
int ArabicBaseForms::ArabicRule19(const U16* word, U16* out) const {
    const Word w(word);
    const int n = w.n;
    if (n < 3 || !w.searchable()) return kNotFound;
    const Tries t(lookup_, w, out);
    if (oneOf(w.last(), {kNoon, kWaw}) && t.drop(1) == 0) return 0;
    if (oneOf(w.last(), {kAlef, kYeh})) {
        if (t.drop(1) == 0) return 0;
        // A final long vowel is often written as alef maksura where the text has alef or yeh.
        if (t.replaced(n - 1, kAlefMaksura) == 0) return 0;
    }
    if (n >= 5) {
        // Takes كلا, كلي, كلتا, كلتي, نفس or عين off the front, the last two also behind an alef
        // with hamza. The length tests leave at least two letters.
        if (w.begins({kKaf, kLam}) && oneOf(w.at(2), {kAlef, kYeh}) && t.from(3) == 0) return 0;
        if (n >= 6 && w.begins({kKaf, kLam, kTeh}) && oneOf(w.at(3), {kAlef, kYeh}) && t.from(4) == 0)
            return 0;
        if ((w.begins({kNoon, kFeh, kSeen}) || w.begins({kAin, kYeh, kNoon})) && t.from(3) == 0) return 0;
        if (n >= 6 && w.at(0) == kAlefHamzaAbove &&
            (w.hasAt(1, {kNoon, kFeh, kSeen}) || w.hasAt(1, {kAin, kYeh, kNoon})) && t.from(4) == 0)
            return 0;
    }
    if (n >= 4 && w.begins({kLam, kLam}) && t.from(2) == 0) return 0;
    if (oneOf(w.at(0), {kBeh, kTeh, kFeh, kKaf, kLam, kWaw})) {
        // Prefix and ending go together before the prefix goes alone: بسرعة gives سرع and then
        // سرعة.
        if (((n >= 4 && w.last() == kAlef) || w.last() == kTehMarbuta) && t.of(Span{1, n - 2}) == 0) return 0;
        if (n >= 5 && w.ends({kYeh, kNoon}) && t.of(Span{1, n - 3}) == 0) return 0;
        if (t.from(1) == 0) return 0;
    }
    if (n >= 4 && w.ends({kAlef, kHamza})) {
        // Three readings of the ending: cut off, written as alef maksura, or with only its alef
        // removed. بناء gives بن, بنى and بنء.
        if (t.drop(2) == 0 || t.of(Span{0, n - 3}, kAlefMaksura) == 0 || t.of(Span{0, n - 3}, kHamza) == 0)
            return 0;
    }
    return kNotFound;
}

// Infixed yeh and alef, the plural patterns, and rule 7 after a meem or yeh prefix.
int ArabicBaseForms::ArabicRule20(const U16* word, U16* out) const {
    const Word w(word);
    const int n = w.n;
    if (!w.searchable()) return kNotFound;
    const Tries t(lookup_, w, out);
    if (n >= 4) {
        // The infixed letter before the last one goes together with the prefix that belongs to its
        // pattern: تدريب gives درب, and below انكسار gives كسر and إرسال gives رسل.
        if (w.at(n - 2) == kYeh && w.at(0) == kTeh && t.of(Span{1, n - 3}, w.last()) == 0) return 0;
        if (w.last() == kTehMarbuta && w.at(0) == kAlefMaksura && t.of(Span{1, n - 2}) == 0) return 0;
        if (n >= 5 && w.at(n - 2) == kAlef && w.begins({kAlef, kNoon}) && t.of(Span{2, n - 3}, w.last()) == 0)
            return 0;
        if (w.at(n - 2) == kAlef) {
            if (oneOf(w.at(0), {kAlefHamzaBelow, kAlef}) && t.of(Span{1, n - 3}, w.last()) == 0) return 0;
            if (w.at(n - 3) == kLam && t.of(Span{0, n - 4}, w.last()) == 0) return 0;
        }
    }
    if (n < 3) return kNotFound;
    if (w.at(n - 2) == kAlef && w.last() != kAlef && t.of(Span{0, n - 3}, w.last()) == 0) return 0;
    // Passing word + 1 needs no copy, as the rest of the word keeps its terminator. At least two
    // units remain, the least rule 7 works on.
    if (oneOf(w.at(0), {kMeem, kYeh})) return ArabicRule7(word + 1, out);
    return kNotFound;
}

// Teh of the perfect and of feminine plurals, with the dual and plural endings after it.
int ArabicBaseForms::ArabicRule8(const U16* word, U16* out) const {
    const Word w(word);
    const int n = w.n;
    if (n < 3 || !w.searchable()) return kNotFound;
    const Tries t(lookup_, w, out);
    if (w.last() == kTeh) {
        if (t.drop(1) == 0) return 0;
        if (n >= 4) {
            if (w.at(n - 2) == kDal && t.drop(2) == 0) return 0;
            // A waw before the teh may stand for the final alef of the base: دعوت gives دعو and
            // then دعا. The same step follows each of the longer endings below.
            if (w.at(n - 2) == kWaw && t.of(Span{0, n - 3}, kAlef) == 0) return 0;
        }
    }
    if (n >= 4) {
        if (oneOf(w.last(), {kAlef, kMeem, kNoon, kYeh}) && w.at(n - 2) == kTeh) {
            if (t.drop(2) == 0) return 0;
            if (n >= 5) {
                if (oneOf(w.at(n - 3), {kDal, kMeem}) && t.drop(3) == 0) return 0;
                if (w.at(n - 3) == kWaw && t.of(Span{0, n - 4}, kAlef) == 0) return 0;
            }
        }
        if (n >= 5 && w.last() == kAlef && w.hasAt(n - 3, {kTeh, kMeem})) {
            if (t.drop(3) == 0) return 0;
            if (n >= 6) {
                if (w.at(n - 4) == kDal && t.drop(4) == 0) return 0;
                if (w.at(n - 4) == kWaw && t.of(Span{0, n - 5}, kAlef) == 0) return 0;
            }
        }
        if (w.last() == kAlef && oneOf(w.at(n - 2), {kTeh, kNoon, kWaw})) {
            if (t.drop(2) == 0) return 0;
            if (n >= 5) {
                if (w.at(n - 3) == kDal && t.drop(3) == 0) return 0;
                if (w.at(n - 3) == kWaw && t.of(Span{0, n - 4}, kAlef) == 0) return 0;
            }
        }
    }
    // A middle yeh or waw is tried as alef: بيع gives باع, and قول gives قال.
    if (w.at(n - 2) == kYeh && t.replaced(n - 2, kAlef) == 0) return 0;
    if (w.at(1) == kWaw) return t.replaced(1, kAlef);
    return kNotFound;
}

// The imperfect prefixes ta-, ya-, na-, a- with the plural, dual and feminine endings.
int ArabicBaseForms::ArabicRule10(const U16* word, U16* out) const {
    const Word w(word);
    const int n = w.n;
    if (!w.searchable()) return kNotFound;
    const Tries t(lookup_, w, out);
    // Prefix and ending are cut in one step, so تكتبوا gives كتب. Where a waw then closes the stem
    // it is also tried as alef: تدعون gives دعو and then دعا, and يدعوان does the same.
    if (n >= 5 && w.at(0) == kTeh && (w.ends({kWaw, kAlef}) || w.ends({kYeh, kNoon})) &&
        t.of(Span{1, n - 3}) == 0)
        return 0;
    if (n >= 4 && w.at(0) == kTeh && oneOf(w.last(), {kNoon, kYeh})) {
        if (t.of(Span{1, n - 2}) == 0) return 0;
        if (n >= 5) {
            if (w.at(n - 2) == kWaw) {
                if (t.of(Span{1, n - 3}, kAlef) == 0) return 0;
            } else if (w.last() == kNoon && w.at(n - 2) == kDal && t.of(Span{1, n - 3}) == 0) {
                return 0;
            }
        }
    }
    if (n >= 5 && oneOf(w.at(0), {kTeh, kYeh})) {
        if (oneOf(w.last(), {kAlef, kNoon}) && w.at(n - 2) == kWaw && t.of(Span{1, n - 3}) == 0) return 0;
        if (w.ends({kAlef, kNoon})) {
            if (t.of(Span{1, n - 3}) == 0) return 0;
            if (n >= 6 && w.at(n - 3) == kWaw && t.of(Span{1, n - 4}, kAlef) == 0) return 0;
        }
    }
    if (n < 3 || !oneOf(w.at(0), {kAlefHamzaAbove, kTeh, kNoon, kYeh})) return kNotFound;
    // The prefix alone comes last, after every pair of prefix and ending. A final waw gets the
    // alef try here too: يدعو gives دعو, then دعا.
    if (t.from(1) == 0) return 0;
    if (n >= 4 && w.last() == kWaw) return t.of(Span{1, n - 2}, kAlef);
    return kNotFound;
}

// Imperfect prefixes before the verb patterns of rule 7.
int ArabicBaseForms::ArabicRule11(const U16* word, U16* out) const {
    const Word w(word);
    const int n = w.n;
    if (!w.searchable()) return kNotFound;
    if (!oneOf(w.at(0), {kTeh, kYeh})) {
        if (n >= 3 && oneOf(w.at(0), {kAlefHamzaAbove, kNoon})) return ArabicRule7(word + 1, out);
        return kNotFound;
    }
    U16 changed[kBufferUnits];
    // Alef in place of the prefix makes the patterns of rule 7 that begin with alef visible:
    // يستخدم becomes استخدم, which gives خدم.
    compose(w, changed, kAlef, Span{1, n - 1});
    if (ArabicRule7(changed, out) == 0) return 0;
    if (n < 3) return kNotFound;
    if (ArabicRule7(word + 1, out) == 0) return 0;
    if (n < 4) return kNotFound;
    // C is the word without its prefix, a first waw written as alef with hamza.
    const Tries t(lookup_, w, out);
    // Holds the first stem letter as the candidates below use it: يوكل gives أكل. The stem with
    // its waw kept has already gone through rule 7 above.
    const U16 first = w.at(1) == kWaw ? kAlefHamzaAbove : w.at(1);
    if (w.at(1) == kWaw && t.of(first, Span{2, n - 1}) == 0) return 0;
    // A noon in second-last place is cut with the letter after it, and with an alef or waw before
    // it: يكتبونه gives كتب, as does يكتبنه by the next line.
    if (n >= 5 && w.at(n - 2) == kNoon && oneOf(w.at(n - 3), {kAlef, kWaw}))
        return t.of(first, Span{2, n - 4});
    if (w.at(n - 2) == kNoon) return t.of(first, Span{2, n - 3});
    compose(w, changed, Span{1, n - 2});
    return ArabicRule7(changed, out);
}

// The alef prefix of verb form IV and of plurals.
int ArabicBaseForms::ArabicRule15(const U16* word, U16* out) const {
    const Word w(word);
    const int n = w.n;
    if (!w.searchable()) return kNotFound;
    const Tries t(lookup_, w, out);
    if (n >= 5 && w.at(0) == kAlef) {
        if (w.ends({kWaw, kAlef}) &&
            (t.of(kYeh, Span{1, n - 3}, kAlefMaksura) == 0 || t.of(Span{1, n - 3}) == 0))
            return 0;
        if (w.ends({kDal, kNoon}) && t.of(Span{1, n - 3}) == 0) return 0;
    }
    if (n >= 4 && w.at(0) == kAlef) {
        if (w.last() == kAlef && t.of(Span{1, n - 2}) == 0) return 0;
        // The alef of the plural goes with the one in front: اعمال gives عمل.
        if (w.at(n - 2) == kAlef && t.of(Span{1, n - 3}, w.last()) == 0) return 0;
        if (w.last() == kYeh) {
            if (t.of(kYeh, Span{1, n - 2}, kAlefMaksura) == 0) return 0;
            if (n >= 5 && t.of(Span{1, n - 2}) == 0) return 0;
        }
    }
    if (n < 3 || w.at(0) != kAlef) return kNotFound;
    // The form with yeh as prefix is looked up before the bare stem: اكتب gives يكتب, then كتب.
    if (t.of(kYeh, Span{1, n - 1}) == 0) return 0;
    return t.from(1);
}

// The meem prefix of participles, and alef in the second-last place.
int ArabicBaseForms::ArabicRule17(const U16* word, U16* out) const {
    const Word w(word);
    const int n = w.n;
    if (!w.searchable()) return kNotFound;
    const Tries t(lookup_, w, out);
    if (n >= 4 && w.at(0) == kMeem) {
        // The meem and the waw before the last letter go together: مكتوب gives كتب. A final yeh is
        // restored to alef maksura in the next step: مبني gives بنى.
        if (w.at(n - 2) == kWaw && t.of(Span{1, n - 3}, w.last()) == 0) return 0;
        if (w.last() == kYeh && t.of(Span{1, n - 2}, kAlefMaksura) == 0) return 0;
    }
    if (n < 3) return kNotFound;
    if (w.at(0) == kMeem && (t.of(kAlef, Span{1, n - 1}) == 0 || t.from(1) == 0)) return 0;
    if (w.at(n - 2) != kAlef) return kNotFound;
    // Reached by words with or without a meem in front. The alef may stand for either letter, and
    // yeh is tried first.
    if (t.replaced(n - 2, kYeh) == 0) return 0;
    return t.replaced(n - 2, kWaw);
}

// Plural and dual endings -in, -an, -un, -at and the final long vowels.
int ArabicBaseForms::ArabicRule18(const U16* word, U16* out) const {
    const Word w(word);
    const int n = w.n;
    if (!w.searchable()) return kNotFound;
    const Tries t(lookup_, w, out);
    if (n >= 4 && w.last() == kNoon) {
        // The endings in yeh or alef plus noon return inside this block, so no later step sees
        // them; waw plus noon falls through to its own block.
        if (w.at(n - 2) == kYeh) {
            if (t.drop(2) == 0) return 0;
            return t.of(Span{0, n - 4}, kAlefMaksura);
        }
        if (w.at(n - 2) == kAlef) {
            if (t.drop(2) == 0) return 0;
            if (n < 5) return kNotFound;
            if (w.at(n - 3) == kWaw) {
                // The waw before the ending may replace an alef or a hamza: صحراوان gives صحراا
                // and then صحراء. With yeh there, فتيان gives فتي and then فتى.
                if (t.of(Span{0, n - 4}, kAlef) == 0) return 0;
                return t.of(Span{0, n - 4}, kHamza);
            }
            if (w.at(n - 3) == kYeh) {
                if (t.of(Span{0, n - 4}, kAlefMaksura) == 0) return 0;
                return t.drop(3);
            }
            return kNotFound;
        }
    }
    if (n >= 3 && oneOf(w.last(), {kAlef, kYeh})) return t.drop(1);
    if (n >= 4 && w.ends({kWaw, kNoon})) {
        if (t.drop(2) == 0) return 0;
        // After the plain cut exactly one repair is tried, chosen by these tests in order: length
        // first, then the hamza in front, then the letter before the ending.
        if (n == 4) return t.of(Span{0, n - 3}, kAlefMaksura);
        if (w.at(0) == kAlefHamzaBelow) return t.of(kAlef, Span{1, n - 3});
        if (w.at(n - 3) != kWaw) return t.of(Span{0, n - 3}, kAlefMaksura);
        return t.of(Span{0, n - 4}, kHamza);
    }
    if (n >= 3 && w.last() == kWaw) return t.drop(1);
    if (n < 4 || !w.ends({kAlef, kTeh})) return kNotFound;
    if (t.drop(2) == 0) return 0;
    // The singular ending is put back where the plural one stood: كلمات gives كلم, then كلمة.
    return t.of(Span{0, n - 3}, kTehMarbuta);
}

// Broken plurals and participles: infixed alef, waw and yeh, the meem prefix.
int ArabicBaseForms::ArabicRule21(const U16* word, U16* out) const {
    const Word w(word);
    const int n = w.n;
    if (!w.searchable()) return kNotFound;
    const Tries t(lookup_, w, out);
    // Used again for each changed word. That works because rule 7 only reads it and writes its
    // candidates to `out`.
    U16 changed[kBufferUnits];
    if (n >= 3) {
        if (w.at(1) == kAlef) {
            if (w.at(2) != kDal) {
                compose(w, changed, w.at(0), Span{2, n - 1});
                if (ArabicRule7(changed, out) == 0) return 0;
            } else if (t.of(Span{0, 1}, Span{3, n - 1}) == 0) {
                return 0;
            }
        }
        if (w.at(0) == kMeem) {
            // As in rule 11, alef in place of the prefix lets rule 7 see its patterns: مستخدم
            // becomes استخدم and gives خدم.
            compose(w, changed, kAlef, Span{1, n - 1});
            if (ArabicRule7(changed, out) == 0) return 0;
            if (w.at(n - 2) == kWaw) {
                if (t.of(Span{0, n - 3}, w.last()) == 0) return 0;
            } else {
                if (t.of(Span{0, n - 1}, kAlefMaksura) == 0) return 0;
                if (n >= 4) {
                    if (t.from(1) == 0) return 0;
                    if (w.last() == kYeh) {
                        if (t.of(Span{1, n - 2}, kAlefMaksura) == 0) return 0;
                    } else if (w.last() == kWaw) {
                        if (t.of(Span{1, n - 2}, kAlef) == 0) return 0;
                    } else if (w.at(n - 2) == kYeh) {
                        // Prefix off and the yeh before the last letter turned to alef, then rule
                        // 7, whose answer is final: مفاتيح goes there as فاتاح, and the first
                        // candidate is فتاح.
                        compose(w, changed, Span{1, n - 3}, kAlef, w.last());
                        return ArabicRule7(changed, out);
                    } else if (t.of(Span{1, n - 1}, kAlefMaksura) == 0) {
                        return 0;
                    }
                }
            }
        }
        // Ends the rule for a final yeh: rule 7 gets the stem, then the stem with alef, and
        // between them the stem with teh marbuta is looked up. The steps below see only other
        // endings.
        if (w.last() == kYeh) {
            compose(w, changed, Span{0, n - 2});
            if (ArabicRule7(changed, out) == 0) return 0;
            if (t.of(Span{0, n - 2}, kTehMarbuta) == 0) return 0;
            compose(w, changed, Span{0, n - 2}, kAlef);
            return ArabicRule7(changed, out);
        }
        if (n >= 4) {
            if (w.ends({kYeh, kTehMarbuta}) && t.drop(2) == 0) return 0;
            // Prefix off and the inner yeh turned to alef: يميل gives مال.
            if (w.at(n - 2) == kYeh && w.at(0) == kYeh && t.of(Span{1, n - 3}, kAlef, w.last()) == 0)
                return 0;
            if (n >= 5 && w.last() == kTehMarbuta && w.at(n - 4) == kYeh &&
                t.of(Span{0, n - 5}, Span{n - 3, n - 2}) == 0)
                return 0;
            if (n >= 6 && w.last() == kTehMarbuta && w.at(n - 3) == kWaw && w.at(1) == kAlef &&
                t.of(w.at(0), Span{2, n - 4}, w.at(n - 2)) == 0)
                return 0;
            // In a word of five letters this takes out both long vowels: حاسوب gives حسب.
            if (w.at(n - 2) == kWaw && w.at(n - 4) == kAlef && t.of(w.at(0), Span{2, n - 3}, w.last()) == 0)
                return 0;
            // The inner alef goes with the ending: كتابة gives كتب.
            if (w.last() == kTehMarbuta && w.at(n - 3) == kAlef && t.of(Span{0, n - 4}, w.at(n - 2)) == 0)
                return 0;
        }
        // Broader than the steps above: any of the three long vowels before the last letter goes,
        // with nothing else required, so كبير gives كبر.
        if (oneOf(w.at(n - 2), {kAlef, kWaw, kYeh}) && t.of(Span{0, n - 3}, w.last()) == 0) return 0;
        if (n >= 6 && w.at(n - 2) == kYeh && w.at(n - 4) == kYeh &&
            t.of(Span{0, 1}, Span{3, n - 3}, kAlef, w.last()) == 0)
            return 0;
    }
    if (n == 5 && w.at(2) == kYeh) return t.of(Span{0, 1}, Span{3, 4});
    return kNotFound;
}

// Spellings of hamza on alef and of a final teh marbuta.
int ArabicBaseForms::ArabicRule22(const U16* word, U16* out) const {
    const Word w(word);
    const int n = w.n;
    if (n < 2 || !w.searchable()) return kNotFound;
    const Tries t(lookup_, w, out);
    if (w.at(0) == kAlefMadda && t.of(kAlefHamzaBelow, Span{1, n - 1}) == 0) return 0;
    if (oneOf(w.at(0), {kAlefHamzaBelow, kAlef})) {
        // C is the word with alef with hamza above in front.
        if (oneOf(w.last(), {kAlef, kTehMarbuta}) && w.at(n - 2) == kYeh &&
            t.of(kAlefHamzaAbove, Span{1, n - 2}) == 0)
            return 0;
        if (t.of(kAlefHamzaAbove, Span{1, n - 1}) == 0) return 0;
        if (n >= 3 && w.last() == kAlefMaksura && t.of(kAlefHamzaAbove, Span{1, n - 2}) == 0) return 0;
    }
    // The reverse of the step above, for a word written with a hamza that the looked-up form
    // lacks.
    if (w.at(0) == kAlefHamzaAbove && t.of(kAlef, Span{1, n - 1}) == 0) return 0;
    if (w.last() == kAlefHamzaAbove && t.replaced(n - 1, kAlef) == 0) return 0;
    if (w.last() != kTehMarbuta) return kNotFound;
    return t.replaced(n - 1, kHeh);
}

}  // namespace alphaline::arabic

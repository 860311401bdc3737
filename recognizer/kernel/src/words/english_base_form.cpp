// Base-form search of inflected English words: a fixed, ordered set of suffix rules (plural, past,
// comparative, superlative, -ly, -ing, -able, -ness, -less, un-, possessive) turns the word into candidate
// base forms, each looked up with the class bits its ending asks of the base.
#include <algorithm>
#include <cstring>

#include "dictionary_search.h"

// Strips an English ending, repairs the spelling and asks SearchWord for the result.
// SearchBaseForm tries the rules in a fixed order, and the first base found ends the search with
// 0. Endings are tested on a lower-cased copy held by BaseForms, while lookups use the caller's
// letters. Failed lookups made through found() leave their largest result in best_, which is
// returned when no rule succeeds, so the order and number of attempts affect the answer even for a
// word that is not found.
HWR_NAMESPACE_BEGIN
namespace {

constexpr int kMaxInflected = 29;

// Class bits asked of the base form.
constexpr uint16_t kAskPlural = 5;     // -s, -es, -ies, -ves, -ed
constexpr uint16_t kAskCompared = 2;   // -er, -est, -ly, -able, un-
constexpr uint16_t kAskGerund = 4;     // -ing
constexpr uint16_t kAskNoun = 7;       // -ness, -less
constexpr uint16_t kAskPossessor = 1;  // 's, s'

bool vowel(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}
// Whatever is no vowel counts, including y, an apostrophe and the 0 that e() gives before the
// first letter. Rules that test letters far from the end therefore check n as well.
bool consonant(char c) {
    return !vowel(c);
}

// Runs of consecutive vowels in the first len letters.
int vowel_groups(const char* s, int len) {
    // A run counts once: "happi" has two groups, "bigg" one. The comparison rules use this as a
    // rough syllable count.
    int groups = 0;
    for (int i = 0; i < len; ++i)
        if (vowel(s[i]) && (i == 0 || !vowel(s[i - 1]))) ++groups;
    return groups;
}

// Holds one word during the search. word_ is borrowed and must outlive the object; n must be below
// the 128 bytes of lower_, which the caller ensures by its length limit.
class BaseForms {
  public:
    BaseForms(const uint8_t* mainDict, const uint8_t* dict, const char* word, int n, uint8_t* out)
        : main_(mainDict), dict_(dict), word_(word), n_(n), out_(out) {
        std::memcpy(lower_, word, static_cast<size_t>(n));
        lower_[n] = 0;
        strlwr(lower_);
    }

    int n() const { return n_; }
    int16_t best() const { return best_; }
    // The k-th letter from the end of the lower-cased word (1 the last); 0 before its first letter.
    char e(int k) const { return k <= n_ ? lower_[n_ - k] : 0; }
    const char* lower() const { return lower_; }
    bool beginsWithUn() const { return lower_[0] == 'u' && lower_[1] == 'n'; }

    // Looks up `length` bytes of the word from `from`, case kept, followed by the lower-case tail.
    int16_t lookup(int from, int length, const char* tail, uint16_t mask) const {
        // Room for the longest stem of an accepted word plus a tail of at most two letters.
        char base[128];
        std::memcpy(base, word_ + from, static_cast<size_t>(length));
        std::strcpy(base + length, tail);
        return SearchWord(main_, base, mask, dict_, out_);
    }
    // Tries the first m bytes plus the tail: true when found; otherwise the result counts for best.
    bool found(int m, const char* tail, uint16_t mask) {
        const int16_t r = lookup(0, m, tail, mask);
        if (r == 0) return true;
        // best_ starts at -1, so a negative result leaves it alone and a larger one replaces it.
        best_ = std::max(best_, r);
        return false;
    }
    // The un- lookups: a positive result counts two letters later, a negative one not at all.
    bool foundWithoutUn(int length, uint16_t mask) {
        const int16_t r = lookup(2, length, "", mask);
        if (r == 0) return true;
        // The stem was searched without its first two letters, so position 3 in "happy" is
        // position 5 in "unhappy".
        if (r > 0) best_ = std::max<int16_t>(best_, static_cast<int16_t>(r + 2));
        return false;
    }

  private:
    const uint8_t* main_;
    const uint8_t* dict_;
    const char* word_;
    int n_;
    uint8_t* out_;
    char lower_[128];
    int16_t best_ = -1;
};

// -s, -es, -ies, -ves. Returns true when a base was found.
bool plural(BaseForms& b) {
    // The bare -s is tried first, which settles "movies" as "movie" before any respelling.
    const int n = b.n();
    if (b.found(n - 1, "", kAskPlural)) return true;
    if (n < 4) return false;
    const char e2 = b.e(2), e3 = b.e(3), e4 = b.e(4);
    if (e2 == 'e') {
        // After these letters the plural adds -es: "boxes" fails as "boxe" and is then tried as
        // "box". An h counts only after c or s, as in "dishes".
        const bool sibilant = e3 == 'o' || e3 == 's' || e3 == 'x' || e3 == 'z' ||
                              (n >= 5 && e3 == 'h' && (e4 == 'c' || e4 == 's'));
        if (sibilant) {
            if (b.found(n - 2, "", kAskPlural)) return true;
        } else if (n < 5) {
            return false;
        }
    }
    if (n < 5) return false;
    // "cities" becomes "cit" plus y. With a vowel before the i there is no such respelling.
    if (e3 == 'i' && e2 == 'e') {
        if (vowel(e4)) return false;
        if (b.found(n - 3, "y", kAskPlural)) return true;
    }
    if (e3 == 'v' && e2 == 'e') {
        // Both spellings are tried: "wolves" gives "wolf", "knives" gives "knif" and then "knife".
        if (b.found(n - 3, "f", kAskPlural) || b.found(n - 3, "fe", kAskPlural)) return true;
    }
    return false;
}

bool past(BaseForms& b) {
    const int n = b.n();
    const char e3 = b.e(3), e4 = b.e(4), e5 = b.e(5);
    // Covers "loved" as "love" and "walked" as "walk"; "tried" needs the y of the next rule and
    // "stopped" the dropped double letter of the last.
    if (b.found(n - 1, "", kAskPlural) || b.found(n - 2, "", kAskPlural)) return true;
    if (n >= 5 && e3 == 'i' && consonant(e4) && b.found(n - 3, "y", kAskPlural)) return true;
    return n >= 6 && e3 == e4 && consonant(e3) && vowel(e5) && b.found(n - 3, "", kAskPlural);
}

bool comparative(BaseForms& b, const char* lower) {
    const int n = b.n();
    const char e3 = b.e(3), e4 = b.e(4), e5 = b.e(5);
    // The count leaves out the ending -er. Stems of two or more groups skip the plain forms, so
    // "happier", counted on "happi", goes straight to "happy", while "bigger" tries "bigge",
    // "bigg" and "big".
    const int groups = vowel_groups(lower, n - 2);
    if (groups < 2) {
        if (b.found(n - 1, "", kAskCompared) || b.found(n - 2, "", kAskCompared)) return true;
        if (n >= 6 && e3 == e4 && consonant(e3) && vowel(e5) && b.found(n - 3, "", kAskCompared)) return true;
    }
    return groups < 3 && n >= 5 && e3 == 'i' && consonant(e4) && b.found(n - 3, "y", kAskCompared);
}

bool adverb(BaseForms& b, const char* lower) {
    const int n = b.n();
    const char e3 = b.e(3), e4 = b.e(4), e5 = b.e(5), e6 = b.e(6);
    // "quickly" gives "quick", "gently" gives "gentle". The rules after it take "truly" to "true",
    // "fully" to "full", "basically" to "basic" and "happily" to "happy".
    if (b.found(n - 2, "", kAskCompared) || b.found(n - 1, "e", kAskCompared)) return true;
    if (vowel(e3) && b.found(n - 2, "e", kAskCompared)) return true;
    if (e3 == 'l' && b.found(n - 1, "", kAskCompared)) return true;
    if (n >= 9 && e6 == 'i' && e5 == 'c' && e4 == 'a' && e3 == 'l' && b.found(n - 4, "", kAskCompared))
        return true;
    return n >= 5 && e3 == 'i' && consonant(e4) && vowel_groups(lower, n - 2) > 1 &&
           b.found(n - 3, "y", kAskCompared);
}

bool superlative(BaseForms& b, const char* lower) {
    const int n = b.n();
    const char e4 = b.e(4), e5 = b.e(5), e6 = b.e(6);
    // The same scheme as for -er with an ending one letter longer: "biggest" reaches "big" and
    // "happiest" reaches "happy".
    const int groups = vowel_groups(lower, n - 3);
    if (groups < 2) {
        if (b.found(n - 2, "", kAskCompared) || b.found(n - 3, "", kAskCompared)) return true;
        if (n >= 7 && e4 == e5 && consonant(e4) && vowel(e6) && b.found(n - 4, "", kAskCompared)) return true;
    }
    return groups < 3 && n >= 6 && e4 == 'i' && consonant(e5) && b.found(n - 4, "y", kAskCompared);
}

bool gerund(BaseForms& b) {
    const int n = b.n();
    const char e4 = b.e(4), e5 = b.e(5), e6 = b.e(6), e7 = b.e(7);
    if (e4 == 'i') return false;
    // The form with e comes first, so "making" is tried as "make". For "hoping" it is the only
    // attempt, since no later rule fits, and "hop" is not asked.
    if (!vowel(e4) && b.found(n - 3, "e", kAskGerund)) return true;
    // "running" drops the doubled letter to give "run"; further down "tying" gives "tie" and
    // "panicking" gives "panic".
    if (n >= 7 && e4 == e5 && consonant(e4) && vowel(e6) && consonant(e7) && b.found(n - 4, "", kAskGerund))
        return true;
    if (e4 == 'y' && consonant(e5) && b.found(n - 4, "ie", kAskGerund)) return true;
    if (n >= 7 && e5 == 'c' && e4 == 'k' && b.found(n - 4, "", kAskGerund)) return true;
    // The plain stem is tried only where its letters suggest no lost e: two consonants as in
    // "sending", two vowels and a consonant as in "reading", or a final e or o as in "going" and
    // "seeing".
    const bool dropIng = (n >= 6 && consonant(e5) && consonant(e4)) ||
                         (n >= 7 && vowel(e6) && vowel(e5) && consonant(e4)) ||
                         (consonant(e5) && (e4 == 'e' || e4 == 'o')) ||
                         (n >= 6 && consonant(e6) && (e5 == 'e' || e5 == 'o') && e4 == 'e');
    return dropIng && b.found(n - 3, "", kAskGerund);
}

bool ends_with(const BaseForms& b, const char* ending) {
    const int len = static_cast<int>(std::strlen(ending));
    // Compares from the last letter back; e() gives 0 past the start, so a word shorter than the
    // ending does not match.
    for (int k = 1; k <= len; ++k)
        if (b.e(k) != ending[len - k]) return false;
    return true;
}

}  // namespace

int16_t SearchBaseForm(const uint8_t* mainDict, const uint8_t* dict, const char* word, uint8_t* out) {
    if (out) *out = 0;
    if (word == nullptr) return -1;
    const int n = static_cast<int>(strnlen(word, kMaxInflected + 1));
    // The limit is checked before BaseForms copies the word. strnlen stops one past it, so an
    // overlong word is recognised without being read to its end.
    if (n > kMaxInflected || dict == nullptr) return -1;
    BaseForms b(mainDict, dict, word, n, out);
    if (n < 3) return -1;
    const char* lower = b.lower();

    if (b.e(1) == 's') {
        if (plural(b)) return 0;
        if (n < 4) return b.best();
    }
    if (n < 4) return b.best();
    if (ends_with(b, "ed") && past(b)) return 0;
    if (ends_with(b, "er") && comparative(b, lower)) return 0;
    if (ends_with(b, "ly") && adverb(b, lower)) return 0;
    if (n >= 5) {
        if (ends_with(b, "est") && superlative(b, lower)) return 0;
        if (ends_with(b, "ing") && gerund(b)) return 0;
        if (n >= 6) {
            if (ends_with(b, "able")) {
                if (b.found(n - 4, "", kAskCompared)) return 0;
                // "unreadable" is tried as "unread" and then as "read", without both prefix and
                // suffix.
                if (b.beginsWithUn() && b.foundWithoutUn(n - 6, kAskCompared)) return 0;
            }
            if (ends_with(b, "ness") || ends_with(b, "less")) {
                // Goes past found(), so best_ is not touched. A positive result returns at once
                // and the rules below are not tried; only a negative one lets the search continue.
                const int16_t r = b.lookup(0, n - 4, "", kAskNoun);
                if (r >= 0) return r;
            }
        }
    }
    if (b.beginsWithUn() && b.foundWithoutUn(n - 2, kAskCompared)) return 0;
    // Both forms lose two bytes: "dog's" and "dogs'" give "dog". A word in 's has already been
    // through the plural rule, whose failed lookups still count in best_.
    if (n >= 5 && (ends_with(b, "s'") || ends_with(b, "'s")) && b.found(n - 2, "", kAskPossessor)) return 0;
    return b.best();
}

#if HWR_IS_ENGLISH

int16_t PrototypeSearch(HWRData* handle, const char* word, uint8_t* out) {
    const uint8_t* main = MainDictionary(handle);
    // The same table serves as main dictionary and as the one searched; without one the result is
    // -1.
    return SearchBaseForm(main, main, word, out);
}

#else

int16_t PrototypeSearch(const uint8_t* mainDict, const uint8_t* dict, const char* word, uint8_t* out) {
    return SearchBaseForm(mainDict, dict, word, out);
}

#endif

HWR_NAMESPACE_END

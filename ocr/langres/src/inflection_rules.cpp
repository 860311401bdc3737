// Ending and compound rules of the alphabetic languages with 8-bit word lists. Every candidate a rule forms
// is looked up in the language's word list; the first listed one is the base form. The rule order and the
// table order are part of the behaviour.
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "langres/base_form.h"
#include "langres/code_pages.h"
#include "langres/language_resources.h"
#include "ocrcore/ocr_language.h"

namespace langres {

using namespace ocr::ids;

namespace {

// Literal endings are written in UTF-8 here and turned into the language's code page once.
std::string bytesOf(const char* utf8, int languageId) {
    // Decodes sequences of one to three bytes, which covers the literals used here. For C3 A1 the
    // lead leaves 3, and (3 << 6) | 0x21 = 0xE1. Each character becomes exactly one byte, so the
    // size of the result is the number of word bytes the ending covers.
    std::string out;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    while (*s) {
        unsigned u = *s++;
        if (u >= 0xC0) {
            int extra = u >= 0xE0 ? 2 : 1;
            u &= extra == 2 ? 0x0F : 0x1F;
            for (int k = 0; k < extra && *s; ++k)
                u = (u << 6) | (*s++ & 0x3F);
        }
        out += static_cast<char>(UnicodeToEngineCode(static_cast<U16>(u), languageId) & 0xFF);
    }
    return out;
}

// Carries one word through the rules. Endings are matched against l, the lower-cased copy, while
// stems are cut from w with W or from l with Lc. Lower-casing works byte by byte, so both strings
// have length n and a position found in one is valid in the other. The output buffer is borrowed
// and is written by tryWord on a hit; it must hold 128 bytes to cover the longest candidate
// tryWord accepts.
struct Rules {
    int id;
    std::string w, l;
    int n;
    char* out;

    Rules(int languageId, const char* word, char* output)
        : id(languageId), w(word), n(static_cast<int>(w.size())), out(output) {
        l = w;
        for (char& c : l)
            c = static_cast<char>(CodePageToLower(id, static_cast<std::uint8_t>(c)));
    }

    std::string e(const char* utf8) const { return bytesOf(utf8, id); }
    // The size test comes first, since n - end.size() would wrap for an ending longer than the
    // word. An empty ending matches any word.
    bool endsIn(const std::string& end) const {
        return static_cast<int>(end.size()) <= n && l.compare(n - end.size(), end.size(), end) == 0;
    }
    bool endsIn(const char* utf8) const { return endsIn(e(utf8)); }
    bool beginsWith(const char* s) const { return l.rfind(s, 0) == 0; }
    std::string W(int p) const { return w.substr(0, static_cast<size_t>(p)); }
    std::string Lc(int p) const { return l.substr(0, static_cast<size_t>(p)); }
    // Tells whether the two letters before an ending are equal. For "stopped" with an ending of 2,
    // i is 5 and both l[4] and l[3] are 'p'.
    bool doubled(int endingLength) const {
        int i = n - endingLength;
        return i >= 2 && l[i - 1] == l[i - 2];
    }

    // The single point where a candidate is accepted. IsDictionaryWord answers 0 for a listed
    // word, hence the inverted test. Candidates under 2 or over 127 bytes are refused, so rules
    // may cut a stem down to nothing without a check of their own. On failure the output stays as
    // it was.
    bool tryWord(const std::string& candidate, std::uint16_t mask = 65535) const {
        if (candidate.size() < 2 || candidate.size() > 127) return false;
        if (IsDictionaryWord(id, candidate.c_str(), mask) != 0) return false;
        std::memcpy(out, candidate.c_str(), candidate.size() + 1);
        return true;
    }

    // Positions of the endings that match, in test order; each ending listed with the least length the
    // word must have.
    struct Ending {
        // Counted in bytes of the whole word, not of the stem that remains.
        int minLength;
        const char* text;
    };
    // Records where the stem would end for each matching ending, keeping the list's order because
    // tryPositions accepts the first hit. Several endings can match at once: "machte" matches both
    // "e" and "te" in the German list, giving positions 5 and 4.
    void collect(std::vector<int>& positions, std::initializer_list<Ending> endings) const {
        for (const Ending& x : endings) {
            std::string t = e(x.text);
            if (n >= x.minLength && endsIn(t)) positions.push_back(n - static_cast<int>(t.size()));
        }
    }
    // Runs through the appended endings for one position before moving to the next. German
    // "machte" with positions 5 and 4 and endings "n" and "en" looks up "machtn", "machten",
    // "machn" and "machen" in that order, so a listed "machten" would win over "machen".
    bool tryPositions(const std::vector<int>& positions, std::initializer_list<const char*> appended,
                      bool fromLower = false) const {
        for (int p : positions)
            for (const char* a : appended)
                if (tryWord((fromLower ? Lc(p) : W(p)) + e(a))) return true;
        return false;
    }
};

// Tries suffixes from plain "s" to the possessives, then gives up with -1. A suffix whose
// candidates are not listed does not end the search, and later rules still get their turn. Each
// lookup passes a mask that limits which entries count, so the same stem may be accepted under one
// suffix and refused under another.
int EnglishBaseForm(Rules& r) {
    int n = r.n;
    if (n < 3) return -1;
    auto t = [&](const std::string& c, std::uint16_t mask) { return r.tryWord(c, mask); };
    if (r.endsIn("s")) {
        // The longer ending goes first so that "cities" is tried as "city" before "citi" and
        // "citie".
        if (n >= 4 && r.endsIn("ies") && t(r.W(n - 3) + "y", 5)) return 0;
        if (r.endsIn("es") && t(r.W(n - 2), 5)) return 0;
        if (t(r.W(n - 1), 5)) return 0;
    }
    // Both suffixes share the same steps but use different masks. "stopped" gives "stop" by
    // dropping the doubled letter, "tried" gives "try", and "baked" fails as "bak" before "bake"
    // is found. A doubled letter that belongs to the stem is handled by the later step: "called"
    // is tried as "cal", then as "call".
    for (auto [end, mask] : {std::pair{"ed", std::uint16_t{5}}, std::pair{"er", std::uint16_t{2}}}) {
        if (!r.endsIn(end)) continue;
        if (n >= 5 && r.doubled(2) && t(r.W(n - 3), mask)) return 0;
        if (n >= 4 && r.endsIn(end[1] == 'd' ? "ied" : "ier") && t(r.W(n - 3) + "y", mask)) return 0;
        if (t(r.W(n - 2), mask)) return 0;
        if (t(r.W(n - 1), mask)) return 0;
    }
    if (r.endsIn("ly") && t(r.W(n - 2), 2)) return 0;
    if (n >= 5) {
        if (r.endsIn("est")) {
            // The same steps as for "ed", one letter longer: "biggest" gives "big", "happiest"
            // gives "happy", and "nicest" is tried as "nic" before "nice".
            if (n >= 6 && r.doubled(3) && t(r.W(n - 4), 2)) return 0;
            if (r.endsIn("iest") && t(r.W(n - 4) + "y", 2)) return 0;
            if (t(r.W(n - 3), 2) || t(r.W(n - 2), 2)) return 0;
        }
        if (r.endsIn("ing")) {
            // "running" drops the doubled letter and gives "run". After that the form with "e"
            // comes first, so "hoping" is looked up as "hope" before "hop".
            if (n >= 6 && r.doubled(3) && t(r.W(n - 4), 5)) return 0;
            if (t(r.W(n - 3) + "e", 5) || t(r.W(n - 3), 5)) return 0;
        }
    }
    if (n >= 6) {
        if (r.endsIn("able")) {
            if (t(r.W(n - 4), 2)) return 0;
            // Takes off prefix and suffix together: "unreadable" has 10 letters, so 4 letters from
            // position 2 remain, "read". For "unable" the length is 0 and tryWord refuses the
            // empty stem.
            if (r.beginsWith("un") && t(r.w.substr(2, n - 6), 2)) return 0;
        }
        if (r.endsIn("ness") && t(r.W(n - 4), 7)) return 0;
        if (r.endsIn("less") && t(r.W(n - 4), 7)) return 0;
    }
    // Reached only when no suffix rule has succeeded, so an inflected word beginning with "un" is
    // first reduced at its end.
    if (n >= 4 && r.beginsWith("un") && t(r.w.substr(2), 2)) return 0;
    // Both possessive spellings lose two bytes, so "dog's" and "dogs'" each give "dog".
    if (n >= 5 && (r.endsIn("'s") || r.endsIn("s'")) && t(r.W(n - 2), 1)) return 0;
    return -1;
}

int GermanBaseForm(Rules& r) {
    int n = r.n;
    // Takes off the last letter alone, so "kleines" is tried as "kleine". This comes before the
    // verb endings, which put "n" or "en" back on a shorter stem.
    if (n >= 3 && (r.endsIn("em") || r.endsIn("en") || r.endsIn("er") || r.endsIn("es")) &&
        r.tryWord(r.W(n - 1)))
        return 0;
    std::vector<int> p;
    r.collect(p, {{1, "e"}, {1, "t"}, {3, "te"}, {3, "st"}, {4, "tet"}, {4, "ten"}, {5, "test"}});
    return r.tryPositions(p, {"n", "en"}) ? 0 : -1;
}

// Appends nothing, so the bare stem must be listed. Shorter endings are tried first: "husene" is
// looked up as "husen" and then as "hus".
int DanishBaseForm(Rules& r) {
    if (r.n < 4) return -1;
    std::vector<int> p;
    r.collect(p, {{1, "e"}, {5, "en"}, {5, "er"}, {5, "et"}, {6, "ene"}, {7, "erne"}});
    return r.tryPositions(p, {""}) ? 0 : -1;
}

// Works in stages, and a later one runs only when the earlier ones found nothing. The first two
// look up bare stems, the "dd" rules remove the doubled consonant as well, and the last stage puts
// an "e" back: "ropte" becomes "rope".
int NorwegianBaseForm(Rules& r) {
    int n = r.n;
    std::vector<int> p;
    r.collect(p, {{3, "en"}, {3, "er"}, {3, "et"}, {4, "ene"}});
    if (r.tryPositions(p, {""})) return 0;
    // The list must be emptied between stages, or old positions would be tried again with the
    // endings of the new stage.
    p.clear();
    r.collect(p, {{1, "e"}, {4, "est"}, {4, "ere"}, {5, "este"}});
    if (r.tryPositions(p, {""})) return 0;
    // "bodd" and "bodde" both leave "bo". The minimum lengths keep at least two letters of stem.
    if (n >= 4 && r.endsIn("dd") && r.tryWord(r.W(n - 2))) return 0;
    if (n >= 5 && r.endsIn("dde") && r.tryWord(r.W(n - 3))) return 0;
    p.clear();
    r.collect(p, {{1, "d"}, {1, "t"}, {3, "te"}, {3, "et"}, {3, "de"}});
    return r.tryPositions(p, {"e"}) ? 0 : -1;
}

int SwedishBaseForm(Rules& r) {
    int n = r.n;
    // Replaces the ending instead of cutting it, so "flickor" becomes "flicka". It runs ahead of
    // the lists below, which look up bare stems.
    if (n >= 3 && r.endsIn("or") && r.tryWord(r.W(n - 2) + "a")) return 0;
    std::vector<int> p;
    r.collect(p, {{1, "n"}, {1, "r"}, {3, "er"}, {3, "en"}, {3, "ar"}});
    if (r.tryPositions(p, {""})) return 0;
    p.clear();
    // The endings "r", "er" and "ar" appear in the first list too. Their candidates have already
    // failed by now, so only the other endings can add a hit here.
    r.collect(p, {{1, "r"}, {1, "t"}, {3, "te"}, {3, "ar"}, {3, "de"}, {3, "er"}, {3, "it"}, {4, "dde"}});
    return r.tryPositions(p, {""}) ? 0 : -1;
}

// Tries the plain plural first, then the infinitives in "ar", "er" and "ir". Endings such as "e"
// and "en" stand in both of the last two lists, and there the order decides: "vive" is looked up
// as "viver" before "vivir".
int SpanishBaseForm(Rules& r) {
    int n = r.n;
    bool s = r.endsIn("s");
    if (n >= 3 && s) {
        if (r.tryWord(r.W(n - 1))) return 0;
        if (r.endsIn("es") && r.tryWord(r.W(n - 2))) return 0;
    }
    std::vector<int> p;
    // A word ending in "s" cannot end in "a" or "o", so skipping these two changes no result.
    if (!s) r.collect(p, {{1, "a"}, {1, "o"}});
    // "hablamos" matches "amos" at position 4 and becomes "habl" + "ar".
    r.collect(p, {{3, "an"}, {3, "as"}, {4, "áis"}, {5, "amos"}});
    if (r.tryPositions(p, {"ar"})) return 0;
    p.clear();
    r.collect(p, {{1, "e"}, {1, "o"}, {3, "en"}, {3, "es"}, {4, "éis"}, {5, "emos"}});
    if (r.tryPositions(p, {"er"})) return 0;
    p.clear();
    r.collect(p, {{1, "e"}, {1, "o"}, {3, "ís"}, {3, "en"}, {3, "es"}, {5, "imos"}});
    return r.tryPositions(p, {"ir"}) ? 0 : -1;
}

// The Dutch infinitive of a stem taken from the lower-case word.
std::string dutchInfinitive(const Rules& r, std::string s) {
    // The stem must already be lower case, because the vowel and consonant tests below compare
    // lower-case letters.
    if (s.size() < 2) return s + "en";
    char c = s.back(), b = s[s.size() - 2];
    if (IsAsciiVowel(c)) {
        // A stem in "ie" gets a diaeresis on the "e", byte 0xEB in the Western code page, so
        // "skie" becomes "skiën".
        if (c == 'e' && b == 'i') {
            s.back() = static_cast<char>(0xEB);
            return s + "n";
        }
        return s + "en";
    }
    if (c == b) {
        s.back() = 'e';
        return s + "n";
    }
    // A final "f" or "s" is voiced before "en": "schrijf" gives "schrijven" and "reis" gives
    // "reizen". This test precedes the vowel-pair rule, so such stems keep both vowels.
    if (c == 'f' || c == 's') {
        s.back() = c == 'f' ? 'v' : 'z';
        return s + "en";
    }
    // Two vowels before the final consonant lose the second one: "maak" keeps "ma", adds the "k"
    // and becomes "maken".
    if (s.size() >= 3 && IsAsciiVowel(b) && IsAsciiVowel(s[s.size() - 3]))
        return s.substr(0, s.size() - 2) + c + "en";
    (void)r;
    return s + "en";
}

// Cuts a verb ending and lets dutchInfinitive rebuild the spelling, so "maakt" goes through "maak"
// to "maken". Stems come from the lower-case copy, and a hit is therefore stored in lower case
// whatever the case of the input.
int DutchBaseForm(Rules& r) {
    int n = r.n;
    if (n < 4) return -1;
    if (r.endsIn("t") && r.tryWord(dutchInfinitive(r, r.Lc(n - 1)))) return 0;
    if (n >= 5 && (r.endsIn("de") || r.endsIn("te")) && r.tryWord(dutchInfinitive(r, r.Lc(n - 2)))) return 0;
    if (n >= 6) {
        if ((r.endsIn("den") || r.endsIn("ten")) && r.tryWord(dutchInfinitive(r, r.Lc(n - 3)))) return 0;
        // Removes "ge" and the final letter together, n - 3 letters in all: "gemaakt" has 7
        // letters and leaves "maak".
        if (r.beginsWith("ge") && (r.endsIn("d") || r.endsIn("t")) &&
            r.tryWord(dutchInfinitive(r, r.l.substr(2, n - 3))))
            return 0;
    }
    return -1;
}

// Goes through three ending lists, restoring "er", "re" and "ir" in turn. The empty string in each
// call also accepts the bare stem, so a word that is no verb form can be found as well. "parlons"
// matches "ons" at position 4 and gives "parler".
int FrenchBaseForm(Rules& r) {
    std::vector<int> p;
    r.collect(p, {{1, "a"},
                  {1, "e"},
                  {3, "ai"},
                  {3, "as"},
                  {3, "es"},
                  {3, "ez"},
                  {4, "ons"},
                  {4, "ais"},
                  {4, "ent"},
                  {4, "iez"},
                  {4, "ait"},
                  {4, "ont"},
                  {5, "inos"},
                  {5, "âtes"},
                  {5, "âmes"},
                  {6, "èrent"},
                  {6, "aient"}});
    if (r.tryPositions(p, {"er", ""})) return 0;
    p.clear();
    r.collect(p, {{1, "a"},
                  {1, "s"},
                  {3, "as"},
                  {3, "ai"},
                  {3, "is"},
                  {3, "it"},
                  {3, "ez"},
                  {4, "ons"},
                  {4, "ent"},
                  {4, "ais"},
                  {4, "iez"},
                  {4, "ait"},
                  {4, "ont"},
                  {5, "inos"},
                  {5, "îtes"},
                  {5, "îmes"},
                  {6, "aient"},
                  {6, "irent"}});
    if (r.tryPositions(p, {"re", ""})) return 0;
    p.clear();
    // The longer endings in "iss" stand at the end of this list. "finissons" is first tried with
    // the stem "finiss" from "ons", and "issons" then leaves "fin", which gives "finir".
    r.collect(p, {{1, "a"},
                  {3, "as"},
                  {3, "ai"},
                  {3, "is"},
                  {3, "it"},
                  {3, "ez"},
                  {4, "ons"},
                  {4, "ais"},
                  {4, "iez"},
                  {4, "ait"},
                  {4, "ont"},
                  {5, "inos"},
                  {5, "îtes"},
                  {5, "îmes"},
                  {6, "aient"},
                  {6, "irent"},
                  {6, "issez"},
                  {7, "issons"},
                  {7, "issent"}});
    if (r.tryPositions(p, {"ir", "ons", "ent", ""})) return 0;
    // An elided "d'" or "l'" is removed only after the ending lists have failed, so "l'homme"
    // arrives here and gives "homme".
    if ((r.beginsWith("d'") || r.beginsWith("l'")) && r.tryWord(r.w.substr(2))) return 0;
    return -1;
}

// Tests one list for each infinitive, "are", "ere" and "ire", in that order. Short endings lead
// each list: "parlato" is looked up as "parlatare" from "o" before "ato" gives "parlare". A form
// such as "dormono" passes through the first two lists without a listed candidate and reaches
// "dormire" in the third, unless an earlier candidate is in the word list.
int ItalianBaseForm(Rules& r) {
    std::vector<int> p;
    r.collect(p, {{1, "a"},      {1, "i"},      {1, "o"},      {3, "ai"},     {4, "ano"},    {4, "aro"},
                  {4, "ate"},    {4, "ato"},    {4, "ava"},    {4, "avi"},    {4, "era"},    {4, "ino"},
                  {4, "erò"},    {5, "imao"},   {5, "asti"},   {5, "aste"},   {5, "ammo"},   {5, "erai"},
                  {5, "erei"},   {5, "iamo"},   {5, "iate"},   {5, "assi"},   {5, "asse"},   {5, "ando"},
                  {6, "arano"},  {6, "arono"},  {6, "avamo"},  {6, "avate"},  {6, "eremo"},  {6, "erete"},
                  {7, "eranno"}, {7, "eresti"}, {7, "erebbe"}, {7, "eremmo"}, {7, "ereste"}, {7, "assimo"},
                  {7, "assero"}});
    if (r.tryPositions(p, {"are"})) return 0;
    p.clear();
    r.collect(p, {{1, "a"},      {1, "e"},      {1, "i"},      {1, "o"},      {3, "ei"},     {4, "ete"},
                  {4, "uto"},    {4, "ono"},    {4, "evo"},    {4, "evi"},    {4, "eva"},    {4, "era"},
                  {4, "ano"},    {4, "ino"},    {4, "erà"},    {5, "iamo"},   {5, "esti"},   {5, "este"},
                  {5, "emmo"},   {5, "erai"},   {5, "erei"},   {5, "iate"},   {5, "endo"},   {5, "essi"},
                  {6, "evamo"},  {6, "evate"},  {6, "evano"},  {6, "erono"},  {6, "eremo"},  {6, "erete"},
                  {7, "eranno"}, {7, "eresti"}, {7, "erebbe"}, {7, "eremmo"}, {7, "ereste"}, {7, "essimo"},
                  {7, "essero"}});
    if (r.tryPositions(p, {"ere"})) return 0;
    p.clear();
    r.collect(p, {{1, "a"},      {1, "e"},      {1, "i"},      {1, "o"},      {3, "ii"},     {3, "ite"},
                  {3, "ono"},    {3, "ito"},    {3, "ivo"},    {3, "ivi"},    {3, "iva"},    {3, "ira"},
                  {3, "ano"},    {3, "irò"},    {5, "endo"},   {5, "iamo"},   {5, "immo"},   {5, "isti"},
                  {5, "iste"},   {5, "irai"},   {5, "isse"},   {5, "iate"},   {5, "issi"},   {5, "irei"},
                  {6, "ivamo"},  {6, "ivate"},  {6, "ivano"},  {6, "irono"},  {6, "iremo"},  {6, "irete"},
                  {7, "iranno"}, {7, "iresti"}, {7, "irebbe"}, {7, "iremmo"}, {7, "ireste"}, {7, "issimo"},
                  {7, "issero"}});
    return r.tryPositions(p, {"ire"}) ? 0 : -1;
}

// PortugueseBaseForm reads this flat array as ten rows of five, with an entry at row * 5 + column.
// Row 0 holds the ending to put back for its column, and rows 1 to 9 hold endings to remove.
// Adding or dropping an entry moves those after it to another column and so to another
// replacement. The three tables must keep the same shape.
const char* const kPortugueseAr[50] = {
    "ar",    "ares",    "armos",  "ardes", "arem",    "ei",    "aste",    "ámos",   "astes", "aram",
    "ara",   "aras",    "áramos", "áreis", "aramava", "avas",  "áwamos",  "áveis",  "avam",  "o",
    "as",    "amos",    "ais",    "am",    "arei",    "arás",  "aremos",  "areis",  "arão",  "aria",
    "arias", "aríamos", "aríeis", "ariam", "asse",    "asses", "ássemos", "ásseis", "assem", "e",
    "es",    "emos",    "eis",    "em",    "ar",      "ares",  "armos",   "ardes",  "arem",  ""};
const char* const kPortugueseEr[50] = {
    "er",    "eres",    "ermos",  "erdes", "erem",   "i",     "este",    "emos",   "estes", "eram",
    "era",   "eras",    "êramos", "êreis", "eramia", "ias",   "íamos",   "íeis",   "iam",   "o",
    "es",    "emos",    "eis",    "em",    "erei",   "erás",  "eremos",  "ereis",  "erão",  "eria",
    "erias", "fríamos", "eríeis", "eriam", "esse",   "esses", "êssemos", "êsseis", "essem", "a",
    "as",    "amos",    "ais",    "am",    "er",     "eres",  "ermos",   "erdes",  "erem",  ""};
const char* const kPortugueseIr[50] = {
    "ir",    "ires",    "irmos",  "irdes", "irem",   "i",     "iste",    "imos",   "istes", "iram",
    "ira",   "iras",    "íramos", "íreis", "iramia", "ias",   "íamos",   "íeis",   "iam",   "o",
    "es",    "imos",    "is",     "em",    "irei",   "irás",  "iremos",  "ireis",  "irão",  "iria",
    "irias", "iríamos", "iríeis", "iriam", "isse",   "isses", "íssemos", "ísseis", "issem", "a",
    "as",    "amos",    "ais",    "am",    "ir",     "ires",  "irmos",   "irdes",  "irem",  ""};

// Tries participles and gerunds first, then the three conjugation tables. "ido" is listed twice,
// so "partido" is looked up as "parter" before "partir".
int PortugueseBaseForm(Rules& r) {
    int n = r.n;
    const struct {
        const char* ending;
        int minLength;
        const char* infinitive;
    } participles[] = {{"ado", 4, "ar"},  {"ando", 5, "ar"}, {"ido", 4, "er"},
                       {"endo", 5, "er"}, {"ido", 4, "ir"},  {"indo", 5, "ir"}};
    for (const auto& x : participles) {
        std::string t = r.e(x.ending);
        if (n >= x.minLength && r.endsIn(t) && r.tryWord(r.W(n - static_cast<int>(t.size())) + x.infinitive))
            return 0;
    }
    // Scans down one column before going to the next, so the column decides which of several
    // matching endings wins. "falei" matches "ei" in row 1 of column 0, and row 0 supplies "ar",
    // giving "falar". These candidates are built from the lower-case copy, while the participles
    // above keep the word's own case.
    for (const char* const* table : {kPortugueseAr, kPortugueseEr, kPortugueseIr})
        for (int column = 0; column < 5; ++column)
            for (int row = 1; row <= 9; ++row) {
                std::string entry = r.e(table[row * 5 + column]);
                if (!r.endsIn(entry)) continue;
                if (r.tryWord(r.Lc(n - static_cast<int>(entry.size())) + r.e(table[column]))) return 0;
            }
    return -1;
}

// Strips at most one ending of `set` (the first that `word` ends in); true when one was stripped.
bool stripFirst(const Rules& r, std::string& word, std::initializer_list<const char*> set) {
    // List order decides, not length: if "n" stands before "den", a word ending in "den" loses
    // just the "n". The caller's string is shortened in place and may become empty, which tryWord
    // later refuses.
    for (const char* x : set) {
        std::string t = r.e(x);
        if (t.size() <= word.size() && word.compare(word.size() - t.size(), t.size(), t) == 0) {
            word.resize(word.size() - t.size());
            return true;
        }
    }
    return false;
}

// Peels endings off in layers. A pass goes through its sets in order and removes at most one
// ending from each, then makes a single lookup with what remains; the stages in between are not
// looked up. In the first pass "talotkin" loses "kin", then "t" as a case ending, and "talo" is
// tried.
int FinnishBaseForm(Rules& r) {
    const auto clitics = {"kin", "ko", "kö", "han", "hän", "pa", "pä", "kaan", "kään"};
    const auto possessives = {"ni", "si", "nsa", "mme", "nne"};
    const auto cases = {"n",   "den", "tten", "t",   "a",   "ä",    "ta",   "tä",  "tta",
                        "ttä", "ssa", "ssä",  "sta", "stä", "seen", "siin", "lla", "llä",
                        "lta", "ltä", "lle",  "na",  "nä",  "ksi",  "ine"};
    const auto plural = {"i", "t"};
    const auto infinitive = {"ta", "tä", "tta", "ttä"};
    const auto mood = {"i", "isi", "ne"};
    const auto persons = {"n", "t", "u", "mme", "tte", "vat"};
    const auto verbForms = {"a",  "ä",  "ta", "tä", "da", "dä",  "e",  "de",
                            "te", "ma", "mä", "va", "vä", "nut", "nyt"};
    using Set = std::initializer_list<const char*>;
    // The sets are initializer lists that refer to the arrays behind the variables above without
    // owning them, so those variables must live as long as this vector.
    const std::vector<std::vector<Set>> passes = {
        {clitics, possessives, cases, plural},
        {infinitive, mood, persons, clitics},
        {infinitive, verbForms, plural, cases, possessives, clitics},
    };
    for (const auto& pass : passes) {
        // Each pass starts again from the full lower-case word, so nothing removed by a failed
        // pass carries over.
        std::string word = r.l;
        bool stripped = false;
        // The operator |= calls stripFirst for each set. A short-circuiting || would stop
        // stripping after the first success.
        for (const Set& set : pass)
            stripped |= stripFirst(r, word, set);
        // A pass that removed nothing makes no lookup, so the unchanged word is not reported as
        // its own base form.
        if (stripped && r.tryWord(word)) return 0;
    }
    return -1;
}

// Makes up to two attempts, each removing one ending and adding nothing: "kértek" loses "tek" and
// "kérünk" loses "ünk", and both give "kér".
int HungarianBaseForm(Rules& r) {
    std::string word = r.l;
    if (stripFirst(r, word, {"tem", "tél", "t", "tünk", "tetek", "tek"}) && r.tryWord(word)) return 0;
    // The first attempt may have shortened the string, so the second set starts from the full word
    // again.
    word = r.l;
    if (stripFirst(r, word, {"ek", "sz", "ünk", "tek", "nek"})) return r.tryWord(word) ? 0 : -1;
    return -1;
}

// Pairs each group of endings with the infinitive ending that replaces it. "volal" loses "al" and
// becomes "volať", while "robím" matches nothing in the first group and becomes "robiť" through
// the second. One ending is tried per group, and a failed lookup moves on to the next group.
int SlovakBaseForm(Rules& r) {
    const struct {
        const char* replacement;
        std::initializer_list<const char*> endings;
    } sets[] = {
        {"ať",
         {"a", "ate", "am", "ame", "al", "ala", "alo", "iam", "iame", "á", "ám", "áš", "am", "áme", "áte",
          "ajú"}},
        {"iť", {"i", "im", "ime", "il", "ila", "ilo", "ia", "í", "ím", "íš", "íme", "íte"}},
        {"úť",
         {"ne", "nem", "ol", "la", "lo", "neme", "nete", "neš", "nú", "ie", "iem", "ul", "ula", "ulo", "ieme",
          "iete", "ieš"}},
        {"ieť", {"ie", "iem", "el", "ela", "elo", "ieme", "iete", "ieš", "ejú"}},
    };
    int result = -1;
    for (const auto& s : sets) {
        std::string word = r.l;
        if (!stripFirst(r, word, s.endings)) continue;
        result = r.tryWord(word + r.e(s.replacement)) ? 0 : -1;
        if (result == 0) return 0;
    }
    return result;
}

using RuleFunction = int (*)(Rules&);

// The compound splitter of one language: heads of at least 4 bytes, tails of 4 up to `longestTail`.
template <typename Linking>
int splitCompound(Rules& r, int longestTail, Linking linking) {
    // Starts with the shortest tail and moves the cut to the left, so the first accepted split has
    // the longest head. The loop condition keeps four bytes for the head, which lets the linking
    // rules cut two bytes without a length check.
    for (int t = 4; t <= longestTail && r.n - t >= 4; ++t) {
        std::string head = r.Lc(r.n - t), tail = r.l.substr(static_cast<size_t>(r.n - t));
        // The tail must be a listed root word, with 0 meaning found as in IsDictionaryWord.
        // Testing it first spares the head lookups for most cuts that cannot succeed.
        if (IsRootWord(r.id, tail.c_str(), 65535) != 0) continue;
        // The head gets its own buffer, since tryWord would otherwise write the head into the
        // caller's output. Its 128 bytes match the longest candidate tryWord accepts.
        char scratch[128];
        Rules h(r.id, head.c_str(), scratch);
        // The head is tried as it stands before the language's linking rule changes it.
        if (h.tryWord(head) || linking(h, head)) {
            // The result is the whole compound in its original spelling. The parts serve only to
            // prove that it is a word.
            std::memcpy(r.out, r.w.c_str(), r.w.size() + 1);
            return 0;
        }
    }
    return -1;
}

// Accepts heads that carry linking letters. In "arbeitsplatz" with the tail "platz", the head
// "arbeits" loses its "s" and "arbeit" is looked up. A two-letter match settles the matter: if the
// head without it is not listed, the single-letter rule is not tried.
int GermanCompoundBaseForm(Rules& r) {
    return splitCompound(r, 13, [](const Rules& h, const std::string& head) {
        std::string pair = head.substr(head.size() - 2);
        for (const char* x : {"an", "ab", "be", "ch", "en", "er", "es", "ig", "sc"})
            if (pair == x) return h.tryWord(head.substr(0, head.size() - 2));
        if (std::strchr("abeilnrst", head.back())) return h.tryWord(head.substr(0, head.size() - 1));
        return false;
    });
}

// The end of the head selects one branch, and that branch's lookups are final. Swedish heads may
// change their ending instead of gaining a letter, so the rules also put letters back: "flick" in
// "flickskola" is tried as "flicke" and then "flicka", and a head in "ra" is tried with "er".
int SwedishCompoundBaseForm(Rules& r) {
    return splitCompound(r, 14, [](const Rules& h, const std::string& head) {
        std::string stem2 = head.substr(0, head.size() - 2), stem1 = head.substr(0, head.size() - 1);
        std::string pair = head.substr(head.size() - 2);
        if (pair == "ra") return h.tryWord(stem2 + "er");
        if (pair == "la") return h.tryWord(stem2 + "el");
        if (pair == "el") return h.tryWord(stem2 + "la");
        char last = head.back();
        if (last == 's' || last == 't') return h.tryWord(stem1);
        if (last == 'e') return h.tryWord(stem1 + "a") || h.tryWord(stem1 + "s");
        if (last == 'a')
            return h.tryWord(stem1 + "s") || h.tryWord(stem1 + "e") || h.tryWord(stem1 + "u") ||
                   h.tryWord(stem1 + "o");
        return h.tryWord(head + "e") || h.tryWord(head + "a");
    });
}

// The one linking change accepted here is a final "s", which is dropped.
int FinnishCompoundBaseForm(Rules& r) {
    return splitCompound(r, 14, [](const Rules& h, const std::string& head) {
        return head.back() == 's' && h.tryWord(head.substr(0, head.size() - 1));
    });
}

}  // namespace

// Knows the five lower-case letters alone. Capitals, "y" and accented vowels count as consonants,
// so callers should pass lower-case text.
bool IsAsciiVowel(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// Returns 0 with the base form in output, or -1 with output untouched when the language has no
// rules, the length is outside 2 to 29 bytes or no candidate is listed. The language is checked
// first, so word is not read for an unsupported id. Neither pointer may be null for a supported
// one.
int InflectionBaseForm(int id, const char* word, char* output) {
    RuleFunction f = nullptr;
    switch (id) {
        case kOcrEnglish:
            f = EnglishBaseForm;
            break;
        case kOcrFrench:
            f = FrenchBaseForm;
            break;
        case kOcrGerman:
            f = GermanBaseForm;
            break;
        case kOcrDutch:
            f = DutchBaseForm;
            break;
        case kOcrItalian:
            f = ItalianBaseForm;
            break;
        case kOcrSpanish:
            f = SpanishBaseForm;
            break;
        case kOcrSwedish:
            f = SwedishBaseForm;
            break;
        case kOcrPortuguese:
            f = PortugueseBaseForm;
            break;
        case kOcrNorwegian:
            f = NorwegianBaseForm;
            break;
        case kOcrDanish:
            f = DanishBaseForm;
            break;
        case kOcrFinnish:
            f = FinnishBaseForm;
            break;
        case kOcrHungarian:
            f = HungarianBaseForm;
            break;
        case kOcrSlovak:
            f = SlovakBaseForm;
            break;
        default:
            return -1;
    }
    size_t n = std::strlen(word);
    if (n < 2 || n > 29) return -1;
    Rules r(id, word, output);
    if (id == kOcrEnglish) {  // English lowers ASCII letters only
        r.l = r.w;
        for (char& c : r.l)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return f(r);
}

// Returns 0 and copies the word itself to output when it splits into known parts, otherwise -1.
// The minimum of 8 bytes is a head and a tail of 4 each. Finnish words may have up to 39 bytes, so
// output must hold 40 with the terminator. The word is measured before the language is checked and
// must not be null even for an unsupported id.
int CompoundBaseForm(int id, const char* word, char* output) {
    size_t n = std::strlen(word);
    Rules r(id, word, output);
    switch (id) {
        case kOcrGerman:
            return n >= 8 && n <= 29 ? GermanCompoundBaseForm(r) : -1;
        case kOcrSwedish:
            return n >= 8 && n <= 29 ? SwedishCompoundBaseForm(r) : -1;
        case kOcrFinnish:
            return n >= 8 && n <= 39 ? FinnishCompoundBaseForm(r) : -1;
        default:
            return -1;
    }
}

}  // namespace langres

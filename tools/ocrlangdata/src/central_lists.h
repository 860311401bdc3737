// The Central European build's word lists (code page 1250): one a language from its hunspell dictionary,
// and the general list from the union of the seven. Words are letters of the code page only, lowered as the
// front lowers them, 2 to 30 bytes, at most 32,768 a length, sorted as the build's lookup searches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ocrlangdata {

// The shortest entry (letters) whose forms of one suffix such a list takes: a shorter stem's forms lie a
// letter from other short words and drew their misreads (ti's tis took US, fi's fire took file, read
// tiS and fire).
inline constexpr std::size_t kShortestOneSuffixStem = 4;
// The shortest entry (letters) whose forms that come first (describesFormFirst) such a list takes: left out,
// the plurals of three-letter entries were read as a listed look-alike (sorok, sor's plural, read sarok).
inline constexpr std::size_t kShortestFirstFormStem = 3;

struct CentralList {
    int id;                  // the OCR language id
    const char* file;        // in the data directory
    const char* dictionary;  // hunspell's name
    bool forms;              // the dictionary's forms follow the stems, ranked (CentralWords)
    bool oneSuffix;          // the forms are each entry's suffixed forms, one suffix and no prefix
    bool ligaturesFirst;     // the ranked forms that hold a ligature's letters come first
    bool casesFirst;         // the forms whose rule names a first case come first (describesCaseFirst)
    bool acrossPrefixes;     // families and endings are counted across prefixes (CentralWords)
};

// Slovak takes its forms although the line recognizer reduces some verb endings: its rules undo no noun or
// adjective case (hodnotu, jednu, hlavičku stayed unlisted and were read hodnota, jedno, hlavička).
// Hungarian takes its forms of one suffix: its rules undo a few verb endings and the plural in -ek only, so
// its common forms stayed unlisted and were rewritten into a listed look-alike or a form the rules accept
// (adatok, sorok, kulcsok read adatek, sarok, kulcsek). Followed further (a suffix's own suffixes, the
// prefixes) its rules make hundreds of thousands of forms a stem. Its forms with a ligature's letters are
// ranked as the others are: first, they took 495,000 of the 790,000 places its forms had (fiazható, then
// listed, took the place of a misread hozható).
// Slovak ranks first the forms whose rule names the nominative, accusative or genitive, and its forms with a
// ligature's letters as the others: ranked by ending and family alone, 3.8 million of its forms found no
// room, among them the accusatives of its common nouns (výmenu, verziu, klávesu read výmena, verzia,
// klávesa).
// Czech and Slovenian count their families and endings across prefixes: the family of a short stem took
// every entry that begins with its letters (radina's radi-: radiny was listed, rodiny and hodnotu were not
// and were read radiny and hodnota), and a prefixed form's ending was its whole spelling, met once.

inline constexpr CentralList kCentralLists[] = {
    {18, "dict_po.dat", "pl_PL", true, false, true, false, false},
    {19, "dict_hu.dat", "hu_HU", true, true, false, false, false},
    {20, "dict_slvn.dat", "sl_SI", true, false, true, false, true},
    {21, "dict_ro.dat", "ro_RO", true, false, true, false, false},
    {22, "dict_cz.dat", "cs_CZ", true, false, true, false, true},
    {23, "dict_sk.dat", "sk_SK", true, false, false, true, false},
    {24, "dict_cr.dat", "hr_HR", true, false, true, false, false},
};
// Whether `file` is a Central European list whose forms are of one suffix (CentralList::oneSuffix).
bool centralOneSuffix(const std::string& file);
// Whether `file` is a Central European list whose first cases come first (CentralList::casesFirst).
bool centralCasesFirst(const std::string& file);

// Whether a suffix rule's morphological description (hunspell-sk's "is:accusative", "is:genitive
// is:plural") names the nominative, accusative or genitive, singular or plural. Those forms come first in
// such a list.
bool describesCaseFirst(std::string_view morphology);

// One form of a stem and its suffix rule's morphological description.
struct DescribedForm {
    std::u32string form;
    std::string morphology;
};
// The forms of one stem that such a list offers ahead: those describesCaseFirst names, and where the stem's
// rules add -a for its genitive singular and -u for its dative singular (a masculine inanimate noun), the -u
// form beside the -a one: hunspell-sk gives súbora, prenosa, kurzora as the genitives, while súboru,
// prenosu, kurzoru are as common (and adresára, stroja as well). A stem whose rules change its end (mesto:
// mesta, mestu) offers no dative.
std::vector<std::u32string> firstCaseForms(const std::u32string& stem,
                                           const std::vector<DescribedForm>& forms);

// Whether a suffix rule's morphological description (hunspell's fields, "is:PLUR is:NOM") names one affix:
// one inflection or derivation; the nominative (is:NOM) and the word's closing mark (ts:) are not counted.
// Such a list takes only these forms: hunspell-hu writes 74 million forms of one suffix, most of them a
// possessive, a case and a further mark at once (adatéiból), and ranked as the others are they took the room
// of the plain ones (adatok, típusa, alkalmazás stayed unlisted).
bool describesOneAffix(std::string_view morphology);

// Whether the description is the plural's (hunspell-hu's "is:PLUR is:NOM") or the past's third person
// ("is:PAST_INDIC_INDEF_SG_3"). Those forms come first in such a list: the Hungarian rules accept any listed
// stem with -ek, so a plural in -ok, -ak or -ök left unlisted was rewritten one letter away (fájlok, modulok,
// kulcsok read fájlek, modulek, kulcsek), and any listed word with -t, so was a past in -ott or -ett
// (okozott read okozatt, okozat's -t form).
bool describesFormFirst(std::string_view morphology);

// Whether such a list takes the forms of one suffix of `entry`: of kShortestOneSuffixStem letters or more,
// or with `first` (the forms that come first) kShortestFirstFormStem.
bool takesOneSuffixForms(const std::u32string& entry, bool first = false);

inline constexpr const char* kCentralGeneralList = "dict_eeu.dat";
inline constexpr int kCentralShortest = 2;
inline constexpr int kCentralLongest = 30;
inline constexpr std::size_t kCentralPerLength = 32768;

// The word in code page 1250 by iconv, lowered; Romanian s and t with comma below are written with the
// cedilla that the code page has. None when the word holds anything but letters the page can hold.
std::optional<std::string> toCentralBytes(const std::u32string& word);

// What a list dropped, by reason.
struct CentralReport {
    std::size_t stems = 0, forms = 0;  // written
    std::size_t misfits = 0;           // not letters of code page 1250
    std::size_t outsideLength = 0;     // outside 2-30 bytes
    std::size_t capitalised = 0;       // capitalised stems dropped from a length over its limit
    std::size_t sampled = 0;           // stems left out by the even sample of a length still over
    std::size_t formsWithoutRoom = 0;  // forms met when their length was full
};

// The words of one list: stems first (a length that overflows loses its capitalised stems, then keeps an
// even sample), then forms while their length has room; each spelling once.
//
// Forms offered with their stems are ranked before they take the room left, as no frequency list serves
// these languages: an ending (the letters stripped and added) that many offered forms share and a stem
// with a large family (dictionary stems that share all its letters but the last two, at least three) stand
// for a common form, so a form's rank is the product of the two counts, ties in the order offered. In
// dictionary order the room went to the forms of the first letters of the alphabet (Romanian timpul,
// valoarea, specifică stayed unlisted). The forms that hold a ligature's letters (fi, fl, ff) come before
// all others, by rank among themselves: the classifier reads the ligature as one letter (specifică as
// specihcă), and only a listed form is spelled out again. Such a list's capitalised stems, names most of
// them, take what room the forms leave.
//
// Counted across prefixes, a stem's family is instead the dictionary's entries that hold its letters but
// the last two (at least kRootShortest) at their start or after at most kFamilyPrefixLongest letters
// (přehodnotit, ohodnotit in hodnota's family), and a form that holds its stem's first kPrefixedStemShared
// letters only after at most kFormPrefixLongest others counts its ending with those letters (ne and ý -> o
// for nedávno of dávný), so the prefixed forms of one rule share one count.
inline constexpr std::size_t kRootShortest = 4;
inline constexpr std::size_t kFamilyPrefixLongest = 4;
inline constexpr std::size_t kPrefixedStemShared = 3;
inline constexpr std::size_t kFormPrefixLongest = 5;
class CentralWords {
  public:
    // With `rankForms` the list's forms are offered with their stems and ranked (offerForm), those that hold
    // a ligature's letters first with `ligaturesFirst`, their families and endings counted across prefixes
    // with `acrossPrefixes`.
    explicit CentralWords(bool rankForms = false, bool ligaturesFirst = true, bool acrossPrefixes = false);
    bool ranksForms() const { return rankForms_; }
    void addStems(const std::vector<std::u32string>& stems);
    void addForm(const std::u32string& form);
    // A form and the stem it was made from; kept by keepOfferedForms. With `ahead` it is ranked among the
    // forms that come first (with those that hold a ligature's letters where they come first).
    void offerForm(const std::u32string& stem, const std::u32string& form, bool ahead = false);
    // The offered forms by rank while their length has room.
    void keepOfferedForms();
    // The general list: the words of every other list, then an even sample of each length that overflows
    // (counted as its words and sampled stems).
    void addUnion(const std::vector<std::vector<std::string>>& lengths);
    void sampleUnion();

    const std::vector<std::vector<std::string>>& byLength() const { return words_; }
    const CentralReport& report() const { return report_; }
    // The list file.
    std::string file() const;

  private:
    bool convert(const std::u32string& word, std::string* bytes);
    bool add(const std::string& bytes);

    // An offered form's letters are held in offeredLetters_: the forms run to millions.
    struct Offered {
        std::uint32_t at;      // into offeredLetters_
        std::uint8_t size;     // letters
        bool ahead;            // ranked with the forms that hold a ligature's letters
        std::uint32_t stem;    // index into offeredStems_
        std::uint32_t ending;  // index into endingCounts_
    };
    std::size_t familyOf(const std::string& stem) const;

    bool rankForms_;
    bool ligaturesFirst_;
    bool acrossPrefixes_;
    std::vector<std::vector<std::string>> words_;  // per length, in the order added
    std::vector<std::string> family_;              // every stem, lowered, sorted, once
    std::vector<std::string>
        tails_;  // across prefixes: each stem from its start and its next letters, sorted
    std::vector<Offered> offered_;
    std::string offeredLetters_;
    std::vector<std::string> capitalisedLeft_;  // capitalised stems held back for the room forms leave
    std::vector<std::string> offeredStems_;
    std::unordered_map<std::string, std::uint32_t> endingIds_;  // letters stripped (a byte) + letters added
    std::vector<std::uint32_t> endingCounts_;
    std::vector<std::unordered_set<std::string>> spelled_;  // per length
    CentralReport report_;
};

// "dict_po.dat: 1,234 words (...); dropped ..." for the build's output.
std::string describeCentralReport(const std::string& file, const CentralReport& report);

}  // namespace ocrlangdata

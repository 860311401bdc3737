// ocrlangdata: writes the OCR language data (word lists, root lists, phrase files, code tables, the CJK
// neighbour lists) into the OCR data directory.
//
//   ocrlangdata --out DIR [--hunspell DIR] [--rime FILE] [--mecab DIR] [--grammar FILE] [--inflections FILE]
//               [--libthai DIR] [--freedict DIR]
//   ocrlangdata --fixture SRC --out DIR [--grammar FILE]
//
// The full build reads the installed hunspell dictionaries, the Rime Luna Pinyin table (simplified through
// OpenCC) and the MeCab IPA dictionary; --fixture reads small committed lists instead, one file a data
// file (SRC/dict_fr.txt for dict_fr.dat, ...), so that tests get every file quickly. Code tables come from
// the C library's converters in both modes.
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cwctype>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "arabic_words.h"
#include "big5_gb_maps.h"
#include "central_lists.h"
#include "chinese_script_tables.h"
#include "danish_forms.h"
#include "dicteng/hunspell_source.h"
#include "english_stems.h"
#include "even_spread.h"
#include "finnish_forms.h"
#include "french_forms.h"
#include "greek_list_words.h"
#include "hunspell_affixes.h"
#include "italian_forms.h"
#include "langres/code_pages.h"
#include "langres/language_resources.h"
#include "list_writers.h"
#include "norwegian_forms.h"
#include "ocrlangdata/iconv_codec.h"
#include "ocrlangdata/neighbour_lists.h"
#include "portuguese_forms.h"
#include "sources.h"
#include "spanish_forms.h"
#include "toolcli/command_line.h"
#include "turkish_list.h"
#include "vietnamese_words.h"
#include "wide_wordlist_command.h"

namespace {

using namespace ocrlangdata;

constexpr const char* kUsage =
    "usage: ocrlangdata [--fixture SRC] --out DIR --grammar FILE [--hunspell DIR] [--rime FILE] [--mecab "
    "DIR]\n"
    "                   [--inflections FILE] [--libthai DIR] [--freedict DIR] [--dasher DIR]\n"
    "       ocrlangdata wordlist NAME --out DIR\n"
    "Writes the OCR language data into DIR: from the installed dictionaries, or with --fixture from the "
    "small\n"
    "lists of SRC. wordlist writes the one list NAME (a flagged or 16-bit list from the words on standard\n"
    "input, the others from their dictionaries).\n";

struct Options {
    std::string out, fixture, hunspell = "/usr/share/hunspell",
                              rime = "/usr/share/rime-data/luna_pinyin.dict.yaml",
                              mecab = "/usr/share/mecab/dic/ipadic", grammar, scowl = "/usr/share/dict/scowl",
                              libthai = "/usr/share/libthai", freedict = "/usr/share/dictd";
    // dasher-data's training texts (the Russian list's text words).
    std::string dasher = "/usr/share/dasher";
    // Where the English inflections left out are listed (word, stem), when given.
    std::string inflections;
};

// The forms of a dictionary: unmunch's, or where unmunch misreads the affix flags (two-letter, numbered or
// aliased) this program's own expansion (hunspell_affixes.h).
void formsOf(const std::string& dic, const std::string& aff,
             const std::function<void(const std::u32string&)>& visit) {
    const std::string affText = readHunspellText(aff, aff);
    if (!unmunchMisreadsFlags(affText)) return unmunchForms(dic, aff, visit);
    expandAffixForms(readHunspellText(dic, aff), affText, visit);
}

// As formsOf, with the stem each form was made from.
void formsOfStems(const std::string& dic, const std::string& aff,
                  const std::function<void(const std::u32string& stem, const std::u32string& form)>& visit) {
    const std::string affText = readHunspellText(aff, aff);
    if (!unmunchMisreadsFlags(affText)) return unmunchFormsOfStems(dic, aff, visit);
    expandAffixFormsOfStems(readHunspellText(dic, aff), affText, visit);
}

// As formsOfStems, each entry's forms of one suffix only (SuffixRules), and of those the forms whose rule
// names one affix (describesOneAffix), each with whether it comes first (describesFormFirst): no suffix of a
// suffix, no prefix, and of a short entry only the forms that come first, of a shorter one nothing
// (takesOneSuffixForms).
void oneSuffixFormsOfStems(
    const std::string& dic, const std::string& aff,
    const std::function<void(const std::u32string& stem, const std::u32string& form, bool first)>& visit) {
    const SuffixRules rules(readHunspellText(aff, aff));
    for (const Stem& e : readHunspellStems(dic, aff))
        if (takesOneSuffixForms(e.word, true))
            rules.visitDescribedSuffixedForms(
                e.word, e.flags, [&](const std::u32string& form, const std::string& morphology) {
                    const bool first = describesFormFirst(morphology);
                    if (describesOneAffix(morphology) && takesOneSuffixForms(e.word, first))
                        visit(e.word, form, first);
                });
}

// The forms of one suffix whose rule names a first case, with a masculine noun's dative in -u beside its
// genitive in -a (firstCaseForms): a list that ranks them first (centralCasesFirst) offers these of its
// forms ahead.
std::unordered_set<std::u32string> caseFormsFirst(const std::string& dic, const std::string& aff) {
    std::unordered_set<std::u32string> first;
    const SuffixRules rules(readHunspellText(aff, aff));
    for (const Stem& e : readHunspellStems(dic, aff)) {
        std::vector<DescribedForm> forms;
        rules.visitDescribedSuffixedForms(e.word, e.flags,
                                          [&](const std::u32string& form, const std::string& morphology) {
                                              forms.push_back({form, morphology});
                                          });
        for (std::u32string& f : firstCaseForms(e.word, forms))
            first.insert(std::move(f));
    }
    return first;
}

// An 8-bit list: language id, file, hunspell dictionary, whether the inflected forms follow the stems.
struct ByteList {
    int id;
    const char* file;
    const char* dictionary;
    bool forms;
};

// Ids whose base forms come from ending rules hold stems only; the others get their forms as well. German
// takes its forms too: its ending rules undo only some endings (keine, Elemente, kann, Programme are
// none of them), and a common form left unlisted was rewritten into a rare listed word (kelTte). Spanish
// takes its forms in two shares (spanish_forms.h): its rules undo no preterite, participle or accented
// plural, and a listed look-alike took their place (falló read fallo, relaciones read relaciónes).
// Italian takes its forms in two shares as well (italian_forms.h): its rules undo no plural or feminine
// of a noun or adjective and few participles (figli, fisici, modificata stayed unlisted). French takes
// the participles of its verbs and the feminines and plurals its rules never undo (french_forms.h).
// Swedish and Norwegian take their forms: their rules undo no definite plural or neuter (slutet, tomma,
// oväntat; kolonner, koding, når stayed unlisted and were read surtet, tumma, kolonnet, lending, nåt).
// Swedish and Norwegian rank them (swedishForms, norwegianList), because spread evenly they filled every
// length and left common forms unlisted (flaggor, noggrant, tillåts; generelt, sporing). Swedish leaves out
// the genitives of its stems (rings, ströms): listed, they cut compounds into pieces (markeringsrutan read
// märke rings rutan). Danish takes the forms of its stems in -e that its rules cannot undo (pakker, områder,
// påvirket; danish_forms.h), then its other forms ranked as the Swedish ones are (danishList): its rules
// undo no neuter in -t, imperative or plural of a stem they do not give back (ugyldigt, registrer,
// programmer stayed unlisted). Portuguese takes its suffixed forms (ficheiros, confirmação and deverá stayed
// unlisted, so a misread ligature or accent was left unrepaired: hcheiros, conhrmação, devera) in two shares
// (portuguese_forms.h): as one even spread the plurals, feminines and nouns made from verbs that its rules
// cannot undo lost their place to verb forms the rules undo (processos, servidor, permissões stayed
// unlisted). Dutch takes its forms as one even spread too (seconden, bestanden; the dictionary's two-letter
// flags are expanded by this program, as unmunch writes them into its lines), and its words with the ligature
// ĳ are listed with i and j (tijd, wijzigen and bij were missing, and bij was read bil). The Western European
// lists (ids 6-14) take words of 2 to 30 letters, the others 2 to 25.
const ByteList kByteLists[] = {
    {6, "dict_fr.dat", "fr_FR", false},
    {7, "dict_ger.dat", "de_DE", true},
    {8, "dict_dut.dat", "nl_NL", true},
    {9, "dict_it.dat", "it_IT", true},
    {10, "dict_sp.dat", "es_ES", true},
    {11, "dict_swe.dat", "sv_SE", true},
    {12, "dict_pt.dat", "pt_PT", true},
    {13, "dict_no.dat", "nb_NO", true},
    {14, "dict_dk.dat", "da_DK", true},
    {16, "dict_tky.dat", "tr_TR", true},
    {17, "dict_ru.dat", "ru_RU", true},
    {25, "dict_gr.dat", "el_GR", true},
    {27, "dict_id.dat", "id_ID", true},
    // Debian has no Malay dictionary; Malay and Indonesian share one spelling and most of their words, so
    // the Malay list is written from the Indonesian dictionary.
    {31, "dict_my.dat", "id_ID", true},
};
// The Central European lists (ids 18-24 and the general list) are written by centralLists() below.
// The Turkish list's words are ranked for the room of their lengths (turkish_list.h).
constexpr int kTurkishListId = 16;
constexpr int kRussianListId = 17;
constexpr int kSwedishListId = 11;
constexpr int kDanishListId = 14;
constexpr int kNorwegianListId = 13;
constexpr int kDutchListId = 8;
constexpr int kGermanListId = 7;
// The shortest and longest root word (letters).
constexpr int kShortestRoot = 4;
constexpr int kLongestRoot = 25;

// Indonesian and Malay lists are read by the English build, in its flagged layout.
bool flagged(int id) {
    return id == 27 || id == 31;
}

// The longest word of a list.
int longestWordOf(int id) {
    return id >= 6 && id <= 15 ? 30 : 25;
}

// The Western European root lists. Debian has no Finnish hunspell dictionary: the Finnish list and its roots
// are the one-word headwords of FreeDict's Finnish-English dictionary (every headword may end a compound).
// The Danish, Norwegian and Dutch roots are their lists' words: hunspell-da marks few stems as compound
// ends (its numbered flag 34 is mostly given by affix rules), hunspell-nb marks any part alike, and
// hunspell-nl joins only numerals by its rules; unread, their compounds were cut by the run-together pass
// (filstatusinformation read "fil status information", systempakkearkiverne "system pakke arkiverne").
struct RootList {
    int id;
    const char* file;
    const char* dictionary;
    char compoundEnd;  // the .aff flag of stems that may end a compound; 0: every word of the list
};
const RootList kRootLists[] = {
    {7, "rootword_ger.dat", "de_DE", 'z'}, {11, "rootword_swe.dat", "sv_SE", 'Y'},
    {15, "rootword_fi.dat", nullptr, 0},   {14, "rootword_dk.dat", "da_DK", 0},
    {13, "rootword_no.dat", "nb_NO", 0},   {8, "rootword_dut.dat", "nl_NL", 0},
};
const ByteList kFinnishList = {15, "dict_fi.dat", nullptr, false};

bool isLetter(char32_t u) {
    return std::iswalpha(static_cast<wint_t>(u)) != 0;
}

// The word in the language's code page, letters only and each one that converts back to itself; capitals
// other than A-Z lowered. Empty when some letter has no such byte.
std::optional<std::string> toCodePage(int id, const std::u32string& given, int minLength, int maxLength) {
    const std::u32string word = withLigaturesSpelledOut(given);
    if (static_cast<int>(word.size()) < minLength || static_cast<int>(word.size()) > maxLength)
        return std::nullopt;
    std::string bytes;
    for (char32_t u : word) {
        if (u > 0xFFFF || !isLetter(u)) return std::nullopt;
        if (u < 0x80) {
            bytes += static_cast<char>(u);
            continue;
        }
        std::uint16_t b = langres::UnicodeToEngineCode(static_cast<std::uint16_t>(u), id);
        if (b < 0x80 || b > 0xFF || langres::EngineCodeToUnicode(b, id, 0) != u) return std::nullopt;
        // The Turkish list keeps Ğ as its build's fold leaves it.
        const bool keep = id == 16 && b == 0xD0;
        bytes += static_cast<char>(keep ? b : langres::CodePageToLower(id, static_cast<std::uint8_t>(b)));
    }
    return bytes;
}

// A word lower case in ASCII, as the lists compare their words.
std::string folded(std::string key) {
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return key;
}

// The words of a text (textWords) as a list's keys (toCodePage, folded); a note on standard error when the
// text gives none.
std::unordered_set<std::string> textWordKeys(int id, const std::string& path) {
    std::unordered_set<std::string> keys;
    for (const std::u32string& w : textWords(path))
        if (auto b = toCodePage(id, w, 2, longestWordOf(id))) keys.insert(folded(*b));
    if (keys.empty()) std::cerr << "ocrlangdata: no words in " << path << " (dasher-data)\n";
    return keys;
}

// The shortest Swedish genitive left out: shorter forms in -s (nås, gås) are verbs and nouns of their own.
constexpr std::size_t kShortestSwedishGenitive = 5;  // letters

// Whether a form ends in -as, as the passives of the Swedish verbs in -a do: hunspell-sv spells them with
// the genitive's s (visas, sparas, skrivas, ändras), so no form in -as is taken for a genitive.
bool swedishPassiveLike(const std::u32string& form) {
    return form.size() >= 2 && form.compare(form.size() - 2, 2, U"as") == 0;
}

// Whether a Swedish form is the genitive of a listed word: the form less its final s is listed (`listed`
// takes it lower case, in the list's code page). A form in -as is not (swedishPassiveLike).
bool swedishGenitive(const std::u32string& form, const std::function<bool(std::string_view)>& listed) {
    if (form.size() < kShortestSwedishGenitive || form.back() != U's' || swedishPassiveLike(form))
        return false;
    const auto stem = toCodePage(11, form.substr(0, form.size() - 1), 2, longestWordOf(11));
    if (!stem) return false;
    return listed(folded(*stem));
}

// Whether a Swedish form is the genitive of a definite or plural form of its own entry (`own`, its forms):
// the form less its final s is one of them in -en, -et or -r (filens, husets, filers). The present passives
// in -s (tillåts, krävs, finns) follow a form of no such ending; a form in -as is not (swedishPassiveLike).
bool swedishGenitiveOfForm(const std::u32string& form, const std::unordered_set<std::u32string>& own) {
    if (form.size() < kShortestSwedishGenitive || form.back() != U's' || swedishPassiveLike(form))
        return false;
    const std::u32string base = form.substr(0, form.size() - 1);
    const auto endsIn = [&](std::u32string_view e) {
        return base.size() > e.size() && base.compare(base.size() - e.size(), e.size(), e) == 0;
    };
    return own.count(base) && (endsIn(U"en") || endsIn(U"et") || endsIn(U"r"));
}

// Whether no ending rule of the Swedish line reader (we_inflection_sv.cpp) reads a form (lower case, code
// page 1252) as a listed word: a plural in -or as its singular in -a; -n, -r, -t, -en, -er, -ar, -de, -it,
// -te and -dde as their stem.
bool unreadBySwedishEndings(std::string_view form, const std::function<bool(std::string_view)>& listed) {
    struct Rule {
        std::string_view ending;
        std::size_t shortest, cut;
        std::string_view added = {};
    };
    static constexpr Rule kRules[] = {
        {"or", 3, 2, "a"}, {"n", 2, 1},  {"r", 2, 1},  {"t", 2, 1},  {"en", 3, 2},  {"er", 3, 2},
        {"ar", 3, 2},      {"de", 3, 2}, {"it", 3, 2}, {"te", 3, 2}, {"dde", 4, 3},
    };
    for (const Rule& r : kRules)
        if (form.size() >= r.shortest && form.size() >= r.ending.size() &&
            form.substr(form.size() - r.ending.size()) == r.ending &&
            listed(std::string(form.substr(0, form.size() - r.cut)) + std::string(r.added)))
            return false;
    return true;
}

// The words of an 8-bit list: stems first, then forms while their length has room. A length whose stems
// alone overflow it keeps an even spread of them rather than the alphabet's first part.
class ByteWords {
  public:
    explicit ByteWords(int id) : id_(id), longest_(longestWordOf(id)), keys_(longest_ + 1) {}

    // The stems' spread takes the forms' fixed hash (even_spread.h), so that every build machine writes the
    // same Greek, Norwegian and Turkish lists (their stems overflow a length).
    void addStems(const std::vector<std::u32string>& stems) {
        std::vector<std::string> converted;
        std::map<size_t, size_t> perLength;
        for (const auto& s : stems)
            if (auto b = toCodePage(id_, s, 2, longest_)) {
                converted.push_back(*b);
                ++perLength[b->size()];
            }
        for (const auto& b : converted) {
            if (keptInSpread(folded(b), perLength[b.size()], static_cast<size_t>(kMaxWordsPerLength))) add(b);
        }
    }
    // Forms after the stems: a length whose new forms (those not listed yet, ASCII case folded) overflow the
    // room its stems left keeps an even spread of them (even_spread.h) rather than the forms of the
    // alphabet's first stems.
    // With `first`, the new forms it picks (given lower case) are spread first and the others over the room
    // they leave.
    void addForms(const std::vector<std::u32string>& forms,
                  const std::function<bool(const std::string&)>& first = {}) {
        for (const auto& f : forms)
            offerForm(f, first);
        spreadOffered();
    }
    // addForms one form at a time, for forms too many to hold (Italian unmunch writes 36 million lines, a
    // tenth of them letters only): a new form is kept, converted, in its share until spreadOffered().
    void offerForm(const std::u32string& form, const std::function<bool(const std::string&)>& first = {}) {
        if (auto b = toCodePage(id_, form, 2, longest_)) {
            std::string key = folded(*b);
            if (keys_[b->size()].count(key)) return;
            const auto [at, fresh] = offered_.insert(std::move(key));
            if (!fresh) return;
            shares_[first && first(*at) ? 0 : 1].push_back(std::move(*b));
        }
    }
    void spreadOffered() {
        for (auto& share : shares_) {
            addSpread(share);
            std::vector<std::string>().swap(share);
        }
        std::unordered_set<std::string>().swap(offered_);
    }
    void addForm(const std::u32string& form) {
        size_t n = form.size();
        if (n < 2 || n > static_cast<size_t>(longest_) ||
            keys_[n].size() >= static_cast<size_t>(kMaxWordsPerLength))
            return;
        if (auto b = toCodePage(id_, form, 2, longest_)) add(*b);
    }
    // Takes the words out of the list (their room stays empty: the spread of every other word is kept).
    void leaveOut(const std::vector<std::u32string>& given) {
        std::unordered_set<std::string> out;
        for (const std::u32string& w : given)
            if (auto b = toCodePage(id_, w, 2, longest_)) out.insert(folded(*b));
        std::erase_if(words_, [&](const ByteWord& w) {
            if (!out.count(folded(w.bytes))) return false;
            keys_[w.bytes.size()].erase(folded(w.bytes));
            return true;
        });
    }
    const std::vector<ByteWord>& words() const { return words_; }
    // Whether the word (lower case) is listed.
    bool listed(std::string_view key) const {
        return key.size() < keys_.size() && keys_[key.size()].count(std::string(key)) > 0;
    }
    // The listed words (lower case) without their accents.
    std::unordered_set<std::string> unaccented() const {
        std::unordered_set<std::string> out;
        for (const auto& length : keys_)
            for (const auto& key : length)
                out.insert(withoutSpanishAccents(key));
        return out;
    }

  private:
    // Words not listed yet: a length whose words overflow its room keeps an even spread of them.
    void addSpread(const std::vector<std::string>& converted) {
        std::map<size_t, size_t> perLength;
        for (const auto& b : converted)
            ++perLength[b.size()];
        std::map<size_t, size_t> room;
        for (const auto& [length, count] : perLength)
            room[length] = static_cast<size_t>(kMaxWordsPerLength) -
                           std::min(keys_[length].size(), static_cast<size_t>(kMaxWordsPerLength));
        for (const auto& b : converted)
            if (keptInSpread(folded(b), perLength[b.size()], room[b.size()])) add(b);
    }
    void add(const std::string& b) {
        const std::string key = folded(b);
        if (keys_[b.size()].size() < static_cast<size_t>(kMaxWordsPerLength) &&
            keys_[b.size()].insert(key).second)
            words_.push_back({b, 0});
    }

    int id_;
    int longest_;
    std::vector<std::unordered_set<std::string>> keys_;
    std::vector<ByteWord> words_;
    // The forms offered and not spread yet: their keys, and the forms of each share in the order offered.
    std::unordered_set<std::string> offered_;
    std::vector<std::string> shares_[2];
};

std::u16string toU16(const std::u32string& s) {
    std::u16string out;
    for (char32_t c : s) {
        if (c > 0xFFFF) return {};
        out += static_cast<char16_t>(c);
    }
    return out;
}

bool allIn(const std::u32string& s, char32_t lo, char32_t hi) {
    for (char32_t c : s)
        if (c < lo || c > hi) return false;
    return !s.empty();
}

std::vector<std::u16string> wideWords(const std::vector<std::u32string>& words, int longest) {
    std::vector<std::u16string> out;
    for (const auto& w : words) {
        std::u16string u = toU16(w);
        if (u.size() < 2 || static_cast<int>(u.size()) > longest) continue;
        out.push_back(u);
    }
    return out;
}

std::vector<std::u16string> phrasesOf(const std::vector<std::u32string>& lines) {
    std::vector<std::u16string> out;
    for (const auto& l : lines) {
        std::u16string u = toU16(l);
        if (u.size() >= 2 && u.size() <= 12) out.push_back(u);
    }
    return out;
}

// A code table over `count` linear positions; `bytesAt` gives the code of a position (empty: none).
template <typename Position>
std::string codeTable(const char* codePage, int count, Position bytesAt, const char16_t* second,
                      bool toSimplified) {
    IconvCodec c("UTF-32LE", codePage);
    std::string first, other;
    for (int i = 0; i < count; ++i) {
        std::string bytes = bytesAt(i);
        std::uint16_t u = bytes.empty() ? 0 : decodeOne(c, bytes);
        first += static_cast<char>(u & 0xFF);
        first += static_cast<char>(u >> 8);
        if (second) {
            std::uint16_t v = u;
            if (u >= foundation::chinese_script::kFirst && u <= foundation::chinese_script::kLast)
                v = second[u - foundation::chinese_script::kFirst];
            other += static_cast<char>(v & 0xFF);
            other += static_cast<char>(v >> 8);
        }
    }
    (void)toSimplified;
    return first + other;
}

std::string twoBytes(int lead, int trail) {
    return {static_cast<char>(lead), static_cast<char>(trail)};
}

bool writeCodeTables(const std::string& out) {
    bool ok = true;
    ok &= writeFile(out + "/tab_b5.dat", codeTable(
                                             "BIG5-HKSCS", 18526,
                                             [](int i) {
                                                 int lead = 0x89 + i / 157, t = i % 157;
                                                 return twoBytes(lead, t < 63 ? 0x40 + t : 0xA1 + (t - 63));
                                             },
                                             foundation::chinese_script::kSimplified, true));
    ok &= writeFile(out + "/tab_gb.dat",
                    codeTable(
                        "GBK", 8178, [](int i) { return twoBytes(0xA1 + i / 94, 0xA1 + i % 94); },
                        foundation::chinese_script::kTraditional, false));
    ok &= writeFile(out + "/tab_jp.dat", codeTable(
                                             "CP932", 106 * 189,
                                             [](int i) {
                                                 int trail = 0x40 + i % 189;
                                                 return trail == 0x7F ? std::string()
                                                                      : twoBytes(0x81 + i / 189, trail);
                                             },
                                             nullptr, false));
    ok &= writeFile(
        out + "/tab_ks.dat",
        codeTable(
            "EUC-KR", 78 * 94, [](int i) { return twoBytes(0xB0 + i / 94, 0xA1 + i % 94); }, nullptr, false));
    return ok;
}

// Root words in the list's code page, lower case, 4 to 25 letters.
std::vector<ByteWord> rootWords(int id, const std::vector<std::u32string>& roots) {
    std::vector<ByteWord> words;
    for (const auto& r : roots)
        if (auto b = toCodePage(id, r, 4, 25)) {
            for (char& c : *b)
                c = static_cast<char>(langres::CodePageToLower(id, static_cast<std::uint8_t>(c)));
            words.push_back({*b, 0});
        }
    return words;
}

struct Builder {
    Options opt;
    bool ok = true;
    // The listed words that may end a compound (rootList): the German list's capitalised words (its
    // nouns), every word of the lists whose root list has no compound-end flag; by list id.
    std::map<int, std::vector<std::u32string>> listRoots = {};

    std::string src(const std::string& name) const { return opt.fixture + "/" + name + ".txt"; }
    std::string dic(const char* d) const { return opt.hunspell + "/" + d + ".dic"; }
    std::string aff(const char* d) const { return opt.hunspell + "/" + d + ".aff"; }

    void write(const std::string& file, const std::string& bytes) {
        if (!writeFile(opt.out + "/" + file, bytes)) {
            std::cerr << "ocrlangdata: cannot write " << opt.out << "/" << file << "\n";
            ok = false;
        }
    }

    // The words the dictionary forbids (hunspell_affixes.h).
    std::vector<std::u32string> forbiddenOf(const char* d) const {
        return forbiddenWords(readHunspellText(dic(d), aff(d)), readHunspellText(aff(d), aff(d)));
    }

    std::vector<std::u32string> stemsOf(const char* d) const {
        std::vector<std::u32string> out;
        for (auto& s : readHunspellStems(dic(d), aff(d)))
            out.push_back(s.word);
        return out;
    }

    void english() {
        std::vector<ByteWord> words;
        if (!opt.fixture.empty()) {
            std::vector<std::string> flags;
            auto list = readPlainList(src("dict_eng"), &flags);
            for (size_t i = 0; i < list.size(); ++i)
                if (auto b = toCodePage(5, list[i], 2, 25))
                    words.push_back(
                        {*b, static_cast<std::uint16_t>(flags[i].empty() ? 7 : std::stoi(flags[i]))});
        } else {
            std::string error;
            auto rules = dicteng::readAffixFile(aff("en_US"), &error);
            auto dicWords = dicteng::readDicFile(dic("en_US"), &error);
            if (!rules || !dicWords) {
                std::cerr << "ocrlangdata: " << error << "\n";
                ok = false;
                return;
            }
            const std::set<std::string> abbreviations = scowlAbbreviations(opt.scowl);
            for (const auto& w : dicteng::classifyWords(*dicWords, *rules))
                if (auto b = toCodePage(5, utf8ToUtf32(w.word), 2, 25))
                    words.push_back({*b, englishListFlags(w.classMask, abbreviations.count(w.word) > 0)});
            // en_US lists "as", "us" and "its" only as capitalised abbreviations (or not at all): scowl's
            // commonest short words come in, so that the line recognizer's word check does not rewrite them.
            std::set<std::string> listed;
            for (const auto& w : words)
                listed.insert(w.bytes);
            std::istringstream common(readWholeFile(opt.scowl + "/english-words.10"));
            int added = 0;
            for (std::string w; std::getline(common, w);) {
                const bool shortWord =
                    w.size() >= 2 && w.size() <= 3 &&
                    std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
                if (shortWord && listed.insert(w).second) {
                    words.push_back({w, 7});
                    ++added;
                }
            }
            std::cout << "dict_eng.dat: " << added << " short words of scowl's commonest added\n";
            // Inflected forms listed as stems of their own come out, so that the search reduces them.
            write("dict_eng.dat", flaggedWordList(words));
            auto inflected =
                inflectedStems(opt.out + "/dict_eng.dat", words, *dicWords, readWholeFile(aff("en_US")));
            std::set<std::string> drop;
            for (const auto& i : inflected)
                drop.insert(i.word);
            std::vector<ByteWord> kept;
            for (auto& w : words)
                if (!drop.count(w.bytes)) kept.push_back(std::move(w));
            words = std::move(kept);
            std::cout << "dict_eng.dat: " << drop.size() << " listed inflections left out\n";
            if (!opt.inflections.empty()) {
                std::string report;
                for (const auto& i : inflected)
                    report += i.word + "\t" + i.stem + "\n";
                if (!writeFile(opt.inflections, report)) ok = false;
            }
        }
        write("dict_eng.dat", flaggedWordList(words));
        // The alphanumeric build's list: the same words and flags in its own layout.
        write("dicteng.dat", dictengWordList(words));
    }

    // The listed words of root-word length; with `capitalised` only those that begin with a capital A-Z
    // (the list lowers the others).
    static std::vector<std::u32string> rootLengthWords(int id, const ByteWords& words, bool capitalised) {
        std::vector<std::u32string> out;
        for (const ByteWord& w : words.words()) {
            const int n = static_cast<int>(w.bytes.size());
            if (n < kShortestRoot || n > kLongestRoot) continue;
            if (capitalised && (w.bytes[0] < 'A' || w.bytes[0] > 'Z')) continue;
            std::u32string word;
            for (unsigned char b : w.bytes)
                word += b < 0x80 ? char32_t{b} : char32_t{langres::EngineCodeToUnicode(b, id, 0)};
            out.push_back(std::move(word));
        }
        return out;
    }

    // The listed Dutch words with stress marks (withoutDutchStressMarks) in their plain spelling too, in the
    // room their lengths have left; after the spread, which they would reshuffle.
    static void addUnstressedDutch(int id, ByteWords& words) {
        const std::vector<ByteWord> listed = words.words();
        for (const ByteWord& w : listed) {
            std::u32string word;
            for (unsigned char b : w.bytes)
                word += b < 0x80 ? char32_t{b} : char32_t{langres::EngineCodeToUnicode(b, id, 0)};
            if (const std::u32string plain = withoutDutchStressMarks(word); !plain.empty())
                words.addForm(plain);
        }
    }

    // The stems of a list's dictionary (the fixture's list for the tests), then its forms when it takes them;
    // with `spread` an even spread of the forms of each length that overflows (ByteWords::addForms).
    template <typename Words>
    void fill(Words& words, const char* file, const char* dictionary, bool forms, bool spread = false) {
        std::string name = std::string(file).substr(0, std::string(file).size() - 4);
        if (!opt.fixture.empty()) {
            words.addStems(readPlainList(src(name)));
        } else {
            const std::vector<std::u32string> stems = stemsOf(dictionary);
            words.addStems(stems);
            if (std::string(file) == "dict_it.dat")
                words.addStems(italianElisions(readHunspellText(aff(dictionary), aff(dictionary))));
            if constexpr (requires(const std::vector<std::u32string>& all) { words.addForms(all); }) {
                if (std::string(file) == "dict_fr.dat")
                    words.addForms(hunspellAccepted(frenchForms(stems), opt.hunspell, dictionary));
            }
            if (!forms) return;
            if constexpr (requires(const std::vector<std::u32string>& all) { words.addForms(all); }) {
                if (spread) {
                    // The forms are offered as unmunch writes them: held whole, the Italian ones took 5.6 GB.
                    const std::string list(file);
                    std::function<bool(const std::string&)> first;
                    std::unordered_set<std::string> unaccented;
                    if (list == "dict_it.dat") {
                        first = [&](const std::string& form) {
                            return italianFirstShare(form,
                                                     [&](std::string_view w) { return words.listed(w); });
                        };
                    } else if (list == "dict_pt.dat") {
                        first = [&](const std::string& form) {
                            return portugueseFirstShare(form,
                                                        [&](std::string_view w) { return words.listed(w); });
                        };
                    } else if (list == "dict_sp.dat") {
                        unaccented = words.unaccented();
                        first = [&](const std::string& form) {
                            return spanishFirstShare(
                                form, [&](std::string_view w) { return words.listed(w); }, unaccented);
                        };
                    }
                    // The Spanish plurals of the forms in -ión follow every form.
                    std::vector<std::u32string> plurals;
                    const auto listed = [&](std::string_view w) { return words.listed(w); };
                    // Portuguese takes its suffixed forms and those of the negating in- (portugueseAffixes).
                    std::string affixes = aff(dictionary);
                    char noPrefixes[] = "/tmp/ocrlangdata-affixes-XXXXXX";
                    const bool portuguese = list == "dict_pt.dat";
                    if (portuguese) {
                        const int fd = mkstemp(noPrefixes);
                        if (fd >= 0) {
                            close(fd);
                            if (writeFile(noPrefixes, portugueseAffixes(readWholeFile(affixes))))
                                affixes = noPrefixes;
                        }
                    }
                    formsOf(dic(dictionary), affixes, [&](const std::u32string& f) {
                        if (list == "dict_swe.dat" && swedishGenitive(f, listed)) return;
                        words.offerForm(f, first);
                        if (list == "dict_sp.dat")
                            for (std::u32string& plural : spanishIonPlurals({f}))
                                plurals.push_back(std::move(plural));
                    });
                    if (portuguese) unlink(noPrefixes);
                    for (const std::u32string& plural : plurals)
                        words.offerForm(plural, first);
                    words.spreadOffered();
                    return;
                }
            }
            if constexpr (requires { words.keepOfferedForms(); }) {
                if (words.ranksForms()) {
                    // The forms with their stems, ranked for the room their lengths leave.
                    if (centralOneSuffix(file))
                        oneSuffixFormsOfStems(dic(dictionary), aff(dictionary),
                                              [&](const std::u32string& stem, const std::u32string& f,
                                                  bool first) { words.offerForm(stem, f, first); });
                    else {
                        const std::unordered_set<std::u32string> first =
                            centralCasesFirst(file) ? caseFormsFirst(dic(dictionary), aff(dictionary))
                                                    : std::unordered_set<std::u32string>();
                        formsOfStems(dic(dictionary), aff(dictionary),
                                     [&](const std::u32string& stem, const std::u32string& f) {
                                         words.offerForm(stem, f, first.count(f) > 0);
                                     });
                    }
                    words.keepOfferedForms();
                    return;
                }
            }
            // The Russian forms that dasher-data's Russian text uses go first, the others follow in the
            // dictionary's order: that order alone filled the lengths from 6 letters on with the forms of
            // the alphabet's first stems, and common forms stayed unlisted (большого, программы,
            // перемещением). Spread evenly, the others lost as many listed forms as they gained.
            if (std::string(file) == "dict_ru.dat") {
                const std::unordered_set<std::string> used =
                    textWordKeys(kRussianListId, opt.dasher + "/training_russian_RU.txt");
                formsOf(dic(dictionary), aff(dictionary), [&](const std::u32string& f) {
                    const auto b = toCodePage(kRussianListId, f, 2, longestWordOf(kRussianListId));
                    if (b && used.count(folded(*b))) words.addForm(f);
                });
            }
            formsOf(dic(dictionary), aff(dictionary), [&](const std::u32string& f) { words.addForm(f); });
        }
    }

    // Scowl's English words up to size 35 that the Greek list takes, for the Latin runs of its lines.
    std::vector<std::u32string> englishWords() const {
        std::vector<std::u32string> out;
        for (const char* size : {"10", "20", "35"}) {
            std::istringstream in(readWholeFile(opt.scowl + "/english-words." + size));
            for (std::u32string& w : greekListEnglishWords(in))
                out.push_back(std::move(w));
        }
        return out;
    }

    void byteLists() {
        for (const ByteList& l : kByteLists) {
            ByteWords words(l.id);
            const bool greek = l.id == 25 && opt.fixture.empty();
            if (l.id == kTurkishListId && opt.fixture.empty()) {
                const SuffixRules rules(readHunspellText(aff(l.dictionary), aff(l.dictionary)));
                const SuffixedForms forms = [&rules](const Stem& e, const SuffixVisit& visit) {
                    rules.visitSuffixedForms(e.word, e.flags, visit);
                };
                for (const std::u32string& w :
                     rankedTurkishWords(readHunspellStems(dic(l.dictionary), aff(l.dictionary)), forms,
                                        FormWeight::kHarmonicEndingByStemForms))
                    words.addForm(w);
                write(l.file, plainWordList(words.words()));
                continue;
            }
            // The Western European lists hold stems whose endings the line recognizer's rules undo: their
            // forms are spread.
            const bool western = l.id >= 6 && l.id <= 14;
            if (l.id == kSwedishListId && opt.fixture.empty())
                swedishForms(l, words);
            else if (l.id == kDanishListId && opt.fixture.empty())
                danishList(l, words);
            else if (l.id == kNorwegianListId && opt.fixture.empty())
                norwegianList(l, words);
            else
                fill(words, l.file, l.dictionary, l.forms && !greek, western);
            // The Indonesian and Malay lists take the forms of hunspell-id's circumfixes as well (di-kan,
            // me-kan, pe-an, ke-an: dinyatakan, menyatakan, permukaan), which the expansion of the forms
            // above leaves out; unlisted, they were rewritten into listed look-alikes (menyatakan read
            // mengatakan, direntangkan read ditentangkan).
            if (flagged(l.id) && opt.fixture.empty()) {
                std::vector<std::u32string> circumfixed;
                expandSuffixNamedPrefixForms(readHunspellText(dic(l.dictionary), aff(l.dictionary)),
                                             readHunspellText(aff(l.dictionary), aff(l.dictionary)),
                                             [&](const std::u32string& f) { circumfixed.push_back(f); });
                words.addForms(circumfixed);
            }
            // The Western European lists leave out what their dictionaries forbid: listed, flaggrant took
            // the place of a misread noggrant. (The Central European lists keep their entries: not measured
            // without them.)
            if (western && opt.fixture.empty()) words.leaveOut(forbiddenOf(l.dictionary));
            if (l.id == kDutchListId && opt.fixture.empty()) addUnstressedDutch(l.id, words);
            if (l.id == kGermanListId && opt.fixture.empty())
                listRoots[l.id] = rootLengthWords(l.id, words, true);
            for (const RootList& r : kRootLists)
                if (r.id == l.id && r.dictionary && !r.compoundEnd && opt.fixture.empty())
                    listRoots[l.id] = rootLengthWords(l.id, words, false);
            if (greek) {
                const std::vector<std::u32string> english = englishWords();
                if (english.empty())
                    std::cerr << "ocrlangdata: no English words in " << opt.scowl << " (scowl)\n";
                for (const auto& w : english)
                    words.addForm(w);
                unmunchForms(dic(l.dictionary), aff(l.dictionary),
                             [&](const std::u32string& f) { words.addForm(f); });
            }
            write(l.file, flagged(l.id) ? flaggedWordList(words.words()) : plainWordList(words.words()));
        }
    }

    // The forms of a list's dictionary entries by their affix rules, by the entry's spelling: those `keep`
    // takes, or all.
    using EntryForms = std::unordered_map<std::u32string, std::vector<std::u32string>>;
    EntryForms entryFormsOf(const ByteList& l,
                            const std::function<bool(const std::u32string&)>& keep = nullptr) const {
        EntryForms formsOfEntry;
        expandAffixFormsOfStems(readHunspellText(dic(l.dictionary), aff(l.dictionary)),
                                readHunspellText(aff(l.dictionary), aff(l.dictionary)),
                                [&](const std::u32string& stem, const std::u32string& form) {
                                    if (!keep || keep(form)) formsOfEntry[stem].push_back(form);
                                });
        return formsOfEntry;
    }

    // The words of a list's dictionary ranked as the Turkish ones are (turkish_list.h), its entries' forms
    // given by `formsOfEntry` (each entry's, by its spelling): an entry's forms go with its first entry of
    // that spelling; the ending is what follows the letters the form shares with the entry.
    std::vector<std::u32string> rankedEntryForms(const ByteList& l, EntryForms& formsOfEntry) const {
        const SuffixedForms forms = [&](const Stem& e, const SuffixVisit& visit) {
            const auto it = formsOfEntry.find(e.word);
            if (it == formsOfEntry.end()) return;
            for (const std::u32string& f : it->second) {
                std::size_t k = 0;
                while (k < f.size() && k < e.word.size() && f[k] == e.word[k])
                    ++k;
                visit(f.substr(k), f);
            }
            formsOfEntry.erase(it);
        };
        return rankedTurkishWords(readHunspellStems(dic(l.dictionary), aff(l.dictionary)), forms);
    }

    // The Swedish list: its stems' even spread, then the forms of its entries by their affix rules (with the
    // one further ending a rule names, hunspell_affixes.h) in the room the stems leave, ranked as the Turkish
    // forms are (turkish_list.h), those the Swedish ending rules cannot read first (slutet, ogiltiga,
    // flaggor); the genitives of the stems and of the entries' own definite and plural forms stay out, the
    // forms in -as (passives) in.
    void swedishForms(const ByteList& l, ByteWords& words) {
        words.addStems(stemsOf(l.dictionary));
        const auto listed = [&](std::string_view w) { return words.listed(w); };
        EntryForms formsOfEntry =
            entryFormsOf(l, [&](const std::u32string& form) { return !swedishGenitive(form, listed); });
        // Listed, the genitives of the entries' own forms took the room of common forms (användarna).
        for (auto& [stem, entryForms] : formsOfEntry) {
            const std::unordered_set<std::u32string> own(entryForms.begin(), entryForms.end());
            std::erase_if(entryForms, [&](const std::u32string& f) { return swedishGenitiveOfForm(f, own); });
        }
        std::vector<std::u32string> ranked = rankedEntryForms(l, formsOfEntry);
        std::stable_partition(ranked.begin(), ranked.end(), [&](const std::u32string& w) {
            const auto b = toCodePage(l.id, w, 2, longestWordOf(l.id));
            return b && unreadBySwedishEndings(folded(*b), listed);
        });
        for (const std::u32string& w : ranked)
            words.addForm(w);
    }

    // The Danish list: its stems' even spread, the forms of its stems in -e that hunspell accepts
    // (danish_forms.h), then the forms of its entries by their affix rules (as the Swedish ones, with the one
    // further ending a rule names) in the room left, ranked (rankedEntryForms), those the Danish ending rules
    // cannot read first (ugyldigt, registrer, programmer). The genitives of the dictionary's words stay out
    // (rifts, rings: listed, they cut overskriftsbjælke into oversk rifts bjælke).
    void danishList(const ByteList& l, ByteWords& words) {
        const std::vector<std::u32string> stems = stemsOf(l.dictionary);
        words.addStems(stems);
        words.addForms(hunspellAccepted(danishForms(stems), opt.hunspell, l.dictionary));
        EntryForms formsOfEntry = entryFormsOf(l);
        std::vector<std::u32string> ranked = rankedEntryForms(l, formsOfEntry);
        std::unordered_set<std::u32string> dictionaryWords(ranked.begin(), ranked.end());
        dictionaryWords.insert(stems.begin(), stems.end());
        std::erase_if(ranked, [&](const std::u32string& w) { return danishGenitive(w, dictionaryWords); });
        const auto listed = [&](std::string_view w) { return words.listed(w); };
        std::stable_partition(ranked.begin(), ranked.end(), [&](const std::u32string& w) {
            const auto b = toCodePage(l.id, w, 2, longestWordOf(l.id));
            return b && unreadByDanishEndings(folded(*b), listed);
        });
        for (const std::u32string& w : ranked)
            words.addForm(w);
    }

    // The Norwegian list: its stems' even spread, then the forms of its entries by their affix rules (as the
    // Swedish ones) in the room the stems leave, ranked (rankedEntryForms): the verbal nouns in -ering first
    // (autentisering, eksponering: heads of compounds), then the forms the Norwegian ending rules cannot read
    // (generelt, sporing), then the rest. The genitives of the dictionary's words stay out (mappens, bils),
    // but for those with a vowel before the s, most of them passives (sendes, angis), which take what room is
    // left at the end.
    void norwegianList(const ByteList& l, ByteWords& words) {
        const std::vector<std::u32string> stems = stemsOf(l.dictionary);
        words.addStems(stems);
        EntryForms formsOfEntry = entryFormsOf(l);
        std::vector<std::u32string> ranked = rankedEntryForms(l, formsOfEntry);
        std::unordered_set<std::u32string> dictionaryWords(ranked.begin(), ranked.end());
        dictionaryWords.insert(stems.begin(), stems.end());
        std::vector<std::u32string> last;
        std::erase_if(ranked, [&](const std::u32string& w) {
            if (!danishGenitive(w, dictionaryWords)) return false;
            if (norwegianVowelBeforeS(w)) last.push_back(w);
            return true;
        });
        const auto listed = [&](std::string_view w) { return words.listed(w); };
        std::stable_partition(ranked.begin(), ranked.end(), [&](const std::u32string& w) {
            const auto b = toCodePage(l.id, w, 2, longestWordOf(l.id));
            return b && unreadByNorwegianEndings(folded(*b), listed);
        });
        std::stable_partition(ranked.begin(), ranked.end(), &norwegianVerbalNoun);
        for (const std::u32string& w : ranked)
            words.addForm(w);
        for (const std::u32string& w : last)
            words.addForm(w);
    }

    // dict_fi.dat and rootword_fi.dat from the FreeDict index's headwords (the fixture's lists for the
    // tests).
    void finnish() {
        std::vector<std::u32string> words, roots;
        if (!opt.fixture.empty()) {
            words = readPlainList(src("dict_fi"));
            roots = readPlainList(src("rootword_fi"));
        } else {
            const std::string index = opt.freedict + "/freedict-fin-eng.index";
            words = readPlainList(index);
            // Without the dictionary Finnish does not load; the other languages' data is still written.
            if (words.empty()) {
                std::cerr << "ocrlangdata: no Finnish words in " << index
                          << " (dict-freedict-fin-eng): dict_fi.dat and rootword_fi.dat are not written\n";
                return;
            }
            // The forms of olla, which neither the headwords nor the ending rules give (on was read ori).
            for (std::u32string& f : finnishFormsOfOlla())
                words.push_back(std::move(f));
            for (std::u32string& f : finnishNegativeAndRelativeForms())
                words.push_back(std::move(f));
            roots = words;
        }
        ByteWords list(kFinnishList.id);
        list.addStems(words);
        write(kFinnishList.file, plainWordList(list.words()));
        write("rootword_fi.dat", plainWordList(rootWords(kFinnishList.id, roots)));
    }

    // The Central European lists, and the general one from their union; what each dropped is reported.
    void centralLists() {
        CentralWords general;
        for (const CentralList& l : kCentralLists) {
            CentralWords words(l.forms, l.ligaturesFirst, l.acrossPrefixes);
            fill(words, l.file, l.dictionary, l.forms);
            write(l.file, words.file());
            std::cout << describeCentralReport(l.file, words.report()) << "\n";
            general.addUnion(words.byLength());
        }
        general.sampleUnion();
        write(kCentralGeneralList, general.file());
        std::cout << describeCentralReport(kCentralGeneralList, general.report()) << "\n";
    }

    // Stems that may end a compound, lower case, 4 to 25 letters.
    void rootList(const RootList& l) {
        std::vector<std::u32string> roots;
        if (!opt.fixture.empty()) {
            roots = readPlainList(src(std::string(l.file).substr(0, std::string(l.file).size() - 4)));
        } else {
            const std::vector<std::u32string> forbidden = forbiddenOf(l.dictionary);
            const std::unordered_set<std::u32string> left(forbidden.begin(), forbidden.end());
            if (l.compoundEnd)
                for (auto& s : readHunspellStems(dic(l.dictionary), aff(l.dictionary)))
                    if (s.flags.find(l.compoundEnd) != std::string::npos && !left.count(s.word))
                        roots.push_back(s.word);
            // hunspell-de makes many nouns by affix rules (Liste, Verwendung, Einstellung from listen,
            // verwenden, einstellen), and few of them carry the compound-end flag: the German list's nouns
            // end compounds too (Revisionsliste was read "Revis ions liste", Serverliste Serverläste).
            for (const std::u32string& word : listRoots[l.id])
                if (!left.count(word)) roots.push_back(word);
        }
        write(l.file, plainWordList(rootWords(l.id, roots)));
    }

    void wideLists() {
        struct Wide {
            const char* file;
            const char* dictionary;
            int longest;
            WideOrder order;
            const char* trie;  // a libthai word trie whose words join the dictionary's
        };
        // The Thai and Vietnamese dictionaries' affix files have no rules: their stems are their forms (the
        // Vietnamese ones syllables).
        const Wide lists[] = {
            {"dict_ar.dat", "ar", 22, WideOrder::kAsciiFoldedUpper, nullptr},
            {"dict_vn.dat", "vi_VN", 20, WideOrder::kUnits, nullptr},
            {"dict_th.dat", "th_TH", 20, WideOrder::kAsciiFoldedLower, "thbrk"},
        };
        for (const Wide& w : lists) {
            std::string name = std::string(w.file).substr(0, std::string(w.file).size() - 4);
            std::vector<std::u32string> words;
            if (!opt.fixture.empty()) {
                words = readPlainList(src(name));
            } else {
                words = stemsOf(w.dictionary);
                if (w.trie) {
                    std::vector<std::u32string> listed = trieWords(opt.libthai, w.trie);
                    if (listed.empty()) {
                        std::cerr << "ocrlangdata: no words from the trie " << opt.libthai << "/" << w.trie
                                  << ".tri (trietool of libdatrie1-bin)\n";
                        ok = false;
                    }
                    words.insert(words.end(), listed.begin(), listed.end());
                }
            }
            if (std::string(w.file) == "dict_ar.dat")
                write(w.file, arabicWordList(arabicListWords(words)));
            else if (std::string(w.file) == "dict_vn.dat")
                write(w.file, vietWordList(vietListWords(words)));
            else
                write(w.file, wideWordList(wideWords(words, w.longest), w.longest, w.order));
        }
    }

    void korean() {
        std::vector<std::u32string> stems =
            opt.fixture.empty() ? stemsOf("ko") : readPlainList(src("phksc30"));
        for (auto& s : stems)
            s = composeHangul(s);
        std::vector<std::u32string> roots, phrases;
        for (const auto& s : stems) {
            if (!allIn(s, 0xAC00, 0xD7A3)) continue;
            if (s.size() >= 2 && s.size() <= 12) phrases.push_back(s);
            if (opt.fixture.empty() && s.size() >= 2 && s.size() <= 5) roots.push_back(s);
        }
        if (!opt.fixture.empty()) roots = readPlainList(src("ksc_rootword"));
        // The grammar list's endings are phrases too (합니다 reads as one); the fixture keeps its own
        // phrases.
        if (opt.fixture.empty())
            for (const auto& e : koreanEndingPhrases(readPlainList(opt.grammar)))
                phrases.push_back(e);
        write("phksc30.dat", phraseFile(phrasesOf(phrases)));
        write("ksc_rootword.dat", wideWordList(wideWords(roots, 25), 25, WideOrder::kUnits));
        std::vector<std::u16string> grammar;
        for (const auto& g : readPlainList(opt.grammar)) {
            std::u16string u = toU16(g);
            if (!u.empty() && u.size() <= 25) grammar.push_back(u);
        }
        write("ksc_grammar.dat", wideWordList(grammar, 25, WideOrder::kUnits));
    }

    void phraseFiles() {
        std::vector<std::u32string> traditional, simplified, japanese;
        if (!opt.fixture.empty()) {
            traditional = readPlainList(src("phbig30"));
            simplified = readPlainList(src("phgbk30"));
            japanese = readPlainList(src("phjis30"));
        } else {
            // Luna Pinyin's own phrases are few (北京 is not among them): the essay vocabulary it takes its
            // phrases from joins them, without the tenth that the line figures read as held-out words.
            NeighbourSources sources;
            sources.rime = opt.rime;
            for (const WeightedWord& w : neighbourWords(1, sources))
                if (w.word.size() >= 2 && w.word.size() <= 12 && !isHeldOutWord(w))
                    traditional.push_back(w.word);
            simplified = openccConvert(traditional, "t2s.json");
            japanese = mecabBaseForms(opt.mecab);
        }
        write("phbig30.dat", phraseFile(phrasesOf(traditional)));
        write("phgbk30.dat", phraseFile(phrasesOf(simplified)));
        write("phjis30.dat", phraseFile(phrasesOf(japanese)));
    }

    // The CJK neighbour lists, in the full run only (the fixture's come from `ocr fixture`).
    void neighbourLists() {
        NeighbourSources sources;
        sources.rime = opt.rime;
        sources.mecab = opt.mecab;
        sources.hunspell = opt.hunspell;
        sources.grammar = opt.grammar;
        for (int page = kPageBig5; page <= kPageKsc; ++page) {
            const std::vector<WeightedWord> words = neighbourWords(page, sources);
            if (words.empty()) {
                static const char* const kPackages[] = {"", "rime-data-luna-pinyin and rime-essay",
                                                        "rime-data-luna-pinyin, rime-essay and opencc",
                                                        "mecab-ipadic", "hunspell-ko"};
                std::cerr << "ocrlangdata: no words for the neighbour lists of code page " << page
                          << " (from " << kPackages[page] << ")\n";
                ok = false;
                continue;
            }
            std::string summary;
            if (!writeNeighbourLists(opt.out, page, words, &summary)) {
                std::cerr << "ocrlangdata: cannot write the neighbour lists into " << opt.out << "\n";
                ok = false;
            }
            std::cout << summary;
        }
    }
};

// A Central European list from UTF-8 words on stdin, one a line; lines that cannot be written are
// reported and left out.
int centralWordlist(const std::string& name, const std::string& out) {
    std::vector<std::u32string> words;
    std::string line;
    int number = 0, rejected = 0;
    while (std::getline(std::cin, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::u32string word = utf8ToUtf32(line);
        auto bytes = toCentralBytes(word);
        if (!bytes || bytes->size() < static_cast<std::size_t>(kCentralShortest) ||
            bytes->size() > static_cast<std::size_t>(kCentralLongest)) {
            std::cerr << "ocrlangdata: line " << number << ": cannot write \"" << line
                      << "\" (2 to 30 letters of code page 1250)\n";
            ++rejected;
            continue;
        }
        words.push_back(word);
    }
    CentralWords list;
    list.addStems(words);
    if (!writeFile(out + "/" + name, list.file())) {
        std::cerr << "ocrlangdata: cannot write " << out << "/" << name << "\n";
        return 1;
    }
    return rejected ? 1 : 0;
}

// UTF-8 words on stdin, one a line, that convert to `shortest`..`longest` letters of list `id`'s code
// page; lines that cannot be written are reported, counted in `rejected` and left out.
std::vector<std::u32string> readListWords(int id, int shortest, int longest, int* rejected) {
    std::vector<std::u32string> words;
    std::string line;
    int number = 0;
    while (std::getline(std::cin, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::u32string word = utf8ToUtf32(line);
        if (!toCodePage(id, word, shortest, longest)) {
            std::cerr << "ocrlangdata: line " << number << ": cannot write \"" << line << "\" (" << shortest
                      << " to " << longest << " letters of the list's code page)\n";
            ++*rejected;
            continue;
        }
        words.push_back(word);
    }
    return words;
}

// A Greek, Russian, Turkish or Western European list from UTF-8 words on stdin, in the list's code page and
// the build's lower case.
int byteWordlist(const ByteList& l, const std::string& out) {
    int rejected = 0;
    const std::vector<std::u32string> words = readListWords(l.id, 2, longestWordOf(l.id), &rejected);
    ByteWords list(l.id);
    list.addStems(words);
    if (!writeFile(out + "/" + l.file, plainWordList(list.words()))) {
        std::cerr << "ocrlangdata: cannot write " << out << "/" << l.file << "\n";
        return 1;
    }
    return rejected ? 1 : 0;
}

// `ocrlangdata wordlist dict_th.dat|dict_vn.dat|dict_ar.dat --out DIR`: the 16-bit lists from UTF-8 words
// on stdin.
std::u16string thaiListWord(const std::u32string& entry) {
    const std::u16string w = toU16(entry);
    return w.size() >= 2 && w.size() <= 20 ? w : std::u16string();
}
std::string thaiWordList(const std::vector<std::u16string>& words) {
    return wideWordList(words, 20, WideOrder::kAsciiFoldedLower);
}
const WideWordlistForm kWideWordlists[] = {
    {"dict_th.dat", "2 to 20 UTF-16 units", &thaiListWord, &thaiWordList},
    {"dict_vn.dat", "2 to 20 units, each a letter or digit of the Vietnamese build", &vietListWord,
     &vietWordList},
    {"dict_ar.dat", "2 to 22 Arabic letters", &arabicListWord, &arabicWordList},
};

// `ocrlangdata wordlist NAME --out DIR`: one flagged list from `word[TAB flags]` lines on stdin (flags 7 when
// absent), in the alphanumeric layout for dicteng.dat and the English one otherwise. Lines that cannot be
// written are reported; the rest is written and read back.
int wordlistCommand(const std::vector<std::string>& args) {
    std::string out;
    toolcli::CommandLine commandLine("ocrlangdata", kUsage);
    commandLine.option("--out", &out);
    if (auto status = commandLine.parse(args, std::cout, std::cerr)) return *status;
    if (commandLine.arguments().size() != 1 || out.empty())
        return commandLine.error(std::cerr, "wordlist takes NAME --out DIR");
    const std::string name = commandLine.arguments()[0];
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        std::cerr << "ocrlangdata: the list name must be a plain file name\n";
        return 2;
    }
    for (const WideWordlistForm& form : kWideWordlists)
        if (name == form.file) return wideWordlistCommand(form, out);
    for (const CentralList& l : kCentralLists)
        if (name == l.file) return centralWordlist(name, out);
    if (name == kCentralGeneralList) return centralWordlist(name, out);
    for (const ByteList& l : kByteLists)
        if (name == l.file && !flagged(l.id)) return byteWordlist(l, out);
    if (name == kFinnishList.file) return byteWordlist(kFinnishList, out);
    for (const RootList& l : kRootLists) {
        if (name != l.file) continue;
        int rejected = 0;
        const std::vector<ByteWord> roots = rootWords(l.id, readListWords(l.id, 4, 25, &rejected));
        if (!writeFile(out + "/" + name, plainWordList(roots))) {
            std::cerr << "ocrlangdata: cannot write " << out << "/" << name << "\n";
            return 1;
        }
        return rejected ? 1 : 0;
    }
    const bool dicteng = name == "dicteng.dat";
    std::vector<ByteWord> words;
    std::string line;
    int number = 0, rejected = 0;
    while (std::getline(std::cin, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string word = line, flagText;
        if (auto tab = line.find('\t'); tab != std::string::npos) {
            word = line.substr(0, tab);
            flagText = line.substr(tab + 1);
        }
        std::uint16_t flags = 7;
        bool ok = true;
        if (!flagText.empty()) {
            ok = flagText.find_first_not_of("0123456789") == std::string::npos && flagText.size() <= 5 &&
                 std::stoul(flagText) <= 65535;
            if (ok) flags = static_cast<std::uint16_t>(std::stoul(flagText));
        }
        std::optional<std::string> bytes = ok ? toCodePage(5, utf8ToUtf32(word), 2, 25) : std::nullopt;
        if (!bytes) {
            std::cerr
                << "ocrlangdata: line " << number << ": cannot write \"" << line
                << "\" (2 to 25 letters of code page 1252, then an optional tab and a number up to 65535)\n";
            ++rejected;
            continue;
        }
        words.push_back({*bytes, flags});
    }
    std::string list = dicteng ? dictengWordList(words, true) : flaggedWordList(words, true);
    std::string problem;
    if (!checkFlaggedList(list, dicteng, &problem)) {
        std::cerr << "ocrlangdata: " << name << ": " << problem << "\n";
        return 1;
    }
    if (!writeFile(out + "/" + name, list)) {
        std::cerr << "ocrlangdata: cannot write " << out << "/" << name << "\n";
        return 1;
    }
    return rejected ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C.UTF-8");
    if (argc >= 2 && std::string(argv[1]) == "wordlist")
        return wordlistCommand(std::vector<std::string>(argv + 2, argv + argc));
    Options opt;
    toolcli::CommandLine line("ocrlangdata", kUsage);
    line.option("--out", &opt.out)
        .option("--fixture", &opt.fixture)
        .option("--hunspell", &opt.hunspell)
        .option("--rime", &opt.rime)
        .option("--mecab", &opt.mecab)
        .option("--grammar", &opt.grammar)
        .option("--inflections", &opt.inflections)
        .option("--libthai", &opt.libthai)
        .option("--freedict", &opt.freedict)
        .option("--dasher", &opt.dasher);
    if (auto status = line.parse(argc, argv, std::cout, std::cerr)) return *status;
    if (!line.arguments().empty()) return line.error(std::cerr, "unexpected argument " + line.arguments()[0]);
    if (opt.out.empty() || opt.grammar.empty())
        return line.error(std::cerr, "--out and --grammar are needed");
    Builder b{opt};
    b.english();
    b.byteLists();
    b.centralLists();
    for (const RootList& l : kRootLists)
        if (l.dictionary) b.rootList(l);
    b.finnish();
    b.wideLists();
    b.korean();
    b.phraseFiles();
    if (opt.fixture.empty()) b.neighbourLists();
    b.ok &= writeCodeTables(opt.out);
    b.ok &= ocrlangdata::writeBig5GbMaps(opt.out);
    return b.ok ? 0 : 1;
}

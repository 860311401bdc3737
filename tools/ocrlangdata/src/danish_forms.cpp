#include "danish_forms.h"

namespace ocrlangdata {

namespace {

// The shortest stem whose forms are made: shorter stems in -e are particles and pronouns (de, me).
constexpr std::size_t kShortestDanishStem = 3;  // letters

// The endings a stem in -e takes: the present tense or plural (pakker), the definite form (siden), the
// participle or neuter (påvirket), the passive (bruges, vises) and the past tense or the participle's
// definite and plural form (aktiverede).
constexpr const char32_t* kDanishEndings[] = {U"r", U"n", U"t", U"s", U"de"};

// The Danish line reader's ending rules (we_inflection_da.cpp): an ending and the shortest word (letters)
// it is taken off.
struct DanishReaderEnding {
    std::string_view ending;
    std::size_t shortest;
};
constexpr DanishReaderEnding kDanishReaderEndings[] = {{"e", 4},  {"en", 5},  {"er", 5},
                                                       {"et", 5}, {"ene", 6}, {"erne", 7}};

// The shortest genitive left out: a shorter form in -s (bus, kys) is a word of its own.
constexpr std::size_t kShortestDanishGenitive = 4;  // letters

}  // namespace

bool unreadByDanishEndings(std::string_view form, const std::function<bool(std::string_view)>& listed) {
    for (const DanishReaderEnding& r : kDanishReaderEndings)
        if (form.size() >= r.shortest && form.ends_with(r.ending) &&
            listed(form.substr(0, form.size() - r.ending.size())))
            return false;
    return true;
}

bool danishGenitive(const std::u32string& form, const std::unordered_set<std::u32string>& words) {
    return form.size() >= kShortestDanishGenitive && form.back() == U's' &&
           words.count(form.substr(0, form.size() - 1)) > 0;
}

std::vector<std::u32string> danishForms(const std::vector<std::u32string>& stems) {
    std::vector<std::u32string> out;
    for (const std::u32string& s : stems) {
        if (s.size() < kShortestDanishStem || s.back() != U'e') continue;
        for (const char32_t* e : kDanishEndings)
            out.push_back(s + e);
    }
    return out;
}

}  // namespace ocrlangdata

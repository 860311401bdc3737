#include "danish_forms.h"

namespace ocrlangdata {

namespace {

// The shortest stem whose forms are made: shorter stems in -e are particles and pronouns (de, me).
constexpr std::size_t kShortestDanishStem = 3;  // letters

// The endings a stem in -e takes: the present tense or plural (pakker), the definite form (siden), the
// participle or neuter (påvirket), the passive (bruges, vises) and the past tense or the participle's
// definite and plural form (aktiverede).
constexpr const char32_t* kDanishEndings[] = {U"r", U"n", U"t", U"s", U"de"};

}  // namespace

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

#include "norwegian_forms.h"

namespace ocrlangdata {

namespace {

// One ending rule of the Norwegian line reader: the ending, the shortest word (letters) it is taken off, the
// letters cut and the letters put in their place.
struct NorwegianReaderEnding {
    std::string_view ending;
    std::size_t shortest, cut;
    std::string_view added = {};
};
constexpr NorwegianReaderEnding kNorwegianReaderEndings[] = {
    {"en", 3, 2},     {"er", 3, 2},     {"et", 3, 2},      {"ene", 4, 3},     {"e", 2, 1},
    {"est", 4, 3},    {"ere", 4, 3},    {"este", 5, 4},    {"dd", 4, 2},      {"dde", 5, 3},
    {"d", 2, 1, "e"}, {"t", 2, 1, "e"}, {"te", 3, 2, "e"}, {"et", 3, 2, "e"}, {"de", 3, 2, "e"},
};

// The shortest verbal noun (letters): a shorter word in -ering is no verbal noun (kering, hering).
constexpr std::size_t kShortestVerbalNoun = 8;

}  // namespace

bool unreadByNorwegianEndings(std::string_view form, const std::function<bool(std::string_view)>& listed) {
    for (const NorwegianReaderEnding& r : kNorwegianReaderEndings)
        if (form.size() >= r.shortest && form.ends_with(r.ending) &&
            listed(std::string(form.substr(0, form.size() - r.cut)) + std::string(r.added)))
            return false;
    return true;
}

bool norwegianVerbalNoun(std::u32string_view form) {
    return form.size() >= kShortestVerbalNoun && form.ends_with(U"ering");
}

bool norwegianVowelBeforeS(std::u32string_view form) {
    return form.size() >= 2 && form.back() == U's' &&
           std::u32string_view(U"aeiouy\u00E6\u00F8\u00E5").find(form[form.size() - 2]) !=
               std::u32string_view::npos;
}

}  // namespace ocrlangdata

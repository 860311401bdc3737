// Which Spanish forms the list takes first: those the Spanish ending rules cannot undo and a listed
// look-alike would replace (falló read fallo, relaciones read relaciónes, inválido read invalido).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "spanish_forms.h"

namespace {

using ocrlangdata::spanishFirstShare;
using ocrlangdata::withoutSpanishAccents;

// Listed stems, in code page 1252.
const std::set<std::string> kListed = {"casa",      "relaci\xF3n", "com\xFAn", "joven", "v\xE1lido",
                                       "t\xEDtulo", "fallar",      "hablar",   "bajar", "primario"};

bool listed(std::string_view w) {
    return kListed.count(std::string(w)) > 0;
}

std::unordered_set<std::string> unaccented() {
    std::unordered_set<std::string> out;
    for (const std::string& w : kListed)
        out.insert(withoutSpanishAccents(w));
    return out;
}

TEST(SpanishForms, AccentsComeOff) {
    EXPECT_EQ(withoutSpanishAccents("relaci\xF3n"), "relacion");
    EXPECT_EQ(withoutSpanishAccents("\xE1\xE9\xED\xF3\xFA\xFC\xF1"), "aeiouu\xF1");
}

TEST(SpanishForms, FirstShareHoldsWhatTheRulesCannotUndo) {
    const std::unordered_set<std::string> stems = unaccented();
    struct Case {
        const char* form;
        bool first;
    };
    const Case cases[] = {
        {"fall\xF3", true},      // preterite
        {"fallado", true},       // participle
        {"fallaba", true},       // imperfect
        {"fallar\xE1", true},    // future
        {"relaciones", true},    // the singular's accent dropped
        {"comunes", true},       // likewise
        {"j\xF3venes", true},    // an accent the singular lacks
        {"revisiones", true},    // the plural of a noun in -ión
        {"inv\xE1lido", true},   // prefix and listed word
        {"subt\xEDtulo", true},  // likewise
        {"bajarla", true},       // an infinitive with its pronoun
        {"primaria", true},      // the feminine of a listed word in -o
        {"casas", false},        // the rules undo it: its singular is listed as written
        {"hablamos", false},     // present tense, which the rules undo
        {"hablemos", false},     // a form of the second share
        {"inventa", false},      // no listed word after the prefix
        {"ado", false},          // an ending alone is no form of a stem
    };
    for (const Case& c : cases)
        EXPECT_EQ(spanishFirstShare(c.form, listed, stems), c.first) << c.form;
}

TEST(SpanishForms, NounsInIonGetTheirPlurals) {
    const std::vector<std::u32string> plurals =
        ocrlangdata::spanishIonPlurals({U"revisi\u00F3n", U"rev\u00E9s", U"i\u00F3n"});
    EXPECT_EQ(plurals, (std::vector<std::u32string>{U"revisiones"}));
}

}  // namespace

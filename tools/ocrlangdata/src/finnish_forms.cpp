/*
 * Returns fixed spellings that depend on no stem list, unlike the French irregular verbs, which
 * are added only when their infinitive is a stem.
 */
#include "finnish_forms.h"

namespace ocrlangdata {

// The infinitive olla itself is left out; olevan, a case form of oleva, needs its own entry
// because nothing here inflects.
std::vector<std::u32string> finnishFormsOfOlla() {
    return {U"on",    U"ovat",     U"olen",   U"olet",   U"olemme", U"olette", U"ole",    U"olivat",
            U"olin",  U"olit",     U"olimme", U"olitte", U"ollut",  U"olleet", U"ollaan", U"oltu",
            U"olisi", U"olisivat", U"olisin", U"olisit", U"oleva",  U"olevat", U"olevan"};
}

// Leaves out ei and joka themselves; eikä is ei with the suffix -kä (and not).
std::vector<std::u32string> finnishNegativeAndRelativeForms() {
    return {U"en",    U"et",     U"emme",   U"ette",   U"eiv\u00E4t", U"eik\u00E4", U"jonka",  U"jota",
            U"jossa", U"josta",  U"johon",  U"jolla",  U"jolta",      U"jolle",     U"jona",   U"jotka",
            U"joita", U"joiden", U"joissa", U"joista", U"joihin",     U"joilla",    U"joilta", U"joille"};
}

}  // namespace ocrlangdata

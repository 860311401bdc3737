#include "finnish_forms.h"

namespace ocrlangdata {

std::vector<std::u32string> finnishFormsOfOlla() {
    return {U"on",    U"ovat",     U"olen",   U"olet",   U"olemme", U"olette", U"ole",    U"olivat",
            U"olin",  U"olit",     U"olimme", U"olitte", U"ollut",  U"olleet", U"ollaan", U"oltu",
            U"olisi", U"olisivat", U"olisin", U"olisit", U"oleva",  U"olevat", U"olevan"};
}

}  // namespace ocrlangdata

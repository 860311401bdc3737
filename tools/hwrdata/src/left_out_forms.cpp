// The letter forms left out of the templates. Each was found by reading the builder's real writers
// (1 mod 4) one writer at a time with the templates of every form but that writer's own real ink, over the
// data builds of eight seeds: it came first only for other writers' letters (written > the form's letter,
// times over the eight builds), never for its own. A form carrying a writing-sequence code stays.
#include "hwrdata/left_out_forms.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace hwrdata {

namespace {

struct LeftOut {
    char32_t code;
    const char* source;
    const char* form;
};

constexpr LeftOut kLeftOut[] = {
    {U'b', "hershey", "cursive before a join"},
    {U'b', "hershey", "cursive after a join"},
    {U'h', "hershey", "cursive"},
    {U'h', "hershey", "cursive before a join"},
    {U'j', "hershey", "cursive after a join"},
    {U'w', "hershey", "cursive one stroke"},
    {U'B', "hershey", "cursive"},
};

}  // namespace

bool leftOutForm(const SourceChar& c) {
    if (c.writingCode != 0) return false;
    return std::any_of(std::begin(kLeftOut), std::end(kLeftOut), [&](const LeftOut& l) {
        return l.code == c.code && c.source == std::string_view(l.source) &&
               c.form == std::string_view(l.form);
    });
}

}  // namespace hwrdata

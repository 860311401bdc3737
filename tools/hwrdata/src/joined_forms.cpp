// The joined forms, drawn on the drawn forms' grid (y 0 the capital line, 6 the middle line, 12 the base
// line, 18 the descender line; a point given twice is a corner).
#include "hwrdata/joined_forms.h"

#include <hwrkernel/writing_codes.h>

#include "hwrdata/drawn_forms.h"

namespace hwrdata {

namespace {

struct JoinedForm {
    char code;
    const char* form;
    const char* drawing;
};

// clang-format off
constexpr JoinedForm kJoined[] = {
    {'e', "from the base line, loop to the middle line", "0.5,12.2 3,11 5.8,9.2 8,7.3 8.8,6 8.2,5.3 7,5.6 5.8,7.2 5.2,9.5 5.6,11.5 7,12.4 9,12.3 10.5,11.8"},
    // The cursive r: the join climbs to the middle line, a shoulder, the stem down and the exit.
    {'r', "from the base line, shoulder, stem down, exit", "0.5,12.2 2.4,9.6 4,6.6 4,6.6 5.6,7.2 7,6.4 7,6.4 6.8,9.5 7,12.2 7,12.2 9.8,11.6"},
    // The t of a word whose bar, drawn once the stem has gone on into its exit, runs back from the right.
    {'t', "stem from a tick, hook, bar drawn leftwards", "6,3.2 6.5,1.5 6.5,1.5 6.1,4.5 5.5,7.5 5,10 5.1,11.5 5.8,12.1 7,11.8 | 10.2,7 8.5,6.9 6.5,6.9 4.8,7"},
    // The cursive x in one stroke: the back of a c, the join up across to the middle line, a c and the exit.
    {'x', "from the middle line, back of a c, up across to the middle line, down into a c, exit", "1.5,7.5 3,6.3 4.6,6.8 5.4,8.6 5,10.6 3.9,12 3,12.3 4.4,11.5 6.4,9.6 8.6,7.2 9.6,6.2 8.8,7.4 7.9,9.3 7.5,11 8,12.1 9.3,12.2 11,11.5"},
    // The k of two strokes: the stem, then from it up to a pointed shoulder at the middle line, a tuck back towards the stem, the leg down and the exit.
    {'k', "stem, then from the stem a pointed shoulder, a tuck back, leg, exit", "3.5,0.3 3.5,4 3.5,8 3.5,12.2 | 3.5,9.8 4.6,7.6 6.6,6 6.6,6 5.6,8.4 5.6,8.4 6.6,10 7.4,11.8 9,12.2 10.5,11.6"},
    // The s whose exit, leaving a loop at its foot, climbs back through it to the next letter.
    {'s', "loop at the foot, exit rising through it", "8.6,6.6 7.6,5.9 6,5.9 4.8,6.7 4.9,8 6.6,9.2 8.2,10.4 8.4,11.7 7,12.5 5,12.4 3.7,11.7 3.9,10.9 5.4,10.6 7.4,9.6 9.4,8.2"},
    // The f whose stem, from a hook at the top, runs down to the descender line; its bar, drawn afterwards, runs back from the right.
    {'f', "hook, stem down to the descender line, bar drawn leftwards", "9.4,2 8.8,0.4 7.6,0 6.6,0.8 6.1,3 5.6,6.5 5,10 4.4,13.5 3.7,16.5 3.2,18.2 | 8.6,7 6.6,6.9 4.2,7"},
    // The f of one stroke from a hook at the top: the stem to the descender line, a loop back up on the left and the exit.
    {'f', "hook, stem down to the descender line, lower loop to the left, exit", "8.8,1.6 8.2,0.2 7.2,0 6.5,1 6.2,4 5.9,8 5.5,12 5,15.5 4.2,17.8 3.2,18.2 2.6,17.2 3.4,15 5.4,13 7.6,12 10,11.6"},
    // The s with the loop at its foot joined on into a tall letter (st, sh, sl): its exit climbs on to the
    // ascender line.
    {'s', "loop at the foot, exit climbing on to the ascender line", "8.6,6.6 7.6,5.9 6,5.9 4.8,6.7 4.9,8 6.6,9.2 8.2,10.4 8.4,11.7 7,12.5 5,12.4 3.7,11.7 3.9,10.9 5.4,10.6 7.4,9.6 9.4,8.2 11,5.5 12.4,2.5 13.2,0.2"},
    // The p of one slanted stroke: the stem down to the descender line, back up beside it in a narrow loop,
    // the bowl open at the base line, and a short exit.
    {'p', "slanted stem down to the descender line, narrow loop up, bowl, exit", "5.5,6 5,9 4.4,12 3.8,15 3.2,18 3.2,18 4,15.5 5,12.5 6,9.5 7,7.2 8.4,6.2 9.6,6.8 10,8.6 9.4,10.6 8,11.8 6.6,12.2 8.4,12.5 10.4,12.1 11.6,11.3"},
    // The r a join runs on into at the middle line, written like a v: down to the base line and back up to a flat
    // shoulder at its right.
    {'r', "from the middle line down to the base line, up to a shoulder at the right", "1,6 1.8,8.5 2.6,11 3.2,12.2 3.2,12.2 4,10.2 5,8.2 6.2,6.8 7.6,6.3 8.8,6.2 10,6"},
};
// clang-format on

}  // namespace

std::vector<SourceChar> buildJoinedForms(std::vector<std::string>* errors) {
    std::vector<SourceChar> out;
    for (const JoinedForm& f : kJoined) {
        if (auto c = drawnChar(f.code, std::string("joined ") + f.form, f.drawing, errors)) {
            c->writingCode = hwr::layout::kJoinedFormWritingCode;
            out.push_back(std::move(*c));
        }
    }
    return out;
}

bool isJoinedForm(const SourceChar& c) {
    return c.writingCode == hwr::layout::kJoinedFormWritingCode;
}

}  // namespace hwrdata

// The recipes: strokes separated by ';', each stroke a run of points "x,y" and arcs "@cx,cy,rx,ry,from,sweep"
// (degrees, anticlockwise on the page for a positive sweep, 0 pointing right), in the letter's 0..100 box.
// Horizontal strokes run left to right and vertical ones downwards, as Korean is taught; a compound letter
// lists its parts with the part box each is drawn into.
#include "hwrdata/jamo_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace hwrdata {

namespace {

// Turns constant text recipes into the strokes of Korean letters. A request first looks for a
// compound: its two parts are fetched by recursion and scaled into their boxes, while a basic
// letter selects one recipe row by form number and place and parses it. Parsing is repeated on
// each request; only the list of basic letters is kept. The stroke lookup drops the parser's
// message and returns nothing on failure, so the table check is what reports which row is
// malformed.
constexpr double kPi = 3.14159265358979323846;

// Row order carries meaning: a form number is a position among the letter's Alone rows, counted
// from 0, so a row inserted before others renumbers them. Rows for another place are not counted;
// they are tied to their Alone row by an equal form name.
struct Recipe {
    char32_t letter;
    const char* form;  // "" for the taught form
    JamoPlace place;   // JamoPlace::Alone: every place without a recipe of its own
    const char* strokes;
};

// clang-format off
constexpr Recipe kRecipes[] = {
    // Consonants.
    {U'ㄱ', "", JamoPlace::Alone, "8,12 90,12 88,92"},
    {U'ㄱ', "", JamoPlace::InitialBesideVowel, "8,10 88,10 74,58 30,96"},
    {U'ㄴ', "", JamoPlace::Alone, "12,6 12,88 94,88"},
    {U'ㄷ', "", JamoPlace::Alone, "10,10 90,10; 12,10 12,88 92,88"},
    {U'ㄹ', "", JamoPlace::Alone, "10,8 88,8 88,46; 14,48 86,48; 14,48 14,92 92,92"},
    {U'ㄹ', "two strokes", JamoPlace::Alone, "10,8 88,8 88,46; 88,48 14,48 14,92 92,92"},
    {U'ㄹ', "one stroke", JamoPlace::Alone, "10,8 88,8 88,46 14,48 14,92 92,92"},
    {U'ㅁ', "", JamoPlace::Alone, "12,10 12,90; 12,10 88,10 88,90; 12,90 88,90"},
    {U'ㅁ', "four strokes", JamoPlace::Alone, "12,10 12,90; 12,10 88,10; 88,10 88,90; 12,90 88,90"},
    {U'ㅂ', "", JamoPlace::Alone, "14,6 14,94; 86,6 86,94; 14,50 86,50; 14,94 86,94"},
    {U'ㅂ', "three strokes", JamoPlace::Alone, "14,6 14,94 86,94; 86,6 86,94; 14,50 86,50"},
    {U'ㅂ', "cup first", JamoPlace::Alone, "14,6 14,94 86,94 86,6; 14,50 86,50"},
    {U'ㅅ', "", JamoPlace::Alone, "52,6 44,48 8,94; 44,48 94,94"},
    {U'ㅅ', "joined", JamoPlace::Alone, "52,6 44,48 8,94 40,56 94,94"},
    {U'ㅇ', "", JamoPlace::Alone, "@50,50,44,44,90,375"},
    {U'ㅇ', "clockwise", JamoPlace::Alone, "@50,50,44,44,90,-375"},
    {U'ㅈ', "", JamoPlace::Alone, "10,10 86,10 50,48 8,94; 50,48 94,94"},
    {U'ㅈ', "three strokes", JamoPlace::Alone, "10,10 90,10; 52,12 42,52 8,94; 42,52 94,94"},
    {U'ㅊ', "", JamoPlace::Alone, "46,0 54,14; 10,26 86,26 50,60 8,96; 50,60 94,96"},
    {U'ㅊ', "bar top", JamoPlace::Alone, "34,6 66,6; 10,26 86,26 50,60 8,96; 50,60 94,96"},
    {U'ㅊ', "four strokes", JamoPlace::Alone, "46,0 54,14; 10,26 90,26; 52,28 42,62 8,96; 42,62 94,96"},
    {U'ㅊ', "two strokes", JamoPlace::Alone, "46,0 54,14 10,26 86,26 50,60 8,96; 50,60 94,96"},
    {U'ㅋ', "", JamoPlace::Alone, "8,10 90,10 88,92; 10,50 86,50"},
    {U'ㅋ', "", JamoPlace::InitialBesideVowel, "8,10 88,10 74,58 30,96; 12,46 80,46"},
    {U'ㅌ', "", JamoPlace::Alone, "12,8 88,8; 14,48 84,48; 12,8 12,90 92,90"},
    {U'ㅌ', "frame first", JamoPlace::Alone, "12,8 88,8; 12,8 12,90 92,90; 14,48 84,48"},
    {U'ㅍ', "", JamoPlace::Alone, "6,10 94,10; 32,10 28,88; 68,10 72,88; 6,88 94,88"},
    {U'ㅎ', "", JamoPlace::Alone, "46,0 54,14; 8,26 92,26; @50,66,32,28,90,375"},
    {U'ㅎ', "bar top", JamoPlace::Alone, "34,6 66,6; 8,26 92,26; @50,66,32,28,90,375"},
    // Vowels: the stem of a vertical vowel and the bar of a horizontal one span their box.
    {U'ㅏ', "", JamoPlace::Alone, "22,0 22,100; 22,48 100,48"},
    {U'ㅑ', "", JamoPlace::Alone, "22,0 22,100; 22,34 100,34; 22,64 100,64"},
    {U'ㅓ', "", JamoPlace::Alone, "0,48 78,48; 78,0 78,100"},
    {U'ㅕ', "", JamoPlace::Alone, "0,34 78,34; 0,64 78,64; 78,0 78,100"},
    {U'ㅗ', "", JamoPlace::Alone, "50,0 50,100; 0,100 100,100"},
    {U'ㅛ', "", JamoPlace::Alone, "32,0 32,100; 68,0 68,100; 0,100 100,100"},
    {U'ㅜ', "", JamoPlace::Alone, "0,0 100,0; 50,0 50,100"},
    {U'ㅠ', "", JamoPlace::Alone, "0,0 100,0; 32,0 30,100; 68,0 68,100"},
    {U'ㅡ', "", JamoPlace::Alone, "0,50 100,50"},
    {U'ㅣ', "", JamoPlace::Alone, "50,0 50,100"},
};
// clang-format on

struct PartBox {
    char32_t part;
    double left, top, right, bottom;
};

// A part may itself be a compound, as ㅐ is within ㅙ. Lookups recurse through the parts, so no
// letter may contain itself, directly or through another entry.
struct Compound {
    char32_t letter;
    PartBox first, second;
};

// Double consonants and compound finals side by side; compound vowels as their parts stand in a syllable
// standing alone (the syllable composer puts a mixed vowel's parts into boxes measured for them).
constexpr Compound kCompounds[] = {
    {U'ㄲ', {U'ㄱ', 0, 0, 46, 100}, {U'ㄱ', 54, 0, 100, 100}},
    {U'ㄸ', {U'ㄷ', 0, 0, 46, 100}, {U'ㄷ', 54, 0, 100, 100}},
    {U'ㅃ', {U'ㅂ', 0, 0, 46, 100}, {U'ㅂ', 54, 0, 100, 100}},
    {U'ㅆ', {U'ㅅ', 0, 0, 48, 100}, {U'ㅅ', 52, 0, 100, 100}},
    {U'ㅉ', {U'ㅈ', 0, 0, 48, 100}, {U'ㅈ', 52, 0, 100, 100}},
    {U'ㄳ', {U'ㄱ', 0, 0, 46, 100}, {U'ㅅ', 54, 0, 100, 100}},
    {U'ㄵ', {U'ㄴ', 0, 0, 44, 100}, {U'ㅈ', 52, 0, 100, 100}},
    {U'ㄶ', {U'ㄴ', 0, 0, 44, 100}, {U'ㅎ', 52, 0, 100, 100}},
    {U'ㄺ', {U'ㄹ', 0, 0, 46, 100}, {U'ㄱ', 54, 0, 100, 100}},
    {U'ㄻ', {U'ㄹ', 0, 0, 46, 100}, {U'ㅁ', 54, 0, 100, 100}},
    {U'ㄼ', {U'ㄹ', 0, 0, 46, 100}, {U'ㅂ', 54, 0, 100, 100}},
    {U'ㄽ', {U'ㄹ', 0, 0, 46, 100}, {U'ㅅ', 54, 0, 100, 100}},
    {U'ㄾ', {U'ㄹ', 0, 0, 46, 100}, {U'ㅌ', 54, 0, 100, 100}},
    {U'ㄿ', {U'ㄹ', 0, 0, 46, 100}, {U'ㅍ', 54, 0, 100, 100}},
    {U'ㅀ', {U'ㄹ', 0, 0, 46, 100}, {U'ㅎ', 54, 0, 100, 100}},
    {U'ㅄ', {U'ㅂ', 0, 0, 46, 100}, {U'ㅅ', 54, 0, 100, 100}},
    {U'ㅐ', {U'ㅏ', 0, 0, 70, 100}, {U'ㅣ', 100, 0, 100, 100}},
    {U'ㅒ', {U'ㅑ', 0, 0, 70, 100}, {U'ㅣ', 100, 0, 100, 100}},
    {U'ㅔ', {U'ㅓ', 0, 0, 64, 100}, {U'ㅣ', 100, 0, 100, 100}},
    {U'ㅖ', {U'ㅕ', 0, 0, 64, 100}, {U'ㅣ', 100, 0, 100, 100}},
    {U'ㅘ', {U'ㅗ', 0, 44, 62, 82}, {U'ㅏ', 64, 0, 100, 100}},
    {U'ㅙ', {U'ㅗ', 0, 44, 56, 82}, {U'ㅐ', 58, 0, 100, 100}},
    {U'ㅚ', {U'ㅗ', 0, 44, 70, 82}, {U'ㅣ', 100, 0, 100, 100}},
    {U'ㅝ', {U'ㅜ', 0, 56, 62, 96}, {U'ㅓ', 50, 0, 100, 100}},
    {U'ㅞ', {U'ㅜ', 0, 56, 56, 96}, {U'ㅔ', 50, 0, 100, 100}},
    {U'ㅟ', {U'ㅜ', 0, 56, 70, 96}, {U'ㅣ', 100, 0, 100, 100}},
    {U'ㅢ', {U'ㅡ', 0, 62, 72, 62}, {U'ㅣ', 100, 0, 100, 100}},
};

// The result points into the constant table and stays valid for the whole run. Null means that the
// letter is basic or unknown; callers tell these apart by looking at the recipes.
const Compound* compoundOf(char32_t letter) {
    for (const auto& c : kCompounds)
        if (c.letter == letter) return &c;
    return nullptr;
}

// Points along an arc: one every 10 degrees, both ends kept.
void appendArc(Stroke& s, double cx, double cy, double rx, double ry, double from, double sweep) {
    // Rounding up keeps the spacing at 10 degrees or less: a sweep of 375 gives 38 steps of about
    // 9.87 degrees and 39 points. The absolute value lets a clockwise, negative sweep count the
    // same way.
    const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(sweep) / 10.0)));
    for (int i = 0; i <= steps; ++i) {
        const double a = (from + sweep * i / steps) * kPi / 180.0;
        // The sine is subtracted because y grows downwards. For "@50,50,44,44,90,375" the first
        // point is therefore (50, 6), the top of the circle, and the last lies 15 degrees past it.
        s.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
}

// The error pointer must not be null, since failures write through it unchecked. Points and arcs
// between two semicolons are appended to the same stroke, so an arc can continue a line.
std::optional<Strokes> parseRecipe(const std::string& text, std::string* error) {
    Strokes out;
    std::stringstream strokes(text);
    std::string strokeText;
    while (std::getline(strokes, strokeText, ';')) {
        std::istringstream tokens(strokeText);
        std::string token;
        Stroke s;
        while (tokens >> token) {
            if (token[0] == '@') {
                double v[6];
                // In the return below, the assignment binds tighter than the comma: the message is
                // stored first, then nullopt is returned.
                if (std::sscanf(token.c_str() + 1, "%lf,%lf,%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3],
                                &v[4], &v[5]) != 6)
                    return *error = "bad arc " + token, std::nullopt;
                appendArc(s, v[0], v[1], v[2], v[3], v[4], v[5]);
                continue;
            }
            double x = 0, y = 0;
            char tail = 0;
            // The extra %c detects trailing text: "8,12" converts two fields and passes, while
            // "8,12,5" converts three and is refused.
            if (std::sscanf(token.c_str(), "%lf,%lf%c", &x, &y, &tail) != 2 || x < 0 || x > kJamoBox ||
                y < 0 || y > kJamoBox)
                return *error = "bad point " + token, std::nullopt;
            s.push_back({x, y});
        }
        // A blank piece between two semicolons also ends here, as it holds no points.
        if (s.size() < 2) return *error = "a stroke of fewer than two points", std::nullopt;
        out.push_back(std::move(s));
    }
    if (out.empty()) return *error = "no strokes", std::nullopt;
    return out;
}

// Works in two passes: the form number selects an Alone row, then its name is sought among the
// rows for the requested place. For ㄱ, form 0 beside a vowel, the first pass finds the row named
// "" and the second replaces it with the slanted one. ㄹ has no such row, so its Alone row is
// returned. A form number out of range gives null.
const Recipe* recipeOf(char32_t letter, int form, JamoPlace place) {
    const Recipe* generic = nullptr;
    int index = 0;
    std::string name;
    for (const auto& r : kRecipes) {
        if (r.letter != letter || r.place != JamoPlace::Alone) continue;
        // The counter advances only on rows that passed the test above, which keeps it equal to
        // the form number.
        if (index++ == form) {
            generic = &r;
            name = r.form;
        }
    }
    if (!generic) return nullptr;
    for (const auto& r : kRecipes)
        if (r.letter == letter && r.place == place && name == r.form) return &r;
    return generic;
}

// A part box of zero width or height stands for a line at that place: the part's strokes keep their
// position across it.
Strokes placed(const Strokes& strokes, const PartBox& box) {
    // For the ㅣ of ㅐ the box runs from 100 to 100 across, so x = 50 becomes 100 + 0 * 50 / 100 =
    // 100, while y still spans 0 to 100.
    Strokes out;
    for (const auto& s : strokes) {
        Stroke t;
        for (const auto& p : s)
            t.push_back({box.left + (box.right - box.left) * p.x / kJamoBox,
                         box.top + (box.bottom - box.top) * p.y / kJamoBox});
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace

const std::vector<char32_t>& basicJamo() {
    // Built on the first call and then shared, so the returned reference stays valid. Letters keep
    // table order, and the search drops the repeats that come from several forms or places.
    static const std::vector<char32_t> letters = [] {
        std::vector<char32_t> v;
        for (const auto& r : kRecipes)
            if (std::find(v.begin(), v.end(), r.letter) == v.end()) v.push_back(r.letter);
        return v;
    }();
    return letters;
}

// A name's index in the result is the form number the recipe lookup expects, because both walk the
// same Alone rows in the same order. Compound letters have no rows and give an empty list.
std::vector<std::string> jamoFormNames(char32_t letter) {
    std::vector<std::string> names;
    for (const auto& r : kRecipes)
        if (r.letter == letter && r.place == JamoPlace::Alone) names.push_back(r.form);
    return names;
}

// Breaks a letter down to distinct basic letters in the order they are first met: ㄲ gives just ㄱ,
// and ㅙ gives ㅗ, ㅏ, ㅣ. An unknown letter gives an empty list, which the membership test below
// relies on.
std::vector<char32_t> jamoParts(char32_t letter) {
    if (const Compound* c = compoundOf(letter)) {
        std::vector<char32_t> out;
        for (char32_t p : jamoParts(c->first.part))
            out.push_back(p);
        for (char32_t p : jamoParts(c->second.part))
            if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
        return out;
    }
    if (std::find(basicJamo().begin(), basicJamo().end(), letter) != basicJamo().end()) return {letter};
    return {};
}

bool isTableJamo(char32_t letter) {
    return !jamoParts(letter).empty();
}

// The choice is consulted for basic letters only, so a form chosen for ㄹ also changes ㄺ and the
// other compounds containing it, while an entry for ㄺ itself has no effect.
std::optional<Strokes> jamoStrokes(char32_t letter, const JamoChoice& choice, JamoPlace place) {
    if (const Compound* c = compoundOf(letter)) {
        // The second of two side-by-side consonants stands beside nothing: its own shape.
        auto a = jamoStrokes(c->first.part, choice,
                             place == JamoPlace::InitialBesideVowel ? JamoPlace::Alone : place);
        // The second part keeps the requested place: for ㄲ beside a vowel, the right ㄱ takes the
        // slanted recipe and the left one the Alone recipe.
        auto b = jamoStrokes(c->second.part, choice, place);
        if (!a || !b) return std::nullopt;
        Strokes out = placed(*a, c->first);
        for (auto& s : placed(*b, c->second))
            out.push_back(std::move(s));
        return out;
    }
    const auto it = choice.find(letter);
    const Recipe* r = recipeOf(letter, it == choice.end() ? 0 : it->second, place);
    // A chosen number that the letter does not have falls back to its first form; after this, null
    // means that the letter has no recipe at all.
    if (!r) r = recipeOf(letter, 0, place);
    if (!r) return std::nullopt;
    std::string error;
    return parseRecipe(r->strokes, &error);
}

// Splits one level only: ㅙ gives ㅗ and ㅐ, not three letters. ㅐ, ㅒ, ㅔ and ㅖ are compounds in the
// table too, but the list of mixed vowels excludes them, so they return nothing.
std::optional<std::pair<char32_t, char32_t>> compoundVowelParts(char32_t vowel) {
    static const std::u32string kMixed = U"ㅘㅙㅚㅝㅞㅟㅢ";
    const Compound* c = compoundOf(vowel);
    if (!c || kMixed.find(vowel) == std::u32string::npos) return std::nullopt;
    return std::pair{c->first.part, c->second.part};
}

// An empty result means that each recipe parses and each compound's parts can be resolved. Parts
// are tested through the recursive breakdown, so a part that is itself a compound passes.
std::vector<std::string> checkJamoTable() {
    std::vector<std::string> problems;
    for (const auto& r : kRecipes) {
        std::string error;
        if (!parseRecipe(r.strokes, &error))
            problems.push_back("U+" + std::to_string(static_cast<uint32_t>(r.letter)) + " " + r.form + ": " +
                               error);
    }
    for (const auto& c : kCompounds)
        for (char32_t p : {c.first.part, c.second.part})
            if (!isTableJamo(p))
                problems.push_back("U+" + std::to_string(static_cast<uint32_t>(c.letter)) +
                                   ": part not in the table");
    return problems;
}

}  // namespace hwrdata

// Stroke recipes of the Latin letters, digits and symbols. The writing-sequence codes tag the letter forms
// that the word recogniser's shape rules know by code; every other form has code 0.
#include "hwrdata/latin_glyphs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "hwrdata/plotter_paths.h"

namespace hwrdata {

namespace {

enum class Font { Print, Script };

struct Recipe {
    char code;
    Font font;
    const char* strokes;
    uint16_t writingCode;
    const char* form;
};

// Characters with no print recipe here are written as their print glyph's paths in order, and so is every
// letter whose recipes do not already write it so. Every letter has script forms: the script font's paths
// as drawn and, where the pen would go on, joined.
constexpr Recipe kRecipes[] = {
    // Letters, capitals.
    {'A', Font::Print, "0r+1 2", 0, ""},
    {'A', Font::Print, "0 1 2", 0, "three strokes"},
    {'A', Font::Script, "0", 0, "cursive"},
    {'B', Font::Print, "0 1+2", 0, ""},
    {'B', Font::Script, "0 1", 0, "cursive"},
    {'B', Font::Script, "0+1", 0, "cursive one stroke"},
    {'C', Font::Script, "0", 0, "cursive"},
    {'D', Font::Print, "0 1", 0, ""},
    {'D', Font::Print, "0r+1", 0xCD43, "one stroke"},
    {'D', Font::Script, "0", 0, "cursive"},
    {'E', Font::Print, "0 1 2 3", 0, ""},
    {'E', Font::Print, "1r+0+3 2", 0, "two strokes"},
    {'E', Font::Script, "0", 32651, "cursive"},
    {'F', Font::Print, "0 1 2", 0, ""},
    {'F', Font::Print, "1r+0 2", 0, "two strokes"},
    {'F', Font::Script, "0 1 2", 0, "cursive"},
    {'F', Font::Script, "0+1 2", 0, "cursive joined"},
    {'G', Font::Print, "0+1r", 0, ""},
    {'G', Font::Script, "0", 0, "cursive"},
    {'H', Font::Print, "0 1 2", 0, ""},
    {'H', Font::Print, "0 2+1", 32667, "two strokes"},
    {'H', Font::Script, "0 1", 0, "cursive"},
    {'H', Font::Script, "0+1", 0, "cursive one stroke"},
    {'I', Font::Print, "0", 0, ""},
    {'I', Font::Script, "0", 52557, "cursive"},
    {'J', Font::Script, "0", 0, "cursive"},
    {'K', Font::Print, "0 1+2", 0, ""},
    {'K', Font::Print, "0 1 2", 0, "three strokes"},
    {'K', Font::Script, "0 1 2", 0, "cursive"},
    {'K', Font::Script, "0 1+2", 0, "cursive joined"},
    {'L', Font::Print, "0+1", 0, ""},
    {'L', Font::Script, "0", 0, "cursive"},
    {'M', Font::Print, "0r+1+2r+3", 0, ""},
    {'M', Font::Print, "0 1+2r+3", 0, "two strokes"},
    {'M', Font::Script, "0 1 2", 0, "cursive"},
    {'M', Font::Script, "0+1+2", 0, "cursive one stroke"},
    {'N', Font::Print, "0r+1+2r", 0, ""},
    {'N', Font::Print, "0 1+2r", 0, "two strokes"},
    {'N', Font::Script, "0 1", 0, "cursive"},
    {'N', Font::Script, "0+1", 0, "cursive one stroke"},
    {'O', Font::Script, "0", 0, "cursive"},
    {'P', Font::Print, "0 1", 0, ""},
    {'P', Font::Print, "0r+1", 0, "one stroke"},
    {'P', Font::Script, "0", 0, "cursive"},
    {'Q', Font::Script, "0", 0, "cursive"},
    {'R', Font::Print, "0 1+2", 0, ""},
    {'R', Font::Print, "0r+1+2", 0, "one stroke"},
    {'R', Font::Script, "0", 0, "cursive"},
    {'S', Font::Script, "0", 0, "cursive"},
    {'T', Font::Print, "1 0", 0, ""},
    {'T', Font::Script, "0 1", 0, "cursive"},
    {'T', Font::Script, "0+1", 0, "cursive one stroke"},
    {'U', Font::Print, "0", 32719, ""},
    {'U', Font::Script, "0 1", 0, "cursive"},
    {'U', Font::Script, "0+1", 0, "cursive one stroke"},
    {'V', Font::Print, "0+1r", 0, ""},
    {'V', Font::Script, "0", 0, "cursive"},
    {'W', Font::Print, "0+1r+2+3r", 0, ""},
    {'W', Font::Script, "0 1 2 3", 0, "cursive"},
    {'X', Font::Script, "0 1", 0, "cursive"},
    {'Y', Font::Script, "0 1", 0, "cursive"},
    {'Y', Font::Script, "0+1", 0, "cursive one stroke"},
    {'Z', Font::Print, "1+0+2", 31896, ""},
    {'Z', Font::Script, "0", 0, "cursive"},
    // Letters, small.
    {'a', Font::Print, "1+0", 0, ""},
    {'a', Font::Print, "1 0", 0, "two strokes"},
    {'a', Font::Script, "0", 0, "cursive"},
    {'b', Font::Print, "0+1", 31425, ""},
    {'b', Font::Print, "0 1", 0, "two strokes"},
    {'b', Font::Script, "0", 0, "cursive"},
    {'c', Font::Script, "0", 0, "cursive"},
    {'d', Font::Print, "1+0", 31428, ""},
    {'d', Font::Print, "1 0", 0, "two strokes"},
    {'d', Font::Script, "0 1", 0, "cursive"},
    {'d', Font::Script, "0+1", 0, "cursive one stroke"},
    {'e', Font::Print, "0", 0xCD44, ""},
    {'e', Font::Script, "0", 0, "cursive"},
    {'f', Font::Print, "0 1", 0, ""},
    {'f', Font::Script, "0", 51017, "cursive"},
    {'g', Font::Print, "1+0", 31439, ""},
    {'g', Font::Print, "1 0", 0, "two strokes"},
    {'g', Font::Script, "0+1", 31895, "cursive"},
    {'g', Font::Script, "0 1", 0, "cursive two strokes"},
    {'h', Font::Print, "0+1", 0, ""},
    {'h', Font::Print, "0 1", 0, "two strokes"},
    {'h', Font::Script, "0 1", 0, "cursive"},
    {'h', Font::Script, "0+1", 0, "cursive one stroke"},
    {'i', Font::Print, "1 0", 0x7AD4, ""},
    {'i', Font::Print, "0 1", 0x7AD5, "dot first"},
    {'i', Font::Script, "1 0", 0xC74A, "cursive"},
    {'i', Font::Script, "0 1", 0, "cursive dot first"},
    {'j', Font::Print, "1 0", 0x7AD6, ""},
    {'j', Font::Print, "0 1", 0xCB60, "dot first"},
    {'j', Font::Script, "1 0", 0x7C9B, "cursive"},
    {'j', Font::Script, "0 1", 0x7C93, "cursive dot first"},
    {'k', Font::Print, "0 1+2", 0, ""},
    {'k', Font::Script, "0 1 2", 0, "cursive"},
    {'k', Font::Script, "0+1+2", 0, "cursive one stroke"},
    {'l', Font::Print, "0", 31298, ""},
    {'l', Font::Script, "0", 52562, "loop"},
    {'l', Font::Print, "t.0", 31893, "tail"},
    {'m', Font::Print, "0+1+2", 0, ""},
    {'m', Font::Print, "0 1+2", 0, "two strokes"},
    {'m', Font::Script, "0 1 2", 0, "cursive"},
    {'m', Font::Script, "0+1+2", 0, "cursive one stroke"},
    {'n', Font::Print, "0+1", 0, ""},
    {'n', Font::Print, "0 1", 0, "two strokes"},
    {'n', Font::Script, "0 1", 0, "cursive"},
    {'n', Font::Script, "0+1", 0, "cursive one stroke"},
    {'o', Font::Script, "0", 0, "cursive"},
    {'p', Font::Print, "0 1", 0, ""},
    {'p', Font::Print, "0+1", 0, "one stroke"},
    {'p', Font::Script, "0 1 2", 0, "cursive"},
    {'p', Font::Script, "0+1+2", 0, "cursive one stroke"},
    {'q', Font::Print, "1+0", 0, ""},
    {'q', Font::Print, "1 0", 0, "two strokes"},
    {'q', Font::Script, "0 1", 0, "cursive"},
    {'q', Font::Script, "0+1", 0, "cursive one stroke"},
    {'r', Font::Print, "0+1", 31466, ""},
    {'r', Font::Print, "0 1", 0, "two strokes"},
    {'r', Font::Script, "0", 51024, "cursive"},
    {'s', Font::Print, "0", 31897, ""},
    {'s', Font::Script, "0+1", 0xCD60, "cursive"},
    {'s', Font::Script, "0 1", 0, "cursive two strokes"},
    {'t', Font::Print, "0 1", 31472, ""},
    {'t', Font::Print, "1 0", 31472, "bar first"},
    {'t', Font::Script, "0 1 2", 0, "cursive"},
    {'t', Font::Script, "0+1 2", 0, "cursive joined"},
    {'u', Font::Print, "0+1", 31473, ""},
    {'u', Font::Print, "0 1", 0, "two strokes"},
    {'u', Font::Script, "0 1", 0, "cursive"},
    {'u', Font::Script, "0+1", 0, "cursive one stroke"},
    {'v', Font::Print, "0+1r", 0, ""},
    {'v', Font::Script, "0 1", 0, "cursive"},
    {'v', Font::Script, "0+1", 0, "cursive one stroke"},
    {'w', Font::Print, "0+1r+2+3r", 0, ""},
    {'w', Font::Script, "0 1 2", 0, "cursive"},
    {'w', Font::Script, "0+1+2", 0, "cursive one stroke"},
    {'x', Font::Script, "0 1", 0, "cursive"},
    {'y', Font::Print, "0+1", 31485, ""},
    {'y', Font::Print, "0 1", 0, "two strokes"},
    {'y', Font::Script, "0 1", 0, "cursive"},
    {'y', Font::Script, "0+1", 0, "cursive one stroke"},
    {'z', Font::Print, "1+0+2", 0, ""},
    {'z', Font::Script, "0", 0, "cursive"},
    // Digits.
    {'7', Font::Print, "1+0", 0, ""},
    // Symbols.
    {'$', Font::Print, "2 0", 0, ""},
    {'%', Font::Print, "1 0 2", 0, ""},
    {'+', Font::Print, "1 0", 0, ""},
    {'@', Font::Print, "0 2", 0, ""},
    {'[', Font::Print, "2r+0+3", 0, ""},
    {']', Font::Print, "2+1+3r", 0, ""},
    {'^', Font::Print, "0r+1", 0, ""},
    {'{', Font::Print, "0+2", 0, ""},
    {'}', Font::Print, "0+2", 0, ""},
    {'~', Font::Print, "0", 0, ""},
};

// Hershey units: a path this small across is a dot.
constexpr double kDotSize = 2.5;

Script scriptOf(char32_t c) {
    if (c >= 'a' && c <= 'z') return Script::LatinLower;
    if (c >= 'A' && c <= 'Z') return Script::LatinUpper;
    if (c >= '0' && c <= '9') return Script::Digit;
    return Script::Symbol;
}

const HersheyGlyph* glyphOf(const std::vector<HersheyGlyph>& font, char32_t code) {
    if (code < 0x20 || code - 0x20 >= font.size()) return nullptr;
    return &font[code - 0x20];
}

}  // namespace

// A recipe's strokes in the font's own units.
std::optional<std::vector<Stroke>> recipeStrokes(const std::vector<HersheyGlyph>& font, char32_t code,
                                                 const std::string& recipe, std::string* error) {
    auto fail = [&](const std::string& what) -> std::optional<std::vector<Stroke>> {
        if (error) {
            error->assign(1, '\'');
            error->append(utf8(code)).append("' recipe \"").append(recipe).append("\": ").append(what);
        }
        return std::nullopt;
    };
    std::vector<Stroke> strokes;
    std::istringstream words(recipe);
    std::string word;
    while (words >> word) {
        Stroke stroke;
        std::istringstream items(word);
        std::string item;
        while (std::getline(items, item, '+')) {
            char32_t from = code;
            if (item.size() > 2 && item[1] == '.') {
                from = static_cast<unsigned char>(item[0]);
                item = item.substr(2);
            }
            const bool reversed = !item.empty() && item.back() == 'r';
            if (reversed) item.pop_back();
            if (item.empty() ||
                !std::all_of(item.begin(), item.end(), [](char c) { return std::isdigit(c); }))
                return fail("bad path reference");
            const HersheyGlyph* g = glyphOf(font, from);
            const size_t index = std::stoul(item);
            if (!g || index >= g->paths.size()) return fail(std::string("no path ").append(item));
            Stroke path = g->paths[index];
            if (reversed) std::reverse(path.begin(), path.end());
            if (!stroke.empty() && !path.empty() && stroke.back() == path.front()) path.erase(path.begin());
            stroke.insert(stroke.end(), path.begin(), path.end());
        }
        if (stroke.empty()) return fail("empty stroke");
        strokes.push_back(isDot(stroke, kDotSize) ? tapAt(stroke, 1.0) : stroke);
    }
    if (strokes.empty()) return fail("no strokes");
    return strokes;
}

std::vector<std::string> recipesOf(char32_t code, bool script) {
    std::vector<std::string> out;
    for (const Recipe& r : kRecipes)
        if (static_cast<char32_t>(static_cast<unsigned char>(r.code)) == code &&
            r.font == (script ? Font::Script : Font::Print))
            out.push_back(r.strokes);
    return out;
}

std::string penOnRecipe(char32_t code, bool script) {
    std::string best;
    size_t fewest = 0;
    for (const std::string& recipe : recipesOf(code, script)) {
        const size_t strokes = 1 + static_cast<size_t>(std::count(recipe.begin(), recipe.end(), ' '));
        if (best.empty() || strokes < fewest) {
            best = recipe;
            fewest = strokes;
        }
    }
    return best;
}

namespace {

// Script letters meet at the height of their joins, a little above the middle of the small letters; a
// handwritten word is cut at the bottoms of its down strokes, so a joined letter reaches the cut with the
// rise of the letter before it and loses its own rise into the next.
constexpr double kJoinHeight = 4.0, kBaseLine = 9.0, kJoinNear = 1.5;

bool near(const Point& p, double x, double y) {
    return std::abs(p.x - x) <= kJoinNear && std::abs(p.y - y) <= kJoinNear;
}

// The stroke with the rise of the letter before it put ahead of its lead-in; false when the letter does
// not start at a join.
bool addRiseBefore(const HersheyGlyph& g, std::vector<Stroke>& strokes) {
    for (Stroke& s : strokes) {
        if (s.empty() || !near(s.front(), g.left, kJoinHeight)) continue;
        s.insert(s.begin(), Point{g.left - 3.0, kBaseLine});
        return true;
    }
    return false;
}

// The exit cut after the last bottom of its stroke; false when the letter does not end at a join. A letter
// whose stroke comes back round to its start after that bottom (o, which closes at the top before it
// leaves) is cut where it closes, so that it keeps its closing and stays an o rather than a c.
bool cutRiseAfter(const HersheyGlyph& g, std::vector<Stroke>& strokes) {
    for (Stroke& s : strokes) {
        if (s.size() < 3 || !near(s.back(), g.right, kJoinHeight)) continue;
        for (size_t i = s.size() - 2; i > 0; --i)
            if (s[i].y >= kBaseLine - 2 && s[i].y >= s[i - 1].y && s[i].y >= s[i + 1].y) {
                size_t cut = i;
                for (size_t j = i + 1; j + 1 < s.size(); ++j)
                    if (near(s[j], s.front().x, s.front().y)) {
                        cut = j;
                        break;
                    }
                s.resize(cut + 1);
                return true;
            }
        return false;
    }
    return false;
}

}  // namespace

std::optional<Strokes> applyRecipe(const std::vector<HersheyGlyph>& font, char32_t code,
                                   const std::string& recipe, std::string* error) {
    auto strokes = recipeStrokes(font, code, recipe, error);
    if (!strokes) return std::nullopt;
    return hersheyToSource(*strokes);
}

std::vector<SourceChar> buildLatin(const std::vector<HersheyGlyph>& print,
                                   const std::vector<HersheyGlyph>& script,
                                   std::vector<std::string>* errors) {
    std::vector<SourceChar> out;
    auto add = [&](char32_t code, const std::vector<HersheyGlyph>& font, const std::string& recipe,
                   uint16_t writingCode, const char* form) {
        std::string why;
        auto strokes = applyRecipe(font, code, recipe, &why);
        if (!strokes) {
            if (errors) errors->push_back(why);
            return;
        }
        out.push_back({code, scriptOf(code), std::move(*strokes), writingCode, form, ""});
    };
    for (char32_t code = 0x21; code < 0x7F; ++code) {
        bool printListed = false, drawnListed = false;
        const HersheyGlyph* g = glyphOf(print, code);
        std::string drawn;
        for (size_t i = 0; g && i < g->paths.size(); ++i) {
            if (i) drawn += ' ';
            drawn += std::to_string(i);
        }
        for (const auto& r : kRecipes)
            if (static_cast<char32_t>(r.code) == code && r.font == Font::Print) {
                printListed = true;
                drawnListed = drawnListed || drawn == r.strokes;
            }
        if (!printListed) {
            // The print glyph's paths in order come first, as a listed print form would.
            if (drawn.empty()) {
                if (errors)
                    errors->push_back(std::string(1, '\'').append(utf8(code)).append("' has no glyph"));
            } else {
                add(code, print, drawn, 0, "");
            }
        }
        for (const auto& r : kRecipes)
            if (static_cast<char32_t>(r.code) == code)
                add(code, r.font == Font::Print ? print : script, r.strokes, r.writingCode, r.form);
        // A small script letter as a word's cuts leave it: after a join, and before one. (Both at once
        // made a shape that print letters matched better than their own forms.)
        const Recipe* first = nullptr;
        for (const auto& r : kRecipes)
            if (!first && static_cast<char32_t>(r.code) == code && r.font == Font::Script) first = &r;
        const HersheyGlyph* sg = glyphOf(script, code);
        if (first && sg && scriptOf(code) == Script::LatinLower) {
            const auto base = recipeStrokes(script, code, first->strokes, nullptr);
            if (!base) continue;
            auto after = *base, before = *base;
            if (addRiseBefore(*sg, after))
                out.push_back({code, scriptOf(code), hersheyToSource(after), 0, "cursive after a join", ""});
            if (cutRiseAfter(*sg, before))
                out.push_back(
                    {code, scriptOf(code), hersheyToSource(before), 0, "cursive before a join", ""});
        }
        // A letter also as the font plots it, a stroke a path, where no recipe writes it so.
        if (printListed && !drawnListed && !drawn.empty() && scriptOf(code) != Script::Digit &&
            scriptOf(code) != Script::Symbol)
            add(code, print, drawn, 0, "as drawn");
    }
    return out;
}

}  // namespace hwrdata

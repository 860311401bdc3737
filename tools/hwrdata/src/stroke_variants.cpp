// The variant table. Indices refer to the base form's strokes in its writing order, and a recipe names
// every stroke the variant keeps; the KanjiVG forms write every Latin letter stroke by stroke (M and W
// with all four strokes downwards), so joins that run back up say so with 'r'.
#include "hwrdata/stroke_variants.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace hwrdata {

namespace {

struct Variant {
    char32_t code;
    const char* base;  // form name of the base ("kanjivg", "" for the usual form)
    const char* recipe;
    const char* form;
};

// clang-format off
constexpr Variant kVariants[] = {
    // Capitals.
    {U'A', "kanjivg", "0r+1 2", "apex joined"},
    {U'A', "kanjivg", "0 1 2r", "bar backwards"},
    {U'B', "kanjivg", "0+1+2", "one stroke"},
    {U'D', "kanjivg", "0+1", "one stroke"},
    {U'E', "kanjivg", "1r+0+3 2", "two strokes"},
    {U'E', "kanjivg", "0+3 1 2", "stem and foot joined"},
    {U'F', "kanjivg", "1r+0 2", "two strokes"},
    {U'H', "kanjivg", "0 2r 1", "bar second, backwards"},
    {U'K', "kanjivg", "0 1+2", "arms joined"},
    {U'M', "kanjivg", "0r+1+2r+3", "one stroke"},
    {U'M', "kanjivg", "0 1+2r+3", "two strokes"},
    {U'N', "kanjivg", "0r+1+2r", "one stroke"},
    {U'N', "kanjivg", "0 1+2r", "two strokes"},
    {U'O', "kanjivg", "0r", "clockwise"},
    {U'P', "kanjivg", "0r+1", "one stroke"},
    {U'R', "kanjivg", "0r+1+2", "one stroke"},
    {U'T', "kanjivg", "1 0", "stem first"},
    {U'W', "kanjivg", "0+1r+2+3r", "one stroke"},
    {U'W', "kanjivg", "0+1r 2+3r", "two strokes"},
    {U'X', "kanjivg", "1 0", "other diagonal first"},
    {U'Y', "kanjivg", "0+1r 2", "arms joined"},
    {U'Z', "kanjivg", "0+1+2", "one stroke"},
    // Forms of everyday print beside the school ones. American manuscript (Zaner-Bloser, D'Nealian) teaches
    // H as two stems and then the bar, but many hands write stem, bar, stem; Z is taught in one stroke and
    // often written with the pen lifted after the top bar or before the base. German and French primary
    // schools cross Z and z in the middle, as they cross 7.
    {U'H', "kanjivg", "0 2 1", "bar second"},
    {U'Z', "kanjivg", "0 1+2", "top bar apart"},
    {U'Z', "kanjivg", "0+1 2", "base apart"},
    {U'Z', "kanjivg", "0+1+2 -1", "crossed"},
    // Small letters.
    {U'a', "kanjivg", "0+1", "one stroke"},
    {U'b', "kanjivg", "0+1", "one stroke"},
    {U'd', "kanjivg", "0+1", "one stroke"},
    {U'e', "kanjivg", "1+0", "one stroke"},
    {U'h', "kanjivg", "0+1", "hump joined"},
    {U'k', "kanjivg", "0 1+2", "arms joined"},
    {U'k', "kanjivg", "0+1+2", "one stroke"},
    {U'm', "kanjivg", "0+1+2", "humps joined"},
    {U'm', "kanjivg", "0 1+2", "two strokes"},
    {U'n', "kanjivg", "0+1", "hump joined"},
    {U'p', "kanjivg", "0+1", "one stroke"},
    {U'q', "kanjivg", "0+1", "one stroke"},
    {U'r', "kanjivg", "0+1", "one stroke"},
    {U't', "kanjivg", "1 0", "bar first"},
    {U't', "kanjivg", "0 1r", "bar backwards"},
    {U'u', "kanjivg", "0+1", "one stroke"},
    {U'w', "kanjivg", "0+1r+2+3r", "one stroke"},
    {U'x', "kanjivg", "1 0", "other diagonal first"},
    {U'y', "kanjivg", "0+1", "one stroke"},
    {U'z', "kanjivg", "0+1+2", "one stroke"},
    {U'z', "kanjivg", "0 1+2", "top bar apart"},
    {U'z', "kanjivg", "0+1 2", "base apart"},
    {U'z', "kanjivg", "0+1+2 -1", "crossed"},
    // Digits.
    {U'0', "kanjivg", "0r", "clockwise"},
    {U'4', "kanjivg", "0< 0> 1", "three strokes"},
    {U'5', "kanjivg", "1 0", "bar first"},
    {U'7', "kanjivg", "0+1", "one stroke"},
    {U'8', "kanjivg", "0r", "other way round"},
    // Digits as they are taught apart from the one-stroke forms: a 1 as a bare stem (American schools) or
    // with the flag alone joined to it; 7 without its left drop, and crossed as continental European schools
    // teach it; 5 in one stroke with the flag drawn right to left first; 8 as an S and the stroke closing it;
    // 9 as a ring and then its stem.
    {U'1', "kanjivg", "0>", "stem"},
    {U'5', "kanjivg", "1r+0", "one stroke"},
    {U'7', "kanjivg", "1", "no drop"},
    {U'7', "kanjivg", "1 -1", "crossed"},
    {U'8', "kanjivg", "0( 0)", "two strokes"},
    {U'9', "kanjivg", "0< 0>", "ring and stem"},
    // Kana with the usual joins (not こ: in one stroke it is a 2, and took builder writers' 2s).
    {U'さ', "kanjivg", "0 1+2", "joined"},
    {U'き', "kanjivg", "0 1 2+3", "joined"},
    {U'な', "kanjivg", "0 1 2+3", "joined"},
    {U'ね', "kanjivg", "0+1", "one stroke"},
    {U'ふ', "kanjivg", "0+1 2 3", "joined"},
    {U'ふ', "kanjivg", "0+1 2+3", "two pairs joined"},
    {U'わ', "kanjivg", "0+1", "one stroke"},
    {U'は', "kanjivg", "0 1+2", "joined"},
    {U'け', "kanjivg", "0 1+2", "joined"},
    {U'に', "kanjivg", "0 1+2", "joined"},
    {U'た', "kanjivg", "0 1 2+3", "joined"},
    {U'い', "kanjivg", "0+1", "one stroke"},
    {U'り', "kanjivg", "0+1", "one stroke"},
    {U'ち', "kanjivg", "0+1", "one stroke"},
    {U'ソ', "kanjivg", "0+1", "one stroke"},
    {U'ン', "kanjivg", "0+1", "one stroke"},
    {U'コ', "kanjivg", "0+1", "one stroke"},
    {U'ツ', "kanjivg", "0 1+2", "joined"},
    // Joins of quick everyday kana, where the pen runs on between strokes that school writing (書写) lifts
    // it for: the stem and loop of あ, the dot and body of ら, the bar and stem of よ, the second and third
    // strokes of を, the two dots of シ.
    {U'あ', "kanjivg", "0 1+2", "stem and loop joined"},
    {U'ら', "kanjivg", "0+1", "one stroke"},
    {U'よ', "kanjivg", "0+1", "one stroke"},
    {U'を', "kanjivg", "0 1+2", "joined"},
    {U'シ', "kanjivg", "0+1 2", "dots joined"},
};
// clang-format on

double turn(const Point& a, const Point& b, const Point& c) {
    const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
    const double nu = std::hypot(ux, uy), nv = std::hypot(vx, vy);
    if (nu <= 0 || nv <= 0) return 0;
    return std::acos(std::clamp((ux * vx + uy * vy) / (nu * nv), -1.0, 1.0));
}

// Index of the sharpest corner of a stroke, its ends left aside; the middle point when it has none.
size_t sharpestCorner(const Stroke& s) {
    if (s.size() < 3) return s.size() / 2;
    const double length = strokeLength(s);
    double along = 0, best = -1;
    size_t at = s.size() / 2;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        along += std::hypot(s[i].x - s[i - 1].x, s[i].y - s[i - 1].y);
        if (along < 0.1 * length || along > 0.9 * length) continue;
        // Over neighbours a little apart, so that a flattened curve's small steps do not hide a corner.
        const size_t lo = i >= 2 ? i - 2 : 0, hi = std::min(s.size() - 1, i + 2);
        const double t = turn(s[lo], s[i], s[hi]);
        if (t > best) best = t, at = i;
    }
    return at;
}

// Index of the point halfway along a stroke.
size_t halfway(const Stroke& s) {
    const double length = strokeLength(s);
    double along = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        along += std::hypot(s[i].x - s[i - 1].x, s[i].y - s[i - 1].y);
        if (2 * along >= length) return i;
    }
    return s.size() / 2;
}

}  // namespace

std::optional<Strokes> applyStrokeRecipe(const Strokes& base, const std::string& recipe, std::string* error) {
    auto fail = [&](const std::string& what) -> std::optional<Strokes> {
        if (error) *error = "recipe \"" + recipe + "\": " + what;
        return std::nullopt;
    };
    Strokes out;
    std::istringstream words(recipe);
    std::string word;
    while (words >> word) {
        if (word[0] == '-') {
            // A crossing bar: level, from left to right, across the named stroke where it passes the middle
            // of its height, half as long as the whole form is wide.
            const std::string ref = word.substr(1);
            if (ref.empty() || !std::all_of(ref.begin(), ref.end(), [](char c) { return std::isdigit(c); }))
                return fail("bad bar reference");
            const size_t index = std::stoul(ref);
            if (index >= base.size() || base[index].empty()) return fail("no stroke " + ref);
            const Stroke& crossed = base[index];
            const Box b = boundsOf(crossed), all = boundsOf(base);
            const double mid = (b.top + b.bottom) / 2;
            const Point at = *std::min_element(
                crossed.begin(), crossed.end(),
                [&](const Point& p, const Point& q) { return std::abs(p.y - mid) < std::abs(q.y - mid); });
            const double half = std::max(all.width(), all.height() / 4) / 4;
            out.push_back({{at.x - half, at.y}, {at.x + half, at.y}});
            continue;
        }
        Stroke stroke;
        std::istringstream items(word);
        std::string item;
        while (std::getline(items, item, '+')) {
            size_t n = 0;
            while (n < item.size() && std::isdigit(static_cast<unsigned char>(item[n])))
                ++n;
            if (n == 0) return fail("bad stroke reference");
            const size_t index = std::stoul(item.substr(0, n));
            if (index >= base.size()) return fail("no stroke " + item.substr(0, n));
            std::string rest = item.substr(n);
            Stroke part = base[index];
            if (!rest.empty() && (rest[0] == '<' || rest[0] == '>' || rest[0] == '(' || rest[0] == ')')) {
                const size_t cut = rest[0] == '<' || rest[0] == '>' ? sharpestCorner(part) : halfway(part);
                if (rest[0] == '<' || rest[0] == '(')
                    part.resize(cut + 1);
                else
                    part.erase(part.begin(), part.begin() + static_cast<long>(cut));
                rest.erase(0, 1);
            }
            if (rest == "r")
                std::reverse(part.begin(), part.end());
            else if (!rest.empty())
                return fail("bad stroke reference");
            if (!stroke.empty() && !part.empty() && stroke.back() == part.front()) part.erase(part.begin());
            stroke.insert(stroke.end(), part.begin(), part.end());
        }
        if (stroke.empty()) return fail("empty stroke");
        out.push_back(std::move(stroke));
    }
    if (out.empty()) return fail("no strokes");
    return out;
}

std::vector<SourceChar> buildStrokeVariants(const std::vector<SourceChar>& chars,
                                            std::vector<std::string>* warnings) {
    std::vector<SourceChar> out;
    for (const auto& v : kVariants) {
        const auto base = std::find_if(chars.begin(), chars.end(), [&](const SourceChar& c) {
            return c.code == v.code && c.form == v.base;
        });
        if (base == chars.end()) continue;  // the base's source was left out
        std::string why;
        auto strokes = applyStrokeRecipe(base->strokes, v.recipe, &why);
        if (!strokes) {
            if (warnings) {
                std::string line(1, '\'');
                warnings->push_back(line.append(utf8(v.code)).append("' ").append(why));
            }
            continue;
        }
        SourceChar c = *base;
        c.strokes = std::move(*strokes);
        c.form = std::string(v.base).append(v.base[0] ? " " : "").append(v.form);
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace hwrdata

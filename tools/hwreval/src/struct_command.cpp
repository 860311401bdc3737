// Held-out letters for the structure recogniser: the print forms of the data builder's Latin glyphs
// (futural, in writing order) and the script letters as a hand writes them (the data builder's script
// recipes or the font's paths that meet drawn as one, in the fewest strokes that the recogniser's model
// lists hold for the letter), written by writers of their own seed and read in type 6. The models were
// trained on the same fonts' glyphs, so the figures measure how well the models cover those shapes under new
// writers, not real handwriting. A letter whose upper and lower case differ only in size counts in either
// case.
#include "hwreval/struct_command.h"

#include <structrecog/struct_models.h>
#include <structrecog/struct_recog.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hwrdata/augment.h"
#include "hwrdata/hershey.h"
#include "hwrdata/latin_glyphs.h"
#include "hwrdata/plotter_paths.h"

namespace hwreval {

namespace {

bool sameLetter(char truth, uint16_t code) {
    const char c = static_cast<char>(code >> 8);
    if (c == truth) return true;
    static const char kSameShape[] = "copsvwxz";
    const char lower = static_cast<char>(truth | 0x20);
    return (truth | 0x20) == (c | 0x20) && std::strchr(kSameShape, lower) != nullptr;
}

// Font units between two paths that meet.
constexpr double kMeetingGap = 2.5;

// Whether a model list of `code`'s class holds the letter in n strokes.
bool listed(char32_t code, int n) {
    const int cls = code >= 'a' ? 1 : 0;
    if (n < 1 || n > hwr::structure::cursive_classes[cls].maxStrokes) return false;
    const hwr::structure::StructCharList& list = hwr::structure::cursive_classes[cls].lists[n];
    for (int i = 0; list.chars != nullptr && i < list.count; ++i)
        if (static_cast<char32_t>(list.chars[i * (2 + n)]) == code) return true;
    return false;
}

// The letter's script form with the fewest strokes that the lists hold, else the one with the fewest
// strokes (a letter the lists do not hold in any of its script forms is still asked, and missed). The
// forms are the data builder's script recipes and the font's paths joined where they meet end to end,
// which a hand draws as one movement.
hwrdata::Strokes scriptForm(const std::vector<hwrdata::HersheyGlyph>& font, char32_t code) {
    std::vector<hwrdata::Strokes> forms;
    for (const std::string& recipe : hwrdata::recipesOf(code, true))
        if (auto s = hwrdata::applyRecipe(font, code, recipe, nullptr)) forms.push_back(std::move(*s));
    const size_t at = code - 0x20;
    if (at < font.size() && !font[at].paths.empty())
        forms.push_back(hwrdata::hersheyToSource(hwrdata::joinToCount(font[at].paths, 1, kMeetingGap)));
    const hwrdata::Strokes* best = nullptr;
    bool bestListed = false;
    for (const auto& f : forms) {
        const bool l = listed(code, static_cast<int>(f.size()));
        if (!best || (l && !bestListed) || (l == bestListed && f.size() < best->size()))
            best = &f, bestListed = l;
    }
    return best ? *best : hwrdata::Strokes{};
}

}  // namespace

int runStructEval(const StructEvalOptions& options) {
    std::string error;
    const std::string dir = hwrdata::defaultHersheyDirectory();
    auto print = hwrdata::loadHersheyFont(dir, "futural", &error);
    auto script = print ? hwrdata::loadHersheyFont(dir, "scripts", &error) : std::nullopt;
    if (!script) {
        std::fprintf(stderr, "hwreval: %s\n", error.c_str());
        return 1;
    }
    std::vector<hwrdata::SourceChar> printForms, scriptForms;
    std::vector<std::string> warnings;
    for (auto& c : hwrdata::buildLatin(*print, *script, &warnings))
        if (c.form.empty() && ((c.code >= 'a' && c.code <= 'z') || (c.code >= 'A' && c.code <= 'Z')))
            printForms.push_back(c);
    for (char32_t code = 'A'; code <= 'z'; ++code) {
        if (code > 'Z' && code < 'a') continue;
        hwrdata::Strokes strokes = scriptForm(*script, code);
        if (strokes.empty()) {
            std::fprintf(stderr, "hwreval: no script form of %c\n", static_cast<char>(code));
            return 1;
        }
        scriptForms.push_back({code, hwrdata::Script::Symbol, std::move(strokes), 0, "", "hershey"});
    }
    const hwrdata::WritingArea area{111, 111};
    hwrdata::Distortion d;
    for (const auto& [name, forms] : {std::pair{"print", &printForms}, std::pair{"script", &scriptForms}}) {
        int n = 0, top1 = 0, top3 = 0;
        for (const auto& c : *forms) {
            int misses = 0, strokes = 0;
            std::string seen;
            for (const auto& ink : hwrdata::augment(c, options.perChar, options.seed ^ c.code, d, area)) {
                std::vector<point_type> pts;
                for (const auto& s : ink) {
                    for (const auto& p : s)
                        pts.push_back({static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)});
                    pts.push_back({-1, -1});
                }
                pts.push_back({-2, -2});
                const hwr::structure::StructResult& r = *hwr::structure::sub_struct(6, 1, pts.data());
                ++n;
                bool hit = false;
                for (int i = 0; i < r.count && i < 3 && !hit; ++i)
                    if (sameLetter(static_cast<char>(c.code), r.codes[i])) {
                        top1 += i == 0;
                        ++top3;
                        hit = true;
                    }
                if (!hit) {
                    ++misses;
                    if (r.count > 0) seen += static_cast<char>(r.codes[0] >> 8);
                }
                strokes = static_cast<int>(ink.size());
            }
            if (options.verbose && misses > 0)
                std::printf("  %s %c strokes=%d missed=%d best=%s\n", name, static_cast<char>(c.code),
                            strokes, misses, seen.c_str());
        }
        std::printf("struct %s n=%d top1=%.3f top3=%.3f\n", name, n, n ? double(top1) / n : 0.0,
                    n ? double(top3) / n : 0.0);
    }
    return 0;
}

}  // namespace hwreval

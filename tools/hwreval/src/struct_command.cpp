// Held-out letters for the structure recogniser: the print forms of the data builder's Latin glyphs
// (futural, in writing order) and the script glyphs of the scripts font as plotted (paths that meet
// joined), written by writers of
// their own seed and read in type 6. The models were trained on the same fonts' glyphs, so the figures
// measure how well the models cover those shapes under new writers, not real handwriting. A letter whose
// upper and lower case differ only in size counts in either case.
#include "hwreval/struct_command.h"

#include <structrecog/struct_recog.h>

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
        const size_t at = code - 0x20;
        if (at >= script->size() || (*script)[at].paths.empty()) continue;
        // Paths that meet are one pen movement.
        scriptForms.push_back({code, hwrdata::Script::Symbol,
                               hwrdata::hersheyToSource(hwrdata::joinToCount((*script)[at].paths, 1, 2.5)), 0,
                               "", "hershey"});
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

// zinnia's C interface: one character object per sample, strokes added point by point in the writing
// area's coordinates, ten best results.
#include "hwreval/zinnia_eval.h"

#include <zinnia.h>

#include <chrono>
#include <cstdlib>

namespace hwreval {

std::string defaultZinniaModels() {
    if (const char* d = std::getenv("HWR_ZINNIA_MODELS"); d && *d) return d;
    return "/usr/share/tegaki/models/zinnia";
}

std::string zinniaModelFor(SampleSet set, const std::string& dir) {
    switch (set) {
        case SampleSet::Simplified:
            return dir + "/handwriting-zh_CN.model";
        case SampleSet::Kana:
        case SampleSet::Kanjivg:
        case SampleSet::HandKana:
            return dir + "/handwriting-ja.model";
        default:
            return {};
    }
}

std::optional<ZinniaResult> runZinnia(const std::string& model, const std::vector<Sample>& samples,
                                      const hwrdata::WritingArea& area, std::string* error) {
    zinnia_recognizer_t* r = zinnia_recognizer_new();
    if (!zinnia_recognizer_open(r, model.c_str())) {
        if (error) *error = "cannot open " + model + ": " + zinnia_recognizer_strerror(r);
        zinnia_recognizer_destroy(r);
        return std::nullopt;
    }
    ZinniaResult out;
    const auto start = std::chrono::steady_clock::now();
    for (const Sample& s : samples) {
        zinnia_character_t* c = zinnia_character_new();
        zinnia_character_set_width(c, static_cast<size_t>(area.width));
        zinnia_character_set_height(c, static_cast<size_t>(area.height));
        for (size_t k = 0; k < s.ink.size(); ++k)
            for (const auto& p : s.ink[k])
                zinnia_character_add(c, k, p.x, p.y);
        std::vector<char32_t> candidates;
        if (zinnia_result_t* res = zinnia_recognizer_classify(r, c, 10)) {
            for (size_t i = 0; i < zinnia_result_size(res); ++i)
                if (auto cp = hwrdata::singleCodePoint(zinnia_result_value(res, i)))
                    candidates.push_back(*cp);
            zinnia_result_destroy(res);
        }
        out.score.add(candidates, s.expected);
        zinnia_character_destroy(c);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.secondsPerSample = samples.empty() ? 0 : seconds / static_cast<double>(samples.size());
    zinnia_recognizer_destroy(r);
    return out;
}

}  // namespace hwreval

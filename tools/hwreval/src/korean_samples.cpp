// Held-out Korean samples: the jamo writers under a seed of their own.
#include "hwreval/korean_samples.h"

#include <algorithm>

#include "hwrdata/hangul_source.h"
#include "hwrdata/hangul_syllables.h"

namespace hwreval {

std::vector<hwrdata::SourceChar> koreanSampleForms(const std::vector<char32_t>& syllables,
                                                   const std::vector<hwrdata::HangulLayout>& layouts,
                                                   int perSyllable, uint64_t seed) {
    std::vector<hwrdata::SourceChar> out;
    out.reserve(syllables.size() * static_cast<size_t>(std::max(perSyllable, 0)));
    for (char32_t s : syllables) {
        // Hashed, so that nearby seeds draw unrelated writers.
        hwrdata::SourceChar key;
        key.code = s;
        key.form = "jamo writer";
        hwrdata::Random r(hwrdata::writerSeed(seed ^ kKoreanSeedSalt, key, 0));
        for (int i = 0; i < perSyllable; ++i)
            out.push_back(hwrdata::writeHangulForm(s, layouts, r));
    }
    return out;
}

std::optional<std::vector<hwrdata::SourceChar>> koreanSampleForms(int perSyllable, uint64_t seed,
                                                                  std::string* error) {
    const auto syllables = hwrdata::ksx1001Syllables(error);
    const auto layouts = syllables ? hwrdata::measureDefaultLayouts(error) : std::nullopt;
    if (!layouts) return std::nullopt;
    return koreanSampleForms(*syllables, *layouts, perSyllable, seed);
}

}  // namespace hwreval

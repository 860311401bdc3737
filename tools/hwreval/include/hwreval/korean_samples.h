// Held-out Korean writing: the 2,350 KS X 1001 syllables, each sample in a form a jamo writer of its own
// composes (its own letter forms, its own blend of the fonts' layouts, hangul_source.h) and written by the
// held-out writers. The forms come from the same jamo stroke table and layouts as the data file's
// templates, so the figures measure the pipeline on that table, not real Korean handwriting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hwrdata/hangul_layout.h"
#include "hwrdata/source_char.h"

namespace hwreval {

// The type that asks for Hangul alone.
inline constexpr uint32_t kKoreanType = 0x800;
// Mixed into the run's seed for the jamo writers, apart from the held-out stroke writers' draws.
inline constexpr uint64_t kKoreanSeedSalt = 0x4A414D4Full;

// `perSyllable` held-out forms of each syllable of `syllables`, in order, drawn under `seed`.
std::vector<hwrdata::SourceChar> koreanSampleForms(const std::vector<char32_t>& syllables,
                                                   const std::vector<hwrdata::HangulLayout>& layouts,
                                                   int perSyllable, uint64_t seed);

// The same for the KS X 1001 syllables in the default fonts' layouts; nullopt and `error` when the
// converter or every font is missing.
std::optional<std::vector<hwrdata::SourceChar>> koreanSampleForms(int perSyllable, uint64_t seed,
                                                                  std::string* error);

}  // namespace hwreval

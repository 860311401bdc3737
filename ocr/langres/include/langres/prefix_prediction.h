// Prefix prediction: the listed words or phrases that begin with what has been written. The output is a
// list of entries (a 16-bit length L, then L units) ended by a length 0; producers return the bytes of the
// entries written, -1 for a prefix they reject, -2 when resources are missing.
#pragma once

#include <cstdint>

#include "langres/u16_string.h"

namespace langres {

// Completions longer than this are left out, so that every entry fits the 30 units a caller provides.
inline constexpr int kLongestCompletion = 29;

int OcrPrefixPrediction(std::uint32_t modeMask, const U16* prefix, U16* output, std::int16_t maxCount);
int PredictIndexWords(std::uint32_t modeMask, const U16* prefix, U16* output, std::int16_t maxCount);
int PredictWideWords(std::uint32_t modeMask, const U16* prefix, U16* output, std::int16_t maxCount);
int PredictCodePageWords(std::uint32_t modeMask, const U16* prefix, U16* output, std::int16_t maxCount);
int PredictPhrases(std::uint32_t modeMask, const U16* prefix, U16* output, std::int16_t maxCount);
bool IsUpperCodePage(int languageId, std::uint8_t byte);
bool IsLowerCodePage(int languageId, std::uint8_t byte);
std::uint8_t CodePageToUpper(int languageId, std::uint8_t byte);

}  // namespace langres

// RecogConfig: what an application asks of a recogniser: the character sets, the writing area, the number
// of candidates and the user's adaptation files. It checks nothing itself; the recogniser applies its
// defaults (0 means 800 wide, 600 high, 10 candidates) and the kernel rejects what is out of range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace recognizer {

class RecogConfig {
  public:
    bool usingMultiRecog = false;  // carried along; the recogniser does not read it
    bool Chinese = false;
    bool EnglishUpper = false;
    bool EnglishLower = false;
    bool JapaneseKatakana = false;
    bool JapaneseHiragana = false;
    bool Numerics = false;
    bool Symbols = false;
    bool Gestures = false;
    bool KoreaCommon = false;
    bool TurnOnBig5Only = false;
    bool TurnOnGBOnly = false;
    bool TurnOnHK = false;           // with Big5 only
    bool TurnOnFullUnicode = false;  // with GB only, or with both set switches
    bool UseHalfShape = false;

    std::int32_t ResolutionWidth = 0;
    std::int32_t ResolutionHeight = 0;
    std::int32_t CandidateNum = 0;

    std::optional<std::string> AIPath;
    std::optional<std::string> AIPath_Multi;
    std::optional<std::string> LearnStrPath;
    std::optional<std::string> UserSupplementPath;

    // The kernel's recognition type word (RecogTypeFlags) for these switches; never 0.
    std::uint32_t getType() const;
    // 1 for half-width results, else 0.
    std::uint32_t getShapeMode() const;
};

}  // namespace recognizer

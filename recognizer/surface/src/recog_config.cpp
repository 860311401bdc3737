// The type word and shape mode of a RecogConfig.
#include "qzrecognizer/recog_config.h"

namespace recognizer {

std::uint32_t RecogConfig::getType() const {
    std::uint32_t t = Chinese ? 0x7FF : 0x1FF;
    if (!EnglishLower) t ^= 0x1;
    if (!EnglishUpper) t ^= 0x2;
    if (!Numerics) t ^= 0x4;
    if (!Symbols) t ^= 0x78;
    if (!Gestures) t ^= 0x80;
    if (JapaneseHiragana) t |= 0x4000;
    if (JapaneseKatakana) t |= 0x8000;
    const std::uint32_t k = KoreaCommon ? (t | 0x800) : t;

    constexpr std::uint32_t kGB = 0x1000, kBig5 = 0x2000, kExtended = 0x40800;
    if (TurnOnBig5Only && TurnOnGBOnly) return (TurnOnHK || TurnOnFullUnicode) ? (t | kExtended) : k;
    if (TurnOnBig5Only) return TurnOnHK ? (k | kBig5 | kExtended) : (k | kBig5);
    if (TurnOnGBOnly) return TurnOnFullUnicode ? (k | kGB | kExtended) : (k | kGB);
    return k;
}

std::uint32_t RecogConfig::getShapeMode() const {
    return UseHalfShape ? 1 : 0;
}

}  // namespace recognizer

// QZPhraseInfo: a recognised phrase (or character) with its rectangle in image pixels, top-left origin.
#pragma once

#include <optional>
#include <string>

#include "platform/geometry.h"
#include "platform/value.h"

namespace ocrfront {

// A rectangle as the platform writes one: "{{x, y}, {w, h}}".
std::string stringFromRect(const platform::Rect& r);

struct QZPhraseInfo {
    std::optional<std::string> phraseString;
    platform::Rect phraseRect;

    QZPhraseInfo() = default;
    QZPhraseInfo(std::optional<std::string> s, platform::Rect r)
        : phraseString(std::move(s)), phraseRect(r) {}

    // { "phraseString": text (left out when none), "phraseRect": "{{x, y}, {w, h}}" }.
    platform::Dictionary serialize() const;
    static std::optional<QZPhraseInfo> initWithSerialization(const platform::Dictionary* plist);
    // Equal rectangles and equal strings; a phrase without a string equals none.
    bool isEqualToQZPhraseInfo(const QZPhraseInfo* other) const;
    std::string description() const;
};

}  // namespace ocrfront

// QZPhraseInfo: a recognised phrase (or character) with its rectangle in image pixels, top-left origin.
#pragma once

#include <optional>
#include <string>

#include "platform/geometry.h"
#include "platform/value.h"

namespace ocrfront {

// A rectangle as the platform writes one: "{{x, y}, {w, h}}".
std::string stringFromRect(const platform::Rect& r);

// Objects that write themselves as a property-list dictionary (and are made again from one).
class QZSerializePListProtocol {
  public:
    virtual ~QZSerializePListProtocol() = default;
    virtual platform::Dictionary serialize() const = 0;
};

struct QZPhraseInfo : QZSerializePListProtocol {
    std::optional<std::string> phraseString;
    platform::Rect phraseRect;

    QZPhraseInfo() = default;
    QZPhraseInfo(std::optional<std::string> s, platform::Rect r)
        : phraseString(std::move(s)), phraseRect(r) {}

    // { "phraseString": text (left out when none), "phraseRect": "{{x, y}, {w, h}}" }.
    platform::Dictionary serialize() const override;
    static std::optional<QZPhraseInfo> initWithSerialization(const platform::Dictionary* plist);
    // Equal rectangles and equal strings; a phrase without a string equals none.
    bool isEqualToQZPhraseInfo(const QZPhraseInfo* other) const;
    // The same object, or an equal phrase info.
    bool isEqual(const QZPhraseInfo* other) const { return other == this || isEqualToQZPhraseInfo(other); }
    std::string description() const;
    std::string debugDescription() const { return description(); }
};

}  // namespace ocrfront

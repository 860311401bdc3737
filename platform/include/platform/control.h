// Control: a view with a value, a font and an action that the user (or a test) triggers.
#pragma once

#include <functional>
#include <string>

#include "platform/color.h"
#include "platform/graphics_context.h"
#include "platform/view.h"

namespace platform {

class Control : public View {
  public:
    using Action = std::function<void(Control& sender)>;
    using View::View;

    void setAction(Action action) { action_ = std::move(action); }
    bool hasAction() const { return static_cast<bool>(action_); }
    // Calls the action; answers whether there was one.
    bool sendAction();

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) {
        enabled_ = enabled;
        display();
    }
    const std::string& stringValue() const { return stringValue_; }
    virtual void setStringValue(std::string value) {
        stringValue_ = std::move(value);
        display();
    }
    const Font& font() const { return font_; }
    void setFont(Font font) { font_ = std::move(font); }
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment a) { alignment_ = a; }
    Color textColor() const { return textColor_; }
    void setTextColor(Color c) { textColor_ = c; }
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }

  private:
    Action action_;
    bool enabled_ = true;
    std::string stringValue_;
    Font font_;
    TextAlignment alignment_ = TextAlignment::Left;
    Color textColor_ = Color::black();
    long tag_ = 0;
};

}  // namespace platform

// Button: push buttons, check boxes and image buttons. A button's state is 0 (off) or 1 (on); check boxes and
// toggling kinds flip it when clicked, before the action runs.
#pragma once

#include <optional>

#include "platform/control.h"

namespace platform {

inline constexpr int kControlStateOff = 0;
inline constexpr int kControlStateOn = 1;

enum class ButtonType : int {
    MomentaryLight = 0,
    PushOnPushOff = 1,
    Toggle = 2,
    Switch = 3,  // check box
    Radio = 4,
    MomentaryChange = 5,
    OnOff = 6,
    MomentaryPushIn = 7,
};

// Where a button's image stands beside its title.
enum class ImagePosition : int {
    NoImage = 0,
    ImageOnly = 1,
    Left = 2,
    Right = 3,
    Below = 4,
    Above = 5,
    Overlaps = 6,
};

// A title with its own font, colour and alignment.
struct AttributedTitle {
    std::string text;
    Font font;
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Center;
};

class Button : public Control {
  public:
    explicit Button(Rect frame = {}, std::string title = {});

    const std::string& title() const { return stringValue(); }
    void setTitle(std::string title);
    const std::optional<AttributedTitle>& attributedTitle() const { return attributedTitle_; }
    void setAttributedTitle(AttributedTitle title);
    // The title a momentary-change button shows while it is pressed.
    const std::optional<AttributedTitle>& attributedAlternateTitle() const {
        return attributedAlternateTitle_;
    }
    void setAttributedAlternateTitle(AttributedTitle title) { attributedAlternateTitle_ = std::move(title); }
    ImagePosition imagePosition() const { return imagePosition_; }
    void setImagePosition(ImagePosition p) {
        imagePosition_ = p;
        display();
    }
    // The size that shows the title (and the image beside it) whole; the origin stays.
    void sizeToFit();

    ImagePtr image() const { return image_; }
    void setImage(ImagePtr image) {
        image_ = std::move(image);
        display();
    }
    ImagePtr alternateImage() const { return alternateImage_; }
    void setAlternateImage(ImagePtr image) {
        alternateImage_ = std::move(image);
        display();
    }
    int state() const { return state_; }
    void setState(int state) {
        state_ = state;
        display();
    }
    ButtonType buttonType() const { return type_; }
    void setButtonType(ButtonType type) { type_ = type; }
    int bezelStyle() const { return bezelStyle_; }
    void setBezelStyle(int style) { bezelStyle_ = style; }
    bool isBordered() const { return bordered_; }
    void setBordered(bool bordered) { bordered_ = bordered; }

    // A click by the user: nothing when disabled or hidden; toggling kinds flip the state; then the action.
    // Answers whether the click was taken.
    virtual bool performClick();

    // The key that presses the button in its window: "\r" for the default button (Return, drawn as the
    // default), "\x1b" for the one Escape presses; empty for none.
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(std::string key) {
        keyEquivalent_ = std::move(key);
        display();
    }
    // A shown, enabled button takes the focus; Space and Return press the focused button.
    bool acceptsFirstResponder() const override;
    bool keyDown(const KeyPress& key) override;
    // Normal drawing: bezel when bordered, image (the alternate one while on), then the title; the focus
    // ring while the button has the focus and its window shows focus rings.
    void draw(GraphicsContext& g) override;

  private:
    std::optional<AttributedTitle> attributedTitle_;
    std::optional<AttributedTitle> attributedAlternateTitle_;
    ImagePosition imagePosition_ = ImagePosition::Overlaps;
    ImagePtr image_;
    ImagePtr alternateImage_;
    int state_ = kControlStateOff;
    ButtonType type_ = ButtonType::MomentaryPushIn;
    int bezelStyle_ = 1;
    std::string keyEquivalent_;
    bool bordered_ = true;
};

}  // namespace platform

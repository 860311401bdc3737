// Controls of the window model: actions, buttons, text fields and text views.
#include "platform/control.h"
#include "platform/button.h"
#include "platform/text_field.h"

#include <algorithm>
#include <cmath>

#include "platform/text_layout.h"

namespace platform {

namespace {

constexpr double kDisabledImageOpacity = 0.35;
const Color kSelectionColor = Color::rgb(0.70, 0.84, 1.0);

Color dimmed(Color c, bool enabled) {
    if (!enabled) c.alpha *= 0.5;
    return c;
}

// The image centred in `area` at its own size, shrunk to fit when larger.
Rect centredImageRect(const Image& image, Rect area) {
    Size s = image.size();
    if (s.width <= 0 || s.height <= 0) return {};
    double scale = std::min({1.0, area.width() / s.width, area.height() / s.height});
    Size d{s.width * scale, s.height * scale};
    return {area.minX() + (area.width() - d.width) / 2, area.minY() + (area.height() - d.height) / 2, d.width,
            d.height};
}

// The band behind a selected text of one line, placed as drawText places the text in `area`.
void drawSelectionBehind(GraphicsContext& g, const std::string& text, Rect area, const Font& font,
                         TextAlignment alignment) {
    if (text.empty()) return;
    Size s = GraphicsContext::measureText(text, font);
    double w = std::min(s.width, area.width()), h = std::min(s.height + 2, area.height());
    double x = alignment == TextAlignment::Center  ? area.minX() + (area.width() - w) / 2
               : alignment == TextAlignment::Right ? area.maxX() - w
                                                   : area.minX();
    g.fillRect({x, area.minY() + (area.height() - h) / 2, w, h}, kSelectionColor);
}

}  // namespace

bool Control::sendAction() {
    if (!action_) return false;
    Action a = action_;  // the action may replace itself
    a(*this);
    return true;
}

Button::Button(Rect frame, std::string title) : Control(frame) {
    setAlignment(TextAlignment::Center);
    setStringValue(std::move(title));
}

void Button::setTitle(std::string title) {
    if (attributedTitle_) attributedTitle_->text = title;
    setStringValue(std::move(title));
}

void Button::setAttributedTitle(AttributedTitle title) {
    setStringValue(title.text);
    attributedTitle_ = std::move(title);
}

bool Button::performClick() {
    if (!isEnabled() || isHidden()) return false;
    switch (type_) {
        case ButtonType::PushOnPushOff:
        case ButtonType::Toggle:
        case ButtonType::Switch:
        case ButtonType::OnOff:
            setState(state_ == kControlStateOn ? kControlStateOff : kControlStateOn);
            break;
        case ButtonType::Radio:
            setState(kControlStateOn);
            break;
        default:
            break;
    }
    sendAction();
    return true;
}

void Button::draw(GraphicsContext& g) {
    Rect b = bounds();
    if (type_ == ButtonType::Switch || type_ == ButtonType::Radio) {
        double box = std::min(14.0, b.height());
        Rect boxRect{b.minX() + 1, b.minY() + (b.height() - box) / 2, box, box};
        g.fillRect(boxRect, Color::white());
        g.strokeRect(boxRect, Color::rgb(0.45, 0.45, 0.45), 1);
        if (state_ == kControlStateOn) {
            Rect inner{boxRect.minX() + 3, boxRect.minY() + 3, box - 6, box - 6};
            g.fillRect(inner, dimmed(Color::rgb(0.2, 0.2, 0.2), isEnabled()));
        }
        Rect textRect{b.minX() + box + 6, b.minY(), std::max(0.0, b.width() - box - 6), b.height()};
        g.drawText(title(), textRect, font(), dimmed(textColor(), isEnabled()), TextAlignment::Left);
        return;
    }
    if (bordered_) {
        Rect bezel{b.minX() + 0.5, b.minY() + 0.5, b.width() - 1, b.height() - 1};
        // A toggling button that is on shows it pushed in.
        bool pushedIn =
            state_ == kControlStateOn &&
            (type_ == ButtonType::PushOnPushOff || type_ == ButtonType::Toggle || type_ == ButtonType::OnOff);
        g.fillRect(bezel, pushedIn ? Color::rgb(0.80, 0.87, 0.97) : Color::rgb(0.98, 0.98, 0.98));
        g.strokeRect(bezel, Color::rgb(0.62, 0.62, 0.62), 1);
    }
    ImagePtr shown = (state_ == kControlStateOn && alternateImage_) ? alternateImage_ : image_;
    // A disabled button's picture is faded, as its title is.
    const double imageOpacity = isEnabled() ? 1.0 : kDisabledImageOpacity;
    Rect titleRect = b;
    if (shown && imagePosition_ != ImagePosition::NoImage) {
        if (imagePosition_ == ImagePosition::Left || imagePosition_ == ImagePosition::Right) {
            // The image at its own size at one end, the title in the rest.
            Size s = shown->size();
            double w = std::min(s.width, b.width()), h = std::min(s.height, b.height());
            double x = imagePosition_ == ImagePosition::Left ? b.minX() : b.maxX() - w;
            g.drawImage(*shown, {x, b.minY() + (b.height() - h) / 2, w, h}, CompositingOperation::SourceOver,
                        imageOpacity);
            titleRect = imagePosition_ == ImagePosition::Left
                            ? Rect{b.minX() + w + 3, b.minY(), std::max(0.0, b.width() - w - 3), b.height()}
                            : Rect{b.minX(), b.minY(), std::max(0.0, b.width() - w - 3), b.height()};
        } else {
            g.drawImage(*shown, centredImageRect(*shown, b), CompositingOperation::SourceOver, imageOpacity);
        }
    }
    if (imagePosition_ == ImagePosition::ImageOnly) return;
    if (attributedTitle_) {
        g.drawText(attributedTitle_->text, titleRect, attributedTitle_->font,
                   dimmed(attributedTitle_->color, isEnabled()), attributedTitle_->alignment);
    } else {
        g.drawText(title(), titleRect, font(), dimmed(textColor(), isEnabled()), alignment());
    }
}

void Button::sizeToFit() {
    const Font& f = attributedTitle_ ? attributedTitle_->font : font();
    Size text = title().empty() ? Size{} : GraphicsContext::measureText(title(), f);
    Size image = image_ && imagePosition_ != ImagePosition::NoImage ? image_->size() : Size{};
    bool beside = imagePosition_ == ImagePosition::Left || imagePosition_ == ImagePosition::Right;
    double width =
        beside ? image.width + (text.width > 0 ? 3 + text.width : 0) : std::max(image.width, text.width);
    double height = std::max(image.height, text.height + 2);
    if (bordered_) width += 12;
    setFrameSize({std::ceil(width + 4), std::ceil(height)});
}

TextField::TextField(Rect frame, std::string text) : Control(frame) {
    setStringValue(std::move(text));
}

std::shared_ptr<TextField> TextField::label(Rect frame, std::string text) {
    auto field = std::make_shared<TextField>(frame, std::move(text));
    field->setEditable(false);
    field->setBezeled(false);
    field->setDrawsBackground(false);
    return field;
}

bool TextField::userEdit(std::string text) {
    if (!editable_ || !isEnabled() || isHidden()) return false;
    setStringValue(std::move(text));
    if (textDidChange_) textDidChange_(*this);
    return true;
}

Size TextField::cellSizeForBounds(Rect rect) const {
    double lineHeight = GraphicsContext::measureText("Ag", font()).height;
    if (!wrapsByCharacter_)
        return {GraphicsContext::measureText(stringValue(), font()).width + 2 * kTextMargin, lineHeight};
    auto lines = wrapTextByCharacter(stringValue(), font(), rect.width() - 2 * kTextMargin);
    return {rect.width(), static_cast<double>(std::max<std::size_t>(1, lines.size())) * lineHeight};
}

void TextField::draw(GraphicsContext& g) {
    Rect b = bounds();
    if (drawsBackground_) g.fillRect(b, Color::white());
    if (bezeled_)
        g.strokeRect({b.minX() + 0.5, b.minY() + 0.5, b.width() - 1, b.height() - 1},
                     Color::rgb(0.6, 0.6, 0.6), 1);
    if (wrapsByCharacter_) {
        double width = std::max(0.0, b.width() - 2 * kTextMargin);
        double lineHeight = GraphicsContext::measureText("Ag", font()).height;
        auto lines = wrapTextByCharacter(stringValue(), font(), width);
        std::size_t visible = std::max<std::size_t>(
            1, static_cast<std::size_t>(std::floor(b.height() / std::max(1.0, lineHeight))));
        if (lines.size() > visible) {
            if (truncatesLastVisibleLine_)
                lines[visible - 1] = truncateTail(lines[visible - 1] + lines[visible], font(), width);
            lines.resize(visible);
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            double top = b.minY() + static_cast<double>(i) * lineHeight;
            Rect line = g.isFlipped() ? Rect{b.minX() + kTextMargin, top, width, lineHeight}
                                      : Rect{b.minX() + kTextMargin, b.maxY() - (top - b.minY()) - lineHeight,
                                             width, lineHeight};
            g.drawText(lines[i], line, font(), dimmed(textColor(), isEnabled()), alignment());
        }
        return;
    }
    Rect text{b.minX() + 3, b.minY(), std::max(0.0, b.width() - 6), b.height()};
    if (isAllSelected()) drawSelectionBehind(g, stringValue(), text, font(), alignment());
    g.drawText(stringValue(), text, font(), dimmed(textColor(), isEnabled()), alignment());
}

bool TextView::userEdit(std::string text) {
    if (!editable_ || isHidden()) return false;
    setString(std::move(text));
    if (textDidChange_) {
        auto handler = textDidChange_;
        handler(*this);
    }
    return true;
}

void TextView::draw(GraphicsContext& g) {
    Rect b = bounds();
    if (editable_) {
        g.fillRect(b, Color::white());
        g.strokeRect({b.minX() + 0.5, b.minY() + 0.5, b.width() - 1, b.height() - 1},
                     Color::rgb(0.6, 0.6, 0.6), 1);
    }
    // Several lines start at the top; a single line is drawn in a band of its own height there.
    Rect text{b.minX() + 4, b.minY(), std::max(0.0, b.width() - 8), b.height()};
    if (text_.find('\n') == std::string::npos) {
        double h = GraphicsContext::measureText(text_, font_).height + 8;
        text = isFlipped() ? Rect{text.minX(), b.minY(), text.width(), h}
                           : Rect{text.minX(), b.maxY() - h, text.width(), h};
        if (isAllSelected()) drawSelectionBehind(g, text_, text, font_, TextAlignment::Left);
    } else if (isAllSelected()) {
        g.fillRect(text, kSelectionColor);
    }
    g.drawText(text_, text, font_, textColor_, TextAlignment::Left);
}

}  // namespace platform

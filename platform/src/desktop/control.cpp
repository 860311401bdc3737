// Controls of the window model: actions, buttons, text fields and text views.
#include "platform/control.h"
#include "platform/button.h"
#include "platform/text_field.h"

#include <algorithm>
#include <cmath>

#include "platform/text_layout.h"
#include "platform/window.h"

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
    // The focus ring goes over whatever the button draws, once the focus was moved with the keyboard.
    struct FocusRing {
        Button& button;
        GraphicsContext& g;
        ~FocusRing() {
            Window* w = button.window();
            if (!w || !w->showsFocusRing() || !button.isFirstResponder()) return;
            Rect r = button.bounds();
            g.strokeRect({r.minX() + 1, r.minY() + 1, r.width() - 2, r.height() - 2},
                         Color::rgb(0.21, 0.52, 0.89), 2);
        }
    } ring{*this, g};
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
        // The default button (the one Return presses) has a blue edge.
        const bool isDefault = keyEquivalent_ == "\r" && isEnabled();
        g.strokeRect(bezel, isDefault ? Color::rgb(0.21, 0.52, 0.89) : Color::rgb(0.62, 0.62, 0.62), 1);
    }
    // A button shows its alternate image while on, except a push-on-push-off one, which shows its state by
    // looking pushed in (its program swaps the images itself when the state should change the picture).
    const bool alternateWhileOn = type_ != ButtonType::PushOnPushOff;
    ImagePtr shown =
        (state_ == kControlStateOn && alternateImage_ && alternateWhileOn) ? alternateImage_ : image_;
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

bool Button::acceptsFirstResponder() const {
    return isEnabled() && !isHidden();
}

bool Button::keyDown(const KeyPress& key) {
    // Space and Return press the focused button, as the desktop's own buttons take them.
    const bool space = key.key == Key::Text && key.text == " ";
    if ((!space && key.key != Key::Return) || key.modifiers != kNoKeyModifier) return false;
    return performClick();
}

bool TextInputClient::performEdit(const std::function<bool(EditableText&)>& edit) {
    if (!acceptsEdits()) return false;
    EditableText& e = editableText();
    const std::string before = e.text(), marked = e.markedText();
    const std::size_t caret = e.caret(), anchor = e.anchor();
    edit(e);
    if (e.text() != before) {
        textDidChangeByEditing();
        return true;
    }
    if (e.caret() != caret || e.anchor() != anchor || e.markedText() != marked) selectionDidChange();
    return false;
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

void TextField::setStringValue(std::string value) {
    editing_.setText(value);
    scroll_ = 0;
    Control::setStringValue(std::move(value));
}

bool TextField::acceptsEdits() const {
    return editable_ && isEnabled() && !isHidden();
}

bool TextField::userEdit(std::string text) {
    if (!acceptsEdits()) return false;
    if (text != editing_.text()) {
        editing_.selectAll();
        editing_.insert(text);
    }
    Control::setStringValue(editing_.text());
    if (textDidChange_) textDidChange_(*this);
    return true;
}

void TextField::textDidChangeByEditing() {
    Control::setStringValue(editing_.text());
    if (textDidChange_) {
        auto handler = textDidChange_;
        handler(*this);
    }
}

void TextField::setAllSelected(bool selected) {
    editing_.setAllSelected(selected);
    display();
}

bool TextField::resignFirstResponder() {
    // A composition the input method had not committed goes with the focus.
    editing_.setMarkedText({}, 0);
    display();
    return true;
}

Size TextField::cellSizeForBounds(Rect rect) const {
    double lineHeight = GraphicsContext::measureText("Ag", font()).height;
    if (!wrapsByCharacter_)
        return {GraphicsContext::measureText(stringValue(), font()).width + 2 * kTextMargin, lineHeight};
    auto lines = wrapTextByCharacter(stringValue(), font(), rect.width() - 2 * kTextMargin);
    return {rect.width(), static_cast<double>(std::max<std::size_t>(1, lines.size())) * lineHeight};
}

Rect TextField::textRect() const {
    Rect b = bounds();
    return {b.minX() + kTextInset, b.minY(), std::max(0.0, b.width() - 2 * kTextInset), b.height()};
}

double TextField::offsetX(std::size_t at) const {
    if (at == 0) return 0;
    return GraphicsContext::measureText(editing_.displayText().substr(0, at), font()).width;
}

double TextField::textOriginX() const {
    const std::string shown = editing_.displayText();
    const double textWidth = offsetX(shown.size()), width = textRect().width();
    if (textWidth <= width || !isFirstResponder()) {
        scroll_ = 0;
        if (textWidth > width) return 0;
        switch (alignment()) {
            case TextAlignment::Center:
                return (width - textWidth) / 2;
            case TextAlignment::Right:
                return width - textWidth;
            case TextAlignment::Left:
                break;
        }
        return 0;
    }
    // A focused field scrolls as little as keeps its caret inside, and never shows space past the text's end.
    const double caretX = offsetX(editing_.displayCaret());
    if (caretX - scroll_ < 0) scroll_ = caretX;
    if (caretX - scroll_ > width - 1) scroll_ = caretX - width + 1;
    scroll_ = std::clamp(scroll_, 0.0, textWidth - width + 1);
    return -scroll_;
}

std::size_t TextField::positionAt(Point local, bool nearest) const {
    const double x = local.x - textRect().minX() - textOriginX();
    std::size_t best = 0;
    double bestDistance = 1e300;
    for (std::size_t at : editing_.cursorPositions()) {
        const double px = offsetX(at);
        if (nearest) {
            if (std::fabs(px - x) < bestDistance) {
                bestDistance = std::fabs(px - x);
                best = at;
            }
        } else if (px <= x || at == 0) {
            best = at;
        }
    }
    return best;
}

Rect TextField::caretRect() const {
    Rect b = bounds();
    const double lineHeight = std::min(b.height(), GraphicsContext::measureText("Ag", font()).height);
    const double x = textRect().minX() + textOriginX() + offsetX(editing_.displayCaret());
    return {std::floor(x), b.minY() + (b.height() - lineHeight) / 2, 1, lineHeight};
}

namespace {

const Color kFocusRingColor = Color::rgb(0.21, 0.52, 0.89);

// The band of a text line between two x positions, `top` and `height` as the caret's.
void fillBand(GraphicsContext& g, double from, double to, Rect line, Color color) {
    if (to > from) g.fillRect({from, line.minY(), to - from, line.height()}, color);
}

// The underline of the input method's composition along the bottom of the line's band.
void underline(GraphicsContext& g, double from, double to, Rect line, Color color) {
    if (to <= from) return;
    const double y = g.isFlipped() ? line.maxY() - 1 : line.minY();
    g.fillRect({from, y, to - from, 1}, color);
}

void drawFocusRing(GraphicsContext& g, Rect b) {
    g.strokeRect({b.minX() + 1, b.minY() + 1, b.width() - 2, b.height() - 2}, kFocusRingColor, 2);
}

}  // namespace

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
    const bool focused = isFirstResponder() && acceptsEdits();
    const Rect area = textRect();
    const std::string shown = editing_.displayText();
    const double origin = area.minX() + textOriginX();
    const Rect caret = caretRect();
    const Rect band{area.minX(), caret.minY(), area.width(), caret.height()};
    g.saveState();
    g.clipToRect(area);
    if (editing_.hasSelection() && !editing_.hasMarkedText())
        fillBand(g, origin + offsetX(editing_.selectionStart()), origin + offsetX(editing_.selectionEnd()),
                 {band.minX(), band.minY() - 1, band.width(), band.height() + 2}, kSelectionColor);
    g.drawText(shown, {origin, b.minY(), offsetX(shown.size()) + 4, b.height()}, font(),
               dimmed(textColor(), isEnabled()), TextAlignment::Left);
    if (editing_.hasMarkedText())
        underline(g, origin + offsetX(editing_.displayMarkedStart()),
                  origin + offsetX(editing_.displayMarkedEnd()), band, textColor());
    if (focused) g.fillRect(caret, textColor());
    g.restoreState();
    if (focused && bezeled_) drawFocusRing(g, b);
}

bool TextView::userEdit(std::string text) {
    if (!acceptsEdits()) return false;
    if (text != editing_.text()) {
        editing_.selectAll();
        editing_.insert(text);
    }
    display();
    if (textDidChange_) {
        auto handler = textDidChange_;
        handler(*this);
    }
    return true;
}

void TextView::textDidChangeByEditing() {
    display();
    if (textDidChange_) {
        auto handler = textDidChange_;
        handler(*this);
    }
}

void TextView::setAllSelected(bool selected) {
    editing_.setAllSelected(selected);
    display();
}

namespace {

// The space above the first line of a text view.
constexpr double kTextViewTopInset = 2;

}  // namespace

const std::vector<TextView::Line>& TextView::lines() const {
    const std::string shown = editing_.displayText();
    const double width = std::max(1.0, bounds().width() - 2 * kTextInset);
    if (shown != linesText_ || width != linesWidth_ || !(font_ == linesFont_)) {
        lines_.clear();
        for (auto [start, end] : wrapTextByWord(shown, font_, width))
            lines_.push_back({start, end});
        linesText_ = shown;
        linesWidth_ = width;
        linesFont_ = font_;
    }
    return lines_;
}

std::size_t TextView::lineIndexOf(std::size_t at) const {
    const auto& all = lines();
    std::size_t i = 0;
    while (i + 1 < all.size() && all[i + 1].start <= at)
        ++i;
    return i;
}

double TextView::lineHeight() const {
    return GraphicsContext::measureText("Ag", font_).height;
}

double TextView::heightForText() const {
    return std::ceil(2 * kTextViewTopInset + static_cast<double>(lines().size()) * lineHeight());
}

double TextView::lineTop(std::size_t i) const {
    return kTextViewTopInset + static_cast<double>(i) * lineHeight() - scroll_;
}

double TextView::xOf(const Line& line, std::size_t at) const {
    at = std::clamp(at, line.start, line.end);
    if (at == line.start) return 0;
    return GraphicsContext::measureText(linesText_.substr(line.start, at - line.start), font_).width;
}

std::size_t TextView::positionInLine(const Line& line, double x, bool nearest) const {
    std::size_t best = line.start;
    double bestDistance = 1e300;
    // The end of a line that wraps is the next line's start: the caret there shows on the next line.
    const bool wraps = line.end < linesText_.size() && linesText_[line.end] != '\n';
    for (std::size_t at : editing_.cursorPositions()) {
        if (at < line.start || at > line.end || (wraps && at == line.end)) continue;
        const double px = xOf(line, at);
        if (nearest) {
            if (std::fabs(px - x) < bestDistance) {
                bestDistance = std::fabs(px - x);
                best = at;
            }
        } else if (px <= x) {
            best = at;
        }
    }
    return best;
}

Point TextView::fromView(Point local) const {
    Rect b = bounds();
    return {local.x - b.minX() - kTextInset, isFlipped() ? local.y - b.minY() : b.maxY() - local.y};
}

std::size_t TextView::positionAt(Point local, bool nearest) const {
    const Point p = fromView(local);
    const auto& all = lines();
    double row = std::floor((p.y - lineTop(0)) / std::max(1.0, lineHeight()));
    std::size_t i = static_cast<std::size_t>(std::clamp(row, 0.0, static_cast<double>(all.size() - 1)));
    if (row >= static_cast<double>(all.size())) return editing_.text().size();
    return positionInLine(all[i], p.x, nearest);
}

Rect TextView::caretRect() const {
    const std::size_t at = editing_.displayCaret();
    const std::size_t i = lineIndexOf(at);
    const double x = bounds().minX() + kTextInset + xOf(lines()[i], at);
    const double top = lineTop(i), h = lineHeight();
    Rect b = bounds();
    return {std::floor(x), isFlipped() ? b.minY() + top : b.maxY() - top - h, 1, h};
}

std::pair<std::size_t, std::size_t> TextView::lineAt(std::size_t at) const {
    const Line& line = lines()[lineIndexOf(at)];
    // A line that wraps ends before its last character, since its very end shows on the next line.
    const bool wraps = line.end < linesText_.size() && linesText_[line.end] != '\n';
    return {line.start,
            wraps ? editing_.positionFrom(line.end, EditableText::Unit::Character, -1) : line.end};
}

std::size_t TextView::positionOnNextLine(std::size_t at, int direction) const {
    const auto& all = lines();
    const std::size_t i = lineIndexOf(at);
    if (direction < 0 && i == 0) return 0;
    if (direction > 0 && i + 1 >= all.size()) return editing_.text().size();
    const double x = xOf(all[i], at);
    return positionInLine(all[direction < 0 ? i - 1 : i + 1], x, true);
}

void TextView::draw(GraphicsContext& g) {
    Rect b = bounds();
    const bool focused = isFirstResponder() && acceptsEdits();
    if (editable_) {
        g.fillRect(b, Color::white());
        g.strokeRect({b.minX() + 0.5, b.minY() + 0.5, b.width() - 1, b.height() - 1},
                     Color::rgb(0.6, 0.6, 0.6), 1);
    }
    const auto& all = lines();
    const double h = lineHeight();
    if (focused) {
        // A focused view scrolls so that the caret's line shows.
        const double top = kTextViewTopInset + static_cast<double>(lineIndexOf(editing_.displayCaret())) * h;
        if (top - scroll_ < 0) scroll_ = top - kTextViewTopInset;
        if (top + h - scroll_ > b.height()) scroll_ = top + h - b.height();
        scroll_ = std::max(0.0, scroll_);
    } else {
        scroll_ = 0;
    }
    const double left = b.minX() + kTextInset, width = std::max(0.0, b.width() - 2 * kTextInset);
    const bool selected = editing_.hasSelection() && !editing_.hasMarkedText();
    g.saveState();
    g.clipToRect(b);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const double top = lineTop(i);
        if (top + h < 0 || top > b.height()) continue;
        const Rect line{left, isFlipped() ? b.minY() + top : b.maxY() - top - h, width, h};
        const Line& l = all[i];
        if (selected && editing_.selectionStart() <= l.end && editing_.selectionEnd() >= l.start) {
            double from = left + xOf(l, editing_.selectionStart());
            double to = left + xOf(l, editing_.selectionEnd());
            if (editing_.selectionEnd() > l.end) to += 4;  // the line's break is selected too
            fillBand(g, from, to, line, kSelectionColor);
        }
        g.drawText(linesText_.substr(l.start, l.end - l.start), {left, line.minY(), width + 4, h}, font_,
                   textColor_, TextAlignment::Left);
        if (editing_.hasMarkedText() && editing_.displayMarkedStart() <= l.end &&
            editing_.displayMarkedEnd() >= l.start)
            underline(g, left + xOf(l, editing_.displayMarkedStart()),
                      left + xOf(l, editing_.displayMarkedEnd()), line, textColor_);
    }
    if (focused) g.fillRect(caretRect(), textColor_);
    g.restoreState();
    if (focused) drawFocusRing(g, b);
}

}  // namespace platform

// Radio matrix, pop-up button and progress indicator of the calendar windows.
#include "calendar/controls.h"

#include "platform/graphics_context.h"
#include "platform/localization.h"

namespace calendar {

using platform::Rect;

RadioMatrix::RadioMatrix(Rect frame, const std::vector<std::string>& titles, bool horizontal)
    : Control(frame) {
    double n = static_cast<double>(titles.size());
    for (std::size_t i = 0; i < titles.size(); ++i) {
        double k = static_cast<double>(i);
        Rect cellFrame = horizontal
                             ? Rect{{frame.size.width / n * k, 0}, {frame.size.width / n, frame.size.height}}
                             : Rect{{0, frame.size.height - frame.size.height / n * (k + 1)},
                                    {frame.size.width, frame.size.height / n}};
        auto cell = std::make_shared<platform::Button>(cellFrame, titles[i]);
        cell->setButtonType(platform::ButtonType::Radio);
        cell->setAlignment(platform::TextAlignment::Left);
        long row = static_cast<long>(i);
        cell->setAction([this, row](platform::Control&) { userSelect(row); });
        addSubview(cell);
        cells_.push_back(cell);
    }
    selectCellAtRow(0);
}

void RadioMatrix::selectCellAtRow(long row) {
    if (row < 0 || row >= cellCount()) return;
    selected_ = row;
    for (long i = 0; i < cellCount(); ++i)
        cells_[static_cast<std::size_t>(i)]->setState(i == row ? platform::kControlStateOn
                                                               : platform::kControlStateOff);
}

void RadioMatrix::userSelect(long i) {
    if (!isEnabled() || i < 0 || i >= cellCount()) return;
    selectCellAtRow(i);
    sendAction();
}

void RadioMatrix::setEnabledCells(bool enabled) {
    setEnabled(enabled);
    for (auto& c : cells_)
        c->setEnabled(enabled);
}

PopUpButton::PopUpButton(Rect frame) : Control(frame) {}

void PopUpButton::addItemWithTitle(std::string title) {
    items_.push_back(std::move(title));
    if (selected_ < 0) selected_ = 0;
    setNeedsDisplay();
}

std::string PopUpButton::titleOfSelectedItem() const {
    return selected_ >= 0 && selected_ < static_cast<long>(items_.size())
               ? items_[static_cast<std::size_t>(selected_)]
               : std::string();
}

void PopUpButton::selectItemAtIndex(long i) {
    selected_ = i >= 0 && i < static_cast<long>(items_.size()) ? i : -1;
    setNeedsDisplay();
}

void PopUpButton::userSelect(long i) {
    if (!isEnabled() || isHidden()) return;
    selectItemAtIndex(i);
    sendAction();
}

bool PopUpButton::mouseDown(const platform::MouseEvent&) {
    if (!isEnabled() || items_.empty()) return false;
    menu_ = platform::Menu::make();
    std::weak_ptr<platform::View> self = weak_from_this();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        platform::MenuItemPtr item = platform::MenuItem::make(items_[i]);
        item->setState(static_cast<long>(i) == selected_ ? platform::kControlStateOn
                                                         : platform::kControlStateOff);
        item->setAction([self, i](platform::MenuItem&) {
            if (auto view = self.lock()) static_cast<PopUpButton&>(*view).userSelect(static_cast<long>(i));
        });
        menu_->addItem(item);
    }
    // Below the button, as the desktop's own pop-up buttons open.
    menu_->popUp(this, {0, isFlipped() ? frame().height() : 0});
    return true;
}

void PopUpButton::draw(platform::GraphicsContext& g) {
    Rect b = bounds();
    g.fillRect(b, platform::Color::white());
    g.strokeRect(b, platform::Color::rgb(0.6, 0.6, 0.6), 1);
    platform::Color text = isEnabled() ? platform::Color::black() : platform::Color::rgb(0.55, 0.55, 0.55);
    g.drawText(titleOfSelectedItem(),
               {{b.origin.x + 6, b.origin.y + 2}, {b.size.width - 24, b.size.height - 4}}, font(), text,
               platform::TextAlignment::Left);
    g.drawText("\u25BE", {{b.origin.x + b.size.width - 16, b.origin.y + 2}, {12, b.size.height - 4}}, font(),
               text, platform::TextAlignment::Center);
}

std::shared_ptr<platform::TextField> makeCaption(Rect frame, const char* english,
                                                 platform::TextAlignment alignment) {
    auto label = platform::TextField::label(frame, platform::localizedString(english));
    label->setBezeled(false);
    label->setDrawsBackground(false);
    label->setEditable(false);
    label->setAlignment(alignment);
    return label;
}

void ProgressIndicator::draw(platform::GraphicsContext& g) {
    if (!animating_) return;
    Rect b = bounds();
    double r = std::min(b.size.width, b.size.height) / 2;
    g.strokeRect({{b.origin.x + b.size.width / 2 - r + 2, b.origin.y + b.size.height / 2 - r + 2},
                  {2 * r - 4, 2 * r - 4}},
                 platform::Color::rgb(0.4, 0.4, 0.4), 2);
}

}  // namespace calendar

// Pop-up and pull-down buttons of the window model.
#include "platform/pop_up_button.h"

#include <algorithm>

#include "platform/graphics_context.h"

namespace platform {

PopUpButton::PopUpButton(Rect frame, bool pullsDown)
    : Button(frame), pullsDown_(pullsDown), menu_(Menu::make()) {
    setAlignment(TextAlignment::Left);
}

void PopUpButton::setMenu(MenuPtr menu) {
    menu_ = menu ? std::move(menu) : Menu::make();
    selected_.reset();
    if (!pullsDown_) selectItem(menu_->itemAt(0));
    showTitle();
}

MenuItemPtr PopUpButton::addItemWithTitle(std::string title, std::string representedObject) {
    MenuItemPtr item = MenuItem::make(std::move(title));
    item->setRepresentedObject(std::move(representedObject));
    std::weak_ptr<MenuItem> weak = item;
    item->setAction([this, weak](MenuItem&) {
        if (auto chosen = weak.lock()) {
            if (!pullsDown_) selectItem(chosen);
            sendAction();
        }
    });
    menu_->addItem(item);
    if (!pullsDown_ && !selectedItem()) selectItem(item);
    showTitle();
    return item;
}

void PopUpButton::removeAllItems() {
    menu_->removeAllItems();
    selected_.reset();
    showTitle();
}

long PopUpButton::indexOfSelectedItem() const {
    MenuItemPtr s = selectedItem();
    const auto& items = menu_->items();
    for (std::size_t i = 0; s && i < items.size(); ++i)
        if (items[i] == s) return static_cast<long>(i);
    return -1;
}

void PopUpButton::selectItem(const MenuItemPtr& item) {
    if (pullsDown_) return;
    for (const MenuItemPtr& each : menu_->items())
        each->setState(each == item ? kControlStateOn : kControlStateOff);
    selected_ = item;
    showTitle();
}

bool PopUpButton::selectItemWithTitle(const std::string& title) {
    MenuItemPtr item = menu_->itemWithTitle(title);
    selectItem(item);
    return item != nullptr;
}

std::string PopUpButton::titleOfSelectedItem() const {
    MenuItemPtr s = selectedItem();
    return s ? s->title() : std::string();
}

void PopUpButton::showTitle() {
    if (pullsDown_) {
        MenuItemPtr first = menu_->itemAt(0);
        setTitle(first ? first->title() : std::string());
    } else {
        setTitle(titleOfSelectedItem());
    }
}

bool PopUpButton::performClick() {
    if (!isEnabled() || isHidden()) return false;
    showTitle();
    menu_->popUp(this, {0, isFlipped() ? frame().height() : 0});
    return true;
}

void PopUpButton::draw(GraphicsContext& g) {
    Rect b = bounds();
    Color edge = Color::rgb(0.55, 0.55, 0.55);
    g.fillRect({b.minX() + 0.5, b.minY() + 0.5, b.width() - 1, b.height() - 1}, Color::white());
    g.strokeRect({b.minX() + 0.5, b.minY() + 0.5, b.width() - 1, b.height() - 1}, edge, 1);
    Color text = textColor();
    if (!isEnabled()) text.alpha *= 0.5;
    g.drawText(title(), {b.minX() + 6, b.minY(), std::max(0.0, b.width() - 24), b.height()}, font(), text,
               TextAlignment::Left);
    // The arrow that marks a menu behind the button.
    double cx = b.maxX() - 11, cy = b.minY() + b.height() / 2;
    g.fillRect({cx - 4, cy - 1, 8, 2}, text);
    g.fillRect({cx - 2, cy - 3, 4, 2}, text);
}

}  // namespace platform

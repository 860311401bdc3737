// Menus and status items of the headless model.
#include "platform/menu.h"

#include <algorithm>

#include "platform/status_bar.h"
#include "platform/window_presenter.h"

namespace platform {

MenuItemPtr MenuItem::make(std::string title, Action action, std::string keyEquivalent) {
    MenuItemPtr item(new MenuItem());
    item->title_ = std::move(title);
    item->action_ = std::move(action);
    item->keyEquivalent_ = std::move(keyEquivalent);
    return item;
}

MenuItemPtr MenuItem::separator() {
    MenuItemPtr item(new MenuItem());
    item->separator_ = true;
    item->enabled_ = false;
    return item;
}

bool MenuItem::performAction() {
    if (separator_ || !enabled_ || !action_) return false;
    Action a = action_;
    a(*this);
    return true;
}

MenuPtr Menu::make(std::string title) {
    MenuPtr m(new Menu());
    m->title_ = std::move(title);
    return m;
}

Menu::~Menu() {
    for (auto& item : items_)
        item->menu_ = nullptr;
}

void Menu::addItem(const MenuItemPtr& item) {
    insertItem(item, items_.size());
}

void Menu::insertItem(const MenuItemPtr& item, std::size_t index) {
    if (!item) return;
    if (item->menu_) item->menu_->removeItem(item);
    item->menu_ = this;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), item);
}

void Menu::removeItem(const MenuItemPtr& item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    (*it)->menu_ = nullptr;
    items_.erase(it);
}

void Menu::removeAllItems() {
    for (auto& item : items_)
        item->menu_ = nullptr;
    items_.clear();
}

MenuItemPtr Menu::itemWithTitle(const std::string& title) const {
    for (const auto& item : items_)
        if (!item->isSeparator() && item->title() == title) return item;
    return nullptr;
}

void Menu::open() {
    if (willOpen_) willOpen_(*this);
}

void Menu::popUp(const View* view, Point location) {
    ++popUps_;
    lastView_ = view;
    lastLocation_ = location;
    open();
    if (WindowPresenter* presenter = windowPresenter()) presenter->menuDidPopUp(*this, view, location);
}

void StatusItem::changed() {
    if (WindowPresenter* presenter = windowPresenter()) presenter->statusItemDidChange(*this);
}

void StatusItem::setImage(ImagePtr i) {
    image_ = std::move(i);
    changed();
}

void StatusItem::setTitle(std::string t) {
    title_ = std::move(t);
    changed();
}

void StatusItem::setToolTip(std::string t) {
    toolTip_ = std::move(t);
    changed();
}

void StatusItem::setMenu(MenuPtr m) {
    menu_ = std::move(m);
    changed();
}

StatusBar& StatusBar::system() {
    static StatusBar* bar = new StatusBar();
    return *bar;
}

StatusItemPtr StatusBar::statusItemWithLength(double length) {
    auto item = std::make_shared<StatusItem>(length);
    items_.push_back(item);
    if (WindowPresenter* presenter = windowPresenter()) presenter->statusItemDidChange(*item);
    return item;
}

void StatusBar::removeStatusItem(const StatusItemPtr& item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    if (WindowPresenter* presenter = windowPresenter()) presenter->statusItemWasRemoved(*item);
}

}  // namespace platform

// Menu and MenuItem: menus of the status item and pop-up menus. In the headless model nobody tracks a menu
// with the pointer: opening or popping up a menu tells its will-open handler and records where it was shown,
// and an item is chosen by performing its action.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace platform {

class Menu;
class MenuItem;
class View;
using MenuPtr = std::shared_ptr<Menu>;
using MenuItemPtr = std::shared_ptr<MenuItem>;

class MenuItem {
  public:
    using Action = std::function<void(MenuItem& sender)>;
    static MenuItemPtr make(std::string title, Action action = {}, std::string keyEquivalent = {});
    static MenuItemPtr separator();

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    bool isSeparator() const { return separator_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    int state() const { return state_; }
    void setState(int s) { state_ = s; }
    long tag() const { return tag_; }
    void setTag(long t) { tag_ = t; }
    // A value the item stands for (an identifier behind a localised title); empty unless set.
    const std::string& representedObject() const { return representedObject_; }
    void setRepresentedObject(std::string object) { representedObject_ = std::move(object); }
    void setAction(Action a) { action_ = std::move(a); }
    bool hasAction() const { return static_cast<bool>(action_); }
    MenuPtr submenu() const { return submenu_; }
    void setSubmenu(MenuPtr m) { submenu_ = std::move(m); }
    Menu* menu() const { return menu_; }

    // The user chooses the item: runs its action when it is enabled and not a separator.
    bool performAction();

  private:
    friend class Menu;
    MenuItem() = default;
    std::string title_;
    std::string keyEquivalent_;
    bool separator_ = false;
    bool enabled_ = true;
    int state_ = 0;
    long tag_ = 0;
    std::string representedObject_;
    Action action_;
    MenuPtr submenu_;
    Menu* menu_ = nullptr;
};

class Menu {
  public:
    static MenuPtr make(std::string title = {});
    ~Menu();

    const std::string& title() const { return title_; }
    void addItem(const MenuItemPtr& item);
    void insertItem(const MenuItemPtr& item, std::size_t index);
    void removeItem(const MenuItemPtr& item);
    void removeAllItems();
    const std::vector<MenuItemPtr>& items() const { return items_; }
    std::size_t numberOfItems() const { return items_.size(); }
    MenuItemPtr itemAt(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    MenuItemPtr itemWithTitle(const std::string& title) const;

    void setWillOpenHandler(std::function<void(Menu&)> h) { willOpen_ = std::move(h); }
    // The menu opens (from its status item, say): the will-open handler runs.
    void open();
    // Pops the menu up at `location` in `view` (null view: as a context menu at the pointer).
    void popUp(const View* view, Point location);
    long popUpCount() const { return popUps_; }
    const View* lastPopUpView() const { return lastView_; }
    Point lastPopUpLocation() const { return lastLocation_; }

  private:
    Menu() = default;
    std::string title_;
    std::vector<MenuItemPtr> items_;
    std::function<void(Menu&)> willOpen_;
    long popUps_ = 0;
    const View* lastView_ = nullptr;
    Point lastLocation_;
};

}  // namespace platform

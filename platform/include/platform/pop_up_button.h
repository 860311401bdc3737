// PopUpButton: a button with a menu of choices. A pop-up button shows its selected item and, when an item is
// chosen, selects it and sends the button's action; a pull-down button always shows its first item as its
// title and leaves the choosing to the items' own actions (its items may carry submenus). A click pops the
// menu up under the button.
#pragma once

#include <string>

#include "platform/button.h"
#include "platform/menu.h"

namespace platform {

class PopUpButton : public Button {
  public:
    explicit PopUpButton(Rect frame = {}, bool pullsDown = false);

    bool pullsDown() const { return pullsDown_; }
    const MenuPtr& menu() const { return menu_; }
    // Replaces the menu; a pop-up button selects its first item.
    void setMenu(MenuPtr menu);

    // Appends an item that, when chosen, becomes the selection and sends the button's action.
    MenuItemPtr addItemWithTitle(std::string title, std::string representedObject = {});
    void removeAllItems();
    std::size_t numberOfItems() const { return menu_->numberOfItems(); }

    // The selection of a pop-up button (null when there is none); a pull-down button has none.
    MenuItemPtr selectedItem() const { return selected_.lock(); }
    long indexOfSelectedItem() const;
    // Selects the item (null selects none); its state is on, the others' off.
    void selectItem(const MenuItemPtr& item);
    // Selects the first item with the title; answers whether there was one (none selects nothing).
    bool selectItemWithTitle(const std::string& title);
    std::string titleOfSelectedItem() const;

    // Pops the menu up below the button (nothing when disabled or hidden).
    bool performClick() override;
    void draw(GraphicsContext& g) override;

  private:
    void showTitle();
    bool pullsDown_;
    MenuPtr menu_;
    std::weak_ptr<MenuItem> selected_;
};

}  // namespace platform

// StatusBar and StatusItem: the program's items in the desktop's status area, each with an image or title
// and a menu. Headless: the items are kept for the program and tests; clicking one opens its menu. On a
// desktop the window presenter shows them (a tray icon).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/menu.h"

namespace platform {

inline constexpr double kVariableStatusItemLength = -1;
inline constexpr double kSquareStatusItemLength = -2;

class StatusItem {
  public:
    explicit StatusItem(double length) : length_(length) {}
    double length() const { return length_; }
    ImagePtr image() const { return image_; }
    void setImage(ImagePtr i);
    const std::string& title() const { return title_; }
    void setTitle(std::string t);
    const std::string& toolTip() const { return toolTip_; }
    void setToolTip(std::string t);
    MenuPtr menu() const { return menu_; }
    void setMenu(MenuPtr m);
    // The user clicks the item: its menu opens.
    void performClick() {
        if (menu_) menu_->open();
    }

  private:
    void changed();
    double length_;
    ImagePtr image_;
    std::string title_;
    std::string toolTip_;
    MenuPtr menu_;
};
using StatusItemPtr = std::shared_ptr<StatusItem>;

class StatusBar {
  public:
    static StatusBar& system();
    StatusItemPtr statusItemWithLength(double length);
    void removeStatusItem(const StatusItemPtr& item);
    const std::vector<StatusItemPtr>& items() const { return items_; }

  private:
    std::vector<StatusItemPtr> items_;
};

}  // namespace platform

// TabView: pages of views under a row of tabs, one page shown at a time. A press on a tab shows its page;
// the other pages' views are hidden, so nothing in them can be clicked.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/view.h"

namespace platform {

class TabViewItem {
  public:
    explicit TabViewItem(std::string identifier);
    const std::string& identifier() const { return identifier_; }
    const std::string& label() const { return label_; }
    void setLabel(std::string label) { label_ = std::move(label); }
    // The page: it fills the tab view below the tabs.
    View& view() const { return *view_; }
    const ViewPtr& viewPtr() const { return view_; }

  private:
    std::string identifier_;
    std::string label_;
    ViewPtr view_;
};
using TabViewItemPtr = std::shared_ptr<TabViewItem>;

class TabView : public View {
  public:
    static constexpr double kTabHeight = 26;

    explicit TabView(Rect frame = {});

    void addTabViewItem(const TabViewItemPtr& item);
    const std::vector<TabViewItemPtr>& tabViewItems() const { return items_; }
    TabViewItemPtr tabViewItemAtIndex(std::size_t index) const {
        return index < items_.size() ? items_[index] : nullptr;
    }
    long indexOfSelectedTabViewItem() const { return selected_; }
    TabViewItemPtr selectedTabViewItem() const {
        return tabViewItemAtIndex(static_cast<std::size_t>(selected_));
    }
    // Shows the page (no change for an index out of range).
    void selectTabViewItemAtIndex(long index);
    // Told after the person chose another tab.
    void setSelectionHandler(std::function<void(TabView&)> handler) { onSelect_ = std::move(handler); }

    // Every tab this wide (0, the default: each as wide as its label needs).
    double tabWidth() const { return tabWidth_; }
    void setTabWidth(double width) {
        tabWidth_ = width;
        display();
    }
    // The tab's rectangle in the view's own (flipped) coordinates.
    Rect tabRect(std::size_t index) const;
    // The rectangle the pages fill.
    Rect contentRect() const;

    bool isFlipped() const override { return true; }
    bool mouseDown(const MouseEvent& event) override;
    void draw(GraphicsContext& g) override;

  private:
    std::vector<TabViewItemPtr> items_;
    long selected_ = -1;
    double tabWidth_ = 0;
    std::function<void(TabView&)> onSelect_;
};

}  // namespace platform

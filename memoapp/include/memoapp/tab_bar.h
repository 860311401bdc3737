// The category tab bar above the board: the fixed tabs "All" and "Uncategorized", one tab per category of
// the store, and a plus square that asks for a new category. A click selects a tab, the close mark of the
// selected tab of the user's asks to delete its category, a double-click on it asks to rename it, and it
// can be dragged to another place in the row. QZTabBarView is the bar (not flipped), QZTabCell one tab,
// QZTabImage the picture of a dragged tab, TabBarScrollView the scroll view that reports its drawings.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "memostore/tag.h"
#include "platform/color.h"
#include "platform/image.h"
#include "platform/scroll_view.h"
#include "platform/view.h"

namespace memoapp {

inline constexpr const char* kTabBarScrollDrawRect = "TabBarScrollDrawRect";

// The four built-in categories of the store, by their identifiers.
bool isBuiltInCategory(const memostore::Tag& tag);

class QZTabCell {
  public:
    static constexpr double kWidth = 115;
    static constexpr double kHeight = 28;

    QZTabCell();
    static std::shared_ptr<QZTabCell> initTabCellWithTitle(const std::string& title,
                                                           const memostore::TagPtr& tag, bool isFixed);
    void drawTabCell(platform::GraphicsContext& g);
    platform::Rect closeButtonRect() const;
    void drawCloseButton(platform::GraphicsContext& g) const;

    const std::string& mTitle() const { return title_; }
    void setMTitle(std::string t) { title_ = std::move(t); }
    const memostore::TagPtr& mTag() const { return tag_; }
    bool mISFixed() const { return fixed_; }
    bool mIsActived() const { return actived_; }
    void setMIsActived(bool a) { actived_ = a; }
    platform::Rect mFrame() const { return frame_; }
    void setMFrame(platform::Rect r) { frame_ = r; }
    platform::Rect titleRect() const { return titleRect_; }
    const std::string& titleAttributedString() const { return titleShown_; }

  private:
    std::string title_;
    memostore::TagPtr tag_;
    bool fixed_ = false;
    bool actived_ = false;
    platform::Rect frame_;
    platform::Color tabBGColor_, tabActivedBGColor_, tabBorderColor_;
    std::string titleShown_;
    platform::Rect titleRect_;
};

using QZTabCellPtr = std::shared_ptr<QZTabCell>;

// The picture of a tab on a transparent background, the tab drawn at the picture's origin.
struct QZTabImage {
    QZTabCellPtr tab;
    platform::ImagePtr image;
    static std::shared_ptr<QZTabImage> imageWithQZTabCell(const QZTabCellPtr& tab);
};

class QZTabBarView;

class QZTabBarViewDelegate {
  public:
    virtual ~QZTabBarViewDelegate() = default;
    virtual void QZTabBarViewSelectTab(QZTabBarView& bar, QZTabCell& tab) = 0;
    virtual void QZTabBarViewAddNewTag(QZTabBarView& bar, const std::string& name) = 0;
    virtual void QZTabBarViewRemoveTag(QZTabBarView& bar, const memostore::TagPtr& tag) = 0;
    virtual void QZTabBarViewDoubleClick(QZTabBarView& bar) = 0;
};

class QZTabBarView : public platform::View {
  public:
    static constexpr long kDragOperationMask = 33;  // copy and delete

    explicit QZTabBarView(platform::Rect frame);
    void setDelegate(const std::shared_ptr<QZTabBarViewDelegate>& d) { delegate_ = d; }
    void setTags(const std::vector<memostore::TagPtr>& tags);
    void addTabViewWithTitle(const std::string& title, const memostore::TagPtr& tag, bool isFixed);
    void removeTabWithTag(const memostore::TagPtr& tag);
    void setActiveTabCellWithIndex(long index);
    QZTabCellPtr gatCurrentTabCell() const;
    std::vector<std::string> getAllTabsTitle() const;
    std::vector<std::string> getAllCellsTitle() const { return getAllTabsTitle(); }
    void fitFrame();
    platform::Rect tabRectFromIndex(long index) const;
    platform::Rect rectForAddTab() const;
    long destinationCellIndexFromPoint(platform::Point point) const;

    void draw(platform::GraphicsContext& g) override;
    bool mouseDown(const platform::MouseEvent& event) override;
    void mouseDragged(const platform::MouseEvent& event) override;
    void mouseUp(const platform::MouseEvent& event) override;
    long draggingSourceOperationMaskForLocal(bool) const { return kDragOperationMask; }
    // The drag's picture moved: its lower-left corner at `screenPoint` (screen coordinates, y up).
    void draggedImageMovedTo(platform::Point screenPoint);
    void draggedImageEndedAt(platform::Point screenPoint);

    const std::vector<QZTabCellPtr>& allTabs() const { return allTabs_; }
    long activeIndex() const { return activeIndex_; }
    long sourceIndex() const { return sourceIndex_; }
    long destinationIndex() const { return destinationIndex_; }
    platform::Color bgColor() const { return bgColor_; }
    const std::shared_ptr<QZTabImage>& tabImage() const { return tabImage_; }

  private:
    // Where a point of the window's picture lies on the screen (y up), from the window's frame.
    platform::Point screenPointOfPicture(platform::Point picture) const;
    platform::Point barPointOfScreen(platform::Point screen) const;
    QZTabCell* draggableTab() const;

    std::vector<QZTabCellPtr> allTabs_;
    long activeIndex_ = 0;
    platform::Color bgColor_;
    std::shared_ptr<QZTabImage> tabImage_;
    long sourceIndex_ = -1;
    long destinationIndex_ = -1;
    bool dragging_ = false;
    platform::Point dragPicture_;  // the drag picture's lower-left corner in bar coordinates, while dragging
    std::weak_ptr<QZTabBarViewDelegate> delegate_;
};

// The tab area's scroll view: after its own drawing it posts "TabBarScrollDrawRect" with itself as object.
class TabBarScrollView : public platform::ScrollView, public platform::Object {
  public:
    using ScrollView::ScrollView;
    void draw(platform::GraphicsContext& g) override;
    std::string description() const override { return "TabBarScrollView"; }
};

}  // namespace memoapp

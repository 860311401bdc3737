// The board of memos: MemoDocumentView, a flipped stack of day groups, newest day on top, and
// MemoViewContainer, one day group with its title button (fold and unfold), the Edit button of the top
// group, the edit bar ("Select All", "Deselect All", "Cancel") and its memo tiles in a grid of 312 x 258.
// A group holds its memos and makes a memo's tile (a laid-out MemoView) only when the tile is shown: a
// group in a window makes the tiles that its window shows when it is laid out or drawn (scrolling and
// unfolding make more), a group in no window makes all of them. Tiles once made are kept.
// Groups post "ContainerMouseDown", "ContainerSetEditMode" (user info "EditMode"), "ContainerSelectAll"
// and "ContainerSelectNone" with the group as object; the hub answers them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "memoapp/memo_view.h"
#include "memoapp/small_views.h"
#include "memostore/memo.h"
#include "platform/button.h"
#include "platform/value.h"
#include "platform/view.h"

namespace memoapp {

inline constexpr const char* kContainerMouseDown = "ContainerMouseDown";
inline constexpr const char* kContainerSetEditMode = "ContainerSetEditMode";
inline constexpr const char* kContainerSelectAll = "ContainerSelectAll";
inline constexpr const char* kContainerSelectNone = "ContainerSelectNone";
inline constexpr const char* kEditModeKey = "EditMode";

class MemoViewContainer;

class MemoViewContainerDelegate {
  public:
    virtual ~MemoViewContainerDelegate() = default;
    virtual void memoViewContainerTitleClicked(MemoViewContainer& group) = 0;
    virtual void memoViewContainerRemoveAllMemos(MemoViewContainer& group) = 0;
};

class MemoViewContainer : public platform::View, public platform::Object {
  public:
    static constexpr double kTileWidth = 312;
    static constexpr double kTileHeight = 258;
    static constexpr double kFirstRowY = 55;
    static constexpr double kFoldedHeight = 40;

    explicit MemoViewContainer(platform::Rect frame);
    bool isFlipped() const override { return true; }
    std::string description() const override { return "MemoViewContainer"; }

    void setDelegate(const std::shared_ptr<MemoViewContainerDelegate>& d) { delegate_ = d; }
    void setButtonTitle(const std::string& title);
    std::string getTitle() const { return titleButton_->title(); }
    void addMemo(const memostore::MemoPtr& memo);
    void removeMemo(const memostore::MemoPtr& memo);
    // Lays the group out (its height from its rows, the made tiles in the grid) and makes the shown tiles.
    void fitSizeAnimator(bool animate);
    // The two halves of fitSizeAnimator: the layout alone, and making the tiles shown where the group is.
    void layOutTiles(bool animate);
    void showTiles();
    void setEditButtonDisplay(bool display);
    void setMemoViewsIsEditMode(bool editMode);
    void selectAllMemoView();
    void selectNoneMemoView();
    long getMemoViewsCount() const { return static_cast<long>(memos_.size()); }
    // The columns of the grid: floor(width / 312), at least one (a narrower group shows one column).
    long columns() const;

    void onTitleButtonAction();
    void onEditButtonAction();
    void onSelectAllBtnClicked();
    void onSelectNoneBtnClicked();
    void onCancelBtnClicked();
    bool mouseDown(const platform::MouseEvent& event) override;
    // Drawing makes the tiles that came into view (a scroll, a larger window).
    void draw(platform::GraphicsContext& g) override;

    bool isExpand() const { return isExpand_; }
    bool isEditMode() const { return isEditMode_; }
    // Every memo's tile, newest first, made now where it was not yet (tests and tools; the board itself
    // makes only the shown ones).
    const std::vector<MemoViewPtr>& memoViews();
    platform::Button& titleButton() const { return *titleButton_; }
    platform::Button& editButton() const { return *editButton_; }
    platform::Button& selectAllBtn() const { return *selectAllBtn_; }
    platform::Button& selectNoneBtn() const { return *selectNoneBtn_; }
    platform::Button& cancelBtn() const { return *cancelBtn_; }
    platform::View& stateView() const { return *stateView_; }

  private:
    void createStateView();
    void setButtonImageWithState(platform::Button& button);
    void setButtonParameter(platform::Button& button, void (MemoViewContainer::*action)());
    void setColorToButton(platform::Button& button, const std::string& title);
    void post(const char* name, platform::Dictionary userInfo = {});
    // Tile i (0 is the newest memo, top left) and where it lies in the grid.
    const MemoViewPtr& makeTile(std::size_t i);
    platform::Rect tileFrame(std::size_t i) const;
    // The part of the group that its window shows, in the group's coordinates; none for a group that is in
    // no window.
    std::optional<platform::Rect> shownPart() const;

    bool isExpand_ = true;
    bool isEditMode_ = false;
    bool tilesEditMode_ = false;  // what setMemoViewsIsEditMode last said: the tiles made later take it
    bool laidOut_ = false;
    long layoutColumns_ = 1;
    // The memos oldest first (tile i shows memos_[n - 1 - i]) and their tiles, null until made.
    std::vector<memostore::MemoPtr> memos_;
    std::vector<MemoViewPtr> tiles_;
    std::unordered_set<const memostore::Memo*> held_;
    std::vector<MemoViewPtr> allTiles_;  // what memoViews() answers
    std::shared_ptr<platform::Button> titleButton_, editButton_, selectAllBtn_, selectNoneBtn_, cancelBtn_;
    std::shared_ptr<VerticalLine> verticalLine1_, verticalLine2_;
    std::shared_ptr<platform::View> stateView_;
    std::weak_ptr<MemoViewContainerDelegate> delegate_;
};

using MemoViewContainerPtr = std::shared_ptr<MemoViewContainer>;

class MemoDocumentView : public platform::View, public MemoViewContainerDelegate {
  public:
    static constexpr double kGroupX = 20;

    explicit MemoDocumentView(platform::Rect frame);
    bool isFlipped() const override { return true; }

    void setDataManagerArray(const std::vector<memostore::MemoPtr>& memos);
    void setMemoDatesWithArray(const std::vector<memostore::MemoPtr>& memos);
    void setMemoContainersWithArray(const std::vector<std::string>& dayKeys);
    void updateUIAnimator(bool animate);
    void addMemo(const memostore::MemoPtr& memo);
    void removeMemo(const memostore::MemoPtr& memo);
    void memoIsEditMode(bool editMode);
    void selectAllContainer();
    void selectNoneContainer();

    void memoViewContainerTitleClicked(MemoViewContainer& group) override;
    void memoViewContainerRemoveAllMemos(MemoViewContainer& group) override;

    const std::vector<memostore::MemoPtr>& memos() const { return memos_; }
    const std::vector<std::string>& memoDates() const { return memoDates_; }
    const std::vector<MemoViewContainerPtr>& memoContainers() const { return memoContainers_; }

  private:
    MemoViewContainerPtr makeGroup(const std::string& dayKey);
    const std::string& dayKey(const memostore::MemoPtr& memo);

    std::vector<memostore::MemoPtr> memos_;
    std::vector<std::string> memoDates_;
    std::vector<MemoViewContainerPtr> memoContainers_;
    std::map<const memostore::Memo*, std::string> dayKeys_;  // each memo's day, formatted once
};

}  // namespace memoapp

// The category sheet: every category of the store but Archive as a check box in two columns, ticked for
// the selected memo (or the union of the ticked memos' categories), with Select All, Deselect All, OK and
// Cancel, and a field to make a new category with a live warning when the name is taken. The sheet hands
// its answers to its delegate, the hub; it never touches the store. TabGroupBarController is the window
// controller, TabGroupItem one check-box row bound to a category, GroupItemBaseView the flipped area
// holding the rows inside the sheet's scroll view.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "memoapp/small_views.h"
#include "memostore/memo.h"
#include "memostore/tag.h"
#include "platform/button.h"
#include "platform/scroll_view.h"
#include "platform/text_field.h"
#include "platform/window.h"

namespace memoapp {

class TabGroupItem : public platform::Button {
  public:
    explicit TabGroupItem(platform::Rect frame = {});
    const memostore::TagPtr& mTag() const { return tag_; }
    void setMTag(memostore::TagPtr tag) { tag_ = std::move(tag); }

  private:
    memostore::TagPtr tag_;
};

using TabGroupItemPtr = std::shared_ptr<TabGroupItem>;

class GroupItemBaseView : public FlippedView {
  public:
    using FlippedView::FlippedView;
};

class TabGroupBarController;

class TabGroupBarControllerDelegate {
  public:
    virtual ~TabGroupBarControllerDelegate() = default;
    // 0: OK was pressed; 1: Cancel.
    virtual void tabGroupBarControllerAction(TabGroupBarController& sheet, long action) = 0;
    virtual void tabGroupBarControllerAddNewTag(TabGroupBarController& sheet, const std::string& name) = 0;
};

class TabGroupBarController {
  public:
    static constexpr double kRowWidth = 205;
    static constexpr double kRowHeight = 19;
    static constexpr double kLinePitch = 39;
    static constexpr std::size_t kNameLimit = 10;  // UTF-16 units

    TabGroupBarController();
    TabGroupBarController(const TabGroupBarController&) = delete;
    TabGroupBarController& operator=(const TabGroupBarController&) = delete;

    // The sheet's window, built from the "TabGroupBar" layout when first needed.
    platform::Window& window();
    const platform::WindowPtr& windowPtr();

    void setDelegate(const std::shared_ptr<TabGroupBarControllerDelegate>& d) { delegate_ = d; }
    void setTags(const std::vector<memostore::TagPtr>& tags);
    void createAndShowItemWithTitle(const std::string& title, const memostore::TagPtr& tag, bool isHidden);
    void addNewTag(const memostore::TagPtr& tag);
    void removeTag(const memostore::TagPtr& tag);
    void updateTag(const memostore::TagPtr& tag, const std::string& title);
    void setSelectedMemo(const memostore::MemoPtr& memo);
    void setMultiselectTags(const std::vector<memostore::MemoPtr>& memos);
    std::vector<memostore::TagPtr> getSelectItems() const;
    void contentViewDisplay();
    void resetItemsButtonState();
    void resetTextField();
    void sendActionToDelegateWithActionState(long action);

    void addTabGroupItemButtonClicked();
    void doneButtonClicked();
    void cancelButtonClicked();
    void selectallButtonClicked();
    void deselectallButtonClicked();
    void removeGroupItemClicked();
    void controlTextDidChange(platform::TextField& field);

    bool isEdited() const { return isEdited_; }
    void setIsEdited(bool e) { isEdited_ = e; }
    const std::string& editTagString() const { return editTagString_; }
    memostore::MemoPtr memo() const { return memo_; }
    const std::vector<TabGroupItemPtr>& items() const { return items_; }
    const std::vector<memostore::TagPtr>& memoTags() const { return memoTags_; }
    GroupItemBaseView& contentView() const { return *contentView_; }
    platform::ScrollView& groupItemScrollView();
    platform::TextField& addNewTextField();
    platform::TextField& duplicateLabel();
    platform::Button& addButton();
    platform::Button& selectAllBtn();
    platform::Button& selectNoneBtn();
    platform::Button& doneBtn();
    platform::Button& cancelBtn();

  private:
    void loadWindow();
    void awakeFromNib();
    void setContentViewSizeWithItems();
    void setItemsFrame();
    bool nameIsTaken(const std::string& typed) const;

    platform::WindowPtr window_;
    std::shared_ptr<platform::ScrollView> groupItemScrollView_;
    std::shared_ptr<platform::TextField> addNewTextField_, duplicateLabel_;
    std::shared_ptr<platform::Button> addButton_, selectAllBtn_, selectNoneBtn_, doneBtn_, cancelBtn_;
    bool isEdited_ = false;
    std::string editTagString_;
    memostore::MemoPtr memo_;
    std::vector<TabGroupItemPtr> items_;
    std::vector<memostore::TagPtr> memoTags_;
    std::shared_ptr<GroupItemBaseView> contentView_;
    std::weak_ptr<TabGroupBarControllerDelegate> delegate_;
};

}  // namespace memoapp

// MemoView: one memo on the board, a 312 x 258 tile: a card in the memo's colour with its first page,
// title and creation time, icons for an armed reminder, a pin and the page count, and in edit mode a check
// box. Clicks are reported by the local notifications "MemoViewMultiselect" (edit mode) and
// "MemoViewSelectOnlyOn" (otherwise), with the tile as object.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "memostore/memo.h"
#include "platform/box.h"
#include "platform/button.h"
#include "platform/image_view.h"
#include "platform/text_field.h"
#include "platform/value.h"
#include "platform/view.h"

namespace memoapp {

inline constexpr const char* kMemoViewMultiselect = "MemoViewMultiselect";
inline constexpr const char* kMemoViewSelectOnlyOn = "MemoViewSelectOnlyOn";

class MemoView : public platform::View, public platform::Object {
  public:
    static constexpr double kWidth = 312;
    static constexpr double kHeight = 258;

    explicit MemoView(platform::Rect frame);
    bool isFlipped() const override { return true; }
    std::string description() const override { return "MemoView"; }

    void setMemoViewMemo(const memostore::MemoPtr& memo);
    memostore::MemoPtr getMemoViewMemo() const { return memo_; }
    const memostore::MemoPtr& memo() const { return memo_; }

    bool isEditMode() const { return isEditMode_; }
    void setIsEditMode(bool editMode);
    bool isSelected() const { return isSelected_; }
    void setIsSelected(bool selected);
    bool isDoubleClicked() const { return isDoubleClicked_; }
    void setIsDoubleClicked(bool d) { isDoubleClicked_ = d; }
    bool useNotify() const { return useNotify_; }

    void checkButtonClicked(platform::Button& box);
    bool mouseDown(const platform::MouseEvent& event) override;
    void draw(platform::GraphicsContext& g) override;

    platform::Button& editCheckButton() const { return *editCheckButton_; }
    platform::ImageView& desktopImageView() const { return *desktopImageView_; }
    platform::ImageView& alarmImageView() const { return *alarmImageView_; }
    platform::ImageView& strokeImageView() const { return *strokeImageView_; }
    platform::ImageView& multiPageImageView() const { return *multiPageImageView_; }
    platform::TextField& titleLabel() const { return *titleLabel_; }
    platform::TextField& createTimeLabel() const { return *createTimeLabel_; }
    platform::TextField& locationLabel() const { return *locationLabel_; }
    platform::TextField& descriptionLabel() const { return *descriptionLabel_; }
    const std::map<std::string, std::string>& colorDictionary() const { return colorDictionary_; }
    // The name of the page badge's image ("ic_multi-page-03").
    const std::string& multiPageImageName() const { return multiPageImageName_; }

  private:
    void setMultiPageImage();
    void setInfoLabelWithMemo(const memostore::Memo& memo);
    void setCreateTimeLabelAttStingWithMemo(const memostore::Memo& memo);
    void setBadge(const std::string& name);
    void post(const char* name);

    memostore::MemoPtr memo_;
    bool isSelected_ = false;
    bool isEditMode_ = false;
    bool isDoubleClicked_ = false;
    bool useNotify_ = false;
    std::shared_ptr<platform::Button> editCheckButton_;
    std::shared_ptr<platform::ImageView> desktopImageView_, alarmImageView_, strokeImageView_,
        multiPageImageView_;
    std::shared_ptr<platform::Box> divisionLine_;
    std::shared_ptr<platform::TextField> titleLabel_, createTimeLabel_, locationLabel_, descriptionLabel_;
    std::map<std::string, std::string> colorDictionary_;
    std::string multiPageImageName_;
};

using MemoViewPtr = std::shared_ptr<MemoView>;

}  // namespace memoapp

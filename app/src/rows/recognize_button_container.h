// RecognizeButtonContainer: the recognise row of the unlimited-mode panel, one button per recognised
// character of the newest result list, exactly one of them selected once the row is filled. A flipped view
// (y down) that lays its buttons out 13 to a line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/view.h"
#include "rows/row_buttons.h"

namespace tolvane {

class RecognizeButtonContainer;

class RecognizeBtnContainerDelegate {
  public:
    virtual ~RecognizeBtnContainerDelegate() = default;
    // A character was selected; `wrr` is its unit by value, held by the row's current list.
    virtual void containerSeletedButton(RecognizeButtonContainer& container, const WordRecogResult& wrr) = 0;
};

class RecognizeButtonContainer : public platform::View {
  public:
    static constexpr double kButtonSize = 25;
    static constexpr double kFirstX = 10;
    static constexpr double kFirstY = 5;
    static constexpr int kButtonsPerLine = 13;
    static constexpr double kLinePitch = 33;

    explicit RecognizeButtonContainer(platform::Rect frame);
    ~RecognizeButtonContainer() override;

    void setDelegate(RecognizeBtnContainerDelegate* delegate) { delegate_ = delegate; }

    // Replaces the row's buttons by the list's units and selects the first. A list without units leaves
    // the old views in place (and the row without buttons).
    void containerAddPhrase(RecogResultHolder list);
    void setRecogBtnWrrWithRecogResult(const RecogResultHolder& list);
    void uploadUI();
    void fitSizeWithBtnArray(std::size_t count);
    void containerSelectRecogBtn(RecognizeButton* button);
    void recogBtnsSelected(RecognizeButton* button);
    // Makes code `index` of the selected unit its first code (in the list's memory) and selects it again.
    void changeSelectedBtnWrrAtIndex(std::size_t index);
    // The buttons' titles joined; "" for none.
    std::string getContainerWorld() const;
    void cleanContainer();

    const std::vector<std::shared_ptr<RecognizeButton>>& recogBtns() const { return recogBtns_; }
    // The list the buttons' units come from (null when the row was emptied).
    const RecogResultHolder& resultList() const { return list_; }

  private:
    RecognizeBtnContainerDelegate* delegate_ = nullptr;
    std::vector<std::shared_ptr<RecognizeButton>> recogBtns_;
    RecogResultHolder list_;
};

}  // namespace tolvane

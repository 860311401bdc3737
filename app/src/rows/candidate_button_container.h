// CandidateButtonContainer: the candidate row of the unlimited-mode panel, one button per candidate code of
// the character selected in the recognise row, side by side. It keeps the unit it shows and the list
// holding it, so the list outlives the recognise row's switch to a newer one while its codes are shown.
#pragma once

#include <memory>
#include <vector>

#include "platform/view.h"
#include "rows/row_buttons.h"

namespace tolvane {

class CandidateButtonContainer;

class CandidateBtnContainerDelegate {
  public:
    virtual ~CandidateBtnContainerDelegate() = default;
    virtual void containerSeletedButton(CandidateButtonContainer& container, std::size_t index) = 0;
};

class CandidateButtonContainer : public platform::View {
  public:
    static constexpr double kButtonWidth = 40;

    explicit CandidateButtonContainer(platform::Rect frame) : View(frame) {}
    ~CandidateButtonContainer() override;

    void setDelegate(CandidateBtnContainerDelegate* delegate) { delegate_ = delegate; }

    void setWrr(const WordRecogResult& wrr, RecogResultHolder list);
    void updateUI();
    void fitSizeWithBtnArray(std::size_t count);
    void cleanContainer();
    void candidateBtnsSelected(CandidateButton* button);

    const std::vector<std::shared_ptr<CandidateButton>>& candidateBtns() const { return candidateBtns_; }
    const WordRecogResult& wrr() const { return wrr_; }

  private:
    CandidateBtnContainerDelegate* delegate_ = nullptr;
    std::vector<std::shared_ptr<CandidateButton>> candidateBtns_;
    WordRecogResult wrr_{};
    RecogResultHolder list_;
};

}  // namespace tolvane

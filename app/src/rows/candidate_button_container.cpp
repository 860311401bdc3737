// The candidate row: one button per code of the selected unit.
#include "rows/candidate_button_container.h"

#include <algorithm>

#include "recognizer_names.h"

namespace tolvane {

CandidateButtonContainer::~CandidateButtonContainer() {
    candidateBtns_.clear();
}

void CandidateButtonContainer::setWrr(const WordRecogResult& wrr, RecogResultHolder list) {
    wrr_ = wrr;
    list_ = std::move(list);
    candidateBtns_.clear();
    const double height = frame().height();
    for (std::int16_t i = 0; i < wrr.counter && wrr.word; ++i) {
        auto button = std::make_shared<CandidateButton>(platform::Rect{0, 0, kButtonWidth, height});
        button->setAttrTitle(QZRecognizer::Convert2UTF32(wrr.word[i]));
        CandidateButton* raw = button.get();
        button->setAction([this, raw](platform::Control&) { candidateBtnsSelected(raw); });
        candidateBtns_.push_back(std::move(button));
    }
    updateUI();
}

void CandidateButtonContainer::updateUI() {
    if (candidateBtns_.empty()) return;
    removeAllSubviews();
    fitSizeWithBtnArray(candidateBtns_.size());
    double x = 0;
    for (auto& b : candidateBtns_) {
        b->setFrameOrigin({x, 0});
        addSubview(b);
        x += b->frame().width();
    }
}

void CandidateButtonContainer::fitSizeWithBtnArray(std::size_t count) {
    setFrameSize({kButtonWidth * static_cast<double>(count), frame().height()});
}

void CandidateButtonContainer::cleanContainer() {
    setFrameSize({kButtonWidth, frame().height()});
    removeAllSubviews();
    candidateBtns_.clear();
    wrr_ = WordRecogResult{};
    list_.reset();
}

void CandidateButtonContainer::candidateBtnsSelected(CandidateButton* button) {
    std::size_t index = 0;
    auto it = std::find_if(candidateBtns_.begin(), candidateBtns_.end(),
                           [button](const auto& b) { return b.get() == button; });
    if (it != candidateBtns_.end()) index = static_cast<std::size_t>(it - candidateBtns_.begin());
    if (delegate_) delegate_->containerSeletedButton(*this, index);
}

}  // namespace tolvane

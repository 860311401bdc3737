// The recognise row: filling, layout, selection and the reordering of a character's candidates.
#include "rows/recognize_button_container.h"

#include <utility>

#include "recognizer_names.h"

namespace tolvane {

RecognizeButtonContainer::RecognizeButtonContainer(platform::Rect frame) : View(frame) {
    setFlipped(true);
}

RecognizeButtonContainer::~RecognizeButtonContainer() {
    recogBtns_.clear();
}

void RecognizeButtonContainer::containerAddPhrase(RecogResultHolder list) {
    if (!recogBtns_.empty()) recogBtns_.clear();
    list_ = std::move(list);
    setRecogBtnWrrWithRecogResult(list_);
    uploadUI();
    if (!recogBtns_.empty()) containerSelectRecogBtn(recogBtns_.front().get());
}

void RecognizeButtonContainer::setRecogBtnWrrWithRecogResult(const RecogResultHolder& list) {
    if (!list || !list->results) return;
    for (std::int16_t i = 0; i < list->count; ++i) {
        const WordRecogResult& unit = list->results[i];
        auto button = std::make_shared<RecognizeButton>(platform::Rect{0, 0, kButtonSize, kButtonSize});
        button->setWrr(unit, list);
        button->setAttrTitle(unit.counter > 0 && unit.word ? QZRecognizer::Convert2UTF32(unit.word[0]) : "");
        RecognizeButton* raw = button.get();
        button->setAction([this, raw](platform::Control&) { recogBtnsSelected(raw); });
        recogBtns_.push_back(std::move(button));
    }
}

void RecognizeButtonContainer::uploadUI() {
    if (recogBtns_.empty()) return;
    removeAllSubviews();
    fitSizeWithBtnArray(recogBtns_.size());
    double x = kFirstX, y = kFirstY;
    for (std::size_t i = 0; i < recogBtns_.size(); ++i) {
        if (i > 0) {
            if (i % kButtonsPerLine == 0) {
                x = kFirstX;
                y += kLinePitch;
            } else {
                x += recogBtns_[i - 1]->frame().width();
            }
        }
        recogBtns_[i]->setFrameOrigin({x, y});
        addSubview(recogBtns_[i]);
    }
}

void RecognizeButtonContainer::fitSizeWithBtnArray(std::size_t count) {
    setFrameSize({frame().width(), kLinePitch * static_cast<double>(count / kButtonsPerLine + 1)});
}

void RecognizeButtonContainer::containerSelectRecogBtn(RecognizeButton* button) {
    for (auto& b : recogBtns_)
        b->setState(platform::kControlStateOff);
    if (!button) return;
    button->setState(platform::kControlStateOn);
    if (delegate_) delegate_->containerSeletedButton(*this, button->wrr());
}

void RecognizeButtonContainer::recogBtnsSelected(RecognizeButton* button) {
    containerSelectRecogBtn(button);
}

void RecognizeButtonContainer::changeSelectedBtnWrrAtIndex(std::size_t index) {
    RecognizeButton* selected = nullptr;
    for (auto& b : recogBtns_)
        if (b->state() == platform::kControlStateOn) selected = b.get();
    if (!selected) return;
    const WordRecogResult& unit = selected->wrr();
    // The index comes from the candidate row of this unit; one past its codes would touch other memory.
    if (!unit.word || unit.counter <= 0 || index >= static_cast<std::size_t>(unit.counter)) return;
    std::swap(unit.word[0], unit.word[index]);
    selected->setAttrTitle(QZRecognizer::Convert2UTF32(unit.word[0]));
    containerSelectRecogBtn(selected);
}

std::string RecognizeButtonContainer::getContainerWorld() const {
    std::string text;
    for (const auto& b : recogBtns_)
        text += b->title();
    return text;
}

void RecognizeButtonContainer::cleanContainer() {
    setFrameSize({frame().width(), kLinePitch});
    removeAllSubviews();
    recogBtns_.clear();
    list_.reset();
}

}  // namespace tolvane

// The symbol keyboard's buttons, layout and overflow menu.
#include "symbols/symbol_container.h"

#include "hex_color.h"
#include "platform/graphics_context.h"
#include "platform/image.h"
#include "qzrecognizer/code_conversion.h"
#include "recognizer_names.h"
#include "symbols/symbol_list.h"

namespace tolvane {

void ContainerView::draw(platform::GraphicsContext& g) {
    g.fillRect(bounds(), platform::Color::white());
}

void ExceedButton::draw(platform::GraphicsContext& g) {
    Button::draw(g);
    g.strokeRect(bounds(), HexColor::colorWithHexColorString(std::string("acd5d5")), 1);
}

void SymbolContainer::awakeFromNib(const std::string& symbolListPath) {
    symbolBtns_.clear();
    exceedArray_.clear();
    const double w = frame().width(), h = frame().height();
    bgContentView_ = std::make_shared<ContainerView>(platform::Rect{0, 0, w - kExceedButtonWidth, h});
    addSubview(bgContentView_);
    exceedButton_ = std::make_shared<ExceedButton>(platform::Rect{w - kExceedButtonWidth, -1, 15, 38});
    setExceedButtonParameter();
    addSubview(exceedButton_);
    exceedButton_->setAction([this](platform::Control&) { onExceedBtnAction(); });
    symbolDictionary_ = loadSymbolList(symbolListPath);
    setIsFullSymbol(false);
}

void SymbolContainer::setExceedButtonParameter() {
    exceedButton_->setBezelStyle(2);
    exceedButton_->setButtonType(platform::ButtonType::MomentaryChange);
    exceedButton_->setBordered(false);
    auto halved = [](platform::ImagePtr image) {
        if (image) image->setSize({image->size().width / 2, image->size().height / 2});
        return image;
    };
    exceedButton_->setImage(halved(platform::Image::named("ic_scroll-triangle_n")));
    exceedButton_->setAlternateImage(halved(platform::Image::named("ic_scroll-triangle_d")));
}

void SymbolContainer::setIsFullSymbol(bool full) {
    isFullSymbol_ = full;
    auto it = symbolDictionary_.find(full ? "full" : "half");
    setSymbolString(it == symbolDictionary_.end() ? std::string() : it->second);
}

void SymbolContainer::setSymbolString(const std::string& text) {
    symbolBtns_.clear();
    const double height = bgContentView_->frame().height() - 2;
    for (char16_t unit : recognizer::utf8ToUtf16(text)) {
        auto button = std::make_shared<CandidateButton>(platform::Rect{0, 0, kSymbolButtonWidth, height});
        button->setAttrTitle(QZRecognizer::Convert2UTF32(static_cast<std::uint16_t>(unit)));
        CandidateButton* raw = button.get();
        button->setAction([this, raw](platform::Control&) { onSymbolBtnAction(raw->title()); });
        symbolBtns_.push_back(std::move(button));
    }
    updateUI();
}

void SymbolContainer::updateUI() {
    if (symbolBtns_.empty()) return;
    bgContentView_->removeAllSubviews();
    double x = 0;
    for (auto& b : symbolBtns_) {
        if (x < bgContentView_->frame().width()) {
            b->setFrameOrigin({x, 0});
            bgContentView_->addSubview(b);
            exceedArray_.clear();
        } else {
            exceedArray_.push_back(b->title());
        }
        x += b->frame().width();
    }
}

void SymbolContainer::onExceedBtnAction() {
    exceedMenu_ = platform::Menu::make();
    for (const auto& title : exceedArray_)
        exceedMenu_->addItem(platform::MenuItem::make(
            title, [this](platform::MenuItem& item) { onSymbolBtnAction(item.title()); }));
    exceedMenu_->popUp(exceedButton_.get(), {0, 0});
}

void SymbolContainer::onSymbolBtnAction(const std::string& title) {
    if (delegate_) delegate_->containerSeletedButton(*this, title);
}

}  // namespace tolvane

// Drawing and titles of the row buttons.
#include "rows/row_buttons.h"

#include "hex_color.h"
#include "platform/graphics_context.h"

namespace tolvane {

namespace {

platform::AttributedTitle rowTitle(const std::string& text, const char* color) {
    return platform::AttributedTitle{text, platform::Font{"Arial", kRowTitleFontSize, false},
                                     HexColor::colorWithHexColorString(std::string(color)),
                                     platform::TextAlignment::Center};
}

}  // namespace

RecognizeButton::RecognizeButton(platform::Rect frame) : Button(frame) {
    setBezelStyle(1);
    setBordered(false);
}

void RecognizeButton::setAttrTitle(const std::string& title) {
    setAttributedTitle(rowTitle(title, kRecognizeTitleColor));
}

void RecognizeButton::setWrr(const WordRecogResult& wrr, RecogResultHolder list) {
    wrr_ = wrr;
    list_ = std::move(list);
}

void RecognizeButton::draw(platform::GraphicsContext& g) {
    Button::draw(g);
    if (state() == platform::kControlStateOn)
        g.strokeRect(bounds(), HexColor::colorWithHexColorString(std::string(kSelectedFrameColor)), 4);
}

CandidateButton::CandidateButton(platform::Rect frame) : Button(frame) {
    setBezelStyle(1);
    setBordered(false);
    setFont(platform::Font{"Arial", kRowTitleFontSize, false});
    setAlignment(platform::TextAlignment::Center);
}

void CandidateButton::setAttrTitle(const std::string& title) {
    setAttributedTitle(rowTitle(title, kCandidateTitleColor));
}

void CandidateButton::mouseEntered() {
    setState(platform::kControlStateOn);
}

void CandidateButton::mouseExited() {
    setState(platform::kControlStateOff);
}

void CandidateButton::draw(platform::GraphicsContext& g) {
    Button::draw(g);
    if (state() == platform::kControlStateOn)
        g.strokeRect(bounds(), HexColor::colorWithHexColorString(std::string(kHoveredFrameColor)), 4);
}

void CandidateScrollView::draw(platform::GraphicsContext& g) {
    ScrollView::draw(g);
    g.fillRect(bounds(), HexColor::colorWithHexColorString(std::string("fcfffe")));
    g.strokeRect(bounds(), HexColor::colorWithHexColorString(std::string("acd6d5")), 2);
}

}  // namespace tolvane

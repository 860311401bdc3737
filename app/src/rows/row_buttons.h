// The buttons of the unlimited-mode panel's two rows and the candidate row's scroll view. A recognise
// button carries one recognised unit (a WordRecogResult kept by value, whose pointers lead into its result
// list) together with the list that holds it; a candidate button carries only its title.
#pragma once

#include <memory>
#include <string>

#include "platform/button.h"
#include "platform/scroll_view.h"
#include "recognizer_names.h"

namespace tolvane {

// A result list shared by whatever shows units of it; the last holder releases it through its recogniser.
using RecogResultHolder = std::shared_ptr<RecogResultStructEx>;

class RecognizeButton : public platform::Button {
  public:
    explicit RecognizeButton(platform::Rect frame);
    void setAttrTitle(const std::string& title);
    const WordRecogResult& wrr() const { return wrr_; }
    void setWrr(const WordRecogResult& wrr, RecogResultHolder list);
    // Draws normally, then frames the selected button.
    void draw(platform::GraphicsContext& g) override;

  private:
    WordRecogResult wrr_{};
    RecogResultHolder list_;
};

class CandidateButton : public platform::Button {
  public:
    explicit CandidateButton(platform::Rect frame);
    void setAttrTitle(const std::string& title);
    // The pointer over the button turns it on, leaving turns it off.
    void mouseEntered() override;
    void mouseExited() override;
    void draw(platform::GraphicsContext& g) override;
};

class CandidateScrollView : public platform::ScrollView {
  public:
    using ScrollView::ScrollView;
    void draw(platform::GraphicsContext& g) override;
};

// The rows' colours and title font.
inline constexpr const char* kRecognizeTitleColor = "41585c";
inline constexpr const char* kCandidateTitleColor = "82a7ad";
inline constexpr const char* kSelectedFrameColor = "fcbe67";
inline constexpr const char* kHoveredFrameColor = "ff8f72";
inline constexpr double kRowTitleFontSize = 16;

}  // namespace tolvane

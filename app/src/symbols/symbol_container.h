// SymbolContainer: the symbol keyboard of the unlimited-mode panel, a strip of punctuation and symbol
// buttons in the half-width or full-width set. Buttons whose left edge falls outside the strip are offered
// in a pop-up menu behind the overflow button at the strip's right end.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/menu.h"
#include "platform/view.h"
#include "rows/row_buttons.h"

namespace tolvane {

class SymbolContainer;

class SymbolContainerDelegate {
  public:
    virtual ~SymbolContainerDelegate() = default;
    virtual void containerSeletedButton(SymbolContainer& container, const std::string& title) = 0;
};

// The area that holds the symbol buttons: white.
class ContainerView : public platform::View {
  public:
    using View::View;
    void draw(platform::GraphicsContext& g) override;
};

class ExceedButton : public platform::Button {
  public:
    using Button::Button;
    void draw(platform::GraphicsContext& g) override;
};

class SymbolContainer : public platform::View {
  public:
    static constexpr double kSymbolButtonWidth = 40;
    static constexpr double kExceedButtonWidth = 16;

    explicit SymbolContainer(platform::Rect frame) : View(frame) {}

    // Builds the keyboard from the symbol list at `symbolListPath` (the half-width set first).
    void awakeFromNib(const std::string& symbolListPath);
    void setDelegate(SymbolContainerDelegate* delegate) { delegate_ = delegate; }

    bool isFullSymbol() const { return isFullSymbol_; }
    void setIsFullSymbol(bool full);
    void setSymbolString(const std::string& text);
    void updateUI();
    void setExceedButtonParameter();
    void onExceedBtnAction();
    void onSymbolBtnAction(const std::string& title);

    ContainerView& bgContentView() const { return *bgContentView_; }
    ExceedButton& exceedButton() const { return *exceedButton_; }
    const std::vector<std::string>& exceedArray() const { return exceedArray_; }
    const std::vector<std::shared_ptr<CandidateButton>>& symbolBtns() const { return symbolBtns_; }
    // The overflow menu last popped up (null before the first).
    const platform::MenuPtr& exceedMenu() const { return exceedMenu_; }

  private:
    bool isFullSymbol_ = false;
    SymbolContainerDelegate* delegate_ = nullptr;
    std::shared_ptr<ContainerView> bgContentView_;
    std::shared_ptr<ExceedButton> exceedButton_;
    std::vector<std::string> exceedArray_;
    std::vector<std::shared_ptr<CandidateButton>> symbolBtns_;
    std::map<std::string, std::string> symbolDictionary_;
    platform::MenuPtr exceedMenu_;
};

}  // namespace tolvane

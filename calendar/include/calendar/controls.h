// Controls of the calendar windows that the window model lacks: a matrix of radio cells, a pop-up button
// and a spinning progress indicator. They draw through the model, so the desktop backend shows them too.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/control.h"
#include "platform/menu.h"
#include "platform/text_field.h"

namespace calendar {

// Radio cells in rows (or columns); exactly one is selected. The action follows a click on a cell.
class RadioMatrix : public platform::Control {
  public:
    RadioMatrix(platform::Rect frame, const std::vector<std::string>& titles, bool horizontal = false);
    long selectedRow() const { return selected_; }
    long selectedColumn() const { return selected_; }
    void selectCellAtRow(long row);
    platform::Button& cell(long i) { return *cells_.at(static_cast<std::size_t>(i)); }
    long cellCount() const { return static_cast<long>(cells_.size()); }
    // The user clicks a cell.
    void userSelect(long i);
    void setCellTitle(long i, const std::string& title) {
        cells_.at(static_cast<std::size_t>(i))->setTitle(title);
    }
    void setEnabledCells(bool enabled);

  private:
    std::vector<std::shared_ptr<platform::Button>> cells_;
    long selected_ = 0;
};

// A button that shows one of its items; a click opens the list of them as a menu (the chosen one ticked), and
// choosing one selects it and sends the action. Tests and scripts may pick an item by index.
class PopUpButton : public platform::Control {
  public:
    explicit PopUpButton(platform::Rect frame = {});
    void addItemWithTitle(std::string title);
    void removeAllItems() { items_.clear(), selected_ = -1; }
    const std::vector<std::string>& itemTitles() const { return items_; }
    void setItemTitle(std::size_t i, std::string title) { items_.at(i) = std::move(title); }
    long indexOfSelectedItem() const { return selected_; }
    std::string titleOfSelectedItem() const;
    void selectItemAtIndex(long i);
    // The user chooses an item.
    void userSelect(long i);
    bool mouseDown(const platform::MouseEvent& event) override;
    void draw(platform::GraphicsContext& g) override;
    // The menu the last click opened (null before the first).
    const platform::MenuPtr& menu() const { return menu_; }

  private:
    std::vector<std::string> items_;
    long selected_ = -1;
    platform::MenuPtr menu_;
};

// A caption: the localised text of `english`, no bezel, no background, not editable.
std::shared_ptr<platform::TextField> makeCaption(
    platform::Rect frame, const char* english,
    platform::TextAlignment alignment = platform::TextAlignment::Left);

class ProgressIndicator : public platform::View {
  public:
    using View::View;
    void startAnimation() { animating_ = true, setNeedsDisplay(); }
    void stopAnimation() { animating_ = false, setNeedsDisplay(); }
    bool isAnimating() const { return animating_; }
    void draw(platform::GraphicsContext& g) override;

  private:
    bool animating_ = false;
};

}  // namespace calendar

// Box: a titled frame around a content view, or a separator. A box with an empty title and the groove
// border that is at most two points thin or narrow draws as a one-point grooved line (a dark line over a
// light one); any other box draws its border around its bounds and shows its content view inside.
#pragma once

#include "platform/view.h"

namespace platform {

enum class BoxType { Primary = 0, Secondary = 1, Separator = 2, OldStyle = 3, Custom = 4 };
enum class BorderType { None = 0, Line = 1, Bezel = 2, Groove = 3 };
enum class TitlePosition { NoTitle = 0, AboveTop = 1, AtTop = 2, BelowTop = 3 };

class Box : public View {
  public:
    explicit Box(Rect frame = {}) : View(frame) {}

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    TitlePosition titlePosition() const { return titlePosition_; }
    void setTitlePosition(TitlePosition p) { titlePosition_ = p; }
    BoxType boxType() const { return boxType_; }
    void setBoxType(BoxType t) { boxType_ = t; }
    BorderType borderType() const { return borderType_; }
    void setBorderType(BorderType t) { borderType_ = t; }
    // The content view fills the box (inside the border); setting it replaces the one shown.
    View* contentView() const { return content_.get(); }
    void setContentView(ViewPtr view);
    // Whether the box draws as a separator line.
    bool drawsAsLine() const;

    void draw(GraphicsContext& g) override;

  private:
    std::string title_;
    TitlePosition titlePosition_ = TitlePosition::AtTop;
    BoxType boxType_ = BoxType::Primary;
    BorderType borderType_ = BorderType::Groove;
    ViewPtr content_;
};

}  // namespace platform

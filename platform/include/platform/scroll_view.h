// ScrollView: shows part of a larger document view. Scrolling moves the visible origin within the document,
// kept so that the visible rectangle stays inside the document where it can.
#pragma once

#include "platform/color.h"
#include "platform/view.h"

namespace platform {

class ScrollView : public View {
  public:
    explicit ScrollView(Rect frame = {}) : View(frame) {}

    View* documentView() const { return document_.get(); }
    const ViewPtr& documentViewPtr() const { return document_; }
    // Puts the view in as the document, at the document origin.
    void setDocumentView(ViewPtr view);
    Size contentSize() const { return frame().size; }
    // The part of the document that shows, in document coordinates.
    Rect documentVisibleRect() const { return bounds(); }
    void scrollToPoint(Point origin);

    // The clip area takes its direction from the document.
    bool isFlipped() const override { return document_ ? document_->isFlipped() : View::isFlipped(); }

    // A slim knob along the right edge that shows which part of a taller document is in sight (behind the
    // document, so it shows through a document that draws no background of its own).
    bool hasVerticalScroller() const { return hasVerticalScroller_; }
    void setHasVerticalScroller(bool has) { hasVerticalScroller_ = has; }
    static constexpr double kScrollerWidth = 6;

    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool d) { drawsBackground_ = d; }
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color c) { background_ = c; }
    void draw(GraphicsContext& g) override;

  private:
    ViewPtr document_;
    bool drawsBackground_ = true;
    bool hasVerticalScroller_ = false;
    Color background_ = Color::white();
};

}  // namespace platform

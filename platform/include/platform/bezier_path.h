// BezierPath: a path of straight segments and ovals with its own line width, caps and joins, stroked or
// filled through a GraphicsContext.
#pragma once

#include <vector>

#include "platform/geometry.h"

namespace platform {

enum class LineCapStyle { Butt, Round, Square };
enum class LineJoinStyle { Miter, Round, Bevel };

class BezierPath {
  public:
    enum class Op { MoveTo, LineTo, Close, Oval };
    struct Element {
        Op op;
        Point point;  // MoveTo, LineTo
        Rect rect;    // Oval
    };

    static BezierPath ovalInRect(Rect r);
    static BezierPath rect(Rect r);

    void moveTo(Point p) { elements_.push_back({Op::MoveTo, p, {}}); }
    void lineTo(Point p) { elements_.push_back({Op::LineTo, p, {}}); }
    void close() { elements_.push_back({Op::Close, {}, {}}); }
    void appendOval(Rect r) { elements_.push_back({Op::Oval, {}, r}); }
    void removeAllPoints() { elements_.clear(); }
    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }

    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w) { lineWidth_ = w; }
    LineCapStyle lineCapStyle() const { return cap_; }
    void setLineCapStyle(LineCapStyle c) { cap_ = c; }
    LineJoinStyle lineJoinStyle() const { return join_; }
    void setLineJoinStyle(LineJoinStyle j) { join_ = j; }

  private:
    std::vector<Element> elements_;
    double lineWidth_ = 1;
    LineCapStyle cap_ = LineCapStyle::Butt;
    LineJoinStyle join_ = LineJoinStyle::Miter;
};

}  // namespace platform

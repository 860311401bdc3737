// GraphicsContext over a Cairo context. The context's matrix carries the drawing view's coordinates; images
// and text are placed through a local top-down system at their rectangle so they come out upright.
#include "platform/graphics_context.h"

#include <cmath>
#include <vector>

#include "cairo_access.h"

namespace platform {

namespace {

void setColor(cairo_t* cr, Color c) {
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

cairo_operator_t cairoOperator(CompositingOperation op) {
    switch (op) {
        case CompositingOperation::Copy:
            return CAIRO_OPERATOR_SOURCE;
        case CompositingOperation::Clear:
            return CAIRO_OPERATOR_CLEAR;
        case CompositingOperation::SourceOver:
            break;
    }
    return CAIRO_OPERATOR_OVER;
}

bool userSpaceFlipped(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    return m.yy > 0;  // device space runs y down
}

// Moves the origin to the rectangle's visual top-left corner with y running down.
void enterTopDown(cairo_t* cr, Rect r) {
    if (userSpaceFlipped(cr)) {
        cairo_translate(cr, r.minX(), r.minY());
    } else {
        cairo_translate(cr, r.minX(), r.maxY());
        cairo_scale(cr, 1, -1);
    }
}

void appendPath(cairo_t* cr, const BezierPath& path) {
    cairo_new_path(cr);
    for (const auto& e : path.elements()) {
        switch (e.op) {
            case BezierPath::Op::MoveTo:
                cairo_move_to(cr, e.point.x, e.point.y);
                break;
            case BezierPath::Op::LineTo:
                cairo_line_to(cr, e.point.x, e.point.y);
                break;
            case BezierPath::Op::Close:
                cairo_close_path(cr);
                break;
            case BezierPath::Op::Oval:
                if (e.rect.width() > 0 && e.rect.height() > 0) {
                    cairo_new_sub_path(cr);
                    cairo_save(cr);
                    cairo_translate(cr, e.rect.minX() + e.rect.width() / 2,
                                    e.rect.minY() + e.rect.height() / 2);
                    cairo_scale(cr, e.rect.width() / 2, e.rect.height() / 2);
                    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                    cairo_restore(cr);
                    cairo_close_path(cr);
                }
                break;
        }
    }
}

void selectFont(cairo_t* cr, const Font& font) {
    cairo_select_font_face(cr, font.family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, font.pointSize);
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

}  // namespace

BezierPath BezierPath::ovalInRect(Rect r) {
    BezierPath p;
    p.appendOval(r);
    return p;
}

BezierPath BezierPath::rect(Rect r) {
    BezierPath p;
    p.moveTo({r.minX(), r.minY()});
    p.lineTo({r.maxX(), r.minY()});
    p.lineTo({r.maxX(), r.maxY()});
    p.lineTo({r.minX(), r.maxY()});
    p.close();
    return p;
}

bool GraphicsContext::isFlipped() const {
    return userSpaceFlipped(impl_->cr);
}
void GraphicsContext::saveState() {
    cairo_save(impl_->cr);
}
void GraphicsContext::restoreState() {
    cairo_restore(impl_->cr);
}
void GraphicsContext::translate(double dx, double dy) {
    cairo_translate(impl_->cr, dx, dy);
}

void GraphicsContext::clipToRect(Rect r) {
    cairo_rectangle(impl_->cr, r.minX(), r.minY(), r.width(), r.height());
    cairo_clip(impl_->cr);
}

void GraphicsContext::fillRect(Rect r, Color color, CompositingOperation op) {
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    cairo_set_operator(cr, cairoOperator(op));
    setColor(cr, color);
    cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
    cairo_fill(cr);
    cairo_restore(cr);
}

void GraphicsContext::strokeRect(Rect r, Color color, double lineWidth) {
    BezierPath p = BezierPath::rect(r);
    p.setLineWidth(lineWidth);
    strokePath(p, color);
}

void GraphicsContext::fillEllipse(Rect r, Color color) {
    fillPath(BezierPath::ovalInRect(r), color);
}

void GraphicsContext::fillPath(const BezierPath& path, Color color) {
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    setColor(cr, color);
    appendPath(cr, path);
    cairo_fill(cr);
    cairo_restore(cr);
}

void GraphicsContext::strokePath(const BezierPath& path, Color color) {
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    setColor(cr, color);
    cairo_set_line_width(cr, path.lineWidth());
    static const cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
    static const cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND,
                                              CAIRO_LINE_JOIN_BEVEL};
    cairo_set_line_cap(cr, caps[static_cast<int>(path.lineCapStyle())]);
    cairo_set_line_join(cr, joins[static_cast<int>(path.lineJoinStyle())]);
    appendPath(cr, path);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void GraphicsContext::drawImage(const Image& image, Rect dest, CompositingOperation op, double fraction) {
    if (dest.isEmpty() || image.pixelsWide() == 0 || image.pixelsHigh() == 0) return;
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    cairo_rectangle(cr, dest.minX(), dest.minY(), dest.width(), dest.height());
    cairo_clip(cr);
    enterTopDown(cr, dest);
    cairo_scale(cr, dest.width() / image.pixelsWide(), dest.height() / image.pixelsHigh());
    cairo_set_source_surface(cr, surfaceOf(image), 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, cairoOperator(op));
    if (fraction < 1)
        cairo_paint_with_alpha(cr, fraction < 0 ? 0 : fraction);
    else
        cairo_paint(cr);
    cairo_restore(cr);
}

void GraphicsContext::drawTiledImage(const Image& image, Rect dest) {
    if (dest.isEmpty() || image.pixelsWide() == 0 || image.pixelsHigh() == 0 || image.size().width <= 0 ||
        image.size().height <= 0)
        return;
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    cairo_rectangle(cr, dest.minX(), dest.minY(), dest.width(), dest.height());
    cairo_clip(cr);
    enterTopDown(cr, dest);
    cairo_scale(cr, image.size().width / image.pixelsWide(), image.size().height / image.pixelsHigh());
    cairo_set_source_surface(cr, surfaceOf(image), 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
    cairo_paint(cr);
    cairo_restore(cr);
}

void GraphicsContext::drawText(const std::string& text, Rect rect, const Font& font, Color color,
                               TextAlignment alignment) {
    if (text.empty() || rect.isEmpty()) return;
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_clip(cr);
    enterTopDown(cr, rect);
    selectFont(cr, font);
    setColor(cr, color);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    auto lines = splitLines(text);
    double top = lines.size() == 1 ? (rect.height() - (fe.ascent + fe.descent)) / 2 : 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        cairo_text_extents_t te;
        cairo_text_extents(cr, lines[i].c_str(), &te);
        double x = 0;
        if (alignment == TextAlignment::Center) x = (rect.width() - te.x_advance) / 2;
        if (alignment == TextAlignment::Right) x = rect.width() - te.x_advance;
        cairo_move_to(cr, x, top + fe.ascent + static_cast<double>(i) * fe.height);
        cairo_show_text(cr, lines[i].c_str());
    }
    cairo_restore(cr);
}

Size GraphicsContext::measureText(const std::string& text, const Font& font) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(s);
    selectFont(cr, font);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_text_extents_t te;
    cairo_text_extents(cr, text.c_str(), &te);
    Size out{te.x_advance, fe.ascent + fe.descent};
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return out;
}

}  // namespace platform

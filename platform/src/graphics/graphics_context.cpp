// GraphicsContext over a Cairo context. The context's matrix carries the drawing view's coordinates; images
// and text are placed through a local top-down system at their rectangle so they come out upright.
#include "platform/graphics_context.h"

#include <cmath>
#include <vector>

#include <pango/pangocairo.h>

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
        case CompositingOperation::SourceIn:
            return CAIRO_OPERATOR_IN;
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

// A Pango layout of the text in the font (sizes in points, one point a pixel); Pango falls back to other
// fonts for characters the font lacks, so CJK titles show whatever family is asked for.
// The installed family that draws a family the windows name.
const char* installedFamily(const std::string& family) {
    if (family == "Lucida Grande") return "DejaVu Sans";
    if (family == "Arial") return "Liberation Sans";
    return family.c_str();
}

std::shared_ptr<TextMeasurer>& textMeasurer() {
    static std::shared_ptr<TextMeasurer> measurer;
    return measurer;
}

PangoLayout* makeLayout(cairo_t* cr, const std::string& text, const Font& font) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, installedFamily(font.family));
    pango_font_description_set_absolute_size(desc, font.pointSize * PANGO_SCALE);
    pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
    pango_layout_set_text(layout, valid, -1);
    g_free(valid);
    return layout;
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
    setColor(cr, color);
    PangoLayout* layout = makeLayout(cr, text, font);
    bool multiLine = text.find('\n') != std::string::npos;
    PangoRectangle logical;
    if (multiLine) {
        // Several lines wrap at the rectangle's width and start at its top.
        pango_layout_set_width(layout, static_cast<int>(rect.width() * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(layout, alignment == TextAlignment::Center  ? PANGO_ALIGN_CENTER
                                           : alignment == TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                               : PANGO_ALIGN_LEFT);
        cairo_move_to(cr, 0, 0);
    } else {
        // One line is never wrapped (it is cut at the edges) and is centred vertically.
        pango_layout_get_pixel_extents(layout, nullptr, &logical);
        double x = 0;
        if (alignment == TextAlignment::Center) x = (rect.width() - logical.width) / 2;
        if (alignment == TextAlignment::Right) x = rect.width() - logical.width;
        cairo_move_to(cr, x - logical.x, (rect.height() - logical.height) / 2 - logical.y);
    }
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    cairo_restore(cr);
}

void setTextMeasurer(std::shared_ptr<TextMeasurer> measurer) {
    textMeasurer() = std::move(measurer);
}

Size GraphicsContext::measureText(const std::string& text, const Font& font) {
    if (auto& measurer = textMeasurer()) return measurer->measure(text, font);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(s);
    PangoLayout* layout = makeLayout(cr, text, font);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return {double(logical.width), double(logical.height)};
}

}  // namespace platform

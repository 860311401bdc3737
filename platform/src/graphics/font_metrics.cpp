// Font metrics through Pango.
#include "platform/font_metrics.h"

#include <pango/pangocairo.h>

namespace platform {

FontMetrics fontMetricsOf(const Font& font) {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, font.family.c_str());
    pango_font_description_set_absolute_size(desc, font.pointSize * PANGO_SCALE);
    pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    PangoFontMetrics* metrics = pango_context_get_metrics(context, desc, nullptr);
    FontMetrics out;
    if (metrics) {
        out.ascender = static_cast<double>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
        out.descender = -static_cast<double>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
        pango_font_metrics_unref(metrics);
    }
    pango_font_description_free(desc);
    g_object_unref(context);
    return out;
}

}  // namespace platform

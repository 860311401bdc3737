// Drawing the result tree over its image, and the word-text jobs that run on the main thread.
#include <cmath>

#include "foundation/ns_font_pixel.h"
#include "ocrfront/draw_word_model.h"
#include "ocrfront/ocr_result_models.h"
#include "platform/font_metrics.h"
#include "platform/main_loop.h"

namespace ocrfront {

using platform::Color;
using platform::Rect;

// Draws only on the main loop's thread and returns false anywhere else, which is why drawTree
// hands the job over when it runs on another thread.
bool DrawWordModel::draw() const {
    if (!context_ || rect_.isEmpty() || word_.empty() || font_.family.empty() || font_.pointSize <= 0 ||
        !platform::MainLoop::main().isLoopThread())
        return false;
    context_->drawText(word_, rect_, font_, color_, platform::TextAlignment::Center);
    return true;
}

// Makes the box at least 3 taller than it is wide, growing it equally up and down, then lifts it
// by about 15 percent. For 50 by 20 at y 100, the height becomes 53, y drops to 83.5, and the lift
// of 7 + 1 leaves 75.5.
Rect wordTextRectBeforeFont(Rect t) {
    double w = t.size.width, h = t.size.height;
    if (w + 3 > h) {
        t.origin.y -= (w + 3 - h) * 0.5;
        t.size.height = h = w + 3;
    }
    t.origin.y -= std::floor(h / 6.666699) + 1;
    return t;
}

Rect wordTextRect(Rect mapped, platform::Font* font) {
    Rect t = wordTextRectBeforeFont(mapped);
    // The system font sized to the rectangle, then the same size in "Helvetica Neue" (the desktop draws it
    // with its own sans font when that family is not installed).
    platform::Font system = foundation::NSFontPixel::systemFontOfPixel(t.size.height);
    platform::Font chosen{"Helvetica Neue", system.pointSize};
    platform::FontMetrics m = platform::fontMetricsOf(chosen);
    double lineHeight = m.ascender - m.descender;
    // Keeps the box centred while it takes the font's line height: from 20 to 24, y moves up by 2.
    t.origin.y -= (lineHeight - t.size.height) * 0.5;
    t.size.height = lineHeight;
    if (font) *font = chosen;
    return t;
}

namespace {

Rect mapFrame(const Rect& f, const Rect& target, double sx, double sy) {
    return {f.origin.x * sx + target.origin.x, f.origin.y * sy + target.origin.y, f.size.width * sx,
            f.size.height * sy};
}

// Into a context whose y runs up over `height`; unchanged when `height` is 0.
Rect turned(Rect r, double height) {
    if (height > 0) r.origin.y = height - r.origin.y - r.size.height;
    return r;
}

}  // namespace

void ContextModel::drawContext(platform::GraphicsContext& context, Rect target, unsigned mask) const {
    drawTree(context, target, mask, 0);
}

// Expects frames with y running down; a positive flipHeight turns them for a context whose y runs
// up. Parents are stroked before their children, so word frames lie on top.
void ContextModel::drawTree(platform::GraphicsContext& context, Rect target, unsigned mask,
                            double flipHeight) const {
    // A tree without an image size has no scale.
    if (!(imageSize.width > 0) || !(imageSize.height > 0)) return;
    const double sx = target.width() / imageSize.width, sy = target.height() / imageSize.height;
    const Color red = Color::rgb(1, 0, 0), green = Color::rgb(0, 1, 0), yellow = Color::rgb(1, 1, 0),
                orange = Color::rgb(1, 0.5, 0);
    // Without kDrawVisibleText the words are still drawn, but in a clear colour.
    const Color fill = (mask & kDrawVisibleText) ? Color::rgb(0, 0, 1) : Color::clear();
    auto stroke = [&](const Rect& frame, Color color, double width, bool on) {
        Rect r = mapFrame(frame, target, sx, sy);
        if (on && !r.isEmpty()) context.strokeRect(turned(r, flipHeight), color, width);
    };
    for (const auto& block : blockModels_) {
        stroke(block->frame, red, 2.0, mask & kDrawBlockFrames);
        for (const auto& line : block->lineModels()) {
            stroke(line->frame, green, 1.0, mask & kDrawLineFrames);
            for (const auto& word : line->wordModels()) {
                stroke(word->frame, yellow, 1.0, mask & kDrawWordFrames);
                platform::Font font;
                // Computed before turning, because wordTextRect lifts the text by lowering y,
                // which is only upward when y runs down.
                Rect t = wordTextRect(mapFrame(word->frame, target, sx, sy), &font);
                if (t.isEmpty()) continue;
                if (mask & kDrawTextFrames) context.strokeRect(turned(t, flipHeight), orange, 1.0);
                DrawWordModel job(&context, font, turned(t, flipHeight), word->word.value_or(""), fill);
                platform::MainLoop& main = platform::MainLoop::main();
                if (main.isLoopThread()) {
                    job.draw();
                } else {
                    // The job lives on this stack frame and is captured by reference, so the call
                    // must wait until it has been drawn.
                    main.postAndWait([&job] { job.draw(); });
                }
            }
        }
    }
}

// Paints the image first and the tree over it. The drawing context has y running up, so the image
// height is passed for the flip. A null image or a failed allocation gives nullptr.
platform::ImagePtr ContextModel::drawContextImage(const platform::Image* image, unsigned mask) const {
    if (!image) return nullptr;
    const platform::Size size = image->size();
    platform::ImagePtr out = platform::Image::make(size, Color::black());
    if (!out) return nullptr;
    out->drawInto([&](platform::GraphicsContext& g) {
        Rect whole{0, 0, size.width, size.height};
        g.drawImage(*image, whole);
        drawTree(g, whole, mask, size.height);
    });
    return out;
}

}  // namespace ocrfront

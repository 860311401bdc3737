// DrawWordModel: one word's text drawing job, which runs on the main thread (text layout is not shared
// between threads). The context is not owned; it must outlive the job.
#pragma once

#include <string>

#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/graphics_context.h"

namespace ocrfront {

class DrawWordModel {
  public:
    // `color` is the fill colour the text is drawn in (clear draws it invisibly).
    DrawWordModel(platform::GraphicsContext* context, platform::Font font, platform::Rect rect,
                  std::string word, platform::Color color = platform::Color::black())
        : context_(context), font_(std::move(font)), rect_(rect), word_(std::move(word)), color_(color) {}

    platform::GraphicsContext* context() const { return context_; }
    const platform::Font& font() const { return font_; }
    platform::Rect rect() const { return rect_; }
    const std::string& word() const { return word_; }

    // Draws the word centred in the rectangle: only with a context, a rectangle that is not empty, a word
    // and a font, and on the main thread. Whether it drew.
    bool draw() const;

  private:
    platform::GraphicsContext* context_;
    platform::Font font_;
    platform::Rect rect_;
    std::string word_;
    platform::Color color_;
};

// The rectangle a word's text is drawn in, from its mapped frame: at least 3 higher than wide, raised by a
// sixth of its height, then as high as the font's ascender to descender, centred on the same middle. The
// font is set to the one the text is drawn with.
platform::Rect wordTextRect(platform::Rect mapped, platform::Font* font);
// The first two steps alone (before the font is known).
platform::Rect wordTextRectBeforeFont(platform::Rect mapped);

}  // namespace ocrfront

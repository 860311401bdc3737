// GraphicsContext: drawing into a view while a window is rendered, or into an image. Coordinates are those
// of the view or image being drawn; images and text always come out upright, whichever way y runs.
#pragma once

#include <memory>
#include <string>

#include "platform/bezier_path.h"
#include "platform/color.h"
#include "platform/geometry.h"

namespace platform {

class Image;

enum class CompositingOperation {
    SourceOver,  // paint over what is there
    Copy,        // replace what is there, alpha included
    Clear,       // make the area transparent
    SourceIn,    // paint only where there is something, taking its coverage (the rest becomes clear)
};

enum class TextAlignment { Left, Center, Right };

struct Font {
    std::string family = "Arial";
    double pointSize = 13;
    bool bold = false;
    bool operator==(const Font&) const = default;
};

class GraphicsContext {
  public:
    struct Impl;
    explicit GraphicsContext(Impl* impl) : impl_(impl) {}
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // Whether y grows downwards in the current coordinates.
    bool isFlipped() const;

    void saveState();
    void restoreState();
    void translate(double dx, double dy);
    void clipToRect(Rect r);

    void fillRect(Rect r, Color color, CompositingOperation op = CompositingOperation::SourceOver);
    void strokeRect(Rect r, Color color, double lineWidth);
    void fillEllipse(Rect r, Color color);
    void fillPath(const BezierPath& path, Color color);
    void strokePath(const BezierPath& path, Color color);
    // Draws the image scaled into `dest`, with `fraction` as its opacity.
    void drawImage(const Image& image, Rect dest, CompositingOperation op = CompositingOperation::SourceOver,
                   double fraction = 1);
    // Repeats the image over `dest`, as a pattern colour does, starting at the top-left corner.
    void drawTiledImage(const Image& image, Rect dest);
    // Draws text inside `rect`, clipped to it. A single line is centred vertically and never wrapped; text
    // with
    // "\n" in it starts at the top and wraps at the rectangle's width. Characters the font lacks are drawn
    // from another installed font.
    void drawText(const std::string& text, Rect rect, const Font& font, Color color, TextAlignment alignment);
    // The width and height a single line of text takes in the font (through the text measurer in force).
    static Size measureText(const std::string& text, const Font& font);

    Impl* impl() const { return impl_; }

  private:
    Impl* impl_;
};

// Measures single lines of text for layout. The default measures with Pango in the fonts that draw the
// text ("Lucida Grande" drawn with DejaVu Sans, "Arial" with Liberation Sans); tests install a fixed one so
// that layouts do not depend on the installed fonts.
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    virtual Size measure(const std::string& text, const Font& font) = 0;
};
// Installs the measurer (null: Pango again). Main thread only.
void setTextMeasurer(std::shared_ptr<TextMeasurer> measurer);

}  // namespace platform

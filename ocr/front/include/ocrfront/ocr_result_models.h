// The page layout result as a tree of models: a ContextModel (the analysed image) holds BlockModels (text
// blocks), each holding LineModels (text lines), each holding WordModels (recognised characters). Frames are
// pixels of the analysed image, origin top left, y down. The tree can be archived (keyed coding), searched
// by point, cut to a rectangle and drawn over the image.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/graphics_context.h"
#include "platform/image.h"
#include "platform/keyed_coder.h"

namespace ocrfront {

class WordModel;
class LineModel;
class BlockModel;
class ContextModel;
using WordModelPtr = std::shared_ptr<WordModel>;
using LineModelPtr = std::shared_ptr<LineModel>;
using BlockModelPtr = std::shared_ptr<BlockModel>;
using ContextModelPtr = std::shared_ptr<ContextModel>;

// Registers the four model classes for decoding; the archive helpers call it themselves.
void registerOcrResultModelClasses();

// Bits of the drawing mask.
enum OcrModelDrawMask : unsigned {
    kDrawBlockFrames = 1,   // red, 2.0 wide
    kDrawLineFrames = 2,    // green
    kDrawWordFrames = 4,    // yellow
    kDrawTextFrames = 8,    // orange: the rectangle each word's text is drawn in
    kDrawVisibleText = 16,  // text in blue; without it the text is drawn clear (invisibly)
};

class WordModel : public platform::KeyedCoding {
  public:
    platform::Rect frame;
    std::optional<std::string> word;

    static WordModelPtr initWithCoder(platform::KeyedUnarchiver& coder);
    std::string className() const override { return "WordModel"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    std::string description() const;
};

class LineModel : public platform::KeyedCoding {
  public:
    int index = -1;
    platform::Rect frame;
    bool vertical = false;
    std::vector<WordModelPtr>& wordModels() { return wordModels_; }
    const std::vector<WordModelPtr>& wordModels() const { return wordModels_; }

    static LineModelPtr initWithCoder(platform::KeyedUnarchiver& coder);
    std::string className() const override { return "LineModel"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    std::string description() const;

    // The first word whose frame holds the point.
    WordModelPtr hitWordModelWithPoint(platform::Point p) const;
    // The word nearest the point along the line: condition 1 by leading edges, 2 by trailing edges, any other
    // value by centres; a tie goes to the later word.
    WordModelPtr findWordModelWithPoint(platform::Point p, int findCondition = 0) const;
    std::string lineString() const;

  private:
    std::vector<WordModelPtr> wordModels_;
};

class BlockModel : public platform::KeyedCoding {
  public:
    int index = -1;
    platform::Rect frame;
    std::vector<LineModelPtr>& lineModels() { return lineModels_; }
    const std::vector<LineModelPtr>& lineModels() const { return lineModels_; }

    static BlockModelPtr initWithCoder(platform::KeyedUnarchiver& coder);
    std::string className() const override { return "BlockModel"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    std::string description() const;

    LineModelPtr hitLineModelWithPoint(platform::Point p) const;
    // The line whose centre across its direction is nearest the point; a tie goes to the later line.
    LineModelPtr findLineModelWithPoint(platform::Point p) const;
    std::string blockString() const;  // each line followed by "\n"
    bool isVertical() const;

  private:
    std::vector<LineModelPtr> lineModels_;
};

class ContextModel : public platform::KeyedCoding {
  public:
    platform::Size imageSize;
    std::vector<BlockModelPtr>& blockModels() { return blockModels_; }
    const std::vector<BlockModelPtr>& blockModels() const { return blockModels_; }

    static ContextModelPtr initWithCoder(platform::KeyedUnarchiver& coder);
    std::string className() const override { return "ContextModel"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    std::string description() const;

    // The archive of the tree, and a tree from one (null, with the reason, for anything else).
    std::string archivedData() const;
    static ContextModelPtr unarchive(const std::string& archive, std::string* reason = nullptr);

    // Between image pixels and a view rectangle of another size (the view's origin is not used).
    platform::Point convertPointToRect(platform::Point p, platform::Rect view) const;
    platform::Point convertPointFromRect(platform::Point p, platform::Rect view) const;
    platform::Rect convertRectToRect(platform::Rect r, platform::Rect view) const;
    platform::Rect convertRectFromRect(platform::Rect r, platform::Rect view) const;

    BlockModelPtr hitBlockModelWithPoint(platform::Point p) const;
    LineModelPtr hitLineModelWithPoint(platform::Point p) const;
    WordModelPtr hitWordModelWithPoint(platform::Point p) const;
    BlockModelPtr hitBlockModelWithPoint(platform::Point p, platform::Rect view) const;
    LineModelPtr hitLineModelWithPoint(platform::Point p, platform::Rect view) const;
    WordModelPtr hitWordModelWithPoint(platform::Point p, platform::Rect view) const;

    std::string contextString() const;
    bool isVertical() const;

    // Cuts the tree to the rectangle: what lies inside moves by -origin, what it cuts shrinks to the cut,
    // the rest goes; the image size becomes the rectangle's.
    void clipRect(platform::Rect c);

    // The image with the tree drawn over it; null without an image.
    platform::ImagePtr drawContextImage(const platform::Image* image, unsigned mask) const;
    // Draws the tree into the context, frames scaled from the image size into `target`.
    void drawContext(platform::GraphicsContext& context, platform::Rect target, unsigned mask) const;

  private:
    // `flipHeight` > 0: the context runs y up over that height and the tree is turned into it.
    void drawTree(platform::GraphicsContext& context, platform::Rect target, unsigned mask,
                  double flipHeight) const;
    std::vector<BlockModelPtr> blockModels_;
};

}  // namespace ocrfront

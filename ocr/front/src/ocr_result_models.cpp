// The result models: coding, descriptions, hit tests and nearest searches, strings and cutting.
#include "ocrfront/ocr_result_models.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace ocrfront {

using platform::KeyedArchiver;
using platform::KeyedUnarchiver;
using platform::Point;
using platform::Rect;

namespace {

// Frames are written under "<prefix>FrameOriginX" and its three siblings.
void encodeFrame(KeyedArchiver& c, const Rect& r, const std::string& prefix) {
    c.encodeDouble(r.origin.x, prefix + "FrameOriginX");
    c.encodeDouble(r.origin.y, prefix + "FrameOriginY");
    c.encodeDouble(r.size.width, prefix + "FrameSizeWidth");
    c.encodeDouble(r.size.height, prefix + "FrameSizeHeight");
}

// Reads back the four keys that encodeFrame writes under the same prefix. Renaming a key means
// changing both functions, and archives written before the change would still carry the old name.
Rect decodeFrame(KeyedUnarchiver& c, const std::string& prefix) {
    return {c.decodeDouble(prefix + "FrameOriginX"), c.decodeDouble(prefix + "FrameOriginY"),
            c.decodeDouble(prefix + "FrameSizeWidth"), c.decodeDouble(prefix + "FrameSizeHeight")};
}

// The newline at the end closes the text of one model, so the description() methods can append
// their children's texts without a separator. `%f` prints six decimals, 1.5 as 1.500000, and
// snprintf cuts the text at the buffer's size rather than writing past it.
std::string frameText(const Rect& r) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "Frame(x:%f y:%f w:%f h:%f)\n", r.origin.x, r.origin.y, r.size.width,
                  r.size.height);
    return buf;
}

// Shared edges count as inside: a span 0..10 holds another span 0..10. clipRect relies on this to
// keep a block whole when it lies flush with the cut.
bool containsRect(const Rect& outer, const Rect& inner) {
    return inner.minX() >= outer.minX() && inner.minY() >= outer.minY() && inner.maxX() <= outer.maxX() &&
           inner.maxY() <= outer.maxY();
}

// The common part of two rectangles; empty (zero) when they only touch or do not meet.
Rect intersection(const Rect& a, const Rect& b) {
    // The overlap runs from the larger of the low edges to the smaller of the high ones: x spans
    // 0..10 and 6..14 give 6..10, a width of 4.
    double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    // Spans that lie apart come out reversed, 0..10 and 20..30 as 20..10, and would give a
    // negative width without this test.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool intersects(const Rect& a, const Rect& b) {
    return !intersection(a, b).isEmpty();
}

// Subtracts `by`, so the point `by` becomes the new zero: an origin of (30, 40) moved by (10, 10)
// lands on (20, 30). The size stays.
Rect moved(Rect r, Point by) {
    r.origin.x -= by.x;
    r.origin.y -= by.y;
    return r;
}

// The last of the items whose key is nearest `target` (ties go to the later one).
template <class T, class Key>
std::shared_ptr<T> nearest(const std::vector<std::shared_ptr<T>>& items, double target, Key key) {
    std::shared_ptr<T> best;
    double bestDistance = 0;
    for (const auto& item : items) {
        double d = key(*item) - target;
        d *= d;
        // `!best` takes the first item whatever its distance, so null comes back for an empty list
        // alone. With keys 10 and 20 and target 15 both squared distances are 25, and `<=` lets
        // the second replace the first.
        if (!best || d <= bestDistance) {
            best = item;
            bestDistance = d;
        }
    }
    return best;
}

// Searches in stored order, so where frames overlap the earliest item wins. Null when no frame
// holds the point.
template <class T>
std::shared_ptr<T> firstHolding(const std::vector<std::shared_ptr<T>>& items, Point p) {
    for (const auto& item : items)
        if (item->frame.contains(p)) return item;
    return nullptr;
}

}  // namespace

// Ties each class name to the function that rebuilds it from an archive. The once flag makes
// repeated or concurrent calls register a single time, so unarchive can call this on every run.
void registerOcrResultModelClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::registerKeyedClass("ContextModel",
                                     [](KeyedUnarchiver& c) { return ContextModel::initWithCoder(c); });
        platform::registerKeyedClass("BlockModel",
                                     [](KeyedUnarchiver& c) { return BlockModel::initWithCoder(c); });
        platform::registerKeyedClass("LineModel",
                                     [](KeyedUnarchiver& c) { return LineModel::initWithCoder(c); });
        platform::registerKeyedClass("WordModel",
                                     [](KeyedUnarchiver& c) { return WordModel::initWithCoder(c); });
    });
}

// ---- WordModel ------------------------------------------------------------------------------------------

WordModelPtr WordModel::initWithCoder(KeyedUnarchiver& c) {
    auto w = std::make_shared<WordModel>();
    // The prefix and keys here must stay the same as in encodeWithCoder below; the same pairing
    // holds for the line, block and context models.
    w->frame = decodeFrame(c, "WordModelKey_");
    w->word = c.decodeString("WordModelKey_Word");
    return w;
}

void WordModel::encodeWithCoder(KeyedArchiver& c) const {
    encodeFrame(c, frame, "WordModelKey_");
    c.encodeString(word, "WordModelKey_Word");
}

std::string WordModel::description() const {
    return "WordModel:" + word.value_or("(null)") + " " + frameText(frame);
}

// ---- LineModel ------------------------------------------------------------------------------------------

LineModelPtr LineModel::initWithCoder(KeyedUnarchiver& c) {
    auto l = std::make_shared<LineModel>();
    l->index = c.decodeInt32("LineModelKey_Index");
    l->frame = decodeFrame(c, "LineModelKey_");
    l->vertical = c.decodeBool("LineModelKey_Vertical");
    l->wordModels_ = c.decodeArrayOfClass<WordModel>("LineModelKey_WordModels");
    return l;
}

// A new field needs a key here and a matching read in initWithCoder, or it is lost on the way
// through an archive.
void LineModel::encodeWithCoder(KeyedArchiver& c) const {
    c.encodeInt32(index, "LineModelKey_Index");
    encodeFrame(c, frame, "LineModelKey_");
    c.encodeBool(vertical, "LineModelKey_Vertical");
    c.encodeArray(wordModels_, "LineModelKey_WordModels");
}

std::string LineModel::description() const {
    std::string s = "LineModel Index:" + std::to_string(index) + " " + frameText(frame);
    for (const auto& w : wordModels_)
        s += w->description();
    return s;
}

// Null when the point falls in a gap between words; findWordModelWithPoint still answers there.
WordModelPtr LineModel::hitWordModelWithPoint(Point p) const {
    return firstHolding(wordModels_, p);
}

// Measures along the line's running direction alone, y for a vertical line and x otherwise, and
// ignores the other coordinate. Null when the line has no words.
WordModelPtr LineModel::findWordModelWithPoint(Point p, int condition) const {
    const bool v = vertical;
    return nearest(wordModels_, v ? p.y : p.x, [v, condition](const WordModel& w) {
        double origin = v ? w.frame.origin.y : w.frame.origin.x;
        double size = v ? w.frame.size.height : w.frame.size.width;
        // Condition 1 compares the word's leading edge, 2 its trailing edge and other values its
        // centre. For words at x 0..40 and 50..90 and a point at 44, condition 1 gives distances
        // 44 and 6 and picks the second word, condition 2 gives 4 and 46 and picks the first, and
        // the centres 20 and 70 give 24 and 26, again the first.
        return condition == 1 ? origin : condition == 2 ? origin + size : origin + size / 2;
    });
}

// Joins the words with nothing between them, so a space shows up only if a word's own text holds
// it. An absent word adds nothing, unlike in description(), which prints "(null)".
std::string LineModel::lineString() const {
    std::string s;
    for (const auto& w : wordModels_)
        s += w->word.value_or("");
    return s;
}

// ---- BlockModel -----------------------------------------------------------------------------------------

BlockModelPtr BlockModel::initWithCoder(KeyedUnarchiver& c) {
    auto b = std::make_shared<BlockModel>();
    b->index = c.decodeInt32("BlockModelKey_Index");
    b->frame = decodeFrame(c, "BlockModelKey_");
    b->lineModels_ = c.decodeArrayOfClass<LineModel>("BlockModelKey_LineModels");
    return b;
}

void BlockModel::encodeWithCoder(KeyedArchiver& c) const {
    c.encodeInt32(index, "BlockModelKey_Index");
    encodeFrame(c, frame, "BlockModelKey_");
    c.encodeArray(lineModels_, "BlockModelKey_LineModels");
}

std::string BlockModel::description() const {
    std::string s = "BlockModel Index:" + std::to_string(index) + "  " + frameText(frame);
    for (const auto& l : lineModels_)
        s += l->description();
    return s;
}

LineModelPtr BlockModel::hitLineModelWithPoint(Point p) const {
    return firstHolding(lineModels_, p);
}

LineModelPtr BlockModel::findLineModelWithPoint(Point p) const {
    // Each further line is compared on its own axis, the best line's centre taken on that axis too.
    LineModelPtr best;
    for (const auto& line : lineModels_) {
        // The first line is taken unmeasured, so a block with lines always gives one, however far
        // the point is.
        if (!best) {
            best = line;
            continue;
        }
        // Captures the current `line`, so both it and `best` are measured on the axis of `line`.
        // This is why nearest() does not serve here: its key sees one item at a time and its
        // stored distance could belong to the other axis.
        auto centre = [&](const LineModel& l) {
            return line->vertical ? l.frame.origin.x + l.frame.size.width / 2
                                  : l.frame.origin.y + l.frame.size.height / 2;
        };
        double target = line->vertical ? p.x : p.y;
        double d = centre(*line) - target, bd = centre(*best) - target;
        // On a tie the later line wins, as in nearest(): horizontal lines centred at y 10 and 30
        // with a point at y 20 both give 100, and the second is kept.
        if (d * d <= bd * bd) best = line;
    }
    return best;
}

// Every line ends in a newline, the last one too, and a line without text still gives a bare
// newline.
std::string BlockModel::blockString() const {
    std::string s;
    for (const auto& l : lineModels_)
        s += l->lineString() + "\n";
    return s;
}

// The first line speaks for the whole block, even if later ones differ. A block without lines
// counts as horizontal.
bool BlockModel::isVertical() const {
    return !lineModels_.empty() && lineModels_.front()->vertical;
}

// ---- ContextModel ---------------------------------------------------------------------------------------

ContextModelPtr ContextModel::initWithCoder(KeyedUnarchiver& c) {
    auto m = std::make_shared<ContextModel>();
    m->imageSize = {c.decodeDouble("ContextModelKey_ImageSizeWidth"),
                    c.decodeDouble("ContextModelKey_ImageSizeHeight")};
    m->blockModels_ = c.decodeArrayOfClass<BlockModel>("ContextModelKey_BlockModels");
    return m;
}

void ContextModel::encodeWithCoder(KeyedArchiver& c) const {
    c.encodeDouble(imageSize.width, "ContextModelKey_ImageSizeWidth");
    c.encodeDouble(imageSize.height, "ContextModelKey_ImageSizeHeight");
    c.encodeArray(blockModels_, "ContextModelKey_BlockModels");
}

std::string ContextModel::description() const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "ContextModel ImageSize(w:%f h:%f)\n", imageSize.width, imageSize.height);
    std::string s = buf;
    for (const auto& b : blockModels_)
        s += b->description();
    return s;
}

std::string ContextModel::archivedData() const {
    return KeyedArchiver::archivedDataWithRootObject(*this);
}

// Counterpart of archivedData(). Null means failure, and `reason`, when given, is overwritten on
// success as well.
ContextModelPtr ContextModel::unarchive(const std::string& archive, std::string* reason) {
    // Puts the factories in place before decoding starts, whether or not the program has
    // registered them itself.
    registerOcrResultModelClasses();
    std::string why;
    auto m = KeyedUnarchiver::unarchiveObjectOfClass<ContextModel>(archive, &why);
    // Gives a failure that came without a message one of its own, so null never comes with an
    // empty reason.
    if (!m && why.empty()) why = "the archive holds another class";
    if (reason) *reason = why;
    return m;
}

// Scales from image to view by the ratio of their sides, and uses the view's size but not its
// origin. In a 200 by 100 image shown at 100 by 50, (40, 20) becomes (20, 10). Both sides of
// imageSize must be non-zero.
Point ContextModel::convertPointToRect(Point p, Rect view) const {
    return {p.x * view.width() / imageSize.width, p.y * view.height() / imageSize.height};
}
// The inverse of convertPointToRect; here the view's sides are the divisors and must be non-zero.
Point ContextModel::convertPointFromRect(Point p, Rect view) const {
    return {p.x * imageSize.width / view.width(), p.y * imageSize.height / view.height()};
}
// Width and height scale by their own ratios, so a view of another shape than the image stretches
// the rectangle.
Rect ContextModel::convertRectToRect(Rect r, Rect view) const {
    Point o = convertPointToRect(r.origin, view);
    return {o.x, o.y, r.width() * view.width() / imageSize.width,
            r.height() * view.height() / imageSize.height};
}
Rect ContextModel::convertRectFromRect(Rect r, Rect view) const {
    Point o = convertPointFromRect(r.origin, view);
    return {o.x, o.y, r.width() * imageSize.width / view.width(),
            r.height() * imageSize.height / view.height()};
}

BlockModelPtr ContextModel::hitBlockModelWithPoint(Point p) const {
    return firstHolding(blockModels_, p);
}
// Goes down one level at a time and looks only inside the block that was hit. If that block has no
// line at the point the answer is null, even where another block overlaps it.
LineModelPtr ContextModel::hitLineModelWithPoint(Point p) const {
    BlockModelPtr b = hitBlockModelWithPoint(p);
    return b ? b->hitLineModelWithPoint(p) : nullptr;
}
WordModelPtr ContextModel::hitWordModelWithPoint(Point p) const {
    LineModelPtr l = hitLineModelWithPoint(p);
    return l ? l->hitWordModelWithPoint(p) : nullptr;
}
// The overloads with a view take the point in view coordinates and bring it back to image
// coordinates first, since the frames are kept in those.
BlockModelPtr ContextModel::hitBlockModelWithPoint(Point p, Rect view) const {
    return hitBlockModelWithPoint(convertPointFromRect(p, view));
}
LineModelPtr ContextModel::hitLineModelWithPoint(Point p, Rect view) const {
    return hitLineModelWithPoint(convertPointFromRect(p, view));
}
WordModelPtr ContextModel::hitWordModelWithPoint(Point p, Rect view) const {
    return hitWordModelWithPoint(convertPointFromRect(p, view));
}

std::string ContextModel::contextString() const {
    std::string s;
    for (const auto& b : blockModels_)
        s += b->blockString();
    return s;
}

// Decided by the first line of the first block; false for a model without blocks.
bool ContextModel::isVertical() const {
    return !blockModels_.empty() && blockModels_.front()->isVertical();
}

// Cuts the model down to `c`, given in image coordinates, and makes the origin of `c` the new
// zero. Blocks wholly inside are moved, those partly inside are cut, the rest are dropped. The
// models are changed in place, so pointers handed out by earlier hit tests see the new frames.
void ContextModel::clipRect(Rect c) {
    const Point by = c.origin;
    // Word frames are kept in image coordinates, not relative to their line, so each one has to
    // move along with it.
    auto moveLine = [&](LineModel& line) {
        line.frame = moved(line.frame, by);
        for (auto& w : line.wordModels())
            w->frame = moved(w->frame, by);
    };
    // The index steps on only when the block is kept: erasing brings the next block to the same
    // position, and a step then would skip it.
    for (size_t i = 0; i < blockModels_.size();) {
        BlockModel& block = *blockModels_[i];
        auto& lines = block.lineModels();
        // The lines of a block that lies wholly inside are moved without being tested themselves.
        if (containsRect(c, block.frame)) {
            block.frame = moved(block.frame, by);
            for (auto& line : lines)
                moveLine(*line);
        } else if (intersects(c, block.frame)) {
            // Taken before the block's frame is moved, so the lines below are compared with it in
            // the old coordinates.
            const Rect b = intersection(block.frame, c);
            for (size_t j = 0; j < lines.size();) {
                LineModel& line = *lines[j];
                auto& words = line.wordModels();
                if (containsRect(b, line.frame)) {
                    moveLine(line);
                } else if (intersects(b, line.frame)) {
                    const Rect l = intersection(line.frame, b);
                    // Words are never cut in half: with the line cut to x 0..50, a word at 10..30
                    // stays and one at 40..60 goes. This must run before the words are moved, as
                    // `l` is still in the old coordinates.
                    std::erase_if(words, [&](const WordModelPtr& w) { return !containsRect(l, w->frame); });
                    for (auto& w : words)
                        w->frame = moved(w->frame, by);
                    // The line keeps its cut frame and is not shrunk to the words that remain.
                    line.frame = moved(l, by);
                } else {
                    // Emptying the words is what marks the line for removal just below.
                    words.clear();
                }
                if (words.empty()) {
                    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(j));
                } else {
                    ++j;
                }
            }
            block.frame = moved(b, by);
        } else {
            lines.clear();
        }
        // Catches blocks outside the cut, blocks that lost all their lines, and blocks that had
        // none to begin with. `block` and `lines` must not be used after the erase.
        if (lines.empty()) {
            blockModels_.erase(blockModels_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // From here on the conversions to and from a view scale against the size of the cut.
    imageSize = c.size;
}

}  // namespace ocrfront

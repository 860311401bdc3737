// The front's image methods over the engine's result buffers.
#include "ocrfront/ocr_image_recognition.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "foundation/ns_image_additions.h"
#include "foundation/ns_image_bitmapptr.h"
#include "hwrkernel/hwr_api.h"
#include "ocrcore/binarize.h"
#include "ocrcore/ocr_language.h"
#include "ocrfront/engine_image_entries.h"
#include "ocrfront/qz_ocr_controller.h"
#include "platform/notification_center.h"
#include "text_units.h"

namespace ocrfront {

using namespace ocr::ids;

namespace {

// Capacities in 16-bit units, used both to size each zeroed buffer and as the limit handed to the
// engine, so the two must stay equal. 25600 units hold 5120 five-unit character boxes. 81925 units
// hold the block count and 16384 five-unit page records.
constexpr std::uint32_t kPointUnits = 36864, kPhraseUnits = 25600, kPageUnits = 81925;
// The page entry's answers for a page without text: no block found, no line that gave characters.
constexpr int kNoBlocks = -3, kNoLines = -4;

struct Pixels {
    int width = 0, height = 0;
    platform::Bytes rgba;
};

// Gives nullopt for a null image or one without pixel data, so callers can pass rgba.data() to the
// engine without checking it again. Fractional image sizes are cut to whole numbers.
std::optional<Pixels> pixelsOf(const platform::Image* image) {
    if (!image) return std::nullopt;
    auto data = foundation::NSImageAdditions::dataOfRGBA(*image);
    if (!data || data->empty()) return std::nullopt;
    Pixels p;
    p.width = static_cast<int>(image->size().width);
    p.height = static_cast<int>(image->size().height);
    p.rgba = std::move(*data);
    return p;
}

// The engine lock is shared by the public calls here that touch the engine or its bitmaps. It has
// to be recursive: the image overload of getBinarizationBitmap still holds it when it calls the
// pixel overload, which locks again.
std::recursive_mutex& lock() {
    return QZOCRController::sharedInstance().engineLock();
}

}  // namespace

// Walks records of a box (x0, y0, x1, y1) followed by text that ends with the pair 0, 0xFFFF; a
// 0xFFFE in box position ends the list. For 10, 20, 110, 50, 'H', 'i', 0, 0xFFFF, 0xFFFE it
// returns "Hi" at x 10, y 20, 100 wide and 30 high. A buffer left all zero gives an empty list,
// because no terminator is ever found.
std::vector<QZPhraseInfo> phrasesFromResultBuffer(const std::uint16_t* b, std::size_t capacity) {
    std::vector<QZPhraseInfo> phrases;
    std::size_t at = 0;
    for (std::size_t steps = 0; steps < capacity && at < capacity && b[at] != 0xFFFE; ++steps) {
        if (b[at] == 0xFFFF) {
            ++at;
            continue;
        }
        if (at + 4 > capacity) break;
        double x0 = b[at], y0 = b[at + 1], x1 = b[at + 2], y1 = b[at + 3];
        std::size_t text = at + 4, end = text;
        // The terminator is tested as a pair, so a lone zero inside the text does not end it. The
        // test reads one unit ahead, hence end + 1 in the bound.
        while (end + 1 < capacity && !(b[end] == 0 && b[end + 1] == 0xFFFF))
            ++end;
        // Without a terminator before the end of the buffer the last phrase is dropped whole, and
        // the phrases already read are kept.
        if (end + 1 >= capacity) break;
        phrases.emplace_back(unitsToUtf8(b + text, static_cast<int>(end - text)),
                             platform::Rect(x0, y0, x1 - x0, y1 - y0));
        // Lands on the 0xFFFF of the terminator, which the top of the loop then skips. In the
        // example above, at goes from 0 to 7, then to 8, where 0xFFFE stops the walk.
        at = end + 1;
    }
    return phrases;
}

// Reads five units per character: the code, then x0, y0, x1, y1. A zero code ends the list, so the
// buffer must be zeroed before the engine writes to it. Each character becomes its own entry,
// unlike phrasesFromResultBuffer, which returns whole phrases.
std::vector<QZPhraseInfo> phrasesFromCharacterBoxes(const std::uint16_t* b, std::size_t capacity,
                                                    int orientation, double imageHeight) {
    std::vector<QZPhraseInfo> out;
    for (std::size_t at = 0; at + 5 <= capacity && b[at] != 0 && out.size() < 25600; at += 5) {
        double x = b[at + 1], y = b[at + 2], w = b[at + 3] - x, h = b[at + 4] - y;
        platform::Rect r(x, y, w, h);
        // For this orientation the box is turned by a quarter: y becomes x, width and height
        // change places, and the new y is measured back from the image height. With imageHeight
        // 200, a box at 10, 30 of 20 by 40 becomes one at 30, 170 of 40 by 20.
        if (orientation == 1033) r = platform::Rect(y, imageHeight - x - w, h, w);
        out.emplace_back(stringConvertedToSurrogateFromWord(&b[at]), r);
    }
    return out;
}

// Only the low byte of the mask takes part, so flags above it do not change the answer: ids below
// English give 2, English and later ids give 1.
int documentAnalysisLanguageByModeMask(OcrModeMask mask) {
    return (mask & 0xFF) < kOcrEnglish ? 2 : 1;
}

// Chooses between two engine entries by the x coordinates: a positive c1.x with c2.x at or below
// zero means a single point, anything else a span between c1 and c2. Here only a negative result
// is a failure, because a good one carries the line height. The optional outputs are left
// untouched on failure.
std::optional<std::vector<QZPhraseInfo>> recogPhraseWithImage(const platform::Image* image,
                                                              platform::Point c1, platform::Point c2,
                                                              OcrModeMask mask, bool interpolated,
                                                              int* lineHeight,
                                                              platform::Rect* firstWordRect) {
    std::lock_guard guard(lock());
    auto p = pixelsOf(image);
    if (!p) return std::nullopt;
    auto s16 = [](double v) { return static_cast<std::int16_t>(static_cast<int>(v)); };
    int r;
    // Only the point entry receives this array. After a span call it is still zero, so
    // firstWordRect comes back as an empty rectangle at the origin.
    std::int32_t rect[4] = {};
    std::vector<std::uint16_t> buffer;
    if (c1.x > 0 && c2.x <= 0) {
        buffer.assign(kPointUnits, 0);
        r = engineImageEntries().OcrRecogPhraseAtPoint(p->width, p->height, 32, p->rgba.data(), s16(c1.x),
                                                       s16(c2.x), s16(c1.y), interpolated, mask,
                                                       buffer.data(), kPointUnits, rect);
    } else {
        buffer.assign(kPhraseUnits, 0);
        r = engineImageEntries().OcrRecogPhraseInSpan(p->width, p->height, 32, p->rgba.data(), s16(c1.x),
                                                      s16(c1.y), s16(c2.x), s16(c2.y), interpolated, mask,
                                                      buffer.data(), kPhraseUnits);
    }
    if (r < 0) return std::nullopt;
    // The line height is in the low 16 bits of the result; a result of 0x10018, for example, gives
    // 24.
    if (lineHeight) *lineHeight = r & 0xFFFF;
    if (firstWordRect)
        *firstWordRect =
            platform::Rect(rect[0], rect[1], std::abs(rect[2] - rect[0]), std::abs(rect[3] - rect[1]));
    return phrasesFromResultBuffer(buffer.data(), buffer.size());
}

// Recognizes the whole image by passing 0, 0 and the full width and height as the area. Any
// nonzero engine result is a failure here, while the overload with points accepts positive ones.
std::optional<std::vector<QZPhraseInfo>> recogPhraseWithImage(const platform::Image* image, OcrModeMask mask,
                                                              bool interpolated) {
    std::lock_guard guard(lock());
    auto p = pixelsOf(image);
    if (!p) return std::nullopt;
    std::vector<std::uint16_t> buffer(kPhraseUnits, 0);
    if (engineImageEntries().OcrRecogPhrase(p->width, p->height, 32, p->rgba.data(), 0, 0, p->width,
                                            p->height, interpolated, mask, buffer.data(), kPhraseUnits) != 0)
        return std::nullopt;
    return phrasesFromResultBuffer(buffer.data(), buffer.size());
}

// The engine answers this entry with character boxes, so the list holds one entry per character
// and not one per phrase. The image height is passed along because turning the boxes for
// orientation 1033 needs it.
std::optional<std::vector<QZPhraseInfo>> recogSinglePhraseWithImage(const platform::Image* image,
                                                                    OcrModeMask mask, int orientation) {
    std::lock_guard guard(lock());
    auto p = pixelsOf(image);
    if (!p) return std::nullopt;
    std::vector<std::uint16_t> buffer(kPhraseUnits, 0);
    if (engineImageEntries().OcrRecogSinglePhrase(p->width, p->height, 32, p->rgba.data(), mask, orientation,
                                                  0, buffer.data(), kPhraseUnits) != 0)
        return std::nullopt;
    return phrasesFromCharacterBoxes(buffer.data(), buffer.size(), orientation, image->size().height);
}

// Missing characters or an unreadable image give nullopt, while an engine failure gives an empty
// list, so a caller can tell bad input from a run without boxes. The result is one entry per
// character box.
std::optional<std::vector<QZPhraseInfo>> extractLineRectDataFromImage(const platform::Image* image,
                                                                      int orientation, OcrModeMask mask,
                                                                      const std::uint16_t* characters,
                                                                      std::size_t units) {
    std::lock_guard guard(lock());
    if (!characters) return std::nullopt;
    auto p = pixelsOf(image);
    if (!p) return std::nullopt;
    std::vector<std::uint16_t> buffer(kPhraseUnits, 0);
    int r = engineImageEntries().OcrExtractLineRects(
        p->width, p->height, 32, p->rgba.data(), mask, orientation, 0, characters,
        static_cast<std::uint32_t>(units), buffer.data(), kPhraseUnits);
    if (r != 0) return std::vector<QZPhraseInfo>{};
    return phrasesFromCharacterBoxes(buffer.data(), buffer.size(), orientation, image->size().height);
}

std::optional<std::string> recognizeImage(const platform::Image* image, std::uint16_t barcodeMode) {
    std::lock_guard guard(lock());
    foundation::tagBITMAPPTR bitmap{};
    if (!image || !foundation::NSImageBITMAPPTR::createBitmapPTR(&bitmap, image)) return std::nullopt;
    std::uint16_t text[256] = {};
    int r = engineImageEntries().OcrRecogBarcode(&bitmap, barcodeMode, text);
    // Released before the result is looked at, so the paths with and without a barcode both free
    // the bitmap.
    foundation::NSImageBITMAPPTR::releaseBitmapPTR(&bitmap);
    if (!r) return std::nullopt;
    // Guarantees a zero at the end even if the engine filled all 256 units.
    text[255] = 0;
    return unitsToUtf8(text, 255);
}

// Wraps a BMP file held in memory without copying its pixels. Only the small record is allocated
// and passes to the caller; its header, palette and bits pointers lead into data, so data must
// outlive the record and must not be resized meanwhile. A file stored top-down is rewritten in
// place, so the caller's bytes can change. Malformed input gives nullptr and leaves the bytes as
// they were.
foundation::tagBITMAPPTR* imageMemoryFromImageData(std::vector<std::uint8_t>& data) {
    // Copies the bytes because header fields at offsets such as 10 and 14 are not multiples of
    // four, and a direct 32-bit read there would be misaligned.
    auto le32 = [&](std::size_t at) {
        std::uint32_t v;
        std::memcpy(&v, data.data() + at, 4);
        return v;
    };
    if (data.size() < 14 + 40 || data[0] != 'B' || data[1] != 'M') return nullptr;
    std::uint32_t pixelOffset = le32(10), infoSize = le32(14);
    std::int32_t width = static_cast<std::int32_t>(le32(18)), height = static_cast<std::int32_t>(le32(22));
    std::uint16_t bits = static_cast<std::uint16_t>(data[28] | (data[29] << 8));
    // INT32_MIN is refused because its negation does not fit in 32 bits, and both std::abs and the
    // flip below negate the height.
    if (infoSize < 40 || 14ull + infoSize > data.size() || width <= 0 || height == 0 || height == INT32_MIN ||
        bits == 0 || bits > 32)
        return nullptr;
    // BMP rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4
    // gives 16 bytes, not 15. The 64-bit type matters, since even the largest accepted width,
    // height and depth keep the sum below 2^64.
    std::uint64_t row = ((static_cast<std::uint64_t>(bits) * width + 31) / 32) * 4;
    std::uint64_t rows = static_cast<std::uint64_t>(std::abs(height));
    if (pixelOffset < 14ull + infoSize || pixelOffset + row * rows > data.size()) return nullptr;
    // Allocated before the rows are flipped, so that running out of memory leaves the data
    // unchanged.
    auto* record = static_cast<foundation::tagBITMAPPTR*>(std::malloc(sizeof(foundation::tagBITMAPPTR)));
    if (!record) return nullptr;
    std::uint8_t* base = data.data();
    // A negative height marks rows stored top to bottom. The height is made positive and the rows
    // are swapped end for end, which keeps header and pixels in agreement; a second call on the
    // same data sees a positive height and does not flip again. With 5 rows there are two swaps
    // and the middle row stays.
    if (height < 0) {
        std::int32_t positive = -height;
        std::memcpy(base + 22, &positive, 4);
        std::vector<std::uint8_t> swap(row);
        for (std::uint64_t i = 0; i < rows / 2; ++i) {
            std::uint8_t* a = base + pixelOffset + i * row;
            std::uint8_t* b = base + pixelOffset + (rows - 1 - i) * row;
            std::memcpy(swap.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, swap.data(), row);
        }
    }
    record->header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(base + 14);
    record->palette = reinterpret_cast<foundation::tagRGBQUAD*>(base + 14 + infoSize);
    record->bits = base + pixelOffset;
    return record;
}

// Rebuilds the tree from a depth-first list: the block count, then each block followed by its
// lines, and each line followed by its words. One block with one line of two words takes 1 + 4 * 5
// = 21 units. Nodes are attached as soon as their own record is read, so a buffer that ends early
// still yields all that came before. A negative count acts as zero.
ContextModelPtr contextModelFromPageResult(const std::uint16_t* b, std::size_t units,
                                           platform::Size imageSize) {
    auto context = std::make_shared<ContextModel>();
    context->imageSize = imageSize;
    if (!b || units < 1) return context;
    std::size_t at = 1;
    // Five units: a box and a count (or, for a word, its character). False when the buffer ends first.
    auto record = [&](platform::Rect* frame, int* count) {
        if (at + 5 > units) return false;
        double x0 = b[at], y0 = b[at + 1], x1 = b[at + 2], y1 = b[at + 3];
        *frame = {x0, y0, x1 - x0, y1 - y0};
        *count = static_cast<std::int16_t>(b[at + 4]);
        at += 5;
        return true;
    };
    const int blocks = static_cast<std::int16_t>(b[0]);
    for (int i = 0; i < blocks; ++i) {
        auto block = std::make_shared<BlockModel>();
        int lines;
        if (!record(&block->frame, &lines)) break;
        context->blockModels().push_back(block);
        for (int j = 0; j < lines; ++j) {
            auto line = std::make_shared<LineModel>();
            int words;
            if (!record(&line->frame, &words)) return context;
            // A square line counts as vertical, since only a width greater than the height makes
            // it horizontal.
            line->vertical = !(line->frame.width() > line->frame.height());
            block->lineModels().push_back(line);
            for (int k = 0; k < words; ++k) {
                auto word = std::make_shared<WordModel>();
                int unit;
                if (!record(&word->frame, &unit)) return context;
                // The record reader sign-extends the fifth unit, and this cast undoes it: 0x8A9E
                // is read as -30050 and becomes 0x8A9E again.
                const std::uint16_t one[2] = {static_cast<std::uint16_t>(unit), 0};
                word->word = unitsToUtf8(one, 1);
                line->wordModels().push_back(word);
            }
        }
    }
    return context;
}

// Passed to the page entry by contextModelWithImage to report progress as notifications. Records
// of kind 1 post nothing, kind 2 is reported as a block and other kinds as a line. The corners are
// inclusive, hence the + 1: 10 to 19 is 10 wide.
int OcrRecognizeProgressCallback(const char*, const std::int16_t* record) {
    if (!record || record[0] == 1) return 0;
    platform::Rect r(record[1], record[2], record[3] - record[1] + 1, record[4] - record[2] + 1);
    platform::NotificationCenter::defaultCenter().postNotification(
        "QZOCRController_RecognizeImageProcessNotification", {},
        {{"UserInfoKey_RectInfo", platform::Value(stringFromRect(r))},
         {"UserInfoKey_RectType", platform::Value(record[0] == 2 ? "RectType_Block" : "RectType_Line")}});
    return 0;
}

namespace {

// Edges may touch the border, so a clip equal to the whole image passes.
bool insideImage(const platform::Rect& clip, platform::Size size) {
    return clip.minX() >= 0 && clip.minY() >= 0 && clip.maxX() <= size.width && clip.maxY() <= size.height;
}

}  // namespace

ContextModelPtr contextModelWithImage(const platform::Image* image, OcrModeMask mask, platform::Rect clip) {
    std::lock_guard guard(lock());
    if (!image) return nullptr;
    if (!clip.isEmpty() && !insideImage(clip, image->size())) return nullptr;
    auto p = pixelsOf(image);
    if (!p) return nullptr;
    std::vector<std::uint16_t> buffer(kPageUnits, 0);
    const int status = engineImageEntries().OcrRecogPageFromPixels(p->rgba.data(), p->width, p->height, 32,
                                                                   mask, buffer.data(), kPageUnits,
                                                                   OcrRecognizeProgressCallback, "quorvine");
    // A page with no text (no block, or no line that gave characters) is an empty model; any other failure
    // of the engine (no language resources, no memory, a cancel before any block) is nil, as the front's
    // other failures are.
    if (status == kNoBlocks || status == kNoLines) {
        auto empty = std::make_shared<ContextModel>();
        empty->imageSize = image->size();
        return empty;
    }
    if (status < 0) return nullptr;
    return contextModelFromPageResult(buffer.data(), buffer.size(), image->size());
}

// Binarizes the clip into a newly created bitmap, doubled in each direction when interpolation is
// set. Only a true result leaves the caller with a bitmap to give to freeBinarizationBitmap.
bool getBinarizationBitmap(foundation::tagBITMAPPTR* bitmap, const platform::Bytes* rgba, platform::Size size,
                           platform::Rect clip, bool interpolation) {
    std::lock_guard guard(lock());
    if (!bitmap || !rgba || rgba->empty() || clip.isEmpty() || !insideImage(clip, size)) return false;
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    // The pixels must cover the image they claim to be.
    if (width <= 0 || height <= 0 || rgba->size() < static_cast<std::size_t>(width) * height * 4)
        return false;
    const double scale = interpolation ? 2 : 1;
    if (!foundation::NSImageBITMAPPTR::createBitmapPTR(bitmap, clip.width() * scale, clip.height() * scale,
                                                       1) ||
        !bitmap->header)
        return false;
    const int x0 = static_cast<int>(clip.minX()), y0 = static_cast<int>(clip.minY());
    ocr::BinarizePoint leftTop{x0, y0};
    // The lower right corner is inclusive: a clip at 10, 5 of 20 by 10 runs from 10, 5 to 29, 14.
    ocr::BinarizePoint rightBottom{static_cast<int>(clip.minX() + clip.width()) - 1,
                                   static_cast<int>(clip.minY() + clip.height()) - 1};
    const int interpolate = interpolation ? 1 : 0;
    // A first pass without output or work area only asks for the size of the work area; the second
    // pass must use the same arguments, or that size would not fit.
    std::int32_t work = ocr::OcrBinarize(width, height, 32, rgba->data(), nullptr, nullptr, leftTop,
                                         rightBottom, interpolate);
    bool made = false;
    if (work > 0) {
        std::vector<std::uint8_t> area(static_cast<std::size_t>(work), 0);
        auto* out = reinterpret_cast<ocr::OcrImage*>(bitmap);
        made = ocr::OcrBinarize(width, height, 32, rgba->data(), out, area.data(), leftTop, rightBottom,
                                interpolate) >= 0;
    }
    if (!made) foundation::NSImageBITMAPPTR::releaseBitmapPTR(bitmap);
    return made;
}

bool getBinarizationBitmap(foundation::tagBITMAPPTR* bitmap, const platform::ImagePtr& image,
                           platform::Rect clip, bool interpolation) {
    std::lock_guard guard(lock());
    if (!bitmap || !image || clip.isEmpty() || !insideImage(clip, image->size())) return false;
    platform::ImagePtr source = image;
    // A clip inside the image with the same size can only start at the origin, so comparing sizes
    // is enough to skip the crop. After a crop the clip is moved to 0, 0, because its old origin
    // belongs to the uncropped image.
    if (clip.size != image->size()) {
        source = foundation::NSImageAdditions::imageCroppedByRect(image, clip);
        if (!source) return false;
        clip = {0, 0, source->size().width, source->size().height};
    }
    auto rgba = foundation::NSImageAdditions::dataOfRGBA(*source);
    if (!rgba) return false;
    return getBinarizationBitmap(bitmap, &*rgba, source->size(), clip, interpolation);
}

void freeBinarizationBitmap(foundation::tagBITMAPPTR* bitmap) {
    std::lock_guard guard(lock());
    if (bitmap) foundation::NSImageBITMAPPTR::releaseBitmapPTR(bitmap);
}

void saveImageToFile(const platform::Image*, const std::vector<QZPhraseInfo>*, const platform::Dictionary*) {
    std::lock_guard guard(lock());
}

// Converts one code to UTF-8 by way of UTF-32 and surrogate units. The two converters signal
// success differently: the first with zero, the second with a positive value. nullopt means a null
// pointer or a failed conversion.
std::optional<std::string> stringConvertedToSurrogateFromWord(const std::uint16_t* code) {
    if (!code) return std::nullopt;
    std::uint32_t value = 0;
    if (QZHWRConvertUTF16_2_UTF32(nullptr, code, &value, 1) != 0) return std::nullopt;
    std::uint16_t units[4] = {};
    if (QZHWRUTF32_2_Surrogate(nullptr, &value, units, 1) <= 0) return std::nullopt;
    std::uint16_t ordered[5] = {};
    int n = 0;
    // Collects the units from the highest index down and leaves out zeros, so units of 0xDE00,
    // 0xD83D, 0, 0 come out as 0xD83D, 0xDE00, with the high surrogate first as UTF-16 requires.
    for (int i = 3; i >= 0; --i)
        if (units[i]) ordered[n++] = units[i];
    return unitsToUtf8(ordered, n);
}

}  // namespace ocrfront

// The line recognition driver: path choice, the line copy, the CJK and alphabetic paths and the entries.
#include "ocrcharrec/line_driver.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "langres/code_pages.h"
#include "ocrcharrec/line_recognizers.h"
#include "ocrcore/bitmap_cut.h"
#include "ocrcore/engine_services.h"
#include "ocrcore/line_lookup.h"
#include "ocrcore/ocr_language.h"
#include "ocrcore/recog_options.h"

namespace ocr {

namespace {

// The cut of a horizontal Thai line reaches this fraction (1 / divisor) of the line's height above its box:
// line finding on a block read at twice its size leaves a tone mark stacked over an upper vowel (the mai ek
// of ที่) outside the box, and the Thai build drops what its line image does not hold. The build's own row
// choice takes off what of the line above the cut reaches.
constexpr int kThaiRoomAboveDivisor = 4;  // line heights

// The cut of a horizontal Vietnamese line reaches as far above its box: a face that stacks the tone over a
// circumflex (ể, ố in a monospace face) puts the tone above the box that line finding gives. Of the ink
// there, only the line's own marks stay: a piece that joins ink above the cut (the line above's descenders)
// goes, and so does a piece whose lowest row lies above the lowest part (1 / divisor) of the room (the dots
// below the line above). The cut then ends at the top row of what stays: a line with no mark above is cut as
// before.
constexpr int kVietnameseRoomAboveDivisor = 4;  // line heights
constexpr int kVietnameseOwnMarkDivisor = 3;    // rows of the room

// The cut of a horizontal Arabic line gets the same room, and keeps there only the line's own marks in the
// same way: line finding of a block read at twice its size leaves the top rows of a dot or hamza that stands
// highest in its line outside the box (a Kufi feh's dot at 12 pt cut from 10 rows to 6), and the Arabic build
// measures its dots by what its line image holds.
constexpr int kArabicRoomAboveDivisor = 4;  // line heights

// The cut of a horizontal line of the other alphabetic builds is its box, and on small type set solid the
// boxes of neighbouring lines overlap: the tail of a g or p of the line above, or the top of an l of the line
// below, reaches into the box and reads as a mark of its own (~ , . ' _). A piece that lies wholly within the
// rows of the box's edge band (1 / divisor of the box's height) and joins ink that goes on as many rows past
// that edge on the page is whitened; a piece that reaches further into the box (the line's own letter
// touching the neighbour) stays, and so does a mark of the line's own that the box clips (its ink ends just
// past the edge).
constexpr int kNeighbourBandDivisor = 3;  // box heights

bool InkAt(const OcrImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.header->biWidth || y >= image.header->biHeight) return false;
    const std::uint8_t* row = image.bits + y * DibStride(image.header->biWidth, 1);
    return ((row[x >> 3] >> (7 - (x & 7))) & 1) == 0;
}

// Whitens the pieces of the upright cut's top `roomRows` rows that are not marks of the line's own (see
// above) and gives the number of room rows up to the top of what stays. `box` is the cut's box on the page.
int KeepOwnMarksAbove(OcrImage cut, const OcrImage& page, PackedRect box, int roomRows) {
    if (cut.header == nullptr || page.header->biBitCount != 1 || roomRows <= 0) return 0;
    const int width = cut.header->biWidth, height = cut.header->biHeight;
    const int lowest = std::max(0, height - roomRows);
    const int reach = lowest + roomRows / kVietnameseOwnMarkDivisor;
    const std::int64_t stride = DibStride(width, 1);
    std::vector<std::uint8_t> seen(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height - lowest), 0);
    auto visited = [&](int x, int y) -> std::uint8_t& {
        return seen[static_cast<std::size_t>(y - lowest) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
    };
    std::vector<std::pair<int, int>> stack, piece;
    int keptTop = -1;
    for (int y0 = lowest; y0 < height; ++y0)
        for (int x0 = 0; x0 < width; ++x0) {
            if (visited(x0, y0) || !InkAt(cut, x0, y0)) continue;
            piece.clear();
            stack.assign(1, {x0, y0});
            visited(x0, y0) = 1;
            bool fromAbove = false;
            int bottom = y0, top = y0;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                piece.emplace_back(x, y);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
                if (y == height - 1) {
                    const int px = x + box.left;
                    for (int dx = -1; dx <= 1; ++dx)
                        fromAbove = fromAbove || InkAt(page, px + dx, box.top + 1);
                }
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || nx >= width || ny < lowest || ny >= height) continue;
                        if (visited(nx, ny) || !InkAt(cut, nx, ny)) continue;
                        visited(nx, ny) = 1;
                        stack.emplace_back(nx, ny);
                    }
            }
            if (!fromAbove && bottom < reach) {
                keptTop = std::max(keptTop, top);
                continue;
            }
            for (const auto& [x, y] : piece)
                cut.bits[y * stride + (x >> 3)] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
        }
    return keptTop < 0 ? 0 : keptTop - lowest + 1;
}

// True when the page ink 8-connected to `seeds` (pixels of page row `row`) reaches `rows` rows away from
// that row in the direction `step` (+1 or -1): the ink goes on that far past the cut's edge.
bool InkReachesPast(const OcrImage& page, const std::vector<std::pair<int, int>>& seeds, int row, int step,
                    int rows) {
    const int width = page.header->biWidth;
    const int far = row + step * (rows - 1);
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows), 0);
    auto visited = [&](int x, int y) -> std::uint8_t& {
        return seen[static_cast<std::size_t>((y - row) * step) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
    };
    std::vector<std::pair<int, int>> stack;
    for (const auto& [x, y] : seeds)
        if (InkAt(page, x, y) && !visited(x, y)) {
            visited(x, y) = 1;
            stack.emplace_back(x, y);
        }
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        if (y == far) return true;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || nx >= width || (ny - row) * step < 0 || (ny - row) * step >= rows) continue;
                if (visited(nx, ny) || !InkAt(page, nx, ny)) continue;
                visited(nx, ny) = 1;
                stack.emplace_back(nx, ny);
            }
    }
    return false;
}

// Whitens the pieces of the upright cut that lie wholly in its top or bottom band and join ink on the page
// that goes on at least as many rows past that edge of `box` (the cut's box on the page): a neighbouring
// line's letter, not a mark of the line's own that the box clips. Gives the number of pieces whitened.
int DropNeighbourLinePieces(OcrImage cut, const OcrImage& page, PackedRect box) {
    if (cut.header == nullptr || page.header->biBitCount != 1) return 0;
    const int width = cut.header->biWidth, height = cut.header->biHeight;
    const int band = height / kNeighbourBandDivisor;
    if (band < 1 || 2 * band >= height) return 0;
    const std::int64_t stride = DibStride(width, 1);
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    std::vector<std::pair<int, int>> stack, piece, outside;
    int dropped = 0;
    // side 0: the bottom band (rows 0 .. band - 1), its edge row 0 against page row box.bottom - 1;
    // side 1: the top band (rows height - band .. height - 1), its edge against page row box.top + 1.
    for (int side = 0; side < 2; ++side) {
        const int edge = side == 0 ? 0 : height - 1;
        const int inner = side == 0 ? band - 1 : height - band;  // the band's row nearest the box's middle
        const int beyond = side == 0 ? inner + 1 : inner - 1;    // the first row past the band
        const int step = side == 0 ? -1 : 1;                     // page rows away from the box
        const int pageRow = side == 0 ? box.bottom - 1 : box.top + 1;
        const int low = side == 0 ? 0 : height - band, high = side == 0 ? band - 1 : height - 1;
        for (int x0 = 0; x0 < width; ++x0) {
            const std::size_t at0 = static_cast<std::size_t>(edge) * static_cast<std::size_t>(width) + x0;
            if (seen[at0] || !InkAt(cut, x0, edge)) continue;
            bool joined = false;
            for (int dx = -1; dx <= 1 && !joined; ++dx)
                joined = InkAt(page, x0 + box.left + dx, pageRow);
            if (!joined) continue;
            piece.clear();
            outside.clear();
            stack.assign(1, {x0, edge});
            seen[at0] = 1;
            bool reachesIn = false;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                piece.emplace_back(x, y);
                if (y == edge)
                    for (int dx = -1; dx <= 1; ++dx)
                        outside.emplace_back(x + box.left + dx, pageRow);
                if (y == inner)
                    for (int dx = -1; dx <= 1 && !reachesIn; ++dx)
                        reachesIn = InkAt(cut, x + dx, beyond);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || nx >= width || ny < low || ny > high) continue;
                        const std::size_t at =
                            static_cast<std::size_t>(ny) * static_cast<std::size_t>(width) + nx;
                        if (seen[at] || !InkAt(cut, nx, ny)) continue;
                        seen[at] = 1;
                        stack.emplace_back(nx, ny);
                    }
            }
            if (reachesIn || !InkReachesPast(page, outside, pageRow, step, band)) continue;
            for (const auto& [x, y] : piece)
                cut.bits[y * stride + (x >> 3)] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
            ++dropped;
        }
    }
    return dropped;
}

int DriverOrientation(const OcrNode* node) {
    return static_cast<std::int16_t>(node->orient);
}

// The build, sub-language and class mask of an alphabetic language; false for a language without a build.
struct AlphaRoute {
    AlphaBuild build;
    int subLanguage;
};

bool RouteOfLanguage(int language, AlphaRoute* route) {
    if (language >= kOcrChineseTraditional && language <= kOcrEnglish) {
        *route = {ALPHA_ENGLISH, 1};
    } else if (language == kOcrIndonesian) {
        *route = {ALPHA_ENGLISH, 2};
    } else if (language == kOcrMalay) {
        *route = {ALPHA_ENGLISH, 3};
    } else if (IsWesternEuropeanLanguage(language)) {
        *route = {ALPHA_WESTERN, WesternEuropeanSubLanguage(language)};
    } else if (language == kOcrTurkish) {
        *route = {ALPHA_TURKISH, 2};
    } else if (language == kOcrRussian) {
        *route = {ALPHA_CYRILLIC, 2};
    } else if (IsCentralEuropeanLanguage(language)) {
        *route = {ALPHA_CENTRAL, CentralEuropeanSubLanguage(language)};
    } else if (language == kOcrGreek) {
        *route = {ALPHA_GREEK, 2};
    } else if (IsAlphanumericLanguage(language)) {
        *route = {ALPHA_ALNUM, 0};
    } else if (language == kOcrArabic) {
        *route = {ALPHA_ARABIC, 2};
    } else if (language == kOcrVietnamese) {
        *route = {ALPHA_VIETNAMESE, 2};
    } else if (language == kOcrThai) {
        *route = {ALPHA_THAI, 2};
    } else {
        return false;
    }
    return true;
}

// Runs the path of the options on a new copy of the line; the copy (or null) is left in *copy.
int RunPath(OcrNodeList* list, const RecogOptions& o, OcrNode* line, OcrImage page, OcrNode** copy) {
    *copy = OcrCloneLine(list, line);
    if (*copy == nullptr) return 0;
    if (IsCjkLanguage(o.language) && (o.charsetFlags & RECOG_CJK_MIXED))
        return OcrRecogLineMixed(list, &o, *copy, page);
    if (o.charsetFlags & (RECOG_CJK_BIG5 | RECOG_CJK_GB))
        return OcrRecogLineCjk(list, &o, *copy, o.language, page);
    return OcrRecogLineAlpha(&o, list, *copy, o.charsetFlags, page);
}

void ReturnCopy(OcrNodeList* list, OcrNode* copy) {
    if (copy != nullptr) ReturnGroup(list, copy->parent);
}

}  // namespace

OcrNode* OcrCloneLine(OcrNodeList* list, OcrNode* line) {
    if (list == nullptr || line == nullptr) return nullptr;
    OcrNode* group = RequestGroup(list, nullptr, list->firstGroup, line->box, 0);
    if (group == nullptr) return nullptr;
    if (line->parent != nullptr) group->weight = line->parent->weight;
    OcrNode* copy = RequestLine(list, group, nullptr, nullptr, line->box, 0);
    if (copy == nullptr || CopyLine(list, copy, line) == 0) {
        ReturnGroup(list, group);
        return nullptr;
    }
    return copy;
}

int OcrRecogLineCjk(OcrNodeList* list, const RecogOptions* options, OcrNode* line, std::uint16_t language,
                    OcrImage page) {
    if (options == nullptr || line == nullptr) return 0;
    SortCharacter(line, 1);
    const LineRecognizers& n = OcrLineRecognizers();
    const int direction = options->readingDirection;
    const int orientation = DriverOrientation(line);
    const std::uint16_t flags = options->charsetFlags;
    int recognised = 1;
    if (IsChineseLanguage(language)) {
        recognised =
            n.CocrRecogLine(list, line, direction, orientation, flags, options->variantA != 0, page,
                            options->variantB != 0, (flags & RECOG_CJK_GB) != 0, options->reservedFlag != 0);
    } else if (language == kOcrJapanese) {
        recognised = n.JocrRecogLine(list, line, direction, orientation, flags, options->variantA, page);
    } else if (language == kOcrKorean) {
        recognised = n.KocrRecogLine(list, line, direction, orientation, flags, options->variantB, page);
    }
    if (recognised == 0) return 0;
    line->flags = 128;
    OcrMergeLetterPairs(list, line, direction, orientation);
    return 1;
}

int OcrAlphaCutRotation(int orientation, int readingDirection) {
    if (orientation == 1) return 3;
    if (orientation == 0) return readingDirection >= 2 ? 2 : 0;
    return readingDirection;
}

void OcrAlphaResultToNodesInImage(OcrImage page, const RecogOptions* options, OcrNodeList* list,
                                  OcrNode* line, const std::uint8_t* result, int cutWidth, int cutHeight);

int OcrRecogLineAlpha(const RecogOptions* options, OcrNodeList* list, OcrNode* line,
                      std::uint16_t charsetFlags, OcrImage page) {
    if (options == nullptr || line == nullptr || page.header == nullptr) return 0;
    line->state = 0;
    const int orientation = DriverOrientation(line);
    const int rotation = OcrAlphaCutRotation(orientation, options->readingDirection);
    const auto pageWidth = static_cast<std::int16_t>(page.header->biWidth & 0xFFFF);
    const auto pageHeight = static_cast<std::int16_t>(page.header->biHeight & 0xFFFF);
    PackedRect box = line->box;
    if (orientation == 1) deRotationRECT(&box, 1, pageHeight, pageWidth);
    const int lineHeight = box.top - box.bottom;
    if (options->language == kOcrVietnamese) {
        const int bottom = box.bottom - (box.top - box.bottom) / 10;
        box.bottom = static_cast<std::int16_t>(bottom > 0 ? bottom : 1);
    }
    const int roomDivisor = options->language == kOcrThai         ? kThaiRoomAboveDivisor
                            : options->language == kOcrVietnamese ? kVietnameseRoomAboveDivisor
                            : options->language == kOcrArabic     ? kArabicRoomAboveDivisor
                                                                  : 0;
    // Rows above the box that the Vietnamese and Arabic cuts keep only for the line's own marks.
    int roomRows = 0;
    if (roomDivisor > 0 && rotation == 0) {
        const int top = std::min(box.top + lineHeight / roomDivisor, pageHeight - 1);
        if (options->language == kOcrVietnamese || options->language == kOcrArabic)
            roomRows = std::max(0, top - box.top);
        box.top = static_cast<std::int16_t>(top);
    }
    AlphaRoute route{};
    if (!RouteOfLanguage(options->language, &route)) return 0;
    OcrImage cut{};
    if (CharBitmapCut(box, rotation, &cut, &page) < 0) return 0;
    if (roomRows > 0) {
        const int dropped = roomRows - KeepOwnMarksAbove(cut, page, box, roomRows);
        cut.header->biHeight -= dropped;
        cut.header->biSizeImage =
            static_cast<std::uint32_t>(DibStride(cut.header->biWidth, 1) * cut.header->biHeight);
        box.top = static_cast<std::int16_t>(box.top - dropped);
    }
    // Only the lines of the Latin, Cyrillic and Greek builds: the Latin runs of CJK lines and Arabic lines
    // are cut as before.
    if (roomDivisor == 0 && rotation == 0 && options->language != kOcrArabic &&
        !IsCjkLanguage(options->language))
        DropNeighbourLinePieces(cut, page, box);
    // The entries come back measured from the cut's top row, so the line's box grows with the cut.
    if (roomDivisor > 0 && rotation == 0) line->box.top = std::max(line->box.top, box.top);
    auto* result = static_cast<std::uint8_t*>(std::calloc(1, kLineResultBytes));
    if (result == nullptr) {
        OcrImageRelease(&cut);
        return 0;
    }
    const std::uint16_t mask = options->language == kOcrAlphanumericSecond ? 20 : charsetFlags;
    const int recognised =
        OcrLineRecognizers().RecognizeTextLine(route.build, result, mask, route.subLanguage, cut);
    const int cutWidth = cut.header != nullptr ? cut.header->biWidth : 0;
    const int cutHeight = cut.header != nullptr ? cut.header->biHeight : 0;
    OcrImageRelease(&cut);
    if (recognised == 0) {
        std::free(result);
        return 0;
    }
    line->state = 1;
    OcrAlphaResultToNodesInImage(page, options, list, line, result, cutWidth, cutHeight);
    int count = result[0] | (result[1] << 8);
    count = std::min(count, options->language == kOcrArabic ? kArabicResultEntries : kLineResultEntries);
    std::free(result);
    if (count >= 21 && count * 6 >= line->box.right + 1 - line->box.left) return 0;
    if (options->language == kOcrArabic) {
        NodeReverseChildren(line);
        ArabicRereadLatinWords(line, page, list, 0, options, 0);
        MirrorBrackets(line);
        ReorderRtlLine(line);
        NodeReverseChildren(line);
    }
    line->flags = 64;
    return 1;
}

OcrNode* OcrRecognizeLineCopy(OcrNodeList* list, OcrNode* line, const RecogOptions* options, OcrImage page) {
    if (line == nullptr || options == nullptr) return nullptr;
    OcrNode* copy = nullptr;
    if (RunPath(list, *options, line, page, &copy) == 0) {
        ReturnCopy(list, copy);
        return nullptr;
    }
    OcrPostProcessLine(page, options, list, copy);
    return copy;
}

std::int32_t OcrRecogLineChars(OcrNodeList* list, OcrNode* line, OcrModeMask mode, OcrCharResult* results,
                               std::uint32_t capacity, OcrImage page) {
    if (OcrTakeCancel()) return -6;
    if (line == nullptr) return -3;
    if (results == nullptr || capacity == 0) return -1;
    RecogOptions o{};
    OcrDecodeRecogOptions(mode, &o);
    OcrNode* copy = OcrRecognizeLineCopy(list, line, &o, page);
    if (copy == nullptr) return -4;
    const int fitted = OcrLineToCharResults(copy, page, &o, results, capacity);
    ReturnCopy(list, copy);
    return fitted ? 0 : -4;
}

std::int32_t OcrRecogLineText(OcrNodeList* list, OcrNode* line, OcrModeMask mode, std::uint16_t* text,
                              std::uint32_t capacity, OcrImage page) {
    if (line == nullptr) return -3;
    if (text == nullptr || capacity == 0) return -1;
    const std::size_t size = (2 * static_cast<std::size_t>(capacity) + 3) / 4 * 4;
    auto* bytes = static_cast<std::uint8_t*>(std::malloc(size));
    if (bytes == nullptr) return -1;
    bytes[0] = 0;
    RecogOptions o{};
    OcrDecodeRecogOptions(mode, &o);
    OcrNode* copy = OcrRecognizeLineCopy(list, line, &o, page);
    int ok = copy != nullptr && OcrLineToByteString(copy, &o, bytes, capacity);
    if (ok) {
        // Node by node, so that a single-byte code of 0x80 or more stays one character; the byte string
        // above decided whether the line fits.
        const int script = OcrOutputScript(&o);
        std::uint32_t n = 0;
        for (const OcrNode* c = copy->firstChild; c != nullptr && n + 1 < capacity; c = c->next) {
            if (c->cand.codes[0] == 0) break;
            text[n++] = langres::EngineCodeToUnicode(c->cand.codes[0], o.language, script);
        }
        text[n] = 0;
    }
    ReturnCopy(list, copy);
    std::free(bytes);
    return ok ? 0 : -4;
}

std::int32_t OcrRecogIndexedLineChars(OcrNodeList* list, std::uint32_t index, OcrModeMask mode,
                                      OcrCharResult* results, std::uint32_t capacity, OcrImage page) {
    if (list == nullptr) return -1;
    const LanguageServices& s = OcrLanguage();
    if (s.OcrLoadLanguage(mode) == 0) return -2;
    OcrNode* line = OcrFindLine(list, index);
    const std::int32_t r =
        line == nullptr ? -3 : OcrRecogLineChars(list, line, mode, results, capacity, page);
    s.OcrUnloadLanguage();
    return r;
}

std::int32_t OcrRecogIndexedLineText(OcrNodeList* list, std::uint32_t index, OcrModeMask mode,
                                     std::uint16_t* text, std::uint32_t capacity, OcrImage page) {
    if (list == nullptr) return -1;
    const LanguageServices& s = OcrLanguage();
    if (s.OcrLoadLanguage(mode) == 0) return -2;
    OcrNode* line = OcrFindLine(list, index);
    const std::int32_t r = line == nullptr ? -3 : OcrRecogLineText(list, line, mode, text, capacity, page);
    s.OcrUnloadLanguage();
    return r;
}

}  // namespace ocr

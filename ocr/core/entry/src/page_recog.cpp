// Page recognition: binarise, analyse the layout, recognise each block on its own image and pack blocks,
// lines and characters into the page stream.
#include "ocrcore/page_recog.h"

#include <strings.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "ocrcore/binarize.h"
#include "ocrcore/block_mask.h"
#include "ocrcore/block_reflow.h"
#include "ocrcore/engine_services.h"
#include "ocrcore/jpeg_io.h"
#include "ocrcore/ocr_language.h"
#include "ocrcore/phrase_words.h"
#include "ocrcore/stage_times.h"
#include "ocrlayout/da_context.h"
#include "page_internal.h"
#include "page_noise.h"

namespace ocr {

namespace {

// Analyses of a page at most: the first, and one again after each round of blocks dropped as noise.
constexpr int kNoisePasses = 3;

std::int16_t Low16(std::int32_t v) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF));
}

void Notify(OcrProgressCallback callback, const char* client, OcrProgressKind kind, std::int32_t x0,
            std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    const OcrProgressRecord record{kind, Low16(x0), Low16(y0), Low16(x1), Low16(y1)};
    callback(client, &record);
}

// The page stream being written: blocks of line headers of character records, `used` counting the units
// taken so far against the limit (one unit stays for the end mark).
struct StreamWriter {
    std::uint16_t* out;
    std::uint32_t limit;
    std::uint32_t pos = 1;
    std::uint32_t used = 1;
    std::uint16_t blocks = 0;

    void Put(std::uint32_t at, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
             std::uint16_t last) {
        out[at] = static_cast<std::uint16_t>(x0);
        out[at + 1] = static_cast<std::uint16_t>(y0);
        out[at + 2] = static_cast<std::uint16_t>(x1);
        out[at + 3] = static_cast<std::uint16_t>(y1);
        out[at + 4] = last;
    }

    // 1: the block ended on its list end; 0: it was cut short or the stream is full; -1: no room at all.
    int Block(const OcrCharResult* records, std::uint32_t count) {
        if (used + 10 >= limit) return -1;
        const std::uint32_t blockAt = pos;
        std::uint32_t lineAt = pos + 5;
        pos += 10;
        used += 10;
        std::int16_t bx0 = 32767, by0 = 32767, bx1 = 0, by1 = 0;
        std::uint16_t lines = 0, chars = 0;
        bool truncated = false, listEnd = false;
        for (std::uint32_t i = 0; i < count; ++i) {
            const OcrCharResult& r = records[i];
            const auto word = static_cast<std::int16_t>(r.count);
            if (word > 0) {
                if (truncated) continue;
                if (used + 5 < limit) {
                    Put(pos, r.left, r.top, r.right, r.bottom, r.candidates[0]);
                    pos += 5;
                    used += 5;
                    ++chars;
                } else {
                    truncated = true;
                }
                continue;
            }
            if (word == 0) continue;
            Put(lineAt, r.left, r.top, r.right, r.bottom, chars);
            bx0 = std::min(bx0, static_cast<std::int16_t>(r.left));
            by0 = std::min(by0, static_cast<std::int16_t>(r.top));
            bx1 = std::max(bx1, static_cast<std::int16_t>(r.right));
            by1 = std::max(by1, static_cast<std::int16_t>(r.bottom));
            ++lines;
            listEnd = r.count == kListEnd;
            if (listEnd || truncated || used + 5 >= limit) break;
            lineAt = pos;
            pos += 5;
            used += 5;
            chars = 0;
        }
        if (lines == 0) {
            // No line closed: give back the reserved headers.
            pos = blockAt;
            used -= 10;
            return 0;
        }
        Put(blockAt, bx0, by0, bx1, by1, lines);
        ++blocks;
        return listEnd && !truncated ? 1 : 0;
    }
};

}  // namespace

// A 1-bit page as a new engine image over `clip`, or any other depth binarised into one at `scale`
// (interpolated at 2). 0, or -6 / -1 for a failing size query, or the fill's code.
int BinarisedImage(int width, int height, int bits, const std::uint8_t* pixels, ImageRect clip, int scale,
                   OcrImage* image) {
    if (bits == 1) return OcrImageFill(width, height, 1, pixels, image, clip) ? 0 : -1;
    const BinarizePoint lt{clip.left, clip.top};
    const BinarizePoint rb{clip.right, clip.bottom};
    const int interpolate = scale == 2 ? 1 : 0;
    const std::int32_t size = OcrBinarize(width, height, bits, pixels, nullptr, nullptr, lt, rb, interpolate);
    if (size < 0) return size == -6 ? -6 : -1;
    if (!OcrImageCreate(image, (clip.right - clip.left + 1) * scale, (clip.bottom - clip.top + 1) * scale, 1,
                        kDefaultDpi, kDefaultDpi))
        return -1;
    auto* work = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(size) + 1, 1));
    if (work == nullptr) {
        OcrImageRelease(image);
        return -1;
    }
    const std::int32_t filled = OcrBinarize(width, height, bits, pixels, image, work, lt, rb, interpolate);
    std::free(work);
    if (filled < 0) {
        OcrImageRelease(image);
        return filled;
    }
    return 0;
}

bool OcrClientWantsProgress(const char* client) {
    return client != nullptr && (strcasecmp(client, "Kalvex") == 0 || strcasecmp(client, "quorvine") == 0);
}

std::uint8_t* FlipRowsCopy(const std::uint8_t* pixels, int width, int rows, int bitsPerPixel) {
    if (pixels == nullptr || width <= 0 || rows <= 0) return nullptr;
    const auto stride = static_cast<std::size_t>(DibStride(width, bitsPerPixel));
    auto* copy = static_cast<std::uint8_t*>(std::malloc(stride * static_cast<std::size_t>(rows)));
    if (copy == nullptr) return nullptr;
    for (int r = 0; r < rows; ++r)
        std::memcpy(copy + static_cast<std::size_t>(r) * stride,
                    pixels + static_cast<std::size_t>(rows - 1 - r) * stride, stride);
    return copy;
}

namespace {

// The lines of an analysed block as records in page coordinates. The plain form takes no cancel, calls
// no callback and stops after the first group that gave a character.
int BlockLines(ImageRect origin, OcrNodeList* tree, int interpolated, OcrModeMask mode,
               OcrCharResult* records, std::uint32_t capacity, OcrImage image, OcrProgressCallback callback,
               const char* client, bool plain) {
    if (!plain && OcrTakeCancel()) return -6;
    if (tree == nullptr || records == nullptr || capacity < 1) return -1;
    records[0].count = kListEnd;
    auto* line = static_cast<OcrCharResult*>(std::calloc(kLineRecordCapacity, sizeof(OcrCharResult)));
    if (line == nullptr) return -1;
    const bool progress = OcrClientWantsProgress(client);
    if (plain) callback = nullptr;
    if (callback != nullptr && progress)
        Notify(callback, client, OCR_PROGRESS_BLOCK, origin.left, origin.top, origin.right, origin.bottom);
    std::uint32_t written = 0;
    bool cancelled = false, full = false;
    const LineReading& services = OcrLineReading();
    bool charactersInGroup = false;
    for (OcrNode* g = tree->firstGroup; g != nullptr && !cancelled && !full; g = g->next) {
        if (plain && charactersInGroup) break;
        for (OcrNode* l = g->firstChild; l != nullptr && !cancelled && !full; l = l->next) {
            const OcrModeMask lineMode =
                (mode & ~kModeDirectionBits) | (l->orient != 0 ? kModeVertical : kModeHorizontal);
            std::int32_t status;
            {
                const OcrStageScope stage(OcrStage::Recognition);
                status = services.OcrRecogLineChars(tree, l, lineMode, line, kLineRecordCapacity, image);
            }
            if (status == -6) {
                cancelled = true;
                break;
            }
            if (status < 0) continue;
            std::int16_t x0 = 32767, y0 = 32767, x1 = 0, y1 = 0;
            std::uint32_t n = 0;
            for (; n < kLineRecordCapacity; ++n) {
                OcrCharResult& r = line[n];
                // Either end: the line driver ends its list with a left of -1 and a count of 0, the
                // records after it are stale.
                if (IsRecordListEnd(r)) break;
                if (written + 1 >= capacity - 1) {
                    full = true;
                    break;
                }
                std::int32_t v[4] = {r.left, r.top, r.right, r.bottom};
                if (interpolated)
                    for (std::int32_t& x : v)
                        x /= 2;
                v[0] += origin.left;
                v[2] += origin.left;
                v[1] += origin.top;
                v[3] += origin.top;
                r.left = v[0] & 0xFFFF;
                r.top = v[1] & 0xFFFF;
                r.right = v[2] & 0xFFFF;
                r.bottom = v[3] & 0xFFFF;
                x0 = std::min(x0, static_cast<std::int16_t>(r.left));
                y0 = std::min(y0, static_cast<std::int16_t>(r.top));
                x1 = std::max(x1, static_cast<std::int16_t>(r.right));
                y1 = std::max(y1, static_cast<std::int16_t>(r.bottom));
                records[written++] = r;
                charactersInGroup = true;
            }
            const OcrCharResult end{x0, y0, x1, y1, kLineEnd, {}};
            records[written++] = end;
            line[std::min(n, kLineRecordCapacity - 1)] = end;
            if (written >= capacity - 1) full = true;
            if (callback == nullptr) continue;
            if (progress) {
                Notify(callback, client, OCR_PROGRESS_LINE, x0, y0, x1, y1);
            } else {
                callback(client, line);
            }
        }
    }
    std::free(line);
    if (written == 0) return cancelled ? -6 : -4;
    records[written - 1].count = kListEnd;
    return cancelled ? 1 : 0;
}

}  // namespace

int OcrRecogBlockLines(ImageRect origin, OcrNodeList* tree, int interpolated, OcrModeMask mode,
                       OcrCharResult* records, std::uint32_t capacity, OcrImage image,
                       OcrProgressCallback callback, const char* client) {
    return BlockLines(origin, tree, interpolated, mode, records, capacity, image, callback, client, false);
}

int OcrRecogBlockLinesPlain(ImageRect origin, OcrNodeList* tree, int interpolated, OcrModeMask mode,
                            OcrCharResult* records, std::uint32_t capacity, OcrImage image) {
    return BlockLines(origin, tree, interpolated, mode, records, capacity, image, nullptr, nullptr, true);
}

int OcrRecogBlock(int width, int height, int bitsPerPixel, const std::uint8_t* pixels, int halve,
                  OcrModeMask mode, OcrCharResult* records, std::uint32_t capacity, const DaBlockEntry* block,
                  DaMaskRect* masks, OcrProgressCallback callback, const char* client) {
    if (OcrTakeCancel()) return -6;
    if (records == nullptr || capacity < 1 || block == nullptr || pixels == nullptr) return -1;
    DaBlockEntry entry = *block;
    BlockEntryHalve(halve, &entry, masks);
    ImageRect rect{std::max<int>(entry.left, 0), std::max<int>(entry.top, 0), entry.right, entry.bottom};
    if (rect.right >= width) rect.right = width - 1;
    if (rect.bottom >= height) rect.bottom = height - 1;
    if (rect.right < rect.left || rect.bottom < rect.top) return -1;
    const int scale = bitsPerPixel == 1 ? 1 : (entry.charSize < 46 ? 2 : 1);
    OcrImage image{};
    const int made = BinarisedImage(width, height, bitsPerPixel, pixels, rect, scale, &image);
    if (made != 0) {
        OcrImageRelease(&image);
        return made;
    }
    BlockImageApplyMasks(image, scale == 2 ? 1 : 0, &entry, masks);
    std::uint16_t direction = 16;
    const std::uint32_t upper = entry.flags >> 16;
    if (upper == 16) {
        mode = (mode & ~kModeDirectionBits) | kModeVertical;
        direction = 32;
    } else if (upper == 0) {
        mode = (mode & ~kModeDirectionBits) | kModeHorizontal;
    }
    const auto code = static_cast<std::uint16_t>(LanguageOfMode(mode));
    LineBox boxes[kMaxLineBoxes];
    std::int32_t count = 0;
    std::optional<OcrStageScope> finding(OcrStage::LineFinding);
    const std::int32_t size = GetLine_Skew(image, nullptr, direction, &count, boxes, kMaxLineBoxes, code);
    if (size <= 0) {
        OcrImageRelease(&image);
        return size == -6 ? -6 : -1;
    }
    auto* context = static_cast<DaContext*>(std::malloc(static_cast<std::size_t>(size)));
    if (context == nullptr) {
        OcrImageRelease(&image);
        return -1;
    }
    const std::int32_t found = GetLine_Skew(image, context, direction, &count, boxes, kMaxLineBoxes, code);
    finding.reset();
    int status = 0;
    if (found < 0) {
        status = found == -6 ? -6 : -3;
    } else if (OcrLanguage().OcrLoadLanguage(mode) == 0) {
        status = -2;
    } else {
        OcrSetLineImageFrame(OcrImageFrame{rect.left, rect.top, scale});
        status = OcrRecogBlockLines(rect, &context->list, scale == 2 ? 1 : 0, mode, records, capacity, image,
                                    callback, client);
        OcrLanguage().OcrUnloadLanguage();
    }
    std::free(context);
    OcrImageRelease(&image);
    if (status == 0 && (mode & kReflowModeBit) != 0) OcrReflowBlockLines(mode, records, capacity);
    return status;
}

namespace {

// Reads every block of `result` that has no reading yet (a block of an earlier analysis with the same box
// and masks, away from the regions whitened since, keeps its reading) into `readings`, in block order.
// False when a cancel stopped the reading.
bool ReadBlocks(int width, int height, int bits, const std::uint8_t* pixels, OcrModeMask mode,
                const DaResult& result, const std::vector<ImageRect>& noise,
                const std::vector<ImageRect>& kept, std::vector<BlockReading>* earlier,
                std::vector<BlockReading>* readings, OcrCharResult* records, OcrProgressCallback callback,
                const char* client, bool* unloaded) {
    readings->clear();
    const std::uint16_t blocks = std::min(result.blockCount, kMaxPageBlocks);
    for (std::uint16_t k = 0; k < blocks; ++k) {
        BlockReading reading;
        reading.entry = result.blocks[k];
        for (int m = reading.entry.firstMask; result.masks != nullptr && m < reading.entry.endMask; ++m)
            reading.masks.push_back(result.masks[m]);
        const ImageRect rect = BlockRect(reading.entry);
        auto same = [&](const BlockReading& e) {
            if (e.entry.flags != reading.entry.flags || BlockRect(e.entry).left != rect.left ||
                BlockRect(e.entry).top != rect.top || BlockRect(e.entry).right != rect.right ||
                BlockRect(e.entry).bottom != rect.bottom || e.masks.size() != reading.masks.size())
                return false;
            for (std::size_t m = 0; m < e.masks.size(); ++m)
                if (std::memcmp(&e.masks[m], &reading.masks[m], sizeof(DaMaskRect)) != 0) return false;
            for (std::size_t n = e.noiseSeen; n < noise.size(); ++n)
                if (RectsMeet(noise[n], rect)) return false;
            return true;
        };
        const auto found = std::find_if(earlier->begin(), earlier->end(), same);
        if (found != earlier->end()) {
            readings->push_back(std::move(*found));
            earlier->erase(found);
            continue;
        }
        DaBlockEntry entry = reading.entry;
        std::vector<DaMaskRect> masks;
        AppendNoiseMasks(&entry, reading.masks, noise, kept, &masks);
        const int status = OcrRecogBlock(width, height, bits, pixels, 0, mode, records, kBlockRecordCapacity,
                                         &entry, masks.empty() ? nullptr : masks.data(), callback, client);
        if (status == -6) return false;
        *unloaded = *unloaded || status == -2;
        reading.status = status;
        reading.noiseSeen = noise.size();
        if (status >= 0)
            for (std::uint32_t i = 0; i < kBlockRecordCapacity; ++i) {
                reading.records.push_back(records[i]);
                if (records[i].count == kListEnd) break;
            }
        readings->push_back(std::move(reading));
        if (status == 1) return false;
    }
    return true;
}

}  // namespace

int OcrRecogPage(OcrImage page, OcrModeMask mode, std::uint16_t* out, std::uint32_t capacity,
                 OcrProgressCallback callback, const char* client) {
    if (out == nullptr || capacity < kPageStreamMinimum) return -1;
    if (page.header == nullptr || page.bits == nullptr) return -1;
    const int width = page.header->biWidth;
    const int height = page.header->biHeight;
    const int bits = page.header->biBitCount;
    if (width <= 0 || height <= 0) return -1;
    OcrImage image{};
    const int made =
        BinarisedImage(width, height, bits, page.bits, ImageRect{0, 0, width - 1, height - 1}, 1, &image);
    if (made != 0) {
        OcrImageRelease(&image);
        return made;
    }
    const auto code = static_cast<std::int16_t>(LanguageOfMode(mode));
    DaResult result{};
    const int analysed = DaAnalysis_Conn(image, &result, 0, code);
    if (analysed != 0) {
        DaResultFree(&result);
        OcrImageRelease(&image);
        return analysed;
    }
    if (callback != nullptr) Notify(callback, client, OCR_PROGRESS_PAGE, 0, 0, 0, 0);
    if (result.blocks == nullptr) {
        OcrImageRelease(&image);
        return -3;
    }
    auto* records = static_cast<OcrCharResult*>(std::calloc(kBlockRecordCapacity, sizeof(OcrCharResult)));
    if (records == nullptr) {
        DaResultFree(&result);
        OcrImageRelease(&image);
        return -1;
    }
    bool cancelled = false, unloaded = false;
    // Blocks that read as noise are dropped and their regions whitened; the page is then analysed again,
    // so that the text around them is grouped and ordered without them.
    std::vector<ImageRect> noise, kept;
    std::vector<BlockReading> readings, earlier;
    std::vector<bool> dropped;
    for (int pass = 0;; ++pass) {
        cancelled = !ReadBlocks(width, height, bits, page.bits, mode, result, noise, kept, &earlier,
                                &readings, records, callback, client, &unloaded);
        dropped.assign(readings.size(), false);
        if (cancelled) break;
        std::vector<ImageRect> found, spare;
        for (std::size_t k = 0; k < readings.size(); ++k) {
            const BlockNoise judged = JudgeBlockReading(readings[k], image);
            if (!judged.noise) {
                spare.push_back(BlockRect(readings[k].entry));
                continue;
            }
            dropped[k] = true;
            found.push_back(BlockRect(readings[k].entry));
            kept.insert(kept.end(), judged.keep.begin(), judged.keep.end());
        }
        if (found.empty() || pass + 1 >= kNoisePasses) break;
        spare.insert(spare.end(), kept.begin(), kept.end());
        for (const ImageRect& r : found)
            WhitenPageRegion(image, r, spare);
        noise.insert(noise.end(), found.begin(), found.end());
        DaResult again{};
        if (DaAnalysis_Conn(image, &again, 0, code) != 0 || again.blocks == nullptr) {
            DaResultFree(&again);
            break;
        }
        DaResultFree(&result);
        result = again;
        earlier = std::move(readings);
    }
    // Lines that read as noise among the blocks kept: fragments of a photograph that a column took in.
    if (!cancelled) {
        const std::vector<std::vector<bool>> noiseLines = JudgeLineReadings(readings, dropped, image);
        for (std::size_t k = 0; k < readings.size(); ++k)
            if (!dropped[k] && readings[k].status >= 0 && !DropLines(&readings[k], noiseLines[k]))
                dropped[k] = true;
    }
    StreamWriter writer{out, capacity - 1};
    out[0] = 0;
    for (std::size_t k = 0; k < readings.size(); ++k) {
        if (dropped[k] || readings[k].status < 0) continue;
        std::copy(readings[k].records.begin(), readings[k].records.end(), records);
        if (readings[k].records.size() < kBlockRecordCapacity)
            records[readings[k].records.size()].count = kListEnd;
        const int packed = writer.Block(records, static_cast<std::uint32_t>(readings[k].records.size()));
        if (packed != 1) break;
    }
    out[writer.pos] = 0xFFFF;
    out[0] = writer.blocks;
    std::free(records);
    DaResultFree(&result);
    OcrImageRelease(&image);
    // A page whose language cannot be loaded says so, rather than passing for a page without text.
    if (writer.blocks == 0) return cancelled ? -6 : (unloaded ? -2 : -4);
    return cancelled ? 1 : 0;
}

int OcrRecogPageFromPixels(const std::uint8_t* pixels, int width, int height, int bitsPerPixel,
                           OcrModeMask mode, std::uint16_t* out, std::uint32_t capacity,
                           OcrProgressCallback callback, const char* client) {
    if (pixels == nullptr || width <= 0 || height == 0) return -1;
    std::uint8_t* flipped = nullptr;
    if (height < 0) {
        flipped = FlipRowsCopy(pixels, width, -height, bitsPerPixel);
        if (flipped == nullptr) return -1;
        pixels = flipped;
        height = -height;
    }
    foundation::tagBITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<std::uint16_t>(bitsPerPixel);
    OcrImage page;
    page.header = &header;
    page.bits = const_cast<std::uint8_t*>(pixels);
    const int status = OcrRecogPage(page, mode, out, capacity, callback, client);
    std::free(flipped);
    return status;
}

int OcrRecogPagePixels(const std::uint8_t* pixels, int width, int height, int bitsPerPixel, OcrModeMask mode,
                       std::uint16_t* out, std::uint32_t capacity) {
    return OcrRecogPageFromPixels(pixels, width, height, bitsPerPixel, mode, out, capacity, nullptr, nullptr);
}

namespace {

int RecogDecoded(OcrImage* decoded, OcrModeMask mode, std::uint16_t* out, std::uint32_t capacity,
                 OcrProgressCallback callback, const char* client) {
    if (decoded == nullptr) return -1;
    const int status = OcrRecogPage(*decoded, mode, out, capacity, callback, client);
    OcrImageFree(decoded);
    return status;
}

}  // namespace

int OcrRecogPageJpegBytes(const std::uint8_t* bytes, std::size_t length, OcrModeMask mode, std::uint16_t* out,
                          std::uint32_t capacity) {
    return OcrRecogPageJpegBytesEx(bytes, length, mode, out, capacity, nullptr, nullptr);
}

int OcrRecogPageJpegBytesEx(const std::uint8_t* bytes, std::size_t length, OcrModeMask mode,
                            std::uint16_t* out, std::uint32_t capacity, OcrProgressCallback callback,
                            const char* client) {
    if (bytes == nullptr) return -1;
    return RecogDecoded(JpegBytesToDib(bytes, length, 1, false), mode, out, capacity, callback, client);
}

int OcrRecogPageJpegFile(const char* path, OcrModeMask mode, std::uint16_t* out, std::uint32_t capacity) {
    return OcrRecogPageJpegFileEx(path, mode, out, capacity, nullptr, nullptr);
}

int OcrRecogPageJpegFileEx(const char* path, OcrModeMask mode, std::uint16_t* out, std::uint32_t capacity,
                           OcrProgressCallback callback, const char* client) {
    if (path == nullptr) return -1;
    return RecogDecoded(JpegFileToDib(path, 1, false), mode, out, capacity, callback, client);
}

}  // namespace ocr

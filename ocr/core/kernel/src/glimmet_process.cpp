// The single-phrase pipeline.
#include "ocrcore/glimmet_process.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ocrcore/engine_services.h"
#include "ocrcore/image_tools.h"
#include "ocrcore/node_tree.h"

namespace ocr {

std::uint32_t KernelModeCode(const KernelParams* params, bool familyFlag) {
    const std::uint32_t family = familyFlag ? 0x10 : 0x20;
    const int direction = params != nullptr ? params->direction : 0;
    return family | (direction == 16 ? 2u : (direction == 0 ? 3u : 1u));
}

namespace {
std::size_t OneBitStride(const OcrImage& image) {
    return static_cast<std::size_t>(((image.header->biWidth + 31) / 8) & ~3);
}
}  // namespace

void CGlimmetProcess::NormalizePalette(OcrImage image) {
    if (image.header == nullptr || image.palette == nullptr) return;
    foundation::tagRGBQUAD& black = image.palette[0];
    foundation::tagRGBQUAD& white = image.palette[1];
    const bool ok = black.rgbBlue == 0 && black.rgbGreen == 0 && black.rgbRed == 0 && white.rgbBlue == 255 &&
                    white.rgbGreen == 255 && white.rgbRed == 255;
    if (ok) return;
    black.rgbBlue = black.rgbGreen = black.rgbRed = 0;
    white.rgbBlue = white.rgbGreen = white.rgbRed = 255;
    const std::size_t bytes =
        OneBitStride(image) * static_cast<std::size_t>(std::abs(image.header->biHeight));
    for (std::size_t i = 0; i < bytes; ++i)
        image.bits[i] = static_cast<std::uint8_t>(~image.bits[i]);
}

int CGlimmetProcess::InvertOneBit(OcrImage image) {
    if (image.header == nullptr) return 0;
    const int w = image.header->biWidth, h = std::abs(image.header->biHeight);
    const std::size_t stride = OneBitStride(image);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = image.bits + stride * y;
        for (int i = 0; i < w / 8; ++i)
            row[i] = static_cast<std::uint8_t>(~row[i]);
        for (int x = (w / 8) * 8; x < w; ++x)
            row[x >> 3] ^= static_cast<std::uint8_t>(0x80 >> (x & 7));
    }
    return h;
}

void CGlimmetProcess::ToggleChangingColumns(OcrImage image) {
    if (image.header == nullptr || image.bits == nullptr) return;
    const int w = image.header->biWidth, h = std::abs(image.header->biHeight);
    if (w < 3) return;
    const std::size_t stride = OneBitStride(image);
    std::vector<std::uint16_t> counts;
    try {
        counts.assign(static_cast<std::size_t>(w), 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    auto bit = [&](int x, int y) { return (image.bits[stride * y + (x >> 3)] >> (7 - (x & 7))) & 1; };
    for (int y = 0; y < h; ++y)
        for (int x = 1; x <= w - 2; ++x) {
            const int v = bit(x, y);
            if (bit(x - 1, y) != v || bit(x + 1, y) != v) ++counts[static_cast<std::size_t>(x)];
        }
    if (h < 3) return;
    for (int x = 1; x <= w - 2; ++x) {
        if (counts[static_cast<std::size_t>(x)] != h) continue;
        for (int y = 1; y <= h - 2; ++y)
            image.bits[stride * y + (x >> 3)] ^= static_cast<std::uint8_t>(0x80 >> (x & 7));
    }
}

OcrImage CGlimmetProcess::PrepareImage(const foundation::tagBITMAPINFOHEADER* block) {
    OcrImage out;
    KernelImageToOneBit(block, &out);
    return out;
}

int CGlimmetProcess::ReplaceWithTurned(void** block) {
    if (block == nullptr || ownImage_ == nullptr) return 0;
    void* copy = CopyDibBlock(static_cast<foundation::tagBITMAPINFOHEADER*>(ownImage_));
    std::free(ownImage_);
    ownImage_ = nullptr;
    if (copy == nullptr) return 0;
    OcrImage image;
    OcrImageAttach(&image, copy);
    const auto* h = image.header;
    OcrImage turned;
    const int status = RunCropAndTurn(PackedRect{0, static_cast<std::int16_t>(h->biHeight - 1),
                                                 static_cast<std::int16_t>(h->biWidth - 1), 0},
                                      4, &turned, image);
    std::free(copy);
    if (status != 1) return 0;
    ownImage_ = turned.header;
    std::free(*block);
    *block = CopyDibBlock(turned.header);
    return 1;
}

std::int32_t CGlimmetProcess::Process(OcrImage image, const KernelParams* params, bool familyFlag,
                                      KernelLineOutput* output) {
    if (state_ > 1 || params == nullptr || output == nullptr || image.header == nullptr) return 0;
    params_ = params;
    firstWord_ = params->groupingFlags;
    languageWord_ = params->languageWord;
    language_ = static_cast<std::uint16_t>(params->languageWord & 0xFF00);
    traditional_ = language_ == 0x0300 ? 1 : 0;
    variantA_ = params->variantA;
    variantB_ = params->variantB;
    modeCode_ = KernelModeCode(params, familyFlag);
    NormalizePalette(image);
    OcrNodeList list{};
    if (!grouping::NodePoolCreate(&list, 1000, 500)) return kKernelNoPool;
    ToggleChangingColumns(image);
    std::int32_t status;
    if (!RunExtractComponents(&list, image)) {
        status = kKernelNoComponents;
    } else {
        RunRemoveNoiseForLanguage(&list, params, image);
        if (ListIsEmpty(&list)) {
            status = kKernelNothingLeft;
        } else if (!RunGroupComponents(&list, params, modeCode_, image)) {
            status = kKernelGroupingFailed;
        } else {
            auto* records = static_cast<std::uint16_t*>(AllocZeroed(1, kKernelOutputBytes));
            if (records == nullptr) {
                status = kKernelNoMemory;
            } else {
                std::uint8_t direction = static_cast<std::uint8_t>(modeCode_ & 0xFF);
                const std::int32_t r = OcrLineReading().OcrRecogTextLine(image, &list, params, &direction, 0,
                                                                         records, kKernelOutputUnits);
                if (r < 0) {
                    std::free(records);
                    status = kKernelRecognitionFailed;
                } else {
                    output->records = records;
                    output->format = direction == 0 || direction == 2 ? 0x10 : 0x20;
                    status = static_cast<std::int32_t>(direction) + 1;
                }
            }
        }
    }
    grouping::NodePoolFree(&list);
    return status;
}

std::int32_t RunGlimmetProcess(void** block, const KernelParams* params, bool familyFlag,
                               KernelLineOutput* output) {
    if (block == nullptr || *block == nullptr) return 0;
    CGlimmetProcess process;
    void* copy = CopyDibBlock(static_cast<const foundation::tagBITMAPINFOHEADER*>(*block));
    if (copy == nullptr) return 0;
    OcrImage oneBit = process.PrepareImage(static_cast<const foundation::tagBITMAPINFOHEADER*>(copy));
    std::free(copy);
    if (oneBit.header == nullptr) return kKernelNoComponents;
    const std::int32_t status = process.Process(oneBit, params, familyFlag, output);
    std::free(oneBit.header);
    return status;
}

}  // namespace ocr

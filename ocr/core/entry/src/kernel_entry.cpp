// The single-phrase entry and the shared kernel records.
#include "ocrcore/kernel_entry.h"

#include <cstdlib>
#include <cstring>

#include "ocrcore/image_turn.h"
#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"

namespace ocr {

void BuildKernelParams(KernelParams* params, KernelOptionWord option, std::uint32_t cp,
                       std::uint32_t outputCodePage, std::uint32_t flow) {
    if (params == nullptr) return;
    *params = KernelParams{};
    if (flow == kFlowHorizontal) {
        params->direction = 0x10;
    } else if (flow == kFlowVertical) {
        params->direction = 0x20;
    }
    params->inputCodePage = static_cast<KernelCodePageId>(cp);
    params->outputCodePage = static_cast<KernelCodePageId>(outputCodePage);
    params->variantB = cp == 104 || cp == 105 || cp == 109 ? 1 : 0;
    std::uint32_t word;
    if ((option & 1) != 0 && cp <= 109) {
        word = 0x10;
        if (cp == 100 || cp == 101 || cp == 104 || cp == 105) {
            word = 0x210;
        } else if (cp == 102 || cp == 103) {
            word = 0x310;
        } else if (cp == 106 || cp == 107) {
            word = 0x410;
        } else if (cp == 108 || cp == 109) {
            word = 0x510;
        }
    } else if (cp == 106) {
        word = 0x400;
    } else if (cp == 108 || cp == 109) {
        word = 0x500;
    } else if (cp >= 110 && cp <= 137) {
        word = (cp - 104) * 256;
    } else {
        word = 0;
    }
    if ((option & 2) != 0) word += 0x40;
    if ((option & 4) != 0) word += 0x80;
    if ((option & 8) != 0) word += 0x20;
    if (cp == 101 || cp == 103 || cp == 105 || cp == 107) {
        params->variantA = 1;
    } else if (cp == 131 && option != 0) {
        word += 0x20;
    }
    params->languageWord = static_cast<std::uint16_t>(word);
}

void BuildKernelParams(KernelParams* params, const KernelRequest* request) {
    if (request == nullptr) return;
    BuildKernelParams(params, request->option, request->inputCodePage, request->outputCodePage,
                      request->flow);
}

void KernelLinesToCharRecords(const std::uint16_t* source, std::uint16_t* target, int w, int h,
                              int orientation) {
    std::size_t written = 0;
    std::size_t i = 0;
    while (source != nullptr && source[i] != 0xFFFF && written < kKernelMaxRecords &&
           i + 5 <= kKernelOutputUnits) {
        const int x0 = source[i], y0 = source[i + 1], x1 = source[i + 2], y1 = source[i + 3];
        const int n = source[i + 4];
        std::uint16_t* t = target + 5 * written;
        t[0] = n > 0 && i + 5 < kKernelOutputUnits ? source[i + 5] : 0;
        int b[4] = {0, 0, 0, 0};
        switch (orientation) {
            case 1:
                b[0] = x0, b[1] = y0, b[2] = x1, b[3] = y1;
                break;
            case 2:
                b[0] = w - 1 - y1, b[1] = x0, b[2] = w - 1 - y0, b[3] = x1;
                break;
            case 3:
                b[0] = w - 1 - x1, b[1] = h - 1 - y1, b[2] = w - 1 - x0, b[3] = h - 1 - y0;
                break;
            case 4:
                b[0] = y0, b[1] = h - 1 - x1, b[2] = y1, b[3] = h - 1 - x0;
                break;
            default:
                break;
        }
        for (int k = 0; k < 4; ++k)
            t[k + 1] = static_cast<std::uint16_t>(b[k]);
        // A record without a code would end the list early: such records are left out.
        if (t[0] != 0) ++written;
        i += static_cast<std::size_t>(n) + 5;
    }
    target[5 * written] = 0;
}

void KernelOutputToResult(const void* image, std::int32_t* status, KernelParams* params,
                          const KernelLineOutput* output, KernelResult* result) {
    if (result == nullptr || status == nullptr) return;
    std::memset(result, 0, sizeof(KernelResult));
    if (*status > 4 || *status < 0) return;
    const auto* header = static_cast<const foundation::tagBITMAPINFOHEADER*>(image);
    void* copy = nullptr;
    if (*status >= 1) {
        DibBlockTurnedCopy(&copy, *status, header);
    } else {
        DibBlockCopy(&copy, header, 0);
    }
    result->image = copy;
    if (copy != nullptr) {
        const auto* h = static_cast<const foundation::tagBITMAPINFOHEADER*>(copy);
        result->width = static_cast<std::uint32_t>(h->biWidth);
        result->height = static_cast<std::uint32_t>(h->biHeight);
    }
    auto* records = static_cast<std::uint16_t*>(AllocZeroed(1, kKernelRecordBytes));
    if (records == nullptr) return;
    result->records = records;
    if (params != nullptr && output != nullptr) params->direction = output->format;
    if (output != nullptr && output->records != nullptr) {
        KernelLinesToCharRecords(output->records, records, static_cast<int>(result->width),
                                 static_cast<int>(result->height), *status);
    }
    if (*status >= 1 && *status <= 4) result->orientation = static_cast<std::uint32_t>(*status);
    *status = 0;
}

int KernelResultFree(KernelResult* result) {
    if (result == nullptr) return -1;
    std::free(result->image);
    std::free(result->records);
    std::memset(result, 0, sizeof(KernelResult));
    return 0;
}

bool KernelOutputFree(KernelLineOutput* output) {
    if (output != nullptr) {
        std::free(output->records);
        output->records = nullptr;
    }
    return true;
}

std::int32_t KernelProcessRequest(const KernelRequest* request, KernelResult* result) {
    if (request == nullptr || request->pixels == nullptr) return kKernelNoPixels;
    if (request->option == 0) return kKernelNoOption;
    KernelParams params;
    BuildKernelParams(&params, request);
    void* block = DibBlockFromPixels(static_cast<int>(request->width), static_cast<int>(request->height),
                                     static_cast<int>(request->bitCount), request->pixels, 0, nullptr);
    if (block == nullptr) return -1;
    KernelLineOutput output;
    std::int32_t status = RunGlimmetProcess(&block, &params, request->rightHand != 0, &output);
    KernelOutputToResult(block, &status, &params, &output, result);
    std::free(block);
    KernelOutputFree(&output);
    return status;
}

std::int32_t OcrRecogSinglePhrase(int width, int height, int bitCount, const std::uint8_t* pixels,
                                  OcrModeMask mode, std::uint32_t flow, int rightHand, std::uint16_t* result,
                                  std::uint32_t resultSize, std::uint16_t* outImageSize,
                                  std::uint8_t* outPixels, std::size_t outPixelsSize) {
    KernelRequest request;
    KernelCodePageId input = 0, output = 0;
    OcrModeMaskToKernelCodes(mode, &request.option, &input, &output);
    request.inputCodePage = input;
    request.outputCodePage = output;
    request.width = static_cast<std::uint32_t>(width);
    request.height = static_cast<std::uint32_t>(height);
    request.bitCount = static_cast<std::uint32_t>(bitCount);
    request.pixels = pixels;
    request.flow = flow;
    request.rightHand = rightHand != 0 ? 1 : 0;
    if (width <= 0 || height <= 0) request.pixels = nullptr;
    KernelResult kernel{};
    const std::int32_t status = KernelProcessRequest(&request, &kernel);
    if (status == 0 && result != nullptr && resultSize > 0) {
        std::uint32_t n = 0;
        const std::uint16_t* records = kernel.records;
        if (records != nullptr && resultSize >= 7 && records[0] != 0) {
            do {
                std::memcpy(result + 5 * n, records + 5 * n, 10);
                ++n;
            } while (n < kKernelMaxRecords && records[5 * n] != 0 && 5 * n + 5 < resultSize - 1);
        }
        result[5 * n] = 0;
        if (outImageSize != nullptr && outPixels != nullptr && kernel.image != nullptr) {
            const auto* h = static_cast<const foundation::tagBITMAPINFOHEADER*>(kernel.image);
            const std::size_t rowBytes = static_cast<std::size_t>(DibStride(h->biWidth, h->biBitCount)) *
                                         static_cast<std::size_t>(h->biHeight);
            if (rowBytes <= outPixelsSize) {
                const auto* base = static_cast<const std::uint8_t*>(kernel.image);
                std::memcpy(outPixels, base + 40 + (h->biBitCount <= 8 ? (4u << h->biBitCount) : 0u),
                            rowBytes);
                outImageSize[0] = static_cast<std::uint16_t>(h->biWidth);
                outImageSize[1] = static_cast<std::uint16_t>(h->biHeight);
            }
        }
    }
    KernelResultFree(&kernel);
    return status;
}

std::int32_t OcrRecogSinglePhraseBmp(const std::uint8_t* bmp, std::size_t length, OcrModeMask mode,
                                     std::uint32_t flow, int rightHand, std::uint16_t* result,
                                     std::uint32_t resultSize, std::uint16_t* outImageSize,
                                     std::uint8_t* outPixels, std::size_t outPixelsSize) {
    if (bmp == nullptr || length < 54 || bmp[0] != 'B' || bmp[1] != 'M') return kKernelNoPixels;
    std::int32_t width, height;
    std::uint16_t bits;
    std::memcpy(&width, bmp + 18, 4);
    std::memcpy(&height, bmp + 22, 4);
    std::memcpy(&bits, bmp + 28, 2);
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return kKernelNoPixels;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return kKernelNoPixels;
    const std::size_t palette = bits <= 8 ? (4u << bits) : 0u;
    const std::size_t rows =
        static_cast<std::size_t>(DibStride(width, bits)) * static_cast<std::size_t>(height);
    if (54 + palette > length || rows > length - 54 - palette) return kKernelNoPixels;
    return OcrRecogSinglePhrase(width, height, bits, bmp + 54 + palette, mode, flow, rightHand, result,
                                resultSize, outImageSize, outPixels, outPixelsSize);
}

}  // namespace ocr

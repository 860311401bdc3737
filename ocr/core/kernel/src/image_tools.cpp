// The kernel tool object and its runners.
#include "ocrcore/image_tools.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ocrcore/bin_text_line.h"
#include "ocrcore/cc_list.h"
#include "ocrcore/grouping_glimmet.h"
#include "ocrcore/remove_noise.h"
#include "ocrcore/rotate_image.h"

namespace ocr {

// Turns line images into 1-bit form and runs the kernel passes on them, with CImageTools handing
// its bitmap to a worker object that lives for a single call. The Kernel functions take a packed
// DIB block, clear out, convert through CHDBitmap objects and export the result. The Run functions
// take an OcrImage and go through OnOneBit, which refuses any depth but 1 bit and lends the step a
// view of the caller's pixels. Conversion therefore has to come before extraction, noise removal
// and grouping, which work on a shared node list.
bool CImageTools::BinarizeTextLine() {
    CBinTextLine binariser(bitmap_);
    return binariser.Binarize();
}

bool CImageTools::ExtractComponents(OcrNodeList* list) {
    CCCList components(bitmap_);
    return components.Extract(list);
}

// Parameters, mode and language are set before Group runs. Only the high byte of the language word
// is handed on, so 0x2105 arrives as 0x2100; null params give 0.
bool CImageTools::GroupComponents(OcrNodeList* list) {
    auto* grouping = new CGroupingGlimmet(bitmap_);
    grouping->SetParams(params_);
    grouping->SetModeCode(modeCode_);
    grouping->SetLanguageWord(
        static_cast<std::uint16_t>(params_ != nullptr ? params_->languageWord & 0xFF00 : 0));
    const bool result = grouping->Group(list);
    delete grouping;
    return result;
}

CHDBitmap* CImageTools::CropAndTurn(PackedRect box, int mode, CHDBitmap* bitmap) {
    CRotateImage rotator(bitmap_);
    return rotator.CropAndTurn(box, mode, bitmap);
}

bool CImageTools::RemoveNoise(OcrNodeList* list) {
    CRemoveNoiseFilter filter(bitmap_);
    return filter.RemoveNoiseBySize(list);
}

// The word is compared whole, so the caller must have cleared its low byte: 0x2100 picks the Thai
// pass, but 0x2105 would fall through to the general one.
bool CImageTools::RemoveNoiseForLanguage(OcrNodeList* list, std::uint16_t languageWord) {
    CRemoveNoiseFilter filter(bitmap_);
    if (languageWord == 0x2100) return filter.RemoveNoiseBySizeThai(list);
    if (languageWord == 0x1D00) return filter.RemoveNoiseBySizeArabic(list);
    return filter.RemoveNoiseBySize(list);
}

// Inverts a 1-bit image in place when zeros clearly outnumber ones, so that ones prevail
// afterwards. Null images and other depths stay as they are.
void FixOneBitPolarity(OcrImage* image) {
    if (image == nullptr || image->header == nullptr || image->header->biBitCount != 1) return;
    const int w = image->header->biWidth, h = std::abs(image->header->biHeight);
    const std::size_t stride = static_cast<std::size_t>(DibStride(w, 1));
    long zeros = 0, ones = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = image->bits + stride * y;
        for (int x = 0; x < w; ++x)
            ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0 ? ++ones : ++zeros;
    }
    // Zeros must exceed ones by more than a tenth. Of 100 pixels, 52 zeros give 520 against 528
    // and nothing changes; 53 give 530 against 517 and the image is inverted.
    if (10 * zeros <= 11 * ones) return;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = image->bits + stride * y;
        const int full = w / 8;
        for (int i = 0; i < full; ++i)
            row[i] = static_cast<std::uint8_t>(~row[i]);
        // The partly used last byte is flipped pixel by pixel so that the row padding keeps its
        // bits. For w = 10, byte 1 changes only under the masks 0x80 and 0x40.
        for (int x = full * 8; x < w; ++x)
            row[x >> 3] ^= static_cast<std::uint8_t>(0x80 >> (x & 7));
    }
}

// Returns 1 on success and 0 for a null argument, a depth other than 1, 8, 24 or 32, or a failed
// step. Color input goes through 8-bit gray first; 8-bit input is binarised directly.
int KernelImageToOneBit(const foundation::tagBITMAPINFOHEADER* block, OcrImage* out) {
    if (out == nullptr) return 0;
    *out = OcrImage{};
    if (block == nullptr) return 0;
    const int bits = block->biBitCount;
    if (bits != 1 && bits != 8 && bits != 24 && bits != 32) return 0;
    OcrImage source;
    OcrImageAttach(&source, const_cast<foundation::tagBITMAPINFOHEADER*>(block));
    // The block must be packed: a 40-byte header, then the palette for this depth, then the
    // pixels.
    source.bits = reinterpret_cast<std::uint8_t*>(const_cast<foundation::tagBITMAPINFOHEADER*>(block)) + 40 +
                  KernelPaletteBytes(bits);
    CHDBitmap copy(source);
    if (copy.header() == nullptr) return 0;
    if (bits == 24 || bits == 32) {
        CHDBitmap gray;
        if (!gray.Create(copy.Width(), copy.Height(), 8) || !copy.ToGray8(&gray)) return 0;
        CImageTools tools(&gray);
        if (!tools.BinarizeTextLine()) return 0;
        return gray.ExportCopy(out) ? 1 : 0;
    }
    // One-bit input needs no threshold, only a polarity check, which runs on the exported copy
    // rather than on the caller's block.
    if (bits == 1) {
        if (!copy.ExportCopy(out)) return 0;
        FixOneBitPolarity(out);
        return 1;
    }
    CImageTools tools(&copy);
    if (!tools.BinarizeTextLine()) return 0;
    return copy.ExportCopy(out) ? 1 : 0;
}

// Succeeds only when the gray image holds exactly two values, so no threshold has to be chosen.
// One-bit input is refused.
int KernelTwoLevelToOneBit(const foundation::tagBITMAPINFOHEADER* block, OcrImage* out) {
    if (out == nullptr) return 0;
    *out = OcrImage{};
    if (block == nullptr) return 0;
    const int bits = block->biBitCount;
    if (bits != 8 && bits != 24 && bits != 32) return 0;
    OcrImage source;
    OcrImageAttach(&source, const_cast<foundation::tagBITMAPINFOHEADER*>(block));
    source.bits = reinterpret_cast<std::uint8_t*>(const_cast<foundation::tagBITMAPINFOHEADER*>(block)) + 40 +
                  KernelPaletteBytes(bits);
    CHDBitmap gray(source);
    if (gray.header() == nullptr) return 0;
    if (bits != 8) {
        CHDBitmap converted;
        if (!converted.Create(gray.Width(), gray.Height(), 8) || !gray.ToGray8(&converted)) return 0;
        if (!converted.ExportCopy(out)) return 0;
    } else if (!gray.ExportCopy(out)) {
        return 0;
    }
    CHDBitmap levels(*out, CHDBitmap::View{});
    const int w = levels.Width(), h = std::abs(levels.Height());
    const std::size_t stride = static_cast<std::size_t>(levels.Stride());
    int low = -1, high = -1;
    bool twoLevels = w > 0 && h > 0;
    for (int y = 0; y < h && twoLevels; ++y)
        for (int x = 0; x < w && twoLevels; ++x) {
            const int v = levels.bits()[stride * y + x];
            // low is the first value met and high the second distinct one, whatever their order. A
            // row of 255, 0, 255 gives low = 255 and high = 0, and a third value ends both loops.
            if (low < 0 || v == low) {
                low = v;
            } else if (high < 0 || v == high) {
                high = v;
            } else {
                twoLevels = false;
            }
        }
    // A flat image leaves high at -1 and fails too, as do two colors that become the same gray. By
    // now out already holds an exported image, so it is freed and cleared.
    if (!twoLevels || high < 0) {
        levels.Detach();
        std::free(out->header);
        *out = OcrImage{};
        return 0;
    }
    const int dark = std::min(low, high);
    // The map covers whole strides, so padding bytes are mapped as well, although the scan above
    // looked only at the first w bytes of a row.
    std::vector<std::uint8_t> map(stride * static_cast<std::size_t>(h));
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = levels.bits()[i] == dark ? 0 : 255;
    const bool set = levels.SetFromByteMap(map.data());
    // The view's bits and palette pointers are read back after the conversion and before Detach,
    // so that out follows any change to them.
    out->bits = levels.bits();
    out->palette = levels.palette();
    levels.Detach();
    if (!set) {
        std::free(out->header);
        *out = OcrImage{};
        return 0;
    }
    return 1;
}

namespace {
// Runs `step` on a non-owning view of a 1-bit image; `fallback` when the image is not 1 bit.
template <typename Step, typename R>
R OnOneBit(OcrImage image, R fallback, Step step) {
    if (image.header == nullptr || image.header->biBitCount != 1) return fallback;
    auto* view = new CHDBitmap(image, CHDBitmap::View{});
    R result = step(view);
    // The view is detached before it is deleted because the image still belongs to the caller.
    view->Detach();
    delete view;
    return result;
}
}  // namespace

bool RunExtractComponents(OcrNodeList* list, OcrImage image) {
    return OnOneBit(image, false,
                    [list](CHDBitmap* view) { return CImageTools(view).ExtractComponents(list); });
}

bool RunRemoveNoise(OcrNodeList* list, OcrImage image) {
    return OnOneBit(image, false, [list](CHDBitmap* view) { return CImageTools(view).RemoveNoise(list); });
}

bool RunRemoveNoiseForLanguage(OcrNodeList* list, const KernelParams* params, OcrImage image) {
    const auto word = static_cast<std::uint16_t>(params != nullptr ? params->languageWord & 0xFF00 : 0);
    return OnOneBit(image, false, [list, word](CHDBitmap* view) {
        return CImageTools(view).RemoveNoiseForLanguage(list, word);
    });
}

bool RunGroupComponents(OcrNodeList* list, const KernelParams* params, std::uint32_t modeCode,
                        OcrImage image) {
    return OnOneBit(image, false, [&](CHDBitmap* view) {
        return CImageTools(view, params, modeCode).GroupComponents(list);
    });
}

// Returns 1 or -1, never 0. An image that is not 1 bit gives -1 and leaves out untouched.
int RunCropAndTurn(PackedRect box, int mode, OcrImage* out, OcrImage image) {
    if (out == nullptr) return -1;
    return OnOneBit(image, -1, [&](CHDBitmap* view) {
        CHDBitmap* turned = CImageTools(view).CropAndTurn(box, mode, new CHDBitmap());
        const bool ok = turned != nullptr && turned->ExportCopy(out);
        delete turned;
        return ok ? 1 : -1;
    });
}

void* CopyDibBlock(const foundation::tagBITMAPINFOHEADER* header) {
    if (header == nullptr) return nullptr;
    // The size relies on biSizeImage; if that is 0, only the header and palette are copied.
    const std::size_t bytes = 40 + KernelPaletteBytes(header->biBitCount) + header->biSizeImage;
    void* copy = AllocZeroed(1, bytes);
    if (copy != nullptr) std::memcpy(copy, header, bytes);
    return copy;
}

}  // namespace ocr

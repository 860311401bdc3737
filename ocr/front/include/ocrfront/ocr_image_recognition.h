// The image methods of the OCR front that read the engine's phrase and character-box buffers, and the
// helpers beside them. They run under the shared controller's engine lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/bitmap_ptr.h"
#include "ocrfront/ocr_languages.h"
#include "ocrfront/ocr_result_models.h"
#include "ocrfront/qz_phrase_info.h"
#include "platform/image.h"

namespace ocrfront {

// A PhraseResultBuffer (x0, y0, x1, y1, text, 0, 0xFFFF per phrase; 0xFFFE ends it) as phrase infos.
std::vector<QZPhraseInfo> phrasesFromResultBuffer(const std::uint16_t* buffer, std::size_t capacity);
// Character box records (code, x0, y0, x1, y1; code 0 ends them); orientation 1033 turns each box back
// from the quarter-turned image of height `imageHeight`.
std::vector<QZPhraseInfo> phrasesFromCharacterBoxes(const std::uint16_t* buffer, std::size_t capacity,
                                                    int orientation, double imageHeight);

// 2 for the Chinese, Japanese and Korean masks (low byte below 5), 1 for the others.
int documentAnalysisLanguageByModeMask(OcrModeMask mask);
// The phrase at a point (coordinate2.x <= 0) or between two points; nothing for a missing image or pixels
// or an engine failure.
std::optional<std::vector<QZPhraseInfo>> recogPhraseWithImage(const platform::Image* image,
                                                              platform::Point c1, platform::Point c2,
                                                              OcrModeMask mask, bool interpolated,
                                                              int* lineHeight, platform::Rect* firstWordRect);
std::optional<std::vector<QZPhraseInfo>> recogPhraseWithImage(const platform::Image* image, OcrModeMask mask,
                                                              bool interpolated);
std::optional<std::vector<QZPhraseInfo>> recogSinglePhraseWithImage(const platform::Image* image,
                                                                    OcrModeMask mask, int orientation);
// The character list is `units` 16-bit units long (records of x0, y0, x1, y1, code; 0xFFFF ends a line,
// 0xFFFE the list); it is passed on with its length.
std::optional<std::vector<QZPhraseInfo>> extractLineRectDataFromImage(const platform::Image* image,
                                                                      int orientation, OcrModeMask mask,
                                                                      const std::uint16_t* characters,
                                                                      std::size_t units);
std::optional<std::string> recognizeImage(const platform::Image* image, std::uint16_t barcodeMode);
// A bitmap record pointing into BMP file data (rows turned bottom-up in place); null when the data is not a
// BMP whose headers and rows fit its length. The caller frees the record, not the data.
foundation::tagBITMAPPTR* imageMemoryFromImageData(std::vector<std::uint8_t>& data);
// Page layout of the image as a model tree (without blocks when the page holds no text); nil when a clip
// rectangle that is not empty reaches outside the image (it does not limit recognition), without pixels, or
// when the engine fails otherwise (a language whose resources do not load, no memory).
ContextModelPtr contextModelWithImage(const platform::Image* image, OcrModeMask mask,
                                      platform::Rect clip = {});
// A page result buffer of `units` units as a model tree; what would read past the buffer is left out.
ContextModelPtr contextModelFromPageResult(const std::uint16_t* buffer, std::size_t units,
                                           platform::Size imageSize);
// Page recognition's progress: blocks (kind 2) and lines (other kinds but 1) are posted as
// "QZOCRController_RecognizeImageProcessNotification". Returns 0.
int OcrRecognizeProgressCallback(const char* clientName, const std::int16_t* record);
// The 1-bit binarisation of the clip rectangle (doubled with interpolation) into `bitmap`, which the caller
// frees with freeBinarizationBitmap. The clip must not be empty and must lie inside the image.
bool getBinarizationBitmap(foundation::tagBITMAPPTR* bitmap, const platform::ImagePtr& image,
                           platform::Rect clip, bool interpolation);
bool getBinarizationBitmap(foundation::tagBITMAPPTR* bitmap, const platform::Bytes* rgba,
                           platform::Size imageSize, platform::Rect clip, bool interpolation);
void freeBinarizationBitmap(foundation::tagBITMAPPTR* bitmap);
// Kept for callers of the interface; it saves nothing.
void saveImageToFile(const platform::Image* image, const std::vector<QZPhraseInfo>* phrases,
                     const platform::Dictionary* options);

// One engine code as a string of one character (two units for a supplementary one); nothing on failure.
std::optional<std::string> stringConvertedToSurrogateFromWord(const std::uint16_t* code);

}  // namespace ocrfront

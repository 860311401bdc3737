// JPEG bytes as the OCR engine decodes them (colour and gray, whole and scaled down), and a decoded image
// written back as JPEG. The decoder refuses a header that claims more than the bytes can hold, so each
// input's work stays within a few pixels a byte.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ocrcore/jpeg_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the scale and the gray decode; the rest is the stream.
    const int scale = 1 << (data[0] & 3);
    const bool gray = (data[0] & 4) != 0;
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;
    ocr::OcrImage* decoded = ocr::JpegBytesToDib(bytes, length, scale, gray);
    if (decoded != nullptr) {
        std::vector<uint8_t> out(64 * 1024);
        (void)ocr::DibToJpegBytes(decoded->header, out.data(), out.size());
        ocr::OcrImageFree(decoded);
    }
    ocr::OcrImage record{};
    std::string error;
    if (void* block = ocr::JpegBytesToImage(&record, bytes, length, 1, !gray, &error)) std::free(block);
    return 0;
}

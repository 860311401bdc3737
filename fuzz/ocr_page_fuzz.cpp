// A page image from outside through the OCR roads a user takes: the file read as `ocr layout` and `ocr page`
// read it (PNG, BMP or JPEG), binarised, laid out and recognised in English, and the same picture through
// the front's whole-page recognition. Pages over a few hundred pixels a side are left out, so that one
// input's work stays small; the readers' own size checks are fuzzed by the image and JPEG harnesses.
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "ocrfront/ocr_image_recognition.h"
#include "ocrtool/ocr_commands.h"
#include "platform/diagnostics.h"
#include "platform/image.h"

namespace {

constexpr uint32_t kMostSide = 320;

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t le32(const uint8_t* p) {
    return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Whether the sides the file claims are small: a PNG header, a BMP information header, or every JPEG
// frame header; false for anything else.
bool smallPage(const uint8_t* d, size_t n) {
    auto small = [](uint64_t w, uint64_t h) { return w <= kMostSide && h <= kMostSide; };
    if (n >= 24 && d[0] == 0x89 && d[1] == 'P') return small(be32(d + 16), be32(d + 20));
    if (n >= 26 && d[0] == 'B' && d[1] == 'M') {
        const int32_t w = static_cast<int32_t>(le32(d + 18)), h = static_cast<int32_t>(le32(d + 22));
        return w > 0 && small(uint64_t(w), uint64_t(h < 0 ? -int64_t(h) : h));
    }
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
    bool frame = false;
    for (size_t at = 2; at + 9 <= n;) {
        if (d[at] != 0xFF) return frame;
        const uint8_t marker = d[at + 1];
        if (marker == 0xD9 || marker == 0xDA) return frame;
        const size_t length = size_t(d[at + 2]) << 8 | d[at + 3];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (!small(uint64_t(d[at + 7]) << 8 | d[at + 8], uint64_t(d[at + 5]) << 8 | d[at + 6]))
                return false;
            frame = true;
        }
        at += 2 + length;
    }
    return frame;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        platform::setDiagnosticSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (!smallPage(data, size)) return 0;
    const std::string path = (fuzzsupport::scratchDir() / "page").string();
    fuzzsupport::writeFile(path, data, size);
    // As `ocr layout FILE` and `ocr page FILE --mode 1005` run them; a file they refuse is reported in `err`.
    std::ostringstream out, err;
    ocrtool::Run({"layout", path}, out, err);
    ocrtool::Run({"page", path, "--mode", "1005"}, out, err);
    if (platform::ImagePtr image = platform::Image::fromData(platform::Bytes(data, data + size)))
        (void)ocrfront::contextModelWithImage(image.get(), 5);
    return 0;
}

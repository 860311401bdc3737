// Picture files as the barcode tool reads them (PNG, BMP, JPEG, TIFF, PBM, PGM and PPM, told apart by their
// first bytes), and a decoded picture turned gray as the reader takes it; and the same bytes read straight to
// gray levels as `barcode read` reads them, which must give the gray levels and colour count of the RGB
// reading, or its error.
#include <cstdint>
#include <string>

#include "barcodetool/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error, readingError;
    std::optional<barcodetool::Picture> picture = barcodetool::DecodePicture(bytes, &error);
    const std::optional<barcodetool::ReadingPicture> reading =
        barcodetool::DecodeReadingPicture(bytes, &readingError);
    if (!picture) {
        if (reading || readingError != error) __builtin_trap();
        return 0;
    }
    if (picture->rgb.size() != static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 3)
        __builtin_trap();
    const barcodetool::GrayPicture gray = barcodetool::ToGray(*picture);
    if (gray.width > 0 && gray.height > 0) (void)gray.at(gray.width - 1, gray.height - 1);
    if (!reading || reading->gray.width != gray.width || reading->gray.height != gray.height ||
        reading->gray.gray != gray.gray || reading->colours != barcodetool::CountColours(*picture))
        __builtin_trap();
    return 0;
}

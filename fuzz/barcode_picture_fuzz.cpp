// Picture files as the barcode tool reads them (PNG, BMP, JPEG, TIFF, PBM, PGM and PPM, told apart by their
// first bytes), and a decoded picture turned gray as the reader takes it.
#include <cstdint>
#include <string>

#include "barcodetool/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<barcodetool::Picture> picture = barcodetool::DecodePicture(bytes, &error);
    if (!picture) return 0;
    if (picture->rgb.size() != static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 3)
        __builtin_trap();
    const barcodetool::GrayPicture gray = barcodetool::ToGray(*picture);
    if (gray.width > 0 && gray.height > 0) (void)gray.at(gray.width - 1, gray.height - 1);
    return 0;
}

// BMP and PNG bytes as the image readers decode them, and a decoded image through the device-independent
// bitmap conversion of the image extensions and back.
#include <cstdint>

#include "foundation/ns_image_bitmapptr.h"
#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const platform::Bytes bytes(data, data + size);
    (void)platform::Image::fromPNGData(bytes);
    platform::ImagePtr image = platform::Image::fromData(bytes);
    if (!image) return 0;
    (void)image->pixelAt(0, 0);
    (void)image->pixelAt(image->pixelsWide() - 1, image->pixelsHigh() - 1);
    foundation::tagBITMAPPTR record{};
    if (foundation::NSImageBITMAPPTR::createBitmapPTR(&record, image.get())) {
        if (auto bmp = foundation::NSImageBITMAPPTR::bmpDataWithBitmapPTR(&record))
            (void)platform::Image::fromData(*bmp);
        (void)foundation::NSImageBITMAPPTR::imageWithBitmapPTR(&record);
    }
    foundation::NSImageBITMAPPTR::releaseBitmapPTR(&record);
    return 0;
}

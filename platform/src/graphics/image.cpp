// Image over a Cairo ARGB32 surface; PNG encoding and decoding through Cairo's PNG functions, BMP decoding
// through the reader beside it, and the Cairo access of image_cairo.h.
#include "platform/image.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "bmp_reader.h"
#include "cairo_access.h"
#include "platform/bundle.h"
#include "platform/image_cairo.h"
#include "platform/png_check.h"

namespace platform {

namespace {

NSErrorPtr imageError(const std::string& reason) {
    return NSError::make("Image", 1, {{NSLocalizedDescriptionKey, reason}});
}

int pixelCount(double points) {
    return points > 0 ? static_cast<int>(std::ceil(points)) : 0;
}

struct ReadCursor {
    const Bytes* data;
    std::size_t pos = 0;
};

cairo_status_t readChunk(void* closure, unsigned char* out, unsigned int length) {
    auto* c = static_cast<ReadCursor*>(closure);
    if (length > c->data->size() - c->pos) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, c->data->data() + c->pos, length);
    c->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<Bytes*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

bool isPNG(const Bytes& data) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data.size() >= 8 && std::memcmp(data.data(), kSignature, 8) == 0;
}

bool isBMP(const Bytes& data) {
    return data.size() >= 2 && data[0] == 'B' && data[1] == 'M';
}

ImagePtr decodePNG(const Bytes& data, NSErrorPtr* error) {
    // The decoder allocates what a chunk claims before reading it; the walk refuses such claims first.
    if (const std::string refused = png::check(data.data(), data.size()); !refused.empty()) {
        if (error) *error = imageError("PNG data not readable: " + refused);
        return nullptr;
    }
    ReadCursor cursor{&data};
    cairo_surface_t* loaded = cairo_image_surface_create_from_png_stream(readChunk, &cursor);
    if (cairo_surface_status(loaded) != CAIRO_STATUS_SUCCESS) {
        if (error)
            *error = imageError(std::string("PNG data not readable: ") +
                                cairo_status_to_string(cairo_surface_status(loaded)));
        cairo_surface_destroy(loaded);
        return nullptr;
    }
    ImagePtr image = imageWithCairoSurface(loaded);
    if (!image && error) *error = imageError("PNG data not readable");
    return image;
}

ImagePtr decodeBMP(const Bytes& data, NSErrorPtr* error) {
    ImagePtr image = imageWithCairoSurface(bmp::decode(data.data(), data.size()));
    if (!image && error) *error = imageError("BMP data not readable");
    return image;
}

bool readFile(const std::string& path, Bytes& data, NSErrorPtr* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = imageError("cannot open " + path);
        return false;
    }
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

cairo_surface_t* cairoSurfaceOf(const Image& image) {
    return surfaceOf(image);
}

ImagePtr imageWithCairoSurface(cairo_surface_t* surface) {
    if (!surface) return nullptr;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    auto impl = std::make_unique<Image::Impl>();
    impl->hasAlpha = (cairo_surface_get_content(surface) & CAIRO_CONTENT_ALPHA) != 0;
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) {
        impl->surface = surface;
    } else {
        // Opaque and grey PNGs and BMP files load in other formats; every image here is ARGB32. Painting an
        // opaque surface as the source makes every pixel opaque with its colour bytes unchanged.
        impl->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(impl->surface);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        cairo_surface_flush(impl->surface);
        if (cairo_surface_status(impl->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    }
    return Image::Impl::wrap(std::move(impl), Size{double(w), double(h)});
}

Image::Image(std::unique_ptr<Impl> impl, Size size) : impl_(std::move(impl)), size_(size) {}
Image::~Image() = default;

ImagePtr Image::make(Size size) {
    auto impl = std::make_unique<Impl>();
    impl->surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelCount(size.width), pixelCount(size.height));
    return ImagePtr(new Image(std::move(impl), size));
}

ImagePtr Image::make(Size size, Color fill) {
    ImagePtr image = make(size);
    image->fill(fill);
    return image;
}

ImagePtr Image::fromRGBAPixels(int width, int height, const std::uint8_t* rgba) {
    if (!rgba || width <= 0 || height <= 0) return nullptr;
    ImagePtr image = make(Size{double(width), double(height)});
    cairo_surface_t* s = image->impl_->surface;
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = rgba + (static_cast<std::size_t>(y) * width + x) * 4;
            const unsigned a = p[3];
            auto pre = [a](unsigned c) { return (c * a + 127) / 255; };
            row[x] = a << 24 | pre(p[0]) << 16 | pre(p[1]) << 8 | pre(p[2]);
        }
    }
    cairo_surface_mark_dirty(s);
    return image;
}

ImagePtr Image::fromData(const Bytes& data, NSErrorPtr* error) {
    if (isPNG(data)) return decodePNG(data, error);
    if (isBMP(data)) return decodeBMP(data, error);
    if (error) *error = imageError("not PNG or BMP data");
    return nullptr;
}

ImagePtr Image::fromFile(const std::string& path, NSErrorPtr* error) {
    Bytes data;
    return readFile(path, data, error) ? fromData(data, error) : nullptr;
}

ImagePtr Image::fromPNGData(const Bytes& data, NSErrorPtr* error) {
    if (!isPNG(data)) {
        if (error) *error = imageError("not PNG data");
        return nullptr;
    }
    return decodePNG(data, error);
}

ImagePtr Image::fromPNGFile(const std::string& path, NSErrorPtr* error) {
    Bytes data;
    return readFile(path, data, error) ? fromPNGData(data, error) : nullptr;
}

ImagePtr Image::named(const std::string& name) {
    // Names come from code and string tables; none may lead out of the resource directory.
    if (name.empty() || name.find('/') != std::string::npos) return nullptr;
    std::string path;
    auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) path = pathForResource(name, "");
    if (path.empty()) path = pathForResource(name, "png");
    if (path.empty()) return nullptr;
    return fromFile(path);
}

int Image::pixelsWide() const {
    return cairo_image_surface_get_width(impl_->surface);
}
int Image::pixelsHigh() const {
    return cairo_image_surface_get_height(impl_->surface);
}
bool Image::hasAlpha() const {
    return impl_->hasAlpha;
}

Pixel Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelsWide() || y >= pixelsHigh()) return {};
    cairo_surface_flush(impl_->surface);
    const unsigned char* data = cairo_image_surface_get_data(impl_->surface);
    int stride = cairo_image_surface_get_stride(impl_->surface);
    std::uint32_t v;
    std::memcpy(&v, data + y * stride + x * 4, 4);
    std::uint8_t a = v >> 24;
    auto unpremultiply = [a](std::uint32_t c) {
        return a == 0 ? std::uint8_t(0) : std::uint8_t((c * 255 + a / 2) / a);
    };
    return {unpremultiply((v >> 16) & 0xFF), unpremultiply((v >> 8) & 0xFF), unpremultiply(v & 0xFF), a};
}

void Image::drawInto(const std::function<void(GraphicsContext&)>& draw) {
    cairo_t* cr = cairo_create(impl_->surface);
    // The image's own coordinates: y up from the lower-left corner, in points.
    cairo_translate(cr, 0, pixelsHigh());
    double sx = size_.width > 0 ? pixelsWide() / size_.width : 1;
    double sy = size_.height > 0 ? pixelsHigh() / size_.height : 1;
    cairo_scale(cr, sx, -sy);
    withContext(cr, draw);
    cairo_destroy(cr);
    cairo_surface_flush(impl_->surface);
}

void Image::fill(Color c) {
    cairo_t* cr = cairo_create(impl_->surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
    cairo_paint(cr);
    cairo_destroy(cr);
}

ImagePtr Image::copy() const {
    ImagePtr out = make(Size{double(pixelsWide()), double(pixelsHigh())});
    cairo_t* cr = cairo_create(out->impl_->surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, impl_->surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    out->size_ = size_;
    out->impl_->hasAlpha = impl_->hasAlpha;
    return out;
}

Bytes Image::pngData() const {
    Bytes out;
    if (pixelsWide() == 0 || pixelsHigh() == 0) return out;
    cairo_surface_write_to_png_stream(impl_->surface, writeChunk, &out);
    return out;
}

bool Image::writePNG(const std::string& path, NSErrorPtr* error) const {
    Bytes data = pngData();
    if (data.empty()) {
        if (error) *error = imageError("an empty image has no PNG form");
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.close();
    if (!out) {
        if (error) *error = imageError("cannot write " + path);
        return false;
    }
    return true;
}

std::string Image::description() const {
    return "<Image " + std::to_string(pixelsWide()) + "x" + std::to_string(pixelsHigh()) +
           (hasAlpha() ? " RGBA>" : " RGB>");
}

}  // namespace platform

// Image seeds: PNG files of every colour type, depth, interlace and ancillary chunk kind (written with
// libpng), BMP files of every depth the bitmap writer makes, and JPEG streams of every coding the OCR
// engine's decoder meets (its own writer's baseline stream, and libjpeg's progressive, restart-marked,
// arithmetic-coded, subsampled, CMYK and marker-carrying ones).
#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ns_image_bitmapptr.h"
#include "ocrcore/jpeg_io.h"
#include "platform/graphics_context.h"
#include "platform/image.h"
#include "seed_writer.h"

// After <cstdio>: the library's header uses FILE and size_t without including their headers.
#include <jpeglib.h>

namespace seeds {

namespace {

struct PngKind {
    const char* name;
    int colourType;
    int depth;
    bool interlaced;
    bool ancillary;  // text, compressed text, international text, time, gamma, resolution, background
};

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void pngFlush(png_structp) {}

int channels(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_PALETTE:
            return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        default:
            return 4;
    }
}

// A 6 x 5 picture of the kind, with a gradient so that every filter type is worth choosing.
Bytes pngOf(const PngKind& k) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    const int w = 6, h = 5;
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, w, h, k.depth, k.colourType,
                 k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (k.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {20, 40, 250}};
        png_set_PLTE(png, info, palette, 4);
        png_byte alpha[2] = {0, 128};
        png_set_tRNS(png, info, alpha, 2, nullptr);
    } else if (k.colourType == PNG_COLOR_TYPE_RGB || k.colourType == PNG_COLOR_TYPE_GRAY) {
        png_color_16 key{};
        key.red = key.green = key.blue = key.gray = 1;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (k.ancillary) {
        png_text text[3] = {};
        char plain[] = "Comment", zipped[] = "Description", international[] = "Title";
        char words[] = "a seed of the image harness, long enough to be worth compressing, compressing";
        text[0].compression = PNG_TEXT_COMPRESSION_NONE;
        text[0].key = plain;
        text[0].text = words;
        text[1].compression = PNG_TEXT_COMPRESSION_zTXt;
        text[1].key = zipped;
        text[1].text = words;
        text[2].compression = PNG_ITXT_COMPRESSION_zTXt;
        text[2].key = international;
        text[2].text = words;
        png_set_text(png, info, text, 3);
        png_time when{2024, 5, 6, 7, 8, 9};
        png_set_tIME(png, info, &when);
        png_set_gAMA(png, info, 0.45455);
        png_set_pHYs(png, info, 11811, 11811, PNG_RESOLUTION_METER);
        png_color_16 background{};
        background.gray = background.red = 1;
        png_set_bKGD(png, info, &background);
        png_color_8 bits{};
        bits.red = bits.green = bits.blue = bits.gray = bits.alpha =
            static_cast<png_byte>(k.depth > 8 ? 8 : k.depth);
        png_set_sBIT(png, info, &bits);
    }
    png_write_info(png, info);
    const int bytesPerSample = k.depth > 8 ? 2 : 1;
    const size_t rowBytes = (static_cast<size_t>(w) * channels(k.colourType) * k.depth + 7) / 8;
    std::vector<Bytes> rows(h, Bytes(rowBytes));
    for (int y = 0; y < h; ++y)
        for (size_t i = 0; i < rowBytes; ++i) {
            rows[y][i] = static_cast<uint8_t>((k.depth < 8 ? 0x5A : 37 * y + 11 * static_cast<int>(i)) *
                                              (bytesPerSample == 2 && i % 2 ? 3 : 1));
            // Palette indices stay within the four colours (0x5A packs 1, 1, 2, 2 at two bits).
            if (k.colourType == PNG_COLOR_TYPE_PALETTE && k.depth == 8) rows[y][i] %= 4;
        }
    std::vector<png_bytep> pointers;
    for (Bytes& r : rows)
        pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

void pngSeeds() {
    const PngKind kinds[] = {
        {"gray1", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"gray4-interlaced", PNG_COLOR_TYPE_GRAY, 4, true, false},
        {"gray8-chunks", PNG_COLOR_TYPE_GRAY, 8, false, true},
        {"gray16", PNG_COLOR_TYPE_GRAY, 16, false, false},
        {"gray-alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, true, false},
        {"palette2-chunks", PNG_COLOR_TYPE_PALETTE, 2, false, true},
        {"palette8", PNG_COLOR_TYPE_PALETTE, 8, true, false},
        {"rgb8-chunks", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"rgb16-interlaced", PNG_COLOR_TYPE_RGB, 16, true, false},
        {"rgba8-interlaced-chunks", PNG_COLOR_TYPE_RGBA, 8, true, true},
        {"rgba16", PNG_COLOR_TYPE_RGBA, 16, false, false},
    };
    for (const PngKind& k : kinds) {
        const Bytes png = pngOf(k);
        if (png.empty()) return fail(std::string("PNG seed ") + k.name);
        put("image", std::string(k.name) + ".png", png);
        put("ocr_page", std::string(k.name) + ".png", png);
    }
}

// The bitmap writer's BMP files of a picture, one a depth it writes.
void bmpSeeds() {
    platform::ImagePtr image = platform::Image::make({7, 4}, platform::Color::rgb(0.9, 0.1, 0.3, 1));
    for (int bits : {1, 8, 24, 32}) {
        foundation::tagBITMAPPTR record{};
        if (foundation::NSImageBITMAPPTR::createBitmapPTR(&record, bits, image.get()))
            if (auto bmp = foundation::NSImageBITMAPPTR::bmpDataWithBitmapPTR(&record))
                put("image", "depth" + std::to_string(bits) + ".bmp", *bmp);
        foundation::NSImageBITMAPPTR::releaseBitmapPTR(&record);
    }
}

struct JpegKind {
    const char* name;
    int components;  // 1 gray, 3 colour, 4 CMYK
    bool progressive, restarts, arithmetic, subsampled, markers;
};

struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf recovery;
};

void jpegFailed(j_common_ptr context) {
    std::longjmp(reinterpret_cast<JpegFailure*>(context->err)->recovery, 1);
}

// A 24 x 16 picture coded as the kind says (the harness's first byte, 0, picks a plain full-size decode).
Bytes jpegOf(const JpegKind& k) {
    jpeg_compress_struct c;
    JpegFailure failure;
    c.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpegFailed;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(failure.recovery) != 0) {
        jpeg_destroy_compress(&c);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = 24;
    c.image_height = 16;
    c.input_components = k.components;
    c.in_color_space = k.components == 1 ? JCS_GRAYSCALE : k.components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 80, TRUE);
    if (k.progressive) jpeg_simple_progression(&c);
    if (k.restarts) c.restart_interval = 2;
    if (k.arithmetic) c.arith_code = TRUE;
    if (k.components == 3 && !k.subsampled)
        for (int i = 0; i < 3; ++i)
            c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    if (k.markers) {
        const char comment[] = "seed of the JPEG harness";
        jpeg_write_marker(&c, JPEG_COM, reinterpret_cast<const JOCTET*>(comment), sizeof comment - 1);
        const JOCTET exif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
        jpeg_write_marker(&c, JPEG_APP0 + 1, exif, sizeof exif);
    }
    Bytes row(24 * static_cast<size_t>(k.components));
    while (c.next_scanline < c.image_height) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<uint8_t>(9 * i + 23 * c.next_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out = {0};
    out.insert(out.end(), buffer, buffer + size);
    std::free(buffer);
    return out;
}

void jpegSeeds() {
    // The engine's own writer: an 8-bit gray page and a 24-bit colour one.
    for (int bits : {8, 24}) {
        ocr::OcrImage image;
        if (!ocr::OcrImageCreate(&image, 20, 12, bits, 300, 300)) return fail("JPEG seed image");
        for (uint32_t i = 0; i < image.header->biSizeImage; ++i)
            image.bits[i] = static_cast<uint8_t>(i * 13);
        if (bits == 8)
            for (int i = 0; i < 256; ++i)
                image.palette[i] = foundation::tagRGBQUAD{static_cast<uint8_t>(i), static_cast<uint8_t>(i),
                                                          static_cast<uint8_t>(i), 0};
        Bytes out(1 << 16);
        const size_t n = ocr::DibToJpegBytes(image.header, out.data(), out.size());
        std::free(image.header);
        if (n == 0) return fail("the engine's JPEG writer wrote nothing");
        out.resize(n);
        out.insert(out.begin(), static_cast<uint8_t>(bits == 8 ? 4 : 1));  // gray decode / half size
        put("ocr_jpeg", "engine" + std::to_string(bits), out);
        put("ocr_page", "engine" + std::to_string(bits) + ".jpg", Bytes(out.begin() + 1, out.end()));
    }
    const JpegKind kinds[] = {
        {"gray-baseline", 1, false, false, false, false, true},
        {"colour-420-progressive", 3, true, false, false, true, false},
        {"colour-444-restarts", 3, false, true, false, false, true},
        {"colour-arithmetic", 3, false, false, true, true, false},
        {"gray-progressive-arithmetic-restarts", 1, true, true, true, false, false},
        {"cmyk", 4, false, false, false, false, true},
    };
    for (const JpegKind& k : kinds) {
        const Bytes jpeg = jpegOf(k);
        if (jpeg.empty()) return fail(std::string("JPEG seed ") + k.name);
        put("ocr_jpeg", k.name, jpeg);
    }
}

// Small pages of printed text for the page harness: a line of English, and two short paragraphs side by
// side, black on white.
void pageSeeds() {
    const struct {
        const char* name;
        double width, height;
        std::vector<std::pair<platform::Rect, const char*>> texts;
    } pages[] = {
        {"line.png", 260, 48, {{{6, 8, 250, 32}, "The quick brown fox jumps"}}},
        {"columns.png",
         300,
         120,
         {{{6, 6, 140, 108}, "Pack my box\nwith five dozen\nliquor jugs."},
          {{156, 6, 140, 108}, "How vexingly\nquick daft\nzebras jump."}}},
    };
    for (const auto& page : pages) {
        platform::ImagePtr image =
            platform::Image::make({page.width, page.height}, platform::Color::rgb(1, 1, 1, 1));
        image->drawInto([&](platform::GraphicsContext& g) {
            for (const auto& [rect, text] : page.texts)
                g.drawText(text, rect, platform::Font{"DejaVu Sans", 14, false},
                           platform::Color::rgb(0, 0, 0, 1), platform::TextAlignment::Left);
        });
        put("ocr_page", page.name, image->pngData());
    }
}

}  // namespace

void imageSeeds() {
    pageSeeds();
    pngSeeds();
    bmpSeeds();
    jpegSeeds();
}

}  // namespace seeds

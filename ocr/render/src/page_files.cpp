// The page's PNG (8-bit gray with its resolution) and its box table.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "page_render.h"

namespace ocrrender {

namespace {

// libpng reports errors by longjmp to the recovery point set here: this frame holds plain data only.
bool WriteGrayPng(std::FILE* file, const RenderedPage* page) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(page->width), static_cast<png_uint_32>(page->height), 8,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    const auto perMetre = static_cast<png_uint_32>(std::lround(page->dpi / 0.0254));
    png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (int y = 0; y < page->height; ++y) {
        png_write_row(png,
                      const_cast<png_bytep>(page->gray.data() + static_cast<std::size_t>(y) * page->width));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePagePng(const std::string& path, const RenderedPage& page, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file != nullptr && WriteGrayPng(file, &page);
    if (file != nullptr) ok = std::fclose(file) == 0 && ok;
    if (!ok) *error = "cannot write " + path;
    return ok;
}

bool WritePageTsv(const std::string& path, const RenderedPage& page, std::string* error) {
    std::ofstream out(path);
    out << "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext\n";
    for (const BoxRow& r : page.boxes) {
        out << r.level << '\t' << r.page << '\t' << r.block << '\t' << r.paragraph << '\t' << r.line << '\t'
            << r.word << '\t' << r.left << '\t' << r.top << '\t' << r.width << '\t' << r.height << "\t-1\t"
            << r.text << '\n';
    }
    out.close();
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace ocrrender

// Lines and lookups of the 16-bit builds from the command line.
#include "wide_commands.h"

#include <cstdio>
#include <iostream>

#include "pictures.h"
#include "truth_oracle.h"
#include "word_list_fault.h"

namespace ocrtool {

namespace {

std::u16string utf16Of(const std::string& s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::uint32_t u = b;
        int extra = 0;
        if (b >= 0xF0)
            u = b & 0x07, extra = 3;
        else if (b >= 0xE0)
            u = b & 0x0F, extra = 2;
        else if (b >= 0xC0)
            u = b & 0x1F, extra = 1;
        for (int k = 1; k <= extra && i + k < s.size(); ++k)
            u = u << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += 1 + extra;
        if (u > 0xFFFF) {
            u -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (u >> 10));
            out += static_cast<char16_t>(0xDC00 + (u & 0x3FF));
        } else {
            out += static_cast<char16_t>(u);
        }
    }
    return out;
}

}  // namespace

int WideTextline(const std::string& path, int charset, const WideBuild& build) {
    Picture picture, line;
    std::string error;
    if (!LoadPicture(path, &picture, &error) || !ConvertPicture(picture, 1, &line, &error)) {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    std::vector<std::uint8_t> result(6146, 0);
    build.acquire(build.languageId);
    const int status = build.recognize(result.data(), static_cast<std::uint16_t>(charset), 2, line.image);
    build.release();
    if (!status) {
        std::cout << "status 0\n";
        return 1;
    }
    auto u16 = [&](std::size_t at) { return static_cast<unsigned>(result[at] | result[at + 1] << 8); };
    std::string text, entries;
    for (unsigned e = 0, count = u16(0); e < count; ++e) {
        const std::size_t at = 2 + 12 * e;
        AppendUtf8(text, static_cast<std::uint16_t>(u16(at)));
        char row[96];
        std::snprintf(row, sizeof row, "U+%04X %u %u %u %u %u\n", u16(at), u16(at + 2), u16(at + 4),
                      u16(at + 6), u16(at + 8), u16(at + 10));
        entries += row;
    }
    std::cout << text << "\n" << entries;
    return 0;
}

int WideLookup(const std::vector<std::string>& args, std::size_t first, const WideBuild& build) {
    build.acquire(build.languageId);
    if (!build.listMapped()) {
        build.release();
        return RefuseWordList(build.listName);
    }
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::u16string w = utf16Of(args[i]);
        std::cout << args[i] << " " << build.lookup(reinterpret_cast<const std::uint16_t*>(w.c_str()))
                  << "\n";
    }
    build.release();
    return 0;
}

}  // namespace ocrtool

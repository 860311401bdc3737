// The Big5/GB conversion files.
#include "big5_gb_maps.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ocrlangdata/iconv_codec.h"

namespace ocrlangdata {

namespace {

// Every two-byte code of `from` (lead 0x81-0xFE, trail 0x40-0xFE) that converts to one two-byte code of `to`.
std::vector<std::pair<std::uint16_t, std::uint16_t>> pairs(const char* from, const char* to) {
    IconvCodec convert(to, from);
    std::vector<std::pair<std::uint16_t, std::uint16_t>> out;
    if (!convert.valid()) return out;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            std::string result;
            if (!convert.convert(bytes, result) || result.size() != 2) continue;
            const auto b0 = static_cast<unsigned char>(result[0]), b1 = static_cast<unsigned char>(result[1]);
            if (b0 < 0x81) continue;
            out.emplace_back(static_cast<std::uint16_t>(lead << 8 | trail),
                             static_cast<std::uint16_t>(b0 << 8 | b1));
        }
    return out;
}

bool writeMap(const std::string& path, const std::vector<std::pair<std::uint16_t, std::uint16_t>>& map) {
    std::string bytes = "OCRCPMAP";
    const auto n = static_cast<std::uint32_t>(map.size());
    for (int k = 0; k < 4; ++k)
        bytes += static_cast<char>((n >> (8 * k)) & 0xFF);
    bytes += std::string(4, '\0');
    for (auto [source, target] : map)
        for (std::uint16_t v : {source, target}) {
            bytes += static_cast<char>(v & 0xFF);
            bytes += static_cast<char>(v >> 8);
        }
    const std::string temporary = path + ".part";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

}  // namespace

bool writeBig5GbMaps(const std::string& dir) {
    const auto big5Gb = pairs("BIG5-HKSCS", "GBK");
    const auto gbBig5 = pairs("GBK", "BIG5-HKSCS");
    // An empty file cannot be mapped: a converter that gives nothing is an error.
    if (big5Gb.empty() || gbBig5.empty()) return false;
    return writeMap(dir + "/BIG5-GB.DAT", big5Gb) && writeMap(dir + "/GB-BIG5.DAT", gbBig5);
}

}  // namespace ocrlangdata

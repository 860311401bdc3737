// The values of the MosArt pad's report protocol: the cipher key and the reduction byte of its field
// doubling. A real pad's values can be supplied here (see qz_hid_pad_options.h); the defaults are this
// driver's own.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace paddriver {

struct MosArtProtocol {
    std::array<std::uint8_t, 16> key{};
    std::uint8_t reductionByte = 0;

    static MosArtProtocol defaults();
};

// The key as 32 hexadecimal digits (spaces allowed between bytes).
bool parseMosArtKey(const std::string& text, std::array<std::uint8_t, 16>& key, std::string* error);

}  // namespace paddriver

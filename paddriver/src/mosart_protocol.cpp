// The MosArt protocol defaults and the text form of its key.
#include "paddriver/mosart_protocol.h"

namespace paddriver {

MosArtProtocol MosArtProtocol::defaults() {
    MosArtProtocol p;
    p.key = {0x5a, 0x17, 0xc3, 0x9e, 0x04, 0xb8, 0x61, 0x2d, 0xf0, 0x7c, 0x3a, 0xe5, 0x92, 0x48, 0xd6, 0x0b};
    // x^8 + x^4 + x^3 + x^2 + 1 is primitive, so the doubling stays a field operation.
    p.reductionByte = 0x1D;
    return p;
}

bool parseMosArtKey(const std::string& text, std::array<std::uint8_t, 16>& key, std::string* error) {
    std::array<std::uint8_t, 16> parsed{};
    std::size_t digits = 0;
    for (char c : text) {
        if (c == ' ' || c == ':' || c == '\t') continue;
        int v;
        if (c >= '0' && c <= '9') {
            v = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            v = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            v = c - 'A' + 10;
        } else {
            if (error) *error = "the key holds a character that is not a hexadecimal digit";
            return false;
        }
        if (digits == 32) {
            digits = 33;
            break;
        }
        parsed[digits / 2] = static_cast<std::uint8_t>(parsed[digits / 2] << 4 | v);
        ++digits;
    }
    if (digits != 32) {
        if (error) *error = "the key is 32 hexadecimal digits";
        return false;
    }
    key = parsed;
    return true;
}

}  // namespace paddriver

// NSData(Base64). Written out here rather than taken from a library because it codes with any caller-given
// alphabet and decodes through the caller's table with the forgiving rules above.
#include "foundation/ns_data_base64.h"

#include <cstring>
#include <mutex>

namespace foundation {

using platform::Bytes;

std::optional<std::string> NSDataBase64::base64EncodedStringWithTable(const Bytes& data,
                                                                      const char* alphabet) {
    if (!alphabet || std::strlen(alphabet) < 64) return std::nullopt;
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    size_t rest = data.size() - i;
    if (rest > 0) {
        std::uint32_t v = data[i] << 16;
        if (rest == 2) v |= data[i + 1] << 8;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string NSDataBase64::base64EncodedStandardString(const Bytes& data) {
    return *base64EncodedStringWithTable(data, kBase64StandardAlphabet);
}

std::string NSDataBase64::base64EncodedWebSafeString(const Bytes& data) {
    return *base64EncodedStringWithTable(data, kBase64WebSafeAlphabet);
}

void NSDataBase64::convertBase64EncodingTable(const char* alphabet, DecodingTable& table) {
    table.fill(0);
    if (!alphabet) return;
    for (std::uint8_t pos = 0; pos < 64 && alphabet[pos]; ++pos) {
        auto c = static_cast<unsigned char>(alphabet[pos]);
        if (c < table.size()) table[c] = pos;
    }
}

std::optional<Bytes> NSDataBase64::dataWithBase64EncodedString(const std::string& text,
                                                               const DecodingTable& table) {
    for (unsigned char c : text)
        if (c >= 128) return std::nullopt;
    if (text.size() % 4 != 0) return std::nullopt;
    size_t n = text.size();
    while (n > 0 && text[n - 1] == '=')
        --n;
    Bytes out(3 * n / 4);
    size_t o = 0;
    for (size_t i = 0; i < n; i += 4) {
        std::uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k)
            v = (v << 6) | (i + k < n ? table[static_cast<unsigned char>(text[i + k])] : 0);
        for (int shift = 16; shift >= 0 && o < out.size(); shift -= 8)
            out[o++] = static_cast<std::uint8_t>(v >> shift);
    }
    return out;
}

namespace {
const NSDataBase64::DecodingTable& decodingTableFor(const char* alphabet, std::once_flag& once,
                                                    NSDataBase64::DecodingTable& table) {
    std::call_once(once, [&] { NSDataBase64::convertBase64EncodingTable(alphabet, table); });
    return table;
}
}  // namespace

std::optional<Bytes> NSDataBase64::dataWithBase64EncodedStandardString(const std::string& text) {
    static std::once_flag once;
    static DecodingTable table;
    return dataWithBase64EncodedString(text, decodingTableFor(kBase64StandardAlphabet, once, table));
}

std::optional<Bytes> NSDataBase64::dataWithBase64EncodedWebSafeString(const std::string& text) {
    static std::once_flag once;
    static DecodingTable table;
    return dataWithBase64EncodedString(text, decodingTableFor(kBase64WebSafeAlphabet, once, table));
}

}  // namespace foundation

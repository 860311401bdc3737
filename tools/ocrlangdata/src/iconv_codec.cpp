// iconv wrapper.
#include "ocrlangdata/iconv_codec.h"

#include "platform/utf8.h"

#include <cerrno>

namespace ocrlangdata {

IconvCodec::IconvCodec(const char* to, const char* from) : cd_(iconv_open(to, from)) {}

IconvCodec::~IconvCodec() {
    if (valid()) iconv_close(cd_);
}

bool IconvCodec::convert(const std::string& in, std::string& out) {
    out.clear();
    if (!valid()) return false;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // iconv takes its input through a pointer to non-const but only reads it. The output goes straight into
    // `out`, which doubles whenever the conversion runs out of room.
    char* ip = const_cast<char*>(in.data());
    size_t il = in.size();
    size_t used = 0;
    out.resize(2 * in.size() + 16);
    while (il > 0) {
        char* op = out.data() + used;
        size_t ol = out.size() - used;
        size_t r = iconv(cd_, &ip, &il, &op, &ol);
        used = static_cast<size_t>(op - out.data());
        if (r == static_cast<size_t>(-1)) {
            if (errno != E2BIG) {
                out.resize(used);
                return false;
            }
            out.resize(2 * out.size());
        }
    }
    if (out.size() - used < 64) out.resize(used + 64);
    char* op = out.data() + used;
    size_t ol = out.size() - used;
    const bool flushed = iconv(cd_, nullptr, nullptr, &op, &ol) != static_cast<size_t>(-1);
    out.resize(static_cast<size_t>(op - out.data()));
    return flushed;
}

std::uint16_t decodeOne(IconvCodec& toUtf32, const std::string& bytes) {
    std::string out;
    if (!toUtf32.convert(bytes, out) || out.size() != 4) return 0;
    auto b = reinterpret_cast<const unsigned char*>(out.data());
    std::uint32_t cp = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
    return cp <= 0xFFFF ? static_cast<std::uint16_t>(cp) : 0;
}

std::u32string utf8ToUtf32(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0) {
            ++i;
            continue;
        }
        if (i + extra >= s.size()) break;
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        i += ok ? extra + 1 : 1;
        if (ok) out += cp;
    }
    return out;
}

std::string utf32ToUtf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s)
        platform::appendUtf8(out, c);
    return out;
}

}  // namespace ocrlangdata

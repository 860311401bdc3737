// Conversions through the C library's iconv: single characters of a code page to Unicode and back.
#pragma once

#include <iconv.h>

#include <cstdint>
#include <string>

namespace ocrlangdata {

class IconvCodec {
  public:
    IconvCodec(const char* to, const char* from);
    ~IconvCodec();
    IconvCodec(const IconvCodec&) = delete;
    IconvCodec& operator=(const IconvCodec&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Converts `in` whole; false when any byte does not convert.
    bool convert(const std::string& in, std::string& out);

  private:
    iconv_t cd_;
};

// The Unicode value of one code-page character given as bytes, or 0 when it does not convert to exactly
// one character of the Basic Multilingual Plane.
std::uint16_t decodeOne(IconvCodec& toUtf32, const std::string& bytes);

// UTF-8 text to code points and back; malformed bytes are dropped.
std::u32string utf8ToUtf32(const std::string& s);
std::string utf32ToUtf8(const std::u32string& s);

}  // namespace ocrlangdata

// Korean test helpers: KS X 1001 codes of syllables written as text, through iconv EUC-KR.
#pragma once

#include <iconv.h>

#include <cstdint>
#include <string>

#include "ocrcore/recog_records.h"

namespace ocr::kotest {

// The engine code (lead byte low) of one UTF-8 character in KS X 1001, or 0.
inline EngineCharCode Ks(const std::string& text) {
    iconv_t cd = iconv_open("EUC-KR", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    std::string in = text;
    char buffer[8];
    char* ip = in.data();
    char* op = buffer;
    std::size_t il = in.size(), ol = sizeof buffer;
    const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && op - buffer == 2;
    iconv_close(cd);
    if (!ok) return 0;
    return static_cast<EngineCharCode>(static_cast<unsigned char>(buffer[0]) |
                                       static_cast<unsigned char>(buffer[1]) << 8);
}
// The same with the lead byte high, as the syllable tables hold it.
inline std::uint16_t KsNatural(const std::string& text) {
    const EngineCharCode c = Ks(text);
    return static_cast<std::uint16_t>((c << 8) | (c >> 8));
}

}  // namespace ocr::kotest

// Engine codes to Unicode through the phrase dictionary's code table and the built-in code pages.
#include "ocrcharrec/code_tables.h"

#include "langres/code_pages.h"
#include "ocrcore/ocr_language.h"

namespace ocr {

namespace {

constexpr const char* kTableNames[5] = {nullptr, "tab_b5.dat", "tab_gb.dat", "tab_jp.dat", "tab_ks.dat"};
constexpr std::uint32_t kBig5SecondTable = 37052;
constexpr std::uint32_t kGbSecondTable = 16356;

// Entry `position` of the mapped table from byte `offset`; U+25A1 outside the file or for an empty entry.
std::uint16_t Entry(const Ph30Dictionary& d, std::uint32_t offset, int position) {
    const DataFileMap& t = d.codeTable;
    const std::uint64_t at = offset + 2ull * static_cast<std::uint32_t>(position);
    if (!t.mapped() || position < 0 || at + 2 > t.size) return kNoUnicode;
    const auto u = static_cast<std::uint16_t>(t.base[at] | t.base[at + 1] << 8);
    return u == 0 ? kNoUnicode : u;
}

struct KscPunctuation {
    EngineCharCode code;  // lead byte low
    std::uint16_t unicode;
};
constexpr KscPunctuation kKscPunctuation[] = {
    {0xA2A1, 0x3001}, {0xA3A1, 0x3002}, {0xACA3, 0xFF0C}, {0xAEA1, 0x2018}, {0xAFA1, 0x2019},
    {0xB0A1, 0x201C}, {0xB1A1, 0x201D}, {0xD2A1, 0xFE35}, {0xD3A1, 0xFE36}, {0xDBA1, 0x25CB},
};

}  // namespace

int CodeTableLoad(Ph30Dictionary* d, int languageIndex) {
    if (d->codeTable.mapped() && d->languageIndex != languageIndex) CodeTableUnload(d);
    // A table still mapped is the dictionary's own.
    if (d->codeTable.mapped()) return 1;
    if (!IsCjkLanguage(languageIndex)) return 0;
    return d->codeTable.map(kTableNames[languageIndex]) ? 1 : 0;
}

void CodeTableUnload(Ph30Dictionary* d) {
    d->codeTable.unmap();
}

std::uint16_t Big5ToUnicode(const Ph30Dictionary& d, EngineCharCode code) {
    const int lead = code & 0xFF, trail = code >> 8;
    if (lead < 0x89 || lead > 0xFE) return kNoUnicode;
    int position;
    if (trail >= 0x40 && trail <= 0x7E)
        position = 157 * (lead - 0x89) + (trail - 0x40);
    else if (trail >= 0xA1 && trail <= 0xFE)
        position = 157 * (lead - 0x89) + (trail - 0x62);
    else
        return kNoUnicode;
    return Entry(d, d.outputScript == 0x20 ? kBig5SecondTable : 0, position);
}

std::uint16_t GbToUnicode(const Ph30Dictionary& d, EngineCharCode code) {
    const int lead = code & 0xFF, trail = code >> 8;
    if (lead < 0xA1 || lead > 0xF7 || trail < 0xA1 || trail > 0xFE) return kNoUnicode;
    return Entry(d, d.outputScript == 0x10 ? kGbSecondTable : 0, 94 * (lead - 0xA1) + (trail - 0xA1));
}

std::uint16_t JisToUnicode(const Ph30Dictionary& d, EngineCharCode code) {
    const int lead = code & 0xFF, trail = code >> 8;
    if (lead < 0x81 || lead > 0xEA || trail < 0x40 || trail > 0xFC) return kNoUnicode;
    return Entry(d, 0, 189 * (lead - 0x81) + (trail - 0x40));
}

std::uint16_t KscToUnicode(const Ph30Dictionary& d, EngineCharCode code) {
    const int lead = code & 0xFF, trail = code >> 8;
    if (lead >= 0xB0 && lead <= 0xFD && trail >= 0xA1 && trail <= 0xFE)
        return Entry(d, 0, 94 * (lead - 0xB0) + (trail - 0xA1));
    for (const KscPunctuation& p : kKscPunctuation)
        if (p.code == code) return p.unicode;
    return kNoUnicode;
}

std::uint16_t CodeToUnicode(const Ph30Dictionary& d, EngineCharCode code, int languageId) {
    if (code < 128 || code == 169 || code == 174) return code;
    if (code == 153) return 0x2122;
    switch (languageId) {
        case kOcrChineseTraditional:
            return Big5ToUnicode(d, code);
        case kOcrChineseSimplified:
            return GbToUnicode(d, code);
        case kOcrJapanese:
            return JisToUnicode(d, code);
        case kOcrKorean:
            return KscToUnicode(d, code);
        default:
            // The single-byte code pages are the language resources' own tables.
            return langres::EngineCodeToUnicode(code, languageId, 0);
    }
}

EngineCharCode UnicodeToCode(std::uint16_t unicode, int languageId) {
    return langres::UnicodeToEngineCode(unicode, languageId);
}

}  // namespace ocr

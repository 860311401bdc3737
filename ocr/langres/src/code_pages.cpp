// Conversions between engine codes, code pages and Unicode.
#include "langres/code_pages.h"

#include <cstring>

#include "code_page_tables.h"
#include "langres/language_resources.h"
#include "ocrcore/ocr_language.h"
#include "platform/utf8.h"

namespace langres {

using namespace ocr::ids;

namespace {

// Translates text between three encodings: engine codes, which pack a double-byte character with
// its lead byte low, plain code-page bytes, and Unicode. Engine codes go through
// EngineCodeToUnicode, which picks a fixed table or the mapped table of the language resources.
// Byte strings go through CodePageTextToUtf8, whose workers use the built-in tables and build
// their output with Utf8EncodeUnit. The two paths order lead and trail differently, so a code from
// one must not be passed to the other. Single characters without a mapping become U+25A1 in the
// double-byte lookups.
constexpr U16 kNoCharacter = 0x25A1;

// Entry `index` of the mapped code table, from byte `offset`; U+25A1 outside the mapping.
U16 tableEntry(std::uint32_t offset, std::uint32_t index) {
    // The 64-bit sum keeps a large offset or index from wrapping past the size test. Two bytes
    // must remain at the position, so a short table yields the box character instead of a read
    // beyond its end.
    const MappedSlot& t = languageResources().codeTable;
    std::uint64_t at = offset + 2ull * index;
    if (!t.mapped() || at + 2 > t.size) return kNoCharacter;
    return wideUnit(t.base + at, 0);
}

struct KscSymbol {
    U16 code;  // engine code: lead byte low
    U16 unicode;
};

// The lead bytes here are 0xA1 or 0xA3, below the 0xB0 where KscToUnicode starts using the mapped
// table, so the two sources do not overlap. For example 0xA2A1 is lead 0xA1 with trail 0xA2.
constexpr KscSymbol kKscSymbols[] = {
    {0xA2A1, 0x3001}, {0xA3A1, 0x3002}, {0xACA3, 0xFF0C}, {0xAEA1, 0x2018}, {0xAFA1, 0x2019},
    {0xB0A1, 0x201C}, {0xB1A1, 0x201D}, {0xD2A1, 0xFE35}, {0xD3A1, 0xFE36}, {0xDBA1, 0x25CB},
};

}  // namespace

// Each lead byte owns 157 entries: 63 for trails 0x40-0x7E, then 94 for 0xA1-0xFE. Lead 0xA4 with
// trail 0x40 gives (0xA4 - 0x89) * 157 = 4239.
U16 Big5ToUnicode(U16 code, int variant) {
    int lead = code & 0xFF, trail = code >> 8;
    if (lead < 0x89 || lead > 0xFE) return kNoCharacter;
    int index;
    if (trail >= 0x40 && trail <= 0x7E)
        index = (lead - 0x89) * 157 + (trail - 0x40);
    else if (trail >= 0xA1 && trail <= 0xFE)
        index = (lead - 0x89) * 157 + 63 + (trail - 0xA1);
    else
        return kNoCharacter;
    // Variant 32 reads a second table placed right after the first: 118 leads * 157 trails * 2
    // bytes = 37052.
    return tableEntry(variant == 32 ? 37052 : 0, static_cast<std::uint32_t>(index));
}

// Uses a grid of 94 trails for each lead, so lead 0xB0 with trail 0xA1 gives 15 * 94 = 1410.
U16 GbToUnicode(U16 code, int variant) {
    int lead = code & 0xFF, trail = code >> 8;
    if (lead < 0xA1 || lead > 0xF7 || trail < 0xA1 || trail > 0xFE) return kNoCharacter;
    // The second table follows the first here too: 87 leads * 94 trails * 2 bytes = 16356.
    return tableEntry(variant == 16 ? 16356 : 0,
                      static_cast<std::uint32_t>((lead - 0xA1) * 94 + (trail - 0xA1)));
}

// The grid has 189 entries per lead, one for each value from 0x40 to 0xFC, including values that
// are not valid trails. Lead 0x82 with trail 0xA0 gives 189 + 96 = 285.
U16 ShiftJisToUnicode(U16 code) {
    int lead = code & 0xFF, trail = code >> 8;
    if (lead < 0x81 || lead > 0xEA || trail < 0x40 || trail > 0xFC) return kNoCharacter;
    return tableEntry(0, static_cast<std::uint32_t>((lead - 0x81) * 189 + (trail - 0x40)));
}

// Takes the rows from lead 0xB0 on from the mapped table and the rest from the short symbol list.
// With no table mapped, those rows fall through to the list, match nothing there and become
// U+25A1.
U16 KscToUnicode(U16 code) {
    int lead = code & 0xFF, trail = code >> 8;
    if (languageResources().codeTable.mapped() && lead >= 0xB0 && lead <= 0xFD && trail >= 0xA1 &&
        trail <= 0xFE)
        return tableEntry(0, static_cast<std::uint32_t>((lead - 0xB0) * 94 + (trail - 0xA1)));
    for (const KscSymbol& s : kKscSymbols)
        if (s.code == code) return s.unicode;
    return kNoCharacter;
}

// The order of tests matters: ASCII and codes 153, 169 and 174 are settled before a language table
// is consulted, so they mean the same for each language apart from the Japanese yen sign at 0x5C.
// Single-byte codes outside a language's table pass through unchanged, and variant matters to the
// two Chinese languages alone.
U16 EngineCodeToUnicode(U16 code, int id, int variant) {
    if (code < 128) return id == kOcrJapanese && code == 0x5C ? 0x00A5 : code;
    if (code == 153) return 0x2122;
    if (code == 169 || code == 174) return code;
    if (id == kOcrTurkish) return code >= 0xC0 && code <= 0xFF ? tables::kTurkish[code - 0xC0] : code;
    if (id == kOcrRussian) {
        if (code >= 0xC0 && code <= 0xFF) return tables::kCyrillic[code - 0xC0];
        if (code == 168) return 0x0401;
        if (code == 184) return 0x0451;
        if (code == 185) return 0x2116;
        return code;
    }
    if (IsCentralEuropeanLanguage(id))
        return code >= 0x80 && code <= 0xFF ? tables::kCentralEuropean[code - 0x80] : code;
    if (id == kOcrGreek) return code >= 0xA0 && code <= 0xFF ? tables::kGreek[code - 0xA0] : code;
    switch (id) {
        case kOcrChineseTraditional:
            return Big5ToUnicode(code, variant);
        case kOcrChineseSimplified:
            return GbToUnicode(code, variant);
        case kOcrJapanese:
            return ShiftJisToUnicode(code);
        case kOcrKorean:
            return KscToUnicode(code);
        default:
            return code;
    }
}

// Reverses the single-byte mappings. A unit with no mapping comes back unchanged and may exceed
// 0xFF, so a caller that needs one byte has to narrow it. The double-byte languages have no branch
// here.
U16 UnicodeToEngineCode(U16 u, int id) {
    if (u < 128 || u == 169 || u == 174) return u;
    if (u == 0x2122) return 153;
    if (id == kOcrRussian) {
        // The Cyrillic letters are contiguous on both sides: 0x0410 is 1040, and 1040 - 848 = 192,
        // or 0xC0.
        if (u >= 0x0410 && u <= 0x044F) return static_cast<U16>(u - 848);
        if (u == 0x0401) return 168;
        if (u == 0x0451) return 184;
        if (u == 0x2116) return 185;
    } else if (id == kOcrTurkish) {
        switch (u) {
            case 0x015E:
                return 222;
            case 0x015F:
                return 254;
            case 0x0130:
                return 221;
            case 0x0131:
                return 253;
            case 0x011E:
                return 208;
            case 0x011F:
                return 240;
            default:
                break;
        }
    } else if (IsCentralEuropeanLanguage(id)) {
        for (int i = 0; i < 128; ++i)
            if (tables::kCentralEuropean[i] == u) return static_cast<U16>(128 + i);
    } else if (id == kOcrGreek) {
        // The Greek run is shifted by a constant as well: 0x0388 is 904, and 904 - 720 = 184, or
        // 0xB8.
        if (u >= 0x0388 && u <= 0x03CE) return static_cast<U16>(u - 720);
        if (u == 0x0386) return 162;
    }
    return u;
}

// The limit n applies to bytes read and units written alike. A unit uses up at least one byte and
// a surrogate pair at least four, so out needs n + 1 units with the terminator. An n below 1 gives
// an empty string, and the result is 1 in each case, unlike the converters below, where 0 means
// success.
int Utf8ToUtf16(U16* out, const std::uint8_t* in, int n) {
    int written = 0;
    if (n >= 1) {
        int read = 0;
        while (written < n && read < n) {
            std::uint8_t lead = in[read];
            // A null ends the text, and so does a trail byte where a lead is expected.
            if (lead == 0 || (lead >= 0x80 && lead <= 0xBF)) break;
            ++read;
            if (lead < 0x80) {
                out[written++] = lead;
                continue;
            }
            int trails;
            std::uint32_t value;
            if (lead < 0xE0)
                trails = 1, value = lead - 0xC0u;
            else if (lead < 0xF0)
                trails = 2, value = lead - 0xE0u;
            else if (lead < 0xF8)
                trails = 3, value = lead - 0xF0u;
            else if (lead < 0xFC)
                trails = 4, value = lead - 0xF8u;
            else
                trails = 5, value = lead - 0xFCu;
            for (int k = 0; k < trails && read < n; ++k) {
                std::uint8_t b = in[read];
                // The null stays unread, so the outer loop meets it next and stops.
                if (b == 0) break;
                ++read;
                if (b < 0x80 || b > 0xBF) break;
                // Each trail adds six bits: E2 82 AC starts at 2, becomes 2 * 64 + 2 = 130, then
                // 130 * 64 + 44 = 8364, which is U+20AC.
                value = value * 64 + (b - 0x80u);
            }
            // Values above 0xFFFF are split into a surrogate pair: U+1F600 leaves 0xF600, whose
            // high bits give 0xD83D and low ten bits 0xDE00. Values above 0x10FFFF end the
            // conversion.
            if (value <= 0xFFFF) {
                out[written++] = static_cast<U16>(value);
            } else if (value <= 0x10FFFF) {
                // A pair needs two places; the second one may be the terminator's place past n units.
                out[written++] = static_cast<U16>(0xD800 + ((value - 0x10000) >> 10));
                out[written++] = static_cast<U16>(0xDC00 + ((value - 0x10000) & 0x3FF));
            } else {
                break;
            }
        }
    }
    out[written] = 0;
    return 1;
}

// Writes no terminator and checks no capacity: the caller must have three bytes free and advances
// by the returned count.
int Utf8EncodeUnit(char* out, U16 unit) {
    const std::string bytes = platform::utf8Of(unit);  // 1 to 3 bytes: a unit is below U+10000
    std::memcpy(out, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}

namespace {

// The double-byte workers: table over [first, last], katakana bytes for Shift-JIS.
int doubleByteToUtf8(char* out, int capacity, const std::uint8_t* in, int count, const std::uint16_t* table,
                     int first, int last, bool halfWidthKatakana) {
    if (capacity <= 3) {
        if (capacity > 0) out[0] = 0;
        return 1;
    }
    int w = 0, r = 0, result = 0;
    while (r < count && in[r] != 0) {
        // Stopping here leaves room for three bytes and the terminator on each round, so the
        // writes below need no checks of their own. Text may be cut although a shorter character
        // would still have fitted.
        if (w >= capacity - 3) {
            result = 1;
            break;
        }
        std::uint8_t b = in[r];
        if (b < 0x80) {
            out[w++] = static_cast<char>(b);
            ++r;
            continue;
        }
        // Half-width katakana take a single byte and lie at a constant distance in Unicode: 0xA1 +
        // 0xFEC0 = 0xFF61. This test must precede the pairing below, or the byte would be taken as
        // a lead.
        if (halfWidthKatakana && b >= 0xA1 && b <= 0xDF) {
            w += Utf8EncodeUnit(out + w, static_cast<U16>(b + 0xFEC0));
            ++r;
            continue;
        }
        // A lead byte without its trail ends the text and leaves the result at 0.
        if (r + 1 >= count || in[r + 1] == 0) break;
        // Here the lead is the high byte, the reverse of an engine code. Bytes 82 A0 form 0x82A0,
        // entry 0x82A0 - 0x8140 = 352 of the Shift-JIS table.
        int code = b * 256 + in[r + 1];
        if (code < first || code > last) {
            result = 1;
            break;
        }
        w += Utf8EncodeUnit(out + w, table[code - first]);
        r += 2;
    }
    out[w] = 0;
    return result;
}

}  // namespace

int ShiftJisToUtf8(char* out, int capacity, const std::uint8_t* in, int count) {
    return doubleByteToUtf8(out, capacity, in, count, tables::kShiftJisText, tables::kShiftJisFirst,
                            tables::kShiftJisLast, true);
}

int Big5ToUtf8(char* out, int capacity, const std::uint8_t* in, int count) {
    return doubleByteToUtf8(out, capacity, in, count, tables::kBig5Text, tables::kBig5First,
                            tables::kBig5Last, false);
}

int GbkToUtf8(char* out, int capacity, const std::uint8_t* in, int count) {
    return doubleByteToUtf8(out, capacity, in, count, tables::kGbkText, tables::kGbkFirst, tables::kGbkLast,
                            false);
}

// Needs no table, as Latin-1 bytes equal their code points. Unlike the double-byte worker it
// measures each character, so it can fill the buffer up to the terminator. Cut text is still
// terminated and reported with 1.
int Latin1ToUtf8(char* out, int capacity, const std::uint8_t* in, int count) {
    if (capacity <= 1) {
        if (capacity == 1) out[0] = 0;
        return 1;
    }
    int w = 0;
    for (int r = 0; r < count && in[r] != 0; ++r) {
        std::uint8_t b = in[r];
        int need = b < 0x80 ? 1 : 2;
        if (w + need > capacity - 1) {
            out[w] = 0;
            return 1;
        }
        if (b < 0x80) {
            out[w++] = static_cast<char>(b);
        } else {
            // Bytes from 0x80 take lead 0xC2 and stay as they are, and those from 0xC0 take 0xC3
            // and drop by 0x40: 0xE9 becomes C3 A9.
            out[w++] = static_cast<char>(b < 0xC0 ? 0xC2 : 0xC3);
            out[w++] = static_cast<char>(b < 0xC0 ? b : b - 0x40);
        }
    }
    out[w] = 0;
    return 0;
}

// Returns 0 on success and 1 on failure. An unknown code page leaves out untouched, so the buffer
// may be read only after a call for a supported page.
int CodePageTextToUtf8(char* out, int capacity, const std::uint8_t* in, int count, int codePage) {
    switch (codePage) {
        case 932:
            return ShiftJisToUtf8(out, capacity, in, count);
        case 936:
            return GbkToUtf8(out, capacity, in, count);
        case 950:
            return Big5ToUtf8(out, capacity, in, count);
        case 28591:
            return Latin1ToUtf8(out, capacity, in, count);
        case 65001:
            // UTF-8 input is copied as it is, embedded nulls included. Text that does not fit with
            // its terminator is refused whole, not cut.
            if (count < 0 || count >= capacity) return 1;
            std::memcpy(out, in, static_cast<size_t>(count));
            out[count] = 0;
            return 0;
        default:
            return 1;
    }
}

}  // namespace langres

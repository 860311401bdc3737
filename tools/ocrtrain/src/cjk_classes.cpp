// The class decisions of the four files. Codes come from the layouts' formulas; characters from glibc's
// converters for the files' code pages (BIG5-HKSCS, GBK, CP932, EUC-KR).
#include "ocrtrain/cjk_classes.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string_view>

#include "ocrcharrec/cjk_symbol_tables.h"

namespace ocrtrain {

namespace {

using ocr::CjkDataFile;

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kAscii = "`~!@#$%^&*()-_=+[{]};:'\"<,>.?/\\|";

const std::vector<std::uint16_t> kTradSymbols(std::begin(ocr::kCocrTradSymbols),
                                              std::end(ocr::kCocrTradSymbols));
const std::vector<std::uint16_t> kSimpSymbols(std::begin(ocr::kCocrSimpSymbols),
                                              std::end(ocr::kCocrSimpSymbols));
// kocr's symbol block as its shape sets use it: 0 and 3 general (“ ○), 1 and 2 the vertical parentheses
// ⌒ ∂ (drawn as turned brackets, wide), 4 tall (”), 5 wide (‘), 6-9 small marks (。 、 ， ’). Every code is
// one the language resources turn into a character: a class they cannot name reads as □. A middle dot
// among the small marks took the place of a full stop.
constexpr std::uint16_t kKscSymbols[10] = {0xA1B0, 0xA1D2, 0xA1D3, 0xA1DB, 0xA1B1,
                                           0xA1AE, 0xA1A3, 0xA1A2, 0xA3AC, 0xA1AF};

const char* CodePageName(CjkDataFile file) {
    switch (file) {
        case ocr::CJK_TRAD:
            return "BIG5-HKSCS";
        case ocr::CJK_SIMP:
            return "GBK";
        case ocr::CJK_JIS:
            return "CP932";
        default:
            return "EUC-KR";
    }
}

std::uint16_t Engine(std::uint16_t natural) {
    return natural < 0x100 ? natural : static_cast<std::uint16_t>((natural & 0xFF) << 8 | natural >> 8);
}

// Brackets whose quarter turn clockwise is a vertical form (or ⌒ ∂ read as turned brackets).
std::uint32_t TurnedSource(std::uint32_t u) {
    switch (u) {
        case 0xFE35:
            return 0xFF08;  // ︵ from （
        case 0xFE36:
            return 0xFF09;  // ︶ from ）
        case 0xFE37:
            return 0xFF5B;  // ︷ from ｛
        case 0xFE38:
            return 0xFF5D;  // ︸ from ｝
        case 0xFE39:
            return 0x3014;  // ︹ from 〔
        case 0xFE3A:
            return 0x3015;  // ︺ from 〕
        case 0xFE3B:
            return 0x3010;  // ︻ from 【
        case 0xFE3C:
            return 0x3011;  // ︼ from 】
        case 0xFE3D:
            return 0x300A;  // ︽ from 《
        case 0xFE3E:
            return 0x300B;  // ︾ from 》
        case 0xFE3F:
            return 0x3008;  // ︿ from 〈
        case 0xFE40:
            return 0x3009;  // ﹀ from 〉
        case 0xFE41:
            return 0x300C;  // ﹁ from 「
        case 0xFE42:
            return 0x300D;  // ﹂ from 」
        case 0xFE43:
            return 0x300E;  // ﹃ from 『
        case 0xFE44:
            return 0x300F;  // ﹄ from 』
        case 0x2312:
            return 0xFF08;  // ⌒ as a turned （
        case 0x2202:
            return 0xFF09;  // ∂ as a turned ）
        default:
            return 0;
    }
}

bool IsHan(std::uint32_t u) {
    return (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF);
}

CjkClass Character(CjkDataFile file, std::uint16_t natural) {
    CjkClass c;
    c.code = Engine(natural);
    c.unicode = CodePageToUnicode(file, natural);
    if (c.unicode == 0) return c;
    c.source = c.unicode;
    c.drawing = Drawing::Plain;
    if (const std::uint32_t turned = TurnedSource(c.unicode); turned != 0) {
        c.source = turned;
        c.drawing = Drawing::TurnedCw;
    }
    return c;
}

CjkClass Ascii(std::uint8_t byte) {
    CjkClass c;
    c.code = byte;
    c.unicode = byte == 0x99 ? 0x2122 : byte;  // ™; © and ® are their Latin-1 values
    c.source = c.unicode;
    c.drawing = Drawing::Plain;
    c.latin = true;
    return c;
}

// Letters, digits and the ASCII symbols (jocr adds ™ © ®) from class A on.
void LatinBlocks(std::vector<CjkClass>* classes, bool jis) {
    for (char ch : kLetters)
        classes->push_back(Ascii(static_cast<std::uint8_t>(ch)));
    for (char ch : kDigits)
        classes->push_back(Ascii(static_cast<std::uint8_t>(ch)));
    for (char ch : kAscii)
        classes->push_back(Ascii(static_cast<std::uint8_t>(ch)));
    if (jis)
        for (std::uint8_t b : {std::uint8_t{0x99}, std::uint8_t{0xA9}, std::uint8_t{0xAE}})
            classes->push_back(Ascii(b));
}

std::vector<CjkClass> TradClasses() {
    std::vector<CjkClass> classes;
    // Big5 levels 1 and 2 by the class formula: 157 trail positions a lead byte, 408 positions between.
    for (int c = 0; c < 13060; ++c) {
        const int k = c < 5401 ? c : c + 408;
        const int lead = k / 157 + 0xA4, t = k % 157, trail = t < 63 ? t + 0x40 : t + 0x62;
        classes.push_back(Character(ocr::CJK_TRAD, static_cast<std::uint16_t>(lead << 8 | trail)));
    }
    // The extension block: Han characters of BIG5-HKSCS from lead byte 0x89 on that are not yet classes.
    std::set<std::uint32_t> taken;
    for (const CjkClass& c : classes)
        if (c.unicode != 0) taken.insert(c.unicode);
    for (int lead = 0x89; lead <= 0xFE && classes.size() < 17244; ++lead)
        for (int trail = 0x40; trail <= 0xFE && classes.size() < 17244; ++trail) {
            if (trail > 0x7E && trail < 0xA1) continue;
            const std::uint16_t natural = static_cast<std::uint16_t>(lead << 8 | trail);
            if ((natural >= 0xA440 && natural <= 0xC67E) || (natural >= 0xC940 && natural <= 0xF9DC))
                continue;
            const CjkClass c = Character(ocr::CJK_TRAD, natural);
            if (!IsHan(c.unicode) || !taken.insert(c.unicode).second) continue;
            classes.push_back(c);
        }
    while (classes.size() < 17244)
        classes.push_back(CjkClass{});
    for (std::uint16_t s : kTradSymbols)
        classes.push_back(Character(ocr::CJK_TRAD, s));
    LatinBlocks(&classes, false);
    return classes;
}

std::vector<CjkClass> SimpClasses() {
    std::vector<CjkClass> classes;
    for (int c = 0; c < 6763; ++c) {
        int lead, trail;
        if (c > 3754) {
            lead = (c - 3755) / 94 + 0xD8, trail = (c - 3755) % 94 + 0xA1;
        } else {
            lead = c / 94 + 0xB0, trail = c % 94 + 0xA1;
        }
        classes.push_back(Character(ocr::CJK_SIMP, static_cast<std::uint16_t>(lead << 8 | trail)));
    }
    // The extension block: what GB rows A1-A9 hold beyond the symbol block (no blanks, no repeats).
    std::set<std::uint32_t> taken;
    for (std::uint16_t s : kSimpSymbols)
        taken.insert(CodePageToUnicode(ocr::CJK_SIMP, s));
    for (int lead = 0xA1; lead <= 0xA9 && classes.size() < 8785; ++lead)
        for (int trail = 0xA1; trail <= 0xFE && classes.size() < 8785; ++trail) {
            const CjkClass c = Character(ocr::CJK_SIMP, static_cast<std::uint16_t>(lead << 8 | trail));
            if (c.unicode == 0 || c.unicode == 0x3000 || (c.unicode >= 0xE000 && c.unicode <= 0xF8FF))
                continue;
            if (!taken.insert(c.unicode).second) continue;
            classes.push_back(c);
        }
    while (classes.size() < 8785)
        classes.push_back(CjkClass{});
    for (std::uint16_t s : kSimpSymbols)
        classes.push_back(Character(ocr::CJK_SIMP, s));
    LatinBlocks(&classes, false);
    return classes;
}

std::vector<CjkClass> JisClasses() {
    std::vector<CjkClass> classes;
    for (std::uint16_t s : {0x8157, 0x8158, 0x81A7})
        classes.push_back(Character(ocr::CJK_JIS, s));
    // Kana without the small forms; katakana ヘ ベ ペ share the hiragana's classes.
    constexpr std::uint16_t kSmall[] = {0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1,
                                        0x82E3, 0x82E5, 0x82EC, 0x8340, 0x8342, 0x8344, 0x8346,
                                        0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E, 0x8395,
                                        0x8396, 0x8377, 0x8378, 0x8379};
    for (int code = 0x82A0; code <= 0x82F1; ++code)
        if (std::find(std::begin(kSmall), std::end(kSmall), code) == std::end(kSmall))
            classes.push_back(Character(ocr::CJK_JIS, static_cast<std::uint16_t>(code)));
    for (int code = 0x8341; code <= 0x8394; ++code)
        if (code != 0x837F && std::find(std::begin(kSmall), std::end(kSmall), code) == std::end(kSmall))
            classes.push_back(Character(ocr::CJK_JIS, static_cast<std::uint16_t>(code)));
    // Kanji: 188 trail positions a lead byte (40-7E, 80-FC).
    classes.resize(6502);
    for (int lead = 0x88; lead <= 0xEA; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const int c = trail < 0x7F ? 1 : 0;
            int cls = -1;
            const int natural = lead << 8 | trail;
            if (natural >= 0x889F && natural <= 0x9872) cls = 188 * lead + trail + c - 25580;
            if (natural >= 0x989F && natural <= 0x9FFC) cls = 188 * lead + trail + c - 25623;
            if (natural >= 0xE040 && natural <= 0xEAA4) cls = 188 * lead + trail + c + 27881 - 65536;
            if (cls >= 147 && cls < 6502)
                classes[cls] = Character(ocr::CJK_JIS, static_cast<std::uint16_t>(natural));
        }
    }
    for (std::uint16_t s : ocr::kJocrExtraSymbols) {
        CjkClass c = Character(ocr::CJK_JIS, s);
        if ((s >= 0x8840 && s <= 0x8845) || s == 0x81C7) c = CjkClass{Engine(s), 0, 0, Drawing::None, false};
        classes.push_back(c);
    }
    LatinBlocks(&classes, true);
    return classes;
}

std::vector<CjkClass> KscClasses() {
    std::vector<CjkClass> classes;
    for (int c = 0; c < 7238; ++c) {
        const int lead = c < 2350 ? 0xB0 + c / 94 : 0xCA + (c - 2350) / 94;
        const int trail = 0xA1 + (c < 2350 ? c : c - 2350) % 94;
        classes.push_back(Character(ocr::CJK_KSC, static_cast<std::uint16_t>(lead << 8 | trail)));
    }
    for (std::uint16_t s : kKscSymbols)
        classes.push_back(Character(ocr::CJK_KSC, s));
    LatinBlocks(&classes, false);
    return classes;
}

}  // namespace

std::uint32_t CodePageToUnicode(CjkDataFile file, std::uint16_t natural) {
    thread_local iconv_t converters[ocr::CJK_FILE_COUNT] = {};
    thread_local bool opened[ocr::CJK_FILE_COUNT] = {};
    if (!opened[file]) {
        converters[file] = iconv_open("UTF-32LE", CodePageName(file));
        opened[file] = true;
    }
    iconv_t cd = converters[file];
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {static_cast<char>(natural >> 8), static_cast<char>(natural & 0xFF)};
    std::uint32_t out[4] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 2, outLeft = sizeof out;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
        return 0;
    if (sizeof out - outLeft != 4) return 0;  // none, or more than one character
    return out[0] < 0x10000 ? out[0] : 0;
}

std::vector<CjkClass> CjkClassesOf(CjkDataFile file) {
    switch (file) {
        case ocr::CJK_TRAD:
            return TradClasses();
        case ocr::CJK_SIMP:
            return SimpClasses();
        case ocr::CJK_JIS:
            return JisClasses();
        default:
            return KscClasses();
    }
}

const std::uint16_t* KocrSymbolCodes() {
    return kKscSymbols;
}

const std::vector<std::uint16_t>& CocrSymbolCodes(bool traditional) {
    return traditional ? kTradSymbols : kSimpSymbols;
}

}  // namespace ocrtrain

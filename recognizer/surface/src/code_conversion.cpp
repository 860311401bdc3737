// Kernel codes to strings and back, over the kernel's table of codes beyond U+FFFF.
#include "qzrecognizer/code_conversion.h"

#include <unicode/unistr.h>
#include <unicode/utf16.h>

namespace recognizer {

namespace {

std::u16string fromUnicodeString(const icu::UnicodeString& s) {
    return std::u16string(s.getBuffer(), static_cast<std::size_t>(s.length()));
}

std::uint16_t kernelCodeOfCodePoint(const KernelEntryPoints& kernel, std::uint32_t codePoint) {
    std::uint16_t code = 0;
    kernel.QZHWRConvertUTF32_2_UTF16(nullptr, &codePoint, &code, 1);
    return code;
}

}  // namespace

std::string utf16ToUtf8(std::u16string_view units) {
    std::string out;
    icu::UnicodeString(false, units.data(), static_cast<int32_t>(units.size())).toUTF8String(out);
    return out;
}

std::u16string utf8ToUtf16(std::string_view text) {
    return fromUnicodeString(
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))));
}

std::string kernelCodeToString(const KernelEntryPoints& kernel, std::uint16_t code) {
    std::uint32_t value = code;
    kernel.QZHWRConvertUTF16_2_UTF32(nullptr, &code, &value, 1);
    if (value == code) return utf16ToUtf8(std::u16string(1, static_cast<char16_t>(code)));
    icu::UnicodeString s;
    if (value <= 0x10FFFF && !U_IS_SURROGATE(value))
        s.append(static_cast<UChar32>(value));
    else
        s.append(static_cast<UChar32>(0xFFFD));
    std::string out;
    s.toUTF8String(out);
    return out;
}

std::uint16_t stringToKernelCode(const KernelEntryPoints& kernel, const std::string& text) {
    const std::u16string units = utf8ToUtf16(text);
    if (units.empty()) return 0;
    const char16_t first = units[0];
    if (units.size() == 1) return U16_IS_SURROGATE(first) ? first : kernelCodeOfCodePoint(kernel, first);
    if (U16_IS_LEAD(first) && U16_IS_TRAIL(units[1]))
        return kernelCodeOfCodePoint(kernel, U16_GET_SUPPLEMENTARY(first, units[1]));
    return first;
}

std::vector<std::uint16_t> stringToKernelCodes(const KernelEntryPoints& kernel, const std::string& text) {
    const std::u16string units = utf8ToUtf16(text);
    std::vector<std::uint16_t> codes;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::size_t length = (U16_IS_LEAD(units[i]) && i + 1 < units.size()) ? 2 : 1;
        codes.push_back(
            stringToKernelCode(kernel, utf16ToUtf8(std::u16string_view(units).substr(i, length))));
        i += length - 1;
    }
    return codes;
}

}  // namespace recognizer

// Entries of hunspell-vi to Vietnamese list words, ordered by the build's comparison.
#include "vietnamese_words.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <limits>

#include "alphaline_vietnamese/viet_classes.h"
#include "list_writers.h"

namespace ocrlangdata {

namespace {

std::u16string nfc(const std::u32string& entry) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return {};
    const icu::UnicodeString text = icu::UnicodeString::fromUTF32(
        reinterpret_cast<const UChar32*>(entry.data()), static_cast<int32_t>(entry.size()));
    const icu::UnicodeString composed = normalizer->normalize(text, status);
    if (U_FAILURE(status)) return {};
    return std::u16string(reinterpret_cast<const char16_t*>(composed.getBuffer()),
                          static_cast<std::size_t>(composed.length()));
}

// A unit the build reads as one of its letters or digits.
bool hasClass(char16_t u) {
    using namespace alphaline::vietnamese;
    const std::uint16_t k = VietCodeToClass(u);
    return k < kClassCount && kClassToCode[k] == u && !(k >= kFirstPunctuationClass && k <= kLastMarkClass);
}

}  // namespace

std::u16string vietListWord(const std::u32string& entry) {
    std::u16string word = nfc(entry);
    const int n = static_cast<int>(word.size());
    if (n < kVietShortestWord || n > kVietLongestWord) return {};
    for (char16_t& u : word) {
        if (!hasClass(u)) return {};
        u = static_cast<char16_t>(alphaline::vietnamese::VietToLower(u));
    }
    return word;
}

std::vector<std::u16string> vietListWords(const std::vector<std::u32string>& entries) {
    std::vector<std::u16string> words;
    for (const auto& e : entries)
        if (std::u16string w = vietListWord(e); !w.empty()) words.push_back(std::move(w));
    return words;
}

std::string vietWordList(const std::vector<std::u16string>& words) {
    // The list words are lower-cased, so the order of their units is the build's case-folded order.
    return wideWordList(words, kVietLongestWord, WideOrder::kUnits, std::numeric_limits<std::size_t>::max());
}

}  // namespace ocrlangdata

// The folded order of the Thai word list, which its class model's cluster rows follow too.
#include "alphaline/wide_word_list.h"

namespace alphaline {

std::int16_t CompareWideWordFolded(const std::uint16_t* word, const std::uint16_t* entry,
                                   std::uint16_t length) {
    auto fold = [](std::uint16_t u) {
        return u >= 'A' && u <= 'Z' ? static_cast<std::uint16_t>(u + 0x20) : u;
    };
    for (int i = 0; i < length; ++i) {
        const std::uint16_t a = fold(word[i]), b = fold(entry[i]);
        if (a != b) return a > b ? 1 : -1;
    }
    return 0;
}

}  // namespace alphaline

#include "greek_list_words.h"

namespace ocrlangdata {

std::vector<std::u32string> greekListEnglishWords(std::istream& lines) {
    std::vector<std::u32string> out;
    std::string line;
    while (std::getline(lines, line)) {
        std::u32string w;
        bool letters = !line.empty();
        for (char c : line) {
            letters &= (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            w += static_cast<char32_t>(static_cast<unsigned char>(c));
        }
        if (letters && w.size() >= kShortestGreekListLatinWord) out.push_back(w);
    }
    return out;
}

}  // namespace ocrlangdata

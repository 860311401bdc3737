// Reading the English sentence result buffer into its text.
#include "sentence_result.h"

namespace recognizer {

std::u16string ReadSentenceText(const std::int16_t* result, std::size_t words) {
    constexpr std::size_t kBox = 4;
    constexpr std::size_t kLetterRecord = 5;  // box, then the letter's code
    std::u16string text;
    if (!result || words == 0) return text;
    std::size_t pos = 1;
    for (int line = 0; line < result[0]; ++line) {
        if (pos + kBox + 1 > words) return text;
        pos += kBox;
        const int wordCount = result[pos++];
        for (int w = 0; w < wordCount; ++w) {
            if (pos + kBox + 1 > words) return text;
            pos += kBox;
            const int strokes = result[pos++];
            if (strokes < 0) return text;
            pos += static_cast<std::size_t>(strokes);
            if (pos + 1 > words) return text;
            const int letters = result[pos++];
            for (int c = 0; c < letters; ++c) {
                if (pos + kLetterRecord > words) return text;
                text.push_back(static_cast<char16_t>(result[pos + kBox]));
                pos += kLetterRecord;
            }
            text.push_back(u' ');
        }
    }
    return text;
}

}  // namespace recognizer

// The text of an English sentence result: the best reading of every word of every line, each word followed
// by one space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace recognizer {

// Reads a sentence result buffer: a line count; per line its box and word count; per word its box, a stroke
// count k, k stroke indexes, a character count m and m records of five words, a box and then the letter's
// code. Reading stops at the end of the buffer.
std::u16string ReadSentenceText(const std::int16_t* result, std::size_t words);

}  // namespace recognizer

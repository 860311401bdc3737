// Engine codes, code pages and Unicode: single-byte codes of a language's 8-bit code page, double-byte
// codes of Big5, GB, Shift-JIS and KS X 1001 (lead byte low, trail byte high) through the mapped code
// table, and text conversions between UTF-8, UTF-16 and the double-byte code pages.
#pragma once

#include <cstdint>

#include "langres/u16_string.h"

namespace langres {

U16 EngineCodeToUnicode(U16 code, int languageId, int variant);
U16 UnicodeToEngineCode(U16 unit, int languageId);
U16 Big5ToUnicode(U16 code, int variant);
U16 GbToUnicode(U16 code, int variant);
U16 ShiftJisToUnicode(U16 code);
U16 KscToUnicode(U16 code);

// Writes a zero-terminated 16-bit string of at most count + 1 units; returns 1.
int Utf8ToUtf16(U16* out, const std::uint8_t* in, int count);
// 0 complete, 1 cut short or refused; the output is terminated except where the code page is refused.
int CodePageTextToUtf8(char* out, int capacity, const std::uint8_t* in, int count, int codePage);
int ShiftJisToUtf8(char* out, int capacity, const std::uint8_t* in, int count);
int Big5ToUtf8(char* out, int capacity, const std::uint8_t* in, int count);
int GbkToUtf8(char* out, int capacity, const std::uint8_t* in, int count);
int Latin1ToUtf8(char* out, int capacity, const std::uint8_t* in, int count);
int Utf8EncodeUnit(char* out, U16 unit);

}  // namespace langres

// Zero-terminated strings of 16-bit code units (and a few 8-bit ones) over caller-owned buffers. Only the
// case operations look at what a unit means, and they know only the ASCII letters.
#pragma once

#include <cstdint>

namespace langres {

using U16 = std::uint16_t;

char* AsciiStrToLower(char* s);
char* AsciiStrToUpper(char* s);
// Reverses in place; a null string gives a constant empty string.
const char* AsciiStrReverse(char* s);
// Lowers every byte with CodePageToLower of the language.
char* CodePageStrToLower(int languageId, char* s);

int U16StrLen(const U16* a);
U16* U16StrCopy(U16* dst, const U16* a);
U16* U16StrCopyN(U16* dst, const U16* a, unsigned n);
U16* U16StrAppend(U16* dst, const U16* a);
U16* U16StrCat(U16* dst, const U16* a);
bool U16IsUpper(U16 u);
bool U16IsLower(U16 u);
bool U16IsLetter(U16 u);
U16 U16ToUpper(U16 u);
U16 U16ToLower(U16 u);
U16* U16StrToLower(U16* a);
int U16StrCompare(const U16* a, const U16* b);
int U16StrCompareNoCase(const U16* a, const U16* b);
int U16StrCompareN(const U16* a, const U16* b, unsigned n);
int U16StrCompareNNoCase(const U16* a, const U16* b, unsigned n);
const U16* U16StrFind(const U16* haystack, const U16* needle);
const U16* U16StrStr(const U16* haystack, const U16* needle);
const U16* U16StrFindAnyOf(const U16* a, const U16* set);
int U16CommonPrefixLength(const U16* a, const U16* b);
bool IsCjkIdeograph(U16 u);
bool IsHiragana(U16 u);

}  // namespace langres

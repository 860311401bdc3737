// Puts the language resources' services into the OCR engine's service table.
#pragma once

namespace langres {

void OcrInstallLangresServices();
// 0 for the characters of phrases (CJK, kana, Hangul, Thai, private use), 1 for every other unit.
int isEngNumSymbolChar(unsigned short unit);

}  // namespace langres

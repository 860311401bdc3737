// OCR language identifiers: the MLSLanguageID strings of the interface and the OCR mode masks whose low
// seven bits are the OcrLanguageId, with the conversions the OCR front offers between them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ocrcore/ocr_language.h"

namespace ocrfront {

using OcrModeMask = ocr::OcrModeMask;

// The available OCR languages: 36 keys to masks (the same object on every call).
const std::map<std::string, OcrModeMask>& dictionaryOfAvailableOCRLanguages();
// Its keys, sorted (the same object on every call).
const std::vector<std::string>& arrayOfAvailableOCRLanguages();
// The mask of a language given as an MLSLanguageID or its display name; 0 when it names no OCR language.
OcrModeMask modeMaskFromString(const std::optional<std::string>& s);
// The MLSLanguageID of a mask, or nothing.
std::optional<std::string> stringFromModeMask(OcrModeMask mask);
// The dictionary's mask of a key; 5 (English) when absent.
OcrModeMask modeMaskFromLanguageID(const std::string& key);

}  // namespace ocrfront

// The 1-D barcode reader's entry: finds and decodes one barcode or POSTNET code in a 1- or 8-bit engine
// image. It keeps no state between calls and allocates only one array of per-row counts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ocrcore/ocr_image.h"

namespace ocr {

// The symbologies to try, one bit each (the caller passes the low 16 bits of its mode word); bits not
// listed are ignored.
using BarcodeMode = std::uint16_t;
inline constexpr BarcodeMode kBarcodeCode128 = 0x1;
inline constexpr BarcodeMode kBarcodeEan13 = 0x2;  // EAN-13 and UPC-A, with add-ons
inline constexpr BarcodeMode kBarcodeEan8 = 0x4;
inline constexpr BarcodeMode kBarcodeUpcE = 0x8;
inline constexpr BarcodeMode kBarcodeCode93 = 0x10;
inline constexpr BarcodeMode kBarcodeCode39 = 0x20;
inline constexpr BarcodeMode kBarcodeIndustrial25 = 0x40;
inline constexpr BarcodeMode kBarcodeInterleaved25 = 0x80;
inline constexpr BarcodeMode kBarcodeCodabar = 0x100;
inline constexpr BarcodeMode kBarcodeMatrix25 = 0x200;
inline constexpr BarcodeMode kBarcodePostnet = 0x400;
inline constexpr BarcodeMode kBarcodeAll = 0x7FF;

// A BarcodeResult: the text as 8-bit characters and a zero byte, so at most 39 characters.
inline constexpr std::size_t kBarcodeResultSize = 40;

// True when a code was read and `result` holds its text. False, with `result` untouched, for a depth other
// than 1 or 8 bits, a width or height below 1, no memory, or no row with 17 or more transitions; false with
// `result` zeroed when rows were tried but nothing was read.
// `result` is a BarcodeResult.
bool BarcodeDecode(OcrImage image, void* result, BarcodeMode mode);

// EAN/UPC symbols that a read saw with an add-on beside them that it could not read, and so left unread: a
// caller that reads the same picture again, a part of it say, where the add-on may be cut off, can refuse
// the same symbol read there without its add-on.
struct BarcodeUnreadAddOns {
    static constexpr int kMost = 4;
    int count = 0;
    char text[kMost][kBarcodeResultSize] = {};
    bool Has(const char* text) const;
};

// BarcodeDecode, adding to `unread` the symbols it left unread for their add-ons.
bool BarcodeDecodeNotingAddOns(OcrImage image, void* result, BarcodeMode mode, BarcodeUnreadAddOns* unread);

// The same read, explained: `line` receives, one line of text at a time, the rows that qualified, every row
// tried with what each decoder read or where it stopped, the POSTNET scan and the vote. For diagnosis only.
using BarcodeTraceLine = void (*)(void* context, const char* line);
bool BarcodeDecodeExplained(OcrImage image, void* result, BarcodeMode mode, BarcodeTraceLine line,
                            void* context, BarcodeUnreadAddOns* unread = nullptr);

// The engine's barcode entry: true when the reader read a code, its text then in `out` as 16-bit units (each
// byte sign-extended) ending in 0. A picture that is not 1 bit is made 1 bit by the kernel's binariser first.
bool OcrRecogBarcode(const foundation::tagBITMAPINFOHEADER* dib, std::uint32_t mode, std::uint16_t* out);

}  // namespace ocr

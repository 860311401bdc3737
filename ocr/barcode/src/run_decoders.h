// The ten run decoders and the POSTNET reader. A run decoder reads one row's bar and space widths (bar
// first, at most 420) and, when it finds its symbol, writes the zero-terminated text into its 40-byte slot
// and the symbol's score; on failure it leaves the score alone.
#pragma once

#include <cstdint>

#include "barcode/barcode_decode.h"
#include "row_image.h"

namespace ocr {

using BarcodeRunDecoder = bool (*)(char* text, std::uint32_t* score, const std::uint32_t* runs,
                                   std::int32_t runCount, BarcodeMode mode);

bool BarcodeDecodeCode128(char* text, std::uint32_t* score, const std::uint32_t* runs, std::int32_t runCount,
                          BarcodeMode mode);
bool BarcodeDecodeEan13(char* text, std::uint32_t* score, const std::uint32_t* runs, std::int32_t runCount,
                        BarcodeMode mode);
bool BarcodeDecodeEan8(char* text, std::uint32_t* score, const std::uint32_t* runs, std::int32_t runCount,
                       BarcodeMode mode);
bool BarcodeDecodeUpcE(char* text, std::uint32_t* score, const std::uint32_t* runs, std::int32_t runCount,
                       BarcodeMode mode);
bool BarcodeDecodeCode93(char* text, std::uint32_t* score, const std::uint32_t* runs, std::int32_t runCount,
                         BarcodeMode mode);
bool BarcodeDecodeCode39(char* text, std::uint32_t* score, const std::uint32_t* runs, std::int32_t runCount,
                         BarcodeMode mode);
bool BarcodeDecodeIndustrial25(char* text, std::uint32_t* score, const std::uint32_t* runs,
                               std::int32_t runCount, BarcodeMode mode);
bool BarcodeDecodeInterleaved25(char* text, std::uint32_t* score, const std::uint32_t* runs,
                                std::int32_t runCount, BarcodeMode mode);
bool BarcodeDecodeCodabar(char* text, std::uint32_t* score, const std::uint32_t* runs, std::int32_t runCount,
                          BarcodeMode mode);
bool BarcodeDecodeMatrix25(char* text, std::uint32_t* score, const std::uint32_t* runs, std::int32_t runCount,
                           BarcodeMode mode);

// The decoders in the order the driver calls them and the vote breaks ties.
inline constexpr BarcodeRunDecoder kBarcodeRunDecoders[] = {
    BarcodeDecodeCode128, BarcodeDecodeEan13,    BarcodeDecodeEan8,         BarcodeDecodeUpcE,
    BarcodeDecodeCode93,  BarcodeDecodeCode39,   BarcodeDecodeIndustrial25, BarcodeDecodeInterleaved25,
    BarcodeDecodeCodabar, BarcodeDecodeMatrix25,
};
inline constexpr int kBarcodeRunDecoderCount = 10;
// Their names in explanations.
inline constexpr const char* kBarcodeRunDecoderNames[kBarcodeRunDecoderCount] = {
    "Code128", "EAN-13",       "EAN-8",         "UPC-E",   "Code93",
    "Code39",  "Industrial25", "Interleaved25", "Codabar", "Matrix25",
};

// POSTNET by bar heights: scans the image itself and answers only when two of its three passes agree.
// `transitions`, where given, holds BarcodeRowTransitions of every row, so that rows too plain to hold a
// POSTNET symbol are passed over without a look at their pixels.
bool BarcodeScan25(const barcode::RowImage& image, char* text, std::uint32_t* score, BarcodeMode mode,
                   const std::int32_t* transitions = nullptr);

}  // namespace ocr

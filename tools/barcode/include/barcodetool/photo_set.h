// A folder of real pictures by symbology: FOLDER/NAME.png (or .jpg) with the expected text in
// FOLDER/NAME.txt; the pictures of folders named falsepositives-* hold no symbol. The texts are compared with
// what a reader gives up to the ways readers spell one symbol differently.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace barcodetool {

struct PhotoEntry {
    std::string folder;
    std::string file;                  // FOLDER/NAME.png, relative to the set's root
    std::optional<std::string> truth;  // nothing for a picture without a symbol
};

// Every picture of every folder, folders and files in name order; false with `error` when the root cannot be
// read or holds no picture.
bool ReadPhotoSet(const std::string& root, std::vector<PhotoEntry>* entries, std::string* error);

// Whether `read` is the expected text `truth` of a picture of `folder`, as one of these spellings: UPC-A with
// or without the leading 0 of its EAN-13 form; UPC-E as its eight digits or expanded to UPC-A; outside the
// folders named *extension*, whose texts alone hold add-ons, the main digits with or without an add-on;
// Codabar with or without its start and stop letters; Code 39 full ASCII decoded or as its pairs of plain
// characters, and a Code 32 symbol's six characters or the "A" and nine digits they stand for.
bool SameSymbolText(const std::string& folder, const std::string& truth, const std::string& read);

// The Code 39 characters that spell `text` in full ASCII ("a" is "+A").
std::string Code39FullAsciiPairs(const std::string& text);
// The "A" and nine digits of a Code 32 symbol's six Code 39 characters; empty when they are not such.
std::string Code32Digits(const std::string& code39);
// The UPC-A digits (number system first, 12 digits) a UPC-E symbol's eight digits stand for.
std::string UpcEToUpcA(const std::string& upce);

}  // namespace barcodetool

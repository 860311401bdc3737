// The character lists of the structure recogniser's models: for each class and stroke count the codes
// and how many variants of each the models hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace structgen {

struct ListEntry {
    uint16_t code;
    int variants;
};

struct ModelList {
    int classIndex;  // 0 upper, 1 lower, 2 digits, 3 symbols
    int strokes;
    std::vector<ListEntry> entries;
};

// Parses "B C*3 0xA1A9*2 ...": a character or a hexadecimal code, optionally times a variant count.
std::vector<ListEntry> parseList(const std::string& text);

std::vector<ModelList> modelLists();

}  // namespace structgen

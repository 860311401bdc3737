#include "word_list_fault.h"

#include <filesystem>
#include <iostream>

#include "ocrcore/engine_entry.h"

namespace ocrtool {

std::string WordListFault(const std::string& name) {
    const std::string path = std::string(ocr::OcrDataDirectory()) + name;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return "the word list " + path + " is missing";
    if (std::filesystem::file_size(path, ec) == 0) return "the word list " + path + " is empty";
    return "the word list " + path + " is damaged or cut short: it does not hold the list its build reads";
}

int RefuseWordList(const std::string& name) {
    std::cerr << "ocr: " << WordListFault(name) << "\n";
    return 1;
}

}  // namespace ocrtool

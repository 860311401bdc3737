// The texts TolvaneMac shows under LANGUAGE=ja, read from the bundled string table, for tests that find its
// windows by title.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace tolvane::test {

// The Japanese text of `key`; the key itself when the table lacks it, as the program shows it.
inline std::string japaneseString(const std::string& key) {
    std::ifstream in(std::filesystem::path(HWR_TEST_DATA_DIR) / "ja.lproj/Localizable.strings");
    std::string line;
    const std::string head = "\"" + key + "\" = \"";
    while (std::getline(in, line))
        if (line.rfind(head, 0) == 0) return line.substr(head.size(), line.rfind('"') - head.size());
    return key;
}

}  // namespace tolvane::test

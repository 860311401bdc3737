// Reader of the scowl size-level lists.
#include <dicteng/scowl_levels.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dicteng {

std::optional<uint8_t> scowlListLevel(const std::string& fileName) {
    static const char* const kSpellings[] = {"english-", "american-", "variant_1-", "variant_2-",
                                             "variant_3-"};
    bool taken = false;
    // rfind with position 0 can match just at the start, so this is a prefix test.
    for (const char* s : kSpellings)
        taken = taken || fileName.rfind(s, 0) == 0;
    const size_t dot = fileName.rfind('.');
    if (!taken || dot == std::string::npos || dot + 1 == fileName.size()) return std::nullopt;
    int level = 0;
    for (size_t i = dot + 1; i < fileName.size(); ++i) {
        if (fileName[i] < '0' || fileName[i] > '9') return std::nullopt;
        level = level * 10 + (fileName[i] - '0');
        // Checked after each digit, so a long number cannot overflow the int, and every level
        // taken stays below kUnlistedLevel.
        if (level > 99) return std::nullopt;
    }
    return static_cast<uint8_t>(level);
}

void addScowlList(const std::string& text, uint8_t level, WordLevels& levels) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Trailing blanks go first, because the byte test below refuses a space anywhere in the
        // word: "dog " is kept as "dog", but a line of two words is skipped.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty()) continue;
        bool ascii = true;
        for (char& c : line) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x21 || b > 0x7E) ascii = false;
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
        }
        if (!ascii) continue;
        auto [it, added] = levels.emplace(line, level);
        // The folder is read in no fixed order, so the smaller level wins whichever list comes
        // first: "dog" at 35 and then at 20 ends at 20.
        if (!added) it->second = std::min(it->second, level);
    }
}

std::optional<WordLevels> readScowlLevels(const std::string& dir, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        if (error) *error = "cannot read the word lists in " + dir;
        return std::nullopt;
    }
    WordLevels levels;
    int lists = 0;
    for (const fs::directory_entry& e : it) {
        const std::optional<uint8_t> level = scowlListLevel(e.path().filename().string());
        // Subfolders and files with other names are passed over without an error.
        if (!level || !e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        // One unreadable list fails the whole read, as its words would otherwise pass for rarer
        // than they are.
        if (!in) {
            if (error) *error = "cannot read " + e.path().string();
            return std::nullopt;
        }
        std::ostringstream text;
        text << in.rdbuf();
        addScowlList(text.str(), *level, levels);
        ++lists;
    }
    // Without this a wrong folder would give an empty map, and foldWords would put every word at
    // kUnlistedLevel.
    if (lists == 0) {
        if (error) *error = "no word lists in " + dir;
        return std::nullopt;
    }
    return levels;
}

}  // namespace dicteng

// Unihan files: tab-separated "U+XXXX<TAB>kField<TAB>value" lines, '#' comments.
#include "unihan/unihan.h"

#include <bzlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace unihan {

std::string defaultDirectory() {
    // A variable that is set but empty counts as unset, so the fixed path is used.
    if (const char* d = std::getenv("UNIHAN_DIR"); d && *d) return d;
    return "/usr/share/unicode";
}

std::optional<std::string> readBzip2File(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    int bzerr = BZ_OK;
    BZFILE* bz = BZ2_bzReadOpen(&bzerr, f, 0, 0, nullptr, 0);
    std::string out;
    if (bzerr == BZ_OK) {
        char buf[1 << 16];
        // The read that reaches the end can return the last bytes together with BZ_STREAM_END, so
        // the data is appended before the status is tested again.
        while (bzerr == BZ_OK) {
            int n = BZ2_bzRead(&bzerr, bz, buf, sizeof buf);
            if (n > 0) out.append(buf, static_cast<size_t>(n));
        }
        // The null error pointer leaves bzerr as the last read set it, which the check after
        // fclose depends on.
        BZ2_bzReadClose(nullptr, bz);
    }
    std::fclose(f);
    // Only BZ_STREAM_END means the stream was decoded to its end. A failed open, a truncated file
    // or corrupt data leaves another code, and any partial output is dropped.
    if (bzerr != BZ_STREAM_END) return std::nullopt;
    return out;
}

std::optional<char32_t> parseCodePoint(const std::string& text) {
    if (text.size() < 3 || text[0] != 'U' || text[1] != '+') return std::nullopt;
    char* end = nullptr;
    // strtoul stops at the first character that is not a hex digit, so "U+4E94<kMatthews" gives
    // 0x4E94. If end has not moved, there were no digits.
    unsigned long v = std::strtoul(text.c_str() + 2, &end, 16);
    if (end == text.c_str() + 2 || v > 0x10FFFF) return std::nullopt;
    return static_cast<char32_t>(v);
}

std::optional<Database> Database::load(const std::string& dir, const std::set<std::string>& fields,
                                       std::string* error) {
    Database db;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        std::string name = e.path().filename().string();
        // The size test must come before substr, because size() - 8 is unsigned and would wrap for
        // a shorter name.
        if (name.rfind("Unihan_", 0) == 0 && name.size() > 8 && name.substr(name.size() - 8) == ".txt.bz2")
            files.push_back(e.path());
    }
    // A directory that cannot be opened sets ec and yields no entries, so it ends in the same
    // error as one without matching files.
    if (ec || files.empty()) {
        if (error) *error = "no Unihan files in " + dir;
        return std::nullopt;
    }
    for (const auto& path : files) {
        auto text = readBzip2File(path.string());
        if (!text) {
            if (error) *error = "cannot read " + path.string();
            return std::nullopt;
        }
        std::istringstream in(*text);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            size_t t1 = line.find('\t');
            // A missing first tab passes npos on to t2, so the single test below rejects lines
            // with fewer than two tabs.
            size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
            if (t2 == std::string::npos) continue;
            std::string field = line.substr(t1 + 1, t2 - t1 - 1);
            if (!fields.count(field)) continue;
            auto cp = parseCodePoint(line.substr(0, t1));
            if (!cp) continue;
            std::string value = line.substr(t2 + 1);
            if (!value.empty() && value.back() == '\r') value.pop_back();
            // If a field and code point occur again, the value read last replaces the earlier one.
            db.fields_[field][*cp] = value;
        }
    }
    for (const auto& f : fields)
        db.fields_[f];  // every asked-for field exists, possibly empty
    return db;
}

// Unknown names share one static empty map, so the returned reference never points to a temporary.
// Otherwise it refers into this Database and must not outlive it.
const FieldValues& Database::field(const std::string& name) const {
    static const FieldValues empty;
    auto it = fields_.find(name);
    return it == fields_.end() ? empty : it->second;
}

std::optional<std::string> Database::value(char32_t cp, const std::string& name) const {
    const FieldValues& f = field(name);
    auto it = f.find(cp);
    if (it == f.end()) return std::nullopt;
    return it->second;
}

// Splits the value at whitespace and keeps the file's order and any duplicates. Words that do not
// parse are skipped, and a missing record gives an empty vector.
std::vector<char32_t> Database::codePoints(char32_t cp, const std::string& name) const {
    std::vector<char32_t> out;
    auto v = value(cp, name);
    if (!v) return out;
    std::istringstream in(*v);
    std::string word;
    while (in >> word)
        if (auto c = parseCodePoint(word)) out.push_back(*c);
    return out;
}

}  // namespace unihan

// Splitting Unihan definitions into English words, and ranking the characters of one word.
#include "glosses.h"

#include <algorithm>
#include <set>

namespace dictdb {

namespace {

std::string trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// The text without its parenthesised notes (nested ones too); an unclosed "(" drops the rest.
std::string withoutNotes(const std::string& s) {
    std::string out;
    int depth = 0;
    for (char c : s) {
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth > 0) --depth;
        } else if (depth == 0) {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> split(const std::string& s, char by) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= s.size()) {
        std::size_t end = s.find(by, start);
        if (end == std::string::npos) end = s.size();
        out.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

std::vector<Gloss> glossesOf(const std::string& definition) {
    std::vector<Gloss> out;
    std::set<std::string> seen;
    const std::vector<std::string> senses = split(withoutNotes(definition), ';');
    for (std::size_t i = 0; i < senses.size(); ++i) {
        int place = 0;
        for (const std::string& word : split(senses[i], ',')) {
            std::string g = trimmed(word);
            if (g.empty()) continue;
            if (seen.insert(lowered(g)).second) out.push_back({g, static_cast<int>(i), place});
            ++place;
        }
    }
    return out;
}

std::string firstSense(const std::string& definition) {
    for (const std::string& sense : split(definition, ';'))
        if (std::string s = trimmed(sense); !s.empty()) return s;
    return {};
}

void rankCarriers(std::vector<Carrier>& carriers) {
    std::stable_sort(carriers.begin(), carriers.end(), [](const Carrier& a, const Carrier& b) {
        if (a.sense != b.sense) return a.sense < b.sense;
        if (a.place != b.place) return a.place < b.place;
        return a.frequency > b.frequency;
    });
}

}  // namespace dictdb

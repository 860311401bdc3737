// Shape-alike codes follow the recogniser's own notion (isSameShape, isSameShapeUpLo).
#include "hwreval/scoring.h"

#include <nlohmann/json.hpp>

#include <cstring>

#include "hwrdata/ink.h"

namespace hwreval {

// Scores a recogniser's answers: candidatesOf pulls the characters out of one JSON output line,
// and Score::add looks for the expected one among them, with countsAs accepting look-alikes such
// as 0 for O or C for c.
bool countsAs(char32_t c, char32_t e) {
    if (c == e) return true;
    auto ring = [](char32_t x) { return x == U'0' || x == U'o' || x == U'O'; };
    if (ring(c) && ring(e)) return true;
    if ((c == U'1' && e == U'l') || (c == U'l' && e == U'1')) return true;
    auto lower = [](char32_t x) { return x >= U'A' && x <= U'Z' ? x + 0x20 : x; };
    return lower(c) == lower(e) && c < 0x80 && std::strchr("ckopsuvwxz", static_cast<int>(lower(c)));
}

// Only the first ten candidates count, and the first match ends the search: a match at index 2
// raises top10 but not top1.
void Score::add(const std::vector<char32_t>& candidates, char32_t expected) {
    ++samples;
    for (size_t i = 0; i < candidates.size() && i < 10; ++i)
        if (countsAs(candidates[i], expected)) {
            top1 += i == 0;
            ++top10;
            break;
        }
}

// Parsing throws nothing; a broken line sets `error`, which may be null, and yields no candidates.
std::vector<char32_t> candidatesOf(const std::string& line, bool* error) {
    std::vector<char32_t> out;
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    const bool bad = j.is_discarded() || !j.is_object() || j.contains("error") || !j.contains("candidates");
    if (error) *error = bad;
    if (bad || !j["candidates"].is_array()) return out;
    for (const auto& c : j["candidates"])
        if (c.is_string())
            if (auto cp = hwrdata::singleCodePoint(c.get<std::string>())) out.push_back(*cp);
    return out;
}

}  // namespace hwreval

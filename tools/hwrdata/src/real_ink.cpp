// Real ink samples: the reader, the writer filter and the template forms made of them.
#include "hwrdata/real_ink.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace hwrdata {

namespace {

// Strokes are appended as they are read, so after a false return the ink may be half filled;
// readRealSamples then throws the sample away.
bool readInk(const nlohmann::json& strokes, IntInk* ink) {
    if (!strokes.is_array() || strokes.empty()) return false;
    for (const auto& s : strokes) {
        if (!s.is_array() || s.empty()) return false;
        IntStroke stroke;
        for (const auto& p : s) {
            // The types are checked before the values are fetched, since fetching a wrong type
            // throws. Fractional coordinates are refused, not rounded.
            if (!p.is_array() || p.size() != 2 || !p[0].is_number_integer() || !p[1].is_number_integer())
                return false;
            const int x = p[0].get<int>(), y = p[1].get<int>();
            // realInkForms relies on this range: its bounding box starts from 32767 and 0.
            if (x < 0 || y < 0 || x > 32767 || y > 32767) return false;
            stroke.push_back({x, y});
        }
        ink->push_back(std::move(stroke));
    }
    return true;
}

// Whatever is neither letter nor digit becomes a symbol, even outside ASCII; realInkForms passes
// only 0x21 to 0x7E.
Script asciiScript(char32_t c) {
    if (c >= U'a' && c <= U'z') return Script::LatinLower;
    if (c >= U'A' && c <= U'Z') return Script::LatinUpper;
    if (c >= U'0' && c <= U'9') return Script::Digit;
    return Script::Symbol;
}

// The real forms left out (code and sample id). Each was found by reading the builder's writers (1 mod 4)
// one writer at a time with the templates of all the others, over several data builds: it came first for
// other writers' digits or letters (written > the form's letter) and for none of its own letter.
struct LeftOut {
    char32_t code;
    const char* id;
};
// An entry is the pair of character and id. One id can stand for several characters, as
// trn_UJI_W01-01 does for f and i, so the id alone would leave out too much.
constexpr LeftOut kLeftOut[] = {
    {U'f', "trn_UJI_W01-01"},  // 1, 4 (and a Y)
    {U'f', "trn_UJI_W01-02"},  // 1
    {U'g', "tst_UJI_W13-01"},  // 3
    {U'i', "trn_UJI_W01-01"},  // 1
    {U'j', "trn_UJI_W01-02"},  // 5
    {U'G', "trn_UPV_W25-01"},  // 6
    {U'<', "tst_UPV_W21-01"},  // 2
    {U'1', "trn_UPV_W37-02"},  // i, l
    {U'5', "trn_UPV_W37-01"},  // d, j
    {U'5', "trn_UPV_W37-02"},  // d, j
    {U'I', "trn_UPV_W25-02"},  // 1
    {U'j', "tst_UJI_W13-02"},  // 5
    {U'k', "tst_UJI_W13-01"},  // p
    {U'h', "tst_UPV_W45-02"},  // n, b
    {U'a', "trn_UPV_W53-01"},  // d
    {U'g', "tst_UJI_W13-02"},  // 3, J
};

}  // namespace

bool leftOutRealForm(const RealSample& sample) {
    return std::any_of(std::begin(kLeftOut), std::end(kLeftOut),
                       [&](const LeftOut& l) { return l.code == sample.code && sample.id == l.id; });
}

bool WriterFilter::accepts(int writer) const {
    // The list and the remainder must both agree. An empty list and a modulus of 0 each switch off
    // their own test.
    if (!list.empty() && std::find(list.begin(), list.end(), writer) == list.end()) return false;
    // The remainder of a negative number is negative in C++, so it is shifted into range: writer
    // -1 with modulus 4 gives -1, then 3.
    return modulus == 0 || ((writer % modulus) + modulus) % modulus == rest;
}

std::string WriterFilter::describe() const {
    // A filter with both a modulus and a list is described by its modulus alone; parseWriterFilter
    // sets only one of them.
    if (modulus) {
        std::string s = "writers ";
        s += std::to_string(rest);
        s += " mod ";
        s += std::to_string(modulus);
        return s;
    }
    if (list.empty()) return "every writer";
    std::string s = "writers";
    for (int w : list) {
        s += ' ';
        s += std::to_string(w);
    }
    return s;
}

std::optional<WriterFilter> parseWriterFilter(const std::string& text, std::string* error) {
    WriterFilter f;
    auto fail = [&]() -> std::optional<WriterFilter> {
        if (error)
            *error =
                "a writer filter is all, a list of writer numbers (3,11,15) or a remainder (3mod4), not \"" +
                text + "\"";
        return std::nullopt;
    };
    if (text == "all") return f;
    // Any text that contains "mod" is read as a remainder and never falls back to a list.
    if (const size_t m = text.find("mod"); m != std::string::npos) {
        char* end = nullptr;
        const std::string restText = text.substr(0, m);
        const long rest = std::strtol(restText.c_str(), &end, 10);
        // The number must use up all the text before "mod". Empty text needs its own test, since
        // strtol gives 0 for it with the end already on the terminator.
        if (restText.empty() || *end) return fail();
        const long modulus = std::strtol(text.c_str() + m + 3, &end, 10);
        // Refuses "3mod", where no digits follow, and "4mod4", whose remainder no writer could
        // have.
        if (*end || end == text.c_str() + m + 3 || modulus < 1 || rest < 0 || rest >= modulus) return fail();
        f.modulus = static_cast<int>(modulus);
        f.rest = static_cast<int>(rest);
        return f;
    }
    std::stringstream items(text);
    for (std::string item; std::getline(items, item, ',');) {
        char* end = nullptr;
        const long w = std::strtol(item.c_str(), &end, 10);
        // An empty item, as in "3,,11", fails the whole filter. A comma at the very end yields no
        // further item and is accepted.
        if (item.empty() || *end) return fail();
        f.list.push_back(static_cast<int>(w));
    }
    // Empty text has to fail here, because an empty list would accept every writer.
    if (f.list.empty()) return fail();
    return f;
}

// Adds to the samples already in the output and stops at the first bad line. Those read before it
// stay there, so the caller must heed the return value.
bool readRealSamples(const std::string& path, std::vector<RealSample>* out, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank lines are counted too, so the number in the error message is the true line of the
        // file.
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // With exceptions turned off, broken JSON comes back as a discarded value and is reported
        // like any other bad line.
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        RealSample s;
        std::optional<char32_t> code;
        // The order of the tests matters: a constant JSON object may be indexed only with a key it
        // has, and a value fetched only as the type it holds. The character is set along the way.
        const bool ok = !j.is_discarded() && j.is_object() && j.contains("code") && j["code"].is_string() &&
                        (code = singleCodePoint(j["code"].get<std::string>())) && j.contains("writer") &&
                        j["writer"].is_number_integer() && j.contains("strokes") &&
                        readInk(j["strokes"], &s.ink);
        if (!ok) {
            if (error)
                *error = path + ":" + std::to_string(number) +
                         ": not a sample (a \"code\" of one character, a \"writer\" number and \"strokes\")";
            return false;
        }
        s.code = *code;
        s.writer = j["writer"].get<int>();
        // Without a text id the line number stands in, so the form still has a name that is unique
        // among such lines of the file.
        s.id = j.contains("id") && j["id"].is_string() ? j["id"].get<std::string>() : std::to_string(number);
        out->push_back(std::move(s));
    }
    return true;
}

// Fits each accepted sample into the source box, centred and with its proportions kept. The result
// follows the order of the samples but may be shorter, so positions in the two lists don't match.
std::vector<SourceChar> realInkForms(const std::vector<RealSample>& samples, const WriterFilter& writers,
                                     bool keepLeftOut) {
    std::vector<SourceChar> out;
    for (const RealSample& s : samples) {
        // Only printable ASCII passes, without the space: 0x21 to 0x7E.
        if (!writers.accepts(s.writer) || s.code <= 0x20 || s.code >= 0x7F) continue;
        if (!keepLeftOut && leftOutRealForm(s)) continue;
        int left = 32767, top = 32767, right = 0, bottom = 0;
        for (const auto& stroke : s.ink)
            for (const auto& p : stroke) {
                left = std::min(left, p.x);
                top = std::min(top, p.y);
                right = std::max(right, p.x);
                bottom = std::max(bottom, p.y);
            }
        // A single dot has no width or height; the floor of 1 keeps the scale finite and puts the
        // dot in the middle of the box.
        const double side = std::max({right - left, bottom - top, 1});
        const double scale = kSourceBox / side;
        // Ink 100 wide and 200 high is scaled by its height: it fills half the box's width, with a
        // quarter left free on each side and nothing above or below.
        const double dx = (kSourceBox - (right - left) * scale) / 2,
                     dy = (kSourceBox - (bottom - top) * scale) / 2;
        SourceChar c;
        c.code = s.code;
        c.script = asciiScript(s.code);
        for (const auto& stroke : s.ink) {
            Stroke out1;
            for (const auto& p : stroke)
                out1.push_back({dx + (p.x - left) * scale, dy + (p.y - top) * scale});
            c.strokes.push_back(std::move(out1));
        }
        c.form = s.id;
        // This mark is all that isRealInk goes by, so forms from elsewhere must not carry it.
        c.source = kRealInkSource;
        out.push_back(std::move(c));
    }
    return out;
}

bool isRealInk(const SourceChar& c) {
    return c.source == kRealInkSource;
}

}  // namespace hwrdata

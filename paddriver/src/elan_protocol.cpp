// The Elan protocol forms: the driver's default maps, checksum and fold, the arithmetic on them, and their
// text forms.
#include "paddriver/elan_protocol.h"

#include <sstream>
#include <vector>

namespace paddriver {

namespace {

// Family-major: maps 0..15 of family 0, then family 1, ... Each is invertible (see the header).
const char* const kDefaultMaps[kElanMapFamilies * kElanMapsPerFamily] = {
    "7 1 0r 4^9 11 8 5r^9 10r", "1r 2r 11 9 7r 6^10 8r 4",     "4r 1 9 10r 5 0r 6r 7r",
    "6 8 4 3 11r 9r 1 0r",      "4r 9r 6r 2 11 0 5r 3r",       "7 6 11 0 8^5 9 2^5 3",
    "0r 7 9 5 6 2r^8 1 11",     "6r 5 7r 4 8r 0r 2r 3r",       "0 11 9r 2 5 4r 10^3 7",
    "10 7 6 11 8r 1 5r 4",      "2r 9r 3 6 0^8 10 1 4r",       "0 6 1r 11r 8 7 5r 10r",
    "9 8r 3 0r 11 4 1r 2r",     "11r 7 2r^3 0r 8r 10r 6 9r^5", "6r 10r 1 2r 11r 9 8 4",
    "7r 6r 8r 0 2 1 3r 10",     "0r 2 10 5 1 11 7 4",          "7r 1r 4r 11r 0 10 8 2r^9",
    "4 8 2 0 1 10r 11r 9r",     "2^7 1 6 0 11r 4 5^10 3",      "3r 7 1r 11 9r 10r 8 0",
    "9 10r 1r 4 5 7 8^3 6r",    "2 7 0 5r 1r 4^11 8 9",        "8 3r 6 1 0 5r^7 9 11r",
    "4^2 6r 0r 1r 8r 11r 9r 7", "1^8 3r^8 6r 0r 4r 5 10 9",    "6 10^1 9 11 4 0r 3r 2r",
    "5 7 10 8 0r 6r 1 3r",      "10 3 9 6 4 1r 7r 5r",         "0 3r 11r 6 9 8r^2 7 10r",
    "10 1^2 3 0 11 4r 9 6",     "6r 1r 2r 8 5r 11 4 10^3",     "2 11r 9 6 7 8^10 0 5",
    "0 4^5 1 11r 3 2 8 7",      "3r 11 0 4r 2 1 10 7",         "4r 0r 11 1 6r 8 7 5r",
    "3 7 6 2 4 0 1r 11r",       "1r 10 9 3r 0r 5r 8 2r",       "0r 10 9r 1 3r 5r 11 8",
    "11 9r^8 2r 6 0r 10r 5 7",  "5 2^3 9 10 11 8 7 6",         "0r^2 8^3 5r 10 4 7 11r 1r",
    "10r 8 7 0 6 9 3 1r",       "3r 4 7r 8r 10 6r^9 0 2",      "4r 5 8r 6r^1 2r 3 11 0r",
    "0 1r 3r 2 6 10 4 11",      "4r 11r 3r 2 10r 9 0 8",       "1r 8 9 11 7r 10r 5r 4",
    "8r 1 3r 6 11 2 10 5r",     "2 3r 5r 0 4r 1 9r 11r",       "8 11 10r 1^9 4^2 5 6 3",
    "4 10 2r^3 11r 8r 6 9r 1r", "8 10 6r 2r 9 4r 7 5",         "6 11 8 2 5r 3r 9r 7",
    "3 8 9^5 6 2 10^0 11 1",    "9 8r^5 3 0^6 2 1r 10r 7r",    "1r^2 4 5 0 3r 8 11 7",
    "8r 11 3 4r 6 7r 9 2r",     "9r 1r^8 7r 11 3 0 2r 6r^5",   "1r 11r 3^2 10^6 9r 8r 0r 7",
    "7 10 0 1r 4 2 3^9 6",      "6 8r 4r 3 10r 5 9 0",         "6 8r 10r 7 5r 9 4r 2",
    "2r 7 9r 6 11 5 0 4",
};

// Counts the low half of each byte first: for a first byte of 0x5A, index 0 is 0xA and index 1 is
// 0x5.
std::uint8_t nibbleAt(const std::uint8_t* bytes, int index) {
    std::uint8_t b = bytes[index / 2];
    return static_cast<std::uint8_t>(index % 2 ? b >> 4 : b & 0x0F);
}

// The top bit wraps round to the bottom, so 1001 becomes 0011 and no information is lost.
std::uint8_t rotateLeft4(std::uint8_t n) {
    return static_cast<std::uint8_t>(((n << 1) | (n >> 3)) & 0x0F);
}

// Returns false so that a parser can set its message and leave in one statement. A null error
// pointer means the caller wants no message.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Reads exactly `count` numbers 0..255 separated by white space.
bool parseBytes(const std::string& text, std::size_t count, std::vector<std::uint8_t>& out,
                std::string* error) {
    std::istringstream in(text);
    out.clear();
    std::string word;
    while (in >> word) {
        std::size_t used = 0;
        long v = -1;
        try {
            // Base 0 accepts decimal, 0x hexadecimal and, with a leading zero, octal: "010" is 8.
            // Text that is no number, or one too large for a long, throws; used then becomes 0,
            // which never equals the length of a word and so fails the check below.
            v = std::stol(word, &used, 0);
        } catch (...) {
            used = 0;
        }
        // Comparing the used length with the whole word rejects trailing characters, as in
        // "12abc".
        if (used != word.size() || v < 0 || v > 255)
            return fail(error, "\"" + word + "\" is not a number 0..255");
        out.push_back(static_cast<std::uint8_t>(v));
    }
    if (out.size() != count)
        return fail(error,
                    "expected " + std::to_string(count) + " numbers, found " + std::to_string(out.size()));
    return true;
}

// Reads at most two digits and moves pos past them. "12" fails because nibbles end at 11; for
// "111" it takes 11 and leaves the last digit, which the caller rejects as a leftover.
bool parseNibbleNumber(const std::string& text, std::size_t& pos, int& value) {
    std::size_t start = pos;
    value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 2)
        value = value * 10 + (text[pos++] - '0');
    return pos > start && value <= 11;
}

}  // namespace

// The built-in maps go through the same parser as configured ones, but with no error pointer and
// the result ignored. Each table entry must therefore be a valid map: one that failed would be
// left out silently.
ElanProtocol ElanProtocol::defaults() {
    ElanProtocol p;
    for (int i = 0; i < kElanMapFamilies * kElanMapsPerFamily; ++i)
        parseElanNibbleMap(kDefaultMaps[i], p.nibbleMaps[i], nullptr);
    p.checksumByteWeights = {1, 3, 5, 7, 11, 13, 17, 19};
    p.checksumNibbleWeights = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32};
    p.checksumOffset = 0x5A;
    // The first three numbers serve elanFirstCaseKey, the last three elanNextCaseKey; in each
    // group they are the weight of the seed's low nibble, the weight of its high nibble and a
    // constant.
    p.seedFold = {16, 1, 0x3C, 1, 16, 0xA5};
    return p;
}

// Eight of the twelve source nibbles must each be used once as a main source, and a nibble mixed
// in by XOR must be one of the other four. Those four can then be known independently, so each XOR
// and rotation can be undone. In "7 1 0r 4^9 11 8 5r^9 10r", nibble 9 is mixed in twice, which is
// allowed because it is no main source.
bool elanNibbleMapIsInvertible(const ElanNibbleMap& map) {
    bool primary[12] = {};
    for (const auto& t : map) {
        if (t.source > 11 || primary[t.source]) return false;
        primary[t.source] = true;
    }
    // Needs its own pass: a term may mix in a nibble that only a later term claims as its main
    // source.
    for (const auto& t : map) {
        if (t.xorSource < 0) continue;
        if (t.xorSource > 11 || primary[t.xorSource]) return false;
    }
    return true;
}

// Term i produces output nibble i, lowest first, so terms 0 to 3 form x and 4 to 7 form y. For
// "4^9" as term 3, nibbles 0x3 and 0x5 give 0x6, which becomes the top nibble of x. The caller
// must supply six readable bytes, as a source may be 11.
void elanApplyNibbleMap(const ElanNibbleMap& map, const std::uint8_t* positionBytes, std::uint16_t& x,
                        std::uint16_t& y) {
    std::uint32_t out = 0;
    for (int i = 0; i < 8; ++i) {
        const auto& t = map[i];
        std::uint8_t n = nibbleAt(positionBytes, t.source);
        // Rotation comes before the XOR, so the mixed-in nibble is itself not rotated. Swapping
        // the two steps would change the result.
        if (t.rotate) n = rotateLeft4(n);
        if (t.xorSource >= 0) n ^= nibbleAt(positionBytes, t.xorSource);
        out |= static_cast<std::uint32_t>(n & 0x0F) << (4 * i);
    }
    x = static_cast<std::uint16_t>(out & 0xFFFF);
    y = static_cast<std::uint16_t>(out >> 16);
}

// Each of the four coordinates is counted twice, by its two bytes and by its four nibbles, each
// with its own weight. With the defaults, downX 0x0102 and the rest 0, the sum is 90 + 1*2 + 3*1
// for offset and bytes, then 2*2 + 6*1 for nibbles: 105, or 0x69.
std::uint8_t elanChecksum(const ElanProtocol& p, std::uint16_t downX, std::uint16_t downY, std::uint16_t upX,
                          std::uint16_t upY) {
    const std::uint16_t values[4] = {downX, downY, upX, upY};
    unsigned sum = p.checksumOffset;
    for (int v = 0; v < 4; ++v) {
        sum += p.checksumByteWeights[2 * v] * (values[v] & 0xFFu);
        sum += p.checksumByteWeights[2 * v + 1] * (values[v] >> 8);
        for (int n = 0; n < 4; ++n)
            sum += p.checksumNibbleWeights[4 * v + n] * ((values[v] >> (4 * n)) & 0x0Fu);
    }
    return static_cast<std::uint8_t>(sum & 0xFF);
}

// With the default fold, seed 0x2B has lo 11 and hi 2, giving 16*11 + 2 + 60 = 238, or 0xEE.
std::uint8_t elanFirstCaseKey(const ElanProtocol& p, std::uint8_t seed) {
    unsigned lo = seed & 0x0F, hi = seed >> 4;
    return static_cast<std::uint8_t>((p.seedFold[0] * lo + p.seedFold[1] * hi + p.seedFold[2]) & 0xFF);
}

// With the default fold, seed 0x2B gives 11 + 16*2 + 165 = 208, or 0xD0; XOR with checksum 0x69
// yields 0xB9, whose low nibble picks map 9 of the family.
std::uint8_t elanNextCaseKey(const ElanProtocol& p, std::uint8_t checksum, std::uint8_t seed) {
    unsigned lo = seed & 0x0F, hi = seed >> 4;
    return static_cast<std::uint8_t>(checksum ^
                                     ((p.seedFold[3] * lo + p.seedFold[4] * hi + p.seedFold[5]) & 0xFF));
}

// A term is a source number, an optional r and an optional ^ with a second number, in that order;
// "4^9r" is refused. The result is built in a local copy, so the caller's map stays as it was on
// failure.
bool parseElanNibbleMap(const std::string& text, ElanNibbleMap& map, std::string* error) {
    std::istringstream in(text);
    std::string word;
    ElanNibbleMap parsed{};
    std::size_t count = 0;
    while (in >> word) {
        // Checked before the term is stored, since a ninth would fall outside the array.
        if (count == 8) return fail(error, "a map has eight terms");
        ElanNibbleTerm t;
        std::size_t pos = 0;
        int v;
        if (!parseNibbleNumber(word, pos, v)) return fail(error, "\"" + word + "\" is not a nibble term");
        t.source = static_cast<std::uint8_t>(v);
        if (pos < word.size() && word[pos] == 'r') {
            t.rotate = true;
            ++pos;
        }
        if (pos < word.size() && word[pos] == '^') {
            ++pos;
            if (!parseNibbleNumber(word, pos, v)) return fail(error, "\"" + word + "\" is not a nibble term");
            t.xorSource = static_cast<std::int8_t>(v);
        }
        if (pos != word.size()) return fail(error, "\"" + word + "\" is not a nibble term");
        parsed[count++] = t;
    }
    if (count != 8) return fail(error, "a map has eight terms");
    if (!elanNibbleMapIsInvertible(parsed))
        return fail(error, "map \"" + text + "\" repeats a source nibble or mixes in a used one");
    map = parsed;
    return true;
}

// Writes the syntax parseElanNibbleMap reads, so a valid map survives the round trip.
std::string formatElanNibbleMap(const ElanNibbleMap& map) {
    std::string out;
    for (const auto& t : map) {
        if (!out.empty()) out += ' ';
        out += std::to_string(t.source);
        if (t.rotate) out += 'r';
        // The number must become a string first: '^' plus an integer would be plain addition.
        if (t.xorSource >= 0) out += '^' + std::to_string(t.xorSource);
    }
    return out;
}

// Maps are separated by semicolons, and error messages count them from 0. A semicolon after the
// last map starts another, empty one and makes the text invalid. The caller's maps change only
// once all 64 have been read.
bool parseElanNibbleMaps(const std::string& text, ElanNibbleMaps& maps, std::string* error) {
    ElanNibbleMaps parsed{};
    std::size_t count = 0, start = 0;
    for (;;) {
        std::size_t end = text.find(';', start);
        std::string one = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (count == parsed.size()) return fail(error, "expected 64 maps");
        std::string why;
        if (!parseElanNibbleMap(one, parsed[count], &why))
            return fail(error, "map " + std::to_string(count) + ": " + why);
        ++count;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (count != parsed.size()) return fail(error, "expected 64 maps, found " + std::to_string(count));
    maps = parsed;
    return true;
}

// Expects 25 numbers: eight byte weights, sixteen nibble weights and the offset. Nothing is
// written to the protocol until all have been parsed, so bad text leaves the old checksum whole.
bool parseElanChecksum(const std::string& text, ElanProtocol& protocol, std::string* error) {
    std::vector<std::uint8_t> v;
    if (!parseBytes(text, 25, v, error)) return false;
    for (int i = 0; i < 8; ++i)
        protocol.checksumByteWeights[i] = v[i];
    for (int i = 0; i < 16; ++i)
        protocol.checksumNibbleWeights[i] = v[8 + i];
    protocol.checksumOffset = v[24];
    return true;
}

// Takes the six numbers in the order the two key functions use them, and leaves the protocol
// untouched on failure.
bool parseElanSeedFold(const std::string& text, ElanProtocol& protocol, std::string* error) {
    std::vector<std::uint8_t> v;
    if (!parseBytes(text, 6, v, error)) return false;
    for (int i = 0; i < 6; ++i)
        protocol.seedFold[i] = v[i];
    return true;
}

}  // namespace paddriver

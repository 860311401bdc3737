// Reading and writing session files. Every field is checked before a sample is kept, and a line is only
// trusted once its '\n' has been seen.
#include "padsim/pad_session.h"

#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "paddriver/touch_pad.h"

namespace padsim {

namespace {

struct KeyName {
    const char* name;
    std::uint8_t bit;
};
// The order here is the order in which formatPadKeys writes the names.
constexpr KeyName kKeyNames[] = {
    {"L", paddriver::kPadStatusL},   {"M", paddriver::kPadStatusM},     {"R", paddriver::kPadStatusR},
    {"Ex", paddriver::kPadStatusEx}, {"Clr", paddriver::kPadStatusClr},
};

// Takes digits alone: no sign, no blanks, though leading zeros pass ("0412" is 412). `value` is
// written only on success.
bool parseWhole(const std::string& word, std::int64_t lo, std::int64_t hi, std::int64_t& value) {
    // Eighteen digits stay below 10^18, which fits an int64, so the sum below can't overflow.
    if (word.empty() || word.size() > 18) return false;
    std::int64_t v = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return false;
    value = v;
    return true;
}

bool parseSample(const std::string& line, PadFamily family, std::int64_t previousTime, PenSample& s) {
    std::istringstream in(line);
    // One place more than a sample has fields: a seventh word brings n to 7, so a line with extra
    // text is refused like one that is too short.
    std::string f[7];
    int n = 0;
    while (n < 7 && in >> f[n])
        ++n;
    if (n != 6) return false;
    std::int64_t t, pen, x, y, pressure;
    // The previous time is the lower bound, so an equal time passes and an earlier one does not.
    if (!parseWhole(f[0], previousTime, INT64_MAX / 4, t)) return false;
    if (!parseWhole(f[1], 0, 1, pen)) return false;
    if (!parseWhole(f[2], 0, familyRawMax(family), x) || !parseWhole(f[3], 0, familyRawMax(family), y))
        return false;
    std::uint8_t keys;
    if (!parsePadKeys(f[4], keys)) return false;
    if (!parseWhole(f[5], 0, 255, pressure)) return false;
    s = {t,
         pen == 1,
         static_cast<std::int32_t>(x),
         static_cast<std::int32_t>(y),
         keys,
         static_cast<std::uint8_t>(pressure)};
    return true;
}

}  // namespace

const char* familyName(PadFamily family) {
    return family == PadFamily::Elan ? "elan" : "mosart";
}

bool parseFamily(const std::string& name, PadFamily& family) {
    if (name == "elan") {
        family = PadFamily::Elan;
        return true;
    }
    if (name == "mosart") {
        family = PadFamily::MosArt;
        return true;
    }
    return false;
}

std::int32_t familyRawMax(PadFamily family) {
    return family == PadFamily::Elan ? 1023 : 4096;
}

std::int32_t familyPadType(PadFamily family) {
    return family == PadFamily::Elan ? 0 : 1;
}

bool parsePadKeyName(const std::string& name, std::uint8_t& bit) {
    for (const auto& k : kKeyNames)
        if (name == k.name) {
            bit = k.bit;
            return true;
        }
    return false;
}

// Bits that are not in the table are left out without notice, so a value holding only such bits
// gives "-".
std::string formatPadKeys(std::uint8_t keys) {
    std::string out;
    for (const auto& k : kKeyNames)
        if (keys & k.bit) {
            if (!out.empty()) out += '+';
            out += k.name;
        }
    return out.empty() ? "-" : out;
}

// Cuts the text at each '+'. For "L+Clr" the first round takes "L" with the '+' at 1, the second
// starts at 2 and takes the rest, "Clr". An empty text or a trailing '+' yields an empty name,
// which no key has, so it is refused. The names may come in any order.
bool parsePadKeys(const std::string& text, std::uint8_t& keys) {
    if (text == "-") {
        keys = 0;
        return true;
    }
    std::uint8_t parsed = 0;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('+', start);
        std::uint8_t bit;
        if (!parsePadKeyName(text.substr(start, end == std::string::npos ? end : end - start), bit))
            return false;
        // A key named twice, as in "L+L", is refused.
        if (parsed & bit) return false;
        parsed |= bit;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    keys = parsed;
    return true;
}

// Collects everything in a local session that replaces the caller's at the very end, so a failure
// leaves the caller's as it was.
bool readPadSession(std::istream& in, PadSession& session, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::string header;
    // Reaching the end of the input here means that the header has no '\n' and may have been cut
    // short.
    if (!std::getline(in, header) || in.eof()) return fail("not a pad session: no header line");
    std::istringstream h(header);
    std::string magic, version, family, extra;
    h >> magic >> version >> family;
    if (magic != "padsession")
        return fail("not a pad session: the first line does not begin with \"padsession\"");
    if (version != "1") return fail("pad session version \"" + version + "\" is not known");
    PadSession parsed;
    if (!parseFamily(family, parsed.family)) return fail("unknown pad family \"" + family + "\"");
    if (h >> extra) return fail("not a pad session: unexpected text after the family");

    std::int64_t previousTime = 0;
    std::string line;
    while (std::getline(in, line)) {
        // Without the '\n' a cut line could still look whole: "8 1 415 390 - 25" may be the start
        // of a pressure of 255. Such a line is dropped and counted.
        bool complete = !in.eof();  // getline stopped at a '\n'
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        PenSample s;
        if (complete && parseSample(line, parsed.family, previousTime, s)) {
            parsed.samples.push_back(s);
            // Moves on with accepted samples only, so a dropped line doesn't affect those after
            // it: of the times 0, 8, 5, 9 the 5 is dropped and 9 is measured against 8.
            previousTime = s.timeMs;
        } else {
            ++parsed.droppedRecords;
        }
    }
    session = std::move(parsed);
    return true;
}

bool readPadSessionFile(const std::string& path, PadSession& session, std::string* error) {
    // Binary mode hands over the line ends as they are in the file; readPadSession takes off a
    // '\r' itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    return readPadSession(in, session, error);
}

void writePadSession(std::ostream& out, const PadSession& session) {
    out << "padsession 1 " << familyName(session.family) << "\n# TIME PEN X Y KEYS PRESSURE\n";
    // The pressure is cast to int because a stream would print a uint8_t as a character.
    for (const auto& s : session.samples)
        out << s.timeMs << ' ' << (s.pen ? 1 : 0) << ' ' << s.x << ' ' << s.y << ' ' << formatPadKeys(s.keys)
            << ' ' << static_cast<int>(s.pressure) << '\n';
}

}  // namespace padsim

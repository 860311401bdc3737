// Writing and reading the trained tables' source. The layout is fixed: for each set five arrays named
// <prefix>Projection, Mean, Values, Prototypes and Counts, each "extern const T NAME[N] = {...};".
#include "alpha_source.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ocrtrain {

namespace {

// Each value is widened to long long before it is printed, because a stream writes a std::uint8_t
// as a character and not as its number. The bracket carries the element count, which ReadArray
// later compares with what stands between the braces. `perLine` is a divisor and must not be 0.
template <typename T>
void WriteArray(std::ostringstream& out, const char* type, const std::string& name,
                const std::vector<T>& values, int perLine) {
    out << "extern const " << type << " " << name << "[" << values.size() << "] = {";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i % perLine == 0) out << "\n   ";
        out << " " << static_cast<long long>(values[i]) << ",";
    }
    out << "\n};\n";
}

// The numbers of array NAME; false when it is missing, malformed or its length differs from its braces.
bool ReadArray(const std::string& text, const std::string& name, std::vector<long long>* values,
               std::string* error) {
    // The leading space keeps the key from matching the tail of a longer identifier, and the
    // bracket keeps it from matching a name that merely starts the same way.
    const std::string key = " " + name + "[";
    const std::size_t at = text.find(key);
    if (at == std::string::npos) {
        *error = "array " + name + " is missing";
        return false;
    }
    // Both braces are sought from the array's name, and the first closing one ends it, so only
    // flat arrays can be read. A closing brace ahead of the opening one means that this array has
    // no body of its own and the search ran into a later one.
    const std::size_t open = text.find('{', at), close = text.find('}', at);
    if (open == std::string::npos || close == std::string::npos || close < open) {
        *error = "array " + name + " is malformed";
        return false;
    }
    // `at + key.size()` is the character just after the bracket; atoll stops by itself at the
    // closing bracket.
    const long long declared = std::atoll(text.c_str() + at + key.size());
    values->clear();
    const char* p = text.c_str() + open + 1;
    const char* end = text.c_str() + close;
    while (p < end) {
        char* next = nullptr;
        const long long v = std::strtoll(p, &next, 10);
        // strtoll skips blanks itself but converts nothing at a comma and leaves `next` at `p`.
        // Without this step of one character the loop would never end.
        if (next == p) {
            ++p;
            continue;
        }
        values->push_back(v);
        p = next;
    }
    // A list shorter than its declared length would still compile, with the rest filled with
    // zeros, so the count is compared here.
    if (static_cast<long long>(values->size()) != declared) {
        *error = "array " + name + " declares " + std::to_string(declared) + " values and holds " +
                 std::to_string(values->size());
        return false;
    }
    return true;
}

// The values must have passed InRange for T's limits first; the conversion itself drops high bits
// without notice.
template <typename T>
std::vector<T> Narrow(const std::vector<long long>& v) {
    return std::vector<T>(v.begin(), v.end());
}

// Both bounds are allowed values. An empty array passes, since lengths are left to CheckTableSet.
// A number too long for strtoll arrives as the largest or smallest long long and is refused here.
bool InRange(const std::vector<long long>& v, long long low, long long high) {
    for (long long x : v)
        if (x < low || x > high) return false;
    return true;
}

}  // namespace

// The order matters: AlphaTablesSource pairs its sets with these entries by position, and the
// parser returns them in this order. The list is static, so the returned reference stays valid.
const std::vector<ExpectedSet>& ExpectedAlphaSets() {
    static const std::vector<ExpectedSet> sets = {
        {"english.0", "kTrainedEnglish0", 98, 334, 7},
        {"english.1", "kTrainedEnglish1", 98, 341, 7},
        {"alnum.0", "kTrainedAlnum0", 62, 62, 6},
        {"alnum.1", "kTrainedAlnum1", 14, 14, 7},
    };
    return sets;
}

std::string AlphaTablesSource(const std::vector<TableSetData>& sets, const std::string& header) {
    return AlphaTablesSource(sets, ExpectedAlphaSets(), header);
}

std::string AlphaTablesSource(const std::vector<TableSetData>& sets, const std::vector<ExpectedSet>& expected,
                              const std::string& header) {
    std::ostringstream out;
    out << header << "#include <cstdint>\n\nnamespace alphaline::trained {\n\n";
    // Sets and entries are paired by index up to the shorter list. The array names come from
    // `expected`, while the figures in the comment line come from the set itself.
    for (std::size_t s = 0; s < sets.size() && s < expected.size(); ++s) {
        const std::string& prefix = expected[s].symbol;
        const TableSetData& set = sets[s];
        // The shift is written only into this comment, which the parser does not read; it takes
        // the shift from ExpectedSet. A prototype is 64 bytes, so 334 of them are 21376 bytes.
        out << "// " << set.name << ": " << set.classCount << " classes, " << set.prototypes.size() / 64
            << " prototypes, shift " << set.shift << ".\n";
        WriteArray(out, "std::int16_t", prefix + "Projection", set.projection, 16);
        WriteArray(out, "std::int32_t", prefix + "Mean", set.mean, 8);
        WriteArray(out, "std::int16_t", prefix + "Values", set.values, 16);
        WriteArray(out, "std::uint8_t", prefix + "Prototypes", set.prototypes, 32);
        WriteArray(out, "std::uint8_t", prefix + "Counts", set.counts, 32);
        out << "\n";
    }
    out << "}  // namespace alphaline::trained\n";
    return out.str();
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
    const std::string temporary = path + ".part";
    {
        // The inner block closes the stream before the rename. Flushing brings buffered write
        // errors to light while `path` is still untouched, and a file that could not be opened
        // fails the same test.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            *error = "cannot write " + temporary;
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = "cannot rename " + temporary + " to " + path;
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool ParseAlphaTablesSource(const std::string& text, std::vector<TableSetData>* sets, std::string* error) {
    return ParseAlphaTablesSource(text, ExpectedAlphaSets(), sets, error);
}

// Tests only that the arrays are present, their declared lengths and their value ranges; shapes
// are CheckTableSet's part. On failure `sets` keeps those read before the fault.
bool ParseAlphaTablesSource(const std::string& text, const std::vector<ExpectedSet>& expected,
                            std::vector<TableSetData>* sets, std::string* error) {
    sets->clear();
    for (const ExpectedSet& e : expected) {
        TableSetData set;
        set.name = e.name;
        set.shift = e.shift;
        std::vector<long long> v;
        std::string why;
        // `v` and `why` are shared by the five reads, so each result must be narrowed into the set
        // before the next read replaces it.
        auto read = [&](const char* part, long long low, long long high) {
            if (!ReadArray(text, e.symbol + part, &v, &why)) return false;
            if (!InRange(v, low, high)) {
                why = "array " + e.symbol + part + " holds a value outside " + std::to_string(low) + ".." +
                      std::to_string(high);
                return false;
            }
            return true;
        };
        // The comma operator stores the message first and then returns false.
        if (!read("Projection", -32768, 32767)) return *error = why, false;
        set.projection = Narrow<std::int16_t>(v);
        if (!read("Mean", -2147483648LL, 2147483647LL)) return *error = why, false;
        set.mean = Narrow<std::int32_t>(v);
        if (!read("Values", -32768, 32767)) return *error = why, false;
        set.values = Narrow<std::int16_t>(v);
        if (!read("Prototypes", 0, 255)) return *error = why, false;
        set.prototypes = Narrow<std::uint8_t>(v);
        if (!read("Counts", 0, 255)) return *error = why, false;
        set.counts = Narrow<std::uint8_t>(v);
        // Taken from the array as read, not from `e.classes`, so that CheckTableSet can still find
        // a difference.
        set.classCount = static_cast<int>(set.counts.size());
        sets->push_back(std::move(set));
    }
    return true;
}

// Goes on after a fault so that one run reports the others too. Tests that index into an array run
// only once its size is known to be right.
std::vector<std::string> CheckTableSet(const ExpectedSet& expected, const TableSetData& set) {
    std::vector<std::string> faults;
    const std::string at = "set " + expected.name + ": ";
    if (set.projection.size() != 64u * 385u)
        faults.push_back(at + "projection holds " + std::to_string(set.projection.size()) +
                         " weights, not 64 x 385");
    if (set.mean.size() != 64u)
        faults.push_back(at + "mean holds " + std::to_string(set.mean.size()) + " values");
    if (set.values.size() != 256u) {
        faults.push_back(at + "value table holds " + std::to_string(set.values.size()) + " values, not 256");
    } else {
        // Equal neighbours are allowed; only a drop is a fault, and the first one stands for the
        // rest.
        for (int i = 1; i < 256; ++i)
            if (set.values[i] < set.values[i - 1]) {
                faults.push_back(at + "value table decreases at index " + std::to_string(i));
                break;
            }
    }
    if (static_cast<int>(set.counts.size()) != expected.classes)
        faults.push_back(at + std::to_string(set.counts.size()) + " classes, not " +
                         std::to_string(expected.classes));
    long total = 0;
    for (std::size_t c = 0; c < set.counts.size(); ++c) {
        total += set.counts[c];
        if (set.counts[c] == 0)
            faults.push_back(at + "class " + std::to_string(c) + " has no prototype");
        else if (set.counts[c] > 10)
            faults.push_back(at + "class " + std::to_string(c) + " has " + std::to_string(set.counts[c]) +
                             " prototypes, more than 10");
    }
    // With no class at 0, the total can settle the counts: alnum.0 has 62 classes and 62
    // prototypes, so each class must have exactly one.
    if (total != expected.prototypes)
        faults.push_back(at + std::to_string(total) + " prototypes counted, not " +
                         std::to_string(expected.prototypes));
    // Measured against the set's own counted total, not the expected one, so a wrong count and a
    // wrong byte length show up as separate faults.
    if (set.prototypes.size() != static_cast<std::size_t>(total) * 64)
        faults.push_back(at + "prototype bytes " + std::to_string(set.prototypes.size()) + " for " +
                         std::to_string(total) + " prototypes of 64");
    if (set.projection.size() == 64u * 385u)
        for (int i = 0; i < 64; ++i) {
            // The sum must be wider than 32 bits: 385 weights of size 32768 give 12615680, and 255
            // times that is 3216998400, beyond the very limit being tested.
            long long sum = 0;
            for (int j = 0; j < 385; ++j)
                sum += std::llabs(set.projection[i * 385 + j]);
            // The worst case is an input of 255 at every weight with all products of one sign. A
            // row may therefore sum to at most 8421504 in absolute weights (255 x 8421504 =
            // 2147483520); one more reaches the limit.
            if (255 * sum >= 2147483648LL) {
                faults.push_back(at + "projection row " + std::to_string(i) +
                                 " can overflow the 32-bit sum (255 x " + std::to_string(sum) + ")");
                break;
            }
        }
    return faults;
}

}  // namespace ocrtrain

// Lingoes ".ld2" dictionary files for tests, written from a list of entries: the header and section table
// the reader expects, and the inflated data (definition index, word area, definitions) cut into zlib
// sections. The test binary links zlib.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct Ld2Entry {
    std::string word;                       // stored bytes (UTF-8, or UTF-16LE for a UTF-16 dictionary)
    std::string definition;                 // stored bytes
    std::vector<std::uint32_t> references;  // numbers of the entries it refers to
};

struct Ld2Layout {
    int blockType = 3;  // 3 keeps the sections in the data block, anything else after the information block
    int sections = 1;   // how many zlib streams the inflated data is cut into
};

inline void putLe32(std::string& out, std::size_t at, std::uint32_t v) {
    if (out.size() < at + 4) out.resize(at + 4, '\0');
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The inflated data of `entries` and its three lengths (index, words, definitions).
struct Ld2Inflated {
    std::string data;
    std::uint32_t indexLength = 0, wordLength = 0, definitionLength = 0;
};

inline Ld2Inflated ld2InflatedData(const std::vector<Ld2Entry>& entries) {
    std::string index, words, definitions;
    for (const Ld2Entry& e : entries) {
        std::size_t at = index.size();
        putLe32(index, at, static_cast<std::uint32_t>(words.size()));
        putLe32(index, at + 4, static_cast<std::uint32_t>(definitions.size()));
        index.push_back('\0');
        index.push_back(static_cast<char>(e.references.size()));
        for (std::uint32_t r : e.references)
            putLe32(words, words.size(), r);
        words += e.word;
        definitions += e.definition;
    }
    std::size_t at = index.size();
    putLe32(index, at, static_cast<std::uint32_t>(words.size()));
    putLe32(index, at + 4, static_cast<std::uint32_t>(definitions.size()));
    index.append(2, '\0');
    return {index + words + definitions, static_cast<std::uint32_t>(index.size()),
            static_cast<std::uint32_t>(words.size()), static_cast<std::uint32_t>(definitions.size())};
}

// The whole ".ld2" file around already inflated data.
inline std::string ld2FileFromInflated(const Ld2Inflated& inflated, const Ld2Layout& layout = {}) {
    std::vector<std::string> streams;
    const std::size_t count = static_cast<std::size_t>(layout.sections < 1 ? 1 : layout.sections);
    const std::size_t piece = (inflated.data.size() + count - 1) / count;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t from = std::min(inflated.data.size(), i * piece);
        std::size_t to = std::min(inflated.data.size(), from + piece);
        uLongf size = compressBound(static_cast<uLong>(to - from));
        std::string out(size, '\0');
        compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(inflated.data.data() + from), static_cast<uLong>(to - from),
                  9);
        out.resize(size);
        streams.push_back(out);
    }
    std::string file(0x60, '\0');
    putLe32(file, 0x5C, 0);  // the data block starts at 0x60
    const std::size_t d = 0x60;
    const std::uint32_t infoOffset = 0x20;
    putLe32(file, d, static_cast<std::uint32_t>(layout.blockType));
    putLe32(file, d + 4, infoOffset);
    const std::size_t s = layout.blockType == 3 ? d : d + infoOffset + 12;
    const std::size_t p = s + 0x1C;  // the section table (F = 0)
    const std::size_t c0 = p + 12 + 4 * streams.size();
    std::vector<std::uint32_t> ends;
    std::uint32_t end = 0;
    for (const std::string& stream : streams)
        ends.push_back(end += static_cast<std::uint32_t>(stream.size()));
    const std::size_t limit = c0 + end;
    putLe32(file, s + 4, static_cast<std::uint32_t>(limit - s - 8));
    putLe32(file, s + 8, 0);
    putLe32(file, s + 12, inflated.indexLength);
    putLe32(file, s + 16, inflated.wordLength);
    putLe32(file, s + 20, inflated.definitionLength);
    putLe32(file, p, 0);
    putLe32(file, p + 4, 0);
    putLe32(file, p + 8, 0);  // e0
    for (std::size_t i = 0; i < ends.size(); ++i)
        putLe32(file, p + 12 + 4 * i, ends[i]);
    for (const std::string& stream : streams)
        file += stream;
    return file;
}

inline std::string ld2File(const std::vector<Ld2Entry>& entries, const Ld2Layout& layout = {}) {
    return ld2FileFromInflated(ld2InflatedData(entries), layout);
}

}  // namespace testsupport

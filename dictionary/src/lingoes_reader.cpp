// The Lingoes reader: the ".ld2" conversion (header, zlib sections, entries, sorted length-grouped index)
// and the lookups over the converted files. Nothing read from a file is trusted before it is checked
// against the file's or the inflated data's length.
#include <sys/mman.h>
#include <sys/stat.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "dictionary/lingoes.h"
#include "dictionary/stardict.h"
#include "utf16.h"

namespace dictionary {

namespace {

struct Entry {
    std::string word;
    std::uint32_t definitionStart = 0;
    std::uint32_t definitionLength = 0;
    std::uint8_t referenceCount = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> references;
};

struct Mapping {
    const unsigned char* base = nullptr;
    std::uint32_t size = 0;
};

// The process-wide state the conversion and the lookups share.
struct State {
    std::uint32_t wordCharset = 0;
    std::uint32_t definitionCharset = 0;
    std::FILE* inflated = nullptr;
    std::uint64_t inflatedSize = 0;
    Mapping header, idx, crossRef;
};

State& state() {
    static State s;
    return s;
}

std::uint32_t u32At(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A signed 32-bit field of the dictionary file at `at`, or nothing when it lies outside.
std::optional<std::int64_t> fieldAt(const std::string& file, std::int64_t at) {
    if (at < 0 || at + 4 > static_cast<std::int64_t>(file.size())) return std::nullopt;
    return static_cast<std::int32_t>(u32At(reinterpret_cast<const unsigned char*>(file.data()) + at));
}

struct Header {
    std::int64_t indexLength = 0, wordLength = 0, definitionLength = 0;
    std::int64_t dataStart = 0;
    std::vector<std::int64_t> sectionEnds;  // e1 .. ek, from dataStart
};

void notSupported() {
    std::fputs("Not Supported Dictionary\n", stderr);
}

std::optional<Header> readHeader(const std::string& file) {
    const std::int64_t size = static_cast<std::int64_t>(file.size());
    auto a = fieldAt(file, 0x5C);
    if (!a || *a < 0) return notSupported(), std::nullopt;
    const std::int64_t d = *a + 0x60;
    auto type = fieldAt(file, d);
    auto b = fieldAt(file, d + 4);
    if (!type || !b || *b < 0) return notSupported(), std::nullopt;
    const std::int64_t w = d + *b + 12;
    if (*type != 3 && size <= w - 0x1C) return notSupported(), std::nullopt;
    const std::int64_t s = *type == 3 ? d : w;
    auto e = fieldAt(file, s + 4);
    auto f = fieldAt(file, s + 8);
    Header h;
    auto il = fieldAt(file, s + 12), wl = fieldAt(file, s + 16), dl = fieldAt(file, s + 20);
    if (!e || !f || !il || !wl || !dl || *e < 0 || *f < 0 || *il < 0 || *wl < 0 || *dl < 0)
        return notSupported(), std::nullopt;
    h.indexLength = *il, h.wordLength = *wl, h.definitionLength = *dl;
    const std::int64_t limit = s + *e + 8;
    const std::int64_t p = s + *f + 0x1C;
    auto e0 = fieldAt(file, p + 8);
    if (!e0 || limit > size) return notSupported(), std::nullopt;
    std::int64_t position = p + 12, last = *e0;
    while (position + last < limit) {
        auto next = fieldAt(file, position);
        if (!next) return notSupported(), std::nullopt;
        position += 4;
        last = *next;
        h.sectionEnds.push_back(last);
    }
    h.dataStart = position;
    std::int64_t previous = 0;
    for (std::int64_t end : h.sectionEnds) {
        if (end < previous || h.dataStart + end > size) return notSupported(), std::nullopt;
        previous = end;
    }
    return h;
}

// One zlib stream inflated, appended to `out` unless it would pass `room` bytes.
bool inflateSection(const unsigned char* in, std::size_t count, std::uint64_t room, std::string& out) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = const_cast<unsigned char*>(in);
    stream.avail_in = static_cast<uInt>(count);
    unsigned char chunk[65536];
    std::uint64_t produced = 0;
    int r = Z_OK;
    while (r == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        r = inflate(&stream, Z_NO_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END) break;
        std::size_t got = sizeof chunk - stream.avail_out;
        produced += got;
        if (produced > room) {
            r = Z_DATA_ERROR;
            break;
        }
        out.append(reinterpret_cast<char*>(chunk), got);
        if (r == Z_OK && got == 0 && stream.avail_in == 0) r = Z_BUF_ERROR;  // truncated stream
    }
    inflateEnd(&stream);
    return r == Z_STREAM_END;
}

void closeInflated() {
    if (state().inflated) std::fclose(state().inflated);
    state().inflated = nullptr;
    state().inflatedSize = 0;
}

// The entries of the inflated data, every position and reference checked; nothing when one lies.
std::optional<std::vector<Entry>> readEntries(const std::string& data, std::uint64_t il, std::uint64_t wl) {
    std::vector<Entry> entries;
    if (il < 20) return entries;
    const auto* base = reinterpret_cast<const unsigned char*>(data.data());
    const std::uint64_t records = il / 10, count = records - 1;
    const std::uint64_t definitions = il + wl, total = data.size();
    auto record = [&](std::uint64_t i) { return base + 10 * i; };
    // Definition r's absolute range, or nothing when it lies outside the definition area.
    auto definition = [&](std::uint64_t r) -> std::optional<std::pair<std::uint32_t, std::uint32_t>> {
        std::uint64_t x = u32At(record(r) + 4), next = u32At(record(r + 1) + 4);
        if (next < x || definitions + next > total) return std::nullopt;
        return std::pair{static_cast<std::uint32_t>(definitions + x), static_cast<std::uint32_t>(next - x)};
    };
    entries.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        Entry entry;
        std::uint64_t wi = u32At(record(i)), wnext = u32At(record(i + 1));
        entry.referenceCount = record(i)[9];
        const std::uint64_t wordStart = wi + 4ull * entry.referenceCount;
        if (wnext < wi || wordStart > wnext || wnext > wl) return std::nullopt;
        auto own = definition(i);
        if (!own) return std::nullopt;
        entry.definitionStart = own->first;
        entry.definitionLength = own->second;
        for (unsigned k = 0; k < entry.referenceCount; ++k) {
            std::uint64_t r = u32At(base + il + wi + 4ull * k);
            if (r >= count) return std::nullopt;
            auto referred = definition(r);
            if (!referred) return std::nullopt;
            entry.references.push_back(*referred);
        }
        entry.word = LingoesTextToUtf8(base + il + wordStart, wnext - wordStart, state().wordCharset);
        entries.push_back(std::move(entry));
    }
    return entries;
}

void detectCharsets(const std::string& data, std::uint64_t il, std::uint64_t wl) {
    State& s = state();
    const auto* base = reinterpret_cast<const unsigned char*>(data.data());
    const std::uint64_t records = il / 10, definitions = il + wl;
    auto guessDefinition = [&](std::uint64_t r) {
        if (s.definitionCharset != 0 || r + 1 >= records) return;
        std::uint64_t x = u32At(base + 10 * r + 4), next = u32At(base + 10 * (r + 1) + 4);
        if (next > x && definitions + next <= data.size())
            s.definitionCharset = LingoesDetectCharset(base + definitions + x, std::int64_t(next - x));
    };
    for (std::uint64_t i = 0; i + 1 < records && i < 20 && (s.wordCharset == 0 || s.definitionCharset == 0);
         ++i) {
        const unsigned char* rec = base + 10 * i;
        std::uint64_t wi = u32At(rec), wnext = u32At(rec + 10), refs = rec[9];
        guessDefinition(i);
        for (std::uint64_t k = 0; k < refs && wi + 4 * (k + 1) <= wl; ++k)
            guessDefinition(u32At(base + il + wi + 4 * k));
        if (s.wordCharset == 0 && wnext > wi + 4 * refs && wnext <= wl)
            s.wordCharset =
                LingoesDetectCharset(base + il + wi + 4 * refs, std::int64_t(wnext - wi - 4 * refs));
    }
    if (s.wordCharset == 0) s.wordCharset = kLingoesUtf8;
    if (s.definitionCharset == 0) s.definitionCharset = kLingoesUtf8;
    std::fprintf(stderr, "wordCharSet:%s, xmlCharSet:%s\n", LingoesCharsetName(s.wordCharset),
                 LingoesCharsetName(s.definitionCharset));
}

// The whole file or none: written beside its place, synced, then renamed into it.
bool writeFile(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".partial";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool convert(const std::string& ld2Path, const std::string& inflatedPath, const std::string& idxHeaderPath,
             const std::string& idxPath, const std::string& crossRefPath) {
    State& s = state();
    s.wordCharset = s.definitionCharset = 0;
    std::ifstream in(ld2Path, std::ios::binary);
    if (!in) return false;
    std::error_code ec;
    const std::uint64_t fileSize = std::filesystem::file_size(ld2Path, ec);
    if (ec) return false;
    std::string file(fileSize, '\0');
    if (!in.read(file.data(), static_cast<std::streamsize>(fileSize))) return false;

    std::optional<Header> header = readHeader(file);
    if (!header) return false;
    const std::uint64_t expected = std::uint64_t(header->indexLength) + std::uint64_t(header->wordLength) +
                                   std::uint64_t(header->definitionLength);
    const std::uint64_t cap = std::min<std::uint64_t>({expected, dictionaryImportMaxBytes(), 0xFFFFFFFFull});
    if (expected > cap) return false;
    std::string data;
    std::int64_t from = 0;
    for (std::int64_t end : header->sectionEnds) {
        const auto* at = reinterpret_cast<const unsigned char*>(file.data()) + header->dataStart + from;
        if (!inflateSection(at, static_cast<std::size_t>(end - from), cap - data.size(), data)) return false;
        from = end;
    }
    file = std::string();
    const std::uint64_t il = std::uint64_t(header->indexLength), wl = std::uint64_t(header->wordLength);
    if (il + wl > data.size()) return false;
    if (!writeFile(inflatedPath, data)) return false;

    detectCharsets(data, il, wl);
    std::optional<std::vector<Entry>> entries = readEntries(data, il, wl);
    if (!entries) return false;
    data = std::string();
    std::sort(entries->begin(), entries->end(),
              [](const Entry& a, const Entry& b) { return LingoesCompareWords(a.word, b.word) < 0; });

    struct Group {
        std::uint32_t length, start, end;
    };
    std::vector<Group> groups;
    std::string idx, crossRef;
    for (const Entry& e : *entries) {
        const std::uint32_t length = static_cast<std::uint32_t>(e.word.size());
        if (groups.empty() || groups.back().length != length) {
            if (!groups.empty()) groups.back().end = static_cast<std::uint32_t>(idx.size() - 1);
            groups.push_back({length, static_cast<std::uint32_t>(idx.size()), 0});
        }
        idx += e.word;
        putU32(idx, e.definitionStart);
        putU32(idx, e.definitionLength);
        idx.push_back(static_cast<char>(e.referenceCount));
        putU32(idx, static_cast<std::uint32_t>(crossRef.size()));
        for (const auto& [start, length2] : e.references) {
            putU32(crossRef, start);
            putU32(crossRef, length2);
        }
        if (idx.size() > 0xFFFFFFFFull || crossRef.size() > 0xFFFFFFFFull) return false;
    }
    if (!groups.empty()) groups.back().end = static_cast<std::uint32_t>(idx.size() - 1);
    std::string head;
    putU32(head, s.definitionCharset);
    putU32(head, static_cast<std::uint32_t>(groups.size()));
    for (const Group& g : groups) {
        putU32(head, g.length);
        putU32(head, g.start);
        putU32(head, g.end);
    }
    return writeFile(idxPath, idx) && writeFile(crossRefPath, crossRef) && writeFile(idxHeaderPath, head);
}

struct Found {
    std::uint32_t definitionStart = 0xFFFFFFFF, definitionLength = 0xFFFFFFFF;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> references;
};

Found findWord(const std::string& word) {
    State& s = state();
    Found found;
    const unsigned char* head = s.header.base;
    if (!head) return found;
    s.definitionCharset = u32At(head);
    const std::uint32_t groupCount = u32At(head + 4);
    const std::uint64_t length = word.size();
    std::int64_t low = 0, high = std::int64_t(groupCount) - 1;
    const unsigned char* group = nullptr;
    while (low <= high) {
        std::int64_t middle = (low + high) / 2;
        const unsigned char* g = head + 8 + 12 * middle;
        std::uint32_t l = u32At(g);
        if (l == length) {
            group = g;
            break;
        }
        if (length < l)
            high = middle - 1;
        else
            low = middle + 1;
    }
    if (!group) return found;
    const std::uint64_t start = u32At(group + 4), end = u32At(group + 8), stride = length + 13;
    if (end < start || end >= s.idx.size) return found;
    std::int64_t lo = 0, hi = std::int64_t((end - start) / stride);
    while (lo <= hi) {
        std::int64_t middle = (lo + hi) / 2;
        const std::uint64_t at = start + std::uint64_t(middle) * stride;
        if (at + stride > s.idx.size) return found;
        const unsigned char* e = s.idx.base + at;
        int order = LingoesCompareWords(word, std::string(reinterpret_cast<const char*>(e), length));
        if (order == 0) {
            const std::uint32_t count = e[length + 8];
            const std::uint64_t refs = u32At(e + length + 9);
            if (refs + 8ull * count > s.crossRef.size) return found;
            found.definitionStart = u32At(e + length);
            found.definitionLength = u32At(e + length + 4);
            for (std::uint32_t k = 0; k < count; ++k) {
                const unsigned char* pair = s.crossRef.base + refs + 8 * k;
                found.references.emplace_back(u32At(pair), u32At(pair + 4));
            }
            return found;
        }
        if (order < 0)
            hi = middle - 1;
        else
            lo = middle + 1;
    }
    return found;
}

// One stored text of the inflated file, or nothing when it lies outside the file.
std::optional<std::string> readPiece(std::uint32_t start, std::uint32_t length) {
    State& s = state();
    if (length == 0) return std::string();
    if (!s.inflated || std::uint64_t(start) + length > s.inflatedSize) return std::nullopt;
    std::string bytes(length, '\0');
    if (std::fseek(s.inflated, static_cast<long>(start), SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, length, s.inflated) != length)
        return std::nullopt;
    return LingoesTextToUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), length,
                             s.definitionCharset);
}

}  // namespace

const char* LingoesCharsetName(std::uint32_t charset) {
    if (charset == 1) return "UTF_8";
    if (charset == 2 || charset == 3) return "UTF_16";
    return "UNKNOWN";
}

std::uint32_t LingoesDetectCharset(const unsigned char* bytes, std::int64_t count) {
    if (count < 1) return kLingoesUndecided;
    if (count % 2 == 1) return kLingoesUtf8;
    int expected = 0;
    bool highSeen = false;
    for (std::int64_t i = 0; i < count; ++i) {
        const unsigned char c = bytes[i];
        if (expected > 0) {
            if ((c & 0xC0) != 0x80) return kLingoesUtf16;
            --expected;
        } else if (c & 0x80) {
            highSeen = true;
            int ones = 0;
            while (ones < 8 && (c & (0x80 >> ones)))
                ++ones;
            expected = ones - 1;
            if (expected < 1 || expected > 5) return kLingoesUtf16;
        } else if (!(c > 31 || c == 10 || c == 13)) {
            return kLingoesUtf16;
        }
    }
    if (!highSeen) return kLingoesUndecided;
    return expected > 0 ? kLingoesUtf16 : kLingoesUtf8;
}

std::string LingoesTextToUtf8(const unsigned char* bytes, std::size_t count, std::uint32_t charset) {
    if (charset == 2 || charset == 3) {
        std::u16string units;
        for (std::size_t i = 0; i + 1 < count; i += 2) {
            char16_t unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
            if (unit == 0) break;
            units.push_back(unit);
        }
        return toUtf8(units);
    }
    if (charset == 1) {
        const auto* end = static_cast<const unsigned char*>(std::memchr(bytes, 0, count));
        return std::string(reinterpret_cast<const char*>(bytes), end ? std::size_t(end - bytes) : count);
    }
    return {};
}

int LingoesCompareWords(const std::string& a, const std::string& b) {
    const std::size_t la = std::strlen(a.c_str()), lb = std::strlen(b.c_str());
    if (la != lb) return la < lb ? -1 : 1;
    for (std::size_t i = 0; i < la; ++i) {
        int x = static_cast<signed char>(a[i]), y = static_cast<signed char>(b[i]);
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return x - y;
    }
    return 0;
}

bool LingoesConvertLd2(const std::string& ld2Path, const std::string& inflatedPath,
                       const std::string& idxHeaderPath, const std::string& idxPath,
                       const std::string& crossRefPath) {
    closeInflated();
    const bool ok = convert(ld2Path, inflatedPath, idxHeaderPath, idxPath, crossRefPath);
    if (!ok) {
        // A file that fails converts to nothing: no half-written output is left behind.
        std::error_code ec;
        for (const std::string* p : {&inflatedPath, &idxHeaderPath, &idxPath, &crossRefPath})
            std::filesystem::remove(*p, ec);
    }
    return ok;
}

const unsigned char* LingoesMapFile(const std::string& path, std::uint32_t* size) {
    if (size) *size = 0;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0 || std::uint64_t(st.st_size) > 0xFFFFFFFFull) {
        ::close(fd);
        return nullptr;
    }
    void* base = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (base == MAP_FAILED) return nullptr;
    if (size) *size = static_cast<std::uint32_t>(st.st_size);
    return static_cast<const unsigned char*>(base);
}

void LingoesUnmapFile(const unsigned char* base, std::uint32_t size) {
    if (base) ::munmap(const_cast<unsigned char*>(base), size);
}

void LingoesClose() {
    State& s = state();
    for (Mapping* m : {&s.header, &s.idx, &s.crossRef}) {
        LingoesUnmapFile(m->base, m->size);
        *m = Mapping{};
    }
    closeInflated();
    s.wordCharset = s.definitionCharset = 0;
}

bool LingoesOpen(const std::string& idxHeaderPath, const std::string& idxPath,
                 const std::string& crossRefPath, const std::string& inflatedPath) {
    LingoesClose();
    State& s = state();
    s.header.base = LingoesMapFile(idxHeaderPath, &s.header.size);
    s.idx.base = LingoesMapFile(idxPath, &s.idx.size);
    s.crossRef.base = LingoesMapFile(crossRefPath, &s.crossRef.size);
    // A dictionary whose entries have no references has an empty cross-reference file, which cannot be
    // mapped: it counts as open when it exists.
    std::error_code ec;
    const bool crossRefOpen = s.crossRef.base || std::filesystem::is_regular_file(crossRefPath, ec);
    s.inflated = std::fopen(inflatedPath.c_str(), "rb");
    if (s.inflated) s.inflatedSize = std::filesystem::file_size(inflatedPath, ec);
    bool ok = s.header.base && s.idx.base && crossRefOpen && s.inflated && !ec && s.header.size >= 8;
    if (ok) {
        const std::uint64_t groups = u32At(s.header.base + 4);
        ok = 8 + 12 * groups <= s.header.size;
    }
    if (!ok) LingoesClose();
    return ok;
}

std::int64_t LingoesLookup(const char* word, char* buffer, std::size_t size) {
    Found found = findWord(word ? word : "");
    if (found.definitionStart == 0xFFFFFFFF && found.definitionLength == 0xFFFFFFFF) {
        if (buffer && size) buffer[0] = '\0';
        return -1;
    }
    std::string text;
    if (auto own = readPiece(found.definitionStart, found.definitionLength)) text += *own;
    for (const auto& [start, length] : found.references)
        if (auto piece = readPiece(start, length)) text += *piece;
    if (buffer && text.size() + 1 < size) {
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return 0;
    }
    return static_cast<std::int64_t>(text.size()) + 1;
}

std::string LingoesStripTags(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t close;
        if (text[i] == '<' && i + 2 < text.size() && (close = text.find('>', i + 2)) != std::string::npos &&
            text.find_first_of("\n\r", i + 1) > close) {
            i = close + 1;
            continue;
        }
        out.push_back(text[i++]);
    }
    return out;
}

std::uint32_t LingoesFoldLatin1(std::uint32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE)) return c + 0x20;
    if (c == 0xB5) return 0x3BC;
    return c;
}

bool LingoesDataParsingController::parseInflatedFileFromLd2File(
    const std::string& ld2Path, const std::string& directory,
    const std::function<void()>& completionHandler) {
    const bool ok = LingoesDictionaryTranslationEngine::parseInflatedFileFromLd2File(ld2Path, directory);
    if (completionHandler) completionHandler();
    return ok;
}

}  // namespace dictionary

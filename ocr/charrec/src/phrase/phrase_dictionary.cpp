// Loading the phrase dictionaries with their code tables and Korean word lists, the checks they pass, and
// the look-ups over their records.
#include "ocrcharrec/phrase_dictionary.h"

#include <cstring>

#include "langres/resource_checks.h"
#include "ocrcharrec/code_tables.h"
#include "ocrcore/ocr_language.h"

namespace ocr {

namespace {

constexpr const char* kDictionaryNames[5] = {nullptr, "phbig30.dat", "phgbk30.dat", "phjis30.dat",
                                             "phksc30.dat"};

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::uint32_t PhraseDictLittle32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

Ph30Dictionary& Ph30ChineseDictionary() {
    static Ph30Dictionary d;
    return d;
}
Ph30Dictionary& Ph30JapaneseDictionary() {
    static Ph30Dictionary d;
    return d;
}
Ph30Dictionary& Ph30KoreanDictionary() {
    static Ph30Dictionary d;
    return d;
}

bool Ph30FileFits(const std::uint8_t* bytes, std::uint32_t size) {
    if (!langres::PhraseFileHeaderFits(bytes, size)) return false;
    const std::uint32_t n = BigEndian32(bytes);
    const std::uint64_t area = 4 + 4ull * n;
    const std::uint64_t recordBytes = size - area;
    for (std::uint32_t e = 0; e < n; ++e) {
        const std::uint32_t begin = BigEndian32(bytes + 4 + 4 * static_cast<std::size_t>(e));
        if (begin > recordBytes) return false;
        if (e + 1 == n) break;
        const std::uint32_t end = BigEndian32(bytes + 8 + 4 * static_cast<std::size_t>(e));
        if (end > recordBytes) return false;
        // Every record of the entry ends inside it.
        for (std::uint64_t at = begin; at < end; at += 1 + bytes[area + at])
            if (at + 1 + bytes[area + at] > end) return false;
    }
    return true;
}

bool KoWordListFits(const std::uint8_t* bytes, std::uint32_t size) {
    if (!langres::WideListHeaderFits(bytes, size) || size < 108) return false;
    const std::uint32_t area = PhraseDictLittle32(bytes + 4);
    if (area < 108) return false;
    std::uint32_t previous = 0;
    for (int length = 1; length <= 25; ++length) {
        const std::uint32_t c = PhraseDictLittle32(bytes + 4 + 4 * length);
        if (c < previous) return false;
        previous = c;
    }
    return area + 2ull * previous <= size;
}

int Ph30Load(Ph30Dictionary* d, int languageIndex) {
    if (d->file.mapped() && d->languageIndex != languageIndex) Ph30Unload(d);
    if (d->file.mapped()) return 1;
    if (!IsCjkLanguage(languageIndex)) return 1;
    if (!d->file.map(kDictionaryNames[languageIndex], Ph30FileFits)) return 0;
    if (languageIndex == kOcrKorean && (!d->grammar.map("ksc_grammar.dat", KoWordListFits) ||
                                        !d->roots.map("ksc_rootword.dat", KoWordListFits))) {
        Ph30Unload(d);
        return 0;
    }
    d->count = BigEndian32(d->file.base);
    d->offsets = d->file.base + 4;
    d->records = d->offsets + 4 * static_cast<std::size_t>(d->count);
    d->recordBytes = d->file.size - 4 - 4 * d->count;
    if (!CodeTableLoad(d, languageIndex)) {
        Ph30Unload(d);
        return 0;
    }
    d->languageIndex = languageIndex;
    return 1;
}

void Ph30Unload(Ph30Dictionary* d) {
    d->file.unmap();
    d->grammar.unmap();
    d->roots.unmap();
    CodeTableUnload(d);
    d->count = 0;
    d->offsets = d->records = nullptr;
    d->recordBytes = 0;
    d->languageIndex = 0;
}

void Ph30UnloadJapanese(Ph30Dictionary* d) {
    const bool mapped = d->file.mapped();
    const int index = d->languageIndex;
    Ph30Unload(d);
    if (!mapped) d->languageIndex = index;
}

int Ph30FirstCharEntry(std::uint16_t c) {
    if (c >= 0x3041 && c <= 0x30FE) return (c - 0x3041) * 4;
    if (c >= 0x4E00 && c <= 0x9FA5) return (c - 0x4E00 + 190) * 4;
    if (c >= 0xAC00 && c <= 0xD7A3) return (c - 0xAC00 + 21092) * 4;
    return -1;
}

bool Ph30EntryRecords(const Ph30Dictionary& d, std::uint16_t first, const std::uint8_t** begin,
                      const std::uint8_t** end) {
    const int at = Ph30FirstCharEntry(first);
    if (!d.file.mapped() || at < 0) return false;
    const auto entry = static_cast<std::uint32_t>(at / 4);
    if (entry + 1 >= d.count) return false;
    const std::uint32_t s = BigEndian32(d.offsets + at), e = BigEndian32(d.offsets + at + 4);
    if (s >= e || e > d.recordBytes) return false;
    *begin = d.records + s;
    *end = d.records + e;
    return true;
}

bool Ph30Contains(const Ph30Dictionary& d, const std::uint16_t* phrase) {
    int n = 0;
    while (phrase[n] != 0)
        ++n;
    const std::uint8_t *p, *end;
    if (n < 2 || !Ph30EntryRecords(d, phrase[0], &p, &end)) return false;
    for (; p < end; p += 1 + *p) {
        if (*p != 2 * (n - 1)) continue;
        int k = 0;
        while (k < n - 1 && (p[1 + 2 * k] << 8 | p[2 + 2 * k]) == phrase[1 + k])
            ++k;
        if (k == n - 1) return true;
    }
    return false;
}

int Ph30CompareBytes(const std::uint8_t* a, const std::uint8_t* b, int n) {
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    return 0;
}

int IsNonPhraseChar(std::uint16_t u) {
    const bool phrase = (u >= 0x4E00 && u <= 0x9FB3) || (u >= 0x33D6 && u <= 0x4DFF) ||
                        (u >= 0x3041 && u <= 0x30FA) || u == 0x3005 || (u >= 0xAC00 && u <= 0xD7AE) ||
                        (u >= 0xE000 && u <= 0xF7EE);
    return phrase ? 0 : 1;
}

}  // namespace ocr

// Loading and unloading the resources of a language, and the look-ups over the mapped lists.
#include "langres/language_resources.h"

#include <cstring>

#include "langres/data_directory.h"
#include "langres/line_recognizer_builds.h"
#include "langres/resource_checks.h"
#include "ocrcore/ocr_language.h"

namespace langres {

using namespace ocr::ids;

namespace {

constexpr int kPathBuffer = 260;

struct LanguageFiles {
    const char* wordList;  // null: none (the dictionary step succeeds without mapping)
    const char* rootList;
    const char* phrases;
    const char* codeTable;
};

const LanguageFiles kFiles[kOcrLanguageCount] = {
    {"", nullptr, nullptr, nullptr},  // 0: no language; the empty name fails to map
    {"dict_eng.dat", nullptr, "phbig30.dat", "tab_b5.dat"},
    {"dict_eng.dat", nullptr, "phgbk30.dat", "tab_gb.dat"},
    {"dict_eng.dat", nullptr, "phjis30.dat", "tab_jp.dat"},
    {"dict_eng.dat", "ksc_rootword.dat", "phksc30.dat", "tab_ks.dat"},
    {"dict_eng.dat", nullptr, nullptr, nullptr},
    {"dict_fr.dat", nullptr, nullptr, nullptr},
    {"dict_ger.dat", "rootword_ger.dat", nullptr, nullptr},
    {"dict_dut.dat", nullptr, nullptr, nullptr},
    {"dict_it.dat", nullptr, nullptr, nullptr},
    {"dict_sp.dat", nullptr, nullptr, nullptr},
    {"dict_swe.dat", "rootword_swe.dat", nullptr, nullptr},
    {"dict_pt.dat", nullptr, nullptr, nullptr},
    {"dict_no.dat", nullptr, nullptr, nullptr},
    {"dict_dk.dat", nullptr, nullptr, nullptr},
    {"dict_fi.dat", "rootword_fi.dat", nullptr, nullptr},
    {"dict_tky.dat", nullptr, nullptr, nullptr},
    {"dict_ru.dat", nullptr, nullptr, nullptr},
    {"dict_po.dat", nullptr, nullptr, nullptr},
    {"dict_hu.dat", nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},  // 20 Slovenian
    {"dict_ro.dat", nullptr, nullptr, nullptr},
    {"dict_cz.dat", nullptr, nullptr, nullptr},
    {"dict_sk.dat", nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},  // 24 Croatian
    {"dict_gr.dat", nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},  // 26 alphanumeric
    {"dict_id.dat", nullptr, nullptr, nullptr},
    {"dict_ar.dat", nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},  // 29 alphanumeric
    {"dict_vn.dat", nullptr, nullptr, nullptr},
    {"dict_my.dat", nullptr, nullptr, nullptr},
    {"dict_th.dat", nullptr, nullptr, nullptr},
};

const LanguageFiles& filesOf(int id) {
    static const LanguageFiles kUnknown = {"", nullptr, nullptr, nullptr};
    return id >= kOcrNoLanguage && id <= kOcrThai ? kFiles[id] : kUnknown;
}

// Order in which builds are started and stopped.
constexpr LineRecognizerBuildId kBuildOrder[] = {kBuildA, kBuildE, kBuildI, kBuildG, kBuildC,
                                                 kBuildD, kBuildF, kBuildB, kBuildJ, kBuildH};

// The argument build `b` is started with for language `id`, or -1 when it does not serve `id`.
int buildArgument(LineRecognizerBuildId b, int id) {
    switch (b) {
        case kBuildA:
            if ((id >= kOcrChineseTraditional && id <= kOcrEnglish) || id == kOcrArabic) return 1;
            if (id == kOcrIndonesian) return 2;
            if (id == kOcrMalay) return 3;
            return -1;
        case kBuildE:
            return IsWesternEuropeanLanguage(id) ? WesternEuropeanSubLanguage(id) : -1;
        case kBuildI:
            return id == kOcrTurkish ? 0 : -1;
        case kBuildG:
            return id == kOcrRussian ? 0 : -1;
        case kBuildC:
            return IsCentralEuropeanLanguage(id) ? CentralEuropeanSubLanguage(id) : -1;
        case kBuildD:
            return id == kOcrGreek ? 0 : -1;
        case kBuildF:
            return IsAlphanumericLanguage(id) ? 0 : -1;
        case kBuildB:
            return id == kOcrArabic ? 2 : -1;
        case kBuildJ:
            return id == kOcrVietnamese ? 2 : -1;
        case kBuildH:
            return id == kOcrThai ? 2 : -1;
        default:
            return -1;
    }
}

// Maps data directory + name; a path that does not fit the 260-byte buffer counts as a missing file.
bool mapResource(MappedSlot& slot, const char* name, const char* label) {
    const char* dir = OcrDataDirectory();
    size_t need = std::strlen(dir) + std::strlen(name) + 1;
    if (need > kPathBuffer) return false;
    char path[kPathBuffer];
    std::strcpy(path, dir);
    std::strcat(path, name);
    return slot.map(path, label);
}

std::int32_t headerWord(const std::uint8_t* base, int i) {
    std::uint32_t v;
    std::memcpy(&v, base + 4 * i, 4);
    return static_cast<std::int32_t>(v);
}

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// A list whose header cannot be read is unusable: it is dropped at load as if missing.
bool plainHeaderFits(const MappedSlot& s) {
    if (s.size < 27 * 4) return false;
    std::int32_t w = headerWord(s.base, 1);
    return w >= 27 * 4 && static_cast<std::uint32_t>(w) <= s.size;
}

bool flaggedHeaderFits(const MappedSlot& s) {
    return s.size >= 124;
}

bool wideHeaderFits(const MappedSlot& s) {
    return WideListHeaderFits(s.base, s.size);
}

bool mapChecked(MappedSlot& slot, const char* name, bool (*fits)(const MappedSlot&)) {
    if (!mapResource(slot, name, "DE10")) return false;
    if (fits(slot)) return true;
    slot.unmap();
    return false;
}

bool isWideWordList(int id) {
    return IsUnicodeCodedLanguage(id);
}

bool dictionaryFits(int id, const MappedSlot& s) {
    if (id <= kOcrEnglish) return flaggedHeaderFits(s);
    if (isWideWordList(id)) return wideHeaderFits(s);
    return plainHeaderFits(s);
}

int compareFoldedBytes(const std::uint8_t* a, const std::uint8_t* b, int n) {
    for (int i = 0; i < n; ++i) {
        int x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// Binary search over `count` entries, `compare` giving the order of the word against entry i; the index
// found, or -1 (also when the midpoint stops moving).
template <typename Compare>
int bisect(int count, Compare compare) {
    int lo = 0, hi = count - 1, mid = (lo + hi) / 2;
    while (lo <= hi) {
        int r = compare(mid);
        if (r == 0) return mid;
        if (r > 0)
            lo = mid + 1;
        else
            hi = mid - 1;
        int next = (lo + hi) / 2;
        if (next == mid) return -1;
        mid = next;
    }
    return -1;
}

int searchGroup8(const WordGroup& g, const std::uint8_t* word, int length) {
    return bisect(g.count, [&](int i) {
        return compareFoldedBytes(word, g.words + static_cast<size_t>(i) * length, length);
    });
}

int searchGroup16(const WordGroup& g, const U16* word, int length) {
    return bisect(g.count, [&](int i) {
        const std::uint8_t* e = g.words + static_cast<size_t>(i) * length * 2;
        for (int k = 0; k < length; ++k) {
            U16 u = wideUnit(e, k);
            if (word[k] != u) return word[k] < u ? -1 : 1;
        }
        return 0;
    });
}

int lookup8(const MappedSlot& list, int id, const char* word, std::uint16_t mask, int minLength,
            int shortAnswer, bool rootList) {
    int length = static_cast<int>(std::strlen(word));
    if (length < minLength || length > 25) return shortAnswer;
    if (!list.mapped()) return -2;
    std::uint8_t lowered[26];
    for (int i = 0; i < length; ++i)
        lowered[i] = CodePageToLower(id, static_cast<std::uint8_t>(word[i]));
    bool flagged = id <= kOcrEnglish;
    WordGroup g = wordGroup8(list, length, flagged);
    if (g.damaged) return -1;
    if (g.count == 0) return -2;
    int at = searchGroup8(g, lowered, length);
    if (at < 0) return -1;
    if (!g.flags) return 0;
    if (rootList && mask == 65535) return 0;
    U16 flag = wideUnit(g.flags, at);
    return (flag & mask) ? 0 : -1;
}

int lookup16(const MappedSlot& list, const U16* word) {
    int n = U16StrLen(word);
    if (n == 0 || n > 25 || !list.mapped()) return -2;
    WordGroup g = wordGroup16(list, n);
    if (g.damaged) return -1;
    if (g.count == 0) return -2;
    return searchGroup16(g, word, n) >= 0 ? 0 : -1;
}

}  // namespace

LanguageResources& languageResources() {
    static LanguageResources r;
    return r;
}

WordGroup wordGroup8(const MappedSlot& list, int length, bool flagged) {
    WordGroup g;
    if (!list.mapped() || length < 2 || length > 30) return g;
    int lastHeader = flagged ? 30 : length + 1;
    if (static_cast<std::uint32_t>(4 * (lastHeader + 1)) > list.size) {
        g.damaged = true;
        return g;
    }
    std::int64_t area = flagged ? 124 : headerWord(list.base, 1);
    std::int64_t start = headerWord(list.base, length), end = headerWord(list.base, length + 1);
    if (start < 0 || end < start || area + end > list.size) {
        g.damaged = true;
        return g;
    }
    g.count = static_cast<int>((end - start) / length);
    g.words = list.base + area + start;
    if (flagged && g.count > 0) {
        std::int64_t f = 124 + static_cast<std::int64_t>(headerWord(list.base, 30));
        std::int64_t startAt = f + 4 * (length - 1);
        if (f < 124 || startAt + 4 > list.size) {
            g.damaged = true;
            return g;
        }
        std::int64_t s = headerWord(list.base + startAt, 0);
        std::int64_t flagsAt = f + 120 + 2 * s;
        if (s < 0 || flagsAt + 2 * static_cast<std::int64_t>(g.count) > list.size) {
            g.damaged = true;
            return g;
        }
        g.flags = list.base + flagsAt;
    }
    return g;
}

WordGroup wordGroup16(const MappedSlot& list, int length) {
    WordGroup g;
    if (!list.mapped() || length < 1) return g;
    std::int64_t area = headerWord(list.base, 1);
    int lastHeader = length == 1 ? 2 : length + 1;
    if (4 * (lastHeader + 1) > area) {  // the header has no word for this length
        g.damaged = length > 25;
        return g;
    }
    std::int64_t start = length == 1 ? 0 : headerWord(list.base, length);
    std::int64_t end = headerWord(list.base, length == 1 ? 2 : length + 1);
    if (start < 0 || end < start || area + 2 * end > list.size) {
        g.damaged = true;
        return g;
    }
    g.count = static_cast<int>((end - start) / length);
    g.words = list.base + area + 2 * start;
    return g;
}

int longestWideLength(const MappedSlot& list) {
    if (!list.mapped() || list.size < 8) return 0;
    int longest = headerWord(list.base, 1) / 4 - 2;
    return longest > 0 ? longest : 0;
}

int OcrLoadLanguage(std::uint32_t modeMask) {
    LanguageResources& r = languageResources();
    int id = static_cast<int>(modeMask & kModeLanguageBits);
    if (id >= kOcrChineseTraditional && id <= kOcrThai) {
        const LineRecognizerBuilds& builds = lineRecognizerBuilds();
        for (LineRecognizerBuildId b : kBuildOrder) {
            int arg = buildArgument(b, id);
            if (arg < 0 || r.buildStarted[b]) continue;
            builds.acquire(b, arg);
            r.buildStarted[b] = true;
        }
    }
    if (!LexiconFilesLoad(id)) return 0;
    if (!PhraseFilesLoad(r.phrases, id)) {
        LexiconFilesUnload();
        return 0;
    }
    OcrCodeTableLoad(id);
    r.loadedLanguage = static_cast<std::uint16_t>(id);
    return 1;
}

int OcrUnloadLanguage() {
    LanguageResources& r = languageResources();
    const LineRecognizerBuilds& builds = lineRecognizerBuilds();
    for (LineRecognizerBuildId b : kBuildOrder) {
        if (!r.buildStarted[b]) continue;
        builds.release(b);
        r.buildStarted[b] = false;
    }
    LexiconFilesUnload();
    PhraseFilesUnload(r.phrases);
    OcrCodeTableUnload();
    return 1;
}

int LexiconFilesLoad(int id) {
    LanguageResources& r = languageResources();
    if (r.dictionary.mapped() && r.loadedLanguage != id) LexiconFilesUnload();
    if (!r.dictionary.mapped()) {
        const char* name = filesOf(id).wordList;
        if (!name) return 1;
        if (!mapResource(r.dictionary, name, "DE10")) return 0;
        if (!dictionaryFits(id, r.dictionary)) {
            r.dictionary.unmap();
            return 0;
        }
    }
    if (r.rootList.mapped()) return 1;
    if (id == kOcrGerman || id == kOcrSwedish || id == kOcrFinnish) {
        if (!mapChecked(r.rootList, filesOf(id).rootList, plainHeaderFits)) {
            LexiconFilesUnload();
            return 0;
        }
    }
    return 1;
}

int LexiconFilesUnload() {
    LanguageResources& r = languageResources();
    r.dictionary.unmap();
    r.rootList.unmap();
    return 1;
}

int PhraseFilesLoad(PhraseFileContext& c, int id) {
    LanguageResources& r = languageResources();
    if (c.file.mapped() && r.loadedLanguage != id) PhraseFilesUnload(c);
    if (c.file.mapped()) return 1;
    if (!IsCjkLanguage(id)) return 1;
    c.file.size = 0;
    if (!mapResource(c.file, filesOf(id).phrases, "PH30")) return 0;
    if (!PhraseFileHeaderFits(c.file.base, c.file.size)) {
        PhraseFilesUnload(c);
        return 0;
    }
    if (id == kOcrKorean) {
        bool grammar = mapChecked(r.grammar, "ksc_grammar.dat", wideHeaderFits);
        bool roots = mapChecked(r.rootList, "ksc_rootword.dat", wideHeaderFits);
        if (!grammar || !roots) {
            PhraseFilesUnload(c);
            return 0;
        }
    }
    c.count = bigEndian32(c.file.base);
    c.offsets = c.file.base + 4;
    c.records = c.file.base + 4 + 4 * static_cast<size_t>(c.count);
    return 1;
}

void PhraseFilesUnload(PhraseFileContext& c) {
    LanguageResources& r = languageResources();
    c.file.unmap();
    r.grammar.unmap();
    r.rootList.unmap();
    c.count = 0;
    c.offsets = nullptr;
    c.records = nullptr;
}

int OcrCodeTableLoad(int id) {
    LanguageResources& r = languageResources();
    if (r.codeTable.mapped() && r.loadedLanguage != id) OcrCodeTableUnload();
    if (r.codeTable.mapped() || !IsCjkLanguage(id)) return 1;
    return mapResource(r.codeTable, filesOf(id).codeTable, "TAB") ? 1 : 0;
}

void OcrCodeTableUnload() {
    languageResources().codeTable.unmap();
}

std::uint8_t CodePageToLower(int id, std::uint8_t b) {
    if (b >= 'A' && b <= 'Z') return static_cast<std::uint8_t>(b + 32);
    if (id == kOcrRussian) {
        if (b >= 0xC0 && b <= 0xDF) return static_cast<std::uint8_t>(b + 32);
        if (b == 0xA8) return 0xB8;
        return b;
    }
    if (IsCentralEuropeanLanguage(id)) {
        if (b >= 0xC0 && b <= 0xDE) return static_cast<std::uint8_t>(b + 32);
        if (b == 0xA5) return 0xB9;
        if (b == 0xBC) return 0xBE;
        if ((b >= 0x80 && b <= 0x8F) || (b >= 0xA0 && b <= 0xAF)) return static_cast<std::uint8_t>(b + 16);
        return b;
    }
    if (id == kOcrGreek) {
        if (b >= 0xC1 && b <= 0xDB) return static_cast<std::uint8_t>(b + 32);
        switch (b) {
            case 0xA2:
                return 0xDC;
            case 0xB8:
                return 0xDD;
            case 0xB9:
                return 0xDE;
            case 0xBA:
                return 0xDF;
            case 0xBC:
                return 0xFC;
            case 0xBE:
                return 0xFD;
            case 0xBF:
                return 0xFE;
            default:
                return b;
        }
    }
    if (b >= 0xC0 && b <= 0xDE) return static_cast<std::uint8_t>(b + 32);
    return b;
}

int IsDictionaryWord(int id, const char* word, std::uint16_t mask) {
    return lookup8(languageResources().dictionary, id, word, mask, 2, -1, false);
}

int IsRootWord(int id, const char* word, std::uint16_t mask) {
    return lookup8(languageResources().rootList, id, word, mask, 4, -2, true);
}

int Ph30FirstCharIndex(U16 c) {
    if (c >= 0x3041 && c <= 0x30FE) return (c - 0x3041) * 4;
    if (c >= 0x4E00 && c <= 0x9FA5) return (c - 0x4E00 + 190) * 4;
    if (c >= 0xAC00 && c <= 0xD7A3) return (c - 0xAC00 + 190 + 20902) * 4;
    return -1;
}

bool phraseRecords(U16 first, const std::uint8_t*& begin, const std::uint8_t*& end) {
    const PhraseFileContext& c = languageResources().phrases;
    int at = Ph30FirstCharIndex(first);
    if (!c.file.mapped() || at < 0) return false;
    std::uint32_t entry = static_cast<std::uint32_t>(at / 4);
    if (entry + 1 >= c.count) return false;
    std::uint32_t s = bigEndian32(c.offsets + at), e = bigEndian32(c.offsets + at + 4);
    std::uint64_t area = static_cast<std::uint64_t>(c.records - c.file.base);
    if (s >= e || area + e > c.file.size) return false;
    begin = c.records + s;
    end = c.records + e;
    return true;
}

int PhraseLookup(const U16* word) {
    int n = U16StrLen(word);
    if (n < 2 || Ph30FirstCharIndex(word[0]) < 0) return -1;
    const std::uint8_t *p, *end;
    if (!phraseRecords(word[0], p, end)) return 1;
    int best = 0;
    while (p < end) {
        int b = *p;
        if (p + 1 + b > end) break;
        if (b == 2 * (n - 1)) {
            int k = 0;
            while (k < n - 1 && ((p[1 + 2 * k] << 8) | p[2 + 2 * k]) == word[1 + k])
                ++k;
            if (k == n - 1) return 0;
            if (k + 1 > best) best = k + 1;
        }
        p += b + 1;
    }
    return 1 + best;
}

int GrammarWordLookup(const U16* word) {
    return lookup16(languageResources().grammar, word);
}

int RootWordLookupWide(const U16* word) {
    return lookup16(languageResources().rootList, word);
}

}  // namespace langres

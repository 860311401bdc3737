// The Korean phrase pass: runs of phrase characters, the word lists of endings and roots, and the
// rescoring of a run by the readings that split into listed words.
#include "ocrcharrec/korean_words.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ocrcharrec/cocr_candidates.h"
#include "ocrcharrec/code_tables.h"
#include "ocrcore/ocr_language.h"

namespace ocr {

namespace {

std::uint32_t KoreanLittle32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The bisection of a list's words of the word's length (the list was checked when it was mapped).
int ListFind(const DataFileMap& list, const std::uint16_t* word) {
    const int n = KoStrLen(word);
    if (n < 1 || n > 25 || !list.mapped()) return -2;
    const std::uint32_t area = KoreanLittle32(list.base + 4);
    auto cumulative = [&](int length) {
        return length == 0 ? 0u : KoreanLittle32(list.base + 4 + 4 * length);
    };
    const std::uint32_t first = cumulative(n - 1), last = cumulative(n);
    const int count = last > first ? static_cast<int>((last - first) / static_cast<std::uint32_t>(n)) : 0;
    if (count == 0) return -2;
    const std::uint8_t* words = list.base + area + 2ull * first;
    int lo = 0, hi = count - 1, probe = (count - 1) / 2;
    for (;;) {
        const std::uint8_t* entry = words + 2ull * n * static_cast<std::uint32_t>(probe);
        int order = 0;
        for (int i = 0; i < n && order == 0; ++i) {
            const auto unit = static_cast<std::uint16_t>(entry[2 * i] | entry[2 * i + 1] << 8);
            if (word[i] != unit) order = word[i] > unit ? 1 : -1;
        }
        if (order == 0) return 0;
        int next;
        if (order > 0) {
            lo = probe + 1;
            next = (probe + hi + 1) / 2;
        } else {
            hi = probe - 1;
            next = (lo + probe - 1) / 2;
        }
        if (lo > hi || next == probe) return -1;
        probe = next;
    }
}

// Whether word[from, from + n) is in the list.
int FindPart(const DataFileMap& list, const std::uint16_t* word, int from, int n) {
    std::uint16_t part[30] = {};
    std::copy(word + from, word + from + n, part);
    return ListFind(list, part);
}

bool IsPhrase(const std::uint16_t* word, int from, int n) {
    std::uint16_t part[30] = {};
    std::copy(word + from, word + from + n, part);
    return Ph30WordStatus(part) == 0;
}

}  // namespace

int KoGrammarFind(const std::uint16_t* word) {
    return ListFind(Ph30KoreanDictionary().grammar, word);
}

int KoRootFind(const std::uint16_t* word) {
    return ListFind(Ph30KoreanDictionary().roots, word);
}

int Ph30WordStatus(const std::uint16_t* word) {
    const int n = KoStrLen(word);
    if (n < 2 || Ph30FirstCharEntry(word[0]) < 0) return -1;
    const std::uint8_t *p, *end;
    if (!Ph30EntryRecords(Ph30KoreanDictionary(), word[0], &p, &end)) return 1;
    int longest = -1;
    for (; p < end; p += 1 + *p) {
        if (*p != 2 * (n - 1)) continue;
        int k = 0;
        while (k < n - 1 && (p[1 + 2 * k] << 8 | p[2 + 2 * k]) == word[1 + k])
            ++k;
        if (k == n - 1) return 0;
        longest = std::max(longest, k);
    }
    return longest < 0 ? 1 : 2 + longest;
}

int KoGrammarSplit(int language, const std::uint16_t* word, std::uint16_t* out) {
    const int n = KoStrLen(word);
    if (language != kOcrKorean || n < 3 || n > 29) return -1;
    const DataFileMap& grammar = Ph30KoreanDictionary().grammar;
    const int longest = n == 3 ? 1 : n == 4 ? 2 : 3;
    for (int k = 1; k <= longest; ++k) {
        if (FindPart(grammar, word, 0, k) == 0 && IsPhrase(word, k, n - k)) {
            KoStrCopyN(out, word + k, n - k)[n - k] = 0;
            return 0;
        }
        if (FindPart(grammar, word, n - k, k) == 0 && IsPhrase(word, 0, n - k)) {
            KoStrCopyN(out, word, n - k)[n - k] = 0;
            return 0;
        }
    }
    return -1;
}

int KoRootSplit(int language, const std::uint16_t* word, std::uint16_t* out) {
    const int n = KoStrLen(word);
    if (language != kOcrKorean || n < 4 || n > 19) return -1;
    const DataFileMap& roots = Ph30KoreanDictionary().roots;
    for (int k = 2; k <= 5 && n - k >= 2; ++k) {
        if (FindPart(roots, word, n - k, k) != 0) continue;
        const int head = n - k;
        bool split = IsPhrase(word, 0, head);
        for (int j = 2; !split && head >= 4 && j <= head - 2; ++j)
            split = IsPhrase(word, 0, j) && IsPhrase(word, j, head - j);
        if (split) {
            KoStrCopyN(out, word, n)[n] = 0;
            return 0;
        }
    }
    return -1;
}

void KoWordListRescore(Ph30Lattice* lat) {
    const int n = lat->length;
    if (lat->languageIndex != kOcrKorean || n < 1 || n > kPh30MaxSpan || lat->results.empty()) return;
    const Ph30Path& best = lat->results.front();
    if (!best.cells.empty() && lat->SpanOf(best.cells.front()) == n) return;
    Ph30Cell& whole = lat->Cell(0, n);
    std::vector<int> choices(static_cast<std::size_t>(n), 0), limits(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        limits[i] = std::min(lat->Cell(i, 1).count, 2);
    if (std::find(limits.begin(), limits.end(), 0) != limits.end()) return;
    auto byCost = [](const Ph30Path& p) { return p.cost; };
    for (;;) {
        std::uint16_t word[kPh30MaxSpan + 1] = {};
        std::uint32_t sum = 0;
        std::uint64_t value = 0;
        for (int i = 0; i < n; ++i) {
            const Ph30Cell& c = lat->Cell(i, 1);
            word[i] = static_cast<std::uint16_t>(c.values[choices[i]]);
            sum += c.distances[choices[i]];
            value = value * 10 + static_cast<std::uint64_t>(choices[i]);
        }
        const int average = static_cast<int>(sum / static_cast<std::uint32_t>(n));
        const int score = std::max(0, average - 30 * n * n);
        std::uint16_t out[32];
        const bool accepted =
            KoGrammarSplit(kOcrKorean, word, out) == 0 || KoRootSplit(kOcrKorean, word, out) == 0;
        const bool held =
            std::find(whole.values, whole.values + whole.count, value) != whole.values + whole.count;
        if (accepted && !held && whole.count < kPh30CellCandidates) {
            Ph30Path path;
            path.cost = static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(score);
            path.cells = {lat->CellIndex(0, n)};
            path.choices = {whole.count};
            std::vector<Ph30Path>& results = lat->results;
            auto at = std::upper_bound(results.begin(), results.end(), path.cost,
                                       [&](std::uint64_t k, const Ph30Path& e) { return k < byCost(e); });
            if (at - results.begin() < kPh30Results) {
                results.insert(at, path);
                if (results.size() > static_cast<std::size_t>(kPh30Results)) results.pop_back();
            }
            whole.values[whole.count] = value;
            whole.distances[whole.count] = static_cast<std::uint16_t>(std::min(score, 65535));
            ++whole.count;
            if (whole.count > 9) return;
        }
        // The odometer: the last character's choice changes fastest.
        int i = n - 1;
        while (i >= 0 && ++choices[i] >= limits[i])
            choices[i--] = 0;
        if (i < 0) return;
    }
}

int Ph30ApplyKorean(OcrImage, OcrNodeList* tree, OcrNode* line, int orientation, int readingDirection) {
    if (tree == nullptr || line == nullptr) return 0;
    Ph30Dictionary* d = &Ph30KoreanDictionary();
    LineSortReadingOrder(tree, line, orientation, readingDirection);
    if (!Ph30Load(d, kOcrKorean)) return 0;
    std::vector<OcrNode*> run;
    auto phraseChar = [&](const OcrNode* c) {
        return c->cand.count > 0 && IsNonPhraseChar(CodeToUnicode(*d, c->cand.codes[0], kOcrKorean)) == 0;
    };
    for (OcrNode* c = line->firstChild;; c = c->next) {
        if (c != nullptr && phraseChar(c)) {
            run.push_back(c);
            continue;
        }
        if (run.size() >= 2 && run.size() <= static_cast<std::size_t>(kPh30MaxSpan)) {
            Ph30Lattice lat;
            if (!Ph30LatticeCreate(&lat, run, kOcrKorean)) {
                Ph30Unload(d);
                return 0;
            }
            Ph30Search(&lat, *d);
            KoWordListRescore(&lat);
            Ph30ApplyBest(&lat);
        }
        run.clear();
        if (c == nullptr) break;
    }
    linetree::SortCharacterByRight(tree, line, true);
    return 1;
}

int KoStrLen(const std::uint16_t* s) {
    int n = 0;
    while (s[n] != 0)
        ++n;
    return n;
}

std::uint16_t* KoStrCopy(std::uint16_t* dst, const std::uint16_t* src) {
    for (int i = 0; src[i] != 0; ++i)
        dst[i] = src[i];
    return dst;
}

std::uint16_t* KoStrCopyN(std::uint16_t* dst, const std::uint16_t* src, int n) {
    for (int i = 0; i < n && src[i] != 0; ++i)
        dst[i] = src[i];
    return dst;
}

int KoStrCompareN(const std::uint16_t* a, const std::uint16_t* b, int n) {
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    return 0;
}

const std::uint16_t* KoStrFind(const std::uint16_t* s, const std::uint16_t* t) {
    if (t[0] == 0) return s;
    const int n = KoStrLen(t);
    for (const std::uint16_t* p = s; *p != 0; ++p)
        if (KoStrCompareN(p, t, n) == 0) return p;
    return nullptr;
}

std::uint16_t* KoStrAppend(std::uint16_t* dst, const std::uint16_t* src) {
    std::uint16_t* end = dst + KoStrLen(dst);
    const int n = KoStrLen(src);
    std::copy(src, src + n + 1, end);
    return dst;
}

}  // namespace ocr

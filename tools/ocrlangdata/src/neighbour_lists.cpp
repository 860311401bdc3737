// Neighbour lists from word-internal character pairs.
#include "ocrlangdata/neighbour_lists.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <string_view>

#include "list_writers.h"
#include "ocrlangdata/iconv_codec.h"

namespace ocrlangdata {

namespace {

// The last Shift-JIS index a reader looks up: 腕 9872, the end of JIS level 1.
constexpr int kLastJisIndex = 4397;

// Hiragana and katakana codes share one table. classifierTakes uses it to refuse a small form,
// which asRead has already turned into the full-size one for any character taken from a word.
bool isSmallKana(std::uint16_t x) {
    static const std::uint16_t kSmall[] = {0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3,
                                           0x82E5, 0x82EC, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362,
                                           0x8383, 0x8385, 0x8387, 0x838E, 0x8395, 0x8396};
    return std::find(std::begin(kSmall), std::end(kSmall), x) != std::end(kSmall);
}

// The grid of a page that the lists can name, as lead and trail byte ranges.
struct Rows {
    // All four bounds are inclusive.
    int firstLead, lastLead, firstTrail, lastTrail;
};

// The ranges may cover cells that hold no character, since the constructor keeps only those that
// decode. The default page has two blocks because lead 0xC9 lies between them and is left out.
std::vector<Rows> gridOf(int page) {
    switch (page) {
        case kPageBig5:
            return {{0xA4, 0xC6, 0x40, 0x7E}, {0xA4, 0xC6, 0xA1, 0xFE}};
        case kPageGb:
            return {{0xB0, 0xF7, 0xA1, 0xFE}};
        case kPageJis:
            return {{0x81, 0x9F, 0x40, 0xFC}, {0xE0, 0xEA, 0x40, 0xFC}};
        default:
            return {{0xB0, 0xC8, 0xA1, 0xFE}, {0xCA, 0xFD, 0xA1, 0xFE}};
    }
}

const char* codecOf(int page) {
    switch (page) {
        case kPageBig5:
            return "BIG5-HKSCS";
        case kPageGb:
            return "GBK";
        case kPageJis:
            return "CP932";
        default:
            return "EUC-KR";
    }
}

}  // namespace

// Builds the reverse map from character to page code by decoding every cell of the grid. emplace
// never overwrites, so the first code met for a character is the one that stays.
NeighbourCodePage::NeighbourCodePage(int page) : page_(page) {
    IconvCodec toUtf32("UTF-32LE", codecOf(page));
    // Codes in order, so that a character with two codes keeps the lower one (the NEC and IBM rows of
    // CP932 repeat characters of the standard rows).
    for (const Rows& r : gridOf(page))
        for (int lead = r.firstLead; lead <= r.lastLead; ++lead)
            for (int trail = r.firstTrail; trail <= r.lastTrail; ++trail) {
                // Only the kPageJis ranges run across 0x7F, which is no trail byte in Shift-JIS.
                if (trail == 0x7F) continue;
                const std::uint16_t code = static_cast<std::uint16_t>(lead << 8 | trail);
                // The second Big5 block would otherwise add 0xC6A1 to 0xC6FE, beyond the last code
                // indexOf accepts.
                if (page == kPageBig5 && code > 0xC67E) continue;
                const std::uint16_t u =
                    decodeOne(toUtf32, std::string{static_cast<char>(lead), static_cast<char>(trail)});
                if (u != 0) codes_.emplace(u, code);
            }
}

// Must stay above every index indexOf can return for the page, because buildNeighbourRecords sizes
// its arrays by it and does not check again. For Big5, 0xC67E gives 157 * 34 + 62 = 5400, hence
// 5401.
int NeighbourCodePage::records() const {
    switch (page_) {
        case kPageBig5:
            return 5401;
        case kPageGb:
            return 6768;
        case kPageJis:
            return kLastJisIndex + 1;
        default:
            return 7332;
    }
}

// Returns 0 for a character the page lacks; the pair loop treats that as a break in the word.
std::uint16_t NeighbourCodePage::codeOf(char32_t u) const {
    const auto it = codes_.find(u);
    return it == codes_.end() ? 0 : it->second;
}

// Record number of a code, or -1 if it has none.
int NeighbourCodePage::indexOf(std::uint16_t x) const {
    const int lead = x >> 8, trail = x & 0xFF;
    switch (page_) {
        case kPageBig5: {
            if (x < 0xA440 || x > 0xC67E || trail < 0x40 || (trail > 0x7E && trail < 0xA1) || trail > 0xFE)
                return -1;
            // A lead byte owns 63 low trails and then 94 high ones, 157 in all: 0xA440 gives 0,
            // 0xA47E gives 62 and 0xA4A1 gives 63.
            return 157 * (lead - 0xA4) + (trail < 0x7F ? trail - 0x40 : trail - 0xA1 + 63);
        }
        case kPageGb:
            if (x < 0xB0A1 || x > 0xF7FE || trail < 0xA1 || trail > 0xFE) return -1;
            return 94 * (lead - 0xB0) + (trail - 0xA1);
        case kPageJis: {
            if (lead < 0x81 || lead > 0x98 || trail < 0x40 || trail > 0xFC) return -1;
            // The 189 cells per lead count the unused 0x7F too, so no trail needs shifting: 0x889F
            // gives 189 * 7 + 95 = 1418.
            const int i = 189 * (lead - 0x81) + (trail - 0x40);
            return i <= kLastJisIndex ? i : -1;
        }
        default:
            if (trail < 0xA1 || trail > 0xFE) return -1;
            if (x >= 0xB0A1 && x <= 0xC8FE) return 94 * (lead - 0xB0) + (trail - 0xA1);
            // Continues the numbering without a gap: 0xC8FE ends the first block at 2349 and
            // 0xCAA1 starts here at 2350.
            if (x >= 0xCAA1 && x <= 0xFDFE) return 2350 + 94 * (lead - 0xCA) + (trail - 0xA1);
            return -1;
    }
}

// Decides whether a code may be listed as a neighbour, which is separate from owning a record. On
// kPageGb, codes above 0xD7F9 own records but are never listed; on kPageJis, codes past 0x9872 can
// be listed but own none.
bool NeighbourCodePage::classifierTakes(std::uint16_t x) const {
    const int trail = x & 0xFF;
    switch (page_) {
        case kPageBig5:
            return indexOf(x) >= 0;
        case kPageGb:
            return x >= 0xB0A1 && x <= 0xD7F9 && indexOf(x) >= 0;
        case kPageKsc:
            return x >= 0xB0A1 && x <= 0xC8FE && trail >= 0xA1 && trail <= 0xFE;
        default:
            break;
    }
    // The tests below compare whole codes, so a value such as 0x8900 would pass them without this
    // trail check.
    if (trail < 0x40 || trail > 0xFC || trail == 0x7F) return false;
    // 仝 々 〒, the full-size kana (katakana ヘ ベ ペ read as hiragana), JIS levels 1 and 2.
    if (x == 0x8157 || x == 0x8158 || x == 0x81A7) return true;
    if ((x >= 0x82A0 && x <= 0x82F1) || (x >= 0x8341 && x <= 0x8394))
        return !isSmallKana(x) && (x < 0x8377 || x > 0x8379);
    return (x >= 0x889F && x <= 0x9872) || (x >= 0x989F && x <= 0x9FFC) || (x >= 0xE040 && x <= 0xEAA4);
}

// Folds a character to the form classifierTakes accepts, so it has to run before codeOf; otherwise
// pairs with small kana would be lost.
char32_t NeighbourCodePage::asRead(char32_t u) const {
    if (page_ != kPageJis) return u;
    // Each small kana stands just before its full-size form.
    constexpr std::u32string_view kSmall = U"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮ";
    // For example っ U+3063 becomes つ U+3064. ヵ and ヶ do not precede their full-size forms and are
    // handled separately.
    if (kSmall.find(u) != std::u32string_view::npos) return u + 1;
    if (u == U'ヵ') return U'カ';
    if (u == U'ヶ') return U'ケ';
    if (u == U'ヘ' || u == U'ベ' || u == U'ペ') return u - (U'ヘ' - U'へ');
    return u;
}

// Adds up the weight of each adjacent pair over all words not held out, once under its first
// character and once under its second, then ranks each record.
NeighbourRecords buildNeighbourRecords(const NeighbourCodePage& page,
                                       const std::vector<WeightedWord>& words) {
    const int n = page.records();
    std::vector<std::map<std::uint16_t, double>> after(n), before(n);
    std::vector<std::uint16_t> codes;
    for (const WeightedWord& w : words) {
        if (isHeldOutWord(w)) continue;
        codes.clear();
        for (char32_t u : w.word)
            codes.push_back(page.codeOf(page.asRead(u)));
        for (size_t i = 0; i + 1 < codes.size(); ++i) {
            const std::uint16_t a = codes[i], b = codes[i + 1];
            // Unmapped characters keep their place as 0, so the characters on either side of one
            // are not joined into a false pair.
            if (a == 0 || b == 0) continue;
            // The two directions are tested separately: on kPageKsc a code from 0xCAA1 up followed
            // by one in 0xB0A1 to 0xC8FE fills only the first.
            if (const int ia = page.indexOf(a); ia >= 0 && page.classifierTakes(b)) after[ia][b] += w.weight;
            if (const int ib = page.indexOf(b); ib >= 0 && page.classifierTakes(a)) before[ib][a] += w.weight;
        }
    }
    // Heaviest pairs first, ties by code; at most the codes a classifier reads of a code set.
    auto ranked = [](const std::map<std::uint16_t, double>& pairs) {
        std::vector<std::pair<std::uint16_t, double>> v(pairs.begin(), pairs.end());
        // The map yields codes in ascending order and the stable sort preserves it among equal
        // weights, which makes the output reproducible.
        std::stable_sort(v.begin(), v.end(),
                         [](const auto& x, const auto& y) { return x.second > y.second; });
        if (v.size() > static_cast<size_t>(kNeighbourRecordCodes)) v.resize(kNeighbourRecordCodes);
        std::vector<std::uint16_t> out;
        for (const auto& [code, weight] : v)
            out.push_back(code);
        return out;
    };
    NeighbourRecords r;
    r.backward.reserve(n);
    r.forward.reserve(n);
    for (int i = 0; i < n; ++i) {
        // backward holds the codes seen after the record's character, forward those seen before
        // it.
        r.backward.push_back(ranked(after[i]));
        r.forward.push_back(ranked(before[i]));
    }
    return r;
}

// Layout: one 4-byte little-endian offset per record plus a final one, then the codes, high byte
// first. Record i runs from offset i to offset i + 1, so an empty record has two equal offsets.
// One code followed by an empty record gives offsets 12, 14, 14.
std::string encodeNeighbourList(const std::vector<std::vector<std::uint16_t>>& records) {
    std::string out(4 * (records.size() + 1), '\0');
    // Stores the current output size, so it must run before the record's codes are appended.
    auto putOffset = [&out](size_t i) {
        const auto v = static_cast<std::uint32_t>(out.size());
        for (int k = 0; k < 4; ++k)
            out[4 * i + k] = static_cast<char>(v >> (8 * k));
    };
    for (size_t i = 0; i < records.size(); ++i) {
        putOffset(i);
        for (std::uint16_t code : records[i]) {
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        }
    }
    putOffset(records.size());
    return out;
}

// Appends to summary, which must not be null, even for a list that failed to write; a failure does
// not stop the next list.
bool writeNeighbourLists(const std::string& dir, int page, const std::vector<WeightedWord>& words,
                         std::string* summary) {
    // Indexed directly by page, which must therefore be 0 to 4.
    static const char* const kSuffix[] = {"", ".big", ".gbk", ".jap", ".ksc"};
    const NeighbourCodePage codes(page);
    const NeighbourRecords records = buildNeighbourRecords(codes, words);
    bool ok = true;
    auto write = [&](const char* stem, const std::vector<std::vector<std::uint16_t>>& list) {
        const std::string name = std::string(stem) + kSuffix[page];
        size_t filled = 0;
        for (const auto& r : list)
            filled += r.empty() ? 0 : 1;
        if (!writeFile(dir + "/" + name, encodeNeighbourList(list))) ok = false;
        *summary += name + ": " + std::to_string(list.size()) + " records, " + std::to_string(filled) +
                    " with neighbours, from " + std::to_string(words.size()) + " words\n";
    };
    write("bphrase1", records.backward);
    if (page == kPageBig5 || page == kPageGb) write("fphrase1", records.forward);
    return ok;
}

}  // namespace ocrlangdata

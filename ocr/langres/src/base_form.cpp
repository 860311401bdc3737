// Base forms: the sorted word index first, then the rules of the language.
#include "langres/base_form.h"

#include <cstring>
#include <initializer_list>

#include "langres/code_pages.h"
#include "langres/language_resources.h"
#include "langres/line_recognizer_builds.h"
#include "langres/stardict_index.h"
#include "ocrcore/ocr_language.h"

namespace langres {

using namespace ocr::ids;

namespace {

// Words longer than this have no base form; the lists and rules hold at most 30 letters.
constexpr int kLongestWord = 40;

// Hiragana of the gojuon rows, 10 columns each (0: no kana).
const U16 kRowA[10] = {u'あ', u'か', u'さ', u'た', u'な', u'は', u'ま', u'や', u'ら', u'わ'};
const U16 kRowI[10] = {u'い', u'き', u'し', u'ち', u'に', u'ひ', u'み', 0, u'り', 0};
const U16 kRowU[10] = {u'う', u'く', u'す', u'つ', u'ぬ', u'ふ', u'む', u'ゆ', u'る', u'ん'};
const U16 kRowE[10] = {u'え', u'け', u'せ', u'て', u'ね', u'へ', u'め', 0, u'れ', 0};
const U16 kRowO[10] = {u'お', u'こ', u'そ', u'と', u'の', u'ほ', u'も', u'よ', u'ろ', u'を'};
const U16 kVoicedI[5] = {u'ぎ', u'じ', u'ぢ', u'び', u'ぴ'};
const U16 kVoicedE[5] = {u'げ', u'ぜ', u'で', u'べ', u'ぺ'};
const U16 kVoicedU[5] = {u'ぐ', u'ず', u'づ', u'ぶ', u'ぷ'};

int columnIn(const U16* row, int count, U16 kana) {
    for (int c = 0; c < count; ++c)
        if (row[c] && row[c] == kana) return c;
    return -1;
}

int u16len(const char16_t* s) {
    int n = 0;
    while (s[n])
        ++n;
    return n;
}

// True when `ending` first occurs in `word` at unit p and reaches its last unit.
bool endingAt(const U16* word, int n, const char16_t* ending, int p) {
    const U16* at = U16StrStr(word, reinterpret_cast<const U16*>(ending));
    return at && at - word == p && p + u16len(ending) == n;
}

void writeStem(U16* out, const U16* word, int k, std::initializer_list<U16> tail) {
    U16StrCopyN(out, word, static_cast<unsigned>(k));
    int i = k;
    for (U16 u : tail)
        out[i++] = u;
    out[i] = 0;
}

}  // namespace

int JapaneseBaseForm(int id, const U16* word, U16* out) {
    int n = U16StrLen(word);
    if (id != kOcrJapanese || n < 2 || n > 8) return -1;
    if (!IsCjkIdeograph(word[0])) return 1;
    int k = IsCjkIdeograph(word[1]) ? 2 : 1;
    if (k < n && !IsHiragana(word[k])) return k + 1;
    U16 kana = k < n ? word[k] : 0;
    int after = n - k;
    if (after >= 3 && after <= 7) {
        bool firstQualifies = (columnIn(kRowI, 10, kana) >= 0 && kana != u'に') ||
                              columnIn(kRowE, 10, kana) >= 0 || columnIn(kVoicedI, 5, kana) >= 0 ||
                              columnIn(kVoicedE, 5, kana) >= 0;
        U16 last = word[n - 1];
        bool endQualifies =
            last == u'る' || (k + 1 < n && IsCjkIdeograph(word[k + 1]) &&
                              (columnIn(kRowU, 10, last) >= 0 || columnIn(kVoicedU, 5, last) >= 0));
        U16 scratch[kLongestWord + 2];
        if (firstQualifies && endQualifies && FindPrototypeWord(3, word + k + 1, scratch, 1) == 1) {
            U16StrCopy(out, word);
            return 0;
        }
    }
    struct Group {
        std::initializer_list<const char16_t*> endings;
        const U16* row;
    };
    const char16_t* kanaU = u"う";
    const Group groups[] = {{{u"ない", u"せる", u"れる", u"される"}, kRowA},
                            {{u"ます", u"たい"}, kRowI},
                            {{u"ば", u"る"}, kRowE},
                            {{kanaU}, kRowO}};
    for (const Group& g : groups)
        for (const char16_t* e : g.endings) {
            if (!endingAt(word, n, e, k + 1)) continue;
            int c = columnIn(g.row, 10, kana);
            if (c < 0 || !kRowU[c]) continue;
            writeStem(out, word, k, {kRowU[c]});
            return 0;
        }
    const char16_t* adjectives[] = {u"かろ", u"かっ", u"けれ", u"くなる", u"くない",
                                    u"しい", u"い",   u"く",   u"な"};
    for (int i = 0; i < 9; ++i)
        if (endingAt(word, n, adjectives[i], k)) {
            writeStem(out, word, k, {i < 8 ? U16(u'い') : U16(u'な')});
            return 0;
        }
    if (endingAt(word, n, u"る", k) || endingAt(word, n, u"る", k + 1)) {
        U16StrCopy(out, word);
        return 0;
    }
    for (const char16_t* e : {u"である", u"だった", u"ではない", u"でした", u"です", u"たち"})
        if (endingAt(word, n, e, k)) {
            U16StrCopy(out, word);
            return 0;
        }
    for (const char16_t* e :
         {u"ます", u"たい", u"ない", u"させる", u"られる", u"させられる", u"れば", u"られる", u"ろ", u"て"}) {
        if (endingAt(word, n, e, k)) {
            writeStem(out, word, k, {U16(u'る')});
            return 0;
        }
        if (endingAt(word, n, e, k + 1)) {
            writeStem(out, word, k, {kana, U16(u'る')});
            return 0;
        }
    }
    return 2;
}

int KoreanStripGrammarAffix(int id, const U16* word, U16* out) {
    int n = U16StrLen(word);
    if (id != kOcrKorean || n < 3 || n > 29) return -1;
    int m = n == 3 ? 1 : n == 4 ? 2 : 3;
    U16 part[32];
    for (int k = 1; k <= m; ++k) {
        U16StrCopyN(part, word, static_cast<unsigned>(k));
        part[k] = 0;
        if (GrammarWordLookup(part) == 0 && PhraseLookup(word + k) == 0) {
            U16StrCopy(out, word + k);
            return 0;
        }
        if (GrammarWordLookup(word + n - k) == 0) {
            U16StrCopyN(part, word, static_cast<unsigned>(n - k));
            part[n - k] = 0;
            if (PhraseLookup(part) == 0) {
                U16StrCopy(out, part);
                return 0;
            }
        }
    }
    return -1;
}

int KoreanCheckCompound(int id, const U16* word, U16* out) {
    int n = U16StrLen(word);
    if (id != kOcrKorean || n < 4 || n > 19) return -1;
    U16 stem[20], a[20], b[20];
    for (int j = 2; j <= 5 && n - j >= 2; ++j) {
        int s = n - j;
        if (RootWordLookupWide(word + s) != 0) continue;
        U16StrCopyN(stem, word, static_cast<unsigned>(s));
        stem[s] = 0;
        bool whole = PhraseLookup(stem) == 0;
        for (int t = 2; !whole && s >= 4 && t <= s - 2; ++t) {
            U16StrCopyN(a, stem, static_cast<unsigned>(t));
            a[t] = 0;
            U16StrCopy(b, stem + t);
            whole = PhraseLookup(a) == 0 && PhraseLookup(b) == 0;
        }
        if (whole) {
            U16StrCopy(out, word);
            return 0;
        }
    }
    return -1;
}

int FindPrototypeWord(std::uint32_t modeMask, const U16* word, U16* out, std::uint16_t indexOnly) {
    if (starDictIndex().mapped()) {
        StarDictIndexEntry entry;
        if (StarDictLookup(word, &entry) == 0) {
            U16StrCopy(out, word);
            return 1;
        }
        if (indexOnly) return 0;
    }
    int id = static_cast<int>(modeMask & kModeLanguageBits);
    int n = U16StrLen(word);
    if (IsCjkLanguage(id)) {
        if (PhraseLookup(word) == 0) {
            U16StrCopy(out, word);
            return 1;
        }
        if (id == kOcrJapanese) return JapaneseBaseForm(kOcrJapanese, word, out) == 0 ? 1 : 0;
        if (id == kOcrKorean)
            return KoreanStripGrammarAffix(kOcrKorean, word, out) == 0 ||
                   KoreanCheckCompound(kOcrKorean, word, out) == 0;
        return 0;
    }
    const LineRecognizerBuilds& builds = lineRecognizerBuilds();
    if (IsUnicodeCodedLanguage(id)) {
        const int r = id == kOcrArabic       ? builds.lookupLexiconWordWideArabic(word)
                      : id == kOcrVietnamese ? builds.lookupLexiconWordWideViet(word)
                                             : builds.lookupLexiconWordWideThai(word);
        if (r == -2) return -1;
        if (r == 0) {
            U16StrCopy(out, word);
            return 1;
        }
        if (id != kOcrArabic || n > kLongestWord) return 0;
        U16 copy[kLongestWord + 2];
        U16StrCopy(copy, word);
        return builds.findArabicPrototypeWord(28, copy, out) > 0 ? 1 : 0;
    }
    // A word too long for any list, or with a letter outside the code page, has no base form.
    bool listed = languageResources().dictionary.mapped();
    if (n > kLongestWord) return listed ? 0 : -1;
    char text[kLongestWord + 1], base[128];
    for (int i = 0; i < n; ++i) {
        U16 b = UnicodeToEngineCode(word[i], id);
        if (b == 0 || b > 0xFF) return listed ? 0 : -1;
        text[i] = static_cast<char>(b);
    }
    text[n] = 0;
    int r = IsDictionaryWord(id, text, 65535);
    if (r == -2) return -1;
    if (r == 0)
        std::memcpy(base, text, static_cast<size_t>(n) + 1);
    else if (InflectionBaseForm(id, text, base) != 0 && CompoundBaseForm(id, text, base) != 0)
        return 0;
    int i = 0;
    for (; base[i]; ++i)
        out[i] = EngineCodeToUnicode(static_cast<std::uint8_t>(base[i]), id, 0);
    out[i] = 0;
    return 1;
}

int OcrPrototypeWord(std::uint32_t modeMask, const U16* word, U16* output) {
    if (!OcrLoadLanguage(modeMask)) return -2;
    int r = FindPrototypeWord(modeMask, word, output, 0);
    OcrUnloadLanguage();
    return r;
}

}  // namespace langres

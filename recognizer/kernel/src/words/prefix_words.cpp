// Words from a beginning: completion lists the dictionary and user-dictionary words that start with a
// prefix, ranked by their attribute bytes; correction replaces letters by their keyboard neighbours, once
// and (while too few were found) twice, and offers the variants that are words and the completions of
// those that are not, with fixed penalties for the more distant guesses.
#include <cctype>
#include <cstring>
#include <new>

#include "dictionary_search.h"
#include "prefix_words.h"
#include "user_dictionary.h"
#include "word_bridge.h"

HWR_NAMESPACE_BEGIN
namespace {

constexpr int kMinWord = 2;
constexpr int kMaxWord = 25;

bool is_upper(int c) {
    return c >= 'A' && c <= 'Z';
}
bool is_lower(int c) {
    return c >= 'a' && c <= 'z';
}
char upper(char c) {
    return is_lower(c) ? static_cast<char>(c - ('a' - 'A')) : c;
}
char lower(char c) {
    return is_upper(c) ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Low bytes of a zero-terminated 16-bit word; its length, or kMaxWord + 1 when it is longer than 25.
int word_bytes(const uint16_t* word, char out[kMaxWord + 1]) {
    int n = 0;
    if (word == nullptr) return 0;
    for (; word[n] != 0; ++n) {
        if (n >= kMaxWord) return kMaxWord + 1;
        out[n] = static_cast<char>(word[n] & 0xFF);
    }
    out[n] = 0;
    return n;
}

// Inserts into the list kept by attribute byte: after every record of an equal or smaller byte.
void offer(PrefixCandidate* list, int& count, int max, uint16_t attr, const uint8_t* letters, int length,
           bool allUpper, bool firstUpper) {
    int place = count;
    while (place > 0 && list[place - 1].attribute > attr)
        --place;
    if (place >= max) return;
    const int last = std::min(count, max - 1);
    for (int i = last; i > place; --i)
        list[i] = list[i - 1];
    PrefixCandidate& r = list[place];
    r = PrefixCandidate{};
    r.attribute = attr;
    r.length = static_cast<int16_t>(length);
    for (int i = 0; i < length; ++i) {
        char c = static_cast<char>(letters[i]);
        if (allUpper || (firstUpper && i == 0)) c = upper(c);
        r.letters[i] = c;
    }
    if (count < max) ++count;
}

// Writes the records as (length, letters) groups and the final 0; returns the values written.
int write_groups(const PrefixCandidate* list, int count, uint16_t* out) {
    int w = 0;
    for (int i = 0; i < count; ++i) {
        out[w++] = static_cast<uint16_t>(list[i].length);
        for (int k = 0; k < list[i].length; ++k)
            out[w++] = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(list[i].letters[k])));
    }
    out[w] = 0;
    return w;
}

// The user table to search beside "DictEng": only a sound dictionary that holds words.
const uint8_t* user_table(uint8_t* userDict) {
    return userDict != nullptr && VerifyUserDict(userDict) ? userDict + 12 : nullptr;
}

uint8_t* user_dict_of(HWRData* handle) {
#if HWR_IS_ENGLISH
    if (GetUserDictMode(handle) == 0) return nullptr;
#endif
    return GetUserDictPointer(handle);
}

}  // namespace

// clang-format off
const char KeyAry[26][9] = {
    "qweszx", "fghvn", "sdfxv", "ertsfxcv", "wrasd", "rtydgcvb", "tyufhvbn", "yuigjbnm", "uohjk",
    "uiohknm", "iopjlm", "opk", "hjkn", "ghjbm", "ipjkl", "okl", "wa", "etsdf", "weradzxc", "rydfg",
    "yighj", "dfgcb", "qeas", "asdzc", "tufgh", "asx",
};
// clang-format on

int16_t GetPrefixStringA1(const uint8_t* mainDict, uint8_t* userDict, const char* prefix,
                          PrefixCandidate* records, int16_t max) {
    if (mainDict == nullptr || prefix == nullptr || max <= 0) return 0;
    const int n = static_cast<int>(strnlen(prefix, kMaxWord + 1));
    if (n < 1 || n > kMaxWord) return 0;
    const bool capital = is_upper(static_cast<unsigned char>(prefix[0]));
    bool anyLower = false;
    for (int i = 0; i < n; ++i)
        anyLower = anyLower || is_lower(static_cast<unsigned char>(prefix[i]));
    const bool allUpper = !anyLower, firstUpper = anyLower && capital;
    const uint8_t* tables[2] = {mainDict, user_table(userDict)};

    auto begins = [&](const uint8_t* word) {
        for (int i = 0; i < n; ++i)
            if (lower(static_cast<char>(word[i])) != lower(prefix[i])) return false;
        return true;
    };
    auto compare = [&](const uint8_t* word) {
        for (int i = 0; i < n; ++i) {
            const unsigned char a = static_cast<unsigned char>(lower(prefix[i]));
            const unsigned char b = static_cast<unsigned char>(lower(static_cast<char>(word[i])));
            if (a != b) return a < b ? -1 : 1;
        }
        return 0;
    };

    int count = 0;
    for (int L = n + 1; L <= kMaxWord; ++L) {
        for (int d = 0; d < 2; ++d) {
            if (tables[d] == nullptr) continue;
            DictSection s;
            if (!OpenDictSection(tables[d], L, d == 0, s) || s.count == 0) continue;
            int32_t lo = 0, hi = s.count - 1, hit = -1;
            while (lo <= hi) {
                const int32_t mid = lo + (hi - lo) / 2;
                const int c = compare(s.words + static_cast<int64_t>(mid) * L);
                if (c == 0) {
                    hit = mid;
                    break;
                }
                if (c > 0)
                    lo = mid + 1;
                else
                    hi = mid - 1;
            }
            if (hit < 0) continue;
            while (hit > 0 && begins(s.words + static_cast<int64_t>(hit - 1) * L))
                --hit;
            for (int32_t i = hit; i < s.count; ++i) {
                const uint8_t* word = s.words + static_cast<int64_t>(i) * L;
                if (!begins(word) || word[L - 1] == '\'') break;
                offer(records, count, max, s.attributes ? s.attributes[i] : 0, word, L, allUpper, firstUpper);
            }
        }
    }
    return static_cast<int16_t>(count);
}

int16_t GetPrefixStringB(const uint8_t* mainDict, uint8_t* userDict, const uint16_t* prefix, uint16_t* out,
                         int16_t max) {
    if (out == nullptr) return 0;
    out[0] = 0;
    char bytes[kMaxWord + 1];
    const int n = word_bytes(prefix, bytes);
    if (n < kMinWord || n > kMaxWord || max <= 0 || mainDict == nullptr) return 0;
    PrefixCandidate* records = new (std::nothrow) PrefixCandidate[static_cast<size_t>(max)]();
    if (records == nullptr) return 0;
    const int16_t count = GetPrefixStringA1(mainDict, userDict, bytes, records, max);
    write_groups(records, count, out);
    delete[] records;
    return count;
}

int16_t GetPrefixStringA(HWRData* handle, const uint16_t* prefix, uint16_t* out, int16_t max) {
    return GetPrefixStringB(MainDictionary(handle), user_dict_of(handle), prefix, out, max);
}

int16_t InsertStr(PrefixCandidate* list, int capacity, int16_t* count, const uint16_t* input, int inputLength,
                  const char* letters, int length, int16_t score) {
    const int16_t before = *count;
    int place = before;
    while (place > 0 && list[place - 1].attribute_score() > score)
        --place;
    if (place >= capacity) return before;
    for (int i = std::min<int>(before, capacity - 1); i > place; --i)
        list[i] = list[i - 1];
    PrefixCandidate& r = list[place];
    r = PrefixCandidate{};
    r.attribute = static_cast<uint16_t>(score);
    r.length = static_cast<int16_t>(length);
    const bool lastUpper = inputLength > 0 && is_upper(input[inputLength - 1]);
    for (int i = 0; i < length; ++i) {
        char c = letters[i];
        if (i < inputLength ? is_upper(input[i]) : lastUpper) c = upper(c);
        r.letters[i] = c;
    }
    if (before < capacity) *count = static_cast<int16_t>(before + 1);
    return before;
}

int16_t GetCorrectPrefixStringB(const uint8_t* mainDict, uint8_t* userDict, const uint16_t* word,
                                uint16_t* out, int16_t max, int16_t completionMax) {
    if (out == nullptr) return 0;
    out[0] = 0;
    if (word == nullptr) return 0;
    int n = 0;
    while (word[n] != 0 && n < 0x7FFF)
        ++n;
#if !HWR_IS_ENGLISH
    if (mainDict == nullptr) return 0;
#endif
    int w = 0;
    out[w++] = static_cast<uint16_t>(n);
    for (int i = 0; i < n; ++i)
        out[w++] = word[i];
    out[w] = 0;
    if (n < kMinWord || n > kMaxWord || mainDict == nullptr) return 1;
    char copy[kMaxWord + 1];
    for (int i = 0; i < n; ++i) {
        const int c = word[i] & 0xFF;
        copy[i] = lower(static_cast<char>(c));
        if (!is_lower(static_cast<unsigned char>(copy[i]))) return 1;
    }
    copy[n] = 0;
    max = std::max<int16_t>(max, 0);
    completionMax = std::max<int16_t>(completionMax, 0);

    const size_t records = static_cast<size_t>(max) + 3 * static_cast<size_t>(completionMax);
    PrefixCandidate* all = new (std::nothrow) PrefixCandidate[records == 0 ? 1 : records]();
    if (all == nullptr) return 1;
    PrefixCandidate* corrections = all;
    PrefixCandidate* completions = all + max + completionMax;
    PrefixCandidate* work = completions + completionMax;
    int16_t corrected = 0, completed = 0;

    auto is_word = [&](const char* s, uint8_t* attr) {
        *attr = 0;
        return SearchWord(mainDict, s, 0xFFFF, mainDict, attr) == 0 ||
               SearchBaseForm(mainDict, mainDict, s, attr) == 0;
    };
    auto add_completions = [&](const char* s, int extra) {
        if (completionMax <= 0) return;
        const int16_t got = GetPrefixStringA1(mainDict, userDict, s, work, completionMax);
        for (int i = 0; i < got; ++i)
            InsertStr(completions, completionMax, &completed, word, n, work[i].letters, work[i].length,
                      static_cast<int16_t>(work[i].attribute + extra));
    };
    auto try_variant = [&](const char* s, int wordPenalty, int completionPenalty) {
        uint8_t attr = 0;
        if (is_word(s, &attr))
            InsertStr(corrections, max, &corrected, word, n, s, n, static_cast<int16_t>(attr + wordPenalty));
        else
            add_completions(s, completionPenalty);
    };

    if (max > 0) {
        char v[kMaxWord + 1];
        std::memcpy(v, copy, sizeof v);
        for (int j = 0; j < n; ++j) {
            for (const char* k = KeyAry[copy[j] - 'a']; *k; ++k) {
                v[j] = *k;
                try_variant(v, 0, 20);
            }
            v[j] = copy[j];
        }
        if (corrected < max && n >= 3) {
            for (int p = 0; p < n; ++p)
                for (const char* x = KeyAry[copy[p] - 'a']; *x; ++x) {
                    v[p] = *x;
                    for (int q = p + 1; q < n; ++q) {
                        for (const char* y = KeyAry[copy[q] - 'a']; *y; ++y) {
                            v[q] = *y;
                            try_variant(v, 30, 30);
                        }
                        v[q] = copy[q];
                    }
                    v[p] = copy[p];
                }
        }
    }
    if (completionMax > 0) {
        add_completions(copy, 0);
        for (int i = 0; i < corrected; ++i) {
            char s[kMaxWord + 2];
            std::memcpy(s, corrections[i].letters, static_cast<size_t>(corrections[i].length));
            s[corrections[i].length] = 0;
            for (int k = 0; s[k]; ++k)
                s[k] = lower(s[k]);
            add_completions(s, 0);
        }
    }
    const int capacity = max + completionMax;
    for (int i = 0; i < completed; ++i)
        InsertStr(corrections, capacity, &corrected, word, n, completions[i].letters, completions[i].length,
                  completions[i].attribute_score());
    write_groups(corrections, corrected, out + w);
    delete[] all;
    return static_cast<int16_t>(1 + corrected);
}

int16_t GetCorrectPrefixStringA(HWRData* handle, const uint16_t* word, uint16_t* out, int16_t max,
                                int16_t limit) {
    return GetCorrectPrefixStringB(MainDictionary(handle), user_dict_of(handle), word, out, max, limit);
}

HWR_NAMESPACE_END

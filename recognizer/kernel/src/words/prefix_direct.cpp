// The alternative form of prefix completion, which writes its words straight into a word's work string:
// per length, the "DictEng" words that begin with the prefix in dictionary order with the user
// dictionary's words of that length merged among them alphabetically, as (length, letters) groups.
#include <cstring>

#include "dictionary_search.h"
#include "prefix_words.h"
#include "user_dictionary.h"
#include "word_bridge.h"

HWR_NAMESPACE_BEGIN
namespace {

constexpr int kDirectMinPrefix = 2;
constexpr int kDirectMaxLetters = 25;

char lower_letter(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Case-blind order of the first n letters of two words.
int compare_letters(const char* a, const uint8_t* b, int n) {
    for (int i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(lower_letter(a[i]));
        const auto y = static_cast<unsigned char>(lower_letter(static_cast<char>(b[i])));
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// The words of one length that begin with the prefix: [first, end) of the section.
struct PrefixRun {
    const uint8_t* words = nullptr;
    int32_t first = 0, end = 0;
};

PrefixRun prefix_run(const uint8_t* table, int length, const char* prefix, int n) {
    PrefixRun run;
    DictSection s;
    if (table == nullptr || !OpenDictSection(table, length, false, s) || s.count == 0) return run;
    int32_t lo = 0, hi = s.count;  // the first word not before the prefix
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (compare_letters(prefix, s.words + static_cast<int64_t>(mid) * length, n) > 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    run.words = s.words;
    run.first = run.end = lo;
    while (run.end < s.count &&
           compare_letters(prefix, s.words + static_cast<int64_t>(run.end) * length, n) == 0)
        ++run.end;
    return run;
}

int16_t prefix_direct(WordSegParam& param, const char* prefix, int16_t max) {
    uint16_t* out = param.workString;
    out[0] = 0;
    const int n = prefix != nullptr ? static_cast<int>(strnlen(prefix, kDirectMaxLetters + 1)) : 0;
    const uint8_t* mainDict = MainDictionary(param.handle);
    if (n < kDirectMinPrefix || n > kDirectMaxLetters || max <= 0 || mainDict == nullptr) return 0;
    bool anyLower = false;
    for (int i = 0; i < n; ++i)
        anyLower = anyLower || (prefix[i] >= 'a' && prefix[i] <= 'z');
    const bool allUpper = !anyLower, firstUpper = anyLower && prefix[0] >= 'A' && prefix[0] <= 'Z';
    uint8_t* userDict = GetUserDictPointer(param.handle);
#if HWR_IS_ENGLISH
    if (GetUserDictMode(param.handle) == 0) userDict = nullptr;
#endif
    const uint8_t* userTable = userDict != nullptr && VerifyUserDict(userDict) ? userDict + 12 : nullptr;
    int written = 0, words = 0;
    for (int L = n + 1; L <= kDirectMaxLetters && words < max; ++L) {
        PrefixRun main = prefix_run(mainDict, L, prefix, n), user = prefix_run(userTable, L, prefix, n);
        while (words < max && (main.first < main.end || user.first < user.end)) {
            const uint8_t* a =
                main.first < main.end ? main.words + static_cast<int64_t>(main.first) * L : nullptr;
            const uint8_t* b =
                user.first < user.end ? user.words + static_cast<int64_t>(user.first) * L : nullptr;
            const bool fromUser =
                a == nullptr || (b != nullptr && compare_letters(reinterpret_cast<const char*>(b), a, L) < 0);
            const uint8_t* word = fromUser ? b : a;
            ++(fromUser ? user.first : main.first);
            if (written + L + 2 > kWorkStringWords) return static_cast<int16_t>(written);
            out[written++] = static_cast<uint16_t>(L);
            for (int i = 0; i < L; ++i) {
                char c = static_cast<char>(word[i]);
                if ((allUpper || (firstUpper && i == 0)) && c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - ('a' - 'A'));
                out[written++] = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(c)));
            }
            out[written] = 0;
            ++words;
        }
    }
    return static_cast<int16_t>(written);
}

}  // namespace

#if HWR_IS_ENGLISH
int16_t GetPrefixString_eng(WordSegParam* param, const char* prefix, int16_t max) {
    return prefix_direct(*param, prefix, max);
}
#else
int16_t GetPrefixStringC(WordSegParam* param, const char* prefix, int16_t max) {
    return prefix_direct(*param, prefix, max);
}
#endif

HWR_NAMESPACE_END

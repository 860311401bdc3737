// The frame every inflection rule set of the Western European build shares: the word as written and its
// lower-case copy in fixed buffers, ending tests on the copy, and candidates made of a stem and an added
// text, each looked up at once.
#pragma once

#include <cstdint>
#include <cstring>

#include "alphaline_we/we_words.h"

namespace alphaline::we::rules {

inline constexpr int kBufferBytes = 128;
inline constexpr int kShortestRuleWord = 2;
inline constexpr int kLongestRuleWord = 40;

class RuleWord {
  public:
    // Active when `language` is the set's `own` id and the word has `shortest`..40 characters.
    RuleWord(const WesternWordLists& lists, std::uint16_t language, std::uint16_t own, const char* word,
             int shortest = kShortestRuleWord)
        : lists_(lists) {
        const std::size_t n = std::strlen(word);
        if (language != own || n < static_cast<std::size_t>(shortest) || n > kLongestRuleWord) return;
        length_ = static_cast<int>(n);
        std::memcpy(written_, word, n + 1);
        for (std::size_t i = 0; i <= n; ++i)
            lower_[i] = static_cast<char>(FoldCase1252(static_cast<std::uint8_t>(word[i])));
    }

    bool active() const { return length_ > 0; }
    int length() const { return length_; }
    const char* written() const { return written_; }
    const char* lower() const { return lower_; }
    std::uint8_t lowerAt(int i) const { return static_cast<std::uint8_t>(lower_[i]); }

    // The lower-case copy ends in `ending` and is at least `minimum` characters long.
    bool endsWith(const char* ending, int minimum = 0) const {
        const int k = static_cast<int>(std::strlen(ending));
        return length_ >= minimum && length_ >= k && std::memcmp(lower_ + length_ - k, ending, k) == 0;
    }
    // The lower-case copy ends in one of `endings` (null-terminated) with a stem of at least one letter.
    bool endsWithAny(const char* const* endings) const {
        for (; *endings; ++endings)
            if (length_ > static_cast<int>(std::strlen(*endings)) && endsWith(*endings)) return true;
        return false;
    }

    // Looks up the first `stemLength` characters of `source` followed by `added`; true when listed.
    bool tryStem(const char* source, int stemLength, const char* added) const {
        if (stemLength < 0 || stemLength > length_) return false;
        char candidate[kBufferBytes];
        std::memcpy(candidate, source, static_cast<std::size_t>(stemLength));
        std::strcpy(candidate + stemLength, added);
        return LookupLexiconWord(lists_, candidate) == 0;
    }
    bool tryWritten(int stemLength, const char* added = "") const {
        return tryStem(written_, stemLength, added);
    }
    bool tryLower(int stemLength, const char* added = "") const { return tryStem(lower_, stemLength, added); }
    // Looks up a text of the caller's.
    bool tryText(const char* text) const { return LookupLexiconWord(lists_, text) == 0; }

  private:
    const WesternWordLists& lists_;
    int length_ = 0;
    char written_[kBufferBytes] = {};
    char lower_[kBufferBytes] = {};
};

inline std::int16_t result(bool found) {
    return found ? 0 : -1;
}

// One verb group of the French, Spanish and Italian sets: its endings, shortest first (the order in which
// stems are collected), and the texts added to each stem in turn ("" for the bare stem). Both lists end
// with a null entry.
struct VerbGroup {
    const char* const* endings;
    const char* const* added;
};

// The groups in order: for each ending the word carries (with a stem of one letter at least), the stem
// as written followed by each added text; true at the first listed candidate.
inline bool tryVerbGroups(const RuleWord& w, const VerbGroup* groups, int count) {
    for (int g = 0; g < count; ++g) {
        for (const char* const* e = groups[g].endings; *e; ++e) {
            const int k = static_cast<int>(std::strlen(*e));
            if (w.length() <= k || !w.endsWith(*e)) continue;
            for (const char* const* a = groups[g].added; *a; ++a)
                if (w.tryWritten(w.length() - k, *a)) return true;
        }
    }
    return false;
}

}  // namespace alphaline::we::rules

// Run-together words of the Vietnamese line, on records that hold codes: two listed words joined by a
// punctuation mark, a small letter followed by a capital, and an unlisted word that splits into listed
// parts get a space entry between them.
#include <string>
#include <vector>

#include "alphaline/components.h"
#include "alphaline_vietnamese/viet_build.h"
#include "alphaline_vietnamese/viet_post_correction.h"

namespace alphaline::vietnamese {

namespace {

constexpr std::size_t kCollectedCodes = 61;
constexpr std::size_t kFollowingCodes = 10;

std::uint16_t recordCode(const ComponentRecord* r) {
    return r->space || r->candidateCount == 0 ? 32 : r->candidates[0];
}

bool listed(const std::u16string& w) {
    if (w.size() > static_cast<std::size_t>(kLongestWord)) return false;
    std::vector<std::uint16_t> units(w.begin(), w.end());
    units.push_back(0);
    return LookupLexiconWordWide(units.data()) == 0;
}

// A space entry over the columns from `left` to `right` with the rows and label of `like`.
ComponentRecord* addSpace(ComponentPool* pool, ComponentRecord* after, int left, int right,
                          const ComponentRecord* like) {
    const Box box{static_cast<std::int16_t>(left), like->yMax, static_cast<std::int16_t>(right), like->yMin};
    ComponentRecord* s = AddComponent(pool, after->parent, after, after->next, box);
    if (!s) return nullptr;
    s->space = 1;
    s->label = like->label;
    s->candidateCount = 0;
    return s;
}

enum class Mark : std::uint8_t { kNone, kCase, kWordList };

// Step 2: where the word splits, the first rule that marks anything winning.
std::vector<Mark> splitMarks(const std::u16string& w) {
    const std::size_t n = w.size();
    std::vector<Mark> marks(n, Mark::kNone);
    bool any = false;
    for (std::size_t i = 1; i < n; ++i)
        if (LetterCaseOfCode(w[i - 1]) == 1 && LetterCaseOfCode(w[i]) == 2)
            marks[i] = Mark::kCase, any = true;
    if (any || listed(w)) return marks;
    if (n >= 4)
        for (std::size_t j = 2; j + 2 <= n; ++j)
            if (listed(w.substr(0, j)) && listed(w.substr(j))) marks[j] = Mark::kWordList, any = true;
    if (any) return marks;
    const char16_t c = w.empty() ? 0 : w[0];
    if ((c == 0x1EDE || c == 0x1EDF || c == 0xDD || c == 0xFD) && listed(w.substr(1)))
        marks[1] = Mark::kWordList;
    return marks;
}

// Step 3: a space entry at each marked gap wide enough for its kind of split.
bool splitWord(ComponentPool* pool, ComponentRecord* first, const std::u16string& w, int G) {
    const std::vector<Mark> marks = splitMarks(w);
    ComponentRecord* r = first;
    for (std::size_t i = 0; i < w.size() && r; ++i, r = r->next) {
        if (marks[i] == Mark::kNone || !r->previous) continue;
        const int g = r->xMin - r->previous->xMax;
        const bool wide = marks[i] == Mark::kWordList ? 3 * g > 2 * G : 50 * g >= 40 * G + 25;
        if (wide && !addSpace(pool, r->previous, r->previous->xMax + 1, r->xMin - 1, r)) return false;
    }
    return true;
}

}  // namespace

bool SplitRunTogetherWords(ComponentRecord* group, ComponentPool* pool, bool, std::uint16_t, int G) {
    std::u16string word;
    ComponentRecord* first = nullptr;
    for (ComponentRecord* r = group->firstChild; r; r = r->next) {
        const std::uint16_t code = recordCode(r);
        if (!IsWordSeparatorCode(code)) {
            if (word.size() < kCollectedCodes) {
                if (word.empty()) first = r;
                word += static_cast<char16_t>(code);
            }
            if (r->next) continue;
            return splitWord(pool, first, word, G);
        }
        ComponentRecord* N = r->next;
        if (code != '-' && N && LetterCaseOfCode(recordCode(N)) > 0 && !r->space && !word.empty() &&
            listed(word)) {
            // A punctuation mark between two listed words stands where a space was.
            std::u16string following;
            const ComponentRecord* f = N;
            for (; f && !IsWordSeparatorCode(recordCode(f)) && following.size() < kFollowingCodes;
                 f = f->next)
                following += static_cast<char16_t>(recordCode(f));
            const ComponentRecord* P = r->previous;
            if (following.size() >= 2 && listed(following) && r->xMax < N->xMin && P && r->xMin > P->xMax) {
                if (code == '\'' || code == '`') {
                    r->space = 1;
                    r->candidateCount = 0;
                } else if (!addSpace(pool, r, r->xMax + 1, N->xMin - 1, r)) {
                    return false;
                } else {
                    r = r->next;  // past the new space entry
                }
            }
        } else if (!word.empty() && !splitWord(pool, first, word, G)) {
            return false;
        }
        word.clear();
        first = nullptr;
    }
    return true;
}

}  // namespace alphaline::vietnamese

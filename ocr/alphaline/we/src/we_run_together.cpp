// The Western European split of run-together words on character codes: an unlisted word gets space
// records where it reads as two or more listed words.
#include <cstring>
#include <string>
#include <vector>

#include "alphaline_we/we_post_correction.h"
#include "alphaline_we/we_words.h"
#include "we_word_cutting.h"

namespace alphaline::we {

using namespace cutting;

namespace {

constexpr int kLongestPart = 39;
constexpr int kLongestPiece = 40;
constexpr int kMostCuts = 10;
constexpr int kDanishAfGap = 1;  // columns between a leading af and the rest

enum class WordEnd { kOrdinary, kHyphen, kLineEnd };

struct RunWord {
    std::vector<ComponentRecord*> glyphs;
    std::string text;
    WordEnd end = WordEnd::kOrdinary;
    int index = 0;  // words counted from the line's start, every end closing one
};

std::vector<RunWord> wordsOf(ComponentRecord* group, std::uint16_t s) {
    std::vector<RunWord> words;
    RunWord current;
    int index = 0;
    for (ComponentRecord* r = group->firstChild; r; r = r->next) {
        const std::uint16_t c = charOf(r);
        std::uint16_t p, n;
        neighboursOf(r, &p, &n);
        const bool breaks = IsWordBreakChar(s, p, c, n) == 1;
        if (!breaks && static_cast<int>(current.text.size()) < kWordLimit) {
            current.glyphs.push_back(r);
            current.text += static_cast<char>(c);
        }
        if (!breaks && r->next) continue;
        current.end = breaks ? (c == '-' ? WordEnd::kHyphen : WordEnd::kOrdinary) : WordEnd::kLineEnd;
        current.index = index++;
        words.push_back(current);
        current = RunWord{};
    }
    return words;
}

class Splitter {
  public:
    Splitter(ComponentPool* pool, std::uint8_t italic, std::uint16_t s, std::uint16_t threshold)
        : pool_(pool), italic_(italic), s_(s), threshold_(threshold) {}

    // False when a space record could not be inserted (the pass ends).
    bool examine(const RunWord& w) {
        const int n = static_cast<int>(w.text.size());
        if (n < 3) return true;
        if (n <= 30 && accepted(w.text)) return compoundGap(w);
        int at = 0;
        if (oneLetterWord(w, &at)) return split(w, at);
        std::vector<int> gaps(static_cast<std::size_t>(n - 1));
        for (int i = 1; i < n; ++i) {
            int g = w.glyphs[i]->xMin - w.glyphs[i - 1]->xMax;
            if (g < 0) g = 0;
            const char prev = w.text[i - 1];
            if (s_ == 2 && w.text[i] == '\'' && std::strchr("djln", prev) && prev) g = g > 0 ? g / 2 : 0;
            gaps[i - 1] = g;
        }
        int widest = 0, j = 0, sum = 0;
        for (int i = 0; i < n - 1; ++i) {
            sum += gaps[i];
            if (gaps[i] > widest) widest = gaps[i], j = i;
        }
        const int average = sum / (n - 1);
        bool particle = false;
        at = gapSplit(w, gaps, widest, j, average, &particle);
        if (at > 0 && !refused(w, at, widest, particle)) return split(w, at);
        if (n < 13 || accepted(w.text)) return true;
        return cutLongWord(w, gaps, average);
    }

  private:
    // A word read only as a Danish, Norwegian or Dutch compound is still parted at its widest gap when that
    // gap is a word gap at least and both sides are accepted (ikke forbundet read ikkeforbundet).
    bool compoundGap(const RunWord& w) {
        if (CheckWesternWord(BuildWordLists(), s_, w.text.c_str()) == 1) return true;
        const int n = static_cast<int>(w.text.size());
        int widest = 0, j = 0;
        for (int i = 1; i < n; ++i) {
            const int g = w.glyphs[i]->xMin - w.glyphs[i - 1]->xMax;
            if (g > widest) widest = g, j = i - 1;
        }
        if (widest < 2 || widest < threshold_) return true;
        if (!accepted(w.text.substr(0, j + 1)) || !accepted(w.text.substr(j + 1))) return true;
        return split(w, j + 1);
    }
    // A word the check accepts, or a Danish, Norwegian or Dutch compound (filstatusinformation was cut
    // into "fil status information").
    bool accepted(const std::string& t) const {
        const WesternWordLists& lists = BuildWordLists();
        return CheckWesternWord(lists, s_, t.c_str()) == 1 ||
               SplitRunTogetherCompound(lists, s_, t.c_str()) == 0;
    }
    bool acceptedPart(const std::string& t) const {
        if (s_ == 5 && (t == "i" || t == "e" || t == "a" || t == "o" || t == "A" || t == "\xE8")) return true;
        return accepted(t);
    }
    bool split(const RunWord& w, int at) {
        ComponentRecord* right = w.glyphs[at];
        const ComponentRecord* left = right->previous;
        std::int16_t x0 = static_cast<std::int16_t>(right->xMin - 1);
        if (left && left->xMax + 1 < x0) x0 = static_cast<std::int16_t>(left->xMax + 1);
        return insertSpaceBefore(pool_, right, x0);
    }

    // The Danish preposition af run into the next word (af plugin read afplugin): the rest is accepted and
    // stands apart from the f (the f's hook often touches the next letter within a word).
    bool danishAf(const RunWord& w) const {
        const std::string& t = w.text;
        if (t.size() < 4 || (t[0] != 'a' && t[0] != 'A') || t[1] != 'f') return false;
        const int gap = w.glyphs[2]->xMin - w.glyphs[1]->xMax;
        return (italic_ || gap >= kDanishAfGap) && accepted(t.substr(2));
    }

    // The language's leading one-letter word (the Danish and Norwegian i, also the Danish af; or the
    // Norwegian trailing i): the split position, or 0.
    bool oneLetterWord(const RunWord& w, int* at) const {
        const int n = static_cast<int>(w.text.size());
        const auto first = static_cast<std::uint8_t>(w.text[0]);
        const bool notHyphen = w.end != WordEnd::kHyphen;
        bool leading = false;
        switch (s_) {
            case 2:
                leading = first == 0xE0;
                break;
            case 6:
                leading = first == 'y';
                break;
            case 5:
                leading = first == 0xE8 || first == 'e' || first == 'i';
                break;
            case 9:
                leading = first == 'i' && notHyphen && n >= 4;
                break;
            case 10:
                if (danishAf(w)) {
                    *at = 2;
                    return true;
                }
                leading = first == 'i' && notHyphen && n >= 4;
                break;
            default:
                return false;
        }
        const int gap = w.glyphs[1]->xMin - w.glyphs[0]->xMax;
        if (leading && (italic_ || gap >= 2) && accepted(w.text.substr(1))) {
            *at = 1;
            return true;
        }
        if (s_ == 9 && w.text.back() == 'i' && notHyphen && n >= 4 && accepted(w.text.substr(0, n - 1))) {
            *at = n - 1;
            return true;
        }
        return false;
    }

    // Steps of the widest gap, the particles and the letter f: the split position, or 0.
    int gapSplit(const RunWord& w, const std::vector<int>& gaps, int widest, int j, int average,
                 bool* particle) const {
        const std::string& t = w.text;
        const int n = static_cast<int>(t.size());
        if (((italic_ && widest > 0) || widest >= 2) && j + 1 <= kLongestPart && n - j - 1 <= kLongestPart) {
            const std::string a = t.substr(0, j + 1), b = t.substr(j + 1);
            if (acceptedPart(a) && acceptedPart(b)) {
                *particle = a == "di" || a == "il" || b == "di" || b == "il";
                return j + 1;
            }
        }
        auto gapAt = [&](int k) { return k >= 0 && k < n - 1 ? gaps[k] : -1; };
        *particle = true;
        if (const std::size_t di = t.find("di"); di != std::string::npos) {
            const int p = static_cast<int>(di);
            if (p >= 2 && gapAt(p - 1) > average) return p;
            if (gapAt(p + 1) > average) return p + 2;
        }
        if (const std::size_t il = t.find("il"); il != std::string::npos) {
            const int p = static_cast<int>(il);
            const bool before = p >= 2 && gapAt(p - 1) > average;
            const bool after = gapAt(p + 1) > average;
            if (before) return after ? p + 2 : p;
            if (after) return p + 2;
        }
        *particle = false;
        if (italic_) {
            const auto f = t.find('f');
            if (f != std::string::npos && f > 0 && static_cast<int>(f) <= kLongestPart &&
                n - static_cast<int>(f) <= kLongestPart && accepted(t.substr(0, f)) && accepted(t.substr(f)))
                return static_cast<int>(f);
        }
        return 0;
    }

    bool refused(const RunWord& w, int at, int widest, bool particle) const {
        const int n = static_cast<int>(w.text.size());
        if (!particle) {
            if (w.end == WordEnd::kHyphen) return true;
            if ((w.index == 0 || w.end == WordEnd::kLineEnd) && at <= 2 && n - at < 3) return true;
        }
        return !italic_ && 0.8 * threshold_ >= static_cast<double>(widest);
    }

    // A long word cut from its end into listed pieces; the cuts are made when there are two or more and
    // at most one piece is shorter than 3 characters.
    bool cutLongWord(const RunWord& w, const std::vector<int>& gaps, int average) {
        int cuts[kMostCuts], cutCount = 0, shortPieces = 0;
        for (int e = static_cast<int>(w.text.size()); e >= 2 && cutCount < kMostCuts;) {
            int found = 0;
            for (int k = (e < kLongestPiece ? e : kLongestPiece); k >= 2 && !found; --k) {
                const int start = e - k;
                if (start > 0) {
                    const int g = gaps[start - 1];
                    if (g <= average || (!italic_ && g < 2)) continue;
                }
                if (accepted(w.text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(k))))
                    found = k;
            }
            if (!found) break;
            e -= found;
            shortPieces += found < 3;
            if (e > 0) cuts[cutCount++] = e;
        }
        if (cutCount < 2 || shortPieces > 1) return true;
        for (int i = 0; i < cutCount; ++i)
            if (!split(w, cuts[i])) return false;
        return true;
    }

    ComponentPool* pool_;
    std::uint8_t italic_;
    std::uint16_t s_;
    std::uint16_t threshold_;
};

}  // namespace

void SplitRunTogetherWords(ComponentRecord* group, ComponentPool* pool, std::uint8_t italic, std::uint16_t s,
                           std::uint16_t wordGapThreshold) {
    Splitter splitter(pool, italic, s, wordGapThreshold);
    for (const RunWord& w : wordsOf(group, s))
        if (!splitter.examine(w)) return;
}

}  // namespace alphaline::we

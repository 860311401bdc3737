// The split of run-together words in the second-generation builds, on character codes: an unlisted word
// that reads as two listed words at its widest gap (or after a leading "if" or "of", or a build's own
// leading letter) gets a space entry there.
#include <cstring>
#include <string>
#include <vector>

#include "alphaline/components.h"
#include "alphaline/second_words.h"
#include "alphaline/word_passes.h"

namespace alphaline {

namespace {

// The text holds one byte for each glyph, so a position in it is also a position in the glyph
// list; the split points found on the text below rely on this.
struct RunWord {
    std::vector<ComponentRecord*> glyphs;
    std::string text;
    bool endedByHyphen = false;
    bool endedByLine = false;
    int index = 0;  // words counted from the line's start, every separator closing one
};

// A word closes at a separator or at the line's last glyph. Two separators in a row close an empty
// word, which is not stored but still advances the index.
std::vector<RunWord> collect(ComponentRecord* group, const char* separators, bool lastJoins) {
    std::vector<RunWord> words;
    RunWord current;
    int index = 0;
    for (ComponentRecord* g = group->firstChild; g; g = g->next) {
        const char c = g->space ? ' ' : static_cast<char>(g->candidates[0] & 0xFF);
        const bool last = !g->next;
        const bool separator = c != 0 && std::strchr(separators, c);
        // With lastJoins set, a separator that ends the line stays part of the word, unless it is
        // a hyphen or a space.
        if (!separator || (lastJoins && last && c != '-' && !g->space)) {
            current.glyphs.push_back(g);
            current.text += c;
            // The last glyph falls through to the closing steps, since no separator follows to
            // close its word.
            if (!last) continue;
        }
        current.endedByHyphen = separator && c == '-';
        current.endedByLine = last;
        current.index = index++;
        if (!current.glyphs.empty()) words.push_back(current);
        current = RunWord{};
    }
    return words;
}

// The space fills the columns between the neighbours: left ending at 10 and right starting at 15
// give 11 to 14. Neighbours without a free column still get a box one column wide. False means no
// record was added, and the caller then stops the whole pass.
bool insertSpaceBefore(ComponentPool* pool, ComponentRecord* right) {
    ComponentRecord* left = right->previous;
    std::int16_t x0 = static_cast<std::int16_t>(right->xMin - 1);
    if (left && left->xMax + 1 < x0) x0 = static_cast<std::int16_t>(left->xMax + 1);
    ComponentRecord* s =
        AddComponent(pool, right->parent, left, right,
                     Box{x0, right->yMax, static_cast<std::int16_t>(right->xMin - 1), right->yMin});
    if (!s) return false;
    s->space = 1;
    return true;
}

// Measured edge to edge, so touching glyphs (10 and 11) give 1, a gap of 2 means one blank column,
// and overlap counts as 0.
int gap(const ComponentRecord* a, const ComponentRecord* b) {
    const int g = b->xMin - a->xMax;
    return g < 0 ? 0 : g;
}

}  // namespace

void SplitSecondRunTogetherWords(const LineRecognitionContext* context, ComponentRecord* group,
                                 ComponentPool* pool, std::uint8_t italic, const RunTogetherRules& rules) {
    auto listed = [&](const std::string& w) {
        return rules.listed ? rules.listed(context, w.c_str()) == 1 : IsListedWord(context, w.c_str(), 0);
    };
    const double G = context->state ? context->state->wordGapThreshold : 0;
    // The words are gathered before any space goes in, and each branch that inserts one moves on,
    // so a word is split once at most.
    for (const RunWord& w : collect(group, rules.separators, rules.lastSeparatorJoins)) {
        const int n = static_cast<int>(w.glyphs.size());
        // Leaving out words of one or two glyphs is what makes the reads of text[1] and glyphs[2]
        // below valid. Words above listedLongest are not looked up and go on to the splitting
        // tests.
        if (n <= 2 || (n <= rules.listedLongest && listed(w.text))) continue;
        const bool ifOf = w.text[1] == 'f' && (w.text[0] == 'i' || w.text[0] == 'o');
        if (ifOf && (italic || gap(w.glyphs[1], w.glyphs[2]) >= 2) && listed(w.text.substr(2))) {
            if (!insertSpaceBefore(pool, w.glyphs[2])) return;
            continue;
        }
        if (rules.leadingSplit) {
            const int at = rules.leadingSplit(context, w.text.c_str(), gap(w.glyphs[0], w.glyphs[1]), italic);
            if (at > 0 && at < n) {
                if (!insertSpaceBefore(pool, w.glyphs[at])) return;
                continue;
            }
        }
        int widest = -1, j = 0;
        for (int i = 0; i + 1 < n; ++i) {
            const int g = gap(w.glyphs[i], w.glyphs[i + 1]);
            // The strict comparison keeps the leftmost of equal gaps: gaps of 1, 3, 3 cut after
            // the second glyph.
            if (g > widest) {
                widest = g;
                j = i;
            }
        }
        // Italic words may split at a gap of 1, others need 2.
        if (!((italic && widest > 0) || widest >= 2)) continue;
        const std::string head = w.text.substr(0, static_cast<std::size_t>(j + 1));
        const std::string tail = w.text.substr(static_cast<std::size_t>(j + 1));
        if (static_cast<int>(head.size()) > rules.partLongest ||
            static_cast<int>(tail.size()) > rules.partLongest)
            continue;
        if (rules.centralRefusals) {
            if (w.index == 0 && head.size() < 4 && tail.size() < 4) continue;
            if (w.endedByHyphen || w.endedByLine) continue;
            // With a threshold of 10 the gap must exceed 8. Without a state the threshold is 0 and
            // this test refuses nothing, as the gap is at least 1 here.
            if (0.8 * G >= widest) continue;
        }
        if (!listed(head) || !listed(tail)) continue;
        if (!insertSpaceBefore(pool, w.glyphs[j + 1])) return;
    }
}

}  // namespace alphaline

// Letters O and o read inside a number, read again as zeros.
#include "alphaline/digits_in_numbers.h"

#include <cstring>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/second_words.h"

namespace alphaline {

namespace {

// Marks that open or close a number without being part of it.
constexpr char kOpeningMarks[] = "(\"'";
constexpr char kClosingMarks[] = ".,;:!?)\"'";

// Gives 0 for a space, a glyph without candidates and a class out of range. inNumber refuses 0, so
// one unread glyph leaves its whole run unchanged.
char codeOf(const Profile& p, const ComponentRecord* g) {
    if (g->space || g->candidateCount == 0 || g->candidates[0] >= p.classCount) return 0;
    return static_cast<char>(p.classToCode[g->candidates[0]] & 0xFF);
}

bool inNumber(char c) {
    return (c >= '0' && c <= '9') || c == 'O' || c == 'o' || c == '.';
}

}  // namespace

void ReadZerosInNumbers(const LineRecognitionContext* context, ComponentRecord* group) {
    const Profile& p = *context->profile;
    const std::uint16_t zero = ClassOfCode(p, '0');
    if (zero >= p.classCount) return;
    ComponentRecord* g = group->firstChild;
    while (g) {
        if (g->space) {
            g = g->next;
            continue;
        }
        std::vector<ComponentRecord*> run;
        for (; g && !g->space; g = g->next)
            run.push_back(g);
        // strchr also finds the terminating zero of a mark string, so both loops test the code for
        // 0 first; otherwise an unread glyph would be stripped as a mark. For "(1O5)." first
        // becomes 1 and last 4, which leaves "1O5".
        std::size_t first = 0, last = run.size();
        while (first < last && codeOf(p, run[first]) && std::strchr(kOpeningMarks, codeOf(p, run[first])))
            ++first;
        while (last > first && codeOf(p, run[last - 1]) &&
               std::strchr(kClosingMarks, codeOf(p, run[last - 1])))
            --last;
        if (last - first < 2) continue;
        bool digit = false, letter = false, innerStop = false, other = false;
        for (std::size_t i = first; i < last; ++i) {
            const char c = codeOf(p, run[i]);
            other = other || !inNumber(c);
            digit = digit || (c >= '0' && c <= '9');
            letter = letter || c == 'O' || c == 'o';
            innerStop = innerStop || (c == '.' && i > first && i + 1 < last);
        }
        // A letter O needs a digit, or a full stop with a glyph on either side, as evidence of a
        // number: "1O5" and "O.O" are changed, while "OO" and ".O" stay as they were read.
        if (other || !letter || !(digit || innerStop)) continue;
        for (std::size_t i = first; i < last; ++i)
            if (codeOf(p, run[i]) == 'O' || codeOf(p, run[i]) == 'o') TakeClassFirst(run[i], zero, true);
    }
}

}  // namespace alphaline

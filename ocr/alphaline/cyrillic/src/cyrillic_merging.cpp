// The Cyrillic build's own rule in the merging pass: the numero sign stands only before a number.
#include "alphaline_cyrillic/cyrillic_merging.h"

#include "alphaline/classifier.h"

namespace alphaline::cyrillic {

namespace {

constexpr std::uint8_t kNumero = 0xB9;

bool isLetterCode(std::uint16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0 || c == 0xA8 || c == 0xB8;
}

}  // namespace

void CyrillicCharacterRules(const MergeRuleCall& call) {
    const Profile& p = *call.context->profile;
    ComponentRecord* g = call.glyph;
    if (g->candidates[0] != ClassOfCode(p, kNumero) || g->candidateCount < 2) return;
    // A space record carries no reading: it counts as neither a letter nor a digit.
    auto code = [&](const ComponentRecord* r) -> std::uint16_t {
        return r && !r->space && r->candidateCount > 0 && r->candidates[0] < p.classCount
                   ? p.classToCode[r->candidates[0]]
                   : 0;
    };
    auto digit = [&](const ComponentRecord* r) {
        const std::uint16_t c = code(r);
        return c >= '0' && c <= '9';
    };
    const ComponentRecord* n = g->next;
    if (digit(n)) return;
    if (n && !isLetterCode(code(n)) && n->next && digit(n->next)) return;
    PromoteCandidate(g->candidates, g->distances, 1);
}

}  // namespace alphaline::cyrillic

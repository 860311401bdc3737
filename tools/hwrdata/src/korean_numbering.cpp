// Language-4 numbering: the alphanumeric block first (both sets), then the character set's own templates;
// inside each group by stroke count, then code, as the matcher's stroke index needs. The language-1 tables
// that a language-4 file never reads (traditional and simplified tiers, their penalties and maps) are written
// empty.
#include "hwrdata/korean_numbering.h"

#include <algorithm>
#include <tuple>

namespace hwrdata {

namespace {

constexpr char32_t kLetterSymbolChar = U'\'';  // tried for one-stroke input when only letters are asked for
constexpr int kMaxIndexedStrokes = kStrokeIndexEntries - 1;

struct Placed {
    int group = -1;
    uint32_t typeBits = 0;
    bool alnum = false;
};

Placed place(const TemplateRequest& r) {
    switch (r.script) {
        case Script::Hangul:
            return {group::kHangul, type::kKorean, false};
        case Script::Digit:
            return {group::kKoreanDigits, type::kDigit, true};
        case Script::Symbol:
            return r.code < 0x80 ? Placed{group::kSymbols, type::kSymbol, true}
                                 : Placed{group::kOtherSymbols, type::kSymbol, false};
        case Script::LatinLower:
            return {group::kLower, type::kLower, true};
        case Script::LatinUpper:
            return {group::kUpper, type::kUpper, true};
        case Script::Gesture:
            return {group::kGestures, type::kGesture, false};
        default:
            return {};
    }
}

// Group ranges, stroke indexes and class runs of a set whose templates lie group by group.
void indexSet(TemplateSet& set) {
    const auto& ts = set.templates;
    for (int g = 0; g < kGroupCount; ++g) {
        TemplateGroup& grp = set.groups[static_cast<size_t>(g)];
        grp = {};
        const auto first =
            std::find_if(ts.begin(), ts.end(), [&](const PlannedTemplate& t) { return t.group == g; });
        if (first == ts.end()) continue;
        grp.typeMask = first->typeBits;
        grp.first = static_cast<int>(first - ts.begin());
        grp.end = grp.first;
        while (static_cast<size_t>(grp.end) < ts.size() && ts[static_cast<size_t>(grp.end)].group == g)
            ++grp.end;
        grp.strokeLimit = kStrokeIndexEntries;
        size_t j = static_cast<size_t>(grp.first);
        for (int s = 0; s < kStrokeIndexEntries; ++s) {
            while (j < static_cast<size_t>(grp.end) && std::min<int>(ts[j].strokes, kMaxIndexedStrokes) <= s)
                ++j;
            grp.strokeIndex[static_cast<size_t>(s)] = static_cast<int16_t>(j);
        }
    }
    set.strokeGroupBound = group::kStrokeGroupBound;
    set.classBits.clear();
    set.classBounds.assign(1, 0);
    for (size_t i = 0; i < ts.size(); ++i) {
        if (i > 0 && ts[i].typeBits == ts[i - 1].typeBits) continue;
        if (i > 0) set.classBounds.push_back(static_cast<uint16_t>(i));
        set.classBits.push_back(ts[i].typeBits);
    }
    set.classBounds.push_back(static_cast<uint16_t>(ts.size()));
}

}  // namespace

std::optional<NumberingPlan> planKoreanNumbering(const std::vector<TemplateRequest>& requests,
                                                 std::string* error) {
    NumberingPlan plan;
    std::vector<size_t> alnum, own;
    std::vector<Placed> placed(requests.size());
    size_t leftOut = 0;
    for (size_t i = 0; i < requests.size(); ++i) {
        placed[i] = place(requests[i]);
        if (placed[i].group < 0 || requests[i].code > 0xFFFF)
            ++leftOut;
        else
            (placed[i].alnum ? alnum : own).push_back(i);
    }
    if (leftOut)
        plan.warnings.push_back(std::to_string(leftOut) +
                                " templates of scripts the Korean file does not carry: left out");
    auto strokesOf = [&](size_t i) { return std::clamp(requests[i].strokes, 1, kMaxIndexedStrokes); };
    auto byGroup = [&](size_t a, size_t b) {
        return std::tuple{placed[a].group, strokesOf(a), requests[a].code} <
               std::tuple{placed[b].group, strokesOf(b), requests[b].code};
    };
    std::stable_sort(alnum.begin(), alnum.end(), byGroup);
    // The character set's own templates: other symbols, gestures, then Hangul.
    auto ownOrder = [&](size_t i) {
        return placed[i].group == group::kHangul ? kGroupCount : placed[i].group;
    };
    std::stable_sort(own.begin(), own.end(), [&](size_t a, size_t b) {
        return std::tuple{ownOrder(a), strokesOf(a), requests[a].code} <
               std::tuple{ownOrder(b), strokesOf(b), requests[b].code};
    });
    if (alnum.size() + own.size() > static_cast<size_t>(kMaxTemplates)) {
        if (error)
            *error =
                std::to_string(alnum.size() + own.size()) + " templates: more than template numbers allow";
        return std::nullopt;
    }
    auto planned = [&](size_t i) {
        const TemplateRequest& r = requests[i];
        PlannedTemplate t;
        t.request = i;
        t.code = t.class0 = t.class1 = static_cast<uint16_t>(r.code);
        t.writingCode = r.writingCode;
        t.strokes = static_cast<int16_t>(std::clamp(r.strokes, 1, 45));
        t.typeBits = placed[i].typeBits;
        t.group = placed[i].group;
        return t;
    };
    for (size_t i : alnum) {
        plan.alnumSet.templates.push_back(planned(i));
        plan.characterSet.templates.push_back(planned(i));
    }
    for (size_t i : own)
        plan.characterSet.templates.push_back(planned(i));
    indexSet(plan.characterSet);
    indexSet(plan.alnumSet);

    const auto& ct = plan.characterSet.templates;
    const int n = static_cast<int>(ct.size());
    NumberingConstants& k = plan.constants;
    k.seqMainCodeFrom = 0;
    k.seqMainCodeHigh = n - 1;
    k.seqExtendedLang1 = k.seqExtendedLang2 = n;
    k.seqLang2Upper = k.seqLang2Class0Low = k.seqLang2RangeLow = n;
    k.myinkBase = n;
    for (size_t i = 0; i < plan.alnumSet.templates.size(); ++i)
        if (plan.alnumSet.templates[i].code == kLetterSymbolChar) {
            k.seqLetterSymbol = static_cast<int>(i);
            break;
        }
    plan.seqAltCode.resize(ct.size());
    for (size_t i = 0; i < ct.size(); ++i)
        plan.seqAltCode[i] = ct[i].writingCode;
    plan.classPenalties = {{n, 0}};
    for (auto* t : {&plan.penaltyForB5, &plan.penaltyForGb, &plan.penaltyForB5Hk})
        t->push_back({0, 0});
    plan.big5ToGb.push_back({0xFFFF, 0xFFFF});
    plan.gbToBig5.push_back({0xFFFF, 0xFFFF});
    plan.extraCodeKeys.push_back(0);
    plan.extraCodeValues.push_back(0);
    for (const auto& grp : plan.characterSet.groups)
        if (grp.end > grp.first) plan.supportedTypes |= grp.typeMask;
    plan.supportedTypes |= type::kMarker;
    return plan;
}

}  // namespace hwrdata

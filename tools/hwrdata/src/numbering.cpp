// Template numbering: classification of each request into its group, the order inside groups, and the
// numbering-dependent tables.
#include "hwrdata/numbering.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

namespace hwrdata {

namespace {

constexpr char32_t kPromotedChar = U'\u53E3';  // 口: kept in front of the box-like symbols after rescoring
constexpr char32_t kLetterSymbolChar = U'\'';  // tried for one-stroke input when only letters are asked for
constexpr int kMaxIndexedStrokes = kStrokeIndexEntries - 1;

// Pairs of traditional forms in common use side by side; writing one also offers the other.
constexpr std::pair<char32_t, char32_t> kExtraCodes[] = {
    {U'\u53F0', U'\u81FA'},  // 台 臺
    {U'\u88E1', U'\u88CF'},  // 裡 裏
    {U'\u7DDA', U'\u7DAB'},  // 線 綫
    {U'\u5CF0', U'\u5CEF'},  // 峰 峯
    {U'\u7FA4', U'\u7FA3'},  // 群 羣
};

struct Classified {
    int group = 0;
    uint16_t class0 = 0, class1 = 0;
    uint32_t typeBits = 0;
    uint32_t orderKey = 0;
    bool alnum = false;
};

uint32_t groupMask(int g) {
    switch (g) {
        case group::kSymbols:
            return type::kSymbol;
        case group::kLower:
            return type::kLower;
        case group::kUpper:
            return type::kUpper;
        case group::kDigits:
            return type::kDigit;
        case group::kHiragana:
            return type::kHiragana;
        case group::kKatakana:
            return type::kKatakana;
        case group::kGestures:
            return type::kGesture;
        default:
            return type::kChinese;
    }
}

char32_t firstWith(const std::vector<char32_t>& list, auto&& pred) {
    for (char32_t c : list)
        if (c <= 0xFFFF && pred(c)) return c;
    return 0;
}

Classified classify(const TemplateRequest& r, const CharMetadata& meta) {
    Classified k;
    switch (r.script) {
        case Script::Symbol:
            k = {group::kSymbols, 0, 0, type::kSymbol, r.code, r.code < 0x80};
            break;
        case Script::LatinLower:
            k = {group::kLower, 0, 0, type::kLower, r.code, true};
            break;
        case Script::LatinUpper:
            k = {group::kUpper, 0, 0, type::kUpper, r.code, true};
            break;
        case Script::Digit:
            k = {group::kDigits, 0, 0, type::kDigit, r.code, true};
            break;
        case Script::Hiragana:
            k = {group::kHiragana, 0, 0, type::kHiragana, r.code, false};
            break;
        case Script::Katakana:
            k = {group::kKatakana, 0, 0, type::kKatakana, r.code, false};
            break;
        case Script::Gesture:
            k = {group::kGestures, 0, 0, type::kGesture, r.code, false};
            break;
        case Script::Hangul:  // a language-4 script: planNumbering leaves it out
            break;
        case Script::Hanzi: {
            const CharInfo& info = meta.info(r.code);
            const int b5 = big5Level(info.big5), gb = gbLevel(info.gb);
            const char32_t simp =
                firstWith(info.simplified, [&](char32_t c) { return gbLevel(meta.info(c).gb) > 0; });
            const char32_t trad =
                firstWith(info.traditional, [&](char32_t c) { return big5Level(meta.info(c).big5) > 0; });
            const char32_t simpOrSelf = simp ? simp : (gb ? r.code : 0);
            k.typeBits = type::kChinese;
            if (b5 == 1) {
                k.group = simpOrSelf && gbLevel(meta.info(simpOrSelf).gb) == 1 ? group::kCommonBoth
                                                                               : group::kCommonTraditional;
                k.class0 = static_cast<uint16_t>(r.code);
                k.class1 = static_cast<uint16_t>(simpOrSelf);
                k.orderKey = info.big5;
            } else if (b5 == 2) {
                k.group = group::kRareTraditional;
                k.class0 = static_cast<uint16_t>(r.code);
                k.class1 = static_cast<uint16_t>(simpOrSelf);
                k.orderKey = info.big5;
            } else if (gb) {
                k.group = trad ? (gb == 1 ? group::kSimplifiedLevel1 : group::kSimplifiedLevel2)
                               : (gb == 1 ? group::kGbSharedLevel1 : group::kGbSharedLevel2);
                k.class0 = static_cast<uint16_t>(trad);
                k.class1 = static_cast<uint16_t>(r.code);
                k.orderKey = info.gb;
            } else {
                k.group = group::kExtension;
                k.orderKey = r.code;
            }
            break;
        }
    }
    if (r.script != Script::Hanzi) k.class0 = k.class1 = static_cast<uint16_t>(r.code);
    return k;
}

struct Numbered {
    TemplateSet set;
    std::vector<size_t> seqOfRequest;  // SIZE_MAX when not in the set
};

Numbered numberSet(const std::vector<TemplateRequest>& requests, const std::vector<Classified>& classes,
                   bool alnumOnly, const std::map<char32_t, uint16_t>& gbSeq) {
    std::vector<size_t> members;
    for (size_t i = 0; i < requests.size(); ++i)
        if (!alnumOnly || classes[i].alnum) members.push_back(i);
    auto strokesOf = [&](size_t i) { return std::clamp(requests[i].strokes, 1, kMaxIndexedStrokes); };
    std::stable_sort(members.begin(), members.end(), [&](size_t a, size_t b) {
        return std::tuple{classes[a].group, strokesOf(a), classes[a].orderKey} <
               std::tuple{classes[b].group, strokesOf(b), classes[b].orderKey};
    });
    Numbered out;
    out.seqOfRequest.assign(requests.size(), SIZE_MAX);
    for (size_t seq = 0; seq < members.size(); ++seq) {
        const size_t i = members[seq];
        const TemplateRequest& r = requests[i];
        const Classified& k = classes[i];
        PlannedTemplate t;
        t.request = i;
        t.code = static_cast<uint16_t>(r.code);
        t.class0 = k.class0;
        t.class1 = k.class1;
        t.writingCode = r.writingCode;
        t.strokes = static_cast<int16_t>(std::clamp(r.strokes, 1, 45));
        t.typeBits = k.typeBits;
        t.group = k.group;
        if (r.script == Script::Hanzi) {
            auto it = gbSeq.find(k.class1 ? k.class1 : r.code);
            if (it != gbSeq.end()) t.gbSeq = it->second;
        }
        out.seqOfRequest[i] = seq;
        out.set.templates.push_back(t);
    }
    // Group ranges and stroke indexes; empty groups sit where their number puts them.
    const auto& ts = out.set.templates;
    size_t pos = 0;
    for (int g = 0; g < kGroupCount; ++g) {
        TemplateGroup& grp = out.set.groups[static_cast<size_t>(g)];
        grp.typeMask = groupMask(g);
        grp.first = static_cast<int>(pos);
        while (pos < ts.size() && ts[pos].group == g)
            ++pos;
        grp.end = static_cast<int>(pos);
        grp.strokeLimit = grp.end > grp.first ? kStrokeIndexEntries : 0;
        size_t j = static_cast<size_t>(grp.first);
        for (int s = 0; s < kStrokeIndexEntries; ++s) {
            while (j < static_cast<size_t>(grp.end) && std::min<int>(ts[j].strokes, kMaxIndexedStrokes) <= s)
                ++j;
            grp.strokeIndex[static_cast<size_t>(s)] = static_cast<int16_t>(j);
        }
    }
    // Class bits by runs of equal type bits.
    out.set.classBounds.push_back(0);
    for (size_t i = 0; i < ts.size(); ++i) {
        if (i > 0 && ts[i].typeBits == ts[i - 1].typeBits) continue;
        if (i > 0) out.set.classBounds.push_back(static_cast<uint16_t>(i));
        out.set.classBits.push_back(ts[i].typeBits);
    }
    out.set.classBounds.push_back(static_cast<uint16_t>(ts.size()));
    return out;
}

int firstSeqOf(const TemplateSet& set, char32_t code) {
    for (size_t i = 0; i < set.templates.size(); ++i)
        if (set.templates[i].code == code) return static_cast<int>(i);
    return -1;
}

}  // namespace

std::vector<char32_t> gbNumberingOrder(const CharMetadata& meta, const std::vector<char32_t>& hanzi) {
    std::vector<char32_t> order;
    std::set<char32_t> seen;
    auto add = [&](char32_t c) {
        if (c <= 0xFFFF && seen.insert(c).second) order.push_back(c);
    };
    for (int level : {1, 2})
        for (char32_t c : meta.gbCharacters(level))
            add(c);
    for (int level : {1, 2})
        for (char32_t c : meta.big5Characters(level))
            if (!meta.info(c).gb) add(c);
    std::vector<char32_t> rest(hanzi);
    std::sort(rest.begin(), rest.end());
    for (char32_t c : rest)
        if (c >= 0x4E00 && c <= 0x9FFF) add(c);
    return order;
}

std::optional<NumberingPlan> planNumbering(const std::vector<TemplateRequest>& requests,
                                           const CharMetadata& meta, std::string* error) {
    NumberingPlan plan;
    std::vector<TemplateRequest> usable;
    std::vector<size_t> requestOf;  // usable index -> index into `requests`
    for (size_t i = 0; i < requests.size(); ++i) {
        const TemplateRequest& r = requests[i];
        if (r.code > 0xFFFF) {
            plan.warnings.push_back("U+" + std::to_string(static_cast<uint32_t>(r.code)) +
                                    " lies beyond 16 bits and has no kernel code: left out");
            continue;
        }
        if (r.script != Script::Hangul) {
            usable.push_back(r);
            requestOf.push_back(i);
        }
    }
    if (usable.size() + plan.warnings.size() < requests.size())
        plan.warnings.push_back("Hangul belongs to the Korean data file: left out");
    std::vector<Classified> classes;
    std::vector<char32_t> hanzi;
    for (const auto& r : usable) {
        classes.push_back(classify(r, meta));
        if (r.script == Script::Hanzi) hanzi.push_back(r.code);
    }
    // The GB numbering and its tier ends.
    const std::vector<char32_t> gbOrder = gbNumberingOrder(meta, hanzi);
    std::map<char32_t, uint16_t> gbSeq;
    for (size_t i = 0; i < gbOrder.size(); ++i)
        gbSeq[gbOrder[i]] = static_cast<uint16_t>(i);
    NumberingConstants& k = plan.constants;
    k.gbCommonEnd = static_cast<int>(meta.gbCharacters(1).size());
    k.gbLevel2End = k.gbCommonEnd + static_cast<int>(meta.gbCharacters(2).size());
    k.gbTraditionalEnd = k.gbLevel2End;
    k.gbRareTraditionalEnd = k.gbLevel2End;
    for (char32_t c : meta.big5Characters(1))
        if (!meta.info(c).gb) ++k.gbTraditionalEnd;
    k.gbRareTraditionalEnd = k.gbTraditionalEnd;
    for (char32_t c : meta.big5Characters(2))
        if (!meta.info(c).gb) ++k.gbRareTraditionalEnd;
    k.gbEnd = static_cast<int>(gbOrder.size());

    Numbered chars = numberSet(usable, classes, false, gbSeq);
    Numbered alnum = numberSet(usable, classes, true, gbSeq);
    // The templates name the caller's requests, also past one left out.
    for (auto* set : {&chars.set, &alnum.set})
        for (PlannedTemplate& t : set->templates)
            t.request = requestOf[t.request];
    if (chars.set.templates.size() > static_cast<size_t>(kMaxTemplates)) {
        if (error)
            *error =
                std::to_string(chars.set.templates.size()) + " templates: more than template numbers allow";
        return std::nullopt;
    }
    plan.characterSet = std::move(chars.set);
    plan.alnumSet = std::move(alnum.set);
    const auto& g = plan.characterSet.groups;
    auto firstOf = [&](int grp) { return g[static_cast<size_t>(grp)].first; };
    auto endOf = [&](int grp) { return g[static_cast<size_t>(grp)].end; };

    // Tier bounds.
    const int commonEnd = endOf(group::kCommonTraditional);
    k.seqClassBothLow = commonEnd;
    k.seqClassBothHigh = commonEnd - 1;
    k.myinkBase = commonEnd;
    k.seqClass1TierLow = firstOf(group::kGbSharedLevel1);
    k.seqClass1TierHigh = endOf(group::kGbSharedLevel2) - 1;
    k.seqClass1FirstLow = firstOf(group::kSimplifiedLevel1);
    k.seqClass1FirstHigh = endOf(group::kSimplifiedLevel2) - 1;
    k.seqClass1Last = -1;
    k.seqMainCodeFrom = firstOf(group::kSymbols);
    k.seqMainCodeHigh = endOf(group::kGestures) - 1;
    k.seqExtensionLastRare = k.seqMainCodeHigh;
    k.seqLang2Upper = k.seqLang2Class0Low = k.seqMainCodeFrom;
    k.seqLang2RangeLow = k.seqMainCodeFrom;
    k.seqLang2RangeHigh = k.seqMainCodeFrom - 1;
    k.seqExtendedLang1 = k.seqExtendedLang2 = firstOf(group::kExtension);
    k.gbSeqRareLow = k.gbTraditionalEnd;
    k.gbSeqRareHigh = k.gbEnd - 1;
    k.seqPromoted = firstSeqOf(plan.characterSet, kPromotedChar);
    k.seqLetterSymbol = firstSeqOf(plan.alnumSet, kLetterSymbolChar);
    k.seqQiVariant = firstSeqOf(plan.characterSet, U'\u5553');  // 啓
    k.seqQiUsual = -1;

    // Writing-sequence codes of both sets in one table.
    const auto& ct = plan.characterSet.templates;
    plan.seqAltCode.assign(std::max(ct.size(), plan.alnumSet.templates.size()), 0);
    for (size_t i = 0; i < ct.size(); ++i)
        plan.seqAltCode[i] = ct[i].writingCode;
    for (size_t i = 0; i < plan.alnumSet.templates.size(); ++i) {
        const uint16_t w = plan.alnumSet.templates[i].writingCode;
        if (!w) continue;
        if (plan.seqAltCode[i] && plan.seqAltCode[i] != w)
            plan.warnings.push_back("writing code of alphanumeric template " + std::to_string(i) +
                                    " hides another");
        plan.seqAltCode[i] = w;
    }

    // Commonness tables.
    for (int s = firstOf(group::kCommonBoth); s < endOf(group::kCommonBoth); ++s)
        plan.commonBigInCommonGb.push_back(static_cast<uint16_t>(s));
    for (size_t s = 0; s < ct.size(); ++s) {
        if (!(ct[s].typeBits & type::kChinese)) continue;
        const int freq = meta.info(ct[s].code).frequency;
        if (freq < 1 || freq > 2) continue;
        const int seq = static_cast<int>(s);
        if (seq < commonEnd) plan.penaltyForB5.push_back({seq, freq == 1 ? 96 : 48});
        if (seq < commonEnd && freq == 1) plan.penaltyForB5Hk.push_back({seq, 160});
        if (ct[s].gbSeq < k.gbCommonEnd) plan.penaltyForGb.push_back({seq, freq == 1 ? 96 : 48});
    }
    for (auto* t : {&plan.penaltyForB5, &plan.penaltyForGb, &plan.penaltyForB5Hk})
        t->push_back({0, 0});
    for (size_t s = static_cast<size_t>(std::max(k.myinkBase, 0)); s < ct.size(); ++s) {
        switch (ct[s].group) {
            case group::kRareTraditional:
                plan.myinkCheckCodes.push_back(8);
                break;
            case group::kGbSharedLevel1:
            case group::kSimplifiedLevel1:
                plan.myinkCheckCodes.push_back(4);
                break;
            case group::kGbSharedLevel2:
            case group::kSimplifiedLevel2:
                plan.myinkCheckCodes.push_back(1);
                break;
            case group::kExtension:
                plan.myinkCheckCodes.push_back(16);
                break;
            default:
                plan.myinkCheckCodes.push_back(2);
                break;
        }
    }
    // Rank penalties by tier: rare traditional, GB level 2 and extension characters rank behind.
    plan.classPenalties = {{endOf(group::kCommonTraditional), 0}, {endOf(group::kRareTraditional), 24},
                           {endOf(group::kGbSharedLevel1), 0},    {endOf(group::kGbSharedLevel2), 16},
                           {endOf(group::kSimplifiedLevel1), 0},  {endOf(group::kSimplifiedLevel2), 16},
                           {endOf(group::kGestures), 0},          {endOf(group::kExtension), 40}};
    plan.penaltySeqLow = firstOf(group::kRareTraditional);
    plan.penaltySeqHigh = endOf(group::kRareTraditional);

    // Traditional <-> simplified code maps of the characters in use.
    std::set<std::pair<uint16_t, uint16_t>> t2s, s2t;
    for (const auto& t : ct) {
        if (!(t.typeBits & type::kChinese)) continue;
        for (char32_t c : {static_cast<char32_t>(t.code), static_cast<char32_t>(t.class0),
                           static_cast<char32_t>(t.class1)}) {
            if (!c) continue;
            for (char32_t s : meta.info(c).simplified)
                if (s <= 0xFFFF) t2s.insert({static_cast<uint16_t>(c), static_cast<uint16_t>(s)});
            for (char32_t s : meta.info(c).traditional)
                if (s <= 0xFFFF) s2t.insert({static_cast<uint16_t>(c), static_cast<uint16_t>(s)});
        }
    }
    plan.big5ToGb.assign(t2s.begin(), t2s.end());
    plan.gbToBig5.assign(s2t.begin(), s2t.end());
    plan.big5ToGb.push_back({0xFFFF, 0xFFFF});
    plan.gbToBig5.push_back({0xFFFF, 0xFFFF});
    for (auto [a, b] : kExtraCodes) {
        plan.extraCodeKeys.push_back(static_cast<uint16_t>(a));
        plan.extraCodeValues.push_back(static_cast<uint16_t>(b));
    }
    plan.extraCodeKeys.push_back(0);
    plan.extraCodeValues.push_back(0);

    for (const auto& grp : plan.characterSet.groups)
        if (grp.end > grp.first) plan.supportedTypes |= grp.typeMask;
    plan.supportedTypes |= type::kMarker;
    return plan;
}

}  // namespace hwrdata

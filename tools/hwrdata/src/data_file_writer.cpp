// The file is written slot by slot through the directory schema's writer (every table on a 4-byte
// boundary, each write checked against its slot's row), and the whole file is checked by the schema before
// it is handed out.
#include "hwrdata/data_file_writer.h"

#include <hwrfeature/feature_work.h>
#include <hwrkernel/data_schema.h>

#include "hwrdata/confusable_pairs.h"
#include "hwrdata/feature_path.h"

namespace hwrdata {

namespace {

namespace slot = hwr::layout::slot;
namespace id = hwr::layout;

using hwr::layout::DirectoryWriter;

std::vector<uint8_t> templateTable(const hwr::FeatureTables& tables, const TemplateSet& set,
                                   bool confusables) {
    std::vector<uint8_t> t = tables.templateHead;
    // The two confusable-pair lists after the weights: the character set's from the pair table, the
    // alphanumeric set's empty (0-terminated at once).
    putConfusableLists(t, confusables ? confusableSeqs(set, confusablePairs())
                                      : std::vector<std::pair<uint16_t, uint16_t>>{});
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            t[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    for (size_t g = 0; g < set.groups.size(); ++g) {
        const TemplateGroup& grp = set.groups[g];
        put(hwr::tmpl::kGroupTypeMask + 4 * g, grp.typeMask, 4);
        t[hwr::tmpl::kGroupStrokeLimit + g] = static_cast<uint8_t>(grp.strokeLimit);
        for (size_t s = 0; s < grp.strokeIndex.size(); ++s)
            put(hwr::tmpl::kGroupStrokeIndex + 80 * g + 2 * s, static_cast<uint16_t>(grp.strokeIndex[s]), 2);
    }
    return t;
}

void addTemplateSet(DirectoryWriter& a, const hwr::FeatureTables& tables, const TemplateSet& set,
                    const std::vector<PackedTemplate>& packed, int tableSlot, int activeSlot, int subSlot) {
    a.table(tableSlot, templateTable(tables, set, tableSlot == slot::kCharTemplateTable));
    a.table(activeSlot, tables.codeTable0);
    a.table(activeSlot + 1, tables.codeTable1);
    for (int j = 0; j < kPackedValues; ++j) {
        std::vector<uint8_t> column(packed.size());
        for (size_t i = 0; i < packed.size(); ++i)
            column[i] = packed[i][static_cast<size_t>(j)];
        a.table(subSlot + j, column);
    }
}

// Ranges that hold nothing are written so that no template number falls inside them.
void putRange(std::vector<uint32_t>& c, uint32_t lowId, uint32_t highId, int low, int high) {
    if (low > high) {
        c[lowId] = 0xFFFFFFFF;
        c[highId] = 0;
    } else {
        c[lowId] = static_cast<uint32_t>(low);
        c[highId] = static_cast<uint32_t>(high);
    }
}

std::vector<uint32_t> numberingConstants(const NumberingPlan& plan) {
    const NumberingConstants& k = plan.constants;
    // Ids the plan does not set keep their defaults.
    std::vector<uint32_t> c(hwr::layout::kNumberingDefaults,
                            hwr::layout::kNumberingDefaults + id::kNumberingIdCount);
    putRange(c, id::kSeqClassBothLow, id::kSeqClassBothHigh, k.seqClassBothLow, k.seqClassBothHigh);
    // The high end doubles as the last common traditional template, which stays meaningful when the range
    // itself is empty.
    c[id::kSeqClassBothHigh] = static_cast<uint32_t>(k.seqClassBothHigh);
    putRange(c, id::kSeqLang2RangeLow, id::kSeqLang2RangeHigh, k.seqLang2RangeLow, k.seqLang2RangeHigh);
    putRange(c, id::kGbSeqRareLow, id::kGbSeqRareHigh, k.gbSeqRareLow, k.gbSeqRareHigh);
    putRange(c, id::kSeqClass1TierLow, id::kSeqClass1TierHigh, k.seqClass1TierLow, k.seqClass1TierHigh);
    putRange(c, id::kSeqClass1FirstLow, id::kSeqClass1FirstHigh, k.seqClass1FirstLow, k.seqClass1FirstHigh);
    c[id::kSeqClass1Last] = static_cast<uint32_t>(k.seqClass1Last);
    c[id::kSeqLang2Upper] = static_cast<uint32_t>(k.seqLang2Upper);
    c[id::kSeqLang2Class0Low] = static_cast<uint32_t>(k.seqLang2Class0Low);
    c[id::kSeqMainCodeFrom] = static_cast<uint32_t>(k.seqMainCodeFrom);
    c[id::kSeqExtendedLang1] = static_cast<uint32_t>(k.seqExtendedLang1);
    c[id::kSeqExtendedLang2] = static_cast<uint32_t>(k.seqExtendedLang2);
    c[id::kSeqPromoted] = static_cast<uint32_t>(k.seqPromoted);
    c[id::kSeqLetterSymbol] = static_cast<uint32_t>(k.seqLetterSymbol);
    c[id::kMyinkBase] = static_cast<uint32_t>(k.myinkBase);
    c[id::kGroupSingleBound] = static_cast<uint32_t>(k.groupSingleBound);
    if (k.seqExtensionLastRare >= 0)
        c[id::kSeqExtensionLastRare] = static_cast<uint32_t>(k.seqExtensionLastRare);
    return c;
}

void addHmmTables(DirectoryWriter& a, const HmmTables& h) {
    a.table(slot::kHmmModels, h.models);
    a.tableWords(slot::kHmmComponentOffset, h.componentOffset);
    a.tableWords(slot::kHmmModelIndex, h.modelIndex);
    a.tableWords(slot::kHmmSeqOffset, h.seqOffset);
    a.tableWords(slot::kDirectionCodebook, h.directionCodebook);
    a.tableWords(slot::kTrajCodebooks, h.trajCodebooks);
    a.tableWords(slot::kImageCodebooks, h.imageCodebooks);
    a.table(slot::kTrajClusters, h.trajClusters);
    a.table(slot::kImageClusters, h.imageClusters);
}

std::vector<uint8_t> magic(const char* text, size_t n) {
    return std::vector<uint8_t>(text, text + n);
}

}  // namespace

std::vector<uint8_t> layOutDataFile(const DataFileContents& in, std::string* error) {
    const NumberingPlan& plan = in.plan;
    const auto& cs = plan.characterSet.templates;
    const auto& as = plan.alnumSet.templates;
    if (in.characterTemplates.size() != cs.size() || in.alnumTemplates.size() != as.size() ||
        in.alnumMeanDistance.size() != as.size()) {
        if (error) *error = "template features do not match the numbering";
        return {};
    }
    DirectoryWriter a("HWR1");

    // Values.
    a.value(slot::kChecksumLength, 0);  // the file's length, written when it is whole
    a.value(slot::kWritingArea, 0);
    a.value(slot::kConnectorBase, in.hmm ? in.hmm->connectorBase : 0);
    a.value(slot::kSupportedTypes, plan.supportedTypes);
    a.value(slot::kLangId, in.langId);
    a.value(slot::kPenaltySeqLow, static_cast<uint16_t>(plan.penaltySeqLow));
    a.value(slot::kPenaltySeqHigh, static_cast<uint16_t>(plan.penaltySeqHigh));
    a.value(slot::kCharHmmSeqLimit, in.hmm ? in.hmm->seqLimit : 0);
    a.value(slot::kAlnumHmmSeqLimit, 0);
    a.value(slot::kCharStrokeGroupBound, static_cast<uint32_t>(plan.characterSet.strokeGroupBound));
    a.value(slot::kAlnumStrokeGroupBound, static_cast<uint32_t>(plan.alnumSet.strokeGroupBound));

    // Rank penalties and class tables.
    std::vector<uint8_t> penalties;
    for (const auto& p : plan.classPenalties) {
        for (int i = 0; i < 4; ++i)
            penalties.push_back(static_cast<uint8_t>(static_cast<uint32_t>(p.bound) >> (8 * i)));
        penalties.push_back(static_cast<uint8_t>(p.penalty));
        penalties.push_back(static_cast<uint8_t>(static_cast<uint16_t>(p.penalty) >> 8));
        penalties.push_back(0);
        penalties.push_back(0);
    }
    a.value(slot::kClassPenaltyCount, static_cast<uint32_t>(plan.classPenalties.size()));
    a.table(slot::kClassPenalties, penalties);
    a.value(slot::kTypeClassCount, static_cast<uint32_t>(plan.characterSet.classBits.size()));
    a.tableWords(slot::kTypeClassBits, plan.characterSet.classBits);
    a.tableWords(slot::kTypeClassBounds, plan.characterSet.classBounds);
    a.value(slot::kAlnumClassCount, static_cast<uint32_t>(plan.alnumSet.classBits.size()));
    a.tableWords(slot::kAlnumClassBits, plan.alnumSet.classBits);
    a.tableWords(slot::kAlnumClassBounds, plan.alnumSet.classBounds);
    a.tableWords(slot::kPenaltyCodeList, std::vector<uint16_t>{0xFFFF});

    // Codes by template number.
    std::vector<uint16_t> code, class0, class1, alnumCode, strokes, gbSeq;
    for (const auto& t : cs) {
        code.push_back(t.code);
        class0.push_back(t.class0);
        class1.push_back(t.class1);
        strokes.push_back(static_cast<uint16_t>(t.strokes));
        gbSeq.push_back(t.gbSeq);
    }
    for (const auto& t : as)
        alnumCode.push_back(t.code);
    a.tableWords(slot::kSeqCode, code);
    a.tableWords(slot::kSeqCodeClass0, class0);
    a.tableWords(slot::kSeqCodeClass1, class1);
    a.tableWords(slot::kSeqCodeAlnum, alnumCode);
    a.tableWords(slot::kSeqAltCode, plan.seqAltCode);
    a.tableWords(slot::kExtraCodeKeys, plan.extraCodeKeys);
    a.tableWords(slot::kExtraCodeValues, plan.extraCodeValues);
    std::vector<uint16_t> t2s, s2t;
    for (auto [f, t] : plan.big5ToGb)
        t2s.insert(t2s.end(), {f, t});
    for (auto [f, t] : plan.gbToBig5)
        s2t.insert(s2t.end(), {f, t});
    a.tableWords(slot::kBig5ToGbMap, t2s);
    a.tableWords(slot::kGbToBig5Map, s2t);

    // Template sets.
    const hwr::FeatureTables tables = tablesWithProjection(in.projection);
    addTemplateSet(a, tables, plan.characterSet, in.characterTemplates, slot::kCharTemplateTable,
                   slot::kCharActiveTables, slot::kCharSubTables);
    addTemplateSet(a, tables, plan.alnumSet, in.alnumTemplates, slot::kAlnumTemplateTable,
                   slot::kAlnumActiveTables, slot::kAlnumSubTables);
    std::vector<int16_t> norm;
    for (int16_t m : in.alnumMeanDistance) {
        norm.push_back(m);
        norm.push_back(25);  // cost - mean + 150
    }
    a.tableWords(slot::kOfflineNormTable, norm);

    if (in.hmm) addHmmTables(a, *in.hmm);
    if (!in.phraseDict1.empty()) a.table(slot::kPhraseDict1, in.phraseDict1);
    if (!in.phraseDict2.empty()) a.table(slot::kPhraseDict2, in.phraseDict2);

    // User-file magics.
    if (!in.dictEng.empty()) a.table(slot::kDictEng, in.dictEng);
    a.table(slot::kAiMagic, magic(kAiMagic, 6));
    a.table(slot::kLearn90Magic, magic(kLearn90Magic, 4));
    a.table(slot::kLearnA0Magic, magic(kLearnA0Magic, 4));
    a.table(slot::kLearnA1Magic, magic(kLearnA1Magic, 6));

    // Numbering tables.
    a.counted(slot::kNumberingConstants, numberingConstants(plan));
    a.counted(slot::kRecordedStrokeCount, strokes);
    a.counted(slot::kBig2GbkSeqMap, gbSeq);
    a.counted(slot::kCommonBigInCommonGb, plan.commonBigInCommonGb);
    for (auto [s, table] : {std::pair{slot::kPenaltyForB5, &plan.penaltyForB5},
                            std::pair{slot::kPenaltyForGb, &plan.penaltyForGb},
                            std::pair{slot::kPenaltyForB5Hk, &plan.penaltyForB5Hk}}) {
        std::vector<int32_t> flat;
        for (auto [seq, pen] : *table)
            flat.insert(flat.end(), {seq, pen});
        a.counted(s, static_cast<uint32_t>(table->size()), flat);
    }
    a.counted(slot::kMyinkCheckCodes, plan.myinkCheckCodes);
    a.counted(slot::kBuiltinRecords, in.builtinRecords);
    std::vector<uint16_t> compositions;
    for (const Composition& c : in.compositions)
        compositions.insert(compositions.end(), {c.left, c.right, c.whole});
    a.counted(slot::kRad2MergeCode, static_cast<uint32_t>(in.compositions.size()), compositions);

    std::vector<uint8_t> bytes = a.finish();
    // The writer's own checks, then the schema's checks of the whole file.
    std::vector<std::string> problems = a.errors();
    for (const hwr::layout::SlotProblem& p : hwr::layout::checkDataFile(bytes.data(), bytes.size()))
        problems.push_back(p.what);
    if (!problems.empty()) {
        if (error) *error = "data file layout: " + problems.front();
        return {};
    }
    return bytes;
}

}  // namespace hwrdata

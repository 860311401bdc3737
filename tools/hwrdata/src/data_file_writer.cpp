// The table area is one byte string; every table starts on a 4-byte boundary and a slot holds its offset
// from the start of the area. The area opens with zeros, so slots that the kernel always turns into
// pointers read empty, 0-terminated tables when left at 0.
#include "hwrdata/data_file_writer.h"

#include <hwrfeature/feature_work.h>
#include <hwrkernel/data_layout.h>

#include "hwrdata/feature_path.h"

namespace hwrdata {

namespace {

namespace slot = hwr::layout::slot;
namespace id = hwr::layout;

class Area {
  public:
    Area() : bytes_(hwr::layout::kTableArea, 0) { add(std::vector<uint8_t>(16, 0)); }
    uint32_t add(const std::vector<uint8_t>& data) {
        while (bytes_.size() % 4)
            bytes_.push_back(0);
        const uint32_t at = static_cast<uint32_t>(bytes_.size() - hwr::layout::kTableArea);
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        return at;
    }
    template <typename T>
    uint32_t addWords(const std::vector<T>& words) {
        std::vector<uint8_t> b;
        for (T w : words)
            for (size_t i = 0; i < sizeof(T); ++i)
                b.push_back(static_cast<uint8_t>(static_cast<uint64_t>(w) >> (8 * i)));
        return add(b);
    }
    // A numbering block: the entry count, then the entries, each entry `words.size() / count` words.
    template <typename T>
    uint32_t addRecords(uint32_t count, const std::vector<T>& words) {
        std::vector<uint8_t> b;
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(count >> (8 * i)));
        for (T w : words)
            for (size_t i = 0; i < sizeof(T); ++i)
                b.push_back(static_cast<uint8_t>(static_cast<uint64_t>(w) >> (8 * i)));
        return add(b);
    }
    template <typename T>
    uint32_t addCounted(const std::vector<T>& words) {
        return addRecords(static_cast<uint32_t>(words.size()), words);
    }
    void slot(int s, uint32_t offset) {
        put32(hwr::layout::kDirectoryOffset + 4 * static_cast<size_t>(s), offset);
    }
    void value32(int s, uint32_t v) { slot(s, addWords(std::vector<uint32_t>{v})); }
    void value16(int s, uint16_t v) { slot(s, addWords(std::vector<uint16_t>{v})); }
    void put32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes_[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
    std::vector<uint8_t>& bytes() { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

std::vector<uint8_t> templateTable(const hwr::FeatureTables& tables, const TemplateSet& set) {
    std::vector<uint8_t> t = tables.templateHead;
    // Room for the two confusable-pair lists after the weights; left empty (0-terminated at once).
    t.resize(std::max<size_t>(t.size(), hwr::tmpl::kConfusableListB + 8), 0);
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

void addTemplateSet(Area& a, const hwr::FeatureTables& tables, const TemplateSet& set,
                    const std::vector<PackedTemplate>& packed, int tableSlot, int activeSlot, int subSlot) {
    a.slot(tableSlot, a.add(templateTable(tables, set)));
    a.slot(activeSlot, a.add(tables.codeTable0));
    a.slot(activeSlot + 1, a.add(tables.codeTable1));
    for (int j = 0; j < kPackedValues; ++j) {
        std::vector<uint8_t> column(packed.size());
        for (size_t i = 0; i < packed.size(); ++i)
            column[i] = packed[i][static_cast<size_t>(j)];
        a.slot(subSlot + j, a.add(column));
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
    std::vector<uint32_t> c(id::kNumberingIdCount, 0);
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
    return c;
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
    Area a;
    std::vector<uint8_t>& bytes = a.bytes();
    bytes[0] = 'H';
    bytes[1] = 'W';
    bytes[2] = 'R';
    bytes[3] = '1';

    // Values.
    const uint32_t checksumAt = a.addWords(std::vector<uint32_t>{0});
    a.slot(slot::kChecksumLength, checksumAt);
    a.value16(slot::kWritingArea, 0);
    a.value32(slot::kConnectorBase, 0);
    a.value32(slot::kSupportedTypes, plan.supportedTypes);
    a.value16(slot::kLangId, 1);
    a.value16(slot::kPenaltySeqLow, static_cast<uint16_t>(plan.penaltySeqLow));
    a.value16(slot::kPenaltySeqHigh, static_cast<uint16_t>(plan.penaltySeqHigh));
    a.value32(slot::kCharHmmSeqLimit, 0);  // no HMM models yet: nothing is rescored by them
    a.value32(slot::kAlnumHmmSeqLimit, 0);
    a.value32(slot::kCharStrokeGroupBound, static_cast<uint32_t>(plan.characterSet.strokeGroupBound));
    a.value32(slot::kAlnumStrokeGroupBound, static_cast<uint32_t>(plan.alnumSet.strokeGroupBound));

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
    a.value32(slot::kClassPenaltyCount, static_cast<uint32_t>(plan.classPenalties.size()));
    a.slot(slot::kClassPenalties, a.add(penalties));
    a.value32(slot::kTypeClassCount, static_cast<uint32_t>(plan.characterSet.classBits.size()));
    a.slot(slot::kTypeClassBits, a.addWords(plan.characterSet.classBits));
    a.slot(slot::kTypeClassBounds, a.addWords(plan.characterSet.classBounds));
    a.value32(slot::kAlnumClassCount, static_cast<uint32_t>(plan.alnumSet.classBits.size()));
    a.slot(slot::kAlnumClassBits, a.addWords(plan.alnumSet.classBits));
    a.slot(slot::kAlnumClassBounds, a.addWords(plan.alnumSet.classBounds));
    a.slot(slot::kPenaltyCodeList, a.addWords(std::vector<uint16_t>{0xFFFF}));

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
    a.slot(slot::kSeqCode, a.addWords(code));
    a.slot(slot::kSeqCodeClass0, a.addWords(class0));
    a.slot(slot::kSeqCodeClass1, a.addWords(class1));
    a.slot(slot::kSeqCodeAlnum, a.addWords(alnumCode));
    a.slot(slot::kSeqAltCode, a.addWords(plan.seqAltCode));
    a.slot(slot::kExtraCodeKeys, a.addWords(plan.extraCodeKeys));
    a.slot(slot::kExtraCodeValues, a.addWords(plan.extraCodeValues));
    std::vector<uint16_t> t2s, s2t;
    for (auto [f, t] : plan.big5ToGb)
        t2s.insert(t2s.end(), {f, t});
    for (auto [f, t] : plan.gbToBig5)
        s2t.insert(s2t.end(), {f, t});
    a.slot(slot::kBig5ToGbMap, a.addWords(t2s));
    a.slot(slot::kGbToBig5Map, a.addWords(s2t));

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
    a.slot(slot::kOfflineNormTable, a.addWords(norm));

    // User-file magics.
    if (!in.dictEng.empty()) a.slot(slot::kDictEng, a.add(in.dictEng));
    a.slot(slot::kAiMagic, a.add(magic(kAiMagic, 6)));
    a.slot(slot::kLearn90Magic, a.add(magic(kLearn90Magic, 4)));
    a.slot(slot::kLearnA0Magic, a.add(magic(kLearnA0Magic, 4)));
    a.slot(slot::kLearnA1Magic, a.add(magic(kLearnA1Magic, 6)));

    // Numbering tables.
    a.slot(slot::kNumberingConstants, a.addCounted(numberingConstants(plan)));
    a.slot(slot::kRecordedStrokeCount, a.addCounted(strokes));
    a.slot(slot::kBig2GbkSeqMap, a.addCounted(gbSeq));
    a.slot(slot::kCommonBigInCommonGb, a.addCounted(plan.commonBigInCommonGb));
    for (auto [s, table] : {std::pair{slot::kPenaltyForB5, &plan.penaltyForB5},
                            std::pair{slot::kPenaltyForGb, &plan.penaltyForGb},
                            std::pair{slot::kPenaltyForB5Hk, &plan.penaltyForB5Hk}}) {
        std::vector<int32_t> flat;
        for (auto [seq, pen] : *table)
            flat.insert(flat.end(), {seq, pen});
        a.slot(s, a.addRecords(static_cast<uint32_t>(table->size()), flat));
    }
    a.slot(slot::kMyinkCheckCodes, a.addCounted(plan.myinkCheckCodes));
    a.slot(slot::kBuiltinRecords, a.addCounted(std::vector<uint8_t>{}));
    std::vector<uint16_t> compositions;
    for (const Composition& c : in.compositions)
        compositions.insert(compositions.end(), {c.left, c.right, c.whole});
    a.slot(slot::kRad2MergeCode, a.addRecords(static_cast<uint32_t>(in.compositions.size()), compositions));

    while (bytes.size() % 4)
        bytes.push_back(0);
    a.put32(hwr::layout::kTableArea + checksumAt, static_cast<uint32_t>(bytes.size()));
    return bytes;
}

}  // namespace hwrdata

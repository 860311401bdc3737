// Installation of the recognition data file: the directory is checked against the mapping's length by the
// file's schema, and every table is wired as a bounded view into the file. Also the table-set switch by
// type and the data checksum.
#include <hwrkernel/data_schema.h>

#include <cstring>

#include "candidates/candidates.h"
#include "kernel/common/mapping_registry.h"
#include "setup.h"

HWR_NAMESPACE_BEGIN
namespace {

namespace layout = hwr::layout;
namespace slot = hwr::layout::slot;
using hwr::layout::kTableArea;

// A data pointer that no mapping holds is the caller's own buffer, trusted as it stands.
constexpr uint32_t kTrustedLength = 0x7FFFFFFF;

constexpr layout::Builds kThisBuild = kEnglishBuild ? layout::kEnglish : layout::kPlain;

struct Wiring {
    DataView file;
    const uint32_t* dir;

    // A table slot: 0 gives no table, except for list slots, which then read from the table area's start.
    DataView table(int s) const {
        const uint32_t o = dir[s];
        if (o == 0 && layout::slotKind(s) != layout::SlotKind::kList) return {};
        return file.from(static_cast<uint64_t>(kTableArea) + o);
    }
    // A value slot, of the width the schema gives it.
    uint32_t value(int s) const {
        const uint64_t at = static_cast<uint64_t>(kTableArea) + dir[s];
        return layout::slotSchema(s)->width == 2 ? file.u16(at) : file.u32(at);
    }
    // A counted table: the entries after its count word, cut to what the file holds.
    DataView numbering(int s) const {
        const uint32_t entrySize = layout::slotSchema(s)->width;
        DataView block = table(s);
        if (block.size < 4) return {};
        const uint64_t want = static_cast<uint64_t>(block.u32(0)) * entrySize;
        return block.sub(4, want <= block.size - 4 ? want : (block.size - 4) / entrySize * entrySize);
    }
};

bool directory_fits(const DataView& file, const uint32_t* dir) {
    for (int s = 0; s < static_cast<int>(layout::kSlotCount); ++s)
        if (layout::readBy(s, kThisBuild) && !layout::slotFits(s, dir[s], file.size)) return false;
    return true;
}

void wire_set(TemplateSet& set, const Wiring& w, int templateSlot, int activeSlot, int subSlot) {
    set.templateTable = w.table(templateSlot);
    set.activeTables[0] = w.table(activeSlot);
    set.activeTables[1] = w.table(activeSlot + 1);
    for (int k = 0; k < kSubTables; ++k)
        set.subTables[k] = w.table(subSlot + k);
}

void activate(EngineState& st, const TemplateSet& set) {
    st.active = set;
    st.f.templateTable = set.templateTable;
    st.f.activeTables[0] = set.activeTables[0];
    st.f.activeTables[1] = set.activeTables[1];
}

}  // namespace

int init_install_recognition(EngineState& st, const uint8_t* data) {
    st.prevCode = 0;
    st.seqState = 0;
    st.halfWidthAlnum = st.halfWidthSymbol = 1;
    st.recogMode = 1;
    st.aiEnabled = 1;
    bind_candidate_sink(st);
    for (uint32_t id = 0; id < hwr::layout::kNumberingIdCount; ++id)
        st.numbering[id] = hwr::layout::kNumberingDefaults[id];
    if (data == nullptr) return -1;

    const std::optional<uint32_t> mapped = hwr::common::mapped_length_from(data);
    const DataView file{data, mapped ? *mapped : kTrustedLength};
    if (!file.has(hwr::layout::kDirectoryOffset, hwr::layout::kSlotCount * 4)) {
        st.dataState = DataState::kRejected;
        return -2;
    }
    for (uint32_t s = 0; s < hwr::layout::kSlotCount; ++s)
        st.directory[s] = file.u32(hwr::layout::kDirectoryOffset + 4 * s);
    if (!directory_fits(file, st.directory)) {
        st.dataState = DataState::kRejected;
        return -2;
    }
    st.file = file;
    const Wiring w{file, st.directory};

    st.trajClusters = w.table(slot::kTrajClusters);
    st.hmmModels = w.table(slot::kHmmModels);
    st.imageClusters = w.table(slot::kImageClusters);
    st.hmmModelIndex = w.table(slot::kHmmModelIndex);
    st.hmmSeqOffset = w.table(slot::kHmmSeqOffset);
    st.trajCodebooks = w.table(slot::kTrajCodebooks);
    st.imageCodebooks = w.table(slot::kImageCodebooks);
    st.hmmComponentOffset = w.table(slot::kHmmComponentOffset);
    st.directionCodebook = w.table(slot::kDirectionCodebook);
    st.big5ToGbMap = w.table(slot::kBig5ToGbMap);
    st.gbToBig5Map = w.table(slot::kGbToBig5Map);
    st.seqCodeClass1 = st.lang2Class1 = w.table(slot::kSeqCodeClass1);
    st.seqCodeClass0 = st.lang2Class0 = w.table(slot::kSeqCodeClass0);
    st.lang2Range = w.table(slot::kLang2Range);
    st.dictEng = w.table(slot::kDictEng);
    st.seqAltCode = w.table(slot::kSeqAltCode);
    st.extraCodeKeys = w.table(slot::kExtraCodeKeys);
    st.extraCodeValues = w.table(slot::kExtraCodeValues);
    st.seqCode = w.table(slot::kSeqCode);
    st.seqCodeAlnum = w.table(slot::kSeqCodeAlnum);
    st.phraseDict1 = w.table(slot::kPhraseDict1);
    st.phraseDict2 = w.table(slot::kPhraseDict2);

    st.writingArea = static_cast<int16_t>(w.value(slot::kWritingArea));
    st.checksumLength = w.value(slot::kChecksumLength);
    st.connectorBase = w.value(slot::kConnectorBase);
    st.classPenaltyCount = w.value(slot::kClassPenaltyCount);
    st.classPenalties = w.table(slot::kClassPenalties);
    st.supportedTypes = w.value(slot::kSupportedTypes);
    st.f.langId = static_cast<uint16_t>(w.value(slot::kLangId));
    for (int k = 0; k < 6; ++k)
        st.areaTables[k] = w.table(slot::kAreaTables + k);
    st.penaltyCodeList = w.table(slot::kPenaltyCodeList);
    st.typeClassCount = w.value(slot::kTypeClassCount);
    st.typeClassBits = w.table(slot::kTypeClassBits);
    st.typeClassBounds = w.table(slot::kTypeClassBounds);
    st.alnumClassCount = w.value(slot::kAlnumClassCount);
    st.alnumClassBits = w.table(slot::kAlnumClassBits);
    st.alnumClassBounds = w.table(slot::kAlnumClassBounds);
    st.aiMagic = w.table(slot::kAiMagic);
    st.learn90Magic = w.table(slot::kLearn90Magic);
    st.learnA0Magic = w.table(slot::kLearnA0Magic);
    st.learnA1Magic = w.table(slot::kLearnA1Magic);

    wire_set(st.charSet, w, slot::kCharTemplateTable, slot::kCharActiveTables, slot::kCharSubTables);
    st.charSet.penaltySeqLow = static_cast<int16_t>(w.value(slot::kPenaltySeqLow));
    st.charSet.penaltySeqHigh = static_cast<int16_t>(w.value(slot::kPenaltySeqHigh));
    st.charSet.hmmSeqLimit = static_cast<int32_t>(w.value(slot::kCharHmmSeqLimit));
    st.charSet.strokeGroupBound = static_cast<int32_t>(w.value(slot::kCharStrokeGroupBound));
    st.charSet.offlineNormTable = {};
    wire_set(st.alnumSet, w, slot::kAlnumTemplateTable, slot::kAlnumActiveTables, slot::kAlnumSubTables);
    st.alnumSet.penaltySeqLow = st.alnumSet.penaltySeqHigh = 0;
    st.alnumSet.hmmSeqLimit = static_cast<int32_t>(w.value(slot::kAlnumHmmSeqLimit));
    st.alnumSet.strokeGroupBound = static_cast<int32_t>(w.value(slot::kAlnumStrokeGroupBound));
    st.alnumSet.offlineNormTable = w.table(slot::kOfflineNormTable);
    activate(st, st.charSet);

    const DataView constants = w.numbering(slot::kNumberingConstants);
    for (uint32_t id = 0; id < hwr::layout::kNumberingIdCount && constants.has(4 * id, 4); ++id)
        st.numbering[id] = constants.u32(4 * id);
    st.recordedStrokeCount = w.numbering(slot::kRecordedStrokeCount);
    st.big2GbkSeqMap = w.numbering(slot::kBig2GbkSeqMap);
    st.commonBigInCommonGb = w.numbering(slot::kCommonBigInCommonGb);
    st.penaltyForB5 = w.numbering(slot::kPenaltyForB5);
    st.penaltyForGb = w.numbering(slot::kPenaltyForGb);
    st.penaltyForB5Hk = w.numbering(slot::kPenaltyForB5Hk);
    st.myinkCheckCodes = w.numbering(slot::kMyinkCheckCodes);
    st.builtinRecords = w.numbering(slot::kBuiltinRecords);
    st.rad2MergeCode = w.numbering(slot::kRad2MergeCode);

    reset_recognition(st);
    st.boxLeft = st.boxTop = 0;
    st.boxRight = st.boxBottom = 60;
    st.candLimit = 10;
    st.hmmEnabled = 1;
    st.dataState = DataState::kInstalled;
    return 0;
}

int install_recognition(EngineState& st, const uint8_t* data) {
    reset_recognition(st);
    return init_install_recognition(st, data);
}

int CheckMappingArrayByType(EngineState& st) {
    const TemplateSet& set = st.f.recogType > 127 ? st.charSet : st.alnumSet;
    if (st.f.templateTable.base == set.templateTable.base) return 0;
    activate(st, set);
    return 0;
}

uint16_t handle_status(HWRData* handle) {
    if (handle == nullptr) return HWR_ERR_NO_HANDLE;
    if (handle->pPrivate == nullptr) return HWR_ERR_NO_WORK_MEMORY;
    if (state_of(handle)->dataState == DataState::kRejected) return HWR_ERR_NO_DATA;
    return HWR_OK;
}

HWR_NAMESPACE_END

using namespace hwr::HWR_BUILD_NS;
using hwr::DataView;
using hwr::FeatureWork;

extern "C" uint16_t HWR_EXPORT(QZHWRCheckVersion)(HWRData* handle, uint32_t* checksum, char* text) {
    if (handle == nullptr) return HWR_ERR_NO_HANDLE;
    if (handle->pPrivate == nullptr) return HWR_ERR_NO_WORK_MEMORY;
    EngineState& st = *state_of(handle);
    if (handle->pInternalDict == nullptr || st.dataState == DataState::kRejected) return HWR_ERR_NO_DATA;
    if (text == nullptr) return HWR_ERR_FAILED;
    std::memcpy(text, kEnglishBuild ? "Apr 15 2015" : "Jul 30 2015", 12);
    if (checksum == nullptr) return HWR_OK;
    *checksum = 0;
    const uint8_t* data = static_cast<const uint8_t*>(handle->pInternalDict);
    const uint32_t n = st.checksumLength;
    if (reinterpret_cast<uintptr_t>(data) % 4 != 0 || n == 0 || n % 4 != 0) return HWR_OK;
    const std::optional<uint32_t> mapped = hwr::common::mapped_length_from(data);
    if (mapped && n > *mapped) return HWR_OK;
    uint32_t sum = 0;
    const DataView file{data, n};
    for (uint32_t i = 0; i < n; i += 4)
        sum += file.u32(i);
    *checksum = ~sum;
    return HWR_OK;
}

extern "C" uint16_t HWR_EXPORT(GetCheckSum)(const void* data, uint32_t length) {
    if (length == 0 || data == nullptr || reinterpret_cast<uintptr_t>(data) % 4 != 0 || length % 2 != 0)
        return 0;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < length; i += 2)
        sum += static_cast<uint32_t>(p[i] | (p[i + 1] << 8));
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

extern "C" int32_t HWR_EXPORT(VerifyCheckSum)(void) {
    return 0;
}
extern "C" void HWR_EXPORT(FilledCheckSum)(void) {}

// Installation of the recognition data file: the directory is checked against the mapping's length, and
// every table is wired as a bounded view into the file. Also the table-set switch by type and the data
// checksum.
#include <cstring>

#include "../common/mapping_registry.h"
#include "internal.h"

HWR_NAMESPACE_BEGIN
namespace {

namespace slot = hwr::layout::slot;
using hwr::layout::kTableArea;

// A data pointer that no mapping holds is the caller's own buffer, trusted as it stands.
constexpr uint32_t kTrustedLength = 0x7FFFFFFF;

enum class Kind { kPointer, kAlways, kValue16, kValue32 };

struct SlotRule {
    int first, last;
    Kind kind;
};

// The slots this kernel reads; every other slot is ignored.
constexpr SlotRule kReadSlots[] = {
    {0, 0, Kind::kAlways},      {1, 2, Kind::kPointer},     {3, 50, Kind::kAlways},
    {51, 61, Kind::kPointer},   {63, 65, Kind::kAlways},    {68, 68, Kind::kPointer},
    {85, 88, Kind::kAlways},    {89, 140, Kind::kAlways},   {148, 149, Kind::kPointer},
    {156, 156, Kind::kValue16}, {157, 159, Kind::kValue32}, {160, 160, Kind::kPointer},
    {161, 161, Kind::kValue32}, {162, 162, Kind::kValue16}, {163, 163, Kind::kPointer},
    {164, 165, Kind::kValue16}, {168, 173, Kind::kPointer}, {176, 179, Kind::kValue32},
    {180, 180, Kind::kPointer}, {181, 181, Kind::kValue32}, {182, 183, Kind::kPointer},
    {184, 184, Kind::kValue32}, {185, 200, Kind::kPointer},
};

struct Wiring {
    DataView file;
    const uint32_t* dir;

    DataView table(int s, bool always) const {
        const uint32_t o = dir[s];
        if (o == 0 && !always) return {};
        return file.from(static_cast<uint64_t>(kTableArea) + o);
    }
    DataView pointer(int s) const { return table(s, false); }
    DataView always(int s) const { return table(s, true); }
    uint32_t value32(int s) const { return file.u32(static_cast<uint64_t>(kTableArea) + dir[s]); }
    uint16_t value16(int s) const { return file.u16(static_cast<uint64_t>(kTableArea) + dir[s]); }
    // A numbering block: the entries after its count word, cut to what the file holds.
    DataView numbering(int s, uint32_t entrySize) const {
        DataView block = pointer(s);
        if (block.size < 4) return {};
        const uint64_t want = static_cast<uint64_t>(block.u32(0)) * entrySize;
        return block.sub(4, want <= block.size - 4 ? want : (block.size - 4) / entrySize * entrySize);
    }
};

bool directory_fits(const DataView& file, const uint32_t* dir) {
    for (const SlotRule& r : kReadSlots) {
        for (int s = r.first; s <= r.last; ++s) {
            const uint64_t at = static_cast<uint64_t>(kTableArea) + dir[s];
            switch (r.kind) {
                case Kind::kPointer:
                    if (dir[s] != 0 && at > file.size) return false;
                    break;
                case Kind::kAlways:
                    if (at > file.size) return false;
                    break;
                case Kind::kValue16:
                    if (!file.has(at, 2)) return false;
                    break;
                case Kind::kValue32:
                    if (!file.has(at, 4)) return false;
                    break;
            }
        }
    }
    return true;
}

void wire_set(TemplateSet& set, const Wiring& w, int templateSlot, bool templateAlways, int activeSlot,
              int subSlot) {
    set.templateTable = w.table(templateSlot, templateAlways);
    set.activeTables[0] = w.table(activeSlot, templateAlways);
    set.activeTables[1] = w.table(activeSlot + 1, templateAlways);
    for (int k = 0; k < kSubTables; ++k)
        set.subTables[k] = w.always(subSlot + k);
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

    st.trajClusters = w.always(slot::kTrajClusters);
    st.hmmModels = w.pointer(slot::kHmmModels);
    st.imageClusters = w.pointer(slot::kImageClusters);
    st.hmmModelIndex = w.pointer(slot::kHmmModelIndex);
    st.hmmSeqOffset = w.pointer(slot::kHmmSeqOffset);
    st.trajCodebooks = w.pointer(slot::kTrajCodebooks);
    st.imageCodebooks = w.pointer(slot::kImageCodebooks);
    st.hmmComponentOffset = w.pointer(slot::kHmmComponentOffset);
    st.directionCodebook = w.pointer(slot::kDirectionCodebook);
    st.big5ToGbMap = w.pointer(slot::kBig5ToGbMap);
    st.gbToBig5Map = w.pointer(slot::kGbToBig5Map);
    st.seqCodeClass1 = st.lang2Class1 = w.always(slot::kSeqCodeClass1);
    st.seqCodeClass0 = st.lang2Class0 = w.always(slot::kSeqCodeClass0);
    st.lang2Range = w.always(slot::kLang2Range);
    st.dictEng = w.pointer(slot::kDictEng);
    st.seqAltCode = w.always(slot::kSeqAltCode);
    st.extraCodeKeys = w.always(slot::kExtraCodeKeys);
    st.extraCodeValues = w.always(slot::kExtraCodeValues);
    st.seqCode = w.always(slot::kSeqCode);
    st.seqCodeAlnum = w.always(slot::kSeqCodeAlnum);
    st.phraseDict1 = w.pointer(slot::kPhraseDict1);
    st.phraseDict2 = w.pointer(slot::kPhraseDict2);

    st.writingArea = static_cast<int16_t>(w.value16(slot::kWritingArea));
    st.checksumLength = w.value32(slot::kChecksumLength);
    st.connectorBase = w.value32(slot::kConnectorBase);
    st.classPenaltyCount = w.value32(slot::kClassPenaltyCount);
    st.classPenalties = w.pointer(slot::kClassPenalties);
    st.supportedTypes = w.value32(slot::kSupportedTypes);
    st.f.langId = w.value16(slot::kLangId);
    for (int k = 0; k < 6; ++k)
        st.areaTables[k] = w.pointer(slot::kAreaTables + k);
    st.penaltyCodeList = w.pointer(slot::kPenaltyCodeList);
    st.typeClassCount = w.value32(slot::kTypeClassCount);
    st.typeClassBits = w.pointer(slot::kTypeClassBits);
    st.typeClassBounds = w.pointer(slot::kTypeClassBounds);
    st.alnumClassCount = w.value32(slot::kAlnumClassCount);
    st.alnumClassBits = w.pointer(slot::kAlnumClassBits);
    st.alnumClassBounds = w.pointer(slot::kAlnumClassBounds);
    st.aiMagic = w.pointer(slot::kAiMagic);
    st.learn90Magic = w.pointer(slot::kLearn90Magic);
    st.learnA0Magic = w.pointer(slot::kLearnA0Magic);
    st.learnA1Magic = w.pointer(slot::kLearnA1Magic);

    wire_set(st.charSet, w, slot::kCharTemplateTable, false, slot::kCharActiveTables, slot::kCharSubTables);
    st.charSet.penaltySeqLow = static_cast<int16_t>(w.value16(slot::kPenaltySeqLow));
    st.charSet.penaltySeqHigh = static_cast<int16_t>(w.value16(slot::kPenaltySeqHigh));
    st.charSet.hmmSeqLimit = static_cast<int32_t>(w.value32(slot::kCharHmmSeqLimit));
    st.charSet.strokeGroupBound = static_cast<int32_t>(w.value32(slot::kCharStrokeGroupBound));
    st.charSet.offlineNormTable = {};
    wire_set(st.alnumSet, w, slot::kAlnumTemplateTable, true, slot::kAlnumActiveTables,
             slot::kAlnumSubTables);
    st.alnumSet.penaltySeqLow = st.alnumSet.penaltySeqHigh = 0;
    st.alnumSet.hmmSeqLimit = static_cast<int32_t>(w.value32(slot::kAlnumHmmSeqLimit));
    st.alnumSet.strokeGroupBound = static_cast<int32_t>(w.value32(slot::kAlnumStrokeGroupBound));
    st.alnumSet.offlineNormTable = w.pointer(slot::kOfflineNormTable);
    activate(st, st.charSet);

    const DataView constants = w.numbering(slot::kNumberingConstants, 4);
    for (uint32_t id = 0; id < hwr::layout::kNumberingIdCount && constants.has(4 * id, 4); ++id)
        st.numbering[id] = constants.u32(4 * id);
    st.recordedStrokeCount = w.numbering(slot::kRecordedStrokeCount, 2);
    st.big2GbkSeqMap = w.numbering(slot::kBig2GbkSeqMap, 2);
    st.commonBigInCommonGb = w.numbering(slot::kCommonBigInCommonGb, 2);
    st.penaltyForB5 = w.numbering(slot::kPenaltyForB5, 8);
    st.penaltyForGb = w.numbering(slot::kPenaltyForGb, 8);
    st.penaltyForB5Hk = w.numbering(slot::kPenaltyForB5Hk, 8);
    st.myinkCheckCodes = w.numbering(slot::kMyinkCheckCodes, 1);
    st.builtinRecords = w.numbering(slot::kBuiltinRecords, 98);
    st.rad2MergeCode = w.numbering(slot::kRad2MergeCode, 6);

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

// The line recognition driver: set-up of the line's blocks, the candidate string by dynamic programming,
// the rule passes, the dump into character nodes, phrase correction and code conversion, in this order.
#include <cstring>

#include "segment.h"

HWR_NAMESPACE_BEGIN
namespace {

bool ascii_alnum(uint16_t c) {
    return (c >= 0x30 && c <= 0x39) || (c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A);
}

// A page record's line work area lies over the on-line-time state: a run in progress cannot resume from it.
void forget_on_line_state(HWRData* handle) {
    std::memset(GetSegMemPointer(handle) + segmem::kOnLineState, 0, sizeof(OnLineTimeState));
}

}  // namespace

void TransferCode(LineParam& rec) {
    const EngineState& st = engine(rec);
    const int lang = st.f.langId;
    if (lang > 4) return;
    bListNode* prev = nullptr;
    for (bListNode* c = rec.line->firstChild; c; prev = c, c = c->next) {
        if (c->candCount == 0) continue;
        const bool first = c->candCode[0] == 0x3005;  // 々
        const bool second = c->candCount > 1 && c->candCode[1] == 0x3005 && c->candScore[1] <= 360;
        if ((first || second) && (lang == 1 || lang == 2) && prev && prev->candCount > 0 &&
            (get_char_type(prev->candCode[0]) & 0x2000000)) {
            // The mark repeats the character before it; what it was read as follows second.
            if (c->candCount < 2) {
                c->candCount = 2;
                c->candAux[1] = c->candAux[0];
                c->candScore[1] = c->candScore[0];
            }
            c->candCode[1] = c->candCode[0];
            c->candCode[0] = prev->candCode[0];
        }
        if (st.halfWidthAlnum != 0) continue;
        const int n = c->candCount > 10 ? 10 : c->candCount;
        for (int i = 0; i < n; ++i) {
            const uint16_t code = c->candCode[i];
            const uint32_t t = get_char_type(code);
            if (!((code < 0x8000 && (t & 0x7F0000)) || (lang == 3 && (t & 0x80000000u)))) continue;
            if ((t & 0x70000) && ascii_alnum(code))
                c->candCode[i] = static_cast<uint16_t>(code + 0xFEE0);
            else if ((t & 0x780000) && code <= 0x7F)
                c->candCode[i] = transfer_symbol(code);
        }
    }
}

int RecogLine(PageParam* page, bListNode* line) {
    LineParam rec;
    if (SetParamLine(page, &rec, line) != 1) return -1;
    if (is_on_line_time(rec.mode)) {
        InitCharOnLineTime(rec);
        InitSegmentInfo(rec);
        CheckSegmentInfoDiffOnLineTime(rec);
    } else {
        InitChar(rec);
    }
    GetCandidateStrLine(rec);
    BackupMergeResult(rec, 1);
    PostProcess(rec);
    DumpResultLine(rec);
    MergeMoreCompChar(rec);
    SplitCharSymbol(rec);
    if (rec.recogType & (HWR_TYPE_CHINESE | HWR_TYPE_GENERAL))
        PhraseCorrect(rec.handle, rec.tree, rec.line, rec.mode, rec.pageType);
    if (!kEnglishBuild) TransferCode(rec);
    SaveInfoOnLineTime(rec);
    BackupMergeResult(rec, 0);
    FreeMemLine(&rec);
    if (rec.onLineState == nullptr) forget_on_line_state(rec.handle);
    return 1;
}

HWR_NAMESPACE_END

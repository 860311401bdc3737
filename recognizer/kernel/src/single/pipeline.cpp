// The per-character pipeline: template matching, conversion of template numbers into character codes by
// the data's language, merging, and the final confusable-character rules.
#include <algorithm>

#include "setup/setup.h"
#include "single.h"

HWR_NAMESPACE_BEGIN
namespace {

namespace L = hwr::layout;
constexpr int kConversionRoom = 37;

struct Conversion {
    explicit Conversion(EngineState& s) : st(s) {}
    EngineState& st;
    CandidateEntry list[kConversionRoom + 8];
    int n = 0;
    CandidateEntry current{};
    uint16_t lastOffered = 0;

    void start(const CandidateEntry& c) {
        current = c;
        lastOffered = 0;
    }
    void put(uint16_t code) {
        if (n >= kConversionRoom + 8) return;
        current.code = code;
        list[n++] = current;
        lastOffered = code;
    }
    void offer(uint16_t code) {
        if (not_user_font(st, code)) put(code);
    }
    void offer_if_new(uint16_t code) {
        if (code != lastOffered) offer(code);
    }
    void extra_code_rule() {
        const DataView& keys = st.extraCodeKeys;
        for (uint32_t j = 0; j < keys.words(); ++j) {
            const uint16_t k = keys.word(j);
            if (k == 0) break;
            if (k == lastOffered) {
                put(st.extraCodeValues.word(j));
                return;
            }
        }
    }
};

uint32_t num(const EngineState& st, L::NumberingId id) {
    return numbering(st, id);
}

void convert_lang1(Conversion& cv, uint32_t s) {
    EngineState& st = cv.st;
    auto in = [&](L::NumberingId lo, L::NumberingId hi) { return s >= num(st, lo) && s <= num(st, hi); };
    if (st.f.recogType < 0x80) {
        const uint16_t code = st.seqCodeAlnum.word(s);
        if (code != 0) cv.put(code);
        return;
    }
    if (s >= num(st, L::kSeqMainCodeFrom)) {
        cv.offer(st.seqCode.word(s));
        return;
    }
    switch (st.modeClass) {
        case 0: {
            const uint16_t c = st.seqCodeClass0.word(s);
            if (c != 0) cv.offer(c);
            cv.extra_code_rule();
            return;
        }
        case 1:
        case 4: {
            const uint16_t c = st.seqCodeClass1.word(s);
            if (c == 0) {
                const uint16_t g = st.big2GbkSeqMap.has(2 * s, 2) ? st.big2GbkSeqMap.word(s) : 0xFFFF;
                if (g != 0xFFFF &&
                    ((st.recogMode & 0x02) || g < num(st, L::kGbSeqRareLow) ||
                     g > num(st, L::kGbSeqRareHigh)) &&
                    st.seqCode.word(s) != 0)
                    cv.offer(st.seqCode.word(s));
            } else if (c == u'麽') {
                cv.offer(0x4E48);
                cv.offer(0x9EBD);
            } else {
                cv.offer(c);
            }
            return;
        }
        default: {
            if (in(L::kSeqClassBothLow, L::kSeqClassBothHigh)) {
                cv.offer(st.seqCode.word(s));
                cv.offer_if_new(st.seqCodeClass0.word(s));
                cv.extra_code_rule();
            } else if (in(L::kSeqClass1TierLow, L::kSeqClass1TierHigh)) {
                cv.offer(st.seqCode.word(s));
                cv.offer_if_new(st.seqCodeClass1.word(s));
            } else if (in(L::kSeqClass1FirstLow, L::kSeqClass1FirstHigh) && st.seqCodeClass1.word(s) != 0) {
                const bool last = s == num(st, L::kSeqClass1Last);
                if (!last) cv.offer(st.seqCodeClass1.word(s));
                cv.offer_if_new(st.seqCodeClass0.word(s));
                cv.offer(st.seqCode.word(s));
                if (last) cv.offer(st.seqCodeClass1.word(s));
                cv.extra_code_rule();
            } else {
                const int before = cv.n;
                cv.offer(st.seqCode.word(s));
                if (cv.n > before && st.modeClass == 3) {
                    cv.offer_if_new(st.seqCodeClass1.word(s));
                    cv.offer_if_new(st.seqCodeClass0.word(s));
                    cv.extra_code_rule();
                }
            }
            return;
        }
    }
}

void convert_lang2(Conversion& cv, uint32_t s) {
    EngineState& st = cv.st;
    const DataView& T = st.modeClass != 0 ? st.lang2Class1 : st.lang2Class0;
    const uint32_t rangeLow = num(st, L::kSeqLang2RangeLow), rangeHigh = num(st, L::kSeqLang2RangeHigh);
    const bool inRange = s >= rangeLow && s <= rangeHigh;
    uint16_t code;
    if (s >= num(st, L::kSeqLang2Upper))
        code = st.lang2Class0.word(s);
    else if (st.modeClass == 4 && inRange)
        code = st.lang2Range.word(s - rangeLow);
    else if (st.modeClass == 1 && inRange)
        return;
    else if (st.modeClass == 0 && s >= num(st, L::kSeqLang2Class0Low) && s <= num(st, L::kGbSeqRareHigh))
        code = st.lang2Class0.word(s);
    else
        code = T.word(s);
    if (code != 0) cv.put(code);
}

}  // namespace

bool not_user_font(const EngineState& st, uint16_t code) {
    if (st.f.langId != 1) return code != 0x0000 && code != 0xFFFF;
    return code == 0x08 || code == 0x0D || code == 0x10 || (code >= 0x20 && code <= 0xFFEC);
}

void small_sub(EngineState& st) {
    st.candCount = 0;
    st.candAux = -1;
    st.admitScore = 20000;
    st.candSource = -1;
    // The sink lives in the work memory; binding it here keeps it right should the caller move that memory.
    bind_candidate_sink(st);
    CheckMappingArrayByType(st);
    new_match(st);

    Conversion cv(st);
    const int lang = st.f.langId;
    for (int i = 0; i < st.candCount; ++i) {
        if (cv.n >= kConversionRoom) break;
        const CandidateEntry& c = st.cand[i];
        if (c.source < 0) {
            cv.list[cv.n++] = c;
            continue;
        }
        cv.start(c);
        const uint32_t s = static_cast<uint32_t>(c.source);
        if (lang == 1) {
            convert_lang1(cv, s);
        } else if (lang == 2 && !kEnglishBuild) {
            convert_lang2(cv, s);
        } else if (lang == 3) {
            const uint16_t code = st.f.recogType < 0x80 ? st.seqCodeAlnum.word(s) : st.seqCode.word(s);
            if (code != 0) cv.put(code);
        } else if (lang == 4) {
            const uint16_t code = st.seqCode.word(s);
            if (code != 0) cv.put(code);
        }
    }
    if (lang != 1 && lang != 3 && lang != 4 && !(lang == 2 && !kEnglishBuild)) cv.n = 0;

    st.candCount = 0;
    // Each code once, the first occurrence keeping its place (items of code 0xFFFE differ by their aux word).
    for (int i = 0; i < cv.n && st.candCount < kCandLimit; ++i) {
        bool seen = false;
        for (int k = 0; k < i && !seen; ++k)
            seen = cv.list[k].code == cv.list[i].code &&
                   (cv.list[i].code != 0xFFFE || cv.list[k].aux == cv.list[i].aux);
        if (!seen) st.cand[st.candCount++] = cv.list[i];
    }

    // A lone apostrophe looks like the top of many letters: below the character classes it yields the lead
    // to a second candidate that is no symbol.
    if (st.f.recogType < 0x100 && st.candCount >= 2 && st.cand[0].code == '\'' &&
        !(st.cand[1].typeBits & HWR_TYPE_SYMBOL)) {
        std::swap(st.cand[0], st.cand[1]);
        st.cand[1].score = st.cand[0].score;
    }
    final_adjust1(st);
    st.candSource = -1;
    // Nothing matched: one unknown-character item, of the Chinese class when Chinese was asked for.
    if (st.candCount == 0) {
        st.cand[0] =
            CandidateEntry{0xFF1F, 1000, -1, -1, (st.f.recogType & HWR_TYPE_CHINESE) ? 0x200u : 0x78u};
        st.candCount = 1;
    } else if (st.cand[0].code == 0xFFFF) {
        // A learnt string won: its codes are the candidates, the count negative to tell them apart.
        const int16_t score = st.cand[0].score;
        const int len = st.acceptedSeqLen < 0            ? 0
                        : st.acceptedSeqLen > kCandSlots ? kCandSlots
                                                         : st.acceptedSeqLen;
        for (int i = 0; i < len; ++i)
            st.cand[i] = CandidateEntry{st.acceptedSeq[i], score, -1, -1, st.cand[0].typeBits};
        st.candCount = static_cast<int16_t>(-len);
    } else {
        some_tune(st);
        int n = discard_duplicate(st.candCount, st.cand);
        st.candCount = static_cast<int16_t>(n > kCandLimit ? kCandLimit : n);
    }
}

HWR_NAMESPACE_END

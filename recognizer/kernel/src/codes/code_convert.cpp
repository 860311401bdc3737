// Character code conversion: code classes, gesture codes, the size partners of the final tuning and the
// code transfer that turns the classifier's candidates into output codes; the exported conversions
// between kernel codes, UTF-32 and surrogates, traditional/simplified and half-width forms.
#include <hwrcodemaps/code_maps.h>

#include <algorithm>

#include "code_convert.h"
#include "kernel/common/code_tables.h"

HWR_NAMESPACE_BEGIN
namespace {

using namespace hwr::codes;

int index_in(uint16_t code, const uint16_t* list) {
    for (int i = 0; list[i] != 0; ++i)
        if (list[i] == code) return i;
    return -1;
}

}  // namespace

uint32_t get_char_type(uint16_t code) {
    if (code < 0x80) {
        const uint32_t c = code & 0x7F;
        if (c >= 'A' && c <= 'Z') return 0x20000 | c;
        if (c >= 'a' && c <= 'z') return 0x10000 | c;
        if (c >= '0' && c <= '9') return 0x40000 | c;
        return 0x780000 | c;
    }
    if (code >= 0xFF21 && code <= 0xFF3A) return 0x20000 | (code - 0xFEE0u);
    if (code >= 0xFF41 && code <= 0xFF5A) return 0x10000 | (code - 0xFEE0u);
    if (code >= 0xFF10 && code <= 0xFF19) return 0x40000 | (code - 0xFEE0u);
    if ((code >= 0xFF01 && code <= 0xFF5E) || code == u'￦') {
        const int k = index_in(code, sym_map_full);
        return 0x780000 | (k >= 0 ? symbol_code[k] : code);
    }
    if (code >= 0x3041 && code <= 0x3093) return 0x40000000u | code;
    if (code >= 0x30A1 && code <= 0x30F6) return 0x80000000u | code;
    if ((code >= 0xAC00 && code <= 0xD79D) || (code >= 0x1100 && code <= 0x1112)) return 0x8000000u | code;
    if (code >= 0xA18A && code <= 0xA1C9) return 0x20000000u | code;
    if (code >= 0xA1CA && code <= 0xA209) return 0x10000000u | code;
    return 0x2000000u | code;
}

int find_symbol_code(uint16_t code, const uint16_t* list) {
    return index_in(code, list);
}

uint16_t transfer_symbol(uint16_t code) {
    const int k = index_in(code, symbol_code);
    return k >= 0 ? sym_map_full[k] : code;
}

uint16_t FilterGesture(uint16_t code) {
    for (int i = 0; i < 4; ++i)
        if (DefineGesture[i] == code) return DefineGesture_value[i];
    return 0;
}

uint16_t find_hira(EngineState& st, uint16_t code) {
    if (index_in(code, hira_table) < 0) return 0;
    st.candTypeBits = 0x4000;
    return static_cast<uint16_t>(code - 1);
}

uint16_t find_kata(EngineState& st, uint16_t code) {
    st.candTypeBits = 0x8000;
    switch (code) {
        case 0x30AB:
            return 0x30F5;
        case 0x30B1:
            return 0x30F6;
        case 0x30F5:
            return 0x30AB;
        case 0x30F6:
            return 0x30B1;
        default:
            return index_in(code, kata_table) >= 0 ? static_cast<uint16_t>(code - 1) : 0;
    }
}

int insert_result(EngineState& st, int i, int n, CandidateEntry* list, uint16_t code, uint32_t typeBits) {
    if (i >= n || (st.f.recogType & typeBits) == 0) return n;
    const int16_t score = list[i].score;
    int j = 0;
    while (j < n && list[j].code != code)
        ++j;
    if (j < i) {
        for (int k = j; k < i; ++k)
            list[k] = list[k + 1];
    } else if (j == n) {
        const int last = n < kCandLimit ? n : kCandLimit - 1;
        if (n < kCandLimit) ++n;
        for (int k = last; k > i; --k)
            list[k] = list[k - 1];
    } else if (j > i) {
        for (int k = j; k > i; --k)
            list[k] = list[k - 1];
    }
    list[i] = CandidateEntry{code, score, -1, -1, typeBits};
    return n;
}

int final_tune(EngineState& st, int n, CandidateEntry* list) {
    const int H = st.f.writeHeight, h = st.f.charBottom - st.f.charTop;
    const bool small = h <= H / 2, mediumOrSmall = h <= 2 * H / 3, tiny = h <= H / 3;
    int i = 0;
    while (i < n) {
        const uint16_t code = list[i].code;
        const uint32_t bits = list[i].typeBits;
        int k;
        // Letters whose capital and small forms differ only in size (c o p s v w x z) come as a pair, the one
        // that fits the written height first.
        if ((bits & 3) && ((k = index_in(code, UpperSize)) >= 0 || (k = index_in(code, LowerSize)) >= 0)) {
            if (small) {
                n = insert_result(st, i, n, list, LowerSize[k], 1);
                n = insert_result(st, i + 1, n, list, UpperSize[k], 2);
            } else {
                n = insert_result(st, i, n, list, UpperSize[k], 2);
                n = insert_result(st, i + 1, n, list, LowerSize[k], 1);
            }
            i += 2;
            continue;
        }
        // Kanji and katakana of one shape (才 オ ォ, 工 エ ェ, 口 ロ, 力 カ ヵ) are ordered by the written
        // height: tiny the small kana first, middling the large kana, full-size the kanji.
        if ((bits & (HWR_TYPE_KATAKANA | HWR_TYPE_CHINESE)) && (st.f.recogType & HWR_TYPE_CHINESE_CHAR) &&
            (st.f.recogType & HWR_TYPE_KATAKANA) &&
            ((k = index_in(code, KanjiSize)) >= 0 || (k = index_in(code, LargeSize)) >= 0 ||
             (k = index_in(code, SmallSize)) >= 0)) {
            const bool triple = code != u'ロ' && code != u'口';
            uint16_t seq[3];
            uint32_t types[3];
            int m = 0;
            auto add = [&](uint16_t c, uint32_t t) {
                seq[m] = c;
                types[m++] = t;
            };
            if (tiny) {
                add(SmallSize[k], 0x8000);
                if (triple) add(LargeSize[k], 0x8000);
                add(KanjiSize[k], 0x200);
            } else if (mediumOrSmall) {
                if (triple) {
                    add(LargeSize[k], 0x8000);
                    add(KanjiSize[k], 0x200);
                    add(SmallSize[k], 0x8000);
                } else {
                    add(KanjiSize[k], 0x200);
                    add(SmallSize[k], 0x8000);
                }
            } else {
                add(KanjiSize[k], 0x200);
                if (triple) add(LargeSize[k], 0x8000);
                add(SmallSize[k], 0x8000);
            }
            for (int q = 0; q < m; ++q)
                n = insert_result(st, i + q, n, list, seq[q], types[q]);
            i += m;
            continue;
        }
        // A kana with a small form (あ ぁ, つ っ, カ ヵ, ...) comes with it, the small one first when written
        // small. ヵ and ヶ are the small forms of their partners.
        uint16_t partner = 0;
        if (bits & HWR_TYPE_HIRAGANA)
            partner = find_hira(st, code);
        else if (bits & HWR_TYPE_KATAKANA)
            partner = find_kata(st, code);
        if (partner != 0) {
            const bool codeIsSmall = code == 0x30F5 || code == 0x30F6;
            const uint16_t smallForm = codeIsSmall ? code : partner, largeForm = codeIsSmall ? partner : code;
            const uint16_t first = small ? smallForm : largeForm, second = small ? largeForm : smallForm;
            // When the classifier already put the partner higher, the pair takes the partner's place:
            // filling places i and i + 1 would pull the partner down behind the candidates between them.
            int at = 0;
            while (at < i && list[at].code != partner)
                ++at;
            n = insert_result(st, at, n, list, first, bits);
            n = insert_result(st, at + 1, n, list, second, bits);
            i += at < i ? 1 : 2;
            continue;
        }
        ++i;
    }
    return n;
}

int transfer_code(EngineState& st, int n, CandidateEntry* list) {
    if (n <= 0) return n;
    const int k = final_tune(st, n, list);
    if ((st.f.recogType & (HWR_TYPE_CHINESE | HWR_TYPE_GENERAL)) && st.prevCode != 0) {
        if (list[0].code == u'々') {
            list[0].code = static_cast<uint16_t>(st.prevCode);
            list[0].typeBits = 0x200;
        } else if (k >= 2 && list[1].code == u'々' && list[1].score <= 360) {
            std::swap(list[0], list[1]);
            list[0].code = static_cast<uint16_t>(st.prevCode);
            list[0].typeBits = 0x200;
        }
    }
    int kept = 0;
    for (int i = 0; i < k && kept < kCandLimit; ++i) {
        CandidateEntry c = list[i];
        if ((c.typeBits & HWR_TYPE_GESTURE) || c.code == 0xFFFF) continue;
        if (st.f.langId != 3 && (c.code == 0x3000 || c.code == u'々')) continue;
        if ((c.code < 0x8000 &&
             (c.typeBits & (HWR_TYPE_LOWER | HWR_TYPE_UPPER | HWR_TYPE_DIGIT | HWR_TYPE_SYMBOL))) ||
            (st.f.langId == 3 && (c.typeBits & HWR_TYPE_KATAKANA))) {
            if (st.halfWidthAlnum == 0 && (c.typeBits & 7)) {
                if ((c.code >= '0' && c.code <= '9') || (c.code >= 'A' && c.code <= 'Z') ||
                    (c.code >= 'a' && c.code <= 'z'))
                    c.code = static_cast<uint16_t>(c.code + 0xFEE0);
            } else if (st.halfWidthSymbol == 0 && c.code <= 0x7F && (c.typeBits & HWR_TYPE_SYMBOL)) {
                c.code = transfer_symbol(c.code);
            }
        }
        list[kept++] = c;
    }
    return kept;
}

HWR_NAMESPACE_END

using namespace hwr::HWR_BUILD_NS;
using hwr::DataView;
using hwr::FeatureWork;

namespace {

template <class Key, class Record, class KeyOf>
const Record* bisect(std::span<const Record> table, Key key, KeyOf keyOf) {
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [&](const Record& r, Key k) { return keyOf(r) < k; });
    return it != table.end() && keyOf(*it) == key ? &*it : nullptr;
}

}  // namespace

HWR_NAMESPACE_BEGIN

int ConvertB5ToGB(const uint16_t* src, uint16_t* dst, int n) {
    for (int i = 0; i < n; ++i) {
        const auto* p =
            bisect<uint16_t>(hwr::codemaps::big5_to_gb(), src[i], [](const auto& r) { return r.from; });
        dst[i] = p ? p->to : src[i];
    }
    return 0;
}

int ConvertGBToB5(const uint16_t* src, uint16_t* dst, int n) {
    for (int i = 0; i < n; ++i) {
        const auto* p =
            bisect<uint16_t>(hwr::codemaps::gb_to_big5(), src[i], [](const auto& r) { return r.from; });
        dst[i] = p ? p->to : src[i];
    }
    return 0;
}

HWR_NAMESPACE_END

namespace {

int32_t data_partners(HWRData* handle, const DataView EngineState::*map, uint16_t code, uint16_t* out) {
    if (handle == nullptr || handle->pPrivate == nullptr || out == nullptr) return 0;
    const EngineState& st = *state_of(handle);
    if (st.dataState != DataState::kInstalled) return 0;
    const DataView& m = st.*map;
    if (m.empty()) return 0;
    int32_t n = 0;
    for (uint32_t i = 0; m.has(4 * i, 4); ++i) {
        const uint16_t from = m.u16(4 * i), to = m.u16(4 * i + 2);
        if (from == 0xFFFF || to == 0xFFFF) break;
        if (from == code && to != 0) out[n++] = to;
    }
    out[n] = 0;
    return n;
}

}  // namespace

extern "C" int32_t HWR_EXPORT(GetGBFromBIG5)(HWRData* handle, uint16_t code, uint16_t* out) {
    return data_partners(handle, &EngineState::big5ToGbMap, code, out);
}

extern "C" int32_t HWR_EXPORT(GetBIG5FromGB)(HWRData* handle, uint16_t code, uint16_t* out) {
    return data_partners(handle, &EngineState::gbToBig5Map, code, out);
}

extern "C" uint16_t HWR_EXPORT(QZHWRConvertUTF16_2_UTF32)(HWRData*, const uint16_t* codes, uint32_t* out,
                                                          int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const auto* p = bisect<uint16_t>(hwr::codemaps::private_by_code(), codes[i],
                                         [](const auto& r) { return r.code; });
        out[i] = p ? p->codePoint : codes[i];
    }
    return 0;
}

extern "C" uint16_t HWR_EXPORT(QZHWRConvertUTF32_2_UTF16)(HWRData*, const uint32_t* codePoints, uint16_t* out,
                                                          int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const auto* p = bisect<uint32_t>(hwr::codemaps::private_by_code_point(), codePoints[i],
                                         [](const auto& r) { return r.codePoint; });
        out[i] = p ? p->code : static_cast<uint16_t>(codePoints[i] & 0xFFFF);
    }
    return 0;
}

extern "C" int32_t HWR_EXPORT(QZHWRUTF32_2_Surrogate)(HWRData*, const uint32_t* codePoints, uint16_t* out,
                                                      int32_t n) {
    int32_t w = 0;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t v = codePoints[i];
        if (v >= 0x10000 && v <= 0x10FFFF) {
            const uint32_t a = v - 0x10000;
            out[w++] = static_cast<uint16_t>(0xDC00 | (a & 0x3FF));
            out[w++] = static_cast<uint16_t>(0xD800 + (a >> 10));
        } else if (v <= 0xFFFF) {
            out[w++] = static_cast<uint16_t>(v);
        } else {
            out[w++] = static_cast<uint16_t>(v & 0xFFFF);
            out[w++] = static_cast<uint16_t>(v >> 16);
        }
    }
    out[w] = 0;
    out[w + 1] = 0;
    return w;
}

extern "C" int32_t HWR_EXPORT(QZHWRSurrogate_2_UTF32)(HWRData*, const uint16_t* units, uint32_t* out,
                                                      int32_t n) {
    int32_t w = 0;
    for (int32_t i = 0; i < n; ++i) {
        const uint16_t u = units[i];
        if ((u & 0xFC00) == 0xDC00 && i + 1 < n) {
            const uint16_t lead = units[++i];
            out[w++] =
                lead != 0 ? static_cast<uint32_t>(u) + (static_cast<uint32_t>(lead) << 10) - 0x35FDC00u : u;
        } else {
            out[w++] = u;
        }
    }
    out[w] = 0;
    return w;
}

extern "C" uint16_t HWR_EXPORT(QZHWRFullWidthToHalfWidth)(HWRData* handle, uint16_t code, uint16_t* out) {
    if (handle == nullptr) return HWR_ERR_NO_HANDLE;
    if (handle->pPrivate == nullptr) return HWR_ERR_NO_WORK_MEMORY;
    if (out == nullptr) return HWR_ERR_NO_OUTPUT;
    const uint32_t e = hwr::codes::half_kata(code);
    if (code >= 0x30A1 && code <= 0x30F6 && e != 0xFFFFFFFFu) {
        out[0] = static_cast<uint16_t>(e >> 16);
        out[1] = static_cast<uint16_t>(e & 0xFFFF);
        out[2] = 0;
    } else {
        out[0] = code;
        out[1] = 0;
    }
    return HWR_OK;
}

extern "C" int32_t HWR_EXPORT(QZHWRfind_code)(uint16_t code, const uint16_t* list) {
    if (list == nullptr) return -1;
    for (int32_t i = 0; list[i] != 0xFFFF; ++i)
        if (list[i] == code) return i;
    return -1;
}

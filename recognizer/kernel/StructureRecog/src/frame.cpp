// The recogniser's entry and character pipeline: the candidate list and its admission, case twins, the
// code conversion and the result record.
#include <algorithm>

#include "recog_state.h"

namespace hwr::structure {

uint16_t recognition_type = 0, OrgType = 0, current_type = 0;
int16_t seq_id_code = -1, no_total_char = 0, AI_INDEX = -1;
uint16_t pre_char = 0;
uint8_t match_key_type = 0, body_second_stk = 0, control_symbol = 0;
StructCandidate final_result[kHeldCandidates + 1];

namespace {

StructResult RecogResult;

constexpr char lower_char[] = "cpsvwx";
constexpr char upper_char[] = "CPSVWX";

// ASCII symbols in ascending order and their full-width forms.
constexpr char symbol_code_struct[] = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";

uint16_t transfer_symbol_struct(uint16_t code) {
    for (int i = 0; symbol_code_struct[i] != 0; ++i) {
        if (static_cast<uint8_t>(symbol_code_struct[i]) != code) continue;
        if (code == '"') return 0xA1A8;
        if (code == '$') return 0xA1E7;
        if (code == '~') return 0xA1AB;
        return static_cast<uint16_t>(0xA300 | (code + 0x80));
    }
    return code;
}

bool isAlnum(uint16_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// No model or rule of this recogniser gives a gesture, so no code is a gesture.
bool FilterGesture_struct(uint16_t) {
    return false;
}

int transfer_code_struct(int index, int count, StructCandidate* list) {
    if (count <= 0) return 0;
    const int n = final_tune_struct(index, count, list);
    int w = 0;
    for (int i = 0; i < n && w < 6; ++i) {
        StructCandidate e = list[i];
        if (pre_char != 0 && e.code == kIterationMark && e.cost <= 15) {
            list[0].code = pre_char;
            return 1;
        }
        if ((e.type & kGesture) != 0 || e.code == 0xA1A1 || e.code == kIterationMark || e.code == 0xFFFF)
            continue;
        if (e.code < 0x8000 && (e.type & (kUpper | kLower | kDigit | kSymbol)) != 0) {
            if (shape_mode != 0)
                e.code = static_cast<uint16_t>(e.code << 8);
            else if ((e.type & (kUpper | kLower | kDigit)) != 0)
                e.code = isAlnum(e.code) ? static_cast<uint16_t>(e.code + 0xA380) : e.code;
            else if (e.code < 0x80)
                e.code = transfer_symbol_struct(e.code);
        }
        list[w++] = e;
    }
    return w;
}

void small_sub_struct() {
    no_final = 0;
    min_distance = 20000;
    seq_id_code = -1;
    OrgType = recognition_type;
    if ((recognition_type & (kDoubleByte | kKatakana | kHiragana | kReRecognise)) != 0)
        recognition_type |= kSymbol;
    if ((recognition_type & 0xFF) != 0 && no_stroke < 7) {
        match_cursive_character_struct();
        seq_id_code = -1;
    }
    if (no_final == 0) {
        const bool dbcs = (recognition_type & (kDoubleByte | kReRecognise)) != 0;
        final_result[0] = {dbcs ? kNotRecognised : static_cast<uint16_t>('?'),
                           100,
                           -1,
                           dbcs ? kDoubleByte : kSymbol,
                           -1,
                           match_key_type,
                           body_second_stk};
        no_final = 1;
    }
    final_adjust1_struct();
    raise_costs_struct(1);
    struct Twin {
        uint16_t code, type;
        int cost;
    } twins[7];
    int nt = 0;
    for (int i = 0; i < no_final && nt < 7; ++i) {
        uint16_t twin = 0;
        if ((recognition_type & kUpper) != 0) twin = find_upper_struct(final_result[i].code);
        if (twin == 0 && (recognition_type & kLower) != 0) twin = find_lower_struct(final_result[i].code);
        if (twin == 0) continue;
        int cost = final_result[i].cost;
        if (current_type == kUpper && mid_size > 0) cost -= 1;
        if (current_type == kLower && mid_size <= 0) cost -= 1;
        twins[nt++] = {twin, current_type, cost};
    }
    for (int i = 0; i < nt; ++i)
        put_in_result_buffer_with_type_struct(twins[i].code, twins[i].type, twins[i].cost);
    no_final = static_cast<int16_t>(std::min(discard_duplicate_struct(no_final, final_result), 6));
}

}  // namespace

void raise_costs_struct(int d) {
    for (int i = 0; i < no_final; ++i)
        final_result[i].cost = static_cast<int16_t>(final_result[i].cost + d);
}

uint16_t find_upper_struct(uint16_t code) {
    for (int i = 0; lower_char[i] != 0; ++i)
        if (code == static_cast<uint16_t>(lower_char[i])) {
            current_type = kUpper;
            return static_cast<uint16_t>(upper_char[i]);
        }
    return 0;
}

uint16_t find_lower_struct(uint16_t code) {
    for (int i = 0; upper_char[i] != 0; ++i)
        if (code == static_cast<uint16_t>(upper_char[i])) {
            current_type = kLower;
            return static_cast<uint16_t>(lower_char[i]);
        }
    return 0;
}

void put_in_result_buffer_struct(uint16_t code, int cost) {
    const auto firstAbove = [&] {
        int p = 0;
        while (p < no_final && final_result[p].cost <= cost)
            ++p;
        return p;
    };
    int p = 0;
    for (; p < no_final && final_result[p].cost <= cost; ++p) {
        if (code == kIterationMark && final_result[p].code == kIterationMark) {
            std::copy(final_result + p + 1, final_result + no_final, final_result + p);
            --no_final;
            break;
        }
        if (final_result[p].code == code && final_result[p].seq == seq_id_code) return;
    }
    p = firstAbove();
    int e = p;
    while (e < no_final && !(final_result[e].code == code && final_result[e].seq == seq_id_code))
        ++e;
    if (e == no_final && no_final < kHeldCandidates) ++no_final;
    if (p >= no_final) return;
    for (int i = std::min(e, no_final - 1); i > p; --i)
        final_result[i] = final_result[i - 1];
    final_result[p] = {
        code,           static_cast<int16_t>(cost), seq_id_code, current_type, AI_INDEX, match_key_type,
        body_second_stk};
    min_distance = no_final <= kHeldCandidates - 1 ? 20000 : final_result[no_final - 1].cost;
}

void put_in_result_buffer_with_type_struct(uint16_t code, uint16_t type, int cost) {
    if ((type & recognition_type) == 0 || cost >= min_distance) return;
    const uint16_t savedType = current_type;
    const uint8_t savedControl = control_symbol;
    current_type = type;
    control_symbol = 0;
    put_in_result_buffer_struct(code, cost);
    current_type = savedType;
    control_symbol = savedControl;
}

int code_in_result_buffer_struct(uint16_t code) {
    for (int i = 0; i < no_final; ++i)
        if (final_result[i].code == code) return i;
    return 500;
}

int discard_duplicate_struct(int count, StructCandidate* list) {
    if (count <= 0) return 1;
    for (int i = 0; i < count; ++i)
        list[i].seq = -1;
    int w = 0;
    for (int i = 0; i < count; ++i) {
        bool seen = false;
        for (int j = 0; j < w && !seen; ++j)
            seen = list[j].code == list[i].code;
        if (!seen) list[w++] = list[i];
    }
    return w;
}

int set_recognition_type_struct(StructRecogType type) {
    recognition_type = static_cast<uint16_t>(type);
    return 0;
}

const StructResult* sub_struct(StructRecogType type, int16_t shape, const point_type* points) {
    recognition_type = static_cast<uint16_t>(type);
    if ((recognition_type & (kDoubleByte | kReRecognise)) == kReRecognise) recognition_type = 0x101;
    shape_mode = shape;
    compute_stroke_struct(points);
    small_sub_struct();
    no_stroke = cursive_ptr = tab_stroke_no = tab_chr_ptr = 0;
    int count;
    if (no_final > 0 && (final_result[0].type & kGesture) != 0 &&
        FilterGesture_struct(final_result[0].code)) {
        count = 1;
    } else {
        no_total_char = 1;
        count = transfer_code_struct(0, no_final, final_result);
        // A conversion that drops every candidate has no opinion: count 0, not a stale code.
        if (count > 0) count = discard_duplicate_struct(count, final_result);
    }
    if (count == 0 && (type & (kDoubleByte | kReRecognise)) != 0) {
        RecogResult.codes[0] = kNotRecognised;
        RecogResult.types[0] = (type & kLower) != 0 ? kReRecognise : kDoubleByte;
        RecogResult.sources[0] = -1;
        RecogResult.costs[0] = 40;
        count = 1;
    } else if (count > 0) {
        pre_char = (final_result[0].type & (kDoubleByte | kReRecognise)) != 0 ? final_result[0].code : 0;
        for (int i = 0; i < count; ++i) {
            RecogResult.codes[i] = final_result[i].code;
            if (i < 6) {
                RecogResult.types[i] = final_result[i].type;
                RecogResult.sources[i] = final_result[i].source;
                RecogResult.costs[i] = final_result[i].cost;
            }
        }
    }
    RecogResult.count = static_cast<int16_t>(count);
    reset_recognition_struct();
    return &RecogResult;
}

}  // namespace hwr::structure

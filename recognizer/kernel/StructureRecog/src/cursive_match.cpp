// Matching one character against the built-in models: the class loop, attribute and relation masks,
// segment matching of each stroke, scoring, and the rules for one- and two-stroke characters that the
// models do not cover.
#include <hwrfeature/geometry.h>

#include <algorithm>
#include <cstdlib>

#include "recog_state.h"
#include "structrecog/struct_match.h"
#include "structrecog/struct_models.h"

namespace hwr::structure {

namespace {

uint8_t repeat_symbol_only_flag = 0;

void build_model_struct(const StructModels& models, const StructCharList& list, int n,
                        const NormStroke* records) {
    const int nr = no_relation[n], na = no_attribute[n];
    for (int i = 0; i < list.count; ++i) {
        const int16_t* ch = list.chars + i * (2 + n);
        const uint16_t code = static_cast<uint16_t>(ch[0]);
        const int weight = ch[1];
        const uint8_t* stat = list.stat + i * (1 + 2 * n);
        const int r = n >= 2 ? inside_boundary_struct(list.rel + i * nr, input_relation, nr) : 0;
        if (repeat_symbol_only_flag != 0 && code != kIterationMark) continue;
        if (current_type == kSymbol && OrgType != recognition_type && code != kIterationMark) continue;
        const int a = inside_boundary_struct(list.attr + i * na, input_attribute, na);
        if (r + a > 29) continue;
        MatchSums sums;
        int o = 0;
        bool ok = true;
        for (int j = 0; j < n && ok; ++j) {
            setup_struct_struct(j);
            const int t = ch[2 + j];
            if (t > 999 || !match_stroke_struct(models, t, sums)) {
                ok = false;
                break;
            }
            o += diff_stroke_struct(models.stk + 4 * t, records[j]);
            if (j > 0) {
                o += 8 * hwr::diff_dir(stat[1 + 2 * j], records[j].entryDir);
                o += std::abs(stat[2 + 2 * j] - records[j].entryLen);
            }
        }
        if (!ok || sums.matched <= 0) continue;
        const int s = std::max(adjust_jis_struct(code, shape_score_struct(weight, sums), records, i), 0);
        const int cost = r + a + (s + (o / n) / 12) / 2 + (stat[0] == 0 ? 100 : 0);
        if (cost < min_distance) put_in_result_buffer_struct(code, cost);
    }
}

void match_cursive_character1_struct(const NormStroke* records) {
    compute_features_struct();
    const int n = no_stroke;
    if (n <= 0) return;
    for (const StructClass& c : cursive_classes) {
        current_type = c.bit;
        repeat_symbol_only_flag = 0;
        if (c.bit == kSymbol) {
            if ((recognition_type & kSymbol) == 0) repeat_symbol_only_flag = 1;
        } else if ((recognition_type & c.bit) == 0) {
            continue;
        }
        if (n > c.maxStrokes) continue;
        const StructCharList& list = c.lists[n];
        if (list.chars != nullptr && list.count > 0) build_model_struct(*c.models, list, n, records);
    }
    repeat_symbol_only_flag = 0;
}

void process_1_stroke_struct() {
    const StrokeShape& s = d_raw_stroke[0];
    const int w = real_width_x, h = real_width_y;
    const auto put = [](char code, uint16_t type, int cost) {
        put_in_result_buffer_with_type_struct(static_cast<uint8_t>(code), type, cost);
    };
    if (char_type == 2) {
        if (s.moveLeft > deta_12 || s.moveRight > deta_12) return;
        const int c = ((s.direction == 47 || s.direction == 48) && w <= 5 && h >= 30 && s.moveLeft <= 5 &&
                       s.moveRight <= 3)
                          ? 1
                          : 6;
        put('1', kDigit, c);
        put('l', kLower, c + 1);
        put('I', kUpper, c + 1);
        put('|', kSymbol, c + 4);
    } else if (char_type == 3 && char_ratio <= 2) {
        int c = 5;
        if (s.moveUp + s.moveDown > deta_12 &&
            (s.moveRight + deta_06 < s.length || s.moveUp > deta_06 || s.moveDown > deta_06))
            c = 10 * char_ratio;
        put_in_result_buffer_with_type_struct(0xD2BB, kDoubleByte, c);
        put('-', kSymbol, c + 5);
    } else if (char_type == 1) {
        if (s.earlyLeft + s.earlyRight + s.earlyUp + s.earlyDown > deta_30) {
            if (s.earlyLeft >= s.earlyRight) {
                put(',', kSymbol, 15);
                put('\'', kSymbol, 15);
            } else {
                put('`', kSymbol, 15);
            }
        }
        if (s.moveRight > s.moveLeft + deta_12 && s.moveUp + s.moveDown < deta_06) put('-', kSymbol, 5);
        if (w <= deta_06 && h <= deta_06) {
            put_in_result_buffer_with_type_struct(0xA1A4, kSymbol, 5);
            put('.', kSymbol, 5);
        }
        if (s.moveUp > deta_06) return;
        if (s.direction > 49 && s.moveLeft <= deta_06) {
            put_in_result_buffer_with_type_struct(0xA1A2, kSymbol, 5);
            put('`', kSymbol, 5);
            return;
        }
        if (s.moveRight > deta_06 + w || s.lastX >= s.minX + deta_04) return;
        put(',', kSymbol, 6);
        put('\'', kSymbol, 6);
    } else if (char_type == 0) {
        const int L = hwr::length(s.firstX, s.firstY, s.lastX, s.lastY);
        if (s.direction >= 49 && s.length != 255 && s.length < L + deta_20 && L + deta_20 <= 254) {
            if (s.direction < 52) {
                put('1', kDigit, 10);
                put('\\', kSymbol, 10);
            } else {
                put('\\', kSymbol, 10);
                put('1', kDigit, 10);
            }
        }
    }
}

void process_2_stroke_struct() {
    const StrokeShape &A = d_raw_stroke[0], &B = d_raw_stroke[1];
    const int w = real_width_x, h = real_width_y;
    const StrokeShape* up = nullptr;
    const StrokeShape* low = nullptr;
    if (A.maxY < B.minY) up = &A, low = &B;
    if (B.maxY < A.minY) up = &B, low = &A;
    if (B.minX > A.maxX && w <= deta_30 && (h <= w / 4 || B.minX - A.maxX <= deta_12)) {
        put_in_result_buffer_with_type_struct(0xA1A7, kSymbol, 1);
        put_in_result_buffer_with_type_struct('"', kSymbol, 5);
        return;
    }
    if (up == nullptr && char_type == 1 && B.firstX > A.firstX && B.lastX > A.lastX) {
        put_in_result_buffer_with_type_struct('"', kSymbol, A.direction > 47 || B.direction <= 48 ? 5 : 10);
        return;
    }
    if (up == nullptr || (char_type != 1 && char_type != 2)) return;
    const int hu = up->maxY - up->minY, hl = low->maxY - low->minY;
    if (hu > deta_06 && hu / 2 >= hl) {
        if (up->moveRight < deta_06) put_in_result_buffer_with_type_struct('!', kSymbol, 5);
    } else if (hl / 2 >= hu) {
        if (low->moveLeft > deta_06 && low->moveUp < deta_04 && hl < deta_30)
            put_in_result_buffer_with_type_struct(';', kSymbol, 5);
        else if (low->moveLeft < deta_06 || low->moveUp < deta_04)
            put_in_result_buffer_with_type_struct('i', kLower, 5);
        else
            put_in_result_buffer_with_type_struct('j', kLower, 5);
    } else if (up->moveDown < deta_12) {
        put_in_result_buffer_with_type_struct(':', kSymbol, 7);
    }
}

}  // namespace

// No model gives a gesture or a control code, so the gesture bit's leading-stroke pass has nothing to
// remove and is left out.
void match_cursive_character_struct() {
    control_symbol = 0;
    match_cursive_character1_struct(normalize_stroke);
    if (no_stroke == 2) process_2_stroke_struct();
    if (no_stroke == 1) process_1_stroke_struct();
    if (no_final > 0) final_adjust_struct(normalize_stroke);
}

}  // namespace hwr::structure

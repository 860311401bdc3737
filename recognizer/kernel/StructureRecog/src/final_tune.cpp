// Code-keyed corrections of the candidate list: the score adjustment used while models are scored, the
// corrections after matching, the case order by size during the code conversion, and the helpers that
// place a pair of codes in a size-dependent order.
#include <hwrfeature/geometry.h>

#include <algorithm>

#include "recog_state.h"

namespace hwr::structure {

namespace {

constexpr char UpperSize_struct[] = "COPSVWXZ";
constexpr char LowerSize_struct[] = "copsvwxz";
constexpr uint16_t KanjiSize_struct[] = {0xB2C5, 0xB9A4, 0xBFDA, 0xC1A6, 0};
constexpr uint16_t LargeSize_struct[] = {0xA5AA, 0xA5A8, 0xA5ED, 0xA5AB, 0};
constexpr uint16_t SmallSize_struct[] = {0xA5A9, 0xA5A7, 0xA5ED, 0xA5F5, 0};

int indexIn(const char* table, uint16_t code) {
    for (int k = 0; table[k] != 0; ++k)
        if (static_cast<uint16_t>(table[k]) == code) return k;
    return -1;
}

int indexIn(const uint16_t* table, uint16_t code) {
    for (int k = 0; table[k] != 0; ++k)
        if (table[k] == code) return k;
    return -1;
}

void admit(uint16_t code, uint16_t type, int cost) {
    put_in_result_buffer_with_type_struct(code, type, cost);
}
void admit(char code, uint16_t type, int cost) {
    put_in_result_buffer_with_type_struct(static_cast<uint8_t>(code), type, cost);
}

constexpr uint8_t L(int label) {
    return static_cast<uint8_t>(1u << label);
}

// The arch rule of a one-stroke "h": how far the stroke climbs back after its first bottom.
void arch_rule(int e) {
    const int n = cursive_ptr;
    int i = 1, m = n > 0 ? point_xy[0].y : 0;
    for (; i + 1 < n; ++i) {
        m = std::min<int>(m, point_xy[i].y);
        if (point_xy[i].y > point_xy[i - 1].y && point_xy[i].y > point_xy[i + 1].y) break;
    }
    int o = 32767;
    for (++i; i + 1 < n; ++i) {
        o = std::min<int>(o, point_xy[i].y);
        if (point_xy[i].y < point_xy[i - 1].y && point_xy[i].y < point_xy[i + 1].y) break;
    }
    if (o != 32767 && o - m > 0 && 5 * (o - m) > real_width_y) {
        admit('h', kLower, e);
        admit('n', kLower, e);
    } else {
        admit('n', kLower, e);
        admit('h', kLower, e);
    }
}

void cross_rule(const NormStroke* N, int e) {
    const int a = d_raw_stroke[0].direction < 49 ? 1 : 0, b = 1 - a;
    const NormStroke &Na = N[a], &Nb = N[b];
    const StrokeShape &Sa = d_raw_stroke[a], &Sb = d_raw_stroke[b];
    setup_struct_struct(a);
    int sum = 0;
    for (int i = 0; i < no_input; ++i) {
        if ((input_label[i] & (L(6) | L(7))) != 0 && input_length[i] > 2) break;
        if ((input_label[i] & (L(0) | L(1) | L(2))) != 0) sum += input_length[i];
    }
    const StrokeShape& S0 = d_raw_stroke[0];
    if (Nb.maxY > Na.maxY + 15) {
        if (Sb.length >= Sa.length + 12 || Nb.maxY >= Na.maxY + 35) {
            admit(uint16_t{0xA5E1}, kKatakana, e);
            return;
        }
        if (mid_size > 0 && sum <= 2 && N[0].maxX >= 60) {
            admit('X', kUpper, e);
            admit('x', kLower, e);
        } else {
            admit('x', kLower, e);
            admit('X', kUpper, e);
        }
    } else {
        const int chord = hwr::length(S0.firstX, S0.firstY, S0.lastX, S0.lastY);
        if (mid_size == 0 || sum > 2 || N[0].maxX < 41 || 4 * chord < 3 * S0.length) {
            admit('x', kLower, e);
            admit('X', kUpper, e);
        } else {
            admit('X', kUpper, e);
            admit('x', kLower, e);
        }
    }
    admit(uint16_t{0xA1C1}, kSymbol, e);
}

void ri_so(bool riFirst, int e) {
    if (riFirst) {
        admit(uint16_t{0xA4EA}, kHiragana, e);
        admit(uint16_t{0xA5EA}, kKatakana, e);
        admit(uint16_t{0xA5BD}, kKatakana, e);
    } else {
        admit(uint16_t{0xA5BD}, kKatakana, e);
        admit(uint16_t{0xA4EA}, kHiragana, e);
        admit(uint16_t{0xA5EA}, kKatakana, e);
    }
}

void fork_rule(const NormStroke* N, int e) {
    const StrokeShape &S0 = d_raw_stroke[0], &S1 = d_raw_stroke[1];
    if (S0.length > S1.length) return;
    setup_struct_struct(1);
    int p = 0, q = 0;
    for (int i = 0; i < no_input; ++i) {
        if ((input_label[i] & (L(0) | L(5))) != 0) {
            p += input_length[i];
            q = 0;
        } else if ((input_label[i] & L(6)) != 0) {
            q += input_length[i];
        }
    }
    if (p >= 7 && q >= 5) {
        admit('Y', kUpper, e);
        return;
    }
    setup_struct_struct(0);
    if (no_input >= 2) {
        int tail = 0;
        for (int i = no_input - 1; i >= 0 && (input_label[i] & (L(5) | L(6) | L(7))) == 0; --i)
            if ((input_label[i] & (L(0) | L(1) | L(2))) != 0) tail += input_length[i];
        if (tail >= 3) {
            ri_so(true, e);
            return;
        }
    }
    int div = N[1].lastY - N[1].firstY;
    if (div == 0) div = 1;
    const int x1 = N[1].lastX + (N[1].firstX - N[1].lastX) * (N[1].lastY - N[0].lastY) / div;
    if (N[0].maxX + 24 >= x1 && S0.direction >= 52)
        admit('y', kLower, e);
    else
        ri_so(S0.direction <= 51, e);
}

void seven_rule(const NormStroke* N, int e) {
    setup_struct_struct(1);
    int s = 0, w = 0, d = 0, l = 0;
    for (int i = no_input - 1; i >= 0; --i) {
        const uint8_t lab = input_label[i];
        const int len = input_length[i];
        if ((lab & (L(0) | L(1))) != 0) break;
        if ((lab & (L(6) | L(7))) != 0 && len >= 5) {
            d = 1;
            if (l != 0) break;
            s += len;
            l = 0;
        } else if ((lab & L(5)) != 0 && len > 4) {
            l = 1;
            if (d != 0 && s > 0) break;
            w += len;
            d = 0;
        }
    }
    const int width = real_width_x, height = real_width_y;
    const auto wa = [&] {
        admit(uint16_t{0xA5EF}, kKatakana, e);
        admit(uint16_t{0xA5EE}, kKatakana, e);
    };
    if (mid_size == 0) {
        admit(uint16_t{0xA5EE}, kKatakana, e);
        admit(uint16_t{0xA5EF}, kKatakana, e);
    } else if (N[0].dir <= 45 && s == 0) {
        admit(uint16_t{0xA5AF}, kKatakana, e);
    } else if (char_ratio <= 4 && width < height) {
        admit('7', kDigit, e);
    } else if (w >= 6 && d == 1) {
        wa();
    } else if ((width < height && char_ratio < 7) || (d == 1 && l == 0) || s > 3) {
        admit('7', kDigit, e);
    } else {
        const StrokeShape& S1 = d_raw_stroke[1];
        if (hwr::dir_64(S1.cornerX, S1.cornerY, S1.lastX, S1.lastY) <
            hwr::dir_64(S1.cornerX, S1.cornerY, S1.midX, S1.midY))
            wa();
        else
            admit('7', kDigit, e);
    }
}

}  // namespace

void put_2_alpha_struct(uint16_t upper, uint16_t lower, int cost) {
    if (mid_size > 0) {
        admit(upper, kUpper, cost);
        admit(lower, kLower, cost);
    } else {
        admit(lower, kLower, cost);
        admit(upper, kUpper, cost);
    }
}

void put_2_kanji_kata_struct(uint16_t kanji, uint16_t katakana, int cost) {
    if (mid_size == 2) {
        admit(kanji, kDoubleByte, cost);
        admit(katakana, kKatakana, cost);
    } else {
        admit(katakana, kKatakana, cost);
        admit(kanji, kDoubleByte, cost);
    }
}

void put_kanji_kata_code_struct(uint16_t kanji, uint16_t kata1, uint16_t kata2, int cost) {
    if (mid_size == 1) {
        admit(kata1, kKatakana, cost);
        admit(kata2, kKatakana, cost);
        admit(kanji, kDoubleByte, cost);
    } else if (mid_size == 2) {
        admit(kanji, kDoubleByte, cost);
        admit(kata1, kKatakana, cost);
        admit(kata2, kKatakana, cost);
    } else {
        admit(kata2, kKatakana, cost);
        admit(kata1, kKatakana, cost);
        admit(kanji, kDoubleByte, cost);
    }
}

int insert_result_struct(int pos, int count, StructCandidate* list, uint16_t code, uint16_t type) {
    if (pos >= count || (type & recognition_type) == 0) return count;
    int j = 0;
    while (j < count && list[j].code != code)
        ++j;
    const int16_t cost = list[pos].cost;
    if (j < pos) {
        std::copy(list + j + 1, list + pos + 1, list + j);
    } else if (j == count) {
        if (count <= 5) ++count;
        std::copy_backward(list + pos, list + count - 1, list + count);
    } else {
        std::copy_backward(list + pos, list + j, list + j + 1);
    }
    list[pos] = {code, cost, -1, type, -1, match_key_type, body_second_stk};
    return count;
}

int final_tune_struct(int index, int count, StructCandidate* list) {
    const int hc = char_position[3] - char_position[1], bh = writing_box_size.y;
    int i = index;
    while (i < count) {
        const StructCandidate& c = list[i];
        int k = -1;
        if ((c.type & (kUpper | kLower)) != 0 && c.code < 0x80) {
            k = indexIn(UpperSize_struct, c.code);
            if (k < 0) k = indexIn(LowerSize_struct, c.code);
        }
        if (k >= 0) {
            const uint16_t up = static_cast<uint8_t>(UpperSize_struct[k]);
            const uint16_t low = static_cast<uint8_t>(LowerSize_struct[k]);
            if (hc <= bh / 2) {
                count = insert_result_struct(i, count, list, low, kLower);
                count = insert_result_struct(i + 1, count, list, up, kUpper);
            } else {
                count = insert_result_struct(i, count, list, up, kUpper);
                count = insert_result_struct(i + 1, count, list, low, kLower);
            }
            i += 2;
            continue;
        }
        if ((c.type & kDoubleByte) != 0 && (c.type & kKatakana) != 0) {
            k = indexIn(KanjiSize_struct, c.code);
            if (k < 0) k = indexIn(LargeSize_struct, c.code);
            if (k < 0) k = indexIn(SmallSize_struct, c.code);
        }
        if (k < 0) {
            ++i;
            continue;
        }
        const bool same = LargeSize_struct[k] == SmallSize_struct[k];
        uint16_t order[3][2];
        const uint16_t kanji[2] = {KanjiSize_struct[k], kDoubleByte};
        const uint16_t large[2] = {LargeSize_struct[k], kKatakana};
        const uint16_t small[2] = {SmallSize_struct[k], kKatakana};
        const uint16_t* seq[3];
        if (3 * hc > 2 * bh)
            seq[0] = kanji, seq[1] = large, seq[2] = small;
        else if (3 * hc > bh)
            seq[0] = large, seq[1] = kanji, seq[2] = small;
        else
            seq[0] = small, seq[1] = large, seq[2] = kanji;
        int m = 0;
        for (const uint16_t* s : seq) {
            if (same && s == large) continue;
            order[m][0] = s[0], order[m][1] = s[1];
            ++m;
        }
        for (int j = 0; j < m; ++j)
            count = insert_result_struct(i + j, count, list, order[j][0], order[j][1]);
        i += m;
    }
    return count;
}

int adjust_jis_struct(uint16_t code, int s, const NormStroke* N, int variant) {
    const int n = no_stroke;
    if (n == 1) {
        const int b = current_type != kSymbol && char_type == 1 ? s + 10 : s;
        if (code == '/') return b + 10;
        if (code == '7') {
            if (real_width_x >= real_width_y + 3) return b + 20;
            int right = 0;
            for (int i = dark_index[0]; i < dark_index[1]; ++i)
                if (segment_label[i] <= 1) right += segment_length[i];
            return right < 8 ? b + 12 : b;
        }
        if (char_type == 3 && char_ratio <= 3) return code == '~' ? b - 30 : b + 40;
        if ((code == '(' || code == ')' || code == '[' || code == ']') && (char_ratio > 2 || char_type == 1))
            return b + 12;
        return b;
    }
    if (n == 2 && code == 'N') return N[1].firstX < N[0].firstX + 10 ? s : s + 20;
    if (n == 4 && code == 'E' && (variant == 0 || variant == 3))
        return N[1].minX > 24 || N[1].minX >= N[2].firstX + 10 ? s + 16 : s;
    return s;
}

void final_adjust_struct(const NormStroke* N) {
    if (no_final <= 0) return;
    const uint16_t c = final_result[0].code;
    const int k = final_result[0].cost;
    int e = k - 1;
    if (k <= 0) {
        raise_costs_struct(1);
        e = 0;
    }
    const int f = e + 1;
    const int n = no_stroke;
    const StrokeShape& S0 = d_raw_stroke[0];
    const int width = real_width_x, height = real_width_y;
    if (c == '+' && n == 4) admit(uint16_t{0xA1C2}, kSymbol, e);
    if (c == '9') admit('q', kLower, f);
    if (c == ':') admit(';', kSymbol, f);
    if (c == 'K' || c == 'k') {
        if (n == 1 || (n >= 2 && N[1].minY >= N[0].minY + 40)) {
            admit('k', kLower, e);
            admit('K', kUpper, e);
        } else {
            put_2_alpha_struct('K', 'k', e);
        }
    }
    if (c == 'P' || c == 'p') {
        if (n == 1)
            admit('p', kLower, e);
        else
            put_2_alpha_struct('P', 'p', e);
    }
    if (n == 1) {
        const StrokeExtremes& X0 = others_d_raw_stroke[0];
        if (c == ',' && N[0].lastY <= 49) admit(uint16_t{0xA1A3}, kSymbol, e);
        if (c == '/' || c == '1' || c == 0xA5CE) {
            const int d = hwr::dir_64(S0.firstX, S0.firstY, S0.midX, S0.midY);
            if (S0.direction > 44) {
                admit('1', kDigit, e);
            } else if (S0.direction >= d - 1) {
                if (S0.direction <= 41) admit('/', kSymbol, e);
                admit('1', kDigit, e);
            } else {
                admit(uint16_t{0xA5CE}, kKatakana, e);
            }
            admit('l', kLower, e + 5);
            admit('I', kUpper, e + 5);
        }
        if (c == '0' || c == 'O' || c == 'o' || c == 0xA1A3 || c == 0xA1F0) {
            const XYPair b = writing_box_size_50;
            if (width < b.x && height < b.y && width < deta_20 && height < deta_20) {
                admit(uint16_t{0xA1A3}, kSymbol, e);
                admit('0', kDigit, e);
                admit('o', kLower, e);
                admit('O', kUpper, e);
            } else if (width < b.x && height < b.y) {
                admit('o', kLower, e);
                admit('0', kDigit, e);
                admit('O', kUpper, e);
                admit(uint16_t{0xA1A3}, kSymbol, e);
            } else if (width < b.x) {
                admit('0', kDigit, e);
                admit('O', kUpper, e);
                admit('o', kLower, e);
                admit(uint16_t{0xA1F0}, kSymbol, e);
            } else {
                admit('O', kUpper, e);
                admit('0', kDigit, e);
                admit('o', kLower, e);
                admit(uint16_t{0xA1F0}, kSymbol, e);
                admit(uint16_t{0xA1A3}, kSymbol, e);
            }
        }
        if (c == '7') {
            setup_struct_struct(0);
            int down = 0;
            for (int i = no_input - 1; i >= 0; --i) {
                if ((input_label[i] & (L(0) | L(6) | L(7))) != 0) break;
                if ((input_label[i] & (L(4) | L(5))) != 0) down += input_length[i];
            }
            if (down >= 11) admit(uint16_t{0xA5D5}, kKatakana, e);
        }
        if (c == '<' || c == 0xA4AF) {
            if (height > writing_box_size_50.y) {
                admit(uint16_t{0xA4AF}, kHiragana, e);
                admit('<', kSymbol, e);
            } else {
                admit('<', kSymbol, e);
                admit(uint16_t{0xA4AF}, kHiragana, e);
            }
        }
        if ((c == 'P' || c == 'b' || c == 'p') && 2 * X0.rightY < S0.minY + S0.maxY) admit('p', kLower, e);
        if ((c == 'U' || c == 'n' || c == 'u') && N[0].lastY >= 60) {
            setup_struct_struct(0);
            bool arch = false;
            for (int i = 0; i + 2 < no_input && !arch; ++i)
                arch = (input_label[i] & (L(6) | L(7))) != 0 && input_length[i] >= 10 &&
                       (input_label[i + 1] & (L(1) | L(2) | L(3) | L(4))) != 0;
            if (arch)
                admit('n', kLower, e);
            else
                put_2_alpha_struct('U', 'u', e);
        }
        if (c == 'V' || c == 'r' || c == 'v') {
            setup_struct_struct(0);
            bool r = false;
            for (int i = 1; i < no_input; ++i) {
                if ((input_label[i] & L(1)) != 0) break;
                if ((input_label[i] & L(2)) != 0 && input_length[i] > 5) r = true;
            }
            if (r)
                admit('r', kLower, e);
            else
                put_2_alpha_struct('V', 'v', e);
        }
        if (c == 'a' && N[0].firstX <= 19) admit('u', kLower, e);
        if (c == 'h') arch_rule(e);
    }
    if (n == 2) {
        if ((c == 'D' || c == 'P' || c == 'b' || c == 'p') && N[1].maxX > N[0].maxX) {
            if (N[1].maxY <= 84)
                admit('p', kLower, e);
            else if (N[1].minY >= 36)
                admit('b', kLower, e);
            else if (N[0].maxY - N[0].minY > 3 * (N[0].maxY - N[1].maxY))
                admit('D', kUpper, e);
            else
                admit('P', kUpper, e);
        }
        if (c == 'X' || c == 'x' || c == 0xA1C1 || c == 0xA5E1) cross_rule(N, e);
        if (c == 'Y' || c == 'y' || c == 0xA4EA || c == 0xA5EA || c == 0xA5BD) fork_rule(N, e);
        if (c == 'i' || c == 'j') admit(';', kSymbol, f);
        if (c == '7') seven_rule(N, e);
    }
}

}  // namespace hwr::structure

// The rule base that runs after matching: three passes keyed by the best code and the stroke count test
// the character's features and put the alternatives that the models confuse ahead of the best candidate.
#include <hwrfeature/geometry.h>

#include <algorithm>
#include <cstdlib>

#include "recog_state.h"

namespace hwr::structure {

namespace {

constexpr uint8_t L(int label) {
    return static_cast<uint8_t>(1u << label);
}
constexpr uint8_t kLabels57 = L(5) | L(6) | L(7);

void admit(uint16_t code, uint16_t type, int cost) {
    put_in_result_buffer_with_type_struct(code, type, cost);
}
void admit(char code, uint16_t type, int cost) {
    put_in_result_buffer_with_type_struct(static_cast<uint8_t>(code), type, cost);
}
void direct(char code, int cost) {
    put_in_result_buffer_struct(static_cast<uint8_t>(code), cost);
}

bool in(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

// Base cost of a pass: ahead of the best candidate, making room when the best cost is at most `floor`.
int base_cost(int floor, int room) {
    const int k = final_result[0].cost;
    if (k > floor) return k - 1;
    raise_costs_struct(room);
    return k > 0 ? k : 0;
}

// The smallest y before the first bottom of the scaled points and the smallest y after it up to the next
// top; false without a bottom.
bool bowl_rise(int* m, int* o) {
    const int n = cursive_ptr;
    if (n < 3) return false;
    int i = 1;
    *m = point_xy[0].y;
    for (; i + 1 < n; ++i) {
        *m = std::min<int>(*m, point_xy[i].y);
        if (point_xy[i].y > point_xy[i - 1].y && point_xy[i].y > point_xy[i + 1].y) break;
    }
    if (i + 1 >= n) return false;
    *o = 32767;
    for (++i; i + 1 < n; ++i) {
        *o = std::min<int>(*o, point_xy[i].y);
        if (point_xy[i].y < point_xy[i - 1].y && point_xy[i].y < point_xy[i + 1].y) break;
    }
    return *o != 32767;
}

void pass1(int n, const NormStroke* N) {
    const uint16_t c = final_result[0].code;
    const int e = base_cost(3, 3);
    temp_setup_struct(0);
    const StrokeShape& S0 = d_raw_stroke[0];
    if (c == 'U' && n == 2 && N[1].firstY - N[0].lastY >= 21) {
        if (std::abs(N[1].lastY - N[0].lastY) >= 41) admit(uint16_t{0xA4B3}, kHiragana, e);
        admit(uint16_t{0xA5F3}, kKatakana, e);
    }
    if (c == 'n' && n == 3) admit(uint16_t{0xA4CB}, kHiragana, e);
    if (c == '7' && n == 1) {
        bool longRight = false;
        for (int i = 0; i < no_input; ++i)
            longRight = longRight || ((input_label[i] & L(0)) != 0 && input_length[i] > 15);
        if (!longRight) admit('1', kDigit, e);
    }
    if (c == '\\') {
        bool rising = false;
        for (int i = 0; i < no_input; ++i)
            rising = rising || ((input_label[i] & L(1)) != 0 && input_length[i] > 15);
        if (rising) {
            admit(uint16_t{0xA4D8}, kHiragana, e);
            admit(uint16_t{0xA5D8}, kKatakana, e);
        }
    }
    if ((c == 'V' || c == 'v') && n == 1 && 5 * (others_d_raw_stroke[0].bottomX - S0.firstX) < real_width_x)
        admit(uint16_t{0xA5EC}, kKatakana, e);
    if ((c == 'X' || c == 'x') && n == 2 && N[1].entryDir <= 15 && N[0].pathLen - N[0].len <= 4 &&
        N[1].pathLen - N[1].len <= 4) {
        const uint16_t big = 0xA5A4, small = 0xA5A3;
        admit(mid_size > 0 ? big : small, kKatakana, e);
        admit(mid_size > 0 ? small : big, kKatakana, e);
    }
    if (c == 0xA5D5 && n == 1) {
        int p = -1, best = -32768;
        for (int i = 2; i + 2 < cursive_ptr; ++i)
            if (point_xy[i].x - point_xy[i].y > best) best = point_xy[i].x - point_xy[i].y, p = i;
        if (p >= 0 &&
            hwr::dir_64(point_xy[p].x, point_xy[p].y, point_xy[p + 2].x, point_xy[p + 2].y) -
                    hwr::dir_64(point_xy[p].x, point_xy[p].y, point_xy[p - 2].x, point_xy[p - 2].y) >=
                18)
            admit(uint16_t{mid_size > 0 ? uint16_t{0xA4C4} : uint16_t{0xA4C3}}, kHiragana, e);
    }
    if (c == 'A' && n == 1) {
        bool longTail = false;
        for (int i = no_input - 1; i >= 0; --i) {
            if ((input_label[i] & (L(3) | L(4))) != 0 && input_length[i] >= 11) break;
            longTail = longTail || ((input_label[i] & (L(0) | L(1) | L(7))) != 0 && input_length[i] > 10);
        }
        if (!longTail) admit('s', kLower, e);
    }
    if (c == 'q' && n == 1 && N[0].firstY >= 61) admit('d', kLower, e);
    int m = 0, o = 0;
    if (c == 'a' && n == 1 && bowl_rise(&m, &o) && m - o > 10) admit('d', kLower, e);
}

// The "2"/"z" rule over stroke 0's segments.
void two_z_rule(int e) {
    temp_setup_struct(0);
    static const uint8_t kWalk[4] = {L(0) | L(1), kLabels57, L(3) | L(4), kLabels57};
    static const int kAtLeast[4] = {51, 41, 41, 41};
    int state = 0;
    for (int i = 0; i < no_input && state < 4; ++i)
        if ((input_label[i] & kWalk[state]) != 0 && input_length[i] >= kAtLeast[state] + (state == 3 ? 1 : 0))
            ++state;
    if (state == 4) {
        put_in_result_buffer_struct(0xBCBA, e);
        return;
    }
    int s = 0;
    for (int i = 0; i < no_input && (input_label[i] & L(5)) == 0; ++i)
        if ((input_label[i] & (L(3) | L(6) | L(7))) != 0) s += input_length[i];
    if (s >= 20) {
        admit('2', kDigit, e);
        return;
    }
    int p = 0, q = 0;
    bool metRight = false;
    for (int i = no_input - 1; i >= 0 && (input_label[i] & (L(4) | L(5) | L(6))) == 0; --i) {
        if ((input_label[i] & (L(0) | L(7))) != 0) {
            metRight = true;
            q += input_length[i];
        } else if (!metRight && (input_label[i] & (L(1) | L(2) | L(3))) != 0) {
            p += input_length[i];
        }
    }
    if (p <= 4) {
        put_2_alpha_struct('Z', 'z', e);
    } else if (q <= 15) {
        admit('z', kLower, e);
        admit(uint16_t{0xD7D3}, kDoubleByte, e + 1);
    } else {
        admit(uint16_t{0xD2D2}, kDoubleByte, e);
    }
}

// The cross rule of a two-stroke "t", "f" or "+".
void t_cross_rule(const NormStroke* N, int e) {
    const StrokeShape* S = d_raw_stroke;
    const int v = S[1].maxY - S[1].minY > S[0].maxY - S[0].minY ? 1 : 0, h = 1 - v;
    const NormStroke &NV = N[v], &NH = N[h];
    const StrokeShape &SV = S[v], &SH = S[h];
    temp_setup_struct(v);
    int a = 0;
    for (int i = 0; i < no_input && (input_label[i] & (L(5) | L(6))) == 0; ++i)
        if ((input_label[i] & (L(1) | L(2) | L(3) | L(4))) != 0) a += input_length[i];
    int r = 0, u = 0;
    for (int i = no_input - 1; i >= 0 && (input_label[i] & (L(5) | L(6))) == 0; --i) {
        if ((input_label[i] & L(0)) != 0) r += input_length[i];
        if ((input_label[i] & (L(1) | L(2))) != 0) u += input_length[i];
    }
    const uint16_t na = 0xA5CA, hi = 0xA5D2;
    if (NH.dir <= 15 && NH.firstX < NV.firstX && in(NV.dir, 33, 47) && NV.firstY + 3 > NV.minY && a <= 9) {
        admit(na, kKatakana, e);
        return;
    }
    if (!in(NH.dir, 16, 61) && NH.minX + 5 > NV.minX) {
        admit(hi, kKatakana, e);
        return;
    }
    if (in(SH.direction, 32, 48)) {
        admit(hi, kKatakana, e);
        return;
    }
    const int t = u + r;
    bool step5;
    if (a >= 10 && a <= 60) {
        if (t <= 10) {
            admit('f', kLower, e);
            return;
        }
        step5 = true;
    } else {
        step5 = t >= 11;
    }
    if (step5) {
        if (NH.minX + 4 >= NV.minX) {
            admit(hi, kKatakana, e);
        } else if (u > r || SV.maxX - SV.minX < deta_30) {
            admit('t', kLower, e);
            admit(uint16_t{0xC6DF}, kDoubleByte, e);
        } else {
            admit(uint16_t{0xC6DF}, kDoubleByte, e);
            admit('t', kLower, e);
        }
        return;
    }
    if (NV.lastX + 15 <= NV.firstX) {
        if (NV.firstY + 3 <= NV.minY)
            admit(na, kKatakana, e);
        else
            admit('f', kLower, e);
        return;
    }
    if (SV.cornerX - 3 > SV.firstX) {
        admit(na, kKatakana, e);
        return;
    }
    if (mid_size == 0) {
        admit('+', kSymbol, e);
        admit(uint16_t{0xCAAE}, kDoubleByte, e);
        admit('t', kLower, e);
        return;
    }
    const int c = (NH.minY + NH.maxY) / 2 - NV.firstY;
    if (c > 0 && 9 * c < NV.maxY - NV.minY) admit('T', kUpper, e);
    admit(uint16_t{0xCAAE}, kDoubleByte, e);
    admit('+', kSymbol, e);
    admit('t', kLower, e);
}

void pass2(int n, const NormStroke* N) {
    const uint16_t c = final_result[0].code;
    const int e = base_cost(0, 1);
    const StrokeShape& S0 = d_raw_stroke[0];
    if (n == 1) {
        if (c == '(' || c == ')') {
            const int r = real_width_x * 100 / real_width_y;
            if (r < 30) admit('1', kDigit, e);
            if (r > 50) direct(c == '(' ? '<' : '>', e);
        }
        if (c == 'I') admit('1', kDigit, e);
        if (c == '\\' && !(N[0].dir >= 55 && S0.direction >= 55)) admit('1', kDigit, e);
        if (c == 'Z') admit(uint16_t{0xD7D3}, kDoubleByte, e + 1);
        if (c == 'Z' || c == '2' || c == 'z' || c == 0xD2D2 || c == 0xBCBA) two_z_rule(e);
    } else if (n == 2) {
        if (c == ')') {
            const int up = N[0].minY < N[1].minY ? 0 : 1;
            admit(N[up].len > 2 * N[1 - up].len ? '!' : ';', kSymbol, e);
        }
        if (c == '+' || c == 'f' || c == 't' || c == 0xCAAE || c == 0xC6DF) t_cross_rule(N, e);
        if ((c == '2' || c == 'z' || c == 'Z') && N[1].maxY > N[0].maxY)
            admit(uint16_t{0xA4B3}, kHiragana, e);
        if (c == '3') {
            admit(uint16_t{mid_size == 2 ? uint16_t{0xA4A6} : uint16_t{0xA4A5}}, kHiragana, e);
            admit(uint16_t{mid_size == 2 ? uint16_t{0xA4A5} : uint16_t{0xA4A6}}, kHiragana, e);
        }
        if (c == '7' && N[1].minY >= 81) admit(uint16_t{0xDBC8}, kReRecognise, e);
        if (c == ';' || c == 'j') {
            temp_setup_struct(1);
            for (int i = 0; i < no_input; ++i) {
                const bool down = (input_label[i] & kLabels57) != 0 && input_length[i] > 20;
                const bool right = (input_label[i] & (L(0) | L(1))) != 0 && input_length[i] > 40;
                if (!down && !right) continue;
                if (right) {
                    admit(uint16_t{mid_size > 0 ? uint16_t{0xA4A6} : uint16_t{0xA4A5}}, kHiragana, e);
                    admit(uint16_t{mid_size > 0 ? uint16_t{0xA4A5} : uint16_t{0xA4A6}}, kHiragana, e);
                }
                break;
            }
        }
        if (c == '=' || c == 0xA4B3 || c == 0xA5F3) {
            const int s = N[0].maxY < 71 ? 1 : 0, o = 1 - s;
            temp_setup_struct(s);
            int down = 0;
            for (int i = 0; i < no_input && (input_label[i] & (L(0) | L(1) | L(2))) == 0; ++i)
                if ((input_label[i] & kLabels57) != 0) down += input_length[i];
            if (down > 15 && !in(N[s].dir, 4, 48)) admit(uint16_t{0xA4B3}, kHiragana, e);
            if (in(N[o].dir, 7, 61)) {
                if (in(N[s].dir, 5, 15)) admit(uint16_t{0xA5F3}, kKatakana, e);
                admit(uint16_t{0xA4B3}, kHiragana, e);
            } else {
                if (std::abs(N[0].len - N[1].len) <= 14) admit('=', kSymbol, e);
                admit(uint16_t{0xB6FE}, kDoubleByte, e);
                admit(uint16_t{0xA5CB}, kKatakana, e);
            }
        }
        if (c == 'J' || c == 'T') {
            temp_setup_struct(1);
            int hook = 0;
            for (int i = no_input - 1; i >= 0 && (input_label[i] & kLabels57) == 0; --i)
                if ((input_label[i] & (L(2) | L(3) | L(4))) != 0) hook += input_length[i];
            if (hook == 0) admit(uint16_t{0xB3A7}, kDoubleByte, e);
            admit(uint16_t{0xB6A1}, kDoubleByte, e);
        }
        if (c == 'X' || c == 'x') admit(uint16_t{0x8156}, kReRecognise, e + 1);
    } else if (n == 3) {
        if (c == 'F' || c == 0xA4CB) {
            const int v = in(N[1].dir, 45, 51) ? 1 : 0, h = 1 - v;
            const NormStroke &NV = N[v], &NH = N[h];
            const uint16_t xia = 0xCFC2, ni = 0xA4CB;
            if (NH.minX + 30 < NV.firstX)
                admit(xia, kDoubleByte, e);
            else if (NH.minX + 15 <= NV.firstX)
                in(N[2].dir, 8, 62) ? admit(xia, kDoubleByte, e) : admit('F', kUpper, e);
            else if (NH.minX <= NV.minX)
                admit('F', kUpper, e);
            else if (NH.minX - 10 > NV.minX)
                admit(ni, kHiragana, e);
            else
                NH.minY <= NV.minY + 10 ? admit('F', kUpper, e) : admit(ni, kHiragana, e);
        }
        if (c == 'H') {
            const int b = in(N[2].dir, 41, 53) ? 2 : 1, a = 3 - b;
            if (9 * (N[a].maxX - N[b].maxX) > N[a].pathLen) {
                admit(uint16_t{0xA4B1}, kHiragana, e);
                admit(uint16_t{0xD6AD}, kDoubleByte, e + 1);
                admit('H', kUpper, e + 2);
            } else {
                admit('H', kUpper, e);
                admit(uint16_t{0xA4B1}, kHiragana, e + 1);
                admit(uint16_t{0xD6AD}, kDoubleByte, e + 2);
            }
        }
        if (c == 'I') {
            int i = -1;
            for (int s = 0; s < 3 && i < 0; ++s)
                if (N[s].maxY - N[s].minY > N[s].maxX - N[s].minX && (N[s].dir == 48 || N[s].dir == 49))
                    i = s;
            if (i >= 0) {
                const int j = i == 0 ? 1 : 0;
                const uint16_t big = mid_size > 0 ? 0xA5A8 : 0xA5A7, small = mid_size > 0 ? 0xA5A7 : 0xA5A8;
                if (N[j].minY < N[i].minY + 5 && !in(N[j].dir, 32, 47)) {
                    if (char_vert_hort == 1 && char_ratio <= 3) {
                        admit('I', kUpper, e);
                        admit(uint16_t{0xB9A4}, kDoubleByte, e);
                        admit(big, kKatakana, e);
                        admit(small, kKatakana, e);
                    } else {
                        admit(uint16_t{0xB9A4}, kDoubleByte, e);
                        admit(big, kKatakana, e);
                        admit(small, kKatakana, e);
                        admit('I', kUpper, e);
                    }
                } else if (N[j].minX >= N[i].minX || in(N[j].dir, 32, 47)) {
                    admit(uint16_t{0xC9CF}, kDoubleByte, e);
                } else {
                    const int k = i != 2 ? 2 : 1;
                    admit(uint16_t{N[j].moveRight > N[k].moveRight ? uint16_t{0xCABF} : uint16_t{0xCDC1}},
                          kDoubleByte, e);
                }
            }
        }
    } else if (n == 4 && c == '#') {
        int slanted = 0;
        for (int s = 0; s < 4; ++s)
            slanted += in(N[s].dir, 34, 46);
        if (slanted == 2) {
            admit('#', kSymbol, e);
            admit(uint16_t{0xBEAE}, kDoubleByte, e);
        } else {
            admit(uint16_t{0xBEAE}, kDoubleByte, e);
            admit('#', kSymbol, e);
        }
    }
}

void pass3() {
    const uint16_t c = final_result[0].code;
    const int e = base_cost(0, 1);
    if (c != 'I' && c != 0xA5A8 && c != 0xA5A7) return;
    if (char_type == 2) {
        admit('I', kUpper, e);
        return;
    }
    // The hanzi for work and katakana e, large and small, by the writing's size.
    put_kanji_kata_code_struct(0xB9A4, 0xA5A8, 0xA5A7, e);
}

}  // namespace

void final_adjust1_struct() {
    if (no_final <= 0) return;
    const int n = no_stroke;
    pass1(n, normalize_stroke);
    pass2(n, normalize_stroke);
    pass3();
}

}  // namespace hwr::structure

// Relations the rule passes may ask of strokes: where one segment lies against the line through another,
// and the enclosure test on the stroke statistics (which this recogniser leaves at 0).
#include <algorithm>

#include "recog_state.h"

namespace hwr::structure {

namespace {

constexpr int kContainerFullAttribute = 47;  // attribute byte 18 above this: no enclosure
constexpr int kContainerMargin = 25;

struct End {
    int x, y;
};

}  // namespace

uint8_t stk_attribute[20];
uint8_t stk_sur_stroke[20];

int check_four_container_struct() {
    if (stk_attribute[18] > kContainerFullAttribute) return 1;
    return stk_sur_stroke[17] - stk_sur_stroke[16] > stk_attribute[10] + kContainerMargin - stk_attribute[4]
               ? 2
               : 1;
}

int TwoLinesRelation_struct(const int16_t* a, const int16_t* b, int16_t* out) {
    End p{a[0], a[1]}, q{a[2], a[3]};
    if (q.x < p.x) std::swap(p, q);  // a's left end first
    End l{b[0], b[1]}, r{b[2], b[3]};
    if (r.x < l.x) std::swap(l, r);
    int dp, dq;  // signed distances of a's ends from the line: below (y larger) or right of it positive
    if (l.x == r.x) {
        dp = p.x - l.x;
        dq = q.x - l.x;
    } else {
        auto lineY = [&](int x) { return l.y + (r.y - l.y) * (x - l.x) / (r.x - l.x); };
        dp = p.y - lineY(p.x);
        dq = q.y - lineY(q.x);
    }
    if (dp > 0 && dq > 0) return 2;
    if (dp < 0 && dq < 0) return 1;
    if (out != nullptr) {
        out[0] = static_cast<int16_t>(dp);
        out[1] = static_cast<int16_t>(dq);
    }
    return 0;
}

}  // namespace hwr::structure

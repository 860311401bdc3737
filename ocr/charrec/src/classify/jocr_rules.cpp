// The Japanese classifier's look-alike rules on its first candidate (katakana against kanji of the same
// shape, kana against Latin marks, the small marks of punctuation) and the pixel tests they read. The tests
// read the descriptor's bitmap, W columns by H rows, top row first; divisions truncate.
#include <algorithm>
#include <vector>

#include "jocr_internal.h"

namespace ocr {

namespace {

bool JocrRuleInk(const CjkContext* ctx, int x, int y) {
    return CjkInk(ctx, x, y);
}

int RowInk(const CjkContext* ctx, int y) {
    int n = 0;
    for (int x = 0; x < ctx->W(); ++x)
        n += JocrRuleInk(ctx, x, y);
    return n;
}

// Row H/2: 1 when a run ends left of the centre, starts right of it or a second run starts; 2 when the row
// holds no ink; 0 for one run across the centre.
int MidRowState(const CjkContext* ctx) {
    const int W = ctx->W(), y = ctx->H() / 2;
    bool inRun = false;
    int runs = 0;
    for (int x = 0; x < W; ++x) {
        const bool ink = JocrRuleInk(ctx, x, y);
        if (ink && !inRun) {
            if (++runs >= 2 || 2 * x > W) return 1;
            inRun = true;
        } else if (!ink && inRun) {
            if (2 * x < W) return 1;
            inRun = false;
        }
    }
    return runs == 0 ? 2 : 0;
}

int QuadrantInk(const CjkContext* ctx, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            n += JocrRuleInk(ctx, x, y);
    return n;
}

struct RowRun {
    int s = -1, e = -1, l = 1;
};
// The first run of ink of row y from the left; a row without ink has length 1 and no columns.
RowRun FirstRun(const CjkContext* ctx, int y) {
    RowRun r;
    int x = 0;
    while (x < ctx->W() && !JocrRuleInk(ctx, x, y))
        ++x;
    if (x == ctx->W()) return r;
    r.s = x;
    while (x < ctx->W() && JocrRuleInk(ctx, x, y))
        ++x;
    r.e = x - 1;
    r.l = r.e - r.s + 1;
    return r;
}
bool Overlap2(const RowRun& a, const RowRun& b) {
    return a.s >= 0 && b.s >= 0 && std::min(a.e, b.e) - std::max(a.s, b.s) + 1 >= 2;
}

void JocrRulePromote(CharCandidates* c, std::uint16_t natural) {
    CandListInsertScored(c, EngineCode(natural), 0);
}

void DotRule(const CjkContext* ctx, CharCandidates* c) {
    if (JocrMidRowBroken(ctx))
        JocrRulePromote(c, 0x8142);
    else if (JocrDescendingStroke(ctx))
        JocrRulePromote(c, '`');
    else
        JocrRulePromote(c, '.');
}

void DashRule(const CjkContext* ctx, CharCandidates* c, std::uint16_t partner) {
    const int W = ctx->W(), H = ctx->H();
    const bool dash = H <= 30 && (W < 11 || 10 * W >= 15 * H);
    if (!dash) {
        for (int i = 1; i < c->count; ++i) {
            if (c->codes[i] != EngineCode(partner) && c->codes[i] != '>') {
                CandListInsertScored(c, c->codes[i], 0);
                return;
            }
        }
    }
    CandListInsertScored(c, EngineCode(partner), 1);
    c->distances[1] = c->distances[0];
    c->distances[0] = static_cast<std::uint16_t>(std::max(0, c->distances[0] - 4));
    if (NaturalCode(c->codes[0]) == 0x88EA) JocrRulePromote(c, 0x815B);
}

}  // namespace

bool JocrMidRowBroken(const CjkContext* ctx) {
    if (ctx->W() < 1) return true;
    return MidRowState(ctx) != 0;
}

bool JocrDescendingStroke(const CjkContext* ctx) {
    const int W = ctx->W(), H = ctx->H();
    if (H < 2) return false;
    const int hw = W / 2, hh = H / 2, lowRow = (H + 1) / 2, rightCol = (W + 1) / 2;
    const int tl = QuadrantInk(ctx, 0, 0, hw, hh), bl = QuadrantInk(ctx, 0, lowRow, hw, hh);
    const int tr = QuadrantInk(ctx, rightCol, 0, hw, hh), br = QuadrantInk(ctx, rightCol, lowRow, hw, hh);
    const int A = hw * H;
    int t = 4 * (A / 2) / 10;
    if (t < 3) t = 2;
    return tl - bl >= t && br - bl >= t && br - tr >= 2 && tl >= tr;
}

bool JocrBandHasBlankRow(const CjkContext* ctx, bool threeQuarters) {
    const int H = ctx->H();
    const int from = H / 4;
    const int to = threeQuarters ? 3 * H / 4 : H / 4 + H / 2;
    if (!threeQuarters && H < 2) return false;
    if (to <= from) return false;
    if (ctx->W() < 1) return true;
    for (int y = from; y < to; ++y)
        if (RowInk(ctx, y) == 0) return true;
    return false;
}

bool JocrTwoMarks(const CjkContext* ctx) {
    if (ctx->W() < 1) return false;
    if (MidRowState(ctx) == 1) return true;
    return CountInkRuns(ctx, 0, ctx->H() / 3) >= 2 || CountInkRuns(ctx, 0, 2 * ctx->H() / 3) >= 2;
}

bool JocrMidColumnStrokes(const CjkContext* ctx) {
    const int H = ctx->H(), x = ctx->W() / 2;
    if (H < 1) return false;
    int total = 0;
    bool inRun = false, first = true;
    for (int y = 0; y < H; ++y) {
        const bool ink = JocrRuleInk(ctx, x, y);
        if (ink && !inRun) {
            total += first && 4 * y > H ? 2 : 1;
            first = false;
        }
        inRun = ink;
    }
    return total == 2;
}

bool JocrSingleArc(CjkContext* ctx) {
    const int W = ctx->W(), H = ctx->H();
    if (10 * W < 15 * H) return false;
    BoxComponentsFree(&ctx->components);
    const bool complete = BitmapComponentsBuild(W, H, ctx->desc->pixels, &ctx->components);
    ComponentListDropSmall(&ctx->components, 5);
    const bool several = ctx->components.count >= 2;
    BoxComponentsFree(&ctx->components);
    if (!complete || several) return false;
    if (10 * W > 15 * H && H >= 2) {
        int previous = W;
        for (int y = 0; y < H / 2; ++y) {
            int m = W - W / 2;
            for (int x = W - 1; x >= W / 2; --x)
                if (JocrRuleInk(ctx, x, y) && JocrRuleInk(ctx, x - 1, y)) {
                    m = W - 1 - x;
                    break;
                }
            if (m > previous) return false;
            previous = m;
        }
    }
    return true;
}

bool JocrLeftBoxThreeBars(const CjkContext* ctx) {
    const int W = ctx->W(), H = ctx->H();
    const int n = 4 * W / 10;
    if (n < 1) return false;
    std::vector<int> bars(static_cast<std::size_t>(n), 0);
    std::vector<bool> tall(static_cast<std::size_t>(n), false);
    for (int x = 0; x < n; ++x) {
        int ink = 0, run = 0;
        for (int y = 0; y <= H; ++y) {
            const bool p = y < H && JocrRuleInk(ctx, x, y);
            ink += p;
            if (p) {
                ++run;
            } else {
                if (run >= 2) ++bars[x];
                run = 0;
            }
        }
        tall[x] = ink > H / 2;
    }
    int x = 0;
    while (x < n && !tall[x])
        ++x;
    while (x < n && tall[x])
        ++x;
    if (x >= n) return false;
    const int e1 = x;
    while (x < n && !tall[x])
        ++x;
    if (x >= n) return false;
    const int e2 = x;
    int need = (e2 - e1 - 1) / 2;
    if (need < 1) need = 2;
    int have = 0;
    for (int i = e1; i < e2; ++i)
        have += bars[i] >= 3;
    return have >= need;
}

bool JocrFlatRightFoot(const CjkContext* ctx) {
    const int W = ctx->W(), H = ctx->H();
    // Blank pixels from the bottom up to the first ink; a column without ink counts its whole height.
    auto gap = [&](int x) {
        int g = 0;
        while (g < H && !JocrRuleInk(ctx, x, H - 1 - g))
            ++g;
        return g;
    };
    int x = W - 1;
    for (; x >= 0; --x) {
        int ink = 0;
        for (int y = 0; y < H; ++y)
            ink += JocrRuleInk(ctx, x, y);
        if (ink > H / 2) break;
    }
    if (x <= 0) return false;
    const int c = std::min(W - (W - x) / 5, W - 1);
    return 4 * (gap(c) - gap(x)) <= c - x;
}

bool JocrGreaterThanShape(const CjkContext* ctx) {
    const int W = ctx->W(), H = ctx->H();
    const int x0 = W / 5, x1 = 4 * W / 5, y0 = H / 5, y1 = 4 * H / 5, cap = 2 * H / 3;
    if (x1 <= x0 || y1 <= y0) return false;
    auto topGap = [&](int x) {
        int g = 0;
        while (g < cap && !JocrRuleInk(ctx, x, g))
            ++g;
        return g;
    };
    auto bottomGap = [&](int x) {
        int g = 0;
        while (g < cap && !JocrRuleInk(ctx, x, H - 1 - g))
            ++g;
        return g;
    };
    auto rising = [&](auto&& gapOf) {
        int previous = gapOf(x0);
        const int first = previous;
        for (int x = x0 + 1; x < x1; ++x) {
            const int g = gapOf(x);
            if (g < previous) return false;
            previous = g;
        }
        return previous - first >= (x1 - x0) / 3;
    };
    if (!rising(topGap) || !rising(bottomGap)) return false;
    int previous = 0, widest = 0;
    bool decreased = false;
    for (int y = y0; y < y1; ++y) {
        int g = 0;
        while (g < cap && !JocrRuleInk(ctx, g, y))
            ++g;
        if (g < previous)
            decreased = true;
        else if (g > previous && decreased)
            return false;
        previous = g;
        widest = std::max(widest, g);
    }
    return decreased && W <= 2 * widest;
}

int JocrBracketOpenShape(const CjkContext* ctx) {
    const int H = ctx->H();
    int L = 0, m = -1;
    for (int y = 2 * H / 3; y > H / 4; --y) {
        const int l = FirstRun(ctx, y).l;
        if (l > L) L = l, m = y;
    }
    int least = 9999;
    if (m >= 0) {
        for (int y = m + 1; y < std::min(m + L / 2, 2 * H / 3); ++y) {
            const RowRun r = FirstRun(ctx, y);
            if (r.l < least && Overlap2(r, FirstRun(ctx, y - 1))) least = r.l;
        }
    }
    if (L - least >= 3) return -1;
    const int fifth = H / 5;
    if (fifth < 1) return 1;
    int largest = 0, smallest = 9999;
    for (int y = H - 1; y >= H - fifth + 1; --y) {
        const RowRun r = FirstRun(ctx, y);
        largest = std::max(largest, r.l);
        if (r.s >= 0 && r.l < smallest && Overlap2(r, FirstRun(ctx, y - 1))) smallest = r.l;
    }
    return largest - smallest < 3 ? 1 : -2;
}

bool JocrBracketCloseShape(const CjkContext* ctx) {
    const int W = ctx->W(), H = ctx->H();
    if (W < 1 || H < 1) return false;
    // (1) The rows of the top quarter that hold ink hold about as much.
    int most = 0, fewest = 1 << 30;
    for (int y = 0; y < (H >= 4 ? H / 4 : 0); ++y) {
        const int n = RowInk(ctx, y);
        if (n == 0) continue;
        most = std::max(most, n);
        fewest = std::min(fewest, n);
    }
    if (most > 0 && most - fewest > 5) return false;
    const int r = H / 3;
    if (r < 1) return false;
    // (2) The first run of each column from the bottom, within r rows.
    std::vector<int> cs(static_cast<std::size_t>(W), 0), cl(static_cast<std::size_t>(W), 0);
    for (int x = 0; x < W; ++x) {
        int o = 0;
        while (o < r && !JocrRuleInk(ctx, x, H - 1 - o))
            ++o;
        if (o == r) continue;
        const int start = o;
        while (o < r && JocrRuleInk(ctx, x, H - 1 - o))
            ++o;
        cs[x] = start;
        cl[x] = o - start;
    }
    // (3) The first run of each of the bottom r rows from the right edge.
    std::vector<int> rs(static_cast<std::size_t>(r), 0), re(static_cast<std::size_t>(r), 0),
        rl(static_cast<std::size_t>(r), 0);
    int B = 0, b = 0;
    for (int o = 0; o < r; ++o) {
        const int y = H - 1 - o;
        int d = 0;
        while (d < W && !JocrRuleInk(ctx, W - 1 - d, y))
            ++d;
        if (d == W) continue;
        const int start = d;
        while (d < W && JocrRuleInk(ctx, W - 1 - d, y))
            ++d;
        rs[o] = start;
        re[o] = d;
        rl[o] = d - start;
        if (rl[o] >= B) B = rl[o], b = o;
    }
    if (2 * B > W) return false;
    // (4) Up from b, the foot's run narrows to its stem.
    int C = B, t = b, same = 0;
    for (int o = b + 1; o < r; ++o) {
        if (rl[o] > C) break;
        if (rl[o] == C) {
            if (++same == 3) break;
        } else if (rl[o] > 0) {
            C = rl[o];
            t = o;
            same = 0;
        }
    }
    if (rs[t] - rs[b] > 2) return false;  // (5)
    const int e = re[t];
    if (W - e < 5) return false;  // (6)
    // (7) Left of the stem the bottom runs do not thicken by much.
    const int from = std::clamp(W - e - 1, 0, W - 1);
    int smallest = cl[from], k = -1;
    for (int x = from - 1; x >= 0; --x) {
        if (cl[x] > cl[x + 1]) {
            k = x;
            break;
        }
        smallest = std::min(smallest, cl[x]);
    }
    if (k >= 0) {
        int M = 0;
        for (int x = 0; x < k; ++x)
            M = std::max(M, cl[x]);
        if (M - smallest >= 3) return false;
    }
    // (8), (9) The bottom edge falls gently to the left and rises gently to the right.
    const int x0 = std::clamp(W - e, 0, W - 1);
    int v = cs[x0];
    for (int x = x0 - 1, steps = 0; x >= 0 && steps < W - e; --x, ++steps) {
        if (cs[x] == 0) {
            v = 0;
            break;
        }
        if (cs[x] > v || v - cs[x] > 3) break;
        v = cs[x];
    }
    int u = cs[x0];
    for (int x = x0 + 1; x < W; ++x) {
        if (cs[x] < u || cs[x] - u > 3) break;
        u = cs[x];
    }
    return u - v < 4;
}

bool JocrSmallBox(const CjkContext* ctx) {
    return ctx->W() <= 24 && ctx->H() <= 24;
}

int JocrMidColumnRunClass(const CjkContext* ctx) {
    return CountInkRuns(ctx, 1, ctx->W() / 2) >= 3 ? 3 : 2;
}

void JocrFineRules(CjkContext* ctx, CharCandidates* c) {
    if (c->count == 0) return;
    const int W = ctx->W(), H = ctx->H();
    const std::uint16_t first = NaturalCode(c->codes[0]);
    switch (first) {
        case 0x98A4:  // 丶
        case 0x8141:  // 、
            return JocrRulePromote(c, '`');
        case 0x98B5:  // 亰
            return JocrRulePromote(c, 0x938C);
        case 0x88EA:  // 一
            return DashRule(ctx, c, '-');
        case 0x8E4F:  // 三
            if (JocrMidColumnStrokes(ctx)) JocrRulePromote(c, 0x93F1);
            return;
        case 0x9E48:  // 曰
            if (9 * H > 10 * W) JocrRulePromote(c, 0x93FA);
            return;
        case 0x93FA:  // 日
            if (10 * W > 9 * H) JocrRulePromote(c, 0x9E48);
            return;
        case '~':
            if (W <= H + 3 && W <= 19 && H <= 19) DotRule(ctx, c);
            return;
        case 'f': {
            const int shape = JocrBracketOpenShape(ctx);
            if (shape == 1)
                JocrRulePromote(c, 0x8175);
            else if (shape == -2)
                c->distances[0] = 2500;
            return;
        }
        case 'i':
            if (!JocrBandHasBlankRow(ctx, false) && H >= 2) JocrRulePromote(c, '1');
            return;
        case 'j':
        case 'J':
            if (JocrBracketCloseShape(ctx)) JocrRulePromote(c, 0x8176);
            return;
        case '"':
            if (!JocrTwoMarks(ctx)) JocrRulePromote(c, '.');
            return;
        case '\'':
            if (JocrMidRowBroken(ctx))
                JocrRulePromote(c, 0x8142);
            else if (JocrDescendingStroke(ctx))
                JocrRulePromote(c, '`');
            return;
        case ',':
            if (W < 20 && H < 20 && H <= W + 2) DotRule(ctx, c);
            return;
        case '-':
            if (2 * W < 3 * H) {
                if (W < 20 && H < 20 && JocrMidRowBroken(ctx))
                    JocrRulePromote(c, 0x8142);
                else
                    JocrRulePromote(c, '.');
            } else if (ctx->cjk) {
                DashRule(ctx, c, 0x88EA);
            }
            return;
        case '.':
            if (3 * H <= 2 * W) {
                JocrRulePromote(c, '-');
            } else if (W < 20 && H < 20) {
                if (JocrMidRowBroken(ctx))
                    JocrRulePromote(c, 0x8142);
                else if (JocrDescendingStroke(ctx))
                    JocrRulePromote(c, '`');
            } else if (JocrDescendingStroke(ctx)) {
                JocrRulePromote(c, '`');
            }
            return;
        case 0x82A4:  // う
            if (W >= H) JocrRulePromote(c, 0x82C2);
            return;
        case 0x94AA:  // 八
            return JocrRulePromote(c, 0x836E);
        case 0x99CA:  // 厂
            if (10 * H > 12 * W) JocrRulePromote(c, 'r');
            return;
        case 0x81DC:  // ⌒
            if (!JocrSingleArc(ctx)) JocrRulePromote(c, 0x94AA);
            return;
        case 0x815A:  // 〇
            return JocrRulePromote(c, '0');
        case 0x96A1:  // 味
            if (JocrLeftBoxThreeBars(ctx)) JocrRulePromote(c, 0x9686);
            return;
        case 0x8DEE:  // 咋
            if (JocrLeftBoxThreeBars(ctx)) JocrRulePromote(c, 0x8DF0);
            return;
        case 0x97CD:  // 力
            return JocrRulePromote(c, 0x834A);
        case 0x96D8:  // 木
            return JocrRulePromote(c, 0x837A);
        case 0x93F1:  // 二
            return JocrRulePromote(c, 0x836A);
        case 0x8CFB:  // 口
            return JocrRulePromote(c, 0x838D);
        case 0x8D48:  // 工
            return JocrRulePromote(c, 0x8347);
        case 0x9958:  // 儿
            if (!JocrFlatRightFoot(ctx)) JocrRulePromote(c, 0x838B);
            return;
        case 0x975B:  // 夕
            return JocrRulePromote(c, 0x835E);
        case 0x966D:  // 卜
            return JocrRulePromote(c, 0x8367);
        case 0x9971:  // 冫
            return JocrRulePromote(c, 0x8393);
        default:
            return;
    }
}

void BitmapJoinStrokeBreaks(int width, int height, std::uint8_t* pixels) {
    if (pixels == nullptr || width < 3 || height < 3) return;
    const auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height &&
               pixels[static_cast<std::size_t>(y) * width + x] != 0;
    };
    // Horizontal and vertical run lengths of every ink pixel.
    std::vector<int> across(static_cast<std::size_t>(width) * height, 0), down(across.size(), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width;) {
            if (!at(x, y)) {
                ++x;
                continue;
            }
            int e = x;
            while (at(e, y))
                ++e;
            for (int i = x; i < e; ++i)
                across[static_cast<std::size_t>(y) * width + i] = e - x;
            x = e;
        }
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height;) {
            if (!at(x, y)) {
                ++y;
                continue;
            }
            int e = y;
            while (at(x, e))
                ++e;
            for (int i = y; i < e; ++i)
                down[static_cast<std::size_t>(i) * width + x] = e - y;
            y = e;
        }
    auto idx = [width](int x, int y) { return static_cast<std::size_t>(y) * width + x; };
    std::vector<std::size_t> fill;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (at(x, y)) continue;
            if (at(x - 1, y) && at(x + 1, y)) {
                const bool left = across[idx(x - 1, y)] >= 3 && across[idx(x - 1, y)] > down[idx(x - 1, y)];
                const bool right = across[idx(x + 1, y)] >= 3 && across[idx(x + 1, y)] > down[idx(x + 1, y)];
                if (left || right) fill.push_back(idx(x, y));
            }
            if (at(x, y - 1) && at(x, y + 1)) {
                const bool above = down[idx(x, y - 1)] >= 3 && down[idx(x, y - 1)] > across[idx(x, y - 1)];
                const bool below = down[idx(x, y + 1)] >= 3 && down[idx(x, y + 1)] > across[idx(x, y + 1)];
                if (above || below) fill.push_back(idx(x, y));
            }
        }
    for (std::size_t i : fill)
        pixels[i] = 1;
}

}  // namespace ocr

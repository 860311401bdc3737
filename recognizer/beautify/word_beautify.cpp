// Word-by-word normalisation of one line's ink: turning points of every stroke, a half line and a
// baseline for the line and for each word, tilted words turned level, words without a baseline given a
// neighbour's, every word moved onto the line's mean baseline and, in the general build, ascenders and
// descenders squeezed to one x-height. The English build publishes each word's guide lines and the
// turning points for the word recognisers.
#include <hwrfeature/geometry.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numbers>
#include <vector>

#include "word_ink.h"
#include "word_ink_tree.h"
#if HWR_IS_ENGLISH
#include "words/sentence_state.h"
#endif

HWR_NAMESPACE_BEGIN

namespace {

struct Cut {
    int16_t index, x, y;
};

int stroke_key(const bListNode* s) {
    return static_cast<int16_t>(s->key);
}

// The first point and the terminator of stroke s.
int stroke_first(const PageParam* page, int s) {
    return s == 0 ? 0 : page->strokeEnd[s - 1];
}
int stroke_end(const PageParam* page, int s) {
    return page->strokeEnd[s] - 1;
}

#if HWR_IS_ENGLISH
int16_t* line_entry(int16_t* table, int word) {
    if (table == nullptr || word < 0 || word >= LineEntryCapacity) return nullptr;
    return table + static_cast<ptrdiff_t>(word) * kLineEntryWords;
}
void publish(int16_t* table, int word, int x0, int y0, int x1, int y1) {
    if (int16_t* e = line_entry(table, word)) {
        e[0] = static_cast<int16_t>(x0);
        e[1] = static_cast<int16_t>(y0);
        e[2] = static_cast<int16_t>(x1);
        e[3] = static_cast<int16_t>(y1);
    }
}
int up_down_used() {
    if (pUpDownPoint == nullptr) return 0;
    int i = 0;
    while (i < UpDownPointCapacity &&
           (pUpDownPoint[i * kUpDownEntryWords + 6] != 0 || pUpDownPoint[i * kUpDownEntryWords + 7] != 0))
        ++i;
    return i;
}
#endif

// The line's work: its words, the turning points and guide lines, and each word's fit.
struct LineWork {
    PageParam* page;
    HWRData* handle;
    bListNode* line;
    point_type* points;
    std::vector<bListNode*> words;
    std::vector<WordBaseline> fits;
    WordInkInfo info{nullptr, nullptr};
    int records = 0, capacity = 0;
    int firstSentenceWord = 0;
    ~LineWork() { FreeCutInfo(&info); }
};

// Turning points of the line's strokes (tops and bottoms of the downward runs between cut points).
bool find_turning_points(LineWork& lw, WordInkParam& param, int minStroke, int strokes) {
    PageParam* page = lw.page;
    EngineState& st = *state_of(lw.handle);
    std::vector<std::vector<Cut>> perStroke(static_cast<size_t>(strokes));
    const point_type* previous = nullptr;
    for (bListNode* w : lw.words)
        for (bListNode* s = w->firstChild; s; s = s->next) {
            const int k = stroke_key(s);
            const int local = k - minStroke;
            const int first = stroke_first(page, k), end = stroke_end(page, k);
            std::memset(st.f.workPoints, 0, sizeof(st.f.workPoints));
            const int count = end - first + 1;  // with its terminator
            std::vector<Cut>& P = perStroke[static_cast<size_t>(local)];
            if (count - 1 < 1) continue;
            P.push_back(Cut{0, lw.points[first].x, lw.points[first].y});
            // A stroke too long for the single-stroke buffer gets no cut or turning points.
            if (count <= kWorkPointCapacity - 1) {
                std::copy(page->points + first, page->points + end + 1, st.f.workPoints);
                st.f.workPoints[count - 1] = point_type{-1, -1};
                GetStrokeCutPos_Pellam(&param, local, previous);
                StrokeCutPoints info;
                GetStrokeCutPoints(&param, local, &info);
                auto add = [&](int16_t idx) {
                    if (idx > 0 && idx < count - 1)
                        P.push_back(Cut{idx, page->points[first + idx].x, page->points[first + idx].y});
                };
                for (int c = 0; c < info.cutCount; ++c)
                    add(info.cutPoint[c]);
                for (int c = 0; c < info.turnCount; ++c)
                    add(info.turnPoint[c]);
            }
            if (count - 2 > 0)
                P.push_back(
                    Cut{static_cast<int16_t>(count - 2), page->points[end - 1].x, page->points[end - 1].y});
            std::qsort(P.data(), P.size(), sizeof(Cut), QSortCompare_CutPoint);
            previous = page->points + first;
        }

    size_t total = 1;
    for (const auto& P : perStroke)
        total += P.size() + 2;
    lw.capacity = static_cast<int>(total);
    lw.info.points = new (std::nothrow) StrokeTurnPoint[total]();
    lw.info.lines = new (std::nothrow) GuideLine[2 * lw.words.size() + 1];
    if (lw.info.points == nullptr || lw.info.lines == nullptr) return false;
    std::memset(static_cast<void*>(lw.info.lines), 0xFF, sizeof(GuideLine) * (2 * lw.words.size() + 1));

    const int tl = (lw.line->top + 1 - lw.line->bottom) / 13;
    auto record = [&](int kind, int word, int stroke, const Cut& c) {
        if (lw.records >= lw.capacity - 1) return;
        StrokeTurnPoint& r = lw.info.points[lw.records++];
        r.kind = static_cast<int16_t>(kind);
        r.word = static_cast<int16_t>(word);
        r.sentenceWord = static_cast<int16_t>(lw.firstSentenceWord + word);
        r.stroke = static_cast<int16_t>(stroke);
        r.valid = 1;
        r.x = c.x;
        r.y = c.y;
    };
    for (size_t w = 0; w < lw.words.size(); ++w) {
        bListNode* word = lw.words[w];
        const bListNode* skip = IsLastCharSymbol_Without_RecogResult(page, word) ? LastChild(word) : nullptr;
        for (const bListNode* s = word->firstChild; s; s = s->next) {
            if (s == skip) continue;
            const std::vector<Cut>& P = perStroke[static_cast<size_t>(stroke_key(s) - minStroke)];
            if (P.size() < 2) continue;
            size_t start = 0;
            bool open = false;
            size_t end = 0;
            auto close = [&]() {
                if (open && rounded_length(P[start].x, P[start].y, P[end].x, P[end].y) > tl) {
                    record(1, static_cast<int>(w), stroke_key(s), P[start]);
                    record(2, static_cast<int>(w), stroke_key(s), P[end]);
                }
                open = false;
            };
            for (size_t i = 0; i + 1 < P.size(); ++i) {
                const int d = dir_64(P[i].x, P[i].y, P[i + 1].x, P[i + 1].y);
                if (d >= 37 && d <= 59) {
                    if (!open) start = i;
                    open = true;
                    end = i + 1;
                } else {
                    close();
                    start = i + 1;
                }
            }
            close();
        }
    }
#if HWR_IS_ENGLISH
    // The line's points go in whole or not at all: a stroke's up and down counts must be its own.
    const int used = up_down_used();
    if (pUpDownPoint != nullptr && used + lw.records < UpDownPointCapacity) {
        for (int i = 0; i < lw.records; ++i) {
            const StrokeTurnPoint& r = lw.info.points[i];
            int16_t* e = pUpDownPoint + static_cast<ptrdiff_t>(used + i) * kUpDownEntryWords;
            e[0] = r.kind;
            e[1] = r.word;
            e[2] = r.sentenceWord;
            e[3] = r.stroke;
            e[4] = 1;
            e[5] = 0;
            e[6] = r.x;
            e[7] = r.y;
        }
    }
#endif
    return true;
}

// The tilt of word w's letters, in degrees as GerDir gives it: one slope shared by the line through
// the word's tops and the line through its bottoms, fitted once, then again without the points lying
// more than a third of the letters' middle zone off their line (the tops of ascenders, the bottoms of
// descenders, which pull a line fitted alone). False with fewer than two tops or two bottoms.
bool word_tilt(const LineWork& lw, int w, double* degrees) {
    struct P {
        double x, y;
        bool top;
    };
    std::vector<P> pts;
    for (int i = 0; i < lw.records; ++i) {
        const StrokeTurnPoint& r = lw.info.points[i];
        if (r.word == w && (r.kind == 1 || r.kind == 2))
            pts.push_back({static_cast<double>(r.x), static_cast<double>(r.y), r.kind == 1});
    }
    double slope = 0, top = 0, bottom = 0;
    auto fit = [&](const std::vector<P>& in) {
        double n[2] = {0, 0}, sx[2] = {0, 0}, sy[2] = {0, 0};
        for (const P& p : in) {
            n[p.top] += 1;
            sx[p.top] += p.x;
            sy[p.top] += p.y;
        }
        if (n[0] < 2 || n[1] < 2) return false;
        const double mx[2] = {sx[0] / n[0], sx[1] / n[1]}, my[2] = {sy[0] / n[0], sy[1] / n[1]};
        double sxy = 0, sxx = 0;
        for (const P& p : in) {
            sxy += (p.x - mx[p.top]) * (p.y - my[p.top]);
            sxx += (p.x - mx[p.top]) * (p.x - mx[p.top]);
        }
        if (sxx <= 0) return false;
        slope = sxy / sxx;
        top = my[1] - slope * mx[1];
        bottom = my[0] - slope * mx[0];
        return true;
    };
    if (!fit(pts)) return false;
    const double keep = std::fabs(bottom - top) / 3;
    std::vector<P> near;
    for (const P& p : pts)
        if (std::fabs(p.y - ((p.top ? top : bottom) + slope * p.x)) <= keep) near.push_back(p);
    if (!fit(near)) return false;
    *degrees = std::atan(slope) * 180.0 / std::numbers::pi;
    return true;
}

float slope_of(const GuideLine& g) {
    return g.x1 != g.x0 ? std::fabs(static_cast<float>(g.y1 - g.y0) / static_cast<float>(g.x1 - g.x0)) : 0.0f;
}

// The line's band and the state of its word fits: the slopes and extents of the half line and the baseline,
// their middles (o, t) and a quarter-and-a-bit of their distance (u), the page's height (H) that turns the
// tree's y up into the points' y down, and the whole line's own fit.
struct LineLevel {
    LineWork& lw;
    PageParam* page;
    point_type* points;
    float halfSlope, baseSlope;
    int hLo, hHi, bLo, bHi;
    int o, t, u;
    int H;
    double lineIntercept, lineSlope;
    int steady = 1, italic = 0;
    int16_t count = 0;

    int U_of(const bListNode* n) const { return H - n->top; }
    int L_of(const bListNode* n) const { return H - n->bottom; }
    double line_base_at(int x) const { return lineIntercept + lineSlope * x; }

    // Word w's own fit: its turning points kept by the band, its guide lines fitted, the word turned level
    // by its letters' tilt. 254 when a fit fails.
    int fit_word(size_t w) {
        bListNode* word = lw.words[w];
        WordBaseline& fb = lw.fits[w];
        int tops = 0, bottoms = 0;
        for (int i = 0; i < lw.records; ++i) {
            StrokeTurnPoint& r = lw.info.points[i];
            if (r.word != static_cast<int>(w)) continue;
            const int y = r.y;
            bool keep;
            if (r.kind == 1) {
                keep = halfSlope >= 0.027f || (halfSlope >= 0.02f && o - 2 * u <= y && y <= o + 2 * u) ||
                       (halfSlope >= 0.01f && o - 1.6 * u <= y && y <= o + 1.6 * u) ||
                       (halfSlope < 0.01f && hLo - 1.2 * u < y && y < hHi + 1.2 * u);
            } else {
                keep = baseSlope >= 0.027f || (baseSlope >= 0.023f && t - 2.8 * u <= y && y <= t + 2.8 * u) ||
                       (baseSlope >= 0.02f && t - 1.6 * u <= y && y <= t + 1.6 * u) ||
                       (baseSlope >= 0.013f && t - 1.3 * u <= y && y <= t + 1.3 * u) ||
                       (baseSlope >= 0.01f && t - u <= y && y <= t + u) ||
                       (baseSlope < 0.01f && bLo - u < y && y < bHi + u);
            }
            r.valid = keep ? 1 : 0;
            if (keep) ++(r.kind == 1 ? tops : bottoms);
        }
        if (baseSlope > 0.1f) italic = 1;
        if (baseSlope >= 0.014f && tops > 5 && 2 * bottoms <= tops) {
            bottoms = 0;
            for (int i = 0; i < lw.records; ++i) {
                StrokeTurnPoint& r = lw.info.points[i];
                if (r.word == static_cast<int>(w) && r.kind == 2) {
                    r.valid = 1;
                    ++bottoms;
                }
            }
        }
        if (tops <= 2 && bottoms <= 2) {
            steady = 0;
            return 0;
        }
        const int16_t before = count;
        if (FindBaseLine_By_LinearRegression(page, word, &lw.info, &count, points, static_cast<int>(w),
                                             lw.records, lw.fits.data(), steady, italic, 1) != 0)
            return 254;
        for (int g = before; g < count; ++g) {
            GuideLine& gl = lw.info.lines[g];
            if (bottoms < 3) {
                if (gl.kind == 1 && tops > 2) fb.half = static_cast<int16_t>((gl.y0 + gl.y1) / 2);
                if (gl.kind == 2) steady = 0;
                continue;
            }
            if (gl.kind == 1) {
                if (tops > 2) fb.half = static_cast<int16_t>((gl.y0 + gl.y1) / 2);
#if HWR_IS_ENGLISH
                publish(pHalfLine_Char, lw.firstSentenceWord + static_cast<int>(w), gl.x0, fb.half, gl.x1,
                        fb.half);
#endif
                continue;
            }
            // The word is turned by its letters' tilt, which its baseline alone overstates wherever a
            // descender's foot pulls it down (a level "prosper" would be turned four degrees).
            double angle = GerDir(gl.x0, gl.y0, gl.x1, gl.y1);
            if (double tilt = 0; word_tilt(lw, static_cast<int>(w), &tilt)) angle = tilt;
            const double a = std::fabs(angle);
            fb.angle = angle;
            fb.length = static_cast<int16_t>(rounded_length(gl.x0, gl.y0, gl.x1, gl.y1));
#if HWR_IS_ENGLISH
            publish(pBaseLine_Char, lw.firstSentenceWord + static_cast<int>(w), gl.x0, gl.y0, gl.x1, gl.y1);
#endif
            if (a <= 2) {
                fb.base = static_cast<int16_t>((gl.y0 + gl.y1) / 2);
                steady = bottoms > 3;
            } else if (a >= 45) {
                fb = WordBaseline{};
#if HWR_IS_ENGLISH
                publish(pBaseLine_Char, lw.firstSentenceWord + static_cast<int>(w), 0, 0, 0, 0);
#endif
            } else {
                const bool clear =
                    (a >= 27 && fb.points < 4) || (a >= 25 && fb.points < 4 && steady) ||
                    (a >= 28 && fb.points <= 4 && steady && halfSlope < 0.03f && baseSlope < 0.03f);
                if (clear) {
                    const int16_t half = fb.half;
                    fb = WordBaseline{};
                    fb.half = half;
#if HWR_IS_ENGLISH
                    publish(pBaseLine_Char, lw.firstSentenceWord + static_cast<int>(w), 0, 0, 0, 0);
#endif
                } else {
                    point_type p0{gl.x0, gl.y0}, p1{gl.x1, gl.y1};
                    const int positive = angle >= 0 ? 1 : 0;
#if HWR_IS_ENGLISH
                    Rotate_UpPoint_eng(page, word, pUpDownPoint, lw.firstSentenceWord + static_cast<int>(w),
                                       positive, a);
#endif
                    Rotate_StrokeRawData(page, word, points, &p0, &p1, positive, a);
                    fb.base = p0.y;
#if HWR_IS_ENGLISH
                    publish(pBaseLine_Char, lw.firstSentenceWord + static_cast<int>(w), gl.x0, p0.y, gl.x1,
                            p0.y);
#endif
                }
                steady = bottoms > 3 && a <= 7;
            }
        }
        return 0;
    }

    // A word without a baseline borrows the nearest fitted neighbour's.
    void borrow_baseline(size_t w) {
        const size_t W = lw.words.size();
        WordBaseline& fb = lw.fits[w];
        if (fb.base != 0) return;
        bListNode* word = lw.words[w];
        const WordBaseline* Lp = nullptr;
        const WordBaseline* Ln = nullptr;
        for (size_t k = w; k-- > 0;)
            if (!lw.fits[k].borrowed && lw.fits[k].base != 0) {
                Lp = &lw.fits[k];
                break;
            }
        for (size_t k = w + 1; k < W; ++k)
            if (!lw.fits[k].borrowed && lw.fits[k].base != 0) {
                Ln = &lw.fits[k];
                break;
            }
        const int U = U_of(word), L = L_of(word), h = L - U;
        auto mean_at = [&](const WordBaseline* b) {
            return ((b->intercept + b->slope * word->left) + (b->intercept + b->slope * word->right)) / 2;
        };
        auto in_band = [&](double m) { return m >= U && m <= L; };
        auto near_band = [&](double m) { return m >= U - h / 6.0 && m <= L + h / 6.0; };
        const WordBaseline* chosen = nullptr;
        if (Lp && Ln) {
            const double mp = mean_at(Lp), mn = mean_at(Ln);
            const bool steep = std::fabs(Lp->slope) > 0.1 && std::fabs(Ln->slope) > 0.1;
            const WordBaseline* larger = std::fabs(Lp->angle) > std::fabs(Ln->angle) ? Lp : Ln;
            if (in_band(mp) && in_band(mn))
                chosen = mn > mp ? Ln : Lp;
            else if (in_band(mp))
                chosen = steep && near_band(mn) ? larger : Lp;
            else if (in_band(mn))
                chosen = steep && near_band(mp) ? larger : Ln;
            else if (steep)
                chosen = larger;
            else
                chosen = Ln->length < Lp->length ? Lp : Ln;
        } else {
            chosen = Lp ? Lp : Ln;
        }
        if (chosen == nullptr) return;
        const int16_t half = fb.half;
        fb = *chosen;
        fb.half = half;
        fb.base = 0;
        fb.borrowed = 1;
        fb.rotated = 0;
        const double m = mean_at(&fb);
        auto from_line = [&]() {
            fb.angle = 0;
            const double lb = (line_base_at(word->left) + line_base_at(word->right)) / 2;
            fb.base = static_cast<int16_t>(in_band(lb) ? lb : U + 0.8 * h);
        };
#if HWR_IS_ENGLISH
        const int sw = lw.firstSentenceWord + static_cast<int>(w);
        const int16_t yl = static_cast<int16_t>(fb.intercept + fb.slope * word->left),
                      yr = static_cast<int16_t>(fb.intercept + fb.slope * word->right);
        publish(pBaseLine_Char, sw, word->left, yl, word->right, yr);
        if (half == 0) publish(pHalfLine_Char, sw, word->left, yl - (t - o), word->right, yr - (t - o));
#endif
        if (m > L || m < U + 0.3 * h) {
            from_line();
#if HWR_IS_ENGLISH
            publish(pBaseLine_Char, sw, word->left, static_cast<int16_t>(line_base_at(word->left)),
                    word->right, static_cast<int16_t>(line_base_at(word->right)));
#endif
        } else if (half == 0 || m - half >= h / 5.0) {
            if (std::fabs(fb.angle) >= 2) {
                point_type p0{word->left, static_cast<int16_t>(fb.intercept + fb.slope * word->left)};
                point_type p1{word->right, static_cast<int16_t>(fb.intercept + fb.slope * word->right)};
                const int positive = fb.angle >= 0 ? 1 : 0;
#if HWR_IS_ENGLISH
                Rotate_UpPoint_eng(page, word, pUpDownPoint, sw, positive, std::fabs(fb.angle));
#endif
                Rotate_StrokeRawData(page, word, points, &p0, &p1, positive, std::fabs(fb.angle));
                fb.base = p0.y;
            } else {
                fb.base = static_cast<int16_t>(m);
            }
            fb.rotated = 1;
        } else {
            from_line();
        }
    }

    // Each word shifted onto the mean baseline (hSum and wSum the words' summed heights and widths).
    void level_words(int meanBase, int hSum, int wSum) {
        const size_t W = lw.words.size();
        const int avgH = hSum / static_cast<int>(W), avgW = wSum / static_cast<int>(W);
        const int mid = (o + t) / 2;
        for (size_t w = 0; w < W; ++w) {
            bListNode* word = lw.words[w];
            const WordBaseline& fb = lw.fits[w];
            const int U = U_of(word), L = L_of(word), cy = (U + L) / 2;
            const int distance = w > 0 ? std::abs(cy) : 0;
            if (IsSpecialSymobol(page, word, avgH, avgW, o, t, distance, halfSlope, baseSlope)) continue;
            int dy;
            if (fb.base == 0) {
                dy = mid - cy;
            } else {
                dy = meanBase - fb.base;
                const bool nearEdge = H - L < u || U - page->minY < 2 * u;
                if (fb.borrowed && !fb.rotated && halfSlope <= 0.05f && baseSlope <= 0.05f &&
                    std::abs(cy - mid) >= 4 * u && nearEdge) {
                    const int d = mid - cy;
                    if (!(halfSlope < 0.015f && baseSlope < 0.015f) || std::abs(d) < 2 * std::abs(dy)) dy = d;
                }
            }
            if (U + dy < page->minY) dy = page->minY - U;
            if (L + dy > H) dy = H - L;
            if (dy == 0) continue;
            ShiftChar(page, word, points, 0, dy, 0);
#if HWR_IS_ENGLISH
            const int sw = lw.firstSentenceWord + static_cast<int>(w);
            for (int16_t* table : {pBaseLine_Char, pHalfLine_Char})
                if (int16_t* e = line_entry(table, sw); e && (e[0] != 0 || e[1] != 0)) {
                    e[1] = static_cast<int16_t>(e[1] + dy);
                    e[3] = static_cast<int16_t>(e[3] + dy);
                }
            if (pUpDownPoint != nullptr)
                for (int i = 0; i < UpDownPointCapacity; ++i) {
                    int16_t* e = pUpDownPoint + static_cast<ptrdiff_t>(i) * kUpDownEntryWords;
                    if (e[6] == 0 && e[7] == 0) break;
                    if (e[2] == sw) e[7] = static_cast<int16_t>(e[7] + dy);
                }
#endif
        }
    }
};

}  // namespace

int16_t BeautifyLineInkWord_Pellam(PageParam* page, HWRData* handle, bListNode* line, point_type* points,
                                   WordNormalizationState* state) {
    if (page == nullptr || handle == nullptr || line == nullptr || points == nullptr) return 0;
    LineWork lw;
    lw.page = page;
    lw.handle = handle;
    lw.line = line;
    lw.points = points;
    int minStroke = 0x7FFF, maxStroke = -1, strokes = 0;
    for (bListNode* w = line->firstChild; w; w = w->next) {
        lw.words.push_back(w);
        for (const bListNode* s = w->firstChild; s; s = s->next) {
            const int k = stroke_key(s);
            if (k < 0 || k >= page->strokeCount) return 0;  // a tree that does not fit the page stays
            minStroke = std::min(minStroke, k);
            maxStroke = std::max(maxStroke, k);
            ++strokes;
        }
    }
    if (strokes == 0) return 0;
    const int firstPoint = stroke_first(page, minStroke), lastPoint = stroke_end(page, maxStroke);
    // The line's points as written: what a line that cannot be normalised keeps.
    std::copy(page->points + firstPoint, page->points + lastPoint + 1, points + firstPoint);
    lw.firstSentenceWord = state ? state->words : 0;
    if (state) state->words += static_cast<int32_t>(lw.words.size());

    WordInkParam param;
    // A line with more strokes than the segmentation memory has cut records for stays as written.
    if (SetParam_Pellam(&param, handle, maxStroke - minStroke + 1) != 0) return 0;
    if (!find_turning_points(lw, param, minStroke, maxStroke - minStroke + 1)) return 254;
    if (lw.records < 4) return 0;

    const size_t W = lw.words.size();
    lw.fits.assign(W + 1, WordBaseline{});
    int16_t count = 0;
    if (FindBaseLine_By_LinearRegression(page, line, &lw.info, &count, points, 0, lw.records, lw.fits.data(),
                                         1, 0, 0) != 0)
        return 254;
    // Without both guide lines of the line there is no band to level against: the line stays.
    if (count < 2) return 0;
    const GuideLine halfLine = lw.info.lines[0], baseLine = lw.info.lines[1];
    const double lineIntercept = lw.fits[0].intercept, lineSlope = lw.fits[0].slope;
    lw.fits[0] = WordBaseline{};
    const float halfSlope = slope_of(halfLine), baseSlope = slope_of(baseLine);
    const int hLo = std::min(halfLine.y0, halfLine.y1), hHi = std::max(halfLine.y0, halfLine.y1);
    const int bLo = std::min(baseLine.y0, baseLine.y1), bHi = std::max(baseLine.y0, baseLine.y1);
    const int o = (hLo + hHi) / 2, t = (bLo + bHi) / 2;
    const int u = static_cast<int>((t - o) / 2.5);
    std::memset(static_cast<void*>(lw.info.lines), 0xFF, sizeof(GuideLine) * (2 * W + 1));
    LineLevel level{.lw = lw,
                    .page = page,
                    .points = points,
                    .halfSlope = halfSlope,
                    .baseSlope = baseSlope,
                    .hLo = hLo,
                    .hHi = hHi,
                    .bLo = bLo,
                    .bHi = bHi,
                    .o = o,
                    .t = t,
                    .u = u,
                    .H = page->maxY,
                    .lineIntercept = lineIntercept,
                    .lineSlope = lineSlope};

    // Per-word fits.
    for (size_t w = 0; w < W; ++w)
        if (level.fit_word(w) != 0) return 254;

    // Words without a baseline borrow the nearest fitted neighbour's.
    for (size_t w = 0; w < W; ++w)
        level.borrow_baseline(w);

    // Levelling onto the mean baseline.
    int baseSum = 0, baseCount = 0, halfSum = 0, halfCount = 0, hSum = 0, wSum = 0;
    for (size_t w = 0; w < W; ++w) {
        const WordBaseline& fb = lw.fits[w];
        if (fb.base > 0 && (!fb.borrowed || fb.half > 0)) {
            baseSum += fb.base;
            ++baseCount;
        }
        if (fb.half > 0) {
            halfSum += fb.half;
            ++halfCount;
        }
        hSum += lw.words[w]->top - lw.words[w]->bottom + 1;
        wSum += lw.words[w]->right - lw.words[w]->left + 1;
    }
    const int meanBase = baseCount > 0 ? baseSum / baseCount : 0;
    const int meanHalf = halfCount > 0 ? halfSum / halfCount : 0;
    const int imbalance = (3 * baseCount < halfCount) || (3 * halfCount < baseCount);
    if (baseCount > 0) level.level_words(meanBase, hSum, wSum);
    UpdateLineRange(line, true);
    lw.info.points[std::min(lw.records, lw.capacity - 1)].x = -1;
    lw.info.points[std::min(lw.records, lw.capacity - 1)].y = -1;
#if !HWR_IS_ENGLISH
    if (meanBase > 0 && meanHalf > 0) {
        Scaling_By_BaseLine(page, line, points, meanBase, meanHalf, imbalance);
        UpdateLineRange(line, true);
    }
#else
    (void)meanHalf;
    (void)imbalance;
#endif
    return 0;
}

HWR_NAMESPACE_END

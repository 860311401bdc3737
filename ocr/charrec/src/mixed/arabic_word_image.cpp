// Whether a word of an Arabic line looks like Arabic script. Printed Arabic letters sit on a thick stroke
// along the baseline, Latin letters touch it with short stems: the test finds the word's baseline row, the
// longest stretch of thick ink along it and the character over that stretch, and falls back on shape tests
// of single characters. Every routine reads the packed 1-bit page (a set bit is background) and counts a
// pixel outside the image as ink without reading it.
#include <algorithm>
#include <cstdlib>

#include "ocrcharrec/arabic_words.h"

namespace ocr {

namespace {

struct Page {
    int width = 0, height = 0, stride = 0;
    const std::uint8_t* bits = nullptr;
    explicit Page(OcrImage image) {
        if (image.header == nullptr || image.bits == nullptr) return;
        width = image.header->biWidth;
        height = image.header->biHeight < 0 ? -image.header->biHeight : image.header->biHeight;
        stride = (width + 31) / 32 * 4;
        bits = image.bits;
    }
    bool Ink(int x, int y) const { return !PixelIsBackground(x, y, width, height, stride, bits); }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Ink pixels of row y over columns x0 .. x1 - 1, and the first of them (-1 when none).
    int RowInk(int y, int x0, int x1, int* firstInk = nullptr) const {
        int n = 0;
        if (firstInk != nullptr) *firstInk = -1;
        for (int x = x0; x < x1; ++x)
            if (Ink(x, y)) {
                if (n == 0 && firstInk != nullptr) *firstInk = x;
                ++n;
            }
        return n;
    }
};

int WordImageHeight(const PackedRect& b) {
    return b.top - b.bottom;
}
int WordImageWidth(const PackedRect& b) {
    return b.right - b.left;
}

// The word's geometry: H = top - bottom, W1 = right - left + 1, Ww = right - left.
struct WordBox {
    int left, top, right, bottom, H, W1, Ww;
    explicit WordBox(const PackedRect& b)
        : left(b.left),
          top(b.top),
          right(b.right),
          bottom(b.bottom),
          H(b.top - b.bottom),
          W1(b.right - b.left + 1),
          Ww(b.right - b.left) {}
};

struct BandRun {
    int longest = 0, previous = 0, end = 0, start = 0;
    void Scan(int x0, int x1, int row, OcrImage image) {
        LongestBandRun(x0, x1, row, &longest, &previous, &end, &start, image);
    }
};

// One check of a band scan over a character box: mode 1 a run of about the reference length away from
// the baseline that overlaps the columns x0 .. x1.
bool BandRunCheck(const PackedRect& box, int row, int baseline, int top, int bottom, int reference, int x0,
                  int x1, BandRun* run, OcrImage image) {
    *run = BandRun{};
    run->Scan(box.left, box.right, row, image);
    const int t = top - bottom >= 40 ? (top - bottom) / 8 : 5;
    return 9 * reference / 10 < run->longest && run->longest < 3 * reference / 2 &&
           std::abs(baseline - row) > t && run->start < x1 && run->end > x0;
}

// The first row after walking: -1 when the profile offers none.
int ProfilePeakRow(const std::uint16_t* profile, int from, int to, int bottom, int top, int cm, int w1,
                   int yb) {
    for (int i = std::max(from, 1); i < to; ++i) {
        if (bottom + i + 2 >= top) break;
        if (20 * profile[i] <= 13 * cm || std::abs(bottom + i - yb) < 6) continue;
        const bool falling = profile[i + 1] < profile[i] && profile[i + 2] < profile[i + 1];
        const bool rising = (profile[i] - profile[i - 1]) * 1000 > 15 * w1;
        if (falling || rising) return bottom + i;
    }
    return 0;
}

int SecondBaselineRow(const std::uint16_t* profile, int bottom, int top, int cm, int w1, int yb) {
    const int b = yb - bottom;
    const int h = top - bottom;
    for (int i = 0; i < b; ++i)
        if (10 * profile[i] > 9 * cm && std::abs(i - b) >= 6 && bottom + i != 0) return bottom + i;
    if (const int r = ProfilePeakRow(profile, 0, b, bottom, top, cm, w1, yb); r != 0) return r;
    for (int j = 0; b + j <= h - 1; ++j)
        if (b + j >= 0 && 10 * profile[b + j] > 9 * cm && j > 5 && yb + j != 0) return yb + j;
    return ProfilePeakRow(profile, std::max(b, 0), h, bottom, top, cm, w1, yb);
}

// Widening walk over a character: five growths of the ink extent that move its left edge left by 2 or more.
struct Widening {
    int widest = 0, count = 0, start = 0;
    bool success = false;
    // True when the walk stops.
    bool Step(int rightEdge, int leftEdge) {
        if (rightEdge == 0 || leftEdge == 0) return false;
        const int width = rightEdge - leftEdge;
        if (width < widest) return true;
        if (width == widest) return false;
        widest = width;
        if (++count == 1) start = leftEdge;
        if (count >= 5 && start - leftEdge >= 2) {
            success = true;
            return true;
        }
        return false;
    }
};

bool WidensAlongRows(const PackedRect& c, int wordTop, int wordBottom, OcrImage image) {
    const int ch = WordImageHeight(c);
    const int step = ch < 15 ? 1 : ch / 15;
    Widening up;
    for (int y = wordBottom; y < wordTop; y += step) {
        int l = 0, r = 0;
        RowInkExtent(c, y, &l, &r, image);
        if (up.Step(r, l)) break;
    }
    if (up.success) return true;
    Widening down;
    for (int y = wordTop; y > wordBottom; y -= step) {
        int l = 0, r = 0;
        RowInkExtent(c, y, &l, &r, image);
        if (down.Step(r, l)) break;
    }
    return down.success;
}

// Column heights of a character: the stems over 7/10 of its height, separated by dips under a third.
int CountStems(const PackedRect& c, const Page& page, int* stemX) {
    const int ch = WordImageHeight(c), cw = WordImageWidth(c);
    int stems = 0, lastStem = 0;
    bool dip = false;
    for (int x = c.left; x < c.right; ++x) {
        auto any = [&](int y) {
            return (x - 1 >= 0 && x - 1 < page.width && page.Ink(x - 1, y)) || page.Ink(x, y) ||
                   page.Ink(x + 1, y);
        };
        int y = c.bottom;
        while (y < c.top && !any(y))
            ++y;
        int v = 0;
        while (y < c.top && any(y)) {
            ++v;
            ++y;
        }
        if (v * 10 > 7 * ch && (stems == 0 || dip) && (stems == 0 || x - lastStem > (cw + 1) / 5)) {
            ++stems;
            lastStem = x;
            if (stems == 1) *stemX = x;
            dip = false;
        } else if (v * 3 < ch) {
            dip = true;
        }
    }
    return stems;
}

bool StemPatternTest(const ArabicBoxRecord* word, int top, int bottom, int rowSel, int avgH, OcrImage image) {
    const Page page(image);
    const int mid = (bottom + top) / 2;
    int qualifying = 0, score = 0;
    for (const ArabicBoxRecord* r = word->link; r != nullptr && r->next != nullptr; r = r->next) {
        const PackedRect& c = r->box;
        const int ch = WordImageHeight(c), cw = WordImageWidth(c);
        if (r->next->box.left - c.right >= 1 && ch > avgH / 2) {
            bool reached = false;
            if (rowSel > mid) {
                BandRun run;
                for (int y = rowSel; y > mid && !reached; y -= 2) {
                    run.Scan(c.left, c.right, y, image);
                    reached = run.longest >= 7 * cw / 10;
                }
            }
            const int column = c.left + (cw + 1) * 11 / 20;
            if (reached && ch >= cw) {
                int stemX = 0;
                const int stems = CountStems(c, page, &stemX);
                int crossings = 0, first = 0, second = 0;
                ColumnStrokeEnds(c, column, &crossings, &first, &second, image);
                if (stems == 1 && crossings == 1) ++score;
                if (stems == 1 && crossings == 2 && second > c.bottom + 3 * ch / 4 &&
                    !(2 * stemX <= c.left + c.right + 1 && 2 * first > c.top + c.bottom + 1))
                    ++score;
                if (stems == 2 && crossings == 2) ++score;
            } else if (cw < 11 * ch / 10) {
                int crossings = 0, first = 0, second = 0;
                ColumnStrokeEnds(c, column, &crossings, &first, &second, image);
                if (crossings == 1 && WidensAlongRows(c, top, bottom, image)) ++score;
            }
        }
        if (ch > cw / 4 && ch > avgH / 2 && cw < 3 * ch / 2) ++qualifying;
    }
    return qualifying >= 4 && qualifying <= 24 && score >= 3 && score * 10 >= 7 * qualifying;
}

// The evidence around the longest thick run along the baseline; false as soon as it looks Latin.
struct BaselineRun {
    int x1, x0, yb, cm, R, R2, avgH, factor100;
};

bool BaselineRunTest(const ArabicBoxRecord* word, const BaselineRun& run, OcrImage image) {
    const Page page(image);
    const WordBox wb(word->box);
    const int H = wb.H, Ww = wb.Ww;
    const int x0 = run.x0, x1 = run.x1, yb = run.yb, cm = run.cm, R = run.R, R2 = run.R2;
    const int runLen = x1 - x0;
    const int F = run.factor100;
    // 1. A solid block over the run.
    if (H * runLen >= 1301) {
        int solid = 0;
        long ink = 0;
        for (int y = wb.bottom; y < wb.top; ++y) {
            const int n = page.RowInk(y, x0, x1);
            ink += n;
            if (n * 10 > 7 * runLen) ++solid;
        }
        int lim = H / 5;
        if (R <= 100 || H < 100) lim = (H + 3) / 5 + (H < 100 && R > 100 ? 1 : 0);
        lim = std::max(lim, 12);
        const int lim2 = 2 * H >= 60 ? 2 * H / 5 : 12;
        const bool goOn =
            (solid < lim || (Ww * 5 <= cm * 10 && ink * 10 <= static_cast<long>(H) * runLen * 6)) &&
            solid <= lim2 &&
            (static_cast<long>(H) * runLen <= ink * 10 || 10 * R <= 25 * R2 || x1 <= page.width / 2);
        if (!goOn) return 400 * R2 > 3 * run.avgH * F && cm * 100 > 45 * Ww;
    }
    // 2. The character over the run, with its neighbours.
    const ArabicBoxRecord* c = word->link;
    for (; c != nullptr; c = c->next) {
        const int cl = c->box.left, cr = c->box.right, cw = WordImageWidth(c->box);
        if ((x0 <= cl && cl <= x1 && x1 - cl > 3 * cw / 4) ||
            (x0 <= cr && cr <= x1 && cr - x0 > 3 * cw / 4) || (cl <= x0 && cr >= x1))
            break;
    }
    if (c == nullptr) return true;
    const PackedRect cb = c->box;
    const int cl = cb.left, ct = cb.top, cr = cb.right, cbot = cb.bottom, ch = WordImageHeight(cb),
              cw = WordImageWidth(cb);
    const ArabicBoxRecord* n = c->next;
    const ArabicBoxRecord* p = c->link;
    const bool duplicate = p == nullptr && n != nullptr && n->box == cb;
    int nl = 0, nt = 0, nr = 0, nb = 0, nh = 0, nw = 0, gapN = 0, gapNN = 0;
    if (n != nullptr) {
        nl = n->box.left, nt = n->box.top, nr = n->box.right, nb = n->box.bottom;
        nh = WordImageHeight(n->box), nw = WordImageWidth(n->box);
        gapN = nl - cr;
        if (n->next != nullptr) gapNN = n->next->box.left - nr;
    }
    int pArea = 0, gapP = 0;
    if (p != nullptr) {
        pArea = WordImageHeight(p->box) * WordImageWidth(p->box);
        gapP = cl - p->box.right;
    }
    if (duplicate) gapN = 3;
    const int a = ct - yb;
    // 3. Two like characters side by side on a wide page.
    if (n != nullptr && R < 2 * (R - R2) && cm * 10 < Ww * 5 && 4 * page.height < page.width) {
        const long cArea = static_cast<long>(ch) * cw, nArea = static_cast<long>(nh) * nw;
        const bool alike = cArea * 6 >= nArea && nArea * 6 >= cArea &&
                           std::abs(nh - ch) + std::abs(nw - cw) < (ch + cw) / 2 &&
                           !(ch > 9 * page.height / 10 && nh > 9 * page.height / 10) && yb <= ct + 10;
        if (!alike) return false;
    }
    // 4. A flat dash, or a flat next character across the baseline.
    if ((ch < 15 && 4 * ch < cw && ch < H / 2) ||
        (n != nullptr && nh > 3 && nh < 15 && 4 * nh <= nw && R < 125 && nb < yb && yb < nt))
        return false;
    // 5. Low characters of even tops.
    if (n != nullptr && a > 0 && a < 6 && R < 2 * std::min(ch, nh) && R <= H && std::abs(nt - ct) < 6 &&
        page.height - ct > 5)
        return false;
    // 6. A short rise between spaced neighbours.
    const int lim6 = std::max(ch <= 100 ? ch / 4 : 25, 9);
    if (a > 0 && a <= lim6 && p != nullptr && n != nullptr && pArea > 200 && gapP > 0 && 3 * gapP < ch &&
        std::abs(nt - ct) < 16 && page.height - ct > 5 &&
        ((gapNN < 1 && gapN > 0) || (gapNN >= 1 && (gapN > 0 || 3 * gapNN < ch))))
        return false;
    // 7. A wide character.
    const int t7 = 3 * R >= 40 ? 3 * R / 4 : 10;
    const bool apart = p == nullptr || gapP > 0;
    const bool lowRise = a > 0 && a < ch / 4;
    if (cw > t7 &&
        ((cw < 30 && apart) ||
         (cw >= 30 && R * 100 < ch * 105 && ((H * 65 < ch * 100 && cw * 115 < ch * 100) || duplicate) &&
          H < Ww && apart) ||
         (lowRise && cw < 2 * ch && H < Ww && apart)) &&
        (n == nullptr || gapN > 0 || lowRise)) {
        if (3 * H <= Ww) return false;
        if (BottomGapTest(cb, image)) return true;
        if (10 * Ww > 6 * H) return false;
        return cm * 100 <= 95 * Ww + 95;
    }
    // 8. A run long for the word's height.
    if (R * 800 >= std::min(std::max(run.avgH, 30) * F * 7, 80000)) return true;
    // 9 - 11. Unless the character touches both neighbours: bands away from the baseline, then a shoulder.
    if (!(p != nullptr && gapP < 1 && gapN < 1)) {
        if (!(cw >= 3 * ch / 2 && cm <= Ww / 2)) {
            const int middle = (ct + cbot) / 2;
            bool any = false;
            BandRun band;
            auto check = [&](int y) {
                if (!BandRunCheck(cb, y, yb, wb.top, wb.bottom, R, x0, x1, &band, image)) return false;
                any = true;
                return band.start < cr && band.end > cl;
            };
            if (yb - cbot < a) {
                if (ct - 4 > middle)
                    for (int y = ct - 4;; y -= 2)
                        if (check(y) || y <= middle + 2) break;
            } else {
                for (int y = cbot + 4; y < middle; y += 2)
                    if (check(y)) break;
            }
            if (any) return false;
        }
        if (yb - wb.bottom + 2 < wb.top - yb && yb - cbot >= 3 && yb < wb.top) {
            const int s = std::max(H / 15, 1);
            int running = cw, count = 0, start = 0;
            for (int y = yb; y < wb.top; y += s) {
                int le = 0, re = 0;
                RowInkExtent(cb, y, &le, &re, image);
                if (le == 0 || re == 0) continue;
                const int width = re - le;
                if (width < running && (width * 5 > 4 * running || count == 0)) {
                    if (++count == 1) start = le;
                    running = width;
                    if (count >= 6 && le - start >= 3) return false;
                } else if (width > running) {
                    break;
                }
            }
        }
    }
    // 12. Close pairs of characters.
    int pairs = 0, close = 0;
    for (const ArabicBoxRecord* r = word->link; r != nullptr && r->next != nullptr; r = r->next) {
        ++pairs;
        const int gap = r->next->box.left - r->box.right;
        if (gap >= 1 && gap <= 9) ++close;
    }
    int bonus = 0;
    if (wb.left + 65 * Ww / 100 < x1) bonus = pairs >= 31 && pairs <= 49 ? 2 : 1;
    if (pairs < 16) return true;
    return 3 * close <= 2 * pairs + bonus;
}

}  // namespace

bool PixelIsBackground(int x, int y, int width, int height, int stride, const std::uint8_t* bits) {
    if (bits == nullptr || x < 0 || y < 0 || x >= width || y >= height) return false;
    return (bits[static_cast<std::size_t>(y) * stride + x / 8] >> (7 - x % 8) & 1) != 0;
}

void RowInkProfile(std::uint16_t* profile, int firstRow, int endRow, int firstColumn, int endColumn,
                   int* bestRow, int* bestCount, OcrImage image) {
    const Page page(image);
    for (int y = firstRow; y < endRow; ++y) {
        const int n = page.RowInk(y, firstColumn, endColumn);
        profile[y - firstRow] = static_cast<std::uint16_t>(n);
        if (n > *bestCount) {
            *bestCount = n;
            *bestRow = y;
        }
    }
}

void LongestBandRun(int x0, int x1, int row, int* longest, int* previous, int* end, int* start,
                    OcrImage image) {
    const Page page(image);
    const int y = row;
    auto solid = [&](int x, int from, int to) {
        for (int r = from; r <= to; ++r)
            if (!page.Ink(x, r)) return false;
        return true;
    };
    auto blocked = [&](int x) {
        if (solid(x, y - 2, y + 2) || solid(x, y - 3, y + 1)) return true;
        if (solid(x, y, y + 3) && !(!page.Ink(x, y - 1) && !page.Ink(x, y + 4))) return true;
        return solid(x, y - 4, y) || solid(x, y + 1, y + 5) || solid(x, y - 5, y - 1);
    };
    int run = 0;
    auto close = [&](int x) {
        if (run > *longest) {
            *previous = *longest;
            *longest = run;
            *end = x;
            *start = x - run;
        }
        run = 0;
    };
    for (int x = x0; x < x1; ++x) {
        if (blocked(x))
            ++run;
        else if (run > 0)
            close(x);
    }
    if (run > 0) close(x1);
}

void WordCharHeight(const ArabicBoxRecord* word, int threshold, int height, int width1, int bestCount,
                    int* avgHeight, int* factor100) {
    int sum = 0, count = 0, chars = 0;
    for (const ArabicBoxRecord* r = word->link; r != nullptr; r = r->next) {
        ++chars;
        const int ch = WordImageHeight(r->box);
        if (ch > threshold) {
            sum += ch;
            ++count;
        }
    }
    if (count == 1) {
        if (4 * sum <= 3 * height)
            *avgHeight = sum;
        else if ((chars > 1 || sum < height) && 8 * threshold > 3 * height)
            *avgHeight = threshold;
        else
            *avgHeight = sum;
    } else if (count >= 2) {
        *avgHeight = sum / count;
    } else {
        *avgHeight = threshold;
    }
    *factor100 = bestCount * 100 > width1 * 48 && width1 * 10 > height * 35 ? 175 : 145;
}

bool RunIsLong(int run, int reference, bool strict, int factor100) {
    if (strict) return 10 * run > 9 * reference;
    return 200 * run > reference * factor100 || (200 * run == reference * factor100 && run > 50);
}

void RowInkExtent(PackedRect box, int row, int* leftEdge, int* rightEdge, OcrImage image) {
    const Page page(image);
    *leftEdge = 0;
    *rightEdge = 0;
    for (int x = box.left + 1; x <= box.right; ++x)
        if (!page.Ink(x - 1, row) && page.Ink(x, row) && page.Ink(x + 1, row)) {
            *leftEdge = x;
            break;
        }
    for (int x = box.right; x >= box.left + 1; --x)
        if (!page.Ink(x, row) && page.Ink(x - 1, row) && page.Ink(x - 2, row)) {
            *rightEdge = x - 1;
            break;
        }
}

bool ColumnStrokeEnds(PackedRect box, int x, int* count, int* first, int* second, OcrImage image) {
    const Page page(image);
    *count = 0;
    *first = 0;
    *second = 0;
    auto record = [&](int above) {
        if (*count == 0) *first = above;
        if (*count == 1) *second = above;
        ++*count;
    };
    int run = 0;
    for (int y = box.bottom; y <= box.top - 3; ++y) {
        if (!page.Ink(x, y)) {
            run = 0;
            continue;
        }
        ++run;
        if (!page.Ink(x, y + 1)) {
            if (run >= 2) record(y + 1);
            run = 0;
        } else if (y == box.top - 3) {
            record(y + 2);
        }
    }
    return *count > 0;
}

bool BottomGapTest(PackedRect c, OcrImage image) {
    const Page page(image);
    const int ch = WordImageHeight(c), cw = WordImageWidth(c);
    if (ch < 5) return false;
    bool wide = false;
    int gapRow = -1, rowsSinceWide = 0, previousInk = 0;
    for (int y = c.bottom; y < c.bottom + ch / 5; ++y) {
        int ink = 0, runs = 0, firstGap = 0;
        bool firstRunEnded = false, gapDone = false;
        for (int x = c.left; x < c.right; ++x) {
            if (page.Ink(x, y)) {
                ++ink;
                if (firstRunEnded) gapDone = true;
                const bool endsByGap = !page.Ink(x + 1, y) && !page.Ink(x + 2, y);
                const bool endsAtEdge = x == c.right - 1 && page.Ink(x - 1, y) && page.Ink(x - 2, y);
                if (endsByGap || endsAtEdge) {
                    ++runs;
                    firstRunEnded = true;
                }
            } else if (firstRunEnded && !gapDone) {
                ++firstGap;
            }
        }
        if (ink * 5 > cw) wide = true;
        if (wide) {
            ++rowsSinceWide;
            if (ink == 0 && gapRow < 0) gapRow = y;
            if (ink > 0 && gapRow >= 0) return 3 * (y - gapRow) < ch;
            if (rowsSinceWide == 2 && ink < previousInk && 2 * ink < cw && runs == 2 && 5 * firstGap < cw)
                return true;
        }
        previousInk = ink;
    }
    return false;
}

bool TopMarkTest(PackedRect c, OcrImage image) {
    const Page page(image);
    const int ch = WordImageHeight(c), cw = WordImageWidth(c);
    if (ch <= 2) return false;
    bool wide = false;
    int previous = -1, largest = 0, lastFirst = -1, marked = -1;
    for (int y = c.top - 1; y > c.top - ch / 3; --y) {
        int first = -1;
        const int ink = page.RowInk(y, c.left, c.right, &first);
        if (ink > 0) lastFirst = first;
        if (marked >= 0 && ink > 0) return 10 * (marked - y) < ch;
        largest = std::max(largest, ink);
        if (ink * 5 > cw) wide = true;
        if (previous >= 0 && previous - ink > largest / 2) return false;
        previous = ink;
        if (wide && ink == 0 && marked < 0 && lastFirst >= 0) {
            const int third = c.left + cw / 3;
            if (lastFirst > third ||
                (lastFirst == third && (4 * ch < 9 * cw || (3 * y < 2 * page.height && 3 * cw + 3 <= ch))))
                marked = y;
        }
    }
    return false;
}

bool RightTailTest(PackedRect c, OcrImage image) {
    const Page page(image);
    const int ch = WordImageHeight(c), cw = WordImageWidth(c);
    if (c.top <= c.bottom) return false;
    const int step = ch < 20 ? 1 : ch / 10;
    bool full = false, tail = false;
    int previousFirst = -1, count = 0;
    for (int y = c.bottom; y < c.top; y += step) {
        int first = -1;
        const int ink = page.RowInk(y, c.left, c.right, &first);
        if (!full) {
            full = 5 * ink > 4 * cw;
            continue;
        }
        if (!tail) {
            if (3 * ink < cw && first >= 0 && 2 * first > c.left + c.right) {
                tail = true;
                previousFirst = first;
            }
            continue;
        }
        if (first < 0) continue;
        if (first <= previousFirst) {
            ++count;
        } else if (count > 0) {
            return false;
        }
        previousFirst = first;
        if (count >= 4 && first > c.left + cw / 3) return true;
    }
    return false;
}

bool TwoBarTest(PackedRect c, OcrImage image) {
    const Page page(image);
    const int ch = WordImageHeight(c), cw = WordImageWidth(c);
    const int mx = (c.left + c.right) / 2;
    int runs = 0, between = 0;
    bool inGap = false;
    for (int y = c.bottom; y < c.top; ++y) {
        if (!page.Ink(mx, y)) {
            if (inGap) ++between;
            continue;
        }
        if (runs == 1) inGap = false;
        const bool last = y == c.top - 1;
        const bool ends = last ? (page.Ink(mx, y + 1) || page.Ink(mx, y + 2))
                               : (!page.Ink(mx, y + 1) && !page.Ink(mx, y + 2));
        if (ends) {
            if (++runs == 1) inGap = true;
        }
    }
    if (runs != 2 || between * 10 <= 6 * ch) return false;
    auto inkRows = [&](int x) {
        int n = 0;
        for (int y = c.bottom; y < c.top; ++y)
            n += page.Ink(x, y) ? 1 : 0;
        return n;
    };
    const int right = inkRows(c.right - cw / 8);
    const int left = inkRows(c.left + cw / 8);
    return 2 * right > ch && 5 * left > 2 * ch && right * 100 > left * 115;
}

bool TwoBandTest(PackedRect c, OcrImage image) {
    const Page page(image);
    const int ch = WordImageHeight(c), cw = WordImageWidth(c);
    const int xr = c.right - cw / 8;
    int rows = 0, lowest = -1;
    for (int y = c.bottom; y < c.top; ++y)
        if (page.Ink(xr, y)) {
            ++rows;
            if (lowest < 0) lowest = y;
        }
    if (rows * 10 <= 7 * ch || lowest < 0 || lowest >= c.bottom + ch / 4) return false;
    const int step = ch < 20 ? 1 : ch / 10;
    int counted = 0, second = -1;
    bool previousCounted = false, gap = false;
    for (int y = c.bottom; y < c.top; y += step) {
        int first = -1;
        const int ink = page.RowInk(y, c.left, c.right, &first);
        const bool isCounted = 2 * ink > cw && (counted == 0 || !previousCounted);
        if (counted >= 1) {
            bool seenInk = false;
            for (int x = c.left; x < c.right; ++x) {
                if (page.Ink(x, y))
                    seenInk = true;
                else if (seenInk)
                    gap = true;
            }
        }
        if (isCounted) {
            ++counted;
            if (counted == 1 && first >= c.left + cw / 5) return false;
            if (counted == 2) {
                if (!gap || !page.Ink(c.right - 1, y)) return false;
                int x = c.right - 1;
                while (x - 1 >= c.left && page.Ink(x - 1, y))
                    --x;
                if (5 * (x - c.left) <= 2 * cw) return false;
                second = y;
            }
            if (counted > 2) return false;
        }
        previousCounted = isCounted;
    }
    return counted == 2 && second < c.bottom + ch / 2;
}

bool LeftEdgeTest(PackedRect c, OcrImage image) {
    const Page page(image);
    const int ch = WordImageHeight(c), cw = WordImageWidth(c);
    if (c.top <= c.bottom) return false;
    const int step = ch > 19 ? ch / 10 : 1;
    int previous = -1, counted = 0;
    bool entered = false;
    for (int y = c.bottom; y < c.top; y += step) {
        int first = -1;
        page.RowInk(y, c.left, c.right, &first);
        if (first < 0) first = previous;
        if (first < 0) continue;
        if (previous >= 0 && (entered ? first >= previous : first <= previous)) ++counted;
        if (10 * (first - c.left) < cw) entered = true;
        previous = first;
    }
    return counted >= 7 && previous >= 0 && 5 * (previous - c.left) < cw;
}

bool ArabicWordImageTest(const ArabicBoxRecord* word, OcrImage image) {
    if (word == nullptr) return false;
    const Page page(image);
    const WordBox wb(word->box);
    const int H = wb.H;
    if (H <= 0 || wb.W1 <= 0) return false;
    auto* profile =
        static_cast<std::uint16_t*>(std::calloc(static_cast<std::size_t>(H), sizeof(std::uint16_t)));
    if (profile == nullptr) return false;
    // 1, 2. The baseline row and the longest thick run along it.
    int yb = 0, cm = 0;
    RowInkProfile(profile, wb.bottom, wb.top, wb.left, wb.right, &yb, &cm, image);
    const int bandRow = std::min(std::max(yb, 3), wb.top - 4);
    BandRun band;
    band.Scan(wb.left, wb.right, bandRow, image);
    // 3, 4. Against the word's character height.
    int avgH = 0, factor = 145;
    WordCharHeight(word, 19 * H / 40, H, wb.W1, cm, &avgH, &factor);
    bool result = false;
    if (RunIsLong(band.longest, avgH, false, factor)) {
        result = BaselineRunTest(
            word, {band.end, band.start, yb, cm, band.longest, band.previous, avgH, factor}, image);
    } else if (cm > 0 && cm * 100 < wb.W1 * 35) {
        const int y2 = SecondBaselineRow(profile, wb.bottom, wb.top, cm, wb.W1, yb);
        if (y2 > 5) {
            BandRun second;
            second.Scan(wb.left, wb.right, std::min(y2, wb.top - 4), image);
            if (RunIsLong(second.longest, avgH, true, factor))
                result = BaselineRunTest(
                    word, {second.end, second.start, y2, cm, second.longest, second.previous, avgH, factor},
                    image);
        }
    }
    // 5, 6. Stems and crossings of the characters.
    const int rowSel =
        yb > wb.bottom + 2 * H / 3 || yb <= wb.bottom + 275 * H / 1000 || 275 * H >= 100 * page.height
            ? yb
            : wb.top - 4;
    const int t = page.height <= 149 ? page.height / 15 : 10;
    const int at = rowSel - wb.bottom;
    const int selCount = at >= 0 && at < H ? profile[at] : 0;
    std::free(profile);
    if (result) return true;
    if (cm * 100 < wb.W1 * 55 && selCount * 10 > wb.W1 && wb.bottom > t &&
        StemPatternTest(word, wb.top, wb.bottom, rowSel, avgH, image))
        return true;
    // 7. Shapes of single characters.
    if (wb.W1 < 3 * H) {
        for (const ArabicBoxRecord* r = word->link; r != nullptr; r = r->next) {
            const PackedRect& c = r->box;
            const int ch = WordImageHeight(c), cw = WordImageWidth(c);
            if (r == word->link && 7 * H < 10 * ch && cw < ch) {
                if (TwoBarTest(c, image) || TwoBandTest(c, image)) return true;
                if (7 * cw < 4 * ch && 10 * (wb.top - c.top) > 3 * H && LeftEdgeTest(c, image)) return true;
            }
            if (wb.W1 * 55 < cm * 100 && BottomGapTest(c, image)) return true;
            if (3 * ch < 10 * cw && c.top * 100 < page.height * 95 && TopMarkTest(c, image)) return true;
            if (7 * ch < 10 * cw && 10 * ch < 6 * H && RightTailTest(c, image)) return true;
        }
    }
    return false;
}

}  // namespace ocr

// Block line reflow. Every measure is taken in the block's reading frame: along a line left to right and
// across it top to bottom for horizontal text; a vertical block's columns are turned into that frame (the
// next column, to the left, lies "below"), so one set of rules serves both.
#include "ocrcore/block_reflow.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "ocrcore/ocr_language.h"
#include "ocrcore/page_recog.h"
#include "ocrcore/phrase_words.h"

namespace ocr {

namespace {

constexpr int kMaxLines = 512;
constexpr std::uint16_t kSpace = 0x20;
constexpr std::uint16_t kLineFeed = 10;
constexpr std::uint16_t kFullStop = 0x3002;
constexpr std::uint16_t kIdeographicComma = 0x3001;

struct Box {
    int l, t, r, b;  // along: l..r; across: t..b (the next line lies at larger values)
    int Width() const { return r - l + 1; }
    int Height() const { return b - t + 1; }
};

struct Line {
    int first = 0;  // first record
    int end = 0;    // its end record
    Box box{};
    std::vector<int> chars;  // records other than spaces, in order
    int h = 0;               // mean character height H
    int counted = 0;         // characters that made H
    bool hasGap = false;
    int gap = 0;  // to the next line
    std::uint16_t flags = 0;
    int kind = LINE_BREAK_JOIN;
};

std::uint16_t ReflowCodeOf(const OcrCharResult& r) {
    return r.candidates[0];
}
bool IsEnd(const OcrCharResult& r) {
    return r.count == kLineEnd || r.count == kListEnd;
}
bool ReflowIsAsciiLetter(std::uint16_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool ReflowIsAsciiDigit(std::uint16_t c) {
    return c >= '0' && c <= '9';
}

class Reflow {
  public:
    Reflow(OcrModeMask mode, OcrCharResult* records, std::uint32_t capacity)
        : records_(records),
          capacity_(static_cast<int>(capacity)),
          language_(mode & kModeLanguageBits),
          cjk_(IsCjkLanguage(language_)) {}

    int Run() {
        if (records_ == nullptr || capacity_ < 1) return 0;
        if (!Scan()) return -1;
        if (lines_.empty()) return 0;
        if (!cjk_) {
            JoinPieces();
            if (!Scan()) return -1;
        }
        Measure();
        MeasureGaps();
        Threshold();
        Shape();
        for (std::size_t i = 0; i + 1 < lines_.size(); ++i)
            lines_[i].kind = vertical_ ? ClassifyVertical(i) : ClassifyHorizontal(i);
        lines_.back().kind = LINE_BREAK_PARAGRAPH;
        if (cjk_) MarkRuns();
        Rewrite();
        return 0;
    }

  private:
    Box Frame(const OcrCharResult& r) const {
        if (vertical_) return Box{r.top, -r.right, r.bottom, -r.left};
        return Box{r.left, r.top, r.right, r.bottom};
    }

    // Notes the lines up to the list end or the 512th line; clears the end records' codes.
    bool Scan() {
        try {
            lines_.clear();
            lines_.reserve(64);
        } catch (const std::bad_alloc&) {
            return false;
        }
        listEnded_ = false;
        int horizontal = 0, verticalVotes = 0, first = 0;
        maxAlong_ = 0;
        for (int i = 0; i < capacity_ && static_cast<int>(lines_.size()) < kMaxLines; ++i) {
            OcrCharResult& r = records_[i];
            if (r.count == 0) break;
            if (!IsEnd(r)) continue;
            r.candidates[0] = 0;
            Line line;
            line.first = first;
            line.end = i;
            lines_.push_back(std::move(line));
            first = i + 1;
            const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
            if (w >= 2 * h) ++horizontal;
            if (h >= 2 * w) ++verticalVotes;
            if (r.count == kListEnd) {
                listEnded_ = true;
                break;
            }
        }
        vertical_ = cjk_ && verticalVotes > horizontal;
        for (Line& line : lines_) {
            line.box = Frame(records_[line.end]);
            maxAlong_ = std::max(maxAlong_, line.box.r);
            line.chars.clear();
            for (int k = line.first; k < line.end; ++k)
                if (ReflowCodeOf(records_[k]) != kSpace) line.chars.push_back(k);
        }
        return true;
    }

    static int AcrossOverlap(const Box& a, const Box& b) {
        return std::min(a.b, b.b) - std::max(a.t, b.t) + 1;
    }
    static bool SideBySide(const Box& a, const Box& b) {
        return b.l > a.r && 2 * AcrossOverlap(a, b) >= std::min(a.Height(), b.Height()) + 1;
    }

    // Pieces of one visual line that line finding split are joined again, with a space between them.
    void JoinPieces() {
        std::size_t k = 0;
        while (k < lines_.size()) {
            std::size_t last = k;
            while (last + 1 < lines_.size() && Joins(lines_[last], lines_[last + 1]))
                ++last;
            if (last > k) JoinRun(k, last);
            k = last + 1;
        }
    }

    bool Joins(const Line& a, const Line& b) const {
        if (a.first == a.end || b.first == b.end || !SideBySide(a.box, b.box)) return false;
        if (a.end - a.first != 1) return true;
        const OcrCharResult& next = records_[b.first];
        return 10 * a.box.Height() + 10 <= 15 * (next.bottom - next.top + 1) + 15;
    }

    void JoinRun(std::size_t from, std::size_t to) {
        std::vector<OcrCharResult> run;
        run.reserve(static_cast<std::size_t>(lines_[to].end - lines_[from].first + 1));
        OcrCharResult end = records_[lines_[from].end];
        for (std::size_t k = from; k <= to; ++k) {
            const Line& line = lines_[k];
            if (k > from) {
                const OcrCharResult& a = run.back();
                const OcrCharResult& b = records_[line.first];
                OcrCharResult space{a.right, std::min(a.top, b.top), b.left, std::max(a.bottom, b.bottom), 1,
                                    {}};
                space.candidates[0] = kSpace;
                run.push_back(space);
                const OcrCharResult& e = records_[line.end];
                end.left = std::min(end.left, e.left);
                end.top = std::min(end.top, e.top);
                end.right = std::max(end.right, e.right);
                end.bottom = std::max(end.bottom, e.bottom);
                end.count = e.count;
            }
            for (int i = line.first; i < line.end; ++i)
                run.push_back(records_[i]);
        }
        end.candidates[0] = 0;
        run.push_back(end);
        std::copy(run.begin(), run.end(), records_ + lines_[from].first);
    }

    void Measure() {
        long sumH = 0;
        int withH = 0;
        hMin_ = 32767;
        for (Line& line : lines_) {
            if (line.chars.empty()) continue;
            long sum = 0;
            int n = 0;
            for (int k : line.chars) {
                const Box c = Frame(records_[k]);
                if (c.Width() < 2 * c.Height()) {
                    sum += c.Height();
                    ++n;
                }
            }
            if (n == 0)
                for (int k : line.chars) {
                    sum += Frame(records_[k]).Height();
                    ++n;
                }
            const int firstMean = static_cast<int>(sum / n);
            long kept = 0, cjkSum = 0;
            int keptN = 0, cjkN = 0;
            for (int k : line.chars) {
                const Box c = Frame(records_[k]);
                const int h = c.b - c.t;
                if (2 * h + 2 > firstMean && h + 1 < 3 * firstMean && c.Width() < 2 * h + 2) {
                    kept += h + 1;
                    ++keptN;
                    if (cjk_ && IsCjkOrKana(ReflowCodeOf(records_[k]))) {
                        cjkSum += h + 1;
                        ++cjkN;
                    }
                }
            }
            line.h = keptN > 0 ? static_cast<int>(kept / keptN) : firstMean;
            if (cjkN > 0) line.h = std::max(line.h, static_cast<int>(cjkSum / cjkN));
            line.counted = keptN;
            if (keptN > 4) hMin_ = std::min(hMin_, line.h);
            sumH += line.h;
            ++withH;
            if (cjk_ && !vertical_) line.flags = ClassFlags(line);
        }
        // A line of spaces alone takes the block's mean height.
        const int mean = withH > 0 ? static_cast<int>(sumH / withH) : 1;
        for (Line& line : lines_)
            if (line.chars.empty() || line.h <= 0) line.h = std::max(mean, 1);
    }

    std::uint16_t ClassFlags(const Line& line) const {
        std::uint16_t flags = 0;
        int capitals = 0;
        for (int k : line.chars) {
            const std::uint16_t c = ReflowCodeOf(records_[k]);
            if (IsCjkOrKana(c)) {
                flags |= 0x100;
            } else if (ReflowIsAsciiLetter(c)) {
                flags |= 0x200;
                if (c <= 'Z') ++capitals;
            } else if (ReflowIsAsciiDigit(c)) {
                flags |= 0x400;
            } else {
                flags |= 0x800;
            }
        }
        if (2 * capitals > static_cast<int>(line.chars.size())) flags |= 1;
        return flags;
    }

    void MeasureGaps() {
        long positive = 0;
        int positives = 0;
        for (std::size_t i = 0; i + 1 < lines_.size(); ++i) {
            Line& a = lines_[i];
            const Line& b = lines_[i + 1];
            const int ov = std::min(a.box.r, b.box.r) - std::max(a.box.l, b.box.l);
            a.hasGap = true;
            if (ov < 0) {
                if (SideBySide(a.box, b.box)) {
                    a.hasGap = false;
                    continue;
                }
                a.gap = b.box.t - a.box.b;
            } else {
                a.gap = PieceGap(a, b, std::max(a.box.l, b.box.l), ov + 1);
            }
            a.gap = std::max(a.gap, 0);
            if (a.gap > 0) {
                positive += a.gap;
                ++positives;
            }
        }
        meanGap_ = positives > 0 ? static_cast<double>(positive) / positives : 0.0;
    }

    // The mean over pieces of 128 pixels of the gap between the lowest character of one line and the
    // highest of the next; the line boxes' gap where no piece holds both.
    int PieceGap(const Line& a, const Line& b, int from, int length) const {
        const int pieces = std::max(length / 128, 1);
        long sum = 0;
        int n = 0;
        for (int p = 0; p < pieces; ++p) {
            const int x0 = from + static_cast<int>(static_cast<long>(p) * length / pieces);
            const int x1 = from + static_cast<int>(static_cast<long>(p + 1) * length / pieces) - 1;
            int lowest = 0, highest = 0;
            bool inA = false, inB = false;
            for (int k : a.chars) {
                const Box c = Frame(records_[k]);
                if (c.r < x0 || c.l > x1) continue;
                lowest = inA ? std::max(lowest, c.b) : c.b;
                inA = true;
            }
            for (int k : b.chars) {
                const Box c = Frame(records_[k]);
                if (c.r < x0 || c.l > x1) continue;
                highest = inB ? std::min(highest, c.t) : c.t;
                inB = true;
            }
            if (inA && inB) {
                sum += highest - lowest;
                ++n;
            }
        }
        return n > 0 ? static_cast<int>(sum / n) : b.box.t - a.box.b;
    }

    void Threshold() {
        const double g = meanGap_;
        double sumS = 0, sumM = 0;
        int nS = 0, nM = 0;
        for (std::size_t i = 0; i + 1 < lines_.size(); ++i) {
            if (!lines_[i].hasGap) continue;
            const double gap = lines_[i].gap;
            if (gap <= 1.3 * g) {
                sumS += gap;
                ++nS;
            } else if (gap <= 3.9 * g) {
                sumM += gap;
                ++nM;
            }
        }
        if (nS == 0 || nM == 0) {
            threshold_ = 1.5 * g;
            return;
        }
        const double s = sumS / nS + 1, m = sumM / nM;
        double t = (s + m) / 2;
        if (t > 3 * s) {
            t = 3 * s;
        } else {
            t = std::max({t, s + 3, 1.5 * s});
        }
        if (hMin_ < 32767 && 2 * t < hMin_) {
            threshold_ = hMin_ / 2.0;
        } else {
            threshold_ = std::clamp(t, 2 * s, 4 * s);
        }
    }

    bool ParagraphGap(std::size_t i) const {
        const Line& a = lines_[i];
        if (!a.hasGap) return false;
        const int h = std::max(a.h, lines_[i + 1].h);
        return (a.gap > threshold_ && 10 * a.gap > 6 * h) || a.gap > 3 * h;
    }

    bool Similar(int a, int b) const {
        const int larger = std::max(a, b), smaller = std::min(a, b);
        return larger * 10 < smaller * (vertical_ ? 15 : 13);
    }

    bool Indented(std::size_t i, std::size_t j) const {
        const int indent = lines_[j].box.l - lines_[i].box.l;
        return indent * 10 >= (vertical_ ? 7 : (cjk_ ? 10 : 12)) * lines_[j].h;
    }

    // Whether the block is justified (lines ending together) or centred.
    void Shape() {
        bool same = false, ok = true, previousDiffered = false;
        int pairs = 0, balanced = 0, offset = 0;
        for (std::size_t i = 0; i + 1 < lines_.size(); ++i) {
            const Line& a = lines_[i];
            const Line& b = lines_[i + 1];
            if (!Similar(a.h, b.h)) {
                previousDiffered = false;
                continue;
            }
            ++pairs;
            const int lo = std::abs(b.box.l - a.box.l), ro = std::abs(b.box.r - a.box.r);
            if (std::abs(lo - ro) <= a.h) ++balanced;
            if (lo > a.h && ro > a.h) ++offset;
            const int larger = std::max(a.h, b.h);
            if ((a.hasGap && a.gap > threshold_ && 10 * a.gap > 6 * larger) || Indented(i, i + 1)) {
                previousDiffered = false;
                continue;
            }
            if (std::abs(b.box.r - a.box.r) * 10 <= 5 * a.h) {
                same = true;
                previousDiffered = false;
            } else {
                if (previousDiffered) ok = false;
                previousDiffered = true;
            }
        }
        justified_ = same && ok;
        centred_ = !justified_ && !vertical_ && pairs > 0 && 2 * balanced > pairs && 5 * offset > pairs;
    }

    std::uint16_t First(const Line& line, std::size_t k = 0) const {
        return k < line.chars.size() ? ReflowCodeOf(records_[line.chars[k]]) : 0;
    }
    std::uint16_t Last(const Line& line, std::size_t back = 0) const {
        return back < line.chars.size() ? ReflowCodeOf(records_[line.chars[line.chars.size() - 1 - back]])
                                        : 0;
    }
    bool Aligns(const Line& j, const Line& i, std::size_t k) const {
        return k < i.chars.size() && 2 * std::abs(j.box.l - Frame(records_[i.chars[k]]).l) <= i.h;
    }
    bool SingleStopLike(const Line& j) const {
        if (j.chars.size() != 1) return false;
        const std::uint16_t c = First(j);
        return c == 'O' || c == 'o' || c == kFullStop;
    }
    void MakeFullStop(const Line& j) { records_[j.chars[0]].candidates[0] = kFullStop; }

    // A line that is not the first, or that ends where its predecessor does not, may be a short line.
    bool ShortLineProviso(std::size_t i) const {
        return i == 0 || 2 * std::abs(lines_[i].box.r - lines_[i - 1].box.r) >= lines_[i].h;
    }

    // The column-length rules: 3 for a line starting far right of a much longer next line, 4 for a short
    // line; -1 when none applies.
    int LengthRules(std::size_t i) const {
        const Line& a = lines_[i];
        const Line& b = lines_[i + 1];
        const int h = a.h, wa = a.box.Width(), wb = b.box.Width(), before = b.box.r - a.box.r;
        if (a.box.l - b.box.l > 5 * h && before > 5 * h) return LINE_BREAK_PARAGRAPH;
        if (10 * wa + 10 < 7 * wb && 10 * before > 3 * wb && before > 5 * h && ShortLineProviso(i))
            return LINE_BREAK_SHORT;
        if (cjk_ && 2 * before > 3 * h && ShortLineProviso(i)) return LINE_BREAK_SHORT;
        return -1;
    }

    // j and the line after it start together, i and j end together, and the paragraph goes on.
    bool HangingIndent(std::size_t i) const {
        if (i + 2 >= lines_.size()) return false;
        const Line& a = lines_[i];
        const Line& b = lines_[i + 1];
        const Line& c = lines_[i + 2];
        return 2 * std::abs(c.box.l - b.box.l) <= b.h && 5 * std::abs(a.box.r - b.box.r) <= b.box.Width() &&
               Last(a) != ':' && !ParagraphGap(i + 1) && 5 * (c.box.r - b.box.r) <= c.box.Width();
    }

    int ClassifyHorizontal(std::size_t i) {
        const Line& a = lines_[i];
        const Line& b = lines_[i + 1];
        if (SideBySide(a.box, b.box)) return LINE_BREAK_SPACE;
        if (!Similar(a.h, b.h)) {
            const bool aCjk = (a.flags & 0x100) != 0, bCjk = (b.flags & 0x100) != 0;
            const bool aLetters = (a.flags & 0x200) != 0 && !aCjk, bLetters = (b.flags & 0x200) != 0 && !bCjk;
            bool after = false;
            if (aCjk && bLetters && b.h < a.h) after = a.h < ((b.flags & 1) != 0 ? 1.56 : 1.95) * b.h;
            bool beyond = false;
            if (aLetters && bCjk && b.h > a.h) {
                after = b.h < ((a.flags & 1) != 0 ? 1.56 : 1.95) * a.h;
                beyond = !after;
            }
            if (!after) {
                if (beyond || b.h > a.h) return LINE_BREAK_PARAGRAPH;
                if (cjk_ && SingleStopLike(b)) {
                    MakeFullStop(b);
                    return LINE_BREAK_JOIN;
                }
                for (auto it = a.chars.rbegin(); it != a.chars.rend(); ++it) {
                    const OcrCharResult& c = records_[*it];
                    if (IsPhraseSymbol(ReflowCodeOf(c), language_)) continue;
                    const int h = Frame(c).Height();
                    if (std::abs(h - a.h) < std::abs(h - b.h)) return LINE_BREAK_PARAGRAPH;
                    break;
                }
            }
        }
        if (ParagraphGap(i)) return LINE_BREAK_PARAGRAPH;
        if (!centred_) {
            const int r = LengthRules(i);
            if (r >= 0) return r;
        }
        if (Indented(i, i + 1)) {
            const bool dotted = First(a) == '.' && Aligns(b, a, 1);
            const bool numbered = ReflowIsAsciiDigit(First(a)) && First(a, 1) == '.' && Aligns(b, a, 2);
            if (!dotted && !numbered && !HangingIndent(i)) {
                const int indent = b.box.l - a.box.l, wa = a.box.Width();
                if (5 * indent >= wa || 10 * std::abs(b.box.r - a.box.r) <= 4 * wa ||
                    2 * (maxAlong_ - a.box.r) >= 3 * a.h)
                    return LINE_BREAK_PARAGRAPH;
            }
        }
        const int longer = b.box.r - a.box.r;
        if ((Last(a) == ':' || Last(a) == kFullStop) && longer > 2 * a.h) return LINE_BREAK_PARAGRAPH;
        if (!cjk_ && Last(a) == '.' && 10 * longer > 3 * b.box.Width()) return LINE_BREAK_PARAGRAPH;
        if (First(a) >= '1' && First(a) <= '9' && First(a, 1) == '.' && First(b) == First(a) + 1 &&
            First(b, 1) == '.')
            return LINE_BREAK_PARAGRAPH;
        if (justified_ && longer > 2 * a.h) return LINE_BREAK_PARAGRAPH;
        if (a.chars.size() >= 2 && Last(a) == '-' && IsWordLetter(Last(a, 1), language_)) {
            if (IsWordLetter(First(b), language_)) return LINE_BREAK_DROP_HYPHEN;
            if (language_ >= kOcrKorean) return LINE_BREAK_SPACE;
        }
        if (language_ >= kOcrKorean) return LINE_BREAK_SPACE;
        return IsWordLetter(Last(a), language_) && IsWordLetter(First(b), language_) ? LINE_BREAK_SPACE
                                                                                     : LINE_BREAK_JOIN;
    }

    bool StartsWithNumeralComma(const Line& line) const {
        return IsChineseNumeral(First(line)) && First(line, 1) == kIdeographicComma;
    }

    int ClassifyVertical(std::size_t i) {
        const Line& a = lines_[i];
        const Line& b = lines_[i + 1];
        if (SideBySide(a.box, b.box))
            return b.box.l - a.box.r > 2 * std::max(a.h, b.h) ? LINE_BREAK_SPACE : LINE_BREAK_JOIN;
        if (b.h < a.h) {
            if (SingleStopLike(b)) {
                MakeFullStop(b);
                return LINE_BREAK_JOIN;
            }
            if (b.chars.size() == 2 && First(b) == kFullStop && First(b, 1) == 0xFE42) return LINE_BREAK_JOIN;
        }
        if (!Similar(a.h, b.h) || ParagraphGap(i)) return LINE_BREAK_PARAGRAPH;
        const int r = LengthRules(i);
        if (r >= 0) return r;
        if (Indented(i, i + 1)) {
            const bool numbered = StartsWithNumeralComma(a) && Aligns(b, a, 2);
            if (!numbered && !HangingIndent(i)) {
                const int length = a.box.Width();
                if ((b.box.l - a.box.l) * 10 >= 2 * length + 2 ||
                    (a.box.r - b.box.r) * 10 <= 2 * length + 2 || 2 * (maxAlong_ - a.box.r) >= 3 * a.h)
                    return LINE_BREAK_PARAGRAPH;
            }
        }
        const int longer = b.box.r - a.box.r;
        if ((Last(a) == ':' || Last(a) == kFullStop) && longer > 2 * a.h) return LINE_BREAK_PARAGRAPH;
        if (StartsWithNumeralComma(a) && StartsWithNumeralComma(b)) return LINE_BREAK_PARAGRAPH;
        if (justified_ && longer > 2 * a.h) return LINE_BREAK_PARAGRAPH;
        return LINE_BREAK_JOIN;
    }

    bool Continues(std::size_t k) const {
        const Line& line = lines_[k];
        if (line.kind <= LINE_BREAK_SPACE) return true;
        return line.kind == LINE_BREAK_SHORT && 2 * std::abs(lines_[k + 1].box.l - line.box.l) <= line.h;
    }

    // Runs of lines that read as separate lines (lists, verse, aligned short lines) keep every break.
    void MarkRuns() {
        std::size_t k = 0;
        while (k < lines_.size()) {
            const std::size_t from = k;
            while (k + 1 < lines_.size() && Continues(k))
                ++k;
            if (RunKeepsBreaks(from, k))
                for (std::size_t m = from; m <= k; ++m)
                    if (!vertical_ || 2 * (maxAlong_ - lines_[m].box.r) >= 3 * lines_[m].h)
                        lines_[m].kind = LINE_BREAK_PARAGRAPH;
            ++k;
        }
    }

    bool OtherThanLetterOrSymbol(std::uint16_t c) const {
        return c != 0 && !IsWordLetter(c, language_) && !IsPhraseSymbol(c, language_);
    }

    bool RunKeepsBreaks(std::size_t from, std::size_t to) const {
        const int l = static_cast<int>(to - from);
        const int h = lines_[to].h;
        int as = 0, ae = 0, up = 0, down = 0, x1 = 0, x2 = 0, pairs = l;
        for (std::size_t p = from; p < to; ++p) {
            const Line& a = lines_[p];
            const Line& b = lines_[p + 1];
            if (2 * std::abs(b.box.l - a.box.l) <= h) ++as;
            const int d = b.box.r - a.box.r;
            if (2 * std::abs(d) <= h) {
                ++ae;
            } else if (d > 0) {
                ++up;
            } else if (p + 1 == to) {
                --pairs;
            } else {
                ++down;
            }
            if (OtherThanLetterOrSymbol(Last(a)) && ReflowIsAsciiLetter(First(b))) ++x1;
            if (ReflowIsAsciiLetter(Last(a)) && OtherThanLetterOrSymbol(First(b))) ++x2;
        }
        if (l >= 2 && 10 * as >= 9 * l && pairs >= 1 && 2 * (up + down) >= pairs) return true;
        if (l >= 2 && !vertical_ && (10 * as >= 9 * l || 10 * ae >= 9 * l) &&
            ((x1 >= 3 && 10 * x1 >= 6 * l) || (x2 >= 3 && 10 * x2 >= 6 * l)))
            return true;
        if (IsChineseLanguage(language_) && !vertical_) return ChineseRunKeepsBreaks(from, to);
        return false;
    }

    bool ChineseRunKeepsBreaks(std::size_t from, std::size_t to) const {
        const int total = static_cast<int>(to - from) + 1;
        int verse10 = 0, verse14 = 0, shortLines = 0;
        for (std::size_t m = from; m <= to; ++m) {
            const Line& line = lines_[m];
            const int n = static_cast<int>(line.chars.size());
            int cjk = 0, letters = 0, digits = 0, symbols = 0;
            for (int k : line.chars) {
                const std::uint16_t c = ReflowCodeOf(records_[k]);
                if (IsCjkOrKana(c)) {
                    ++cjk;
                } else if (IsWordLetter(c, language_)) {
                    ++letters;
                } else if (ReflowIsAsciiDigit(c)) {
                    ++digits;
                } else {
                    ++symbols;
                }
            }
            if (n < 17 && n > 0 && IsPhraseSymbol(Last(line), language_)) {
                verse10 += cjk == 10;
                verse14 += cjk == 14;
            }
            if (n > 0 && n < 6 &&
                (6 * cjk >= 5 * n || 6 * letters >= 5 * n ||
                 (digits >= 1 && 6 * (digits + symbols) >= 5 * n))) {
                const Line& other = m < to ? lines_[m + 1] : lines_[m > from ? m - 1 : m];
                const int along = std::min(line.box.r, other.box.r) - std::max(line.box.l, other.box.l) + 1;
                if (&other != &line && 2 * along > std::min(line.box.Width(), other.box.Width()) &&
                    AcrossOverlap(line.box, other.box) <= 0)
                    ++shortLines;
            }
        }
        return 3 * verse10 > 2 * total || 3 * verse14 > 2 * total || 10 * shortLines >= 8 * total;
    }

    // Writes the lines back with their joining records; lines after the 512th follow unchanged.
    void Rewrite() {
        const int lastEnd = lines_.back().end;
        int tailEnd = lastEnd;
        if (!listEnded_) {
            while (tailEnd + 1 < capacity_ && records_[tailEnd + 1].count != 0 &&
                   records_[tailEnd].count != kListEnd)
                ++tailEnd;
        }
        std::unique_ptr<OcrCharResult[]> work(new (std::nothrow) OcrCharResult[tailEnd + 1]);
        if (work == nullptr) return;
        std::copy(records_, records_ + tailEnd + 1, work.get());
        const int tail = tailEnd - lastEnd;
        const int limit = capacity_ - tail;
        int w = 0;
        bool stopped = false;
        for (const Line& line : lines_) {
            int drop = -1;
            if (line.kind == LINE_BREAK_DROP_HYPHEN && !line.chars.empty()) drop = line.chars.back();
            const bool join = line.kind >= LINE_BREAK_SPACE;
            const int chars = line.end - line.first - (drop >= 0 ? 1 : 0);
            if (w + chars + (join ? 1 : 0) + 1 > limit) {
                if (w + 1 > limit) {
                    if (w > 0) records_[w - 1].count = kListEnd;
                    return;
                }
                for (int k = line.first; k < line.end && w + 1 < limit; ++k)
                    if (k != drop) records_[w++] = work[k];
                records_[w] = work[line.end];
                records_[w++].count = kListEnd;
                stopped = true;
                break;
            }
            for (int k = line.first; k < line.end; ++k)
                if (k != drop) records_[w++] = work[k];
            if (join) {
                const OcrCharResult& e = work[line.end];
                OcrCharResult joint{e.right, e.bottom, e.right, e.bottom, 1, {}};
                joint.candidates[0] = line.kind == LINE_BREAK_SPACE ? kSpace : kLineFeed;
                records_[w++] = joint;
            }
            records_[w++] = work[line.end];
        }
        if (!stopped)
            for (int k = lastEnd + 1; k <= tailEnd; ++k)
                records_[w++] = work[k];
    }

    OcrCharResult* records_;
    int capacity_;
    std::uint32_t language_;
    bool cjk_;
    bool vertical_ = false;
    bool listEnded_ = false;
    bool justified_ = false, centred_ = false;
    int maxAlong_ = 0;
    int hMin_ = 32767;
    double meanGap_ = 0, threshold_ = 0;
    std::vector<Line> lines_;
};

}  // namespace

int OcrReflowBlockLines(OcrModeMask mode, OcrCharResult* records, std::uint32_t capacity) {
    try {
        Reflow reflow(mode, records, capacity);
        return reflow.Run();
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

}  // namespace ocr

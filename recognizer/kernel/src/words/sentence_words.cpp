// One-shot recognition of English ink without the sentence entry: a single word from a point list (the
// page recogniser's English pieces), and a whole line of words from the strokes in the kernel, cut into
// words at the gaps, each word recognised once, neighbours joined when they read better together, and
// the cut with the best score written as text.
#include <cstring>
#include <vector>

#include "cursive.h"
#include "sentence_words.h"
#include "word_bridge.h"
#include "word_stages.h"

HWR_NAMESPACE_BEGIN
namespace {

constexpr int kListUnits = 2048;

// Resets the kernel and the word area and adds the strokes of a point list.
void load_strokes(HWRData* handle, const point_type* points) {
    ResetRecognitionForZorvik(handle);
    ResetSegment(handle);
    EngineState& st = *state_of(handle);
    segment_one_stroke(st, st.f.recogType, st.recogMode, points);
}

// Cuts and reads the kernel's strokes as one word.
void read_word(WordSegParam& param, HWRData* handle, int strokes, bool punctuation) {
    SetParam(param, handle, strokes);
    param.allowPunctuation = punctuation ? 1 : 0;
    param.filterResults = 0;
    SegmentCursiveStroke(param, 0, strokes - 1);
    GetCandidateStr(param, 0, 0);
    CheckUpperLower(param);
    ResortResult(param);
    RecogSymbol(param);
}

int find_word(const SentenceWord* words, int count, int first, int last) {
    for (int i = 0; i < count; ++i)
        if (words[i].first == first && words[i].last == last) return i;
    return -1;
}

int units(const uint16_t* s) {
    int n = 0;
    while (s[n] != 0)
        ++n;
    return n;
}

// What a sentence keeps while its words are read: the sentence's own points, a work list, the word
// ranges read so far.
struct Sentence {
    HWRData* handle;
    std::vector<point_type> points, work;
    std::vector<SentenceWord> words;
};

int first_stroke(const CutAlternative& a, int i) {
    return i == 0 ? 0 : a.ends[i - 1] + 1;
}

// Index of the SentenceWord of strokes first..last, recognising it when it is new; -1 when the range
// cannot be read (no segment, or the sentence has no room for another range).
int RecogWord(Sentence& s, int first, int last) {
    const int known = find_word(s.words.data(), static_cast<int>(s.words.size()), first, last);
    if (known >= 0) return known;
    if (static_cast<int>(s.words.size()) >= kMaxWordRanges) return -1;
    if (GetStrokeInk(s.points.data(), first, last, s.work.data(), static_cast<int>(s.work.size())) == 0)
        return -1;
    load_strokes(s.handle, s.work.data());
    WordSegParam param;
    read_word(param, s.handle, last - first + 1, false);
    if (param.segmentCount <= 0) return -1;
    std::vector<int16_t> list(kListUnits, 0);
#if HWR_IS_ENGLISH
    DumpResult(param, list.data(), 0);
#else
    DumpResult(param, list.data());
#endif
    SentenceWord w{};
    w.first = static_cast<int16_t>(first);
    w.last = static_cast<int16_t>(last);
    int n = 0;
    while (n < kMaxWordReading && list[n] != 0 && list[n] != -1 && list[n] != -2) {
        w.reading[n] = static_cast<uint16_t>(list[n]);
        ++n;
    }
    w.reading[n] = 0;
    w.length = static_cast<int16_t>(n);
    if (param.candidateCount > 0) {
        const WordCandidate& best = param.candidates[0];
        w.cost = best.cost / param.segmentCount;
        w.common = best.source < 256 && (n > 2 || isCommonShortStr(w.reading)) ? 1 : 0;
    } else {
        w.cost = 65535 / param.segmentCount;
    }
    s.words.push_back(w);
    return static_cast<int>(s.words.size()) - 1;
}

}  // namespace

int isCommonShortStr(const uint16_t* r) {
    static const char* const kWords[] = {"a",  "as", "at", "an", "be", "by", "do", "go", "he",
                                         "in", "is", "it", "me", "my", "no", "of", "or", "ok",
                                         "so", "to", "us", "up", "we", "if", "on", "hi", "oh"};
    if (r == nullptr) return 0;
    const int n = units(r);
    if (n == 1 && (r[0] & 0xFF) == 'I') return 1;
    for (const char* w : kWords) {
        const int len = static_cast<int>(std::strlen(w));
        if (len != n) continue;
        bool same = true;
        for (int i = 0; i < n && same; ++i) {
            int c = r[i] & 0xFF;
            if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
            same = c == w[i];
        }
        if (same) return 1;
    }
    return 0;
}

int16_t GetStrokeInk(const point_type* points, int first, int last, point_type* out, int capacity) {
    int stroke = 0, w = 0;
    for (int i = 0; capacity > 1; ++i) {
        const point_type p = points[i];
        if (stroke >= first && stroke <= last) {
            if (w >= capacity - 1) break;
            out[w++] = p;
        }
        if (p.x == -1) {
            if (p.y == 0 || p.y == -2 || ++stroke > last) break;
        } else if (p.x == -2) {
            break;
        }
    }
    if (w == 0) return 0;
    out[w - 1] = {-1, 0};
    return 1;
}

void GetSentenceCutInfo(CutAlternative* alts, int index, const SentenceWord* words, int wordCount) {
    CutAlternative& a = alts[index];
    int32_t T = 0;
    int S = 0, common = 0, uncommon = 0, symbols = 0;
    const int c = std::max<int>(a.count, 1);
    int16_t singleCommon = 0;
    for (int i = 0; i < a.count; ++i) {
        const int k = find_word(words, wordCount, first_stroke(a, i), a.ends[i]);
        if (k < 0) continue;
        const SentenceWord& w = words[k];
        T += w.cost;
        S += w.length;
        if (!w.common) {
            if (w.length >= 20) {
                T += (w.length / 5) * 20;
                continue;
            }
            if (w.length >= 15) T += (w.length / 5) * 10;
        }
        if (w.length == 1 && isSymbol(w.reading[0])) {
            ++symbols;
        } else if (w.length <= 2 && !isCommonShortStr(w.reading)) {
            ++uncommon;
        }
        if (w.common) ++common;
        singleCommon = w.common;
    }
    int32_t score = a.count + 9 * uncommon + T / c - 6 * common - symbols;
    if (S > 2 && a.count == 1 && singleCommon) score -= (S / 5) * 10 + 10;
    a.common = static_cast<int16_t>(common);
    a.uncommonShort = static_cast<int16_t>(uncommon);
    a.symbols = static_cast<int16_t>(symbols);
    a.totalLength = static_cast<int16_t>(S);
    a.score = score;
}

int RecogWordEng(HWRData* handle, const point_type* points, int mode, int16_t* out, int capacity) {
    if (handle == nullptr || points == nullptr || GetSegMemPointer(handle) == nullptr) return 0;
    load_strokes(handle, points);
    const int strokes = state_of(handle)->f.rawStrokeCount;
    if (strokes <= 0) {
        if (mode == 1 && out && capacity > 0) out[0] = 0;
        return mode == 1 ? -1 : 0;
    }
    WordSegParam param;
    read_word(param, handle, std::min(strokes, kWordStrokes - 1), true);
    if (mode != 1 || out == nullptr) return 0;
    return DumpResult1(param, out, static_cast<int16_t>(std::clamp(capacity, 0, 0x7FFF)));
}

int16_t RecogSentence(HWRData* handle, int16_t n, int16_t* out) {
    if (handle == nullptr || out == nullptr) return 0;
    out[0] = 0;
    FeatureWork& f = state_of(handle)->f;
    if (n <= 0 || f.lastPoint <= 0 || GetSegMemPointer(handle) == nullptr) return 0;
    // The kernel's last end mark closes the sentence.
    f.rawPoints[f.lastPoint - 1] = {-1, 0};
    Sentence s{handle, {}, {}, {}};
    s.points.assign(f.rawPoints, f.rawPoints + f.lastPoint);
    s.work.resize(s.points.size() + 1);
    n = static_cast<int16_t>(std::min<int>(n, f.rawStrokeCount));

    int16_t lines[4], size = 0;
    CutAlternative alts[kMaxAlternatives + 1] = {};
    const int count = FindWordPostion(handle, n, lines, &size, alts);
    // Stroke boxes while the whole sentence is in the kernel.
    std::vector<int16_t> boxes(4 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        GetBoundBoxZorvik(handle, static_cast<int16_t>(i), 1, &boxes[4 * static_cast<size_t>(i)]);
    if (count <= 0) {
        load_strokes(handle, s.points.data());
        return 0;
    }
    for (int a = 0; a < count; ++a)
        for (int i = 0; i < alts[a].count; ++i)
            RecogWord(s, first_stroke(alts[a], i), alts[a].ends[i]);
    GetSentenceCutInfo(alts, 0, s.words.data(), static_cast<int>(s.words.size()));

    // Joining neighbours of the first cut that read as a common word together.
    const CutAlternative& a0 = alts[0];
    std::vector<bool> boundary(static_cast<size_t>(a0.count), true);
    bool changed = false;
    auto word_box = [&](int i, int16_t& left, int16_t& right) {
        left = 0x7FFF;
        right = -0x7FFF;
        for (int k = first_stroke(a0, i); k <= a0.ends[i]; ++k) {
            left = std::min(left, boxes[4 * static_cast<size_t>(k)]);
            right = std::max(right, boxes[4 * static_cast<size_t>(k) + 2]);
        }
    };
    for (int i = 0; i < a0.count - 1;) {
        int16_t l0, r0, l1, r1;
        word_box(i, l0, r0);
        word_box(i + 1, l1, r1);
        const int w0 =
            find_word(s.words.data(), static_cast<int>(s.words.size()), first_stroke(a0, i), a0.ends[i]);
        const int w1 = find_word(s.words.data(), static_cast<int>(s.words.size()), first_stroke(a0, i + 1),
                                 a0.ends[i + 1]);
        bool joined = false;
        if (l1 - r0 <= 10 && w0 >= 0 && !s.words[w0].common && w1 >= 0 &&
            (s.words[w0].length < 4 || (!s.words[w1].common && s.words[w1].length <= 3))) {
            const int both = RecogWord(s, first_stroke(a0, i), a0.ends[i + 1]);
            if (both >= 0 && s.words[both].common) {
                boundary[static_cast<size_t>(i)] = false;
                changed = true;
                joined = true;
            }
        }
        i += joined ? 2 : 1;
    }
    if (changed) {
        CutAlternative M{};
        M.threshold = 10;
        for (int i = 0; i < a0.count; ++i)
            if (boundary[static_cast<size_t>(i)] || i == a0.count - 1) M.ends[M.count++] = a0.ends[i];
        alts[0] = M;
        GetSentenceCutInfo(alts, 0, s.words.data(), static_cast<int>(s.words.size()));
    }

    int chosen = 0;
    if (alts[0].uncommonShort > 0) {
        for (int a = 1; a < count; ++a) {
            GetSentenceCutInfo(alts, a, s.words.data(), static_cast<int>(s.words.size()));
            if (alts[a].score < alts[chosen].score) chosen = a;
        }
    }

    // The kernel holds the whole sentence again when the path ends.
    load_strokes(handle, s.points.data());
    int w = 0;
    const CutAlternative& c = alts[chosen];
    for (int i = 0; i < c.count; ++i) {
        const int k =
            find_word(s.words.data(), static_cast<int>(s.words.size()), first_stroke(c, i), c.ends[i]);
        if (k < 0) continue;
        const SentenceWord& word = s.words[k];
        if (w + (w > 0) + word.length >= kSentenceTextUnits) break;
        if (w > 0) out[w++] = 0x20;
        for (int u = 0; u < word.length; ++u)
            out[w++] = static_cast<int16_t>(word.reading[u]);
    }
    out[w] = 0;
    return 0;
}

HWR_NAMESPACE_END

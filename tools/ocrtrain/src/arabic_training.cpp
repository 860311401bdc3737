// Arabic training lines: their text, the labels of the renderer's glyph clusters, the letters the build's
// passes cut and the pieces kept for each set.
#include "arabic_training.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

#include "alpha_builds.h"
#include "alphaline/components.h"
#include "alphaline_arabic/arabic_classes.h"
#include "alphaline_arabic/arabic_pipeline.h"
#include "alphaline_arabic/arabic_records.h"
#include "alphaline_arabic/letter_classifier.h"
#include "training_lines.h"

namespace ocrtrain {

namespace {

namespace ar = alphaline::arabic;

constexpr int kLetterSet = 0, kLigatureSet = 1;
constexpr int kLetterClasses = ar::kClassCount;
constexpr int kLigatureClasses = ar::kLigatureClassCount;
// A class with fewer cut pieces than this is topped up with whole glyph boxes.
constexpr int kWholeGlyphsAClass = 40;
// Glyphs a class keeps from the Kufi and sans display faces, beside the text faces' own.
constexpr int kDisplayGlyphsAClass = 150;
// A display face draws every this-many-th size of the configuration's (sizes alternate between the faces, so
// every size is drawn by some): more faces at fewer sizes each teach more Kufi designs in the same time.
constexpr int kDisplaySizeStride = 4;
// Pixels a row that the leaning copy of a clean line of the full run leans by at most (half of it at least),
// to the left or the right: Naskh print that follows the written hand leans its alef, lam and dal.
constexpr double kFullRunLeanMost = 0.25;
// The letter model's candidate subsets, by their bits.
constexpr std::uint32_t kSubsetBits[] = {1, 2, 4, 8, 16, 32, 64, 128, 4096, 16384};

bool IsLetter(char32_t c) {
    return (c >= 0x0621 && c <= 0x063A) || (c >= 0x0641 && c <= 0x064A);
}

// Vowel signs and tatweel: no class of their own inside a word.
bool IsSign(char32_t c) {
    return (c >= 0x064B && c <= 0x0652) || c == 0x0640;
}

std::uint8_t FormOf(bool before, bool after) {
    return before && after ? ar::kMedial : before ? ar::kFinal : after ? ar::kInitial : ar::kIsolated;
}

// The form of a ligature class: the form of the lists that hold it.
std::uint8_t LigatureForm(int ligatureClass) {
    for (std::uint8_t form : {ar::kIsolated, ar::kInitial, ar::kFinal})
        for (bool marks : {false, true}) {
            std::uint16_t classes[ar::kLongestLigatureList];
            const int n = ar::LigatureListClasses(form, marks, classes);
            if (std::find(classes, classes + n, ligatureClass) != classes + n) return form;
        }
    return ar::kMedial;
}

std::string Utf8Of(const std::u32string& s) {
    std::string out;
    for (char32_t c : s)
        out += Utf8OfCodePoint(c);
    return out;
}

// The characters a face is asked to cover, in this order: the letters, the Arabic-Indic digits, the Arabic
// punctuation, the vowel signs' spacing forms, the Latin characters and guillemets of the build, and the
// ligatures' own codes.
struct Repertoire {
    std::vector<std::uint32_t> all;
    std::size_t letters = 0, digits = 0, punctuation = 0, signs = 0, latin = 0, ligatures = 0;
};

Repertoire ArabicRepertoire() {
    Repertoire r;
    for (char32_t c = 0x0621; c <= 0x064A; ++c)
        if (IsLetter(c)) r.all.push_back(c);
    r.letters = r.all.size();
    for (char32_t c = 0x0660; c <= 0x0669; ++c)
        r.all.push_back(c);
    r.digits = r.all.size();
    for (char32_t c : {0x060C, 0x061B, 0x061F, 0x066A})
        r.all.push_back(c);
    r.punctuation = r.all.size();
    for (int k = 231; k <= 236; ++k)
        r.all.push_back(ar::ArabicClassForm(static_cast<std::uint16_t>(k)));
    r.signs = r.all.size();
    for (int k = 0; k < 96; ++k)
        r.all.push_back(ar::ArabicClassToCode(static_cast<std::uint16_t>(k)));
    r.latin = r.all.size();
    for (int k = 0; k < kLigatureClasses; ++k)
        r.all.push_back(ar::LigatureClassCode(k));
    r.ligatures = r.all.size();
    return r;
}

// The hunspell-ar entries that are words of 2 to 10 Arabic letters once their signs are gone, an even
// sample of at most `limit`.
bool ArabicWords(std::size_t limit, std::vector<std::u32string>* words, std::string* error) {
    std::vector<std::u32string> entries, kept;
    if (!HunspellWords("ar", &entries, error)) return false;
    for (const std::u32string& e : entries) {
        std::u32string w;
        bool letters = true;
        for (char32_t c : e) {
            if (IsSign(c)) continue;
            letters = letters && IsLetter(c);
            w += c;
        }
        if (letters && w.size() >= 2 && w.size() <= 10) kept.push_back(w);
    }
    if (kept.empty()) {
        *error = "ar.dic holds no word of Arabic letters";
        return false;
    }
    const std::size_t step = std::max<std::size_t>(1, kept.size() / limit);
    for (std::size_t i = 0; i < kept.size() && words->size() < limit; i += step)
        words->push_back(kept[i]);
    return true;
}

// The characters of one face's pages, by kind.
struct FaceCharacters {
    std::vector<char32_t> letters, digits, punctuation, signs, latin;
    std::vector<int> ligatureCodes;  // ligature classes whose own code the face draws
    std::vector<std::u32string> words;
};

// Letters that join on both sides, to stand before and after a ligature's letters.
bool JoinsBothWays(char32_t c) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_JOINING_TYPE) == U_JT_DUAL_JOINING;
}

// Text for one page: list words (a fifth with the article, some with a sign after them), strings of
// letters drawn evenly (so every form of every letter comes often), each ligature's letters in the
// place of its form, lam with each alef, numbers in both kinds of digits, Latin strings, the ligatures' own
// codes and the signs' spacing forms, so that every class has glyphs.
std::string ArabicPageText(std::uint64_t seed, int lines, const FaceCharacters& f) {
    std::mt19937_64 random(seed);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    auto one = [&](const std::vector<char32_t>& from) { return from[pick(from.size())]; };
    std::vector<char32_t> joiners;
    for (char32_t c : f.letters)
        if (JoinsBothWays(c)) joiners.push_back(c);
    std::u32string text;
    for (int l = 0; l < lines; ++l) {
        for (int t = 0; t < 7; ++t) {
            std::u32string token;
            const int kind = static_cast<int>(pick(20));
            if (kind < 8 && !f.words.empty()) {
                if (pick(5) == 0) token += U"\u0627\u0644";
                token += f.words[pick(f.words.size())];
                if (pick(6) == 0 && !f.punctuation.empty()) token += one(f.punctuation);
            } else if (kind < 12 || f.words.empty()) {
                const int length = 2 + static_cast<int>(pick(4));
                for (int c = 0; c < length; ++c)
                    token += one(f.letters);
            } else if (kind < 14 && !joiners.empty() && pick(4) == 0) {
                // Lam with one of the four alefs, alone or after a letter it joins.
                static constexpr char32_t kAlefs[4] = {0x0622, 0x0623, 0x0625, 0x0627};
                if (pick(2) == 0) token += one(joiners);
                token += U'\u0644';
                token += kAlefs[pick(4)];
            } else if (kind < 14 && !joiners.empty()) {
                const int k = static_cast<int>(pick(kLigatureClasses));
                const std::uint16_t* letters = ar::LigatureLetters(ar::LigatureClassCode(k));
                const std::uint8_t form = LigatureForm(k);
                if (form == ar::kFinal) token += one(joiners);
                for (int i = 0; i < 3 && letters[i]; ++i)
                    token += letters[i];
                if (form == ar::kInitial) token += one(f.letters);
            } else if (kind < 16) {
                const bool latinDigits = pick(3) == 0 || f.digits.empty();
                const int digits = 1 + static_cast<int>(pick(4));
                for (int d = 0; d < digits; ++d)
                    token += latinDigits ? static_cast<char32_t>('0' + pick(10)) : one(f.digits);
                if (pick(4) == 0) token += latinDigits ? U'%' : U'\u066A';
            } else if (kind < 18 && !f.latin.empty()) {
                const int length = 2 + static_cast<int>(pick(4));
                for (int c = 0; c < length; ++c)
                    token += one(f.latin);
            } else if (kind == 18 && !f.ligatureCodes.empty()) {
                token += ar::LigatureClassCode(f.ligatureCodes[pick(f.ligatureCodes.size())]);
            } else if (!f.signs.empty()) {
                token += one(f.signs);
                if (!f.punctuation.empty()) token += one(f.punctuation);
            } else {
                token += one(f.letters);
            }
            text += (t ? U" " : U"") + token;
        }
        text += U"\n";
    }
    return Utf8Of(text);
}

// One glyph cluster of the current line: its characters as drawn (mirrored where a right-to-left run
// mirrors them), how it joins its neighbours, its word and its label.
struct Cluster {
    std::u32string text;
    Joining join;
    int word = 0;
    ArabicLabel label;
};

class ArabicWorker : public LineWorker {
  public:
    explicit ArabicWorker(const AlphaConfig& config)
        : leanMost_(ArabicLeanOf(config.name)),
          letters_(kLetterClasses, config.samplesPerClass),
          ligatures_(kLigatureClasses, config.samplesPerClass),
          wholeLetters_(kLetterClasses, kWholeGlyphsAClass),
          wholeLigatures_(kLigatureClasses, kWholeGlyphsAClass) {}

    std::vector<LabelledBox> labelLine(const std::vector<ocrrender::BoxRow>& rows) override {
        clusters_.clear();
        runs_.clear();
        std::vector<LabelledBox> boxes;
        std::u32string word;
        std::vector<Joining> joining;
        std::size_t at = 0;
        int words = 0;
        for (const ocrrender::BoxRow& row : rows) {
            if (row.level == 5) {
                word = CodePointsOfUtf8(row.text);
                joining = JoiningOfWord(word);
                at = 0;
                ++words;
                continue;
            }
            const std::u32string text = CodePointsOfUtf8(row.text);
            const std::size_t found = word.find(text, at);
            if (text.empty() || found == std::u32string::npos) continue;
            at = found + text.size();
            Cluster c;
            c.word = words;
            for (char32_t ch : text)
                c.text +=
                    u_isMirrored(static_cast<UChar32>(ch)) ? u_charMirror(static_cast<UChar32>(ch)) : ch;
            c.join.before = joining[found].before;
            c.join.after = joining[found + text.size() - 1].after;
            c.label = LabelOfArabicText(c.text, c.join.before, c.join.after);
            boxes.push_back(LabelledBox{
                row.left, row.top, row.left + row.width - 1, row.top + row.height - 1,
                static_cast<std::uint16_t>(c.label.set == kLetterSet ? c.label.classNumber : 0xFFFF),
                static_cast<std::int32_t>(clusters_.size())});
            clusters_.push_back(std::move(c));
        }
        // Runs of two and three clusters of one word that spell a ligature in its form: what the cutting
        // leaves when it does not part them.
        for (std::size_t i = 0; i < clusters_.size(); ++i)
            for (std::size_t n = 2; n <= 3 && i + n <= clusters_.size(); ++n) {
                if (clusters_[i + n - 1].word != clusters_[i].word) break;
                std::u32string text;
                for (std::size_t k = i; k < i + n; ++k)
                    text += clusters_[k].text;
                const ArabicLabel label =
                    LabelOfArabicText(text, clusters_[i].join.before, clusters_[i + n - 1].join.after);
                if (label.set == kLigatureSet) runs_.push_back(Run{i, n, label});
            }
        return boxes;
    }

    void visit(const TrainingLine& line) override {
        if (line.variant < 3) takeWholeGlyphs(line);
        cut(line);
        if (leanMost_ == 0 || line.variant != 0) return;
        const double lean = (UnitOfHash(Hash({line.key, 0x736865617eull})) < 0.5 ? -leanMost_ : leanMost_) *
                            (0.5 + 0.5 * UnitOfHash(Hash({line.key, 0x6c65616eull})));
        const LeaningLine leaning = LeanLine(line.ink, line.width, line.height, line.boxes, lean);
        cut(TrainingLine{line.face, line.cap, line.variant, Hash({line.key, 0x5eull}), leaning.width,
                         line.height, leaning.ink, leaning.boxes});
    }

    // Cuts a line into letters with the build's passes and offers each labelled one to its set.
    void cut(const TrainingLine& line) {
        ++lines_;
        BitImage bits(line.ink, line.width, line.height);
        ocr::OcrImage image = bits.image();
        std::vector<std::uint16_t> labels(static_cast<std::size_t>(line.width) * line.height, 0);
        alphaline::ComponentPool pool{};
        ar::LineMeasures measures;
        if (!ar::CutLineIntoLetters(image, &pool, labels.data(), &measures)) {
            ++refused_;
            alphaline::FreeComponentPool(&pool);
            return;
        }
        alphaline::ComponentRecord* group = alphaline::LineGroup(&pool);
        std::uint16_t typicalWidth = 0, typicalHeight = 0;
        ar::EstimateGlyphSize(group, &typicalWidth, &typicalHeight);
        const int slack = std::max(2, measures.strokeWidth + 1);
        std::size_t index = 0;
        for (alphaline::ComponentRecord* r = group->firstChild; r; r = r->next, ++index) {
            if (!ar::IsBody(r) || ar::IsGapMarker(r) || !r->bitmap) continue;
            ++bodies_;
            ArabicLabel label;
            if (!labelOf(r, line, slack, &label)) continue;
            if (!matchedAgainst(r, label, typicalWidth, typicalHeight)) {
                ++elsewhere_;
                continue;
            }
            GlyphSample sample;
            sample.classNumber = label.classNumber;
            if (!GlyphFeatures(ar::Width(r), ar::Height(r), r->bitmap, sample.features.data())) continue;
            ++labelled_;
            (label.set == kLetterSet ? letters_ : ligatures_)
                .offer(UnitOfHash(Hash({line.key, index})), sample);
        }
        alphaline::FreeComponentPool(&pool);
    }

    void mergeInto(ArabicWorker& total) {
        total.letters_.merge(letters_);
        total.ligatures_.merge(ligatures_);
        total.wholeLetters_.merge(wholeLetters_);
        total.wholeLigatures_.merge(wholeLigatures_);
        total.lines_ += lines_;
        total.refused_ += refused_;
        total.bodies_ += bodies_;
        total.labelled_ += labelled_;
        total.elsewhere_ += elsewhere_;
    }

    void takeSets(ScriptSamples* samples, int faces) {
        samples->sets.assign(2, {});
        samples->sets[kLetterSet] = letters_.take();
        samples->sets[kLigatureSet] = ligatures_.take();
        // Classes the cutting rarely yields whole (the signs, most ligatures, letters the fonts draw in a
        // form the passes do not part) learn from their glyph boxes besides.
        const std::uint64_t wholes = TopUpClasses(wholeLetters_.take(), kLetterClasses, kWholeGlyphsAClass,
                                                  &samples->sets[kLetterSet]) +
                                     TopUpClasses(wholeLigatures_.take(), kLigatureClasses,
                                                  kWholeGlyphsAClass, &samples->sets[kLigatureSet]);
        char line[256];
        std::snprintf(line, sizeof line,
                      "%d faces, %llu lines (%llu refused), %llu letters cut, %llu labelled (%llu matched "
                      "against other classes left out), kept %zu and %zu, %llu whole glyphs added",
                      faces, static_cast<unsigned long long>(lines_),
                      static_cast<unsigned long long>(refused_), static_cast<unsigned long long>(bodies_),
                      static_cast<unsigned long long>(labelled_), static_cast<unsigned long long>(elsewhere_),
                      samples->sets[kLetterSet].size() - 0, samples->sets[kLigatureSet].size(),
                      static_cast<unsigned long long>(wholes));
        samples->summary = line;
    }

  private:
    struct Run {
        std::size_t first, count;
        ArabicLabel label;
    };

    void takeWholeGlyphs(const TrainingLine& line) {
        for (std::size_t b = 0; b < line.boxes.size(); ++b) {
            const ArabicLabel& label = clusters_[static_cast<std::size_t>(line.boxes[b].tag)].label;
            if (label.set < 0) continue;
            offerWhole(line, line.boxes[b], label, Hash({line.key, 0x77686f6c65ull, b}));
        }
        for (const Run& run : runs_) {
            LabelledBox u = line.boxes[run.first];
            for (std::size_t k = run.first + 1; k < run.first + run.count; ++k) {
                const LabelledBox& b = line.boxes[k];
                u.left = std::min(u.left, b.left), u.right = std::max(u.right, b.right);
                u.top = std::min(u.top, b.top), u.bottom = std::max(u.bottom, b.bottom);
            }
            offerWhole(line, u, run.label, Hash({line.key, 0x72756eull, run.first, run.count}));
        }
    }

    void offerWhole(const TrainingLine& line, const LabelledBox& box, const ArabicLabel& label,
                    std::uint64_t h) {
        GlyphSample sample;
        if (!WholeGlyph(line.ink, line.width, line.height, box, &sample)) return;
        sample.classNumber = label.classNumber;
        (label.set == kLetterSet ? wholeLetters_ : wholeLigatures_).offer(UnitOfHash(h), sample);
    }

    // The label of a cut letter: the clusters it covers must be whole, of one word and next to each other,
    // its own columns must end within `slack` of theirs, no other cluster may reach into it further, and
    // its marks must lie over its clusters.
    bool labelOf(const alphaline::ComponentRecord* r, const TrainingLine& line, int slack,
                 ArabicLabel* label) {
        const ar::ArabicFields& a = ar::Ar(r);
        const int left = a.letterBox[0], right = a.letterBox[2];
        const int top = line.height - 1 - r->yMax, bottom = line.height - 1 - r->yMin;
        std::vector<std::size_t> covered;
        int coveredLeft = 1 << 30, coveredRight = -1;
        for (std::size_t b = 0; b < line.boxes.size(); ++b) {
            const LabelledBox& box = line.boxes[b];
            if (box.bottom < top || box.top > bottom) continue;
            const int overlap = std::min(right, box.right) - std::max(left, box.left) + 1;
            if (overlap <= 0) continue;
            if (2 * overlap >= box.right - box.left + 1) {
                covered.push_back(b);
                coveredLeft = std::min(coveredLeft, box.left);
                coveredRight = std::max(coveredRight, box.right);
            } else if (overlap > slack) {
                return false;
            }
        }
        if (covered.empty() || std::abs(coveredLeft - left) > slack || std::abs(coveredRight - right) > slack)
            return false;
        std::vector<std::size_t> order;
        for (std::size_t b : covered)
            order.push_back(static_cast<std::size_t>(line.boxes[b].tag));
        std::sort(order.begin(), order.end());
        for (std::size_t k = 1; k < order.size(); ++k)
            if (order[k] != order[k - 1] + 1 || clusters_[order[k]].word != clusters_[order[0]].word)
                return false;
        for (const alphaline::ComponentRecord* m = a.nextMark; m; m = ar::Ar(m).nextMark) {
            const int centre = (m->xMin + m->xMax) / 2;
            if (centre < coveredLeft - slack || centre > coveredRight + slack) return false;
        }
        std::u32string text;
        for (std::size_t c : order)
            text += clusters_[c].text;
        *label =
            LabelOfArabicText(text, clusters_[order.front()].join.before, clusters_[order.back()].join.after);
        return label->set >= 0;
    }

    // Whether the build would match this letter against its class at all: the candidate subset of its
    // form, marks and size, or the ligature list of its form and marks.
    static bool matchedAgainst(const alphaline::ComponentRecord* r, const ArabicLabel& label,
                               int typicalWidth, int typicalHeight) {
        std::uint16_t list[116];
        const int n = label.set == kLetterSet
                          ? ar::SelectCandidateClasses(ar::CandidateSubsetOf(r, typicalWidth, typicalHeight),
                                                       list, 0xFF)
                          : ar::LigatureListClasses(ar::Ar(r).joinForm, ar::Ar(r).markCount != 0, list);
        return std::find(list, list + n, label.classNumber) != list + n;
    }

    double leanMost_;
    Reservoir letters_, ligatures_, wholeLetters_, wholeLigatures_;
    std::vector<Cluster> clusters_;
    std::vector<Run> runs_;
    std::uint64_t lines_ = 0, refused_ = 0, bodies_ = 0, labelled_ = 0, elsewhere_ = 0;
};

// The glyphs of the Arabic-Indic digit one, the class the display faces do not teach: most of those faces
// draw it as the very bar of their alef, and taught so it came first for the alef of square Kufi print.
bool IsDigitOne(const GlyphSample& g) {
    return g.classNumber == ar::ArabicCodeToClass(0x0661);
}

// Look-alike groups of the letter classes: the build's confusion groups.
std::vector<std::uint16_t> LetterGroups() {
    ar::ArabicClassTables tables;
    ar::InitClassTables(&tables);
    std::vector<std::uint16_t> group(kLetterClasses);
    for (int c = 0; c < kLetterClasses; ++c) {
        group[c] = static_cast<std::uint16_t>(c);
        for (int k = 0; k < tables.alternateCounts[c]; ++k)
            group[c] = std::min(group[c], tables.alternates[c][k]);
    }
    return group;
}

}  // namespace

std::vector<Joining> JoiningOfWord(const std::u32string& word) {
    std::vector<int> type(word.size());
    for (std::size_t i = 0; i < word.size(); ++i)
        type[i] = u_getIntPropertyValue(static_cast<UChar32>(word[i]), UCHAR_JOINING_TYPE);
    auto joinsLeftward = [](int t) {
        return t == U_JT_DUAL_JOINING || t == U_JT_LEFT_JOINING || t == U_JT_JOIN_CAUSING;
    };
    auto joinsRightward = [](int t) {
        return t == U_JT_DUAL_JOINING || t == U_JT_RIGHT_JOINING || t == U_JT_JOIN_CAUSING;
    };
    std::vector<Joining> out(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (type[i] == U_JT_TRANSPARENT) continue;
        std::size_t p = i;
        while (p > 0 && type[p - 1] == U_JT_TRANSPARENT)
            --p;
        std::size_t n = i + 1;
        while (n < word.size() && type[n] == U_JT_TRANSPARENT)
            ++n;
        out[i].before = joinsRightward(type[i]) && p > 0 && joinsLeftward(type[p - 1]);
        out[i].after = joinsLeftward(type[i]) && n < word.size() && joinsRightward(type[n]);
    }
    return out;
}

ArabicLabel LabelOfArabicText(const std::u32string& text, bool joinsBefore, bool joinsAfter) {
    std::u32string letters;
    for (char32_t c : text)
        if (!(c >= 0x064B && c <= 0x0652)) letters += c;
    ArabicLabel label;
    const std::uint8_t form = FormOf(joinsBefore, joinsAfter);
    if (letters.size() == 1) {
        const char32_t c = letters[0];
        if (IsLetter(c))
            return ArabicLabel{kLetterSet, ar::LetterFormClass(static_cast<std::uint16_t>(c), form)};
        for (int k = 0; k < kLigatureClasses; ++k)
            if (ar::LigatureClassCode(k) == c)
                return ArabicLabel{kLigatureSet, static_cast<std::uint16_t>(k)};
        if (c > 0xFFFF) return label;
        const std::uint16_t k = ar::ArabicCodeToClass(static_cast<std::uint16_t>(c));
        const bool known = c < 256 ? k != ar::kNoClass : k != 0;
        if (known && c > 0x20) return ArabicLabel{kLetterSet, k};
        return label;
    }
    static constexpr char32_t kAlefs[4] = {0x0622, 0x0623, 0x0625, 0x0627};
    if (letters.size() == 2 && letters[0] == 0x0644)
        for (int i = 0; i < 4; ++i)
            if (letters[1] == kAlefs[i])
                return ArabicLabel{kLetterSet, static_cast<std::uint16_t>(ar::kFirstLigatureClass + 2 * i +
                                                                          (joinsBefore ? 1 : 0))};
    if (letters.size() < 2 || letters.size() > 3) return label;
    for (int k = 0; k < kLigatureClasses; ++k) {
        const std::uint16_t* of = ar::LigatureLetters(ar::LigatureClassCode(k));
        std::size_t n = 0;
        while (n < 3 && of[n])
            ++n;
        if (n != letters.size() || LigatureForm(k) != form) continue;
        if (std::equal(letters.begin(), letters.end(), of))
            return ArabicLabel{kLigatureSet, static_cast<std::uint16_t>(k)};
    }
    return label;
}

std::vector<ScriptSet> ArabicSets() {
    ScriptSet letters{
        {"arabic.letters", "kTrainedArabicLetters", kLetterClasses, 705, 7}, LetterGroups(), {}};
    letters.rivals.assign(kLetterClasses, 0);
    for (std::size_t b = 0; b < std::size(kSubsetBits); ++b) {
        std::uint16_t list[116];
        const int n = ar::SelectCandidateClasses(kSubsetBits[b], list, 0xFF);
        for (int i = 0; i < n; ++i)
            letters.rivals[list[i]] |= 1u << b;
    }
    ScriptSet ligatures{{"arabic.ligatures", "kTrainedArabicLigatures", kLigatureClasses, 92, 5}, {}, {}};
    for (int c = 0; c < kLigatureClasses; ++c)
        ligatures.groups.push_back(static_cast<std::uint16_t>(c));
    ligatures.rivals.assign(kLigatureClasses, 0);
    int bit = 0;
    for (std::uint8_t form : {ar::kIsolated, ar::kInitial, ar::kFinal})
        for (bool marks : {false, true}) {
            std::uint16_t list[ar::kLongestLigatureList];
            const int n = ar::LigatureListClasses(form, marks, list);
            for (int i = 0; i < n; ++i)
                ligatures.rivals[list[i]] |= 1u << bit;
            ++bit;
        }
    return {letters, ligatures};
}

void LeaveOutDisplayDigitOne(std::vector<GlyphSample>* displayLetters) {
    displayLetters->erase(std::remove_if(displayLetters->begin(), displayLetters->end(), IsDigitOne),
                          displayLetters->end());
}

double ArabicLeanOf(const std::string& configName) {
    return configName == "full" ? kFullRunLeanMost : 0;
}

LeaningLine LeanLine(const std::vector<std::uint8_t>& ink, int width, int height,
                     const std::vector<LabelledBox>& boxes, double lean) {
    const int middle = height / 2;
    auto shift = [&](int row) { return static_cast<int>(std::lround(lean * (middle - row))); };
    const int pad = static_cast<int>(std::ceil(std::abs(lean) * height / 2.0)) + 1;
    LeaningLine out;
    out.width = width + 2 * pad;
    out.ink.assign(static_cast<std::size_t>(out.width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (ink[static_cast<std::size_t>(y) * width + x])
                out.ink[static_cast<std::size_t>(y) * out.width + x + pad + shift(y)] = 1;
    out.boxes = boxes;
    for (LabelledBox& b : out.boxes) {
        const int top = shift(b.top), bottom = shift(b.bottom);
        b.left += pad + std::min(top, bottom);
        b.right += pad + std::max(top, bottom);
    }
    return out;
}

std::vector<std::string> ArabicDisplayFaces(const std::string& configName) {
    if (configName != "full") return {};
    return {"KacstTitle", "KacstPoster", "KacstScreen",     "Lemonada", "AlBattar",  "Hani",
            "Salem",      "Jet",         "Graph",           "Electron", "AlYarmook", "Arab",
            "Cortoba",    "Khalid",      "Metal",           "Nada",     "Ostorah",   "Petra",
            "Rehan",      "Sharjah",     "KacstDecorative", "KacstPen"};
}

bool ArabicConfigNamed(const std::string& name, AlphaConfig* config) {
    AlphaConfig c;
    c.name = name;
    c.strictSet = false;
    if (name == "full") {
        // Noto Sans Arabic, Noto Kufi Arabic and Lateef are held out. Kufi and sans faces drawn among these
        // text faces take prototypes from the Naskh forms; they are drawn apart (ArabicDisplayFaces).
        c.families = {"Amiri",      "Scheherazade", "Noto Naskh Arabic", "KacstBook",
                      "KacstNaskh", "KacstOffice",  "KacstLetter"};
        c.capHeights = {12, 14, 17, 20, 24, 29, 35, 42, 50};
        c.linesPerPage = 60;
        c.samplesPerClass = 800;
    } else if (name == "reduced") {
        c.families = {"Amiri", "Noto Naskh Arabic"};
        c.capHeights = {14, 20, 28, 38};
        c.linesPerPage = 40;
        c.samplesPerClass = 250;
    } else {
        return false;
    }
    *config = c;
    return true;
}

bool CollectArabicSamples(const AlphaConfig& config, int threads, ScriptSamples* samples,
                          std::string* error) {
    std::vector<std::u32string> words;
    if (!ArabicWords(60000, &words, error)) return false;
    const Repertoire repertoire = ArabicRepertoire();
    LineSource source;
    source.characters = repertoire.all;
    source.letters = repertoire.letters;
    source.layout = ocrrender::Layout::Rtl;
    source.faceText = [&](const std::vector<bool>& covered) -> LineSource::PageText {
        FaceCharacters f;
        auto take = [&](std::size_t from, std::size_t to, std::vector<char32_t>* into) {
            for (std::size_t k = from; k < to; ++k)
                if (covered[k]) into->push_back(repertoire.all[k]);
        };
        take(0, repertoire.letters, &f.letters);
        take(repertoire.letters, repertoire.digits, &f.digits);
        take(repertoire.digits, repertoire.punctuation, &f.punctuation);
        take(repertoire.punctuation, repertoire.signs, &f.signs);
        take(repertoire.signs, repertoire.latin, &f.latin);
        for (std::size_t k = repertoire.latin; k < repertoire.ligatures; ++k)
            if (covered[k]) f.ligatureCodes.push_back(static_cast<int>(k - repertoire.latin));
        std::vector<char32_t> sorted = f.letters;
        std::sort(sorted.begin(), sorted.end());
        for (const std::u32string& w : words)
            if (std::all_of(w.begin(), w.end(),
                            [&](char32_t c) { return std::binary_search(sorted.begin(), sorted.end(), c); }))
                f.words.push_back(w);
        return [f](std::uint64_t seed, int lines) { return ArabicPageText(seed, lines, f); };
    };
    ArabicWorker total(config);
    int faces = 0;
    if (!DrawTrainingLines(
            config, source, threads, [&] { return std::make_unique<ArabicWorker>(config); },
            [&](LineWorker& w) { static_cast<ArabicWorker&>(w).mergeInto(total); }, &faces, error))
        return false;
    total.takeSets(samples, faces);
    // The Kufi and sans display faces of the full configuration: drawn apart, every fourth size with the
    // scan variants, each class keeping its own few of their glyphs beside the text faces' (which they
    // never push out of the reservoir).
    const std::vector<std::string> display = ArabicDisplayFaces(config.name);
    if (display.empty()) return true;
    AlphaConfig second = config;
    second.families = display;
    second.sizeStride = kDisplaySizeStride;
    second.scanDamage = true;
    second.samplesPerClass = kDisplayGlyphsAClass;
    ArabicWorker displayTotal(second);
    int displayFaces = 0;
    if (!DrawTrainingLines(
            second, source, threads, [&] { return std::make_unique<ArabicWorker>(second); },
            [&](LineWorker& w) { static_cast<ArabicWorker&>(w).mergeInto(displayTotal); }, &displayFaces,
            error))
        return false;
    ScriptSamples drawn;
    displayTotal.takeSets(&drawn, displayFaces);
    LeaveOutDisplayDigitOne(&drawn.sets[kLetterSet]);
    for (std::size_t k = 0; k < samples->sets.size(); ++k)
        samples->sets[k].insert(samples->sets[k].end(), drawn.sets[k].begin(), drawn.sets[k].end());
    samples->summary += "; display faces: " + drawn.summary;
    return true;
}

}  // namespace ocrtrain

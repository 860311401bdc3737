// HMM training on a few synthetic forms: the tables hold together the way the kernel's matcher reads
// them, the right model scores inside the cost range on new writers, forms the trajectory cannot join get
// the always-500 model, joined forms move none of the shared tables, and the result does not depend on the
// thread count nor on the order the forms come in.
#include "hwrdata/hmm_trainer.h"

#include <gtest/gtest.h>
#include <hwrfeature/trajectory.h>
#include <hwrkernel/writing_codes.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace hwrdata {
namespace {

// A stroke of `n` points from (x0, y0) to (x1, y1) in the source box.
Stroke line(double x0, double y0, double x1, double y1, int n = 12) {
    Stroke s;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / (n - 1);
        s.push_back({x0 + t * (x1 - x0), y0 + t * (y1 - y0)});
    }
    return s;
}

Stroke arc(double cx, double cy, double r, double from, double to, int n = 24) {
    Stroke s;
    for (int i = 0; i < n; ++i) {
        const double a = from + (to - from) * i / (n - 1);
        s.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return s;
}

SourceChar form(char32_t code, Strokes strokes, Script script = Script::Hanzi) {
    SourceChar c;
    c.code = code;
    c.script = script;
    c.strokes = std::move(strokes);
    return c;
}

std::vector<SourceChar> forms() {
    const double B = kSourceBox;
    std::vector<SourceChar> out;
    out.push_back(form(U'\u4E00', {line(0.1 * B, 0.5 * B, 0.9 * B, 0.5 * B)}));
    out.push_back(form(U'\u4E28', {line(0.5 * B, 0.1 * B, 0.5 * B, 0.9 * B)}));
    out.push_back(form(U'\u5341',
                       {line(0.1 * B, 0.5 * B, 0.9 * B, 0.5 * B), line(0.5 * B, 0.1 * B, 0.5 * B, 0.9 * B)}));
    out.push_back(form(U'\u4E8C',
                       {line(0.2 * B, 0.3 * B, 0.8 * B, 0.3 * B), line(0.1 * B, 0.7 * B, 0.9 * B, 0.7 * B)}));
    out.push_back(form(U'\u53E3',
                       {line(0.2 * B, 0.2 * B, 0.2 * B, 0.8 * B), line(0.2 * B, 0.2 * B, 0.8 * B, 0.2 * B),
                        line(0.8 * B, 0.2 * B, 0.8 * B, 0.8 * B), line(0.2 * B, 0.8 * B, 0.8 * B, 0.8 * B)}));
    out.push_back(form(U'\u3007', {arc(0.5 * B, 0.5 * B, 0.4 * B, -M_PI / 2, 1.5 * M_PI, 40)}));
    out.push_back(form(U'\u4E59', {arc(0.5 * B, 0.4 * B, 0.3 * B, M_PI, 2.5 * M_PI, 30)}));
    return out;
}

// 40 short strokes: more than the trajectory joins.
SourceChar crowded() {
    Strokes s;
    for (int i = 0; i < 40; ++i) {
        const double x = (0.1 + 0.8 * (i % 8) / 7.0) * kSourceBox,
                     y = (0.1 + 0.8 * (i / 8) / 4.0) * kSourceBox;
        s.push_back(line(x, y, x + 0.05 * kSourceBox, y + 0.03 * kSourceBox, 4));
    }
    return form(U'\u9F98', std::move(s));
}

struct Built {
    HmmTables tables;
    HmmReport report;
};

Built train(const std::vector<SourceChar>& chars, int threads) {
    // Two templates a form, as the packer numbers them: seq 2f and 2f + 1 draw form f.
    std::vector<int> formOfSeq;
    for (size_t f = 0; f < chars.size(); ++f)
        formOfSeq.insert(formOfSeq.end(), {static_cast<int>(f), static_cast<int>(f)});
    HmmOptions o;
    o.writers = 6;
    o.heldOut = 3;
    o.threads = threads;
    Built b;
    b.tables = trainHmmTables(chars, formOfSeq, static_cast<uint32_t>(formOfSeq.size()), o, &b.report);
    return b;
}

// The model of seq s as the matcher reads it: {S, component ids}.
struct ReadModel {
    int states = 0;
    std::vector<uint32_t> components;
};

ReadModel modelOf(const HmmTables& t, size_t s) {
    ReadModel m;
    const int64_t w = 2 * static_cast<int64_t>(s) + t.seqOffset.at(s);
    EXPECT_GE(w, 0);
    const uint16_t head = t.modelIndex.at(static_cast<size_t>(w));
    m.states = head & 0xFF;
    const int count = (head >> 8) & 0x7F;
    for (int j = 0; j < count; ++j) {
        const uint16_t word = t.modelIndex.at(static_cast<size_t>(w) + 1 + static_cast<size_t>(j / 2));
        m.components.push_back(j % 2 == 0 ? (word & 0x3FFu) : t.connectorBase + ((word >> 10) & 0x1Fu));
    }
    return m;
}

int statesOf(const HmmTables& t, uint32_t c) {
    const size_t at = 34 * static_cast<size_t>(t.componentOffset.at(c)) + c;
    return t.models.at(at);
}

TEST(HmmTrainer, TablesHoldTogetherAsTheMatcherReadsThem) {
    std::vector<SourceChar> chars = forms();
    chars.push_back(crowded());
    const Built b = train(chars, 2);
    const HmmTables& t = b.tables;
    ASSERT_EQ(t.directionCodebook.size(), 64u);
    ASSERT_GT(t.connectorBase, 0u);
    ASSERT_LE(t.connectorBase, static_cast<uint32_t>(kMaxStrokeComponents));
    ASSERT_EQ(t.componentOffset.size(), t.connectorBase + kConnectors);
    // Components back to back in id order: {A, 32 A emissions, A stays, A advances}.
    size_t bytes = 0;
    for (uint32_t c = 0; c < t.componentOffset.size(); ++c) {
        EXPECT_EQ(34 * static_cast<size_t>(t.componentOffset[c]) + c, bytes) << c;
        const int a = statesOf(t, c);
        EXPECT_GE(a, 1) << c;
        bytes += 1 + 34 * static_cast<size_t>(a);
    }
    EXPECT_EQ(bytes, t.models.size());
    ASSERT_EQ(t.seqOffset.size(), 2 * chars.size());
    for (size_t s = 0; s < t.seqOffset.size(); ++s) {
        const ReadModel m = modelOf(t, s);
        const size_t f = s / 2;
        if (chars[f].strokes.size() > static_cast<size_t>(kMaxModelStrokes)) {
            EXPECT_EQ(m.states, 255) << s;
            EXPECT_TRUE(m.components.empty()) << s;
            continue;
        }
        // Stroke and connector components alternate, one stroke component a stroke, and S counts the states.
        ASSERT_EQ(m.components.size(), 2 * chars[f].strokes.size() - 1) << s;
        int states = 0;
        for (size_t j = 0; j < m.components.size(); ++j) {
            EXPECT_EQ(j % 2 == 0, m.components[j] < t.connectorBase) << s << " " << j;
            states += statesOf(t, m.components[j]);
        }
        EXPECT_EQ(m.states, states) << s;
        EXPECT_LE(m.states, 255);
    }
    EXPECT_EQ(b.report.formsWithoutModel, 1);
    // Pre-classification: 8 codebooks of 32 x 8 and 16 of 32 x 16; a block of L + 8,192 bytes a feature
    // whose cluster bytes give both templates of a form the same cluster.
    EXPECT_EQ(t.trajCodebooks.size(), 8u * 32 * 8);
    EXPECT_EQ(t.imageCodebooks.size(), 16u * 32 * 16);
    const size_t L = t.seqLimit;
    ASSERT_EQ(t.trajClusters.size(), 8 * (L + 8192));
    ASSERT_EQ(t.imageClusters.size(), 16 * (L + 8192));
    for (size_t f = 0; f < 24; ++f) {
        const auto& blocks = f < 8 ? t.trajClusters : t.imageClusters;
        const size_t base = (f < 8 ? f : f - 8) * (L + 8192);
        for (size_t s = 0; s + 1 < L; s += 2)
            EXPECT_EQ(blocks[base + s], blocks[base + s + 1]) << f << " " << s;
    }
}

TEST(HmmTrainer, RightModelScoresInsideTheCostRangeOnNewWriters) {
    const Built b = train(forms(), 2);
    const auto& h = b.report.histogram;
    const int total = std::accumulate(h.begin(), h.end(), 0);
    EXPECT_EQ(total, 3 * static_cast<int>(forms().size()));
    // No right model at either clamp: the cost spreads over the matcher's range.
    EXPECT_EQ(h.front(), 0);
    EXPECT_EQ(h.back(), 0);
    EXPECT_GT(b.report.meanSymbols, b.report.meanStates);
    EXPECT_EQ(b.report.models, static_cast<int>(forms().size()));
}

// A 2 and the one-stroke kana and kanji that are written with the same course: an arc over, a diagonal down
// to the left and a line along the foot.
Stroke twoCourse() {
    const double B = kSourceBox;
    Stroke s = arc(0.5 * B, 0.3 * B, 0.22 * B, M_PI, 2.2 * M_PI, 16);
    const Stroke down = line(s.back().x, s.back().y, 0.25 * B, 0.85 * B, 8);
    const Stroke foot = line(0.25 * B, 0.85 * B, 0.8 * B, 0.85 * B, 8);
    s.insert(s.end(), down.begin() + 1, down.end());
    s.insert(s.end(), foot.begin() + 1, foot.end());
    return s;
}

TEST(HmmTrainer, DigitsAndLettersHaveStrokeComponentsOfTheirOwn) {
    // Clustered all together, strokes of one course share a component whatever their kind: a 2 and a z, or a
    // kana and a kanji, then cost the same for any writing, and only the off-line cost tells them apart.
    std::vector<SourceChar> chars = forms();
    const size_t two = chars.size();
    chars.push_back(form(U'2', {twoCourse()}, Script::Digit));
    chars.push_back(form(U'z', {twoCourse()}, Script::LatinLower));
    chars.push_back(form(U'\u3053', {twoCourse()}, Script::Hiragana));
    chars.push_back(form(U'\u4E5A', {twoCourse()}));
    const HmmTables t = train(chars, 2).tables;
    std::vector<uint32_t> own;  // the 2's, the z's, the kana's and the kanji's stroke component
    for (size_t f = two; f < chars.size(); ++f) {
        const ReadModel m = modelOf(t, 2 * f);
        ASSERT_EQ(m.components.size(), 1u) << f;
        own.push_back(m.components[0]);
    }
    for (size_t i = 0; i < own.size(); ++i)
        for (size_t j = i + 1; j < own.size(); ++j)
            EXPECT_NE(own[i], own[j]) << i << " " << j;
    // Nor does another kanji's stroke take the 2's, the z's or the kana's component.
    for (size_t f = 0; f < two; ++f)
        for (uint32_t c : modelOf(t, 2 * f).components)
            EXPECT_EQ(std::count(own.begin(), own.begin() + 3, c), 0) << f;
}

TEST(HmmTrainer, JoinedFormsLeaveTheSharedTablesAlone) {
    // Fitted on every form, one added form moves every codebook and component; the joined forms (read only
    // inside words) take the nearest of what the other forms fitted, so each can be judged on its own.
    const double B = kSourceBox;
    std::vector<SourceChar> chars = forms();
    chars.push_back(form(U'z', {twoCourse()}, Script::LatinLower));
    chars.push_back(
        form(U'o', {arc(0.5 * B, 0.6 * B, 0.25 * B, -M_PI / 2, 1.5 * M_PI, 30)}, Script::LatinLower));
    // A joined e: the join up from the base line into the loop.
    Stroke e = line(0.05 * B, 0.9 * B, 0.6 * B, 0.45 * B, 8);
    const Stroke loop = arc(0.5 * B, 0.6 * B, 0.2 * B, -M_PI / 4, 1.8 * M_PI, 20);
    e.insert(e.end(), loop.begin(), loop.end());
    SourceChar joined = form(U'e', {e}, Script::LatinLower);
    joined.writingCode = hwr::layout::kJoinedFormWritingCode;
    std::vector<SourceChar> with = chars;
    with.insert(with.begin() + 1, joined);
    const HmmTables a = train(chars, 2).tables, b = train(with, 2).tables;
    EXPECT_EQ(a.directionCodebook, b.directionCodebook);
    EXPECT_EQ(a.connectorBase, b.connectorBase);
    EXPECT_EQ(a.componentOffset, b.componentOffset);
    EXPECT_EQ(a.models, b.models);
    EXPECT_EQ(a.trajCodebooks, b.trajCodebooks);
    EXPECT_EQ(a.imageCodebooks, b.imageCodebooks);
    // Every other form keeps its model and its clusters (its seqs two further on after the joined form's).
    auto seqIn = [](size_t f) { return f == 0 ? 0 : 2 * f + 2; };
    for (size_t f = 0; f < chars.size(); ++f) {
        EXPECT_EQ(modelOf(a, 2 * f).components, modelOf(b, seqIn(f)).components) << f;
        EXPECT_EQ(modelOf(a, 2 * f).states, modelOf(b, seqIn(f)).states) << f;
    }
    const size_t La = a.seqLimit, Lb = b.seqLimit;
    for (size_t feature = 0; feature < 24; ++feature) {
        const auto& ca = feature < 8 ? a.trajClusters : a.imageClusters;
        const auto& cb = feature < 8 ? b.trajClusters : b.imageClusters;
        const size_t k = feature < 8 ? feature : feature - 8;
        const size_t baseA = k * (La + 8192), baseB = k * (Lb + 8192);
        for (size_t f = 0; f < chars.size(); ++f)
            EXPECT_EQ(ca[baseA + 2 * f], cb[baseB + seqIn(f)]) << feature << " " << f;
        EXPECT_TRUE(std::equal(ca.begin() + static_cast<long>(baseA + La),
                               ca.begin() + static_cast<long>(baseA + La + 8192),
                               cb.begin() + static_cast<long>(baseB + Lb)))
            << feature;
    }
    // The joined form has a model of its own, on a stroke component of the letters.
    const ReadModel m = modelOf(b, 2);
    ASSERT_EQ(m.components.size(), 1u);
    const uint32_t z = modelOf(a, 2 * (chars.size() - 2)).components.at(0),
                   o = modelOf(a, 2 * (chars.size() - 1)).components.at(0);
    EXPECT_TRUE(m.components[0] == z || m.components[0] == o) << m.components[0];
}

TEST(HmmTrainer, SameTablesWhateverTheOrderOfTheForms) {
    // Every fit starts from rows picked by their own keys, not by where they lie among the others: started
    // from a shuffle of the rows' places, a form added or left out moved the places of all the forms after it
    // and drew new starts for every codebook, cluster and component, so that one letter form less changed
    // the digits' costs. The forms given the other way round must give the same tables.
    const double B = kSourceBox;
    std::vector<SourceChar> chars = forms();
    chars.push_back(form(U'2', {twoCourse()}, Script::Digit));
    chars.push_back(form(U'z', {twoCourse()}, Script::LatinLower));
    chars.push_back(
        form(U'o', {arc(0.5 * B, 0.6 * B, 0.25 * B, -M_PI / 2, 1.5 * M_PI, 30)}, Script::LatinLower));
    const std::vector<SourceChar> reversed(chars.rbegin(), chars.rend());
    const HmmTables a = train(chars, 2).tables, b = train(reversed, 2).tables;
    EXPECT_EQ(a.directionCodebook, b.directionCodebook);
    EXPECT_EQ(a.trajCodebooks, b.trajCodebooks);
    EXPECT_EQ(a.imageCodebooks, b.imageCodebooks);
    EXPECT_EQ(a.connectorBase, b.connectorBase);
    const size_t n = chars.size(), L = a.seqLimit;
    ASSERT_EQ(b.seqLimit, L);
    for (size_t f = 0; f < n; ++f) {
        const size_t g = n - 1 - f;  // the form's place in `reversed`
        EXPECT_EQ(modelOf(a, 2 * f).components, modelOf(b, 2 * g).components) << f;
        EXPECT_EQ(modelOf(a, 2 * f).states, modelOf(b, 2 * g).states) << f;
    }
    // Each form's pre-classification costs: the row of its cluster, whatever the cluster's number.
    for (size_t feature = 0; feature < 24; ++feature) {
        const auto& ca = feature < 8 ? a.trajClusters : a.imageClusters;
        const auto& cb = feature < 8 ? b.trajClusters : b.imageClusters;
        const size_t base = (feature < 8 ? feature : feature - 8) * (L + 8192);
        for (size_t f = 0; f < n; ++f) {
            const size_t g = n - 1 - f;
            for (size_t q = 0; q < 32; ++q)
                EXPECT_EQ(ca[base + L + 256 * q + ca[base + 2 * f]],
                          cb[base + L + 256 * q + cb[base + 2 * g]])
                    << feature << " " << f << " " << q;
        }
    }
}

TEST(HmmTrainer, SameTablesWhateverTheThreads) {
    const Built one = train(forms(), 1), three = train(forms(), 3);
    EXPECT_EQ(one.tables.directionCodebook, three.tables.directionCodebook);
    EXPECT_EQ(one.tables.models, three.tables.models);
    EXPECT_EQ(one.tables.modelIndex, three.tables.modelIndex);
    EXPECT_EQ(one.tables.seqOffset, three.tables.seqOffset);
    EXPECT_EQ(one.tables.trajCodebooks, three.tables.trajCodebooks);
    EXPECT_EQ(one.tables.imageClusters, three.tables.imageClusters);
}

}  // namespace
}  // namespace hwrdata

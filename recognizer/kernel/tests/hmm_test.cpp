// HMM rescoring over the fixture with HMM tables: end-to-end ranking, the fallback when no trajectory
// can be made, models longer than the symbols, the agreement bonus, reuse of the first component's
// column, and tables too short for their references.
#include <hwrfeature/trajectory.h>

#include <algorithm>

#include "kernel_fixture.h"
#include "single/single.h"

namespace hwrtest {
namespace {

using hwr::fixture::characters;
using hwr::fixture::page_ink;
using hwr::plain::EngineState;
using hwr::plain::MatchCandidate;

const std::vector<uint8_t>& hmm_bytes() {
    static const std::vector<uint8_t> bytes = [] {
        hwr::fixture::DataOptions o;
        o.hmm = true;
        return hwr::fixture::build_data_file(characters(), o);
    }();
    return bytes;
}

EngineState& state(Handle& k) {
    return *static_cast<EngineState*>(k.get()->pPrivate);
}

int seq_of(const EngineState& st, uint16_t code) {
    for (uint32_t i = 0; i < st.seqCode.words(); ++i)
        if (st.seqCode.word(i) == code) return static_cast<int>(i);
    return -1;
}

TEST(Hmm, OwnInkStillRanksFirstAndIsScored) {
    MappedFile file(hmm_bytes());
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    int scored = 0;
    for (const auto& c : characters()) {
        const auto codes = k.recognize(page_ink(c));
        EXPECT_TRUE(first_is(codes, c.code)) << c.code;
        scored += state(k).records[0].hmmDistance != 0x7FFFFFFF;
    }
    // Every character with a trajectory of six points or more went through the HMM stage.
    EXPECT_GE(scored, static_cast<int>(characters().size()) - 3);
}

// The state after recognising `code`'s ink: work points and records as the matcher left them.
void recognise(Handle& k, uint16_t code) {
    for (const auto& c : characters())
        if (c.code == code) k.recognize(page_ink(c));
}

TEST(Hmm, ShortTrajectoryLeavesTheRecords) {
    MappedFile file(hmm_bytes());
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    recognise(k, 'L');
    EngineState& st = state(k);
    // Five points in one stroke, too short to be densified.
    const point_type five[] = {{10, 10}, {20, 10}, {30, 10}, {40, 12}, {50, 15}, {-1, 0}};
    std::copy(std::begin(five), std::end(five), st.f.workPoints);
    MatchCandidate before[3];
    for (int i = 0; i < 3; ++i) {
        st.records[i] = MatchCandidate{static_cast<int16_t>(100 + i), 90, 0, 500, i, 0, 0, 0x7FFFFFFF};
        before[i] = st.records[i];
    }
    EXPECT_EQ(hwr::plain::hmm_match(st, 3), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(st.records[i].total, before[i].total);
        EXPECT_EQ(st.records[i].seq, before[i].seq);
        EXPECT_EQ(st.records[i].hmmDistance, 0x7FFFFFFF);
    }
}

TEST(Hmm, ModelLongerThanTheSymbolsCosts500) {
    std::vector<uint8_t> bytes = hmm_bytes();
    MappedFile probe(bytes);
    Handle p(probe.base());
    ASSERT_EQ(p.setUp(), 0);
    const int seqZ = seq_of(state(p), 'Z');
    ASSERT_GE(seqZ, 0);
    // Z's model asks for 250 states, more than any trajectory's symbols.
    const uint32_t at =
        hwr::layout::kTableArea + slot_of(bytes, hwr::layout::slot::kHmmModelIndex) + 4 * seqZ;
    bytes[at] = 250;
    MappedFile file(bytes);
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    recognise(k, 'Z');
    const EngineState& st = state(k);
    bool seen = false;
    for (int i = 0; i < 10; ++i)
        if (st.records[i].seq == seqZ) {
            seen = true;
            EXPECT_EQ(st.records[i].hmmCost, 500);
            EXPECT_GE(st.records[i].hmmDistance, 0x7FFFFF / 248);
        }
    EXPECT_TRUE(seen);
}

// Symbols of the character in the work points, through the matcher's own path.
int symbols_of(const EngineState& st, uint8_t* symbols) {
    point_type smooth[hwr::kMaxTrajectoryPoints], work[249];
    uint8_t ids[hwr::kMaxTrajectoryPoints];
    const int m = hwr::prepare_trajectory(st.f.workPoints, smooth, ids);
    return m < 0 ? -1 : hwr::get_qvector(st.directionCodebook, smooth, m, work, symbols);
}

TEST(Hmm, AgreementBonus) {
    MappedFile file(hmm_bytes());
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    recognise(k, '4');
    EngineState& st = state(k);
    uint8_t symbols[248];
    const int n = symbols_of(st, symbols);
    ASSERT_GT(n, 0);
    st.preclassBase = 0;
    auto run = [&](std::vector<int> top) {
        std::vector<MatchCandidate> recs;
        for (int s = 0; s < 8; ++s) {
            MatchCandidate r{};
            r.seq = s;
            r.offlineCost = static_cast<int16_t>(200 + 10 * s);
            r.firstComponent = static_cast<uint16_t>(s);
            recs.push_back(r);
        }
        st.offlineTopCount = static_cast<int16_t>(top.size());
        for (size_t i = 0; i < top.size(); ++i)
            st.offlineTop[i].index = static_cast<uint16_t>(top[i]);
        bool ok = true;
        EXPECT_EQ(hwr::plain::character_match(st, n, symbols, recs.data(), 8, &ok), 8);
        EXPECT_TRUE(ok);
        return recs;
    };
    const auto none = run({});
    for (const auto& r : none)
        EXPECT_EQ(r.total, 4 * r.offlineCost * r.hmmCost / (r.offlineCost + r.hmmCost) + 30) << r.seq;
    const auto agree = run({none[0].seq});
    for (size_t i = 0; i < agree.size(); ++i)
        EXPECT_EQ(agree[i].total, none[i].total - 60);
    const auto overlap = run({99, 98, 97, 96, 95, none[2].seq});
    for (size_t i = 0; i < overlap.size(); ++i)
        EXPECT_EQ(overlap[i].total, none[i].total - 30);
    // Beyond the sixth off-line entry nothing counts.
    const auto late = run({99, 98, 97, 96, 95, 94, none[1].seq});
    EXPECT_EQ(late[0].total, none[0].total);
}

// Templates below the HMM limit whose HMM stage cannot run keep their place beside those above it.
TEST(Hmm, UnscoredHmmListStaysBesideTheTemplatesAboveTheLimit) {
    MappedFile file(hmm_bytes());
    for (const uint16_t code : {uint16_t{'4'}, uint16_t{'L'}}) {
        Handle k(file.base());
        ASSERT_EQ(k.setUp(), 0);
        EngineState& st = state(k);
        int last = seq_of(st, code);
        ASSERT_GE(last, 0);
        while (static_cast<uint32_t>(last + 1) < st.seqCode.words() && st.seqCode.word(last + 1) == code)
            ++last;
        // Every template of `code` below the limit, the rest above it, and no HMM stage.
        st.active.hmmSeqLimit = last + 1;
        st.hmmModels.size = 20;
        const auto* ch = &characters()[0];
        for (const auto& c : characters())
            if (c.code == code) ch = &c;
        EXPECT_TRUE(first_is(k.recognize(page_ink(*ch)), code)) << code;
    }
}

TEST(Hmm, SavedFirstColumnGivesTheSameDistance) {
    MappedFile file(hmm_bytes());
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    recognise(k, '3');
    EngineState& st = state(k);
    uint8_t symbols[248];
    const int n = symbols_of(st, symbols);
    ASSERT_GT(n, 0);
    const int seq = seq_of(st, '3');
    int32_t column[249];
    bool ok = true;
    const int32_t full = hwr::plain::character_distance(st, symbols, n, seq, false, column, &ok);
    const int32_t reused = hwr::plain::character_distance(st, symbols, n, seq, true, column, &ok);
    EXPECT_TRUE(ok);
    EXPECT_LT(full, 0x7FFFFF);
    EXPECT_EQ(full, reused);
    // Another character's model aligns worse.
    const int32_t other = hwr::plain::character_distance(st, symbols, n, seq_of(st, '7'), false, column, &ok);
    EXPECT_GT(other, full);
}

// The alignment written out plainly: the model's states one after the other, each with its 32 emissions,
// its stay and its advance cost, and the cheapest left-to-right path through them over the symbols.
int32_t plain_alignment(const EngineState& st, const uint8_t* q, int k, int seq) {
    struct State {
        uint64_t emissions;
        int stay, advance;
    };
    const int64_t w = 2 * static_cast<int64_t>(seq) + st.hmmSeqOffset.i32(4 * static_cast<uint64_t>(seq));
    const uint16_t head = st.hmmModelIndex.word(static_cast<uint64_t>(w));
    const int least = head & 0xFF, count = (head >> 8) & 0x7F;
    std::vector<State> states;
    for (int j = 0; j < count; ++j) {
        const uint16_t word = st.hmmModelIndex.word(static_cast<uint64_t>(w) + 1 + j / 2);
        const uint32_t c = j % 2 == 0 ? (word & 0x3FFu) : st.connectorBase + ((word >> 10) & 0x1Fu);
        const uint64_t at = 34 * static_cast<uint64_t>(st.hmmComponentOffset.word(c)) + c;
        const int n = st.hmmModels.u8(at);
        for (int s = 0; s < n; ++s)
            states.push_back({at + 1 + 32 * static_cast<uint64_t>(s), st.hmmModels.u8(at + 1 + 32 * n + s),
                              st.hmmModels.u8(at + 1 + 33 * n + s)});
    }
    constexpr int32_t kNone = 0x7FFFFF, kFar = 0x3FFFFFFF;
    if (k < least || states.empty()) return kNone;
    auto emit = [&](const State& s, int t) { return 4 * st.hmmModels.u8(s.emissions + q[t]); };
    // cost[t]: the cheapest way to be in the state before reading symbol t.
    std::vector<int32_t> cost(static_cast<size_t>(k), kFar);
    cost[0] = 0;
    for (int t = 1; t < k; ++t)
        cost[t] = std::min(kFar, cost[t - 1] + states[0].stay + emit(states[0], t - 1));
    for (size_t i = 1; i < states.size(); ++i) {
        std::vector<int32_t> next(static_cast<size_t>(k), kFar);
        for (int t = 1; t < k; ++t)
            next[t] = std::min({kFar, next[t - 1] + states[i].stay + emit(states[i], t - 1),
                                cost[t - 1] + states[i - 1].advance + emit(states[i - 1], t - 1)});
        cost = next;
    }
    if (cost[k - 1] >= kFar) return kNone;
    return std::min(kNone, cost[k - 1] + states.back().advance + emit(states.back(), k - 1));
}

TEST(Hmm, TheAlignmentIsTheCheapestLeftToRightPath) {
    MappedFile file(hmm_bytes());
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    int compared = 0, aligned = 0;
    // Every model against the symbols of several characters' ink, each model with and without the saved
    // first column of a model that starts with the same component.
    for (const uint16_t written : {u'3', u'A', u'人', u'日'}) {
        recognise(k, written);
        EngineState& st = state(k);
        uint8_t symbols[248];
        const int n = symbols_of(st, symbols);
        ASSERT_GT(n, 0) << written;
        for (uint32_t seq = 0; seq < st.seqCode.words() && seq < static_cast<uint32_t>(st.active.hmmSeqLimit);
             ++seq) {
            const int32_t want = plain_alignment(st, symbols, n, static_cast<int>(seq));
            int32_t column[249];
            bool ok = true;
            const int32_t got =
                hwr::plain::character_distance(st, symbols, n, static_cast<int>(seq), false, column, &ok);
            ASSERT_TRUE(ok);
            EXPECT_EQ(got, want) << written << " model " << seq;
            EXPECT_EQ(
                hwr::plain::character_distance(st, symbols, n, static_cast<int>(seq), true, column, &ok),
                want)
                << written << " model " << seq << " from its saved first column";
            ++compared;
            aligned += want < 0x7FFFFF;
        }
    }
    EXPECT_GT(compared, 20);
    EXPECT_GT(aligned, compared / 2);
}

TEST(Hmm, ShortTablesFallBackToTheMatcher) {
    struct Cut {
        const char* name;
        void (*cut)(EngineState&);
    };
    const Cut cuts[] = {
        {"models", [](EngineState& st) { st.hmmModels.size = 20; }},
        {"component offsets", [](EngineState& st) { st.hmmComponentOffset.size = 2; }},
        {"model index", [](EngineState& st) { st.hmmModelIndex.size = 6; }},
        {"seq offsets", [](EngineState& st) { st.hmmSeqOffset.size = 3; }},
        {"direction codebook", [](EngineState& st) { st.directionCodebook.size = 100; }},
        {"trajectory codebooks", [](EngineState& st) { st.trajCodebooks.size = 1000; }},
        {"image clusters", [](EngineState& st) { st.imageClusters.size = 9000; }},
    };
    MappedFile file(hmm_bytes());
    for (const Cut& c : cuts) {
        Handle k(file.base());
        ASSERT_EQ(k.setUp(), 0);
        recognise(k, '2');
        EngineState& st = state(k);
        c.cut(st);
        MatchCandidate before[4];
        for (int i = 0; i < 4; ++i) {
            st.records[i] = MatchCandidate{static_cast<int16_t>(50 + i), 40, 0, 500, 3 * i, 0, 0, 0x7FFFFFFF};
            before[i] = st.records[i];
        }
        EXPECT_EQ(hwr::plain::hmm_match(st, 4), 0) << c.name;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(st.records[i].seq, before[i].seq) << c.name;
        // Recognition goes on with the matcher's own totals.
        const auto& ch = characters()[5];
        EXPECT_FALSE(k.recognize(page_ink(ch)).empty()) << c.name;
    }
}

TEST(Hmm, ReasonableInkIsTheSmoothedTrajectory) {
    MappedFile file(hmm_bytes());
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    EngineState& st = state(k);
    // The '=' of the fixture: two strokes, as a character list.
    std::vector<point_type> in;
    for (int s = 0; s < 2; ++s) {
        for (int x = 200; x <= 800; x += 40)
            in.push_back({static_cast<int16_t>(x), static_cast<int16_t>(400 + 250 * s)});
        in.push_back({-1, -1});
    }
    in.back() = {-1, 0};
    std::vector<point_type> out(2000);
    const int n = hwr::plain::GenerateReasonableInk(st, in.data(), static_cast<int>(in.size()), out.data());
    ASSERT_GT(n, 10);
    EXPECT_EQ(out[n - 1].x, -1);
    EXPECT_EQ(out[n - 1].y, 0);
    int minX = 32767, minY = 32767, strokes = 1;
    for (int i = 0; i < n - 1; ++i) {
        if (out[i].x < 0) {
            ++strokes;
            continue;
        }
        minX = std::min<int>(minX, out[i].x);
        minY = std::min<int>(minY, out[i].y);
    }
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(strokes, 2);
    // Too short to join: the input comes back.
    const point_type tiny[] = {{1, 1}, {2, 2}, {3, 3}, {-1, 0}};
    point_type back[4];
    EXPECT_EQ(hwr::plain::GenerateReasonableInk(st, tiny, 4, back), 4);
    EXPECT_EQ(back[2].x, 3);
}

}  // namespace
}  // namespace hwrtest

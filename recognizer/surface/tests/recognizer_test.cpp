// QZRecognizer's requests over the fake kernel: one delegate message per request on the main queue, the
// kernel calls each request makes, and the on-line-time state between passes.
#include "recognizer_fixture.h"

namespace {

using namespace recognizer;

using Pairs = std::vector<std::pair<int, int>>;
Pairs inkPairs(const std::vector<point_type>& points) {
    Pairs out;
    for (const point_type& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}

// The last call of that name, or an empty call named "" when there was none.
FakeCall lastCall(const FakeKernel& fake, const std::string& name) {
    const auto calls = fake.calls();
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->name == name) return *it;
    return FakeCall{};
}

class RecognizerTest : public RecognizerFixture {
  protected:
    RecognizerTest() {
        recognizer = make(RecogConfig{});
        EXPECT_TRUE(recognizer);
        fake.clearCalls();
    }
    void addStrokes(int n) {
        for (int i = 0; i < n; ++i)
            recognizer->addStrokes({{10.0 * i, 5}, {10.0 * i + 1, 6}});
    }
    // A type-5 page result of one line with one character holding `code`, read from `strokes` strokes.
    static std::vector<std::int16_t> onlineResult(std::int16_t code, std::int16_t strokes) {
        std::vector<std::int16_t> r{1, 0x1000, 0, 0, 50, 50, 1, 0, 0, 50, 50, 2, code, 1, 0x4E01, 2, strokes};
        for (std::int16_t i = 0; i < strokes; ++i)
            r.push_back(i);
        r.push_back(0);
        return r;
    }
};

TEST_F(RecognizerTest, PageRecognitionWithoutStrokesAnswersOnce) {
    fake.finalProcessOut = {0, 0};
    EXPECT_TRUE(recognizer->recognizeProcess());
    waitForMessages(1);
    barrier();
    ASSERT_EQ(delegate.messages.size(), 1u);
    const DelegateMessage& m = delegate.messages[0];
    EXPECT_EQ(m.kind, "process");
    EXPECT_TRUE(m.onMainQueue);
    EXPECT_EQ(m.sender, recognizer.get());
    ASSERT_NE(m.result, nullptr);
    EXPECT_EQ(m.result->count, 0);

    EXPECT_EQ(inkPairs(lastCall(fake, "QZHWRRemoveFlyPointM").points), (Pairs{{-1, 0}}));
    EXPECT_EQ(inkPairs(lastCall(fake, "QZHWRProcessStrokes").points), (Pairs{{-2, -2}}));
    EXPECT_EQ(fake.count("QZHWRFinalProcess"), 1);
}

TEST_F(RecognizerTest, PageRecognitionGivesEachItemItsStrokes) {
    addStrokes(3);
    fake.finalProcessOut = {2, 1, 0x4E00, 5, 2, 0x4E8C, 6, 0x4E01, 7, 0};
    fake.boxes = {tagStructBoundBox{0, 1, {}}, tagStructBoundBox{1, 3, {}}};
    recognizer->recognizeProcess();
    waitForMessages(1);
    const RecogResultStructEx* r = delegate.messages[0].result;
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->count, 2);
    EXPECT_EQ(r->results[0].taskType, kTaskSegmentedCharacter);
    EXPECT_EQ(r->results[0].word[0], 0x4E00);
    EXPECT_EQ(r->results[0].recogStrokes.iCount, 1);
    EXPECT_EQ(r->results[1].counter, 2);
    EXPECT_EQ(r->results[1].recogStrokes.iCount, 2);
    EXPECT_EQ(r->results[1].recogStrokes.strokes[1].points[0].x, 20);
    const auto strokes = recognizer->getStrokes(r->results[1].recogStrokes);
    EXPECT_EQ(strokes, (StrokeList{{{10, 5}, {11, 6}}, {{20, 5}, {21, 6}}}));
}

TEST_F(RecognizerTest, FailedKernelCallsAnswerWithNull) {
    addStrokes(2);
    fake.status["QZHWRFinalProcess"] = HWR_ERR_FAILED;
    fake.status["QZHWRRecognize"] = HWR_ERR_NO_OUTPUT;
    fake.status["QZHWRSplitRecognition"] = HWR_ERR_FAILED;
    fake.status["QZHWRProcessOnLineTimeR"] = HWR_ERR_FAILED;
    fake.status["QZHWRRecogSentence_eng"] = HWR_ERR_FAILED;
    recognizer->recognizeProcess();
    recognizer->mergeRecognize(recognizer->strokes());
    recognizer->splitRecognize(recognizer->strokes());
    recognizer->recognizeOnlineTimeR();
    recognizer->recogEngSentence();
    waitForMessages(5);
    const char* kinds[] = {"process", "merge", "split", "process", "sentence"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(delegate.messages[i].kind, kinds[i]);
        EXPECT_EQ(delegate.messages[i].result, nullptr);
    }
    EXPECT_EQ(delegate.messages[4].sentence, std::nullopt);
}

TEST_F(RecognizerTest, IncrementalPassWaitsForTheKernelToFindTheInkReady) {
    addStrokes(2);
    fake.isRecogInk = 0;
    EXPECT_TRUE(recognizer->recognizeOnlineTimeR());
    waitForMessages(1);
    EXPECT_EQ(delegate.messages[0].result, nullptr);
    EXPECT_EQ(fake.count("QZHWRProcessOnLineTimeR"), 0);
    EXPECT_EQ(lastCall(fake, "QZHWRIsRecogInk").args, (std::vector<std::int64_t>{1}));

    fake.isRecogInk = 1;
    fake.onlineOut = onlineResult(0x4E00, 2);
    addStrokes(1);
    recognizer->recognizeOnlineTimeR();
    waitForMessages(2);
    barrier();
    ASSERT_EQ(delegate.messages.size(), 2u);
    const RecogResultStructEx* r = delegate.messages[1].result;
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->count, 1);
    EXPECT_EQ(r->results[0].word[0], 0x4E00);
    EXPECT_EQ(r->results[0].recogStrokes.iCount, 2);
    const FakeCall pass = lastCall(fake, "QZHWRProcessOnLineTimeR");
    EXPECT_EQ(pass.args, (std::vector<std::int64_t>{1, 2, 8192, 5}));
    ASSERT_FALSE(pass.points.empty());
    EXPECT_EQ(inkPairs(pass.points).back(), (std::pair<int, int>{-2, -2}));
}

TEST_F(RecognizerTest, SecondClosingPassWithoutNewStrokesMakesNoKernelCall) {
    addStrokes(2);
    fake.onlineOut = onlineResult(0x4E00, 2);
    EXPECT_TRUE(recognizer->recognizeOnlineTimeRFinal());
    waitForMessages(1);
    ASSERT_NE(delegate.messages[0].result, nullptr);
    EXPECT_EQ(fake.count("QZHWRProcessOnLineTimeR"), 1);

    const std::size_t callsBefore = fake.calls().size();
    EXPECT_TRUE(recognizer->recognizeOnlineTimeRFinal());
    waitForMessages(2);
    EXPECT_EQ(fake.calls().size(), callsBefore);
    barrier();
    ASSERT_EQ(delegate.messages.size(), 2u);
    EXPECT_EQ(delegate.messages[1].kind, "process");
    EXPECT_EQ(delegate.messages[1].result, nullptr);

    addStrokes(1);
    recognizer->recognizeOnlineTimeRFinal();
    waitForMessages(3);
    EXPECT_NE(delegate.messages[2].result, nullptr);
    EXPECT_EQ(fake.count("QZHWRProcessOnLineTimeR"), 2);
}

TEST_F(RecognizerTest, ClosingPassAfterAReadyIncrementalPassHasNothingNew) {
    addStrokes(2);
    fake.onlineOut = onlineResult(0x4E00, 2);
    recognizer->recognizeOnlineTimeR();
    recognizer->recognizeOnlineTimeRFinal();
    waitForMessages(2);
    EXPECT_NE(delegate.messages[0].result, nullptr);
    EXPECT_EQ(delegate.messages[1].result, nullptr);
    EXPECT_EQ(fake.count("QZHWRProcessOnLineTimeR"), 1);
}

TEST_F(RecognizerTest, CleanStrokesEndsOnLineTimeRecognitionInQueueOrder) {
    addStrokes(2);
    fake.onlineOut = onlineResult(0x4E00, 1);
    recognizer->recognizeOnlineTimeRFinal();
    recognizer->cleanStrokes();
    EXPECT_TRUE(recognizer->strokes().empty());
    addStrokes(1);
    recognizer->recognizeOnlineTimeRFinal();
    waitForMessages(2);
    EXPECT_NE(delegate.messages[1].result, nullptr);  // the index went back to -1, so one stroke is new
    const auto names = fake.callNames();
    const auto reset = std::find(names.begin(), names.end(), "QZHWRFinalProcessOnLineTimeR");
    ASSERT_NE(reset, names.end());
    EXPECT_EQ(std::count(names.begin(), reset, "QZHWRProcessOnLineTimeR"), 1);
    EXPECT_EQ(std::count(reset, names.end(), "QZHWRProcessOnLineTimeR"), 1);
}

// A manager window that records what reaches it; its modal run is the test's `during`.
struct FakeLearnWindow : LearnStringWindow {
    std::vector<std::pair<platform::Point, bool>>* points;
    int* cleans;
    std::function<void()> during;
    long runModal() override {
        if (during) during();
        return 0;
    }
    void addPoint(platform::Point p, bool penDown) override { points->emplace_back(p, penDown); }
    void cleanStroke() override { ++*cleans; }
};

TEST_F(RecognizerTest, PenReportsAndCleaningReachTheOpenLearnStringWindow) {
    std::vector<std::pair<platform::Point, bool>> points;
    int cleans = 0, made = 0;
    recognizer->addPointForLearnString({1, 2}, true);  // no window yet: dropped
    recognizer->manageLearnString();                   // no maker: nothing shown
    EXPECT_EQ(recognizer->learnStringWindowController(), nullptr);
    recognizer->setLearnStringWindowMaker([&](QZRecognizer& r) {
        ++made;
        auto w = std::make_unique<FakeLearnWindow>();
        w->points = &points;
        w->cleans = &cleans;
        w->during = [&r] {
            EXPECT_NE(r.learnStringWindowController(), nullptr);
            r.addPointForLearnString({100, 200}, true);
            r.addPointForLearnString({100, 200}, false);
            r.cleanStrokes();
            r.manageLearnString();  // a second manager while one runs is refused
        };
        return w;
    });
    recognizer->manageLearnString();
    EXPECT_EQ(made, 1);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].first.x, 100);
    EXPECT_TRUE(points[0].second);
    EXPECT_FALSE(points[1].second);
    EXPECT_EQ(cleans, 1);
    // Closed: later reports and cleaning no longer reach it.
    EXPECT_EQ(recognizer->learnStringWindowController(), nullptr);
    recognizer->addPointForLearnString({1, 2}, true);
    recognizer->cleanStrokes();
    EXPECT_EQ(points.size(), 2u);
    EXPECT_EQ(cleans, 1);
}

TEST_F(RecognizerTest, RequestsWithoutStrokesThatAreRefusedSendNothing) {
    EXPECT_FALSE(recognizer->recogEngSentence());
    EXPECT_FALSE(recognizer->mergeRecognize({}));
    EXPECT_FALSE(recognizer->splitRecognize({}));
    barrier();
    EXPECT_TRUE(delegate.messages.empty());
    EXPECT_EQ(fake.count("QZHWRRecogSentence_eng"), 0);
}

TEST_F(RecognizerTest, EnglishSentenceRunsOnTheEnglishKernel) {
    addStrokes(2);
    fake.sentenceOut = {1, 0, 0, 99, 40, 1, 0, 0, 99, 40, 2, 0, 1, 2, 0, 0, 9, 9, 'o', 10, 0, 19, 9, 'k'};
    EXPECT_TRUE(recognizer->recogEngSentence());
    waitForMessages(1);
    EXPECT_EQ(delegate.messages[0].kind, "sentence");
    EXPECT_EQ(delegate.messages[0].sentence, std::optional<std::string>("ok "));
    const FakeCall call = lastCall(fake, "QZHWRRecogSentence_eng");
    EXPECT_EQ(call.args, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(inkPairs(call.points), (Pairs{{0, 5}, {1, 6}, {-1, -1}, {10, 5}, {11, 6}, {-1, 0}}));
}

TEST_F(RecognizerTest, SingleCharacterRecognitionUsesTheGivenStrokesAsTheyStand) {
    addStrokes(3);  // not the ones recognised
    fake.recognizeOut = {0x4E00, -1, 0x4E8C, 3, 0};
    const StrokeList ink{{{1, 1}, {1, 1}, {2, 2}}};
    EXPECT_TRUE(recognizer->mergeRecognize(ink));
    waitForMessages(1);
    const DelegateMessage& m = delegate.messages[0];
    EXPECT_EQ(m.kind, "merge");
    ASSERT_NE(m.result, nullptr);
    ASSERT_EQ(m.result->count, 1);
    EXPECT_EQ(m.result->results[0].taskType, kTaskSingleCharacter);
    EXPECT_EQ(m.result->results[0].counter, 2);
    EXPECT_EQ(m.result->results[0].type[0], kResultGesture);  // the kernel's first score was -1
    EXPECT_EQ(fake.count("QZHWRRemoveFlyPointM"), 0);
    EXPECT_EQ(inkPairs(lastCall(fake, "QZHWRRecognize").points), (Pairs{{1, 1}, {2, 2}, {-1, -1}, {-2, -2}}));
}

TEST_F(RecognizerTest, SplitRecognitionGivesTwoUnits) {
    fake.splitOut = {2, 1, 0x4E00, 1, 1, 0x4E8C, 2, 0};
    fake.boxes = {tagStructBoundBox{0, 1, {}}, tagStructBoundBox{1, 2, {}}};
    EXPECT_TRUE(recognizer->splitRecognize({{{1, 1}}, {{9, 9}}}));
    waitForMessages(1);
    const DelegateMessage& m = delegate.messages[0];
    EXPECT_EQ(m.kind, "split");
    ASSERT_NE(m.result, nullptr);
    ASSERT_EQ(m.result->count, 2);
    EXPECT_EQ(m.result->results[1].word[0], 0x4E8C);
    EXPECT_EQ(m.result->results[1].recogStrokes.strokes[0].points[0].x, 9);
}

TEST_F(RecognizerTest, MessagesArriveInRequestOrder) {
    addStrokes(1);
    fake.finalProcessOut = {0, 0};
    recognizer->mergeRecognize(recognizer->strokes());
    recognizer->recognizeProcess();
    recognizer->recogEngSentence();
    recognizer->splitRecognize(recognizer->strokes());
    recognizer->recognizeOnlineTimeRFinal();
    waitForMessages(5);
    std::vector<std::string> kinds;
    for (const auto& m : delegate.messages)
        kinds.push_back(m.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"merge", "process", "sentence", "split", "process"}));
}

TEST_F(RecognizerTest, ResultsWithoutADelegateAreFreed) {
    recognizer->setRecognizeDelegate(nullptr);
    addStrokes(1);
    fake.finalProcessOut = {1, 1, 0x4E00, 1, 0};
    fake.recognizeOut = {0x4E00, 1, 0};
    recognizer->recognizeProcess();
    recognizer->mergeRecognize(recognizer->strokes());
    release();  // LeakSanitizer reports a record nobody freed
    EXPECT_TRUE(delegate.messages.empty());
}

TEST_F(RecognizerTest, QueuedWorkKeepsTheRecogniserAlive) {
    addStrokes(1);
    fake.finalProcessOut = {0, 0};
    recognizer->recognizeProcess();
    std::weak_ptr<QZRecognizer> weak = recognizer;
    recognizer.reset();
    waitForMessages(1);
    EXPECT_NE(delegate.messages[0].sender, nullptr);
    ASSERT_TRUE(platform::MainLoop::main().runUntil([&] { return weak.expired(); }, 10.0));
    const auto names = fake.callNames();
    const auto final = std::find(names.begin(), names.end(), "QZHWRFinalProcess");
    const auto released = std::find(names.begin(), names.end(), "QZHWRReleaseFileMapping");
    EXPECT_LT(final, released);
    EXPECT_EQ(fake.count("QZHWRReleaseFileMapping_eng"), 1);
}

TEST_F(RecognizerTest, AILearnBuildsOrRatesRecords) {
    RecogConfig half;
    half.UseHalfShape = true;
    ASSERT_TRUE(recognizer->setRecogConfig(&half));
    fake.clearCalls();
    recognizer->AILearn(0x4E00, -1, -1, {{{3, 4}}});
    recognizer->AILearn(0x4E00, 5, 3, {{{3, 4}}});
    barrier();
    const auto calls = fake.calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "QZHWRBuildAIRecord");
    EXPECT_EQ(calls[0].args, (std::vector<std::int64_t>{0x4E00, 1}));
    EXPECT_EQ(inkPairs(calls[0].points), (Pairs{{3, 4}, {-1, -1}, {-2, -2}}));
    EXPECT_EQ(calls[1].name, "QZHWRReduceRecord");
    EXPECT_EQ(calls[1].args, (std::vector<std::int64_t>{3}));
    EXPECT_EQ(calls[2].name, "QZHWREnhanceRecord");
    EXPECT_EQ(calls[2].args, (std::vector<std::int64_t>{5}));
    EXPECT_EQ(fake.count("QZHWRBuildAIRecord"), 1);
}

}  // namespace

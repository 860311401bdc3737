// The pen loop of the two recognition panels, with pen input through the pad emulator and the scripted
// kernel: when the limited-mode panel types, and how the unlimited-mode panel's rows fill and are typed.
#include <mutex>
#include <thread>

#include "paddriver/touch_pad.h"
#include "replay_driver.h"
#include "settings_keys.h"
#include "tolvane_fixture.h"

namespace tolvane {

namespace {

using Clock = std::chrono::steady_clock;

// Two strokes of one character, written with the pad's usual gap between strokes (well under 0.5 s).
const std::vector<padsim::InkStroke> kCross = {{{100, 400}, {400, 400}, {700, 400}},
                                               {{400, 100}, {400, 400}, {400, 700}}};
const std::vector<padsim::InkStroke> kDash = {{{200, 300}, {500, 320}, {800, 340}}};

constexpr std::uint16_t kMoku = 0x6728;                                 // 木
constexpr std::uint16_t kNichi = 0x65E5, kEtsu = 0x66F0, kMe = 0x76EE;  // 日 曰 目
constexpr std::uint16_t kHon = 0x672C;                                  // 本

class PenLoopTest : public TolvaneFixture {
  protected:
    // Records when each pen-up sample leaves the pad.
    void timePenUps() {
        pad->setSampleGate([this](const padsim::PenSample& s) {
            std::lock_guard<std::mutex> lock(mu);
            if (prevPen && !s.pen) penUps.push_back(Clock::now());
            if (!prevPen && s.pen) penDowns.push_back(Clock::now());
            prevPen = s.pen;
        });
    }
    std::mutex mu;
    bool prevPen = false;
    std::vector<Clock::time_point> penUps, penDowns;
};

TEST_F(PenLoopTest, LimitedPanelTypesACharacterOnceHalfASecondAfterItsLastStroke) {
    presetReturningUser(LaunchWindowRecognition);
    kernel.pageAnswer = [](int) { return std::vector<FakeUnit>{{{kMoku, kHon}}}; };
    launch();
    controller().unlimitedPanel().unLimitedModeBtn->performClick();
    ASSERT_TRUE(controller().limitedPanel().window->isVisible());

    pad->setRealTime(true);
    timePenUps();
    const int erasedBefore = pad->eraseCount();
    play(inkSamples(kCross));
    ASSERT_TRUE(runUntil([this] { return !keys->pastedTexts().empty(); }));
    const Clock::time_point typedAt = keys->posted.front().at;
    runFor(0.6);

    EXPECT_EQ(keys->pastedTexts(), std::vector<std::string>{"木"});
    // Both strokes went to one recognition, and it came no sooner than 0.5 s after the last pen-up.
    EXPECT_EQ(kernel.pagePasses(), std::vector<int>{2});
    std::lock_guard<std::mutex> lock(mu);
    ASSERT_EQ(penUps.size(), 2u);
    EXPECT_GE(std::chrono::duration<double>(typedAt - penUps.back()).count(), 0.5);
    ASSERT_EQ(penDowns.size(), 2u);
    EXPECT_LT(std::chrono::duration<double>(penDowns.back() - penUps.front()).count(), 0.5);
    EXPECT_GT(pad->eraseCount(), erasedBefore);
    EXPECT_TRUE(controller().isIdle());
}

TEST_F(PenLoopTest, LimitedPanelTypesStrokesWrittenApartSeparately) {
    presetReturningUser(LaunchWindowRecognition);
    kernel.pageAnswer = [](int) { return std::vector<FakeUnit>{{{kMoku}}}; };
    launch();
    controller().unlimitedPanel().unLimitedModeBtn->performClick();
    pad->setRealTime(true);
    auto samples = inkSamples(kDash);
    auto later = inkSamples(kDash, samples.back().timeMs + 900);
    samples.insert(samples.end(), later.begin(), later.end());
    play(samples);
    ASSERT_TRUE(runUntil([this] { return keys->pastedTexts().size() >= 2 && controller().isIdle(); }));
    EXPECT_EQ(keys->pastedTexts(), (std::vector<std::string>{"木", "木"}));
    EXPECT_EQ(kernel.pagePasses(), (std::vector<int>{1, 1}));
}

enum class TypeWith { PenDown, LKey, SendButton };

class UnlimitedFixture : public PenLoopTest {
  protected:
    void SetUp() override {
        presetReturningUser(LaunchWindowRecognition);
        kernel.onlineAnswer = [](int strokes) {
            std::vector<FakeUnit> units{{{kNichi, kEtsu, kMe}}};
            if (strokes >= 2) units.push_back({{kHon, kMoku}});
            return units;
        };
        launch();
        ASSERT_TRUE(controller().unlimitedPanel().window->isVisible());
    }
    std::vector<std::string> rowTitles() const {
        std::vector<std::string> titles;
        for (const auto& b : controller().recogContainer()->recogBtns())
            titles.push_back(b->title());
        return titles;
    }
    std::vector<std::string> candidateTitles() const {
        std::vector<std::string> titles;
        for (const auto& b : controller().candidateContainer()->candidateBtns())
            titles.push_back(b->title());
        return titles;
    }
    void writeAndWait(const std::vector<padsim::InkStroke>& ink) {
        play(inkSamples(ink));
        ASSERT_TRUE(runUntil([this] { return controller().isIdle(); }));
    }
};

class UnlimitedPanelTest : public UnlimitedFixture, public ::testing::WithParamInterface<TypeWith> {};

TEST_P(UnlimitedPanelTest, RowsFillAndAChosenCandidateIsTypedWithTheRowOnce) {
    writeAndWait(kCross);
    // A pass after each pen-up, over all strokes so far.
    EXPECT_EQ(kernel.onlinePasses(), (std::vector<int>{1, 2}));
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"日", "本"}));
    EXPECT_EQ(candidateTitles(), (std::vector<std::string>{"日", "曰", "目"}));
    EXPECT_TRUE(keys->pastedTexts().empty());
    // The filled panel draws: selected and hovered frames, titles, the candidate row's scroll view.
    controller().candidateContainer()->candidateBtns()[0]->mouseEntered();
    auto picture = controller().unlimitedPanel().window->renderImage();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(controller().unlimitedPanel().window->writePNG((dir / "unlimited.png").string()));
    controller().candidateContainer()->candidateBtns()[0]->mouseExited();

    // The first choice erases the pad's display; the chosen candidate takes the character's place.
    int erased = pad->eraseCount();
    controller().candidateContainer()->candidateBtns()[1]->performClick();
    EXPECT_EQ(pad->eraseCount(), erased + 1);
    EXPECT_TRUE(controller().isEndStrokes());
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"曰", "本"}));
    EXPECT_EQ(candidateTitles(), (std::vector<std::string>{"曰", "日", "目"}));
    erased = pad->eraseCount();
    controller().candidateContainer()->candidateBtns()[2]->performClick();
    EXPECT_EQ(pad->eraseCount(), erased);
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"目", "本"}));
    EXPECT_TRUE(keys->pastedTexts().empty());

    switch (GetParam()) {
        case TypeWith::PenDown:
            writeAndWait(kDash);
            // The new stroke began a new row.
            EXPECT_EQ(rowTitles(), std::vector<std::string>{"日"});
            break;
        case TypeWith::LKey:
            play(keyPress(paddriver::kPadStatusL));
            EXPECT_TRUE(rowTitles().empty());
            break;
        case TypeWith::SendButton:
            controller().unlimitedPanel().unLimitedSendBtn->performClick();
            EXPECT_TRUE(rowTitles().empty());
            break;
    }
    runUntil([this] { return controller().isIdle(); });
    EXPECT_EQ(keys->pastedTexts(), std::vector<std::string>{"目本"});
}

INSTANTIATE_TEST_SUITE_P(Ways, UnlimitedPanelTest,
                         ::testing::Values(TypeWith::PenDown, TypeWith::LKey, TypeWith::SendButton),
                         [](const auto& info) {
                             switch (info.param) {
                                 case TypeWith::PenDown:
                                     return std::string("NextPenDown");
                                 case TypeWith::LKey:
                                     return std::string("LKey");
                                 default:
                                     return std::string("SendButton");
                             }
                         });

struct EraseAlertCase {
    const char* name;
    int answer;  // button number
    bool switched;
    bool askAgain;
};

class EraseAlertTest : public UnlimitedFixture {};

TEST_F(EraseAlertTest, LeavingForTheMemoPanelAsksBeforeRecognisedTextIsLost) {
    // An empty row switches without asking.
    play(keyPress(paddriver::kPadStatusEx));
    EXPECT_TRUE(alerts->shown().empty());
    EXPECT_TRUE(controller().signPanel()->window().isVisible());
}

TEST_F(EraseAlertTest, TheAnswersOfTheEraseQuestion) {
    for (const EraseAlertCase& c :
         {EraseAlertCase{"No", 1, false, true}, EraseAlertCase{"Yes", 2, true, true},
          EraseAlertCase{"DontAsk", 3, true, false}}) {
        SCOPED_TRACE(c.name);
        controller().setVisiblePanel(VisiblePanelUnlimited);
        setDefault(kKeyNameShowEraseAlert, true);
        writeAndWait(kCross);
        ASSERT_FALSE(rowTitles().empty());
        const std::size_t asked = alerts->shown().size();
        alerts->queueAnswer(c.answer);
        play(keyPress(paddriver::kPadStatusEx));
        ASSERT_EQ(alerts->shown().size(), asked + 1);
        EXPECT_EQ(alerts->shown().back().messageText,
                  platform::localizedString("The action will erase recognized results. Continue?"));
        EXPECT_EQ(controller().signPanel()->window().isVisible(), c.switched);
        EXPECT_EQ(rowTitles().empty(), c.switched);
        EXPECT_EQ(defaultValue(kKeyNameShowEraseAlert).boolValue(), c.askAgain);
        controller().mainWindowCleanAllContainer();
    }
    // With the question turned off, switching clears the row without asking.
    controller().setVisiblePanel(VisiblePanelUnlimited);
    writeAndWait(kCross);
    const std::size_t asked = alerts->shown().size();
    play(keyPress(paddriver::kPadStatusEx));
    EXPECT_EQ(alerts->shown().size(), asked);
    EXPECT_TRUE(controller().signPanel()->window().isVisible());
}

}  // namespace

namespace {

// The replay's pad behind a reader that is slow to hand on the session's last report: it holds it for
// half a second after reading it, as a loaded machine may.
class SlowLastReportBackend final : public platform::HidBackend {
  public:
    static constexpr auto kHold = std::chrono::milliseconds(500);

    explicit SlowLastReportBackend(std::shared_ptr<padsim::PadEmulator> pad) : pad_(std::move(pad)) {}
    std::vector<platform::HidDeviceInfo> enumerate(const platform::HidMatch& match) override {
        return pad_->enumerate(match);
    }
    std::shared_ptr<platform::HidDevice> open(const platform::HidDeviceInfo& info) override {
        auto device = pad_->open(info);
        return device ? std::make_shared<Device>(pad_, std::move(device)) : nullptr;
    }

  private:
    class Device final : public platform::HidDevice {
      public:
        Device(std::shared_ptr<padsim::PadEmulator> pad, std::shared_ptr<platform::HidDevice> inner)
            : pad_(std::move(pad)), inner_(std::move(inner)) {}
        const platform::HidDeviceInfo& info() const override { return inner_->info(); }
        std::size_t maxInputReportSize() const override { return inner_->maxInputReportSize(); }
        int read(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) override {
            const int n = inner_->read(buffer, capacity, timeoutMs);
            if (n > 0 && pad_->pendingReports() == 0) std::this_thread::sleep_for(kHold);
            return n;
        }
        int sendFeatureReport(const std::uint8_t* data, std::size_t length) override {
            return inner_->sendFeatureReport(data, length);
        }
        int getFeatureReport(std::uint8_t* buffer, std::size_t length) override {
            return inner_->getFeatureReport(buffer, length);
        }

      private:
        std::shared_ptr<padsim::PadEmulator> pad_;
        std::shared_ptr<platform::HidDevice> inner_;
    };
    std::shared_ptr<padsim::PadEmulator> pad_;
};

class ReplayTest : public PenLoopTest {
  protected:
    // Written ink and an L press right after its pen-up, which types the row, as a recorded session.
    static padsim::PadSession writeAndTypeSession(const std::vector<padsim::PenSample>& ink) {
        padsim::PadSession session;
        session.samples = ink;
        for (const auto& s : keyPress(paddriver::kPadStatusL, session.samples.back().timeMs + 30))
            session.samples.push_back(s);
        return session;
    }
};

TEST_F(ReplayTest, AKeyOfTheSessionWaitsUntilRecognitionIsDone) {
    presetReturningUser(LaunchWindowRecognition);
    // A slow kernel, and an L press right after the pen-up: without the wait the row would still be empty.
    kernel.onlineAnswer = [](int) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return std::vector<FakeUnit>{{{kHon}}};
    };
    ReplayDriver replay(writeAndTypeSession(inkSamples(kDash)));
    replay.install();
    launch();
    ASSERT_TRUE(controller().unlimitedPanel().window->isVisible());
    replay.start(platform::MainLoop::main(), [this] { return controller().isIdle(); });
    EXPECT_TRUE(runUntil([&] { return replay.finished() && controller().isIdle(); }, 10));
    replay.stop();
    EXPECT_EQ(keys->pastedTexts(), std::vector<std::string>{"本"});
    destroyApp();
}

TEST_F(ReplayTest, TheSessionIsFinishedOnlyOnceItsLastReportWasHandled) {
    presetReturningUser(LaunchWindowRecognition);
    kernel.onlineAnswer = [](int) { return std::vector<FakeUnit>{{{kHon}}}; };
    // The L release, the session's last report, is what types the row.
    ReplayDriver replay(writeAndTypeSession(inkSamples(kDash)));
    replay.install();
    platform::setHidBackend(std::make_shared<SlowLastReportBackend>(replay.emulator()));
    launch();
    ASSERT_TRUE(controller().unlimitedPanel().window->isVisible());
    replay.start(platform::MainLoop::main(), [this] { return controller().isIdle(); });
    // What a headless replay waits for before it ends.
    ASSERT_TRUE(runUntil([&] { return replay.finished() && controller().isIdle(); }, 10));
    EXPECT_EQ(keys->pastedTexts(), std::vector<std::string>{"本"});
    replay.stop();
    destroyApp();
}

}  // namespace

}  // namespace tolvane

// The learn-string windows over the scripted kernel: adding a string with its verification, a failed
// verification, deleting, editing and replaying.
#include <filesystem>
#include <functional>

#include "learnstring/learn_string_session.h"
#include "platform/file_io.h"
#include "platform/window_input.h"
#include "qzrecognizer/code_conversion.h"
#include "qzrecognizer/point_list.h"
#include "recognizer_names.h"
#include "tolvane_fixture.h"

namespace tolvane {

namespace {

class LearnStringTest : public TolvaneFixture {
  protected:
    void SetUp() override {
        config.LearnStrPath = (dir / "user.lrn").string();
        recognizer = QZRecognizer::initWithRecogConfig(&config, kernel.builds());
        ASSERT_TRUE(recognizer);
    }
    void TearDown() override {
        manager.reset();
        recognizer.reset();
        platform::MainLoop::main().drain();
    }
    std::string inkPath() const { return LearnInkList::inkFilePath(*config.LearnStrPath); }

    // Writes one stroke of the given points (pad units) into the open writing window.
    void write(const std::vector<platform::Point>& points) {
        for (const auto& p : points)
            session.addPointForLearnString(p, true);
        session.addPointForLearnString(points.back(), false);
    }

    // Runs `step` as jobs of the main queue, again and again, until it answers true; the steps run inside
    // whichever modal run is going on.
    void drive(std::function<bool()> step) {
        platform::MainLoop::main().post([this, step] {
            if (++steps < 100000 && !step()) drive(step);
        });
    }

    // Adds `text` written with `ink`, verifying with `verifyInk`.
    void addThroughTheWindows(const std::string& text, const std::vector<platform::Point>& ink,
                              const std::vector<platform::Point>& verifyInk) {
        int stage = 0;  // 0 Add to click, 1 the string to write, 2 the verification to write, 3 to close
        // Add is clicked from a job of its own, as its modal runs go on inside the click.
        drive([&, this] {
            LearnStringManagerWindowController* m = session.manager();
            if (!m) return false;
            stage = 1;
            m->addButton().performClick();
            return true;
        });
        drive([&, this] {
            LearnStringManagerWindowController* m = session.manager();
            LearnStringWritingWindowController* w = m ? m->writingWindow() : nullptr;
            if (stage == 1 && w && w->learnStringTextField().isEnabled()) {
                // The writing window opens over the middle of the manager's.
                EXPECT_EQ(w->window().parentWindow(), &m->window());
                const platform::Rect over = w->window().frame(), under = m->window().frame();
                EXPECT_NEAR(over.minX() + over.width() / 2, under.minX() + under.width() / 2, 1);
                EXPECT_NEAR(over.minY() + over.height() / 2, under.minY() + under.height() / 2, 1);
                EXPECT_FALSE(w->addButton().isEnabled());
                w->learnStringTextField().userEdit(text);
                write(ink);
                EXPECT_TRUE(w->addButton().isEnabled());
                w->addButton().performClick();
                stage = 2;
            } else if (stage == 2 && w && !w->learnStringTextField().isEnabled()) {
                EXPECT_EQ(w->learnStringTextField().stringValue(), text);
                write(verifyInk);
                w->addButton().performClick();
                stage = 3;
            } else if (stage == 3 && m && !w) {
                EXPECT_TRUE(m->window().childWindows().empty())
                    << "the writing window stays the manager's child";
                m->close();
                return true;
            }
            return false;
        });
        session.manageLearnString(*recognizer);
        EXPECT_EQ(stage, 3);
    }

    RecogConfig config;
    std::shared_ptr<QZRecognizer> recognizer;
    LearnStringSession session{application};
    std::unique_ptr<LearnStringManagerWindowController> manager;
    int steps = 0;
};

const std::vector<platform::Point> kInk = {{6553, 6553}, {32768, 32768}, {58982, 6553}};
const std::vector<platform::Point> kOtherInk = {{6553, 58982}, {58982, 58982}};

TEST_F(LearnStringTest, AVerifiedStringIsKeptWithItsInk) {
    addThroughTheWindows("日本", kInk, kInk);
    ASSERT_EQ(kernel.learnRecords.size(), 1u);
    EXPECT_EQ(kernel.learnRecords[0].codes, (std::vector<std::uint16_t>{0x65E5, 0x672C}));
    EXPECT_TRUE(alerts->shown().empty());
    LearnInkList saved;
    saved.loadLearnStringShowStroke(inkPath());
    ASSERT_EQ(saved.length(), 4);  // three points and the end mark
    EXPECT_EQ(saved.entries().back().x, -1);
    EXPECT_EQ(saved.entries().back().y, 0);
    auto learn = platform::readWholeFile(*config.LearnStrPath);
    ASSERT_TRUE(learn);
    EXPECT_GE(learn->size(), 4u);
}

TEST_F(LearnStringTest, AStringNotRecognisedBackIsTakenAwayAgain) {
    addThroughTheWindows("日本", kInk, kOtherInk);
    EXPECT_TRUE(kernel.learnRecords.empty());
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_EQ(alerts->shown()[0].informativeText, platform::localizedString("Learn Failed!"));
    LearnInkList saved;
    saved.loadLearnStringShowStroke(inkPath());
    EXPECT_EQ(saved.length(), 0);
}

TEST_F(LearnStringTest, DeletingTheMiddleStringKeepsTheOthersInk) {
    LearnInkList ink;
    for (int i = 0; i < 3; ++i) {
        const double x = 10 * (i + 1);
        ink.appendLearnStringStrokes({{{x, 1}, {x, 2}}, {{x, 3}, {x, 4}}});
        kernel.learnRecords.push_back({{static_cast<std::uint16_t>(0x4E00 + i)}, {}});
    }
    ASSERT_TRUE(ink.saveLearnStringShowStroke(inkPath()));
    manager = std::make_unique<LearnStringManagerWindowController>(application, recognizer->plainKernel(),
                                                                   recognizer->plainHandle(), config);
    platform::TableView& table = manager->learnStringTableView();
    ASSERT_EQ(table.numberOfRows(), 3);
    EXPECT_EQ(table.textOfCell(LearnStringManagerWindowController::kColumn, 2), "丂");
    EXPECT_FALSE(manager->removeButton().isEnabled());

    ASSERT_TRUE(table.userSelectRow(1));
    EXPECT_TRUE(manager->removeButton().isEnabled());
    manager->removeButton().performClick();
    EXPECT_EQ(table.numberOfRows(), 2);
    ASSERT_EQ(kernel.learnRecords.size(), 2u);
    EXPECT_EQ(kernel.learnRecords[1].codes, std::vector<std::uint16_t>{0x4E02});
    // Row 1 now shows the former third string's ink.
    auto start = manager->showStrokes().getShowStrokesWithIndex(1);
    ASSERT_TRUE(start);
    EXPECT_EQ(manager->showStrokes().entries()[*start].x, 30);
    LearnInkList saved;
    saved.loadLearnStringShowStroke(inkPath());
    EXPECT_EQ(saved.entries().size(), manager->showStrokes().entries().size());

    // Deleting the rest leaves an empty ink file.
    for (int i = 0; i < 2; ++i) {
        table.userSelectRow(0);
        manager->removeButton().performClick();
    }
    EXPECT_EQ(table.numberOfRows(), 0);
    EXPECT_TRUE(std::filesystem::exists(inkPath()));
    EXPECT_EQ(std::filesystem::file_size(inkPath()), 0u);
}

TEST_F(LearnStringTest, EditingARowAndReplayingItsInk) {
    LearnInkList ink;
    ink.appendLearnStringStrokes({{{10, 10}, {20, 20}}, {{30, 30}, {40, 40}}});
    ASSERT_TRUE(ink.saveLearnStringShowStroke(inkPath()));
    kernel.learnRecords.push_back({{0x4E00}, {}});
    manager = std::make_unique<LearnStringManagerWindowController>(application, recognizer->plainKernel(),
                                                                   recognizer->plainHandle(), config);
    platform::TableView& table = manager->learnStringTableView();
    // A character beyond U+FFFF that the kernel has a code for becomes that one code.
    std::string wide;
    for (char32_t cp = 0x20000; cp < 0x2A6E0 && wide.empty(); ++cp) {
        const std::string text =
            recognizer::utf16ToUtf8(std::u16string{static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)),
                                                   static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF))});
        const std::uint16_t code = recognizer::stringToKernelCode(recognizer->plainKernel(), text);
        if (code != 0 && recognizer::kernelCodeToString(recognizer->plainKernel(), code) == text) wide = text;
    }
    ASSERT_FALSE(wide.empty());
    ASSERT_TRUE(
        table.userEditCell(LearnStringManagerWindowController::kColumn, 0, platform::Value(wide + "a")));
    ASSERT_EQ(kernel.learnRecords[0].codes.size(), 2u);
    EXPECT_EQ(table.textOfCell(LearnStringManagerWindowController::kColumn, 0), wide + "a");

    table.userSelectRow(0);
    manager->playInkButton().performClick();
    manager->waitForPlayInk();
    platform::MainLoop::main().drain();
    // One frame per entry after the first, the stroke end included: (20,20), end, (30,30), (40,40).
    EXPECT_EQ(manager->playInkFrameCount(), 4);
    EXPECT_TRUE(manager->playInkButton().isEnabled());
    EXPECT_TRUE(manager->addButton().isEnabled());
}

TEST_F(LearnStringTest, TheWritingWindowScalesAndEndsStrokesAtTheLift) {
    LearnStringWritingWindowController w(application, 100, 200, false, "");
    w.addPoint({0, 0}, false);  // a lift with the pen already up ends nothing
    w.addPoint({32768, 65535}, true);
    w.addPoint({32768, 65535}, true);  // the same point again is not kept
    w.addPoint({65535, 0}, false);
    EXPECT_FALSE(w.addButton().isEnabled());  // no text yet
    ASSERT_EQ(w.getStrokeData().size(), 1u);
    EXPECT_EQ(w.getStrokeData()[0], (Stroke{{100, 100}, {200, 0}}));
    w.learnStringTextField().userEdit("x");
    EXPECT_TRUE(w.addButton().isEnabled());
    w.cleanStroke();
    EXPECT_TRUE(w.getStrokeData().empty());
    EXPECT_FALSE(w.addButton().isEnabled());
    w.learnStringTextField().userEdit("xy");
    EXPECT_FALSE(w.addButton().isEnabled());  // typing enables only with strokes
}

// The writing window's keys: Return presses Add once there are a string and ink (not before), Escape
// presses Cancel; each ends the modal run with its button's code.
TEST_F(LearnStringTest, ReturnAddsAndEscapeCancelsTheWritingWindow) {
    struct Case {
        const char* what;
        platform::Key key;
        long code;
    };
    for (const Case& c :
         {Case{"Return", platform::Key::Return, LearnStringWritingWindowController::kConfirmed},
          Case{"Escape", platform::Key::Escape, LearnStringWritingWindowController::kCancelled}}) {
        LearnStringWritingWindowController w(application, 100, 200, false, "");
        bool tookEarlyReturn = true;
        platform::MainLoop::main().post([&] {
            platform::WindowInput input(w.window());
            w.window().makeFirstResponder(&w.learnStringTextField());
            input.keyTyped(platform::Key::Text, "ab");
            // Without ink Add is disabled: Return leaves the window open.
            tookEarlyReturn = input.keyTyped(platform::Key::Return) && !w.window().isVisible();
            w.addPoint({6553, 6553}, true);
            w.addPoint({32768, 32768}, true);
            w.addPoint({32768, 32768}, false);
            ASSERT_TRUE(w.addButton().isEnabled());
            EXPECT_TRUE(input.keyTyped(c.key)) << c.what;
        });
        w.window().makeKeyAndOrderFront();
        const long code = w.runModal();
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_FALSE(tookEarlyReturn) << "Return ended the window before there was ink";
        EXPECT_FALSE(w.window().isVisible()) << c.what;
        EXPECT_EQ(w.getLearnString(), "ab");
        EXPECT_EQ(w.getStrokeData().size(), 1u);
    }
}

}  // namespace

}  // namespace tolvane

// TolvaneMac's windows laid out by the measured size of their texts, in English and in every localisation
// it ships: the memo panel's buttons whole and apart, the writing guide's advice wrapped inside its window,
// the calibration's tip wrapped inside its window, the About panel's report scrolling when it is longer than
// its place. The memo panel is written to a PNG
// image in each language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bundle_info.h"
#include "memo_notifications.h"
#include "platform/bundle.h"
#include "platform/graphics_context.h"
#include "platform/scroll_view.h"
#include "platform/text_layout.h"
#include "platform/window_input.h"
#include "settings_keys.h"
#include "tolvane_fixture.h"
#include "windows/about_panel_controller.h"
#include "windows/ink_testing_tool.h"

namespace tolvane {
namespace {

std::vector<std::string> languagesShown() {
    std::vector<std::string> out{"en"};
    for (const std::string& l :
         platform::availableLocalizations(std::string(HWR_TEST_SOURCE_DIR) + "/platform/resources"))
        if (l != "en" && l != "Base") out.push_back(l);
    return out;
}

bool overlaps(const platform::Rect& a, const platform::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

bool inside(const platform::Rect& r, const platform::Size& s) {
    return r.minX() >= 0 && r.minY() >= 0 && r.maxX() <= s.width && r.maxY() <= s.height;
}

std::string describe(const platform::Rect& r) {
    return "{" + std::to_string(r.minX()) + ", " + std::to_string(r.minY()) + ", " +
           std::to_string(r.width()) + ", " + std::to_string(r.height()) + "}";
}

template <class T>
T* findView(platform::View& root) {
    if (auto* v = dynamic_cast<T*>(&root)) return v;
    for (const auto& s : root.subviews())
        if (T* v = findView<T>(*s)) return v;
    return nullptr;
}

class WindowLayout : public TolvaneFixture, public ::testing::WithParamInterface<std::string> {
  protected:
    WindowLayout() : TolvaneFixture(GetParam()) {}
};

TEST_P(WindowLayout, TheMemoPanelsButtonsShowTheirWholeTitlesSideBySide) {
    presetReturningUser(LaunchWindowMemo);
    services.applications->setRunning(kNotewellBundleIdentifier, true);
    launch();
    ASSERT_EQ(platform::Localization::main()->preferredLocalizations().front(), GetParam());
    QZSignPanel& panel = *controller().signPanel();
    ASSERT_TRUE(panel.window().isVisible());
    const platform::Size content = panel.window().frame().size;
    EXPECT_EQ(content.width, 640);
    platform::View* ink = panel.window().contentView().subviews().front().get();
    ASSERT_EQ(ink->identifier(), "inkView");

    const std::vector<std::string> ids = {"eraseButton",       "newPageButton",     "sendButton",
                                          "memoButton",        "emailButton",       "calendarButton",
                                          "applicationButton", "recognitionButton", "dictionaryButton",
                                          "quitButton",        "writeButton",       "miniaturizeButton"};
    std::vector<platform::Button*> buttons;
    for (const std::string& id : ids) {
        platform::Button* b = panel.button(id);
        ASSERT_NE(b, nullptr) << id;
        buttons.push_back(b);
        const double title = platform::GraphicsContext::measureText(b->title(), b->font()).width;
        // The title with the bezel's sides (6 points each) inside the button.
        EXPECT_GE(b->frame().width(), title + 12) << GetParam() << " " << id << " \"" << b->title() << "\"";
        EXPECT_TRUE(inside(b->frame(), content)) << GetParam() << " " << id << " " << describe(b->frame());
        // The foot's buttons stand under the ink, the write and miniaturise buttons on it.
        if (id != "writeButton" && id != "miniaturizeButton") {
            EXPECT_LE(b->frame().maxY(), ink->frame().minY()) << GetParam() << " " << id;
        }
    }
    for (std::size_t i = 0; i < buttons.size(); ++i)
        for (std::size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(overlaps(buttons[i]->frame(), buttons[j]->frame()))
                << GetParam() << " " << ids[i] << " " << describe(buttons[i]->frame()) << " and " << ids[j]
                << " " << describe(buttons[j]->frame());
    // The ink keeps its size whatever the foot needs.
    EXPECT_EQ(ink->frame().size, (platform::Size{640, 360}));
    EXPECT_EQ(ink->frame().maxY(), content.height);

    std::filesystem::create_directories(HWR_TEST_OUTPUT_DIR);
    panel.window().renderImage()->writePNG(std::string(HWR_TEST_OUTPUT_DIR) + "/memo-panel-buttons-" +
                                           GetParam() + ".png");
}

TEST_P(WindowLayout, TheWritingGuidesAdviceWrapsInsideItsWindow) {
    setDefault(kKeyNameIsAlreadyRun, true);
    setDefault(kKeyNameTabletCalibration, false);
    setDefault(kKeyNameInkTextingTool, true);
    launch();
    ASSERT_NE(controller().inkTestingTool(), nullptr);
    platform::Window& guide = controller().inkTestingTool()->window();
    ASSERT_TRUE(guide.isVisible());
    auto* advice = findView<platform::TextView>(guide.contentView());
    ASSERT_NE(advice, nullptr);
    const std::string& text = advice->string();
    ASSERT_GT(text.size(), 20u);
    EXPECT_TRUE(inside(advice->frame(), guide.frame().size))
        << GetParam() << " " << describe(advice->frame());
    EXPECT_GE(advice->frame().height(), advice->heightForText()) << GetParam();
    // Every line of the advice as the view wraps it is no wider than the view's text width.
    const double width = advice->frame().width() - 2 * platform::TextView::kTextInset;
    const auto lines = platform::wrapTextByWord(text, advice->font(), width);
    ASSERT_FALSE(lines.empty());
    std::string joined;
    for (const auto& [from, to] : lines) {
        const std::string line = text.substr(from, to - from);
        EXPECT_LE(platform::GraphicsContext::measureText(line, advice->font()).width, width + 0.5)
            << GetParam() << " \"" << line << "\"";
        joined += line;
    }
    EXPECT_GT(joined.size() + lines.size(), text.size()) << "the lines leave text out";
    std::filesystem::create_directories(HWR_TEST_OUTPUT_DIR);
    guide.renderImage()->writePNG(std::string(HWR_TEST_OUTPUT_DIR) + "/writing-guide-" + GetParam() + ".png");
    // The guide's title stands above the advice, inside the window.
    for (const auto& v : guide.contentView().subviews())
        if (auto* label = dynamic_cast<platform::TextField*>(v.get());
            label && label->stringValue() == platform::localizedString("Writing Guide")) {
            EXPECT_GE(label->frame().minY(), advice->frame().maxY()) << GetParam();
            EXPECT_TRUE(inside(label->frame(), guide.frame().size)) << GetParam();
        }
}

TEST_P(WindowLayout, TheCalibrationTipWrapsInsideItsWindow) {
    presetReturningUser(LaunchWindowMemo);
    launch();
    int looked = 0;
    // Each calibration window, once open: its tip wholly inside the window, no line wider than the tip;
    // then it is closed, which ends the calibration.
    auto looker = platform::MainLoop::main().scheduleTimer(0.01, true, [&] {
        paddriver::CalibrationWindowController* c = app->calibrationView().controller();
        if (!c) return;
        const platform::Window& window = app->calibrationView().window();
        const platform::TextView& tip = app->calibrationView().tip();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(tip.string(), c->calibrationTipsTextField());
        EXPECT_GT(tip.string().size(), 20u);
        EXPECT_TRUE(inside(tip.frame(), window.frame().size)) << GetParam() << " " << describe(tip.frame());
        EXPECT_GE(tip.frame().height(), tip.heightForText()) << GetParam();
        const double width = tip.frame().width() - 2 * platform::TextView::kTextInset;
        for (const auto& [from, to] : platform::wrapTextByWord(tip.string(), tip.font(), width))
            EXPECT_LE(platform::GraphicsContext::measureText(tip.string().substr(from, to - from), tip.font())
                          .width,
                      width + 0.5)
                << GetParam();
        std::filesystem::create_directories(HWR_TEST_OUTPUT_DIR);
        window.renderImage()->writePNG(std::string(HWR_TEST_OUTPUT_DIR) + "/calibration-tip-" + GetParam() +
                                       ".png");
        ++looked;
        c->performClose();
    });
    app->appDelegate()
        .menu()
        ->itemWithTitle(platform::localizedString("Tablet calibration"))
        ->performAction();
    looker->invalidate();
    EXPECT_EQ(looked, 1);
}

TEST_P(WindowLayout, TheAboutPanelsReportScrollsToItsLastLine) {
    // A system whose release file has many lines: the report is longer than the panel's place for it.
    std::filesystem::create_directories(dir / "root/proc");
    std::filesystem::create_directories(dir / "root/etc");
    std::ofstream(dir / "root/proc/cpuinfo") << "model name\t: Example CPU\ncpu MHz\t\t: 2400.000\n";
    std::ofstream(dir / "root/proc/meminfo") << "MemTotal:        1024 kB\n";
    {
        std::ofstream release(dir / "root/etc/os-release");
        for (int i = 0; i < 20; ++i)
            release << "FIELD_" << i << "=\"value " << i << "\"\n";
        release << "LAST_FIELD=\"the end\"\n";
    }
    AboutPanelController about(application, CPSystemInformation::Info((dir / "root").string()));
    auto* scroll = findView<platform::ScrollView>(about.window().contentView());
    ASSERT_NE(scroll, nullptr) << "the report is not in a scroll view";
    auto* report = dynamic_cast<platform::TextView*>(scroll->documentView());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->string(), about.hardwareInfo());
    EXPECT_NE(report->string().find("LAST_FIELD = the end"), std::string::npos);
    EXPECT_TRUE(scroll->hasVerticalScroller());
    EXPECT_TRUE(inside(scroll->frame(), about.window().frame().size));
    // The document holds all the text, and is taller than the place shown.
    EXPECT_GE(report->frame().height(), report->heightForText());
    EXPECT_GT(report->frame().height(), scroll->frame().height());
    // The first lines show at first; the wheel brings the last into sight.
    EXPECT_EQ(scroll->documentVisibleRect().minY(), 0);
    platform::WindowInput input(about.window());
    for (int i = 0; i < 100; ++i)
        input.scrolled({scroll->frame().minX() + 50, scroll->frame().minY() + 50}, 0, 1);
    EXPECT_EQ(scroll->documentVisibleRect().maxY(), report->frame().height());
}

INSTANTIATE_TEST_SUITE_P(Shipped, WindowLayout, ::testing::ValuesIn(languagesShown()), [](const auto& info) {
    std::string name = info.param;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
});

}  // namespace
}  // namespace tolvane

// Sheets, child windows and the keys of editable text views on the window model, as a desktop's pointer and
// keys reach them through WindowInput.
#include <gtest/gtest.h>

#include "platform/button.h"
#include "platform/date_picker.h"
#include "platform/graphics_context.h"
#include "platform/text_field.h"
#include "platform/window.h"
#include "platform/window_input.h"
#include "utc_dates.h"

using namespace platform;

namespace {

TEST(Sheets, SitOnTheParentsTopEdgeAndHoldItsPressesUntilEnded) {
    auto parent = Window::make({100, 100, 400, 300});
    auto sheet = Window::make({0, 0, 200, 120}, kWindowStyleBorderless);
    auto button = std::make_shared<Button>(Rect{10, 10, 100, 40}, "Press");
    int clicks = 0;
    button->setAction([&](Control&) { ++clicks; });
    parent->contentView().addSubview(button);
    parent->makeKeyAndOrderFront();
    long ended = -1;
    parent->beginSheet(sheet, [&](long code) { ended = code; });
    EXPECT_EQ(parent->attachedSheet(), sheet.get());
    EXPECT_EQ(sheet->sheetParent(), parent.get());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->frame(), Rect(200, 280, 200, 120));
    // One sheet at a time.
    auto second = Window::make({0, 0, 50, 50});
    parent->beginSheet(second);
    EXPECT_EQ(parent->attachedSheet(), sheet.get());
    EXPECT_FALSE(second->isVisible());

    WindowInput input(*parent);
    input.pointerPressed({50, 280});  // the button, in the picture's y-down points
    input.pointerReleased({50, 280});
    EXPECT_EQ(clicks, 0);
    // Moving the parent takes the sheet along.
    parent->setFrameOrigin({0, 0});
    EXPECT_EQ(sheet->frame(), Rect(100, 180, 200, 120));

    // Hidden with its window, the sheet stays attached and comes back with it.
    parent->orderOut();
    EXPECT_FALSE(sheet->isVisible());
    parent->makeKeyAndOrderFront();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_GT(sheet->frontOrder(), parent->frontOrder());

    parent->endSheet(*second, 5);  // not its sheet
    EXPECT_EQ(ended, -1);
    parent->endSheet(*sheet, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(parent->attachedSheet(), nullptr);
    EXPECT_EQ(sheet->sheetParent(), nullptr);
    input.pointerPressed({50, 280});
    input.pointerReleased({50, 280});
    EXPECT_EQ(clicks, 1);
}

TEST(ChildWindows, MoveWithTheParentAndGoWhenItIsOrderedOut) {
    auto parent = Window::make({100, 100, 400, 300});
    auto child = Window::make({120, 150, 100, 100});
    auto other = Window::make({0, 0, 400, 300});
    parent->makeKeyAndOrderFront();
    child->makeKeyAndOrderFront();
    parent->addChildWindow(child);
    parent->addChildWindow(child);
    ASSERT_EQ(parent->childWindows().size(), 1u);
    EXPECT_EQ(child->parentWindow(), parent.get());
    parent->setFrame({130, 90, 500, 300});
    EXPECT_EQ(child->frame(), Rect(150, 140, 100, 100));
    // No loops: the parent cannot become its child's child.
    child->addChildWindow(parent);
    EXPECT_TRUE(child->childWindows().empty());
    // A child taken by another window leaves the first.
    other->addChildWindow(child);
    EXPECT_TRUE(parent->childWindows().empty());
    EXPECT_EQ(child->parentWindow(), other.get());
    other->removeChildWindow(*child);
    EXPECT_EQ(child->parentWindow(), nullptr);
    parent->addChildWindow(child);
    parent->orderOut();
    EXPECT_FALSE(child->isVisible());
    parent.reset();
    EXPECT_EQ(child->parentWindow(), nullptr);
}

TEST(TextViews, TakeTheKeysWhenClickedAndTellEveryChange) {
    auto window = Window::make({0, 0, 300, 200});
    auto field = std::make_shared<TextField>(Rect{10, 150, 200, 24});
    auto view = std::make_shared<TextView>(Rect{10, 10, 280, 100});
    view->setEditable(true);
    auto readOnly = std::make_shared<TextView>(Rect{220, 150, 70, 40});
    window->contentView().addSubview(field);
    window->contentView().addSubview(view);
    window->contentView().addSubview(readOnly);
    std::vector<std::string> seen;
    view->setTextDidChangeHandler([&](TextView& v) { seen.push_back(v.string()); });
    WindowInput input(*window);

    input.pointerPressed({50, 150});  // the text view
    input.pointerReleased({50, 150});
    EXPECT_EQ(window->firstResponder(), view.get());
    EXPECT_EQ(input.focusedField(), nullptr);
    EXPECT_TRUE(input.keyTyped(WindowInput::Key::Text, "a"));
    EXPECT_TRUE(input.keyTyped(WindowInput::Key::Return));
    EXPECT_TRUE(input.keyTyped(WindowInput::Key::Text, "\u00e9"));
    EXPECT_TRUE(input.keyTyped(WindowInput::Key::Backspace));
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a\n", "a\n\u00e9", "a\n"}));
    // The program may hand the keys to the field, and never to a view that cannot take them.
    EXPECT_TRUE(window->makeFirstResponder(field.get()));
    EXPECT_EQ(input.focusedField(), field.get());
    EXPECT_FALSE(window->makeFirstResponder(readOnly.get()));
    EXPECT_EQ(window->firstResponder(), field.get());
    input.pointerPressed({250, 30});  // the read-only view takes no keys
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(input.keyTyped(WindowInput::Key::Text, "b"));
    // A view taken out of the window keeps no keys.
    window->makeFirstResponder(view.get());
    view->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), nullptr);
}

// Every character 7 points wide, so the parts of the text lie at known places.
class FixedWidths : public TextMeasurer {
  public:
    Size measure(const std::string& text, const Font&) override {
        return {7.0 * static_cast<double>(text.size()), 15};
    }
};

class DatePickers : public desktoptest::UtcDates {
  protected:
    void SetUp() override {
        UtcDates::SetUp();
        setTextMeasurer(std::make_shared<FixedWidths>());
    }
    void TearDown() override {
        setTextMeasurer(nullptr);
        UtcDates::TearDown();
    }
};

TEST_F(DatePickers, StepsOnePartAtATime) {
    DatePicker picker({0, 0, 200, 22});
    struct Case {
        const char* name;
        Date from;
        DatePicker::Element element;
        int delta;
        const char* shown;
    } cases[] = {
        {"a day up", utc(2026, 12, 15, 22, 30), DatePicker::Element::Day, 1, "2026/12/16 10:30 PM"},
        {"December wraps to January of the same year", utc(2026, 12, 15, 9, 5), DatePicker::Element::Month, 1,
         "2026/01/15 09:05 AM"},
        {"the 31st in a shorter month", utc(2026, 1, 31, 12, 0), DatePicker::Element::Month, 1,
         "2026/02/28 12:00 PM"},
        {"the last day wraps to the first", utc(2024, 2, 29, 0, 0), DatePicker::Element::Day, 1,
         "2024/02/01 12:00 AM"},
        {"29 February a year on", utc(2024, 2, 29, 0, 0), DatePicker::Element::Year, 1,
         "2025/02/28 12:00 AM"},
        {"minutes wrap inside the hour", utc(2026, 6, 1, 23, 0), DatePicker::Element::Minute, -1,
         "2026/06/01 11:59 PM"},
        {"hours wrap inside the day", utc(2026, 6, 1, 23, 0), DatePicker::Element::Hour, 1,
         "2026/06/01 12:00 AM"},
        {"AM becomes PM", utc(2026, 6, 1, 9, 15), DatePicker::Element::AmPm, 1, "2026/06/01 09:15 PM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        picker.setDateValue(c.from);
        picker.selectElement(c.element);
        EXPECT_TRUE(picker.userStep(c.delta));
        EXPECT_EQ(picker.text(), c.shown);
    }
}

TEST_F(DatePickers, PressesSelectAPartAndStepItUnlessDisabled) {
    auto window = Window::make({0, 0, 200, 40});
    auto picker = std::make_shared<DatePicker>(Rect{0, 10, 200, 22});
    window->contentView().addSubview(picker);
    int actions = 0;
    picker->setAction([&](Control&) { ++actions; });
    picker->setDateValue(utc(2026, 12, 15, 22, 30));
    WindowInput input(*window);
    // "2026/12/15 10:30 PM" from x = 4: the month's two digits span 39 to 53.
    input.pointerPressed({45, 20});
    EXPECT_EQ(picker->selectedElement(), DatePicker::Element::Month);
    input.pointerPressed({195, 14});  // the stepper's upper half (the picture's y runs down)
    EXPECT_EQ(picker->text(), "2026/01/15 10:30 PM");
    input.pointerPressed({195, 28});
    input.pointerPressed({195, 28});
    EXPECT_EQ(picker->text(), "2026/11/15 10:30 PM");
    EXPECT_EQ(actions, 3);
    picker->setEnabled(false);
    input.pointerPressed({195, 14});
    input.pointerPressed({10, 20});
    EXPECT_EQ(picker->text(), "2026/11/15 10:30 PM");
    EXPECT_EQ(picker->selectedElement(), DatePicker::Element::Month);
    EXPECT_EQ(actions, 3);
}

TEST_F(DatePickers, APickerWithoutTimeShowsTheDateAloneAndKeepsItsValue) {
    auto window = Window::make({0, 0, 200, 40});
    auto picker = std::make_shared<DatePicker>(Rect{0, 10, 200, 22});
    window->contentView().addSubview(picker);
    const Date at = utc(2026, 12, 15, 22, 30);
    picker->setDateValue(at);
    picker->selectElement(DatePicker::Element::Minute);
    picker->setShowsTime(false);
    EXPECT_EQ(picker->text(), "2026/12/15");
    // A selected time part gives way to the day; time parts cannot be selected.
    EXPECT_EQ(picker->selectedElement(), DatePicker::Element::Day);
    picker->selectElement(DatePicker::Element::Hour);
    EXPECT_EQ(picker->selectedElement(), DatePicker::Element::Day);
    auto spans = picker->elementSpans();
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(spans[i].first, spans[i].second) << i;
    // A press right of the date selects its last part, the day; a step moves the day alone.
    WindowInput input(*window);
    input.pointerPressed({150, 20});
    EXPECT_EQ(picker->selectedElement(), DatePicker::Element::Day);
    input.pointerPressed({195, 14});
    EXPECT_EQ(picker->text(), "2026/12/16");
    EXPECT_EQ(picker->dateValue().secondsSince1970, at.secondsSince1970 + 86400);
    // The picture holds no time either: nothing is drawn past the date (the picker without the focus, so
    // without its focus ring).
    window->makeFirstResponder(nullptr);
    picker->setShowsTime(true);
    EXPECT_EQ(picker->text(), "2026/12/16 10:30 PM");
    const double dateEnd = picker->elementSpans()[2].second;
    auto dark = [&](bool showsTime) {
        picker->setShowsTime(showsTime);
        auto picture = window->renderImage();
        int n = 0;
        for (int y = 8; y < 30; ++y)
            for (int x = static_cast<int>(dateEnd) + 6; x < 180; ++x)
                n += picture->pixelAt(x, y).red < 100;
        return n;
    };
    EXPECT_GT(dark(true), 20);
    EXPECT_EQ(dark(false), 0);
}

}  // namespace

// The keyboard of a window without a desktop: Tab and Shift+Tab walk the fields and buttons row by row,
// Return presses the default button, Escape closes the popovers shown from the window or presses its cancel
// button, Space presses the focused button, and a focused control shows its focus ring once the keyboard
// moved the focus; the date picker steps and types its parts with the keys and picks days in its calendar.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "platform/button.h"
#include "platform/date_picker.h"
#include "platform/popover.h"
#include "platform/text_field.h"
#include "platform/window.h"
#include "platform/window_input.h"
#include "utc_dates.h"

using namespace platform;

namespace {

// A form: a label and a field, then a field and two buttons in a row, a hidden field, a disabled button.
struct Form {
    WindowPtr window = Window::make({0, 0, 320, 140});
    std::shared_ptr<TextField> label = TextField::label({10, 100, 60, 24}, "Name");
    std::shared_ptr<TextField> name = std::make_shared<TextField>(Rect{80, 100, 200, 24}, "Lunch");
    std::shared_ptr<TextField> place = std::make_shared<TextField>(Rect{10, 60, 100, 24});
    std::shared_ptr<Button> cancel = std::make_shared<Button>(Rect{120, 58, 90, 28}, "Cancel");
    std::shared_ptr<Button> ok = std::make_shared<Button>(Rect{220, 58, 90, 28}, "OK");
    std::shared_ptr<TextField> hidden = std::make_shared<TextField>(Rect{10, 20, 100, 24});
    std::shared_ptr<Button> off = std::make_shared<Button>(Rect{120, 20, 90, 28}, "Off");
    WindowInput input{*window};
    int cancels = 0, oks = 0;
    Form() {
        // Added out of order: the loop follows the places, not the order of the tree.
        for (ViewPtr v : std::initializer_list<ViewPtr>{ok, hidden, place, off, cancel, label, name})
            window->contentView().addSubview(v);
        hidden->setHidden(true);
        off->setEnabled(false);
        ok->setKeyEquivalent("\r");
        cancel->setKeyEquivalent("\x1b");
        ok->setAction([this](Control&) { ++oks; });
        cancel->setAction([this](Control&) { ++cancels; });
    }
};

}  // namespace

TEST(KeyboardFocus, TabAndShiftTabWalkTheFieldsAndButtonsRowByRow) {
    Form f;
    EXPECT_EQ(f.window->keyViewLoop(),
              (std::vector<View*>{f.name.get(), f.place.get(), f.cancel.get(), f.ok.get()}));
    EXPECT_TRUE(f.input.keyTyped(Key::Tab));
    EXPECT_EQ(f.window->firstResponder(), f.name.get());
    // A field reached with Tab has its text selected, so typing replaces it.
    EXPECT_EQ(f.input.selectedText(), "Lunch");
    f.input.keyTyped(Key::Text, "Dinner");
    EXPECT_EQ(f.name->stringValue(), "Dinner");
    for (View* next : {(View*)f.place.get(), (View*)f.cancel.get(), (View*)f.ok.get(), (View*)f.name.get()}) {
        EXPECT_TRUE(f.input.keyTyped(Key::Tab));
        EXPECT_EQ(f.window->firstResponder(), next);
    }
    EXPECT_TRUE(f.input.keyTyped(Key::Tab, {}, kShiftKeyModifier));  // back round from the first to the last
    EXPECT_EQ(f.window->firstResponder(), f.ok.get());
    EXPECT_TRUE(f.input.keyTyped(Key::Tab, {}, kShiftKeyModifier));
    EXPECT_EQ(f.window->firstResponder(), f.cancel.get());
    // Space presses the focused button; Return presses the focused button too.
    EXPECT_TRUE(f.input.keyTyped(Key::Text, " "));
    EXPECT_EQ(f.cancels, 1);
    EXPECT_TRUE(f.input.keyTyped(Key::Return));
    EXPECT_EQ(f.cancels, 2);
    EXPECT_EQ(f.oks, 0);
    // A window with nothing to focus lets Tab go.
    WindowPtr empty = Window::make({0, 0, 100, 100});
    WindowInput none(*empty);
    EXPECT_FALSE(none.keyTyped(Key::Tab));
}

TEST(KeyboardFocus, ReturnPressesTheDefaultButtonAndEscapeTheCancelButton) {
    Form f;
    f.window->makeFirstResponder(f.place.get());
    f.input.keyTyped(Key::Text, "Cafe");
    EXPECT_TRUE(f.input.keyTyped(Key::Return));  // the field has no action of its own
    EXPECT_EQ(f.oks, 1);
    EXPECT_EQ(f.place->stringValue(), "Cafe");
    EXPECT_TRUE(f.input.keyTyped(Key::Escape));
    EXPECT_EQ(f.cancels, 1);
    // A field with an action of its own takes Return itself.
    int sent = 0;
    f.place->setAction([&](Control&) { ++sent; });
    f.input.keyTyped(Key::Return);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(f.oks, 1);
    // A disabled default button is no default; nor is a hidden one.
    f.window->makeFirstResponder(nullptr);
    f.ok->setEnabled(false);
    EXPECT_FALSE(f.input.keyTyped(Key::Return));
    f.cancel->setHidden(true);
    EXPECT_FALSE(f.input.keyTyped(Key::Escape));
    EXPECT_EQ(f.cancels, 1);
    // Without a button, the window's own key handler hears Escape.
    int escapes = 0;
    f.window->setKeyDownHandler([&](Window&, int code) { return code == kKeyCodeEscape && ++escapes; });
    EXPECT_TRUE(f.input.keyTyped(Key::Escape));
    EXPECT_EQ(escapes, 1);
}

TEST(KeyboardFocus, EscapeClosesThePopoverShownFromTheWindowFirst) {
    Form f;
    f.window->makeKeyAndOrderFront();
    Popover popover;
    popover.setContentView(std::make_shared<View>(Rect{0, 0, 80, 60}));
    popover.showRelativeToRect(f.name->bounds(), *f.name, RectEdge::MinY);
    ASSERT_TRUE(popover.isShown());
    EXPECT_TRUE(f.input.keyTyped(Key::Escape));
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(f.cancels, 0);  // the popover took that Escape
    EXPECT_TRUE(f.input.keyTyped(Key::Escape));
    EXPECT_EQ(f.cancels, 1);
}

TEST(KeyboardFocus, TheFocusRingShowsOnceTheKeyboardMovedTheFocus) {
    Form f;
    auto ringPixels = [&] {
        ImagePtr shot = f.window->renderImage();
        // The cancel button's frame is x 120..210 and rows 140-86 .. 140-58 of the picture; its edge rows.
        int n = 0;
        for (int x = 125; x < 205; ++x)
            for (int y : {55, 56, 80, 81}) {
                Pixel p = shot->pixelAt(x, y);
                n += p.blue > 180 && p.red < 90 && p.green > 100 && p.green < 160;
            }
        return n;
    };
    f.window->makeFirstResponder(f.cancel.get());
    EXPECT_EQ(ringPixels(), 0);  // focused by the program (or a click): no ring
    f.window->makeFirstResponder(f.ok.get());
    f.input.keyTyped(Key::Tab, {}, kShiftKeyModifier);
    ASSERT_EQ(f.window->firstResponder(), f.cancel.get());
    EXPECT_GT(ringPixels(), 100);
    f.input.pointerPressed({150, 10});  // a press anywhere hides it again
    EXPECT_EQ(ringPixels(), 0);
}

TEST(KeyboardFocus, AViewThatGivesTheFocusToAFieldOnAPressKeepsItThere) {
    // A view that opens a field to edit in when pressed (as a tab bar opens its rename field).
    class Opener : public View {
      public:
        using View::View;
        std::shared_ptr<TextField> field;
        bool mouseDown(const MouseEvent&) override {
            field = std::make_shared<TextField>(Rect{0, 0, 60, 20});
            addSubview(field);
            window()->makeFirstResponder(field.get());
            return true;
        }
    };
    WindowPtr window = Window::make({0, 0, 200, 100});
    auto opener = std::make_shared<Opener>(Rect{0, 0, 200, 100});
    window->contentView().addSubview(opener);
    WindowInput input(*window);
    input.pointerPressed({150, 20});
    input.pointerReleased({150, 20});
    ASSERT_TRUE(opener->field);
    EXPECT_EQ(window->firstResponder(), opener->field.get());
    input.keyTyped(Key::Text, "Work");
    EXPECT_EQ(opener->field->stringValue(), "Work");
}

using desktoptest::UtcDates;

TEST_F(UtcDates, ADatePickerStepsAndTypesItsPartsWithTheKeys) {
    WindowPtr window = Window::make({0, 0, 260, 60});
    auto picker = std::make_shared<DatePicker>(Rect{10, 20, 220, 22});
    window->contentView().addSubview(picker);
    int actions = 0;
    picker->setAction([&](Control&) { ++actions; });
    picker->setDateValue(utc(2026, 12, 15, 22, 30));
    WindowInput input(*window);
    ASSERT_TRUE(input.keyTyped(Key::Tab));
    ASSERT_EQ(window->firstResponder(), picker.get());
    struct Step {
        Key key;
        const char* text;
        const char* shown;
    };
    const Step steps[] = {
        {Key::Up, "", "2026/12/16 10:30 PM"},    // the day is selected first
        {Key::Left, "", "2026/12/16 10:30 PM"},  // the month
        {Key::Down, "", "2026/11/16 10:30 PM"},
        {Key::Text, "0", "2026/11/16 10:30 PM"},  // a 0 alone is no month yet
        {Key::Text, "3", "2026/03/16 10:30 PM"},  // "03": March, and the day is next
        {Key::Text, "3", "2026/03/03 10:30 PM"},
        {Key::Text, "1", "2026/03/31 10:30 PM"},  // "31", and the hour is next
        {Key::Text, "9", "2026/03/31 09:30 PM"},  // 9 cannot begin a longer hour: the minute is next
        {Key::Text, "4", "2026/03/31 09:04 PM"},
        {Key::Text, "5", "2026/03/31 09:45 PM"},
        {Key::Text, "a", "2026/03/31 09:45 AM"},  // AM/PM took the selection after the minute
        {Key::Right, "", "2026/03/31 09:45 AM"},  // already the last part
        {Key::Text, "p", "2026/03/31 09:45 PM"},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(input.keyTyped(s.key, s.text)) << s.shown;
        EXPECT_EQ(picker->text(), s.shown);
    }
    EXPECT_EQ(actions, 10);  // one for each change of the date
    // Disabled, it takes no keys.
    picker->setEnabled(false);
    EXPECT_FALSE(input.keyTyped(Key::Up));
    EXPECT_EQ(picker->text(), "2026/03/31 09:45 PM");
}

TEST(DatePickerHeads, TheWeekdaysAreHeadedInTheProgramsLanguage) {
    using Heads = std::array<std::string, 7>;
    EXPECT_EQ(DatePicker::weekdayHeads("ja"), (Heads{"日", "月", "火", "水", "木", "金", "土"}));
    EXPECT_EQ(DatePicker::weekdayHeads("zh-Hant"), (Heads{"日", "一", "二", "三", "四", "五", "六"}));
    EXPECT_EQ(DatePicker::weekdayHeads("zh-Hans"), DatePicker::weekdayHeads("zh-Hant"));
    EXPECT_EQ(DatePicker::weekdayHeads("en"), (Heads{"S", "M", "T", "W", "T", "F", "S"}));
    EXPECT_EQ(DatePicker::weekdayHeads("fr"), DatePicker::weekdayHeads("en"));
}

TEST_F(UtcDates, TheCalendarStyleShowsAMonthAndPicksTheDayPressed) {
    WindowPtr window = Window::make({0, 0, 180, 180});
    auto calendar = std::make_shared<DatePicker>(Rect{22, 17, 139, 148});
    calendar->setDatePickerStyle(DatePickerStyle::ClockAndCalendar);
    window->contentView().addSubview(calendar);
    window->setBackgroundColor(Color::white());
    int actions = 0;
    calendar->setAction([&](Control&) { ++actions; });
    calendar->setDateValue(utc(2015, 6, 10, 22, 0));  // a Wednesday; June 2015 began on a Monday
    EXPECT_EQ(calendar->shownYear(), 2015);
    EXPECT_EQ(calendar->shownMonth(), 6);
    WindowInput input(*window);
    auto centre = [&](Rect r) {
        Point a = calendar->convertToWindowPicture({r.minX() + r.width() / 2, r.minY() + r.height() / 2});
        return a;
    };
    // The days stand in their weekdays' columns, a row a week: 1 June under Monday, 7 under Sunday a row on.
    const Rect first = calendar->dayRect(1), seventh = calendar->dayRect(7);
    EXPECT_NEAR(first.minX() - calendar->bounds().minX(), 139.0 / 7, 0.01);
    EXPECT_NEAR(seventh.minX(), calendar->bounds().minX(), 0.01);
    EXPECT_GT(first.minY(), seventh.minY());  // not flipped: a later week lies lower
    EXPECT_TRUE(calendar->dayRect(31).isEmpty());
    // A press on the 20th picks it and keeps the time.
    input.pointerPressed(centre(calendar->dayRect(20)));
    EXPECT_EQ(calendar->dateValue(), utc(2015, 6, 20, 22, 0));
    EXPECT_EQ(actions, 1);
    // The head's arrows show other months without changing the date; a day there picks it.
    input.pointerPressed(centre(calendar->nextMonthRect()));
    EXPECT_EQ(calendar->shownMonth(), 7);
    EXPECT_EQ(actions, 1);
    input.pointerPressed(centre(calendar->previousMonthRect()));
    input.pointerPressed(centre(calendar->previousMonthRect()));
    EXPECT_EQ(calendar->shownMonth(), 5);
    input.pointerPressed(centre(calendar->dayRect(31)));
    EXPECT_EQ(calendar->dateValue(), utc(2015, 5, 31, 22, 0));
    // With the focus, the arrows move the day and Page Down a month (the 31st becomes June's 30th).
    ASSERT_EQ(window->firstResponder(), calendar.get());
    input.keyTyped(Key::Left);
    EXPECT_EQ(calendar->dateValue(), utc(2015, 5, 30, 22, 0));
    input.keyTyped(Key::Down);
    EXPECT_EQ(calendar->dateValue(), utc(2015, 6, 6, 22, 0));
    calendar->setDateValue(utc(2015, 1, 31, 8, 0));
    input.keyTyped(Key::PageDown);
    EXPECT_EQ(calendar->dateValue(), utc(2015, 2, 28, 8, 0));
    input.keyTyped(Key::PageUp);
    input.keyTyped(Key::PageUp);
    EXPECT_EQ(calendar->dateValue(), utc(2014, 12, 28, 8, 0));
    // The picked day is drawn filled, and the clock shows below the grid.
    calendar->setDateValue(utc(2015, 6, 10, 22, 0));
    ImagePtr shot = window->renderImage();
    Point picked = centre(calendar->dayRect(10));
    int blue = 0;
    for (int dx = -4; dx <= 4; ++dx) {
        Pixel p = shot->pixelAt(static_cast<int>(picked.x) + dx, static_cast<int>(picked.y) - 5);
        blue += p.blue > 180 && p.red < 90;
    }
    EXPECT_GT(blue, 4);
    EXPECT_FALSE(calendar->clockRect().isEmpty());
    calendar->setShowsTime(false);
    EXPECT_TRUE(calendar->clockRect().isEmpty());
}

// Today's day is ringed in red in its own month, whether or not it is the picked day, and no other day is:
// not its neighbours, and not the same day number in another month.
TEST_F(UtcDates, TheCalendarRingsTodayAndNoOtherDay) {
    WindowPtr window = Window::make({0, 0, 180, 180});
    auto calendar = std::make_shared<DatePicker>(Rect{22, 17, 139, 148});
    calendar->setDatePickerStyle(DatePickerStyle::ClockAndCalendar);
    window->contentView().addSubview(calendar);
    window->setBackgroundColor(Color::white());
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    gmtime_r(&now, &today);
    const int year = today.tm_year + 1900, month = today.tm_mon + 1, day = today.tm_mday;
    // The ring's red pixels inside a day's cell, as the window draws it.
    auto redIn = [&](int d) {
        const ImagePtr shot = window->renderImage();
        const Rect cell = calendar->dayRect(d);
        const Point a = calendar->convertToWindowPicture({cell.minX(), cell.minY()});
        const Point b = calendar->convertToWindowPicture({cell.maxX(), cell.maxY()});
        int red = 0;
        for (int y = static_cast<int>(std::min(a.y, b.y)); y < static_cast<int>(std::max(a.y, b.y)); ++y)
            for (int x = static_cast<int>(std::min(a.x, b.x)); x < static_cast<int>(std::max(a.x, b.x));
                 ++x) {
                const Pixel p = shot->pixelAt(x, y);
                red += p.red > 170 && p.green < 110 && p.blue < 110;
            }
        return red;
    };
    const int other = day == 1 ? 2 : day - 1;  // a day of the same month that is not today
    // Another day picked: today is ringed, the picked day and the rest are not.
    calendar->setDateValue(utc(year, month, other, 9, 0));
    ASSERT_EQ(calendar->shownMonth(), month);
    EXPECT_GT(redIn(day), 20) << "today, " << year << "/" << month << "/" << day << ", has no ring";
    EXPECT_EQ(redIn(other), 0) << "the picked day is ringed as today";
    const int third = day <= 26 ? day + 2 : day - 2;  // neither today nor the picked day
    EXPECT_EQ(redIn(third), 0);
    // Today picked: filled, and still ringed.
    calendar->setDateValue(utc(year, month, day, 9, 0));
    EXPECT_GT(redIn(day), 20) << "the ring goes when today is picked";
    // The month after: the same day number is no longer today.
    calendar->showMonth(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1);
    if (!calendar->dayRect(day).isEmpty()) {
        EXPECT_EQ(redIn(day), 0) << "a ring in another month";
    }
}

// DatePicker: a date and time in a bezeled field ("2026/12/15 10:30 PM", local time; or the date alone,
// "2026/12/15", for a picker that shows no time) with a stepper at its
// right edge. A press on a part of the text (year, month, day, hour, minute, AM/PM) selects that part; a
// press on the stepper's upper or lower half moves the selected part one step up or down. Each part wraps
// within its own range without carrying into the others (December steps up to January of the same year),
// and a day beyond the new month's length becomes its last day. With the keyboard focus, Up and Down step
// the selected part, Left and Right select the part before or after it, and typed digits set it (the next
// part is selected once the part is full), as do A and P for AM and PM. A disabled picker takes no presses
// and no keys. The action is sent after every change the user makes.
//
// The clock-and-calendar style draws the shown month as a grid of days under a head with the month and an
// arrow either side that shows the month before or after; today's day is ringed and the picked day filled.
// A press on a day picks it (the time stays); below the grid, a clock face and the time (when the picker
// shows the time). With the focus, the arrows move the picked day by a day or a week, Page Up and Down by a
// month.
#pragma once

#include <array>
#include <string>

#include "platform/control.h"
#include "platform/value.h"

namespace platform {

enum class DatePickerStyle { TextFieldAndStepper = 0, ClockAndCalendar = 1 };

class DatePicker : public Control {
  public:
    enum class Element { Year = 0, Month, Day, Hour, Minute, AmPm };
    static constexpr double kStepperWidth = 15;
    // The clock-and-calendar style's rows, in points: the head, the weekday names, and the clock.
    static constexpr double kCalendarHeadHeight = 18;
    static constexpr double kCalendarWeekdayHeight = 14;
    static constexpr double kCalendarClockHeight = 34;

    explicit DatePicker(Rect frame = {});

    Date dateValue() const { return date_; }
    void setDateValue(Date date);
    Element selectedElement() const { return selected_; }
    void selectElement(Element e);
    // Whether the hours, minutes and AM/PM show (and can be selected); without them a selected time part
    // gives way to the day. The date value keeps its time either way.
    bool showsTime() const { return showsTime_; }
    void setShowsTime(bool shows);
    // The user moves the selected part by `delta` steps; nothing when disabled or hidden. Answers whether
    // the date changed.
    bool userStep(int delta);

    // The text shown, and the horizontal span of each part in the view's coordinates (an empty span after
    // the text for a part that does not show).
    std::string text() const;
    std::array<std::pair<double, double>, 6> elementSpans() const;

    DatePickerStyle datePickerStyle() const { return style_; }
    void setDatePickerStyle(DatePickerStyle style);
    // The month the calendar shows (1..12 of the year); setting the date shows that date's month.
    int shownYear() const { return shownYear_; }
    int shownMonth() const { return shownMonth_; }
    void showMonth(int year, int month);
    // Where the calendar draws day `day` of the shown month, the arrows of its head and its clock, in the
    // view's coordinates (empty for a day the month does not have, and for the clock when no time shows).
    Rect dayRect(int day) const;
    Rect previousMonthRect() const;
    Rect nextMonthRect() const;
    Rect clockRect() const;
    // The calendar's weekday heads, Sunday first, in a localisation ("ja", "zh-Hans", ...; others English);
    // the calendar shows those of the program's localisation.
    static std::array<std::string, 7> weekdayHeads(const std::string& localization);

    bool acceptsFirstResponder() const override { return isEnabled() && !isHidden(); }
    bool keyDown(const KeyPress& key) override;
    bool mouseDown(const MouseEvent& event) override;
    void draw(GraphicsContext& g) override;

  private:
    // The user sets the date: shown, then the action.
    bool userSetDate(Date date);
    bool typeDigit(int digit);
    bool calendarKey(const KeyPress& key);
    // A rectangle measured from the view's top-left corner, y down, in the view's own coordinates.
    Rect fromTop(Rect r) const;
    void drawCalendar(GraphicsContext& g);
    void drawField(GraphicsContext& g);

    Date date_;
    Element selected_ = Element::Day;
    bool showsTime_ = true;
    DatePickerStyle style_ = DatePickerStyle::TextFieldAndStepper;
    int shownYear_ = 1970, shownMonth_ = 1;
    std::string typed_;  // digits typed into the selected part so far
};

}  // namespace platform

// DatePicker: a date and time in a bezeled field ("2026/12/15 10:30 PM", local time; or the date alone,
// "2026/12/15", for a picker that shows no time) with a stepper at its
// right edge. A press on a part of the text (year, month, day, hour, minute, AM/PM) selects that part; a
// press on the stepper's upper or lower half moves the selected part one step up or down. Each part wraps
// within its own range without carrying into the others (December steps up to January of the same year),
// and a day beyond the new month's length becomes its last day. A disabled picker takes no presses. The
// action is sent after every change the user makes.
#pragma once

#include <array>

#include "platform/control.h"
#include "platform/value.h"

namespace platform {

class DatePicker : public Control {
  public:
    enum class Element { Year = 0, Month, Day, Hour, Minute, AmPm };
    static constexpr double kStepperWidth = 15;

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

    bool mouseDown(const MouseEvent& event) override;
    void draw(GraphicsContext& g) override;

  private:
    Date date_;
    Element selected_ = Element::Day;
    bool showsTime_ = true;
};

}  // namespace platform

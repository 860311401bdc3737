// Slider: a horizontal bar with a knob that the person drags between a least and a greatest value. The value
// is kept inside the range; a press or drag moves the knob under the pointer, and the action is sent once
// the button is released (after every move as well when the slider is continuous).
#pragma once

#include "platform/control.h"

namespace platform {

class Slider : public Control {
  public:
    explicit Slider(Rect frame = {}, double minValue = 0, double maxValue = 1);

    double minValue() const { return min_; }
    double maxValue() const { return max_; }
    // A range whose ends come the wrong way round is turned about; the value is brought into it.
    void setRange(double minValue, double maxValue);
    double doubleValue() const { return value_; }
    float floatValue() const { return static_cast<float>(value_); }
    void setDoubleValue(double value);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool flag) { continuous_ = flag; }

    // The value the knob has with its centre at `x` (in the slider's own coordinates).
    double valueAtX(double x) const;
    // Where the knob's centre stands for the current value.
    double knobCentreX() const;

    bool mouseDown(const MouseEvent& event) override;
    void mouseDragged(const MouseEvent& event) override;
    void mouseUp(const MouseEvent& event) override;
    void draw(GraphicsContext& g) override;

    static constexpr double kKnobWidth = 12;

  private:
    double min_, max_, value_;
    bool continuous_ = false;
};

}  // namespace platform

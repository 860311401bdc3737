// The slider's value, knob tracking and drawing.
#include "platform/slider.h"

#include <algorithm>

#include "platform/graphics_context.h"

namespace platform {

Slider::Slider(Rect frame, double minValue, double maxValue) : Control(frame), min_(0), max_(1), value_(0) {
    setRange(minValue, maxValue);
}

void Slider::setRange(double minValue, double maxValue) {
    min_ = std::min(minValue, maxValue);
    max_ = std::max(minValue, maxValue);
    setDoubleValue(value_);
}

void Slider::setDoubleValue(double value) {
    // NaN sinks to the least value.
    value_ = value >= min_ ? std::min(value, max_) : min_;
    display();
}

double Slider::valueAtX(double x) const {
    const double track = bounds().width() - kKnobWidth;
    if (track <= 0 || max_ <= min_) return min_;
    const double t = std::clamp((x - bounds().minX() - kKnobWidth / 2) / track, 0.0, 1.0);
    return min_ + t * (max_ - min_);
}

double Slider::knobCentreX() const {
    const double track = std::max(0.0, bounds().width() - kKnobWidth);
    const double t = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
    return bounds().minX() + kKnobWidth / 2 + t * track;
}

bool Slider::mouseDown(const MouseEvent& event) {
    if (!isEnabled() || isHidden()) return false;
    setDoubleValue(valueAtX(event.location.x));
    if (continuous_) sendAction();
    return true;
}

void Slider::mouseDragged(const MouseEvent& event) {
    setDoubleValue(valueAtX(event.location.x));
    if (continuous_) sendAction();
}

void Slider::mouseUp(const MouseEvent& event) {
    setDoubleValue(valueAtX(event.location.x));
    sendAction();
}

void Slider::draw(GraphicsContext& g) {
    const Rect b = bounds();
    const double midY = b.minY() + b.height() / 2;
    const Color edge = isEnabled() ? Color::rgb(0.45, 0.45, 0.45) : Color::rgb(0.7, 0.7, 0.7);
    g.fillRect({b.minX() + kKnobWidth / 2, midY - 2, std::max(0.0, b.width() - kKnobWidth), 4},
               Color::rgb(0.8, 0.8, 0.8));
    const double knobHeight = std::min(b.height(), 18.0);
    const Rect knob{knobCentreX() - kKnobWidth / 2, midY - knobHeight / 2, kKnobWidth, knobHeight};
    g.fillRect(knob, Color::rgb(0.97, 0.97, 0.97));
    g.strokeRect(knob, edge, 1);
}

}  // namespace platform

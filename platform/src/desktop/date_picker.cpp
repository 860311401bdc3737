// DatePicker: the parts of a local date and time, stepped one at a time.
#include "platform/date_picker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/graphics_context.h"

namespace platform {

namespace {

constexpr double kTextInset = 4;

std::tm localParts(Date date) {
    std::time_t t = static_cast<std::time_t>(std::floor(date.secondsSince1970));
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts;
}

int daysInMonth(int year, int month0) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month0 == 1 && leap ? 29 : kDays[month0];
}

int wrap(int value, int low, int count) {
    return low + ((value - low) % count + count) % count;
}

// The six parts of the text with the separators that follow each.
std::array<std::string, 6> partTexts(Date date) {
    std::tm p = localParts(date);
    char buf[8];
    std::array<std::string, 6> parts;
    std::snprintf(buf, sizeof buf, "%04d", p.tm_year + 1900);
    parts[0] = buf;
    std::snprintf(buf, sizeof buf, "%02d", p.tm_mon + 1);
    parts[1] = buf;
    std::snprintf(buf, sizeof buf, "%02d", p.tm_mday);
    parts[2] = buf;
    std::snprintf(buf, sizeof buf, "%02d", p.tm_hour % 12 == 0 ? 12 : p.tm_hour % 12);
    parts[3] = buf;
    std::snprintf(buf, sizeof buf, "%02d", p.tm_min);
    parts[4] = buf;
    parts[5] = p.tm_hour < 12 ? "AM" : "PM";
    return parts;
}

const char* const kSeparators[] = {"/", "/", " ", ":", " ", ""};

double midX(Rect r) {
    return r.minX() + r.width() / 2;
}

double midY(Rect r) {
    return r.minY() + r.height() / 2;
}

}  // namespace

DatePicker::DatePicker(Rect frame) : Control(frame) {
    Font f;
    f.family = "Lucida Grande";
    f.pointSize = 12;
    setFont(f);
}

void DatePicker::setDateValue(Date date) {
    date_ = date;
    display();
}

void DatePicker::selectElement(Element e) {
    if (!showsTime_ && static_cast<int>(e) > static_cast<int>(Element::Day)) e = Element::Day;
    selected_ = e;
    display();
}

void DatePicker::setShowsTime(bool shows) {
    showsTime_ = shows;
    selectElement(selected_);
}

std::string DatePicker::text() const {
    auto parts = partTexts(date_);
    std::string s;
    const int shown = showsTime_ ? 6 : 3;
    for (int i = 0; i < shown; ++i)
        s += parts[i] + (i + 1 < shown ? kSeparators[i] : "");
    return s;
}

std::array<std::pair<double, double>, 6> DatePicker::elementSpans() const {
    auto parts = partTexts(date_);
    std::array<std::pair<double, double>, 6> spans;
    std::string before;
    const int shown = showsTime_ ? 6 : 3;
    for (int i = 0; i < 6; ++i) {
        if (i >= shown) {
            spans[i] = {spans[i - 1].second, spans[i - 1].second};
            continue;
        }
        double start = kTextInset + GraphicsContext::measureText(before, font()).width;
        before += parts[i];
        double end = kTextInset + GraphicsContext::measureText(before, font()).width;
        before += kSeparators[i];
        spans[i] = {start, end};
    }
    return spans;
}

bool DatePicker::userStep(int delta) {
    if (!isEnabled() || isHidden() || delta == 0) return false;
    std::tm p = localParts(date_);
    switch (selected_) {
        case Element::Year:
            p.tm_year += delta;
            break;
        case Element::Month:
            p.tm_mon = wrap(p.tm_mon + delta, 0, 12);
            break;
        case Element::Day:
            p.tm_mday = wrap(p.tm_mday + delta, 1, daysInMonth(p.tm_year + 1900, p.tm_mon));
            break;
        case Element::Hour:
            p.tm_hour = wrap(p.tm_hour + delta, 0, 24);
            break;
        case Element::Minute:
            p.tm_min = wrap(p.tm_min + delta, 0, 60);
            break;
        case Element::AmPm:
            if (delta % 2 != 0) p.tm_hour = (p.tm_hour + 12) % 24;
            break;
    }
    p.tm_mday = std::min(p.tm_mday, daysInMonth(p.tm_year + 1900, p.tm_mon));
    p.tm_isdst = -1;
    std::time_t t = std::mktime(&p);
    if (t == static_cast<std::time_t>(-1)) return false;
    Date next{static_cast<double>(t) + (date_.secondsSince1970 - std::floor(date_.secondsSince1970))};
    if (next == date_) return false;
    setDateValue(next);
    sendAction();
    return true;
}

bool DatePicker::mouseDown(const MouseEvent& event) {
    if (!isEnabled() || isHidden()) return true;
    Rect b = bounds();
    if (event.location.x >= b.maxX() - kStepperWidth) {
        // The stepper's upper half steps up, whichever way the view's y runs.
        bool upper = isFlipped() ? event.location.y < midY(b) : event.location.y >= midY(b);
        userStep(upper ? 1 : -1);
        return true;
    }
    auto spans = elementSpans();
    const int shown = showsTime_ ? 6 : 3;
    for (int i = 0; i < shown; ++i) {
        // A press on a separator selects the part before it.
        double end = i + 1 < shown ? spans[i + 1].first : spans[i].second + kTextInset;
        if (event.location.x < end || i == shown - 1) {
            selectElement(static_cast<Element>(i));
            break;
        }
    }
    return true;
}

void DatePicker::draw(GraphicsContext& g) {
    Rect b = bounds();
    g.fillRect(b, Color::white());
    g.strokeRect({b.minX() + 0.5, b.minY() + 0.5, b.width() - 1, b.height() - 1}, Color::rgb(0.6, 0.6, 0.6),
                 1);
    Color ink = isEnabled() ? textColor() : Color::rgb(0.6, 0.6, 0.6);
    auto spans = elementSpans();
    auto [from, to] = spans[static_cast<int>(selected_)];
    if (isEnabled())
        g.fillRect({b.minX() + from - 1, b.minY() + 3, to - from + 2, b.height() - 6},
                   Color::rgb(0.70, 0.84, 1.0));
    g.drawText(text(), {b.minX() + kTextInset, b.minY(), b.width() - kStepperWidth - kTextInset, b.height()},
               font(), ink, TextAlignment::Left);
    // The stepper: two small triangles, up over down.
    Rect s{b.maxX() - kStepperWidth, b.minY() + 2, kStepperWidth - 2, b.height() - 4};
    g.strokeRect(s, Color::rgb(0.6, 0.6, 0.6), 1);
    auto triangle = [&](bool up, Rect half) {
        double cx = midX(half), cy = midY(half);
        bool pointsUp = g.isFlipped() ? !up : up;
        double tip = pointsUp ? cy + 2 : cy - 2, base = pointsUp ? cy - 2 : cy + 2;
        BezierPath path;
        path.moveTo({cx - 3, base});
        path.lineTo({cx + 3, base});
        path.lineTo({cx, tip});
        path.close();
        g.fillPath(path, ink);
    };
    Rect top = g.isFlipped() ? Rect{s.minX(), s.minY(), s.width(), s.height() / 2}
                             : Rect{s.minX(), midY(s), s.width(), s.height() / 2};
    Rect bottom = g.isFlipped() ? Rect{s.minX(), midY(s), s.width(), s.height() / 2}
                                : Rect{s.minX(), s.minY(), s.width(), s.height() / 2};
    triangle(true, top);
    triangle(false, bottom);
}

}  // namespace platform

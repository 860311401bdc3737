// DatePicker: the parts of a local date and time, stepped one at a time.
#include "platform/date_picker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics_context.h"
#include "platform/localization.h"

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

Date withFraction(std::time_t t, Date like) {
    return {static_cast<double>(t) + (like.secondsSince1970 - std::floor(like.secondsSince1970))};
}

// The values a part may take (the hour as a 12-hour clock shows it).
std::pair<int, int> elementRange(DatePicker::Element e, const std::tm& p) {
    switch (e) {
        case DatePicker::Element::Year:
            return {1, 9999};
        case DatePicker::Element::Month:
            return {1, 12};
        case DatePicker::Element::Day:
            return {1, daysInMonth(p.tm_year + 1900, p.tm_mon)};
        case DatePicker::Element::Hour:
            return {1, 12};
        case DatePicker::Element::Minute:
            return {0, 59};
        case DatePicker::Element::AmPm:
            break;
    }
    return {0, 1};
}

// The weekday (0 Sunday) of the first day of a month.
int firstWeekday(int year, int month1) {
    std::tm p{};
    p.tm_year = year - 1900;
    p.tm_mon = month1 - 1;
    p.tm_mday = 1;
    p.tm_hour = 12;
    p.tm_isdst = -1;
    std::mktime(&p);
    return p.tm_wday;
}

const Color kPickedDayColor = Color::rgb(0.21, 0.52, 0.89);
const Color kTodayColor = Color::rgb(0.85, 0.2, 0.15);
// Today's ring, in points: wide enough to stay a full red line wherever the cell falls on the pixel grid.
constexpr double kTodayRingWidth = 2;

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
    std::tm p = localParts(date);
    shownYear_ = p.tm_year + 1900;
    shownMonth_ = p.tm_mon + 1;
    display();
}

void DatePicker::selectElement(Element e) {
    if (!showsTime_ && static_cast<int>(e) > static_cast<int>(Element::Day)) e = Element::Day;
    selected_ = e;
    typed_.clear();
    display();
}

void DatePicker::setDatePickerStyle(DatePickerStyle style) {
    style_ = style;
    display();
}

void DatePicker::showMonth(int year, int month) {
    // Months before January and after December are those of the years either side.
    int index = year * 12 + (month - 1);
    shownYear_ = index / 12;
    shownMonth_ = index % 12 + 1;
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

bool DatePicker::userSetDate(Date next) {
    if (next == date_) return false;
    setDateValue(next);
    sendAction();
    return true;
}

bool DatePicker::userStep(int delta) {
    typed_.clear();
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
    return userSetDate(withFraction(t, date_));
}

bool DatePicker::typeDigit(int digit) {
    if (selected_ == Element::AmPm) return false;
    typed_ += static_cast<char>('0' + digit);
    const int value = std::stoi(typed_);
    std::tm p = localParts(date_);
    const auto [low, high] = elementRange(selected_, p);
    const std::size_t width = selected_ == Element::Year ? 4 : 2;
    const bool full = typed_.size() >= width || (selected_ != Element::Year && value * 10 > high);
    if ((selected_ != Element::Year || full) && value >= low && value <= high) {
        switch (selected_) {
            case Element::Year:
                p.tm_year = value - 1900;
                break;
            case Element::Month:
                p.tm_mon = value - 1;
                break;
            case Element::Day:
                p.tm_mday = value;
                break;
            case Element::Hour:
                p.tm_hour = value % 12 + (p.tm_hour >= 12 ? 12 : 0);
                break;
            case Element::Minute:
                p.tm_min = value;
                break;
            case Element::AmPm:
                break;
        }
        p.tm_mday = std::min(p.tm_mday, daysInMonth(p.tm_year + 1900, p.tm_mon));
        p.tm_isdst = -1;
        std::time_t t = std::mktime(&p);
        if (t != static_cast<std::time_t>(-1)) userSetDate(withFraction(t, date_));
    }
    if (full) {
        const int last = static_cast<int>(showsTime_ ? Element::AmPm : Element::Day);
        const int next = std::min(static_cast<int>(selected_) + 1, last);
        selectElement(static_cast<Element>(next));  // empties what was typed
    }
    return true;
}

bool DatePicker::calendarKey(const KeyPress& key) {
    std::tm p = localParts(date_);
    switch (key.key) {
        case Key::Left:
            p.tm_mday -= 1;
            break;
        case Key::Right:
            p.tm_mday += 1;
            break;
        case Key::Up:
            p.tm_mday -= 7;
            break;
        case Key::Down:
            p.tm_mday += 7;
            break;
        case Key::PageUp:
        case Key::PageDown:
            // A month on or back, on the same day where the month has it, else on its last day.
            p.tm_mon += key.key == Key::PageUp ? -1 : 1;
            if (p.tm_mon < 0) {
                p.tm_mon += 12;
                --p.tm_year;
            } else if (p.tm_mon > 11) {
                p.tm_mon -= 12;
                ++p.tm_year;
            }
            p.tm_mday = std::min(p.tm_mday, daysInMonth(p.tm_year + 1900, p.tm_mon));
            break;
        default:
            return false;
    }
    p.tm_isdst = -1;
    std::time_t t = std::mktime(&p);
    if (t != static_cast<std::time_t>(-1)) userSetDate(withFraction(t, date_));
    return true;
}

bool DatePicker::keyDown(const KeyPress& key) {
    if (!isEnabled() || isHidden()) return false;
    if (style_ == DatePickerStyle::ClockAndCalendar) return calendarKey(key);
    const int last = static_cast<int>(showsTime_ ? Element::AmPm : Element::Day);
    switch (key.key) {
        case Key::Up:
        case Key::Down:
            userStep(key.key == Key::Up ? 1 : -1);
            return true;
        case Key::Left:
        case Key::Right: {
            const int at = static_cast<int>(selected_) + (key.key == Key::Left ? -1 : 1);
            selectElement(static_cast<Element>(std::clamp(at, 0, last)));
            return true;
        }
        case Key::Text: {
            if (key.text.size() != 1) return false;
            const char c = key.text[0];
            if (c >= '0' && c <= '9') return typeDigit(c - '0');
            const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (selected_ == Element::AmPm && (lower == 'a' || lower == 'p')) {
                std::tm p = localParts(date_);
                if ((lower == 'p') != (p.tm_hour >= 12)) userStep(1);
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}

bool DatePicker::mouseDown(const MouseEvent& event) {
    typed_.clear();
    if (!isEnabled() || isHidden()) return true;
    Rect b = bounds();
    if (style_ == DatePickerStyle::ClockAndCalendar) {
        auto inside = [&](Rect r) { return !r.isEmpty() && r.contains(event.location); };
        if (inside(previousMonthRect())) {
            showMonth(shownYear_, shownMonth_ - 1);
            return true;
        }
        if (inside(nextMonthRect())) {
            showMonth(shownYear_, shownMonth_ + 1);
            return true;
        }
        for (int day = 1; day <= daysInMonth(shownYear_, shownMonth_ - 1); ++day) {
            if (!inside(dayRect(day))) continue;
            std::tm p = localParts(date_);
            p.tm_year = shownYear_ - 1900;
            p.tm_mon = shownMonth_ - 1;
            p.tm_mday = day;
            p.tm_isdst = -1;
            std::time_t t = std::mktime(&p);
            if (t != static_cast<std::time_t>(-1)) userSetDate(withFraction(t, date_));
            return true;
        }
        return true;
    }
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

Rect DatePicker::fromTop(Rect r) const {
    Rect b = bounds();
    return isFlipped() ? Rect{b.minX() + r.minX(), b.minY() + r.minY(), r.width(), r.height()}
                       : Rect{b.minX() + r.minX(), b.maxY() - r.maxY(), r.width(), r.height()};
}

Rect DatePicker::previousMonthRect() const {
    return fromTop({0, 0, kCalendarHeadHeight, kCalendarHeadHeight});
}

Rect DatePicker::nextMonthRect() const {
    return fromTop({bounds().width() - kCalendarHeadHeight, 0, kCalendarHeadHeight, kCalendarHeadHeight});
}

std::array<std::string, 7> DatePicker::weekdayHeads(const std::string& localization) {
    if (localization.rfind("ja", 0) == 0) return {"日", "月", "火", "水", "木", "金", "土"};
    if (localization.rfind("zh", 0) == 0) return {"日", "一", "二", "三", "四", "五", "六"};
    return {"S", "M", "T", "W", "T", "F", "S"};
}

Rect DatePicker::clockRect() const {
    if (!showsTime_) return {};
    const Rect b = bounds();
    return fromTop({0, b.height() - kCalendarClockHeight, b.width(), kCalendarClockHeight});
}

Rect DatePicker::dayRect(int day) const {
    if (day < 1 || day > daysInMonth(shownYear_, shownMonth_ - 1)) return {};
    const Rect b = bounds();
    const double top = kCalendarHeadHeight + kCalendarWeekdayHeight;
    const double bottom = b.height() - (showsTime_ ? kCalendarClockHeight : 0);
    const double rowHeight = std::max(1.0, (bottom - top) / 6), columnWidth = b.width() / 7;
    const int cell = firstWeekday(shownYear_, shownMonth_) + day - 1;
    return fromTop({(cell % 7) * columnWidth, top + (cell / 7) * rowHeight, columnWidth, rowHeight});
}

void DatePicker::drawCalendar(GraphicsContext& g) {
    const Rect b = bounds();
    Font head = font(), small = font();
    head.pointSize = 11;
    head.bold = true;
    small.pointSize = 10;
    const Color ink = isEnabled() ? textColor() : Color::rgb(0.6, 0.6, 0.6);
    char title[16];
    std::snprintf(title, sizeof title, "%04d/%02d", shownYear_, shownMonth_);
    g.drawText(title,
               fromTop({kCalendarHeadHeight, 0, b.width() - 2 * kCalendarHeadHeight, kCalendarHeadHeight}),
               head, ink, TextAlignment::Center);
    // The arrows of the head, pointing to the month they show.
    auto arrow = [&](Rect r, bool left) {
        const double cx = midX(r), cy = midY(r);
        BezierPath path;
        path.moveTo({cx + (left ? 3 : -3), cy - 4});
        path.lineTo({cx + (left ? 3 : -3), cy + 4});
        path.lineTo({cx + (left ? -3 : 3), cy});
        path.close();
        g.fillPath(path, ink);
    };
    arrow(previousMonthRect(), true);
    arrow(nextMonthRect(), false);
    const double columnWidth = b.width() / 7;
    const std::vector<std::string> shown = Localization::main()->preferredLocalizations();
    const std::array<std::string, 7> heads = weekdayHeads(shown.empty() ? "en" : shown.front());
    for (int i = 0; i < 7; ++i)
        g.drawText(heads[static_cast<std::size_t>(i)],
                   fromTop({i * columnWidth, kCalendarHeadHeight, columnWidth, kCalendarWeekdayHeight}),
                   small, Color::rgb(0.45, 0.45, 0.45), TextAlignment::Center);
    const std::tm picked = localParts(date_);
    const std::tm now = localParts(Date::now());
    for (int day = 1; day <= daysInMonth(shownYear_, shownMonth_ - 1); ++day) {
        const Rect cell = dayRect(day);
        const double d = std::min(cell.width(), cell.height()) - 1;
        const Rect disc{midX(cell) - d / 2, midY(cell) - d / 2, d, d};
        const bool isPicked =
            picked.tm_year + 1900 == shownYear_ && picked.tm_mon + 1 == shownMonth_ && picked.tm_mday == day;
        const bool isToday =
            now.tm_year + 1900 == shownYear_ && now.tm_mon + 1 == shownMonth_ && now.tm_mday == day;
        if (isPicked) g.fillEllipse(disc, kPickedDayColor);
        if (isToday) {
            // The ring lies inside the disc, so that its whole width stays in the day's cell.
            const double w = kTodayRingWidth;
            BezierPath ring =
                BezierPath::ovalInRect({disc.minX() + w / 2, disc.minY() + w / 2, d - w, d - w});
            ring.setLineWidth(w);
            g.strokePath(ring, kTodayColor);
        }
        g.drawText(std::to_string(day), cell, small, isPicked ? Color::white() : ink, TextAlignment::Center);
    }
    if (!showsTime_) return;
    // The clock: a face with the hour and minute hands, and the time beside it.
    const Rect area = clockRect();
    const double size = area.height() - 6;
    const Rect face{area.minX() + 8, midY(area) - size / 2, size, size};
    g.fillEllipse(face, Color::white());
    g.strokePath(BezierPath::ovalInRect(face), Color::rgb(0.45, 0.45, 0.45));
    const double cx = midX(face), cy = midY(face), r = size / 2;
    // Angles run clockwise from twelve o'clock, whichever way the view's y runs.
    auto at = [&](double turns, double length) {
        const double a = turns * 2 * M_PI;
        const double dy = std::cos(a) * length;
        return Point{cx + std::sin(a) * length, g.isFlipped() ? cy - dy : cy + dy};
    };
    for (int h = 0; h < 12; ++h) {
        BezierPath tick;
        tick.moveTo(at(h / 12.0, r - 3));
        tick.lineTo(at(h / 12.0, r - 1));
        g.strokePath(tick, Color::rgb(0.45, 0.45, 0.45));
    }
    BezierPath hands;
    hands.moveTo(at((picked.tm_hour % 12 + picked.tm_min / 60.0) / 12.0, r * 0.5));
    hands.lineTo({cx, cy});
    hands.lineTo(at(picked.tm_min / 60.0, r * 0.8));
    g.strokePath(hands, ink);
    auto parts = partTexts(date_);
    g.drawText(parts[3] + ":" + parts[4] + " " + parts[5],
               {face.maxX() + 8, area.minY(), area.maxX() - face.maxX() - 8, area.height()}, font(), ink,
               TextAlignment::Left);
}

void DatePicker::draw(GraphicsContext& g) {
    if (style_ == DatePickerStyle::ClockAndCalendar) {
        drawCalendar(g);
        return;
    }
    drawField(g);
}

void DatePicker::drawField(GraphicsContext& g) {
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
    if (isFirstResponder())
        g.strokeRect({b.minX() + 1, b.minY() + 1, b.width() - 2, b.height() - 2},
                     Color::rgb(0.21, 0.52, 0.89), 2);
}

}  // namespace platform

// Laying out ink items on the pad and sampling the pen along their strokes.
#include "padsim/ink_session.h"

#include <algorithm>
#include <cmath>

#include "inklines/ink_line.h"

namespace padsim {

// Builds the result in a local Ink and moves it out at the end, so a line that cannot be read
// leaves `ink` as it was. Empty strokes are dropped here because SessionWriter::stroke takes
// front() and back() of the points it is given.
bool parseInkLine(const std::string& line, Ink& ink, std::string* error) {
    const std::optional<inklines::InkStrokes> strokes = inklines::readInkLine(line, {}, error);
    if (!strokes) return false;
    Ink parsed;
    for (const inklines::InkStroke& stroke : *strokes) {
        if (stroke.empty()) continue;  // nothing to write
        InkStroke& s = parsed.strokes.emplace_back();
        for (const inklines::InkPoint& p : stroke)
            s.emplace_back(p.x, p.y);
    }
    ink = std::move(parsed);
    return true;
}

std::int64_t familySamplePeriodMs(PadFamily family) {
    return family == PadFamily::Elan ? 8 : 5;
}

namespace {

struct Box {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// False when the item has no point at all; `box` is then left untouched and writeInkSession writes
// nothing for the item.
bool boxOf(const Ink& ink, Box& box) {
    bool any = false;
    for (const auto& s : ink.strokes)
        for (const auto& [x, y] : s) {
            if (!any) box = {x, y, x, y};
            box.minX = std::min(box.minX, x), box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y), box.maxY = std::max(box.maxY, y);
            any = true;
        }
    return any;
}

// Keeps a running clock: each emitted sample is stamped with `time_`, which then moves on by one
// sampling period. Pauses and key holds add to that, so times can't go backwards, as the session
// format demands.
class SessionWriter {
  public:
    SessionWriter(PadFamily family, const InkWriting& w) : family_(family), w_(w) {
        session_.family = family;
        period_ = familySamplePeriodMs(family);
    }

    // One stroke in writing-area coordinates.
    void stroke(const InkStroke& points) {
        int down = 0;
        emitDown(points.front(), down);
        // Walk the polyline, taking the pen's position every sampling period.
        const double step = w_.penSpeed * static_cast<double>(period_) / 1000.0;
        // Distance walked since the last step, carried over corners so that samples stay evenly
        // spaced along the whole stroke. With a step of 10 and segments of 25 and 12, samples fall
        // at 10 and 20, 5 is carried, and the next one falls 5 into the second segment.
        double carried = 0;
        for (std::size_t i = 1; i < points.size(); ++i) {
            auto [x0, y0] = points[i - 1];
            auto [x1, y1] = points[i];
            double len = std::hypot(x1 - x0, y1 - y0);
            double at = step - carried;
            while (at <= len) {
                double f = len > 0 ? at / len : 1;
                emitDown({x0 + (x1 - x0) * f, y0 + (y1 - y0) * f}, down);
                at += step;
            }
            carried = len - (at - step);
        }
        // The steps seldom end exactly on the last point, so it is sent on its own; a stroke of
        // one point thus gets two pen-down samples before the minimum is applied.
        emitDown(points.back(), down);
        while (down < w_.minimumDownSamples)
            emitDown(points.back(), down);
        // The pen lifts where it last touched, which ends the stroke for the reader.
        emit(false, points.back(), 0);
    }

    void pause(std::int64_t ms) { time_ += ms; }

    // A press and a release with the pen up, at the last position sent. The release comes
    // keyHoldMs plus one period after the press.
    void key(std::uint8_t bit) {
        emit(false, last_, bit);
        time_ += w_.keyHoldMs;
        emit(false, last_, 0);
    }

    PadSession take() { return std::move(session_); }

  private:
    void emitDown(InkPoint p, int& down) {
        emit(true, p, 0);
        ++down;
    }

    void emit(bool pen, InkPoint p, std::uint8_t keys) {
        const std::int32_t rawMax = familyRawMax(family_);
        // Each axis is scaled by its own extent and clamped to the raw range: on an Elan pad, 50
        // of 100 gives 511.5, rounded to 512.
        auto raw = [&](double v, double extent) {
            return static_cast<std::int32_t>(
                std::clamp(std::lround(v / extent * rawMax), 0L, static_cast<long>(rawMax)));
        };
        PenSample s;
        s.timeMs = time_;
        s.pen = pen;
        s.x = raw(p.first, w_.areaWidth);
        s.y = raw(p.second, w_.areaHeight);
        s.keys = keys;
        s.pressure = pen && family_ == PadFamily::MosArt ? w_.pressure : 0;
        session_.samples.push_back(s);
        last_ = p;
        time_ += period_;
    }

    PadFamily family_;
    InkWriting w_;
    PadSession session_;
    std::int64_t period_;
    std::int64_t time_ = 0;
    InkPoint last_{0, 0};
};

}  // namespace

PadSession writeInkSession(const std::vector<Ink>& items, PadFamily family,
                           std::optional<std::uint8_t> endKey, const InkWriting& w) {
    SessionWriter out(family, w);
    const std::size_t n = std::max<std::size_t>(items.size(), 1);
    // Square cells of side `cell`, a gap between them, all centred on the pad's middle line.
    const double gapFactor = 1 + w.cellGapFraction;
    // The width must hold n cells and n + 1 gaps. For a width of 100, three items and a gap
    // fraction of 0.25, that is 100 / 4 = 25 at most; the line is then 87.5 wide and starts at
    // 6.25, one gap from the edge.
    const double cell = std::min(w.areaHeight * w.cellHeightFraction,
                                 w.areaWidth / (static_cast<double>(n) * gapFactor + w.cellGapFraction));
    const double lineWidth = static_cast<double>(n) * cell * gapFactor - cell * w.cellGapFraction;
    double left = (w.areaWidth - lineWidth) / 2;
    const double top = (w.areaHeight - cell) / 2;
    bool first = true;
    for (const auto& item : items) {
        Box box;
        if (boxOf(item, box)) {
            if (!first) out.pause(w.itemGapMs);
            first = false;
            // Tiny items (a dot, a dash) keep their small size instead of filling the cell.
            const double extent = std::max({box.maxX - box.minX, box.maxY - box.minY, w.areaHeight / 4});
            const double scale = cell / extent;
            const double offX = left + (cell - (box.maxX - box.minX) * scale) / 2;
            const double offY = top + (cell - (box.maxY - box.minY) * scale) / 2;
            bool firstStroke = true;
            for (const auto& stroke : item.strokes) {
                if (!firstStroke) out.pause(w.strokeGapMs);
                firstStroke = false;
                InkStroke placed;
                for (const auto& [x, y] : stroke)
                    placed.emplace_back(offX + (x - box.minX) * scale, offY + (y - box.minY) * scale);
                out.stroke(placed);
            }
        }
        // An item without ink still uses up its cell, but adds no pause.
        left += cell * gapFactor;
    }
    if (endKey) {
        out.pause(w.itemGapMs);
        out.key(*endKey);
    }
    return out.take();
}

}  // namespace padsim

// The hand forms: the file's reader, the pen's curve through a stroke's points (Catmull-Rom pieces between
// corners), the sets' characters with small and voiced kana made from the plain ones, and word ink.
#include "hwreval/hand_forms.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "hwrdata/augment.h"

#ifndef HWREVAL_HAND_FORMS
#define HWREVAL_HAND_FORMS "hand_forms.txt"
#endif

namespace hwreval {

namespace {

constexpr int kCurveSteps = 8;  // samples of each curve piece between two points
// Print lines of the cell: cap height from y 15 to the base line at y 80.
constexpr double kCapHeight = 65.0;
constexpr double kLetterHeight = 120.0;  // writing-area units of the cap height, as the font words have

std::optional<HandKind> kindOf(const std::string& word) {
    if (word == "kana") return HandKind::Kana;
    if (word == "print") return HandKind::Print;
    if (word == "joined") return HandKind::Joined;
    return std::nullopt;
}

// "x,y" or "x,y!".
std::optional<HandPoint> pointOf(std::string token) {
    HandPoint p;
    if (!token.empty() && token.back() == '!') {
        p.corner = true;
        token.pop_back();
    }
    const size_t comma = token.find(',');
    if (comma == std::string::npos) return std::nullopt;
    try {
        size_t used = 0;
        p.x = std::stod(token.substr(0, comma), &used);
        if (used != comma) return std::nullopt;
        const std::string y = token.substr(comma + 1);
        p.y = std::stod(y, &used);
        if (used != y.size()) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!(p.x >= -20 && p.x <= 120 && p.y >= -20 && p.y <= 120)) return std::nullopt;
    return p;
}

// Strokes separated by "/".
std::optional<std::vector<HandStroke>> strokesOf(const std::string& text) {
    std::vector<HandStroke> out;
    std::istringstream parts(text);
    for (std::string part; std::getline(parts, part, '/');) {
        HandStroke s;
        std::istringstream tokens(part);
        for (std::string t; tokens >> t;) {
            auto p = pointOf(t);
            if (!p) return std::nullopt;
            s.push_back(*p);
        }
        if (s.empty()) return std::nullopt;
        out.push_back(std::move(s));
    }
    return out;
}

hwrdata::Point at(const std::vector<hwrdata::Point>& v, long i) {
    return v[static_cast<size_t>(std::clamp<long>(i, 0, static_cast<long>(v.size()) - 1))];
}

// A smooth piece through its points (the ends held by repeating them).
void curve(const std::vector<hwrdata::Point>& pts, hwrdata::Stroke& out) {
    if (pts.size() == 1) {
        out.push_back(pts[0]);
        return;
    }
    for (long i = 0; i + 1 < static_cast<long>(pts.size()); ++i) {
        const hwrdata::Point p0 = at(pts, i - 1), p1 = at(pts, i), p2 = at(pts, i + 1), p3 = at(pts, i + 2);
        for (int k = 0; k < kCurveSteps; ++k) {
            const double t = static_cast<double>(k) / kCurveSteps, t2 = t * t, t3 = t2 * t;
            auto f = [&](double a, double b, double c, double d) {
                return 0.5 * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                              (3 * b - a - 3 * c + d) * t3);
            };
            out.push_back({f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    out.push_back(pts.back());
}

// The source box's stroke of a cell stroke moved and sized: x' = dx + k x, y' = dy + k y, times 10.
hwrdata::Stroke inBox(const HandStroke& s, double k = 1, double dx = 0, double dy = 0) {
    hwrdata::Stroke out;
    for (const hwrdata::Point& p : drawOut(s))
        out.push_back(
            {(dx + k * p.x) * hwrdata::kSourceBox / 100, (dy + k * p.y) * hwrdata::kSourceBox / 100});
    return out;
}

hwrdata::Script scriptOf(char32_t c) {
    if (c >= 0x3041 && c <= 0x309F) return hwrdata::Script::Hiragana;
    if (c >= 0x30A0 && c <= 0x30FF) return hwrdata::Script::Katakana;
    if (c >= U'a' && c <= U'z') return hwrdata::Script::LatinLower;
    if (c >= U'A' && c <= U'Z') return hwrdata::Script::LatinUpper;
    if (c >= U'0' && c <= U'9') return hwrdata::Script::Digit;
    return hwrdata::Script::Symbol;
}

// Small kana and the plain kana each is written like.
constexpr std::pair<char32_t, char32_t> kSmall[] = {
    {U'ぁ', U'あ'}, {U'ぃ', U'い'}, {U'ぅ', U'う'}, {U'ぇ', U'え'}, {U'ぉ', U'お'}, {U'っ', U'つ'},
    {U'ゃ', U'や'}, {U'ゅ', U'ゆ'}, {U'ょ', U'よ'}, {U'ゎ', U'わ'}, {U'ァ', U'ア'}, {U'ィ', U'イ'},
    {U'ゥ', U'ウ'}, {U'ェ', U'エ'}, {U'ォ', U'オ'}, {U'ッ', U'ツ'}, {U'ャ', U'ヤ'}, {U'ュ', U'ユ'},
    {U'ョ', U'ヨ'}, {U'ヮ', U'ワ'}, {U'ヵ', U'カ'}, {U'ヶ', U'ケ'},
};
// Kana that take the voicing mark (code + 1) and, for the h row, the half-voicing mark (code + 2).
constexpr char32_t kVoiced[] = {U'か', U'き', U'く', U'け', U'こ', U'さ', U'し', U'す', U'せ', U'そ',
                                U'た', U'ち', U'つ', U'て', U'と', U'は', U'ひ', U'ふ', U'へ', U'ほ'};
constexpr char32_t kHalfVoiced[] = {U'は', U'ひ', U'ふ', U'へ', U'ほ'};

const HandStroke kVoicingMark[2] = {{{80, 6}, {85, 18}}, {{89, 3}, {94, 15}}};
const HandStroke kHalfVoicingMark = {{88, 4}, {82, 9}, {84, 16}, {91, 17}, {94, 10}, {88, 4}};

hwrdata::SourceChar sourceOf(char32_t code, const std::string& form) {
    hwrdata::SourceChar c;
    c.code = code;
    c.script = scriptOf(code);
    c.form = form;
    c.source = "hand";
    return c;
}

}  // namespace

std::string defaultHandFormsPath() {
    return HWREVAL_HAND_FORMS;
}

hwrdata::Stroke drawOut(const HandStroke& stroke) {
    hwrdata::Stroke out;
    std::vector<hwrdata::Point> piece;
    for (size_t i = 0; i < stroke.size(); ++i) {
        piece.push_back({stroke[i].x, stroke[i].y});
        if (stroke[i].corner && i + 1 < stroke.size()) {
            curve(piece, out);
            out.pop_back();  // the corner starts the next piece
            piece = {piece.back()};
        }
    }
    curve(piece, out);
    return out;
}

std::optional<std::vector<HandForm>> parseHandForms(const std::string& text, std::string* error) {
    std::vector<HandForm> out;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        auto fail = [&](const std::string& what) -> std::optional<std::vector<HandForm>> {
            if (error) *error = "line " + std::to_string(number) + ": " + what;
            return std::nullopt;
        };
        const size_t colon = line.find(':');
        if (colon == std::string::npos) return fail("no ':' after the form's name");
        std::istringstream head(line.substr(0, colon));
        std::string code, kind, name, extra;
        if (!(head >> code >> kind >> name) || (head >> extra)) return fail("expected CODE KIND FORM");
        HandForm f;
        const auto cp = hwrdata::singleCodePoint(code);
        const auto k = kindOf(kind);
        if (!cp) return fail("the code is not one character");
        if (!k) return fail("unknown kind " + kind);
        f.code = *cp;
        f.kind = *k;
        f.name = name;
        std::string body = line.substr(colon + 1);
        std::string after;
        if (const size_t plus = body.find('+'); plus != std::string::npos) {
            if (f.kind != HandKind::Joined) return fail("only joined letters have strokes after '+'");
            after = body.substr(plus + 1);
            body.resize(plus);
        }
        auto strokes = strokesOf(body);
        if (!strokes) return fail("a stroke is empty or a point is not x,y inside the cell");
        f.strokes = std::move(*strokes);
        if (f.kind == HandKind::Joined && f.strokes.size() != 1)
            return fail("a joined letter is one stroke, with dots and bars after '+'");
        if (!after.empty()) {
            auto a = strokesOf(after);
            if (!a) return fail("a stroke after '+' is empty or a point is not x,y inside the cell");
            f.after = std::move(*a);
        }
        out.push_back(std::move(f));
    }
    return out;
}

std::optional<std::vector<HandForm>> readHandForms(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto forms = parseHandForms(text.str(), error);
    if (!forms && error) *error = path + ": " + *error;
    return forms;
}

std::vector<hwrdata::SourceChar> handCharacters(const std::vector<HandForm>& forms, HandSet set) {
    std::vector<hwrdata::SourceChar> out;
    auto wanted = [&](const HandForm& f) {
        const hwrdata::Script s = scriptOf(f.code);
        switch (set) {
            case HandSet::Kana:
                return f.kind == HandKind::Kana;
            case HandSet::Latin:
                return f.kind == HandKind::Print &&
                       (s == hwrdata::Script::LatinLower || s == hwrdata::Script::LatinUpper);
            case HandSet::Digits:
                return f.kind == HandKind::Print && s == hwrdata::Script::Digit;
        }
        return false;
    };
    std::map<char32_t, std::vector<const HandForm*>> plain;
    for (const HandForm& f : forms) {
        if (!wanted(f)) continue;
        hwrdata::SourceChar c = sourceOf(f.code, "hand " + f.name);
        for (const HandStroke& s : f.strokes)
            c.strokes.push_back(inBox(s));
        out.push_back(std::move(c));
        plain[f.code].push_back(&f);
    }
    if (set != HandSet::Kana) return out;
    auto derived = [&](char32_t base, char32_t code, const char* how, auto&& strokesOfForm) {
        const auto it = plain.find(base);
        if (it == plain.end()) return;
        for (const HandForm* f : it->second) {
            hwrdata::SourceChar c = sourceOf(code, std::string("hand ") + how + " " + f->name);
            c.strokes = strokesOfForm(*f);
            out.push_back(std::move(c));
        }
    };
    for (const auto& [small, base] : kSmall)
        derived(base, small, "small", [](const HandForm& f) {
            // About half the plain size, in the lower part of the cell.
            hwrdata::Strokes s;
            for (const HandStroke& st : f.strokes)
                s.push_back(inBox(st, 0.56, 22, 40));
            return s;
        });
    for (const bool half : {false, true}) {
        const auto& bases = half ? std::vector<char32_t>(std::begin(kHalfVoiced), std::end(kHalfVoiced))
                                 : std::vector<char32_t>(std::begin(kVoiced), std::end(kVoiced));
        for (const char32_t hira : bases)
            for (const char32_t base : {hira, static_cast<char32_t>(hira + 0x60)}) {
                derived(base, base + (half ? 2 : 1), half ? "half-voiced" : "voiced", [&](const HandForm& f) {
                    // The plain kana a little smaller to the lower left, the marks at its upper right.
                    hwrdata::Strokes s;
                    for (const HandStroke& st : f.strokes)
                        s.push_back(inBox(st, 0.9, 0, 8));
                    if (half)
                        s.push_back(inBox(kHalfVoicingMark));
                    else
                        for (const HandStroke& m : kVoicingMark)
                            s.push_back(inBox(m));
                    return s;
                });
            }
    }
    derived(U'ウ', U'ヴ', "voiced", [](const HandForm& f) {
        hwrdata::Strokes s;
        for (const HandStroke& st : f.strokes)
            s.push_back(inBox(st, 0.9, 0, 8));
        for (const HandStroke& m : kVoicingMark)
            s.push_back(inBox(m));
        return s;
    });
    return out;
}

bool handWritable(const std::vector<HandForm>& forms, const std::string& word, bool joined) {
    const HandKind kind = joined ? HandKind::Joined : HandKind::Print;
    for (char c : word)
        if (std::none_of(forms.begin(), forms.end(), [&](const HandForm& f) {
                return f.kind == kind && f.code == static_cast<unsigned char>(c);
            }))
            return false;
    return !word.empty();
}

hwrdata::IntInk writeHandWord(const std::vector<HandForm>& forms, const std::string& word, bool joined,
                              uint64_t seed, const WordInkSettings& s) {
    hwrdata::Random random(seed);
    const HandKind kind = joined ? HandKind::Joined : HandKind::Print;
    const double slant = random.symmetric(s.slant);
    const double scale = random.uniform(s.scaleMin, s.scaleMax) * kLetterHeight / kCapHeight;
    const double gap = joined ? random.uniform(1, 5) : random.uniform(6, 16);
    const bool deferDots = random.uniform(0, 1) < s.deferShare;
    // The writer's form of each letter.
    std::map<char32_t, const HandForm*> chosen;
    for (char ch : word) {
        const char32_t c = static_cast<unsigned char>(ch);
        if (chosen.count(c)) continue;
        std::vector<const HandForm*> options;
        for (const HandForm& f : forms)
            if (f.kind == kind && f.code == c) options.push_back(&f);
        chosen[c] = options.empty() ? nullptr : options[random.next() % options.size()];
    }
    hwrdata::Strokes strokes, deferred;
    HandStroke running;  // the joined stroke being written
    auto endRunning = [&]() {
        if (!running.empty()) strokes.push_back(drawOut(running));
        running.clear();
    };
    double x = 0;
    for (char ch : word) {
        const HandForm* f = chosen[static_cast<unsigned char>(ch)];
        if (f == nullptr) continue;
        const double dx = random.symmetric(s.drift) * kCapHeight, dy = random.symmetric(s.drift) * kCapHeight;
        double left = 1e9, right = -1e9;
        for (const HandStroke& st : f->strokes)
            for (const HandPoint& p : st) {
                left = std::min(left, p.x);
                right = std::max(right, p.x);
            }
        // Print letters stand by their own width; joined ones come in at x 0 and leave at their last point.
        const double origin = joined ? x : x - left;
        auto moved = [&](const HandStroke& st) {
            HandStroke m = st;
            for (HandPoint& p : m) {
                p.x += origin + dx;
                p.y += dy;
            }
            return m;
        };
        if (joined) {
            const HandStroke m = moved(f->strokes[0]);
            running.insert(running.end(), m.begin(), m.end());
            for (const HandStroke& a : f->after) {
                if (deferDots) {
                    deferred.push_back(drawOut(moved(a)));
                } else {
                    endRunning();
                    strokes.push_back(drawOut(moved(a)));
                }
            }
            x += f->strokes[0].back().x + gap;
        } else {
            for (const HandStroke& st : f->strokes) {
                // A dot or a short bar after the letter's first stroke may wait for the word's end.
                const hwrdata::Box b = hwrdata::boundsOf(drawOut(st));
                const bool small = &st != &f->strokes[0] && b.height() <= 4;
                (deferDots && small ? deferred : strokes).push_back(drawOut(moved(st)));
            }
            x = origin + right + gap;
        }
    }
    endRunning();
    strokes.insert(strokes.end(), deferred.begin(), deferred.end());
    const double step = random.uniform(1.8, 3.6);  // cell units between pen points
    return penInk(strokes, {slant, scale, s.jitter * kCapHeight, step, 0}, random, s);
}

}  // namespace hwreval

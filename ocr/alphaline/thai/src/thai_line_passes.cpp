// The Thai pipeline's component-count test, noise removal and digit-one spaces.
#include "alphaline_thai/thai_line_passes.h"

#include "alphaline/components.h"
#include "alphaline/line_passes.h"
#include "alphaline/second_generation.h"
#include "alphaline_thai/thai_build.h"
#include "alphaline_thai/thai_classes.h"

namespace alphaline::thai {

namespace {

int heightOf(const ComponentRecord* c) {
    const int d = c->yMax - c->yMin;
    return (d < 0 ? -d : d) + 1;
}

// The glyphs whose strokes show a line's slant.
constexpr char16_t kItalicReference[] =
    u"bdfhijmnopqrtuBDEFHIJLOPTU018!()-_=+[]:|\u0E01\u0E02\u0E03\u0E04\u0E05\u0E06\u0E0A\u0E0B\u0E0C\u0E0D"
    u"\u0E0E\u0E0F\u0E12\u0E13\u0E16\u0E19\u0E1A\u0E1B\u0E20\u0E21\u0E22\u0E24\u0E26\u0E29\u0E2D\u0E2E"
    u"\u0E2F\u0E32\u0E33\u0E3F\u0E40\u0E41\u0E42\u0E43\u0E44\u0E45\u0E46\u0E5A";

// Accepts a component only if its first candidate has a distance below 1800 and is the class of a
// listed character.
bool isItalicReference(const ComponentRecord* c) {
    if (c->space || c->candidateCount == 0 || c->distances[0] >= 1800) return false;
    for (const char16_t* p = kItalicReference; *p; ++p)
        if (c->candidates[0] == ThaiCodeToClass(*p)) return true;
    return false;
}

}  // namespace

// Judges slant by up less down per thousand boundary steps, from the reference glyphs if they
// yield any. With up 30, down 10 and boundary 250 the ratio is 80, above 70, so the line is
// italic. From 101 up steps on, a ratio above 20 is enough.
int DetectItalicLine(const ComponentRecord* group) {
    SlantCount reference;
    for (const ComponentRecord* c = group->firstChild; c; c = c->next)
        if (isItalicReference(c)) CountBoundarySlant(c, &reference);
    if (reference.boundary > 0) {
        const std::int64_t r = (reference.up - reference.down) * 1000 / reference.boundary;
        return r > 70 || (reference.up >= 101 && r > 20) ? 1 : 0;
    }
    // Without reference glyphs every component but spaces is counted, and the ratio must exceed
    // 100.
    SlantCount all;
    for (const ComponentRecord* c = group->firstChild; c; c = c->next)
        if (!c->space) CountBoundarySlant(c, &all);
    return all.boundary > 0 && (all.up - all.down) * 1000 / all.boundary > 100 ? 1 : 0;
}

// Deletes long flat components and, in crowded lines, tiny ones, then reports how many remain.
void RemoveNoiseComponents(ComponentPool* pool, ComponentRecord* group, std::uint32_t* count) {
    std::int64_t sum = 0, counted = 0, sumAll = 0, all = 0;
    for (const ComponentRecord* c = group->firstChild; c; c = c->next) {
        sumAll += heightOf(c);
        ++all;
        if (heightOf(c) >= 3 && c->width() >= 3) {
            sum += heightOf(c);
            ++counted;
        }
    }
    // Specks under 3 pixels in either direction are left out of the mean unless there is nothing
    // else.
    const std::int64_t mean = counted ? sum / counted : (all ? sumAll / all : 0);
    std::uint32_t left = 0;
    for (ComponentRecord* c = group->firstChild; c;) {
        // The successor is read first because the component may be deleted.
        ComponentRecord* next = c->next;
        const std::int64_t h = heightOf(c), w = c->width();
        // With a mean height of 30, a component 10 high and 91 wide is deleted, while one 90 wide
        // stays.
        if (mean >= 21 && 2 * h < mean && w > 5 * h && w > 3 * mean)
            DeleteComponent(pool, c);
        else
            ++left;
        c = next;
    }
    // Components of at most 4 by 4 are dropped only when more than 200 remain, so shorter lines
    // keep their dots.
    if (left >= 201) {
        for (ComponentRecord* c = group->firstChild; c;) {
            ComponentRecord* next = c->next;
            if (c->width() <= 4 && heightOf(c) <= 4) {
                DeleteComponent(pool, c);
                --left;
            }
            c = next;
        }
    }
    *count = left;
}

}  // namespace alphaline::thai

// A skew-path page record for the tests: its size, room for components, and components appended to its
// list by their boxes (rows from the top) with the centre and rows the tracing would give them.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "skew_page.h"

namespace ocr::skew {

struct SkewTestPage {
    SkewTestPage(int width, int height) {
        SkewPageReset(&page, width, height);
        page.compPool = static_cast<SkewComp*>(std::calloc(kCompPoolSize, sizeof(SkewComp)));
    }
    ~SkewTestPage() { SkewPageRelease(&page); }
    SkewTestPage(const SkewTestPage&) = delete;
    SkewTestPage& operator=(const SkewTestPage&) = delete;

    SkewComp* Add(int left, int top, int right, int bottom) {
        SkewComp* c = AllocComponent(&page);
        c->left = static_cast<std::int16_t>(left);
        c->top = static_cast<std::int16_t>(top);
        c->right = static_cast<std::int16_t>(right);
        c->bottom = static_cast<std::int16_t>(bottom);
        c->centreX = static_cast<std::int16_t>(left + (right - left + 1) / 2);
        c->topRow = c->top;
        c->baseRow = c->bottom;
        if (last != nullptr) {
            last->next = c;
            c->prev = last;
        } else {
            page.components = c;
        }
        last = c;
        return c;
    }
    int Count() const {
        int n = 0;
        for (SkewComp* c = page.components; c != nullptr; c = c->next)
            ++n;
        return n;
    }

    SkewPage page{};
    SkewComp* last = nullptr;
};

}  // namespace ocr::skew

// Rows that the two kernel builds read differently, run by each build's test with its own expectation.
#pragma once

#include <gtest/gtest.h>

#include "path_fixture.h"

namespace hwrtest::HWR_BUILD_NS {

inline void check_build_differences() {
    const bool eng = k::kEnglishBuild;
    {
        SCOPED_TRACE("彳 于 merges to 行 in the plain build only");
        PathFixture f({{box(0, 40, 100), {u'彳'}}, {box(45, 60, 100), {u'于'}}});
        f.answer(0, 2, {u'行'});
        k::MergeBySpcCodeSeq(f.rec);
        EXPECT_EQ(f.path(), eng ? u"彳于" : u"行");
    }
    {
        SCOPED_TRACE("a y after a Chinese character is a 刂 in the plain build only");
        PathFixture f({{box(0, 70, 100), {u'朿'}}, {box(75, 30, 100), {u'y'}}});
        f.answer(0, 2, {u'刺'});
        uint16_t whole = 1;
        EXPECT_EQ(k::isRadMergePair(f.rec, 0, 0, &whole), eng ? 0 : 1);
        EXPECT_EQ(whole, 0);
    }
    {
        SCOPED_TRACE("the English build takes the next character whatever its position");
        // 口 written small at the right of 加's 力, then a character that starts left of it.
        PathFixture f(
            {{box(0, 70, 100), {u'力'}}, {box(75, 30, 40, 130), {u'口'}}, {box(20, 40, 40, 120), {u'一'}}});
        f.answer(0, 2, {u'加'});
        uint16_t whole = 0;
        EXPECT_EQ(k::isRadMergePair(f.rec, 0, 0, &whole), eng ? 0 : 1);
    }
}

}  // namespace hwrtest::HWR_BUILD_NS

// Rows that the two kernel builds read differently, run by each build's test with its own expectation.
#pragma once

#include <gtest/gtest.h>

#include <hwrkernel/line_trace.h>

#include <string>
#include <vector>

#include "path_fixture.h"

namespace hwrtest::HWR_BUILD_NS {

// Lays out short lines and compares what the passes make of them with an expectation chosen by
// `kEnglishBuild`. The code is compiled under the build's own namespace, so the same rows run
// against the kernel and fixture of the test that includes it. Merged readings are supplied in
// advance through `answer` or `entry`, which leaves the build's rule to decide whether blocks
// join. The last part works on names instead: an expected list of passes is assembled and held
// against the list the trace collects.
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
        // The start value 1 proves that the call clears `whole`, even in the plain build where the
        // pair is accepted.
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
    {
        SCOPED_TRACE("a letter joins a next character that starts left of it in the English build only");
        PathFixture f({{box(0, 80, 100), {u'中'}}, {box(85, 30, 100), {u'A'}}, {box(80, 60, 100), {u'国'}}});
        // The A covers x = 85 to 114 and 国 starts at 80, so the next box begins left of the
        // letter.
        f.entry(1, 2, {u'園'}, {380});
        k::MergeByEngBtwChi(f.rec);
        EXPECT_EQ(f.path(), eng ? u"中園" : u"中A国");
    }
    {
        SCOPED_TRACE(
            "a merge read as 们 over a wide gap is a short line's one character in the plain build only");
        PathFixture f({{box(0, 30, 100), {u'亻'}}, {box(75, 60, 100), {u'门'}}});
        f.answer(0, 2, {u'们'}, {300});
        k::MergeIfSingleChar(f.rec);
        EXPECT_EQ(f.path(), eng ? u"亻门" : u"们");
    }
}

// The passes of PostProcess in their order, as the trace names them.
inline std::vector<std::string> pass_order(int pageType, bool vertical) {
    const bool eng = k::kEnglishBuild;
    const std::string sfx = eng ? "_eng" : "";
    std::vector<std::string> names = {"MergeBySpcCodeSeq", "MergeBySingleStroke", "MergeByEngBtwChi",
                                      "MergeByTouchBlock", "SplitNumber"};
    if (eng)
        names.push_back("MergeIfSingleChar");
    else
        names.insert(names.end(), {"MergeBySpcCodeSeqOnLine", "MergeIfSingleChar", "SplitSymbol", "SplitOne",
                                   "MergeBySpcMergeCodeOnLine"});
    // These passes need a horizontal line of page type 3; there the plain build lists 15 names and
    // the English one 11.
    if (pageType == 3 && !vertical)
        names.insert(names.end(), {"MergeJapRTPoint", "MergeSmallBlock", "CheckJapRTPoint", "MergeFlatChar"});
    names.push_back("Understanding");
    for (std::string& n : names)
        n += sfx;
    return names;
}

inline void check_pass_order() {
    struct Row {
        int pageType;
        bool vertical;
    };
    for (const Row& row : std::vector<Row>{{0, false}, {1, false}, {3, false}, {3, true}}) {
        SCOPED_TRACE(testing::Message() << "page type " << row.pageType << (row.vertical ? " vertical" : ""));
        std::vector<std::string> passes;
        hwr::SetLineTrace([](void* ctx, const char* pass, const uint16_t*,
                             int) { static_cast<std::vector<std::string>*>(ctx)->emplace_back(pass); },
                          &passes);
        PathFixture f({{box(0, 80, 100), {u'中'}}, {box(90, 80, 100), {u'国'}}}, 100, row.vertical);
        f.rec.pageType = static_cast<int16_t>(row.pageType);
        EXPECT_EQ(k::PostProcess(f.rec), 1);
        // `passes` belongs to this round of the loop, so the trace must be detached before it goes
        // away; the check above is an EXPECT, which lets control get here even when it fails.
        hwr::SetLineTrace(nullptr, nullptr);
        EXPECT_EQ(passes, pass_order(row.pageType, row.vertical));
    }
}

}  // namespace hwrtest::HWR_BUILD_NS

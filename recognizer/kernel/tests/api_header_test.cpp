// Both builds link side by side, and the public header's records have the layout callers rely on.
#include <gtest/gtest.h>
#include <hwrkernel/hwr_api.h>

#include <cstddef>

extern "C" int hwr_header_c_point_size(void);

TEST(KernelApi, BothBuildsReportTheirWorkMemorySize) {
    EXPECT_EQ(QZHWRGetRamSize(), 599786);
    EXPECT_EQ(QZHWRGetRamSize_eng(), 599986);
}

TEST(KernelApi, RecordLayoutsMatchBetweenCAndCpp) {
    EXPECT_EQ(hwr_header_c_point_size(), 4);
    EXPECT_EQ(offsetof(HWRData, pUserSupplement), 6 * sizeof(void*));
    EXPECT_EQ(offsetof(tagStructBoundBox, Box), 4u);
    EXPECT_EQ(offsetof(HWRLearnRecord, codes), 4u);
    EXPECT_EQ(offsetof(HWRLearnRecord, ink), 1032u);
}

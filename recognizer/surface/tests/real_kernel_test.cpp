// The tables of the linked kernel.
#include <gtest/gtest.h>

#include "qzrecognizer/kernel_entry_points.h"
#include "qzrecognizer/qz_recognizer.h"
#include "testsupport/temp_dir.h"

namespace {

TEST(RealKernelTest, TablesReachBothBuilds) {
    const qzrecognizer::KernelBuilds k = qzrecognizer::realKernel();
    EXPECT_EQ(k.plain->QZHWRGetRamSize(), HWR_RAM_SIZE);
    EXPECT_EQ(k.english->QZHWRGetRamSize(), HWR_RAM_SIZE_ENG);
    EXPECT_NE(k.plain->QZHWRRecogSentence_Eng(nullptr, nullptr, 1, nullptr), HWR_OK);
}

TEST(RealKernelTest, NoRecogniserWithoutTheDataFile) {
    testsupport::TempDir dir;
    testsupport::ScopedEnv env{{"HWR_RESOURCE_DIR", dir.path().string()}};
    RecogConfig config;
    EXPECT_EQ(QZRecognizer::initWithRecogConfig(&config), nullptr);
}

}  // namespace

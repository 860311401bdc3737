// Tests of the hwr commands over the kernel fixture's data file, written into a temporary folder of their
// own.
#pragma once

#include <gtest/gtest.h>
#include <hwrfixture/fixture_writer.h>
#include <testsupport/temp_dir.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace hwrtooltest {

class FixtureFileTest : public ::testing::Test {
  protected:
    explicit FixtureFileTest(const std::string& folder) : dir_(folder) {}
    void SetUp() override {
        data_ = (dir_.path() / "fixture.bin").string();
        const std::vector<uint8_t> bytes = hwr::fixture::build_data_file();
        std::ofstream(data_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    testsupport::TempDir dir_;
    std::string data_;
};

}  // namespace hwrtooltest

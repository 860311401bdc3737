// The language data built from the committed fixture lists, and copies of it that a test may damage.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "langres/data_directory.h"
#include "langres/u16_string.h"
#include "testsupport/temp_dir.h"

namespace langres_test {

inline std::string fixtureDirectory() {
    return OCR_FIXTURE_DATA;
}

inline void useFixtureData() {
    langres::OcrSetDataDirectory(fixtureDirectory().c_str());
}

// A copy of the fixture data in a temporary folder, made the data directory.
class DataCopy {
  public:
    DataCopy() {
        for (const auto& e : std::filesystem::directory_iterator(fixtureDirectory()))
            std::filesystem::copy_file(e.path(), dir_ / e.path().filename().string());
        langres::OcrSetDataDirectory(dir_.path().c_str());
    }
    ~DataCopy() { useFixtureData(); }
    void remove(const std::string& name) { std::filesystem::remove(dir_ / name); }
    void truncate(const std::string& name, std::uintmax_t size) {
        std::filesystem::resize_file(dir_ / name, size);
    }
    std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

  private:
    testsupport::TempDir dir_{"ocr-langres"};
};

inline std::u16string u16(const std::u16string& s) {
    return s;
}
inline const langres::U16* units(const std::u16string& s) {
    return reinterpret_cast<const langres::U16*>(s.c_str());
}
inline std::u16string str(const langres::U16* s) {
    return reinterpret_cast<const char16_t*>(s);
}

}  // namespace langres_test

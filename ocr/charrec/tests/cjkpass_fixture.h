// Shared by the tests of the neighbour lists, code tables and phrase passes: a data directory in a
// temporary folder, the count of its files mapped and released since the test began, and lines of
// characters with candidate lists.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "line_fixture.h"
#include "ocrcore/engine_entry.h"
#include "ocrcore/file_mapping.h"
#include "testsupport/temp_dir.h"

namespace ocr::testing {

inline FileMappingTally& TallyAtStart() {
    static FileMappingTally tally;
    return tally;
}
// Counts from here on.
inline void ResetMapCounts() {
    TallyAtStart() = OcrFileMappingTally();
}
inline int MapCount() {
    return OcrFileMappingTally().mapped - TallyAtStart().mapped;
}
inline int UnmapCount() {
    return OcrFileMappingTally().released - TallyAtStart().released;
}

class DataDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetMapCounts();
        UseDirectory(dir_.path().string() + "/");
    }

    static void UseDirectory(const std::string& path) { OcrSetDataDirectory(path.c_str()); }
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(dir_.path() / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteText(const std::string& name, const std::string& bytes) {
        Write(name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    testsupport::TempDir dir_;
};

struct Candidate {
    EngineCharCode code;
    std::uint16_t distance;
};

// Appends a character whose candidates are given best first, `width` wide, after the line's last one.
inline OcrNode* AddChar(Page& page, const std::vector<Candidate>& candidates, int left, int width = 20) {
    OcrNode* c = page.Add(
        {candidates.empty() ? EngineCharCode{0} : candidates[0].code,
         PackedRect{static_cast<std::int16_t>(left), 40, static_cast<std::int16_t>(left + width - 1), 10}});
    c->cand.count = static_cast<std::uint16_t>(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        c->cand.codes[i] = candidates[i].code;
        c->cand.distances[i] = candidates[i].distance;
    }
    return c;
}

inline std::vector<OcrNode*> Children(const OcrNode* line) {
    std::vector<OcrNode*> nodes;
    for (OcrNode* c = line->firstChild; c != nullptr; c = c->next)
        nodes.push_back(c);
    return nodes;
}

// A code-page code (lead byte first) as an engine code.
constexpr EngineCharCode Natural(unsigned code) {
    return static_cast<EngineCharCode>(code >> 8 | (code & 0xFF) << 8);
}

}  // namespace ocr::testing

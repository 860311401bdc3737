// A scripted recogniser kernel for the application's tests: page and on-line-time recognition answer with
// the units a test gives for the number of strokes asked about, learn records live in a list, and what the
// recogniser asked is kept. Code conversion is the real kernel's (its tables are constants). One at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "hwrkernel/hwr_types.h"
#include "qzrecognizer/kernel_entry_points.h"

namespace tolvane {

struct FakeUnit {
    std::vector<std::uint16_t> codes;  // best first
};
using FakeAnswer = std::function<std::vector<FakeUnit>(int strokes)>;

class AppFakeKernel {
  public:
    AppFakeKernel();
    ~AppFakeKernel();
    AppFakeKernel(const AppFakeKernel&) = delete;
    AppFakeKernel& operator=(const AppFakeKernel&) = delete;

    recognizer::KernelBuilds builds() const;
    static AppFakeKernel& current();

    // Answers (set before use); an empty function fails the call with 254.
    FakeAnswer pageAnswer;    // the closing pass of page recognition
    FakeAnswer onlineAnswer;  // each on-line-time pass

    struct LearnRecord {
        std::vector<std::uint16_t> codes;
        std::vector<point_type> ink;  // the sentence-format list it was built from
    };
    // Learn records; QZHWRRecognize answers a record's codes as a code sequence when it is given exactly
    // that record's ink, else the code 0x4E00 as a single character.
    std::vector<LearnRecord> learnRecords;

    // What was asked: stroke counts of each page and on-line-time pass, in order.
    std::vector<int> pagePasses() const;
    std::vector<int> onlinePasses() const;
    int finalOnlinePasses() const;

    // Used by the entry points.
    mutable std::mutex mu;
    std::vector<int> pagePasses_, onlinePasses_;
    int pendingPageStrokes_ = 0;
    int finalOnline_ = 0;

  private:
    static AppFakeKernel* current_;
};

// The strokes of a page- or sentence-format list.
int strokesInPointList(const point_type* points);

}  // namespace tolvane

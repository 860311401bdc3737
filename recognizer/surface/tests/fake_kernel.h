// A fake recogniser kernel for the surface's tests: both builds' entry-point tables over canned outputs,
// the kernel's documented argument checks, and a log of every call. One fake is current at a time.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "hwrkernel/hwr_types.h"
#include "qzrecognizer/kernel_entry_points.h"

struct FakeCall {
    std::string name;  // the entry point as exported, e.g. "QZHWRInit" or "QZHWRInit_eng"
    std::vector<std::int64_t> args;
    std::vector<point_type> points;  // the point list it was given, up to its end marker
};

// The user buffers as a QZHWRInit call found them.
struct InitSnapshot {
    std::vector<std::uint8_t> ai, multi, supplement, learn;  // learn: length word and the L bytes
    std::uint32_t learnLength = 0;
    bool workZeroed = false;
    const void* data = nullptr;
};

class FakeKernel {
  public:
    FakeKernel();
    ~FakeKernel();
    FakeKernel(const FakeKernel&) = delete;
    FakeKernel& operator=(const FakeKernel&) = delete;

    recognizer::KernelBuilds builds() const;

    // Canned behaviour (set before the calls that use it).
    std::map<std::string, std::uint16_t> status;  // forced status by exported name
    std::int64_t ramSize = 4096;
    std::vector<std::uint8_t> dataFile = std::vector<std::uint8_t>(2048, 0);  // mapped; empty: mapping fails
    std::vector<std::int16_t> recognizeOut, finalProcessOut, splitOut, onlineOut, sentenceOut;
    std::vector<tagStructBoundBox> boxes;
    std::int16_t isRecogInk = 1;
    std::map<std::uint16_t, std::uint32_t> codePoints;  // kernel code -> code point beyond U+FFFF

    // What was seen.
    std::vector<FakeCall> calls() const;
    std::vector<std::string> callNames() const;
    int count(const std::string& name) const;
    void clearCalls();
    std::vector<InitSnapshot> inits() const;  // plain build only
    std::vector<std::string> mappedPaths() const;

    // Used by the fake entry points.
    static FakeKernel& current();
    void log(FakeCall call);
    std::uint16_t statusOf(const std::string& name, std::uint16_t otherwise) const;
    void snapshotInit(const HWRData* handle);

    mutable std::mutex mu;
    std::vector<FakeCall> calls_;
    std::vector<InitSnapshot> inits_;
    std::vector<std::string> mappedPaths_;

  private:
    static FakeKernel* current_;
};

// A point list copied up to and including its end marker ((-2, -2) or (-1, 0)).
std::vector<point_type> copyPointList(const point_type* points);

// Explaining one read: while BarcodeDecodeExplained runs on a thread, the driver and the decoders note on it
// what they found and where they stopped, and the driver hands the notes to the caller line by line. On
// every other call nothing is noted and nothing is formatted: a note costs one test of a thread-local
// pointer.
#pragma once

#include <string>

#include "barcode/barcode_decode.h"

namespace ocr::barcode {

class Trace;
// The trace of the explained call running on each thread: read inline, as every decoder's every stop asks.
inline thread_local Trace* activeTrace = nullptr;

class Trace {
  public:
    Trace(BarcodeTraceLine line, void* context);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // The trace of the explained call running on this thread, or null.
    static Trace* Active();

    // Appends to the note of the decoder being tried.
    void Note(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The note so far, which is then cleared.
    std::string TakeNote();
    // One line to the caller.
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));

  private:
    BarcodeTraceLine line_;
    void* context_;
    std::string note_;
    Trace* outer_;
};

inline Trace* Trace::Active() {
    return activeTrace;
}

// Notes where the current attempt stopped or what it read (nothing when no trace is active).
#define BARCODE_WHY(...)                                                                        \
    do {                                                                                        \
        if (::ocr::barcode::Trace* t_ = ::ocr::barcode::Trace::Active()) t_->Note(__VA_ARGS__); \
    } while (0)

}  // namespace ocr::barcode

// The explained call's notes.
#include "trace.h"

#include <cstdarg>
#include <cstdio>

namespace ocr::barcode {

namespace {

std::string Format(const char* format, va_list args) {
    // Longer text is cut to 511 characters; vsnprintf still ends it with a zero byte.
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    return text;
}

}  // namespace

// Traces nest: each remembers the one active before it and the destructor restores that, so they
// must end in reverse order of creation.
Trace::Trace(BarcodeTraceLine line, void* context) : line_(line), context_(context), outer_(activeTrace) {
    activeTrace = this;
}

Trace::~Trace() {
    activeTrace = outer_;
}

void Trace::Note(const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (!note_.empty()) note_ += ' ';
    note_ += Format(format, args);
    va_end(args);
}

std::string Trace::TakeNote() {
    std::string note;
    // The swap leaves note_ empty, so the next Note starts without a leading space.
    note.swap(note_);
    return note;
}

void Trace::Line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = Format(format, args);
    va_end(args);
    // The text pointer is valid only during this call.
    if (line_) line_(context_, text.c_str());
}

}  // namespace ocr::barcode

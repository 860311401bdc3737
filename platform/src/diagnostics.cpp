#include "platform/diagnostics.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {
std::mutex& sinkMutex() {
    static std::mutex mu;
    return mu;
}
DiagnosticSink& sink() {
    static DiagnosticSink s;
    return s;
}
}  // namespace

void reportDiagnostic(const std::string& message) {
    DiagnosticSink s;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        s = sink();
    }
    if (s)
        s(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}

DiagnosticSink setDiagnosticSink(DiagnosticSink next) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    DiagnosticSink old = std::move(sink());
    sink() = std::move(next);
    return old;
}

}  // namespace platform

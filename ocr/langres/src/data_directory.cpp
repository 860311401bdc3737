// The process-wide OCR data directory.
#include "langres/data_directory.h"

#include <string>

namespace langres {

namespace {
// Keeps one process-wide path that a set replaces and a read exposes as a pointer, which a later
// set can invalidate.
std::string& directory() {
    static std::string d;
    return d;
}
}  // namespace

void OcrSetDataDirectory(const char* path) {
    std::string d = path ? path : "";
    // Null or empty input ends up as "/".
    if (d.empty() || (d.back() != '/' && d.back() != '\\')) d += '/';
    directory() = d;
}

const char* OcrDataDirectory() { return directory().c_str(); }

}  // namespace langres

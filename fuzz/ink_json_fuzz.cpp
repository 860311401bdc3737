// Ink JSON lines as the command-line front reads them: every line parsed, and a line that parses (of a
// size a character has) recognised by both kernel builds over the fixture data file.
#include <hwrfixture/fixture_writer.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "hwrtool/ink_json.h"
#include "kernel_handle.h"

namespace {

constexpr size_t kMaxRecognisedPoints = 4096;

struct Fixture {
    std::vector<uint8_t> data = hwr::fixture::build_data_file();
    fuzzsupport::KernelHandle plain{data.data(), fuzzsupport::kPlainBuild};
    fuzzsupport::KernelHandle english{data.data(), fuzzsupport::kEnglishBuild};
    Fixture() {
        if (plain.setUp() != 0 || english.setUp() != 0) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out, err;
    hwrtool::forEachInkLine(in, out, err, [](std::vector<point_type>& points) {
        if (points.size() > kMaxRecognisedPoints) return true;
        fixture.plain.recognize(points);
        fixture.english.recognize(points);
        return true;
    });
    return 0;
}

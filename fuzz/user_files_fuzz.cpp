// The user's AI, multi-character AI and learn files as the recogniser's surface reads them at set-up, and
// the buffers it fills handed to the plain kernel build for a set-up and one recognition. The first byte
// picks the file (0 AI, 1 multi-character AI, 2 learn file); the rest is the file's content.
#include <hwrfixture/fixture_writer.h>

#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "kernel_handle.h"
#include "platform/diagnostics.h"
#include "qzrecognizer/user_files.h"

namespace q = recognizer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> fixture = hwr::fixture::build_data_file();
    static const std::vector<point_type> ink = hwr::fixture::page_ink(hwr::fixture::characters().front());
    static const std::optional<q::AIFileMagic> magic =
        q::aiFileMagic(fixture.data(), static_cast<uint32_t>(fixture.size()));
    static const bool quiet = (platform::setDiagnosticSink([](const std::string&) {}), true);
    (void)quiet;
    if (size == 0) return 0;
    const int which = data[0] % 3;
    const std::string path = (fuzzsupport::scratchDir() / "user.bin").string();
    fuzzsupport::writeFile(path, data + 1, size - 1);

    // Kept from input to input, as the surface keeps them: each load zeroes or replaces its buffer.
    static std::vector<uint8_t> ai(q::kUserBufferSize), multi(q::kUserBufferSize),
        supplement(q::kUserBufferSize);
    static std::vector<uint8_t> learn;
    static fuzzsupport::KernelHandle k(fixture.data(), fuzzsupport::kPlainBuild);
    const std::optional<std::string> none;
    q::loadAIFile(which == 0 ? std::optional<std::string>(path) : none, q::kAIFile, magic, ai.data());
    q::loadAIFile(which == 1 ? std::optional<std::string>(path) : none, q::kMultiAIFile, q::kMultiAIMagic,
                  multi.data());
    q::loadLearnFile(which == 2 ? std::optional<std::string>(path) : none, learn);
    q::loadSupplementFile(path, supplement.data());
    (void)q::learnBufferFileSize(learn);
    fuzzsupport::clearScratch();

    k.get()->pExternalDict = ai.data();
    k.get()->pExternalDict_multi = multi.data();
    k.get()->pLearnDict = learn.data();
    k.get()->pUserSupplement = supplement.data();
    if (k.setUp() == 0) k.recognize(ink);
    return 0;
}

// The Lingoes ".ld2" conversion of a file from outside and look-ups over the converted files. The first
// byte picks the form of the rest: 0, the .ld2 file as it stands; otherwise the inflated data the file would
// hold (its three lengths, 4 bytes each little-endian, then the data), which the harness wraps in the .ld2
// header and zlib sections of the test writer, cut into as many sections as the byte says, so that the
// fuzzer reaches the entries behind the compression. The words looked up follow the data after "\n--\n",
// one a line.
#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/lingoes.h"
#include "fuzz_support.h"
#include "testsupport/ld2_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> words = {"a", "apple"};
    if (const size_t cut = body.find("\n--\n"); cut != std::string::npos) {
        const std::string list = body.substr(cut + 4);
        body.resize(cut);
        words.clear();
        size_t from = 0;
        for (size_t at; (at = list.find('\n', from)) != std::string::npos && words.size() < 8; from = at + 1)
            words.push_back(list.substr(from, at - from));
        if (words.size() < 8) words.push_back(list.substr(from));
    }
    std::string file;
    if (data[0] == 0) {
        file = body;
    } else {
        if (body.size() < 12) return 0;
        auto u32 = [&](size_t at) {
            return uint32_t(uint8_t(body[at])) | uint32_t(uint8_t(body[at + 1])) << 8 |
                   uint32_t(uint8_t(body[at + 2])) << 16 | uint32_t(uint8_t(body[at + 3])) << 24;
        };
        testsupport::Ld2Inflated inflated{body.substr(12), u32(0), u32(4), u32(8)};
        testsupport::Ld2Layout layout;
        layout.blockType = (data[0] & 1) ? 3 : 2;
        layout.sections = 1 + (data[0] >> 1) % 4;
        file = testsupport::ld2FileFromInflated(inflated, layout);
    }
    const auto& dir = fuzzsupport::scratchDir();
    const std::string ld2 = (dir / "dict.ld2").string(), inflatedPath = (dir / "dict.inflated").string(),
                      header = (dir / "dict.idxheader").string(), idx = (dir / "dict.idx").string(),
                      crossRef = (dir / "dict.crossref").string();
    fuzzsupport::writeFile(ld2, reinterpret_cast<const uint8_t*>(file.data()), file.size());
    if (dictionary::LingoesConvertLd2(ld2, inflatedPath, header, idx, crossRef) &&
        dictionary::LingoesOpen(header, idx, crossRef, inflatedPath)) {
        std::vector<char> buffer(256);
        for (const std::string& w : words) {
            const int64_t r = dictionary::LingoesLookup(w.c_str(), buffer.data(), buffer.size());
            if (r > 0 && r < (1 << 24)) {
                std::vector<char> bigger(static_cast<size_t>(r));
                (void)dictionary::LingoesLookup(w.c_str(), bigger.data(), bigger.size());
            }
        }
        dictionary::LingoesClose();
    }
    fuzzsupport::clearScratch();
    return 0;
}

// BarcodeDecode on a clean 1-bit image of each symbology, 2 px a module, 40 rows high.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "barcode/barcode_decode.h"
#include "corpus.h"
#include "reader_input.h"

namespace {

// Module bits of small symbols as zint dumps them (1 = bar); POSTNET as its tall row and its full row.
struct Fixture {
    const char* name;
    std::vector<const char*> rows;
};
const Fixture kFixtures[] = {
    {"Code128", {"D2 12 C2 43 42 C8 4D BB B1 D6"}},
    {"Ean13+5", {"A2 D3 B3 26 F4 EA B3 6C 85 72 74 4A 02 D9 A4 D4 2A 35 88"}},
    {"Ean8", {"A2 D7 BD 6E A9 DC A2 5C A"}},
    {"UpcE", {"AC C9 BD 3A E5 7A A"}},
    {"Code93", {"AF 69 B2 5A CD 34 4A 99 5E 8"}},
    {"Code39", {"96 D6 A5 AD 2D B4 AA CB 4B 68"}},
    {"Industrial25", {"EE BA AE BA BB BA AA EB BA E"}},
    {"Interleaved25", {"AE 8A E3 BA 28 E8"}},
    {"Codabar", {"B2 55 95 2D 95 5A 52 58"}},
    {"Postnet", {"80 A0 88 28 20 88 82 22", "AA AA AA AA AA AA AA AA"}},
};

barcodetool::ReaderImage Paint(const std::vector<const char*>& hexRows) {
    std::vector<std::string> rows;
    for (const char* hex : hexRows) {
        std::string bits;
        for (const char* c = hex; *c; ++c) {
            if (*c == ' ') continue;
            const int v = std::stoi(std::string(1, *c), nullptr, 16);
            for (int b = 3; b >= 0; --b)
                bits.push_back((v >> b) & 1 ? '1' : '0');
        }
        rows.push_back(bits);
    }
    const int px = 2, quiet = 10, height = 40;
    const int width = static_cast<int>(rows[0].size() + 2 * quiet) * px;
    std::vector<bool> dark(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const std::string& row = rows[static_cast<size_t>(y) * rows.size() / height];
        for (int x = 0; x < width; ++x) {
            const int m = x / px - quiet;
            dark[static_cast<size_t>(y) * width + x] =
                m >= 0 && m < static_cast<int>(row.size()) && row[m] == '1';
        }
    }
    return barcodetool::OneBitReaderImage(width, height, dark);
}

void Decode(benchmark::State& state, barcodetool::ReaderImage image) {
    char result[ocr::kBarcodeResultSize];
    for (auto _ : state) {
        const bool ok = ocr::BarcodeDecode(image.image, result, ocr::kBarcodeAll);
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("not read");
    }
}

void RegisterAll() {
    for (const Fixture& f : kFixtures)
        benchmark::RegisterBenchmark((std::string("BarcodeDecode/") + f.name).c_str(),
                                     [image = Paint(f.rows)](benchmark::State& s) { Decode(s, image); });
    benchmark::RegisterBenchmark("BarcodeDecode/Matrix25", [](benchmark::State& s) {
        Decode(s, barcodetool::KernelOneBitReaderImage(barcodetool::Matrix25ThreeToOne("0123456789", 2)));
    });
}

const int kRegistered = (RegisterAll(), 0);

}  // namespace

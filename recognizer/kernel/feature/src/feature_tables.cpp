// The standard feature-extraction tables: four-sided peripheral scans in eight bands, per-band direction
// histograms, and a projection that folds opposite directions and pairs of bands into 96 values.
#include <hwrfeature/feature_tables.h>

namespace hwr {
namespace {

constexpr int kMaxCount = 16;      // counts covered by the weight table
constexpr int kCountCap = 12;      // larger counts weigh as this one (keeps weights in 16 bits)
constexpr int kUnit = 1280;        // one count of weight 1 moves a feature value by 5
constexpr int32_t kBias = -32768;  // no count gives feature value 0

void put16(std::vector<uint8_t>& b, size_t at, int v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
void put32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

void put_region(std::vector<uint8_t>& b, int r, int start, int slot, int lines, int count, int lineStep,
                int cellStep) {
    const size_t at = tmpl::kPeripheralRegions + 8 * r;
    put16(b, at, start);
    b[at + 2] = static_cast<uint8_t>(slot);
    b[at + 3] = static_cast<uint8_t>(lines);
    b[at + 4] = static_cast<uint8_t>(count);
    b[at + 5] = 0;
    b[at + 6] = static_cast<uint8_t>(static_cast<int8_t>(lineStep));
    b[at + 7] = static_cast<uint8_t>(static_cast<int8_t>(cellStep));
}

FeatureTables build() {
    FeatureTables t;
    std::vector<uint8_t>& h = t.templateHead;
    h.assign(tmpl::kProjectionWeights + 2 * kMaxCount * 256, 0);
    for (int j = 0; j < 50; ++j) {
        h[tmpl::kMinStrokeTable + j] = 1;
        h[tmpl::kMaxStrokeTable + j] = static_cast<uint8_t>(1 + j / 4);
    }
    for (int band = 0; band < 8; ++band) {
        put_region(h, band, band * 8 * 64, band, 8, 64, 64, 1);                  // from the left
        put_region(h, 8 + band, band * 8 * 64 + 63, 8 + band, 8, 64, 64, -1);    // from the right
        put_region(h, 16 + band, band * 8, 16 + band, 8, 64, 1, 64);             // from the top
        put_region(h, 24 + band, 63 * 64 + band * 8, 24 + band, 8, 64, 1, -64);  // from the bottom
    }
    for (int r = 32; r < static_cast<int>(tmpl::kPeripheralRecords); ++r)
        put_region(h, r, 0, 0, 0, 0, 0, 0);
    for (int r = 0; r < 16; ++r) {
        const int band = r / 2, half = r % 2;
        size_t at = tmpl::kHistogramLines + 4 * r;
        put16(h, at, band * 8 * 64 + 32 * half);  // rows of a horizontal band, half the width each
        h[at + 2] = 64;
        h[at + 3] = 1;
        at = tmpl::kHistogramLines + 4 * (16 + r);
        put16(h, at, 32 * half * 64 + band * 8);  // columns of a vertical band, half the height each
        h[at + 2] = 1;
        h[at + 3] = 64;
    }
    for (int j = 0; j < kFeatureDims; ++j)
        put32(h, tmpl::kProjectionBias + 4 * j, kBias);
    // Code c weighs a count b as b * c units.
    for (int b = 1; b <= kMaxCount; ++b)
        for (int c = 0; c < 3; ++c)
            put16(h, tmpl::kProjectionWeights + 2 * ((b - 1) * 256 + c),
                  (b < kCountCap ? b : kCountCap) * c * kUnit);

    t.codeTable0.assign(512 * kFeatureDims, 0);
    t.codeTable1.assign(448 * kFeatureDims, 0);
    for (int slot = 0; slot < 32; ++slot) {
        const int side = slot / 8, band = slot % 8;
        for (int k = 0; k < 16; ++k) {
            const int layer = k / 8, orient = (k % 8) % 4;
            const int j = side * 16 + (band / 2) * 4 + orient;
            t.codeTable0[(slot * 16 + k) * kFeatureDims + j] = static_cast<uint8_t>(layer == 0 ? 2 : 1);
        }
    }
    for (int r = 0; r < 32; ++r)
        for (int b = 0; b < 8; ++b) {
            const int i = kPeripheralBytes + r * 8 + b;
            const int j = 64 + (r / 4) * 4 + b % 4;
            std::vector<uint8_t>& table = i < 512 ? t.codeTable0 : t.codeTable1;
            table[(i < 512 ? i : i - 512) * kFeatureDims + j] = 1;
        }
    return t;
}

}  // namespace

const FeatureTables& standard_feature_tables() {
    static const FeatureTables tables = build();
    return tables;
}

void bind_feature_tables(FeatureWork& fw, const FeatureTables& tables) {
    fw.templateTable = {tables.templateHead.data(), static_cast<uint32_t>(tables.templateHead.size())};
    fw.activeTables[0] = {tables.codeTable0.data(), static_cast<uint32_t>(tables.codeTable0.size())};
    fw.activeTables[1] = {tables.codeTable1.data(), static_cast<uint32_t>(tables.codeTable1.size())};
    fw.recogType = 0xC6FF;
    fw.langId = 1;
    // What the kernel's set-up derives from a 1000 x 1000 resolution.
    fw.detaStep = 4;
    fw.deta6pc = 6;
    fw.deta12pc = 13;
    fw.deta15pc = 16;
    fw.deta20pc = 22;
    fw.deta30pc = 33;
    fw.deta50pc = 55;
    fw.writeWidth = 110;
    fw.writeHeight = 132;
    fw.width30 = 33;
    fw.height30 = 39;
    fw.width50 = 55;
    fw.height50 = 66;
    fw.width70 = 77;
    fw.height70 = 93;
    fw.segQuarter = 22;
}

}  // namespace hwr

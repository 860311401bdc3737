// The reader's driver: rows that look like barcode rows, three passes of the ten run decoders over them,
// the POSTNET scan, and the vote.
#include "barcode/barcode_decode.h"

#include <cstring>
#include <memory>
#include <new>

#include "ocrcore/engine_services.h"
#include "row_passes.h"
#include "row_runs.h"
#include "run_decoders.h"
#include "vote.h"

namespace ocr {

bool BarcodeDecode(OcrImage image, void* resultBuffer, BarcodeMode mode) {
    auto* result = static_cast<char*>(resultBuffer);
    const barcode::RowImage view = barcode::ViewOf(image);
    if (view.bitsPerPixel != 1 && view.bitsPerPixel != 8) return false;
    // The header is not trusted: an empty or negative size is refused before anything is allocated.
    if (view.width < 1 || view.height < 1 || !view.pixels) return false;
    std::unique_ptr<std::int32_t[]> transitions(new (std::nothrow) std::int32_t[view.height]);
    if (!transitions) return false;

    // Rows qualify with at least nine tenths of the mean transition count of the rows that have 17 or more.
    std::int64_t sum = 0;
    std::int32_t rows = 0;
    for (std::int32_t r = 0; r < view.height; ++r) {
        transitions[r] = BarcodeRowTransitions(view, r);
        if (transitions[r] >= 17) {
            sum += transitions[r];
            ++rows;
        }
    }
    if (rows == 0) return false;
    const std::int32_t threshold = (9 * static_cast<std::int32_t>(sum / rows)) / 10;

    barcode::CandidateTable table;
    std::memset(&table, 0, sizeof table);
    auto tryRow = [&](int pass, std::int32_t row) {
        if (transitions[row] < threshold) return false;
        std::uint32_t runs[kBarcodeMaxRuns] = {};
        std::int32_t count = 0;
        BarcodeRowRuns(view, runs, &count, row);
        bool hit = false;
        for (int d = 0; d < kBarcodeRunDecoderCount; ++d) {
            barcode::CandidateSlot& slot = table.pass[pass][d];
            hit = kBarcodeRunDecoders[d](slot.text, &slot.score, runs, count, mode) || hit;
        }
        return hit;
    };

    std::int32_t a = -1, b = -1;
    for (std::int32_t r = 0; r < view.height && a < 0; ++r)
        if (tryRow(0, r)) a = r;
    if (a >= 0) {
        for (std::int32_t r = view.height - 1; r > a && b < 0; --r)
            if (tryRow(1, r)) b = r;
        if (b >= 0) barcode::VisitMiddleOut(a, b, [&](std::int32_t r) { return tryRow(2, r); });
    }
    BarcodeScan25(view, table.postnet.text, &table.postnet.score, mode);

    if (barcode::VoteOnCandidates(table, result) != 0) return true;
    std::memset(result, 0, kBarcodeResultSize);
    return false;
}

void OcrInstallBarcodeServices() {
    OcrServiceTable().BarcodeDecode = BarcodeDecode;
}

}  // namespace ocr

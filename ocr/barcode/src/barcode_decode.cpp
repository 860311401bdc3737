// The reader's driver: rows that look like barcode rows, three passes of the ten run decoders over them,
// the POSTNET scan, and the vote.
#include "barcode/barcode_decode.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "ocrcore/kernel_lists.h"
#include "row_passes.h"
#include "row_runs.h"
#include "run_decoders.h"
#include "trace.h"
#include "upright.h"
#include "vote.h"

namespace ocr {

namespace {

// The qualifying rows as ranges, "3-40 52 60-61".
std::string RowRanges(const std::int32_t* transitions, std::int32_t height, std::int32_t threshold) {
    std::string out;
    for (std::int32_t r = 0; r < height; ++r) {
        if (transitions[r] < threshold) continue;
        std::int32_t last = r;
        while (last + 1 < height && transitions[last + 1] >= threshold)
            ++last;
        if (!out.empty()) out += ' ';
        out += std::to_string(r);
        if (last > r) out.append(1, '-').append(std::to_string(last));
        r = last;
    }
    return out;
}

void TraceVote(barcode::Trace& trace, const barcode::CandidateTable& table) {
    for (int d = 0; d < kBarcodeRunDecoderCount; ++d) {
        std::string passes;
        bool any = false;
        for (int p = 0; p < 3; ++p) {
            const barcode::CandidateSlot& slot = table.pass[p][d];
            passes.append(" pass ").append(std::to_string(p + 1)).append(": ");
            if (slot.score)
                passes.append(1, '"').append(slot.text).append("\" ").append(std::to_string(slot.score));
            else
                passes.append(1, '-');
            any = any || slot.score;
        }
        if (any)
            trace.Line("vote %s:%s; takes pass %d", kBarcodeRunDecoderNames[d], passes.c_str(),
                       barcode::ChoosePass(table, d) + 1);
    }
    if (table.postnet.score) trace.Line("vote POSTNET: \"%s\" %u", table.postnet.text, table.postnet.score);
}

}  // namespace

bool BarcodeDecode(OcrImage image, void* resultBuffer, BarcodeMode mode) {
    auto* result = static_cast<char*>(resultBuffer);
    barcode::Trace* trace = barcode::Trace::Active();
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
    if (rows == 0) {
        if (trace) trace->Line("%d x %d: no row has 17 or more transitions", view.width, view.height);
        return false;
    }
    const std::int32_t threshold = (9 * static_cast<std::int32_t>(sum / rows)) / 10;
    if (trace)
        trace->Line(
            "%d x %d: %d rows with 17 or more transitions, mean %d, threshold %d; rows qualifying: %s",
            view.width, view.height, rows, static_cast<int>(sum / rows), threshold,
            RowRanges(transitions.get(), view.height, threshold).c_str());

    barcode::CandidateTable table;
    std::memset(&table, 0, sizeof table);
    auto tryRow = [&](int pass, std::int32_t row) {
        if (transitions[row] < threshold) return false;
        std::uint32_t runs[kBarcodeMaxRuns] = {};
        std::int32_t count = 0;
        BarcodeRowRuns(view, runs, &count, row);
        bool hit = false;
        std::string notes;
        for (int d = 0; d < kBarcodeRunDecoderCount; ++d) {
            barcode::CandidateSlot found{};
            // A read counts only when its end bars stand above and below the row (the bar height the
            // symbologies' standards ask): a row crossing a tilted symbol's edge reads part of it.
            const bool read = kBarcodeRunDecoders[d](found.text, &found.score, runs, count, mode);
            std::string ends;
            const bool upright =
                !read || barcode::SymbolStandsUp(view, row, runs, count, barcode::LastSymbolRuns(),
                                                 trace ? &ends : nullptr);
            if (trace) {
                std::string note = trace->TakeNote();
                if (read) note.append(", ends ").append(ends);
                if (!upright) note.append(", not upright");
                if (!note.empty())
                    notes.append("; ").append(kBarcodeRunDecoderNames[d]).append(1, ' ').append(note);
            }
            if (read && upright) {
                table.pass[pass][d] = found;
                hit = true;
            }
        }
        if (trace) trace->Line("pass %d row %d, %d runs%s", pass + 1, row, count, notes.c_str());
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
    BarcodeScan25(view, table.postnet.text, &table.postnet.score, mode, transitions.get());
    if (trace) TraceVote(*trace, table);

    if (barcode::VoteOnCandidates(table, result) != 0) return true;
    std::memset(result, 0, kBarcodeResultSize);
    return false;
}

bool BarcodeDecodeExplained(OcrImage image, void* result, BarcodeMode mode, BarcodeTraceLine line,
                            void* context) {
    barcode::Trace trace(line, context);
    const bool read = BarcodeDecode(image, result, mode);
    if (read)
        trace.Line("read \"%s\"", static_cast<const char*>(result));
    else
        trace.Line("no barcode");
    return read;
}

bool OcrRecogBarcode(const foundation::tagBITMAPINFOHEADER* dib, std::uint32_t mode, std::uint16_t* out) {
    return OcrRecogBarcodeWith(BarcodeDecode, dib, mode, out);
}

}  // namespace ocr

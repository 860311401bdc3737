// The reader's driver: rows that look like barcode rows, three passes of the ten run decoders over them,
// the POSTNET scan, and the vote.
#include "barcode/barcode_decode.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "add_on_review.h"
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

bool BarcodeUnreadAddOns::Has(const char* t) const {
    for (int i = 0; i < count && i < kMost; ++i)
        if (std::strcmp(text[i], t) == 0) return true;
    return false;
}

bool BarcodeDecode(OcrImage image, void* resultBuffer, BarcodeMode mode) {
    return BarcodeDecodeNotingAddOns(image, resultBuffer, mode, nullptr);
}

bool BarcodeDecodeNotingAddOns(OcrImage image, void* resultBuffer, BarcodeMode mode,
                               BarcodeUnreadAddOns* unread) {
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
    barcode::UnreadAddOns unreadAddOns;
    // A symbol left unread for its add-on, for the caller.
    auto NoteUnread = [&](const char* plain) {
        if (!unread || unread->Has(plain) || unread->count >= BarcodeUnreadAddOns::kMost) return;
        std::size_t length = std::strlen(plain);
        if (length > kBarcodeResultSize - 1) length = kBarcodeResultSize - 1;
        std::memcpy(unread->text[unread->count], plain, length);
        unread->text[unread->count++][length] = 0;
    };
    // Decoder d on one row's runs: its read into `found` when its end bars stand above and below the row
    // (the bar height the symbologies' standards ask; a row crossing a tilted symbol's edge reads part of
    // it), with the decoder's note appended to `notes` when tracing.
    // `refused`, when given, tells whether the decoder itself read nothing from the runs and noted no
    // add-on: an answer of the runs alone, whatever row they come from.
    auto readRow = [&](int d, std::int32_t row, const std::uint32_t* runs, std::int32_t count,
                       barcode::CandidateSlot* found, std::string* notes, bool* refused = nullptr) {
        bool read = kBarcodeRunDecoders[d](found->text, &found->score, runs, count, mode);
        // Print behind an EAN/UPC symbol that stands as tall as an add-on is its add-on, unread: the
        // symbol is not read without it.
        const barcode::UnreadAddOn unread = barcode::TakeUnreadAddOn();
        if (refused) *refused = !read && !unread.plainScore;
        // Nothing read and no add-on noted: nothing to look at in the picture, nothing to explain.
        if (!read && !unread.plainScore && !trace) return false;
        std::string heights;
        const bool addOnUnread =
            unread.plainScore &&
            barcode::AddOnStandsBeside(view, row, runs, count, unread.mainBar, unread.addOnBar, unread.module,
                                       trace ? &heights : nullptr);
        if (addOnUnread) {
            unreadAddOns.Add(d, unread);
            // The caller too is told: a read of a part of the same picture can cut the add-on off.
            NoteUnread(unread.text);
            read = false;
        }
        std::string ends;
        const bool upright =
            !read || barcode::SymbolStandsUp(view, row, runs, count, barcode::LastSymbolRuns(),
                                             trace ? &ends : nullptr);
        if (trace) {
            std::string note = trace->TakeNote();
            if (unread.plainScore)
                note.append(addOnUnread ? ", add-on unread: " : ", no add-on: ").append(heights);
            if (read) note.append(", ends ").append(ends);
            if (!upright) note.append(", not upright");
            if (!note.empty())
                notes->append("; ").append(kBarcodeRunDecoderNames[d]).append(1, ' ').append(note);
        }
        return read && upright;
    };
    // The row and runs of each read in the table.
    struct ReadAt {
        std::int32_t row;
        barcode::RunRange symbol;
    };
    ReadAt where[3][kBarcodeRunDecoderCount] = {};
    // The runs of the row tried last and the decoders that refused them: a row with the same runs again
    // (rows across a clean symbol often are) skips those decoders, which would refuse them again. Not while
    // tracing, whose notes say where each decoder stopped on each row.
    std::uint32_t lastRuns[kBarcodeMaxRuns] = {};
    std::int32_t lastCount = -1;
    bool lastRefused[kBarcodeRunDecoderCount] = {};
    // The runs of the row tried, zero past its count as every row's own zeroed list was: only the entries
    // that the row before left past this row's count are cleared.
    std::uint32_t rowRuns[kBarcodeMaxRuns] = {};
    std::int32_t runsWritten = 0;
    auto tryRow = [&](int pass, std::int32_t row) {
        if (transitions[row] < threshold) return false;
        std::int32_t count = 0;
        BarcodeRowRuns(view, rowRuns, &count, row);
        if (count < runsWritten)
            std::memset(rowRuns + count, 0, sizeof(std::uint32_t) * static_cast<size_t>(runsWritten - count));
        runsWritten = count;
        const bool sameRuns =
            !trace && count == lastCount &&
            std::memcmp(rowRuns, lastRuns, sizeof(std::uint32_t) * static_cast<size_t>(count)) == 0;
        if (!sameRuns) {
            std::memcpy(lastRuns, rowRuns, sizeof(std::uint32_t) * static_cast<size_t>(count));
            lastCount = count;
        }
        bool hit = false;
        std::string notes;
        for (int d = 0; d < kBarcodeRunDecoderCount; ++d) {
            if (sameRuns && lastRefused[d]) continue;
            barcode::CandidateSlot found{};
            if (readRow(d, row, rowRuns, count, &found, &notes, &lastRefused[d])) {
                table.pass[pass][d] = found;
                where[pass][d] = {row, barcode::LastSymbolRuns()};
                hit = true;
            }
        }
        if (trace) trace->Line("pass %d row %d, %d runs%s", pass + 1, row, count, notes.c_str());
        return hit;
    };
    // An EAN/UPC read chosen without an add-on: the rows between the first two hits read again by its
    // decoder, for the add-on that belongs to its text.
    auto reviewAddOn = [&](int d, std::int32_t a, std::int32_t b) {
        const int pass = barcode::ChoosePass(table, d);
        const barcode::CandidateSlot& chosen = table.pass[pass][d];
        if (!chosen.score || chosen.score != barcode::PlainScore(d)) return;
        char plain[kBarcodeResultSize];
        std::memcpy(plain, chosen.text, kBarcodeResultSize);
        // Whether an add-on is there at all: seen unread on a row, or standing beside the symbol.
        bool seen = unreadAddOns.Has(d, plain);
        if (!seen) {
            std::uint32_t runs[kBarcodeMaxRuns] = {};
            std::int32_t count = 0;
            BarcodeRowRuns(view, runs, &count, where[pass][d].row);
            std::string why;
            seen = barcode::AddOnBesideSymbol(view, where[pass][d].row, runs, count, where[pass][d].symbol,
                                              barcode::PlainModules(d), trace ? &why : nullptr);
            if (trace)
                trace->Line("add-on look %s \"%s\" beside row %d: %s%s", kBarcodeRunDecoderNames[d], plain,
                            where[pass][d].row, seen ? "an add-on, " : "none, ", why.c_str());
            if (!seen) return;
        }
        barcode::AddOnFindings findings;
        int rowsRead = 0;
        for (std::int32_t row = a + 1; row < b; ++row) {
            if (transitions[row] < threshold) continue;
            std::uint32_t runs[kBarcodeMaxRuns] = {};
            std::int32_t count = 0;
            BarcodeRowRuns(view, runs, &count, row);
            barcode::CandidateSlot found{};
            std::string notes;
            if (readRow(d, row, runs, count, &found, &notes)) barcode::TakeRowRead(found, plain, &findings);
            ++rowsRead;
        }
        findings.unread = true;
        const bool settled = barcode::SettleAddOn(table, d, plain, findings);
        if (settled && (findings.disagree || !findings.withAddOn.score)) NoteUnread(plain);
        if (trace)
            trace->Line("add-on review %s \"%s\": %d rows read again; %s", kBarcodeRunDecoderNames[d], plain,
                        rowsRead,
                        !settled                   ? "no add-on seen"
                        : findings.disagree        ? "add-ons disagree, not read"
                        : findings.withAddOn.score ? "read with its add-on"
                                                   : "its add-on unread, not read");
    };

    std::int32_t a = -1, b = -1;
    for (std::int32_t r = 0; r < view.height && a < 0; ++r)
        if (tryRow(0, r)) a = r;
    if (a >= 0) {
        for (std::int32_t r = view.height - 1; r > a && b < 0; --r)
            if (tryRow(1, r)) b = r;
        if (b >= 0) barcode::VisitMiddleOut(a, b, [&](std::int32_t r) { return tryRow(2, r); });
    }
    for (int d = 0; d < kBarcodeRunDecoderCount; ++d) {
        if (!barcode::PlainScore(d)) continue;
        if (barcode::RefuseDisagreeingPasses(table, d)) {
            if (trace)
                trace->Line("%s: the passes read different symbols, none taken", kBarcodeRunDecoderNames[d]);
            continue;
        }
        reviewAddOn(d, a, b);
    }
    BarcodeScan25(view, table.postnet.text, &table.postnet.score, mode, transitions.get());
    if (trace) TraceVote(*trace, table);

    if (barcode::VoteOnCandidates(table, result) != 0) return true;
    std::memset(result, 0, kBarcodeResultSize);
    return false;
}

bool BarcodeDecodeExplained(OcrImage image, void* result, BarcodeMode mode, BarcodeTraceLine line,
                            void* context, BarcodeUnreadAddOns* unread) {
    barcode::Trace trace(line, context);
    const bool read = BarcodeDecodeNotingAddOns(image, result, mode, unread);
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

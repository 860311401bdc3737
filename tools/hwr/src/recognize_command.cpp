// hwr recognize: single-character recognition of ink lines read from stdin, one JSON result line out per
// line in, with the candidates as UTF-8 strings and their scores.
#include <hwrfeature/data_view.h>
#include <hwrkernel/data_schema.h>
#include <hwrkernel/hwr_api.h>
#include <hwrkernel/last_result.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <vector>

#include "commands.h"
#include "data_file.h"
#include "form_table.h"
#include "hwrtool/ink_json.h"
#include "kernel_session.h"
#include "user_files.h"

namespace hwrtool {
namespace {

struct RecognizeOptions {
    std::string data;
    uint32_t type = 0;
    bool typeGiven = false;
    uint32_t candidates = 10;
    uint32_t width = 1000, height = 1000;
    // The writing box the ink is drawn in, set after the resolution (which sets a writing size of its own).
    bool boxGiven = false;
    tagHWRBOX writingBox{};
    // The match trace of every character, and with it the projected features.
    bool explain = false, features = false;
    UserFilePaths files;
};

bool parseRecognizeOptions(const Args& args, RecognizeOptions* o, std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto next = [&](std::string* v) {
            if (i + 1 >= args.size()) return false;
            *v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--data") {
            if (!next(&o->data)) return *error = "--data needs a file", false;
        } else if (a == "--type") {
            char* end = nullptr;
            if (!next(&v) ||
                (o->type = static_cast<uint32_t>(std::strtoul(v.c_str(), &end, 16)), *end != 0) ||
                o->type == 0)
                return *error = "--type needs a non-zero hexadecimal type word", false;
            o->typeGiven = true;
        } else if (a == "--candidates") {
            char* end = nullptr;
            if (!next(&v) ||
                (o->candidates = static_cast<uint32_t>(std::strtoul(v.c_str(), &end, 10)), *end != 0))
                return *error = "--candidates needs a number", false;
        } else if (a == "--box") {
            unsigned w = 0, h = 0;
            char tail = 0;
            if (!next(&v) || std::sscanf(v.c_str(), "%u,%u%c", &w, &h, &tail) != 2)
                return *error = "--box needs W,H", false;
            o->width = w;
            o->height = h;
        } else if (a == "--writing-box") {
            int l = 0, t = 0, r = 0, b = 0;
            char tail = 0;
            if (!next(&v) || std::sscanf(v.c_str(), "%d,%d,%d,%d%c", &l, &t, &r, &b, &tail) != 4 ||
                std::min({l, t, r, b}) < -32768 || std::max({l, t, r, b}) > 32767)
                return *error = "--writing-box needs L,T,R,B", false;
            o->writingBox = {static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r),
                             static_cast<int16_t>(b)};
            o->boxGiven = true;
        } else if (a == "--explain") {
            o->explain = true;
        } else if (a == "--features") {
            o->explain = o->features = true;
        } else if (o->files.take(args, i, error)) {
            if (!error->empty()) return false;
        } else {
            return *error = "unknown option " + a, false;
        }
    }
    if (o->data.empty()) return *error = "--data is required", false;
    return true;
}

const char* sizeClassName(int c) {
    return c == 0 ? "small" : c == 1 ? "middle" : "large";
}

// The trace of the character just recognised: its records before the final rules, with the form each
// template was built from when the form table is at hand.
nlohmann::json explainMatch(HWRData* h, const hwr::inspect::MatchTrace& t, const FormTable* forms,
                            bool features) {
    nlohmann::json records = nlohmann::json::array();
    for (int i = 0; i < t.count; ++i) {
        const hwr::inspect::TraceRecord& r = t.records[i];
        nlohmann::json rec{{"seq", r.seq},
                           {"code", utf8Of(h, &r.code, 1)},
                           {"offline", r.offlineCost},
                           {"hmm", r.hmmCost},
                           {"total", r.total}};
        if (t.hmmRan) rec["preclass"] = r.preclassCost;
        if (const TemplateForm* f = forms ? forms->find(t.alnumSet != 0, r.seq) : nullptr) {
            rec["form"] = f->form;
            rec["source"] = f->source;
        }
        records.push_back(std::move(rec));
    }
    char type[16];
    std::snprintf(type, sizeof type, "0x%X", t.type);
    nlohmann::json e{{"type", type},
                     {"set", t.alnumSet ? "alnum" : "character"},
                     {"strokes", t.strokeCount},
                     {"strokeRange", {t.minStrokes, t.maxStrokes}},
                     {"size", sizeClassName(t.sizeClass)},
                     {"charSize", {t.charWidth, t.charHeight}},
                     {"writingSize", {t.writeWidth, t.writeHeight}},
                     {"hmmSeqLimit", t.hmmSeqLimit},
                     {"hmm", t.hmmRan       ? "rescored"
                             : t.hmmSkipped ? "skipped"
                                            : "not run"},
                     {"inkCut", t.inputCut != 0},
                     {"records", records}};
    if (!t.featuresReady) e["noFeatures"] = true;
    if (features) e["features"] = std::vector<int>(t.features, t.features + 96);
    return e;
}

}  // namespace

int runRecognize(const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
    RecognizeOptions o;
    std::string error;
    if (!parseRecognizeOptions(args, &o, &error)) {
        return usageError(err, error);
    }
    DataFile file(o.data);
    if (!file.base()) {
        err << "hwr: cannot map " << o.data << "\n";
        return 1;
    }
    if (const std::string damage = DataFileDamage(file, o.data); !damage.empty()) {
        err << "hwr: " << damage << "\n";
        return 1;
    }
    if (!o.typeGiven) {
        o.type = hwr::layout::slotValue(file.bytes(), file.length(), hwr::layout::slot::kSupportedTypes);
    }
    std::vector<uint8_t> ram(static_cast<size_t>(QZHWRGetRamSize()), 0);
    UserFiles files;
    if (!files.load(o.files, &error)) {
        err << "hwr: " << error << "\n";
        return 1;
    }
    HWRData h{};
    h.pInternalDict = file.base();
    h.pPrivate = ram.data();
    files.attach(h);
    const struct {
        const char* what;
        uint16_t status;
    } steps[] = {{"initialisation", QZHWRInit(&h)},
                 {"--candidates", QZHWRSetCandidateNum(&h, o.candidates)},
                 {"--box", QZHWRSetResolution(&h, o.width, o.height)},
                 {"--writing-box", o.boxGiven ? QZHWRSetBox(&h, &o.writingBox) : uint16_t{0}},
                 {"shape mode", QZHWRSetShapeMode(&h, 1)},
                 {"--type", QZHWRSetType(&h, o.type)}};
    for (const auto& s : steps)
        if (s.status != 0) {
            err << "hwr: " << s.what << " failed with status " << s.status << "\n";
            return 1;
        }

    std::optional<FormTable> forms;
    if (o.explain) {
        const std::string path = FormTable::pathFor(o.data);
        forms = FormTable::read(path, &error);
        if (!forms) {
            if (!error.empty()) {
                err << "hwr: " << error << "\n";
                return 1;
            }
            err << "hwr: no form table " << path << ": the records name no forms\n";
        }
    }

    std::vector<int16_t> result(HWR_RESULT_WORDS, 0);
    const int status = forEachInkLine(in, out, err, [&](std::vector<point_type>& points) {
        if (uint16_t s = QZHWRRecognize(&h, points.data(), result.data())) {
            reportLineError(out, err, "recognition failed with status " + std::to_string(s));
            return false;
        }
        const RecogResult* r = hwr::inspect::last_result(&h);
        nlohmann::json candidates = nlohmann::json::array(), scores = nlohmann::json::array(),
                       aux = nlohmann::json::array();
        nlohmann::json line;
        if (r->count < 0) {
            // A learnt string: one candidate, the whole string.
            const int n = r->count & 0x7FFF;
            candidates.push_back(utf8Of(&h, r->codes, n));
            scores.push_back(nullptr);
            aux.push_back(nullptr);
            line["sequence"] = true;
        } else {
            for (int i = 0; i < r->count; ++i) {
                candidates.push_back(utf8Of(&h, &r->codes[i], 1));
                scores.push_back(r->scores[i]);
                aux.push_back(r->auxes[i]);
            }
        }
        line["candidates"] = candidates;
        line["scores"] = scores;
        line["aux"] = aux;
        if (o.explain) {
            const hwr::inspect::MatchTrace* t = hwr::inspect::last_match(&h);
            line["explain"] = explainMatch(&h, *t, forms ? &*forms : nullptr, o.features);
            if (t->inputCut)
                err << "hwr: the ink ran past the kernel's 998-entry point list; the strokes after were "
                       "cut\n";
            if (t->hmmSkipped)
                err << "hwr: the HMM stage skipped the character: its trajectory runs past 1,000 points\n";
        }
        out << line.dump() << "\n";
        return true;
    });
    if (!files.save(&error)) {
        err << "hwr: " << error << "\n";
        return 1;
    }
    return status;
}

}  // namespace hwrtool

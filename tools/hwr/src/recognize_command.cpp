// hwr recognize: single-character recognition of ink lines read from stdin, one JSON result line out per
// line in, with the candidates as UTF-8 strings and their scores.
#include <hwrfeature/data_view.h>
#include <hwrkernel/data_schema.h>
#include <hwrkernel/hwr_api.h>
#include <hwrkernel/last_result.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

#include "commands.h"
#include "data_file.h"
#include "ink_json.h"

namespace hwrtool {
namespace {

struct Options {
    std::string data;
    uint32_t type = 0;
    bool typeGiven = false;
    uint32_t candidates = 10;
    uint32_t width = 1000, height = 1000;
    std::string ai, multiAi, learn;
};

const char kUsage[] =
    "usage: hwr recognize --data DATA [--type HEX] [--candidates N] [--box W,H]\n"
    "                     [--ai FILE] [--multi-ai FILE] [--learn FILE]\n"
    "Reads ink lines {\"strokes\": [[[x, y], ...], ...]} from stdin; the user files are read, never "
    "written.\n";

bool parse_options(const Args& args, Options* o, std::string* error) {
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
        } else if (a == "--ai") {
            if (!next(&o->ai)) return *error = "--ai needs a file", false;
        } else if (a == "--multi-ai") {
            if (!next(&o->multiAi)) return *error = "--multi-ai needs a file", false;
        } else if (a == "--learn") {
            if (!next(&o->learn)) return *error = "--learn needs a file", false;
        } else {
            return *error = "unknown option " + a, false;
        }
    }
    if (o->data.empty()) return *error = "--data is required", false;
    return true;
}

// A user file read into a buffer of at least `size` bytes (zero-padded); an absent file gives zeros.
std::vector<uint8_t> read_user_file(const std::string& path, size_t size) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < size) b.resize(size, 0);
    return b;
}

std::string text_of(HWRData* h, const uint16_t* codes, int n) {
    std::vector<uint32_t> cps(static_cast<size_t>(n));
    QZHWRConvertUTF16_2_UTF32(h, codes, cps.data(), n);
    std::string s;
    for (uint32_t cp : cps)
        append_utf8(s, (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF ? 0xFFFD : cp);
    return s;
}

}  // namespace

int run_recognize(const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
    Options o;
    std::string error;
    if (!parse_options(args, &o, &error)) {
        err << "hwr: " << error << "\n" << kUsage;
        return 2;
    }
    DataFile file(o.data);
    if (!file.base()) {
        err << "hwr: cannot map " << o.data << "\n";
        return 1;
    }
    if (!o.typeGiven) {
        o.type = hwr::layout::slotValue(file.bytes(), file.length(), hwr::layout::slot::kSupportedTypes);
    }
    std::vector<uint8_t> ram(static_cast<size_t>(QZHWRGetRamSize()), 0);
    std::vector<uint8_t> ai, multi, learn;
    HWRData h{};
    h.pInternalDict = file.base();
    h.pPrivate = ram.data();
    if (!o.ai.empty()) h.pExternalDict = (ai = read_user_file(o.ai, HWR_AI_FILE_SIZE)).data();
    if (!o.multiAi.empty())
        h.pExternalDict_multi = (multi = read_user_file(o.multiAi, HWR_AI_FILE_SIZE)).data();
    if (!o.learn.empty()) {
        std::vector<uint8_t> body = read_user_file(o.learn, HWR_LEARN_FILE_SIZE);
        const uint32_t L = static_cast<uint32_t>(body.size());
        learn.resize(4 + body.size());
        std::memcpy(learn.data(), &L, 4);
        std::memcpy(learn.data() + 4, body.data(), body.size());
        h.pLearnDict = learn.data();
    }
    const struct {
        const char* what;
        uint16_t status;
    } steps[] = {{"initialisation", QZHWRInit(&h)},
                 {"--candidates", QZHWRSetCandidateNum(&h, o.candidates)},
                 {"--box", QZHWRSetResolution(&h, o.width, o.height)},
                 {"shape mode", QZHWRSetShapeMode(&h, 1)},
                 {"--type", QZHWRSetType(&h, o.type)}};
    for (const auto& s : steps)
        if (s.status != 0) {
            err << "hwr: " << s.what << " failed with status " << s.status << "\n";
            return 1;
        }

    std::vector<int16_t> result(HWR_RESULT_WORDS, 0);
    return for_each_ink_line(in, out, err, [&](std::vector<point_type>& points) {
        if (uint16_t s = QZHWRRecognize(&h, points.data(), result.data())) {
            report_line_error(out, err, "recognition failed with status " + std::to_string(s));
            return false;
        }
        const RecogResult* r = hwr::inspect::last_result(&h);
        nlohmann::json candidates = nlohmann::json::array(), scores = nlohmann::json::array();
        if (r->count < 0) {
            const int n = r->count & 0x7FFF;
            candidates.push_back(text_of(&h, r->codes, n));
            scores.push_back(nullptr);
        } else {
            for (int i = 0; i < r->count; ++i) {
                candidates.push_back(text_of(&h, &r->codes[i], 1));
                scores.push_back(r->scores[i]);
            }
        }
        out << nlohmann::json{{"candidates", candidates}, {"scores", scores}}.dump() << "\n";
        return true;
    });
}

}  // namespace hwrtool

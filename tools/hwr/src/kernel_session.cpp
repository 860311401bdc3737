// Kernel set-up and code text for the line, page and on-line-time commands.
#include "kernel_session.h"

#include <hwrfeature/data_view.h>
#include <hwrkernel/data_schema.h>
#include <hwrkernel/line_trace.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>

#include "hwrtool/ink_json.h"
#include "platform/utf8.h"
#include "qzrecognizer/data_tables.h"

namespace hwrtool {

bool parseSessionOptions(const Args& args, SessionOptions* o, std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (o->files.take(args, i, error)) {
            if (!error->empty()) return false;
            continue;
        }
        if (a == "--trace") {
            o->trace = true;
            continue;
        }
        if (i + 1 >= args.size()) return *error = a + " needs a value", false;
        const std::string v = args[++i];
        if (a == "--data") {
            o->data = v;
        } else if (a == "--type") {
            char* end = nullptr;
            o->type = static_cast<uint32_t>(std::strtoul(v.c_str(), &end, 16));
            if (*end != 0 || o->type == 0)
                return *error = "--type needs a non-zero hexadecimal type word", false;
            o->typeGiven = true;
        } else if (a == "--box") {
            unsigned w = 0, h = 0;
            char tail = 0;
            if (std::sscanf(v.c_str(), "%u,%u%c", &w, &h, &tail) != 2)
                return *error = "--box needs W,H", false;
            o->width = w;
            o->height = h;
        } else {
            return *error = "unknown option " + a, false;
        }
    }
    if (o->data.empty()) return *error = "--data is required", false;
    return true;
}

std::string DataFileDamage(const DataFile& file, const std::string& path) {
    const std::vector<std::string> faults = recognizer::dataFileFaults(file.bytes(), file.length());
    return faults.empty() ? std::string() : "damaged data file " + path + ": " + faults.front();
}

KernelSession::KernelSession(const SessionOptions& o) : file_(std::make_unique<DataFile>(o.data)) {
    if (!file_->base()) {
        error_ = "cannot map " + o.data;
        return;
    }
    if (error_ = DataFileDamage(*file_, o.data); !error_.empty()) return;
    uint32_t type = o.type;
    if (!o.typeGiven) {
        type = hwr::layout::slotValue(file_->bytes(), file_->length(), hwr::layout::slot::kSupportedTypes);
    }
    ram_.assign(static_cast<size_t>(QZHWRGetRamSize()), 0);
    h_.pInternalDict = file_->base();
    h_.pPrivate = ram_.data();
    if (!files_.load(o.files, &error_)) return;
    files_.attach(h_);
    h_.pUserDict = o.userDict;
    const struct {
        const char* what;
        uint16_t status;
    } steps[] = {{"initialisation", QZHWRInit(&h_)},
                 {"candidate number", QZHWRSetCandidateNum(&h_, 10)},
                 {"--box", QZHWRSetResolution(&h_, o.width, o.height)},
                 {"shape mode", QZHWRSetShapeMode(&h_, 1)},
                 {"--type", QZHWRSetType(&h_, type)}};
    for (const auto& s : steps)
        if (s.status != 0) {
            error_ = std::string(s.what) + " failed with status " + std::to_string(s.status);
            return;
        }
}

EnglishSession::EnglishSession(const SessionOptions& o)
    : file_(std::make_unique<DataFile>(o.data)), ram_(static_cast<size_t>(QZHWRGetRamSize_eng())) {
    if (!file_->base()) {
        error_ = "cannot map " + o.data;
        return;
    }
    if (error_ = DataFileDamage(*file_, o.data); !error_.empty()) return;
    h_.pInternalDict = file_->base();
    h_.pPrivate = ram_.data();
    if (!files_.load(o.files, &error_)) return;
    files_.attach(h_);
    h_.pUserDict = o.userDict;
    const struct {
        const char* what;
        uint16_t status;
    } steps[] = {{"initialisation", QZHWRInit_eng(&h_)},
                 {"candidate number", QZHWRSetCandidateNum_eng(&h_, 10)},
                 {"--box", QZHWRSetResolution_eng(&h_, o.width, o.height)},
                 {"shape mode", QZHWRSetShapeMode_eng(&h_, 1)},
                 {"--type", QZHWRSetType_eng(&h_, o.typeGiven ? o.type : kEnglishType)}};
    for (const auto& s : steps)
        if (s.status != 0) {
            error_ = std::string(s.what) + " failed with status " + std::to_string(s.status);
            return;
        }
}

int finishSession(KernelSession& session, int status, std::ostream& err) {
    std::string error;
    if (!session.save(&error)) {
        err << "hwr: " << error << "\n";
        return 1;
    }
    return status;
}

std::string utf8Of(HWRData* h, const uint16_t* codes, int n) {
    std::vector<uint32_t> cps(static_cast<size_t>(n));
    if (n > 0) QZHWRConvertUTF16_2_UTF32(h, codes, cps.data(), n);
    std::string s;
    for (uint32_t cp : cps)
        platform::appendUtf8(s, (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF ? 0xFFFD : cp);
    return s;
}

LineTraceScope::LineTraceScope(HWRData* h, std::ostream& err, bool on) : h_(h), err_(err), on_(on) {
    if (!on_) return;
    hwr::SetLineTrace(
        [](void* context, const char* pass, const uint16_t* codes, int n) {
            auto* self = static_cast<LineTraceScope*>(context);
            nlohmann::json path = nlohmann::json::array();
            for (int i = 0; i < n; ++i)
                path.push_back(utf8Of(self->h_, codes + i, 1));
            self->err_ << nlohmann::json{{"pass", pass}, {"path", path}}.dump() << "\n";
        },
        this);
}

LineTraceScope::~LineTraceScope() {
    if (on_) hwr::SetLineTrace(nullptr, nullptr);
}

}  // namespace hwrtool

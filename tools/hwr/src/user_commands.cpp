// hwr ai, hwr learn, hwr multi and hwr shape: the user's AI, learn-string and multi-character AI records
// through the plain kernel's entry points, and shape AI against a file of records. Changing calls print
// {"status": N} and fail unless N is 0; the user files are written back when they changed.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "commands.h"
#include "hwrtool/ink_json.h"
#include "kernel_session.h"

namespace hwrtool {

// UTF-16 of a UTF-8 argument (code points beyond U+FFFF as surrogate pairs); false for bad UTF-8.
bool utf16Of(const std::string& s, std::vector<uint16_t>* out) {
    out->clear();
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + static_cast<size_t>(n) > s.size()) return false;
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((d >> 6) != 2) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        i += static_cast<size_t>(n);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out->push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
            out->push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out->push_back(static_cast<uint16_t>(cp));
        }
    }
    return true;
}

namespace {

struct Command {
    std::vector<std::string> words;  // the verb and its arguments
    SessionOptions session;
    bool ink = false;
    std::string records;
};

// Words up to the first option; the options after them.
bool parseUserCommand(const Args& args, Command* c, std::string* error) {
    size_t i = 0;
    for (; i < args.size() && args[i].rfind("--", 0) != 0; ++i)
        c->words.push_back(args[i]);
    Args options;
    for (; i < args.size(); ++i) {
        if (args[i] == "--ink") {
            c->ink = true;
        } else if (args[i] == "--records") {
            if (i + 1 >= args.size()) return *error = "--records needs a file", false;
            c->records = args[++i];
        } else {
            options.push_back(args[i]);
        }
    }
    if (c->words.empty()) return *error = "a verb is required", false;
    return parseSessionOptions(options, &c->session, error);
}

bool readInk(std::istream& in, std::vector<point_type>* points, std::string* error) {
    std::string line;
    while (std::getline(in, line))
        if (line.find_first_not_of(" \t\r") != std::string::npos) return parseInkLine(line, points, error);
    return *error = "no ink on stdin", false;
}

int statusLine(std::ostream& out, uint16_t status) {
    out << nlohmann::json{{"status", status}}.dump() << "\n";
    return status == 0 ? 0 : 1;
}

bool number(const std::string& s, int* v) {
    char* end = nullptr;
    const long n = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != 0 || n < -32768 || n > 32767) return false;
    *v = static_cast<int>(n);
    return true;
}

// One code of a one-character argument.
bool codeOf(const std::string& s, uint16_t* code) {
    std::vector<uint16_t> u;
    if (!utf16Of(s, &u) || u.size() != 1) return false;
    *code = u[0];
    return true;
}

using Body = int (*)(const Command& c, HWRData* h, std::istream& in, std::ostream& out, std::string* error);

int runWithSession(const char* name, Body body, const Args& args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    Command c;
    std::string error;
    if (!parseUserCommand(args, &c, &error)) {
        return usageError(err, error);
    }
    KernelSession session(c.session);
    if (!session.ok()) {
        err << "hwr: " << session.error() << "\n";
        return 1;
    }
    const int status = body(c, session.handle(), in, out, &error);
    if (status == 2) {
        return usageError(err, std::string(name) + ": " + error);
    }
    if (!error.empty()) err << "hwr " << name << ": " << error << "\n";
    return finishSession(session, status, err);
}

int aiBody(const Command& c, HWRData* h, std::istream& in, std::ostream& out, std::string* error) {
    const std::string& verb = c.words[0];
    const size_t n = c.words.size();
    uint16_t code = 0;
    std::vector<point_type> ink;
    if (verb == "add" && n == 2) {
        if (!codeOf(c.words[1], &code)) return *error = "CHAR must be one character", 2;
        if (!readInk(in, &ink, error)) return 1;
        return statusLine(out, QZHWRBuildAIRecord(h, code, 0, ink.data()));
    }
    if ((verb == "hit" || verb == "miss") && (n == 2 || n == 3)) {
        int index = 0;
        if (!number(c.words[1], &index)) return *error = "INDEX must be a number", 2;
        const bool coded = n == 3;
        if (coded && !codeOf(c.words[2], &code)) return *error = "CHAR must be one character", 2;
        const bool hit = verb == "hit";
        const auto i = static_cast<int16_t>(index);
        if (c.ink) {
            if (!readInk(in, &ink, error)) return 1;
            const uint16_t k = coded ? code : 0xFFFF;
            return statusLine(out, hit ? QZHWREnhanceRecordEx(h, k, i, ink.data())
                                       : QZHWRReduceRecordEx(h, k, i, ink.data()));
        }
        if (coded)
            return statusLine(out, hit ? QZHWREnhanceRecord2(h, code, i) : QZHWRReduceRecord2(h, code, i));
        return statusLine(out, hit ? QZHWREnhanceRecord(h, i) : QZHWRReduceRecord(h, i));
    }
    if (verb == "remove" && n == 2) {
        if (!codeOf(c.words[1], &code)) return *error = "CHAR must be one character", 2;
        return statusLine(out, QZHWRRemoveAIRecord(h, code));
    }
    if (verb == "regress" && n == 1) return statusLine(out, QZHWRDo_AI_Regress(h));
    if (verb == "list" && n == 1) {
        int16_t count = 0;
        QZHWRGetAIRecordCount(h, &count);
        for (int16_t i = 0; i < count; ++i) {
            uint8_t r[106];
            if (QZHWRQueryExistingAIRecord(h, i, r) != 0) break;
            const uint16_t k = static_cast<uint16_t>(r[4] | (r[5] << 8));
            out << nlohmann::json{{"index", i},
                                  {"code", utf8Of(h, &k, 1)},
                                  {"class", r[6] | (r[7] << 8)},
                                  {"variant", r[8] | (r[9] << 8)},
                                  {"hits", r[0]},
                                  {"misses", r[1]},
                                  {"weight", r[2]}}
                       .dump()
                << "\n";
        }
        return 0;
    }
    return *error = "unknown verb or arguments", 2;
}

int learnBody(const Command& c, HWRData* h, std::istream& in, std::ostream& out, std::string* error) {
    const std::string& verb = c.words[0];
    const size_t n = c.words.size();
    std::vector<uint16_t> codes;
    int index = 0;
    if (verb == "add" && n == 2) {
        if (!utf16Of(c.words[1], &codes) || codes.empty() || codes.size() > 32767)
            return *error = "STRING must be UTF-8 text", 2;
        std::vector<point_type> ink;
        if (!readInk(in, &ink, error)) return 1;
        return statusLine(
            out, QZHWRBuildLearnRecord(h, static_cast<int16_t>(codes.size()), codes.data(), ink.data()));
    }
    if (verb == "list" && n == 1) {
        int16_t count = 0;
        QZHWRGetLearnRecordCount(h, &count);
        for (int16_t i = 0; i < count; ++i) {
            HWRLearnRecord r;
            if (QZHWRGetLearnRecord(h, i, &r) != 0 || r.codeCount < 0) break;
            out << nlohmann::json{{"index", i},
                                  {"string",
                                   utf8Of(h, reinterpret_cast<const uint16_t*>(r.codes), r.codeCount)},
                                  {"points", r.pointCount}}
                       .dump()
                << "\n";
        }
        return 0;
    }
    if (verb == "delete" && n == 2) {
        if (!number(c.words[1], &index)) return *error = "I must be a number", 2;
        return statusLine(out, QZHWRDeleteLearnRecord(h, static_cast<int16_t>(index)));
    }
    if (verb == "update" && n == 3) {
        if (!number(c.words[1], &index)) return *error = "I must be a number", 2;
        if (!utf16Of(c.words[2], &codes) || codes.size() > 32767)
            return *error = "STRING must be UTF-8 text", 2;
        return statusLine(out,
                          QZHWRUpdateLearnStringInRecord(h, static_cast<int16_t>(index),
                                                         static_cast<int16_t>(codes.size()), codes.data()));
    }
    return *error = "unknown verb or arguments", 2;
}

int multiBody(const Command& c, HWRData* h, std::istream& in, std::ostream& out, std::string* error) {
    const std::string& verb = c.words[0];
    if (verb == "add" && c.words.size() == 2) {
        std::vector<uint16_t> codes;
        if (!utf16Of(c.words[1], &codes)) return *error = "STRING must be UTF-8 text", 2;
        codes.push_back(0);
        std::vector<point_type> ink;
        if (!readInk(in, &ink, error)) return 1;
        return statusLine(out, QZHWRBuildAIRecord_Multi(h, codes.data(), 0, ink.data()));
    }
    if (verb == "recognize" && c.words.size() == 1) {
        std::vector<uint16_t> result(128, 0);
        return forEachInkLine(in, out, std::cerr, [&](std::vector<point_type>& points) {
            if (uint16_t s = QZHWRRecognize_Multi(h, points.data(), result.data())) {
                out << nlohmann::json{{"status", s}}.dump() << "\n";
                return false;
            }
            nlohmann::json candidates = nlohmann::json::array(), aux = nlohmann::json::array();
            for (size_t i = 0; i + 6 <= result.size() && result[i] != 0xFFFF; i += 6) {
                int len = 0;
                while (len < 5 && result[i + static_cast<size_t>(len)] != 0)
                    ++len;
                candidates.push_back(utf8Of(h, &result[i], len));
                aux.push_back(static_cast<int16_t>(result[i + 5]));
            }
            out << nlohmann::json{{"candidates", candidates}, {"aux", aux}}.dump() << "\n";
            return true;
        });
    }
    return *error = "unknown verb or arguments", 2;
}

int shapeBody(const Command& c, HWRData* h, std::istream& in, std::ostream& out, std::string* error) {
    if (c.records.empty()) return *error = "--records is required", 2;
    std::ifstream f(c.records, std::ios::binary);
    if (!f) return *error = "cannot read " + c.records, 1;
    std::vector<uint8_t> records((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    records.resize(HWR_AI_FILE_SIZE, 0);
    std::vector<int16_t> result(128, 0);
    return forEachInkLine(in, out, std::cerr, [&](std::vector<point_type>& points) {
        if (uint16_t s = QZHWRRecognize_ShapeAI(h, records.data(), points.data(), result.data())) {
            out << nlohmann::json{{"status", s}}.dump() << "\n";
            return false;
        }
        nlohmann::json candidates = nlohmann::json::array(), aux = nlohmann::json::array(),
                       scores = nlohmann::json::array();
        for (size_t i = 0; i + 3 <= result.size() && result[i] != 0; i += 3) {
            const uint16_t k = static_cast<uint16_t>(result[i]);
            candidates.push_back(utf8Of(h, &k, 1));
            aux.push_back(result[i + 1]);
            scores.push_back(result[i + 2]);
        }
        out << nlohmann::json{{"candidates", candidates}, {"aux", aux}, {"scores", scores}}.dump() << "\n";
        return true;
    });
}

}  // namespace

int runAi(const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
    return runWithSession("ai", aiBody, args, in, out, err);
}
int runLearn(const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
    return runWithSession("learn", learnBody, args, in, out, err);
}
int runMulti(const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
    return runWithSession("multi", multiBody, args, in, out, err);
}
int runShape(const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
    Args withVerb = args;
    withVerb.insert(withVerb.begin(), "match");
    return runWithSession("shape", shapeBody, withVerb, in, out, err);
}

}  // namespace hwrtool

// hwr word: the ink of one English word or sentence per input line, recognised through the English
// kernel's sentence entry; the sentence's text first, then one line per word with its line number, box,
// stroke indexes, reading and letters with their boxes. With --single each ink line is one word read
// through the kernel's alphanumeric word API (English build, or the plain build with --plain), printing
// its readings in list order.
#include <hwrkernel/hwr_api.h>

#include <functional>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "commands.h"
#include "data_file.h"
#include "hwrtool/ink_json.h"
#include "kernel_session.h"

namespace hwrtool {
namespace {

constexpr int kSentenceWords = 8192;

// The learning list of --autolearn: entries "n:letters" (n segments, the letters of one unit), comma
// separated; six values an entry, ended by -1. False for a malformed list.
bool parseAutolearn(const std::string& spec, std::vector<int16_t>* list) {
    list->clear();
    size_t at = 0;
    while (at <= spec.size() && !spec.empty()) {
        const size_t comma = std::min(spec.find(',', at), spec.size());
        const std::string item = spec.substr(at, comma - at);
        const size_t colon = item.find(':');
        if (colon != 1 || item[0] < '1' || item[0] > '4' || item.size() < 3 || item.size() > 7) return false;
        list->push_back(static_cast<int16_t>(item[0] - '0'));
        for (size_t k = 0; k < 5; ++k)
            list->push_back(
                k + 2 < item.size() ? static_cast<int16_t>(static_cast<unsigned char>(item[k + 2])) : 0);
        at = comma + 1;
        if (comma == spec.size()) break;
    }
    if (list->empty()) return false;
    list->insert(list->end(), {-1, 0, 0, 0, 0, 0});
    return true;
}

constexpr int kWordResultWords = 4096;

// Reads a sentence result (lines; per line its box and words; per word its box, strokes and letters,
// each letter a box and one code) into JSON words, within the buffer.
bool readSentence(HWRData* h, const int16_t* r, std::string* text, std::vector<nlohmann::json>* words) {
    int pos = 1;
    auto need = [&](int n) { return pos + n <= kSentenceWords; };
    auto box = [&]() {
        nlohmann::json b = {r[pos], r[pos + 1], r[pos + 2], r[pos + 3]};
        pos += 4;
        return b;
    };
    for (int l = 0; l < r[0]; ++l) {
        if (!need(5)) return false;
        pos += 4;
        const int count = r[pos++];
        for (int w = 0; w < count; ++w) {
            if (!need(5)) return false;
            nlohmann::json word = {{"line", l}, {"box", box()}};
            const int strokes = r[pos++];
            if (strokes < 0 || !need(strokes + 1)) return false;
            nlohmann::json keys = nlohmann::json::array();
            for (int k = 0; k < strokes; ++k)
                keys.push_back(r[pos++]);
            word["strokes"] = keys;
            const int letters = r[pos++];
            if (letters < 0 || !need(5 * letters)) return false;
            nlohmann::json list = nlohmann::json::array();
            std::vector<uint16_t> codes;
            for (int c = 0; c < letters; ++c) {
                nlohmann::json b = box();
                const uint16_t code = static_cast<uint16_t>(r[pos++]);
                codes.push_back(code);
                list.push_back({{"box", b}, {"text", utf8Of(h, &code, 1)}});
            }
            const std::string reading = utf8Of(h, codes.data(), static_cast<int>(codes.size()));
            word["text"] = reading;
            word["letters"] = list;
            if (!text->empty()) *text += ' ';
            *text += reading;
            words->push_back(word);
        }
    }
    return true;
}

// The readings of a word result list: units ended by 0, separated by -2, the list ended by -1.
std::vector<std::string> readWordList(HWRData* h, const int16_t* r, int capacity) {
    std::vector<std::string> readings;
    std::vector<uint16_t> units;
    for (int i = 0; i < capacity; ++i) {
        if (r[i] == -1) break;
        if (r[i] == -2) continue;
        if (r[i] != 0) {
            units.push_back(static_cast<uint16_t>(r[i]));
            continue;
        }
        if (!units.empty() || readings.empty())
            readings.push_back(utf8Of(h, units.data(), static_cast<int>(units.size())));
        units.clear();
    }
    if (readings.size() == 1 && readings[0].empty()) readings.clear();
    return readings;
}

struct SingleWordApi {
    uint16_t (*process)(HWRData*, const point_type*, int16_t*);
    uint16_t (*finish)(HWRData*, int16_t*);
    uint16_t (*learn)(HWRData*, const int16_t*);
    const std::vector<int16_t>* learnList;  // learnt before the final call when not empty
};

// Reads the ink lines of `in` as point lists closed by (-1, 0) and prints, for each, the JSON object that
// `read` fills, or an error line when the line is bad or `read` answers a non-zero status. Returns 1 when
// any line failed.
int forEachWordInkLine(std::istream& in, std::ostream& out, std::ostream& err,
                       const std::function<uint16_t(const std::vector<point_type>&, nlohmann::json*)>& read) {
    bool failed = false;
    std::string line, error;
    std::vector<point_type> points;
    auto fail = [&](const std::string& message) {
        out << nlohmann::json{{"error", message}}.dump() << "\n";
        err << "hwr: " << message << "\n";
        failed = true;
    };
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (!parseInkLine(line, &points, &error)) {
            fail("ink line rejected: " + error);
            continue;
        }
        while (!points.empty() && points.back().x == -2)
            points.pop_back();
        if (!points.empty()) points.back() = {-1, 0};
        nlohmann::json result = nlohmann::json::object();
        if (const uint16_t s = points.empty() ? 9 : read(points, &result)) {
            fail("recognition failed with status " + std::to_string(s));
            continue;
        }
        out << result.dump() << "\n";
    }
    return failed ? 1 : 0;
}

// One sentence an ink line through the plain kernel's sentence path: {"text": ...}.
int runLineSentences(HWRData* h, std::istream& in, std::ostream& out, std::ostream& err) {
    std::vector<int16_t> text(4096);
    return forEachWordInkLine(
        in, out, err, [&](const std::vector<point_type>& points, nlohmann::json* result) {
            std::fill(text.begin(), text.end(), int16_t{0});
            const uint16_t s = QZHWRProcessSentence_for_Alpha(h, points.data(), text.data());
            std::vector<int16_t> spare(kWordResultWords);
            QZHWRFinalProcess_for_Alpha(h, spare.data());
            std::vector<uint16_t> units;
            for (size_t i = 0; i + 1 < text.size() && text[i] != 0; ++i)
                units.push_back(static_cast<uint16_t>(text[i]));
            (*result)["text"] = utf8Of(h, units.data(), static_cast<int>(units.size()));
            return s;
        });
}

}  // namespace

int runSingleWord(HWRData* h, const SingleWordApi& api, std::istream& in, std::ostream& out,
                  std::ostream& err) {
    std::vector<int16_t> result(kWordResultWords);
    return forEachWordInkLine(in, out, err, [&](const std::vector<point_type>& points, nlohmann::json* line) {
        std::fill(result.begin(), result.end(), int16_t{-1});
        const uint16_t s = api.process(h, points.data(), result.data());
        int learnt = -1;
        if (s == 0 && api.learnList && !api.learnList->empty()) learnt = api.learn(h, api.learnList->data());
        std::vector<int16_t> spare(kWordResultWords);
        api.finish(h, spare.data());
        (*line)["readings"] = readWordList(h, result.data(), kWordResultWords);
        if (learnt >= 0) (*line)["learnt"] = learnt;
        return s;
    });
}

int runWord(const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
    SessionOptions o;
    std::string error;
    bool single = false, plain = false, sentenceLine = false, learn = false;
    std::vector<int16_t> learnList;
    Args rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--single") {
            single = true;
        } else if (a == "--plain") {
            plain = true;
        } else if (a == "--line") {
            sentenceLine = true;
        } else if (a == "--autolearn") {
            learn = true;
            if (i + 1 >= args.size() || !parseAutolearn(args[++i], &learnList)) {
                return usageError(err, "--autolearn needs N:LETTERS,... (N from 1 to 4, up to five letters)");
            }
        } else {
            rest.push_back(a);
        }
    }
    if (!parseSessionOptions(rest, &o, &error) || (plain && !single) || (learn && !single) ||
        (sentenceLine && single)) {
        if (error.empty())
            error =
                sentenceLine ? "--line goes without --single" : "--plain and --autolearn go with --single";
        return usageError(err, error);
    }
    if (sentenceLine) {
        if (!o.typeGiven) {
            o.type = kEnglishType;
            o.typeGiven = true;
        }
        KernelSession session(o);
        if (!session.ok()) {
            err << "hwr: " << session.error() << "\n";
            return 1;
        }
        return finishSession(session, runLineSentences(session.handle(), in, out, err), err);
    }
    if (single && plain) {
        if (!o.typeGiven) {
            o.type = kEnglishType;
            o.typeGiven = true;
        }
        KernelSession session(o);
        if (!session.ok()) {
            err << "hwr: " << session.error() << "\n";
            return 1;
        }
        const int status = runSingleWord(session.handle(),
                                         {QZHWRProcessStrokes_for_Alpha, QZHWRFinalProcess_for_Alpha,
                                          QZHWRAutoLearn_for_Alpha, &learnList},
                                         in, out, err);
        return finishSession(session, status, err);
    }
    EnglishSession session(o);
    if (!session.ok()) {
        err << "hwr: " << session.error() << "\n";
        return 1;
    }
    if (single) {
        // The kernel reads a word of the word API as a word alone even after a sentence in this process.
        const int status = runSingleWord(session.handle(),
                                         {QZHWRProcessStrokes_for_Alpha_eng, QZHWRFinalProcess_for_Alpha_eng,
                                          QZHWRAutoLearn_for_Alpha_eng, &learnList},
                                         in, out, err);
        std::string saveError;
        if (!session.save(&saveError)) {
            err << "hwr: " << saveError << "\n";
            return 1;
        }
        return status;
    }
    bool failed = false;
    std::string line;
    std::vector<point_type> points;
    std::vector<int16_t> result(kSentenceWords);
    auto fail = [&](const std::string& message) {
        out << nlohmann::json{{"error", message}}.dump() << "\n";
        err << "hwr: " << message << "\n";
        failed = true;
    };
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (!parseInkLine(line, &points, &error)) {
            fail("ink line rejected: " + error);
            continue;
        }
        // The sentence entry reads a sentence list: the last stroke ends with (-1, 0).
        while (!points.empty() && points.back().x == -2)
            points.pop_back();
        if (!points.empty()) points.back() = {-1, 0};
        std::fill(result.begin(), result.end(), int16_t{0});
        if (uint16_t s = QZHWRRecogSentence_Eng(session.handle(), points.data(), 1, result.data())) {
            fail("recognition failed with status " + std::to_string(s));
            continue;
        }
        std::string text;
        std::vector<nlohmann::json> words;
        if (!readSentence(session.handle(), result.data(), &text, &words)) {
            fail("the sentence result is damaged");
            continue;
        }
        out << nlohmann::json{{"text", text}}.dump() << "\n";
        for (const auto& w : words)
            out << w.dump() << "\n";
    }
    return failed ? 1 : 0;
}

}  // namespace hwrtool

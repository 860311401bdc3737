// hwr complete, correct and userdict: the English word recogniser's word lists through the plain kernel.
// complete PREFIX... lists the words beginning with each prefix, correct WORD... the word and its keyboard
// corrections and completions, each as {"input": ..., "words": [...]}; both read a user dictionary file
// with --userdict (it is not changed). userdict FILE add WORD...|age|list keeps a 65,536-byte user
// dictionary file: a missing file starts zeroed, a changed one is written back by a rename, and a file of
// another size, or one that is neither zeroed nor a sound dictionary, is left as it is.
#include <hwrkernel/english_dictionary.h>
#include <hwrkernel/hwr_api.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <ostream>

#include "commands.h"
#include "kernel_session.h"
#include "user_files.h"

namespace hwrtool {
namespace {

constexpr size_t kUserDictBytes = 65536;
constexpr int kGroupValues = 26;  // a length and at most 25 letters
const char kMagic[8] = {'P', 'D', '_', 'E', 'N', 'G', 0, 0};

// Reads a user dictionary file: a missing file is zeroed; false with `error` set for a file of another
// size, an unreadable one, or one that is neither zeroed nor a sound dictionary.
bool readUserDict(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        bytes->assign(kUserDictBytes, 0);
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return *error = "cannot read " + path, false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (bytes->size() != kUserDictBytes)
        return *error = path + " is no user dictionary: it holds " + std::to_string(bytes->size()) +
                        " bytes, not 65536",
               false;
    const bool zeroed = std::all_of(bytes->begin(), bytes->end(), [](uint8_t b) { return b == 0; });
    if (zeroed) return true;
    if (std::memcmp(bytes->data(), kMagic, sizeof kMagic) != 0 ||
        hwr::plain::UserDictState(bytes->data()) < 0)
        return *error = path + " is no sound user dictionary", false;
    return true;
}

uint32_t get32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The words and hit counts of a sound user dictionary, by length and then alphabetically.
nlohmann::json userWords(const std::vector<uint8_t>& d) {
    nlohmann::json list = nlohmann::json::array();
    const uint32_t ws30 = get32(&d[12 + 4 * 30]);
    const size_t values = 136 + static_cast<size_t>(ws30) + 120;
    size_t j = 0;
    for (int k = 2; k <= 25; ++k) {
        const uint32_t a = get32(&d[12 + 4 * static_cast<size_t>(k)]),
                       b = get32(&d[12 + 4 * static_cast<size_t>(k + 1)]);
        for (uint32_t at = a; at + static_cast<uint32_t>(k) <= b; at += static_cast<uint32_t>(k), ++j) {
            const size_t v = values + 2 * j;
            list.push_back({{"word", std::string(d.begin() + 136 + at, d.begin() + 136 + at + k)},
                            {"count", v + 1 < d.size() ? d[v] | (d[v + 1] << 8) : 0}});
        }
    }
    return list;
}

std::vector<uint16_t> codesOf(const std::string& w) {
    std::vector<uint16_t> v;
    for (unsigned char c : w)
        v.push_back(c);
    v.push_back(0);
    return v;
}

// The (length, letters) groups of a completion or correction output.
nlohmann::json groupsOf(const std::vector<uint16_t>& out, int count) {
    nlohmann::json words = nlohmann::json::array();
    size_t i = 0;
    for (int g = 0; g < count && i < out.size() && out[i] != 0; ++g) {
        const size_t n = out[i++];
        std::string s;
        for (size_t k = 0; k < n && i < out.size(); ++k)
            s += static_cast<char>(out[i++] & 0xFF);
        words.push_back(s);
    }
    return words;
}

struct ListOptions {
    SessionOptions session;
    Args words;
    int max = 10, completions = 0;
    std::string userDict;
};

bool parseCount(const std::string& v, int* out) {
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != 0 || n < 0 || n > 1000) return false;
    *out = static_cast<int>(n);
    return true;
}

bool parseListOptions(const Args& args, bool correction, ListOptions* o, std::string* error) {
    Args rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool valued = a == "--max" || a == "--userdict" || (correction && a == "--completions");
        if (valued) {
            if (i + 1 >= args.size()) return *error = a + " needs a value", false;
            const std::string& v = args[++i];
            if (a == "--userdict")
                o->userDict = v;
            else if (!parseCount(v, a == "--max" ? &o->max : &o->completions))
                return *error = a + " needs a count from 0 to 1000", false;
        } else if (a.rfind("--", 0) == 0) {
            rest.push_back(a);
            if (i + 1 < args.size()) rest.push_back(args[++i]);
        } else {
            o->words.push_back(a);
        }
    }
    if (o->words.empty()) return *error = correction ? "no word given" : "no prefix given", false;
    return parseSessionOptions(rest, &o->session, error);
}

}  // namespace

int runWordList(bool correction, const Args& args, std::ostream& out, std::ostream& err) {
    ListOptions o;
    std::string error;
    if (!parseListOptions(args, correction, &o, &error)) {
        return usageError(err, error);
    }
    std::vector<uint8_t> user;
    if (!o.userDict.empty()) {
        if (!readUserDict(o.userDict, &user, &error)) {
            err << "hwr: " << error << "\n";
            return 1;
        }
        o.session.userDict = user.data();
    }
    KernelSession session(o.session);
    if (!session.ok()) {
        err << "hwr: " << session.error() << "\n";
        return 1;
    }
    for (const std::string& w : o.words) {
        const int groups = correction ? 1 + o.max + o.completions : std::max(o.max, 1);
        std::vector<uint16_t> result(static_cast<size_t>(groups) * kGroupValues + 1 + w.size(), 0);
        const std::vector<uint16_t> codes = codesOf(w);
        const uint16_t count = correction
                                   ? QZHWRGetCorrectPrefixString(session.handle(), codes.data(),
                                                                 result.data(), static_cast<int16_t>(o.max),
                                                                 static_cast<int16_t>(o.completions))
                                   : QZHWRGetPrefixString(session.handle(), codes.data(), result.data(),
                                                          static_cast<int16_t>(o.max));
        out << nlohmann::json{{"input", w}, {"words", groupsOf(result, count)}}.dump() << "\n";
    }
    return 0;
}

int runComplete(const Args& args, std::ostream& out, std::ostream& err) {
    return runWordList(false, args, out, err);
}

int runCorrect(const Args& args, std::ostream& out, std::ostream& err) {
    return runWordList(true, args, out, err);
}

int runUserdict(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.size() < 2 || args[0].rfind("--", 0) == 0)
        return usageError(err, "userdict takes FILE add WORD... | age | list");
    const std::string path = args[0], verb = args[1];
    Args words, rest;
    for (size_t i = 2; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) == 0) {
            rest.push_back(args[i]);
            if (i + 1 < args.size()) rest.push_back(args[++i]);
        } else {
            words.push_back(args[i]);
        }
    }
    SessionOptions so;
    std::string error;
    const bool known =
        (verb == "add" && !words.empty()) || ((verb == "age" || verb == "list") && words.empty());
    if (!known || !parseSessionOptions(rest, &so, &error)) {
        return usageError(err, error.empty() ? "userdict takes FILE add WORD... | age | list" : error);
    }
    std::vector<uint8_t> user;
    if (!readUserDict(path, &user, &error)) {
        err << "hwr: " << error << "\n";
        return 1;
    }
    const std::vector<uint8_t> loaded = user;
    so.userDict = user.data();
    KernelSession session(so);
    if (!session.ok()) {
        err << "hwr: " << session.error() << "\n";
        return 1;
    }
    if (verb == "add") {
        for (const std::string& w : words) {
            const std::vector<uint16_t> codes = codesOf(w);
            const auto r = static_cast<int16_t>(QZHWRBuildDictRecord(session.handle(), codes.data()));
            out << nlohmann::json{{"word", w}, {"result", r}}.dump() << "\n";
        }
    } else if (verb == "age") {
        QZHWRDoUserDictRegress(session.handle());
    }
    // A zeroed buffer is formatted by its first use; listing reads a copy, so that it changes no file.
    std::vector<uint8_t> listed = user;
    if (hwr::plain::UserDictState(verb == "list" ? listed.data() : user.data()) < 0) {
        err << "hwr: " << path << " is no sound user dictionary\n";
        return 1;
    }
    if (verb == "list" || verb == "age")
        for (const auto& w : userWords(verb == "list" ? listed : user))
            out << w.dump() << "\n";
    if (user != loaded && !writeAtomically(path, user, &error)) {
        err << "hwr: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace hwrtool

// dictdb: writes the own dictionary database, QuorvineDictionaryTranslationEngine.db, from the Unihan
// files: a tbTransCHT row per Big5 character, a tbTransCHS row per GB 2312 character, each with the other
// script's form (through the variant fields) and the first sense of its definition, and a tbTransEng row
// per English word of the definitions (senses parted by ";", their words by ",") with the characters that
// carry it: those that have it in an earlier sense and earlier in it first, then the more common ones
// (rime's essay frequencies). Version 1.0.
//
//   dictdb [--frequencies FILE] OUTPUT_DIR [UNIHAN_DIR]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "foundation/qz_sqlite_controller.h"
#include "glosses.h"
#include "platform/utf8.h"
#include "toolcli/command_line.h"
#include "unihan/unihan.h"

namespace {

constexpr const char* kName = "QuorvineDictionaryTranslationEngine";
// Single characters' frequencies in running text: what orders the characters that share an English word.
constexpr const char* kDefaultFrequencies = "/usr/share/rime-data/essay.txt";

std::string joined(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& s : list)
        out += (out.empty() ? "" : ", ") + s;
    return out;
}

void addUnique(std::vector<std::string>& list, const std::string& s) {
    if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
}

bool oneCharacter(const std::string& text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    return length == text.size();
}

// The frequency of each single character of a "text<TAB>count" list; empty when the file cannot be read.
std::map<std::string, long long> characterFrequencies(const std::string& path) {
    std::map<std::string, long long> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab > 4) continue;
        const std::string text = line.substr(0, tab);
        if (!oneCharacter(text)) continue;
        out[text] = std::atoll(line.c_str() + tab + 1);
    }
    return out;
}

struct Row {
    std::string source, other, english;
};

}  // namespace

int main(int argc, char** argv) {
    std::string frequencyFile = kDefaultFrequencies;
    toolcli::CommandLine line(
        "dictdb",
        "usage: dictdb [--frequencies FILE] OUTPUT_DIR [UNIHAN_DIR]\n"
        "Writes QuorvineDictionaryTranslationEngine.db into OUTPUT_DIR from the Unihan files\n"
        "of UNIHAN_DIR (default: the system's Unihan files). The characters of an English word\n"
        "are ordered by where the word stands in their definitions, then by the frequencies of\n"
        "FILE (lines \"text<TAB>count\"; default rime's essay, " +
            std::string(kDefaultFrequencies) + ").\n");
    line.option("--frequencies", &frequencyFile);
    if (auto status = line.parse(argc, argv, std::cout, std::cerr)) return *status;
    const std::vector<std::string>& args = line.arguments();
    if (args.empty()) return line.error(std::cerr, "no output folder");
    if (args.size() > 2) return line.error(std::cerr, "one output folder and at most one Unihan folder");
    std::string out = args[0];
    std::string dir = args.size() > 1 ? args[1] : unihan::defaultDirectory();
    std::string why;
    auto db = unihan::Database::load(
        dir, {"kBigFive", "kGB0", "kSimplifiedVariant", "kTraditionalVariant", "kDefinition"}, &why);
    if (!db) {
        std::fprintf(stderr, "dictdb: %s\n", why.c_str());
        return 1;
    }
    const std::map<std::string, long long> frequency = characterFrequencies(frequencyFile);
    if (frequency.empty())
        std::fprintf(stderr,
                     "dictdb: no character frequencies in %s; characters keep the order of the definitions\n",
                     frequencyFile.c_str());
    auto otherForm = [&](char32_t cp, const char* field) {
        std::vector<char32_t> variants = db->codePoints(cp, field);
        return platform::utf8Of(variants.empty() ? cp : variants.front());
    };
    auto definition = [&](char32_t cp) { return db->value(cp, "kDefinition").value_or(""); };

    std::vector<Row> traditional, simplified;
    // Each English word with the characters that carry it (one entry per character pair), in first-met order.
    std::map<std::string, std::vector<dictdb::Carrier>> english;
    std::vector<std::string> glossOrder;
    auto noteGlosses = [&](char32_t cp, const std::string& cht, const std::string& chs) {
        auto count = frequency.find(cht);
        const long long often = count == frequency.end() ? 0 : count->second;
        for (const dictdb::Gloss& g : dictdb::glossesOf(definition(cp))) {
            auto [it, added] = english.try_emplace(g.text);
            if (added) glossOrder.push_back(g.text);
            it->second.push_back({cht, chs, g.sense, g.place, often});
        }
    };
    for (const auto& [cp, value] : db->field("kBigFive")) {
        std::string cht = platform::utf8Of(cp), chs = otherForm(cp, "kSimplifiedVariant");
        traditional.push_back({cht, chs, dictdb::firstSense(definition(cp))});
        noteGlosses(cp, cht, chs);
    }
    for (const auto& [cp, value] : db->field("kGB0")) {
        std::string chs = platform::utf8Of(cp), cht = otherForm(cp, "kTraditionalVariant");
        simplified.push_back({chs, cht, dictdb::firstSense(definition(cp))});
        noteGlosses(cp, cht, chs);
    }

    std::filesystem::create_directories(out);
    foundation::NSErrorPtr error;
    auto controller = foundation::QZSQLiteController::initWithFileName(kName, out, &error);
    if (!controller) return std::fprintf(stderr, "dictdb: cannot name the database\n"), 1;
    controller->removeWithError(nullptr);  // made anew each time
    bool ok =
        controller->createWithCommands({"CREATE TABLE tbTransCHT(CHT TEXT, CHS TEXT, English TEXT);",
                                        "CREATE TABLE tbTransCHS(CHS TEXT, CHT TEXT, English TEXT);",
                                        "CREATE TABLE tbTransEng(English TEXT, CHT TEXT, CHS TEXT);",
                                        "CREATE INDEX ixTransCHT ON tbTransCHT(CHT COLLATE NOCASE);",
                                        "CREATE INDEX ixTransCHS ON tbTransCHS(CHS COLLATE NOCASE);",
                                        "CREATE INDEX ixTransEng ON tbTransEng(English COLLATE NOCASE);"},
                                       &error);
    ok = ok && controller->beginTransactionWithError(&error);
    auto insert = [&](const char* sql, const std::string& a, const std::string& b, const std::string& c) {
        ok = ok && controller->runCommand(
                       std::string(sql),
                       platform::Array{platform::Value(a), platform::Value(b), platform::Value(c)}, &error);
    };
    for (const Row& r : traditional)
        insert("INSERT INTO tbTransCHT(CHT, CHS, English) VALUES(?, ?, ?);", r.source, r.other, r.english);
    for (const Row& r : simplified)
        insert("INSERT INTO tbTransCHS(CHS, CHT, English) VALUES(?, ?, ?);", r.source, r.other, r.english);
    for (const std::string& g : glossOrder) {
        std::vector<dictdb::Carrier>& carriers = english[g];
        dictdb::rankCarriers(carriers);
        std::vector<std::string> cht, chs;
        for (const dictdb::Carrier& c : carriers) {
            addUnique(cht, c.traditional);
            addUnique(chs, c.simplified);
        }
        insert("INSERT INTO tbTransEng(English, CHT, CHS) VALUES(?, ?, ?);", g, joined(cht), joined(chs));
    }
    ok = ok && controller->commitTransactionWithError(&error);
    ok = ok && controller->setVersionMajor(1, 0, &error);
    controller->closeWithError(nullptr);
    if (!ok) {
        std::fprintf(stderr, "dictdb: %s\n", error ? error->description().c_str() : "write failed");
        controller->removeWithError(nullptr);
        return 1;
    }
    std::printf("dictdb: %zu traditional, %zu simplified, %zu English rows\n", traditional.size(),
                simplified.size(), glossOrder.size());
    return 0;
}

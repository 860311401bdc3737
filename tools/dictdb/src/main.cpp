// dictdb: writes the own dictionary database, QuorvineDictionaryTranslationEngine.db, from the Unihan
// files: a tbTransCHT row per Big5 character, a tbTransCHS row per GB 2312 character, each with the other
// script's form (through the variant fields) and the first gloss of its definition, and a tbTransEng row
// per gloss with the characters that carry it. Version 1.0.
//
//   dictdb OUTPUT_DIR [UNIHAN_DIR]
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "foundation/qz_sqlite_controller.h"
#include "platform/utf8.h"
#include "toolcli/command_line.h"
#include "unihan/unihan.h"

namespace {

constexpr const char* kName = "QuorvineDictionaryTranslationEngine";

std::string trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> glosses(const std::string& definition) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= definition.size()) {
        std::size_t end = definition.find(';', start);
        if (end == std::string::npos) end = definition.size();
        std::string g = trimmed(definition.substr(start, end - start));
        if (!g.empty()) out.push_back(g);
        start = end + 1;
    }
    return out;
}

void addUnique(std::vector<std::string>& list, const std::string& s) {
    for (const std::string& x : list)
        if (x == s) return;
    list.push_back(s);
}

std::string joined(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& s : list)
        out += (out.empty() ? "" : ", ") + s;
    return out;
}

struct Row {
    std::string source, other, english;
};

}  // namespace

int main(int argc, char** argv) {
    toolcli::CommandLine line(
        "dictdb",
        "usage: dictdb OUTPUT_DIR [UNIHAN_DIR]\n"
        "Writes QuorvineDictionaryTranslationEngine.db into OUTPUT_DIR from the Unihan files\n"
        "of UNIHAN_DIR (default: the system's Unihan files).\n");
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
    auto otherForm = [&](char32_t cp, const char* field) {
        std::vector<char32_t> variants = db->codePoints(cp, field);
        return platform::utf8Of(variants.empty() ? cp : variants.front());
    };
    auto firstGloss = [&](char32_t cp) {
        auto all = glosses(db->value(cp, "kDefinition").value_or(""));
        return all.empty() ? std::string() : all.front();
    };

    std::vector<Row> traditional, simplified;
    std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>> english;
    std::vector<std::string> glossOrder;
    auto noteGlosses = [&](char32_t cp, const std::string& cht, const std::string& chs) {
        for (const std::string& g : glosses(db->value(cp, "kDefinition").value_or(""))) {
            auto [it, added] = english.try_emplace(g);
            if (added) glossOrder.push_back(g);
            addUnique(it->second.first, cht);
            addUnique(it->second.second, chs);
        }
    };
    for (const auto& [cp, value] : db->field("kBigFive")) {
        std::string cht = platform::utf8Of(cp), chs = otherForm(cp, "kSimplifiedVariant");
        traditional.push_back({cht, chs, firstGloss(cp)});
        noteGlosses(cp, cht, chs);
    }
    for (const auto& [cp, value] : db->field("kGB0")) {
        std::string chs = platform::utf8Of(cp), cht = otherForm(cp, "kTraditionalVariant");
        simplified.push_back({chs, cht, firstGloss(cp)});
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
        const auto& [cht, chs] = english[g];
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

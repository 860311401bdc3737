// barcode compare DIR: our reader, ZXingReader and zbarimg on a corpus, each in one batch; a TSV of images
// read right, read wrong and missed, and milliseconds an image, by symbology and condition with totals.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <ostream>

#include "commands.h"
#include "corpus.h"
#include "peer_output.h"
#include "run_program.h"
#include "toolcli/command_line.h"

namespace barcodetool {

namespace {

constexpr int kReaders = 3;
const char* const kReaderNames[kReaders] = {"ours", "zxing", "zbar"};

struct Tally {
    int images = 0;
    int right[kReaders] = {};
    int wrong[kReaders] = {};
    int missed[kReaders] = {};
};

// Codabar is compared on its data: one peer drops the start and stop letters.
std::string Comparable(const std::string& symbology, std::string text) {
    if (symbology != "CODABAR") return text;
    auto letter = [](char c) { return c >= 'A' && c <= 'D'; };
    if (!text.empty() && letter(text.front())) text.erase(0, 1);
    if (!text.empty() && letter(text.back())) text.pop_back();
    return text;
}

double Elapsed(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int CompareCommand(const Args& args, std::ostream& out, std::ostream& err) {
    toolcli::CommandLine line("barcode", kUsage);
    if (auto status = line.parse(args, out, err)) return *status;
    if (line.arguments().size() != 1) return line.error(err, "compare takes one corpus folder");
    const std::string dir = line.arguments()[0];
    std::vector<CorpusEntry> entries;
    std::string error;
    if (!ReadTruth(dir, &entries, &error)) {
        err << "barcode compare: " << error << "\n";
        return 1;
    }
    if (entries.empty()) {
        err << "barcode compare: the corpus is empty\n";
        return 1;
    }
    std::vector<std::string> files;
    for (const CorpusEntry& e : entries)
        files.push_back(e.file);

    TextsByFile texts[kReaders];
    double ms[kReaders] = {};
    auto start = std::chrono::steady_clock::now();
    for (const std::string& f : files) {
        const ReadResult r = ReadImageFile(dir + "/" + f, InputDepth::Engine, ocr::kBarcodeAll);
        if (r.text) texts[0][f] = *r.text;
    }
    ms[0] = Elapsed(start);

    std::vector<std::string> zxing = {"ZXingReader", "-1"};
    zxing.insert(zxing.end(), files.begin(), files.end());
    start = std::chrono::steady_clock::now();
    const auto zxingRun = RunProgram(zxing, dir);
    ms[1] = Elapsed(start);
    std::vector<std::string> zbar = {
        "zbarimg",       "-q",           "--xml", "--nodbus", "-Sean2.enable", "-Sean5.enable",
        "-Supca.enable", "-Supce.enable"};
    zbar.insert(zbar.end(), files.begin(), files.end());
    start = std::chrono::steady_clock::now();
    const auto zbarRun = RunProgram(zbar, dir);
    ms[2] = Elapsed(start);
    if (!zxingRun || !zbarRun) {
        err << "barcode compare: ZXingReader and zbarimg must be installed (zxing-cpp-tools, zbar-tools)\n";
        return 1;
    }
    texts[1] = ParseZXingLines(zxingRun->out);
    texts[2] = ParseZbarXml(zbarRun->out);

    // Cells by symbology and condition, totals by symbology ("all" and "rows": all but the quarter turn),
    // and the grand totals.
    std::map<std::pair<std::string, std::string>, Tally> cells;
    std::vector<std::string> symbologies;
    for (const CorpusEntry& e : entries) {
        if (symbologies.empty() || symbologies.back() != e.symbology) symbologies.push_back(e.symbology);
        std::vector<std::pair<std::string, std::string>> keys = {
            {e.symbology, e.condition}, {e.symbology, "all"}, {"all", e.condition}, {"all", "all"}};
        if (e.condition != kTurnedCondition) {
            keys.push_back({e.symbology, "rows"});
            keys.push_back({"all", "rows"});
        }
        for (const auto& key : keys) {
            Tally& t = cells[key];
            ++t.images;
            for (int r = 0; r < kReaders; ++r) {
                const auto found = texts[r].find(e.file);
                if (found == texts[r].end() || found->second.empty())
                    ++t.missed[r];
                else if (Comparable(e.symbology, found->second) == Comparable(e.symbology, e.text))
                    ++t.right[r];
                else
                    ++t.wrong[r];
            }
        }
    }
    out << "symbology\tcondition\timages";
    for (const char* name : kReaderNames)
        out << '\t' << name << "_right\t" << name << "_wrong\t" << name << "_missed\t" << name << "_ms";
    out << '\n';
    auto row = [&](const std::string& symbology, const std::string& condition) {
        const auto found = cells.find({symbology, condition});
        if (found == cells.end()) return;
        const Tally& t = found->second;
        out << symbology << '\t' << condition << '\t' << t.images;
        char msText[32];
        for (int r = 0; r < kReaders; ++r) {
            std::snprintf(msText, sizeof msText, "%.2f", ms[r] / static_cast<double>(files.size()));
            out << '\t' << t.right[r] << '\t' << t.wrong[r] << '\t' << t.missed[r] << '\t' << msText;
        }
        out << '\n';
    };
    std::vector<std::string> conditions;
    for (const CorpusEntry& e : entries)
        if (e.symbology == entries.front().symbology &&
            (conditions.empty() || conditions.back() != e.condition) &&
            std::find(conditions.begin(), conditions.end(), e.condition) == conditions.end())
            conditions.push_back(e.condition);
    for (const std::string& s : symbologies) {
        for (const std::string& c : conditions)
            row(s, c);
        row(s, "rows");
        row(s, "all");
    }
    for (const std::string& c : conditions)
        row("all", c);
    row("all", "rows");
    row("all", "all");
    return 0;
}

}  // namespace barcodetool

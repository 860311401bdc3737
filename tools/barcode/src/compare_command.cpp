// barcode compare DIR [--before PROGRAM]: our reader, ZXingReader and zbarimg (and, on request, another
// build's `barcode read`) on a drawn corpus or on a folder of real pictures, in batches; a TSV of
// images read right, read wrong and missed, and processor milliseconds an image. A corpus (DIR/truth.tsv)
// is told by symbology and condition with totals, a folder of pictures by its subfolders with the total.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <ostream>

#include "barcodetool/commands.h"
#include "barcodetool/corpus.h"
#include "barcodetool/photo_set.h"
#include "peer_output.h"
#include "run_program.h"
#include "toolcli/command_line.h"

namespace barcodetool {

namespace {

// The formats our reader knows, so that the peers' two-dimensional reads do not count.
const char* const kZXingFormats = "Codabar,Code39,Code93,Code128,EAN-8,EAN-13,ITF,UPC-A,UPC-E";
const char* const kZbarSettings[] = {"-Sdisable",        "-Sean13.enable",  "-Sean8.enable",
                                     "-Supca.enable",    "-Supce.enable",   "-Si25.enable",
                                     "-Scodabar.enable", "-Scode39.enable", "-Scode93.enable",
                                     "-Scode128.enable", "-Sean2.enable",   "-Sean5.enable"};

struct Reader {
    std::string name;
    TextsByFile texts;
    double ms = 0;
};

struct Tally {
    int images = 0;
    std::vector<int> right, wrong, missed;
};

// Processor time, so that a loaded machine does not blur the comparison: this thread's for our reader and
// the finished children's for the peers.
double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double ChildrenMs() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// Files a peer is given at once: few enough that a batch it dies on is quickly halved down to the file.
constexpr size_t kBatch = 200;

// Runs a peer on `files`; when it dies part way (a failed assertion in the peer, say), the batch is halved
// until the file that kills it stands alone and counts as missed, so one bad file cannot blank the rest.
// The processor time of the runs that died is left out.
bool RunPeer(const std::vector<std::string>& argv, const std::string& dir, std::vector<std::string> files,
             const std::function<TextsByFile(const std::string&)>& parse, Reader* reader,
             std::vector<std::string>* killers) {
    std::vector<std::string> command = argv;
    command.insert(command.end(), files.begin(), files.end());
    const double start = ChildrenMs();
    const auto output = RunProgram(command, dir);
    const double ms = ChildrenMs() - start;
    if (!output) return false;
    if (output->exitCode >= 0) {
        for (auto& [file, texts] : parse(output->out))
            reader->texts[file] = std::move(texts);
        reader->ms += ms;
        return true;
    }
    if (files.size() == 1) {
        killers->push_back(files[0]);
        return true;
    }
    const std::vector<std::string> second(files.begin() + files.size() / 2, files.end());
    files.resize(files.size() / 2);
    return RunPeer(argv, dir, files, parse, reader, killers) &&
           RunPeer(argv, dir, second, parse, reader, killers);
}

// Our reader in this process, then the other programs on the files in `dir` in batches; false (with a
// message) when a peer cannot be started.
bool ReadAll(const std::string& dir, const std::vector<std::string>& files, const std::string& before,
             std::vector<Reader>* readers, std::ostream& err) {
    Reader ours{"ours", {}, 0};
    const double start = ThreadMs();
    for (const std::string& f : files) {
        const ReadResult r = ReadImageFile(dir + "/" + f, InputDepth::Engine, ocr::kBarcodeAll);
        if (r.text) ours.texts[f].push_back(*r.text);
    }
    ours.ms = ThreadMs() - start;
    readers->push_back(ours);

    auto run = [&](const std::string& name, const std::vector<std::string>& argv,
                   const std::function<TextsByFile(const std::string&)>& parse) {
        Reader reader{name, {}, 0};
        std::vector<std::string> killers;
        for (size_t from = 0; from < files.size(); from += kBatch) {
            const std::vector<std::string> batch(
                files.begin() + static_cast<std::ptrdiff_t>(from),
                files.begin() + static_cast<std::ptrdiff_t>(std::min(files.size(), from + kBatch)));
            if (!RunPeer(argv, dir, batch, parse, &reader, &killers)) {
                err << "barcode compare: cannot run " << argv[0] << "\n";
                return false;
            }
        }
        for (const std::string& f : killers)
            err << "barcode compare: " << argv[0] << " died on " << f << "; counted as missed\n";
        readers->push_back(std::move(reader));
        return true;
    };
    if (!before.empty() &&
        !run("before", {before, "read"}, [&](const std::string& out) { return ParseReadLines(out, files); }))
        return false;
    std::vector<std::string> zbar = {"zbarimg", "-q", "--xml", "--nodbus"};
    zbar.insert(zbar.end(), std::begin(kZbarSettings), std::end(kZbarSettings));
    if (!run("zxing", {"ZXingReader", "-1", "-format", kZXingFormats}, ParseZXingLines) ||
        !run("zbar", zbar, ParseZbarXml)) {
        err << "barcode compare: ZXingReader and zbarimg must be installed (zxing-cpp-tools, zbar-tools)\n";
        return false;
    }
    return true;
}

// Right when any text a reader gave for the file is the expected one, wrong when it gave only others.
template <class Same>
void Count(Tally& t, const std::vector<Reader>& readers, const std::string& file,
           const std::optional<std::string>& truth, Same&& same) {
    if (t.right.empty()) t.right = t.wrong = t.missed = std::vector<int>(readers.size());
    ++t.images;
    for (size_t r = 0; r < readers.size(); ++r) {
        std::vector<std::string> texts;
        if (const auto found = readers[r].texts.find(file); found != readers[r].texts.end())
            for (const std::string& text : found->second)
                if (!text.empty()) texts.push_back(text);
        if (texts.empty())
            ++t.missed[r];
        else if (truth && std::any_of(texts.begin(), texts.end(),
                                      [&](const std::string& text) { return same(*truth, text); }))
            ++t.right[r];
        else
            ++t.wrong[r];
    }
}

void Header(std::ostream& out, const std::vector<Reader>& readers, const char* first, const char* second) {
    out << first << (second ? std::string("\t") + second : std::string()) << "\timages";
    for (const Reader& r : readers)
        out << '\t' << r.name << "_right\t" << r.name << "_wrong\t" << r.name << "_missed\t" << r.name
            << "_ms";
    out << '\n';
}

void Cells(std::ostream& out, const std::vector<Reader>& readers, const Tally& t, size_t files) {
    out << '\t' << t.images;
    char msText[32];
    for (size_t r = 0; r < readers.size(); ++r) {
        std::snprintf(msText, sizeof msText, "%.2f", readers[r].ms / static_cast<double>(files));
        out << '\t' << t.right[r] << '\t' << t.wrong[r] << '\t' << t.missed[r] << '\t' << msText;
    }
    out << '\n';
}

// Codabar is compared on its data: one peer drops the start and stop letters.
std::string Comparable(const std::string& symbology, std::string text) {
    if (symbology != "CODABAR") return text;
    auto letter = [](char c) { return c >= 'A' && c <= 'D'; };
    if (!text.empty() && letter(text.front())) text.erase(0, 1);
    if (!text.empty() && letter(text.back())) text.pop_back();
    return text;
}

int CompareCorpus(const std::string& dir, const std::string& before, std::ostream& out, std::ostream& err) {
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
    std::vector<Reader> readers;
    if (!ReadAll(dir, files, before, &readers, err)) return 1;

    // Cells by symbology and condition, totals by symbology ("all" and "rows": all but the quarter turn),
    // and the grand totals. A symbology the reader does not know has an empty text: any read is wrong.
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
        const std::optional<std::string> truth =
            e.text.empty() ? std::nullopt : std::optional<std::string>(e.text);
        for (const auto& key : keys)
            Count(cells[key], readers, e.file, truth, [&](const std::string& want, const std::string& text) {
                return Comparable(e.symbology, text) == Comparable(e.symbology, want);
            });
    }
    Header(out, readers, "symbology", "condition");
    auto row = [&](const std::string& symbology, const std::string& condition) {
        const auto found = cells.find({symbology, condition});
        if (found == cells.end()) return;
        out << symbology << '\t' << condition;
        Cells(out, readers, found->second, files.size());
    };
    std::vector<std::string> conditions;
    for (const CorpusEntry& e : entries)
        if (std::find(conditions.begin(), conditions.end(), e.condition) == conditions.end())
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

int ComparePhotos(const std::string& dir, const std::string& before, std::ostream& out, std::ostream& err) {
    std::vector<PhotoEntry> entries;
    std::string error;
    if (!ReadPhotoSet(dir, &entries, &error)) {
        err << "barcode compare: " << error << "\n";
        return 1;
    }
    std::vector<std::string> files;
    for (const PhotoEntry& e : entries)
        files.push_back(e.file);
    std::vector<Reader> readers;
    if (!ReadAll(dir, files, before, &readers, err)) return 1;
    std::map<std::string, Tally> folders;
    Tally symbols, empty, all;
    for (const PhotoEntry& e : entries) {
        auto same = [&](const std::string& want, const std::string& text) {
            return SameSymbolText(e.folder, want, text);
        };
        Count(folders[e.folder], readers, e.file, e.truth, same);
        Count(e.truth ? symbols : empty, readers, e.file, e.truth, same);
        Count(all, readers, e.file, e.truth, same);
    }
    Header(out, readers, "folder", nullptr);
    for (const auto& [folder, tally] : folders) {
        out << folder;
        Cells(out, readers, tally, files.size());
    }
    for (const auto& [name, tally] : {std::pair<const char*, const Tally&>{"with a symbol", symbols},
                                      {"without a symbol", empty},
                                      {"all", all}})
        if (tally.images) {
            out << name;
            Cells(out, readers, tally, files.size());
        }
    return 0;
}

}  // namespace

int CompareCommand(const Args& args, std::ostream& out, std::ostream& err) {
    toolcli::CommandLine line("barcode", kUsage);
    std::string before;
    line.option("--before", &before);
    if (auto status = line.parse(args, out, err)) return *status;
    if (line.arguments().size() != 1) return line.error(err, "compare takes one folder");
    const std::string dir = line.arguments()[0];
    std::FILE* truth = std::fopen((dir + "/truth.tsv").c_str(), "r");
    if (truth) {
        std::fclose(truth);
        return CompareCorpus(dir, before, out, err);
    }
    return ComparePhotos(dir, before, out, err);
}

}  // namespace barcodetool

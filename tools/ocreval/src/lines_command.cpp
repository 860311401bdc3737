// ocreval lines: lines of English prose that the recognizer was not trained on (the licence texts of the
// system's base files), each drawn alone by the page renderer, read by `ocr textline` and by tesseract,
// scored by the character error rate (edit distance over the truth's characters).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "eval_commands.h"
#include "page_render.h"

extern char** environ;

namespace ocreval {

namespace {

constexpr const char* kProseFolder = "/usr/share/common-licenses";

std::string Collapse(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
        if (blank) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// Lines of 25 to 70 characters, every character one the English classes hold.
std::vector<std::string> ProseLines() {
    std::vector<std::string> lines;
    std::vector<std::filesystem::path> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(kProseFolder, ignored))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file);
        std::string raw;
        while (std::getline(in, raw)) {
            const std::string line = Collapse(raw);
            if (line.size() < 25 || line.size() > 70) continue;
            bool plain = true;
            for (unsigned char c : line)
                plain = plain && c >= 0x20 && c < 0x7F;
            if (plain) lines.push_back(line);
        }
    }
    return lines;
}

std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// Runs a program by its argument vector (never a shell) and answers its standard output; false when it
// cannot start or is killed. A non-zero exit still answers what it printed.
bool Capture(const std::vector<std::string>& argv, const std::string& outPath, std::string* out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return false;
    std::ifstream in(outPath);
    std::stringstream text;
    text << in.rdbuf();
    *out = text.str();
    return true;
}

}  // namespace

int LinesCommand(const std::vector<std::string>& args, const char* self) {
    std::map<std::string, std::string> options;
    std::string error;
    int lang = 0, count = 0, seed = 1, dpi = 300, spacing = 0;
    double size = 0;
    if (!ParseOptions(args,
                      {"--lang", "--font", "--size", "--lines", "--seed", "--dpi", "--spacing", "--skip"},
                      &options, &error) ||
        !IntegerOption(options, "--lang", &lang) || lang != 5 || !options.count("--font") ||
        !options.count("--size") || !IntegerOption(options, "--lines", &count) || count < 1 ||
        (options.count("--seed") && !IntegerOption(options, "--seed", &seed)) ||
        (options.count("--dpi") && (!IntegerOption(options, "--dpi", &dpi) || dpi < 36 || dpi > 1200)) ||
        (options.count("--spacing") &&
         (!IntegerOption(options, "--spacing", &spacing) || spacing < -50 || spacing > 50))) {
        std::cerr << "usage: ocreval lines --lang 5 --font FAMILY --size PT --lines N [--seed S] [--dpi D]"
                     " [--spacing PX] [--skip GROUPS]"
                  << (error.empty() ? "" : " (" + error + ")") << "\n";
        return 2;
    }
    size = std::atof(options["--size"].c_str());
    // Our reading with pass groups switched off, as `ocr textline --skip` takes them.
    std::vector<std::string> ourCommand = {"textline", "", "--lang", "5"};
    if (options.count("--skip")) {
        ourCommand.push_back("--skip");
        ourCommand.push_back(options["--skip"]);
    }
    // tesseract's OpenMP threads make one line take seconds on a busy machine; one thread reads it in a
    // fraction of that. A limit the caller set is kept.
    setenv("OMP_THREAD_LIMIT", "1", 0);
    const std::string family = options["--font"];
    std::vector<std::string> prose = ProseLines();
    if (prose.empty()) {
        std::cerr << "ocreval: no prose lines under " << kProseFolder << "\n";
        return 1;
    }
    std::mt19937 random(static_cast<unsigned>(seed));
    std::shuffle(prose.begin(), prose.end(), random);
    prose.resize(std::min<std::size_t>(prose.size(), count));

    const std::filesystem::path bin = std::filesystem::absolute(self).parent_path();
    char folder[] = "/tmp/ocreval-XXXXXX";
    if (!mkdtemp(folder)) {
        std::cerr << "ocreval: cannot make a scratch folder\n";
        return 1;
    }
    const std::string scratch = folder;
    std::size_t truthChars = 0, ourErrors = 0, theirErrors = 0, words = 0;
    double ourMs = 0;
    bool failed = false;
    for (std::size_t i = 0; i < prose.size() && !failed; ++i) {
        ocrrender::RenderOptions render;
        render.text = prose[i];
        render.family = family;
        render.sizePoints = size;
        render.dpi = dpi;
        render.spacingPixels = spacing;
        ocrrender::RenderedPage page;
        const std::string png = scratch + "/line.png";
        if (!ocrrender::RenderPage(render, &page, &error) || !ocrrender::WritePagePng(png, page, &error)) {
            std::cerr << "ocreval: " << error << "\n";
            failed = true;
            break;
        }
        std::string ours, theirs;
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::string> argv = ourCommand;
        argv.insert(argv.begin(), (bin / "ocr").string());
        argv[2] = png;
        if (!Capture(argv, scratch + "/ours.txt", &ours)) {
            std::cerr << "ocreval: cannot run " << (bin / "ocr").string() << "\n";
            failed = true;
            break;
        }
        ourMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!Capture({"tesseract", png, "stdout", "-l", "eng", "--psm", "7"}, scratch + "/theirs.txt",
                     &theirs)) {
            std::cerr << "ocreval: cannot run tesseract (tesseract-ocr, tesseract-ocr-eng)\n";
            failed = true;
            break;
        }
        // `ocr textline` prints the text, then one line an entry; "status 0" reads as nothing.
        ours = ours.substr(0, ours.find('\n'));
        if (ours == "status 0") ours.clear();
        const std::string truth = Collapse(prose[i]);
        truthChars += truth.size();
        ourErrors += EditDistance(Collapse(ours), truth);
        theirErrors += EditDistance(Collapse(theirs), truth);
        words += static_cast<std::size_t>(std::count(truth.begin(), truth.end(), ' ')) + 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    if (failed) return 1;
    std::printf("lines --lang 5, %s %.1f pt at %d dpi%s, %zu clean renders of held-out prose%s%s\n",
                family.c_str(), size, dpi,
                spacing ? (", spacing " + std::to_string(spacing) + " px").c_str() : "", prose.size(),
                options.count("--skip") ? ", ours without " : "",
                options.count("--skip") ? options["--skip"].c_str() : "");
    std::printf("ours=%.4f tesseract=%.4f words=%zu ms=%.1f\n", double(ourErrors) / truthChars,
                double(theirErrors) / truthChars, words, ourMs / prose.size());
    return 0;
}

}  // namespace ocreval

// ocreval lines --lang 1-4: lines of held-out Chinese, Japanese or Korean words (the tenth of each word
// source that the neighbour lists leave out), drawn alone by the page renderer, read by `ocr line` in the
// language's mode and by tesseract, scored by the character error rate over code points with whitespace
// ignored.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>

#include "cjk_lines_command.h"
#include "eval_commands.h"
#include "ocrlangdata/iconv_codec.h"
#include "ocrlangdata/neighbour_lists.h"
#include "ocrlangdata/neighbour_words.h"
#include "page_render.h"
#include "toolcli/ocr_language.h"

namespace ocreval {

namespace {

struct CjkLanguage {
    const char* mode;       // of `ocr line`
    const char* tesseract;  // its language
    bool spaced;            // words written with spaces between them
};

// Traditional and simplified Chinese, Japanese (with JIS level 2), Korean.
const CjkLanguage kLanguages[5] = {{},
                                   {"0x1001", "chi_tra", false},
                                   {"0x1002", "chi_sim", false},
                                   {"0x11003", "jpn", false},
                                   {"0x1004", "kor", true}};

constexpr std::size_t kLineCharacters = 12;

// Held-out words that the language's classifier reads every character of and the face draws.
std::vector<std::u32string> HeldOutWords(int lang, const std::string& family, std::string* error) {
    const ocrlangdata::NeighbourCodePage page(lang);
    std::vector<std::u32string> words;
    std::set<char32_t> used;
    for (const auto& w : ocrlangdata::neighbourWords(lang, ocrlangdata::NeighbourSources{})) {
        if (!ocrlangdata::isHeldOutWord(w) || w.word.size() > 6) continue;
        const bool readable = std::all_of(w.word.begin(), w.word.end(), [&](char32_t u) {
            return page.classifierTakes(page.codeOf(page.asRead(u)));
        });
        if (!readable) continue;
        words.push_back(w.word);
        used.insert(w.word.begin(), w.word.end());
    }
    const std::vector<std::uint32_t> asked(used.begin(), used.end());
    std::vector<bool> covered;
    if (!ocrrender::FaceCovers(family, false, false, asked, &covered, error)) return {};
    std::set<char32_t> missing;
    for (std::size_t i = 0; i < asked.size(); ++i)
        if (!covered[i]) missing.insert(asked[i]);
    std::erase_if(words, [&](const std::u32string& w) {
        return std::any_of(w.begin(), w.end(), [&](char32_t u) { return missing.count(u) != 0; });
    });
    return words;
}

std::u32string WithoutBlanks(const std::u32string& s) {
    std::u32string out;
    for (char32_t c : s)
        if (c != U' ' && c != U'\t' && c != U'\n' && c != U'\r' && c != U'\f' && c != 0x3000) out += c;
    return out;
}

// A reader's run, its standard output and error kept in the scratch folder.
Run RunReader(const std::vector<std::string>& argv, const std::string& scratch) {
    return RunProgram(argv, scratch + "/reader.out", scratch + "/reader.err");
}

struct Score {
    std::size_t errors = 0;
    bool gaveSomething = false;

    void add(const std::u32string& read, const std::u32string& truth) {
        const std::u32string r = WithoutBlanks(read);
        gaveSomething = gaveSomething || !r.empty();
        errors += EditDistance(r, truth);
    }
    std::string figure(std::size_t truthChars) const {
        if (!gaveSomething) return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.4f", double(errors) / double(truthChars));
        return text;
    }
};

}  // namespace

bool IsCjkLinesRequest(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--lang") {
            const toolcli::OcrLanguage* language = toolcli::findOcrLanguage(args[i + 1]);
            return language != nullptr && language->id >= 1 && language->id <= 4;
        }
    return false;
}

int CjkLinesCommand(const std::vector<std::string>& args, const char* self) {
    std::map<std::string, std::string> options;
    std::string error;
    int lang = 0, count = 0, seed = 1;
    if (auto status = ReadOptions("lines", args,
                                  {"--lang", "--font", "--size", "--lines", "--seed", "--without"}, &options))
        return *status;
    if (!LanguageOption(options, &lang) || lang < 1 || lang > 4 || !options.count("--font") ||
        !options.count("--size") || !IntegerOption(options, "--lines", &count) || count < 1 ||
        (options.count("--seed") && !IntegerOption(options, "--seed", &seed)))
        return UsageError(
            "lines takes --lang 1-4 --font FAMILY --size PT --lines N [--without NAMES] [--seed S]");
    const double size = std::atof(options["--size"].c_str());
    const CjkLanguage& language = kLanguages[lang];
    const std::string family = options["--font"];
    setenv("OMP_THREAD_LIMIT", "1", 0);  // one tesseract thread: faster on a busy machine

    std::vector<std::u32string> words = HeldOutWords(lang, family, &error);
    if (words.empty()) {
        std::cerr << "ocreval: "
                  << (error.empty() ? "no held-out words for --lang " + options["--lang"] : error) << "\n";
        return 1;
    }
    std::mt19937 random(static_cast<unsigned>(seed));
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::vector<std::u32string> lines;
    for (int i = 0; i < count; ++i) {
        std::u32string line;
        while (WithoutBlanks(line).size() < kLineCharacters) {
            if (!line.empty() && language.spaced) line += U' ';
            line += words[pick(random)];
        }
        lines.push_back(line);
    }

    const std::filesystem::path bin = std::filesystem::absolute(self).parent_path();
    char folder[] = "/tmp/ocreval-XXXXXX";
    if (!mkdtemp(folder)) {
        std::cerr << "ocreval: cannot make a scratch folder\n";
        return 1;
    }
    const std::string scratch = folder;
    std::vector<std::string> ourCommand = {(bin / "ocr").string(), "line", scratch + "/line.png", "--mode",
                                           language.mode};
    if (options.count("--without")) {
        ourCommand.push_back("--without");
        ourCommand.push_back(options["--without"]);
    }
    const std::vector<std::string> theirCommand = {
        "tesseract", scratch + "/line.png", "stdout", "-l", language.tesseract, "--psm", "7"};
    std::size_t truthChars = 0;
    Score ours, theirs;
    double ourMs = 0;
    int status = 0;
    for (const std::u32string& line : lines) {
        ocrrender::RenderOptions render;
        render.text = ocrlangdata::utf32ToUtf8(line);
        render.family = family;
        render.sizePoints = size;
        render.dpi = 300;
        ocrrender::RenderedPage page;
        if (!ocrrender::RenderPage(render, &page, &error) ||
            !ocrrender::WritePagePng(scratch + "/line.png", page, &error)) {
            std::cerr << "ocreval: " << error << "\n";
            status = 1;
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        const Run our = RunReader(ourCommand, scratch);
        ourMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!our.started) {
            std::cerr << "ocreval: cannot run " << ourCommand[0] << "\n";
            status = 1;
            break;
        }
        // `ocr line` prints the text, then an entry a line; "status N" (nothing read) exits 1. Any other
        // failure is the command's own (an unknown pass name, say) and ends the run.
        std::string text = our.out.substr(0, our.out.find('\n'));
        if (text.rfind("status ", 0) == 0) {
            text.clear();
        } else if (our.exitCode != 0) {
            std::cerr << "ocreval: ocr line: " << (our.err.empty() ? our.out : our.err);
            status = 1;
            break;
        }
        const std::u32string truth = WithoutBlanks(line);
        truthChars += truth.size();
        ours.add(ocrlangdata::utf8ToUtf32(text), truth);
        // tesseract without the language's data prints nothing: it counts as a reader that gives nothing.
        const Run their = RunReader(theirCommand, scratch);
        theirs.add(their.started && their.exitCode == 0 ? ocrlangdata::utf8ToUtf32(their.out) : U"", truth);
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    if (status != 0) return status;
    std::printf(
        "lines --lang %d, %s %.1f pt at 300 dpi, %zu clean renders (not scans) of held-out words, "
        "ocr line --mode %s%s beside tesseract %s\n",
        lang, family.c_str(), size, lines.size(), language.mode,
        options.count("--without") ? (" --without " + options["--without"]).c_str() : "", language.tesseract);
    std::printf("ours=%s tesseract=%s ms=%.1f\n", ours.figure(truthChars).c_str(),
                theirs.figure(truthChars).c_str(), ourMs / double(lines.size()));
    return 0;
}

}  // namespace ocreval

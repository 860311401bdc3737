// ocreval lines: lines of English prose that the recognizer was not trained on (the licence texts of the
// system's base files), each drawn alone by the page renderer, read by `ocr textline` and by tesseract,
// scored by the character error rate (edit distance over the truth's characters). For the Central
// European, Turkish, Russian, Greek and Western European languages (ids 6-25), Arabic (28), Vietnamese (30)
// and Thai (32) the lines are words drawn by the seed from the language's own word list; Arabic lines are
// drawn right to left and both readings are compared in reading order.
#include <iconv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "eval_commands.h"
#include "langres/code_pages.h"
#include "page_render.h"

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

// Runs a program by its argument vector (never a shell) and answers its standard output; false when it
// cannot start or is killed. A non-zero exit still answers what it printed.
bool Capture(const std::vector<std::string>& argv, const std::string& outPath, std::string* out,
             int* exitCode = nullptr) {
    const Run run = RunProgram(argv, outPath, "/dev/null");
    if (!run.started || run.exitCode < 0) return false;
    if (exitCode) *exitCode = run.exitCode;
    *out = run.out;
    return true;
}

// The languages of the second-generation builds (ids 6-15 Western European, 16-25) and of the 16-bit builds
// (28 Arabic, 30 Vietnamese, 32 Thai): tesseract's model, the word list and its code page (none for a 16-bit
// list, whose header reaches the length `longest`), and whether the lines run right to left.
struct ListLanguage {
    const char* model;
    const char* list;
    const char* codePage;
    int longest = 0;
    bool rightToLeft = false;
};

const ListLanguage* ListLanguageOf(int lang) {
    static const ListLanguage kLanguages[] = {
        {"tur", "dict_tky.dat", "CP1254"},  {"rus", "dict_ru.dat", "CP1251"},
        {"pol", "dict_po.dat", "CP1250"},   {"hun", "dict_hu.dat", "CP1250"},
        {"slv", "dict_slvn.dat", "CP1250"}, {"ron", "dict_ro.dat", "CP1250"},
        {"ces", "dict_cz.dat", "CP1250"},   {"slk", "dict_sk.dat", "CP1250"},
        {"hrv", "dict_cr.dat", "CP1250"},   {"ell", "dict_gr.dat", "CP1253"}};
    static const ListLanguage kWestern[] = {
        {"fra", "dict_fr.dat", "CP1252"},  {"deu", "dict_ger.dat", "CP1252"},
        {"nld", "dict_dut.dat", "CP1252"}, {"ita", "dict_it.dat", "CP1252"},
        {"spa", "dict_sp.dat", "CP1252"},  {"swe", "dict_swe.dat", "CP1252"},
        {"por", "dict_pt.dat", "CP1252"},  {"nor", "dict_no.dat", "CP1252"},
        {"dan", "dict_dk.dat", "CP1252"},  {"fin", "dict_fi.dat", "CP1252"}};
    static const ListLanguage kArabic = {"ara", "dict_ar.dat", nullptr, 22, true};
    static const ListLanguage kThai = {"tha", "dict_th.dat", nullptr, 20, false};
    static const ListLanguage kVietnamese = {"vie", "dict_vn.dat", nullptr, 20, false};
    if (lang == 28) return &kArabic;
    if (lang == 30) return &kVietnamese;
    if (lang == 32) return &kThai;
    if (lang >= 6 && lang <= 15) return &kWestern[lang - 6];
    return lang >= 16 && lang <= 25 ? &kLanguages[lang - 16] : nullptr;
}

const char* CentralModel(int lang) {
    const ListLanguage* l = ListLanguageOf(lang);
    return l ? l->model : nullptr;
}

const char* CentralListFile(int lang) {
    return ListLanguageOf(lang)->list;
}

std::uint32_t Word32(const std::string& file, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(file[at + i])) << (8 * i);
    return v;
}

// The words of 3 to 12 letters of a list in `codePage`, in UTF-8; what lies outside the file is skipped.
std::vector<std::string> ListWords(const std::string& path, const char* codePage) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string file = bytes.str();
    std::vector<std::string> words;
    if (file.size() < 128) return words;
    const std::uint64_t area = Word32(file, 4);
    iconv_t cd = iconv_open("UTF-8", codePage);
    if (cd == reinterpret_cast<iconv_t>(-1)) return words;
    for (int L = 3; L <= 12; ++L) {
        const std::uint64_t start = area + Word32(file, 4 * L), end = area + Word32(file, 4 * (L + 1));
        if (end > file.size() || start > end) continue;
        for (std::uint64_t at = start; at + L <= end; at += L) {
            std::string word = file.substr(at, L);
            char out[64];
            char* inPtr = word.data();
            char* outPtr = out;
            std::size_t inLeft = word.size(), outLeft = sizeof out;
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0)
                words.emplace_back(out, outPtr);
        }
    }
    iconv_close(cd);
    return words;
}

// The words of 3 to 12 units of a 16-bit list whose header reaches length `longest`, in UTF-8; lengths
// whose words lie outside the file are skipped.
std::vector<std::string> WideListWords(const std::string& path, int longest) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string file = bytes.str();
    std::vector<std::string> words;
    if (file.size() < 4 * static_cast<std::size_t>(longest + 2)) return words;
    const std::uint64_t area = Word32(file, 4);
    for (int L = 3; L <= std::min(12, longest); ++L) {
        const std::uint64_t start = area + 2 * std::uint64_t{Word32(file, 4 * L)};
        const std::uint64_t end = area + 2 * std::uint64_t{Word32(file, 4 * (L + 1))};
        if (end > file.size() || start > end) continue;
        for (std::uint64_t at = start; at + 2 * L <= end; at += 2 * L) {
            std::string word;
            for (int k = 0; k < L; ++k) {
                const auto unit =
                    static_cast<langres::U16>(static_cast<std::uint8_t>(file[at + 2 * k]) |
                                              static_cast<std::uint8_t>(file[at + 2 * k + 1]) << 8);
                char bytes[4];
                word.append(bytes, static_cast<std::size_t>(langres::Utf8EncodeUnit(bytes, unit)));
            }
            words.push_back(std::move(word));
        }
    }
    return words;
}

// Lines of 30 to 60 bytes of list words picked by the generator.
std::vector<std::string> WordLines(const std::vector<std::string>& words, std::size_t count,
                                   std::mt19937& random) {
    std::vector<std::string> lines;
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    while (lines.size() < count) {
        std::string line;
        while (line.size() < 30) {
            const std::string& w = words[pick(random)];
            if (line.size() + w.size() + 1 > 60) break;
            line += (line.empty() ? "" : " ") + w;
        }
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

std::u32string CodePoints(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t u = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n && i + k < s.size(); ++k)
            u = (u << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += u;
        i += n;
    }
    return out;
}

}  // namespace

int LinesCommand(const std::vector<std::string>& args, const char* self) {
    std::map<std::string, std::string> options;
    std::string error;
    int lang = 0, count = 0, seed = 1, dpi = 300, spacing = 0;
    double size = 0;
    if (auto status = ReadOptions(
            "lines", args,
            {"--lang", "--font", "--size", "--lines", "--seed", "--data", "--dpi", "--spacing", "--skip"},
            &options))
        return *status;
    if (!LanguageOption(options, &lang) || (lang != 5 && !CentralModel(lang)) || !options.count("--font") ||
        !options.count("--size") || !IntegerOption(options, "--lines", &count) || count < 1 ||
        (options.count("--seed") && !IntegerOption(options, "--seed", &seed)) ||
        (options.count("--dpi") && (!IntegerOption(options, "--dpi", &dpi) || dpi < 36 || dpi > 1200)) ||
        (options.count("--spacing") &&
         (!IntegerOption(options, "--spacing", &spacing) || spacing < -50 || spacing > 50)))
        return UsageError(
            "lines takes --lang 5|6-25|28|30|32 --font FAMILY --size PT --lines N [--seed S] "
            "[--data DIR] [--dpi D] [--spacing PX] [--skip GROUPS]");
    size = std::atof(options["--size"].c_str());
    // Our reading with pass groups switched off, as `ocr textline --skip` takes them.
    std::vector<std::string> ourCommand = {"textline", "", "--lang", std::to_string(lang)};
    if (options.count("--skip")) {
        ourCommand.push_back("--skip");
        ourCommand.push_back(options["--skip"]);
    }
    // tesseract's OpenMP threads make one line take seconds on a busy machine; one thread reads it in a
    // fraction of that. A limit the caller set is kept.
    setenv("OMP_THREAD_LIMIT", "1", 0);
    const std::string family = options["--font"];
    const std::filesystem::path bin = std::filesystem::absolute(self).parent_path();
    const char* model = lang == 5 ? "eng" : CentralModel(lang);
    std::mt19937 random(static_cast<unsigned>(seed));
    std::vector<std::string> prose;
    if (lang == 5) {
        prose = ProseLines();
        if (prose.empty()) {
            std::cerr << "ocreval: no prose lines under " << kProseFolder << "\n";
            return 1;
        }
        std::shuffle(prose.begin(), prose.end(), random);
        prose.resize(std::min<std::size_t>(prose.size(), count));
    } else {
        const std::filesystem::path data =
            options.count("--data") ? std::filesystem::path(options["--data"]) : bin.parent_path() / "data";
        const ListLanguage& language = *ListLanguageOf(lang);
        const std::string list = (data / CentralListFile(lang)).string();
        const std::vector<std::string> words =
            language.codePage ? ListWords(list, language.codePage) : WideListWords(list, language.longest);
        if (words.empty()) {
            std::cerr << "ocreval: no words in " << (data / CentralListFile(lang)).string() << "\n";
            return 1;
        }
        prose = WordLines(words, static_cast<std::size_t>(count), random);
    }
    // Our reader of a language may not be built yet: its figures print as "-".
    bool oursAnswered = true;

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
        if (lang != 5 && ListLanguageOf(lang)->rightToLeft) render.layout = ocrrender::Layout::Rtl;
        ocrrender::RenderedPage page;
        const std::string png = scratch + "/line.png";
        if (!ocrrender::RenderPage(render, &page, &error) || !ocrrender::WritePagePng(png, page, &error)) {
            std::cerr << "ocreval: " << error << "\n";
            failed = true;
            break;
        }
        std::string ours, theirs;
        const auto start = std::chrono::steady_clock::now();
        int ourExit = 0;
        std::vector<std::string> argv = ourCommand;
        argv.insert(argv.begin(), (bin / "ocr").string());
        argv[2] = png;
        if (!Capture(argv, scratch + "/ours.txt", &ours, &ourExit)) {
            std::cerr << "ocreval: cannot run " << (bin / "ocr").string() << "\n";
            failed = true;
            break;
        }
        ourMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!Capture({"tesseract", png, "stdout", "-l", model, "--psm", "7"}, scratch + "/theirs.txt",
                     &theirs)) {
            std::cerr << "ocreval: cannot run tesseract (tesseract-ocr, tesseract-ocr-" << model << ")\n";
            failed = true;
            break;
        }
        // `ocr textline` prints the text, then one line an entry; "status 0" reads as nothing.
        // A refused language (usage error, nothing printed) is not an answer. A reader that stops with an
        // error otherwise (a sanitizer's report, an image it cannot load) has failed the run.
        if (ourExit == 1 && ours.rfind("status 0", 0) != 0) {
            std::cerr << "ocreval: ocr textline failed on line " << i + 1 << " (" << prose[i] << ")\n";
            failed = true;
            break;
        }
        if (ourExit > 1 && ours.empty()) oursAnswered = false;
        ours = ours.substr(0, ours.find('\n'));
        if (ours == "status 0") ours.clear();
        const std::string truth = Collapse(prose[i]);
        if (lang == 5) {
            truthChars += truth.size();
            ourErrors += EditDistance(Collapse(ours), truth);
            theirErrors += EditDistance(Collapse(theirs), truth);
        } else {
            const std::u32string t = CodePoints(truth);
            truthChars += t.size();
            ourErrors += EditDistance(CodePoints(Collapse(ours)), t);
            theirErrors += EditDistance(CodePoints(Collapse(theirs)), t);
        }
        words += static_cast<std::size_t>(std::count(truth.begin(), truth.end(), ' ')) + 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    if (failed) return 1;
    std::printf(
        "lines --lang %d, %s %.1f pt at %d dpi%s, %zu clean renders of %s%s%s\n", lang, family.c_str(), size,
        dpi, spacing ? (", spacing " + std::to_string(spacing) + " px").c_str() : "", prose.size(),
        lang == 5 ? "held-out prose" : "seeded list words", options.count("--skip") ? ", ours without " : "",
        options.count("--skip") ? options["--skip"].c_str() : "");
    if (oursAnswered)
        std::printf("ours=%.4f tesseract=%.4f words=%zu ms=%.1f\n", double(ourErrors) / truthChars,
                    double(theirErrors) / truthChars, words, ourMs / prose.size());
    else
        std::printf("ours=- tesseract=%.4f words=%zu ms=-\n", double(theirErrors) / truthChars, words);
    return 0;
}

}  // namespace ocreval

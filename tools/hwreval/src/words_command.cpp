// hwreval words: held-out English words written in Hershey print and script and in the hand forms' print
// and joined letters, read back by `hwr word --single` (top-1 and any reading) and by the sentence road
// (`hwr word`), timed per word, and read by tesseract from the same ink drawn to PNG.
#include <hwrkernel/data_layout.h>
#include <hwrkernel/english_dictionary.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>

#include <unistd.h>

#include "hwreval/hand_forms.h"
#include "hwreval/hwr_runner.h"
#include "hwreval/word_samples.h"
#include "hwreval/words_command.h"

namespace hwreval {
namespace {

// Runs the word evaluation from dictionary to printed figures. runWords takes the English
// dictionary out of the data file, picks words that it can reach, and has four styles write each
// word. Every style's ink goes through one file to two recogniser runs, and the ink kept in memory
// is drawn again for tesseract. Results are matched to words by position, so the order of the
// words must hold from writing to scoring. The endings listed here mark words that may be looked
// up as a stem with a suffix.
const char* const kEndings[] = {"s",   "'s",  "s'",  "ed",  "er",  "es",   "ly",
                                "est", "ied", "ier", "ies", "ing", "able", "iest"};

// The word must be longer than the ending, so "ing" alone does not count as ending in "ing" while
// "sing" does.
bool ends_with(const std::string& w, const char* e) {
    const size_t n = std::strlen(e);
    return w.size() > n && w.compare(w.size() - n, n, e) == 0;
}

// The "DictEng" table of the data file, checked against the file's length; empty when there is none.
std::vector<uint8_t> dictionary_of(const std::vector<uint8_t>& file) {
    namespace L = hwr::layout;
    const size_t slot = L::kDirectoryOffset + 4 * static_cast<size_t>(L::slot::kDictEng);
    // Both the directory slot and the start of the table area must lie inside the file before the
    // offset is read.
    if (file.size() < slot + 4 || file.size() < L::kTableArea) return {};
    uint32_t offset = 0;
    std::memcpy(&offset, file.data() + slot, 4);
    const size_t at = static_cast<size_t>(L::kTableArea) + offset;
    // An offset of 0 means there is no table. Four bytes must remain at `at`, which also keeps the
    // subtraction in the length check below from wrapping around.
    if (offset == 0 || at + 4 > file.size()) return {};
    uint32_t length = 0;
    std::memcpy(&length, file.data() + at, 4);
    // The length counts its own four bytes, since the copy starts at `at`. In a file of 1000 bytes
    // with the table at 900, lengths from 4 to 100 pass.
    if (length < 4 || length > file.size() - at) return {};
    return std::vector<uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(at),
                                file.begin() + static_cast<std::ptrdiff_t>(at + length));
}

// Drops spaces and line ends anywhere in the text, not just at its ends, so "Th e\n" becomes
// "the". The form feed is dropped as well, since tesseract can end a page with one.
std::string trim_lower(std::string s) {
    std::string out;
    for (char c : s)
        if (c != '\n' && c != '\r' && c != ' ' && c != '\f')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

int runWords(const WordsOptions& o) {
    std::ifstream in(o.data, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<uint8_t> dict = dictionary_of(file);
    if (dict.empty()) {
        std::fprintf(stderr, "hwreval: %s has no English dictionary\n", o.data.c_str());
        return 1;
    }
    std::ifstream wl(o.wordList);
    if (!wl) {
        std::fprintf(stderr, "hwreval: cannot read the word list %s (Debian wamerican)\n",
                     o.wordList.c_str());
        return 1;
    }
    std::vector<std::string> list;
    for (std::string w; std::getline(wl, w);)
        list.push_back(w);
    // The searches read through this raw pointer, so `dict` must outlive `reachable`.
    const uint8_t* d = dict.data();
    // A word is reachable if the dictionary holds it whole, or if it has a listed ending and the
    // prototype search accepts it. The ending only opens the way to that search and is not passed
    // on, so the order of kEndings does not change the outcome.
    auto reachable = [&](const std::string& w) {
        uint8_t attr = 0;
        if (hwr::plain::WordSearch(d, w.c_str(), 0xFFFF, d, &attr) == 0) return true;
        for (const char* e : kEndings)
            if (ends_with(w, e)) return hwr::plain::PrototypeSearch(d, d, w.c_str(), &attr) == 0;
        return false;
    };
    // Words given by the caller skip the reachability test and the count.
    const std::vector<std::string> words =
        o.wordsGiven.empty() ? pickWords(list, reachable, o.count) : o.wordsGiven;
    std::string error;
    const auto print = hwrdata::loadHersheyFont(hwrdata::defaultHersheyDirectory(), "rowmans", &error);
    // Each load runs only if the one before succeeded, so `error` still holds the message of the
    // first failure when it is printed.
    const auto script = print
                            ? hwrdata::loadHersheyFont(hwrdata::defaultHersheyDirectory(), "scripts", &error)
                            : std::nullopt;
    const auto hands = script
                           ? readHandForms(o.handForms.empty() ? defaultHandFormsPath() : o.handForms, &error)
                           : std::nullopt;
    if (!hands || words.empty()) {
        std::fprintf(stderr, "hwreval: %s\n", words.empty() ? "no words to write" : error.c_str());
        return 1;
    }
    // The process id keeps runs at the same time from overwriting each other's ink and images.
    const auto dir = std::filesystem::temp_directory_path() / ("hwreval-words-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::fprintf(
        stderr,
        "hwreval: %zu words; print and script are drawn from the Hershey glyphs the letter templates "
        "come from, so they measure the word pipeline, not real handwriting; hand-print and "
        "hand-joined are drawn from the hand forms, which no template comes from\n",
        words.size());
    struct Style {
        const char* name;
        // Takes the word's index rather than its text, because the index also enters the seed. The
        // lambdas capture locals by reference and so must not outlive this call.
        std::function<hwrdata::IntInk(size_t)> write;
    };
    const Style styles[] = {
        {"print",
         [&](size_t i) {
             // Print takes the even steps and script the odd ones, so the two never share a seed
             // within a run: with seed 1, word 0 gets 1000003 in print and 1000004 in script.
             return writeWord(*print, words[i], WordStyle::Print, o.seed * 1000003u + i * 2, o.ink);
         }},
        {"script",
         [&](size_t i) {
             return writeWord(*script, words[i], WordStyle::Script, o.seed * 1000003u + i * 2 + 1, o.ink);
         }},
        {"hand-print",
         [&](size_t i) { return writeHandWord(*hands, words[i], false, o.seed * 7919u + i * 2, o.ink); }},
        {"hand-joined",
         [&](size_t i) { return writeHandWord(*hands, words[i], true, o.seed * 7919u + i * 2 + 1, o.ink); }},
    };
    for (const Style& style : styles) {
        const std::string inkPath = (dir / "ink.jsonl").string();
        std::vector<hwrdata::IntInk> inks;
        {
            // The inner block closes the stream, which flushes the ink to disk before the file is
            // copied or read by the recogniser.
            std::ofstream ink(inkPath);
            for (size_t i = 0; i < words.size(); ++i) {
                inks.push_back(style.write(i));
                ink << hwrdata::inkToJsonLine(inks.back()) << "\n";
            }
        }
        if (!o.keepInk.empty()) {
            std::filesystem::create_directories(o.keepInk);
            std::filesystem::copy_file(
                inkPath, std::filesystem::path(o.keepInk) / (std::string(style.name) + ".jsonl"),
                std::filesystem::copy_options::overwrite_existing);
            std::ofstream list(std::filesystem::path(o.keepInk) / "words.txt");
            for (const std::string& w : words)
                list << w << "\n";
        }
        // Both runs read the same ink file, so the single-word and sentence figures differ by the
        // reading road and not by the writing.
        auto single = runProgram({o.hwr, "word", "--data", o.data, "--single"}, inkPath, &error);
        auto sentence = runProgram({o.hwr, "word", "--data", o.data}, inkPath, &error);
        if (!single || !sentence) {
            std::fprintf(stderr, "hwreval: %s\n", error.c_str());
            return 1;
        }
        size_t top1 = 0, any = 0, sentenceTop1 = 0, peer = 0, n = words.size();
        for (size_t i = 0; i < n && i < single->lines.size(); ++i) {
            const auto j = nlohmann::json::parse(single->lines[i], nullptr, false);
            // A line without readings is passed over but its word stays in n, so it counts as a
            // miss.
            if (!j.is_object() || !j.contains("readings")) continue;
            const auto& r = j["readings"];
            if (!r.empty() && r[0] == words[i])
                ++top1;
            else if (o.verbose)
                std::fprintf(stderr, "%s %s: %s\n", style.name, words[i].c_str(), r.dump().c_str());
            for (const auto& x : r)
                if (x == words[i]) {
                    // A first-place hit is counted here too, so the list figure is never below
                    // top1.
                    ++any;
                    break;
                }
        }
        size_t k = 0;
        for (const std::string& line : sentence->lines) {
            const auto j = nlohmann::json::parse(line, nullptr, false);
            // Lines that carry a "line" key or no text are skipped without advancing k, so that k
            // goes on pointing at the word whose text comes next.
            if (!j.is_object() || !j.contains("text") || j.contains("line")) continue;
            if (k < n && j["text"] == words[k])
                ++sentenceTop1;
            else if (k < n && o.verbose)
                std::fprintf(stderr, "%s %s: sentence %s\n", style.name, words[k].c_str(),
                             j["text"].dump().c_str());
            ++k;
        }
        bool peerRan = o.tesseract;
        for (size_t i = 0; i < n && peerRan; ++i) {
            const std::string png = (dir / "word.png").string();
            if (!drawInkPng(inks[i], png)) break;
            // Page mode 8 tells tesseract to treat the image as a single word.
            auto t =
                runProgram({o.tesseract_program, png, "stdout", "--psm", "8", "-l", "eng"}, "", &error, true);
            // One failed run ends the comparison for this style, and "n/a" is printed instead of a
            // share.
            if (!t) {
                peerRan = false;
                break;
            }
            std::string text;
            for (const auto& l : t->lines)
                text += l;
            if (trim_lower(text) == words[i]) ++peer;
        }
        // n is at least 1, as an empty word list has already returned. The time is that of the
        // whole `--single` run spread over the words: 2 seconds for 500 words prints ms=4.0.
        const double dn = static_cast<double>(n);
        std::printf("words %s n=%zu top1=%.3f list=%.3f sentence=%.3f ms=%.1f tesseract=%s\n", style.name, n,
                    top1 / dn, any / dn, sentenceTop1 / dn, 1000.0 * single->seconds / dn,
                    peerRan ? std::to_string(peer / dn).substr(0, 5).c_str() : "n/a");
    }
    std::filesystem::remove_all(dir);
    return 0;
}

}  // namespace hwreval

// Source readers.
#include "sources.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>

#include "ocrlangdata/iconv_codec.h"

// Turns dictionary files and the output of helper programs into lists of UTF-32 words. Files are
// read whole as bytes, brought to UTF-8 where their encoding differs, cut into lines or fields,
// and converted to UTF-32 at the end. Helper programs share one path that spawns a child and reads
// its standard output through a pipe, either gathered into a string or handled piece by piece. The
// readers keep no state between calls, and a file that cannot be opened reads as empty text, so it
// yields an empty result and not an error.
extern char** environ;

namespace ocrlangdata {

namespace {

// Takes the first line that begins with SET and returns the word after it. A file with no such
// line, or one that cannot be read, counts as UTF-8.
std::string encodingOf(const std::string& aff) {
    std::istringstream in(readWholeFile(aff));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("SET", 0) != 0) continue;
        std::istringstream f(line.substr(3));
        std::string enc;
        f >> enc;
        return enc;
    }
    return "UTF-8";
}

std::string toUtf8(const std::string& text, const std::string& encoding) {
    if (encoding == "UTF-8" || encoding == "utf-8") return text;
    IconvCodec c("UTF-8", encoding.c_str());
    std::string out, line, all;
    // The whole text is tried in one conversion first. Only if that fails is it redone line by
    // line, so one bad line does not cost the rest.
    if (c.convert(text, all)) return all;
    all.clear();
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (c.convert(line, out)) all += out;
        // The newline is added even for a line that failed, which leaves an empty line in its
        // place. Line positions therefore hold, and readHunspellStems can still skip the first
        // line as the count.
        all += '\n';
    }
    return all;
}

// Takes off only carriage returns and spaces; a tab at the end stays, since tabs separate fields
// in several of these formats.
void trimLineEnd(std::string& s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' '))
        s.pop_back();
}

}  // namespace

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string readHunspellText(const std::string& path, const std::string& aff) {
    return toUtf8(readWholeFile(path), encodingOf(aff));
}

namespace {

// Runs a program without a shell and hands its output to `chunk` as it comes; false when it cannot be
// started.
bool streamProgram(const std::vector<std::string>& argv, const std::function<void(std::string_view)>& chunk) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end, and its error output is discarded
    // so that messages never mix with the data.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawnp needs the argument array to end in a null pointer. The pointers refer to the
    // strings in `argv`, which outlive the call.
    args.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its own write end before reading: while it stays open, read() would
    // never report the end of the output and the loop below would hang.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    char buf[1 << 16];
    ssize_t n;
    // Pieces end wherever read() stops, perhaps inside a line or a multibyte character, so `chunk`
    // must join them itself. The view points into `buf`, which the next read overwrites.
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        chunk(std::string_view(buf, static_cast<size_t>(n)));
    close(fds[0]);
    int status = 0;
    // Waiting reaps the child, which would otherwise remain as a zombie process.
    waitpid(pid, &status, 0);
    return true;
}

}  // namespace

bool runProgram(const std::vector<std::string>& argv, std::string& output) {
    output.clear();
    return streamProgram(argv, [&](std::string_view bytes) { output.append(bytes); });
}

std::vector<Stem> readHunspellStems(const std::string& dic, const std::string& aff) {
    std::istringstream in(toUtf8(readWholeFile(dic), encodingOf(aff)));
    std::vector<Stem> stems;
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        trimLineEnd(line);
        if (first) {  // the count line
            first = false;
            continue;
        }
        // The entry ends at the first tab or space, which cuts off any morphological fields. With
        // neither present, `end` is npos and substr takes the whole line.
        size_t end = line.find_first_of("\t ");
        std::string entry = line.substr(0, end);
        // "/" starts the flags unless escaped as "\/".
        std::string word, flags;
        // For example, `km\/h/S` gives the word `km/h` and the flags `S`: the escaped slash joins
        // the word, and the first bare one ends it.
        for (size_t i = 0; i < entry.size(); ++i) {
            if (entry[i] == '\\' && i + 1 < entry.size() && entry[i + 1] == '/') {
                word += '/';
                ++i;
            } else if (entry[i] == '/') {
                flags = entry.substr(i + 1);
                break;
            } else {
                word += entry[i];
            }
        }
        if (!word.empty()) stems.push_back({utf8ToUtf32(word), flags});
    }
    return stems;
}

std::vector<std::u32string> trieWords(const std::string& dir, const std::string& name) {
    std::vector<std::u32string> words;
    std::string out;
    if (!runProgram({"trietool", "-p", dir, name, "list"}, out)) return words;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(start, end - start);
        start = end + 1;
        // Only the text before the tab is the key; what follows it on the line is dropped.
        line = line.substr(0, line.find('\t'));
        trimLineEnd(line);
        if (!line.empty()) words.push_back(utf8ToUtf32(line));
    }
    return words;
}

// The lines are converted and handed on as they come: Italian unmunch writes 36 million of them, which held
// whole took gigabytes. A line that does not convert is left out (the whole output converts as its lines
// do, one by one).
void unmunchForms(const std::string& dic, const std::string& aff,
                  const std::function<void(const std::u32string&)>& visit) {
    const std::string encoding = encodingOf(aff);
    const bool utf8 = encoding == "UTF-8" || encoding == "utf-8";
    std::optional<IconvCodec> codec;
    if (!utf8) codec.emplace("UTF-8", encoding.c_str());
    std::string converted;
    // Receives one complete line without its newline. Conversion waits until here so that a
    // character split between two chunks is whole again.
    auto line = [&](std::string_view bytes) {
        std::string text(bytes);
        if (codec) {
            if (!codec->convert(text, converted)) return;
            text = converted;
        }
        trimLineEnd(text);
        if (!text.empty()) visit(utf8ToUtf32(text));
    };
    // With the chunks `casa\nca` and `ne\n`, the first hands on `casa` and leaves `ca` here; the
    // second completes it to `cane`.
    std::string partial;  // a line begun in an earlier chunk
    const bool ran = streamProgram({"unmunch", dic, aff}, [&](std::string_view chunk) {
        size_t start = 0;
        for (size_t end; (end = chunk.find('\n', start)) != std::string_view::npos; start = end + 1) {
            if (partial.empty()) {
                line(chunk.substr(start, end - start));
            } else {
                partial.append(chunk.substr(start, end - start));
                line(partial);
                partial.clear();
            }
        }
        partial.append(chunk.substr(start));
    });
    // A last line without a newline is still waiting in `partial` and has to be handed on here.
    if (ran && !partial.empty()) line(partial);
}

void unmunchFormsOfStems(
    const std::string& dic, const std::string& aff,
    const std::function<void(const std::u32string& stem, const std::u32string& form)>& visit) {
    // How many entries ahead a line is matched against: unmunch writes no word for an entry that needs an
    // affix.
    constexpr std::size_t kEntriesLookedAhead = 4;
    const std::vector<Stem> stems = readHunspellStems(dic, aff);
    const std::u32string none;
    // It only moves forward, which relies on unmunch writing entries in the order of the .dic
    // file. At 0 no entry has been met yet, and forms are reported with an empty stem.
    std::size_t next = 0;  // the entry after the one whose forms are being written
    unmunchForms(dic, aff, [&](const std::u32string& line) {
        // If entry 0 was matched, `next` is 1; a line spelling entry 2 then matches at k = 2 and
        // sets `next` to 3, passing over entry 1, which had no line. The matching line itself is
        // not visited. The narrow window keeps a form that happens to spell a much later entry
        // from jumping there.
        for (std::size_t k = next; k < stems.size() && k < next + kEntriesLookedAhead; ++k) {
            if (stems[k].word == line) {
                next = k + 1;
                return;
            }
        }
        visit(next ? stems[next - 1].word : none, line);
    });
}

// Both the header and the rules of a prefix class begin with PFX, so whole classes go. The bytes
// are not converted, so the SET line that is kept still names the right encoding.
std::string affixesWithoutPrefixes(const std::string& aff) {
    std::string out;
    std::istringstream in(aff);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 3, "PFX") != 0) out += line + "\n";
    return out;
}

std::u32string composeHangul(const std::u32string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t l = s[i];
        if (l >= 0x1100 && l <= 0x1112 && i + 1 < s.size() && s[i + 1] >= 0x1161 && s[i + 1] <= 0x1175) {
            char32_t v = s[++i], t = 0;
            // Finals count from 1 because 0 means no final, hence the subtraction of 0x11A7 and
            // not 0x11A8.
            if (i + 1 < s.size() && s[i + 1] >= 0x11A8 && s[i + 1] <= 0x11C2) t = s[++i] - 0x11A7;
            // Each initial spans 21 vowels and each vowel 28 finals. U+1112, U+1161, U+11AB give
            // (18 * 21 + 0) * 28 + 4 = 10588, and 0xAC00 plus that is U+D55C (한).
            out += 0xAC00 + ((l - 0x1100) * 21 + (v - 0x1161)) * 28 + t;
        } else {
            out += l;
        }
    }
    return out;
}

std::vector<std::u32string> rimePhrases(const std::string& path) {
    std::istringstream in(readWholeFile(path));
    std::vector<std::u32string> out;
    std::string line;
    bool body = false;
    while (std::getline(in, line)) {
        if (!body) {
            // Entries start after the line `...` that closes the YAML header; without that line
            // the result is empty.
            body = line == "...";
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        out.push_back(utf8ToUtf32(line.substr(0, line.find('\t'))));
    }
    return out;
}

std::vector<std::u32string> chewingPhrases(const std::string& path) {
    const std::string bytes = readWholeFile(path);
    std::vector<std::u32string> out;
    size_t start = 0;
    // Bytes after the last 0 byte are not taken as a phrase, and two 0 bytes in a row add nothing.
    for (size_t end = bytes.find('\0'); end != std::string::npos; end = bytes.find('\0', start)) {
        if (end > start) out.push_back(utf8ToUtf32(bytes.substr(start, end - start)));
        start = end + 1;
    }
    return out;
}

namespace {

// The dictionary's files of names of people, places, organisations and other proper nouns.
bool properNounFile(const std::string& path) {
    static const char* const kFiles[] = {"Noun.name.csv", "Noun.place.csv", "Noun.org.csv",
                                         "Noun.proper.csv"};
    // For a path without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is
    // the name.
    const std::string name = path.substr(path.rfind('/') + 1);
    return std::any_of(std::begin(kFiles), std::end(kFiles), [&](const char* f) { return name == f; });
}

// The range runs over the hiragana and katakana blocks, including the long vowel mark ー (U+30FC).
// An empty string is not kana.
bool allKana(const std::u32string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char32_t c) { return c >= 0x3041 && c <= 0x30FF; });
}

}  // namespace

std::vector<std::u32string> mecabBaseForms(const std::string& dir) {
    std::vector<std::string> files;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.substr(n.size() - 4) == ".csv") files.push_back(dir + "/" + n);
        }
        closedir(d);
    }
    // readdir promises no order, so sorting makes the result the same on each run.
    std::sort(files.begin(), files.end());
    std::vector<std::u32string> out;
    for (const auto& f : files) {
        const bool names = properNounFile(f);
        std::istringstream in(toUtf8(readWholeFile(f), "EUC-JP"));
        std::string line;
        while (std::getline(in, line)) {
            int field = 0;
            size_t start = 0;
            // Running to `i == line.size()` lets the line's end close the last field as a comma
            // would. Fields count from 0, so 10 is the eleventh; a shorter line adds nothing.
            for (size_t i = 0; i <= line.size(); ++i) {
                if (i < line.size() && line[i] != ',') continue;
                if (field == 10) {
                    std::string base = line.substr(start, i - start);
                    std::u32string form = utf8ToUtf32(base);
                    // `*` marks a field without a value.
                    if (base != "*" && !(names && allKana(form))) out.push_back(form);
                    break;
                }
                ++field;
                start = i + 1;
            }
        }
    }
    return out;
}

std::vector<std::u32string> openccConvert(const std::vector<std::u32string>& lines,
                                          const std::string& config) {
    // Must be a writable array, because mkstemp puts the real file name in place of the X's.
    char name[] = "/tmp/ocrlangdata-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return {};
    std::string text;
    for (const auto& l : lines)
        text += utf32ToUtf8(l) + "\n";
    // After a short write the text is cleared, so opencc is not run on part of the input and the
    // result is empty.
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) text.clear();
    close(fd);
    std::string out;
    std::vector<std::u32string> result;
    if (!text.empty() && runProgram({"opencc", "-c", config, "-i", name}, out)) {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
            result.push_back(utf8ToUtf32(line));
    }
    unlink(name);
    return result;
}

std::vector<std::u32string> textWords(const std::string& path) {
    std::vector<std::u32string> words;
    std::u32string word;
    for (char32_t u : utf8ToUtf32(readWholeFile(path))) {
        // What counts as a letter follows the process's LC_CTYPE locale, so the caller's locale
        // decides how non-ASCII words are split.
        if (std::iswalpha(static_cast<wint_t>(u))) {
            word += u;
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // begins.
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

std::vector<std::u32string> readPlainList(const std::string& path, std::vector<std::string>* extra) {
    std::istringstream in(readWholeFile(path));
    std::vector<std::u32string> out;
    std::string line;
    while (std::getline(in, line)) {
        trimLineEnd(line);
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        out.push_back(utf8ToUtf32(line.substr(0, tab)));
        // An entry without a tab gets an empty string, which keeps `extra` in step with the
        // returned list if it was passed in empty.
        if (extra) extra->push_back(tab == std::string::npos ? "" : line.substr(tab + 1));
    }
    return out;
}

}  // namespace ocrlangdata

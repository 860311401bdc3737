// hwr dict WORD...: the English dictionary's verdict on each word, one line each: the word, the exact
// search (word=), the base-form search (base=; 0 means found) and the attribute byte of the entry found.
// The dictionary is a recognition data file's (--data, through the English kernel) or a table file
// (--table, default the generated DictEng.bin in the resource directory). With --list: every word of the
// dictionary, one a line, sorted ignoring case.
#include <hwrkernel/english_dictionary.h>
#include <hwrkernel/hwr_api.h>
#include <platform/bundle.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

#include "commands.h"
#include "data_file.h"
#include "kernel_session.h"

namespace hwrtool {
namespace {

uint32_t read32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Every word of a table, one a line, sorted ignoring case (as `look -f` expects), through the table's
// own offsets (each checked against its length word).
int listTable(const uint8_t* table, std::ostream& out, std::ostream& err) {
    const uint32_t length = read32(table);
    std::vector<std::string> words;
    for (int k = 1; k < 30 && length >= 124; ++k) {
        const uint32_t first = read32(table + 4 * k), next = read32(table + 4 * (k + 1));
        if (next < first || 124ull + next > length) {
            err << "hwr: the dictionary's offsets do not fit its length\n";
            return 1;
        }
        for (uint32_t at = first; at + static_cast<uint32_t>(k) <= next; at += static_cast<uint32_t>(k))
            words.emplace_back(reinterpret_cast<const char*>(table + 124 + at), static_cast<size_t>(k));
    }
    auto folded = [](std::string w) {
        for (char& c : w)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        return w;
    };
    std::stable_sort(words.begin(), words.end(), [&](const std::string& a, const std::string& b) {
        const std::string fa = folded(a), fb = folded(b);
        return fa != fb ? fa < fb : a < b;
    });
    for (const std::string& w : words)
        out << w << "\n";
    return 0;
}

void print(std::ostream& out, const std::string& word, int16_t exact, uint8_t exactAttr, int16_t base,
           uint8_t baseAttr) {
    out << word << " word=" << exact << " base=" << base << " attr="
        << static_cast<int>(exact == 0  ? exactAttr
                            : base == 0 ? baseAttr
                                        : 0)
        << "\n";
}

int lookupInData(const std::string& path, const Args& words, std::ostream& out, std::ostream& err) {
    DataFile file(path);
    if (!file.base()) {
        err << "hwr: cannot map " << path << "\n";
        return 1;
    }
    if (const std::string damage = DataFileDamage(file, path); !damage.empty()) {
        err << "hwr: " << damage << "\n";
        return 1;
    }
    std::vector<uint8_t> ram(static_cast<size_t>(QZHWRGetRamSize_eng()), 0);
    HWRData h{};
    h.pInternalDict = file.base();
    h.pPrivate = ram.data();
    if (uint16_t s = QZHWRInit_eng(&h)) {
        err << "hwr: the data file is unusable (status " << s << ")\n";
        return 1;
    }
    const uint8_t* dict = hwr::eng::GetConstantPointer(&h, "DictEng");
    if (dict == nullptr) {
        err << "hwr: " << path << " holds no usable English dictionary\n";
        return 1;
    }
    if (words.empty()) return listTable(dict, out, err);
    for (const std::string& w : words) {
        uint8_t exactAttr = 0, baseAttr = 0;
        const int16_t exact = hwr::eng::WordSearch(&h, w.c_str(), 0xFFFF, dict, &exactAttr);
        const int16_t base = hwr::eng::PrototypeSearch(&h, w.c_str(), &baseAttr);
        print(out, w, exact, exactAttr, base, baseAttr);
    }
    return 0;
}

int lookupInTable(const std::string& path, const Args& words, std::ostream& out, std::ostream& err) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint32_t length = 0;
    if (table.size() >= 4) std::memcpy(&length, table.data(), 4);
    // The searches read within the table's own length word, so it must not claim more than the file.
    if (!in.is_open() || length < 4 || length > table.size()) {
        err << "hwr: " << (path.empty() ? "DictEng.bin" : path) << " is no dictionary table\n";
        return 1;
    }
    if (words.empty()) return listTable(table.data(), out, err);
    for (const std::string& w : words) {
        uint8_t exactAttr = 0, baseAttr = 0;
        const int16_t exact =
            hwr::plain::WordSearch(table.data(), w.c_str(), 0xFFFF, table.data(), &exactAttr);
        const int16_t base = hwr::plain::PrototypeSearch(table.data(), table.data(), w.c_str(), &baseAttr);
        print(out, w, exact, exactAttr, base, baseAttr);
    }
    return 0;
}

}  // namespace

int runDict(const Args& args, std::ostream& out, std::ostream& err) {
    std::string data, table;
    Args words;
    bool list = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--list") {
            list = true;
        } else if ((args[i] == "--data" || args[i] == "--table") && i + 1 < args.size()) {
            (args[i] == "--data" ? data : table) = args[i + 1];
            ++i;
        } else if (args[i].rfind("--", 0) == 0) {
            return usageError(err, "unknown option " + args[i]);
        } else {
            words.push_back(args[i]);
        }
    }
    if (words.empty() == !list || (!data.empty() && !table.empty()))
        return usageError(err, "dict takes [--data DATA | --table TABLE] WORD... or --list");
    if (!data.empty()) return lookupInData(data, words, out, err);
    if (table.empty()) table = platform::pathForResource("DictEng", "bin");
    return lookupInTable(table, words, out, err);
}

}  // namespace hwrtool

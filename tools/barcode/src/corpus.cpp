// Writing and reading the corpus.
#include "barcodetool/corpus.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "barcodetool/photo_set.h"
#include "barcodetool/picture.h"
#include "degrade.h"
#include "run_program.h"

namespace barcodetool {

const char* const kTurnedCondition = "turn90";

namespace {

struct Payload {
    std::string data;   // what zint is given
    std::string truth;  // what the reader should give
};

using Random = std::mt19937;

int Uniform(Random& r, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(r);
}

std::string Chars(Random& r, int length, const std::string& alphabet) {
    std::string s;
    for (int i = 0; i < length; ++i)
        s.push_back(alphabet[static_cast<size_t>(Uniform(r, 0, static_cast<int>(alphabet.size()) - 1))]);
    return s;
}

std::string Digits(Random& r, int length) {
    return Chars(r, length, "0123456789");
}

// Weighted check digit over `digits`, weight 3 on the positions that `threeFirst` starts with.
char CheckDigit(const std::string& digits, bool threeFirst) {
    int sum = 0;
    for (size_t i = 0; i < digits.size(); ++i)
        sum += (digits[i] - '0') * (((i % 2 == 0) == threeFirst) ? 3 : 1);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// The zero-suppressed forms UPC-E allows: a last digit of 3 needs a third digit of 3 or more, 4 a nonzero
// fourth digit, 5 to 9 a nonzero fifth digit.
bool UpcEValid(const std::string& e) {
    const char last = e[6];
    if (last == '3') return e[3] >= '3';
    if (last == '4') return e[4] != '0';
    if (last >= '5') return e[5] != '0';
    return true;
}

std::string AddOn(Random& r, int length) {
    return length ? Digits(r, length) : std::string();
}

struct Symbology {
    const char* label;
    const char* zint;  // empty for symbols drawn here
    std::function<Payload(Random&)> payload;
};

constexpr const char* kText39 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. ";
constexpr const char* kText128 =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-.$/+%*#!?=:;_ ";

// Text of a length in [low, high] that neither starts nor ends with a space.
std::string Text(Random& r, int low, int high, const std::string& alphabet) {
    std::string s = Chars(r, Uniform(r, low, high), alphabet);
    for (char& c : s)
        if (c == ' ' && (&c == &s.front() || &c == &s.back())) c = '-';
    return s;
}

Payload Ean(Random& r, int dataDigits, int addOn) {
    std::string d = std::to_string(Uniform(r, 1, 9)) + Digits(r, dataDigits - 1);
    const std::string main = d + CheckDigit(d, dataDigits == 7);
    const std::string extra = AddOn(r, addOn);
    return {extra.empty() ? d : d + "+" + extra, main + extra};
}

std::vector<Symbology> Symbologies() {
    return {
        {"CODE128", "CODE128",
         [](Random& r) {
             const auto t = Text(r, 4, 39, kText128);
             return Payload{t, t};
         }},
        {"EAN13", "EANX", [](Random& r) { return Ean(r, 12, 0); }},
        {"EAN13+2", "EANX", [](Random& r) { return Ean(r, 12, 2); }},
        {"EAN13+5", "EANX", [](Random& r) { return Ean(r, 12, 5); }},
        {"EAN8", "EANX", [](Random& r) { return Ean(r, 7, 0); }},
        {"EAN8+2", "EANX", [](Random& r) { return Ean(r, 7, 2); }},
        {"EAN8+5", "EANX", [](Random& r) { return Ean(r, 7, 5); }},
        {"UPCA", "UPCA",
         [](Random& r) {
             const std::string d = Digits(r, 11);
             return Payload{d, d + CheckDigit(d, true)};
         }},
        {"UPCE", "UPCE",
         [](Random& r) {
             std::string d;
             do
                 d = std::to_string(Uniform(r, 0, 1)) + Digits(r, 6);
             while (!UpcEValid(d));
             return Payload{d, d + CheckDigit(UpcEToUpcA(d), true)};
         }},
        {"CODE93", "CODE93",
         [](Random& r) {
             const auto t = Text(r, 4, 39, kText39);
             return Payload{t, t};
         }},
        {"CODE39", "CODE39",
         [](Random& r) {
             const auto t = Text(r, 4, 39, kText39);
             return Payload{t, t};
         }},
        {"C25INTER", "C25INTER",
         [](Random& r) {
             const auto t = Digits(r, 2 * Uniform(r, 2, 19));
             return Payload{t, t};
         }},
        {"C25IND", "C25IND",
         [](Random& r) {
             const auto t = Digits(r, Uniform(r, 4, 39));
             return Payload{t, t};
         }},
        {"C25STANDARD", "C25STANDARD",
         [](Random& r) {
             const auto t = Digits(r, Uniform(r, 4, 39));
             return Payload{t, t};
         }},
        // Data Logic 2 of 5 is not a symbology the reader knows: any text read of it is wrong.
        {"C25LOGIC", "C25LOGIC",
         [](Random& r) {
             const auto t = Digits(r, Uniform(r, 4, 39));
             return Payload{t, ""};
         }},
        {"CODABAR", "CODABAR",
         [](Random& r) {
             const std::string t =
                 Chars(r, 1, "ABCD") + Chars(r, Uniform(r, 4, 37), "0123456789-$:/.+") + Chars(r, 1, "ABCD");
             return Payload{t, t};
         }},
        {"POSTNET", "POSTNET",
         [](Random& r) {
             const int lengths[] = {5, 9, 11};
             const auto t = Digits(r, lengths[Uniform(r, 0, 2)]);
             return Payload{t, t};
         }},
        {"MATRIX25_3TO1", "",
         [](Random& r) {
             const auto t = Digits(r, Uniform(r, 4, 39));
             return Payload{t, t};
         }},
    };
}

struct Condition {
    const char* name;
    std::function<GrayPicture(const GrayPicture&, Random&)> apply;
};

std::vector<Condition> Conditions() {
    return {
        {"clean", nullptr},
        {"rot180", [](const GrayPicture& p, Random&) { return Turned180(p); }},
        {"skew+3", [](const GrayPicture& p, Random&) { return Skewed(p, 3); }},
        {"skew-3", [](const GrayPicture& p, Random&) { return Skewed(p, -3); }},
        {"skew+7", [](const GrayPicture& p, Random&) { return Skewed(p, 7); }},
        {"skew-7", [](const GrayPicture& p, Random&) { return Skewed(p, -7); }},
        {kTurnedCondition, [](const GrayPicture& p, Random&) { return Turned90(p); }},
        {"blur1", [](const GrayPicture& p, Random&) { return Blurred(p, 1); }},
        {"blur2", [](const GrayPicture& p, Random&) { return Blurred(p, 2); }},
        {"noise10", [](const GrayPicture& p, Random& r) { return Noised(p, 0.10, 0, r); }},
        {"noise25sp", [](const GrayPicture& p, Random& r) { return Noised(p, 0.25, 0.01, r); }},
        {"blur1noise10", [](const GrayPicture& p, Random& r) { return Noised(Blurred(p, 1), 0.10, 0, r); }},
        {"scale0.75", [](const GrayPicture& p, Random&) { return Scaled(p, 0.75); }},
        {"rot20", [](const GrayPicture& p, Random&) { return Skewed(p, 20); }},
        {"page", [](const GrayPicture& p, Random&) { return InPage(p, TextPage(), 10); }},
    };
}

}  // namespace

GrayPicture Matrix25ThreeToOne(const std::string& digits, int module) {
    // Elements of a digit from the weights 1, 2, 4, 7 and parity: the two wide ones sum to the digit (0 as
    // 11).
    auto digitElements = [](int d) {
        const int weights[5] = {1, 2, 4, 7, 0};
        const int target = d == 0 ? 11 : d;
        std::string e = "11111";
        for (int i = 0; i < 5; ++i)
            for (int j = i + 1; j < 5; ++j)
                if (weights[i] + weights[j] == target && e == "11111")
                    e[static_cast<size_t>(i)] = e[static_cast<size_t>(j)] = '3';
        return e;
    };
    std::string elements =
        "31111"
        "1";
    for (char c : digits)
        elements += digitElements(c - '0') + "1";
    elements += "31111";
    int modules = 20;
    for (char e : elements)
        modules += e - '0';
    GrayPicture p;
    p.width = modules * module;
    p.height = 50 * module;
    p.gray.assign(static_cast<size_t>(p.width) * p.height, 255);
    int x = 10 * module;
    for (size_t i = 0; i < elements.size(); ++i) {
        const int w = (elements[i] - '0') * module;
        if (i % 2 == 0)
            for (int y = 0; y < p.height; ++y)
                for (int k = 0; k < w; ++k)
                    p.at(x + k, y) = 0;
        x += w;
    }
    return p;
}

bool WriteCorpus(const CorpusOptions& options, std::vector<CorpusEntry>* entries, std::string* error) {
    mkdir(options.out.c_str(), 0777);
    struct stat st {};
    if (stat(options.out.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *error = "cannot make the folder " + options.out;
        return false;
    }
    const int payloads = options.reduced ? 2 : 20;
    const auto symbologies = Symbologies();
    const auto conditions = Conditions();
    for (size_t s = 0; s < symbologies.size(); ++s) {
        const Symbology& sym = symbologies[s];
        Random random(options.seed * 7919u + static_cast<unsigned>(s));
        for (int n = 0; n < payloads; ++n) {
            const Payload payload = sym.payload(random);
            // Our own Matrix symbols start at 2 px: the reader's narrow space reference is six spaces over 4
            // in whole pixels, which for 1 px modules makes the 3 px wide spaces unreadable.
            const int module = Uniform(random, *sym.zint ? 1 : 2, 4);
            char base[64];
            std::snprintf(base, sizeof base, "%s_%02d", sym.label, n);
            const std::string clean = std::string(base) + "_clean.png";
            GrayPicture picture;
            if (*sym.zint) {
                char scale[16];
                std::snprintf(scale, sizeof scale, "%g", module / 2.0);
                const auto run = RunProgram({"zint", "-b", sym.zint, "-d", payload.data, "--scale", scale,
                                             "--notext", "--quietzones", "-o", clean},
                                            options.out);
                if (!run || run->exitCode != 0) {
                    *error = std::string("zint failed on ") + sym.label + " \"" + payload.data + "\"";
                    return false;
                }
                auto loaded = LoadPicture(options.out + "/" + clean, error);
                if (!loaded) return false;
                picture = ToGray(*loaded);
            } else {
                picture = Matrix25ThreeToOne(payload.data, module);
                if (!WriteGrayPng(picture, options.out + "/" + clean, error)) return false;
            }
            for (const Condition& c : conditions) {
                const std::string file = std::string(base) + "_" + c.name + ".png";
                if (c.apply && !WriteGrayPng(c.apply(picture, random), options.out + "/" + file, error))
                    return false;
                entries->push_back({file, sym.label, c.name, payload.truth});
            }
        }
    }
    std::ofstream truth(options.out + "/truth.tsv");
    truth << "file\tsymbology\tcondition\ttext\n";
    for (const CorpusEntry& e : *entries)
        truth << e.file << '\t' << e.symbology << '\t' << e.condition << '\t' << e.text << '\n';
    if (!truth.flush()) {
        *error = "cannot write truth.tsv";
        return false;
    }
    return true;
}

bool ReadTruth(const std::string& directory, std::vector<CorpusEntry>* entries, std::string* error) {
    std::ifstream in(directory + "/truth.tsv");
    if (!in) {
        *error = "no truth.tsv in " + directory;
        return false;
    }
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        CorpusEntry e;
        std::istringstream fields(line);
        if (!std::getline(fields, e.file, '\t') || !std::getline(fields, e.symbology, '\t') ||
            !std::getline(fields, e.condition, '\t')) {
            *error = "bad truth.tsv line: " + line;
            return false;
        }
        std::getline(fields, e.text);  // empty for a symbol the reader must not read
        entries->push_back(e);
    }
    return true;
}

}  // namespace barcodetool

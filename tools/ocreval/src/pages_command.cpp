// ocreval pages: whole pages as users read them. Pages of 20 to 40 lines of prose that no trainer reads (the
// translated messages of the installed gettext catalogs, /usr/share/locale/LANG/LC_MESSAGES/*.mo) are drawn
// in a face that no trainer draws, one and two columns, 12 and 10 pt at 300 dpi, and 12 pt at 150 dpi and
// slightly turned, blurred and noisy; each page is read through the OCR front (contextModelWithImage, in
// this process), through `ocr page` and by tesseract (psm 3, the language's model, one thread). The
// character error rate is counted over the page's characters with spaces and line breaks left out (the
// readers break lines and space words differently), the word error rate over its words. `--faces dev` draws
// the pages in faces that are not held out, for finding what to mend; `--confusions N` prints what the front
// read in place of the pages' characters, the most frequent first.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>

#include "dev_faces.h"
#include "eval_commands.h"
#include "held_out_faces.h"
#include "langres/code_pages.h"
#include "langres/data_directory.h"
#include "langres/language_resources.h"
#include "ocrcore/engine_slots.h"
#include "ocrcore/stage_times.h"
#include "ocrfront/ocr_image_recognition.h"
#include "ocrfront/ocr_languages.h"
#include "ocrfront/qz_ocr_controller.h"
#include "ocrtool/quiet_stdout.h"
#include "page_confusions.h"
#include "page_render.h"
#include "platform/utf8.h"

namespace ocreval {

namespace {

// The gutter between the two columns of a columns page, in em.
constexpr double kColumnGutterEm = 2;
// The gettext catalog of the package a word list is made from (dasher-data, installed for its training
// texts), which the pages' prose leaves out.
constexpr const char* kListSourceCatalog = "dasher.mo";

enum class Script { Latin, Cyrillic, Greek, Cjk, Arabic, Thai, Vietnamese };

struct PageLanguage {
    int id;
    const char* name;       // the front's language name
    const char* tesseract;  // tesseract's model
    const char* locale;     // the gettext catalogs' folder
    const char* face;       // a face no trainer draws
    Script script;
    FaceScript faces;  // the script's held-out faces across style families
};

// The front's languages with prose in the catalogs; the alphanumeric ids are no language of prose.
const PageLanguage kLanguages[] = {
    {1, "MLS_ChineseTraditional", "chi_tra", "zh_TW", "Noto Serif CJK TC", Script::Cjk,
     FaceScript::ChineseTraditional},
    {2, "MLS_ChineseSimplified", "chi_sim", "zh_CN", "Noto Serif CJK SC", Script::Cjk,
     FaceScript::ChineseSimplified},
    {3, "MLS_Japanese", "jpn", "ja", "Noto Serif CJK JP", Script::Cjk, FaceScript::Japanese},
    {4, "MLS_Korean", "kor", "ko", "Noto Serif CJK KR", Script::Cjk, FaceScript::Korean},
    {5, "MLS_English", "eng", "", "FreeSerif", Script::Latin, FaceScript::Latin},
    {6, "MLS_French", "fra", "fr", "FreeSerif", Script::Latin, FaceScript::Latin},
    {7, "MLS_German", "deu", "de", "FreeSerif", Script::Latin, FaceScript::Latin},
    {8, "MLS_Dutch", "nld", "nl", "FreeSerif", Script::Latin, FaceScript::Latin},
    {9, "MLS_Italian", "ita", "it", "FreeSerif", Script::Latin, FaceScript::Latin},
    {10, "MLS_Spanish", "spa", "es", "FreeSerif", Script::Latin, FaceScript::Latin},
    {11, "MLS_Swedish", "swe", "sv", "FreeSerif", Script::Latin, FaceScript::Latin},
    {12, "MLS_Portuguese", "por", "pt", "FreeSerif", Script::Latin, FaceScript::Latin},
    {13, "MLS_Norwegian", "nor", "nb", "FreeSerif", Script::Latin, FaceScript::Latin},
    {14, "MLS_Danish", "dan", "da", "FreeSerif", Script::Latin, FaceScript::Latin},
    {15, "MLS_Finnish", "fin", "fi", "FreeSerif", Script::Latin, FaceScript::Latin},
    {16, "MLS_Turkish", "tur", "tr", "FreeSerif", Script::Latin, FaceScript::Latin},
    {17, "MLS_Russian", "rus", "ru", "FreeSerif", Script::Cyrillic, FaceScript::Cyrillic},
    {18, "MLS_Polish", "pol", "pl", "FreeSerif", Script::Latin, FaceScript::Latin},
    {19, "MLS_Hungarian", "hun", "hu", "FreeSerif", Script::Latin, FaceScript::Latin},
    {20, "MLS_Slovenian", "slv", "sl", "FreeSerif", Script::Latin, FaceScript::Latin},
    {21, "MLS_Romanian", "ron", "ro", "FreeSerif", Script::Latin, FaceScript::Latin},
    {22, "MLS_Czech", "ces", "cs", "FreeSerif", Script::Latin, FaceScript::Latin},
    {23, "MLS_Slovak", "slk", "sk", "FreeSerif", Script::Latin, FaceScript::Latin},
    {24, "MLS_Croatian", "hrv", "hr", "FreeSerif", Script::Latin, FaceScript::Latin},
    {25, "MLS_Greek", "ell", "el", "FreeSerif", Script::Greek, FaceScript::Greek},
    {27, "MLS_Indonesian", "ind", "id", "FreeSerif", Script::Latin, FaceScript::Latin},
    {28, "MLS_Arabic", "ara", "ar", "Noto Sans Arabic", Script::Arabic, FaceScript::Arabic},
    {30, "MLS_Vietnamese", "vie", "vi", "Noto Serif", Script::Vietnamese, FaceScript::Vietnamese},
    {31, "MLS_Malay", "msa", "ms", "FreeSerif", Script::Latin, FaceScript::Latin},
    {32, "MLS_Thai", "tha", "th", "Noto Serif Thai", Script::Thai, FaceScript::Thai},
};

const PageLanguage* LanguageOf(int id) {
    for (const PageLanguage& l : kLanguages)
        if (l.id == id) return &l;
    return nullptr;
}

std::u32string Decode(const std::string& s, bool* ok) {
    std::u32string out;
    *ok = true;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) {
            *ok = false;
            return out;
        }
        char32_t u = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k)
            u = (u << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += u;
        i += n;
    }
    return out;
}

bool Punctuation(char32_t u) {
    return std::u32string_view(U".,;:!?'\"()-").find(u) != std::u32string_view::npos;
}

// Whether the language's readers are asked to read the character at all.
bool Belongs(const PageLanguage& l, char32_t u) {
    if (u == ' ') return true;
    if (u >= '0' && u <= '9') return true;
    switch (l.script) {
        case Script::Cjk:
            return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3041 && u <= 0x30FA) ||
                   (u >= 0xAC00 && u <= 0xD7A3) || u == 0x3001 || u == 0x3002 || u == 0xFF0C || u == 0xFF1A ||
                   u == 0xFF1F || u == 0xFF01 || u == 0x30FC || Punctuation(u);
        case Script::Arabic:
            return (u >= 0x0621 && u <= 0x064A) || u == 0x060C || u == 0x061F || u == '.' || u == ':';
        case Script::Thai:
            return (u >= 0x0E01 && u <= 0x0E5B) || Punctuation(u);
        case Script::Vietnamese:
            return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0x1B0) ||
                   (u >= 0x1EA0 && u <= 0x1EF9) || Punctuation(u);
        default:
            if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || Punctuation(u)) return true;
            if (u < 0x80 || u > 0xFFFF) return false;
            // A letter of the language's code page, and one the code page gives back.
            const std::uint16_t b = langres::UnicodeToEngineCode(static_cast<std::uint16_t>(u), l.id);
            return b >= 0x80 && b <= 0xFF && langres::EngineCodeToUnicode(b, l.id, 0) == u;
    }
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::uint32_t Le32(const std::string& b, std::size_t at) {
    if (at + 4 > b.size()) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

// The translations of one catalog (the first plural form each), every offset checked against the file.
void CatalogMessages(const std::string& path, std::vector<std::string>* out) {
    const std::string b = ReadFile(path);
    if (b.size() < 28 || Le32(b, 0) != 0x950412DEu) return;
    const std::uint32_t count = Le32(b, 8), table = Le32(b, 16);
    if (count > b.size() / 8 || table > b.size() || b.size() - table < 8ull * count) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t length = Le32(b, table + 8 * i), at = Le32(b, table + 8 * i + 4);
        if (at > b.size() || length > b.size() - at) continue;
        std::string text = b.substr(at, length);
        text = text.substr(0, text.find('\0'));
        if (!text.empty()) out->push_back(text);
    }
}

// Sentences of prose: the catalogs' messages of 20 to 160 characters that hold only what the language's
// readers read (no markup, no format directives, no line breaks), and for the alphabetic scripts at least
// three words. English prose is the licence texts of base-files, as the line measure reads it.
std::vector<std::u32string> Prose(const PageLanguage& l) {
    std::vector<std::string> messages;
    if (l.id == 5) {
        std::string all;
        for (const char* name : {"GPL-3", "LGPL-3", "Apache-2.0", "MPL-2.0", "Artistic"})
            all += ReadFile(std::string("/usr/share/common-licenses/") + name) + "\n\n";
        std::string paragraph;
        std::istringstream in(all);
        for (std::string line; std::getline(in, line);) {
            if (line.find_first_not_of(" \t") == std::string::npos) {
                if (!paragraph.empty()) messages.push_back(paragraph);
                paragraph.clear();
                continue;
            }
            paragraph += (paragraph.empty() ? "" : " ") + line;
        }
    } else {
        const std::string folder = std::string("/usr/share/locale/") + l.locale + "/LC_MESSAGES";
        std::vector<std::string> files;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                // Installed for a list's source, dasher-data's messages would change every page's prose.
                if (n.size() > 3 && n.substr(n.size() - 3) == ".mo" && n != kListSourceCatalog)
                    files.push_back(folder + "/" + n);
            }
            closedir(d);
        }
        std::sort(files.begin(), files.end());
        for (const std::string& f : files)
            CatalogMessages(f, &messages);
    }
    std::vector<std::u32string> sentences;
    std::vector<std::u32string> seen;
    for (const std::string& m : messages) {
        bool ok = false;
        std::u32string text = Decode(m, &ok);
        if (!ok) continue;
        // Blanks collapse: a paragraph's line breaks are spaces.
        std::u32string collapsed;
        for (char32_t u : text) {
            if (u == '\t' || u == '\r') u = ' ';
            if (u == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
            collapsed += u;
        }
        while (!collapsed.empty() && collapsed.back() == ' ')
            collapsed.pop_back();
        const bool cjk = l.script == Script::Cjk || l.script == Script::Thai;
        if (collapsed.size() < (cjk ? 8u : 20u) || collapsed.size() > (l.id == 5 ? 100000u : 160u)) continue;
        if (!std::all_of(collapsed.begin(), collapsed.end(), [&](char32_t u) { return Belongs(l, u); }))
            continue;
        if (!cjk && std::count(collapsed.begin(), collapsed.end(), U' ') < 2) continue;
        if (std::find(seen.begin(), seen.end(), collapsed) != seen.end()) continue;
        seen.push_back(collapsed);
        sentences.push_back(collapsed);
    }
    return sentences;
}

// Lines of about `width` characters from sentences drawn by the seed, broken at spaces (anywhere in the
// scripts written without them).
std::vector<std::u32string> PageLines(const PageLanguage& l, const std::vector<std::u32string>& prose,
                                      int lines, std::mt19937& random) {
    const bool unspaced = l.script == Script::Cjk || l.script == Script::Thai;
    const std::size_t width = l.script == Script::Cjk ? 24 : 56;
    std::vector<std::u32string> out;
    std::u32string line;
    std::uniform_int_distribution<std::size_t> pick(0, prose.size() - 1);
    while (static_cast<int>(out.size()) < lines) {
        const std::u32string& s = prose[pick(random)];
        std::vector<std::u32string> pieces;
        if (unspaced) {
            for (std::size_t i = 0; i < s.size(); i += width / 2)
                pieces.push_back(s.substr(i, width / 2));
        } else {
            std::u32string word;
            for (char32_t u : s + U" ") {
                if (u != ' ') {
                    word += u;
                } else if (!word.empty()) {
                    pieces.push_back(word);
                    word.clear();
                }
            }
        }
        for (const std::u32string& p : pieces) {
            if (!line.empty() && line.size() + p.size() + (unspaced ? 0 : 1) > width) {
                out.push_back(line);
                line.clear();
                if (static_cast<int>(out.size()) == lines) break;
            }
            if (!line.empty() && !unspaced) line += U' ';
            line += p;
        }
    }
    return out;
}

struct Variant {
    std::string name;
    double points = 12;
    int dpi = 300;
    ocrrender::Layout layout = ocrrender::Layout::Lines;
    bool degraded = false;  // turned by 0.6 degrees, blurred, with specks
};

// A box blur over 3 x 3 pixels and one speck in 400 (dark or light), by the seed.
void Degrade(ocrrender::RenderedPage* page, std::mt19937& random) {
    const int w = page->width, h = page->height;
    std::vector<std::uint8_t> blurred(page->gray.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
                    sum += page->gray[static_cast<std::size_t>(yy) * w + xx];
                    ++n;
                }
            blurred[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(sum / n);
        }
    std::uniform_int_distribution<int> speck(0, 399), noise(-24, 24);
    for (std::uint8_t& g : blurred) {
        int v = g + noise(random);
        if (speck(random) == 0) v = v > 128 ? 40 : 230;
        g = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
    }
    page->gray = std::move(blurred);
}

std::string TextOfRows(const std::vector<std::u32string>& lines) {
    std::string text;
    for (const std::u32string& line : lines)
        text += platform::utf8Of(line) + "\n";
    return text;
}

// The characters of a text without spaces and line breaks, and its words.
std::u32string Characters(const std::string& text) {
    bool ok = false;
    std::u32string all = Decode(text, &ok), out;
    for (char32_t u : all)
        if (u != ' ' && u != '\n' && u != '\t' && u != '\r' && u != '\f') out += u;
    return out;
}
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

struct Score {
    double edits = 0, characters = 0, wordEdits = 0, words = 0, ms = 0;
    int pages = 0;
    bool read = false;
    void Add(const std::string& readText, const std::string& truth, double milliseconds) {
        const std::u32string r = Characters(readText), t = Characters(truth);
        edits += static_cast<double>(EditDistance(r, t));
        characters += static_cast<double>(t.size());
        const std::vector<std::string> rw = Words(readText), tw = Words(truth);
        wordEdits += static_cast<double>(EditDistance(rw, tw));
        words += static_cast<double>(tw.size());
        ms += milliseconds;
        ++pages;
        read = true;
    }
    void Add(const Score& o) {
        edits += o.edits, characters += o.characters, wordEdits += o.wordEdits, words += o.words;
        ms += o.ms, pages += o.pages, read = read || o.read;
    }
    double Cer() const { return characters > 0 ? edits / characters : 1; }
    double Wer() const { return words > 0 ? wordEdits / words : 1; }
};

std::string Rate(const Score& s, bool words) {
    if (!s.read) return "-";
    std::ostringstream out;
    out << std::fixed << std::setprecision(4) << (words ? s.Wer() : s.Cer());
    return out.str();
}

// The front's page model as text: lines by newlines, words as the model holds them.
std::string FrontText(const ocrfront::ContextModelPtr& model) {
    std::string text;
    for (const auto& block : model->blockModels())
        for (const auto& line : block->lineModels()) {
            for (const auto& word : line->wordModels())
                text += word->word.value_or("");
            text += '\n';
        }
    return text;
}

// `ocr page`'s text: what it prints before its first row.
std::string OcrPageText(const std::string& out) {
    std::string text;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.size() > 2 && (line[0] == '2' || line[0] == '4' || line[0] == '6') && line[1] == '\t') break;
        if (line.rfind("status ", 0) == 0) break;
        text += line + "\n";
    }
    return text;
}

platform::ImagePtr FrontImage(const ocrrender::RenderedPage& page) {
    std::vector<std::uint8_t> rgba(page.gray.size() * 4, 255);
    for (std::size_t i = 0; i < page.gray.size(); ++i)
        rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = page.gray[i];
    return platform::Image::fromRGBAPixels(page.width, page.height, rgba.data());
}

// The front's time of a page by engine stage; "other" is the rest of the page's time (binarisation,
// masks, the front's models).
void PrintStageTimes(std::ostream& out, const ocr::OcrStageTotals& stages, double total) {
    static const char* const kNames[ocr::kOcrStageCount] = {"layout", "line_finding", "recognition",
                                                            "classification", "language_passes"};
    double staged = 0;
    out << "  timing_ms";
    for (int k = 0; k < ocr::kOcrStageCount; ++k) {
        out << " " << kNames[k] << "=" << std::fixed << std::setprecision(0) << stages[k];
        staged += stages[k];
    }
    out << " other=" << std::max(0.0, total - staged) << " total=" << total << "\n";
    out.unsetf(std::ios::fixed);
}

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::string KeptName(const std::string& folder, const PageLanguage& l, const Variant& v, const char* what) {
    return folder + "/" + std::to_string(l.id) + "-" + v.name + "." + what;
}

void Keep(const std::string& folder, const PageLanguage& l, const Variant& v, const char* what,
          const std::string& text) {
    std::ofstream(KeptName(folder, l, v, what), std::ios::binary) << text;
}

struct Readers {
    bool front = true, page = true, before = false, tesseract = true;
};

// The face a page is drawn in: the language's one face, or a held-out face of a style family.
struct PageFace {
    std::string family;
    std::string style = "default";
    bool bold = false, italic = false;
};

enum class FaceSet { Default, HeldOut, Dev };

// The faces of a language's pages: its one face, every held-out face of its script, or its dev faces.
std::vector<PageFace> FacesOf(const PageLanguage& l, FaceSet set) {
    if (set == FaceSet::Default) return {PageFace{l.face}};
    std::vector<PageFace> faces;
    for (const HeldOutFace& f : set == FaceSet::HeldOut ? HeldOutFaces(l.faces) : DevFaces(l.faces))
        faces.push_back(PageFace{f.family, f.style, f.bold, f.italic});
    return faces;
}

// A dev face that is a held-out face of its script would spend the held-out figure.
bool DevFacesHeldOut(FaceScript script) {
    for (const HeldOutFace& dev : DevFaces(script))
        for (const HeldOutFace& held : HeldOutFaces(script))
            if (std::string(dev.family) == held.family) {
                std::cerr << "ocreval pages: the dev face " << dev.family << " is a held-out face\n";
                return true;
            }
    return false;
}

// The languages of --lang: all, or one or more names joined by commas.
bool LanguagesOf(const std::string& list, std::vector<const PageLanguage*>* languages) {
    if (list == "all") {
        for (const PageLanguage& l : kLanguages)
            languages->push_back(&l);
        return true;
    }
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        std::map<std::string, std::string> one = {{"--lang", list.substr(start, comma - start)}};
        int id = 0;
        if (!LanguageOption(one, &id) || LanguageOf(id) == nullptr) return false;
        languages->push_back(LanguageOf(id));
        start = comma + 1;
    }
    return !languages->empty();
}

std::string Milliseconds(const Score& s) {
    if (!s.read) return "-";
    std::ostringstream o;
    o << std::fixed << std::setprecision(0) << s.ms;
    return o.str();
}

std::string Ratio(const Score& ours, const Score& theirs) {
    if (!ours.read || !theirs.read || theirs.ms <= 0) return "-";
    std::ostringstream o;
    o << std::fixed << std::setprecision(2) << ours.ms / theirs.ms;
    return o.str();
}

// What a set of pages read, by each reader.
struct Scores {
    Score front, page, before, tesseract;
    void Add(const Scores& o) {
        front.Add(o.front), page.Add(o.page), before.Add(o.before), tesseract.Add(o.tesseract);
    }
    // The first of the front and `ocr page` that read, as "ours".
    const Score& Ours() const { return front.read ? front : page; }
};

std::string SummaryOf(const Scores& s) {
    std::ostringstream o;
    o << "pages=" << std::max({s.front.pages, s.page.pages, s.before.pages, s.tesseract.pages})
      << " front_cer=" << Rate(s.front, false) << " front_wer=" << Rate(s.front, true)
      << " page_cer=" << Rate(s.page, false) << " before_cer=" << Rate(s.before, false)
      << " tesseract_cer=" << Rate(s.tesseract, false) << " tesseract_wer=" << Rate(s.tesseract, true)
      << " time_ratio=" << Ratio(s.Ours(), s.tesseract)
      << " before_time_ratio=" << Ratio(s.before, s.tesseract);
    return o.str();
}

// What one `ocreval pages` run reads and how: its options, checked, and the folders it works in.
struct PagesRun {
    std::vector<const PageLanguage*> languages;
    int lines = 30, seed = 1;
    std::string variantSet, keep, data, bin, work, beforeOcr, beforeData;
    FaceSet faces = FaceSet::Default;
    bool timing = false;
    double ceiling = -1;
    Readers readers;
    // The confusions of our reading over every page, printed at the end when asked for (0: not).
    std::size_t confusionLines = 0;
    PageConfusions* confusions = nullptr;
};

// The options of the command into `run`; an exit status when they are wrong.
std::optional<int> ReadPagesOptions(const std::vector<std::string>& args, PagesRun* run) {
    std::map<std::string, std::string> options;
    if (auto status = ReadOptions("pages", args,
                                  {"--lang", "--lines", "--seed", "--variants", "--readers", "--ceiling",
                                   "--data", "--keep", "--faces", "--before", "--confusions"},
                                  &options, {"--timing"}))
        return *status;
    if (!LanguagesOf(options.count("--lang") ? options["--lang"] : "", &run->languages))
        return UsageError(
            "pages takes --lang ID[,ID...]|all [--lines N] [--seed S] [--variants clean|all] "
            "[--faces default|held-out|dev] [--readers front,page,before,tesseract] [--before DIR] "
            "[--ceiling CER] [--data DIR] [--keep DIR] [--timing] [--confusions N]");
    int& lines = run->lines;
    if (options.count("--lines") && (!IntegerOption(options, "--lines", &lines) || lines < 1 || lines > 60)) {
        std::cerr << "ocreval pages: --lines takes 1 to 60\n";
        return 2;
    }
    if (options.count("--seed") && !IntegerOption(options, "--seed", &run->seed)) {
        std::cerr << "ocreval pages: --seed takes a number\n";
        return 2;
    }
    run->variantSet = options.count("--variants") ? options["--variants"] : "all";
    if (run->variantSet != "all" && run->variantSet != "clean") {
        std::cerr << "ocreval pages: --variants takes clean or all\n";
        return 2;
    }
    const std::string faceSet = options.count("--faces") ? options["--faces"] : "default";
    if (faceSet != "default" && faceSet != "held-out" && faceSet != "dev") {
        std::cerr << "ocreval pages: --faces takes default, held-out or dev\n";
        return 2;
    }
    run->faces = faceSet == "held-out" ? FaceSet::HeldOut
                 : faceSet == "dev"    ? FaceSet::Dev
                                       : FaceSet::Default;
    if (run->faces == FaceSet::Dev)
        for (const PageLanguage* l : run->languages)
            if (DevFacesHeldOut(l->faces)) return 1;
    int confusionLines = 0;
    if (options.count("--confusions") &&
        (!IntegerOption(options, "--confusions", &confusionLines) || confusionLines < 1)) {
        std::cerr << "ocreval pages: --confusions takes a number of lines\n";
        return 2;
    }
    run->confusionLines = static_cast<std::size_t>(confusionLines);
    // Another build's `ocr` (DIR/bin/ocr with its tables in DIR/data), read beside this one's.
    const std::string beforeDir = options.count("--before") ? options["--before"] : "";
    Readers& readers = run->readers;
    readers.before = !beforeDir.empty();
    if (options.count("--readers")) {
        const std::string r = "," + options["--readers"] + ",";
        readers.front = r.find(",front,") != std::string::npos;
        readers.page = r.find(",page,") != std::string::npos;
        readers.before = r.find(",before,") != std::string::npos;
        readers.tesseract = r.find(",tesseract,") != std::string::npos;
    }
    if (readers.before && beforeDir.empty()) {
        std::cerr << "ocreval pages: the before reader needs --before DIR\n";
        return 2;
    }
    run->beforeOcr = beforeDir + "/bin/ocr", run->beforeData = beforeDir + "/data/";
    if (readers.before && access(run->beforeOcr.c_str(), X_OK) != 0) {
        std::cerr << "ocreval pages: no program " << run->beforeOcr << "\n";
        return 1;
    }
    if (options.count("--ceiling")) run->ceiling = std::atof(options["--ceiling"].c_str());
    // Each page's image, its text and every reading, for a look at what was misread.
    run->keep = options.count("--keep") ? options["--keep"] : "";
    // The front's time of each engine stage, a line a page after the page's row.
    run->timing = options.count("--timing") != 0;
    if (run->timing && !readers.front) {
        std::cerr << "ocreval pages: --timing times the front's reading: keep the front among the readers\n";
        return 2;
    }
    if (!run->keep.empty() && mkdir(run->keep.c_str(), 0755) != 0 && errno != EEXIST) {
        std::cerr << "ocreval pages: cannot make " << run->keep << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    run->data = options.count("--data") ? options["--data"] : std::string(OCREVAL_DATA_DIR) + "/";
    return std::nullopt;
}

// Seats the engine on its tables and makes the scratch folder; an exit status when either fails.
std::optional<int> SetUpEngine(const char* self, PagesRun* run) {
    ocrfront::QZOCRController::sharedInstance();  // seats the engine
    const std::string standIns = ocr::OcrStandInSlotLine();
    if (standIns != "none") {
        std::cerr << "ocreval pages: the engine has slots on stand-ins: " << standIns << "\n";
        return 1;
    }
    langres::OcrSetDataDirectory(run->data.c_str());
    const std::string selfPath = self;
    run->bin = selfPath.find('/') == std::string::npos ? "." : selfPath.substr(0, selfPath.rfind('/'));
    char folder[] = "/tmp/ocreval-pages-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::cerr << "ocreval pages: no scratch folder\n";
        return 1;
    }
    run->work = folder;
    setenv("OMP_THREAD_LIMIT", "1", 1);
    return std::nullopt;
}

// The variants a language's pages are drawn in: 12 pt, and with `all` the smaller, columned, coarser and
// degraded ones (vertical too for Japanese); Arabic's run right to left.
std::vector<Variant> VariantsOf(const PageLanguage& l, const std::string& variantSet) {
    std::vector<Variant> variants = {{"12pt"}};
    if (variantSet == "all") {
        variants.push_back({"10pt", 10});
        variants.push_back({"columns-12pt", 12, 300, ocrrender::Layout::Columns});
        variants.push_back({"150dpi-12pt", 12, 150});
        variants.push_back({"degraded-12pt", 12, 300, ocrrender::Layout::Lines, true});
        if (l.id == 3) variants.push_back({"vertical-12pt", 12, 300, ocrrender::Layout::Vertical});
    }
    if (l.id == 28)
        for (Variant& v : variants) {
            if (v.layout == ocrrender::Layout::Lines) v.layout = ocrrender::Layout::Rtl;
            if (v.layout == ocrrender::Layout::Columns) v.layout = ocrrender::Layout::RtlColumns;
        }
    return variants;
}

std::string FaceName(const PageFace& face) {
    return face.family + (face.bold ? " bold" : "") + (face.italic ? " italic" : "");
}

// One page to read: its text, its image (written to the scratch folder, and kept when asked), and the
// variant's name as kept.
struct DrawnPage {
    std::string truth, png;
    ocrrender::RenderedPage rendered;
    Variant kept;
};

enum class Drawing { Drawn, LeftOut, Failed };

// How many times a page's lines of prose a face that lacks a character of them is offered, at most.
constexpr int kMostLinesOfferedPerPageLine = 64;

// The code points of rows a face draws with no glyph of its own, in the order met; nullopt, with a line
// saying why, when the face is not installed.
std::optional<std::vector<char32_t>> MissingOf(const PageLanguage& l, const PageFace& face,
                                               const Variant& variant,
                                               const std::vector<std::u32string>& rows) {
    std::vector<std::uint32_t> asked;
    for (const std::u32string& r : rows)
        for (char32_t u : r)
            if (u != ' ' &&
                std::find(asked.begin(), asked.end(), static_cast<std::uint32_t>(u)) == asked.end())
                asked.push_back(static_cast<std::uint32_t>(u));
    std::vector<bool> covered;
    std::string why;
    if (!ocrrender::FaceCovers(face.family, face.bold, face.italic, asked, &covered, &why)) {
        std::cout << l.id << " \"" << FaceName(face) << "\" " << face.style << " " << variant.name
                  << " left out: " << why << "\n";
        return std::nullopt;
    }
    std::vector<char32_t> missing;
    for (std::size_t i = 0; i < asked.size() && i < covered.size(); ++i)
        if (!covered[i]) missing.push_back(static_cast<char32_t>(asked[i]));
    return missing;
}

std::string CodePoints(const std::vector<char32_t>& points) {
    std::ostringstream out;
    for (std::size_t i = 0; i < points.size(); ++i)
        out << (i ? " " : "") << "U+" << std::hex << std::uppercase << static_cast<std::uint32_t>(points[i]);
    return out.str();
}

// The rows of a page in a held-out face, which never draws a character with another face's glyph. Rows the
// face draws whole are kept as drawn; otherwise the page is drawn afresh from the seed's prose (`start`, the
// seed's generator before the rows were drawn) with the lines that hold a character the face lacks passed
// over, and a line says how many. False, with a line saying why, when the face is not installed or too few
// lines of the prose offered are its own.
bool RowsTheFaceDraws(const PagesRun& run, const PageLanguage& l, const std::vector<std::u32string>& prose,
                      const PageFace& face, const Variant& variant, const std::mt19937& start,
                      std::vector<std::u32string>* rows, std::mt19937* random) {
    const std::optional<std::vector<char32_t>> missing = MissingOf(l, face, variant, *rows);
    if (!missing) return false;
    if (missing->empty()) return true;
    const auto drawable = [](const std::u32string& row, const std::vector<char32_t>& lacking) {
        return std::none_of(row.begin(), row.end(), [&](char32_t u) {
            return std::find(lacking.begin(), lacking.end(), u) != lacking.end();
        });
    };
    std::size_t offered = 0;
    for (int times = 4; times <= kMostLinesOfferedPerPageLine; times *= 4) {
        std::mt19937 generator = start;
        const std::vector<std::u32string> candidates = PageLines(l, prose, run.lines * times, generator);
        const std::optional<std::vector<char32_t>> lacking = MissingOf(l, face, variant, candidates);
        if (!lacking) return false;
        std::vector<std::u32string> kept;
        std::vector<char32_t> lackedInPassedOver;  // the reason of the lines passed over, as met
        std::size_t passedOver = 0;
        for (const std::u32string& row : candidates) {
            if (static_cast<int>(kept.size()) == run.lines) break;
            if (drawable(row, *lacking)) {
                kept.push_back(row);
                continue;
            }
            ++passedOver;
            for (char32_t u : row)
                if (std::find(lacking->begin(), lacking->end(), u) != lacking->end() &&
                    std::find(lackedInPassedOver.begin(), lackedInPassedOver.end(), u) ==
                        lackedInPassedOver.end())
                    lackedInPassedOver.push_back(u);
        }
        offered = candidates.size();
        if (static_cast<int>(kept.size()) < run.lines) continue;
        std::cout << l.id << " \"" << FaceName(face) << "\" " << face.style << " " << variant.name
                  << " passed over " << passedOver << " lines: no glyph of " << CodePoints(lackedInPassedOver)
                  << "\n";
        *rows = std::move(kept);
        *random = generator;
        return true;
    }
    std::cout << l.id << " \"" << FaceName(face) << "\" " << face.style << " " << variant.name
              << " left out: fewer than " << run.lines << " of " << offered
              << " lines without a character it lacks (" << CodePoints(*missing) << ")\n";
    return false;
}

// Draws the page of variant number `v` of a language in a face, from prose picked by the seed.
Drawing DrawPage(const PagesRun& run, const PageLanguage& l, const std::vector<std::u32string>& prose,
                 const PageFace& face, const Variant& variant, std::size_t v, DrawnPage* page) {
    std::mt19937 random(static_cast<std::uint32_t>(run.seed * 1000 + l.id * 10 + static_cast<int>(v)));
    const std::mt19937 start = random;
    std::vector<std::u32string> rows = PageLines(l, prose, run.lines, random);
    if (run.faces != FaceSet::Default &&
        !RowsTheFaceDraws(run, l, prose, face, variant, start, &rows, &random))
        return Drawing::LeftOut;
    ocrrender::RenderOptions render;
    const bool columns =
        variant.layout == ocrrender::Layout::Columns || variant.layout == ocrrender::Layout::RtlColumns;
    if (columns) {
        // A heading over two columns: the first row, then the rows split in two blocks.
        const std::size_t half = (rows.size() + 1) / 2;
        render.text = platform::utf8Of(rows[0]) + "\n\n";
        for (std::size_t r = 1; r < rows.size(); ++r)
            render.text += platform::utf8Of(rows[r]) + (r == half ? "\n\n" : "\n");
        page->truth = TextOfRows(rows);
    } else {
        render.text = page->truth = TextOfRows(rows);
    }
    render.family = face.family;
    render.bold = face.bold;
    render.italic = face.italic;
    render.sizePoints = variant.points;
    render.dpi = variant.dpi;
    render.layout = variant.layout;
    // Ragged columns with a gutter of a book's or a journal's, 2 em.
    if (columns) render.gutterEm = kColumnGutterEm;
    if (variant.degraded) render.angleDegrees = 0.6;
    std::string error;
    if (!ocrrender::RenderPage(render, &page->rendered, &error)) {
        std::cerr << "ocreval pages: " << error << "\n";
        return Drawing::Failed;
    }
    if (variant.degraded) Degrade(&page->rendered, random);
    page->png = run.work + "/page.png";
    if (!ocrrender::WritePagePng(page->png, page->rendered, &error)) {
        std::cerr << "ocreval pages: " << error << "\n";
        return Drawing::Failed;
    }
    page->kept = variant;
    page->kept.name =
        run.faces != FaceSet::Default ? variant.name + "-" + face.style + "-" + face.family : variant.name;
    for (char& c : page->kept.name)
        if (c == ' ') c = '_';
    if (!run.keep.empty()) {
        Keep(run.keep, l, page->kept, "truth.txt", page->truth);
        if (!ocrrender::WritePagePng(KeptName(run.keep, l, page->kept, "png"), page->rendered, &error)) {
            std::cerr << "ocreval pages: " << error << "\n";
            return Drawing::Failed;
        }
    }
    return Drawing::Drawn;
}

// The front's reading of a page, with the time of each engine stage.
void ReadWithFront(const PagesRun& run, const PageLanguage& l, const DrawnPage& drawn,
                   ocrfront::OcrModeMask pageMask, Scores* page, ocr::OcrStageTotals* stages,
                   double* stagesTotal) {
    const platform::ImagePtr image = FrontImage(drawn.rendered);
    ocr::OcrTakeStageTotals();
    const auto start = std::chrono::steady_clock::now();
    ocrfront::ContextModelPtr model;
    {
        // Layout analysis prints its timing banner to standard output: not into the table.
        ocrtool::QuietStandardOutput quiet;
        model = ocrfront::contextModelWithImage(image.get(), pageMask);
    }
    const double ms = Since(start);
    *stages = ocr::OcrTakeStageTotals();
    *stagesTotal = ms;
    if (model) {
        page->front.Add(FrontText(model), drawn.truth, ms);
        if (run.confusions) run.confusions->Add(Characters(drawn.truth), Characters(FrontText(model)));
        if (!run.keep.empty()) Keep(run.keep, l, drawn.kept, "front.txt", FrontText(model));
    }
}

// A page read by every reader asked for, and its row of the table (and of stage times) printed.
void ReadPage(const PagesRun& run, const PageLanguage& l, const PageFace& face, const Variant& variant,
              const DrawnPage& drawn, ocrfront::OcrModeMask mask, Scores* page) {
    const ocrfront::OcrModeMask pageMask = variant.layout == ocrrender::Layout::Vertical
                                               ? ocrfront::modeMaskFromString("MLS_Japanese(Portrait)")
                                               : mask;
    std::ostringstream hex;
    hex << std::hex << pageMask;
    ocr::OcrStageTotals stages{};
    double stagesTotal = 0;
    if (run.readers.front) ReadWithFront(run, l, drawn, pageMask, page, &stages, &stagesTotal);
    // `ocr page` of this build and of the build before, each a program of its own as tesseract is.
    auto readWithOcr = [&](const std::string& program, const std::string& tables, Score* score,
                           const char* what) {
        const auto start = std::chrono::steady_clock::now();
        const Run read = RunProgram({program, "--data", tables, "page", drawn.png, "--mode", hex.str()},
                                    run.work + "/page.txt", run.work + "/page.err");
        const double ms = Since(start);
        if (read.started && read.exitCode == 0) {
            score->Add(OcrPageText(read.out), drawn.truth, ms);
            if (!run.keep.empty()) Keep(run.keep, l, drawn.kept, what, OcrPageText(read.out));
        }
    };
    if (run.readers.page) readWithOcr(run.bin + "/ocr", run.data, &page->page, "page.txt");
    if (run.readers.before) readWithOcr(run.beforeOcr, run.beforeData, &page->before, "before.txt");
    if (run.readers.tesseract) {
        const auto start = std::chrono::steady_clock::now();
        const Run read = RunProgram({"tesseract", drawn.png, "stdout", "--psm", "3", "-l", l.tesseract},
                                    run.work + "/tesseract.txt", run.work + "/tesseract.err");
        const double ms = Since(start);
        if (read.started && read.exitCode == 0) {
            page->tesseract.Add(read.out, drawn.truth, ms);
            if (!run.keep.empty()) Keep(run.keep, l, drawn.kept, "tesseract.txt", read.out);
        }
    }
    std::cout << l.id << " \"" << FaceName(face) << "\" " << face.style << " " << variant.name << " "
              << Rate(page->front, false) << " " << Rate(page->front, true) << " " << Rate(page->page, false)
              << " " << Rate(page->before, false) << " " << Rate(page->tesseract, false) << " "
              << Rate(page->tesseract, true) << " " << Milliseconds(page->front) << " "
              << Milliseconds(page->page) << " " << Milliseconds(page->before) << " "
              << Milliseconds(page->tesseract) << "\n";
    if (run.timing) PrintStageTimes(std::cout, stages, stagesTotal);
}

// Every page of one language, its summary line printed; false when drawing a page failed. `overCeiling`
// is set when the language does not load, has too little prose or reads above the ceiling.
bool ReadLanguage(const PagesRun& run, const PageLanguage& l,
                  std::vector<std::pair<std::string, Scores>>* styles, bool* overCeiling) {
    const ocrfront::OcrModeMask mask = ocrfront::modeMaskFromString(std::string(l.name));
    if (langres::OcrLoadLanguage(mask) != 1) {
        std::cout << l.id << " " << l.name << " does not load\n";
        if (run.ceiling >= 0) *overCeiling = true;
        return true;
    }
    langres::OcrUnloadLanguage();
    const std::vector<std::u32string> prose = Prose(l);
    if (prose.size() < 20) {
        std::cout << l.id << " " << l.name << " has too little prose (" << prose.size() << " sentences)\n";
        if (run.ceiling >= 0) *overCeiling = true;
        return true;
    }
    const std::vector<Variant> variants = VariantsOf(l, run.variantSet);
    Scores language;
    for (const PageFace& face : FacesOf(l, run.faces)) {
        Scores ofFace;
        for (std::size_t v = 0; v < variants.size(); ++v) {
            DrawnPage drawn;
            const Drawing drawing = DrawPage(run, l, prose, face, variants[v], v, &drawn);
            if (drawing == Drawing::Failed) return false;
            if (drawing == Drawing::LeftOut) continue;
            Scores page;
            ReadPage(run, l, face, variants[v], drawn, mask, &page);
            ofFace.Add(page);
        }
        language.Add(ofFace);
        auto it = std::find_if(styles->begin(), styles->end(),
                               [&](const auto& s) { return s.first == face.style; });
        if (it == styles->end()) it = styles->insert(styles->end(), {face.style, Scores{}});
        it->second.Add(ofFace);
    }
    std::cout << "lang=" << l.id << " " << SummaryOf(language) << "\n";
    if (run.ceiling >= 0 && run.readers.front && (!language.front.read || language.front.Cer() > run.ceiling))
        *overCeiling = true;
    return true;
}

}  // namespace

int PagesCommand(const std::vector<std::string>& args, const char* self) {
    PagesRun run;
    if (auto status = ReadPagesOptions(args, &run)) return *status;
    if (auto status = SetUpEngine(self, &run)) return *status;
    PageConfusions confusions;
    if (run.confusionLines > 0) run.confusions = &confusions;

    std::cout << "pages of " << run.lines
              << " lines of held-out prose (gettext catalogs; English: base-files' licences) in "
              << (run.faces == FaceSet::Dev ? "dev faces (trained or untrained, never held out)"
                                            : "faces no trainer draws")
              << "; CER without spaces, WER by words\n";
    std::cout
        << "lang face style variant front_cer front_wer page_cer before_cer tesseract_cer tesseract_wer "
           "front_ms page_ms before_ms tesseract_ms\n";
    bool overCeiling = false;
    std::vector<std::pair<std::string, Scores>> styles;  // by style family, over every language
    for (const PageLanguage* l : run.languages)
        if (!ReadLanguage(run, *l, &styles, &overCeiling)) return 1;
    if (run.faces != FaceSet::Default)
        for (const auto& [style, scores] : styles)
            std::cout << "style=" << style << " " << SummaryOf(scores) << "\n";
    if (run.confusions) confusions.Print(std::cout, run.confusionLines);
    for (const char* name : {"page.png", "page.txt", "page.err", "tesseract.txt", "tesseract.err"})
        std::remove((run.work + "/" + name).c_str());
    rmdir(run.work.c_str());
    if (overCeiling) {
        std::cout << "over the ceiling of " << run.ceiling << "\n";
        return 1;
    }
    return 0;
}

}  // namespace ocreval

// ocr mode, post and line.
#include "charrec_commands.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "langres/code_pages.h"
#include "langres/langres_services.h"
#include "langres/language_resources.h"
#include "line_tree.h"
#include "ocrcharrec/kernel_line_entry.h"
#include "ocrcharrec/line_driver.h"
#include "ocrcharrec/line_recognizers.h"
#include "ocrcharrec/post_process.h"
#include "ocrcjkline/cocr_line.h"
#include "ocrcjkline/ja_line.h"
#include "ocrcjkline/ko_line.h"
#include "ocrcore/recog_options.h"
#include "pictures.h"
#include "platform/utf8.h"
#include "usage_error.h"

namespace ocrtool {

namespace {

using nlohmann::json;

[[noreturn]] void CharrecFail(const std::string& message) {
    throw std::runtime_error(message);
}

// A number in hex, with 0x or without; nothing for other text.
std::optional<std::uint32_t> HexValue(const std::string& text) {
    std::string digits = text;
    if (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0) digits = digits.substr(2);
    if (digits.empty() || digits.size() > 8 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    return static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
}

std::string NotHex(const std::string& text, const std::string& what) {
    return what + " takes a hex number, not \"" + text + "\"";
}

// A hex number of the input line.
std::uint32_t CharrecHex(const std::string& text, const std::string& what) {
    if (auto v = HexValue(text)) return *v;
    CharrecFail(NotHex(text, what));
}

// A hex number of the command's arguments.
std::uint32_t HexArgument(const std::string& text, const std::string& what) {
    if (auto v = HexValue(text)) return *v;
    throw UsageError{NotHex(text, what)};
}

std::string CharrecHexText(unsigned v) {
    std::ostringstream s;
    s << "0x" << std::uppercase << std::hex << v;
    return s.str();
}

// The one BMP character of a UTF-8 string.
std::uint16_t OneCharacter(const std::string& s) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    std::uint32_t u = 0;
    std::size_t n = 0;
    if (s.size() >= 1 && b[0] < 0x80) {
        u = b[0], n = 1;
    } else if (s.size() >= 2 && (b[0] & 0xE0) == 0xC0) {
        u = ((b[0] & 0x1F) << 6) | (b[1] & 0x3F), n = 2;
    } else if (s.size() >= 3 && (b[0] & 0xF0) == 0xE0) {
        u = ((b[0] & 0x0F) << 12) | ((b[1] & 0x3F) << 6) | (b[2] & 0x3F), n = 3;
    }
    if (n == 0 || n != s.size()) CharrecFail("a candidate must be one character: \"" + s + "\"");
    return static_cast<std::uint16_t>(u);
}

// Positional arguments, --flag VALUE options and switches.
struct CharrecArguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;
    std::set<std::string> switches;
};

CharrecArguments CharrecParse(const std::vector<std::string>& args, const std::set<std::string>& withValue,
                              const std::set<std::string>& switches) {
    CharrecArguments a;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) == 0) {
            if (withValue.count(args[i])) {
                if (i + 1 >= args.size()) throw UsageError{args[i] + " needs a value"};
                a.values[args[i]] = args[i + 1];
                ++i;
            } else if (switches.count(args[i])) {
                a.switches.insert(args[i]);
            } else {
                throw UsageError{"unknown option " + args[i]};
            }
        } else {
            a.positional.push_back(args[i]);
        }
    }
    return a;
}

int ModeCommand(const std::vector<std::string>& args, std::ostream& out) {
    if (args.empty()) throw UsageError{takes("mode HEX...")};
    std::vector<ocr::RecogOptions> decoded;
    for (const std::string& a : args) {
        ocr::RecogOptions o{};
        ocr::OcrDecodeRecogOptions(HexArgument(a, "mode"), &o);
        decoded.push_back(o);
    }
    for (const ocr::RecogOptions& o : decoded) {
        out << "language=" << o.language << " script=" << CharrecHexText(o.outputScript)
            << " charset=" << CharrecHexText(o.charsetFlags) << " direction=" << int(o.readingDirection)
            << " vertical=" << int(o.verticalText) << '\n';
    }
    return 0;
}

// The word list that answers the dictionary look-ups of `post --words`.
std::set<std::u16string>& WordList() {
    static std::set<std::u16string> words;
    return words;
}

std::u16string LowerWord(int language, const std::uint16_t* word) {
    std::u16string w;
    for (int i = 0; word[i] != 0; ++i) {
        const std::uint16_t c = word[i];
        w.push_back(
            c < 256 ? static_cast<char16_t>(langres::CodePageToLower(language, static_cast<std::uint8_t>(c)))
                    : static_cast<char16_t>(c));
    }
    return w;
}

// The words of --words, or none.
class ListDictionary : public ocr::LatinWordDictionary {
  public:
    bool listed = false;
    int FindPrototypeWord(int language, const std::uint16_t* word, std::uint16_t*) const override {
        if (!listed) return -1;
        return WordList().count(LowerWord(language, word)) ? 1 : 0;
    }
};

void LoadWords(const std::string& path, int language) {
    std::ifstream file(path);
    if (!file) CharrecFail("cannot read " + path);
    WordList().clear();
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::u16string w;
        std::size_t i = 0;
        while (i < line.size()) {
            std::size_t n = 1;
            const auto b = static_cast<unsigned char>(line[i]);
            if ((b & 0xE0) == 0xC0) n = 2;
            if ((b & 0xF0) == 0xE0) n = 3;
            w.push_back(static_cast<char16_t>(OneCharacter(line.substr(i, n))));
            i += n;
        }
        w.push_back(0);
        WordList().insert(LowerWord(language, reinterpret_cast<const std::uint16_t*>(w.data())));
    }
}

// The engine code of a character: the language's 8-bit page, or for the CJK languages the double-byte
// code whose table entry it is (0 when there is none).
std::uint16_t EngineCodeOf(std::uint16_t u, int language, int script) {
    if (language < 1 || language > 4 || u < 128) return langres::UnicodeToEngineCode(u, language);
    static std::map<std::pair<int, int>, std::map<std::uint16_t, std::uint16_t>> tables;
    auto& table = tables[{language, script}];
    if (table.empty()) {
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const auto code = static_cast<std::uint16_t>(lead | (trail << 8));
                const std::uint16_t unicode = langres::EngineCodeToUnicode(code, language, script);
                if (unicode != 0x25A1 && unicode != 0) table.emplace(unicode, code);
            }
        }
    }
    const auto it = table.find(u);
    return it != table.end() ? it->second : 0;
}

std::int16_t Edge(const json& v) {
    if (!v.is_number_integer() || v.get<long>() < -32768 || v.get<long>() > 32767)
        CharrecFail("box edges are 16-bit integers");
    return static_cast<std::int16_t>(v.get<long>());
}

int PostCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out) {
    const CharrecArguments a = CharrecParse(args, {"--words", "--image"}, {});
    if (!a.positional.empty()) throw UsageError{takes("post [--words FILE] [--image IMG] < LINE.json")};
    json doc;
    try {
        doc = json::parse(in);
    } catch (const json::exception& e) {
        CharrecFail(std::string("malformed JSON: ") + e.what());
    }
    if (!doc.is_object()) CharrecFail("the line must be a JSON object");
    for (const auto& [key, value] : doc.items())
        if (key != "mode" && key != "orientation" && key != "state" && key != "chars")
            CharrecFail("unknown field " + key);
    ocr::OcrModeMask mode = 0;
    if (doc.contains("mode")) {
        const json& m = doc["mode"];
        if (m.is_string()) {
            mode = CharrecHex(m.get<std::string>(), "mode");
        } else if (m.is_number_unsigned()) {
            mode = m.get<std::uint32_t>();
        } else {
            CharrecFail("mode is a hex string");
        }
    }
    const int orientation = doc.value("orientation", 0);
    const int state = doc.value("state", 0);
    ocr::RecogOptions o{};
    ocr::OcrDecodeRecogOptions(mode, &o);

    Picture page;
    if (auto image = a.values.find("--image"); image != a.values.end()) {
        Picture picture;
        std::string error;
        if (!LoadPicture(image->second, &picture, &error) || !ConvertPicture(picture, 1, &page, &error))
            CharrecFail(error);
    }
    static ListDictionary dictionary;
    ocr::OcrUseLatinWordDictionary(&dictionary);
    if (auto words = a.values.find("--words"); words != a.values.end()) {
        LoadWords(words->second, o.language);
        dictionary.listed = true;
    }

    LineTree tree(orientation == 1 ? ocr::kGroupVertical : ocr::kGroupHorizontal);
    tree.line->orient = static_cast<std::uint16_t>(orientation);
    tree.line->flags = static_cast<std::uint16_t>(state);
    const json chars = doc.value("chars", json::array());
    if (!chars.is_array()) CharrecFail("chars is an array");
    // The whole line is checked before anything is loaded or printed.
    for (const json& c : chars) {
        if (!c.is_object()) CharrecFail("a character is an object");
        for (const auto& [key, value] : c.items())
            if (key != "box" && key != "cands") CharrecFail("unknown field " + key);
        const json box = c.value("box", json());
        if (!box.is_array() || box.size() != 4) CharrecFail("a box is [left, top, right, bottom]");
        for (const json& edge : box)
            Edge(edge);
        const json cands = c.value("cands", json::array());
        if (!cands.is_array() || cands.size() > ocr::kMaxCandidates)
            CharrecFail("cands holds up to 10 [C, D] pairs");
        for (const json& pair : cands) {
            if (!pair.is_array() || pair.size() != 2 || !pair[1].is_number_integer() ||
                pair[1].get<long>() < 0 || pair[1].get<long>() > 0xFFFF)
                CharrecFail("a candidate is [C, D] with D from 0 to 65535");
            if (pair[0].is_string()) {
                OneCharacter(pair[0].get<std::string>());
            } else if (!pair[0].is_number_unsigned() || pair[0].get<unsigned>() > 0xFFFF) {
                CharrecFail("a candidate code is a character or a number");
            }
        }
    }
    if (langres::OcrLoadLanguage(mode) == 0) {
        out << "status -2\n";
        return 1;
    }
    struct Unload {
        ~Unload() { langres::OcrUnloadLanguage(); }
    } unload;
    for (const json& c : chars) {
        const json& box = c.at("box");
        ocr::OcrNode* node =
            tree.Add(ocr::PackedRect{Edge(box[0]), Edge(box[1]), Edge(box[2]), Edge(box[3])});
        for (const json& pair : c.value("cands", json::array())) {
            std::uint16_t code = 0;
            if (pair[0].is_string()) {
                code = EngineCodeOf(OneCharacter(pair[0].get<std::string>()), o.language,
                                    ocr::OcrOutputScript(&o));
                if (code == 0)
                    CharrecFail("no engine code for \"" + pair[0].get<std::string>() + "\" in this language");
            } else {
                code = static_cast<std::uint16_t>(pair[0].get<unsigned>());
            }
            const int k = node->cand.count++;
            node->cand.codes[k] = code;
            node->cand.distances[k] = static_cast<std::uint16_t>(pair[1].get<int>());
        }
    }
    ocr::OcrPostProcessLine(page.image, &o, &tree.list, tree.line);

    const int script = ocr::OcrOutputScript(&o);
    json result = {{"mode", CharrecHexText(mode)}, {"orientation", orientation}, {"state", tree.line->flags}};
    json outChars = json::array();
    for (const ocr::OcrNode* c = tree.line->firstChild; c != nullptr; c = c->next) {
        json cands = json::array();
        for (int k = 0; k < c->cand.count && k < ocr::kMaxCandidates; ++k)
            cands.push_back(
                {platform::utf8Of(langres::EngineCodeToUnicode(c->cand.codes[k], o.language, script)),
                 c->cand.distances[k]});
        outChars.push_back(
            {{"box", {c->box.left, c->box.top, c->box.right, c->box.bottom}}, {"cands", cands}});
    }
    result["chars"] = outChars;
    out << result.dump() << '\n';
    return 0;
}

int LineCommand(const std::vector<std::string>& args, std::ostream& out) {
    const CharrecArguments a =
        CharrecParse(args, {"--mode", "--hint", "--capacity", "--without"}, {"--vertical"});
    if (a.positional.size() != 1 || !a.values.count("--mode"))
        throw UsageError{
            takes("line IMG --mode HEX [--hint H] [--capacity N] [--vertical] [--without NAME,...]")};
    // Rule passes of the CJK line recognizers switched off by name.
    std::vector<std::string> without;
    if (auto w = a.values.find("--without"); w != a.values.end()) {
        std::stringstream names(w->second);
        for (std::string name; std::getline(names, name, ',');)
            if (!name.empty()) without.push_back(name);
    }
    std::string unknown;
    // The CJK recognizers map their classifier files, lists and dictionaries through the language resources.
    langres::OcrInstallLangresServices();
    // A name goes to each recognizer that knows it (names they share go to each); one that none knows goes
    // to the Chinese recognizer, which refuses it.
    std::vector<std::string> japanese, korean, chinese;
    for (const std::string& name : without) {
        bool zh = false;
        for (int k = 0; k < ocr::PASS_COUNT; ++k)
            zh = zh || name == ocr::CocrPassName(static_cast<ocr::CocrPass>(k));
        const bool ja = ocr::JocrPassKnown(name);
        const bool ko = ocr::KocrIsPassName(name);
        if (ja) japanese.push_back(name);
        if (ko) korean.push_back(name);
        if (zh || (!ja && !ko)) chinese.push_back(name);
    }
    if (!ocr::CocrSetPassesOff(chinese, &unknown) || !ocr::JocrSetPassesOff(japanese, &unknown) ||
        !ocr::KocrSetPassesOff(korean, &unknown))
        CharrecFail("--without: no pass is named \"" + unknown + "\"");
    const ocr::OcrModeMask mode = HexArgument(a.values.at("--mode"), "--mode");
    std::uint32_t capacity = 512;
    if (auto c = a.values.find("--capacity"); c != a.values.end()) {
        char* end = nullptr;
        const long v = std::strtol(c->second.c_str(), &end, 10);
        if (c->second.empty() || *end != '\0' || v < 1 || v > 100000)
            throw UsageError{"--capacity takes 1 to 100000"};
        capacity = static_cast<std::uint32_t>(v);
    }
    const bool vertical = a.switches.count("--vertical") != 0;
    Picture picture, page;
    std::string error;
    if (!LoadPicture(a.positional[0], &picture, &error) || !ConvertPicture(picture, 1, &page, &error))
        CharrecFail(error);

    // A CJK line's codes turn into text through its code table: its language resources are loaded when the
    // data directory has them, and the line is read without them otherwise.
    ocr::RecogOptions decoded{};
    ocr::OcrDecodeRecogOptions(mode, &decoded);
    const bool cjk = decoded.language >= 1 && decoded.language <= 4;
    struct Unload {
        bool loaded;
        ~Unload() {
            if (loaded) langres::OcrUnloadLanguage();
        }
    } unload{cjk && langres::OcrLoadLanguage(mode) != 0};

    LineTree tree(vertical ? ocr::kGroupVertical : ocr::kGroupHorizontal);
    tree.line->orient = vertical ? 1 : 0;
    for (const ocr::PackedRect& box : InkRuns(page.image, vertical))
        tree.Add(box);

    std::vector<ocr::OcrCharResult> records(capacity);
    std::int32_t status = 0;
    std::uint8_t hint = 0;
    ocr::OcrModeMask used = mode;
    if (auto h = a.values.find("--hint"); h != a.values.end()) {
        hint = static_cast<std::uint8_t>(HexArgument(h->second, "--hint"));
        status = ocr::OcrRecogLineAutoDirection(&tree.list, tree.line, mode, records.data(), capacity, &hint,
                                                page.image);
        if ((mode & 0x7F) < 5) used = mode | (static_cast<ocr::OcrModeMask>(hint) << 14);
    } else {
        status = ocr::OcrRecogLineChars(&tree.list, tree.line, mode, records.data(), capacity, page.image);
    }
    if (status < 0) {
        out << "status " << status << '\n';
        return 1;
    }
    // The distances: the same reading once more, kept as nodes.
    ocr::RecogOptions o{};
    ocr::OcrDecodeRecogOptions(used, &o);
    std::vector<std::vector<std::uint16_t>> distances;
    if (ocr::OcrNode* copy = ocr::OcrRecognizeLineCopy(&tree.list, tree.line, &o, page.image)) {
        ocr::OcrSortReadingOrder(copy, &o);
        for (const ocr::OcrNode* c = copy->firstChild; c != nullptr; c = c->next)
            distances.emplace_back(c->cand.distances, c->cand.distances + std::min<int>(c->cand.count, 10));
        ocr::ReturnGroup(&tree.list, copy->parent);
    }
    std::string text;
    std::vector<json> lines;
    for (std::size_t i = 0; i < records.size() && records[i].left != -1; ++i) {
        const ocr::OcrCharResult& r = records[i];
        json cands = json::array();
        for (int k = 0; k < r.count; ++k)
            cands.push_back(platform::utf8Of(r.candidates[k]));
        if (r.count > 0) text += platform::utf8Of(r.candidates[0]);
        json d = i < distances.size() ? json(distances[i]) : json::array();
        lines.push_back({{"box", {r.left, r.top, r.right, r.bottom}}, {"cands", cands}, {"dists", d}});
    }
    out << text << '\n';
    for (const json& j : lines)
        out << j.dump() << '\n';
    if (a.values.count("--hint")) out << "direction " << int(hint) << '\n';
    return 0;
}

}  // namespace

bool IsCharrecCommand(const std::string& command) {
    return command == "mode" || command == "post" || command == "line";
}

int CharrecCommand(const std::string& command, const std::vector<std::string>& args, std::istream& in,
                   std::ostream& out) {
    if (command == "mode") return ModeCommand(args, out);
    if (command == "post") {
        try {
            return PostCommand(args, in, out);
        } catch (const nlohmann::json::exception& e) {
            CharrecFail(std::string("malformed line: ") + e.what());
        }
    }
    return LineCommand(args, out);
}

}  // namespace ocrtool

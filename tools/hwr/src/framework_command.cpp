// hwr recognize --framework: the same ink lines and options as hwr recognize, but every character goes
// through the recogniser library (QZRecognizer's mergeRecognize) instead of to the kernel directly. The
// library hands out codes without distances, so each result line carries the candidates alone.
#include <hwrfeature/data_view.h>
#include <hwrkernel/data_schema.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>

#include "commands.h"
#include "data_file.h"
#include "hwrtool/ink_json.h"
#include "kernel_session.h"
#include "platform/main_loop.h"
#include "qzrecognizer/qz_recognizer.h"

namespace hwrtool {
namespace {

using namespace recognizer;

namespace fs = std::filesystem;

struct FrameworkOptions {
    std::string data, ai, multiAi, learn;
    std::optional<std::uint32_t> type;
    std::uint32_t candidates = 10, width = 1000, height = 1000;
};

bool parseFrameworkOptions(const Args& args, FrameworkOptions* o, std::string* error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--framework") continue;
        if (i + 1 >= args.size()) return *error = a + " needs a value", false;
        const std::string& v = args[++i];
        char* end = nullptr;
        unsigned w = 0, h = 0;
        char tail = 0;
        if (a == "--data") {
            o->data = v;
        } else if (a == "--type") {
            o->type = static_cast<std::uint32_t>(std::strtoul(v.c_str(), &end, 16));
            if (*end != 0 || *o->type == 0)
                return *error = "--type needs a non-zero hexadecimal type word", false;
        } else if (a == "--candidates") {
            o->candidates = static_cast<std::uint32_t>(std::strtoul(v.c_str(), &end, 10));
            if (*end != 0 || o->candidates == 0) return *error = "--candidates needs a number from 1", false;
        } else if (a == "--box") {
            if (std::sscanf(v.c_str(), "%u,%u%c", &w, &h, &tail) != 2 || w == 0 || h == 0)
                return *error = "--box needs W,H", false;
            o->width = w;
            o->height = h;
        } else if (a == "--ai") {
            o->ai = v;
        } else if (a == "--multi-ai") {
            o->multiAi = v;
        } else if (a == "--learn") {
            o->learn = v;
        } else {
            return *error = "unknown option " + a, false;
        }
    }
    if (o->data.empty()) return *error = "--data is required", false;
    return true;
}

// The switches whose type word is `type`; none when no configuration gives exactly that word.
std::optional<RecogConfig> configForType(std::uint32_t type) {
    RecogConfig c;
    c.EnglishLower = type & 0x1;
    c.EnglishUpper = type & 0x2;
    c.Numerics = type & 0x4;
    c.Symbols = type & 0x78;
    c.Gestures = type & 0x80;
    c.Chinese = type & 0x600;
    c.KoreaCommon = type & 0x800;
    c.TurnOnGBOnly = type & 0x1000;
    c.TurnOnBig5Only = type & 0x2000;
    c.JapaneseHiragana = type & 0x4000;
    c.JapaneseKatakana = type & 0x8000;
    if (type & 0x40000) (c.TurnOnGBOnly ? c.TurnOnFullUnicode : c.TurnOnHK) = true;
    if (c.getType() != type) return std::nullopt;
    return c;
}

// A private resource folder: the data file under the name the library looks for, and copies of the user
// files (the library writes its AI files back; the tool promises to leave the user's files alone).
class Workspace {
  public:
    Workspace() {
        std::string tmpl = (fs::temp_directory_path() / "hwr-framework-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) dir_ = tmpl;
    }
    ~Workspace() {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    bool ok() const { return !dir_.empty(); }
    const fs::path& dir() const { return dir_; }
    fs::path path(const std::string& name) const { return dir_ / name; }

    bool placeData(const std::string& data) {
        std::error_code ec;
        fs::create_symlink(fs::absolute(data, ec), path("qzenbig.bin"), ec);
        return !ec || fs::copy_file(data, path("qzenbig.bin"), ec);
    }
    // A copy of a user file, or none for an absent option; the direct path's learn file is the kernel's
    // learn bytes alone, which the library's learn file holds after its length word.
    std::optional<std::string> copy(const std::string& from, const std::string& name, bool withLength) {
        if (from.empty()) return std::nullopt;
        std::ifstream in(from, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream out(path(name), std::ios::binary);
        if (withLength) {
            bytes.resize(std::max<std::size_t>(bytes.size(), HWR_LEARN_FILE_SIZE), 0);
            const auto L = static_cast<std::uint32_t>(bytes.size());
            const char word[4] = {char(L), char(L >> 8), char(L >> 16), char(L >> 24)};
            out.write(word, 4);
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path(name).string();
    }

  private:
    fs::path dir_;
};

// Points the library's resource lookup at a folder for as long as it lives.
class ResourceDirectory {
  public:
    explicit ResourceDirectory(const fs::path& dir) {
        if (const char* old = ::getenv("HWR_RESOURCE_DIR")) old_ = old;
        ::setenv("HWR_RESOURCE_DIR", dir.c_str(), 1);
    }
    ~ResourceDirectory() {
        old_ ? ::setenv("HWR_RESOURCE_DIR", old_->c_str(), 1) : ::unsetenv("HWR_RESOURCE_DIR");
    }

  private:
    std::optional<std::string> old_;
};

class MergeResult : public RecognizeDelegate {
  public:
    void recognizeFinish(const std::string&) override {}
    void recognizeProcessFinish(RecogResultStructEx* r, QZRecognizer* s) override {
        s->releaseRecogResultStructEx(r);
    }
    void splitProcessFinish(RecogResultStructEx* r, QZRecognizer* s) override {
        s->releaseRecogResultStructEx(r);
    }
    void engSentenceFinish(const std::optional<std::string>&, QZRecognizer*) override {}
    void mergeProcessFinish(RecogResultStructEx* r, QZRecognizer* s) override {
        done = true;
        ok = r != nullptr && r->count > 0;
        candidates = nlohmann::json::array();
        if (ok) {
            const WordRecogResult& u = r->results[0];
            if (u.taskType == kTaskCodeSequence) {
                std::string text;
                for (int i = 0; i < u.counter; ++i)
                    text += QZRecognizer::Convert2UTF32(u.word[i]);
                candidates.push_back(text);
            } else {
                for (int i = 0; i < u.counter; ++i)
                    candidates.push_back(QZRecognizer::Convert2UTF32(u.word[i]));
            }
        }
        s->releaseRecogResultStructEx(r);
    }
    bool done = false, ok = false;
    nlohmann::json candidates;
};

StrokeList strokesOf(const std::vector<point_type>& page) {
    StrokeList strokes;
    Stroke stroke;
    for (const point_type& p : page) {
        if (p.x == -2 && p.y == -2) break;
        if (p.x == -1) {
            strokes.push_back(std::move(stroke));
            stroke.clear();
        } else {
            stroke.push_back(StrokePoint{double(p.x), double(p.y)});
        }
    }
    return strokes;
}

}  // namespace

int runRecognizeFramework(const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
    FrameworkOptions o;
    std::string error;
    if (!parseFrameworkOptions(args, &o, &error)) return usageError(err, error);
    {
        const DataFile file(o.data);
        if (!file.base()) {
            err << "hwr: cannot map " << o.data << "\n";
            return 1;
        }
        if (const std::string damage = DataFileDamage(file, o.data); !damage.empty()) {
            err << "hwr: " << damage << "\n";
            return 1;
        }
        if (!o.type)
            o.type = hwr::layout::slotValue(file.bytes(), file.length(), hwr::layout::slot::kSupportedTypes);
    }
    std::optional<RecogConfig> config = configForType(*o.type);
    if (!config) {
        err << "hwr: no recogniser configuration gives the type word " << std::hex << *o.type << "\n";
        return 2;
    }
    config->UseHalfShape = true;  // the shape mode hwr recognize sets
    config->CandidateNum = static_cast<std::int32_t>(o.candidates);
    config->ResolutionWidth = static_cast<std::int32_t>(o.width);
    config->ResolutionHeight = static_cast<std::int32_t>(o.height);

    Workspace work;
    if (!work.ok() || !work.placeData(o.data)) {
        err << "hwr: cannot prepare a resource folder for " << o.data << "\n";
        return 1;
    }
    config->AIPath = work.copy(o.ai, "user.ai", false);
    config->AIPath_Multi = work.copy(o.multiAi, "user.mai", false);
    config->LearnStrPath = work.copy(o.learn, "user.lrn", true);
    const ResourceDirectory resources(work.dir());

    std::shared_ptr<QZRecognizer> recognizer = QZRecognizer::initWithRecogConfig(&*config);
    if (!recognizer) {
        err << "hwr: the recogniser could not be set up over " << o.data << "\n";
        return 1;
    }
    MergeResult result;
    recognizer->setRecognizeDelegate(&result);
    platform::MainLoop& mainLoop = platform::MainLoop::main();

    const int status = forEachInkLine(in, out, err, [&](std::vector<point_type>& points) {
        result.done = false;
        recognizer->mergeRecognize(strokesOf(points));
        if (!mainLoop.runUntil([&] { return result.done; }, 60) || !result.ok) {
            reportLineError(out, err, "recognition failed");
            return false;
        }
        out << nlohmann::json{{"candidates", result.candidates}}.dump() << "\n";
        return true;
    });

    std::weak_ptr<QZRecognizer> weak = recognizer;
    recognizer.reset();
    mainLoop.runUntil([&] { return weak.expired(); }, 60);
    return status;
}

}  // namespace hwrtool

// dict: the dictionary and translation engines from the command line, over TolvaneMac's settings.
//
//   dict [--service NAME=URL]... engines
//   dict [--service NAME=URL]... lookup --engine TYPE --from L --to L WORD...
//   dict [--service NAME=URL]... search --engine TYPE --from L --to L TEXT
//   dict speak --lang L [--wav FILE] TEXT
//   dict import stardict|lingoes FILE
//   dict dictionaries
//   dict remove stardict|lingoes ID
//
// Requests run on a worker thread while the main loop turns, as engines that need the main queue expect.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dictionary/apple_text_to_speech_engine.h"
#include "dictionary/offline_dictionary_importer.h"
#include "dictionary/online_base_dictionary_translation_engine.h"
#include "dictionary/qz_dictionary_translation_controller.h"
#include "dictionary/universal_language_id_translate_controller.h"
#include "foundation/ns_error_custom.h"
#include "ocrfront/ocr_languages.h"
#include "platform/bundle.h"
#include "platform/main_loop.h"
#include "platform/user_defaults.h"
#include "toolcli/command_line.h"

namespace {

using dictionary::OptString;
using dictionary::QZDictionaryTranslationController;
using dictionary::StringList;

const char* const kDictUsage =
    "usage: dict [--service NAME=URL]... engines\n"
    "       dict [--service NAME=URL]... lookup --engine TYPE --from L --to L WORD...\n"
    "       dict [--service NAME=URL]... search --engine TYPE --from L --to L TEXT\n"
    "       dict speak --lang L [--wav FILE] TEXT\n"
    "       dict import stardict|lingoes FILE\n"
    "       dict dictionaries\n"
    "       dict remove stardict|lingoes ID\n";

int usage(const std::string& why) {
    std::cerr << toolcli::usageLine("dict", why) << "\n";
    return toolcli::kUsageStatus;
}

// The registry as every command uses it; set up only once the command line has been read, since setting it
// up may write its settings.
QZDictionaryTranslationController& dictRegistry() {
    auto& registry = QZDictionaryTranslationController::sharedInstance();
    registry.setClassOfDataSourceRepository(
        &dictionary::DefaultDictionaryDataSourceRepository::sharedInstance());
    registry.setArrayOfAvailableOCRLanguages(ocrfront::arrayOfAvailableOCRLanguages());
    return registry;
}

// Runs `work` off the main thread while the main loop turns.
void runOffMain(const std::function<void()>& work) {
    bool done = false;
    std::thread worker([&] {
        work();
        platform::MainLoop::main().post([&] { done = true; });
    });
    platform::MainLoop::main().runUntil([&] { return done; }, 24 * 3600.0);
    worker.join();
}

nlohmann::json errorJson(const dictionary::NSErrorPtr& error) {
    if (!error) return nullptr;
    std::string reason = error->localizedFailureReason();
    auto it = error->userInfo().find(foundation::kNSErrorCustomKeyObject);
    std::string detail = it != error->userInfo().end() && it->second.string() ? *it->second.string() : "";
    return {{"code", error->code()}, {"reason", detail.empty() ? reason : reason + ": " + detail}};
}

struct Request {
    int engine = 0;
    std::string from, to;
    std::vector<std::string> words;
};

// The engine, languages and words of a request, checked against the registry; the reason when refused.
bool checkRequest(QZDictionaryTranslationController& registry, const std::optional<std::string>& engineText,
                  Request& request, std::string& why) {
    if (!engineText) return why = "--engine is required", false;
    const std::string& v = *engineText;
    char* end = nullptr;
    long type = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end || !registry.classWithEngineType(static_cast<int>(type)))
        return why = "unknown engine " + v, false;
    request.engine = static_cast<int>(type);
    StringList known;
    for (const auto& [key, code] :
         dictionary::UniversalLanguageIDTranslateController::dictionaryOfLanguageIDMapping())
        if (key.rfind("MLS_", 0) == 0) known.push_back(key);
    for (const std::string* l : {&request.from, &request.to})
        if (l->empty() || std::find(known.begin(), known.end(), *l) == known.end())
            return why = "unknown language " + (l->empty() ? std::string("(none)") : *l), false;
    if (request.words.empty()) return why = "nothing to look up", false;
    return true;
}

int engines(QZDictionaryTranslationController& registry) {
    const auto& available = QZDictionaryTranslationController::availableEngineTypes();
    for (int type = 1; type <= 12; ++type) {
        OptString name = registry.engineNameFromEngineType(type);
        bool listed = std::find(available.begin(), available.end(), type) != available.end();
        std::printf("%d %s %s%s\n", type, name.value_or("-").c_str(),
                    QZDictionaryTranslationController::isOnlineEngineWithDictionaryTranslationEngineType(type)
                        ? "online"
                        : "offline",
                    listed ? " *" : "");
    }
    return 0;
}

void usePair(QZDictionaryTranslationController& registry, const Request& r) {
    auto p = registry.dictionaryLanguagePreference();
    if (!p) {
        p = std::make_shared<dictionary::QZLanguagePreference>();
        registry.setDictionaryLanguagePreference(p);
    }
    p->setEngineType(r.engine);
    p->setFromLanguage(r.from);
    p->setToLanguage(r.to);
}

int lookup(QZDictionaryTranslationController& registry, const Request& r) {
    for (const std::string& word : r.words) {
        dictionary::NSErrorPtr dictionaryError, translationError;
        OptString entry, translation;
        runOffMain([&] {
            entry = registry.dictionaryWithString(word, r.from, r.to, &dictionaryError, r.engine);
            translation = registry.translationWithString(word, r.from, r.to, &translationError, r.engine);
        });
        nlohmann::json line = {
            {"word", word},
            {"dictionary", entry ? nlohmann::json(*entry) : nlohmann::json(nullptr)},
            {"translation", translation ? nlohmann::json(*translation) : nlohmann::json(nullptr)},
            {"error", errorJson(dictionaryError ? dictionaryError : translationError)}};
        std::cout << line.dump() << "\n";
    }
    return 0;
}

int search(QZDictionaryTranslationController& registry, const Request& r) {
    std::string text;
    for (const std::string& w : r.words)
        text += (text.empty() ? "" : " ") + w;
    usePair(registry, r);
    dictionary::NSErrorPtr error;
    bool fallback = false;
    OptString page;
    runOffMain([&] {
        registry.styledHTMLResultWithOriginal(
            text, &error, [&](bool f, const OptString& html, const OptString&, const OptString&) {
                fallback = f;
                page = html;
            });
    });
    std::cerr << "fallback=" << (fallback ? "YES" : "NO") << "\n";
    if (error) std::cerr << "error " << errorJson(error).dump() << "\n";
    if (!page) return 1;
    std::cout << *page << "\n";
    return 0;
}

// Prints each speech report as "action N" and stops at the end of speaking.
struct SpeechReports : dictionary::TextToSpeechControllerDelegate {
    void textToSpeechController(const void*, dictionary::TextToSpeechAction action) override {
        std::printf("action %d\n", action);
        std::fflush(stdout);
        if (action == dictionary::kTextToSpeechActionFinished ||
            action == dictionary::kTextToSpeechActionStopped ||
            action == dictionary::kTextToSpeechActionDecodeError)
            done = true;
    }
    bool done = false;
};

int speak(const std::vector<std::string>& args) {
    std::string language, wav;
    toolcli::CommandLine line("dict", kDictUsage);
    line.option("--lang", &language).option("--wav", &wav);
    if (auto status = line.parse(args, std::cout, std::cerr)) return *status;
    const std::vector<std::string>& words = line.arguments();
    auto mapping = dictionary::UniversalLanguageIDTranslateController::dictionaryOfLanguageIDMapping();
    if (language.rfind("MLS_", 0) != 0 || !mapping.count(language))
        return usage("unknown language " + language);
    if (words.empty()) return usage("nothing to speak");
    auto& registry = dictRegistry();
    if (!platform::SpeechSynthesizer::isAvailable()) {
        std::cerr << "dict: speech is not available (espeak-ng data missing)\n";
        return 1;
    }
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : " ") + w;
    auto& engine = dictionary::AppleTextToSpeechEngine::sharedInstance();
    if (!wav.empty()) engine.setAudioSink(std::make_shared<platform::WavFileSink>(wav));
    SpeechReports reports;
    dictionary::NSErrorPtr error;
    registry.textToSpeechWithString(text, language, &reports, &error);
    if (error) {
        std::cerr << "dict: " << errorJson(error).dump() << "\n";
        return 1;
    }
    platform::MainLoop::main().runUntil([&] { return reports.done; }, 600.0);
    return 0;
}

// Imported offline dictionaries: import as the window does with FILE as the open panel's answer, list,
// remove. Alerts go to stderr; the window's selection of the newest import makes it current here.
struct ImportReports : dictionary::OfflineDictionaryImporterDelegate {
    void offlineDictionaryImporterErrorMessage(const std::string& message) override {
        std::cerr << "alert: " << message << "\n";
    }
    void offlineDictionaryImporterDidChange(dictionary::DictionaryTranslationEngineType kind,
                                            const OptString& selectID) override {
        auto& registry = QZDictionaryTranslationController::sharedInstance();
        auto preference = kind == dictionary::kEngineTypeStarDict ? registry.starDictPreference()
                                                                  : registry.lingoesPreference();
        if (selectID && preference) {
            preference->setCurrentDictionaryID(selectID);
            kind == dictionary::kEngineTypeStarDict ? registry.saveStarDictPreference()
                                                    : registry.saveLingoesPreference();
        }
    }
};

int offlineDictionaries(const std::string& command, const std::vector<std::string>& words) {
    toolcli::CommandLine line("dict", kDictUsage);
    if (auto status = line.parse(words, std::cout, std::cerr)) return *status;
    const std::vector<std::string>& args = line.arguments();
    if (command == "dictionaries" && !args.empty())
        return usage("dictionaries takes nothing more, not " + args[0]);
    if (command != "dictionaries" && args.size() != 2)
        return usage(command + " takes stardict|lingoes " + (command == "import" ? "FILE" : "ID"));
    auto& registry = dictRegistry();
    ImportReports reports;
    dictionary::OfflineDictionaryImporter importer(&reports);
    if (command == "dictionaries") {
        for (const auto& [kind, preference] : {std::pair{"stardict", registry.starDictPreference()},
                                               std::pair{"lingoes", registry.lingoesPreference()}}) {
            if (!preference) continue;
            for (const auto& model : preference->dictionaryModelArray())
                std::printf("%s %s %s%s\n", kind, model->dictionaryID.value_or("").c_str(),
                            model->displayName.value_or("").c_str(),
                            model->dictionaryID == preference->currentDictionaryID() ? " *" : "");
        }
        return 0;
    }
    const bool lingoes = args[0] == "lingoes";
    if (!lingoes && args[0] != "stardict") return usage("unknown kind " + args[0]);
    if (command == "remove") {
        lingoes ? importer.deleteLingoesDictionary(args[1]) : importer.deleteStarDictDictionary(args[1]);
        return 0;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(args[1], ec)) return usage("no such file " + args[1]);
    dictionary::NSErrorPtr importError;
    std::optional<dictionary::StarDictImportResult> result =
        lingoes ? importer.importLingoesFile(args[1])
                : importer.importStarDictFile(args[1], nullptr, &importError);
    if (!result) {
        const std::string name = std::filesystem::path(args[1]).filename().string();
        nlohmann::json failed = {{"failed", name}};
        if (nlohmann::json why = errorJson(importError); !why.is_null()) {
            failed["reason"] = why["reason"];
            std::cerr << "dict: " << name << ": " << why["reason"].get<std::string>() << "\n";
        } else {
            std::cerr << "dict: " << name << ": the import failed\n";
        }
        std::cout << failed.dump() << "\n";
        return 1;
    }
    // The list of imported dictionaries is in the settings file: a dictionary it does not name is not there.
    if (!result->dictionaries.empty() && !platform::UserDefaults::standardUserDefaults().synchronize()) {
        std::cerr << "dict: the list of imported dictionaries could not be saved to "
                  << platform::UserDefaults::standardUserDefaults().filePath() << "\n";
        return 1;
    }
    for (const auto& model : result->dictionaries)
        std::cout << nlohmann::json{{"displayName", model->displayName.value_or("")},
                                    {"dictionaryID", model->dictionaryID.value_or("")}}
                         .dump()
                  << "\n";
    for (const auto& e : result->entriesOutsideData)
        std::cerr << "dict: " << e.outside << " of " << e.total << " entries of " << e.indexFileName
                  << " point outside " << e.dataFileName << "; they read as empty\n";
    for (const auto& name : result->errorFileNames) {
        nlohmann::json failed = {{"failed", name}};
        if (auto why = result->errorReasons.find(name); why != result->errorReasons.end()) {
            failed["reason"] = why->second;
            std::cerr << "dict: " << name << ": " << why->second << "\n";
        }
        std::cout << failed.dump() << "\n";
    }
    for (const auto& name : result->duplicatedDictionaryNames)
        std::cout << nlohmann::json{{"duplicate", name}}.dump() << "\n";
    return result->dictionaries.empty() ? 1 : 0;
}

// engines, lookup and search: the request's options, then the registry.
int request(const std::string& command, const std::vector<std::string>& args) {
    Request request;
    std::optional<std::string> engineText;
    toolcli::CommandLine line("dict", kDictUsage);
    if (command != "engines")
        line.option("--engine", [&](const std::string& v) { engineText = v; })
            .option("--from", &request.from)
            .option("--to", &request.to);
    if (auto status = line.parse(args, std::cout, std::cerr)) return *status;
    if (command == "engines") {
        if (!line.arguments().empty()) return usage("engines takes nothing more, not " + line.arguments()[0]);
        return engines(dictRegistry());
    }
    request.words = line.arguments();
    auto& registry = dictRegistry();
    std::string why;
    if (!checkRequest(registry, engineText, request, why)) return usage(why);
    return command == "lookup" ? lookup(registry, request) : search(registry, request);
}

}  // namespace

int main(int argc, char** argv) {
    platform::setMainBundleIdentifier("com.quorvine.tolvanemac");
    std::vector<std::string> services;
    toolcli::CommandLine line("dict", kDictUsage);
    line.option("--service", &services).stopAtArgument();
    if (auto status = line.parse(argc, argv, std::cout, std::cerr)) return *status;
    const StringList& names = dictionary::OnlineBaseDictionaryTranslationEngine::serviceNames();
    for (const std::string& spec : services) {
        const std::size_t eq = spec.find('=');
        if (eq == std::string::npos ||
            std::find(names.begin(), names.end(), spec.substr(0, eq)) == names.end())
            return line.error(std::cerr, "unknown service " + spec);
    }
    for (const std::string& spec : services) {
        const std::size_t eq = spec.find('=');
        dictionary::OnlineBaseDictionaryTranslationEngine::setServiceOverride(spec.substr(0, eq),
                                                                              spec.substr(eq + 1));
    }
    const std::vector<std::string>& words = line.remaining();
    if (words.empty())
        return line.error(std::cerr,
                          "no command (engines, lookup, search, speak, import, dictionaries, remove)");
    const std::string& command = words[0];
    const std::vector<std::string> rest(words.begin() + 1, words.end());
    if (command == "engines" || command == "lookup" || command == "search") return request(command, rest);
    if (command == "speak") return speak(rest);
    if (command == "import" || command == "dictionaries" || command == "remove")
        return offlineDictionaries(command, rest);
    return line.error(std::cerr, "unknown command " + command);
}

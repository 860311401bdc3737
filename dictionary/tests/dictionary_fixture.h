// Test set-up shared by the dictionary tests: settings in a private configuration folder, a resource folder
// made of the built resources with room for a test's own files, and a fake engine with a plist of its own.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "dictionary/base_dictionary_translation_engine.h"
#include "dictionary/qz_dictionary_translation_controller.h"
#include "foundation/qz_settings_controller.h"
#include "platform/user_defaults.h"
#include "testsupport/temp_dir.h"

namespace dictionary::testing {

// Gives each test its own folder tree, environment and settings, so tests can change resources or
// preferences without affecting one another. A fixture built on it must call this SetUp before its
// own steps, since dir_ is not populated and the settings are not switched until it has run, and
// this TearDown at the end to put the previous settings back.
class DictionaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(dir_ / "config");
        fs::create_directories(dir_ / "resources");
        // Copies only property lists, HTML files and one strings file, keeping their relative
        // paths. A test that needs another kind of resource, such as a JSON file, has to copy it
        // itself.
        for (const auto& entry : fs::recursive_directory_iterator(HWR_TEST_DATA_DIR)) {
            std::string name = entry.path().filename().string();
            bool wanted = entry.path().extension() == ".plist" || entry.path().extension() == ".html" ||
                          name == "QZDictionaryTranslationController.strings";
            if (!entry.is_regular_file() || !wanted) continue;
            fs::path target = dir_ / "resources" / fs::relative(entry.path(), HWR_TEST_DATA_DIR);
            fs::create_directories(target.parent_path());
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
        }
        // The environment is set before the settings object below is made, so whatever consults
        // these variables from here on finds the private folders.
        env_.set("XDG_CONFIG_HOME", (dir_ / "config").string());
        env_.set("HWR_RESOURCE_DIR", (dir_ / "resources").string());
        env_.set("LANGUAGE", "en");
        // Counts across all tests of the process, so each test's settings get a different name
        // (ending in 0, then 1, and so on) and none starts with values an earlier test stored.
        static std::atomic<int> counter{0};
        defaults_ = std::make_shared<platform::UserDefaults>("com.quorvine.dictionarytest" +
                                                             std::to_string(counter++));
        // Remembered before the switch below, so that TearDown can give the shared settings
        // controller its former settings again. The controller outlives the test.
        saved_ = foundation::QZSettingsController::sharedInstance().defaults();
        // No test reaches a real service: every endpoint is a closed port on this machine until a test
        // points one at its server.
        for (const char* service : kServices)
            setService(service, "http://127.0.0.1:9");
        foundation::QZSettingsController::sharedInstance().setDefaults(defaults_);
    }
    void TearDown() override { foundation::QZSettingsController::sharedInstance().setDefaults(saved_); }

    // SetUp redirects exactly these services. A service name added to the engines has to be added
    // here too, or its endpoint is not redirected during tests.
    static constexpr const char* kServices[] = {"baidu",
                                                "bing-dictionary",
                                                "bing-translator",
                                                "google-dictionary",
                                                "google-translator",
                                                "google-translator-cn",
                                                "google-tts",
                                                "google-reachability",
                                                "yahoo-jp",
                                                "yahoo-tw",
                                                "yahoo-tw-reachability"};
    // Writes to the standard user defaults, not to defaults_. TearDown does not clear the entries;
    // the next SetUp overwrites them. For yahoo-jp the key is DictionaryService.yahoo-jp.
    static void setService(const std::string& name, const std::string& url) {
        platform::UserDefaults::standardUserDefaults().setObject(platform::Value(url),
                                                                 "DictionaryService." + name);
    }

    // Replaces a file that already exists. Binary mode keeps the bytes exactly as given, and the
    // stream closes at the end of the statement, so the file is complete when the method returns.
    // Subfolders are not created.
    void writeResource(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / "resources" / name, std::ios::binary) << text;
    }
    void removeResource(const std::string& name) { std::filesystem::remove(dir_ / "resources" / name); }
    // Undoes writeResource or removeResource by copying the file afresh from the test data. The
    // name is relative to both roots, which works because SetUp kept the same layout.
    void restoreResource(const std::string& name) {
        std::filesystem::copy_file(std::filesystem::path(HWR_TEST_DATA_DIR) / name, dir_ / "resources" / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // Members are destroyed in reverse order, so env_ goes before the folder that its variables
    // point into.
    testsupport::TempDir dir_{"dictionary-test"};
    testsupport::ScopedEnv env_;
    std::shared_ptr<platform::UserDefaults> defaults_;
    std::shared_ptr<platform::UserDefaults> saved_;
};

// An engine of the tests: a plist of its own name, canned answers, and a record of what it was asked.
class FakeEngine : public BaseDictionaryTranslationEngine,
                   public DictionaryProtocol,
                   public TranslationProtocol {
  public:
    FakeEngine(std::string plist, std::string name) : plist_(std::move(plist)), name_(std::move(name)) {}
    OptString fileNameOfPlist() const override { return plist_; }
    OptString engineName() const override { return name_; }
    bool isSpecialDictionary() const override { return special; }
    OptString dictionaryWithString(const OptString& s, const OptString&, const OptString&,
                                   NSErrorPtr*) override {
        // An absent text is recorded as "(nil)" but looked up as the empty string, so a test can
        // tell the two apart in the record yet answers both with one entry. A text without an
        // answer gives nothing and sets no error; the languages are ignored.
        dictionaryAsked.push_back(s.value_or("(nil)"));
        auto it = dictionaryAnswers.find(s.value_or(""));
        return it == dictionaryAnswers.end() ? std::nullopt : OptString(it->second);
    }
    OptString translationWithString(const OptString& s, const OptString&, const OptString&,
                                    NSErrorPtr*) override {
        translationAsked.push_back(s.value_or("(nil)"));
        auto it = translationAnswers.find(s.value_or(""));
        return it == translationAnswers.end() ? std::nullopt : OptString(it->second);
    }

    // Public so that a test can switch it after constructing the engine.
    bool special = false;
    std::map<std::string, std::string> dictionaryAnswers;
    std::map<std::string, std::string> translationAnswers;
    std::vector<std::string> dictionaryAsked;
    std::vector<std::string> translationAsked;

  private:
    std::string plist_;
    std::string name_;
};

// A plist of dictionary pairs: each source to its destinations, every source's code its own name.
inline std::string pairPlist(const std::vector<std::pair<std::string, std::vector<std::string>>>& pairs) {
    std::string from;
    std::string codes;
    // One pass fills two parts: the destinations of each source and the code table. Only sources
    // receive a code; a destination has one only if it is listed as a source too. Names go in
    // without XML escaping, so they must not contain an ampersand or an angle bracket.
    for (const auto& [source, destinations] : pairs) {
        from += "<key>" + source + "</key><dict><key>DictionaryToLanguages</key><array>";
        for (const auto& d : destinations)
            from += "<string>" + d + "</string>";
        from += "</array></dict>";
        codes += "<key>" + source + "</key><string>" + source + "</string>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist "
           "version=\"1.0\"><dict><key>DictionaryFromLanguages</key>"
           "<dict>" +
           from + "</dict><key>Code</key><dict>" + codes + "</dict></dict></plist>";
}

}  // namespace dictionary::testing

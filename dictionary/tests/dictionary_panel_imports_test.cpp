// The dictionary window's import and removal of offline dictionaries on the headless window model: open
// panels answered by script, alerts recorded, real ".ld2" files and StarDict archives that the tests write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dictionary/dictionary_panel_controller.h"
#include "dictionary/qz_dictionary_translation_controller.h"
#include "dictionary_fixture.h"
#include "platform/alert.h"
#include "platform/main_loop.h"
#include "platform/open_panel.h"
#include "platform/user_defaults.h"
#include "testsupport/ld2_writer.h"
#include "testsupport/stardict_archive.h"

namespace dictionary {
namespace {

namespace fs = std::filesystem;
using testing::DictionaryTest;
using testing::FakeEngine;

// Counts the reload notices of each kind, so a test can check that the panel tells its delegate
// about imports and removals.
class ReloadCounter : public DictionaryPanelControllerDelegate {
  public:
    void dictionaryPanelControllerReloadStarDict(DictionaryPanelController&) override { ++starDict; }
    void dictionaryPanelControllerReloadLingoes(DictionaryPanelController&) override { ++lingoes; }
    int starDict = 0;
    int lingoes = 0;
};

// Runs a real panel controller against the shared registry, with only the online engine, the
// alerts and the open panels replaced. Everything the panel picks up from outside, meaning
// resources, home folder, engine, preferences and presenters, is in place before the panel is
// created. TearDown goes the other way, destroying the panel before anything it may use is put
// back.
class DictionaryPanelImportTest : public DictionaryTest {
  protected:
    void SetUp() override {
        DictionaryTest::SetUp();
        // The base fixture does not copy these two files. copy_file creates no folders, so
        // en.lproj must already exist from the base copy.
        for (const char* name : {"DictionaryPanel.json", "en.lproj/DictionaryPanel.strings"})
            fs::copy_file(fs::path(HWR_TEST_DATA_DIR) / name, dir_ / "resources" / name,
                          fs::copy_options::overwrite_existing);
        fs::create_directories(dir_ / "home");
        env_.set("HOME", (dir_ / "home").string());
        // Removed so that a value from the developer's own session cannot redirect the documents
        // folder; foldersOf expects it under the temporary home.
        env_.set("XDG_DOCUMENTS_DIR", std::nullopt);
        writeResource("FakeDefault.plist", testing::pairPlist({{"MLS_English", {"MLS_ChineseTraditional"}}}));
        // The registry holds a plain pointer to online_, a member of this fixture. The former
        // engine has to be put back in TearDown, or the registry would point at a destroyed
        // object.
        saved_ = engineClassNamed("DefaultOnlineDictionaryTranslationEngine");
        setEngineClassNamed("DefaultOnlineDictionaryTranslationEngine", &online_);
        registry().loadAllSharedPreferenceFromSetting();
        // The registry outlives the test's settings: no dictionary of an earlier test stays registered.
        for (const auto& p : {registry().starDictPreference(), registry().lingoesPreference()}) {
            p->setDictionaryModelArray({});
            p->setCurrentDictionaryID(std::nullopt);
        }
        savedAlerts_ = platform::alertPresenter();
        savedPanels_ = platform::openPanelPresenter();
        platform::setAlertPresenter(alerts_);
        panel_ = std::make_unique<DictionaryPanelController>();
        panel_->setDelegate(&reloads_);
        settle();
    }
    void TearDown() override {
        panel_.reset();
        platform::setAlertPresenter(savedAlerts_);
        platform::setOpenPanelPresenter(savedPanels_);
        setEngineClassNamed("DefaultOnlineDictionaryTranslationEngine", saved_);
        DictionaryTest::TearDown();
    }
    static QZDictionaryTranslationController& registry() {
        return QZDictionaryTranslationController::sharedInstance();
    }
    // Waits for the panel's background work, then runs what is still queued on the main loop, so
    // results can be checked afterwards. On a timeout the assertion records a failure and leaves
    // only this helper; the calling test goes on.
    void settle() {
        ASSERT_TRUE(platform::MainLoop::main().runUntil([&] { return panel_->isIdle(); }, 10));
        platform::MainLoop::main().drain();
    }
    // The next open panels answer with these files (the last for any later panel).
    void answerPanelsWith(std::vector<std::string> files) {
        // A new presenter for each script, so a shown count read from panels_ covers only the
        // panels since the latest call.
        panels_ = std::make_shared<platform::ScriptedOpenPanelPresenter>(std::move(files),
                                                                         [](const std::string&) {});
        platform::setOpenPanelPresenter(panels_);
    }
    // Returns the texts in the order shown, since the start of the test and not since the last
    // call, so later expectations repeat the earlier alerts. Each call also checks that every
    // alert was critical with a single OK button.
    std::vector<std::string> alertTexts() const {
        std::vector<std::string> out;
        for (const auto& shown : alerts_->shown()) {
            EXPECT_EQ(shown.style, platform::AlertStyle::Critical);
            EXPECT_EQ(shown.buttons, std::vector<std::string>{"OK"});
            out.push_back(shown.messageText);
        }
        return out;
    }
    // Writes a valid file of two entries whatever the name says, which lets a test pair good
    // content with an unsuitable extension.
    std::string writeLd2(const std::string& name) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary)
            << testsupport::ld2File({{"apple", "a round fruit", {}}, {"pear", "a soft fruit", {}}});
        return path.string();
    }
    // Folders directly inside the Lingoes or StarDict root.
    std::set<std::string> foldersOf(const char* root) {
        std::set<std::string> out;
        // A root that does not exist yet counts as empty. Plain files would be listed as well, so
        // leftovers of either kind make a comparison fail.
        fs::path dir = dir_ / "home/Documents/Dictionarys" / root;
        if (fs::is_directory(dir))
            for (const auto& e : fs::directory_iterator(dir))
                out.insert(e.path().filename().string());
        return out;
    }
    // Takes the first menu item as the source on display; the menu must not be empty.
    std::string shownSource() const { return panel_->sourceTypeButton().menu()->items().front()->title(); }

    FakeEngine online_{"FakeDefault", "MLS_OnlineDictionary"};
    // Hides the base fixture's member of the same name, which holds the former settings. The two
    // are separate, and the base SetUp and TearDown keep using their own.
    BaseDictionaryTranslationEngine* saved_ = nullptr;
    std::shared_ptr<platform::RecordingAlertPresenter> alerts_ =
        std::make_shared<platform::RecordingAlertPresenter>();
    std::shared_ptr<platform::AlertPresenter> savedAlerts_;
    std::shared_ptr<platform::OpenPanelPresenter> savedPanels_;
    std::shared_ptr<platform::ScriptedOpenPanelPresenter> panels_;
    ReloadCounter reloads_;
    // Declared last and so destroyed first, while the delegate and presenters above still exist,
    // should TearDown not have released it.
    std::unique_ptr<DictionaryPanelController> panel_;
};

// The script holds one file, which answers both panels, so the second import meets a dictionary
// that is already registered. The second half of the test repeats the failure with a file that
// cannot be converted.
TEST_F(DictionaryPanelImportTest, OneLingoesFileImportedTwiceFailsTheSecondTimeAndKeepsOneEntry) {
    answerPanelsWith({writeLd2("fruit.ld2")});
    // Through the source pop-up's entry: the panel is the dictionary window's.
    panel_->switchDictTypeImportLingoes();
    settle();
    panel_->importLingoesForWindow(&panel_->window());
    settle();
    EXPECT_EQ(panels_->shownCount(), 2);
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Import failed"});
    std::vector<BaseSpecialDictionaryModelPtr> models = panel_->getLingoesModelArray();
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0]->displayName, "fruit.ld2");
    // The failed import's folder is gone; the registered one is the source.
    EXPECT_EQ(foldersOf("lingoes"), std::set<std::string>{*models[0]->dictionaryID});
    EXPECT_EQ(registry().dictionaryLanguagePreference()->engineType(), kEngineTypeLingoes);
    EXPECT_EQ(registry().lingoesPreference()->currentDictionaryID(), models[0]->dictionaryID);
    EXPECT_EQ(shownSource(), "fruit.ld2");
    // One import succeeded and one failed, yet the delegate was told twice.
    EXPECT_EQ(reloads_.lingoes, 2);
    // The source language it was imported under is remembered for it.
    EXPECT_EQ(panel_->lingoesSourceLangDict().count(*models[0]->dictionaryID), 1u);

    // A file that converts to nothing: "Import failed", nothing registered, nothing left on disk.
    const fs::path broken = dir_ / "broken.ld2";
    std::ofstream(broken, std::ios::binary) << std::string(40, 'x');
    answerPanelsWith({broken.string()});
    panel_->importLingoesForWindow(&panel_->window());
    settle();
    // The list has two entries because the alert from the duplicate import is still in the record;
    // only the second belongs to the broken file.
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"Import failed", "Import failed"}));
    EXPECT_EQ(panel_->getLingoesModelArray().size(), 1u);
    EXPECT_EQ(foldersOf("lingoes").size(), 1u);
}

// An empty script stands for a cancelled panel. The other answer has valid dictionary content
// under a .txt name, so it is the name, not the content, that keeps it out. Both kinds of import
// are tried with each answer, and the test expects neither an alert nor a reload.
TEST_F(DictionaryPanelImportTest, ACancelledOrRefusedPanelChangesNothing) {
    for (std::vector<std::string> answer : {std::vector<std::string>{}, {writeLd2("fruit.txt")}}) {
        answerPanelsWith(answer);
        panel_->importLingoesForWindow(&panel_->window());
        panel_->importStarDictForWindow(&panel_->window());
        settle();
    }
    EXPECT_TRUE(alerts_->shown().empty());
    EXPECT_TRUE(panel_->getLingoesModelArray().empty());
    EXPECT_TRUE(panel_->getStarDictModelArray().empty());
    EXPECT_EQ(reloads_.lingoes + reloads_.starDict, 0);
    EXPECT_EQ(registry().dictionaryLanguagePreference()->engineType(), kEngineTypeDefaultOnline);
}

TEST_F(DictionaryPanelImportTest, AThreeDictionaryArchiveMakesTheFirstCurrentAndSelectsTheLast) {
    std::vector<testsupport::ArchiveMember> members;
    // Each dictionary lives in a folder of its own inside the one archive, as in alpha/alpha, so
    // the import has to find three separate sets of files.
    for (const char* name : {"alpha", "beta", "gamma"})
        for (auto& m : testsupport::starDictFiles(std::string(name) + "/" + name, name, {{"word", name}}))
            members.push_back(m);
    const fs::path archive = dir_ / "three.tar.bz2";
    testsupport::writeArchive(archive, members);
    answerPanelsWith({archive.string()});
    ::testing::internal::CaptureStderr();
    // The import runs while stderr is captured, and settle comes before the capture ends, so
    // progress printed during the wait is included.
    panel_->importStarDictForWindow(&panel_->window());
    settle();
    const std::string console = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find("處理中: 100%"), std::string::npos) << console;

    std::vector<BaseSpecialDictionaryModelPtr> models = panel_->getStarDictModelArray();
    ASSERT_EQ(models.size(), 3u);
    // Compared as a set, since the order of the models need not follow the order in the archive.
    // The checks below therefore use positions in the model list, never the names.
    std::set<std::string> names;
    for (const auto& m : models)
        names.insert(m->displayName.value_or(""));
    EXPECT_EQ(names, (std::set<std::string>{"alpha", "beta", "gamma"}));
    const std::string last = *models[2]->displayName;
    // Stored: the first became current when none was; the window then chose the last.
    registry().loadAllSharedPreferenceFromSetting();
    EXPECT_EQ(registry().starDictPreference()->currentDictionaryID(), models[0]->dictionaryID);
    // Reloading the preferences brought back the stored choice, the first dictionary, so the last
    // one is selected again before the window's state is checked.
    panel_->selectImportStarDicFromDictionaryID(models[2]->dictionaryID);
    EXPECT_EQ(registry().starDictPreference()->currentDictionaryID(), models[2]->dictionaryID);
    EXPECT_EQ(registry().dictionaryLanguagePreference()->engineType(), kEngineTypeStarDict);
    EXPECT_EQ(shownSource(), last);
    // Only the last of the archive has a source language.
    const auto& languages = panel_->starDictSourceLangDict();
    EXPECT_EQ(languages.size(), 1u);
    EXPECT_EQ(languages.count(*models[2]->dictionaryID), 1u);
    EXPECT_EQ(reloads_.starDict, 1);

    // The same archive again: each name is a duplicate ("Import failed" once a name), nothing new.
    panel_->importStarDictForWindow(&panel_->window());
    settle();
    EXPECT_EQ(alertTexts(), (std::vector<std::string>(3, "Import failed")));
    EXPECT_EQ(panel_->getStarDictModelArray().size(), 3u);
    // Still three folders: the rejected duplicates left nothing behind on disk.
    EXPECT_EQ(foldersOf("starDict").size(), 3u);

    // Removing one that is not current keeps the source; removing the current one goes online.
    panel_->deleteStarDictDictionary(models[0]->dictionaryID);
    EXPECT_EQ(registry().dictionaryLanguagePreference()->engineType(), kEngineTypeStarDict);
    EXPECT_EQ(shownSource(), last);
    EXPECT_EQ(foldersOf("starDict").size(), 2u);
    panel_->deleteStarDictDictionary(models[2]->dictionaryID);
    settle();
    EXPECT_EQ(registry().dictionaryLanguagePreference()->engineType(), kEngineTypeDefaultOnline);
    EXPECT_EQ(panel_->getStarDictModelArray().size(), 1u);
    EXPECT_EQ(panel_->starDictSourceLangDict().count(*models[2]->dictionaryID), 0u);
    // One reload came from the first import; the repeated import and the two removals account for
    // the other three.
    EXPECT_EQ(reloads_.starDict, 4);
}

// The removed dictionary is not the source in use, but it is the last of its kind. The source is
// still expected to go online, although a StarDict dictionary remains registered.
TEST_F(DictionaryPanelImportTest, RemovingTheLastLingoesDictionaryWhileStarDictIsTheSourceGoesOnline) {
    std::vector<testsupport::ArchiveMember> members =
        testsupport::starDictFiles("one/one", "one", {{"w", "t"}});
    const fs::path archive = dir_ / "one.tar.bz2";
    testsupport::writeArchive(archive, members);
    // One script serves both imports: the first panel receives the Lingoes file and the second the
    // archive, so the order of the import calls must match.
    answerPanelsWith({writeLd2("fruit.ld2"), archive.string()});
    panel_->importLingoesForWindow(&panel_->window());
    ::testing::internal::CaptureStderr();
    panel_->importStarDictForWindow(&panel_->window());
    ::testing::internal::GetCapturedStderr();
    settle();
    // The rest of the test means nothing unless StarDict is the source at this point, so a failure
    // here ends it.
    ASSERT_EQ(registry().dictionaryLanguagePreference()->engineType(), kEngineTypeStarDict);
    OptString lingoes = panel_->getLingoesModelArray().at(0)->dictionaryID;
    panel_->deleteLingoesDictionary(lingoes);
    settle();
    EXPECT_EQ(registry().dictionaryLanguagePreference()->engineType(), kEngineTypeDefaultOnline);
    EXPECT_TRUE(panel_->getLingoesModelArray().empty());
    EXPECT_TRUE(foldersOf("lingoes").empty());
    EXPECT_EQ(panel_->getStarDictModelArray().size(), 1u);
    // One reload for the import and one for the removal.
    EXPECT_EQ(reloads_.lingoes, 2);
}

}  // namespace
}  // namespace dictionary

// DictionaryPanelController: the handwriting-dictionary window. The application hands it the pen's points;
// the window recognises them with a recogniser of its own, puts the text into its search field, looks it up
// through the engine registry and shows the page in its web view. Searches, recognition results and the
// language swap run one at a time on the window's operation queue, each new one cancelling the older ones,
// so only the newest page is shown. The source, language and engine choosers, speech and web search are in
// dictionary_panel_choosers.cpp; the window's geometry comes from the layout resource "DictionaryPanel".
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dictionary/dictionary_engine_protocols.h"
#include "dictionary/dictionary_panel_controller_delegate.h"
#include "dictionary/imported_dictionary_model.h"
#include "dictionary/offline_dictionary_importer.h"
#include "platform/button.h"
#include "platform/main_loop.h"
#include "platform/menu.h"
#include "platform/operation_queue.h"
#include "platform/pop_up_button.h"
#include "platform/text_field.h"
#include "platform/url_opener.h"
#include "platform/web_view.h"
#include "platform/window.h"
#include "qzrecognizer/kernel_entry_points.h"
#include "qzrecognizer/qz_recognizer.h"
#include "qzrecognizer/recog_config.h"
#include "qzrecognizer/recognize_delegate.h"
#include "qzrecognizer/strokes.h"

namespace dictionary {

// User-defaults keys the window reads (the application writes them).
inline constexpr const char* kKeyNameLatencySlider = "keyNameLatencySlider";
inline constexpr const char* kKeyNameShowRecogWindow = "keyNameShowRecogWindow";
inline constexpr const char* kKeyNameShowDictWindow = "keyNameShowDictWindow";
inline constexpr const char* kKeyNameStarDictSourceLangDictionary = "keyNameStarDictSourceLangDictionary";
inline constexpr const char* kKeyNameLingoesSourceLangDictionary = "keyNameLingoesSourceLangDictionary";

// The string table of the window's own texts.
inline constexpr const char* kDictionaryPanelStringsTable = "DictionaryPanel";

struct DictionaryPanelOptions {
    // The kernels of the window's recogniser (tests give scripted ones).
    recognizer::KernelBuilds kernels = recognizer::realKernel();
    // Where the web-search buttons open their addresses; null: the desktop services' opener.
    platform::UrlOpener* urlOpener = nullptr;
    // The locale the web-search buttons and their images follow; empty: the environment's.
    std::string localeIdentifier;
    // Every page the window loads is also written here as NNNN.html; empty: nowhere.
    std::string webViewArchiveDirectory;
};

class DictionaryPanelController : public recognizer::RecognizeDelegate,
                                  public recognizer::HardwareActionDelegate,
                                  public TextToSpeechControllerDelegate,
                                  public OfflineDictionaryImporterDelegate {
  public:
    // The recognition configuration each mode hands the recogniser (0 keeps the recogniser's).
    enum RecogMode : std::uint64_t {
        kRecogModeNone = 0,
        kRecogModeTraditional,
        kRecogModeSimplified,
        kRecogModeJapanese
    };

    explicit DictionaryPanelController(DictionaryPanelOptions options = {});
    ~DictionaryPanelController() override;
    DictionaryPanelController(const DictionaryPanelController&) = delete;
    DictionaryPanelController& operator=(const DictionaryPanelController&) = delete;

    void setDelegate(DictionaryPanelControllerDelegate* delegate) { delegate_ = delegate; }
    DictionaryPanelControllerDelegate* delegate() const { return delegate_; }
    platform::Window& window() const { return *window_; }

    // Pen points in pad units (0..65535 on both axes) while the pen touches, and the pen's lift.
    void strokeMovePoint(platform::Point point);
    void strokeEndPoint(platform::Point point);

    void onSearchWordAction();
    platform::TextField& searchField() const { return *searchField_; }
    bool haveRecog() const { return haveRecog_; }
    void setHaveRecog(bool flag) { haveRecog_ = flag; }
    void recognizerCleanStrokes();
    // Rebuilds the choosers, empties the search field when asked, and searches again.
    void refreshUIisClearSearch(bool clearSearch);
    // The limited mode as the Settings window sets it (0 or 1): title and images, no search.
    void limitedButtonState(int state);

    // The imported dictionaries of each kind.
    std::vector<BaseSpecialDictionaryModelPtr> getStarDictModelArray() const;
    std::vector<BaseSpecialDictionaryModelPtr> getLingoesModelArray() const;

    // Importing and removing offline dictionaries (dictionary_panel_imports.cpp). An import asks for the
    // file in an open panel attached to `window` (the dictionary window or the Settings window), converts
    // it, registers what came of it, makes the newest the source and has the Settings window's table
    // reloaded.
    void importLingoesForWindow(platform::Window* window);
    void importStarDictForWindow(platform::Window* window);
    void deleteLingoesDictionary(const OptString& dictionaryID);
    void deleteStarDictDictionary(const OptString& dictionaryID);
    // Makes an imported dictionary the source by choosing its item in the source pop-up; none, no change.
    void selectImporLingoesFromDictionaryID(const OptString& dictionaryID);
    void selectImportStarDicFromDictionaryID(const OptString& dictionaryID);
    // A critical alert with the message and one button "OK".
    void errorMessage(const std::string& message);
    void offlineDictionaryImporterErrorMessage(const std::string& message) override { errorMessage(message); }
    void offlineDictionaryImporterDidChange(DictionaryTranslationEngineType kind,
                                            const OptString& selectID) override;

    // Actions of the window's controls.
    void onSwitchSourceLang(platform::PopUpButton& sender);
    void onSwitchDestLang(platform::PopUpButton& sender);
    void switchDictTypeFromSubmenu(platform::MenuItem& sender);
    void switchDictTypeImportStarDict();
    void switchDictTypeImportLingoes();
    void onClickSwitchLanguage();
    void onClickTTS();
    void onClickGoogleURL();
    void onClickWikiURL();
    void onClickYoutubeURL();
    void onSwitchLimitMode();
    void onSwitchWindowMode();
    void onClickReocgMode();
    void onClickSignMode();
    void closeButtonAction();

    // Rebuilders of the choosers.
    void refreshSourceTypeButton();
    void refreshSourceLangButton();
    void refreshDestLangButton();
    void refreshExchangeButton();
    void setSwitchModeButtonImage();

    // RecognizeDelegate, HardwareActionDelegate, TextToSpeechControllerDelegate.
    void recognizeFinish(const std::string&) override {}
    void recognizeProcessFinish(recognizer::RecogResultStructEx* result,
                                recognizer::QZRecognizer* r) override;
    void mergeProcessFinish(recognizer::RecogResultStructEx* result, recognizer::QZRecognizer* r) override;
    void splitProcessFinish(recognizer::RecogResultStructEx* result, recognizer::QZRecognizer* r) override;
    void engSentenceFinish(const std::optional<std::string>& sentence, recognizer::QZRecognizer* r) override;
    void eraseHardwareScreen() override {}
    void textToSpeechController(const void*, TextToSpeechAction) override {}

    // The recognition mode of a source language, and switching the recogniser to a mode.
    void setDictionaryRecogModeWithSourceLang(const OptString& sourceLanguage);
    void recogMode(std::uint64_t mode);
    std::uint64_t currentRecogMode() const { return currentRecogMode_; }

    // The engine name the window shows for an engine type ("MLS_Unknown" for none it knows).
    static std::string currentDictionaryNameWithEngineType(DictionaryTranslationEngineType type);
    // The online engines and the source languages the window offers, in the registry's order; nothing
    // when the registry gives no list.
    std::optional<StringList> arrayOfAvailableDictionaryType() const;
    std::optional<StringList> arrayOfAvailableSourceLang() const;

    // No recognition timer, recognition request, operation or page waits: what a scripted run waits for.
    bool isIdle() const { return !timer_ && pendingRecognitions_ == 0 && pendingOperations_->load() == 0; }

    // What the window holds, for the application's routing and for tests.
    recognizer::QZRecognizer* recognizer() const { return recognizer_.get(); }
    const recognizer::Stroke& strokeArray() const { return strokeArray_; }
    const platform::TimerPtr& timer() const { return timer_; }
    bool isLimitedMode() const { return limitedButton_->state() == platform::kControlStateOn; }
    const std::map<std::string, std::string>& starDictSourceLangDict() const {
        return starDictSourceLangDict_;
    }
    const std::map<std::string, std::string>& lingoesSourceLangDict() const { return lingoesSourceLangDict_; }
    platform::WebView& webView() const { return *webView_; }
    platform::PopUpButton& sourceTypeButton() const { return *sourceTypeButton_; }
    platform::PopUpButton& sourceLangButton() const { return *sourceLangButton_; }
    platform::PopUpButton& destLangButton() const { return *destLangButton_; }
    platform::Button& exchangeButton() const { return *exchangeButton_; }
    platform::Button& ttsButton() const { return *ttsButton_; }
    platform::Button& googleButton() const { return *googleButton_; }
    platform::Button& wikiButton() const { return *wikiButton_; }
    platform::Button& youtubeButton() const { return *youtubeButton_; }
    platform::Button& limitedButton() const { return *limitedButton_; }
    platform::Button& switchModeButton() const { return *switchModeButton_; }
    const platform::MenuPtr& switchModeMenu() const { return switchModeMenu_; }

    // Images of the buttons: 60 by 60 backgrounds in a colour, and an icon drawn over a background.
    static platform::ImagePtr buttonEllipseBGImageWithColor(platform::Color color);
    static platform::ImagePtr buttonRectangleBGImageWithColor(platform::Color color);
    static platform::ImagePtr mergingImagesBackground(const platform::ImagePtr& background,
                                                      const platform::ImagePtr& overlay);
    static void changeBtnState(platform::Button& button, const platform::ImagePtr& imageA,
                               const platform::ImagePtr& alternateImageA, const platform::ImagePtr& imageB,
                               const platform::ImagePtr& alternateImageB);
    // The calibrated colour of a six-digit hexadecimal RGB string (black for none).
    static platform::Color colorWithHexColorString(const OptString& hex);

  private:
    void loadLayout();
    void awakeFromNib();
    void setDefaultRecognizer();
    void setDefaultButtonImage();
    void setButtonsTip();
    void setDefaultLanguageSetting();
    void applyLimitedState();
    void windowWillClose();
    void startRecogTimer();
    void handleRecogTimer();
    // The operation rule: cancel what is queued or running, then queue `work`; `work` runs on the queue's
    // thread and its answer, unless cancelled meanwhile, on the main queue.
    void addOperation(std::function<std::function<void()>(const platform::Operation&)> work);
    void showRecognizedText(const std::string& text);
    void storeSourceLangDict(bool starDict);
    bool isMainlandChineseLocale() const;
    bool isTaiwaneseLocale() const;
    void openSearchURL(const std::string& prefix);
    void selectImportedFromDictionaryID(const std::string& submenuTitle, const OptString& dictionaryID);

    DictionaryPanelOptions options_;
    bool haveRecog_ = false;
    bool isChangedMode_ = false;
    DictionaryPanelControllerDelegate* delegate_ = nullptr;
    std::map<std::string, std::string> starDictSourceLangDict_;
    std::map<std::string, std::string> lingoesSourceLangDict_;
    recognizer::Stroke strokeArray_;
    platform::TimerPtr timer_;
    std::mutex operationLock_;
    std::unique_ptr<platform::OperationQueue> operationQueue_;
    std::uint64_t currentRecogMode_ = kRecogModeNone;
    std::shared_ptr<recognizer::QZRecognizer> recognizer_;
    // Held by the main-queue answers of operations: gone once the window is.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    // Recognition requests the recogniser took and has not answered yet; operations (with their main-queue
    // answers) not yet done or dropped.
    int pendingRecognitions_ = 0;
    std::shared_ptr<std::atomic<int>> pendingOperations_ = std::make_shared<std::atomic<int>>(0);

    platform::WindowPtr window_;
    std::shared_ptr<platform::TextField> searchField_;
    std::shared_ptr<platform::Button> ttsButton_, exchangeButton_, googleButton_, wikiButton_, youtubeButton_,
        limitedButton_, switchModeButton_;
    std::shared_ptr<platform::PopUpButton> sourceLangButton_, sourceTypeButton_, destLangButton_;
    std::shared_ptr<platform::WebView> webView_;
    platform::MenuPtr switchModeMenu_;
    platform::MenuItemPtr recogModeItem_, signModeItem_;
    OfflineDictionaryImporter importer_{this};
};

// The window's text for a key, from its own table.
std::string dictionaryPanelString(const std::string& key);

}  // namespace dictionary

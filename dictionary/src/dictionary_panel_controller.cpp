// The dictionary window's life, pen input, recognition, search and page, modes and panel switching.
#include "dictionary/dictionary_panel_controller.h"

#include <cmath>

#include "dictionary/qz_dictionary_translation_controller.h"
#include "platform/bundle.h"
#include "platform/localization.h"
#include "platform/user_defaults.h"
#include "qzrecognizer/result_convert.h"

namespace dictionary {

using platform::MainLoop;
using recognizer::QZRecognizer;
using recognizer::RecogConfig;
using recognizer::RecogResultStructEx;

namespace {

constexpr const char* kTraditionalLandscape = "MLS_ChineseTraditional(Landscape)";
constexpr const char* kSimplifiedLandscape = "MLS_ChineseSimplified(Landscape)";
constexpr const char* kJapaneseLandscape = "MLS_Japanese(Landscape)";

platform::UserDefaults& defaults() {
    return platform::UserDefaults::standardUserDefaults();
}

// Every mode recognises on a 1600 by 800 area without numerics, symbols, full Unicode or gestures.
RecogConfig baseConfig() {
    RecogConfig c;
    c.ResolutionWidth = 1600;
    c.ResolutionHeight = 800;
    c.Numerics = false;
    c.Symbols = false;
    c.TurnOnFullUnicode = false;
    c.Gestures = false;
    return c;
}

RecogConfig recogConfigTraditional() {
    RecogConfig c = baseConfig();
    c.Chinese = true;
    c.EnglishUpper = c.EnglishLower = false;
    c.TurnOnBig5Only = true;
    c.TurnOnGBOnly = false;
    return c;
}

RecogConfig recogConfigSimplified() {
    RecogConfig c = baseConfig();
    c.Chinese = true;
    c.EnglishUpper = c.EnglishLower = false;
    c.TurnOnBig5Only = false;
    c.TurnOnGBOnly = true;
    return c;
}

RecogConfig recogConfigJapanese() {
    RecogConfig c = baseConfig();
    c.Chinese = true;
    c.JapaneseKatakana = c.JapaneseHiragana = true;
    c.TurnOnBig5Only = true;
    c.TurnOnGBOnly = false;
    return c;
}

// Pad units to recogniser units, rounded half away from zero after the single-precision step.
double scaled(double v, double divisor) {
    return std::round(static_cast<float>(v / divisor));
}

bool isCjkLandscape(const OptString& language) {
    return language && (*language == kTraditionalLandscape || *language == kSimplifiedLandscape ||
                        *language == kJapaneseLandscape);
}

OptString sourceLanguage() {
    QZLanguagePreferencePtr p =
        QZDictionaryTranslationController::sharedInstance().dictionaryLanguagePreference();
    return p ? p->fromLanguage() : std::nullopt;
}

std::map<std::string, std::string> controllerStringMapOfDefault(const char* key) {
    std::map<std::string, std::string> out;
    if (auto stored = defaults().dictionaryForKey(key))
        for (const auto& [k, v] : *stored)
            if (const std::string* s = v.string()) out[k] = *s;
    return out;
}

// The page's base: the resource folder as a file URL, so pages find their style sheets and images.
std::string resourceFolderURL() {
    std::string dir = platform::resourceDirectory();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return "file://" + dir;
}

}  // namespace

std::string dictionaryPanelString(const std::string& key) {
    return platform::Localization::main()->localizedString(key, kDictionaryPanelStringsTable);
}

DictionaryPanelController::DictionaryPanelController(DictionaryPanelOptions options)
    : options_(std::move(options)) {
    loadLayout();
    window_->setLevel(platform::windowLevelForKey(platform::kModalPanelWindowLevelKey));
    window_->setTitle(dictionaryPanelString("Handwriting Dictionary(Unlimited)"));
    recogModeItem_->setTitle(dictionaryPanelString("Handwriting"));
    signModeItem_->setTitle(dictionaryPanelString("Make a memo"));
    if (platform::ImagePtr background = platform::Image::named("bg_手寫查字典")) {
        background = background->copy();
        background->setSize(window_->frame().size);
        window_->setBackgroundPatternImage(background);
    }
    if (!options_.webViewArchiveDirectory.empty())
        webView_->setArchiveDirectory(options_.webViewArchiveDirectory);
    awakeFromNib();
}

DictionaryPanelController::~DictionaryPanelController() {
    {
        std::lock_guard<std::mutex> lock(operationLock_);
        operationQueue_->cancelAllOperations();
    }
    life_.reset();
    operationQueue_.reset();  // waits for a running operation; its main-queue answer is dropped
    if (timer_) timer_->invalidate();
    window_->setWillCloseHandler({});
    window_->closeButton().setAction({});
    if (recognizer_) {
        recognizer_->setRecognizeDelegate(nullptr);
        recognizer_->setHardwareDelegate(nullptr);
    }
}

void DictionaryPanelController::awakeFromNib() {
    isChangedMode_ = false;
    haveRecog_ = false;
    strokeArray_.clear();
    starDictSourceLangDict_ = controllerStringMapOfDefault(kKeyNameStarDictSourceLangDictionary);
    lingoesSourceLangDict_ = controllerStringMapOfDefault(kKeyNameLingoesSourceLangDictionary);
    operationQueue_ = std::make_unique<platform::OperationQueue>();
    operationQueue_->setMaxConcurrentOperationCount(1);
    setDefaultButtonImage();
    setDefaultRecognizer();
    setButtonsTip();
    setDefaultLanguageSetting();
    refreshUIisClearSearch(true);
    window_->setWillCloseHandler([this](platform::Window&) { windowWillClose(); });
    window_->closeButton().setAction([this](platform::Control&) { closeButtonAction(); });
}

void DictionaryPanelController::setDefaultRecognizer() {
    RecogConfig config = recogConfigTraditional();
    recognizer_ = QZRecognizer::initWithRecogConfig(&config, options_.kernels);
    if (!recognizer_) return;
    currentRecogMode_ = kRecogModeNone;
    recognizer_->setRecognizeDelegate(this);
    recognizer_->setHardwareDelegate(this);
}

void DictionaryPanelController::recogMode(std::uint64_t mode) {
    currentRecogMode_ = mode;
    if (!recognizer_) return;
    RecogConfig config;
    switch (mode) {
        case kRecogModeTraditional:
            config = recogConfigTraditional();
            break;
        case kRecogModeSimplified:
            config = recogConfigSimplified();
            break;
        case kRecogModeJapanese:
            config = recogConfigJapanese();
            break;
        default:
            return;
    }
    recognizer_->setRecogConfig(&config);
}

void DictionaryPanelController::setDictionaryRecogModeWithSourceLang(const OptString& language) {
    std::uint64_t mode = kRecogModeNone;
    if (language == kTraditionalLandscape) mode = kRecogModeTraditional;
    if (language == kSimplifiedLandscape) mode = kRecogModeSimplified;
    if (language == kJapaneseLandscape) mode = kRecogModeJapanese;
    recogMode(mode);
}

void DictionaryPanelController::strokeMovePoint(platform::Point point) {
    const recognizer::StrokePoint p{scaled(point.x, 65535.0 / 1336), scaled(point.y, 65535.0 / 800)};
    if (strokeArray_.empty() || !(strokeArray_.back() == p)) strokeArray_.push_back(p);
    if (isLimitedMode() && timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

void DictionaryPanelController::strokeEndPoint(platform::Point) {
    if (strokeArray_.empty()) return;
    if (recognizer_) {
        recognizer_->addStrokes(strokeArray_);
        OptString from = sourceLanguage();
        bool chinese = from == kSimplifiedLandscape || from == kTraditionalLandscape;
        if (chinese && !isLimitedMode() && recognizer_->recognizeOnlineTimeR()) ++pendingRecognitions_;
    }
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    startRecogTimer();
    strokeArray_.clear();
}

void DictionaryPanelController::startRecogTimer() {
    if (timer_) return;
    double seconds =
        isLimitedMode() ? static_cast<float>(defaults().doubleForKey(kKeyNameLatencySlider)) : 0.5;
    std::weak_ptr<int> alive = life_;
    timer_ = MainLoop::main().scheduleTimer(seconds, false, [this, alive] {
        if (alive.lock()) handleRecogTimer();
    });
}

void DictionaryPanelController::handleRecogTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    if (!recognizer_) return;
    bool asked = false;
    if (!isCjkLandscape(sourceLanguage())) {
        asked = recognizer_->recogEngSentence();
    } else if (isLimitedMode()) {
        asked = recognizer_->recognizeProcess();
    } else {
        asked = recognizer_->recognizeOnlineTimeRFinal();
    }
    if (asked) ++pendingRecognitions_;
}

void DictionaryPanelController::addOperation(
    std::function<std::function<void()>(const platform::Operation&)> work) {
    std::weak_ptr<int> alive = life_;
    auto self = std::make_shared<std::weak_ptr<platform::Operation>>();
    // Counts the operation until its body and its answer are gone, whether they ran or were dropped.
    pendingOperations_->fetch_add(1);
    // The last one done wakes the main loop, so that whoever waits there for the window to be idle sees it.
    std::shared_ptr<void> pending(nullptr, [count = pendingOperations_](void*) {
        if (count->fetch_sub(1) == 1) MainLoop::main().post([] {});
    });
    auto op = std::make_shared<platform::Operation>(
        [work = std::move(work), alive, self, pending](const platform::Operation& running) {
            std::function<void()> answer = work(running);
            std::shared_ptr<platform::Operation> strong = self->lock();
            if (running.isCancelled() || !answer || !strong) return;
            // The answer runs on the main queue unless the operation was cancelled (or the window went)
            // before it got there.
            MainLoop::main().post([answer = std::move(answer), alive, strong, pending] {
                if (alive.lock() && !strong->isCancelled()) answer();
            });
        });
    *self = op;
    std::lock_guard<std::mutex> lock(operationLock_);
    operationQueue_->cancelAllOperations();
    operationQueue_->addOperation(op);
}

void DictionaryPanelController::recognizeProcessFinish(RecogResultStructEx* result, QZRecognizer* r) {
    if (pendingRecognitions_ > 0) --pendingRecognitions_;
    if (!result) return;
    // The list goes back to the recogniser once the text is built, or when the operation never runs.
    std::shared_ptr<QZRecognizer> owner = r ? r->shared_from_this() : recognizer_;
    std::shared_ptr<RecogResultStructEx> list(result, [owner](RecogResultStructEx* p) {
        if (owner) {
            owner->releaseRecogResultStructEx(p);
        } else {
            recognizer::freeRecogResultEx(p);
        }
    });
    addOperation([this, list](const platform::Operation&) mutable -> std::function<void()> {
        std::string text;
        for (int i = 0; i < list->count; ++i) {
            const recognizer::WordRecogResult& unit = list->results[i];
            if (unit.counter > 0 && unit.word) text += QZRecognizer::Convert2UTF32(unit.word[0]);
        }
        list.reset();
        return [this, text] { showRecognizedText(text); };
    });
}

void DictionaryPanelController::mergeProcessFinish(RecogResultStructEx* result, QZRecognizer* r) {
    // The window asks for neither; a list that comes anyway goes back.
    QZRecognizer* owner = r ? r : recognizer_.get();
    if (!result) return;
    if (owner) {
        owner->releaseRecogResultStructEx(result);
    } else {
        recognizer::freeRecogResultEx(result);
    }
}

void DictionaryPanelController::splitProcessFinish(RecogResultStructEx* result, QZRecognizer* r) {
    mergeProcessFinish(result, r);
}

void DictionaryPanelController::engSentenceFinish(const std::optional<std::string>& sentence, QZRecognizer*) {
    if (pendingRecognitions_ > 0) --pendingRecognitions_;
    // Every word of the sentence ends with one space; the last one goes.
    std::string text = sentence.value_or("");
    if (!text.empty()) text.pop_back();
    addOperation([this, text](const platform::Operation&) -> std::function<void()> {
        return [this, text] { showRecognizedText(text); };
    });
}

void DictionaryPanelController::showRecognizedText(const std::string& text) {
    bool limited = isLimitedMode();
    searchField_->setStringValue(text);
    onSearchWordAction();
    if (limited) {
        if (recognizer_) recognizer_->cleanStrokes();
        haveRecog_ = false;
        if (delegate_) delegate_->dictionaryPanelControllerErasePadScreen(*this);
    } else {
        haveRecog_ = true;
    }
}

void DictionaryPanelController::onSearchWordAction() {
    std::string text = searchField_->stringValue();
    addOperation([this, text](const platform::Operation&) -> std::function<void()> {
        OptString page;
        QZDictionaryTranslationController::sharedInstance().styledHTMLResultWithOriginal(
            text, nullptr,
            [&page](bool, const OptString& html, const OptString&, const OptString&) { page = html; });
        return [this, text, page] {
            webView_->loadHTMLString(page.value_or(""), resourceFolderURL());
            ttsButton_->setEnabled(!text.empty());
            if (text.empty() && haveRecog_) {
                haveRecog_ = false;
                if (recognizer_) recognizer_->cleanStrokes();
                if (delegate_) delegate_->dictionaryPanelControllerErasePadScreen(*this);
            }
        };
    });
}

void DictionaryPanelController::recognizerCleanStrokes() {
    if (recognizer_) recognizer_->cleanStrokes();
}

void DictionaryPanelController::refreshUIisClearSearch(bool clearSearch) {
    if (haveRecog_) {
        recognizerCleanStrokes();
        haveRecog_ = false;
        if (delegate_) delegate_->dictionaryPanelControllerErasePadScreen(*this);
    }
    refreshSourceTypeButton();
    refreshSourceLangButton();
    refreshDestLangButton();
    refreshExchangeButton();
    setSwitchModeButtonImage();
    if (clearSearch) searchField_->setStringValue("");
    onSearchWordAction();
}

void DictionaryPanelController::onSwitchLimitMode() {
    searchField_->setStringValue("");
    onSearchWordAction();
    recognizerCleanStrokes();
    if (haveRecog_) {
        haveRecog_ = false;
        if (delegate_) delegate_->dictionaryPanelControllerErasePadScreen(*this);
    }
    applyLimitedState();
    if (delegate_) delegate_->dictionaryPanelControllerSwitchLimited(*this);
}

void DictionaryPanelController::limitedButtonState(int state) {
    limitedButton_->setState(state ? platform::kControlStateOn : platform::kControlStateOff);
    applyLimitedState();
}

void DictionaryPanelController::applyLimitedState() {
    bool limited = isLimitedMode();
    window_->setTitle(dictionaryPanelString(limited ? "Handwriting Dictionary(Limited)"
                                                    : "Handwriting Dictionary(Unlimited)"));
    limitedButton_->setImage(platform::Image::named(limited ? "ic_limited-mode_a" : "ic_unlimited-mode_a"));
    limitedButton_->setAlternateImage(
        platform::Image::named(limited ? "ic_limited-mode_d" : "ic_unlimited-mode_d"));
}

void DictionaryPanelController::onSwitchWindowMode() {
    if (!defaults().boolForKey(kKeyNameShowRecogWindow)) {
        onClickSignMode();
        return;
    }
    switchModeMenu_->popUp(switchModeButton_.get(), {0, 30});
}

void DictionaryPanelController::onClickReocgMode() {
    isChangedMode_ = true;
    if (delegate_) delegate_->dictionaryPanelControllerWindowWillCloseState(*this, 1);
}

void DictionaryPanelController::onClickSignMode() {
    isChangedMode_ = true;
    if (delegate_) delegate_->dictionaryPanelControllerWindowWillCloseState(*this, 2);
}

void DictionaryPanelController::closeButtonAction() {
    if (delegate_) delegate_->dictionaryPanelControllerTerminateApplication(*this);
}

void DictionaryPanelController::windowWillClose() {
    if (isChangedMode_) {
        isChangedMode_ = false;
        return;
    }
    if (delegate_) delegate_->dictionaryPanelControllerWindowWillCloseState(*this, 0);
}

std::vector<BaseSpecialDictionaryModelPtr> DictionaryPanelController::getStarDictModelArray() const {
    auto p = QZDictionaryTranslationController::sharedInstance().starDictPreference();
    return p ? p->dictionaryModelArray() : std::vector<BaseSpecialDictionaryModelPtr>{};
}

std::vector<BaseSpecialDictionaryModelPtr> DictionaryPanelController::getLingoesModelArray() const {
    auto p = QZDictionaryTranslationController::sharedInstance().lingoesPreference();
    return p ? p->dictionaryModelArray() : std::vector<BaseSpecialDictionaryModelPtr>{};
}

}  // namespace dictionary

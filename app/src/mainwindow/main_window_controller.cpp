// The main window controller's life: construction, the launch, the pad and calibration checks, the first
// window, the panels' images and texts, and the windows of the status menu.
#include "mainwindow/main_window_controller.h"

#include <cstdio>

#include "app_log.h"
#include "bundle_info.h"
#include "hex_color.h"
#include "learnstring/learn_string_session.h"
#include "mainwindow/button_images.h"
#include "memo_notifications.h"
#include "platform/alert.h"
#include "platform/bundle.h"
#include "platform/desktop_services.h"
#include "platform/localization.h"
#include "platform/user_defaults.h"
#include "preferences_controller.h"
#include "settings_keys.h"

namespace tolvane {

using platform::localizedString;

namespace {

platform::UserDefaults& defaults() {
    return platform::UserDefaults::standardUserDefaults();
}

platform::ImagePtr scaledTo(platform::ImagePtr image, platform::Size size) {
    if (image) image->setSize(size);
    return image;
}

void setImages(platform::Button& button, platform::ImagePtr normal, platform::ImagePtr pressed) {
    button.setImage(std::move(normal));
    button.setAlternateImage(std::move(pressed));
}

// The named icon centred over the named background.
platform::ImagePtr merged(const char* background, const char* icon) {
    return mergingImagesBackground(platform::Image::named(background), platform::Image::named(icon));
}

}  // namespace

MainWindowController::MainWindowController(MainWindowOptions options)
    : options_(options), application_(*options.application) {}

MainWindowController::~MainWindowController() {
    cancelRecogTimer();
    if (pluginObserver_) platform::desktopServices().notifications->removeObserver(*pluginObserver_);
    if (recogContainer_) recogContainer_->setDelegate(nullptr);
    if (candidateContainer_) candidateContainer_->setDelegate(nullptr);
    if (unLimited_.symbolContainer) unLimited_.symbolContainer->setDelegate(nullptr);
    if (hidPadManager_) hidPadManager_->setDelegate(nullptr);
    if (inkTestingTool_) inkTestingTool_->setDelegate(nullptr);
    if (preferencePanelController_) preferencePanelController_->setDelegate(nullptr);
    if (recognizer_) {
        recognizer_->setRecognizeDelegate(nullptr);
        recognizer_->setHardwareDelegate(nullptr);
    }
    if (signPanelCtr_) signPanelCtr_->setDelegate(nullptr);
    if (dictionaryPanelController_) dictionaryPanelController_->setDelegate(nullptr);
    // The rows go first: their result lists are released through the recogniser.
    if (recogContainer_) recogContainer_->cleanContainer();
    if (candidateContainer_) candidateContainer_->cleanContainer();
    drawingQueue_.reset();
    strokeArray_.clear();
}

void MainWindowController::quit(int status) {
    application_.terminate(status);
}

void MainWindowController::storeLaunchWindowAndQuit(std::int64_t launchWindow) {
    defaults().setObject(launchWindow, kKeyNameLaunchWindow);
    defaults().synchronize();
    quit();
}

void MainWindowController::erasePadScreen() {
    if (hidPadManager_) hidPadManager_->erasePadScreen();
}

bool MainWindowController::lastArgumentIsMakeAMemo() const {
    const auto& args = application_.arguments();
    return !args.empty() && args.back() == kMakeAMemoArgument;
}

bool MainWindowController::handWriteingIsRunning() {
    return platform::desktopServices().applications->isApplicationRunning(kZavellBundleIdentifier);
}

void MainWindowController::awakeFromNib() {
    if (handWriteingIsRunning()) {
        appLog("another handwriting application of the same maker is running; quitting");
        quit();
        return;
    }
    isSignMode_ = true;
    isDictMode_ = false;
    isBeginPoint_ = true;
    isPenDown_ = false;
    isEndStrokes_ = false;
    previousMode_ = kPreviousModeUnlimited;
    strokeArray_.clear();

    setUpPanels();

    recogConfig_ = RecogConfig();
    recogConfig_.Chinese = true;
    recogConfig_.JapaneseKatakana = true;
    recogConfig_.JapaneseHiragana = true;
    recogConfig_.Numerics = true;
    recogConfig_.Symbols = true;
    recogConfig_.TurnOnFullUnicode = true;
    recogConfig_.Gestures = false;
    recogConfig_.TurnOnBig5Only = true;
    recogConfig_.TurnOnGBOnly = true;
    recogConfig_.ResolutionHeight = 800;
    recogConfig_.ResolutionWidth = 1600;
    recognizer_ = QZRecognizer::initWithRecogConfig(&recogConfig_, options_.kernels);
    if (recognizer_) {
        recognizer_->setRecognizeDelegate(this);
        recognizer_->setHardwareDelegate(this);
        recognizer_->setLearnStringWindowMaker(learnStringWindows(application_));
    }

    signPanelCtr_ = std::make_unique<QZSignPanel>();
    signPanelCtr_->setDelegate(this);
    drawingQueue_ = std::make_unique<platform::SerialQueue>("drawingQueue");
    dictionary::DictionaryPanelOptions dictionaryOptions;
    dictionaryOptions.kernels = options_.kernels;
    dictionaryOptions.webViewArchiveDirectory = options_.webViewDirectory;
    dictionaryPanelController_ = std::make_unique<DictionaryPanelController>(dictionaryOptions);
    dictionaryPanelController_->setDelegate(this);

    createHidPadManager();
    if (application_.isTerminated()) return;

    auto recogSize = unLimited_.recogContainerScrollView->frame().size;
    recogContainer_ = std::make_shared<RecognizeButtonContainer>(
        platform::Rect{0, 0, recogSize.width - 2, recogSize.height - 2});
    unLimited_.recogContainerScrollView->setDocumentView(recogContainer_);
    auto candidateSize = unLimited_.candidateContainerScrollView->frame().size;
    candidateContainer_ = std::make_shared<CandidateButtonContainer>(
        platform::Rect{0, 0, candidateSize.width - 2, candidateSize.height - 2});
    unLimited_.candidateContainerScrollView->setDocumentView(candidateContainer_);
    recogContainer_->setDelegate(this);
    candidateContainer_->setDelegate(this);
    unLimited_.symbolContainer->setDelegate(this);

    setUpInstructionGuide();

    if (defaults().boolForKey(kKeyNameTabletCalibration)) {
        tabletCalibrationIsAlreadyRun(true);
        defaults().setObject(false, kKeyNameTabletCalibration);
        defaults().synchronize();
        if (application_.isTerminated()) return;
    }

    inkTestingTool_ = std::make_unique<InkTestingTool>();
    inkTestingTool_->setDelegate(this);
    if (defaults().boolForKey(kKeyNameInkTextingTool))
        inkTestingTool_->window().makeKeyAndOrderFront();
    else if (lastArgumentIsMakeAMemo())
        setVisiblePanel(VisiblePanelSign);
    else
        launchPreviousWindow();

    setToolTipsAndTitles();

    pluginObserver_ = platform::desktopServices().notifications->addObserver(
        kPluginNotification, kNotewellNotificationObject,
        [this](const platform::Notification& n) { receiveNotification(n); });
}

void MainWindowController::setUpPanels() {
    unLimited_ = makeUnlimitedModePanel();
    limited_ = makeLimitedModePanel();
    switchMenu_ = makeSwitchPanelMenu();

    auto pattern = [](const char* name, platform::Size size) {
        return scaledTo(platform::Image::named(name), size);
    };
    unLimited_.window->setBackgroundPatternImage(pattern("bg_2-手寫介面", unLimited_.window->frame().size));
    limited_.window->setBackgroundPatternImage(pattern("bg_9-限時書寫模式", limited_.window->frame().size));
    for (auto* w : {unLimited_.window.get(), limited_.window.get()}) {
        w->setLevel(platform::windowLevelForKey(platform::kModalPanelWindowLevelKey));
        w->setOpaque(false);
    }
    setButtonImage();
    // The limited-mode panel's two buttons in the function buttons' style: its mode, and closing it.
    setImages(*limited_.limitedModeBtn, merged("bg_main-function_middle_n", "ic_limited-mode_a"),
              merged("bg_main-function_middle_d", "ic_limited-mode_d"));
    setImages(*limited_.closeBtn, merged("bg_main-function_R02_n", "ic_close-panel"),
              merged("bg_main-function_R02_d", "ic_close-panel"));
    // The full/half button shows its state's pair from the start, as its action swaps them later.
    const bool full = unLimited_.symbolBtn->state() == platform::kControlStateOn;
    setImages(*unLimited_.symbolBtn, platform::Image::named(full ? "ic_全_n" : "ic_半_n"),
              platform::Image::named(full ? "ic_半_n" : "ic_全_n"));
    // The language button's white title stands on the function buttons' teal, as the full/half button's does.
    unLimited_.langbtn->setBordered(false);
    unLimited_.langbtn->setImage(platform::Image::named("bg_main-function_middle_n"));
    unLimited_.langbtn->setAlternateImage(platform::Image::named("bg_main-function_middle_d"));
    // The candidate row's scroll buttons name their direction.
    unLimited_.candidateScrollLeftBtn->setTitle("\xE2\x80\xB9");
    unLimited_.candidateScrollRightBtn->setTitle("\xE2\x80\xBA");
    unLimited_.langbtn->setAttributedTitle(platform::AttributedTitle{
        platform::localizedString("日本語"), platform::Font{"Arial", 16, false},
        HexColor::colorWithHexColorString(std::string("ffffff")), platform::TextAlignment::Center});

    unLimited_.symbolContainer->awakeFromNib(platform::pathForResource("SymbolList", "plist"));

    auto bind = [this](platform::Button& b, void (MainWindowController::*action)()) {
        b.setAction([this, action](platform::Control&) { (this->*action)(); });
    };
    bind(*unLimited_.unLimitedModeBtn, &MainWindowController::unLimitedModeBtnClicked);
    bind(*unLimited_.unLimitedCleanBtn, &MainWindowController::unLimitedCleanBtnClicked);
    bind(*unLimited_.unLimitedSendBtn, &MainWindowController::unLimitedSendBtnClicked);
    bind(*unLimited_.unLimitedSwitchPanelBtn, &MainWindowController::onSwitchWindowButtonAction);
    bind(*unLimited_.symbolBtn, &MainWindowController::onFullHalfButtonAction);
    bind(*unLimited_.deleteBtn, &MainWindowController::deleteBtnClicked);
    bind(*unLimited_.spaceBtn, &MainWindowController::spaceBtnClicked);
    bind(*unLimited_.backspaceBtn, &MainWindowController::backspaceBtnClicked);
    bind(*unLimited_.wrapBtn, &MainWindowController::wrapBtnClicked);
    bind(*unLimited_.candidateScrollLeftBtn, &MainWindowController::candidateContainerScrollToLeft);
    bind(*unLimited_.candidateScrollRightBtn, &MainWindowController::candidateContainerScrollToRight);
    bind(*limited_.limitedModeBtn, &MainWindowController::limitedModeBtnClicked);
    bind(*limited_.closeBtn, &MainWindowController::limitedCloseBtnClicked);
    unLimited_.window->closeButton().setAction([this](platform::Control&) { closeButtonAction(); });
    switchMenu_.signModeItem->setAction([this](platform::MenuItem&) { onSignButtonClick(); });
    switchMenu_.dictModeItem->setAction([this](platform::MenuItem&) { onDictionaryButtonClick(); });
}

void MainWindowController::setUpInstructionGuide() {
    reminder_ = makeReminderPanel();
    reminder_.window->setTitle(localizedString("Instruction guide"));
    reminder_.reminderButton->setTitle(localizedString("OK"));
    reminder_.askAgainButton->setTitle(localizedString("Don't ask me again."));
    reminder_.window->setBackgroundPatternImage(platform::Image::named(localizedString("ReminderPanel")));
    reminder_.window->setLevel(platform::windowLevelForKey(platform::kModalPanelWindowLevelKey));
    reminder_.askAgainButton->setState(defaults().boolForKey(kKeyNameSignReminderPanel)
                                           ? platform::kControlStateOff
                                           : platform::kControlStateOn);
    reminder_.reminderButton->setAction([this](platform::Control&) {
        reminder_.window->close();
        signPanelCtr_->window().makeKeyAndOrderFront();
        signPanelCtr_->cleanStrokeImageViewIsRemoveFilePath(true);
    });
    reminder_.askAgainButton->setAction([this](platform::Control& c) {
        const bool ticked = static_cast<platform::Button&>(c).state() == platform::kControlStateOn;
        defaults().setObject(!ticked, kKeyNameSignReminderPanel);
        defaults().synchronize();
    });
}

void MainWindowController::setToolTipsAndTitles() {
    unLimited_.symbolBtn->setToolTip(localizedString("Full/Half shape"));
    unLimited_.unLimitedModeBtn->setToolTip(localizedString("Switch handwriting mode"));
    limited_.limitedModeBtn->setToolTip(localizedString("Switch handwriting mode"));
    unLimited_.unLimitedCleanBtn->setToolTip(localizedString("Clear"));
    unLimited_.unLimitedSendBtn->setToolTip(localizedString("Send"));
    unLimited_.unLimitedSwitchPanelBtn->setToolTip(localizedString("Switch mode"));
    unLimited_.deleteBtn->setToolTip(localizedString("Delete Word"));
    unLimited_.spaceBtn->setToolTip(localizedString("Insert Space"));
    unLimited_.backspaceBtn->setToolTip(localizedString("Backspace"));
    unLimited_.wrapBtn->setToolTip(localizedString("Line Feed"));
    unLimited_.window->setTitle(localizedString("Handwriting(Unlimited)"));
    // No title is given for the limited-mode panel: the program's name and the panel's mode.
    limited_.window->setTitle(localizedString("Tolvane") + " - " + localizedString("Handwriting(Limited)"));
    signPanelCtr_->window().setTitle(localizedString("Tolvane - Make a memo"));
    switchMenu_.signModeItem->setTitle(localizedString("Make a memo"));
    switchMenu_.dictModeItem->setTitle(localizedString("Handwriting Dictionary"));
}

void MainWindowController::setButtonImage() {
    const platform::Size ellipse{unLimited_.deleteBtn->frame().width() * 2,
                                 unLimited_.deleteBtn->frame().height() * 2};
    auto normal =
        drawFillEllipseImageWithColor(HexColor::colorWithHexColorString(std::string("63c1cf")), ellipse);
    auto pressed =
        drawFillEllipseImageWithColor(HexColor::colorWithHexColorString(std::string("189eb2")), ellipse);
    auto edit = [&](platform::Button& b, const char* icon) {
        auto overlay = platform::Image::named(icon);
        setImages(b, mergingImagesBackground(normal, overlay), mergingImagesBackground(pressed, overlay));
    };
    edit(*unLimited_.deleteBtn, "ic_delete");
    edit(*unLimited_.spaceBtn, "ic_space");
    edit(*unLimited_.backspaceBtn, "ic_backspace");
    edit(*unLimited_.wrapBtn, "ic_wrap");
    setImages(*unLimited_.unLimitedModeBtn, merged("bg_main-function_middle_n", "ic_unlimited-mode_a"),
              merged("bg_main-function_middle_d", "ic_unlimited-mode_d"));
    setImages(*unLimited_.unLimitedCleanBtn, merged("bg_main-function_R02_n", "ic_手寫_清除所有筆跡"),
              merged("bg_main-function_R02_d", "ic_手寫_清除所有筆跡"));
    setImages(*unLimited_.unLimitedSendBtn, merged("bg_main-function_R01_n", "ic_手寫_匯出至Active-AP"),
              merged("bg_main-function_R01_d", "ic_手寫_匯出至Active-AP"));
    const char* switchIcon = defaults().boolForKey(kKeyNameShowDictWindow)
                                 ? "ic_手寫_手寫辨識&查字典切換"
                                 : "ic_手寫_手寫辨識&查字典切換(單選)";
    setImages(*unLimited_.unLimitedSwitchPanelBtn, merged("bg_main-function_R03_n", switchIcon),
              merged("bg_main-function_R03_d", switchIcon));
}

void MainWindowController::createHidPadManager() {
    hidPadManager_ = std::make_unique<paddriver::QZHidPadManager>(paddriver::kTouchPadTypeElan);
    if (!hidPadManager_->isHardwareConnect()) {
        hidPadManager_.reset();
        hidPadManager_ = std::make_unique<paddriver::QZHidPadManager>(paddriver::kTouchPadTypeMosArt);
    }
    hidPadManager_->setDelegate(this);
    padIsConnected();
}

bool MainWindowController::padIsConnected() {
    if (hidPadManager_ && hidPadManager_->isHardwareConnect()) return true;
    platform::Alert alert;
    alert.setAlertStyle(platform::AlertStyle::Critical);
    alert.setMessageText(
        localizedString("Please make sure that your writing pad is connected to the computer."));
    alert.addButtonWithTitle(localizedString("OK"));
    alert.runModal();
    // Without a pad the program cannot start: a failure, not an ordinary quit.
    quit(1);
    return false;
}

void MainWindowController::tabletCalibrationIsAlreadyRun(bool firstRun) {
    for (;;) {
        platform::Array tips;
        for (int i = 0; i < 2; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Calibration_%d.bmp", i);
            tips.push_back(std::string(name));
        }
        const paddriver::CalibrationResult result = hidPadManager_->calibrationTouchPad(tips);
        if (result == paddriver::kCalibrationResultFailed) {
            platform::Alert alert;
            alert.setAlertStyle(platform::AlertStyle::Critical);
            alert.setMessageText(localizedString("Calibration failed, please try again."));
            alert.addButtonWithTitle(localizedString("Cancel"));
            alert.addButtonWithTitle(localizedString("Retry"));
            if (alert.runModal() == platform::kAlertSecondButtonReturn && !application_.isTerminated())
                tabletCalibrationIsAlreadyRun(false);
        }
        erasePadScreen();
        if (!firstRun || result != paddriver::kCalibrationResultFailed || application_.isTerminated()) return;
    }
}

void MainWindowController::launchPreviousWindow() {
    PreferencesController::applyLocalizationRule();
    const std::int64_t launch = defaults().integerForKey(kKeyNameLaunchWindow);
    if (launch == LaunchWindowRecognition)
        setVisiblePanel(defaults().boolForKey(kKeyNameShowRecogWindow) ? VisiblePanelUnlimited
                                                                       : VisiblePanelSign);
    else if (launch == LaunchWindowDictionary)
        setVisiblePanel(defaults().boolForKey(kKeyNameShowDictWindow) ? VisiblePanelDictionary
                                                                      : VisiblePanelSign);
    else
        setVisiblePanel(VisiblePanelSign);
}

void MainWindowController::HWPlugin(bool) {}

void MainWindowController::eraseHardwareScreen() {
    erasePadScreen();
}

void MainWindowController::inkTestingToolPanelClose(InkTestingTool& tool) {
    erasePadScreen();
    tool.cleanStrokeImageView();
    tool.window().close();
    if (lastArgumentIsMakeAMemo())
        setVisiblePanel(VisiblePanelSign);
    else
        launchPreviousWindow();
}

void MainWindowController::inkTestingToolPanelErase(InkTestingTool& tool) {
    erasePadScreen();
    tool.cleanStrokeImageView();
}

void MainWindowController::dictionaryPanelControllerErasePadScreen(DictionaryPanelController&) {
    erasePadScreen();
}

void MainWindowController::dictionaryPanelControllerTerminateApplication(DictionaryPanelController&) {
    storeLaunchWindowAndQuit(LaunchWindowDictionary);
}

void MainWindowController::dictionaryPanelControllerWindowWillCloseState(
    DictionaryPanelController& dictionary, std::uint64_t state) {
    isDictMode_ = false;
    if (dictionary.haveRecog()) {
        erasePadScreen();
        dictionary.recognizerCleanStrokes();
        dictionary.setHaveRecog(false);
    }
    if (state == 1) {
        dictionary.window().close();
        displayRecognizeModePanel();
    } else if (state == 2) {
        dictionary.window().close();
        setVisiblePanel(VisiblePanelSign);
    }
}

void MainWindowController::eventWithAboutPanel() {
    if (!aboutPanelController_) aboutPanelController_ = std::make_unique<AboutPanelController>(application_);
    aboutPanelController_->window().makeKeyAndOrderFront();
}

}  // namespace tolvane

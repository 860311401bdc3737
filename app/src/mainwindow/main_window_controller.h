// MainWindowController: the hub of TolvaneMac. It builds what the pen loop needs (recogniser, memo panel,
// dictionary window, pad manager, the unlimited-mode panel's rows, the writing guide), chooses the first
// window, receives every pen report of the pad and hands it to the window in front, turns the releases of
// the pad's five keys into that window's actions, and does all switching between the windows. In the two
// recognition panels it collects strokes, times recognition and types the results; in the memo panel it
// passes the ink on and hands pages to NotewellMac. Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "dictionary/dictionary_panel_controller.h"
#include "mainwindow/recognition_panels.h"
#include "paddriver/qz_hid_pad_manager.h"
#include "platform/application.h"
#include "platform/distributed_notifications.h"
#include "platform/main_loop.h"
#include "platform/serial_queue.h"
#include "qzsignpanel/qz_sign_panel.h"
#include "recognizer_names.h"
#include "rows/candidate_button_container.h"
#include "rows/recognize_button_container.h"
#include "symbols/symbol_container.h"
#include "windows/about_panel_controller.h"
#include "windows/ink_testing_tool.h"
#include "windows/preference_panel_controller.h"

namespace tolvane {

using dictionary::DictionaryPanelController;
using dictionary::DictionaryPanelControllerDelegate;

// The application delegate as the main window controller knows it; nothing is sent to it.
class MainWindowControllerDelegate {
  public:
    virtual ~MainWindowControllerDelegate() = default;
};

// The argument of window switching.
enum VisiblePanel : int {
    VisiblePanelSign = 1,
    VisiblePanelLimited = 2,
    VisiblePanelUnlimited = 3,
    VisiblePanelDictionary = 4,
};

// A memo ink point in pad units with its pressure.
struct PressurePoint {
    platform::Point point;
    std::int64_t pressure = 0;
};

struct MainWindowOptions {
    platform::Application* application = nullptr;  // the application to quit; required
    recognizer::KernelBuilds kernels = recognizer::realKernel();
    // How long the memo path waits after launching NotewellMac before it posts.
    double notewellLaunchWaitSeconds = 5;
    // Every page the dictionary window loads is also written here as NNNN.html; empty: nowhere.
    std::string webViewDirectory;
};

class MainWindowController : public QZSignPanelDelegate,
                             public paddriver::TouchPadReportDelegate,
                             public HardwareActionDelegate,
                             public RecognizeDelegate,
                             public RecognizeBtnContainerDelegate,
                             public CandidateBtnContainerDelegate,
                             public SymbolContainerDelegate,
                             public InkTestingToolDelegate,
                             public DictionaryPanelControllerDelegate,
                             public PreferencePanelControllerDelegate {
  public:
    static constexpr double kRecognitionDelaySeconds = 0.5;
    static constexpr std::uint64_t kPreviousModeLimited = 1;
    static constexpr std::uint64_t kPreviousModeUnlimited = 2;

    explicit MainWindowController(MainWindowOptions options);
    ~MainWindowController() override;
    MainWindowController(const MainWindowController&) = delete;
    MainWindowController& operator=(const MainWindowController&) = delete;

    void setDelegate(MainWindowControllerDelegate* delegate) { delegate_ = delegate; }
    // The launch: builds everything, checks the pad, calibrates when asked and opens the first window. The
    // application may have been told to quit when it returns (no pad, or the other handwriting program).
    void awakeFromNib();

    // Pad reports, on the main queue.
    void PointReport(bool penTouching, std::int64_t x, std::int64_t y, std::uint64_t buttonFlag,
                     std::int64_t pressure) override;
    void HWPlugin(bool pluggedIn) override;

    // Window switching.
    void setVisiblePanel(int panel);
    void displayRecognizeModePanel();
    void showRequestedDialogWithVisiblePanel(int panel);
    void launchPreviousWindow();
    void mainWindowCleanAllContainer();
    void miniaturizeCurrentWindow();
    void signPanelDeminiaturize();

    // Per-window report handlers.
    void signPanelEventWithPointReport(bool pen, std::int64_t x, std::int64_t y, std::uint64_t flags,
                                       std::int64_t pressure);
    void limitedModePanelEventWithPointReport(bool pen, std::int64_t x, std::int64_t y, std::uint64_t flags);
    void unLimitedModePanelEventWithPointReport(bool pen, std::int64_t x, std::int64_t y,
                                                std::uint64_t flags);
    void dictionaryPanelEventWithPointReport(bool pen, std::int64_t x, std::int64_t y, std::uint64_t flags);
    void inkTestingPanelEventWithPointReport(bool pen, std::int64_t x, std::int64_t y, std::uint64_t flags);
    void nonePanelEventWithPointReport(bool pen, std::int64_t x, std::int64_t y, std::uint64_t flags);

    // Pad and start-up checks.
    void createHidPadManager();
    bool padIsConnected();
    void tabletCalibrationIsAlreadyRun(bool firstRun);
    bool handWriteingIsRunning();

    // Buttons of the recognition panels.
    void unLimitedModeBtnClicked();
    void limitedModeBtnClicked();
    void limitedCloseBtnClicked();
    void closeButtonAction();
    void unLimitedCleanBtnClicked();
    void unLimitedSendBtnClicked();
    void onSwitchWindowButtonAction();
    void onSignButtonClick();
    void onDictionaryButtonClick();
    void onFullHalfButtonAction();
    void deleteBtnClicked();
    void spaceBtnClicked();
    void backspaceBtnClicked();
    void wrapBtnClicked();
    void candidateContainerScrollToLeft();
    void candidateContainerScrollToRight();
    void setButtonImage();

    // Stroke collection and recognition.
    void recogStrokeArrayWithPoint(platform::Point padPoint);
    void startRecogTimer();
    void handleRecogTimer();
    void recognizeProcessFinish(RecogResultStructEx* result, QZRecognizer* recognizer) override;
    void containerSeletedButton(RecognizeButtonContainer& container, const WordRecogResult& wrr) override;
    void containerSeletedButton(CandidateButtonContainer& container, std::size_t index) override;
    void containerSeletedButton(SymbolContainer& container, const std::string& title) override;
    void sendWordToTarget();
    // Each UTF-16 unit of the text through Convert2UTF32, a character beyond U+FFFF kept whole.
    static std::string stringConvert2UTF32(const std::string& text);
    void compensatePointRecord(platform::Point point, std::int64_t pressure);
    platform::Point compensatePenDownPtsAndPenUpPt();

    // The memo path.
    bool notewellIsRunning();
    void sendMemoForManagementTag(std::int64_t tag);
    void sendOrRecallSignImage(bool ignored);
    void sendStrokeImageToActiveAndCleanImage();
    void sendStrokeImageToActive();
    void receiveNotification(const platform::Notification& notification);

    // QZSignPanelDelegate
    void qzSignPanelEraseImage(QZSignPanel&) override;
    void qzSignPanelSendSignImage(QZSignPanel&) override;
    void qzSignPanelSendMemoForManagement(QZSignPanel&) override;
    void qzSignPanelSendToEmail(QZSignPanel&) override;
    void qzSignPanelSendToCalendar(QZSignPanel&) override;
    void qzSignPanelSendToApplication(QZSignPanel&) override;
    void qzSignPanelTerminateApplication(QZSignPanel&) override;
    void qzSignPanelWillCloseState(QZSignPanel&, std::int64_t state) override;

    // The other recogniser messages do nothing here.
    void recognizeFinish(const std::string&) override {}
    void mergeProcessFinish(RecogResultStructEx* result, QZRecognizer*) override;
    void splitProcessFinish(RecogResultStructEx* result, QZRecognizer*) override;
    void engSentenceFinish(const std::optional<std::string>&, QZRecognizer*) override {}
    void eraseHardwareScreen() override;

    // InkTestingToolDelegate, DictionaryPanelControllerDelegate
    void inkTestingToolPanelClose(InkTestingTool&) override;
    void inkTestingToolPanelErase(InkTestingTool&) override;
    void dictionaryPanelControllerErasePadScreen(DictionaryPanelController&) override;
    void dictionaryPanelControllerTerminateApplication(DictionaryPanelController&) override;
    void dictionaryPanelControllerWindowWillCloseState(DictionaryPanelController&,
                                                       std::uint64_t state) override;

    // The status menu's windows.
    void eventWithPreferencePanel();
    void eventWithAboutPanel();

    // The Settings window's requests and the dictionary window's word that its lists changed
    // (main_window_settings.cpp).
    void preferencePanelWillClose(PreferencePanelController& controller) override;
    void preferencePanelControllerImportLingoes(PreferencePanelController& controller) override;
    void preferencePanelControllerDeleteLingoes(PreferencePanelController& controller,
                                                const dictionary::OptString& dictionaryID) override;
    void preferencePanelControllerImportStarDict(PreferencePanelController& controller) override;
    void preferencePanelControllerDeleteStarDict(PreferencePanelController& controller,
                                                 const dictionary::OptString& dictionaryID) override;
    void dictionaryPanelControllerReloadStarDict(DictionaryPanelController&) override;
    void dictionaryPanelControllerReloadLingoes(DictionaryPanelController&) override;
    PreferencePanelController* preferencePanel() const { return preferencePanelController_.get(); }

    // No recognition timer is pending and every recognition request was answered.
    bool isIdle() const {
        return !timer_ && pendingRecognitions_ == 0 &&
               (!dictionaryPanelController_ || dictionaryPanelController_->isIdle());
    }

    // What the windows and tests look at.
    QZSignPanel* signPanel() const { return signPanelCtr_.get(); }
    const UnlimitedModePanel& unlimitedPanel() const { return unLimited_; }
    const LimitedModePanel& limitedPanel() const { return limited_; }
    const ReminderPanel& reminderPanel() const { return reminder_; }
    const SwitchPanelMenu& switchPanelMenu() const { return switchMenu_; }
    DictionaryPanelController* dictionaryPanel() const { return dictionaryPanelController_.get(); }
    InkTestingTool* inkTestingTool() const { return inkTestingTool_.get(); }
    AboutPanelController* aboutPanel() const { return aboutPanelController_.get(); }
    RecognizeButtonContainer* recogContainer() const { return recogContainer_.get(); }
    CandidateButtonContainer* candidateContainer() const { return candidateContainer_.get(); }
    QZRecognizer* recognizer() const { return recognizer_.get(); }
    paddriver::QZHidPadManager* hidPadManager() const { return hidPadManager_.get(); }
    const RecogConfig& recogConfig() const { return recogConfig_; }
    bool isSignMode() const { return isSignMode_; }
    bool isDictMode() const { return isDictMode_; }
    bool isPenDown() const { return isPenDown_; }
    bool isEndStrokes() const { return isEndStrokes_; }
    std::uint64_t previousMode() const { return previousMode_; }
    const Stroke& strokeArray() const { return strokeArray_; }
    PressurePoint lastFirstPoint() const { return lastFirstPoint_; }
    PressurePoint lastSecondPoint() const { return lastSecondPoint_; }
    void setPressurePoints(PressurePoint first, PressurePoint second) {
        lastFirstPoint_ = first;
        lastSecondPoint_ = second;
    }

  private:
    void setUpPanels();
    void setUpInstructionGuide();
    void setToolTipsAndTitles();
    void quit(int status = 0);
    void storeLaunchWindowAndQuit(std::int64_t launchWindow);
    void erasePadScreen();
    void cancelRecogTimer();
    void saveMemoInk();
    void makeSureNotewellRuns();
    void recognitionRequested(bool accepted);
    bool lastArgumentIsMakeAMemo() const;
    RecogResultHolder holderFor(RecogResultStructEx* result);

    MainWindowOptions options_;
    platform::Application& application_;
    MainWindowControllerDelegate* delegate_ = nullptr;

    bool isSignMode_ = true;
    bool isDictMode_ = false;
    bool isBeginPoint_ = true;
    bool isPenDown_ = false;
    bool isEndStrokes_ = false;

    UnlimitedModePanel unLimited_;
    LimitedModePanel limited_;
    ReminderPanel reminder_;
    SwitchPanelMenu switchMenu_;

    std::unique_ptr<platform::SerialQueue> drawingQueue_;
    std::uint64_t previousMode_ = kPreviousModeUnlimited;
    Stroke strokeArray_;
    platform::TimerPtr timer_;
    PressurePoint lastFirstPoint_, lastSecondPoint_;
    int pendingRecognitions_ = 0;

    std::shared_ptr<RecognizeButtonContainer> recogContainer_;
    std::shared_ptr<CandidateButtonContainer> candidateContainer_;
    std::unique_ptr<InkTestingTool> inkTestingTool_;
    std::unique_ptr<AboutPanelController> aboutPanelController_;
    std::unique_ptr<PreferencePanelController> preferencePanelController_;
    std::unique_ptr<DictionaryPanelController> dictionaryPanelController_;
    std::unique_ptr<QZSignPanel> signPanelCtr_;
    std::unique_ptr<paddriver::QZHidPadManager> hidPadManager_;
    std::shared_ptr<QZRecognizer> recognizer_;
    RecogConfig recogConfig_;
    std::optional<platform::DistributedNotificationCenter::Token> pluginObserver_;
};

}  // namespace tolvane

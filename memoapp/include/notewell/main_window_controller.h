// MainWindowController: the hub of NotewellMac. It owns the memo store facade and every window of the
// application: the main window with its tool bar, category tab bar, search field and board of memos, the
// category sheet, the reminder alert window, the memo detail panel, the zoom overlay, the desktop-pinned
// memo windows and the calendar export window. The other windows report to it through their delegates and
// the local notifications, and it alone calls the store.
//
// Its behaviour is split by theme over the files main_window_*.cpp: start-up and the main window (this
// file's own .cpp), reception of memos from TolvaneMac, the board, categories and archive, reminders,
// sending out, the typed-memo and settings sheets, and pinned windows with the detail panel and zoom.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calendar/calendar_setting.h"
#include "memoapp/dashboard_window.h"
#include "memoapp/memo_alert.h"
#include "memoapp/memo_board.h"
#include "memoapp/memo_info_window.h"
#include "memoapp/overlay_window.h"
#include "memoapp/tab_bar.h"
#include "memoapp/tab_group_bar.h"
#include "memostore/memo_data_manager.h"
#include "notewell/notewell_services.h"
#include "platform/button.h"
#include "platform/menu.h"
#include "platform/notification_center.h"
#include "platform/scroll_view.h"
#include "platform/text_field.h"
#include "platform/window.h"

namespace notewell {

// NotewellMac's numbering of the kinds of memo received.
enum MemoNotificationTag : long {
    kMemoNotificationDefault = 0,
    kMemoNotificationApplication = 1,
    kMemoNotificationEmail = 2,
    kMemoNotificationCalendar = 3,
};

// How an image is pasted into the front application.
enum PasteTargetKind : long {
    kPasteOther = 0,
    kPasteLine = 1,
    kPasteSkype = 2,
    kPasteWeChat = 3,
    kPasteMessaging = 4,
    kPasteOutlook = 5,
    kPasteWord = 6,
    kPasteOpenOffice = 7,
    kPasteIChat = 8,
    kPasteWhatsApp = 9,
};

inline constexpr const char* kArchiveCategoryID = "E13CBE09-AE6E-4993-9782-7AC755B42FF4";
inline constexpr const char* kApplicationCategoryID = "5613B8DE-97DA-43DA-9234-2B7C5D9404D7";
inline constexpr const char* kEmailCategoryID = "56C80BFB-8BAC-4ED8-B9AA-215AD61F5B36";
inline constexpr const char* kCalendarCategoryID = "A82D3D58-4F5E-4085-96C6-347F6313B873";

class MainWindowController : public memoapp::DashboardWindowControllerDelegate,
                             public memoapp::OverlayWindowDelegate,
                             public memoapp::QZTabBarViewDelegate,
                             public calendar::QZCalendarSettingDelegate,
                             public memoapp::TabGroupBarControllerDelegate,
                             public memoapp::MemoInfoWindowControllerDelegate,
                             public memoapp::MemoAlertWindowControllerDelegate,
                             public std::enable_shared_from_this<MainWindowController> {
  public:
    // The controller as the main interface file makes it; awakeFromNib runs the start-up.
    static std::shared_ptr<MainWindowController> make(NotewellServices services);
    ~MainWindowController() override;
    MainWindowController(const MainWindowController&) = delete;
    MainWindowController& operator=(const MainWindowController&) = delete;

    // ---- Start-up and the main window ----
    void awakeFromNib();
    void setMainToolBarButtonEnabled(bool enabled);
    void setButtonsTip();
    void setTabBarButtonEnabled();
    void tabBarScrollDrawRect();
    void tabBarViewScrollToLeftmost();
    void tabBarViewScrollToRightmost();
    void tabBarViewScrollToLeft();
    void tabBarViewScrollToRight();
    void setButton(platform::Button& button, const std::string& imageName, const std::string& altImageName);
    static platform::ImagePtr imageFilePathForResource(const std::string& name);
    static platform::ImagePtr buttonRectangleBGImageWithColor(const platform::Color& colour);
    static platform::ImagePtr mergingImagesBackground(const platform::ImagePtr& background,
                                                      const platform::ImagePtr& overlay);
    void resetMemoOverlayWindow();
    void resetOverlayWindowFrame();
    void resetMemoAlertWindowFrame();
    void resetMemoInfoWindowFrame();
    void windowDidResize();
    void windowDidResizeTimer();
    void handleResizeTimer();
    bool keyDown(int keyCode);
    void mouseDown();

    // ---- Reception and the request to the handwriting program ----
    void defaultNotification(const platform::Notification& n);
    void applicationNotification(const platform::Notification& n);
    void emailNotification(const platform::Notification& n);
    void calendarNotification(const platform::Notification& n);
    void terminateNotification(const platform::Notification& n);
    void createMemoWithFilePath(const std::optional<std::vector<std::string>>& paths, long tag);
    void singMemoStyleAction();
    bool checkAppExist(const std::string& name) const;
    bool handWriteingIsRunning() const;
    bool tolvaneIsRunning() const;

    // ---- Board refresh, search and selection ----
    void refreshDocumentViewMemos();
    void controlTextDidEndEditing(platform::TextField& field);
    void controlTextDidChange(platform::TextField& field);
    void memoViewSelectOnlyOn(const platform::Notification& n);
    void memoViewMultiselect(const platform::Notification& n);
    void containerSetEditMode(const platform::Notification& n);
    void containerSelectAll(const platform::Notification& n);
    void containerSelectNone(const platform::Notification& n);
    void containerMouseDown(const platform::Notification& n);
    void deSelectMemoView();
    void refreshZoomView();
    // The memos the board shows for a tab title and search text, in store order.
    std::vector<memostore::MemoPtr> memosForTab(const memoapp::QZTabCell* tab, const std::string& search);

    // ---- Archive, removal and categories ----
    void mainToolArchiveClicked();
    void setMemoIsArchive(const memostore::MemoPtr& memo, bool isArchive);
    void memoNotifyAndDesktopCancel(const memostore::MemoPtr& memo);
    void updateArchiveUIWithMemo(const memostore::MemoPtr& memo);
    void mainToolRemoveMemoClicked();
    void removeDesktopMemo(const memostore::MemoPtr& memo);
    void mainToolTabGroupClicked();
    void infoWindowCategoryClicked(const platform::Notification& n);
    void displayTabGroupSheetWihtWindow(platform::Window& window);
    void nonDisplayTabGroupSheetWihtWindow(platform::Window& window);
    std::vector<memostore::TagPtr> getSelectTags();
    void setMemoViewTags(memoapp::MemoView& view);
    void setMemoViewTagsWithMultiselect();
    void addNewTagWithString(const std::string& title);
    void tabViewFieldDidEndEditing();
    void tabGroupBarControllerAction(memoapp::TabGroupBarController& sheet, long action) override;
    void tabGroupBarControllerAddNewTag(memoapp::TabGroupBarController& sheet,
                                        const std::string& name) override;
    void QZTabBarViewSelectTab(memoapp::QZTabBarView& bar, memoapp::QZTabCell& tab) override;
    void QZTabBarViewAddNewTag(memoapp::QZTabBarView& bar, const std::string& name) override;
    void QZTabBarViewRemoveTag(memoapp::QZTabBarView& bar, const memostore::TagPtr& tag) override;
    void QZTabBarViewDoubleClick(memoapp::QZTabBarView& bar) override;

    // ---- Reminders ----
    void timerEvent();
    void setUserNotificationWithMemo(const memostore::MemoPtr& memo);
    void refreshDashboardWindowWithMemo(const memostore::MemoPtr& memo);
    void memoAlertWindowCtrClose(memoapp::MemoAlertWindowController& controller) override;
    void memoAlertWindowCtrUpdate(memoapp::MemoAlertWindowController& controller,
                                  const memostore::MemoPtr& memo, unsigned long remindIndex) override;

    // ---- Sending out ----
    void mainToolSendImageToMail();
    void mainToolSendImageToApplication();
    void mainToolCalendarButtonClicked();
    void googleCalendarAction();
    void outlookCalendarAction();
    platform::ImagePtr getImageFromFilePaths(const std::vector<std::string>& paths) const;
    platform::ImagePtr mergedImageOfMemo(const memostore::Memo& memo) const;
    static bool saveImage(const platform::ImagePtr& image, const std::string& path);
    PasteTargetKind getCurrentApplication();
    void sendImageToApplicaion(const platform::ImagePtr& image);
    void pressCommandV();
    void pushKey(std::uint16_t key);
    void pushReturnKey();
    void nsworkspaceNotification(const std::string& name,
                                 const std::optional<platform::RunningApplication>& app);
    void qzCalendarSettingAction(calendar::QZCalendarSetting& editor, long action) override;
    std::optional<std::string> qzCalendarSettingGetTitle(calendar::QZCalendarSetting& editor) override;
    std::optional<std::string> qzCalendarSettingGetLocation(calendar::QZCalendarSetting& editor) override;
    std::optional<std::string> qzCalendarSettingGetDescription(calendar::QZCalendarSetting& editor) override;
    std::optional<std::vector<std::string>> qzCalendarSettingGetFilePaths(
        calendar::QZCalendarSetting& editor) override;
    // The last Outlook script that was built (what a Mac would run).
    const std::string& lastOutlookScript() const { return lastOutlookScript_; }

    // ---- Typed memo and settings sheets ----
    void mainToolWriteAPClicked();
    void keyMemoStyleAction();
    void textDidChange(platform::TextView& view);
    void textMemoDoneBtnClicked();
    void textMemoCancelBtnClicked();
    void textMemoLocationButtonClocked();
    void mainToolSettingClicked();
    void settingLoginButtonClicked();
    void updateUI();
    void settingCancelButtonClicked();
    void settingDoneButtonClicked();

    // ---- Pinned windows, detail panel and zoom ----
    void createNewDashboardCtrWithMemo(const memostore::MemoPtr& memo);
    bool existedDashboardWC(const memoapp::DashboardWindowController& controller) const;
    void dashboardWindowCtrSelect(memoapp::DashboardWindowController& controller,
                                  platform::Rect frame) override;
    void dashboardWindowCtrClosed(memoapp::DashboardWindowController& controller,
                                  platform::Rect frame) override;
    void memoInfoWindowControllerClosed(memoapp::MemoInfoWindowController& c,
                                        const memostore::MemoPtr& m) override;
    void memoInfoWindowControllerUpdate(memoapp::MemoInfoWindowController& c,
                                        const memostore::MemoPtr& m) override;
    void memoInfoWindowControllerDelete(memoapp::MemoInfoWindowController& c,
                                        const memostore::MemoPtr& m) override;
    void memoInfoWindowControllerZoomIn(memoapp::MemoInfoWindowController& c,
                                        const memostore::MemoPtr& m) override;
    void memoInfoWindowControllerDesktop(memoapp::MemoInfoWindowController& c,
                                         const memostore::MemoPtr& m) override;
    void memoInfoWindowControllerArchive(memoapp::MemoInfoWindowController& c,
                                         const memostore::MemoPtr& m) override;
    void memoInfoWindowControllerUnArchive(memoapp::MemoInfoWindowController& c,
                                           const memostore::MemoPtr& m) override;
    void overlayWindowZoomViewClosed(memoapp::OverlayWindow& overlay) override;

    // ---- Fields ----
    platform::Window& window() const { return *window_; }
    const platform::WindowPtr& windowPtr() const { return window_; }
    platform::ScrollView& tabScrollView() const { return *tabScrollView_; }
    platform::ScrollView& memoScrollView() const { return *memoScrollView_; }
    platform::TextField& searchField() const { return *searchField_; }
    platform::Button& sendImageButton() const { return *sendImageButton_; }
    platform::Button& sendMailButton() const { return *sendMailButton_; }
    platform::Button& sendCalendarButton() const { return *sendCalendarButton_; }
    platform::Button& setCategoryButton() const { return *setCategoryButton_; }
    platform::Button& removeMemoButton() const { return *removeMemoButton_; }
    platform::Button& settingButton() const { return *settingButton_; }
    platform::Button& archiveButton() const { return *archiveButton_; }
    platform::Button& handwritingmodeBtn() const { return *handwritingmodeBtn_; }
    platform::Button& textLocationBtn() const { return *textLocationBtn_; }
    platform::Button& textCancelBtn() const { return *textCancelBtn_; }
    platform::Button& textDoneBtn() const { return *textDoneBtn_; }
    platform::Window& settingPanel() const { return *settingPanel_; }
    platform::Window& keyMemoPanel() const { return *keyMemoPanel_; }
    platform::Button& settingLoginButton() const { return *settingLoginButton_; }
    platform::Button& settingCancelButton() const { return *settingCancelButton_; }
    platform::TextField& currentAccountLabel() const { return *currentAccountLabel_; }
    platform::TextField& userNameLabel() const { return *userNameLabel_; }
    platform::TextField& textMemoTitle() const { return *textMemoTitle_; }
    platform::TextField& textMemoLocation() const { return *textMemoLocation_; }
    platform::TextView& textMemoDescription() const { return *textMemoDescription_; }
    platform::Menu& calendarMenu() const { return *calendarMenu_; }
    platform::Menu& memoStyleMenu() const { return *memoStyleMenu_; }
    memoapp::OverlayWindow& overlayWindow() const { return *overlayWindow_; }
    platform::Button& tabBarLeftBtn() const { return *tabBarLeftBtn_; }
    platform::Button& tabBarLeftmostBtn() const { return *tabBarLeftmostBtn_; }
    platform::Button& tabBarRightBtn() const { return *tabBarRightBtn_; }
    platform::Button& tabBarRightmostBtn() const { return *tabBarRightmostBtn_; }

    bool isEditMode() const { return isEditMode_; }
    const std::vector<memoapp::MemoViewPtr>& memoMultiselect() const { return memoMultiselect_; }
    const memoapp::MemoViewPtr& selectedMemoView() const { return selectedMemoView_; }
    const std::vector<std::shared_ptr<memoapp::DashboardWindowController>>& dashboardWCtrs() const {
        return dashboardWCtrs_;
    }
    memoapp::MemoInfoWindowController& memoInfoWindowCtr() const { return *memoInfoWindowCtr_; }
    memoapp::MemoAlertWindowController& memoAlertWindowCtr() const { return *memoAlertWindowCtr_; }
    memostore::MemoDataManager& memoDataManager() const { return *memoDataManager_; }
    calendar::QZCalendarSetting* calendarSetting() const { return calendarSetting_.get(); }
    memoapp::QZTabBarView& tabView() const { return *tabView_; }
    memoapp::TabGroupBarController& tabGroupController() const { return *tabGroupController_; }
    memoapp::MemoDocumentView& documentView() const { return *documentView_; }
    platform::TextField* tabViewField() const { return tabViewField_.get(); }
    const std::string& editTagString() const { return editTagString_; }
    bool resizePending() const { return resizeTimer_ != nullptr; }
    const platform::TimerPtr& reminderTimer() const { return reminderTimer_; }
    const std::optional<platform::RunningApplication>& previousApp() const { return previousApp_; }
    const NotewellServices& services() const { return services_; }

  private:
    explicit MainWindowController(NotewellServices services);
    void loadWindow();
    void loadKeyMemoPanel();
    void loadSettingPanel();
    void observe();
    void removeObservers();
    bool currentTabIsArchive() const;
    memostore::MemoPtr selectedMemo() const;
    std::vector<memostore::MemoPtr> chosenMemos() const;
    memostore::MemoPtr referenceMemo() const;
    bool pasteTargetStillFront() const;
    void showMainWindow();
    std::shared_ptr<MainWindowController> self() { return shared_from_this(); }

    NotewellServices services_;
    std::string lastOutlookScript_;

    // Interface references.
    platform::WindowPtr window_, settingPanel_, keyMemoPanel_;
    std::shared_ptr<platform::ScrollView> tabScrollView_, memoScrollView_;
    std::shared_ptr<platform::TextField> searchField_;
    std::shared_ptr<platform::Button> sendImageButton_, sendMailButton_, sendCalendarButton_,
        setCategoryButton_, removeMemoButton_, settingButton_, archiveButton_, handwritingmodeBtn_,
        textLocationBtn_, textCancelBtn_, textDoneBtn_, settingLoginButton_, settingCancelButton_,
        tabBarLeftBtn_, tabBarLeftmostBtn_, tabBarRightBtn_, tabBarRightmostBtn_;
    std::shared_ptr<platform::TextField> currentAccountLabel_, userNameLabel_, textMemoTitle_,
        textMemoLocation_, textTitleLabel_, textlocLabel_, textDesLabel_;
    std::shared_ptr<platform::TextView> textMemoDescription_;
    platform::MenuPtr calendarMenu_, memoStyleMenu_;
    platform::MenuItemPtr googleItem_, outlookItem_, keyMemoItem_, signMemoItem_;
    std::unique_ptr<memoapp::OverlayWindow> overlayWindow_;

    // State.
    bool isEditMode_ = false;
    std::vector<memoapp::MemoViewPtr> memoMultiselect_;
    memoapp::MemoViewPtr selectedMemoView_;
    std::vector<std::shared_ptr<memoapp::DashboardWindowController>> dashboardWCtrs_;
    std::shared_ptr<memoapp::MemoInfoWindowController> memoInfoWindowCtr_;
    std::shared_ptr<memoapp::MemoAlertWindowController> memoAlertWindowCtr_;
    std::unique_ptr<memostore::MemoDataManager> memoDataManager_;
    std::unique_ptr<calendar::QZCalendarSetting> calendarSetting_;
    std::shared_ptr<memoapp::QZTabBarView> tabView_;
    memoapp::QZTabCellPtr selectedTab_;
    std::shared_ptr<platform::TextField> tabViewField_;
    std::string editTagString_;
    std::unique_ptr<memoapp::TabGroupBarController> tabGroupController_;
    std::shared_ptr<memoapp::MemoDocumentView> documentView_;
    platform::TimerPtr resizeTimer_, reminderTimer_;
    std::optional<platform::RunningApplication> previousApp_;
    std::vector<platform::NotificationCenter::Token> localObservers_;
    std::vector<std::uint64_t> distributedObservers_;
};

}  // namespace notewell

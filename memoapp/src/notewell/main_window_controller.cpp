// The hub's start-up, its main window and tool bar, the tab bar's scroll buttons, the child windows'
// frames, resizing and the page keys.
#include "notewell/main_window_controller.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <thread>
#include <utility>

#include "memoapp/hex_color.h"
#include "memoapp/memo_resources.h"
#include "memoapp/small_views.h"
#include "notewell/memo_pages.h"
#include "platform/appkit_version.h"
#include "platform/bundle.h"
#include "platform/desktop_services.h"
#include "platform/graphics_context.h"

namespace notewell {

using memoapp::localized;

void NotewellServices::fillDefaults() {
    if (!application) application = &platform::Application::shared();
    if (!now) now = [] { return platform::Date::now(); };
    if (!sleep)
        sleep = [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); };
    if (!scheduleTimer) {
        platform::Application* app = application;
        scheduleTimer = [app](double seconds, bool repeats, std::function<void()> fn) {
            return app->loop().scheduleTimer(seconds, repeats, std::move(fn));
        };
    }
    if (applicationsFolder.empty()) applicationsFolder = platform::executableDirectory();
    if (exportFolder.empty()) exportFolder = exportFolderPath();
    if (!workspace) workspace = std::make_shared<platform::RecordingWorkspace>();
    if (!userNotifications) userNotifications = std::make_shared<platform::PrintingUserNotificationCenter>();
    if (!mail) mail = std::make_shared<platform::XdgMailComposer>();
    if (!defaults) defaults = &platform::UserDefaults::standardUserDefaults();
    if (appKitVersionNumber == 0) appKitVersionNumber = platform::kAppKitVersionNumber;
}

namespace {

constexpr double kWindowWidth = 1000, kWindowHeight = 720;
constexpr double kToolBarHeight = 80, kTabRowY = 86, kTabRowHeight = 30, kBoardY = 122;
constexpr double kTabStep = 115;

std::shared_ptr<platform::Button> toolButton(double x) {
    auto button = std::make_shared<platform::Button>(platform::Rect{x, 5, 100, 70});
    button->setBordered(false);
    button->setButtonType(platform::ButtonType::MomentaryChange);
    button->setImagePosition(platform::ImagePosition::ImageOnly);
    return button;
}

std::shared_ptr<platform::Button> pushButton(platform::Rect frame, const std::string& title) {
    auto button = std::make_shared<platform::Button>(frame, title);
    button->setButtonType(platform::ButtonType::MomentaryPushIn);
    return button;
}

}  // namespace

std::shared_ptr<MainWindowController> MainWindowController::make(NotewellServices services) {
    std::shared_ptr<MainWindowController> hub(new MainWindowController(std::move(services)));
    hub->loadWindow();
    hub->awakeFromNib();
    return hub;
}

MainWindowController::MainWindowController(NotewellServices services) : services_(std::move(services)) {
    services_.fillDefaults();
}

// The main interface file's objects: the window with its tool bar, tab row, search field and board, the
// two sheets, the two pop-up menus and the overlay.
void MainWindowController::loadWindow() {
    window_ =
        platform::Window::make({100, 100, kWindowWidth, kWindowHeight},
                               platform::kWindowStyleTitled | platform::kWindowStyleClosable |
                                   platform::kWindowStyleMiniaturizable | platform::kWindowStyleResizable);
    auto content = std::make_shared<memoapp::FlippedView>(platform::Rect{0, 0, kWindowWidth, kWindowHeight});
    window_->setContentView(content);

    auto toolBar =
        std::make_shared<memoapp::MainToolView>(platform::Rect{0, 0, kWindowWidth, kToolBarHeight});
    toolBar->setAutoresizingMask(platform::kViewWidthSizable);
    content->addSubview(toolBar);
    handwritingmodeBtn_ = toolButton(10);
    sendImageButton_ = toolButton(110);
    sendMailButton_ = toolButton(210);
    sendCalendarButton_ = toolButton(310);
    setCategoryButton_ = toolButton(410);
    archiveButton_ = toolButton(510);
    removeMemoButton_ = toolButton(610);
    settingButton_ = toolButton(710);
    for (const auto& b : {handwritingmodeBtn_, sendImageButton_, sendMailButton_, sendCalendarButton_,
                          setCategoryButton_, archiveButton_, removeMemoButton_, settingButton_})
        toolBar->addSubview(b);
    searchField_ = std::make_shared<platform::TextField>(platform::Rect{kWindowWidth - 190, 28, 170, 24});
    searchField_->setAutoresizingMask(platform::kViewMinXMargin);
    toolBar->addSubview(searchField_);

    tabBarLeftmostBtn_ = pushButton({8, kTabRowY, 24, kTabRowHeight - 4}, "\xC2\xAB");
    tabBarLeftBtn_ = pushButton({34, kTabRowY, 24, kTabRowHeight - 4}, "\xE2\x80\xB9");
    tabScrollView_ = std::make_shared<memoapp::TabBarScrollView>(
        platform::Rect{62, kTabRowY - 2, kWindowWidth - 124, kTabRowHeight + 2});
    tabScrollView_->setAutoresizingMask(platform::kViewWidthSizable);
    tabBarRightBtn_ = pushButton({kWindowWidth - 58, kTabRowY, 24, kTabRowHeight - 4}, "\xE2\x80\xBA");
    tabBarRightmostBtn_ = pushButton({kWindowWidth - 32, kTabRowY, 24, kTabRowHeight - 4}, "\xC2\xBB");
    tabBarRightBtn_->setAutoresizingMask(platform::kViewMinXMargin);
    tabBarRightmostBtn_->setAutoresizingMask(platform::kViewMinXMargin);
    for (const platform::ViewPtr& v : std::initializer_list<platform::ViewPtr>{
             tabBarLeftmostBtn_, tabBarLeftBtn_, tabScrollView_, tabBarRightBtn_, tabBarRightmostBtn_})
        content->addSubview(v);
    memoScrollView_ = std::make_shared<memoapp::MemoScrollView>(
        platform::Rect{10, kBoardY, kWindowWidth - 20, kWindowHeight - kBoardY - 10});
    memoScrollView_->setAutoresizingMask(platform::kViewWidthSizable | platform::kViewHeightSizable);
    content->addSubview(memoScrollView_);

    handwritingmodeBtn_->setAction([this](platform::Control&) { mainToolWriteAPClicked(); });
    sendImageButton_->setAction([this](platform::Control&) { mainToolSendImageToApplication(); });
    sendMailButton_->setAction([this](platform::Control&) { mainToolSendImageToMail(); });
    sendCalendarButton_->setAction([this](platform::Control&) { mainToolCalendarButtonClicked(); });
    setCategoryButton_->setAction([this](platform::Control&) { mainToolTabGroupClicked(); });
    archiveButton_->setAction([this](platform::Control&) { mainToolArchiveClicked(); });
    removeMemoButton_->setAction([this](platform::Control&) { mainToolRemoveMemoClicked(); });
    settingButton_->setAction([this](platform::Control&) { mainToolSettingClicked(); });
    tabBarLeftmostBtn_->setAction([this](platform::Control&) { tabBarViewScrollToLeftmost(); });
    tabBarLeftBtn_->setAction([this](platform::Control&) { tabBarViewScrollToLeft(); });
    tabBarRightBtn_->setAction([this](platform::Control&) { tabBarViewScrollToRight(); });
    tabBarRightmostBtn_->setAction([this](platform::Control&) { tabBarViewScrollToRightmost(); });
    searchField_->setTextDidChangeHandler([this](platform::TextField& f) { controlTextDidChange(f); });
    // Return in a field ends its editing.
    searchField_->setAction([this](platform::Control&) { controlTextDidEndEditing(*searchField_); });

    window_->setDidResizeHandler([this](platform::Window&) { windowDidResize(); });
    window_->setKeyDownHandler([this](platform::Window&, int key) { return keyDown(key); });
    // The application stays when its window closes; a reopen brings it back.
    window_->setShouldCloseHandler([](platform::Window& w) {
        w.orderOut();
        return false;
    });

    calendarMenu_ = platform::Menu::make("calendarMenu");
    googleItem_ = platform::MenuItem::make("Export to Google Calendar",
                                           [this](platform::MenuItem&) { googleCalendarAction(); });
    outlookItem_ = platform::MenuItem::make("Export to Outlook Calendar",
                                            [this](platform::MenuItem&) { outlookCalendarAction(); });
    calendarMenu_->addItem(googleItem_);
    calendarMenu_->addItem(outlookItem_);
    memoStyleMenu_ = platform::Menu::make("memoStyleMenu");
    keyMemoItem_ =
        platform::MenuItem::make("Keyboard", [this](platform::MenuItem&) { keyMemoStyleAction(); });
    signMemoItem_ =
        platform::MenuItem::make("Writing Pad", [this](platform::MenuItem&) { singMemoStyleAction(); });
    memoStyleMenu_->addItem(keyMemoItem_);
    memoStyleMenu_->addItem(signMemoItem_);

    loadKeyMemoPanel();
    loadSettingPanel();
    overlayWindow_ = std::make_unique<memoapp::OverlayWindow>(window_->frame());
}

void MainWindowController::loadKeyMemoPanel() {
    keyMemoPanel_ = platform::Window::make({0, 0, 420, 300}, platform::kWindowStyleTitled);
    keyMemoPanel_->setTitle(memoapp::windowTitle("New memo"));
    auto content = std::make_shared<memoapp::FlippedView>(platform::Rect{0, 0, 420, 300});
    keyMemoPanel_->setContentView(content);
    textTitleLabel_ = platform::TextField::label({20, 20, 100, 20}, "Event Title");
    textMemoTitle_ = std::make_shared<platform::TextField>(platform::Rect{125, 18, 275, 24});
    textlocLabel_ = platform::TextField::label({20, 56, 100, 20}, "Location");
    textMemoLocation_ = std::make_shared<platform::TextField>(platform::Rect{125, 54, 240, 24});
    textLocationBtn_ = std::make_shared<platform::Button>(platform::Rect{372, 52, 28, 28});
    textLocationBtn_->setBordered(false);
    textLocationBtn_->setImagePosition(platform::ImagePosition::ImageOnly);
    textDesLabel_ = platform::TextField::label({20, 92, 100, 20}, "Description");
    textMemoDescription_ = std::make_shared<platform::TextView>(platform::Rect{125, 90, 275, 150});
    textMemoDescription_->setEditable(true);
    textCancelBtn_ = pushButton({210, 255, 90, 28}, "Cancel");
    textDoneBtn_ = pushButton({310, 255, 90, 28}, "OK");
    // Return presses OK and Escape Cancel in the sheets (Return in the description starts a new line).
    textCancelBtn_->setKeyEquivalent("\x1b");
    textDoneBtn_->setKeyEquivalent("\r");
    for (const platform::ViewPtr& v : std::initializer_list<platform::ViewPtr>{
             textTitleLabel_, textMemoTitle_, textlocLabel_, textMemoLocation_, textLocationBtn_,
             textDesLabel_, textMemoDescription_, textCancelBtn_, textDoneBtn_})
        content->addSubview(v);
    textMemoTitle_->setTextDidChangeHandler([this](platform::TextField& f) { controlTextDidChange(f); });
    textMemoLocation_->setTextDidChangeHandler([this](platform::TextField& f) { controlTextDidChange(f); });
    textMemoDescription_->setTextDidChangeHandler([this](platform::TextView& v) { textDidChange(v); });
    textLocationBtn_->setAction([this](platform::Control&) { textMemoLocationButtonClocked(); });
    textCancelBtn_->setAction([this](platform::Control&) { textMemoCancelBtnClicked(); });
    textDoneBtn_->setAction([this](platform::Control&) { textMemoDoneBtnClicked(); });
}

void MainWindowController::loadSettingPanel() {
    settingPanel_ = platform::Window::make({0, 0, 380, 150}, platform::kWindowStyleTitled);
    settingPanel_->setTitle(memoapp::windowTitle("Account"));
    auto content = std::make_shared<memoapp::FlippedView>(platform::Rect{0, 0, 380, 150});
    settingPanel_->setContentView(content);
    currentAccountLabel_ = platform::TextField::label({20, 24, 130, 20}, "Current Account");
    userNameLabel_ = platform::TextField::label({155, 24, 205, 20}, "");
    settingLoginButton_ = pushButton({170, 100, 90, 28}, "Login");
    settingCancelButton_ = pushButton({270, 100, 90, 28}, "Cancel");
    settingCancelButton_->setKeyEquivalent("\x1b");
    for (const platform::ViewPtr& v : std::initializer_list<platform::ViewPtr>{
             currentAccountLabel_, userNameLabel_, settingLoginButton_, settingCancelButton_})
        content->addSubview(v);
    settingLoginButton_->setAction([this](platform::Control&) { settingLoginButtonClicked(); });
    settingCancelButton_->setAction([this](platform::Control&) { settingCancelButtonClicked(); });
}

void MainWindowController::awakeFromNib() {
    std::cerr << "NotewellMac: awakeFromNib\n";
    window_->setBackgroundColor(memoapp::HexColor::colorWithHexColorString("e4f4f6"));

    dashboardWCtrs_.clear();
    memoMultiselect_.clear();
    selectedMemoView_.reset();
    setMainToolBarButtonEnabled(false);

    if (services_.createCalendarWindow) {
        calendarSetting_ = std::make_unique<calendar::QZCalendarSetting>(
            calendar::CalendarServiceConfig::fromDefaults(*services_.defaults, kNotewellBundleIdentifier),
            services_.defaults);
        calendarSetting_->setDelegate(this);
        calendarSetting_->setIsHiddenLogout(false);
        calendarSetting_->setDisplayWindow(window_.get());
    }

    memoDataManager_ = std::make_unique<memostore::MemoDataManager>();
    std::vector<memostore::MemoPtr> memos = memoDataManager_->getMemos();
    std::vector<memostore::TagPtr> tags = memoDataManager_->getTags();

    platform::Size board = memoScrollView_->frame().size;
    documentView_ =
        std::make_shared<memoapp::MemoDocumentView>(platform::Rect{0, 0, board.width, board.height});
    documentView_->setDataManagerArray(memos);
    documentView_->setAutoresizingMask(platform::kViewWidthSizable);
    // In the window before it is laid out, the board makes the tiles that show, not one for every memo.
    memoScrollView_->setDocumentView(documentView_);
    documentView_->updateUIAnimator(true);

    platform::Size tabs = tabScrollView_->frame().size;
    tabView_ = std::make_shared<memoapp::QZTabBarView>(platform::Rect{0, 0, tabs.width, tabs.height});
    tabView_->setDelegate(self());
    tabView_->setTags(tags);
    tabScrollView_->setDocumentView(tabView_);
    tabScrollView_->setBoundsOrigin({0, 0});

    tabGroupController_ = std::make_unique<memoapp::TabGroupBarController>();
    std::vector<memostore::TagPtr> sheetTags = tags;
    for (auto it = sheetTags.begin(); it != sheetTags.end(); ++it)
        if (*it && (*it)->GUID().UUIDString() == kArchiveCategoryID) {
            sheetTags.erase(it);
            break;
        }
    tabGroupController_->setTags(sheetTags);
    tabGroupController_->setDelegate(self());

    memoAlertWindowCtr_ = memoapp::MemoAlertWindowController::make();
    memoInfoWindowCtr_ = memoapp::MemoInfoWindowController::make();
    memoAlertWindowCtr_->setDelegate(self());
    memoInfoWindowCtr_->setDelegate(self());
    overlayWindow_->setDelegate(self());

    updateUI();

    textMemoDescription_->setFont(platform::Font{"Arial", 14});

    for (const memostore::MemoPtr& memo : memos)
        createNewDashboardCtrWithMemo(memo);

    textLocationBtn_->setImage(mergingImagesBackground(
        buttonRectangleBGImageWithColor(memoapp::HexColor::colorWithHexColorString("6ad2ce")),
        imageFilePathForResource("ic_show-location")));
    setButtonsTip();
    setButton(*handwritingmodeBtn_, "ic_writing-pad.png", "ic_writing-pad_g.png");
    setButton(*sendImageButton_, "ic_send.png", "ic_send_g.png");
    setButton(*sendMailButton_, "ic_send-mail.png", "ic_send-mail_g.png");
    setButton(*sendCalendarButton_, "ic_export-calendar.png", "ic_export-calendar_g.png");
    setButton(*setCategoryButton_, "ic_category-management.png", "ic_category-management_g.png");
    setButton(*archiveButton_, "ic_archive.png", "ic_archive_g.png");
    setButton(*removeMemoButton_, "ic_delete-memo.png", "ic_delete-memo_g.png");
    setButton(*settingButton_, "ic_settings.png", "ic_settings_g.png");

    window_->setTitle(localized("Quorvine Jotwall"));
    googleItem_->setTitle(localized("Export to Google Calendar"));
    outlookItem_->setTitle(localized("Export to Outlook Calendar"));
    keyMemoItem_->setTitle(localized("Keyboard"));
    signMemoItem_->setTitle(localized("Writing Pad"));
    settingLoginButton_->setTitle(localized("Login"));
    settingCancelButton_->setTitle(localized("Cancel"));
    currentAccountLabel_->setStringValue(localized("Current Account"));
    textTitleLabel_->setStringValue(localized("Event Title"));
    textlocLabel_->setStringValue(localized("Location"));
    textDesLabel_->setStringValue(localized("Description"));
    textDoneBtn_->setTitle(localized("OK"));
    textCancelBtn_->setTitle(localized("Cancel"));

    observe();

    window_->makeFirstResponder(nullptr);
    refreshDocumentViewMemos();

    std::weak_ptr<MainWindowController> weak = self();
    reminderTimer_ = services_.scheduleTimer(3.0, true, [weak] {
        if (auto hub = weak.lock()) hub->timerEvent();
    });
    services_.workspace->setObserver(
        [weak](const std::string& name, const std::optional<platform::RunningApplication>& app) {
            if (auto hub = weak.lock()) hub->nsworkspaceNotification(name, app);
        });
}

void MainWindowController::observe() {
    auto distributed = platform::desktopServices().notifications;
    std::weak_ptr<MainWindowController> weak = self();
    using Handler = void (MainWindowController::*)(const platform::Notification&);
    auto bind = [weak](Handler h) {
        return [weak, h](const platform::Notification& n) {
            if (auto hub = weak.lock()) ((*hub).*h)(n);
        };
    };
    const std::pair<const char*, Handler> remote[] = {
        {"Default Notification", &MainWindowController::defaultNotification},
        {"Application Notification", &MainWindowController::applicationNotification},
        {"Calendar Notification", &MainWindowController::calendarNotification},
        {"Email Notification", &MainWindowController::emailNotification},
        {"Terminate Notification", &MainWindowController::terminateNotification},
    };
    for (const auto& [name, handler] : remote)
        distributedObservers_.push_back(distributed->addObserver(name, "ZavellHandwriter", bind(handler)));

    auto& center = platform::NotificationCenter::defaultCenter();
    const std::pair<const char*, Handler> local[] = {
        {memoapp::kContainerSetEditMode, &MainWindowController::containerSetEditMode},
        {memoapp::kContainerSelectAll, &MainWindowController::containerSelectAll},
        {memoapp::kContainerSelectNone, &MainWindowController::containerSelectNone},
        {memoapp::kContainerMouseDown, &MainWindowController::containerMouseDown},
        {memoapp::kMemoViewMultiselect, &MainWindowController::memoViewMultiselect},
        {memoapp::kMemoViewSelectOnlyOn, &MainWindowController::memoViewSelectOnlyOn},
        {memoapp::kInfoWindowCategoryClicked, &MainWindowController::infoWindowCategoryClicked},
    };
    for (const auto& [name, handler] : local)
        localObservers_.push_back(center.addObserver(name, {}, bind(handler)));
    localObservers_.push_back(
        center.addObserver(memoapp::kTabBarScrollDrawRect, {}, [weak](const platform::Notification&) {
            if (auto hub = weak.lock()) hub->tabBarScrollDrawRect();
        }));
}

void MainWindowController::removeObservers() {
    for (auto token : localObservers_)
        platform::NotificationCenter::defaultCenter().removeObserver(token);
    localObservers_.clear();
    auto distributed = platform::desktopServices().notifications;
    for (auto token : distributedObservers_)
        distributed->removeObserver(token);
    distributedObservers_.clear();
}

MainWindowController::~MainWindowController() {
    removeObservers();
    if (reminderTimer_) reminderTimer_->invalidate();
    if (resizeTimer_) resizeTimer_->invalidate();
    services_.workspace->setObserver({});
    for (const auto& c : dashboardWCtrs_)
        c->setDelegate(nullptr);
    dashboardWCtrs_.clear();
    memoMultiselect_.clear();
    if (tabView_) tabView_->setDelegate(nullptr);
    if (calendarSetting_) calendarSetting_->setDelegate(nullptr);
    if (tabGroupController_) tabGroupController_->setDelegate(nullptr);
    if (memoAlertWindowCtr_) memoAlertWindowCtr_->setDelegate(nullptr);
    if (memoInfoWindowCtr_) memoInfoWindowCtr_->setDelegate(nullptr);
}

bool MainWindowController::currentTabIsArchive() const {
    auto tab = tabView_ ? tabView_->gatCurrentTabCell() : nullptr;
    return tab && tab->mTitle() == localized("Archive");
}

memostore::MemoPtr MainWindowController::referenceMemo() const {
    if (!memoMultiselect_.empty()) return memoMultiselect_.front()->getMemoViewMemo();
    return selectedMemoView_ ? selectedMemoView_->getMemoViewMemo() : nullptr;
}

void MainWindowController::setMainToolBarButtonEnabled(bool enabled) {
    for (const auto& b : {sendImageButton_, sendMailButton_, setCategoryButton_, sendCalendarButton_,
                          removeMemoButton_, archiveButton_})
        b->setEnabled(enabled);
    if (memoMultiselect_.size() > 1) sendImageButton_->setEnabled(false);
    memostore::MemoPtr reference = referenceMemo();
    if (!reference || !memoapp::pageFileExists(*reference, 0)) sendMailButton_->setEnabled(false);
    if (currentTabIsArchive()) {
        handwritingmodeBtn_->setEnabled(false);
        setCategoryButton_->setEnabled(false);
    } else {
        handwritingmodeBtn_->setEnabled(true);
    }
}

void MainWindowController::setButtonsTip() {
    sendImageButton_->setToolTip(localized("Send"));
    sendMailButton_->setToolTip(localized("Send via E-mail"));
    sendCalendarButton_->setToolTip(localized("Export to Calendar"));
    setCategoryButton_->setToolTip(localized("Category Management"));
    removeMemoButton_->setToolTip(localized("Delete"));
    settingButton_->setToolTip(localized("Settings"));
    archiveButton_->setToolTip(localized("Archive"));
    handwritingmodeBtn_->setToolTip(localized("Writing Pad"));
    textLocationBtn_->setToolTip(localized("Display Map of Location"));
}

void MainWindowController::tabBarScrollDrawRect() {
    setTabBarButtonEnabled();
}

void MainWindowController::setTabBarButtonEnabled() {
    if (!tabView_ || !tabScrollView_) return;
    platform::Rect visible = tabScrollView_->documentVisibleRect();
    const bool left = visible.origin.x > 1.0;
    const bool right = std::trunc(visible.origin.x + visible.size.width) < tabView_->frame().size.width;
    // The tab area's drawing calls this: a button told again what it already is would be drawn again, and
    // that drawing would call this again, without end.
    for (const auto& [button, enabled] :
         {std::pair{tabBarLeftBtn_, left}, std::pair{tabBarLeftmostBtn_, left},
          std::pair{tabBarRightBtn_, right}, std::pair{tabBarRightmostBtn_, right}})
        if (button->isEnabled() != enabled) button->setEnabled(enabled);
}

// The tab area scrolls only as far as the bar reaches, so some tabs always show.
void MainWindowController::tabBarViewScrollToLeftmost() {
    tabScrollView_->scrollToPoint({0, 0});
    setTabBarButtonEnabled();
}

void MainWindowController::tabBarViewScrollToRightmost() {
    tabScrollView_->scrollToPoint({tabView_->frame().size.width, 0});
    setTabBarButtonEnabled();
}

void MainWindowController::tabBarViewScrollToLeft() {
    platform::Rect visible = tabScrollView_->documentVisibleRect();
    tabScrollView_->scrollToPoint({visible.origin.x - kTabStep, visible.origin.y});
    setTabBarButtonEnabled();
}

void MainWindowController::tabBarViewScrollToRight() {
    platform::Rect visible = tabScrollView_->documentVisibleRect();
    tabScrollView_->scrollToPoint({visible.origin.x + kTabStep, visible.origin.y});
    setTabBarButtonEnabled();
}

void MainWindowController::setButton(platform::Button& button, const std::string& imageName,
                                     const std::string& altImageName) {
    button.setImage(memoapp::namedImage(imageName, {100, 70}));
    button.setAlternateImage(memoapp::namedImage(altImageName, {100, 70}));
}

platform::ImagePtr MainWindowController::imageFilePathForResource(const std::string& name) {
    return platform::Image::named(name + ".png");
}

platform::ImagePtr MainWindowController::buttonRectangleBGImageWithColor(const platform::Color& colour) {
    auto image = platform::Image::make({60, 60});
    image->drawInto([&](platform::GraphicsContext& g) {
        // The rectangle inset by 4, stroked 4 wide and filled: together they cover the rectangle inset by 2.
        g.fillRect({4, 4, 52, 52}, colour);
        g.strokeRect({4, 4, 52, 52}, colour, 4);
    });
    return image;
}

platform::ImagePtr MainWindowController::mergingImagesBackground(const platform::ImagePtr& background,
                                                                 const platform::ImagePtr& overlay) {
    if (!background) return overlay;
    platform::Size size = background->size();
    auto image = platform::Image::make(size);
    image->drawInto([&](platform::GraphicsContext& g) {
        g.drawImage(*background, {0, 0, size.width, size.height}, platform::CompositingOperation::Copy);
        if (overlay) g.drawImage(*overlay, {3, 3, size.width - 6, size.height - 6});
    });
    return image;
}

void MainWindowController::resetOverlayWindowFrame() {
    platform::Rect frame = window_->frame();
    overlayWindow_->window().setFrame({frame.origin, window_->contentView().frame().size});
    refreshZoomView();
}

void MainWindowController::resetMemoAlertWindowFrame() {
    platform::Rect frame = window_->frame();
    memoAlertWindowCtr_->window().setFrame({frame.origin, window_->contentView().frame().size});
}

void MainWindowController::resetMemoInfoWindowFrame() {
    platform::Rect w = window_->frame();
    platform::Size content = window_->contentView().frame().size;
    platform::Size panel = memoInfoWindowCtr_->window().frame().size;
    memoInfoWindowCtr_->window().setFrameOrigin({w.origin.x + content.width / 2 - panel.width / 2,
                                                 w.origin.y + content.height / 2 - panel.height / 2});
}

void MainWindowController::resetMemoOverlayWindow() {
    resetOverlayWindowFrame();
    resetMemoInfoWindowFrame();
    resetMemoAlertWindowFrame();
}

void MainWindowController::windowDidResize() {
    resetMemoOverlayWindow();
    if (resizeTimer_) {
        resizeTimer_->invalidate();
        resizeTimer_.reset();
    }
    windowDidResizeTimer();
}

void MainWindowController::windowDidResizeTimer() {
    if (resizeTimer_) return;
    std::weak_ptr<MainWindowController> weak = self();
    resizeTimer_ = services_.scheduleTimer(0.5, false, [weak] {
        if (auto hub = weak.lock()) hub->handleResizeTimer();
    });
}

void MainWindowController::handleResizeTimer() {
    if (resizeTimer_) resizeTimer_->invalidate();
    resizeTimer_.reset();
    documentView_->updateUIAnimator(true);
}

bool MainWindowController::keyDown(int keyCode) {
    bool taken = false;
    if (memoInfoWindowCtr_->window().isVisible()) {
        if (keyCode == platform::kKeyCodeLeftArrow)
            memoInfoWindowCtr_->memoMultiPagepreviousPage(), taken = true;
        if (keyCode == platform::kKeyCodeRightArrow)
            memoInfoWindowCtr_->memoMultiPageNextPage(), taken = true;
    }
    if (!overlayWindow_->zoomView().isHidden()) {
        if (keyCode == platform::kKeyCodeLeftArrow) overlayWindow_->previousPage(), taken = true;
        if (keyCode == platform::kKeyCodeRightArrow) overlayWindow_->nextPage(), taken = true;
    }
    return taken;
}

void MainWindowController::mouseDown() {
    window_->makeFirstResponder(nullptr);
}

void MainWindowController::showMainWindow() {
    if (window_->isMiniaturized())
        window_->deminiaturize();
    else
        window_->makeKeyAndOrderFront();
}

}  // namespace notewell

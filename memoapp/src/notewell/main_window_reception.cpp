// Memos received from TolvaneMac, the request for a new handwritten memo, and the end on request.
#include <sys/stat.h>

#include <filesystem>
#include <iostream>

#include "memoapp/hex_color.h"
#include "memoapp/memo_resources.h"
#include "memostore/memo_page_files.h"
#include "notewell/main_window_controller.h"
#include "notewell/memo_pages.h"
#include "platform/desktop_services.h"

namespace notewell {

namespace {

// Sibling programs by the folder item the request tests, the program started and its bundle identifier.
constexpr const char* kZavellFolder = "Quorvine zavell.localized";
constexpr const char* kZavellProgram = "ZavellHandwriter_Mac";
constexpr const char* kZavellBundle = "com.quorvine.zavellmac";
constexpr const char* kTolvaneFolder = "Tolvane.localized";
constexpr const char* kTolvaneProgram = "TolvaneMac";
constexpr const char* kTolvaneBundle = "com.quorvine.tolvanemac";

}  // namespace

void MainWindowController::defaultNotification(const platform::Notification& n) {
    showMainWindow();
    if (!n.userInfo.empty()) createMemoWithFilePath(pagePathsOf(n.userInfo), kMemoNotificationDefault);
}

void MainWindowController::applicationNotification(const platform::Notification& n) {
    if (!n.userInfo.empty()) createMemoWithFilePath(pagePathsOf(n.userInfo), kMemoNotificationApplication);
}

void MainWindowController::emailNotification(const platform::Notification& n) {
    if (!n.userInfo.empty()) createMemoWithFilePath(pagePathsOf(n.userInfo), kMemoNotificationEmail);
}

void MainWindowController::calendarNotification(const platform::Notification& n) {
    if (!n.userInfo.empty()) createMemoWithFilePath(pagePathsOf(n.userInfo), kMemoNotificationCalendar);
}

void MainWindowController::terminateNotification(const platform::Notification&) {
    std::cerr << "NotewellMac: terminateNotification\n";
    services_.application->terminate(0);
}

void MainWindowController::createMemoWithFilePath(const std::optional<std::vector<std::string>>& paths,
                                                  long tag) {
    if (!paths || paths->empty()) return;
    auto memo = std::make_shared<memostore::Memo>();
    // The pages are read from the sender's files, which stay as they are, and written as copies that take
    // their final names only once the memo is stored; a memo that is not stored takes them away with it.
    memostore::MemoPageFiles pages(*memo);
    std::string firstPageUnread;
    for (std::size_t i = 0; i < paths->size(); ++i) {
        // A path that fails the checks counts as a missing file and keeps its page number free.
        std::string unread;
        std::optional<platform::Bytes> page = readHandedOverPage((*paths)[i], &unread);
        if (!page) {
            if (i == 0)
                firstPageUnread = "the page " + (*paths)[i] + " cannot be read: " + unread;
            else
                std::cerr << "NotewellMac: page " << i + 1 << " of the memo handed over, " << (*paths)[i]
                          << ", cannot be read (" << unread << "); the memo is made without it\n";
            continue;
        }
        std::string why;
        if (!pages.addPage(static_cast<std::int64_t>(i), page->data(), page->size(), &why))
            std::cerr << "NotewellMac: " << why << "\n";
    }
    auto refuse = [&paths](const std::string& why) {
        std::string list;
        for (const auto& path : *paths)
            list += (list.empty() ? "" : ", ") + path;
        std::cerr << "NotewellMac: the memo handed over with the pages " << list << " was not stored (" << why
                  << "); those files are left as they are\n";
    };
    if (!pages.hasPage(0)) {
        // Without page 0 there is no memo; the sender hears why when page 0 could not be read.
        if (!firstPageUnread.empty()) refuse(firstPageUnread);
        return;
    }
    if (!memoDataManager_) {
        refuse("there is no memo store");
        return;
    }
    memo->setBackgroundColor(memoapp::memoColorOf(memoapp::HexColor::colorWithMemoBackgroundColor(3)));
    const char* category = tag == kMemoNotificationApplication ? kApplicationCategoryID
                           : tag == kMemoNotificationEmail     ? kEmailCategoryID
                           : tag == kMemoNotificationCalendar  ? kCalendarCategoryID
                                                               : nullptr;
    if (category) {
        std::vector<memostore::TagPtr> tags = memoDataManager_->getTags();
        for (const memostore::TagPtr& t : tags)
            if (t && t->GUID().UUIDString() == category) memoDataManager_->addTagToMemo(memo, {t});
    }
    if (!memoDataManager_->addMemo(memo)) {
        // Not on the board either: the working set holds only memos that are stored.
        std::erase(memoDataManager_->getMemos(), memo);
        refuse("the memo store refused it");
        return;
    }
    if (!pages.commit())
        std::cerr << "NotewellMac: some pages of the memo are put in place at the next start\n";
    documentView_->addMemo(memo);
    memoDataManager_->updateMemo(memo);
    refreshDocumentViewMemos();
}

// The program folder stands for the Applications folder: a bundle folder of a sibling is its executable.
bool MainWindowController::checkAppExist(const std::string& name) const {
    std::string alias = name == kZavellFolder    ? kZavellProgram
                        : name == kTolvaneFolder ? kTolvaneProgram
                                                 : name;
    std::error_code ec;
    std::filesystem::directory_iterator it(services_.applicationsFolder, ec);
    if (ec) return false;
    for (const auto& entry : it) {
        std::string item = entry.path().filename().string();
        if (!item.empty() && item[0] != '.' && (item == name || item == alias)) return true;
    }
    return false;
}

bool MainWindowController::handWriteingIsRunning() const {
    return platform::desktopServices().applications->isApplicationRunning(kZavellBundle);
}

bool MainWindowController::tolvaneIsRunning() const {
    return platform::desktopServices().applications->isApplicationRunning(kTolvaneBundle);
}

void MainWindowController::singMemoStyleAction() {
    const std::vector<std::string> arguments = {"Make a memo"};
    auto launcher = platform::desktopServices().launcher;
    if (checkAppExist(kZavellFolder)) {
        if (!handWriteingIsRunning() && !tolvaneIsRunning())
            launcher->launchApplication(kZavellProgram, arguments);
    } else if (checkAppExist(kTolvaneFolder) && !tolvaneIsRunning()) {
        launcher->launchApplication(kTolvaneProgram, arguments);
    }
    platform::desktopServices().notifications->postNotification("Plugin Notification", "NotewellDesk", {},
                                                                true);
}

}  // namespace notewell

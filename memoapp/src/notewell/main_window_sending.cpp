// Sending memos out: by e-mail, pasted into the application used before, to Outlook, and the calendar
// library's questions about the memo it exports.
#include <filesystem>
#include <iostream>

#include "memoapp/memo_resources.h"
#include "memoapp/memo_view.h"
#include "notewell/main_window_controller.h"
#include "notewell/memo_pages.h"
#include "paste_targets.h"
#include "platform/alert.h"
#include "platform/desktop_services.h"
#include "platform/diagnostics.h"
#include "platform/key_events.h"
#include "platform/pasteboard.h"
#include "tolvane/send_word_controller.h"

namespace notewell {

using memoapp::localized;

memostore::MemoPtr MainWindowController::selectedMemo() const {
    return selectedMemoView_ ? selectedMemoView_->getMemoViewMemo() : nullptr;
}

std::vector<memostore::MemoPtr> MainWindowController::chosenMemos() const {
    std::vector<memostore::MemoPtr> memos;
    if (isEditMode_) {
        for (const auto& v : memoMultiselect_)
            if (auto m = v->getMemoViewMemo()) memos.push_back(m);
    } else if (auto m = selectedMemo()) {
        memos.push_back(m);
    }
    return memos;
}

platform::ImagePtr MainWindowController::getImageFromFilePaths(const std::vector<std::string>& paths) const {
    std::vector<platform::ImagePtr> pages;
    for (const auto& path : paths) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        if (auto image = platform::Image::fromFile(path)) pages.push_back(image);
    }
    return mergeImages(pages);
}

platform::ImagePtr MainWindowController::mergedImageOfMemo(const memostore::Memo& memo) const {
    return mergeImages(pagesForSending(memo));
}

bool MainWindowController::saveImage(const platform::ImagePtr& image, const std::string& path) {
    if (!image) return false;
    platform::Bytes png = image->pngData();
    return !png.empty() && storePageFile(png, path);
}

void MainWindowController::mainToolSendImageToMail() {
    std::string subject = localized("[Share Memo]");
    std::vector<platform::ImagePtr> images;
    if (!isEditMode_) {
        memostore::MemoPtr memo = selectedMemo();
        platform::ImagePtr merged = memo ? mergedImageOfMemo(*memo) : nullptr;
        if (!merged) return;
        images.push_back(merged);
    } else {
        if (memoMultiselect_.empty()) return;
        for (const auto& memo : chosenMemos())
            if (auto merged = mergedImageOfMemo(*memo)) images.push_back(merged);
    }
    // The mail program attaches files: each image goes into the private export folder first.
    std::string why;
    if (!prepareExportFolder(services_.exportFolder, &why)) {
        std::cerr << "NotewellMac: the export folder " << services_.exportFolder << " " << why << "\n";
        return;
    }
    std::vector<std::string> files;
    for (const auto& image : images) {
        std::string path = services_.exportFolder + "/" + platform::NSUUID().UUIDString() + ".png";
        if (saveImage(image, path)) files.push_back(path);
    }
    services_.mail->composeMail(subject, files);
}

bool MainWindowController::pasteTargetStillFront() const {
    if (!previousApp_) return true;
    std::optional<platform::RunningApplication> front = services_.workspace->frontApplication();
    if (!front) return false;
    if (previousApp_->window != 0 && front->window != 0) return front->window == previousApp_->window;
    return front->identity.className == previousApp_->identity.className;
}

void MainWindowController::mainToolSendImageToApplication() {
    if (previousApp_) services_.workspace->activateApplication(*previousApp_);
    services_.sleep(1.0);
    // Every paste checks that the application it was meant for is still in front; once it is not, nothing
    // more is pasted or typed.
    auto paste = [this](const std::string& text) {
        if (!pasteTargetStillFront()) return false;
        tolvane::SendWordController::sendWord(text);
        return true;
    };
    if (!isEditMode_) {
        memostore::MemoPtr memo = selectedMemo();
        if (!memo) return;
        std::string text = memoTextForPasting(*memo);
        if (!text.empty() && !paste(text)) return;
        platform::ImagePtr merged = mergedImageOfMemo(*memo);
        if (merged) {
            if (!text.empty()) services_.sleep(1.0);
            if (pasteTargetStillFront()) sendImageToApplicaion(merged);
        } else if (!text.empty()) {
            pushReturnKey();
        }
        return;
    }
    if (memoMultiselect_.empty()) return;
    std::vector<platform::ImagePtr> images;
    bool anyText = false;
    for (const auto& memo : chosenMemos()) {
        std::string text = memoTextForPasting(*memo);
        if (!text.empty()) {
            if (!paste(text)) return;
            anyText = true;
        }
        if (auto merged = mergedImageOfMemo(*memo)) {
            if (!text.empty()) services_.sleep(1.0);
            images.push_back(merged);
        }
    }
    for (const auto& image : images) {
        if (!pasteTargetStillFront()) return;
        sendImageToApplicaion(image);
    }
    if (images.empty() && anyText) pushReturnKey();
}

PasteTargetKind MainWindowController::getCurrentApplication() {
    auto front = platform::desktopServices().frontApplication->activeApplication();
    std::string id = front ? front->className : "";
    std::cerr << "NotewellMac: front application " << (id.empty() ? "(none)" : id) << "\n";
    std::string client1 =
        services_.defaults->stringForKey(kMessagingClientKey1).value_or(kDefaultMessagingClient1);
    std::string client2 =
        services_.defaults->stringForKey(kMessagingClientKey2).value_or(kDefaultMessagingClient2);
    if (id.empty()) return kPasteOther;
    // The kinds in the order of their table; each identifier stands for its programs' window classes.
    const struct {
        const char* identifier;
        PasteTargetKind kind;
    } kinds[] = {{"jp.naver.line.mac", kPasteLine},
                 {"com.skype.skype", kPasteSkype},
                 {"com.tencent.xinWeChat", kPasteWeChat},
                 {nullptr, kPasteMessaging},
                 {"com.microsoft.Outlook", kPasteOutlook},
                 {"com.microsoft.Word", kPasteWord},
                 {"org.openoffice.script", kPasteOpenOffice},
                 {"com.apple.iChat", kPasteIChat},
                 {"WhatsApp", kPasteWhatsApp}};
    for (const auto& k : kinds) {
        if (!k.identifier) {
            if (id == client1 || id == client2) return kPasteMessaging;
            continue;
        }
        if (isPasteTarget(id, k.identifier, *services_.defaults)) return k.kind;
    }
    return kPasteOther;
}

void MainWindowController::sendImageToApplicaion(const platform::ImagePtr& image) {
    PasteTargetKind kind = getCurrentApplication();
    if (kind > kPasteWhatsApp || !image) return;
    platform::ImagePtr pasted = image;
    if (kind == kPasteLine || kind == kPasteOpenOffice || kind == kPasteIChat || kind == kPasteWhatsApp)
        pasted = drawWhiteBackgroundFromImage(image);
    // Declared as TIFF, with PNG beside it: the desktop's programs ask for either.
    auto pasteboard = platform::desktopServices().pasteboard;
    pasteboard->declareTypes({platform::kPasteboardTypeTIFF, platform::kPasteboardTypePNG});
    pasteboard->setData(pasted->tiffData(), platform::kPasteboardTypeTIFF);
    pasteboard->setData(pasted->pngData(), platform::kPasteboardTypePNG);
    pressCommandV();
    if (kind == kPasteSkype || kind == kPasteWeChat || kind == kPasteMessaging || kind == kPasteIChat ||
        kind == kPasteWhatsApp)
        pushReturnKey();
}

void MainWindowController::pressCommandV() {
    tolvane::SendWordController::pressCommandV();
}

void MainWindowController::pushKey(std::uint16_t key) {
    tolvane::SendWordController::pushKey(key);
}

void MainWindowController::pushReturnKey() {
    services_.sleep(0.5);
    if (pasteTargetStillFront()) pushKey(platform::kVirtualKeyReturn);
}

void MainWindowController::nsworkspaceNotification(const std::string&,
                                                   const std::optional<platform::RunningApplication>& app) {
    previousApp_ = app;
}

void MainWindowController::mainToolCalendarButtonClicked() {
    if (services_.appKitVersionNumber < 1265.0) {
        platform::Alert alert;
        alert.setAlertStyle(platform::AlertStyle::Warning);
        alert.setMessageText(localized("Version does not support."));
        alert.addButtonWithTitle(localized("OK"));
        alert.runModal();
        return;
    }
    calendarMenu_->popUp(sendCalendarButton_.get(), {0, 45});
}

void MainWindowController::googleCalendarAction() {
    if (!calendarSetting_) return;
    calendarSetting_->setDisplayWindow(window_.get());
    calendarSetting_->googleCalendarSettingDisplay();
}

void MainWindowController::outlookCalendarAction() {
    if (!checkAppExist("Microsoft Outlook.app")) {
        platform::Alert alert;
        alert.setAlertStyle(platform::AlertStyle::Warning);
        alert.setMessageText(localized("Can not find Outlook software"));
        alert.addButtonWithTitle(localized("OK"));
        alert.runModal();
        return;
    }
    std::vector<memostore::MemoPtr> memos = chosenMemos();
    if (memos.empty()) return;
    const memostore::Memo& first = *memos.front();
    std::vector<std::string> attachments;
    long n = 0;
    for (const auto& memo : memos) {
        platform::ImagePtr merged = mergedImageOfMemo(*memo);
        if (!merged) continue;
        std::string folder = std::filesystem::path(memo->getImagePathWithIndex(0)).parent_path().string();
        std::string path =
            isEditMode_ ? folder + "/memo" + std::to_string(++n) + ".png" : folder + "/memo.png";
        if (saveImage(merged, path)) attachments.push_back(path);
    }
    lastOutlookScript_ = outlookEventScript(memoapp::textOf(first.Title()), memoapp::textOf(first.Location()),
                                            memoapp::textOf(first.Summary()), attachments);
    // No scripting host for Outlook runs on this desktop: the script is kept, nothing is activated, and the
    // log says so.
    platform::reportDiagnostic("The Outlook event script for \"" + memoapp::textOf(first.Title()) +
                               "\" was not run: no script host runs Outlook scripts on this desktop.");
}

void MainWindowController::qzCalendarSettingAction(calendar::QZCalendarSetting& editor, long action) {
    switch (action) {
        case 0:
            updateUI();
            if (!settingPanel_->isVisible()) window_->beginSheet(editor.window());
            break;
        case 1:
        case 2:
            window_->endSheet(*editor.window());
            break;
        case 3:
            editor.googleCalendarLogout();
            window_->endSheet(*editor.window());
            break;
        default:
            break;
    }
}

namespace {

template <class Get>
std::optional<std::string> textOfChosen(bool editMode, const std::vector<memoapp::MemoViewPtr>& marked,
                                        const memoapp::MemoViewPtr& selected, Get get) {
    if (editMode) {
        if (marked.empty() || !marked.front()->getMemoViewMemo()) return std::string();
        return memoapp::textOf(get(*marked.front()->getMemoViewMemo()));
    }
    if (!selected || !selected->getMemoViewMemo()) return std::nullopt;
    return memoapp::textOf(get(*selected->getMemoViewMemo()));
}

}  // namespace

std::optional<std::string> MainWindowController::qzCalendarSettingGetTitle(calendar::QZCalendarSetting&) {
    return textOfChosen(isEditMode_, memoMultiselect_, selectedMemoView_,
                        [](const memostore::Memo& m) { return m.Title(); });
}

std::optional<std::string> MainWindowController::qzCalendarSettingGetLocation(calendar::QZCalendarSetting&) {
    return textOfChosen(isEditMode_, memoMultiselect_, selectedMemoView_,
                        [](const memostore::Memo& m) { return m.Location(); });
}

std::optional<std::string> MainWindowController::qzCalendarSettingGetDescription(
    calendar::QZCalendarSetting&) {
    return textOfChosen(isEditMode_, memoMultiselect_, selectedMemoView_,
                        [](const memostore::Memo& m) { return m.Summary(); });
}

std::optional<std::vector<std::string>> MainWindowController::qzCalendarSettingGetFilePaths(
    calendar::QZCalendarSetting&) {
    std::vector<std::string> paths;
    std::string why;
    if (!prepareExportFolder(services_.exportFolder, &why)) {
        std::cerr << "NotewellMac: the export folder " << services_.exportFolder << " " << why << "\n";
        return std::nullopt;
    }
    for (const auto& memo : chosenMemos()) {
        platform::ImagePtr merged = mergedImageOfMemo(*memo);
        if (!merged) continue;
        std::string path = services_.exportFolder + "/" + memo->GUID().UUIDString() + ".png";
        if (saveImage(merged, path)) paths.push_back(path);
    }
    if (paths.empty()) return std::nullopt;
    return paths;
}

}  // namespace notewell

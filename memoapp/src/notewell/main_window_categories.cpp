// Archiving, restoring and deleting memos from the main window, the category sheet, and adding, renaming
// and removing categories through the tab bar.
#include <iostream>

#include "memoapp/memo_resources.h"
#include "memoapp/memo_view.h"
#include "notewell/main_window_controller.h"
#include "platform/alert.h"
#include "platform/text_layout.h"

namespace notewell {

using memoapp::localized;

namespace {

bool categoryHoldsSameMemo(const memostore::MemoPtr& a, const memostore::MemoPtr& b) {
    return a && b && a->GUID().UUIDString() == b->GUID().UUIDString();
}

}  // namespace

void MainWindowController::setMemoIsArchive(const memostore::MemoPtr& memo, bool isArchive) {
    std::vector<memostore::TagPtr> all = memoDataManager_->getTags();
    if (all.empty() || !memo) return;
    std::vector<memostore::TagPtr> archive;
    for (const auto& t : all)
        if (t && t->GUID().UUIDString() == kArchiveCategoryID) archive.push_back(t);
    if (isArchive) {
        std::vector<memostore::TagPtr> tags = memo->Tags();
        tags.insert(tags.end(), archive.begin(), archive.end());
        memoDataManager_->removeTagFromMemo(memo, all);
        memoDataManager_->addTagToMemo(memo, tags);
    } else {
        memoDataManager_->removeTagFromMemo(memo, archive);
    }
}

void MainWindowController::memoNotifyAndDesktopCancel(const memostore::MemoPtr& memo) {
    memo->setUseNotify(false);
    if (!memo->IsPinnerOnDesktop()) return;
    // Closing goes through the close button's path, which reports back and unpins the memo.
    std::vector<std::shared_ptr<memoapp::DashboardWindowController>> pinned = dashboardWCtrs_;
    for (const auto& c : pinned)
        if (categoryHoldsSameMemo(c->note(), memo)) c->onCloseWindowBtnClicked();
}

void MainWindowController::updateArchiveUIWithMemo(const memostore::MemoPtr& memo) {
    bool archiveTab = currentTabIsArchive();
    if ((memo->isArchive() && !archiveTab) || (!memo->isArchive() && archiveTab)) {
        documentView_->removeMemo(memo);
        documentView_->updateUIAnimator(true);
        setMainToolBarButtonEnabled(false);
    }
}

void MainWindowController::mainToolArchiveClicked() {
    if (!isEditMode_) {
        memostore::MemoPtr memo = selectedMemoView_ ? selectedMemoView_->getMemoViewMemo() : nullptr;
        if (!memo) return;
        if (memo->isArchive()) {
            setMemoIsArchive(memo, false);
        } else {
            setMemoIsArchive(memo, true);
            memoNotifyAndDesktopCancel(memo);
            memoDataManager_->updateMemo(memo);
        }
        updateArchiveUIWithMemo(memo);
        return;
    }
    if (memoMultiselect_.empty()) return;
    for (const auto& view : memoMultiselect_) {
        memostore::MemoPtr memo = view->getMemoViewMemo();
        if (!memo) continue;
        if (memo->isArchive()) {
            setMemoIsArchive(memo, false);
        } else {
            setMemoIsArchive(memo, true);
            memo->setUseNotify(false);
            if (memo->IsPinnerOnDesktop()) {
                removeDesktopMemo(memo);
                memo->setIsPinnerOnDesktop(false);
                memo->setPinnerPoint({0, 0});
                memoInfoWindowCtr_->setDesktopBtnImage();
            }
            memoDataManager_->updateMemo(memo);
        }
        documentView_->removeMemo(memo);
    }
    documentView_->updateUIAnimator(true);
    setMainToolBarButtonEnabled(false);
    memoMultiselect_.clear();
}

void MainWindowController::mainToolRemoveMemoClicked() {
    platform::Alert alert;
    alert.setAlertStyle(platform::AlertStyle::Warning);
    alert.setMessageText(localized("Are you sure you want to delete?"));
    alert.addButtonWithTitle(localized("OK"));
    alert.addButtonWithTitle(localized("Cancel"));
    if (alert.runModal() == platform::kAlertSecondButtonReturn) return;
    auto remove = [this](const memostore::MemoPtr& memo) {
        removeDesktopMemo(memo);
        memoDataManager_->removeMemo(memo);
        documentView_->removeMemo(memo);
    };
    if (!isEditMode_) {
        memostore::MemoPtr memo = selectedMemoView_ ? selectedMemoView_->getMemoViewMemo() : nullptr;
        if (!memo) return;
        remove(memo);
        documentView_->updateUIAnimator(true);
        setMainToolBarButtonEnabled(false);
        selectedMemoView_.reset();
        return;
    }
    if (memoMultiselect_.empty()) return;
    for (const auto& view : memoMultiselect_)
        if (auto memo = view->getMemoViewMemo()) remove(memo);
    documentView_->updateUIAnimator(true);
    setMainToolBarButtonEnabled(false);
    memoMultiselect_.clear();
}

void MainWindowController::removeDesktopMemo(const memostore::MemoPtr& memo) {
    if (dashboardWCtrs_.empty() || !memo) return;
    std::vector<std::shared_ptr<memoapp::DashboardWindowController>> keep;
    for (const auto& c : dashboardWCtrs_) {
        if (categoryHoldsSameMemo(c->note(), memo)) {
            c->setDelegate(nullptr);
            c->window().close();
        } else {
            keep.push_back(c);
        }
    }
    dashboardWCtrs_ = std::move(keep);
}

void MainWindowController::mainToolTabGroupClicked() {
    displayTabGroupSheetWihtWindow(*window_);
}

void MainWindowController::infoWindowCategoryClicked(const platform::Notification&) {
    if (memoInfoWindowCtr_) displayTabGroupSheetWihtWindow(memoInfoWindowCtr_->window());
}

void MainWindowController::displayTabGroupSheetWihtWindow(platform::Window& window) {
    if (isEditMode_) {
        if (!memoMultiselect_.empty()) {
            std::vector<memostore::MemoPtr> memos;
            for (const auto& v : memoMultiselect_)
                memos.push_back(v->getMemoViewMemo());
            tabGroupController_->setMultiselectTags(memos);
        }
    } else {
        tabGroupController_->setSelectedMemo(selectedMemoView_ ? selectedMemoView_->getMemoViewMemo()
                                                               : nullptr);
    }
    window.beginSheet(tabGroupController_->windowPtr());
}

void MainWindowController::nonDisplayTabGroupSheetWihtWindow(platform::Window& window) {
    window.endSheet(tabGroupController_->window());
}

std::vector<memostore::TagPtr> MainWindowController::getSelectTags() {
    std::vector<memostore::TagPtr> ticked = tabGroupController_->getSelectItems();
    std::vector<memostore::TagPtr> out;
    for (const auto& t : memoDataManager_->getTags())
        for (const auto& s : ticked)
            if (t && s && t->GUID().UUIDString() == s->GUID().UUIDString()) {
                out.push_back(t);
                break;
            }
    return out;
}

void MainWindowController::setMemoViewTags(memoapp::MemoView& view) {
    memostore::MemoPtr memo = view.getMemoViewMemo();
    if (!memo) return;
    memoDataManager_->removeTagFromMemo(memo, memoDataManager_->getTags());
    memoDataManager_->addTagToMemo(memo, getSelectTags());
}

void MainWindowController::setMemoViewTagsWithMultiselect() {
    if (!isEditMode_) {
        if (selectedMemoView_) setMemoViewTags(*selectedMemoView_);
        return;
    }
    for (const auto& v : memoMultiselect_)
        setMemoViewTags(*v);
}

void MainWindowController::tabGroupBarControllerAction(memoapp::TabGroupBarController&, long action) {
    bool panelVisible = memoInfoWindowCtr_->window().isVisible();
    if (action == 0) {
        setMemoViewTagsWithMultiselect();
        if (!panelVisible) refreshDocumentViewMemos();
    } else if (action == 1) {
        std::cerr << "Nothing....\n";
    }
    nonDisplayTabGroupSheetWihtWindow(panelVisible ? memoInfoWindowCtr_->window() : *window_);
}

void MainWindowController::tabGroupBarControllerAddNewTag(memoapp::TabGroupBarController&,
                                                          const std::string& name) {
    addNewTagWithString(name);
}

void MainWindowController::addNewTagWithString(const std::string& title) {
    if (title.empty()) return;
    auto tag = std::make_shared<memostore::Tag>(title);
    // A category the store refuses stays out of the cache and is not shown.
    if (!memoDataManager_->addTag(tag)) {
        auto& tags = memoDataManager_->getTags();
        std::erase(tags, tag);
        return;
    }
    tabGroupController_->addNewTag(tag);
    tabView_->addTabViewWithTitle(localized(title), tag, false);
    // The right end of the bar, the new tab's place; the scroll stops where the bar ends, so the tabs stay in
    // view however far that is.
    tabBarViewScrollToRightmost();
}

void MainWindowController::QZTabBarViewSelectTab(memoapp::QZTabBarView&, memoapp::QZTabCell& tab) {
    refreshDocumentViewMemos();
    if (tab.mTitle() == localized("Archive")) {
        archiveButton_->setToolTip(localized("Restore"));
        setButton(*archiveButton_, "ic_unarchive.png", "ic_unarchive_g.png");
    } else {
        archiveButton_->setToolTip(localized("Archive"));
        setButton(*archiveButton_, "ic_archive.png", "ic_archive_g.png");
    }
}

void MainWindowController::QZTabBarViewAddNewTag(memoapp::QZTabBarView&, const std::string& name) {
    addNewTagWithString(name);
}

void MainWindowController::QZTabBarViewRemoveTag(memoapp::QZTabBarView&, const memostore::TagPtr& tag) {
    if (!tag) return;
    memostore::TagPtr found;
    for (const auto& t : memoDataManager_->getTags())
        if (t && t->GUID().UUIDString() == tag->GUID().UUIDString()) found = t;
    if (!found) return;
    tabGroupController_->removeTag(found);
    tabView_->removeTabWithTag(found);
    memoDataManager_->removeTag(found);
    // The bar is shorter now: it is scrolled back to show the selected tab, never past its end.
    platform::Rect visible = tabScrollView_->documentVisibleRect();
    tabScrollView_->scrollToPoint(visible.origin);
    for (long i = 0; i < static_cast<long>(tabView_->allTabs().size()); ++i)
        if (tabView_->allTabs()[static_cast<std::size_t>(i)]->mIsActived()) {
            platform::Rect tab = tabView_->tabRectFromIndex(i);
            if (tab.minX() < visible.minX() || tab.maxX() > visible.maxX())
                tabScrollView_->scrollToPoint({tab.minX(), 0});
        }
    setTabBarButtonEnabled();
}

void MainWindowController::QZTabBarViewDoubleClick(memoapp::QZTabBarView&) {
    memoapp::QZTabCellPtr cell = tabView_->gatCurrentTabCell();
    if (!cell) return;
    if (!tabViewField_) {
        tabViewField_ = std::make_shared<platform::TextField>();
        tabViewField_->setHidden(true);
        tabViewField_->setAlignment(platform::TextAlignment::Center);
        tabViewField_->setAction([this](platform::Control&) { controlTextDidEndEditing(*tabViewField_); });
        tabView_->addSubview(tabViewField_);
    }
    platform::Rect f = cell->mFrame();
    tabViewField_->setFrame({f.origin.x + 10, f.origin.y + 4, f.size.width - 20, f.size.height - 8});
    tabViewField_->setStringValue("");
    tabViewField_->setHidden(false);
    window_->makeFirstResponder(tabViewField_.get());
    selectedTab_ = cell;
}

void MainWindowController::tabViewFieldDidEndEditing() {
    if (!tabViewField_) return;
    std::string text = localized(tabViewField_->stringValue());
    auto dropField = [this] {
        tabViewField_->removeFromSuperview();
        tabViewField_.reset();
    };
    // The name is cut first, then tested: a cut name equal to another tab's is a duplicate too.
    if (platform::utf16Length(text) >= 10) text = platform::prefixOfUtf16Units(text, 10);
    for (const std::string& title : tabView_->getAllCellsTitle())
        if (!text.empty() && title == text) {
            platform::Alert alert;
            alert.setMessageText(localized("The category name already exists."));
            alert.addButtonWithTitle(localized("OK"));
            alert.runModal();
            dropField();
            return;
        }
    if (!text.empty() && selectedTab_ && selectedTab_->mTag()) {
        memostore::TagPtr found;
        for (const auto& t : memoDataManager_->getTags())
            if (t && t->GUID().UUIDString() == selectedTab_->mTag()->GUID().UUIDString()) found = t;
        if (found) {
            editTagString_ = text;
            tabGroupController_->updateTag(found, text);
            selectedTab_->setMTitle(text);
            found->setTitle(text);
            memoDataManager_->updateTag(found);
            tabView_->setNeedsDisplay(true);
        }
    }
    dropField();
}

}  // namespace notewell

// The board: which memos the current tab and the search text show, the selection, and the zoom frame.
#include <algorithm>

#include "memoapp/memo_resources.h"
#include "memoapp/memo_view.h"
#include "notewell/main_window_controller.h"

namespace notewell {

using memoapp::localized;

namespace {

bool carriesCategory(const memostore::Memo& memo, const memostore::TagPtr& tag) {
    if (!tag) return false;
    std::string id = tag->GUID().UUIDString();
    for (const auto& t : memo.Tags())
        if (t && t->GUID().UUIDString() == id) return true;
    return false;
}

bool containsText(const std::optional<std::string>& field, const std::string& search) {
    return field && field->find(search) != std::string::npos;
}

}  // namespace

std::vector<memostore::MemoPtr> MainWindowController::memosForTab(const memoapp::QZTabCell* tab,
                                                                  const std::string& search) {
    std::string title = tab ? tab->mTitle() : localized("All");
    std::vector<memostore::MemoPtr> chosen;
    for (const memostore::MemoPtr& memo : memoDataManager_->getMemos()) {
        bool shown;
        if (title == localized("All"))
            shown = !memo->isArchive();
        else if (title == localized("Uncategorized"))
            shown = memo->Tags().empty();
        else if (title == localized("Archive"))
            shown = memo->isArchive();
        else
            shown = !memo->isArchive() && carriesCategory(*memo, tab->mTag());
        if (!shown) continue;
        // The search is literal and case-sensitive, over the title, else the location, else the summary.
        if (!search.empty() && !containsText(memo->Title(), search) &&
            !containsText(memo->Location(), search) && !containsText(memo->Summary(), search))
            continue;
        chosen.push_back(memo);
    }
    return chosen;
}

void MainWindowController::refreshDocumentViewMemos() {
    memoapp::QZTabCellPtr tab = tabView_->gatCurrentTabCell();
    std::string search = searchField_->stringValue();
    platform::Size size = memoScrollView_->frame().size;
    documentView_ =
        std::make_shared<memoapp::MemoDocumentView>(platform::Rect{0, 0, size.width, size.height});
    documentView_->setDataManagerArray(memosForTab(tab.get(), search));
    if (tabGroupController_->isEdited()) tabGroupController_->setIsEdited(false);
    documentView_->setAutoresizingMask(platform::kViewWidthSizable);
    // In the window before it is laid out, the board makes the tiles that show, not one for every memo.
    memoScrollView_->setDocumentView(documentView_);
    documentView_->updateUIAnimator(false);
    isEditMode_ = false;
    memoMultiselect_.clear();
    selectedMemoView_.reset();
    setMainToolBarButtonEnabled(false);
    documentView_->memoIsEditMode(false);
    window_->makeFirstResponder(nullptr);
}

void MainWindowController::controlTextDidEndEditing(platform::TextField& field) {
    if (&field == searchField_.get()) {
        if (!memoInfoWindowCtr_->window().isVisible()) refreshDocumentViewMemos();
    } else if (tabViewField_ && &field == tabViewField_.get()) {
        tabViewFieldDidEndEditing();
    }
}

namespace {

memoapp::MemoViewPtr viewOf(const platform::Notification& n) {
    return std::const_pointer_cast<memoapp::MemoView>(n.object.objectAs<memoapp::MemoView>());
}

}  // namespace

void MainWindowController::memoViewSelectOnlyOn(const platform::Notification& n) {
    memoapp::MemoViewPtr view = viewOf(n);
    if (!view) return;
    if (selectedMemoView_ && selectedMemoView_ != view &&
        (selectedMemoView_->isSelected() || selectedMemoView_->isDoubleClicked())) {
        selectedMemoView_->setIsSelected(false);
        selectedMemoView_->setIsDoubleClicked(false);
        selectedMemoView_->setNeedsDisplay(true);
    }
    selectedMemoView_ = view;
    if (view->isDoubleClicked()) {
        view->setIsDoubleClicked(false);
        memoInfoWindowCtr_->setMemo(view->getMemoViewMemo());
        resetMemoOverlayWindow();
        window_->addChildWindow(overlayWindow_->windowPtr());
        window_->addChildWindow(memoInfoWindowCtr_->windowPtr());
        overlayWindow_->window().orderFront();
        memoInfoWindowCtr_->window().orderFront();
    }
    view->setIsSelected(true);
    view->setNeedsDisplay(true);
    setMainToolBarButtonEnabled(true);
    window_->makeFirstResponder(nullptr);
}

void MainWindowController::memoViewMultiselect(const platform::Notification& n) {
    memoapp::MemoViewPtr view = viewOf(n);
    if (!view) return;
    auto it = std::find(memoMultiselect_.begin(), memoMultiselect_.end(), view);
    if (view->isSelected()) {
        if (it == memoMultiselect_.end()) memoMultiselect_.push_back(view);
    } else if (it != memoMultiselect_.end()) {
        memoMultiselect_.erase(it);
    }
    setMainToolBarButtonEnabled(!memoMultiselect_.empty());
}

void MainWindowController::containerSetEditMode(const platform::Notification& n) {
    auto it = n.userInfo.find(memoapp::kEditModeKey);
    isEditMode_ = it != n.userInfo.end() && it->second.boolValue();
    documentView_->memoIsEditMode(isEditMode_);
    memoMultiselect_.clear();
    deSelectMemoView();
    setMainToolBarButtonEnabled(false);
}

void MainWindowController::containerSelectAll(const platform::Notification&) {
    documentView_->selectAllContainer();
}

void MainWindowController::containerSelectNone(const platform::Notification&) {
    documentView_->selectNoneContainer();
}

void MainWindowController::containerMouseDown(const platform::Notification&) {
    deSelectMemoView();
    window_->makeFirstResponder(nullptr);
}

void MainWindowController::deSelectMemoView() {
    if (selectedMemoView_) {
        selectedMemoView_->setIsSelected(false);
        selectedMemoView_->setIsDoubleClicked(false);
        selectedMemoView_->setNeedsDisplay(true);
    }
    selectedMemoView_.reset();
    setMainToolBarButtonEnabled(false);
}

void MainWindowController::refreshZoomView() {
    double w = 300, h = 200;
    memostore::MemoPtr memo = selectedMemoView_ ? selectedMemoView_->getMemoViewMemo() : nullptr;
    if (memo)
        for (long i = 0; memoapp::pageFileExists(*memo, i); ++i) {
            platform::ImagePtr page = memoapp::loadPageImage(*memo, i);
            if (!page) continue;
            w = std::max(w, page->size().width);
            h = std::max(h, page->size().height);
        }
    platform::Size overlay = overlayWindow_->window().frame().size;
    w = std::min(w, overlay.width);
    h = std::min(h, overlay.height - 100);
    overlayWindow_->setZoomViewFrame({(overlay.width - w) * 0.5, (overlay.height - h) * 0.5, w, h});
}

}  // namespace notewell

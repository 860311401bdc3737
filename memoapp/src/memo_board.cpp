// The board of memos and its day groups.
#include "memoapp/memo_board.h"

#include <algorithm>
#include <cmath>

#include "memoapp/hex_color.h"
#include "memoapp/memo_resources.h"
#include "platform/graphics_context.h"
#include "platform/notification_center.h"

namespace memoapp {

namespace {

const platform::Font kButtonFont{"Lucida Grande", 14};

}  // namespace

// ---- MemoViewContainer ----

MemoViewContainer::MemoViewContainer(platform::Rect frame) : View(frame) {
    titleButton_ = std::make_shared<platform::Button>(platform::Rect{0, 20, 150, 20});
    setButtonParameter(*titleButton_, &MemoViewContainer::onTitleButtonAction);
    setButtonImageWithState(*titleButton_);

    editButton_ = std::make_shared<platform::Button>(platform::Rect{frame.width() - 115, 20, 115, 20});
    setButtonParameter(*editButton_, &MemoViewContainer::onEditButtonAction);
    editButton_->setImage(namedImage("ic_edit-remind-date_n", {20, 20}));
    editButton_->setAlternateImage(namedImage("ic_edit-remind-date_d", {20, 20}));
    setColorToButton(*editButton_, localized("Edit"));
    editButton_->setAutoresizingMask(platform::kViewMinXMargin);
    addSubview(editButton_);
    createStateView();
}

void MemoViewContainer::setButtonParameter(platform::Button& button, void (MemoViewContainer::*action)()) {
    button.setBordered(false);
    button.setBezelStyle(4);
    button.setButtonType(platform::ButtonType::MomentaryChange);
    button.setState(platform::kControlStateOn);
    button.setImagePosition(platform::ImagePosition::Left);
    button.setAlignment(platform::TextAlignment::Left);
    button.setAction([this, action](platform::Control&) { (this->*action)(); });
}

void MemoViewContainer::setColorToButton(platform::Button& button, const std::string& title) {
    button.setAttributedTitle({title, kButtonFont, HexColor::colorWithHexColorString(std::string("a1c4e4")),
                               platform::TextAlignment::Left});
    button.setAttributedAlternateTitle({title, kButtonFont,
                                        HexColor::colorWithHexColorString(std::string("7aa0c2")),
                                        platform::TextAlignment::Left});
}

void MemoViewContainer::setButtonImageWithState(platform::Button& button) {
    bool on = button.state() == platform::kControlStateOn;
    button.setImage(namedImage(on ? "ic_收合memo_n" : "ic_展開memo_n", {20, 20}));
    button.setAlternateImage(namedImage(on ? "ic_收合memo_d" : "ic_展開memo_d", {20, 20}));
}

void MemoViewContainer::createStateView() {
    auto make = [this](const std::string& title, void (MemoViewContainer::*action)()) {
        auto button = std::make_shared<platform::Button>(platform::Rect{0, 0, 20, 20});
        setButtonParameter(*button, action);
        setColorToButton(*button, title);
        button->sizeToFit();
        return button;
    };
    selectAllBtn_ = make(localized("Select All"), &MemoViewContainer::onSelectAllBtnClicked);
    selectNoneBtn_ = make(localized("Deselect All"), &MemoViewContainer::onSelectNoneBtnClicked);
    cancelBtn_ = make(localized("Cancel"), &MemoViewContainer::onCancelBtnClicked);
    verticalLine1_ = std::make_shared<VerticalLine>(platform::Rect{0, 0, 1, 20});
    verticalLine2_ = std::make_shared<VerticalLine>(platform::Rect{0, 0, 1, 20});
    for (auto* line : {verticalLine1_.get(), verticalLine2_.get()}) {
        line->setBordered(false);
        line->setTitle("");
    }
    double barWidth = selectAllBtn_->frame().width() + 40 + selectNoneBtn_->frame().width() + 40 +
                      cancelBtn_->frame().width() + 20;
    stateView_ =
        std::make_shared<platform::View>(platform::Rect{frame().width() - barWidth, 20, barWidth, 20});
    stateView_->setAutoresizingMask(platform::kViewMinXMargin);
    auto place = [](platform::View& v, double x) { v.setFrameOrigin({x, v.frame().minY()}); };
    place(*selectAllBtn_, 0);
    place(*verticalLine1_, selectAllBtn_->frame().width() + 20);
    place(*selectNoneBtn_, verticalLine1_->frame().minX() + 21);
    place(*verticalLine2_, selectNoneBtn_->frame().maxX() + 20);
    place(*cancelBtn_, verticalLine2_->frame().minX() + 21);
    for (const platform::ViewPtr& v : std::initializer_list<platform::ViewPtr>{
             selectAllBtn_, verticalLine1_, selectNoneBtn_, verticalLine2_, cancelBtn_})
        stateView_->addSubview(v);
    addSubview(stateView_);
    stateView_->setHidden(true);
}

void MemoViewContainer::setButtonTitle(const std::string& title) {
    setColorToButton(*titleButton_, title);
    addSubview(titleButton_);
}

void MemoViewContainer::addMemo(const memostore::MemoPtr& memo) {
    if (!memo) return;
    for (const auto& view : memoViews_)
        if (view->memo() == memo) return;
    auto view = std::make_shared<MemoView>(platform::Rect{0, 20, MemoView::kWidth, MemoView::kHeight});
    view->setIsEditMode(isEditMode_);
    view->setMemoViewMemo(memo);
    memoViews_.insert(memoViews_.begin(), view);
}

void MemoViewContainer::removeMemo(const memostore::MemoPtr& memo) {
    auto it = std::find_if(memoViews_.begin(), memoViews_.end(),
                           [&](const MemoViewPtr& v) { return v->memo().get() == memo.get(); });
    if (it == memoViews_.end()) return;
    MemoViewPtr gone = *it;
    gone->removeFromSuperview();
    memoViews_.erase(it);
    if (memoViews_.empty())
        if (auto d = delegate_.lock()) d->memoViewContainerRemoveAllMemos(*this);
}

long MemoViewContainer::columns() const {
    return std::max(1L, static_cast<long>(std::floor(frame().width() / kTileWidth)));
}

void MemoViewContainer::fitSizeAnimator(bool animate) {
    if (memoViews_.empty()) return;
    long cols = columns();
    long rows = (getMemoViewsCount() + cols - 1) / cols;
    platform::Rect f = frame();
    setFrame({f.origin, {f.width(), isExpand_ ? rows * kTileHeight + kFirstRowY : kFoldedHeight}});
    double x = 0, y = kFirstRowY;
    for (const auto& view : memoViews_) {
        platform::Rect tile{x, y, kTileWidth, kTileHeight};
        if (animate)
            view->animator().setFrame(tile);
        else
            view->setFrame(tile);
        if (view->superview() != this) addSubview(view);
        if (x + kTileWidth >= cols * kTileWidth) {
            x = 0;
            y += kTileHeight;
        } else {
            x += kTileWidth;
        }
    }
}

void MemoViewContainer::setEditButtonDisplay(bool display) {
    if (!stateView_->isHidden()) return;
    editButton_->setHidden(!display);
}

void MemoViewContainer::setMemoViewsIsEditMode(bool editMode) {
    for (const auto& view : memoViews_)
        view->setIsEditMode(editMode);
}

void MemoViewContainer::selectAllMemoView() {
    for (const auto& view : memoViews_)
        view->setIsSelected(true);
}

void MemoViewContainer::selectNoneMemoView() {
    for (const auto& view : memoViews_)
        view->setIsSelected(false);
}

void MemoViewContainer::post(const char* name, platform::Dictionary userInfo) {
    platform::NotificationCenter::defaultCenter().postNotification(name, notificationObject(*this),
                                                                   std::move(userInfo));
}

void MemoViewContainer::onTitleButtonAction() {
    titleButton_->setState(titleButton_->state() == platform::kControlStateOn ? platform::kControlStateOff
                                                                              : platform::kControlStateOn);
    isExpand_ = titleButton_->state() == platform::kControlStateOn;
    setButtonImageWithState(*titleButton_);
    if (auto d = delegate_.lock()) d->memoViewContainerTitleClicked(*this);
    if (!isExpand_) post(kContainerMouseDown);
}

void MemoViewContainer::onEditButtonAction() {
    isEditMode_ = true;
    stateView_->setHidden(false);
    editButton_->setHidden(true);
    post(kContainerSetEditMode, {{kEditModeKey, true}});
}

void MemoViewContainer::onCancelBtnClicked() {
    isEditMode_ = false;
    stateView_->setHidden(true);
    editButton_->setHidden(false);
    post(kContainerSetEditMode, {{kEditModeKey, false}});
}

void MemoViewContainer::onSelectAllBtnClicked() {
    post(kContainerSelectAll);
}

void MemoViewContainer::onSelectNoneBtnClicked() {
    post(kContainerSelectNone);
}

bool MemoViewContainer::mouseDown(const platform::MouseEvent&) {
    post(kContainerMouseDown);
    return true;
}

// ---- MemoDocumentView ----

MemoDocumentView::MemoDocumentView(platform::Rect frame) : View(frame) {}

const std::string& MemoDocumentView::dayKey(const memostore::MemoPtr& memo) {
    auto it = dayKeys_.find(memo.get());
    if (it == dayKeys_.end()) it = dayKeys_.emplace(memo.get(), dayKeyOf(memo->CreateTime())).first;
    return it->second;
}

void MemoDocumentView::setDataManagerArray(const std::vector<memostore::MemoPtr>& memos) {
    for (const auto& memo : memos)
        if (memo) memos_.push_back(memo);
    setMemoDatesWithArray(memos_);
    setMemoContainersWithArray(memoDates_);
}

void MemoDocumentView::setMemoDatesWithArray(const std::vector<memostore::MemoPtr>& memos) {
    for (auto it = memos.rbegin(); it != memos.rend(); ++it) {
        const std::string& key = dayKey(*it);
        if (std::find(memoDates_.begin(), memoDates_.end(), key) == memoDates_.end())
            memoDates_.push_back(key);
    }
    std::sort(memoDates_.begin(), memoDates_.end(), std::greater<>());
}

MemoViewContainerPtr MemoDocumentView::makeGroup(const std::string& key) {
    auto group = std::make_shared<MemoViewContainer>(
        platform::Rect{kGroupX, 0, frame().width() - kGroupX, MemoViewContainer::kTileHeight});
    group->setDelegate(std::dynamic_pointer_cast<MemoViewContainerDelegate>(weak_from_this().lock()));
    group->setAutoresizingMask(platform::kViewWidthSizable);
    group->setButtonTitle(key);
    return group;
}

void MemoDocumentView::setMemoContainersWithArray(const std::vector<std::string>& dayKeys) {
    // Each memo goes to its own day's group, in the order of the memos.
    std::map<std::string, MemoViewContainerPtr> byKey;
    for (const auto& key : dayKeys) {
        auto group = makeGroup(key);
        byKey.emplace(key, group);
        memoContainers_.push_back(group);
    }
    for (const auto& memo : memos_)
        if (auto it = byKey.find(dayKey(memo)); it != byKey.end()) it->second->addMemo(memo);
}

void MemoDocumentView::updateUIAnimator(bool animate) {
    if (memoContainers_.empty()) return;
    double y = 0;
    for (std::size_t i = 0; i < memoContainers_.size(); ++i) {
        MemoViewContainer& group = *memoContainers_[i];
        group.setEditButtonDisplay(i == 0);
        group.fitSizeAnimator(animate);
        group.setFrameOrigin({kGroupX, y});
        if (group.superview() != this) addSubview(memoContainers_[i]);
        y += group.frame().height();
    }
    setFrame({0, 0, frame().width(), y + 20});
}

void MemoDocumentView::addMemo(const memostore::MemoPtr& memo) {
    if (!memo) return;
    const std::string key = dayKey(memo);
    for (const auto& group : memoContainers_) {
        if (group->getTitle() == key) {
            group->addMemo(memo);
            updateUIAnimator(true);
            return;
        }
    }
    memos_.push_back(memo);
    memoDates_.insert(memoDates_.begin(), key);
    auto group = makeGroup(key);
    group->addMemo(memo);
    memoContainers_.insert(memoContainers_.begin(), group);
    updateUIAnimator(true);
}

void MemoDocumentView::removeMemo(const memostore::MemoPtr& memo) {
    if (!memo) return;
    const std::string key = dayKey(memo);
    for (const auto& group : memoContainers_) {
        if (group->getTitle() == key) {
            MemoViewContainerPtr keep = group;  // the group may drop itself from the board
            keep->removeMemo(memo);
            return;
        }
    }
}

void MemoDocumentView::memoIsEditMode(bool editMode) {
    for (const auto& group : memoContainers_)
        group->setMemoViewsIsEditMode(editMode);
}

void MemoDocumentView::selectAllContainer() {
    for (const auto& group : memoContainers_)
        group->selectAllMemoView();
}

void MemoDocumentView::selectNoneContainer() {
    for (const auto& group : memoContainers_)
        group->selectNoneMemoView();
}

void MemoDocumentView::memoViewContainerTitleClicked(MemoViewContainer&) {
    updateUIAnimator(false);
}

void MemoDocumentView::memoViewContainerRemoveAllMemos(MemoViewContainer& group) {
    auto it = std::find_if(memoContainers_.begin(), memoContainers_.end(),
                           [&](const MemoViewContainerPtr& g) { return g.get() == &group; });
    if (it == memoContainers_.end()) return;
    MemoViewContainerPtr keep = *it;
    keep->removeFromSuperview();
    memoContainers_.erase(it);
    updateUIAnimator(true);
}

}  // namespace memoapp

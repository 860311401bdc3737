// The board of memos and its day groups.
#include "memoapp/memo_board.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <set>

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
    if (!memo || !held_.insert(memo.get()).second) return;
    memos_.push_back(memo);
    tiles_.emplace_back();
}

void MemoViewContainer::removeMemo(const memostore::MemoPtr& memo) {
    if (!memo || !held_.count(memo.get())) return;
    auto it = std::find(memos_.begin(), memos_.end(), memo);
    if (it == memos_.end()) return;
    auto k = it - memos_.begin();
    held_.erase(memo.get());
    MemoViewPtr gone = tiles_[static_cast<std::size_t>(k)];
    if (gone) gone->removeFromSuperview();
    memos_.erase(it);
    tiles_.erase(tiles_.begin() + k);
    if (memos_.empty())
        if (auto d = delegate_.lock()) d->memoViewContainerRemoveAllMemos(*this);
}

long MemoViewContainer::columns() const {
    return std::max(1L, static_cast<long>(std::floor(frame().width() / kTileWidth)));
}

platform::Rect MemoViewContainer::tileFrame(std::size_t i) const {
    auto cols = static_cast<std::size_t>(layoutColumns_);
    return {static_cast<double>(i % cols) * kTileWidth,
            kFirstRowY + static_cast<double>(i / cols) * kTileHeight, kTileWidth, kTileHeight};
}

const MemoViewPtr& MemoViewContainer::makeTile(std::size_t i) {
    MemoViewPtr& tile = tiles_[memos_.size() - 1 - i];
    if (tile) return tile;
    tile = std::make_shared<MemoView>(platform::Rect{0, 20, MemoView::kWidth, MemoView::kHeight});
    tile->setIsEditMode(isEditMode_ || tilesEditMode_);
    tile->setMemoViewMemo(memos_[memos_.size() - 1 - i]);
    if (laidOut_) {
        tile->setFrame(tileFrame(i));
        addSubview(tile);
    }
    return tile;
}

const std::vector<MemoViewPtr>& MemoViewContainer::memoViews() {
    allTiles_.clear();
    allTiles_.reserve(memos_.size());
    for (std::size_t i = 0; i < memos_.size(); ++i)
        allTiles_.push_back(makeTile(i));
    return allTiles_;
}

void MemoViewContainer::fitSizeAnimator(bool animate) {
    layOutTiles(animate);
    showTiles();
}

void MemoViewContainer::layOutTiles(bool animate) {
    if (memos_.empty()) return;
    long cols = columns();
    long rows = (getMemoViewsCount() + cols - 1) / cols;
    platform::Rect f = frame();
    setFrame({f.origin, {f.width(), isExpand_ ? rows * kTileHeight + kFirstRowY : kFoldedHeight}});
    laidOut_ = true;
    layoutColumns_ = cols;
    for (std::size_t k = 0; k < tiles_.size(); ++k) {
        const MemoViewPtr& view = tiles_[k];
        if (!view) continue;
        platform::Rect tile = tileFrame(tiles_.size() - 1 - k);
        if (animate)
            view->animator().setFrame(tile);
        else
            view->setFrame(tile);
        if (view->superview() != this) addSubview(view);
    }
}

namespace {

// A rectangle of `view`'s coordinates in its window's picture.
platform::Rect inPicture(const platform::View& view, platform::Rect r) {
    platform::Point a = view.convertToWindowPicture(r.origin),
                    b = view.convertToWindowPicture({r.maxX(), r.maxY()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

platform::Rect common(platform::Rect a, platform::Rect b) {
    double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

}  // namespace

std::optional<platform::Rect> MemoViewContainer::shownPart() const {
    if (!window()) return std::nullopt;
    // Each view is drawn clipped to its superview: what shows is the group within all of its ancestors.
    platform::Rect shown = inPicture(*this, bounds());
    for (const platform::View* v = superview(); v; v = v->superview()) {
        if (v->isHidden()) return platform::Rect{};
        shown = common(shown, inPicture(*v, v->bounds()));
    }
    if (isHidden() || shown.isEmpty()) return platform::Rect{};
    platform::Point a = convertFromWindowPicture(shown.origin),
                    b = convertFromWindowPicture({shown.maxX(), shown.maxY()});
    return platform::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void MemoViewContainer::showTiles() {
    if (!laidOut_ || memos_.empty()) return;
    std::optional<platform::Rect> part = shownPart();
    std::size_t first = 0, end = memos_.size();
    if (part) {
        if (part->isEmpty()) return;
        double top = part->minY() - kFirstRowY, bottom = part->maxY() - kFirstRowY;
        if (bottom <= 0) return;
        auto cols = static_cast<std::size_t>(layoutColumns_);
        auto firstRow = static_cast<std::size_t>(std::max(0.0, std::floor(top / kTileHeight)));
        auto endRow = static_cast<std::size_t>(std::ceil(bottom / kTileHeight));
        first = std::min(end, firstRow * cols);
        end = std::min(end, endRow * cols);
    }
    for (std::size_t i = first; i < end; ++i)
        makeTile(i);
}

void MemoViewContainer::draw(platform::GraphicsContext&) {
    showTiles();
}

void MemoViewContainer::setEditButtonDisplay(bool display) {
    if (!stateView_->isHidden()) return;
    editButton_->setHidden(!display);
}

void MemoViewContainer::setMemoViewsIsEditMode(bool editMode) {
    tilesEditMode_ = editMode;
    for (const auto& view : tiles_)
        if (view) view->setIsEditMode(editMode);
}

void MemoViewContainer::selectAllMemoView() {
    // Every memo is chosen, shown or not: its tile is what the choice is told with.
    for (const auto& view : memoViews())
        view->setIsSelected(true);
}

void MemoViewContainer::selectNoneMemoView() {
    for (const auto& view : tiles_)
        if (view) view->setIsSelected(false);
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
    // The time zone read once for all of them.
    ::tzset();
    for (const auto& memo : memos)
        if (memo && !dayKeys_.count(memo.get()))
            dayKeys_.emplace(memo.get(), dayKeyInReadZone(memo->CreateTime()));
    std::set<std::string> known(memoDates_.begin(), memoDates_.end());
    for (auto it = memos.rbegin(); it != memos.rend(); ++it) {
        const std::string& key = dayKey(*it);
        if (known.insert(key).second) memoDates_.push_back(key);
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
        group.layOutTiles(animate);
        group.setFrameOrigin({kGroupX, y});
        if (group.superview() != this) addSubview(memoContainers_[i]);
        y += group.frame().height();
    }
    setFrame({0, 0, frame().width(), y + 20});
    // With every group in its place, each makes the tiles that show.
    for (const auto& group : memoContainers_)
        group->showTiles();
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

// The category sheet.
#include "memoapp/tab_group_bar.h"

#include <algorithm>

#include "memoapp/memo_resources.h"
#include "platform/text_layout.h"

namespace memoapp {

namespace {

bool sameCategory(const memostore::TagPtr& a, const memostore::TagPtr& b) {
    return a && b && a->GUID().UUIDString() == b->GUID().UUIDString();
}

std::shared_ptr<platform::Button> tabBarPushButton(platform::Rect frame) {
    auto button = std::make_shared<platform::Button>(frame);
    button->setButtonType(platform::ButtonType::MomentaryPushIn);
    return button;
}

}  // namespace

TabGroupItem::TabGroupItem(platform::Rect frame) : Button(frame, "Untitle") {
    setBezelStyle(2);
    setButtonType(platform::ButtonType::Switch);
    setImagePosition(platform::ImagePosition::Left);
    setState(platform::kControlStateOff);
}

TabGroupBarController::TabGroupBarController()
    : contentView_(std::make_shared<GroupItemBaseView>(platform::Rect{0, 0, 448, 215})) {
    createAndShowItemWithTitle(localized("All"), nullptr, true);
    createAndShowItemWithTitle(localized("Uncategorized"), nullptr, true);
}

// The sheet's layout: the rows' scroll view at the top, the new-name field with its add button and warning
// under it, and the buttons along the bottom.
void TabGroupBarController::loadWindow() {
    window_ = platform::Window::make({0, 0, 488, 340}, platform::kWindowStyleTitled);
    window_->setTitle(windowTitle("Categories"));
    auto content = std::make_shared<FlippedView>(platform::Rect{0, 0, 488, 340});
    window_->setContentView(content);
    groupItemScrollView_ = std::make_shared<platform::ScrollView>(platform::Rect{20, 20, 448, 180});
    addNewTextField_ = std::make_shared<platform::TextField>(platform::Rect{20, 215, 300, 24});
    addButton_ = tabBarPushButton({330, 213, 60, 28});
    addButton_->setTitle("+");
    duplicateLabel_ = platform::TextField::label({20, 244, 448, 18}, "");
    duplicateLabel_->setTextColor(platform::Color::rgb(0.8, 0.1, 0.1));
    selectAllBtn_ = tabBarPushButton({20, 290, 100, 28});
    selectNoneBtn_ = tabBarPushButton({126, 290, 110, 28});
    cancelBtn_ = tabBarPushButton({282, 290, 90, 28});
    doneBtn_ = tabBarPushButton({378, 290, 90, 28});
    for (const platform::ViewPtr& v : std::initializer_list<platform::ViewPtr>{
             groupItemScrollView_, addNewTextField_, addButton_, duplicateLabel_, selectAllBtn_,
             selectNoneBtn_, cancelBtn_, doneBtn_})
        content->addSubview(v);
    addButton_->setAction([this](platform::Control&) { addTabGroupItemButtonClicked(); });
    doneBtn_->setAction([this](platform::Control&) { doneButtonClicked(); });
    cancelBtn_->setAction([this](platform::Control&) { cancelButtonClicked(); });
    doneBtn_->setKeyEquivalent("\r");
    cancelBtn_->setKeyEquivalent("\x1b");
    selectAllBtn_->setAction([this](platform::Control&) { selectallButtonClicked(); });
    selectNoneBtn_->setAction([this](platform::Control&) { deselectallButtonClicked(); });
    awakeFromNib();
}

void TabGroupBarController::awakeFromNib() {
    duplicateLabel_->setHidden(true);
    addNewTextField_->setTextDidChangeHandler([this](platform::TextField& f) { controlTextDidChange(f); });
    groupItemScrollView_->setDocumentView(contentView_);
    doneBtn_->setTitle(localized("OK"));
    cancelBtn_->setTitle(localized("Cancel"));
    selectAllBtn_->setTitle(localized("Select All"));
    selectNoneBtn_->setTitle(localized("Deselect All"));
    duplicateLabel_->setStringValue(localized("The category name already exists."));
}

const platform::WindowPtr& TabGroupBarController::windowPtr() {
    if (!window_) loadWindow();
    return window_;
}

platform::Window& TabGroupBarController::window() {
    return *windowPtr();
}

platform::ScrollView& TabGroupBarController::groupItemScrollView() {
    windowPtr();
    return *groupItemScrollView_;
}
platform::TextField& TabGroupBarController::addNewTextField() {
    windowPtr();
    return *addNewTextField_;
}
platform::TextField& TabGroupBarController::duplicateLabel() {
    windowPtr();
    return *duplicateLabel_;
}
platform::Button& TabGroupBarController::addButton() {
    windowPtr();
    return *addButton_;
}
platform::Button& TabGroupBarController::selectAllBtn() {
    windowPtr();
    return *selectAllBtn_;
}
platform::Button& TabGroupBarController::selectNoneBtn() {
    windowPtr();
    return *selectNoneBtn_;
}
platform::Button& TabGroupBarController::doneBtn() {
    windowPtr();
    return *doneBtn_;
}
platform::Button& TabGroupBarController::cancelBtn() {
    windowPtr();
    return *cancelBtn_;
}

void TabGroupBarController::setTags(const std::vector<memostore::TagPtr>& tags) {
    memoTags_ = tags;
    for (const auto& tag : tags)
        if (tag) createAndShowItemWithTitle(localized(textOf(tag->Title())), tag, false);
}

void TabGroupBarController::createAndShowItemWithTitle(const std::string& title, const memostore::TagPtr& tag,
                                                       bool isHidden) {
    auto item = std::make_shared<TabGroupItem>();
    item->setTitle(title);
    item->setHidden(isHidden);
    item->setMTag(tag);
    items_.push_back(item);
    contentViewDisplay();
}

void TabGroupBarController::addNewTag(const memostore::TagPtr& tag) {
    if (tag) createAndShowItemWithTitle(localized(textOf(tag->Title())), tag, false);
}

void TabGroupBarController::removeTag(const memostore::TagPtr& tag) {
    if (!tag) return;
    const std::string title = localized(textOf(tag->Title()));
    for (auto it = items_.begin(); it != items_.end();) {
        if ((*it)->title() == title) {
            (*it)->removeFromSuperview();
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
    contentViewDisplay();
}

void TabGroupBarController::updateTag(const memostore::TagPtr& tag, const std::string& title) {
    editTagString_ = title;
    if (!tag) return;
    const std::string old = localized(textOf(tag->Title()));
    for (auto& item : items_)
        if (item->title() == old) item->setTitle(title);
}

void TabGroupBarController::setSelectedMemo(const memostore::MemoPtr& memo) {
    resetItemsButtonState();
    if (memo)
        for (auto& item : items_)
            for (const auto& tag : memo->Tags())
                if (sameCategory(item->mTag(), tag)) item->setState(platform::kControlStateOn);
    memo_ = memo;
}

void TabGroupBarController::setMultiselectTags(const std::vector<memostore::MemoPtr>& memos) {
    resetItemsButtonState();
    for (const auto& memo : memos)
        if (memo)
            for (auto& item : items_)
                for (const auto& tag : memo->Tags())
                    if (sameCategory(item->mTag(), tag)) item->setState(platform::kControlStateOn);
}

std::vector<memostore::TagPtr> TabGroupBarController::getSelectItems() const {
    std::vector<memostore::TagPtr> tags;
    for (const auto& item : items_)
        if (item->state() == platform::kControlStateOn && item->mTag()) tags.push_back(item->mTag());
    return tags;
}

void TabGroupBarController::contentViewDisplay() {
    setContentViewSizeWithItems();
    setItemsFrame();
}

void TabGroupBarController::setContentViewSizeWithItems() {
    long n =
        std::count_if(items_.begin(), items_.end(), [](const TabGroupItemPtr& i) { return !i->isHidden(); });
    // Only an odd count changes the height, so removals that leave an even count keep the last height.
    if (n % 2 == 1)
        contentView_->setFrameSize({contentView_->frame().width(), (n / 2) * kLinePitch + kLinePitch});
}

void TabGroupBarController::setItemsFrame() {
    long k = 0;
    double y = 20;
    for (const auto& item : items_) {
        if (item->isHidden()) continue;
        if (k > 0 && k % 2 == 0) y += kLinePitch;
        item->setFrame({k % 2 == 0 ? 20.0 : 225.0, y, kRowWidth, kRowHeight});
        if (item->superview() != contentView_.get()) contentView_->addSubview(item);
        ++k;
    }
    contentView_->display();
}

void TabGroupBarController::resetItemsButtonState() {
    for (auto& item : items_)
        item->setState(platform::kControlStateOff);
}

void TabGroupBarController::resetTextField() {
    addNewTextField().setStringValue("");
    duplicateLabel().setHidden(true);
}

void TabGroupBarController::sendActionToDelegateWithActionState(long action) {
    if (auto d = delegate_.lock()) d->tabGroupBarControllerAction(*this, action);
}

bool TabGroupBarController::nameIsTaken(const std::string& typed) const {
    const std::string shown = localized(typed);
    return std::any_of(items_.begin(), items_.end(),
                       [&](const TabGroupItemPtr& i) { return i->title() == shown; });
}

void TabGroupBarController::controlTextDidChange(platform::TextField& field) {
    if (&field != addNewTextField_.get()) return;
    std::string text = field.stringValue();
    if (platform::utf16Length(text) > kNameLimit) {
        text = platform::prefixOfUtf16Units(text, kNameLimit);
        field.setStringValue(text);
    }
    duplicateLabel_->setHidden(true);
    if (nameIsTaken(text)) duplicateLabel_->setHidden(false);
}

void TabGroupBarController::addTabGroupItemButtonClicked() {
    std::string name = addNewTextField().stringValue();
    if (name.empty() || nameIsTaken(name)) return;
    if (auto d = delegate_.lock()) d->tabGroupBarControllerAddNewTag(*this, name);
    resetTextField();
}

void TabGroupBarController::doneButtonClicked() {
    isEdited_ = true;
    sendActionToDelegateWithActionState(0);
    resetTextField();
}

void TabGroupBarController::cancelButtonClicked() {
    sendActionToDelegateWithActionState(1);
    resetTextField();
}

void TabGroupBarController::selectallButtonClicked() {
    for (auto& item : items_)
        item->setState(platform::kControlStateOn);
}

void TabGroupBarController::deselectallButtonClicked() {
    resetItemsButtonState();
}

void TabGroupBarController::removeGroupItemClicked() {
    for (auto it = items_.begin(); it != items_.end();) {
        if ((*it)->state() == platform::kControlStateOn) {
            (*it)->removeFromSuperview();
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
    contentViewDisplay();
}

}  // namespace memoapp

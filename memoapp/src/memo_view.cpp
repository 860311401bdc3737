// The memo tile of the board.
#include "memoapp/memo_view.h"

#include <algorithm>

#include "memoapp/drawing.h"
#include "memoapp/hex_color.h"
#include "memoapp/memo_resources.h"
#include "memoapp/small_views.h"
#include "platform/graphics_context.h"
#include "platform/notification_center.h"

namespace memoapp {

namespace {

// The memo colour table of every tile, read once for the process.
const std::map<std::string, std::string>& borderColors() {
    static const std::map<std::string, std::string> table = memoColorTable("BorderColor");
    return table;
}

std::shared_ptr<platform::ImageView> iconView(platform::Rect frame, const std::string& image) {
    auto view = std::make_shared<platform::ImageView>(frame);
    view->setImage(namedImage(image));
    return view;
}

}  // namespace

MemoView::MemoView(platform::Rect frame) : View(frame) {
    double w = frame.width();
    editCheckButton_ = std::make_shared<platform::Button>(platform::Rect{15, 11, 24, 24});
    editCheckButton_->setButtonType(platform::ButtonType::Switch);
    editCheckButton_->setBezelStyle(0);
    editCheckButton_->setTitle("");
    editCheckButton_->setAction(
        [this](platform::Control& c) { checkButtonClicked(static_cast<platform::Button&>(c)); });
    editCheckButton_->setHidden(!isEditMode_);
    addSubview(editCheckButton_);

    desktopImageView_ = iconView({15, 11, 24, 24}, "ic_pin-to-desktop_a");
    desktopImageView_->setHidden(true);
    addSubview(desktopImageView_);
    alarmImageView_ = iconView({w - 40, 11, 24, 24}, "ic_alarm-clock_n");
    alarmImageView_->setHidden(!useNotify_);
    addSubview(alarmImageView_);

    strokeImageView_ = std::make_shared<platform::ImageView>(platform::Rect{16, 35, 280, 140});
    addSubview(strokeImageView_);

    divisionLine_ = std::make_shared<platform::Box>(platform::Rect{16, 185, 280, 1});
    divisionLine_->setTitle("");
    divisionLine_->setTitlePosition(platform::TitlePosition::AtTop);
    divisionLine_->setBoxType(platform::BoxType::Primary);
    divisionLine_->setBorderType(platform::BorderType::Groove);
    addSubview(divisionLine_);

    titleLabel_ = platform::TextField::label({16, 196, 280, 18}, "");
    setLabelFromTextField(*titleLabel_);
    setTextField(*titleLabel_, localized("Event Title"), 12, "343434");
    addSubview(titleLabel_);
    createTimeLabel_ = platform::TextField::label({16, 224, 280, 15}, "");
    setLabelFromTextField(*createTimeLabel_);
    setTextField(*createTimeLabel_, "", 11, "6d6d6d");
    addSubview(createTimeLabel_);

    multiPageImageView_ = std::make_shared<platform::ImageView>(platform::Rect{w - 40, 219, 24, 24});
    setBadge(pageBadgeName(1));
    addSubview(multiPageImageView_);

    locationLabel_ = platform::TextField::label({}, "");
    descriptionLabel_ = platform::TextField::label({}, "");
    for (auto* label : {locationLabel_.get(), descriptionLabel_.get()})
        setLabelFromTextField(*label);
    colorDictionary_ = borderColors();
}

void MemoView::setBadge(const std::string& name) {
    multiPageImageName_ = name;
    multiPageImageView_->setImage(namedImage(name, {24, 24}));
}

void MemoView::setMemoViewMemo(const memostore::MemoPtr& memo) {
    memo_ = memo;
    if (!memo) return;
    if (pageFileExists(*memo, 0)) {
        setMultiPageImage();
        strokeImageView_->setImage(loadPageImage(*memo, 0));
        strokeImageView_->setHidden(false);
    } else {
        strokeImageView_->setHidden(true);
    }
    setInfoLabelWithMemo(*memo);
    setCreateTimeLabelAttStingWithMemo(*memo);
}

void MemoView::setMultiPageImage() {
    // The number of consecutive page files from page 0; there is no upper limit.
    for (long n = 1; pageFileExists(*memo_, n - 1); ++n)
        setBadge(pageBadgeName(n));
}

void MemoView::setInfoLabelWithMemo(const memostore::Memo& memo) {
    auto prepare = [](platform::TextField& label) {
        label.setWrapsByCharacter(true);
        label.setTruncatesLastVisibleLine(true);
    };
    if (pageFileExists(memo, 0)) {
        std::string title = textOf(memo.Title());
        prepare(*titleLabel_);
        setTextField(*titleLabel_, title.empty() ? "" : localized("Event Title") + " : " + title, 12,
                     "343434");
        return;
    }
    // A memo without a page shows its texts in the page's place, sharing its height.
    platform::Rect area = strokeImageView_->frame();
    double x = area.minX(), y = area.minY(), width = area.width();
    const std::string fields[] = {textOf(memo.Title()), textOf(memo.Location()), textOf(memo.Summary())};
    const char* captions[] = {"Event Title", "Location", "Description"};
    platform::TextField* labels[] = {titleLabel_.get(), locationLabel_.get(), descriptionLabel_.get()};
    long n =
        std::count_if(std::begin(fields), std::end(fields), [](const std::string& f) { return !f.empty(); });
    for (auto* label : labels)
        label->setStringValue("");
    if (n == 0) return;
    double limit = area.height() / static_cast<double>(n);
    for (int i = 0; i < 3; ++i) {
        if (fields[i].empty()) continue;
        platform::TextField& label = *labels[i];
        label.setFrame({x, y, width, 1000});
        prepare(label);
        setTextField(label, localized(captions[i]) + " : " + fields[i], 12, "343434");
        double height = std::min(limit, label.cellSizeForBounds(label.frame()).height);
        label.setFrame({x, y, width, height});
        if (i > 0) addSubview(labels[i] == locationLabel_.get() ? locationLabel_ : descriptionLabel_);
        y += height;
    }
}

void MemoView::setCreateTimeLabelAttStingWithMemo(const memostore::Memo& memo) {
    setTextField(*createTimeLabel_, localized("Created on") + formatMemoDate(memo.CreateTime()), 11,
                 "6d6d6d");
}

void MemoView::setIsEditMode(bool editMode) {
    isEditMode_ = editMode;
    setIsSelected(false);
    editCheckButton_->setHidden(!editMode);
    desktopImageView_->setHidden(editMode);
    display();
}

void MemoView::setIsSelected(bool selected) {
    isSelected_ = selected;
    if (isEditMode_) {
        editCheckButton_->setState(selected ? platform::kControlStateOn : platform::kControlStateOff);
        post(kMemoViewMultiselect);
    }
    display();
}

void MemoView::checkButtonClicked(platform::Button& box) {
    setIsSelected(box.state() == platform::kControlStateOn);
}

bool MemoView::mouseDown(const platform::MouseEvent& event) {
    if (isEditMode_) {
        setIsSelected(!isSelected_);
        return true;
    }
    if (event.clickCount < 2)
        isSelected_ = true;
    else
        isDoubleClicked_ = true;
    post(kMemoViewSelectOnlyOn);
    return true;
}

void MemoView::post(const char* name) {
    platform::NotificationCenter::defaultCenter().postNotification(name, notificationObject(*this));
}

void MemoView::draw(platform::GraphicsContext& g) {
    platform::Rect whole{0, 0, frame().width(), frame().height()};
    auto inset = [&](double d) {
        return platform::Rect{whole.minX() + d, whole.minY() + d, whole.width() - 2 * d,
                              whole.height() - 2 * d};
    };
    memostore::MemoColor colour = memo_ ? memo_->BackgroundColor() : memostore::MemoColor{};
    g.fillPath(roundedRectPath(inset(6), 10), colorOfMemo(colour));
    // Drawing decides only what it has to; marking an unchanged view again would redraw without end.
    auto hide = [](platform::View& v, bool hidden) {
        if (v.isHidden() != hidden) v.setHidden(hidden);
    };
    if (!isEditMode_) hide(*desktopImageView_, !(memo_ && memo_->IsPinnerOnDesktop()));
    if (isSelected_ && !isEditMode_) {
        std::optional<std::string> ring;
        if (auto it = colorDictionary_.find(lowerHexOfMemoColor(colour)); it != colorDictionary_.end())
            ring = it->second;
        platform::BezierPath path = roundedRectPath(inset(5), 11);
        path.setLineWidth(2);
        g.strokePath(path, HexColor::colorWithHexColorString(ring));
    }
    hide(*alarmImageView_, !(memo_ && memo_->UseNotify()));
}

}  // namespace memoapp

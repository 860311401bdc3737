// The reminder alert window, its grid of cards and the cards.
#include "memoapp/memo_alert.h"

#include <algorithm>
#include <cmath>

#include "memoapp/drawing.h"
#include "memoapp/hex_color.h"
#include "memoapp/memo_resources.h"
#include "platform/appkit_version.h"
#include "platform/box.h"
#include "platform/graphics_context.h"
#include "platform/localization.h"

namespace memoapp {

namespace {

const std::map<std::string, std::string>& fillColors() {
    static const std::map<std::string, std::string> table = memoColorTable("FillColor");
    return table;
}

// Older window layers draw the translucent black themselves; newer ones leave the view's area clear, so that
// the window's own background (the dimming) shows there. The window's picture is one layer: the view puts
// that background back rather than punching a clear hole through it to what lies under the window.
void fillDirtyArea(const platform::View& view, platform::GraphicsContext& g, platform::Rect area) {
    if (platform::kAppKitVersionNumber < 1343) {
        g.fillRect(area, platform::Color::rgb(0, 0, 0, 0.3));
        return;
    }
    const platform::Window* window = view.window();
    g.fillRect(area, window ? window->backgroundColor() : platform::Color::clear(),
               platform::CompositingOperation::Copy);
}

std::shared_ptr<platform::Button> imageButton(platform::Rect frame, const std::string& image,
                                              const std::string& alternate, std::function<void()> action) {
    auto button = imageOnlyButton(frame, image, alternate);
    button->setAction([action = std::move(action)](platform::Control&) { action(); });
    return button;
}

void setColorToButton(platform::Button& button, const std::string& title, bool centred) {
    platform::Font font = centred ? MemoAlertView::fitFontSize() : platform::Font{"Lucida Grande", 14};
    button.setAttributedTitle({title, font, HexColor::colorWithHexColorString(std::string("6d6d6d")),
                               centred ? platform::TextAlignment::Center : platform::TextAlignment::Left});
}

}  // namespace

// ---- MemoAlertView ----

platform::Font MemoAlertView::fitFontSize() {
    auto preferred = platform::Localization::main()->preferredLocalizations();
    std::string language = preferred.empty() ? "" : preferred[0];
    for (const char* smaller : {"fr", "de", "it", "es"})
        if (language == smaller) return {"Lucida Grande", 12};
    return {"Lucida Grande", 14};
}

MemoAlertView::MemoAlertView(platform::Rect frame) : View(frame) {
    double w = frame.width(), h = frame.height();
    memoStrokeIndex_ = 0;
    colorDictionary_ = fillColors();
    bgImageView_ = std::make_shared<platform::ImageView>(platform::Rect{6, 6, w - 12, h - 12});
    bgImageView_->setImageScaling(platform::ImageScaling::AxesIndependently);
    addSubview(bgImageView_);
    closeButton_ = imageButton({w - 29, 9, 24, 24}, "ic_memo-zoom_close_d", "ic_memo-zoom_close_n",
                               [this] { closeButtonClicked(); });
    addSubview(closeButton_);

    double y = closeButton_->frame().height() + 3 + 9 + 10;
    skImageView_ = std::make_shared<platform::ImageView>(platform::Rect{16, y, 280, 140});
    addSubview(skImageView_);
    y += skImageView_->frame().height() + 10;
    auto separator = std::make_shared<platform::Box>(platform::Rect{16, y, 280, 1});
    separator->setTitle("");
    addSubview(separator);
    y += 1 + 10;
    titleLabel_ = platform::TextField::label({16, y, 280, 18}, "");
    setTextField(*titleLabel_, localized("Event Title"), 12, "343434");
    addSubview(titleLabel_);
    y += 18 + 15;
    createTimeLabel_ = platform::TextField::label({16, y, 280, 18}, "");
    setTextField(*createTimeLabel_, localized("Create"), 11, "6d6d6d");
    addSubview(createTimeLabel_);
    y += 18 + 10;

    mulitPageView_ = std::make_shared<platform::ImageView>(
        platform::Rect{w - 29, createTimeLabel_->frame().minY() - 5, 24, 24});
    pageBadge_ = pageBadgeName(1);
    mulitPageView_->setImage(namedImage(pageBadge_, {24, 24}));
    addSubview(mulitPageView_);

    previousButton_ = imageButton({6, y, 75, 30}, "ic_memo-zoom_pre_n", "ic_memo-zoom_pre_d",
                                  [this] { previousButtonClicked(); });
    nextButton_ = imageButton({81, y, 75, 30}, "ic_memo-zoom_next_n", "ic_memo-zoom_next_d",
                              [this] { nextButtonClicked(); });
    remindButton_ = std::make_shared<platform::Button>(platform::Rect{156, y, 150, 30});
    remindButton_->setBordered(false);
    remindButton_->setButtonType(platform::ButtonType::MomentaryChange);
    setColorToButton(*remindButton_, localized("Remind me later"), true);
    remindButton_->setAction([this](platform::Control&) { remindButtonClicked(); });
    for (const platform::ViewPtr& b :
         std::initializer_list<platform::ViewPtr>{previousButton_, nextButton_, remindButton_})
        addSubview(b);

    remindView_ = std::make_shared<RemindView>();
    const char* delays[] = {"10 minutes after", "30 minutes after", "1 hours after", "Remind me tomorrow"};
    std::shared_ptr<platform::Button>* slots[] = {&tenMinBtn_, &thirtyMinBtn_, &oneHoursBtn_, &tomorrowBtn_};
    for (int i = 0; i < 4; ++i) {
        auto button = std::make_shared<platform::Button>(platform::Rect{10, 10 + 30.0 * i, 170, 30});
        button->setBordered(false);
        button->setButtonType(platform::ButtonType::MomentaryChange);
        setColorToButton(*button, localized(delays[i]), false);
        button->setAction([this](platform::Control& sender) { delayButtonClicked(sender); });
        remindView_->addSubview(button);
        *slots[i] = button;
    }
    locationLabel_ = platform::TextField::label({}, "");
    descriptionLabel_ = platform::TextField::label({}, "");
    remindPopover_ = std::make_unique<platform::Popover>();
    remindPopover_->setContentView(remindView_);
    remindPopover_->setContentSize(remindView_->frame().size);
    remindPopover_->setAnimates(true);
    remindPopover_->setBehavior(platform::PopoverBehavior::Transient);
}

void MemoAlertView::setMemo(const memostore::MemoPtr& memo) {
    memo_ = memo;
    bool paged = memo && pageFileExists(*memo, 1);
    previousButton_->setEnabled(paged);
    nextButton_->setEnabled(paged);
    updateUI();
}

platform::ImagePtr MemoAlertView::getWindowBGImage() const {
    platform::Size size = frame().size;
    auto image = platform::Image::make(size);
    memostore::MemoColor colour = memo_ ? memo_->BackgroundColor() : memostore::MemoColor{};
    std::optional<std::string> band;
    if (auto it = colorDictionary_.find(lowerHexOfMemoColor(colour)); it != colorDictionary_.end())
        band = it->second;
    image->drawInto([&](platform::GraphicsContext& g) {
        platform::BezierPath path = roundedRectPath({0, 0, size.width, size.height}, 10);
        g.fillPath(path, HexColor::colorWithHexColorString(band));
        g.fillRect({0, 30, size.width, size.height - 60}, colorOfMemo(colour));
    });
    return image;
}

void MemoAlertView::updateUI() {
    bgImageView_->setImage(getWindowBGImage());
    if (!memo_) return;
    skImageView_->setImage(loadPageImage(*memo_, 0));
    auto prepare = [](platform::TextField& label) {
        label.setWrapsByCharacter(true);
        label.setTruncatesLastVisibleLine(true);
    };
    if (pageFileExists(*memo_, 0)) {
        std::string title = textOf(memo_->Title());
        prepare(*titleLabel_);
        setTextField(*titleLabel_, title.empty() ? "" : localized("Event Title") + " : " + title, 12,
                     "343434");
    } else {
        const std::string fields[] = {textOf(memo_->Title()), textOf(memo_->Location()),
                                      textOf(memo_->Summary())};
        const char* captions[] = {"Event Title", "Location", "Description"};
        std::shared_ptr<platform::TextField> labels[] = {titleLabel_, locationLabel_, descriptionLabel_};
        for (auto& label : labels)
            label->setStringValue("");
        long n = std::count_if(std::begin(fields), std::end(fields),
                               [](const std::string& f) { return !f.empty(); });
        platform::Rect area = skImageView_->frame();
        double y = area.minY();
        for (int i = 0; n > 0 && i < 3; ++i) {
            if (fields[i].empty()) continue;
            platform::TextField& label = *labels[i];
            label.setFrame({area.minX(), y, area.width(), 1000});
            prepare(label);
            setTextField(label, localized(captions[i]) + " : " + fields[i], 12, "343434");
            double height = std::min(area.height() / static_cast<double>(n),
                                     label.cellSizeForBounds(label.frame()).height);
            label.setFrame({area.minX(), y, area.width(), height});
            if (i > 0) addSubview(labels[i]);
            y += height;
        }
    }
    setTextField(*createTimeLabel_, localized("Created on") + formatMemoDate(memo_->CreateTime()), 11,
                 "6d6d6d");
    display();
}

void MemoAlertView::showPage(long index) {
    if (!memo_ || !pageFileExists(*memo_, index)) return;
    memoStrokeIndex_ = index;
    skImageView_->setImage(loadPageImage(*memo_, index));
    pageBadge_ = pageBadgeName(index + 1);
    mulitPageView_->setImage(namedImage(pageBadge_, {24, 24}));
}

void MemoAlertView::nextButtonClicked() {
    showPage(memoStrokeIndex_ + 1);
}

void MemoAlertView::previousButtonClicked() {
    showPage(memoStrokeIndex_ - 1);
}

void MemoAlertView::remindButtonClicked() {
    remindPopover_->showRelativeToRect(remindButton_->bounds(), *remindButton_, platform::RectEdge::MaxY);
}

void MemoAlertView::remove(unsigned long index) {
    if (auto d = delegate_.lock()) d->memoAlertViewRemove(*this, index);
}

void MemoAlertView::delayButtonClicked(platform::Control& sender) {
    memoStrokeIndex_ = 0;
    const platform::Control* order[] = {closeButton_.get(), tenMinBtn_.get(), thirtyMinBtn_.get(),
                                        oneHoursBtn_.get(), tomorrowBtn_.get()};
    for (unsigned long i = 0; i < 5; ++i)
        if (order[i] == &sender) {
            remindPopover_->close();
            remove(i);
            return;
        }
}

void MemoAlertView::closeButtonClicked() {
    memoStrokeIndex_ = 0;
    remove(kRemindClose);
}

void MemoAlertView::draw(platform::GraphicsContext& g) {
    fillDirtyArea(*this, g, bounds());
}

// ---- MemoAlertContainerView ----

void MemoAlertContainerView::setMemo(const memostore::MemoPtr& memo) {
    if (!memo) return;
    for (const auto& shown : memos_)
        if (shown->isEqual(memo.get())) return;
    memos_.push_back(memo);
    auto card =
        std::make_shared<MemoAlertView>(platform::Rect{0, 0, MemoAlertView::kWidth, MemoAlertView::kHeight});
    card->setMemo(memo);
    card->setDelegate(std::dynamic_pointer_cast<MemoAlertViewDelegate>(weak_from_this().lock()));
    memoViews_.push_back(card);
    updateUI();
}

void MemoAlertContainerView::updateUI() {
    // A container narrower than one card still shows one column.
    float columns = std::max(1.0f, std::floor(static_cast<float>(frame().width()) / 312.0f));
    float rows = std::ceil(static_cast<float>(memos_.size()) / columns);
    setFrameSize({frame().width(), static_cast<double>(rows) * MemoAlertView::kHeight});
    double x = 0, y = 0;
    for (const auto& card : memoViews_) {
        card->animator().setFrame({x, y, MemoAlertView::kWidth, MemoAlertView::kHeight});
        if (card->superview() != this) addSubview(card);
        if (x + MemoAlertView::kWidth < static_cast<double>(columns) * MemoAlertView::kWidth) {
            x += MemoAlertView::kWidth;
        } else {
            x = 0;
            y += MemoAlertView::kHeight;
        }
    }
    display();
}

void MemoAlertContainerView::memoAlertViewRemove(MemoAlertView& card, unsigned long remindIndex) {
    auto it = std::find_if(memoViews_.begin(), memoViews_.end(),
                           [&](const MemoAlertViewPtr& v) { return v.get() == &card; });
    auto d = delegate_.lock();
    if (it != memoViews_.end()) {
        MemoAlertViewPtr keep = *it;
        if (d) d->memoAlertContainerViewUpdate(*this, keep->memo(), remindIndex);
        keep->removeFromSuperview();
        memos_.erase(std::remove(memos_.begin(), memos_.end(), keep->memo()), memos_.end());
        memoViews_.erase(std::find(memoViews_.begin(), memoViews_.end(), keep));
        updateUI();
    }
    if (memoViews_.empty() && d) d->memoAlertContainerViewRemoveAllSubView(*this);
}

std::vector<memostore::MemoPtr> MemoAlertContainerView::getContentViewMemos() {
    std::vector<memostore::MemoPtr> out;
    for (const auto& card : memoViews_)
        out.push_back(card->memo());
    memos_.clear();
    memoViews_.clear();
    removeAllSubviews();
    return out;
}

void MemoAlertContainerView::draw(platform::GraphicsContext& g) {
    fillDirtyArea(*this, g, bounds());
}

// ---- MemoAlertWindowController ----

std::shared_ptr<MemoAlertWindowController> MemoAlertWindowController::make(platform::Rect frame) {
    std::shared_ptr<MemoAlertWindowController> controller(new MemoAlertWindowController(frame));
    controller->containerView_->setDelegate(controller);
    std::weak_ptr<MemoAlertWindowController> weak = controller;
    controller->window_->setDidResizeHandler([weak](platform::Window&) {
        if (auto c = weak.lock()) c->windowDidResize();
    });
    controller->closeButton_->setAction([weak](platform::Control&) {
        if (auto c = weak.lock()) c->cloeseMemoAlertWindowBtnClicked();
    });
    return controller;
}

// The "MemoAlertWindow" layout: the close button along the top edge, the scroll view of cards under it.
MemoAlertWindowController::MemoAlertWindowController(platform::Rect frame) {
    window_ = platform::Window::make(frame, platform::kWindowStyleBorderless);
    window_->setTitle(windowTitle("Reminder"));
    window_->setOpaque(false);
    window_->setBackgroundColor(platform::Color::rgb(0, 0, 0, 0.3));
    double w = frame.width(), h = frame.height();
    closeButton_ = std::make_shared<platform::Button>(platform::Rect{w - 90, h - 34, 80, 28});
    closeButton_->setBordered(false);
    closeButton_->setAutoresizingMask(platform::kViewMinXMargin | platform::kViewMinYMargin);
    closeButton_->setAttributedTitle({localized("Close"),
                                      {"Lucida Grande", 14},
                                      platform::Color::white(),
                                      platform::TextAlignment::Center});
    window_->contentView().addSubview(closeButton_);
    memoScrollView_ = std::make_shared<platform::ScrollView>(platform::Rect{0, 0, w, h - 40});
    memoScrollView_->setAutoresizingMask(platform::kViewWidthSizable | platform::kViewHeightSizable);
    memoScrollView_->setDrawsBackground(false);
    window_->contentView().addSubview(memoScrollView_);
    platform::Rect sf = memoScrollView_->frame();
    containerView_ =
        std::make_shared<MemoAlertContainerView>(platform::Rect{0, 0, sf.width() - 2, sf.height() - 2});
    containerView_->setAutoresizingMask(platform::kViewWidthSizable);
    memoScrollView_->setDocumentView(containerView_);
}

MemoAlertWindowController::~MemoAlertWindowController() {
    if (resizeTimer_) resizeTimer_->invalidate();
}

void MemoAlertWindowController::addMemo(const memostore::MemoPtr& memo) {
    containerView_->setMemo(memo);
}

void MemoAlertWindowController::cloeseMemoAlertWindowBtnClicked() {
    if (auto d = delegate_.lock()) d->memoAlertWindowCtrClose(*this);
}

void MemoAlertWindowController::memoAlertContainerViewUpdate(MemoAlertContainerView&,
                                                             const memostore::MemoPtr& memo,
                                                             unsigned long remindIndex) {
    if (auto d = delegate_.lock()) d->memoAlertWindowCtrUpdate(*this, memo, remindIndex);
}

void MemoAlertWindowController::memoAlertContainerViewRemoveAllSubView(MemoAlertContainerView&) {
    if (auto d = delegate_.lock()) d->memoAlertWindowCtrClose(*this);
}

void MemoAlertWindowController::windowDidResize() {
    if (resizeTimer_) {
        resizeTimer_->invalidate();
        resizeTimer_.reset();
    }
    windowDidResizeTimer();
}

void MemoAlertWindowController::windowDidResizeTimer() {
    if (resizeTimer_) return;
    std::weak_ptr<MemoAlertWindowController> weak = weak_from_this();
    resizeTimer_ = platform::MainLoop::main().scheduleTimer(kResizeDelay, false, [weak] {
        if (auto c = weak.lock()) c->handleResizeTimer();
    });
}

void MemoAlertWindowController::handleResizeTimer() {
    resizeTimer_.reset();
    containerView_->updateUI();
}

}  // namespace memoapp

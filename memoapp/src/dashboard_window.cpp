// The desktop-pinned memo window.
#include "memoapp/dashboard_window.h"

#include <algorithm>
#include <cmath>

#include "memoapp/drawing.h"
#include "memoapp/hex_color.h"
#include "memoapp/memo_resources.h"
#include "platform/graphics_context.h"
#include "platform/main_loop.h"
#include "platform/screen.h"

namespace memoapp {

namespace {

const std::map<std::string, std::string>& bandColors() {
    static const std::map<std::string, std::string> table = memoColorTable("FillColor");
    return table;
}

std::shared_ptr<platform::Button> topButton(platform::Rect frame, const std::string& image,
                                            const std::string& alternate, unsigned mask) {
    auto button = imageOnlyButton(frame, image, alternate);
    button->setAutoresizingMask(mask);
    return button;
}

std::shared_ptr<platform::TextField> dashboardPlainLabel() {
    auto label = platform::TextField::label({}, "");
    setLabelFromTextField(*label);
    return label;
}

}  // namespace

std::shared_ptr<DashboardWindowController> DashboardWindowController::make() {
    std::shared_ptr<DashboardWindowController> c(new DashboardWindowController());
    std::weak_ptr<DashboardWindowController> weak = c;
    auto with = [weak](void (DashboardWindowController::*f)()) {
        return [weak, f](platform::Control&) {
            if (auto self = weak.lock()) ((*self).*f)();
        };
    };
    c->closeBtn_->setAction(with(&DashboardWindowController::onCloseWindowBtnClicked));
    c->zoomInBtn_->setAction(with(&DashboardWindowController::onZoomInBtnClicked));
    c->previousBtn_->setAction(with(&DashboardWindowController::previousButtonAction));
    c->nextBtn_->setAction(with(&DashboardWindowController::nextButtonAction));
    c->window_->setDidMoveHandler([weak](platform::Window&) {
        if (auto self = weak.lock()) self->windowDidMove();
    });
    c->window_->setDidResizeHandler([weak](platform::Window&) {
        if (auto self = weak.lock()) self->windowDidResize();
    });
    c->window_->setDidBecomeKeyHandler([weak](platform::Window&) {
        if (auto self = weak.lock()) self->windowDidBecomeKey();
    });
    c->window_->setKeyDownHandler([weak](platform::Window&, int code) {
        auto self = weak.lock();
        return self && self->keyDown(code);
    });
    return c;
}

// The "DashboardWindow" layout: a borderless window that takes the keys, the page image (dragging it drags
// the window), the line under it, and the close, zoom and page buttons in the band along the top.
DashboardWindowController::DashboardWindowController() {
    const double w = 300, h = 200;
    window_ = ActivedWindow::make({0, 0, w, h}, platform::kWindowStyleBorderless);
    window_->setTitle(windowTitle("Pinned memo"));
    window_->setOpaque(false);
    window_->setBackgroundColor(platform::Color::clear());
    platform::View& content = window_->contentView();
    memoImageView_ = std::make_shared<MoveImageView>(platform::Rect{10, 59, w - 20, 100});
    horLine_ = std::make_shared<platform::Box>(platform::Rect{10, 48, w - 20, 1});
    horLine_->setTitle("");
    const unsigned top = platform::kViewMinYMargin,
                   topRight = platform::kViewMinYMargin | platform::kViewMinXMargin;
    closeBtn_ = topButton({6, h - 27, 24, 24}, "ic_memo-zoom_close_n", "ic_memo-zoom_close_d", top);
    zoomInBtn_ = topButton({34, h - 27, 24, 24}, "ic_memo-zoom-in_n", "ic_memo-zoom-in_d", top);
    zoomInBtn_->setButtonType(platform::ButtonType::PushOnPushOff);
    previousBtn_ = topButton({w - 63, h - 27, 24, 24}, "ic_memo-zoom_pre_n", "ic_memo-zoom_pre_d", topRight);
    nextBtn_ = topButton({w - 34, h - 27, 24, 24}, "ic_memo-zoom_next_n", "ic_memo-zoom_next_d", topRight);
    for (const platform::ViewPtr& v : std::initializer_list<platform::ViewPtr>{
             memoImageView_, horLine_, closeBtn_, zoomInBtn_, previousBtn_, nextBtn_})
        content.addSubview(v);
    memoTitle_ = dashboardPlainLabel();
    memoSummary_ = dashboardPlainLabel();
    memoLocation_ = dashboardPlainLabel();
    memoNotify_ = dashboardPlainLabel();
    memoCreateTime_ = dashboardPlainLabel();
    mulitPageView_ = std::make_shared<platform::ImageView>();
    colorDictionary_ = bandColors();
}

DashboardWindowController::~DashboardWindowController() = default;

void DashboardWindowController::setBadge(const std::string& name) {
    pageBadge_ = name;
    mulitPageView_->setImage(namedImage(name, {24, 24}));
}

platform::Size DashboardWindowController::getMemoImageSize() const {
    platform::Size largest;
    auto memo = note_.lock();
    if (!memo) return largest;
    for (long i = 0; pageFileExists(*memo, i); ++i) {
        platform::ImagePtr page = loadPageImage(*memo, i);
        largest.width = std::max(largest.width, page ? page->size().width : 0.0);
        largest.height = std::max(largest.height, page ? page->size().height : 0.0);
    }
    return largest;
}

platform::Size DashboardWindowController::handleMaxImageViewSize(platform::Size largest,
                                                                 platform::Size minimum) {
    platform::Rect visible = platform::mainScreenVisibleFrame();
    return {std::max(minimum.width, std::min(largest.width, std::round(visible.width() * 0.5))),
            std::max(minimum.height, std::min(largest.height, std::round(visible.height() * 0.5)))};
}

double DashboardWindowController::getTextFieldSizeWithString(const std::string& text) const {
    platform::Size s = zoomInBtn_->state() == 1 ? maxImageViewSize_ : defImageViewSize_;
    auto field = platform::TextField::label({0, 0, s.width + 20, 1000}, "");
    field->setWrapsByCharacter(true);
    setTextField(*field, text, 12, "343434");
    return field->cellSizeForBounds(field->bounds()).height;
}

platform::Size DashboardWindowController::getWindowSizeWithImageViewSize(platform::Size size) const {
    auto memo = note_.lock();
    double height = 40;
    if (!memo) return {size.width + 20, height};
    bool page0 = pageFileExists(*memo, 0);
    double line = horLine_->frame().height();
    if (page0) height += size.height + 10 + line;
    const std::string fields[] = {textOf(memo->Title()), textOf(memo->Location()), textOf(memo->Summary())};
    const char* captions[] = {"Event Title", "Location", "Description"};
    bool texts = false;
    for (int i = 0; i < 3; ++i) {
        if (fields[i].empty()) continue;
        texts = true;
        height += getTextFieldSizeWithString(localized(captions[i]) + " \uFF1A " + fields[i]);
    }
    if (!page0) height += line + 10;
    if (memo->UseNotify()) height += 18;
    if (memo->CreateTime()) height += 15 + 18 + ((texts || memo->UseNotify()) ? 15 : 5);
    return {size.width + 20, height};
}

platform::Color DashboardWindowController::mappingColorWithColor(const memostore::MemoColor& colour) const {
    std::optional<std::string> band;
    if (auto it = colorDictionary_.find(lowerHexOfMemoColor(colour)); it != colorDictionary_.end())
        band = it->second;
    return HexColor::colorWithHexColorString(band);
}

platform::ImagePtr DashboardWindowController::getWindowBGImage() const {
    platform::Size size = window_->frame().size;
    auto memo = note_.lock();
    memostore::MemoColor colour = memo ? memo->BackgroundColor() : memostore::MemoColor{};
    auto background = platform::Image::make(size);
    background->drawInto([&](platform::GraphicsContext& g) {
        g.fillPath(roundedRectPath({0, 0, size.width, size.height}, 10), colorOfMemo(colour));
    });
    auto band = platform::Image::make({size.width, 30}, mappingColorWithColor(colour));
    auto result = platform::Image::make(size);
    result->drawInto([&](platform::GraphicsContext& g) {
        g.drawImage(*background, {0, 0, size.width, size.height}, platform::CompositingOperation::Copy);
        // Only where the rounded card is: the band's top corners come out rounded.
        g.drawImage(*band, {0, size.height - 30, size.width, 30}, platform::CompositingOperation::SourceIn);
    });
    return result;
}

void DashboardWindowController::setNote(const memostore::MemoPtr& memo) {
    note_ = memo;
    memoPathIndex_ = 0;
    setBadge(pageBadgeName(1));
    defImageViewSize_ = {280, 150};
    maxImageViewSize_ = handleMaxImageViewSize(getMemoImageSize(), defImageViewSize_);
    if ((defImageViewSize_.width >= maxImageViewSize_.width &&
         defImageViewSize_.height >= maxImageViewSize_.height) ||
        !memo || !pageFileExists(*memo, 0))
        zoomInBtn_->setHidden(true);
    platform::Size size = getWindowSizeWithImageViewSize(defImageViewSize_);
    window_->setFrame({window_->frame().origin, size});
    updateUI();
    setPageBtnState();
}

void DashboardWindowController::refreshWindowWithMemo(const memostore::MemoPtr&) {
    platform::Size size =
        getWindowSizeWithImageViewSize(zoomInBtn_->state() == 1 ? maxImageViewSize_ : defImageViewSize_);
    window_->setFrame({window_->frame().origin, size});
    updateUI();
}

void DashboardWindowController::removeTextFields() {
    for (auto* label : {memoTitle_.get(), memoLocation_.get(), memoSummary_.get(), memoNotify_.get()})
        label->removeFromSuperview();
}

void DashboardWindowController::updateUI() {
    auto memo = note_.lock();
    platform::View& content = window_->contentView();
    const double W = window_->frame().width(), H = window_->frame().height();
    double y = 0;
    removeTextFields();
    if (!memo) return;
    memoImageView_->setImage(loadPageImage(*memo, memoPathIndex_));
    window_->setBackgroundPatternImage(getWindowBGImage());
    bool page0 = pageFileExists(*memo, 0);
    bool texts = !textOf(memo->Title()).empty() || !textOf(memo->Location()).empty() ||
                 !textOf(memo->Summary()).empty();
    if (memo->CreateTime()) {
        y += 15;
        memoCreateTime_->setFrame({10, y, W - 20, 18});
        setTextField(*memoCreateTime_, localized("Created on") + formatMemoDate(memo->CreateTime()), 11,
                     "6d6d6d");
        content.addSubview(memoCreateTime_);
        y += memoCreateTime_->frame().height();
        y += (texts || memo->UseNotify()) ? 15 : 5;
    }
    mulitPageView_->setFrame({W - 34, memoCreateTime_->frame().minY(), 24, 24});
    content.addSubview(mulitPageView_);
    if (memo->UseNotify()) {
        memoNotify_->setFrame({10, y, W - 20, 18});
        setTextField(*memoNotify_, localized("Alarm") + " : " + formatMemoDate(memo->NotifyTime()), 12,
                     "343434");
        content.addSubview(memoNotify_);
        y += memoNotify_->frame().height() + 5;
    }
    double line = horLine_->frame().height();
    if (!page0) {
        horLine_->setFrame({10, y, W - 20, line});
        y += line + 10;
    }
    const std::pair<std::shared_ptr<platform::TextField>, std::pair<const char*, std::string>> lines[] = {
        {memoSummary_, {"Description", textOf(memo->Summary())}},
        {memoLocation_, {"Location", textOf(memo->Location())}},
        {memoTitle_, {"Event Title", textOf(memo->Title())}}};
    for (const auto& [label, caption] : lines) {
        if (caption.second.empty()) continue;
        label->setFrame({10, y, W - 20, 1000});
        label->setWrapsByCharacter(true);
        setTextField(*label, localized(caption.first) + " : " + caption.second, 12, "343434");
        double measured = label->cellSizeForBounds(label->frame()).height;
        label->setFrame({10, y, W - 20, measured});
        content.addSubview(label);
        y += measured + 5;
    }
    if (page0) {
        y += 10;
        horLine_->setFrame({10, y, W - 20, line});
        y += line + 10;
        memoImageView_->setFrame({10, y, W - 20, H - 40 - y});
    }
    memoImageView_->setHidden(!page0);
    previousBtn_->setFrameOrigin({W - 63, previousBtn_->frame().minY()});
    nextBtn_->setFrameOrigin({W - 34, nextBtn_->frame().minY()});
}

void DashboardWindowController::setPageBtnState() {
    auto memo = note_.lock();
    nextBtn_->setHidden(!(memo && pageFileExists(*memo, memoPathIndex_ + 1)));
    previousBtn_->setHidden(memoPathIndex_ == 0);
}

void DashboardWindowController::showPage(long index) {
    auto memo = note_.lock();
    if (memo && pageFileExists(*memo, index)) {
        memoPathIndex_ = index;
        memoImageView_->setImage(loadPageImage(*memo, index));
        setBadge(pageBadgeName(index + 1));
    }
    setPageBtnState();
}

void DashboardWindowController::memoMultiPageNextPage() {
    showPage(memoPathIndex_ + 1);
}

void DashboardWindowController::memoMultiPagepreviousPage() {
    showPage(memoPathIndex_ - 1);
}

void DashboardWindowController::onZoomInBtnClicked() {
    bool large = zoomInBtn_->state() == 1;
    platform::Rect f = window_->frame();
    platform::Size size = getWindowSizeWithImageViewSize(large ? maxImageViewSize_ : defImageViewSize_);
    // The top edge stays where it was.
    double drop = std::trunc(size.height - f.height());
    window_->setFrame({f.minX(), f.minY() - drop, size.width, size.height});
    zoomInBtn_->setImage(namedImage(large ? "ic_memo-zoom-out_n" : "ic_memo-zoom-in_n", {24, 24}));
    zoomInBtn_->setAlternateImage(namedImage(large ? "ic_memo-zoom-out_d" : "ic_memo-zoom-in_d", {24, 24}));
}

void DashboardWindowController::onCloseWindowBtnClicked() {
    // The delegate drops the controller from its list while it handles the message; the controller lives
    // on until the main loop's next turn, after this click, and then goes.
    std::shared_ptr<DashboardWindowController> self = shared_from_this();
    if (auto d = delegate_.lock()) d->dashboardWindowCtrClosed(*this, window_->frame());
    delegate_.reset();
    window_->close();
    platform::MainLoop::main().post([self] {});
}

void DashboardWindowController::windowDidMove() {
    if (!isArchive_) return;
    if (auto d = delegate_.lock()) d->dashboardWindowCtrSelect(*this, window_->frame());
}

void DashboardWindowController::windowDidBecomeKey() {
    windowDidMove();
}

bool DashboardWindowController::keyDown(int keyCode) {
    if (keyCode == platform::kKeyCodeLeftArrow) memoMultiPagepreviousPage();
    if (keyCode == platform::kKeyCodeRightArrow) memoMultiPageNextPage();
    return true;
}

}  // namespace memoapp

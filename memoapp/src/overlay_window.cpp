// The zoom overlay.
#include "memoapp/overlay_window.h"

#include "memoapp/drawing.h"
#include "memoapp/memo_resources.h"
#include "platform/graphics_context.h"

namespace memoapp {

void ZoomView::draw(platform::GraphicsContext& g) {
    View::draw(g);
    platform::Rect whole{0, 0, frame().width(), frame().height()};
    g.fillPath(roundedRectPath(whole, 10), platform::Color::white());
}

OverlayWindow::OverlayWindow(platform::Rect frame)
    : window_(platform::Window::make(frame, platform::kWindowStyleBorderless)) {
    window_->setOpaque(false);
    window_->setBackgroundColor(platform::Color::rgb(0, 0, 0, 0.3));
    window_->setTitle(windowTitle("Zoom"));
    zoomView_ = std::make_shared<ZoomView>(window_->contentView().bounds());
    window_->contentView().addSubview(zoomView_);
    zoomView_->setHidden(true);
    closeBtn_ = std::make_shared<platform::Button>();
    nextBtn_ = std::make_shared<platform::Button>();
    previousBtn_ = std::make_shared<platform::Button>();
    setButton(*closeBtn_, &OverlayWindow::closeBtnAction, "ic_memo-zoom_close_n", "ic_memo-zoom_close_d");
    // Escape closes the zoom, as its close button does.
    closeBtn_->setKeyEquivalent("\x1b");
    setButton(*nextBtn_, &OverlayWindow::nextBtnAction, "ic_memo-zoom_next_n", "ic_memo-zoom_next_d");
    setButton(*previousBtn_, &OverlayWindow::previousBtnAction, "ic_memo-zoom_pre_n", "ic_memo-zoom_pre_d");
    zoomImageView_ = std::make_shared<platform::ImageView>();
    pathIndex_ = 0;
}

void OverlayWindow::setButton(platform::Button& button, void (OverlayWindow::*action)(),
                              const std::string& image, const std::string& alternate) {
    button.setBordered(false);
    button.setButtonType(platform::ButtonType::MomentaryChange);
    button.setTitle("");
    button.setImage(namedImage(image));
    button.setAlternateImage(namedImage(alternate));
    button.setAction([this, action](platform::Control&) { (this->*action)(); });
}

void OverlayWindow::setZoomViewFrame(platform::Rect rect) {
    zoomView_->setFrame(rect);
    zoomView_->setAutoresizingMask(platform::kViewMinXMargin | platform::kViewMinYMargin);
    double w = rect.width(), h = rect.height();
    double third = static_cast<double>(static_cast<long>(w / 3));
    previousBtn_->setFrame({0, 0, third, 30});
    nextBtn_->setFrame({third, 0, third, 30});
    closeBtn_->setFrame({2 * third, 0, third, 30});
    zoomView_->addSubview(previousBtn_);
    zoomView_->addSubview(nextBtn_);
    zoomView_->addSubview(closeBtn_);
    zoomImageView_->setFrame({10, 40, w - 20, h - 50});
    zoomView_->addSubview(zoomImageView_);
}

void OverlayWindow::setNote(const memostore::MemoPtr& memo) {
    pathIndex_ = 0;
    note_ = memo;
    bool paged = memo && pageFileExists(*memo, 1);
    previousBtn_->setEnabled(paged);
    nextBtn_->setEnabled(paged);
    setZoomViewImage(memo ? loadPageImage(*memo, 0) : platform::Image::make({0, 0}));
}

void OverlayWindow::showPage(long index) {
    auto memo = note_.lock();
    if (!memo || !pageFileExists(*memo, index)) return;
    pathIndex_ = index;
    setZoomViewImage(loadPageImage(*memo, index));
}

void OverlayWindow::nextPage() {
    showPage(pathIndex_ + 1);
}

void OverlayWindow::previousPage() {
    showPage(pathIndex_ - 1);
}

void OverlayWindow::closeBtnAction() {
    if (auto d = delegate_.lock()) d->overlayWindowZoomViewClosed(*this);
}

void OverlayWindow::setZoomViewImage(const platform::ImagePtr& image) {
    zoomImageView_->setImage(image);
    zoomImageView_->setNeedsDisplay();
}

}  // namespace memoapp

// OverlayWindow: the zoom overlay over the main window, a translucent window holding a white rounded panel
// (ZoomView) with one memo's page image large and the previous, next and close buttons under it.
#pragma once

#include <memory>

#include "memostore/memo.h"
#include "platform/button.h"
#include "platform/image_view.h"
#include "platform/window.h"

namespace memoapp {

class OverlayWindow;

class OverlayWindowDelegate {
  public:
    virtual ~OverlayWindowDelegate() = default;
    virtual void overlayWindowZoomViewClosed(OverlayWindow& overlay) = 0;
};

// The usual drawing, then a white rectangle with corners of radius 10 over the whole frame size.
class ZoomView : public platform::View {
  public:
    using View::View;
    void draw(platform::GraphicsContext& g) override;
};

class OverlayWindow {
  public:
    // init and awakeFromNib: a non-opaque window with black at alpha 0.3 and the hidden panel.
    explicit OverlayWindow(platform::Rect frame);
    OverlayWindow(const OverlayWindow&) = delete;
    OverlayWindow& operator=(const OverlayWindow&) = delete;

    platform::Window& window() const { return *window_; }
    const platform::WindowPtr& windowPtr() const { return window_; }

    // Places the panel (in the content view) and lays its buttons and image view out.
    void setZoomViewFrame(platform::Rect rect);
    void setNote(const memostore::MemoPtr& memo);
    void nextPage();
    void previousPage();
    void nextBtnAction() { nextPage(); }
    void previousBtnAction() { previousPage(); }
    void closeBtnAction();
    void setZoomViewImage(const platform::ImagePtr& image);
    void setDelegate(const std::shared_ptr<OverlayWindowDelegate>& d) { delegate_ = d; }

    ZoomView& zoomView() const { return *zoomView_; }
    platform::Button& closeBtn() const { return *closeBtn_; }
    platform::Button& previousBtn() const { return *previousBtn_; }
    platform::Button& nextBtn() const { return *nextBtn_; }
    platform::ImageView& zoomImageView() const { return *zoomImageView_; }
    long pathIndex() const { return pathIndex_; }
    memostore::MemoPtr note() const { return note_.lock(); }

  private:
    void setButton(platform::Button& button, void (OverlayWindow::*action)(), const std::string& image,
                   const std::string& alternate);
    void showPage(long index);

    platform::WindowPtr window_;
    std::shared_ptr<ZoomView> zoomView_;
    std::shared_ptr<platform::Button> closeBtn_, previousBtn_, nextBtn_;
    std::shared_ptr<platform::ImageView> zoomImageView_;
    std::weak_ptr<memostore::Memo> note_;
    long pathIndex_ = 0;
    std::weak_ptr<OverlayWindowDelegate> delegate_;
};

}  // namespace memoapp

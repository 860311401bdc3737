// The process's window presenter.
#include "platform/window_presenter.h"

namespace platform {

namespace {
// Never destroyed: windows held by objects that outlive main still tell it when they go.
std::shared_ptr<WindowPresenter>& currentWindowPresenter() {
    static auto* presenter = new std::shared_ptr<WindowPresenter>();
    return *presenter;
}
}  // namespace

void setWindowPresenter(std::shared_ptr<WindowPresenter> presenter) {
    currentWindowPresenter() = std::move(presenter);
}

WindowPresenter* windowPresenter() {
    return currentWindowPresenter().get();
}

}  // namespace platform

// The open panel and its scripted presenter.
#include "platform/open_panel.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace platform {

namespace {

std::shared_ptr<OpenPanelPresenter>& presenterSlot() {
    static std::shared_ptr<OpenPanelPresenter> presenter;
    return presenter;
}

}  // namespace

void setOpenPanelPresenter(std::shared_ptr<OpenPanelPresenter> presenter) {
    presenterSlot() = std::move(presenter);
}

std::shared_ptr<OpenPanelPresenter> openPanelPresenter() {
    return presenterSlot();
}

bool OpenPanel::allowsFile(const std::string& path) const {
    if (types_.empty()) return true;
    std::string extension = std::filesystem::path(path).extension().string();
    if (extension.empty()) return false;
    extension.erase(0, 1);
    return std::find(types_.begin(), types_.end(), extension) != types_.end();
}

long OpenPanel::run(Window* parent) {
    urls_.clear();
    std::shared_ptr<OpenPanelPresenter> presenter = openPanelPresenter();
    std::optional<std::vector<std::string>> chosen;
    if (presenter) chosen = presenter->present(*this, parent);
    if (!chosen || chosen->empty()) return kFileHandlingPanelCancelButton;
    if (!multiple_) chosen->resize(1);
    urls_ = std::move(*chosen);
    return kFileHandlingPanelOKButton;
}

void OpenPanel::beginSheetModalForWindow(Window* window, const std::function<void(long)>& handler) {
    long response = run(window);
    if (handler) handler(response);
}

ScriptedOpenPanelPresenter::ScriptedOpenPanelPresenter(std::vector<std::string> paths, Printer print)
    : paths_(std::move(paths)), print_(std::move(print)) {
    if (!print_) print_ = [](const std::string& line) { std::cerr << line << "\n"; };
}

std::optional<std::vector<std::string>> ScriptedOpenPanelPresenter::present(const OpenPanel& panel, Window*) {
    ++shown_;
    if (paths_.empty()) {
        print_("open panel: cancelled (no file given)");
        return std::nullopt;
    }
    const std::string path = paths_[std::min(next_, paths_.size() - 1)];
    if (next_ < paths_.size()) ++next_;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        print_("open panel: cancelled (" + path + " is not a file)");
        return std::nullopt;
    }
    if (!panel.allowsFile(path)) {
        std::string types;
        for (const std::string& t : panel.allowedFileTypes())
            types += (types.empty() ? "" : ", ") + t;
        print_("open panel: cancelled (" + path + " is not of the types " + types + ")");
        return std::nullopt;
    }
    print_("open panel: " + path);
    return std::vector<std::string>{path};
}

}  // namespace platform

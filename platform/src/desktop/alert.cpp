// Alerts: the process's presenter, the headless one that prints and answers, and the recording one.
#include "platform/alert.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

std::mutex& presenterMutex() {
    static std::mutex mu;
    return mu;
}
std::shared_ptr<AlertPresenter>& currentPresenter() {
    static std::shared_ptr<AlertPresenter> p;
    return p;
}

const char* styleName(AlertStyle s) {
    switch (s) {
        case AlertStyle::Informational:
            return "informational";
        case AlertStyle::Critical:
            return "critical";
        case AlertStyle::Warning:
            break;
    }
    return "warning";
}

}  // namespace

long Alert::runModal() {
    Alert shown = *this;
    if (shown.buttons_.empty()) shown.buttons_.push_back("OK");
    std::size_t index = alertPresenter()->present(shown);
    if (index >= shown.buttons_.size()) index = 0;
    return kAlertFirstButtonReturn + static_cast<long>(index);
}

void setAlertPresenter(std::shared_ptr<AlertPresenter> presenter) {
    std::lock_guard<std::mutex> lock(presenterMutex());
    currentPresenter() = std::move(presenter);
}

std::shared_ptr<AlertPresenter> alertPresenter() {
    std::lock_guard<std::mutex> lock(presenterMutex());
    if (!currentPresenter()) currentPresenter() = std::make_shared<HeadlessAlertPresenter>();
    return currentPresenter();
}

HeadlessAlertPresenter::HeadlessAlertPresenter(std::vector<int> answers, Printer print)
    : answers_(std::move(answers)), print_(std::move(print)) {
    if (!print_)
        print_ = [](const std::string& text) {
            std::fputs(text.c_str(), stderr);
            std::fflush(stderr);
        };
}

std::size_t HeadlessAlertPresenter::present(const Alert& alert) {
    const auto& buttons = alert.buttons();
    std::size_t choice = 0;
    std::string note;
    if (!answers_.empty()) {
        int n = answers_[std::min(next_, answers_.size() - 1)];
        if (next_ < answers_.size()) ++next_;
        if (n >= 1 && static_cast<std::size_t>(n) <= buttons.size())
            choice = static_cast<std::size_t>(n) - 1;
        else
            note = " (answer " + std::to_string(n) + " has no button; the default one is taken)";
    }
    std::string text =
        std::string("Alert (") + styleName(alert.alertStyle()) + "): " + alert.messageText() + "\n";
    if (!alert.informativeText().empty()) text += "  " + alert.informativeText() + "\n";
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        text += "  [" + std::to_string(i + 1) + "] " + buttons[i];
        if (i == 0) text += " (default)";
        if (i == choice) text += " <- answered" + note;
        text += "\n";
    }
    print_(text);
    return choice;
}

std::size_t RecordingAlertPresenter::present(const Alert& alert) {
    std::size_t choice = 0;
    if (!answers_.empty()) {
        int n = answers_.front();
        answers_.pop_front();
        if (n >= 1 && static_cast<std::size_t>(n) <= alert.buttons().size())
            choice = static_cast<std::size_t>(n) - 1;
    }
    shown_.push_back(
        {alert.messageText(), alert.informativeText(), alert.alertStyle(), alert.buttons(), choice});
    return choice;
}

}  // namespace platform

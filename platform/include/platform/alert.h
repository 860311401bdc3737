// Alert: a modal message with buttons. Running an alert asks the process's alert presenter, which shows it
// and answers which button was chosen (kAlertFirstButtonReturn + the button's index). The default presenter
// runs headless: it prints the alert to standard error and answers with the default (first) button, or with
// the answers it was given, so a run can be told how to answer without a desktop.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class AlertStyle { Warning = 0, Informational = 1, Critical = 2 };

inline constexpr long kAlertFirstButtonReturn = 1000;
inline constexpr long kAlertSecondButtonReturn = 1001;
inline constexpr long kAlertThirdButtonReturn = 1002;

class Alert {
  public:
    const std::string& messageText() const { return message_; }
    void setMessageText(std::string t) { message_ = std::move(t); }
    const std::string& informativeText() const { return informative_; }
    void setInformativeText(std::string t) { informative_ = std::move(t); }
    AlertStyle alertStyle() const { return style_; }
    void setAlertStyle(AlertStyle s) { style_ = s; }
    // Buttons in the order added; the first is the default one.
    void addButtonWithTitle(std::string title) { buttons_.push_back(std::move(title)); }
    const std::vector<std::string>& buttons() const { return buttons_; }

    // Shows the alert through the presenter and answers the chosen button's return code. An alert without
    // buttons gets one "OK" button first.
    long runModal();

  private:
    std::string message_;
    std::string informative_;
    AlertStyle style_ = AlertStyle::Warning;
    std::vector<std::string> buttons_;
};

class AlertPresenter {
  public:
    virtual ~AlertPresenter() = default;
    // Shows the alert (it has at least one button) and answers the chosen button's index (0 = first).
    virtual std::size_t present(const Alert& alert) = 0;
};

void setAlertPresenter(std::shared_ptr<AlertPresenter> presenter);
std::shared_ptr<AlertPresenter> alertPresenter();

// Prints each alert and answers it without a desktop. `answers` are button numbers counted from 1, used by
// the alerts in turn; the last one stays in force for later alerts. With no answers, or an answer the alert
// has no button for, the default (first) button is chosen.
class HeadlessAlertPresenter : public AlertPresenter {
  public:
    using Printer = std::function<void(const std::string&)>;
    explicit HeadlessAlertPresenter(std::vector<int> answers = {}, Printer print = {});
    std::size_t present(const Alert& alert) override;

  private:
    std::vector<int> answers_;
    std::size_t next_ = 0;
    Printer print_;
};

// Records every alert and answers from a queue of button numbers (from 1), else with the first button.
class RecordingAlertPresenter : public AlertPresenter {
  public:
    struct Shown {
        std::string messageText;
        std::string informativeText;
        AlertStyle style;
        std::vector<std::string> buttons;
        std::size_t answer;  // index of the chosen button
    };
    void queueAnswer(int buttonNumber) { answers_.push_back(buttonNumber); }
    std::size_t present(const Alert& alert) override;
    const std::vector<Shown>& shown() const { return shown_; }

  private:
    std::deque<int> answers_;
    std::vector<Shown> shown_;
};

}  // namespace platform

#include "platform/alert.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

Alert eraseAlert() {
    Alert a;
    a.setAlertStyle(AlertStyle::Informational);
    a.setMessageText("The action will erase recognized results. Continue?");
    a.addButtonWithTitle("No");
    a.addButtonWithTitle("Yes");
    a.addButtonWithTitle("Don't ask me again.");
    return a;
}

// Installs a presenter for one test and puts the previous one back.
struct AlertPresenterScope {
    std::shared_ptr<AlertPresenter> previous = alertPresenter();
    explicit AlertPresenterScope(std::shared_ptr<AlertPresenter> p) { setAlertPresenter(std::move(p)); }
    ~AlertPresenterScope() { setAlertPresenter(previous); }
};

}  // namespace

TEST(HeadlessAlertPresenter, PrintsTheAlertAndTakesTheDefaultButton) {
    std::string printed;
    AlertPresenterScope scope(std::make_shared<HeadlessAlertPresenter>(
        std::vector<int>{}, [&](const std::string& s) { printed += s; }));
    EXPECT_EQ(eraseAlert().runModal(), kAlertFirstButtonReturn);
    EXPECT_NE(printed.find("The action will erase recognized results. Continue?"), std::string::npos);
    EXPECT_NE(printed.find("[1] No (default) <- answered"), std::string::npos);
    EXPECT_NE(printed.find("[3] Don't ask me again."), std::string::npos);
}

TEST(HeadlessAlertPresenter, AnswersInTurnAndKeepsTheLastOne) {
    std::string printed;
    AlertPresenterScope scope(std::make_shared<HeadlessAlertPresenter>(
        std::vector<int>{2, 3}, [&](const std::string& s) { printed += s; }));
    EXPECT_EQ(eraseAlert().runModal(), kAlertSecondButtonReturn);
    EXPECT_EQ(eraseAlert().runModal(), kAlertThirdButtonReturn);
    EXPECT_EQ(eraseAlert().runModal(), kAlertThirdButtonReturn);
    // An answer the alert has no button for falls back to the default button and says so.
    Alert one;
    one.setAlertStyle(AlertStyle::Critical);
    one.setMessageText("Please make sure that your writing pad is connected to the computer.");
    printed.clear();
    EXPECT_EQ(one.runModal(), kAlertFirstButtonReturn);
    EXPECT_NE(printed.find("Alert (critical)"), std::string::npos);
    EXPECT_NE(printed.find("[1] OK"), std::string::npos);  // an alert without buttons gets "OK"
    EXPECT_NE(printed.find("answer 3 has no button"), std::string::npos);
}

TEST(RecordingAlertPresenter, RecordsEveryAlertWithItsAnswer) {
    auto recorder = std::make_shared<RecordingAlertPresenter>();
    AlertPresenterScope scope(recorder);
    recorder->queueAnswer(3);
    recorder->queueAnswer(9);
    EXPECT_EQ(eraseAlert().runModal(), kAlertThirdButtonReturn);
    EXPECT_EQ(eraseAlert().runModal(), kAlertFirstButtonReturn);
    EXPECT_EQ(eraseAlert().runModal(), kAlertFirstButtonReturn);
    ASSERT_EQ(recorder->shown().size(), 3u);
    EXPECT_EQ(recorder->shown()[0].answer, 2u);
    EXPECT_EQ(recorder->shown()[0].style, AlertStyle::Informational);
    EXPECT_EQ(recorder->shown()[1].buttons.size(), 3u);
}

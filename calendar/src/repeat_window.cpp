// The repeat sheet: its controls, the reset, save and restore of the choice, and the count limit.
#include "calendar/repeat_window.h"

#include <time.h>

#include <cstdlib>

#include "platform/localization.h"

namespace calendar {

using platform::Rect;

namespace {

const char* const kDayTitles[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                   "Thursday", "Friday", "Saturday"};
const char* const kUnits[4] = {"day(s)", "week(s)", "month(s)", "year(s)"};

std::string repeatWindowText(const char* english) {
    return platform::localizedString(english);
}

std::shared_ptr<platform::Button> pushButton(Rect frame, const char* english) {
    auto b = std::make_shared<platform::Button>(frame, repeatWindowText(english));
    return b;
}

}  // namespace

RepeatWindowController::RepeatWindowController(platform::UserDefaults* defaults)
    : defaults_(defaults ? defaults : &platform::UserDefaults::standardUserDefaults()) {}

const platform::WindowPtr& RepeatWindowController::window() {
    if (!window_) load();
    return window_;
}

void RepeatWindowController::load() {
    window_ = platform::Window::make({{0, 0}, {460, 420}}, platform::kWindowStyleTitled);
    window_->setTitle(repeatWindowText("Recurrence pattern"));
    platform::View& root = window_->contentView();

    root.addSubview(makeCaption({{20, 385}, {300, 20}}, "Recurrence pattern"));
    repeatFrequency_ = std::make_shared<RadioMatrix>(
        Rect{{20, 270}, {110, 105}},
        std::vector<std::string>{repeatWindowText("Daily"), repeatWindowText("Weekly"),
                                 repeatWindowText("Monthly"), repeatWindowText("Annually")});
    repeatFrequency_->setAction(
        [this](platform::Control&) { onRepeatFrequencyClicked(repeatFrequency_->selectedRow()); });
    root.addSubview(repeatFrequency_);

    root.addSubview(makeCaption({{150, 350}, {50, 22}}, "Every"));
    repeatEvery_ = std::make_shared<PopUpButton>(Rect{{200, 350}, {60, 22}});
    for (int i = 1; i <= 30; ++i)
        repeatEvery_->addItemWithTitle(std::to_string(i));
    root.addSubview(repeatEvery_);
    unitLabel_ = makeCaption({{268, 350}, {100, 22}}, "day(s)");
    root.addSubview(unitLabel_);

    repeatContainer_ = std::make_shared<platform::Box>(Rect{{150, 240}, {290, 100}});
    root.addSubview(repeatContainer_);
    repeatWeeklyView_ = std::make_shared<platform::View>(Rect{{0, 0}, {290, 100}});
    for (int i = 0; i < 7; ++i) {
        double x = (i % 3) * 96.0, y = 70 - (i / 3) * 25.0;
        auto box =
            std::make_shared<platform::Button>(Rect{{x, y}, {96, 22}}, repeatWindowText(kDayTitles[i]));
        box->setButtonType(platform::ButtonType::Switch);
        box->setAlignment(platform::TextAlignment::Left);
        dayButtons_[i] = box;
        repeatWeeklyView_->addSubview(box);
    }
    repeatMonthlyView_ = std::make_shared<platform::View>(Rect{{0, 0}, {290, 100}});
    monthlyDayType_ = std::make_shared<RadioMatrix>(
        Rect{{0, 50}, {290, 24}},
        std::vector<std::string>{repeatWindowText("day of the month"), repeatWindowText("day of the week")},
        true);
    repeatMonthlyView_->addSubview(monthlyDayType_);

    root.addSubview(makeCaption({{20, 200}, {80, 22}}, "Start on:"));
    startDatePicker_ = std::make_shared<QZDatePicker>(Rect{{110, 200}, {200, 22}});
    root.addSubview(startDatePicker_);
    root.addSubview(makeCaption({{20, 165}, {80, 22}}, "End:"));
    endType_ = std::make_shared<RadioMatrix>(
        Rect{{110, 90}, {120, 90}},
        std::vector<std::string>{repeatWindowText("No end date"), repeatWindowText("End after:"),
                                 repeatWindowText("End by:")});
    endType_->setAction([this](platform::Control&) { onEndTypeClicked(endType_->selectedRow()); });
    root.addSubview(endType_);
    endCount_ = std::make_shared<platform::TextField>(Rect{{235, 122}, {60, 22}}, "1");
    endCount_->setTextDidChangeHandler([this](platform::TextField& f) {
        // The field takes whole numbers only, and at most 999.
        if (!isPartialIntegerStringValid(f.stringValue())) {
            f.setStringValue(lastValidCount_);
            return;
        }
        if (std::strtoll(f.stringValue().c_str(), nullptr, 10) > 998) f.setStringValue("999");
        lastValidCount_ = f.stringValue();
    });
    root.addSubview(endCount_);
    root.addSubview(makeCaption({{300, 122}, {100, 22}}, "occurrences"));
    endDatePicker_ = std::make_shared<QZDatePicker>(Rect{{235, 92}, {200, 22}});
    root.addSubview(endDatePicker_);

    removeButton_ = pushButton({{20, 20}, {150, 30}}, "Remove Recurrence");
    removeButton_->setAction([this](platform::Control&) { onRemoveButtonClicked(); });
    cancelButton_ = pushButton({{260, 20}, {85, 30}}, "Cancel");
    cancelButton_->setAction([this](platform::Control&) { onCancelButtonClicked(); });
    doneButton_ = pushButton({{355, 20}, {85, 30}}, "OK");
    doneButton_->setAction([this](platform::Control&) { onDoneButtonClicked(); });
    doneButton_->setKeyEquivalent("\r");
    cancelButton_->setKeyEquivalent("\x1b");
    root.addSubview(removeButton_);
    root.addSubview(cancelButton_);
    root.addSubview(doneButton_);

    resetRepeatWindow();
    saveCurrentState();
}

void RepeatWindowController::resetRepeatWindow() {
    if (!window_) return;
    repeatFrequency_->selectCellAtRow(0);
    endType_->selectCellAtRow(0);
    startDatePicker_->setDateValue(startDate_);
    endDatePicker_->setDateValue(endDate_);
    repeatEvery_->selectItemAtIndex(0);
    endCount_->setStringValue("1");
    lastValidCount_ = "1";
    repeatContainer_->setContentView(nullptr);
    unitLabel_->setStringValue(repeatWindowText("day(s)"));
    setEndTypeEnabled();
    for (auto& b : dayButtons_)
        b->setState(platform::kControlStateOff);
    monthlyDayType_->selectCellAtRow(0);
}

void RepeatWindowController::onRepeatFrequencyClicked(long row) {
    repeatFrequency_->selectCellAtRow(row);
    setRepeatContainerContentView(false, false);
}

void RepeatWindowController::setRepeatContainerContentView(bool keepDays, bool keepInterval) {
    if (!keepInterval) repeatEvery_->selectItemAtIndex(0);
    long row = repeatFrequency_->selectedRow();
    unitLabel_->setStringValue(repeatWindowText(kUnits[row]));
    if (row == 1) {
        repeatContainer_->setContentView(repeatWeeklyView_);
        if (!keepDays) {
            for (auto& b : dayButtons_)
                b->setState(platform::kControlStateOff);
            setTodayOfWeekly();
        }
    } else if (row == 2) {
        repeatContainer_->setContentView(repeatMonthlyView_);
    } else {
        repeatContainer_->setContentView(nullptr);
    }
}

void RepeatWindowController::setTodayOfWeekly() {
    // The weekday's full name in the user's locale, as the captions are translated for it.
    time_t now = time(nullptr);
    struct tm parts {};
    localtime_r(&now, &parts);
    char name[64] = {0};
    strftime(name, sizeof name, "%A", &parts);
    std::string plain = name, capital = plain;
    if (!capital.empty())
        capital[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capital[0])));
    for (auto& b : dayButtons_)
        if (b->title() == plain || b->title() == capital) b->setState(platform::kControlStateOn);
}

void RepeatWindowController::onEndTypeClicked(long row) {
    endType_->selectCellAtRow(row);
    setEndTypeEnabled();
}

void RepeatWindowController::setEndTypeEnabled() {
    long row = endType_->selectedRow();
    endCount_->setEnabled(row == 1);
    endDatePicker_->setEnabled(row == 2);
}

bool RepeatWindowController::userEditEndCount(const std::string& text) {
    window();
    std::string before = endCount_->stringValue();
    if (!isPartialIntegerStringValid(text)) return false;
    if (!endCount_->userEdit(text)) return false;
    return endCount_->stringValue() != before || text == before;
}

std::int64_t RepeatWindowController::getQZRSInterval() const {
    return std::strtoll(repeatEvery_->titleOfSelectedItem().c_str(), nullptr, 10);
}

std::optional<std::vector<std::string>> RepeatWindowController::getQZRSByDay() const {
    std::vector<std::string> codes;
    for (int i = 0; i < 7; ++i)
        if (dayButtons_[i]->state() == platform::kControlStateOn) codes.emplace_back(kWeekdayCodes[i]);
    if (codes.empty()) return std::nullopt;
    return codes;
}

std::int64_t RepeatWindowController::getQZRSEndCount() const {
    return std::strtoll(endCount_->stringValue().c_str(), nullptr, 10);
}

QZRecurringSetting RepeatWindowController::recurringSetting() const {
    QZRecurringSetting rs;
    rs.frequency = getQZRSFrequency();
    rs.interval = getQZRSInterval();
    rs.byDay = getQZRSByDay();
    rs.monthlyDayType = getQZRSMonthlyDayType();
    rs.endDayFormat = getQZRSEndDayFormat();
    rs.endByDate = getQZRSEndDate();
    rs.endAfterCount = getQZRSEndCount();
    return rs;
}

void RepeatWindowController::send(long action) {
    if (delegate_) delegate_->repeatWindowControllerAction(*this, action);
}

void RepeatWindowController::onDoneButtonClicked() {
    send(kRepeatDone);
    saveCurrentState();
}

void RepeatWindowController::onCancelButtonClicked() {
    send(kRepeatCancel);
    getCurrentState();
    setRepeatContainerContentView(true, true);
}

void RepeatWindowController::onRemoveButtonClicked() {
    send(kRepeatRemove);
    resetRepeatWindow();
    saveCurrentState();
}

void RepeatWindowController::saveCurrentState() {
    defaults_->setObject(platform::Value(repeatFrequency_->selectedRow()), kKeyNameRepeatFrequency);
    defaults_->setObject(platform::Value(static_cast<long>(getQZRSInterval())), kKeyNameRepeatEvery);
    if (auto days = getQZRSByDay()) {
        platform::Array codes;
        for (const auto& c : *days)
            codes.emplace_back(c);
        defaults_->setObject(platform::Value(codes), kKeyNameByDay);
    } else {
        defaults_->removeObjectForKey(kKeyNameByDay);
    }
    defaults_->setObject(platform::Value(monthlyDayType_->selectedColumn()), kKeyNameMonthlyDayType);
    defaults_->setObject(platform::Value(endType_->selectedRow()), kKeyNameEndType);
    defaults_->setObject(platform::Value(endDatePicker_->dateValue()), kKeyNameEndDatePicker);
    defaults_->setObject(platform::Value(static_cast<long>(getQZRSEndCount())), kKeyNameEndCount);
    defaults_->synchronize();
}

void RepeatWindowController::getCurrentState() {
    repeatFrequency_->selectCellAtRow(static_cast<long>(defaults_->integerForKey(kKeyNameRepeatFrequency)));
    repeatEvery_->selectItemAtIndex(static_cast<long>(defaults_->integerForKey(kKeyNameRepeatEvery)) - 1);
    for (auto& b : dayButtons_)
        b->setState(platform::kControlStateOff);
    if (auto codes = defaults_->arrayForKey(kKeyNameByDay)) {
        for (const auto& v : *codes)
            for (int i = 0; i < 7; ++i)
                if (v.string() && *v.string() == kWeekdayCodes[i])
                    dayButtons_[i]->setState(platform::kControlStateOn);
    }
    monthlyDayType_->selectCellAtRow(static_cast<long>(defaults_->integerForKey(kKeyNameMonthlyDayType)));
    endType_->selectCellAtRow(static_cast<long>(defaults_->integerForKey(kKeyNameEndType)));
    platform::Value end = defaults_->objectForKey(kKeyNameEndDatePicker);
    if (end.date()) endDatePicker_->setDateValue(*end.date());
    lastValidCount_ = std::to_string(defaults_->integerForKey(kKeyNameEndCount));
    endCount_->setStringValue(lastValidCount_);
    setEndTypeEnabled();
}

}  // namespace calendar

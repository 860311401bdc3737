// RepeatWindowController: the sheet in which the user chooses how an event repeats. The last confirmed
// choice lives in the host's user defaults under the keyName... keys; the controls hold the working one.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "calendar/contact_list.h"
#include "calendar/controls.h"
#include "calendar/recurrence.h"
#include "platform/box.h"
#include "platform/user_defaults.h"
#include "platform/window.h"

namespace calendar {

class RepeatWindowController;

enum RepeatAction : long { kRepeatDone = 0, kRepeatCancel = 1, kRepeatRemove = 2 };

class RepeatWindowControllerDelegate {
  public:
    virtual ~RepeatWindowControllerDelegate() = default;
    virtual void repeatWindowControllerAction(RepeatWindowController& sheet, long action) = 0;
};

inline constexpr const char* kKeyNameRepeatFrequency = "keyNameRepeatFrequency";
inline constexpr const char* kKeyNameRepeatEvery = "keyNameRepeatEvery";
inline constexpr const char* kKeyNameByDay = "keyNameByDay";
inline constexpr const char* kKeyNameMonthlyDayType = "keyNameMonthlyDayType";
inline constexpr const char* kKeyNameEndType = "keyNameEndType";
inline constexpr const char* kKeyNameEndDatePicker = "keyNameEndDatePicker";
inline constexpr const char* kKeyNameEndCount = "keyNameEndCount";

class RepeatWindowController {
  public:
    // `defaults`: the host's user defaults (the standard ones when null).
    explicit RepeatWindowController(platform::UserDefaults* defaults = nullptr);

    void setDelegate(RepeatWindowControllerDelegate* d) { delegate_ = d; }
    void setStartDate(platform::Date d) { startDate_ = d; }
    void setEndDate(platform::Date d) { endDate_ = d; }
    // The sheet's window; loaded (and the stored choice reset) the first time it is asked for.
    const platform::WindowPtr& window();
    void resetRepeatWindow();

    std::int64_t getQZRSFrequency() const { return repeatFrequency_->selectedRow() + 1; }
    std::int64_t getQZRSInterval() const;
    std::optional<std::vector<std::string>> getQZRSByDay() const;
    std::int64_t getQZRSMonthlyDayType() const { return monthlyDayType_->selectedColumn() + 1; }
    std::int64_t getQZRSEndDayFormat() const { return endType_->selectedRow(); }
    std::int64_t getQZRSEndCount() const;
    platform::Date getQZRSEndDate() const { return endDatePicker_->dateValue(); }
    QZRecurringSetting recurringSetting() const;

    // User actions.
    void onRepeatFrequencyClicked(long row);
    void onEndTypeClicked(long row);
    void onDoneButtonClicked();
    void onCancelButtonClicked();
    void onRemoveButtonClicked();
    // The user typed into the count field; answers whether the text was let in.
    bool userEditEndCount(const std::string& text);

    // Controls, for the editor's tests and the desktop checks.
    RadioMatrix& repeatFrequency() { return *repeatFrequency_; }
    PopUpButton& repeatEvery() { return *repeatEvery_; }
    platform::TextField& unitLabel() { return *unitLabel_; }
    platform::Box& repeatContainer() { return *repeatContainer_; }
    platform::View& repeatWeeklyView() { return *repeatWeeklyView_; }
    platform::View& repeatMonthlyView() { return *repeatMonthlyView_; }
    platform::Button& dayButton(int weekdayFromSunday) { return *dayButtons_.at(weekdayFromSunday); }
    RadioMatrix& monthlyDayType() { return *monthlyDayType_; }
    RadioMatrix& endType() { return *endType_; }
    platform::TextField& endCount() { return *endCount_; }
    QZDatePicker& startDatePicker() { return *startDatePicker_; }
    QZDatePicker& endDatePicker() { return *endDatePicker_; }
    platform::Button& removeButton() { return *removeButton_; }
    platform::Button& cancelButton() { return *cancelButton_; }
    platform::Button& doneButton() { return *doneButton_; }

  private:
    void load();
    void setRepeatContainerContentView(bool keepDays, bool keepInterval);
    void setEndTypeEnabled();
    void setTodayOfWeekly();
    void saveCurrentState();
    void getCurrentState();
    void send(long action);

    platform::UserDefaults* defaults_;
    RepeatWindowControllerDelegate* delegate_ = nullptr;
    platform::Date startDate_, endDate_;
    platform::WindowPtr window_;
    std::shared_ptr<RadioMatrix> repeatFrequency_, monthlyDayType_, endType_;
    std::shared_ptr<PopUpButton> repeatEvery_;
    std::shared_ptr<platform::TextField> unitLabel_, endCount_;
    std::shared_ptr<platform::Box> repeatContainer_;
    std::shared_ptr<platform::View> repeatWeeklyView_, repeatMonthlyView_;
    std::array<std::shared_ptr<platform::Button>, 7> dayButtons_;
    std::shared_ptr<QZDatePicker> startDatePicker_, endDatePicker_;
    std::shared_ptr<platform::Button> removeButton_, cancelButton_, doneButton_;
    std::string lastValidCount_ = "1";
};

}  // namespace calendar

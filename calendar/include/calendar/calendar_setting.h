// QZCalendarSetting: the event editor window in which the user turns a memo into an online calendar event.
// It drives its client's sign-in, logout and export, owns the repeat sheet and the attendee list, and tells
// its host what happened; the host shows and ends the window as a sheet.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "calendar/calendar_client.h"
#include "calendar/contact_list.h"
#include "calendar/controls.h"
#include "calendar/repeat_window.h"
#include "platform/popover.h"
#include "platform/scroll_view.h"
#include "platform/text_field.h"
#include "platform/url_opener.h"
#include "platform/window.h"

namespace calendar {

class QZCalendarSetting;

enum QZCalendarSettingAction : long {
    kCalendarSignedIn = 0,
    kCalendarExportFinished = 1,
    kCalendarCancelled = 2,
    kCalendarLoggedOut = 3
};

// The host. Every message has a default: no answer, nothing done.
class QZCalendarSettingDelegate {
  public:
    virtual ~QZCalendarSettingDelegate() = default;
    virtual void qzCalendarSettingAction(QZCalendarSetting& editor, long action) {
        (void)editor, (void)action;
    }
    virtual std::optional<std::string> qzCalendarSettingGetTitle(QZCalendarSetting&) { return std::nullopt; }
    virtual std::optional<std::string> qzCalendarSettingGetLocation(QZCalendarSetting&) {
        return std::nullopt;
    }
    virtual std::optional<std::string> qzCalendarSettingGetDescription(QZCalendarSetting&) {
        return std::nullopt;
    }
    virtual std::optional<std::vector<std::string>> qzCalendarSettingGetFilePaths(QZCalendarSetting&) {
        return std::nullopt;
    }
};

// Minutes of the ten alarm items, in pop-up order.
extern const long kReminderMinutes[10];
std::optional<long> reminderIndexForMinutes(long minutes);
// Lengths in UTF-16 code units, and the text cut to at most `units` of them (never inside a character).
std::size_t utf16Length(const std::string& text);
std::string utf16Prefix(const std::string& text, std::size_t units);

class QZCalendarSetting : public GoogleCalendarDelegate, public RepeatWindowControllerDelegate {
  public:
    QZCalendarSetting(CalendarServiceConfig config, platform::UserDefaults* defaults = nullptr,
                      std::shared_ptr<platform::HttpClient> http = nullptr,
                      std::shared_ptr<platform::UrlOpener> opener = nullptr);
    ~QZCalendarSetting() override;

    void setDelegate(QZCalendarSettingDelegate* d) { delegate_ = d; }
    void setIsHiddenLogout(bool hidden) { isHiddenLogout_ = hidden; }
    void setDisplayWindow(platform::Window* w) { displayWindow_ = w; }
    void googleCalendarSettingDisplay();
    void googleCalendarLogin();
    void googleCalendarLogout();
    bool googleCalendarIsAvailable() const;
    std::optional<std::string> getCurrnetUserData() const;
    // The editor window; loaded the first time it is asked for.
    const platform::WindowPtr& window();
    QZCalendar* client() const { return qzCalendar_.get(); }
    RepeatWindowController* repeatController() const { return repeatController_.get(); }
    ContactViewContainer* containerView() const { return containerView_.get(); }

    // User actions.
    void calendarAllDayClicked();
    void calendarRepeatClicked();
    void calendarRepeatEditClicked();
    void calendarAddContactsClicked();
    void calendarLocationBtnClicked();
    void calendarWindowSaveButton();
    void calendarWindowCancelButton();
    void calendarLogoutButtonClicked();

    // Controls.
    platform::TextField& titleField() { return *titleField_; }
    platform::TextField& locationField() { return *locationField_; }
    platform::TextField& contactField() { return *contactField_; }
    platform::TextField& contactSearchField() { return *contactSearchField_; }
    platform::TextView& descriptionText() { return *descriptionText_; }
    platform::Button& allDayButton() { return *allDayBtn_; }
    platform::Button& repeatButton() { return *repeatBtn_; }
    platform::Button& repeatEditButton() { return *repeatEditBtn_; }
    platform::Button& locationButton() { return *locationBtn_; }
    platform::Button& addContactsButton() { return *addContactsBtn_; }
    platform::Button& saveButton() { return *saveBtn_; }
    platform::Button& cancelButton() { return *cancelBtn_; }
    platform::Button& logoutButton() { return *logoutBtn_; }
    PopUpButton& reminderButton() { return *reminderBtn_; }
    QZDatePicker& startDatePicker() { return *startDatePicker_; }
    QZDatePicker& endDatePicker() { return *endDatePicker_; }
    ProgressIndicator& progressIndicator() { return *progress_; }
    platform::Popover& contactPopover() { return contactPopover_; }
    bool formEnabled() const { return formEnabled_; }

    // GoogleCalendarDelegate
    platform::Window* getLogInWindow() override { return displayWindow_; }
    void googleCalendarSuccessfulLogin() override;
    void googleCalendarUploadFileFinish() override;
    void googleCalendarExportFailed(const std::string& reason) override;
    // RepeatWindowControllerDelegate
    void repeatWindowControllerAction(RepeatWindowController& sheet, long action) override;

  private:
    void load();
    void ensureClient();
    void resetCalendarSetting();
    void enableCalendarSetting(bool enabled);
    void dropContactList();
    void contactViewSelected();
    void report(long action);
    long getReminderValue() const;

    CalendarServiceConfig config_;
    platform::UserDefaults* defaults_;
    std::shared_ptr<platform::HttpClient> http_;
    std::shared_ptr<platform::UrlOpener> opener_;
    QZCalendarSettingDelegate* delegate_ = nullptr;
    bool isHiddenLogout_ = false;
    platform::Window* displayWindow_ = nullptr;
    bool formEnabled_ = true;

    std::unique_ptr<QZCalendar> qzCalendar_;
    std::unique_ptr<RepeatWindowController> repeatController_;
    std::shared_ptr<ContactViewContainer> containerView_;
    platform::WindowPtr window_;
    platform::Popover contactPopover_;
    std::uint64_t observer_ = 0;

    std::shared_ptr<platform::TextField> titleField_, locationField_, contactField_, contactSearchField_;
    std::shared_ptr<platform::TextView> descriptionText_;
    std::shared_ptr<platform::Button> allDayBtn_, repeatBtn_, repeatEditBtn_, locationBtn_, addContactsBtn_,
        saveBtn_, cancelBtn_, logoutBtn_;
    std::shared_ptr<PopUpButton> reminderBtn_;
    std::shared_ptr<QZDatePicker> startDatePicker_, endDatePicker_;
    std::shared_ptr<ProgressIndicator> progress_;
    std::shared_ptr<platform::ScrollView> contactScrollView_;
};

}  // namespace calendar

// The event editor: its form, the limits while typing, the repeat and attendee controls, the map button,
// and the export with its progress and its report.
#include "calendar/calendar_setting.h"

#include "platform/alert.h"
#include "platform/bundle.h"
#include "platform/diagnostics.h"
#include "platform/graphics_context.h"
#include "platform/http_client.h"
#include "platform/image.h"
#include "platform/localization.h"
#include "platform/notification_center.h"

namespace calendar {

using platform::Rect;

const long kReminderMinutes[10] = {-1, 0, 5, 15, 30, 60, 120, 1440, 2880, 10080};

namespace {

const char* const kReminderTitles[10] = {
    "Close",         "At time of event", "5 minutes before", "15 minutes before", "30 minutes before",
    "1 hour before", "2 hours before",   "1 day before",     "2 days before",     "1 week before"};

std::string settingText(const char* english) {
    return platform::localizedString(english);
}

std::shared_ptr<platform::TextField> caption(Rect frame, const char* english) {
    return makeCaption(frame, english, platform::TextAlignment::Right);
}

std::shared_ptr<platform::Button> checkBox(Rect frame, const char* english) {
    auto b = std::make_shared<platform::Button>(frame, settingText(english));
    b->setButtonType(platform::ButtonType::Switch);
    b->setAlignment(platform::TextAlignment::Left);
    return b;
}

// The library's images come from its own folder of the resource directory: a program's image of the same
// name never stands in for them.
platform::ImagePtr calendarImage(const std::string& name) {
    const std::string path = platform::pathForResource("QZCalendarSetting/" + name, "png");
    return path.empty() ? nullptr : platform::Image::fromFile(path);
}

// A 60 x 60 button image: the colour 6ad2ce in a rounded frame, the named icon over it.
platform::ImagePtr buttonImage(const std::string& icon) {
    platform::Color teal = platform::Color::rgb(0x6a / 255.0, 0xd2 / 255.0, 0xce / 255.0);
    auto image = platform::Image::make({60, 60});
    platform::ImagePtr overlay = calendarImage(icon);
    image->drawInto([&](platform::GraphicsContext& g) {
        Rect inset{{4, 4}, {52, 52}};
        g.strokeRect(inset, teal, 4);
        g.fillRect(inset, teal);
        if (overlay) g.drawImage(*overlay, {{3, 3}, {54, 54}});
    });
    return image;
}

}  // namespace

std::optional<long> reminderIndexForMinutes(long minutes) {
    for (long i = 0; i < 10; ++i)
        if (kReminderMinutes[i] == minutes) return i;
    return std::nullopt;
}

std::size_t utf16Length(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;
        n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

std::string utf16Prefix(const std::string& text, std::size_t units) {
    std::size_t n = 0, i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        std::size_t u = c >= 0xF0 ? 2 : 1;
        if (n + u > units) break;
        n += u;
        i += len;
    }
    return text.substr(0, std::min(i, text.size()));
}

QZCalendarSetting::QZCalendarSetting(CalendarServiceConfig config, platform::UserDefaults* defaults,
                                     std::shared_ptr<platform::HttpClient> http,
                                     std::shared_ptr<platform::UrlOpener> opener)
    : config_(std::move(config)),
      defaults_(defaults ? defaults : &platform::UserDefaults::standardUserDefaults()),
      http_(std::move(http)),
      opener_(opener ? std::move(opener) : std::make_shared<platform::XdgUrlOpener>()) {}

QZCalendarSetting::~QZCalendarSetting() {
    if (observer_) platform::NotificationCenter::defaultCenter().removeObserver(observer_);
    if (qzCalendar_) qzCalendar_->setDelegate(nullptr);
    if (repeatController_) repeatController_->setDelegate(nullptr);
    contactPopover_.close();
}

void QZCalendarSetting::ensureClient() {
    if (qzCalendar_) return;
    qzCalendar_ = std::make_unique<QZCalendar>(config_, http_, opener_);
    qzCalendar_->setDelegate(this);
}

void QZCalendarSetting::googleCalendarSettingDisplay() {
    ensureClient();
    qzCalendar_->runSigninThenInvokeSelector();
}

void QZCalendarSetting::googleCalendarLogin() {
    ensureClient();
    qzCalendar_->login();
}

void QZCalendarSetting::googleCalendarLogout() {
    if (qzCalendar_) qzCalendar_->logout();
}

bool QZCalendarSetting::googleCalendarIsAvailable() const {
    return qzCalendar_ && qzCalendar_->isAvailable();
}

std::optional<std::string> QZCalendarSetting::getCurrnetUserData() const {
    return qzCalendar_ ? qzCalendar_->getCurrnetUseData() : std::nullopt;
}

const platform::WindowPtr& QZCalendarSetting::window() {
    if (!window_) load();
    return window_;
}

void QZCalendarSetting::load() {
    window_ = platform::Window::make({{0, 0}, {520, 470}}, platform::kWindowStyleTitled);
    window_->setTitle(settingText("Calendar"));
    platform::View& root = window_->contentView();
    const double labelX = 10, fieldX = 130, rowH = 24;
    auto row = [&](double y, const char* english) {
        root.addSubview(caption({{labelX, y}, {110, rowH}}, english));
    };

    row(425, "Event Title");
    titleField_ = std::make_shared<platform::TextField>(Rect{{fieldX, 425}, {370, rowH}});
    row(390, "Start Time");
    startDatePicker_ = std::make_shared<QZDatePicker>(Rect{{fieldX, 390}, {200, rowH}});
    allDayBtn_ = checkBox({{340, 390}, {80, rowH}}, "All day");
    allDayBtn_->setAction([this](platform::Control&) { calendarAllDayClicked(); });
    row(355, "End Time");
    endDatePicker_ = std::make_shared<QZDatePicker>(Rect{{fieldX, 355}, {200, rowH}});
    repeatBtn_ = checkBox({{340, 355}, {80, rowH}}, "Repeat");
    repeatBtn_->setAction([this](platform::Control&) { calendarRepeatClicked(); });
    repeatEditBtn_ = std::make_shared<platform::Button>(Rect{{425, 355}, {75, rowH}}, settingText("Edit"));
    repeatEditBtn_->setAction([this](platform::Control&) { calendarRepeatEditClicked(); });
    row(300, "Location");
    locationField_ = std::make_shared<platform::TextField>(Rect{{fieldX, 300}, {300, rowH}});
    locationBtn_ = std::make_shared<platform::Button>(Rect{{440, 282}, {60, 60}});
    locationBtn_->setImage(buttonImage("ic_show-location"));
    locationBtn_->setImagePosition(platform::ImagePosition::ImageOnly);
    locationBtn_->setBordered(false);
    locationBtn_->setToolTip(settingText("Display Map of Location"));
    locationBtn_->setAction([this](platform::Control&) { calendarLocationBtnClicked(); });
    row(235, "Invite Attendees");
    contactField_ = std::make_shared<platform::TextField>(Rect{{fieldX, 235}, {300, rowH}});
    contactField_->setEditable(false);
    addContactsBtn_ = std::make_shared<platform::Button>(Rect{{440, 217}, {60, 60}});
    addContactsBtn_->setImage(buttonImage("ic_invite-people"));
    addContactsBtn_->setImagePosition(platform::ImagePosition::ImageOnly);
    addContactsBtn_->setBordered(false);
    addContactsBtn_->setToolTip(settingText("Invite Attendees"));
    addContactsBtn_->setAction([this](platform::Control&) { calendarAddContactsClicked(); });
    row(185, "Alarm");
    reminderBtn_ = std::make_shared<PopUpButton>(Rect{{fieldX, 185}, {200, rowH}});
    for (const char* t : kReminderTitles)
        reminderBtn_->addItemWithTitle(settingText(t));
    row(150, "Description");
    descriptionText_ = std::make_shared<platform::TextView>(Rect{{fieldX, 60}, {370, 114}});
    descriptionText_->setEditable(true);
    saveBtn_ = std::make_shared<platform::Button>(Rect{{410, 15}, {90, 30}}, settingText("OK"));
    saveBtn_->setAction([this](platform::Control&) { calendarWindowSaveButton(); });
    cancelBtn_ = std::make_shared<platform::Button>(Rect{{310, 15}, {90, 30}}, settingText("Cancel"));
    cancelBtn_->setAction([this](platform::Control&) { calendarWindowCancelButton(); });
    // Return saves (the description's Return starts a new line) and Escape cancels.
    saveBtn_->setKeyEquivalent("\r");
    cancelBtn_->setKeyEquivalent("\x1b");
    logoutBtn_ = std::make_shared<platform::Button>(Rect{{10, 15}, {90, 30}}, settingText("Logout"));
    logoutBtn_->setAction([this](platform::Control&) { calendarLogoutButtonClicked(); });
    progress_ = std::make_shared<ProgressIndicator>(Rect{{280, 19}, {22, 22}});
    progress_->setHidden(true);
    for (platform::ViewPtr v : std::initializer_list<platform::ViewPtr>{
             titleField_, startDatePicker_, allDayBtn_, endDatePicker_, repeatBtn_, repeatEditBtn_,
             locationField_, locationBtn_, contactField_, addContactsBtn_, reminderBtn_, descriptionText_,
             saveBtn_, cancelBtn_, logoutBtn_, progress_})
        root.addSubview(v);
    if (isHiddenLogout_) logoutBtn_->setHidden(true);

    // The attendee popover: a search field over the scrolling list.
    auto contactView = std::make_shared<platform::View>(Rect{{0, 0}, {320, 300}});
    contactSearchField_ = std::make_shared<platform::TextField>(Rect{{10, 268}, {300, 24}});
    contactScrollView_ = std::make_shared<platform::ScrollView>(Rect{{1, 0}, {318, 260}});
    contactView->addSubview(contactSearchField_);
    contactView->addSubview(contactScrollView_);
    contactPopover_.setContentView(contactView);
    contactPopover_.setContentSize(contactView->frame().size);
    contactPopover_.setAnimates(true);
    contactPopover_.setBehavior(platform::PopoverBehavior::Transient);

    // Limits while typing.
    contactSearchField_->setTextDidChangeHandler([this](platform::TextField& f) {
        if (containerView_) containerView_->searchContactsWihtString(f.stringValue());
    });
    auto limit100 = [](platform::TextField& f) {
        if (utf16Length(f.stringValue()) > 99) f.setStringValue(utf16Prefix(f.stringValue(), 100));
    };
    titleField_->setTextDidChangeHandler(limit100);
    locationField_->setTextDidChangeHandler(limit100);
    descriptionText_->setTextDidChangeHandler([](platform::TextView& v) {
        if (utf16Length(v.string()) > 399) v.setString(utf16Prefix(v.string(), 400));
        v.setFont({"Lucida Grande", 13, false});
    });
    observer_ = platform::NotificationCenter::defaultCenter().addObserver(
        kContactViewSelected, {}, [this](const platform::Notification&) { contactViewSelected(); });
    resetCalendarSetting();
    window_->setWillCloseHandler([this](platform::Window&) { resetCalendarSetting(); });
}

void QZCalendarSetting::resetCalendarSetting() {
    double now = platform::Date::now().secondsSince1970;
    startDatePicker_->setDateValue({now});
    endDatePicker_->setDateValue({now + 3600});
    allDayBtn_->setState(platform::kControlStateOff);
    calendarAllDayClicked();
    repeatBtn_->setState(platform::kControlStateOff);
    repeatEditBtn_->setHidden(true);
    titleField_->setStringValue("");
    locationField_->setStringValue("");
    contactField_->setStringValue("");
    descriptionText_->setString("");
    reminderBtn_->selectItemAtIndex(0);
}

void QZCalendarSetting::report(long action) {
    if (delegate_) delegate_->qzCalendarSettingAction(*this, action);
}

void QZCalendarSetting::googleCalendarSuccessfulLogin() {
    window();
    resetCalendarSetting();
    window_->makeFirstResponder(titleField_.get());
    if (delegate_) {
        if (auto t = delegate_->qzCalendarSettingGetTitle(*this)) titleField_->setStringValue(*t);
        if (auto l = delegate_->qzCalendarSettingGetLocation(*this)) locationField_->setStringValue(*l);
        if (auto d = delegate_->qzCalendarSettingGetDescription(*this)) descriptionText_->setString(*d);
    }
    report(kCalendarSignedIn);
}

void QZCalendarSetting::calendarAllDayClicked() {
    window();
    // An all-day event has days, not times: both pickers show the date alone, their values unchanged.
    const bool allDay = allDayBtn_->state() == platform::kControlStateOn;
    for (QZDatePicker* picker : {startDatePicker_.get(), endDatePicker_.get()})
        picker->setShowsTime(!allDay);
}

void QZCalendarSetting::calendarRepeatClicked() {
    window();
    if (repeatBtn_->state() == platform::kControlStateOn) {
        if (!repeatController_) {
            repeatController_ = std::make_unique<RepeatWindowController>(defaults_);
            repeatController_->setDelegate(this);
        }
        repeatController_->setStartDate(startDatePicker_->dateValue());
        repeatController_->setEndDate(endDatePicker_->dateValue());
        window_->beginSheet(repeatController_->window());
    } else {
        if (repeatController_) repeatController_->resetRepeatWindow();
        repeatEditBtn_->setHidden(true);
    }
}

void QZCalendarSetting::calendarRepeatEditClicked() {
    if (repeatController_) window()->beginSheet(repeatController_->window());
}

void QZCalendarSetting::repeatWindowControllerAction(RepeatWindowController& sheet, long action) {
    if (action == kRepeatDone) {
        repeatBtn_->setState(platform::kControlStateOn);
        repeatEditBtn_->setHidden(false);
    } else if (action == kRepeatCancel) {
        if (repeatEditBtn_->isHidden()) repeatBtn_->setState(platform::kControlStateOff);
    } else if (action == kRepeatRemove) {
        repeatBtn_->setState(platform::kControlStateOff);
        repeatEditBtn_->setHidden(true);
    }
    window_->endSheet(*sheet.window());
}

void QZCalendarSetting::calendarAddContactsClicked() {
    window();
    if (!qzCalendar_ || !qzCalendar_->isAvailable() || qzCalendar_->getAllContacts().empty()) return;
    if (!containerView_) {
        const auto& contacts = qzCalendar_->getAllContacts();
        containerView_ = std::make_shared<ContactViewContainer>(
            Rect{{0, 0}, {318, 80.0 * static_cast<double>(contacts.size()) - 2}});
        containerView_->setContacts(contacts);
        contactScrollView_->setDocumentView(containerView_);
    }
    if (contactPopover_.isShown()) {
        contactPopover_.close();
    } else {
        contactPopover_.showRelativeToRect(addContactsBtn_->bounds(), *addContactsBtn_,
                                           platform::RectEdge::MaxX);
    }
}

void QZCalendarSetting::contactViewSelected() {
    if (!containerView_) return;
    std::string names;
    for (const auto& c : containerView_->getSelectedContacts()) {
        if (!names.empty()) names += " , ";
        names += *c.dictionary()->at("name").string();
    }
    contactField_->setStringValue(names);
}

void QZCalendarSetting::calendarLocationBtnClicked() {
    const std::string location = locationField_->stringValue();
    if (location.empty()) return;
    auto prefs = platform::Localization::main()->preferredLocalizations();
    std::string value = platform::urlEscape(location);
    std::string url;
    if (!prefs.empty() && prefs[0] == "zh-Hans") {
        std::string host = defaults_->stringForKey("MapService.baiduHost").value_or("api.map.baidu.com");
        url = "http://" + host + "/geocoder?address=" + value + "&output=html&src=ADDRMAP";
    } else {
        std::string host = defaults_->stringForKey("MapService.googleHost").value_or("maps.google.com");
        url = "http://" + host + "/maps?q=" + value;
    }
    // The query holds the location the user typed: the message names the service alone.
    if (!opener_->openURL(url))
        platform::reportDiagnostic("Failed to open url: " + platform::urlForDisplay(url));
}

long QZCalendarSetting::getReminderValue() const {
    long i = reminderBtn_->indexOfSelectedItem();
    return i >= 0 && i < 10 ? kReminderMinutes[i] : -1;
}

void QZCalendarSetting::calendarWindowSaveButton() {
    window();
    if (endDatePicker_->dateValue().secondsSince1970 <= startDatePicker_->dateValue().secondsSince1970) {
        platform::Alert alert;
        alert.setAlertStyle(platform::AlertStyle::Warning);
        alert.setMessageText(settingText("An event cannot end before it starts."));
        alert.addButtonWithTitle(settingText("OK"));
        alert.runModal();
        return;
    }
    enableCalendarSetting(false);

    std::optional<std::vector<std::string>> paths;
    if (delegate_) paths = delegate_->qzCalendarSettingGetFilePaths(*this);
    QZDateTime start{startDatePicker_->dateValue(), systemTimeZoneName()};
    QZDateTime end{endDatePicker_->dateValue(), systemTimeZoneName()};
    QZCalendarEvent event;
    event.title = titleField_->stringValue();
    event.start = &start;
    event.end = &end;
    event.allDay = allDayBtn_->state() == platform::kControlStateOn;
    event.location = locationField_->stringValue();
    event.description = descriptionText_->string();
    if (containerView_) {
        std::vector<std::string> mails;
        for (const auto& c : containerView_->getSelectedContacts()) {
            const std::string& mail = *c.dictionary()->at("emailId").string();
            if (!mail.empty()) mails.push_back(mail);
        }
        if (!containerView_->getSelectedContacts().empty()) event.attendees = mails;
    }
    event.imagePaths = paths;
    event.reminder = getReminderValue();
    std::optional<QZRecurringSetting> rs;
    if (repeatBtn_->state() == platform::kControlStateOn && repeatController_)
        rs = repeatController_->recurringSetting();
    ensureClient();
    qzCalendar_->export2CalendarEvent(&event, rs ? &*rs : nullptr);

    progress_->setHidden(false);
    progress_->startAnimation();
    if (repeatController_) repeatController_->resetRepeatWindow();
    dropContactList();
    contactPopover_.close();
}

void QZCalendarSetting::dropContactList() {
    if (!containerView_) return;
    contactSearchField_->setStringValue("");
    containerView_->searchContactsWihtString("");
    contactScrollView_->setDocumentView(nullptr);
    containerView_.reset();
}

void QZCalendarSetting::googleCalendarUploadFileFinish() {
    progress_->setHidden(true);
    progress_->stopAnimation();
    enableCalendarSetting(true);
    report(kCalendarExportFinished);
}

void QZCalendarSetting::googleCalendarExportFailed(const std::string& reason) {
    (void)reason;
    progress_->setHidden(true);
    progress_->stopAnimation();
    enableCalendarSetting(true);
    platform::Alert alert;
    alert.setAlertStyle(platform::AlertStyle::Warning);
    alert.setMessageText(settingText("The export failed."));
    alert.addButtonWithTitle(settingText("OK"));
    alert.runModal();
}

void QZCalendarSetting::enableCalendarSetting(bool enabled) {
    formEnabled_ = enabled;
    for (auto* b : {allDayBtn_.get(), repeatBtn_.get(), repeatEditBtn_.get(), addContactsBtn_.get(),
                    saveBtn_.get(), cancelBtn_.get(), logoutBtn_.get(), locationBtn_.get()})
        b->setEnabled(enabled);
    reminderBtn_->setEnabled(enabled);
    descriptionText_->setEditable(enabled);
    platform::Color text = enabled ? platform::Color::black() : platform::Color::rgb(0.55, 0.55, 0.55);
    descriptionText_->setTextColor(text);
    for (auto* f : {titleField_.get(), locationField_.get(), contactField_.get()}) {
        f->setEnabled(enabled);
        f->setEditable(enabled && f != contactField_.get());
        f->setTextColor(text);
    }
    for (auto* p : {startDatePicker_.get(), endDatePicker_.get()}) {
        p->setEnabled(enabled);
        p->setTextColor(text);
    }
}

void QZCalendarSetting::calendarWindowCancelButton() {
    if (repeatController_) repeatController_->resetRepeatWindow();
    dropContactList();
    contactPopover_.close();
    report(kCalendarCancelled);
}

void QZCalendarSetting::calendarLogoutButtonClicked() {
    dropContactList();
    googleCalendarLogout();
    report(kCalendarLoggedOut);
}

}  // namespace calendar

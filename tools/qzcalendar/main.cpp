// qzcalendar: runs the calendar library here as its host program would, with the host's defaults and
// token folder (com.quorvine.notewellmac).
//   qzcalendar [--set KEY=VALUE]... rrule --start DATE --freq daily|weekly|monthly|yearly [--every N]
//              [--byday MO,WE] [--monthly day|weekday] [--count N | --until DATE]
//   qzcalendar [--set KEY=VALUE]... login [--auto-approve] | logout | whoami | contacts
//   qzcalendar [--set KEY=VALUE]... export --title T --start ISO --end ISO [--all-day] [--location L]
//              [--description D] [--attendee E]... [--image FILE]... [--reminder MIN] [--rrule ARGS]
// A bad date or option is a one-line error and exit 2.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "calendar/calendar_client.h"
#include "calendar/calendar_setting.h"
#include "calendar/repeat_window.h"
#include "platform/alert.h"
#include "platform/diagnostics.h"
#include "platform/main_loop.h"
#include "platform/user_defaults.h"
#include "toolcli/command_line.h"

namespace {

constexpr const char* kHostBundle = "com.quorvine.notewellmac";

constexpr const char* kUsage =
    "usage: qzcalendar [--set KEY=VALUE]... rrule --start DATE --freq daily|weekly|monthly|yearly [--every "
    "N]\n"
    "                  [--byday MO,WE] [--monthly day|weekday] [--count N | --until DATE]\n"
    "       qzcalendar [--set KEY=VALUE]... login [--auto-approve] | logout | whoami | contacts\n"
    "       qzcalendar [--set KEY=VALUE]... export --title T --start ISO --end ISO [--all-day] [--location "
    "L]\n"
    "                  [--description D] [--attendee E]... [--image FILE]... [--reminder MIN] [--rrule "
    "ARGS]\n"
    "Runs the calendar library as its host program would (the host's defaults and token folder).\n";

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Thrown when reading a command line ends the run: after --help, or once a usage error is said.
struct CommandLineEnded {
    int status;
};

// Reads a command's options; it takes no other arguments.
void readOptions(toolcli::CommandLine& line, const std::vector<std::string>& args) {
    if (auto status = line.parse(args, std::cout, std::cerr)) throw CommandLineEnded{*status};
    if (!line.arguments().empty()) throw UsageError("unexpected argument " + line.arguments()[0]);
}

// "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM[:SS]" in local time.
platform::Date parseDate(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
    bool ok = (n == 3 && text.size() == 10) || n == 5 || n == 6;
    if (ok && (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || y < 1970)) ok = false;
    struct tm t {};
    t.tm_year = y - 1900, t.tm_mon = mo - 1, t.tm_mday = d, t.tm_hour = h, t.tm_min = mi, t.tm_sec = s;
    t.tm_isdst = -1;
    time_t when = ok ? mktime(&t) : -1;
    if (!ok || when == -1 || t.tm_mday != d) throw UsageError("bad date: " + text);
    return {static_cast<double>(when)};
}

long parseNumber(const std::string& text, const std::string& what) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end) throw UsageError("bad " + what + ": " + text);
    return v;
}

// The repeat choice as a person makes it in the repeat sheet; answers the rule line it gives.
std::string applyRepeatChoice(calendar::RepeatWindowController& sheet, const std::vector<std::string>& args,
                              std::optional<platform::Date> eventStart) {
    std::optional<platform::Date> start, until;
    std::string freq, byday, monthly = "day", count;
    long every = 1;
    toolcli::CommandLine line("qzcalendar", kUsage);
    line.option("--start", [&](const std::string& v) { start = parseDate(v); })
        .option("--freq", &freq)
        .option("--every", [&](const std::string& v) { every = parseNumber(v, "interval"); })
        .option("--byday", &byday)
        .option("--monthly", &monthly)
        .option("--count", &count)
        .option("--until", [&](const std::string& v) { until = parseDate(v); });
    readOptions(line, args);
    static const std::map<std::string, long> kRows = {
        {"daily", 0}, {"weekly", 1}, {"monthly", 2}, {"yearly", 3}};
    if (!start) start = eventStart;
    if (!start) throw UsageError("rrule needs --start DATE");
    if (!kRows.count(freq)) throw UsageError("--freq is daily, weekly, monthly or yearly");
    if (every < 1 || every > 30) throw UsageError("--every is 1 to 30");
    if (monthly != "day" && monthly != "weekday") throw UsageError("--monthly is day or weekday");
    if (!count.empty() && until) throw UsageError("--count and --until exclude each other");

    if (!eventStart) {
        sheet.setStartDate(*start);
        sheet.setEndDate(until ? *until : *start);
    }
    sheet.window();
    sheet.repeatFrequency().userSelect(kRows.at(freq));
    sheet.repeatEvery().userSelect(every - 1);
    if (freq == "weekly") {
        for (int d = 0; d < 7; ++d)
            sheet.dayButton(d).setState(platform::kControlStateOff);
        std::stringstream codes(byday);
        std::string code;
        while (std::getline(codes, code, ',')) {
            int found = -1;
            for (int d = 0; d < 7; ++d)
                if (code == calendar::kWeekdayCodes[d]) found = d;
            if (found < 0) throw UsageError("bad --byday code: " + code);
            sheet.dayButton(found).performClick();
        }
    }
    sheet.monthlyDayType().userSelect(monthly == "weekday" ? 1 : 0);
    if (!count.empty()) {
        sheet.endType().userSelect(1);
        sheet.userEditEndCount(count);
        if (!calendar::isPartialIntegerStringValid(count)) throw UsageError("bad count: " + count);
    } else if (until) {
        sheet.endType().userSelect(2);
        sheet.endDatePicker().setDateValue(*until);
    }
    return calendar::convert2String(*start, sheet.recurringSetting());
}

// Fetches the sign-in page itself, as a browser that approves at once would.
class AutoApprove : public platform::UrlOpener {
  public:
    bool openURL(const std::string& url, platform::NSErrorPtr* = nullptr) override {
        std::thread([url] {
            platform::HttpRequest r;
            r.url = url;
            r.timeoutSeconds = 30;
            platform::sharedHttpClient()->send(r);
        }).detach();
        return true;
    }
};

struct Host : calendar::GoogleCalendarDelegate {
    platform::WindowPtr window = platform::Window::make({{0, 0}, {600, 400}});
    bool loggedIn = false, finished = false, failed = false;
    std::string failure;
    platform::Window* getLogInWindow() override { return window.get(); }
    void googleCalendarSuccessfulLogin() override { loggedIn = true; }
    void googleCalendarUploadFileFinish() override { finished = true; }
    void googleCalendarExportFailed(const std::string& reason) override {
        failed = true;
        failure = reason;
    }
};

struct ExportHost : calendar::QZCalendarSettingDelegate {
    std::vector<long> actions;
    std::optional<std::vector<std::string>> images;
    void qzCalendarSettingAction(calendar::QZCalendarSetting&, long action) override {
        actions.push_back(action);
    }
    std::optional<std::vector<std::string>> qzCalendarSettingGetFilePaths(
        calendar::QZCalendarSetting&) override {
        return images;
    }
};

// Fills the event editor as a person would and presses OK; 0 once the export finished, 1 when it failed or
// the editor refused the form.
int runExport(const std::vector<std::string>& args, const calendar::CalendarServiceConfig& config,
              platform::UserDefaults& defaults, std::shared_ptr<platform::UrlOpener> opener) {
    std::string title, location, description;
    std::optional<platform::Date> start, end;
    bool allDay = false;
    std::vector<std::string> attendees, images, repeat;
    std::optional<long> reminder;
    bool repeatGiven = false;
    toolcli::CommandLine line("qzcalendar", kUsage);
    line.option("--title", &title)
        .option("--start", [&](const std::string& v) { start = parseDate(v); })
        .option("--end", [&](const std::string& v) { end = parseDate(v); })
        .flag("--all-day", &allDay)
        .option("--location", &location)
        .option("--description", &description)
        .option("--attendee", &attendees)
        .option("--image", &images)
        .option("--reminder", [&](const std::string& v) { reminder = parseNumber(v, "reminder"); })
        .rest("--rrule", [&](const std::vector<std::string>& after) {
            repeatGiven = true;
            repeat = after;
        });
    readOptions(line, args);
    if (repeatGiven && repeat.empty()) throw UsageError("--rrule needs the rrule options");
    if (!start || !end) throw UsageError("export needs --start and --end");
    std::optional<long> reminderIndex = reminder ? calendar::reminderIndexForMinutes(*reminder) : 0;
    if (!reminderIndex) throw UsageError("--reminder is one of -1 0 5 15 30 60 120 1440 2880 10080");
    if (!repeat.empty()) {
        calendar::RepeatWindowController check(&defaults);
        applyRepeatChoice(check, repeat, start);
    }
    std::string storeError;
    if (!calendar::TokenStore(config.tokenFolder).load(calendar::kKeychainItemName, &storeError)) {
        if (!storeError.empty()) std::cerr << storeError << "\n";
        std::cerr << "qzcalendar: not signed in\n";
        return 1;
    }

    platform::MainLoop& loop = platform::MainLoop::main();
    ExportHost host;
    if (!images.empty()) host.images = images;
    auto mainWindow = platform::Window::make({{0, 0}, {800, 600}});
    calendar::QZCalendarSetting editor(config, &defaults, nullptr, opener);
    editor.setDelegate(&host);
    editor.setIsHiddenLogout(false);
    editor.setDisplayWindow(mainWindow.get());
    editor.googleCalendarSettingDisplay();
    loop.runUntil([&] { return !host.actions.empty(); }, 60);
    if (host.actions != std::vector<long>{calendar::kCalendarSignedIn}) {
        std::cerr << "qzcalendar: the editor did not open\n";
        return 1;
    }
    // The lists (contacts among them) arrive before the form is used.
    loop.runUntil([&] { return editor.client()->pending() == 0; }, 120);

    editor.titleField().userEdit(title);
    editor.startDatePicker().setDateValue(*start);
    editor.endDatePicker().setDateValue(*end);
    if (allDay) editor.allDayButton().performClick();
    editor.locationField().userEdit(location);
    editor.descriptionText().userEdit(description);
    editor.reminderButton().userSelect(*reminderIndex);
    if (!attendees.empty()) {
        editor.addContactsButton().performClick();
        for (const auto& mail : attendees) {
            bool found = false;
            if (editor.containerView())
                for (const auto& row : editor.containerView()->contactViews())
                    if (row->mMail() == mail && !row->isSelect()) {
                        row->checkButton().performClick();
                        found = true;
                    }
            if (!found) throw UsageError("no contact with the address " + mail);
        }
        editor.addContactsButton().performClick();
    }
    if (!repeat.empty()) {
        editor.repeatButton().performClick();
        applyRepeatChoice(*editor.repeatController(), repeat, start);
        editor.repeatController()->doneButton().performClick();
    }
    host.actions.clear();
    editor.saveButton().performClick();
    if (editor.formEnabled()) return 1;  // refused with an alert
    loop.runUntil([&] { return !host.actions.empty() || editor.formEnabled(); }, 300);
    loop.runUntil([&] { return editor.client()->pending() == 0; }, 30);
    if (host.actions == std::vector<long>{calendar::kCalendarExportFinished}) {
        std::cout << "exported\n";
        return 0;
    }
    std::cerr << "qzcalendar: the export failed\n";
    return 1;
}

int run(std::vector<std::string> args) {
    std::vector<std::string> settings;
    toolcli::CommandLine top("qzcalendar", kUsage);
    top.option("--set", &settings).stopAtArgument();
    if (auto status = top.parse(args, std::cout, std::cerr)) return *status;
    for (const std::string& kv : settings)
        if (kv.find('=') == std::string::npos) throw UsageError("--set needs KEY=VALUE");
    args = top.remaining();
    if (args.empty()) throw UsageError("no command (rrule, login, logout, whoami, contacts, export)");
    platform::UserDefaults defaults(kHostBundle);
    for (const std::string& kv : settings) {
        defaults.setObject(platform::Value(kv.substr(kv.find('=') + 1)), kv.substr(0, kv.find('=')));
        defaults.synchronize();
    }
    std::string command = args[0];
    args.erase(args.begin());

    if (command == "rrule") {
        calendar::RepeatWindowController sheet(&defaults);
        std::cout << applyRepeatChoice(sheet, args, std::nullopt) << "\n";
        return 0;
    }

    if (command != "login" && command != "logout" && command != "whoami" && command != "contacts" &&
        command != "export")
        throw UsageError("unknown command: " + command);
    bool autoApprove = false;
    if (command != "export") {
        toolcli::CommandLine line("qzcalendar", kUsage);
        if (command == "login") line.flag("--auto-approve", &autoApprove);
        readOptions(line, args);
    }

    calendar::CalendarServiceConfig config =
        calendar::CalendarServiceConfig::fromDefaults(defaults, kHostBundle);
    std::shared_ptr<platform::UrlOpener> opener;
    if (autoApprove) opener = std::make_shared<AutoApprove>();
    platform::MainLoop& loop = platform::MainLoop::main();

    if (command == "export") return runExport(args, config, defaults, opener);

    Host host;
    calendar::QZCalendar client(config, nullptr, opener);
    client.setDelegate(&host);
    if (command == "login") {
        // A stored authorisation signs in at once, so the login finds the user signed in.
        client.signInFromStore();
        long result = client.login();
        if (result == 1) {
            std::cout << "1 already signed in as " << client.getCurrnetUseData().value_or("") << "\n";
            return 0;
        }
        loop.runUntil([&] { return host.loggedIn || (client.pending() == 0 && !client.signInSheet()); },
                      config.signInTimeoutSeconds + 30);
        if (!host.loggedIn) {
            std::cerr << "qzcalendar: sign-in failed: " << client.lastSignInError() << "\n";
            return 1;
        }
        loop.runUntil([&] { return client.pending() == 0; }, 60);
        if (!client.lastStoreError().empty()) {
            std::cerr << "qzcalendar: signed in for this run only, the sign-in was not kept: "
                      << client.lastStoreError() << "\n";
            return 1;
        }
        std::cout << "3 signed in as " << client.getCurrnetUseData().value_or("") << "\n";
        return 0;
    }
    if (!client.signInFromStore()) {
        std::cerr << "qzcalendar: not signed in\n";
        return 1;
    }
    loop.runUntil([&] { return client.pending() == 0; }, 120);
    if (command == "whoami") {
        std::cout << client.getCurrnetUseData().value_or("") << "\n";
    } else if (command == "logout") {
        client.logout();
        std::cout << "signed out\n";
    } else if (command == "contacts") {
        if (!client.contactsError().empty()) {
            std::cerr << "qzcalendar: the contacts could not be read: " << client.contactsError() << "\n";
            return 1;
        }
        for (const auto& c : client.getAllContacts()) {
            nlohmann::json j = {{"name", *c.dictionary()->at("name").string()},
                                {"emailId", *c.dictionary()->at("emailId").string()}};
            std::cout << j.dump() << "\n";
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    platform::setDiagnosticSink([](const std::string& line) { std::cerr << line << "\n"; });
    platform::setAlertPresenter(std::make_shared<platform::HeadlessAlertPresenter>());
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::cerr << toolcli::usageLine("qzcalendar", e.what()) << "\n";
        return toolcli::kUsageStatus;
    } catch (const CommandLineEnded& e) {
        return e.status;
    }
}

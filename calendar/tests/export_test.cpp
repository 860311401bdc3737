// The event editor and its client against the local service stand-in: sign-in, the lists, the export
// chain and its failures, as the host and the user meet them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "auto_approve.h"
#include "calendar/calendar_setting.h"
#include "calendar_test_service.h"
#include "platform/alert.h"
#include "platform/button.h"
#include "platform/diagnostics.h"
#include "platform/main_loop.h"
#include "platform/text_field.h"
#include "testsupport/temp_dir.h"

namespace calendar {
namespace {

using nlohmann::json;

// Fetches the sign-in page as a browser that approves at once.
using test::AutoApprove;

struct Host : QZCalendarSettingDelegate {
    std::vector<long> actions;
    std::optional<std::vector<std::string>> images;
    void qzCalendarSettingAction(QZCalendarSetting&, long a) override { actions.push_back(a); }
    std::optional<std::string> qzCalendarSettingGetTitle(QZCalendarSetting&) override { return title; }
    std::optional<std::vector<std::string>> qzCalendarSettingGetFilePaths(QZCalendarSetting&) override {
        return images;
    }
    std::string title = "Memo title";
};

json folder(const std::string& id, const std::string& title, bool trashed, const std::string& parent = "") {
    json f = {{"id", id}, {"title", title}, {"mimeType", kFolderMimeType}, {"explicitlyTrashed", trashed}};
    f["parents"] = parent.empty() ? json::array() : json::array({{{"id", parent}}});
    return f;
}

// The sign-in sheet's text (its one label).
std::string signInSheetText(const QZCalendar& client) {
    if (!client.signInSheet()) return "(no sheet)";
    for (const auto& view : client.signInSheet()->contentView().subviews())
        if (auto* label = dynamic_cast<platform::TextField*>(view.get())) return label->stringValue();
    return "(no text)";
}

class ExportTest : public ::testing::Test {
  protected:
    void start(json fixtures, calendartest::ServiceOptions options = {}) {
        service_ = std::make_unique<calendartest::CalendarTestService>(options, fixtures);
        ASSERT_TRUE(service_->start());
        platform::setAlertPresenter(alerts_);
        logSink_ = platform::setDiagnosticSink([this](const std::string& line) { logged_.push_back(line); });
        CalendarServiceConfig config;
        config.oauth = {"test-client", "test-secret", service_->baseUrl(), service_->baseUrl(),
                        "scope-a scope-b"};
        config.apiBase = config.contactsBase = service_->baseUrl();
        config.tokenFolder = (home_ / "tokens" / "com.quorvine.test").string();
        config.signInTimeoutSeconds = 20;
        config_ = config;
        editor_ = std::make_unique<QZCalendarSetting>(config, &defaults_, nullptr, opener_);
        editor_->setDelegate(&host_);
        editor_->setDisplayWindow(mainWindow_.get());
    }
    void TearDown() override {
        editor_.reset();
        if (service_) service_->stop();
        platform::setDiagnosticSink(logSink_);
        platform::setAlertPresenter(nullptr);
    }
    bool run(const std::function<bool()>& done, double seconds = 20) {
        return platform::MainLoop::main().runUntil(done, seconds);
    }
    void signIn() {
        editor_->googleCalendarSettingDisplay();
        ASSERT_TRUE(run([&] { return !host_.actions.empty(); }));
        ASSERT_EQ(host_.actions, std::vector<long>{kCalendarSignedIn});
        ASSERT_TRUE(run([&] { return editor_->client()->pending() == 0; }));
        host_.actions.clear();
    }
    std::string image(const std::string& name) {
        std::string path = (home_ / name).string();
        std::ofstream(path) << "image " << name;
        return path;
    }
    // Fills start and end an hour apart and presses OK; waits for the export to end.
    void exportNow(double start = 1433926800) {
        editor_->startDatePicker().setDateValue({start});
        editor_->endDatePicker().setDateValue({start + 3600});
        editor_->saveButton().performClick();
        run([&] { return editor_->formEnabled(); });
        run([&] { return editor_->client()->pending() == 0; });
    }
    // After start(): a sign-in whose page no browser shows: the sheet says so instead of asking to go on in
    // the browser, and Cancel ends it with nothing signed in.
    void expectSignInPageNotOpened(AutoApprove::Browser browser) {
        opener_->browser = browser;
        editor_->googleCalendarSettingDisplay();
        QZCalendar& client = *editor_->client();
        ASSERT_EQ(opener_->opened.size(), 1u);
        EXPECT_TRUE(run([&] {
            return signInSheetText(client) == "No web browser could open the sign-in page.";
        })) << signInSheetText(client);
        ASSERT_FALSE(logged_.empty());
        EXPECT_EQ(logged_.back().rfind("Failed to open the sign-in page: ", 0), 0u) << logged_.back();
        for (const auto& view : client.signInSheet()->contentView().subviews())
            if (auto* cancel = dynamic_cast<platform::Button*>(view.get())) cancel->performClick();
        EXPECT_TRUE(run([&] { return client.pending() == 0 && !client.signInSheet(); }));
        EXPECT_TRUE(host_.actions.empty());
        EXPECT_FALSE(client.isAvailable());
    }
    std::vector<std::string> requestLines() {
        std::vector<std::string> out;
        for (const auto& j : service_->log())
            out.push_back(j["method"].get<std::string>() + " " + j["path"].get<std::string>());
        return out;
    }
    long countOf(const std::string& line) {
        auto lines = requestLines();
        return std::count(lines.begin(), lines.end(), line);
    }

    testsupport::TempDir home_{"calendar-export"};
    testsupport::ScopedEnv env_{{"XDG_CONFIG_HOME", (home_ / "config").string()}, {"TZ", "Europe/Berlin"}};
    platform::UserDefaults defaults_{"com.quorvine.test"};
    std::shared_ptr<AutoApprove> opener_ = std::make_shared<AutoApprove>();
    std::shared_ptr<platform::RecordingAlertPresenter> alerts_ =
        std::make_shared<platform::RecordingAlertPresenter>();
    platform::DiagnosticSink logSink_;
    std::vector<std::string> logged_;
    platform::WindowPtr mainWindow_ = platform::Window::make({{0, 0}, {800, 600}});
    std::unique_ptr<calendartest::CalendarTestService> service_;
    CalendarServiceConfig config_;
    Host host_;
    std::unique_ptr<QZCalendarSetting> editor_;
};

json standardFixtures() {
    return {{"calendars", json::array({{{"id", "c-first"}, {"summary", "QuorvineCalendar"}},
                                       {{"id", "c-work"}, {"summary", "Work"}},
                                       {{"id", "c-last"}, {"summary", "QuorvineCalendar"}}})},
            {"files", json::array({folder("q-trash", "Quorvine", true), folder("q-live", "Quorvine", false),
                                   folder("m-outside", "Memo Management", false, "elsewhere"),
                                   folder("m-live", "Memo Management", false, "q-live")})},
            {"contacts",
             json::array({json::array({{{"name", "zoe"}, {"email", "zoe@x.org"}},
                                       {{"name", "Adam"}, {"email", "adam@x.org"}},
                                       {{"name", "NoMail"}},
                                       {{"email", "noname@x.org"}},
                                       {{"name", "Gone"}, {"email", "gone@x.org"}, {"deleted", true}}}),
                          json::array({{{"name", "bob"}, {"email", "bob@x.org"}}})})}};
}

TEST_F(ExportTest, SignInStoresAPrivateTokenAndListsSortedContacts) {
    start(standardFixtures());
    signIn();
    EXPECT_EQ(editor_->titleField().stringValue(), "Memo title");
    EXPECT_EQ(editor_->getCurrnetUserData(), "user@example.org");
    struct stat st {};
    std::string path = TokenStore(config_.tokenFolder).pathFor(kKeychainItemName);
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(config_.tokenFolder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::vector<std::string> names;
    for (const auto& c : editor_->client()->getAllContacts())
        names.push_back(*c.dictionary()->at("name").string());
    EXPECT_EQ(names, (std::vector<std::string>{"Adam", "bob", "zoe"}));
    EXPECT_EQ(editor_->client()->login(), 1);
    EXPECT_TRUE(host_.actions.empty());

    // No token text in what the client logs.
    auto stored = TokenStore(config_.tokenFolder).load(kKeychainItemName);
    ASSERT_TRUE(stored);
    for (const auto& line : logged_) {
        EXPECT_EQ(line.find(stored->accessToken), std::string::npos) << line;
        EXPECT_EQ(line.find(stored->refreshToken), std::string::npos) << line;
    }
}

TEST_F(ExportTest, ASignInPageRefusedAtOnceIsSaidOnTheSheetUntilCancel) {
    start(standardFixtures());
    expectSignInPageNotOpened(AutoApprove::Browser::RefusedAtOnce);
}

TEST_F(ExportTest, ABrowserThatFailsAfterStartingIsSaidOnTheSheetUntilCancel) {
    start(standardFixtures());
    expectSignInPageNotOpened(AutoApprove::Browser::FailsAfterStarting);
}

TEST_F(ExportTest, ThreeImagesGoIntoTheLiveFoldersAndTheLastCalendar) {
    start(standardFixtures());
    signIn();
    host_.images =
        std::vector<std::string>{image("p1.png"), image("p2.png"), image("p3.png"), image("p1.png")};
    (*host_.images)[3] = (*host_.images)[0];  // listed twice, uploaded once
    service_->setFailPath("");
    auto before = service_->log().size();
    editor_->reminderButton().userSelect(2);
    exportNow();
    ASSERT_EQ(host_.actions, std::vector<long>{kCalendarExportFinished});
    auto lines = requestLines();
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
    std::vector<std::string> expected = {"GET /drive/v2/files", "GET /drive/v2/files", "GET /drive/v2/files"};
    for (int i = 0; i < 3; ++i) {
        expected.push_back("POST /upload/drive/v2/files");
        expected.push_back("POST /drive/v2/files/file-" + std::to_string(i + 1 + 0) + "/permissions");
    }
    ASSERT_EQ(lines.size(), expected.size() + 1);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i], expected[i]);
    for (std::size_t i = 3; i < 9; i += 2) {
        EXPECT_EQ(lines[i], "POST /upload/drive/v2/files");
        EXPECT_EQ(lines[i + 1].rfind("POST /drive/v2/files/", 0), 0u);
    }
    EXPECT_EQ(lines.back(), "POST /calendar/v3/calendars/c-last/events");

    json ev = service_->events().at(0);
    EXPECT_EQ(ev["supportsAttachments"], "true");
    EXPECT_EQ(ev["sendNotifications"], "true");
    std::vector<std::string> titles;
    for (const auto& a : ev["attachments"])
        titles.push_back(a["title"]);
    EXPECT_EQ(titles, (std::vector<std::string>{"Memo1", "Memo2", "Memo3"}));
    EXPECT_EQ(ev["reminders"],
              json({{"useDefault", false}, {"overrides", {{{"method", "email"}, {"minutes", 5}}}}}));
    for (const auto& f : service_->files()) {
        if (f["title"] == "p1.png") {
            EXPECT_EQ(f["parents"][0]["id"], "m-live");
        }
    }
    for (const auto& p : service_->permissions()) {
        EXPECT_EQ(p["type"], "anyone");
        EXPECT_EQ(p["role"], "reader");
    }
    EXPECT_EQ(service_->permissions().size(), 3u);
    EXPECT_TRUE(editor_->client()->filePaths().empty());
}

TEST_F(ExportTest, MissingFoldersAreMadeAndATrashedOneIsNotUsed) {
    json fixtures = standardFixtures();
    fixtures["files"] = json::array(
        {folder("q-trash", "Quorvine", true), folder("m-lost", "Memo Management", false, "q-trash")});
    start(fixtures);
    signIn();
    host_.images = std::vector<std::string>{image("a.png")};
    auto before = service_->log().size();
    exportNow();
    ASSERT_EQ(host_.actions, std::vector<long>{kCalendarExportFinished});
    auto lines = requestLines();
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GET /drive/v2/files"), 5);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "POST /drive/v2/files"), 2);
    std::string newQ;
    for (const auto& f : service_->files()) {
        if (f["title"] == "Quorvine" && f["id"] != "q-trash") {
            newQ = f["id"];
            EXPECT_TRUE(f["parents"].empty());
        }
    }
    ASSERT_FALSE(newQ.empty());
    for (const auto& f : service_->files()) {
        if (f["title"] == "Memo Management" && f["id"] != "m-lost") {
            EXPECT_EQ(f["parents"][0]["id"], newQ);
        }
    }
}

// A service that answers each folder made but never lists it: the export makes the folder once, lists
// again, and ends with the failure alert, instead of making folders for ever.
class FolderNeverListedTest : public ExportTest {
  protected:
    void exportWithout(const std::string& missing, const json& files) {
        json fixtures = standardFixtures();
        fixtures["files"] = files;
        calendartest::ServiceOptions options;
        options.hideMadeFolders = true;
        start(fixtures, options);
        signIn();
        host_.images = std::vector<std::string>{image("a.png")};
        exportNow();
        EXPECT_TRUE(host_.actions.empty());
        EXPECT_TRUE(editor_->formEnabled());
        ASSERT_EQ(alerts_->shown().size(), 1u);
        EXPECT_EQ(alerts_->shown()[0].messageText, "The export failed.");
        EXPECT_NE(std::find(logged_.begin(), logged_.end(),
                            "The export stopped: the folder \"" + missing + "\" is not listed"),
                  logged_.end());
        EXPECT_EQ(countOf("POST /drive/v2/files"), 1);
        EXPECT_EQ(countOf("POST /upload/drive/v2/files"), 0);
        EXPECT_TRUE(service_->events().empty());
        EXPECT_EQ(service_->files(), files);
    }
};

TEST_F(FolderNeverListedTest, TheQuorvineFolder) {
    exportWithout("Quorvine", json::array());
}

TEST_F(FolderNeverListedTest, TheMemoManagementFolder) {
    exportWithout("Memo Management", json::array({folder("q-live", "Quorvine", false)}));
}

TEST_F(ExportTest, EventTimesAllDayAndRepeat) {
    start(standardFixtures());
    signIn();
    // 1 March 2015, 10:00 in Berlin.
    editor_->allDayButton().performClick();
    editor_->repeatButton().performClick();
    ASSERT_NE(editor_->repeatController(), nullptr);
    editor_->repeatController()->repeatFrequency().userSelect(2);
    editor_->repeatController()->doneButton().performClick();
    EXPECT_FALSE(editor_->repeatEditButton().isHidden());
    editor_->startDatePicker().setDateValue({1425200400});
    editor_->endDatePicker().setDateValue({1425204000});
    editor_->saveButton().performClick();
    run([&] { return !host_.actions.empty(); });
    ASSERT_EQ(host_.actions, std::vector<long>{kCalendarExportFinished});
    json ev = service_->events().at(0);
    EXPECT_EQ(ev["start"], json({{"date", "2015-03-01"}}));
    EXPECT_EQ(ev["end"], json({{"date", "2015-03-02"}}));
    EXPECT_EQ(ev["recurrence"], json::array({"RRULE:FREQ=MONTHLY;INTERVAL=1;BYMONTHDAY=01"}));
    EXPECT_EQ(ev["reminders"], json({{"useDefault", true}}));
    EXPECT_FALSE(ev.contains("attendees"));

    QZDateTime s{{1425200400}, "Europe/Berlin"}, e{{1425204000}, "Europe/Berlin"};
    QZCalendarEvent timed;
    timed.start = &s;
    timed.end = &e;
    timed.reminder = 0;
    json t = QZCalendar::eventObject(timed, nullptr);
    EXPECT_EQ(t["start"], json({{"dateTime", "2015-03-01T10:00:00+01:00"}, {"timeZone", "Europe/Berlin"}}));
    EXPECT_EQ(t["reminders"]["overrides"][0]["minutes"], 0);
}

TEST_F(ExportTest, EndNotAfterStartAlertsAndSendsNothing) {
    start(standardFixtures());
    signIn();
    auto before = service_->log().size();
    for (double delta : {0.0, -60.0}) {
        editor_->startDatePicker().setDateValue({1433926800});
        editor_->endDatePicker().setDateValue({1433926800 + delta});
        editor_->saveButton().performClick();
        EXPECT_TRUE(editor_->formEnabled());
    }
    ASSERT_EQ(alerts_->shown().size(), 2u);
    EXPECT_EQ(alerts_->shown()[0].messageText, "An event cannot end before it starts.");
    EXPECT_EQ(alerts_->shown()[0].buttons, std::vector<std::string>{"OK"});
    run([] { return false; }, 0.1);
    EXPECT_EQ(service_->log().size(), before);
}

TEST_F(ExportTest, FailedUploadInsertsNothingReenablesAndTheNextExportCarriesOnlyItsOwn) {
    start(standardFixtures());
    signIn();
    service_->setFailPath("/upload");
    host_.images = std::vector<std::string>{image("x1.png"), image("x2.png")};
    exportNow();
    EXPECT_TRUE(host_.actions.empty());
    EXPECT_TRUE(editor_->formEnabled());
    EXPECT_TRUE(editor_->progressIndicator().isHidden());
    ASSERT_EQ(alerts_->shown().size(), 1u);
    EXPECT_EQ(alerts_->shown()[0].messageText, "The export failed.");
    EXPECT_TRUE(service_->events().empty());
    EXPECT_TRUE(editor_->client()->filePaths().empty());
    EXPECT_TRUE(editor_->client()->attachments().empty());

    service_->setFailPath("");
    host_.images = std::vector<std::string>{image("y1.png")};
    exportNow();
    ASSERT_EQ(host_.actions, std::vector<long>{kCalendarExportFinished});
    ASSERT_EQ(service_->events().size(), 1u);
    EXPECT_EQ(service_->events()[0]["attachments"].size(), 1u);
    EXPECT_EQ(countOf("POST /upload/drive/v2/files"), 3 + 1);  // three tries of the failing one, then one
}

TEST_F(ExportTest, UnreadableFileAndARefusedTokenOnce) {
    calendartest::ServiceOptions options;
    options.unauthorizedOnce = true;
    start(standardFixtures(), options);
    signIn();
    // The first API call was refused once and went through after a refresh.
    EXPECT_FALSE(editor_->client()->calendarList().empty());
    host_.images = std::vector<std::string>{(home_ / "missing.png").string()};
    exportNow();
    EXPECT_TRUE(host_.actions.empty());
    EXPECT_TRUE(editor_->formEnabled());
    EXPECT_NE(std::find(logged_.begin(), logged_.end(),
                        "-[QZCalendar uploadFileAtPaths:] Could not read file data."),
              logged_.end());
}

TEST_F(ExportTest, ALoopingNextLinkIsReadOnce) {
    calendartest::ServiceOptions options;
    options.loopNext = true;
    start(standardFixtures(), options);
    signIn();
    EXPECT_EQ(countOf("GET /m8/feeds/contacts/default/full"), 1);
    EXPECT_EQ(editor_->client()->getAllContacts().size(), 2u);
}

TEST_F(ExportTest, NoQuorvineCalendarIsCreatedAndListedBeforeTheInsertion) {
    json fixtures = standardFixtures();
    fixtures["calendars"] = json::array({{{"id", "c-work"}, {"summary", "Work"}}});
    start(fixtures);
    signIn();
    EXPECT_EQ(countOf("POST /calendar/v3/calendars"), 1);
    EXPECT_FALSE(editor_->client()->selectedCalendarIdentifier().empty());
    exportNow();
    ASSERT_EQ(host_.actions, std::vector<long>{kCalendarExportFinished});
    EXPECT_EQ(service_->events()[0]["calendarId"], editor_->client()->selectedCalendarIdentifier());
}

TEST_F(ExportTest, MapButtonOpensTheSearchPageWithTheWholeLocation) {
    start(standardFixtures());
    signIn();
    opener_->opened.clear();
    editor_->locationButton().performClick();
    EXPECT_TRUE(opener_->opened.empty());
    editor_->locationField().userEdit("a&b=c d");
    editor_->locationButton().performClick();
    EXPECT_EQ(opener_->opened, std::vector<std::string>{"http://maps.google.com/maps?q=a%26b%3Dc%20d"});
}

TEST_F(ExportTest, AMapPageThatCannotBeOpenedIsSaidWithoutTheLocation) {
    start(standardFixtures());
    signIn();
    std::vector<std::string> reports;
    auto previous = platform::setDiagnosticSink([&](const std::string& m) { reports.push_back(m); });
    opener_->refuseOtherPages = true;
    opener_->opened.clear();
    editor_->locationField().userEdit("12 Hidden Lane");
    editor_->locationButton().performClick();
    platform::setDiagnosticSink(previous);
    EXPECT_EQ(opener_->opened, std::vector<std::string>{"http://maps.google.com/maps?q=12%20Hidden%20Lane"});
    ASSERT_EQ(reports, std::vector<std::string>{"Failed to open url: http://maps.google.com/maps"});
}

TEST_F(ExportTest, AttendeesFromTheContactListAndTheFieldLimits) {
    start(standardFixtures());
    signIn();
    editor_->addContactsButton().performClick();
    ASSERT_NE(editor_->containerView(), nullptr);
    EXPECT_TRUE(editor_->contactPopover().isShown() || !mainWindow_->isVisible());
    editor_->containerView()->contactViews()[0]->checkButton().performClick();
    editor_->containerView()->contactViews()[2]->mouseDown({});
    EXPECT_EQ(editor_->contactField().stringValue(), "Adam , zoe");
    editor_->titleField().userEdit(std::string(101, 't'));
    EXPECT_EQ(editor_->titleField().stringValue(), std::string(100, 't'));
    editor_->descriptionText().userEdit(std::string(500, 'd'));
    EXPECT_EQ(editor_->descriptionText().string().size(), 400u);
    exportNow();
    ASSERT_EQ(host_.actions, std::vector<long>{kCalendarExportFinished});
    EXPECT_EQ(service_->events()[0]["attendees"],
              json::array({{{"email", "adam@x.org"}}, {{"email", "zoe@x.org"}}}));
    EXPECT_EQ(editor_->containerView(), nullptr);
    EXPECT_EQ(utf16Prefix("a\xF0\x9F\x98\x80"
                          "b",
                          2),
              "a");
    EXPECT_EQ(utf16Length("a\xF0\x9F\x98\x80"
                          "b"),
              4u);
}

}  // namespace
}  // namespace calendar

namespace calendar {
namespace {

TEST(TokenStoreFiles, SharedOrForeignFilesAreRefused) {
    testsupport::TempDir home("calendar-tokens");
    TokenStore store((home.path() / "app").string());
    Authorization auth{"access", "refresh", 0, "me@example.org"};
    ASSERT_TRUE(store.save(kKeychainItemName, auth));
    std::string error;
    auto back = store.load(kKeychainItemName, &error);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->refreshToken, "refresh");
    EXPECT_EQ(back->email, "me@example.org");

    // Tokens that others could read are removed with a warning; the user signs in again.
    struct Case {
        const char* what;
        mode_t file, folder;
        const char* said;
    } cases[] = {{"group-readable file", 0640, 0700, "others could read the file"},
                 {"world-readable file", 0644, 0700, "others could read the file"},
                 {"open folder", 0600, 0755, "others could read their folder"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(store.save(kKeychainItemName, auth));
        chmod(store.pathFor(kKeychainItemName).c_str(), c.file);
        chmod(store.folder().c_str(), c.folder);
        error.clear();
        EXPECT_FALSE(store.load(kKeychainItemName, &error)) << c.what;
        EXPECT_NE(error.find("were exposed: " + std::string(c.said) + "; the file is removed, sign in again"),
                  std::string::npos)
            << c.what << ": " << error;
        EXPECT_FALSE(std::filesystem::exists(store.pathFor(kKeychainItemName))) << c.what;
        chmod(store.folder().c_str(), 0700);
    }
    // A private file of another user is refused and left to its owner.
    ASSERT_TRUE(store.save(kKeychainItemName, auth));
    if (getuid() == 0 && chown(store.pathFor(kKeychainItemName).c_str(), 4242, static_cast<gid_t>(-1)) == 0) {
        error.clear();
        EXPECT_FALSE(store.load(kKeychainItemName, &error));
        EXPECT_NE(error.find("belongs to another user; it is not used"), std::string::npos) << error;
        EXPECT_TRUE(std::filesystem::exists(store.pathFor(kKeychainItemName)));
        ASSERT_EQ(chown(store.pathFor(kKeychainItemName).c_str(), getuid(), static_cast<gid_t>(-1)), 0);
    }
    // Saving again makes an opened folder private.
    chmod(store.folder().c_str(), 0755);
    ASSERT_TRUE(store.save(kKeychainItemName, auth));
    EXPECT_TRUE(store.load(kKeychainItemName));
    EXPECT_TRUE(store.remove(kKeychainItemName));
    EXPECT_FALSE(store.load(kKeychainItemName));
}

TEST(OAuthText, PkceAndTokenAnswers) {
    // base64url of the SHA-256 digest, unpadded: the example of the PKCE standard's appendix B, and a value
    // as Python's hashlib and base64 give it.
    EXPECT_EQ(pkceChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    EXPECT_EQ(pkceChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r7wW1gFWFOEjXk"),
              "bwWFMyPfdG9qreDhH2lmftFx_dFeLDalzcT1gb_j68g");
    // The base64 test vectors without their padding, and bytes that take the two web-safe characters.
    struct Case {
        std::string bytes, text;
    } cases[] = {{"", ""},
                 {"f", "Zg"},
                 {"fo", "Zm8"},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg"},
                 {"fooba", "Zm9vYmE"},
                 {"foobar", "Zm9vYmFy"},
                 {std::string("\xfb\xff\xbf", 3), "-_-_"},
                 {std::string("\0\xfe", 2), "AP4"}};
    for (const auto& c : cases) {
        EXPECT_EQ(base64UrlEncode(c.bytes), c.text) << c.text;
        EXPECT_EQ(base64UrlDecode(c.text), c.bytes) << c.text;
    }
    EXPECT_EQ(base64UrlDecode("Zm9vYg=="), "foob");  // padding, where a sender adds it, is accepted
    EXPECT_EQ(base64UrlDecode(base64UrlEncode("any carnal pleas")), "any carnal pleas");
    // The random text is the coding of its bytes: 48 bytes make 64 characters of the web-safe alphabet.
    const std::string verifier = randomUrlSafe(48);
    EXPECT_EQ(verifier.size(), 64u);
    EXPECT_EQ(verifier.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_NE(verifier, randomUrlSafe(48));
    Authorization a;
    a.refreshToken = "kept";
    std::string error;
    EXPECT_TRUE(parseTokenAnswer(R"({"access_token":"t","expires_in":100})", 1000, a, &error));
    EXPECT_EQ(a.refreshToken, "kept");
    EXPECT_EQ(a.expiresAt, 1100);
    EXPECT_FALSE(parseTokenAnswer("{}", 0, a, &error));
    EXPECT_FALSE(parseTokenAnswer("not json", 0, a, &error));
    EXPECT_EQ(MIMETypeFileName("/tmp/a.PNG"), "image/png");
    EXPECT_EQ(MIMETypeFileName("/tmp/noext"), "binary/octet-stream");
    EXPECT_EQ(MIMETypeFileName("/tmp/a.nosuchext"), "binary/octet-stream");
}

}  // namespace
}  // namespace calendar

namespace calendar {
namespace {

TEST(ServiceStandIn, TokenEndpointChecksClientCodeRedirectAndVerifier) {
    calendartest::CalendarTestService service({}, nlohmann::json::object());
    ASSERT_TRUE(service.start());
    OAuthClientConfig cfg{"test-client", "test-secret", service.baseUrl(), service.baseUrl(), "s"};
    const std::string redirect = "http://127.0.0.1:9/", verifier = randomUrlSafe(48);
    platform::CurlHttpClient http;
    platform::HttpRequest r;
    r.url = authorizationUrl(cfg, redirect, "st", pkceChallenge(verifier));
    r.followRedirects = false;
    platform::HttpResponse answer = http.send(r);
    ASSERT_EQ(answer.status, 302);
    std::string location = answer.header("Location");
    auto at = location.find("code=");
    ASSERT_NE(at, std::string::npos);
    std::string code = location.substr(at + 5, location.find('&', at) - at - 5);
    EXPECT_NE(location.find("state=st"), std::string::npos);

    struct Case {
        const char* what;
        std::string secret, code, redirect, verifier;
        bool ok;
    } cases[] = {
        {"wrong secret", "nope", code, redirect, verifier, false},
        {"wrong code", "test-secret", "code-x", redirect, verifier, false},
        {"wrong redirect", "test-secret", code, "http://127.0.0.1:10/", verifier, false},
        {"wrong verifier", "test-secret", code, redirect, verifier + "x", false},
        {"all right", "test-secret", code, redirect, verifier, true},
        {"code used twice", "test-secret", code, redirect, verifier, false},
    };
    for (const auto& c : cases) {
        OAuthClientConfig k = cfg;
        k.clientSecret = c.secret;
        Authorization auth;
        std::string error;
        EXPECT_EQ(exchangeCode(http, k, c.code, c.redirect, c.verifier, auth, &error), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(auth.email, "user@example.org");
            EXPECT_FALSE(auth.refreshToken.empty());
            EXPECT_TRUE(refreshAuthorization(http, cfg, auth, &error)) << error;
        }
    }
}

}  // namespace
}  // namespace calendar

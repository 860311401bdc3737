// QZCalendar: the online half of the calendar library. It signs the user in (a stored authorisation, else
// the browser sign-in), lists calendars, files and contacts, and exports one event: the folder chain in the
// file storage, the uploads with their sharing and attachments, then the event insertion. Everything runs
// on the main loop; requests run on worker threads and answer there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "calendar/oauth.h"
#include "calendar/recurrence.h"
#include "platform/http_client.h"
#include "platform/text_field.h"
#include "platform/url_opener.h"
#include "platform/user_defaults.h"
#include "platform/value.h"
#include "platform/window.h"

namespace calendar {

struct QZDateTime {
    platform::Date date;
    std::string timeZone;
};

struct QZCalendarEvent {
    std::string title;
    const QZDateTime* start = nullptr;
    const QZDateTime* end = nullptr;
    bool allDay = false;
    std::string location;
    std::string description;
    std::optional<std::vector<std::string>> attendees;
    std::optional<std::vector<std::string>> imagePaths;
    std::int64_t reminder = -1;  // minutes before; -1: the calendar's default reminders
};

// What the client tells its owner. Every message has a default that does nothing.
class GoogleCalendarDelegate {
  public:
    virtual ~GoogleCalendarDelegate() = default;
    // The window on which the sign-in sheet opens; null cancels the sign-in.
    virtual platform::Window* getLogInWindow() { return nullptr; }
    virtual void googleCalendarSuccessfulLogin() {}
    // The event was inserted.
    virtual void googleCalendarUploadFileFinish() {}
    // The export stopped before the event was inserted (or the insertion was refused).
    virtual void googleCalendarExportFailed(const std::string& reason) { (void)reason; }
};

inline constexpr const char* kKeychainItemName = "urn:ietf:wg:oauth:2.0:oob";
inline constexpr const char* kCalendarName = "QuorvineCalendar";
inline constexpr const char* kFolderName = "Quorvine";
inline constexpr const char* kManagementFolderName = "Memo Management";
inline constexpr const char* kFolderMimeType = "application/vnd.google-apps.folder";

// Where the services are and who the program is to them.
struct CalendarServiceConfig {
    OAuthClientConfig oauth;
    std::string apiBase;       // calendar and file-storage APIs and uploads
    std::string contactsBase;  // the contacts feed
    std::string tokenFolder;
    double signInTimeoutSeconds = 300;

    // From the host's defaults ("CalendarService.authorize", ".token", ".api", ".contacts", ".client-id",
    // ".client-secret"), the build's client settings and the services' public addresses.
    static CalendarServiceConfig fromDefaults(platform::UserDefaults& defaults,
                                              const std::string& bundleIdentifier);
};

// The MIME type of a file name's extension from /etc/mime.types, else "binary/octet-stream".
std::string MIMETypeFileName(const std::string& path,
                             const std::string& defaultMIMEType = "binary/octet-stream");
// The local time zone's name ("Europe/Berlin"), "UTC" when unknown.
std::string systemTimeZoneName();

class QZCalendar {
  public:
    explicit QZCalendar(CalendarServiceConfig config, std::shared_ptr<platform::HttpClient> http = nullptr,
                        std::shared_ptr<platform::UrlOpener> opener = nullptr);
    ~QZCalendar();
    QZCalendar(const QZCalendar&) = delete;
    QZCalendar& operator=(const QZCalendar&) = delete;

    void setDelegate(GoogleCalendarDelegate* d) { delegate_ = d; }
    // 1 when signed in already; otherwise starts a sign-in that ends with the login message and gives 3.
    long login();
    void runSigninThenInvokeSelector();
    void runSigninThenInvokeSelector(std::function<void()> followUp);
    void logout();
    // Signs in from the stored authorisation alone (no window, no browser); answers whether it could.
    bool signInFromStore();
    bool isAvailable() const;
    std::optional<std::string> getCurrnetUseData() const;
    const platform::Array& getAllContacts() const { return googleContacts_; }
    // Why the last reading of the contacts feed gave no list ("" once it was read whole).
    const std::string& contactsError() const { return contactsError_; }
    void export2CalendarEvent(const QZCalendarEvent* event, const QZRecurringSetting* rs);

    // The event object the export sends (without attachments).
    static nlohmann::json eventObject(const QZCalendarEvent& event, const QZRecurringSetting* rs);

    // State, for the editor and the tests.
    const std::vector<nlohmann::json>& calendarList() const { return calendarList_; }
    const std::vector<nlohmann::json>& fileList() const { return fileList_; }
    const std::vector<std::string>& filePaths() const { return filePaths_; }
    const std::vector<nlohmann::json>& attachments() const { return attachments_; }
    std::string getQZFolderIdentifier() const;
    std::string getManagementFolderIdentifier() const;
    std::string selectedCalendarIdentifier() const;
    // Requests sent and not yet answered (sign-in included).
    int pending() const;
    // The sign-in sheet while it is shown.
    platform::Window* signInSheet() const { return sheet_.get(); }
    const std::string& lastSignInError() const { return signInError_; }
    // Why the authorisation of the last sign-in was not stored (this run stays signed in without it); empty
    // once it was.
    const std::string& lastStoreError() const { return storeError_; }

  private:
    class Authorizer;
    using Done = std::function<void(const platform::HttpResponse&)>;
    void send(platform::HttpRequest req, Done done);
    platform::HttpRequest apiRequest(const std::string& method, const std::string& path) const;
    void becomeSignedIn(const Authorization& auth, const std::function<void()>& followUp);
    void beginCalendarSettingSheet();
    void fetchUserList();
    void fetchCalendarList(std::function<void(bool ok)> then);
    // Lists every page of a list API (path with its query), then `done` with all items.
    void listAllPages(std::string path, std::string pageToken,
                      std::shared_ptr<std::vector<nlohmann::json>> items, int pages,
                      std::function<void(bool ok, std::vector<nlohmann::json> items)> done);
    void addCalendarWithName(std::function<void(bool ok)> then);
    void fetchContacts(std::string url, std::shared_ptr<std::vector<std::string>> seen,
                       platform::Array found);
    void listFiles(std::function<void(bool ok)> then);
    // `made`: the folder was made in this export already.
    void checkQZFolderIsCreated(bool made = false);
    void checkMemoManagememtFolderIsCreated(bool made = false);
    void addDriveFolder(const std::string& title, const std::string& parent, std::function<void()> next);
    void uploadFiles();
    void uploadFileAtPaths(std::vector<std::string> paths);
    void addEvent();
    void stopExport(const std::string& reason);
    void finishSignIn(std::string code, std::string error, const std::function<void()>& followUp);
    // The sign-in sheet's text turns into the error; Cancel still ends the wait.
    void signInPageNotOpened(const std::string& reason);

    CalendarServiceConfig config_;
    std::shared_ptr<platform::HttpClient> http_;
    std::shared_ptr<platform::UrlOpener> opener_;
    std::shared_ptr<Authorizer> authorizer_;
    std::unique_ptr<platform::HttpFetcher> fetcher_;
    TokenStore store_;
    GoogleCalendarDelegate* delegate_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    std::vector<nlohmann::json> calendarList_, fileList_;
    bool calendarListFailed_ = false, fileListFailed_ = false;
    platform::Array googleContacts_;
    std::string contactsError_;
    nlohmann::json addNewEvent_;
    std::vector<std::string> filePaths_;
    std::vector<nlohmann::json> attachments_;
    std::int64_t filePathCount_ = 1;

    std::unique_ptr<LoopbackRedirect> redirect_;
    platform::WindowPtr sheet_;
    std::shared_ptr<platform::TextField> sheetText_;
    platform::Window* sheetParent_ = nullptr;
    std::string signInError_;
    std::string storeError_;
    int signInPending_ = 0;
};

}  // namespace calendar

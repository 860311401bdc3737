// Sending memos out: pasted into the application used before, by e-mail, to the calendar library and to
// Outlook; and the typed memo with its map search.
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "memoapp/hex_color.h"
#include "notewell/memo_pages.h"
#include "notewell_fixture.h"
#include "paste_targets.h"
#include "platform/diagnostics.h"
#include "platform/key_events.h"
#include "platform/pasteboard.h"
#include "testsupport/tiff_reader.h"

namespace notewell::test {
namespace {

class NotewellSending : public NotewellTest {
  protected:
    memostore::MemoPtr twoPageMemo(const std::string& title) {
        auto memo = memoOn(2024, 8, 1, title);
        storeMemo(memo);
        writePages(*memo, {0}, 40, 30);
        writePages(*memo, {1}, 60, 20);
        return memo;
    }
    void previousAppIs(const std::string& wmClass) {
        platform::RunningApplication app{{"client", wmClass}, 42};
        workspace_->announce(platform::kWorkspaceDidDeactivateApplicationNotification, app);
        desktop_->frontApplication->set(app.identity);
    }
    // What the key events did: "paste:<text>", "paste:image WxH", "return", "key <n>".
    std::vector<std::string> typed() {
        std::vector<std::string> out;
        for (const auto& p : desktop_->keyEvents->posted()) {
            if (!p.event.keyDown) continue;
            if (p.event.virtualKey == platform::kVirtualKeyReturn)
                out.push_back("return");
            else if (p.event.virtualKey == platform::kVirtualKeyV)
                out.push_back(p.pasteboardText ? "paste:" + *p.pasteboardText : "paste:image");
            else
                out.push_back("key " + std::to_string(p.event.virtualKey));
        }
        return out;
    }
    platform::ImagePtr pastedImage() {
        auto png = desktop_->pasteboard->dataForType(platform::kPasteboardTypePNG);
        return png ? platform::Image::fromPNGData(*png) : nullptr;
    }
};

TEST_F(NotewellSending, ATitledTwoPageMemoPastedIntoTheMessengerEndsWithReturnButNotIntoTheWordProcessor) {
    auto memo = twoPageMemo("Lunch");
    start();
    struct Case {
        const char* target;
        std::vector<std::string> typed;
        std::vector<double> pauses;
    } cases[] = {
        {"com.skype.skype", {"paste:Event Title\xEF\xBC\x9A Lunch\n", "paste:image", "return"}, {1, 1, 0.5}},
        {"com.microsoft.Word", {"paste:Event Title\xEF\xBC\x9A Lunch\n", "paste:image"}, {1, 1}},
    };
    for (const Case& c : cases) {
        desktop_->keyEvents->clear();
        sleeps_.clear();
        previousAppIs(c.target);
        select(storedOf(memo));
        hub().mainToolSendImageToApplication();
        EXPECT_EQ(typed(), c.typed) << c.target;
        EXPECT_EQ(sleeps_, c.pauses) << c.target;
        ASSERT_FALSE(workspace_->activations().empty());
        EXPECT_EQ(workspace_->activations().back().identity.className, c.target);
        platform::ImagePtr image = pastedImage();
        ASSERT_TRUE(image) << c.target;
        EXPECT_EQ(image->pixelsWide(), 60);
        EXPECT_EQ(image->pixelsHigh(), 50) << "the pages one on top of the other";
        // Declared as TIFF, with PNG beside it: both hold the same picture.
        EXPECT_EQ(desktop_->pasteboard->types(),
                  (std::vector<std::string>{platform::kPasteboardTypeTIFF, platform::kPasteboardTypePNG}));
        auto tiff = desktop_->pasteboard->dataForType(platform::kPasteboardTypeTIFF);
        ASSERT_TRUE(tiff);
        platform::ImagePtr fromTiff = testsupport::imageFromTIFF(*tiff);
        ASSERT_TRUE(fromTiff) << c.target;
        ASSERT_EQ(fromTiff->pixelsWide(), 60);
        ASSERT_EQ(fromTiff->pixelsHigh(), 50);
        for (int y = 0; y < 50; y += 7)
            for (int x = 0; x < 60; x += 7)
                EXPECT_EQ(fromTiff->pixelAt(x, y), image->pixelAt(x, y)) << x << "," << y;
    }
}

// The paste kinds are named by bundle identifiers; a Linux program is told by its window's class, through one
// table of settings with defaults for each kind.
TEST_F(NotewellSending, LinuxProgramsArePastedIntoAsTheirKindAndTheSettingsTableReplacesAKindsClasses) {
    auto memo = twoPageMemo("Lunch");
    start();
    struct Case {
        const char* windowClass;
        bool image;  // the pages are pasted
        bool white;  // over white, not see-through where the narrower page ends
        bool endsWithReturn;
    } cases[] = {
        {"Skype", true, false, true},               // the messenger kind
        {"skype", true, false, true},               // X classes come in either case
        {"libreoffice-writer", true, true, false},  // the office suite
        {"wps", true, false, false},                // the word processor
        {"Pidgin", true, true, true},               // the chat program
        {"whatsapp-for-linux", true, true, true},
        {"gedit", true, false, false},  // no kind: the pages as they are, no Return
    };
    auto run = [&](const Case& c) {
        desktop_->keyEvents->clear();
        desktop_->pasteboard->clearContents();
        sleeps_.clear();
        previousAppIs(c.windowClass);
        select(storedOf(memo));
        hub().mainToolSendImageToApplication();
        const std::vector<std::string> t = typed();
        const bool pastedImage = std::find(t.begin(), t.end(), "paste:image") != t.end();
        EXPECT_EQ(pastedImage, c.image) << c.windowClass;
        EXPECT_EQ(!t.empty() && t.back() == "return", c.endsWithReturn) << c.windowClass;
        if (!c.image) return;
        platform::ImagePtr image = this->pastedImage();
        ASSERT_TRUE(image) << c.windowClass;
        // Right of the first page (40 wide), above the second: white, or nothing.
        const platform::Pixel p = image->pixelAt(50, 5);
        if (c.white)
            EXPECT_EQ(std::vector<int>({p.red, p.green, p.blue, p.alpha}),
                      std::vector<int>({255, 255, 255, 255}))
                << c.windowClass;
        else
            EXPECT_EQ(p.alpha, 0) << c.windowClass;
    };
    for (const Case& c : cases)
        run(c);
    // A setting for the messenger kind stands in place of its defaults.
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(platform::Dictionary{{"com.skype.skype", platform::Array{std::string("my-chat")}}},
                       kPasteTargetClassesKey);
    run({"my-chat", true, false, true});
    run({"Skype", true, false, false});  // now of no kind
    run({"libreoffice-writer", true, true, false});
    defaults.removeObjectForKey(kPasteTargetClassesKey);
}

TEST_F(NotewellSending, NothingIsPastedOnceThePreviousApplicationIsNoLongerInFront) {
    auto memo = twoPageMemo("Lunch");
    start();
    previousAppIs("com.skype.skype");
    workspace_->setActivationMovesFront(false);
    workspace_->setFront(platform::RunningApplication{{"other", "Other"}, 7});
    select(storedOf(memo));
    hub().mainToolSendImageToApplication();
    EXPECT_TRUE(typed().empty());
}

TEST_F(NotewellSending, ADescriptionWithoutPagesIsPastedAndFollowedByReturn) {
    auto memo = memoOn(2024, 8, 2, "", "", "bring cake");
    storeMemo(memo);
    start();
    previousAppIs("gedit");
    select(storedOf(memo));
    hub().mainToolSendImageToApplication();
    EXPECT_EQ(typed(), (std::vector<std::string>{"paste:Description\xEF\xBC\x9A bring cake\n", "return"}));
    EXPECT_EQ(sleeps_, (std::vector<double>{1, 0.5}));
}

TEST_F(NotewellSending, MergedImagesTakePagesZeroToNineThatExist) {
    auto memo = memoOn(2024, 8, 3);
    writePages(*memo, {1}, 30, 10);
    writePages(*memo, {3}, 20, 15);
    writePages(*memo, {11}, 500, 500);
    platform::ImagePtr merged = mergeImages(pagesForSending(*memo));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->pixelsWide(), 30);
    EXPECT_EQ(merged->pixelsHigh(), 25);
    // Page 1 is on top: its colour at the top left, clear space right of the narrower page 3 below.
    EXPECT_EQ(merged->pixelAt(0, 0).alpha, 255);
    EXPECT_EQ(merged->pixelAt(25, 20).alpha, 0);
    EXPECT_FALSE(mergeImages(pagesForSending(*memoOn(2024, 8, 4))));
}

TEST_F(NotewellSending, MailAndCalendarFilesGoToThePrivateExportFolder) {
    auto memo = twoPageMemo("Mail me");
    start();
    select(storedOf(memo));
    hub().mainToolSendImageToMail();
    ASSERT_EQ(mail_->mails().size(), 1u);
    EXPECT_EQ(mail_->mails()[0].subject, "[Share Memo]");
    ASSERT_EQ(mail_->mails()[0].attachments.size(), 1u);
    std::filesystem::path file = mail_->mails()[0].attachments[0];
    EXPECT_EQ(file.parent_path(), home_ / "export");
    EXPECT_EQ(file.extension(), ".png");
    struct stat st {};
    ASSERT_EQ(stat((home_ / "export").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    calendar::QZCalendarSetting editor(calendar::CalendarServiceConfig{});
    auto paths = hub().qzCalendarSettingGetFilePaths(editor);
    ASSERT_TRUE(paths);
    ASSERT_EQ(paths->size(), 1u);
    EXPECT_EQ((*paths)[0], (home_ / "export" / (memo->GUID().UUIDString() + ".png")).string());
    EXPECT_EQ(hub().qzCalendarSettingGetTitle(editor), "Mail me");
}

TEST_F(NotewellSending, AnExportFolderThatIsALinkIsRefused) {
    std::filesystem::create_directories(home_ / "elsewhere");
    std::filesystem::create_directory_symlink(home_ / "elsewhere", home_ / "export");
    std::string why;
    EXPECT_FALSE(prepareExportFolder((home_ / "export").string(), &why));
    EXPECT_EQ(why, "is a symbolic link");
    EXPECT_TRUE(prepareExportFolder((home_ / "fresh").string(), &why));
}

TEST_F(NotewellSending, OutlookIsNotBesideSoItsAlertShowsAndTheScriptEscapesItsTexts) {
    auto memo = twoPageMemo("Say \"hi\"");
    start();
    select(storedOf(memo));
    hub().outlookCalendarAction();
    ASSERT_EQ(alerts_->shown().size(), 1u);
    EXPECT_EQ(alerts_->shown()[0].messageText, "Can not find Outlook software");
    std::string script = outlookEventScript("Say \"hi\"", "C:\\Room", "", {"/tmp/memo 1.png"});
    EXPECT_NE(script.find("subject:\"Say \\\"hi\\\"\""), std::string::npos) << script;
    EXPECT_NE(script.find("location:\"C:\\\\Room\""), std::string::npos) << script;
    EXPECT_NE(script.find("set x1 to POSIX file \"/tmp/memo 1.png\""), std::string::npos) << script;
    EXPECT_EQ(outlookEventScript("t", "", "", {}).find("attachment"), std::string::npos);
}

// With Outlook beside the program, the export builds its script, which no script host here can run: the
// log says so, and no alert shows.
TEST_F(NotewellSending, WithOutlookBesideTheScriptIsBuiltAndTheLogSaysItWasNotRun) {
    std::ofstream(programs_ / "Microsoft Outlook.app") << "";
    auto memo = twoPageMemo("Budget");
    start();
    select(storedOf(memo));
    std::vector<std::string> reports;
    auto previous = platform::setDiagnosticSink([&](const std::string& m) { reports.push_back(m); });
    hub().outlookCalendarAction();
    platform::setDiagnosticSink(previous);
    EXPECT_TRUE(alerts_->shown().empty());
    EXPECT_NE(hub().lastOutlookScript().find("subject:\"Budget\""), std::string::npos)
        << hub().lastOutlookScript();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("was not run: no script host"), std::string::npos) << reports[0];
}

TEST_F(NotewellSending, TheCalendarMenuPopsUpOnTodaysToolkit) {
    start();
    hub().mainToolCalendarButtonClicked();
    EXPECT_EQ(hub().calendarMenu().popUpCount(), 1);
    EXPECT_EQ(hub().calendarMenu().lastPopUpLocation().y, 45);
    EXPECT_TRUE(alerts_->shown().empty());
}

TEST_F(NotewellSending, TheTypedMemoSheetCutsItsTextsAndStoresAMemoWithoutCategory) {
    start();
    hub().keyMemoStyleAction();
    EXPECT_EQ(hub().window().attachedSheet(), &hub().keyMemoPanel());
    EXPECT_FALSE(hub().textDoneBtn().isEnabled());
    std::string long150(150, 'x'), long450(450, 'y');
    hub().textMemoTitle().userEdit(long150);
    EXPECT_EQ(hub().textMemoTitle().stringValue(), std::string(100, 'x'));
    EXPECT_TRUE(hub().textDoneBtn().isEnabled());
    hub().textMemoDescription().userEdit(long450);
    EXPECT_EQ(hub().textMemoDescription().string(), std::string(400, 'y'));
    EXPECT_EQ(hub().textMemoDescription().font().family, "Lucida Grande");
    EXPECT_EQ(hub().textMemoDescription().font().pointSize, 12);
    hub().textMemoTitle().userEdit("");
    hub().textMemoDescription().userEdit("");
    EXPECT_FALSE(hub().textDoneBtn().isEnabled());
    hub().textMemoLocation().userEdit("Cafe");
    EXPECT_TRUE(hub().textDoneBtn().isEnabled());
    hub().textMemoDoneBtnClicked();
    EXPECT_EQ(hub().window().attachedSheet(), nullptr);
    ASSERT_EQ(hub().memoDataManager().getMemos().size(), 1u);
    const auto& memo = *hub().memoDataManager().getMemos()[0];
    EXPECT_EQ(memo.Location(), "Cafe");
    EXPECT_EQ(memo.Title(), "");
    EXPECT_TRUE(memo.Tags().empty());
    EXPECT_EQ(memoapp::lowerHexOfMemoColor(memo.BackgroundColor()), "efdbb3");
}

std::string percentDecoded(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

TEST_F(NotewellSending, ALocationWithAnAmpersandReachesTheMapPageWhole) {
    testsupport::ScopedEnv locale({{"LC_ALL", "en_US.UTF-8"}});
    start();
    hub().keyMemoStyleAction();
    hub().textMemoLocation().userEdit("Rue A & B=1");
    hub().textMemoLocationButtonClocked();
    ASSERT_EQ(desktop_->urlOpener->opened().size(), 1u);
    std::string url = desktop_->urlOpener->opened()[0];
    auto q = url.find("/maps?q=");
    ASSERT_NE(q, std::string::npos) << url;
    std::string value = url.substr(q + 8);
    EXPECT_EQ(value.find('&'), std::string::npos) << url;
    EXPECT_EQ(percentDecoded(value), "Rue A & B=1");
}

}  // namespace
}  // namespace notewell::test

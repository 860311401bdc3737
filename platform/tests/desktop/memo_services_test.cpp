// The memo application's desktop services: e-mail composing's argument vector, printed user notifications
// and the workspace fake that the hub's tests lean on.
#include <gtest/gtest.h>

#include "platform/mail_composer.h"
#include "platform/user_notifications.h"
#include "platform/workspace.h"

namespace platform {
namespace {

TEST(MailComposer, EveryAttachmentIsItsOwnArgumentSoNoTextBecomesAnOption) {
    EXPECT_EQ(XdgMailComposer::arguments("[Share Memo]", {"/run/a b.png", "--evil.png"}),
              (std::vector<std::string>{"--subject", "[Share Memo]", "--attach", "/run/a b.png", "--attach",
                                        "--evil.png"}));
    EXPECT_EQ(XdgMailComposer::arguments("s", {}), (std::vector<std::string>{"--subject", "s"}));
}

TEST(UserNotifications, APrintedNotificationShowsItsTextsInOneLine) {
    std::vector<std::string> lines;
    PrintingUserNotificationCenter center([&](const std::string& l) { lines.push_back(l); });
    center.deliverNotification({"Event Title Lunch", "", "", "/x.png"});
    center.deliverNotification({"", "Location Paris", "Description bring cake", ""});
    EXPECT_EQ(lines, (std::vector<std::string>{"Notification: Event Title Lunch",
                                               "Notification: Location Paris - Description bring cake"}));
}

TEST(Workspace, TheFakeTellsItsObserverAndMovesTheFrontOnActivation) {
    RecordingWorkspace workspace;
    std::vector<std::string> seen;
    workspace.setObserver([&](const std::string& name, const std::optional<RunningApplication>& app) {
        seen.push_back(name + ":" + (app ? app->identity.className : "none"));
    });
    RunningApplication gedit{{"gedit", "Gedit"}, 5};
    workspace.announce(kWorkspaceDidDeactivateApplicationNotification, gedit);
    workspace.announce(kWorkspaceDidDeactivateApplicationNotification, std::nullopt);
    EXPECT_EQ(seen, (std::vector<std::string>{"NSWorkspaceDidDeactivateApplicationNotification:Gedit",
                                              "NSWorkspaceDidDeactivateApplicationNotification:none"}));
    EXPECT_FALSE(workspace.frontApplication());
    EXPECT_TRUE(workspace.activateApplication(gedit));
    EXPECT_EQ(workspace.frontApplication(), gedit);
    workspace.setActivationMovesFront(false);
    workspace.setFront(std::nullopt);
    workspace.activateApplication(gedit);
    EXPECT_FALSE(workspace.frontApplication());
    EXPECT_EQ(workspace.activations().size(), 2u);
}

}  // namespace
}  // namespace platform

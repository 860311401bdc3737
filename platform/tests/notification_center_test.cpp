#include "platform/notification_center.h"

#include <gtest/gtest.h>

#include <vector>

using platform::Notification;
using platform::NotificationCenter;

TEST(NotificationCenter, DeliversByNameAndObject) {
    NotificationCenter c;
    std::vector<std::string> got;
    c.addObserver("A", {}, [&](const Notification& n) { got.push_back("any:" + n.object.description()); });
    c.addObserver("A", "x", [&](const Notification& n) { got.push_back("x:" + n.object.description()); });
    c.addObserver("", {}, [&](const Notification& n) { got.push_back("all:" + n.name); });
    c.postNotification("A", "x");
    c.postNotification("A", "y");
    c.postNotification("B");
    EXPECT_EQ(got, (std::vector<std::string>{"any:x", "x:x", "all:A", "any:y", "all:A", "all:B"}));
}

TEST(NotificationCenter, RemovedObserverGetsNothingEvenDuringAPost) {
    NotificationCenter c;
    int second = 0;
    NotificationCenter::Token t2 = 0;
    c.addObserver("A", {}, [&](const Notification&) { c.removeObserver(t2); });
    t2 = c.addObserver("A", {}, [&](const Notification&) { ++second; });
    c.postNotification("A");
    c.postNotification("A");
    EXPECT_EQ(second, 0);
}

TEST(NotificationCenter, CarriesUserInfo) {
    NotificationCenter c;
    platform::Dictionary seen;
    c.addObserver("N", {}, [&](const Notification& n) { seen = n.userInfo; });
    c.postNotification("N", {}, {{"filePath", platform::Array{"/a.png", "/b.png"}}});
    ASSERT_TRUE(seen["filePath"].array());
    EXPECT_EQ(seen["filePath"].array()->size(), 2u);
}

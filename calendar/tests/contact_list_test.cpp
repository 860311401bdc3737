// The attendee list (filter, layout, selection and its notification), the whole-number edit test and the
// date field's popover.
#include <gtest/gtest.h>

#include "calendar/contact_list.h"
#include "platform/notification_center.h"
#include "platform/window.h"

namespace calendar {
namespace {

platform::Array contacts() {
    return {contactRecord("Anna Smith", "anna@example.org"), contactRecord("Bob", "bob@mail.test"),
            contactRecord("Carol", "carol@example.org")};
}

std::vector<std::string> shownNames(const ContactViewContainer& c) {
    std::vector<std::string> out;
    for (const auto& row : c.contactViews())
        if (!row->isHidden()) out.push_back(row->mName());
    return out;
}

TEST(ContactViewContainer, FilterKeepsMatchingRowsStackedFromTheTop) {
    ContactViewContainer list({{0, 0}, {318, 238}});
    list.setContacts(contacts());
    struct Case {
        const char* text;
        std::vector<std::string> shown;
    } cases[] = {
        {"example.org", {"Anna Smith", "Carol"}}, {"smith", {}}, {"Smith", {"Anna Smith"}}, {"bob@", {"Bob"}},
        {"", {"Anna Smith", "Bob", "Carol"}},
    };
    for (const auto& c : cases) {
        list.searchContactsWihtString(c.text);
        EXPECT_EQ(shownNames(list), c.shown) << c.text;
        double y = 0;
        for (const auto& row : list.contactViews()) {
            if (row->isHidden()) continue;
            EXPECT_EQ(row->frame().origin.y, y) << c.text;
            y += 80;
        }
        if (!c.shown.empty()) {
            EXPECT_EQ(list.frame().size.height, 80.0 * static_cast<double>(c.shown.size()) - 2) << c.text;
        }
        EXPECT_EQ(list.frame().size.width, 318);
    }
    ContactViewContainer empty;
    empty.setContacts({});
    EXPECT_TRUE(empty.contactViews().empty());
}

TEST(ContactViewContainer, BoxAndRowClicksEachFlipOnceAndPostOnce) {
    ContactViewContainer list({{0, 0}, {318, 238}});
    list.setContacts(contacts());
    int posted = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        kContactViewSelected, {}, [&](const platform::Notification&) { ++posted; });
    ContactView& anna = *list.contactViews()[0];
    ContactView& carol = *list.contactViews()[2];
    anna.checkButton().performClick();
    EXPECT_TRUE(anna.isSelect());
    EXPECT_EQ(posted, 1);
    carol.mouseDown({});
    EXPECT_TRUE(carol.isSelect());
    EXPECT_EQ(carol.checkButton().state(), platform::kControlStateOn);
    EXPECT_EQ(posted, 2);
    platform::Array selected = list.getSelectedContacts();
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(*selected[0].dictionary()->at("emailId").string(), "anna@example.org");
    EXPECT_EQ(*selected[1].dictionary()->at("name").string(), "Carol");
    anna.mouseDown({});
    EXPECT_FALSE(anna.isSelect());
    EXPECT_EQ(anna.checkButton().state(), platform::kControlStateOff);
    EXPECT_EQ(posted, 3);
    EXPECT_EQ(list.getSelectedContacts().size(), 1u);
    platform::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST(OnlyIntegerValue, EditTest) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"", true},     {"12", true}, {"-3", true}, {" 7", true},  {"+4", true}, {"1.5", false},
                 {"12a", false}, {"a", false}, {"-", false}, {"7 ", false}, {" ", false}};
    for (const auto& c : cases)
        EXPECT_EQ(isPartialIntegerStringValid(c.text), c.ok) << '"' << c.text << '"';
}

TEST(QZDatePicker, FocusOpensThePopoverAndPickingSetsFieldBindingAndCloses) {
    auto window = platform::Window::make({{100, 100}, {300, 200}});
    auto field = std::make_shared<QZDatePicker>(platform::Rect{{10, 10}, {200, 22}});
    window->contentView().addSubview(field);
    window->makeKeyAndOrderFront();
    field->setDateValue({1433930400});
    std::vector<double> bound;
    field->setBinding([&](platform::Date d) { bound.push_back(d.secondsSince1970); });

    field->becomeFirstResponder();
    ASSERT_TRUE(field->popover().isShown());
    EXPECT_EQ(field->popoverDatePicker().dateValue().secondsSince1970, 1433930400);

    field->popoverDatePicker().setDateValue({1434016800});
    field->popoverDatePicker().sendAction();
    EXPECT_EQ(field->dateValue().secondsSince1970, 1434016800);
    EXPECT_EQ(bound, std::vector<double>{1434016800});
    EXPECT_FALSE(field->popover().isShown());

    // A change in the field reaches the popover's calendar.
    field->setDateValue({1434103200});
    field->dateAction();
    EXPECT_EQ(field->popoverDatePicker().dateValue().secondsSince1970, 1434103200);
}

}  // namespace
}  // namespace calendar

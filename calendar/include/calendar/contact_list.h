// The attendee picker's rows and list, the whole-number edit test of count fields, and the date field that
// opens a calendar in a popover.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/date_picker.h"
#include "platform/popover.h"
#include "platform/text_field.h"
#include "platform/value.h"
#include "platform/view.h"

namespace calendar {

// Posted (default centre, synchronously) when a row's selection changes; the object is the row's name.
inline constexpr const char* kContactViewSelected = "ContactViewSelected";

// A contact record: {"name": full name, "emailId": address}.
platform::Dictionary contactRecord(const std::string& name, const std::string& mail);

// One row of the list: check box, name and address, 320 x 80 points.
class ContactView : public platform::View {
  public:
    static constexpr double kRowHeight = 80;
    ContactView(std::string name, std::string mail);

    const std::string& mName() const { return mName_; }
    const std::string& mMail() const { return mMail_; }
    bool isSelect() const { return isSelect_; }
    platform::Button& checkButton() { return *checkButton_; }
    platform::TextField& nameLabel() { return *nameLabel_; }
    platform::TextField& mailLabel() { return *mailLabel_; }

    // The check box was clicked: the selection follows its state.
    void checkButtonClicked();
    // A click elsewhere on the row flips the selection.
    bool mouseDown(const platform::MouseEvent& event) override;

  private:
    void posted();
    std::string mName_, mMail_;
    bool isSelect_ = false;
    std::shared_ptr<platform::TextField> nameLabel_, mailLabel_;
    std::shared_ptr<platform::Button> checkButton_;
};

// The scrolling list of rows, from the top, with a text filter.
class ContactViewContainer : public platform::View {
  public:
    explicit ContactViewContainer(platform::Rect frame = {});
    bool isFlipped() const override { return true; }

    void setContacts(const platform::Array& contacts);
    // Rows whose name or address holds `text` (case-sensitive) stay shown; an empty text shows all.
    void searchContactsWihtString(const std::string& text);
    platform::Array getSelectedContacts() const;
    const std::vector<std::shared_ptr<ContactView>>& contactViews() const { return contactViews_; }

  private:
    void updateUI();
    std::vector<std::shared_ptr<ContactView>> contactViews_;
};

// The edit test of a whole-number field: empty, or one decimal integer (leading blanks and a sign allowed).
bool isPartialIntegerStringValid(const std::string& text);

// A date field that shows a calendar (a month of days and a clock) in a popover while it has the focus;
// picking a day there sets the field.
class QZDatePicker : public platform::DatePicker {
  public:
    explicit QZDatePicker(platform::Rect frame = {});

    platform::Popover& popover() { return popover_; }
    platform::DatePicker& popoverDatePicker() { return *calendar_; }
    platform::RectEdge preferredPopoverEdge() const { return platform::RectEdge::MinY; }
    // The field gains the focus (Tab or a click): the popover opens with the field's date.
    bool becomeFirstResponder() override;
    // The focus leaves: the popover closes (the field keeps the focus while the popover is being opened).
    bool resignFirstResponder() override;
    // The user changed the field.
    void dateAction();
    // The user picked in the popover: the field takes that date, its binding hears it, the popover closes.
    void popoverDateAction();
    // Called with the new date whenever the field's date is set from the popover.
    void setBinding(std::function<void(platform::Date)> binding) { binding_ = std::move(binding); }

    bool mouseDown(const platform::MouseEvent& event) override;

  private:
    void openPopover();
    platform::Popover popover_;
    std::shared_ptr<platform::DatePicker> calendar_;
    std::function<void(platform::Date)> binding_;
    bool showingPopover_ = false;
};

}  // namespace calendar

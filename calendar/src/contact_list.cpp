// The attendee rows and their list, the whole-number edit test, and the date field with a popover calendar.
#include "calendar/contact_list.h"

#include <cctype>

#include "platform/notification_center.h"

namespace calendar {

using platform::Rect;

platform::Dictionary contactRecord(const std::string& name, const std::string& mail) {
    return {{"name", platform::Value(name)}, {"emailId", platform::Value(mail)}};
}

namespace {
std::string textOf(const platform::Dictionary& d, const char* key) {
    auto it = d.find(key);
    const std::string* s = it == d.end() ? nullptr : it->second.string();
    return s ? *s : std::string();
}

std::shared_ptr<platform::TextField> rowLabel(Rect frame, const std::string& text, double size) {
    auto label = platform::TextField::label(frame, text);
    label->setBezeled(false);
    label->setDrawsBackground(false);
    label->setEditable(false);
    label->setFont({"Lucida Grande", size, false});
    return label;
}
}  // namespace

ContactView::ContactView(std::string name, std::string mail)
    : View(Rect{{0, 0}, {320, kRowHeight}}), mName_(std::move(name)), mMail_(std::move(mail)) {
    nameLabel_ = rowLabel({{46, 40}, {254, 20}}, mName_, 15);
    mailLabel_ = rowLabel({{46, 20}, {254, 20}}, mMail_, 13);
    checkButton_ = std::make_shared<platform::Button>(Rect{{20, 32}, {14, 14}});
    checkButton_->setButtonType(platform::ButtonType::Switch);
    checkButton_->setAction([this](platform::Control&) { checkButtonClicked(); });
    addSubview(nameLabel_);
    addSubview(mailLabel_);
    addSubview(checkButton_);
}

void ContactView::posted() {
    platform::NotificationCenter::defaultCenter().postNotification(kContactViewSelected,
                                                                   platform::Value(mName_));
}

void ContactView::checkButtonClicked() {
    isSelect_ = checkButton_->state() == platform::kControlStateOn;
    posted();
}

bool ContactView::mouseDown(const platform::MouseEvent&) {
    isSelect_ = !isSelect_;
    checkButton_->setState(isSelect_ ? platform::kControlStateOn : platform::kControlStateOff);
    posted();
    return true;
}

ContactViewContainer::ContactViewContainer(Rect frame) : View(frame) {}

void ContactViewContainer::setContacts(const platform::Array& contacts) {
    if (contacts.empty()) return;
    for (const auto& c : contacts) {
        const platform::Dictionary* d = c.dictionary();
        if (!d) continue;
        contactViews_.push_back(std::make_shared<ContactView>(textOf(*d, "name"), textOf(*d, "emailId")));
    }
    updateUI();
}

void ContactViewContainer::updateUI() {
    if (contactViews_.empty()) return;
    double y = 0;
    int shown = 0;
    for (const auto& row : contactViews_) {
        if (row->isHidden()) continue;
        row->setFrameOrigin({0, y});
        if (!row->superview()) addSubview(row);
        y += ContactView::kRowHeight;
        ++shown;
    }
    setFrame({{0, 0}, {frame().size.width, ContactView::kRowHeight * shown - 2}});
}

void ContactViewContainer::searchContactsWihtString(const std::string& text) {
    for (const auto& row : contactViews_) {
        bool match = text.empty() || row->mName().find(text) != std::string::npos ||
                     row->mMail().find(text) != std::string::npos;
        row->setHidden(!match);
    }
    updateUI();
}

platform::Array ContactViewContainer::getSelectedContacts() const {
    platform::Array out;
    for (const auto& row : contactViews_)
        if (row->isSelect()) out.emplace_back(contactRecord(row->mName(), row->mMail()));
    return out;
}

bool isPartialIntegerStringValid(const std::string& text) {
    if (text.empty()) return true;
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    return i > digits && i == text.size();
}

QZDatePicker::QZDatePicker(Rect frame)
    : DatePicker(frame), calendar_(std::make_shared<platform::DatePicker>(Rect{{22, 17}, {139, 148}})) {
    calendar_->setDatePickerStyle(platform::DatePickerStyle::ClockAndCalendar);
    setAction([this](platform::Control&) { dateAction(); });
    calendar_->setAction([this](platform::Control&) { popoverDateAction(); });
    auto content = std::make_shared<platform::View>(Rect{{0, 0}, {180, 180}});
    content->addSubview(calendar_);
    popover_.setContentView(content);
    popover_.setContentSize({180, 180});
    popover_.setBehavior(platform::PopoverBehavior::Semitransient);
}

void QZDatePicker::openPopover() {
    showingPopover_ = true;
    calendar_->setShowsTime(showsTime());
    calendar_->setDateValue(dateValue());
    popover_.showRelativeToRect(bounds(), *this, preferredPopoverEdge());
    showingPopover_ = false;
}

bool QZDatePicker::becomeFirstResponder() {
    openPopover();
    return true;
}

bool QZDatePicker::resignFirstResponder() {
    if (showingPopover_) return false;
    popover_.close();
    return true;
}

void QZDatePicker::dateAction() {
    calendar_->setDateValue(dateValue());
}

void QZDatePicker::popoverDateAction() {
    setDateValue(calendar_->dateValue());
    if (binding_) binding_(dateValue());
    // Resigning the focus closes the popover.
    platform::Window* w = window();
    if (w && isFirstResponder())
        w->makeFirstResponder(nullptr);
    else
        resignFirstResponder();
}

bool QZDatePicker::mouseDown(const platform::MouseEvent& event) {
    if (!isEnabled() || isHidden()) return false;
    // A press takes the focus, which opens the popover; a press while it has the focus opens it again.
    platform::Window* w = window();
    if (!w || !w->makeFirstResponder(this) || !popover_.isShown()) openPopover();
    return DatePicker::mouseDown(event);
}

}  // namespace calendar

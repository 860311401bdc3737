// The memo views' test fixture.
#include "memoapp_fixture.h"

#include <ctime>
#include <filesystem>

#include "platform/graphics_context.h"
#include "platform/image.h"
#include "platform/localization.h"

namespace memoapp::test {

namespace {

class FixedMeasurer : public platform::TextMeasurer {
  public:
    platform::Size measure(const std::string& text, const platform::Font&) override {
        double chars = 0;
        for (unsigned char c : text)
            if ((c & 0xC0) != 0x80) ++chars;
        return {chars * 7, 15};
    }
};

}  // namespace

NotificationRecorder::NotificationRecorder(std::vector<std::string> names) {
    for (auto& name : names)
        tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
            name, {}, [this](const platform::Notification& n) { received_.push_back(n); }));
}

NotificationRecorder::~NotificationRecorder() {
    for (auto token : tokens_)
        platform::NotificationCenter::defaultCenter().removeObserver(token);
}

std::vector<std::string> NotificationRecorder::names() const {
    std::vector<std::string> out;
    for (const auto& n : received_)
        out.push_back(n.name);
    return out;
}

void MemoViewsTest::SetUp() {
    env_ = std::make_unique<testsupport::ScopedEnv>(
        std::initializer_list<std::pair<std::string, std::optional<std::string>>>{
            {"HOME", home_.path().string()},
            {"XDG_DOCUMENTS_DIR", (home_ / "Documents").string()},
            {"XDG_CONFIG_HOME", (home_ / "config").string()},
            {"LANGUAGE", "en"},
            {"TZ", "UTC"}});
    tzset();
    platform::Localization::reloadMain();
    platform::setTextMeasurer(std::make_shared<FixedMeasurer>());
    std::filesystem::create_directories(home_ / "Documents/Quorvine/QZNotewell/Img");
}

void MemoViewsTest::TearDown() {
    platform::setTextMeasurer(nullptr);
    env_.reset();
    tzset();
    platform::Localization::reloadMain();
}

memostore::MemoPtr MemoViewsTest::memoOn(int year, int month, int day, const std::string& title,
                                         const std::string& location, const std::string& summary) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    auto memo = std::make_shared<memostore::Memo>();
    memo->setCreateTime(platform::Date{static_cast<double>(timegm(&t))});
    memo->setTitle(title);
    memo->setLocation(location);
    memo->setSummary(summary);
    return memo;
}

void MemoViewsTest::writePages(const memostore::Memo& memo, const std::vector<long>& pages, int width,
                               int height) {
    for (long page : pages) {
        auto image =
            platform::Image::make({double(width), double(height)}, platform::Color::rgb(0.2, 0.2, 0.6));
        ASSERT_TRUE(image->writePNG(memo.getImagePathWithIndex(page)));
    }
}

}  // namespace memoapp::test

// The memo views' test fixture: a private documents folder for page files, English texts, a fixed text
// measurer (7 points a character, lines 15 high) so layouts do not depend on fonts, memos made on given
// days with page files, and a recorder of the local notifications the views post.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "memostore/memo.h"
#include "platform/notification_center.h"
#include "testsupport/temp_dir.h"

namespace memoapp::test {

class NotificationRecorder {
  public:
    explicit NotificationRecorder(std::vector<std::string> names);
    ~NotificationRecorder();
    NotificationRecorder(const NotificationRecorder&) = delete;
    NotificationRecorder& operator=(const NotificationRecorder&) = delete;
    const std::vector<platform::Notification>& received() const { return received_; }
    std::vector<std::string> names() const;
    void clear() { received_.clear(); }

  private:
    std::vector<platform::NotificationCenter::Token> tokens_;
    std::vector<platform::Notification> received_;
};

class MemoViewsTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A memo created at local noon of the day (year, month, day), with the texts given.
    static memostore::MemoPtr memoOn(int year, int month, int day, const std::string& title = "",
                                     const std::string& location = "", const std::string& summary = "");
    // Writes page files (PNG images of `width` x `height`) for the page indices.
    static void writePages(const memostore::Memo& memo, const std::vector<long>& pages, int width = 40,
                           int height = 20);

    testsupport::TempDir home_{"memoviews-test"};
    std::unique_ptr<testsupport::ScopedEnv> env_;
};

}  // namespace memoapp::test

/*
 * Checks how HID devices are matched against a filter and how the shared backend is swapped and
 * restored, then runs the hidapi backend against a device that is absent. The installed backend
 * outlives a single test, so a test that sets one has to remove it before it ends.
 */
#include <gtest/gtest.h>

#include "platform/hid_device.h"

using platform::HidDeviceInfo;
using platform::HidMatch;

TEST(HidMatch, EveryGivenValueMustAgreeAndNegativeValuesMatchAnything) {
    HidDeviceInfo pad{"/dev/hidraw3", 0x1267, 0x0701, 0x0D, 1, "pad"};
    struct Case {
        // The last two values stand in the opposite order to HidDeviceInfo: 1 then 0x0D here, 0x0D
        // then 1 in pad.
        HidMatch match;
        bool expected;
    } cases[] = {
        {{0x1267, 0x0701, 1, 0x0D}, true},
        {{-1, -1, -1, -1}, true},
        {{0x1267, -1, -1, -1}, true},
        {{0x1267, 0x0701, 1, 0xFF19}, false},  // right device, wrong interface
        {{0x062A, 0x0701, 1, 0x0D}, false},
        {{0x1267, 0x0701, 2, 0x0D}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.match.matches(pad), c.expected);
}

namespace {
class EmptyBackend : public platform::HidBackend {
  public:
    std::vector<HidDeviceInfo> enumerate(const HidMatch&) override { return {}; }
    std::shared_ptr<platform::HidDevice> open(const HidDeviceInfo&) override { return nullptr; }
};
}  // namespace

TEST(HidBackend, AnInstalledBackendReplacesTheSystemOneUntilRemoved) {
    auto system = platform::hidBackend();
    ASSERT_NE(system, nullptr);
    auto mine = std::make_shared<EmptyBackend>();
    platform::setHidBackend(mine);
    EXPECT_EQ(platform::hidBackend(), mine);
    // The call hands back the backend it replaces, and null brings the system one back.
    EXPECT_EQ(platform::setHidBackend(nullptr), mine);
    EXPECT_EQ(platform::hidBackend(), system);
}

TEST(HidapiBackend, AnAbsentDeviceIsNeitherListedNorOpened) {
    auto backend = platform::makeHidapiBackend();
    // A vendor ID that no USB device carries.
    EXPECT_TRUE(backend->enumerate({0xFFFE, 0xFFFE, -1, -1}).empty());
    HidDeviceInfo missing;
    missing.path = "/dev/hidraw-does-not-exist";
    EXPECT_EQ(backend->open(missing), nullptr);
    EXPECT_EQ(backend->open(HidDeviceInfo{}), nullptr);
}

/*
 * Checks how errors are built, chained through the caller's slot, searched and turned into text.
 * Errors nest through the object entry of the user info: makeError and ErrorScope write into a
 * slot, and findNetworkError follows the nesting inwards. The ErrorScope tests show the convention
 * for methods that can fail, where success depends on whether the call itself added an error and
 * not on whether the slot is empty.
 */
#include "foundation/ns_error_custom.h"

#include <gtest/gtest.h>

namespace foundation {

using platform::Value;

TEST(NSErrorCustom, UserInfoHoldsLineReasonAndOptionalObject) {
    // A null reason still gets its entry, as an empty string, while an empty object gets none;
    // that makes two entries. The line number is kept as text.
    auto plain = NSErrorCustom::errorWithDomain("D", 2, 42, nullptr, {});
    EXPECT_EQ(plain->userInfo().size(), 2u);
    EXPECT_EQ(plain->userInfo().at(kNSErrorCustomKeyLineNumber), Value("42"));
    EXPECT_EQ(plain->localizedFailureReason(), "");

    auto withObject = NSErrorCustom::errorWithDomain("D", 1, 7, "Operation Failed", "detail");
    EXPECT_EQ(withObject->userInfo().size(), 3u);
    EXPECT_EQ(withObject->userInfo().at(kNSErrorCustomKeyObject), Value("detail"));
    EXPECT_EQ(withObject->code(), 1);
    EXPECT_EQ(withObject->domain(), "D");
}

TEST(NSErrorCustom, MakeErrorChecksOrReplacesTheSlot) {
    NSErrorPtr earlier = NSErrorCustom::errorWithDomain("Old", 1, 1, "x", {});
    struct Case {
        bool check;
        bool keepsEarlier;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        NSErrorPtr slot = earlier;
        // The check flag makes an occupied slot win: with true the earlier error stays, with false
        // the new one replaces it.
        NSErrorCustom::makeError(&slot, "New", 2, 10, {}, c.check, false, "path:%s does not exist.", "/x");
        if (c.keepsEarlier) {
            EXPECT_EQ(slot, earlier);
        } else {
            ASSERT_NE(slot, earlier);
            EXPECT_EQ(slot->domain(), "New");
            EXPECT_EQ(slot->localizedFailureReason(), "path:/x does not exist.");
        }
    }
    NSErrorPtr empty;
    // With the check on, an empty slot is still filled, so the flag protects only an error that is
    // already there.
    NSErrorCustom::makeError(&empty, "New", 2, 10, {}, true, false, "%d", 5);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->localizedFailureReason(), "5");
    // A null slot means the caller does not want the error; the call must simply return.
    NSErrorCustom::makeError(nullptr, "New", 2, 10, {}, false, false, "ignored");
}

TEST(NSErrorCustom, AlertMessage) {
    auto e = NSErrorCustom::errorWithDomain("QZSQLiteController", 2, 1, "Parameter Invalidity", {});
    EXPECT_EQ(NSErrorCustom::alertMessage(*e), "[QZSQLiteController:2]\nParameter Invalidity");
    // Without a failure reason the message falls back to the localized description.
    auto noReason = NSError::make("D", 5, {{platform::NSLocalizedDescriptionKey, "described"}});
    EXPECT_EQ(NSErrorCustom::alertMessage(*noReason), "[D:5]\ndescribed");
}

TEST(NSErrorCustom, FindNetworkErrorSearchesNestedErrors) {
    auto inner = NSError::make(platform::NSURLErrorDomain, -1009);
    // The network error sits in the object entry of an unrelated one, and the search must return
    // that inner error itself.
    auto outer = NSErrorCustom::errorWithDomain("Other", 1, 1, "Operation Failed", inner);
    EXPECT_EQ(NSErrorCustom::findNetworkError(outer), inner);

    // Domain and code count together: -1009 is a network error in the URL and HTTP status domains
    // but not in Other, and -1001 is one in the URL domain only.
    struct Case {
        std::string domain;
        std::int64_t code;
        bool network;
    } cases[] = {
        {platform::NSURLErrorDomain, -1001, true},
        {platform::NSURLErrorDomain, -1005, true},
        {platform::NSURLErrorDomain, -1009, true},
        {platform::NSURLErrorDomain, -1002, false},
        {kHTTPStatusErrorDomain, -1009, true},
        {kHTTPStatusErrorDomain, -1001, false},
        {"Other", -1009, false},
    };
    for (const auto& c : cases) {
        auto e = NSError::make(c.domain, c.code);
        EXPECT_EQ(NSErrorCustom::findNetworkError(e) != nullptr, c.network) << c.domain << " " << c.code;
    }
    EXPECT_EQ(NSErrorCustom::findNetworkError(NSError::make("Other", 1)), nullptr);
}

TEST(NSErrorCustom, GoogleDescriptionReadsResponseBytes) {
    std::string body = "{\"error\":\"bad\"}";
    auto e =
        NSError::make(kHTTPStatusErrorDomain, 400, {{"data", platform::Bytes(body.begin(), body.end())}});
    // The response bytes are put in as they are, so the quotes inside the JSON are not escaped.
    EXPECT_EQ(NSErrorCustom::googleDescription(*e),
              "Error Domain=com.quorvine.HTTPStatus Code=400 UserInfo=\"{\"error\":\"bad\"}\"");
    // Without response bytes the result is the error's ordinary description.
    auto other = NSError::make("D", 1);
    EXPECT_EQ(NSErrorCustom::googleDescription(*other), other->description());
}

// A failable method following the convention: succeeds when its slot still holds what it held on entry.
static bool twoStepOperation(bool failStep, bool failFinalize, NSErrorPtr* error) {
    ErrorScope scope(error);
    if (failStep) scope.fail("QZSQLiteController", 1, __LINE__, "step failed");
    // Runs even after a failed step, so a single call can report two errors, as a failed step
    // followed by a failed finalise would.
    if (failFinalize) scope.fail("QZSQLiteController", 5, __LINE__, "finalize failed");
    return scope.ok();
}

TEST(ErrorScope, ChainsFailuresAndReportsSuccessByTheSlot) {
    NSErrorPtr slot;
    EXPECT_TRUE(twoStepOperation(false, false, &slot));
    EXPECT_EQ(slot, nullptr);

    EXPECT_FALSE(twoStepOperation(true, true, &slot));
    ASSERT_TRUE(slot);
    // The latest failure is on the outside: code 5 from the finalise holds code 1 from the step as
    // its object.
    EXPECT_EQ(slot->code(), 5);
    auto first = slot->userInfo().at(kNSErrorCustomKeyObject).objectAs<NSError>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->code(), 1);

    // A slot that already holds an error: a passing call keeps it, a failing one chains behind it.
    NSErrorPtr earlier = slot;
    // The slot is not empty here, yet the call succeeds, because it added nothing to what it found
    // on entry.
    EXPECT_TRUE(twoStepOperation(false, false, &slot));
    EXPECT_EQ(slot, earlier);
    EXPECT_FALSE(twoStepOperation(true, false, &slot));
    EXPECT_EQ(slot->userInfo().at(kNSErrorCustomKeyObject).objectAs<NSError>(), earlier);

    // Failure must be reported even when the caller passes no slot, so the result cannot depend on
    // the caller's pointer.
    EXPECT_FALSE(twoStepOperation(true, false, nullptr));
}

}  // namespace foundation

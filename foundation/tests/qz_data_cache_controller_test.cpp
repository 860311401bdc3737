/*
 * Checks a cache of fixed capacity that drops the least recently used key when a new one needs
 * room. Values go in before their keys in the calls, and cacheAge lists the keys from most to
 * least recently used, which makes the effect of each step visible.
 */
#include "foundation/qz_data_cache_controller.h"

#include <gtest/gtest.h>

namespace foundation {

namespace {

using Keys = std::vector<std::string>;

TEST(QZDataCacheController, EvictsTheLeastRecentlyUsedKey) {
    QZDataCacheController cache(2);
    cache.setObject("A", "a");
    cache.setObject("B", "b");
    // The read moves "a" ahead of "b", so storing "c" evicts "b" although "a" was stored earlier.
    EXPECT_EQ(cache.objectForKey("a"), platform::Value("A"));
    cache.setObject("C", "c");
    EXPECT_EQ(cache.cacheAge(), (Keys{"c", "a"}));
    EXPECT_TRUE(cache.objectForKey("b").isNull());
    EXPECT_EQ(cache.objectForKey("c"), platform::Value("C"));
}

TEST(QZDataCacheController, StoringAnExistingKeyReplacesWithoutEvicting) {
    QZDataCacheController cache(2);
    cache.setObject(1, "a");
    cache.setObject(2, "b");
    // The key is already present, so the count stays at 2: the value is replaced and "a" moves to
    // the front.
    cache.setObject(3, "a");
    EXPECT_EQ(cache.cacheAge(), (Keys{"a", "b"}));
    EXPECT_EQ(cache.objectForKey("a"), platform::Value(3));
    EXPECT_EQ(cache.objectForKey("b"), platform::Value(2));
}

TEST(QZDataCacheController, MissesChangeNothingAndClearingEmpties) {
    QZDataCacheController cache(3);
    cache.setObject(platform::Bytes{1, 2}, "x");
    cache.setObject(platform::Bytes{3}, "y");
    // A miss returns a null value and leaves the order of the keys alone.
    EXPECT_TRUE(cache.objectForKey("never").isNull());
    EXPECT_EQ(cache.cacheAge(), (Keys{"y", "x"}));
    cache.removeAllObjects();
    EXPECT_TRUE(cache.cacheAge().empty());
    EXPECT_TRUE(cache.objectForKey("x").isNull());
}

}  // namespace

}  // namespace foundation

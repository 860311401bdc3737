/*
 * Checks folder creation, emptying, copying, moving and removal against real files in a temporary
 * folder that belongs to one test. Success is read from the returned bool and from the disk
 * afterwards, failure from the bool and the error object filled through the out parameter. Steps
 * within a test build on each other, so their order matters.
 */
#include "foundation/ns_file_manager_additions.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testsupport/temp_dir.h"

namespace foundation {

namespace fs = std::filesystem;

namespace {

// The temporary stream closes at the end of the statement, so the text is on disk when the
// function returns. It creates no parent folders; callers make them first.
void touch(const fs::path& p, const std::string& text = "x") {
    std::ofstream(p) << text;
}

TEST(NSFileManagerAdditions, CreatesIntermediateFolders) {
    testsupport::TempDir dir;
    platform::NSErrorPtr error;
    EXPECT_TRUE(NSFileManagerAdditions::createDirectoryAtPath((dir / "a/b/c").string(), &error));
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
    // Creating a folder that already exists counts as success and leaves the error unset.
    EXPECT_TRUE(NSFileManagerAdditions::createDirectoryAtPath((dir / "a/b/c").string(), &error));
    EXPECT_FALSE(error);

    touch(dir / "file");
    // A regular file stands where a parent folder is needed, so creation must fail.
    EXPECT_FALSE(NSFileManagerAdditions::createDirectoryAtPath((dir / "file/sub").string(), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kNSPOSIXErrorDomain);
}

TEST(NSFileManagerAdditions, RemovingContentsKeepsTheEmptyFolder) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "box/sub/deeper");
    touch(dir / "box/one");
    touch(dir / "box/sub/deeper/two");
    platform::NSErrorPtr error;
    EXPECT_TRUE(NSFileManagerAdditions::removeContentsAtPath((dir / "box").string(), &error));
    EXPECT_TRUE(fs::is_directory(dir / "box"));
    EXPECT_TRUE(fs::is_empty(dir / "box"));
    EXPECT_TRUE(NSFileManagerAdditions::removeContentsAtPath((dir / "box").string(), &error));
    EXPECT_FALSE(NSFileManagerAdditions::removeContentsAtPath((dir / "missing").string(), &error));
    EXPECT_TRUE(error);
}

TEST(NSFileManagerAdditions, CopyMoveAndRemoveReportMissingAndTakenPaths) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "tree/sub");
    touch(dir / "tree/sub/f", "data");
    platform::NSErrorPtr error;
    EXPECT_TRUE(
        NSFileManagerAdditions::copyItemAtPath((dir / "tree").string(), (dir / "copy").string(), &error));
    EXPECT_TRUE(fs::exists(dir / "copy/sub/f"));
    // The target now exists; the copy is refused with EEXIST instead of being merged into it.
    EXPECT_FALSE(
        NSFileManagerAdditions::copyItemAtPath((dir / "tree").string(), (dir / "copy").string(), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), EEXIST);

    EXPECT_TRUE(
        NSFileManagerAdditions::moveItemAtPath((dir / "copy").string(), (dir / "moved").string(), &error));
    EXPECT_FALSE(fs::exists(dir / "copy"));
    EXPECT_TRUE(fs::exists(dir / "moved/sub/f"));

    EXPECT_TRUE(NSFileManagerAdditions::removeItemAtPath((dir / "moved").string(), &error));
    // The same variable still held the earlier EEXIST error, so ENOENT shows that a new failure
    // replaces it.
    EXPECT_FALSE(NSFileManagerAdditions::removeItemAtPath((dir / "moved").string(), &error));
    EXPECT_EQ(error->code(), ENOENT);
}

}  // namespace

}  // namespace foundation

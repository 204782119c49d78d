/*
 * Exercises folder lookup, the containment of relative names, and the write, copy, move and remove
 * calls on a real file system. Each test starts in the fresh home folder made by its base fixture,
 * so paths are built from home_ and no files carry over. Results are checked by asking the same
 * Files calls what is on disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/testing/TempDevice.h"

using platform::Files;

class FilesTest : public TempDeviceTest {};

TEST_F(FilesTest, DeviceFoldersLiveUnderTheHome) {
    EXPECT_EQ(home_ + "/Documents", Files::documentsDirectory());
    EXPECT_EQ(home_ + "/Library/Caches", Files::cachesDirectory());
    EXPECT_EQ(home_ + "/Library/Preferences", Files::preferencesDirectory());
    EXPECT_TRUE(Files::isDirectory(home_ + "/Library/Caches"));
    // This setting is process-wide; the base fixture's TearDown puts the default back.
    platform::Device::setResourcesDirectory(DIALER_TEST_DATA_DIR "/resources");
    EXPECT_EQ(Files::pathForResource("en.lproj/Localizable.strings"),
              DIALER_TEST_DATA_DIR "/resources/en.lproj/Localizable.strings");
    EXPECT_EQ(Files::pathForResource("missing.plist"), "");
    // A name that climbs out of the resources folder gets the same answer as a missing one.
    EXPECT_EQ(Files::pathForResource("../tests"), "");
}

TEST_F(FilesTest, NamesFromOutsideStayInsideTheirFolder) {
    std::string docs = Files::documentsDirectory();
    EXPECT_EQ(docs + "/a/b.txt", Files::pathInside(docs, "a/b.txt"));
    // "a/.." stays within bounds but names the folder itself, which is refused too; "a/../../x"
    // ends one level above it.
    for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x", "a/.."})
        EXPECT_FALSE(Files::pathInside(docs, bad)) << bad;
    // "link/file" has no ".." in it, so only following the link to /tmp reveals that it leaves the
    // folder.
    ASSERT_EQ(0, ::symlink("/tmp", (docs + "/link").c_str()));
    EXPECT_FALSE(Files::pathInside(docs, "link/file"));
}

TEST_F(FilesTest, WriteReadMoveCopyRemove) {
    std::string a = home_ + "/Documents/x/a.txt";
    // The folder x does not exist yet; the write has to create it, as the copy below does for y.
    ASSERT_TRUE(Files::writeFileAtomically(a, std::string("hello")));
    EXPECT_EQ("hello", Files::readTextFile(a));
    EXPECT_EQ(5u, Files::fileSize(a));
    EXPECT_TRUE(Files::modificationDate(a));
    std::string b = home_ + "/Documents/y/b.txt";
    ASSERT_TRUE(Files::copyFile(a, b));
    ASSERT_TRUE(Files::moveItem(b, home_ + "/c.txt"));
    EXPECT_FALSE(Files::exists(b));
    EXPECT_EQ(Files::readTextFile(home_ + "/c.txt"), "hello");
    EXPECT_TRUE(Files::remove(home_ + "/Documents/x"));
    EXPECT_FALSE(Files::exists(a));
    // Removing what is not there counts as success, so callers need no existence check first.
    EXPECT_TRUE(Files::remove(home_ + "/never-existed"));
    EXPECT_FALSE(Files::readFile(home_ + "/Documents"));
    EXPECT_FALSE(Files::writeFileAtomically(home_ + "/Documents", std::string("x")));  // a folder is in the way
}

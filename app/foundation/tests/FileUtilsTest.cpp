/*
 * Exercises file helpers against real files in a temporary device folder, judging them by what is
 * on disk afterwards as well as by what they return. The fixture builds a small source tree, which
 * the merge tests copy or move into a second folder, including the cases where a link or an
 * overlong name must end the merge with a failure. The remaining tests work through names relative
 * to the documents folder: resolving, saving, reading, unzipping and seeding from the package. The
 * last one checks that the system version decides how a backup mark is set.
 */
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <unistd.h>

#include <fstream>

#include "app/foundation/BackupAttributeConfigurator.h"
#include "app/foundation/DataFileUtility.h"
#include "app/foundation/FileUtils.h"
#include "platform/foundation/BackupMarks.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/testing/TempDevice.h"

using platform::Files;

// The source tree has files at three depths, so a merge has to create nested folders and not just
// copy the top level. The destination is only named here; a test that needs it beforehand creates
// it.
class FileUtilsTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        src_ = Files::join(home_, "src");
        dst_ = Files::join(home_, "dst");
        write(Files::join(src_, "a.txt"), "A");
        write(Files::join(src_, "sub/b.txt"), "B");
        write(Files::join(src_, "sub/deep/c.txt"), "C");
    }
    // ASSERT_TRUE in a helper returns from the helper alone. A failed write marks the test as
    // failed, but the test body goes on running.
    static void write(const std::string& path, const std::string& text) {
        ASSERT_TRUE(Files::writeFileAtomically(path, text));
    }
    // A file that cannot be read gives a visible text instead of an empty optional, so a failed
    // comparison shows that the file was absent and not merely different.
    static std::string read(const std::string& path) { return Files::readTextFile(path).value_or("<missing>"); }
    std::string src_, dst_;
};

TEST_F(FileUtilsTest, MergeCopiesOrMovesAndReplaces) {
    // An older file at the same relative path makes the merge replace something. The later "B"
    // check would fail if existing files were skipped.
    write(Files::join(dst_, "sub/b.txt"), "old");
    std::string error;
    ASSERT_TRUE(FileUtils::mergeContentsOfPathIntoPathKeepSrcError(src_, dst_, true, &error)) << error;
    EXPECT_EQ("A", read(Files::join(dst_, "a.txt")));
    EXPECT_EQ("B", read(Files::join(dst_, "sub/b.txt")));
    EXPECT_EQ("C", read(Files::join(dst_, "sub/deep/c.txt")));
    EXPECT_EQ("C", read(Files::join(src_, "sub/deep/c.txt")));  // source intact

    const std::string moved = Files::join(home_, "moved");
    // Moves from the same tree, so it depends on the copy above having left the source whole.
    // Passing nullptr also shows that the error slot is optional on success.
    ASSERT_TRUE(FileUtils::mergeContentsOfPathIntoPathKeepSrcError(src_, moved, false, nullptr));
    EXPECT_EQ("C", read(Files::join(moved, "sub/deep/c.txt")));
    EXPECT_FALSE(Files::exists(Files::join(src_, "sub/deep/c.txt")));
    EXPECT_TRUE(Files::isDirectory(Files::join(src_, "sub/deep")));  // emptied folders stay
}

TEST_F(FileUtilsTest, MergeReportsFailuresWithOrWithoutAnErrorSlot) {
    // A link in the source is refused.
    ASSERT_EQ(0, ::symlink("/etc", Files::join(src_, "sub/zlink").c_str()));
    std::string error;
    EXPECT_FALSE(FileUtils::mergeContentsOfPathIntoPathKeepSrcError(src_, dst_, true, &error));
    EXPECT_EQ("link refused: sub/zlink", error);
    EXPECT_FALSE(FileUtils::mergeContentsOfPathIntoPathKeepSrcError(src_, dst_, true, nullptr));
    // The link has to go before the next case. Otherwise its refusal would explain the failures
    // below, and they would prove nothing about the destination.
    Files::remove(Files::join(src_, "sub/zlink"));

    // A link in the destination is not written through.
    Files::remove(dst_);
    Files::createDirectories(dst_);
    const std::string outside = Files::join(home_, "outside");
    Files::createDirectories(outside);
    // The source has a real folder "sub" where the destination now has a link by that name.
    // Following it would put b.txt into "outside", which is what the check on that folder rules
    // out.
    ASSERT_EQ(0, ::symlink(outside.c_str(), Files::join(dst_, "sub").c_str()));
    EXPECT_FALSE(FileUtils::mergeContentsOfPathIntoPathKeepSrcError(src_, dst_, true, nullptr));
    EXPECT_FALSE(Files::exists(Files::join(outside, "b.txt")));

    // A failed copy stops the walk: the file's name is as long as a name may be, so the
    // temporary file beside the target cannot be made.
    Files::remove(dst_);
    // With the common limit of 255 bytes for a name, 250 characters fit for the file itself but
    // leave just 5 for whatever a temporary name adds.
    const std::string longName(250, 'n');
    { std::ofstream(Files::join(src_, "sub/" + longName)) << "L"; }
    EXPECT_FALSE(FileUtils::mergeContentsOfPathIntoPathKeepSrcError(src_, dst_, true, nullptr));
    EXPECT_FALSE(FileUtils::mergeContentsOfPathIntoPathKeepSrcError(src_, dst_, true, &error));
    // The message carries the path relative to the source, as in the link case. The same string
    // held that earlier message, so this also shows that it was overwritten.
    EXPECT_NE(std::string::npos, error.find("cannot copy: sub/nnn")) << error;
}

TEST_F(FileUtilsTest, NamesStayInsideTheDocumentsFolder) {
    const std::string docs = Files::documentsDirectory();
    write(Files::join(docs, "pkg/x.txt"), "X");
    EXPECT_TRUE(FileUtils::checkFileExist("pkg/x.txt"));
    EXPECT_FALSE(FileUtils::checkFileExist("pkg/none"));
    EXPECT_EQ(Files::join(docs, "pkg/x.txt"), FileUtils::getAbsoluteFilePath("pkg/x.txt"));
    // The third name starts inside the folder but climbs out: "a" goes down one level, the two
    // ".." go up two, and "b" would land beside the documents folder. Looking at the first
    // component alone would miss it.
    for (const char* bad : {"../escape", "/etc/passwd", "a/../../b", ""}) {
        EXPECT_EQ("", FileUtils::getAbsoluteFilePath(bad)) << bad;
        EXPECT_FALSE(FileUtils::checkFileExist(bad)) << bad;
        EXPECT_FALSE(DataFileUtility::saveDataAsFile(platform::Value::Bytes{1}, bad)) << bad;
    }
}

TEST_F(FileUtilsTest, UnzipIntoTheArchivesFolder) {
    const std::string docs = Files::documentsDirectory();
    const std::string zipPath = Files::join(docs, "pkg/icons.zip");
    Files::createDirectories(Files::join(docs, "pkg"));
    zipFile zf = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    // Value-initialised so that the date and attribute fields are zero and not indeterminate when
    // minizip reads them.
    zip_fileinfo info{};
    zipOpenNewFileInZip64(zf, "icon.txt", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
    zipWriteInFileInZip(zf, "I", 1);
    zipCloseFileInZip(zf);
    // Closing writes the archive's central directory. Unzipping before this point would find an
    // incomplete file.
    zipClose(zf, nullptr);
    EXPECT_TRUE(FileUtils::unzipFile("pkg/icons.zip"));
    // The entry name has no folder part, so finding it under "pkg" shows that extraction starts
    // from the archive's own folder and not from the documents root.
    EXPECT_EQ("I", read(Files::join(docs, "pkg/icon.txt")));
    EXPECT_FALSE(FileUtils::unzipFile("pkg/none.zip"));
}

TEST_F(FileUtilsTest, CopyPackagedFileKeepsAnExistingOne) {
    const std::string pkg = Files::join(home_, "package");
    platform::Device::setResourcesDirectory(pkg);
    write(Files::join(pkg, "seed.db"), "packaged");
    FileUtils::copyFile("seed.db");
    EXPECT_EQ("packaged", read(FileUtils::getAbsoluteFilePath("seed.db")));
    // Changing the packaged file makes the second copy distinguishable. If it overwrote the
    // target, the next read would give "newer".
    write(Files::join(pkg, "seed.db"), "newer");
    FileUtils::copyFile("seed.db");
    EXPECT_EQ("packaged", read(FileUtils::getAbsoluteFilePath("seed.db")));
    FileUtils::copyFile("missing.db");
    EXPECT_FALSE(FileUtils::checkFileExist("missing.db"));
}

TEST_F(FileUtilsTest, DataFiles) {
    // No data still counts as a successful save and leaves an empty file, whereas an empty name is
    // a failure.
    EXPECT_TRUE(DataFileUtility::saveDataAsFile(std::nullopt, "empty.bin"));
    // The reader returns an optional. An empty file must give an engaged, empty value, which
    // differs from the nullopt of a missing file.
    EXPECT_EQ(platform::Value::Bytes{}, DataFileUtility::readDataFromFile("empty.bin"));
    EXPECT_FALSE(DataFileUtility::saveDataAsFile(platform::Value::Bytes{1}, ""));
    EXPECT_TRUE(DataFileUtility::saveDataAsFile(platform::Value::Bytes{1, 2}, "d.bin"));
    EXPECT_EQ((platform::Value::Bytes{1, 2}), DataFileUtility::readDataFromFile("d.bin"));
    EXPECT_FALSE(DataFileUtility::readDataFromFile("missing.bin"));
    EXPECT_FALSE(DataFileUtility::readDataFromFile(""));
}

TEST_F(FileUtilsTest, BackupMarksFollowTheSystemVersion) {
    // The marks are kept in static state, so they are cleared before anything is asserted about
    // them.
    platform::BackupMarks::resetForTesting();
    const std::string dir = Files::join(Files::documentsDirectory(), "Skin");
    Files::createDirectories(dir);
    EXPECT_FALSE(BackupAttributeConfigurator::addSkipBackupAttributeToItemAtPathSkipOrBackup(dir + "/none", true));
    EXPECT_FALSE(BackupAttributeConfigurator::oldAddSkipBackupAttributeToItemAtPathSkipOrBackup(dir + "/none", true));

    BackupAttributeConfigurator::skipBackupAttributeAtPathSkipOrBackup(dir, true);
    EXPECT_EQ(true, platform::BackupMarks::isExcluded(dir));
    EXPECT_EQ(platform::BackupMarks::Method::ResourceValue, platform::BackupMarks::methodUsed(dir));

    // Lowering the version switches the same call from the resource value to the extended
    // attribute. Passing false this time also shows that an existing exclusion can be taken back.
    platform::Device::setSystemVersion("5.0");
    BackupAttributeConfigurator::skipBackupAttributeAtPathSkipOrBackup(dir, false);
    EXPECT_EQ(false, platform::BackupMarks::isExcluded(dir));
    EXPECT_EQ(platform::BackupMarks::Method::ExtendedAttribute, platform::BackupMarks::methodUsed(dir));
}

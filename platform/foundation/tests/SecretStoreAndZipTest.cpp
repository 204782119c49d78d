/*
 * Tests run against a throwaway device folder: secrets are saved to and read back from a file of
 * their own, and zip archives are unpacked into a target folder. The zip tests build archives with
 * minizip's writer, hand them to the reader under test and then look at the disk, so a result is
 * judged by the files present as well as by the return value and error text. A recurring check is
 * that a refused archive puts none of its entries in the target, not even good ones listed before
 * the bad one. Archive and target sit under the per-test home folder and go away with it.
 */
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/ZipReader.h"
#include "platform/foundation/testing/TempDevice.h"

using platform::Files;

namespace {

// One entry to write. A name ending in a slash stands for a folder, and with link set the data is
// the path the link points to.
struct ZipItem {
    std::string name;
    std::string data;
    bool link = false;
};

// Writes the entries in the given order, which matters where a good entry has to come before a bad
// one. The ASSERT macros return from this helper only: a failure here is recorded, but the calling
// test carries on.
void writeZip(const std::string& path, const std::vector<ZipItem>& items) {
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const auto& item : items) {
        zip_fileinfo info{};
        // The Unix mode lives in the upper 16 bits of the external attributes, so the file type
        // S_IFLNK is shifted up by 16 to mark the entry as a symbolic link.
        if (item.link) info.external_fa = static_cast<uLong>(S_IFLNK | 0777) << 16;
        // Negative window bits ask for raw deflate, since zip entries carry no zlib header. The 3
        // in the high byte of versionMadeBy means Unix, which gives the mode in the external
        // attributes its meaning.
        ASSERT_EQ(ZIP_OK, zipOpenNewFileInZip4_64(zf, item.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                                  Z_DEFAULT_STRATEGY, nullptr, 0, /*versionMadeBy*/ 3 << 8, 0, 0));
        zipWriteInFileInZip(zf, item.data.data(), static_cast<unsigned>(item.data.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
}

}  // namespace

class SecretStoreTest : public TempDeviceTest {};

TEST_F(SecretStoreTest, SecretRoundTripsInAPrivateFileApartFromDefaults) {
    EXPECT_FALSE(platform::SecretStore::get("secret"));
    ASSERT_TRUE(platform::SecretStore::set("secret", "pa55-w0rd"));
    EXPECT_EQ("pa55-w0rd", platform::SecretStore::get("secret").value_or(""));
    struct stat st {};
    ASSERT_EQ(0, ::stat(platform::SecretStore::path().c_str(), &st));
    // The mask keeps only the permission bits: 0600 is read and write for the owner and nothing
    // for group or others.
    EXPECT_EQ(0600u, st.st_mode & 0777);
    // Flushed first, so that the search below covers what the defaults hold in memory and not just
    // an older file.
    platform::UserDefaults::standard()->synchronize();
    auto defaults = Files::readTextFile(platform::UserDefaults::standard()->path()).value_or("");
    EXPECT_EQ(std::string::npos, defaults.find("pa55-w0rd"));
    ASSERT_TRUE(platform::SecretStore::remove("secret"));
    EXPECT_FALSE(platform::SecretStore::get("secret"));
}

class ZipReaderTest : public TempDeviceTest {
protected:
    std::string zipPath() { return Files::join(home_, "p.zip"); }
    // The fixture only names this folder. Tests that need something in it beforehand create it
    // first.
    std::string target() { return Files::join(home_, "out"); }
};

TEST_F(ZipReaderTest, ExtractsFilesAndFoldersOverwriting) {
    writeZip(zipPath(), {{"dir/", ""}, {"dir/a.txt", "A"}, {"b.txt", "B"}});
    Files::createDirectories(target());
    // b.txt exists with other content before the extraction, so reading B afterwards shows that it
    // was replaced.
    EXPECT_TRUE(Files::writeFileAtomically(Files::join(target(), "b.txt"), std::string("old")));
    std::string error;
    ASSERT_TRUE(platform::ZipReader::extract(zipPath(), target(), &error)) << error;
    EXPECT_EQ("A", Files::readTextFile(Files::join(target(), "dir/a.txt")).value_or(""));
    EXPECT_EQ("B", Files::readTextFile(Files::join(target(), "b.txt")).value_or(""));
}

TEST_F(ZipReaderTest, HostileEntriesWriteNothingAndFail) {
    struct Case {
        std::vector<ZipItem> items;
        // A fragment looked for in the error text, so that each case has to fail for its own
        // reason and not for another one.
        const char* why;
    } cases[] = {
        {{{"ok.txt", "x"}, {"../x", "evil"}}, "\"..\""},
        {{{"ok.txt", "x"}, {"a/../../x", "evil"}}, "\"..\""},
        {{{"ok.txt", "x"}, {"/tmp/dialer-zip-abs-evil", "evil"}}, "absolute"},
        {{{"ok.txt", "x"}, {"a\\..\\x", "evil"}}, "backslash"},
        {{{"ok.txt", "x"}, {"link", "/etc/passwd", true}}, "link"},
    };
    for (const auto& c : cases) {
        // Each case starts without target and archive, so that leftovers of the previous case
        // can't decide the result.
        Files::remove(target());
        Files::remove(zipPath());
        writeZip(zipPath(), c.items);
        std::string error;
        EXPECT_FALSE(platform::ZipReader::extract(zipPath(), target(), &error)) << c.why;
        EXPECT_NE(std::string::npos, error.find(c.why)) << error;
        // ok.txt is listed first and is harmless by itself; its absence shows that entries aren't
        // put in place one by one as they are read.
        EXPECT_FALSE(Files::exists(Files::join(target(), "ok.txt"))) << c.why;
        // Seen from out/, both ../x and a/../../x would land here: the second goes down into a,
        // back up to out and up again to the home folder.
        EXPECT_FALSE(Files::exists(Files::join(home_, "x")));
        EXPECT_FALSE(Files::exists("/tmp/dialer-zip-abs-evil"));
    }
}

TEST_F(ZipReaderTest, CapsAndUnreadableArchives) {
    // One archive for both caps: its three entries exceed the limit of two, and its first entry of
    // 2000 bytes exceeds the limit of 1000.
    writeZip(zipPath(), {{"a", std::string(2000, 'a')}, {"b", "b"}, {"c", "c"}});
    platform::ZipReader::Limits few;
    few.maxEntries = 2;
    std::string error;
    EXPECT_FALSE(platform::ZipReader::extract(zipPath(), target(), few, &error));
    EXPECT_EQ("too many entries", error);
    platform::ZipReader::Limits small;
    small.maxEntrySize = 1000;
    EXPECT_FALSE(platform::ZipReader::extract(zipPath(), target(), small, &error));
    EXPECT_NE(std::string::npos, error.find("too large"));

    EXPECT_TRUE(Files::writeFileAtomically(Files::join(home_, "bad.zip"), std::string("not a zip")));
    EXPECT_FALSE(platform::ZipReader::canOpen(Files::join(home_, "bad.zip")));
    // A file that is no archive and a path with no file behind it both have to come back as false.
    EXPECT_FALSE(platform::ZipReader::extract(Files::join(home_, "bad.zip"), target(), &error));
    EXPECT_FALSE(platform::ZipReader::extract(Files::join(home_, "missing.zip"), target(), &error));
}

TEST_F(ZipReaderTest, ABombIsRefusedAndAFailedArchiveLeavesTheFolderAsItWas) {
    Files::createDirectories(target());
    EXPECT_TRUE(Files::writeFileAtomically(Files::join(target(), "b.txt"), std::string("old")));
    // Run after each refused archive: b.txt keeps its old text, a.txt hasn't arrived and no name
    // starting with .unzip- is left in the home folder. Searching with rfind from position 0 can
    // only match at the start of the name.
    auto untouched = [&] {
        EXPECT_EQ("old", Files::readTextFile(Files::join(target(), "b.txt")).value_or(""));
        EXPECT_FALSE(Files::exists(Files::join(target(), "a.txt")));
        for (const auto& name : Files::listDirectory(home_)) EXPECT_NE(0u, name.rfind(".unzip-", 0)) << name;
    };
    // Two MiB of zeros deflate to a few KiB: far beyond ten times the archive's size.
    writeZip(zipPath(), {{"a.txt", "A"}, {"b.txt", "B"}, {"zeros", std::string(2 << 20, '\0')}});
    platform::ZipReader::Limits tight;
    tight.maxRatio = 10;
    std::string error;
    EXPECT_FALSE(platform::ZipReader::extract(zipPath(), target(), tight, &error));
    EXPECT_EQ("archive too large", error);
    untouched();

    // Declared sizes that lie: the inflated bytes are counted, and nothing is moved in.
    std::string bytes = Files::readTextFile(zipPath()).value_or("");
    // Each central directory header starts with this signature and holds the uncompressed size in
    // four little-endian bytes at offset 24. a.txt and b.txt really are one byte long, so only the
    // entry of zeros is made to lie. The search goes on four bytes later, past the signature just
    // handled.
    for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 4))
        bytes.replace(at + 24, 4, std::string("\x01\x00\x00\x00", 4));  // uncompressed size: 1
    EXPECT_TRUE(Files::writeFileAtomically(zipPath(), bytes));
    EXPECT_FALSE(platform::ZipReader::extract(zipPath(), target(), tight, &error));
    untouched();

    // A damaged last entry after good ones.
    Files::remove(zipPath());
    writeZip(zipPath(), {{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", std::string(5000, 'c')}});
    bytes = Files::readTextFile(zipPath()).value_or("");
    // The name stands first in the entry's local header, in front of its data, and again in the
    // central directory; find gives the first place.
    const size_t third = bytes.find("c.txt");
    ASSERT_NE(std::string::npos, third);
    // Bytes 4 to 39 after the five-letter name are XORed with 0x5a. As the mask isn't zero, each
    // of these 36 bytes is sure to change.
    for (size_t i = third + 5 + 4; i < third + 5 + 40; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
    EXPECT_TRUE(Files::writeFileAtomically(zipPath(), bytes));
    EXPECT_FALSE(platform::ZipReader::extract(zipPath(), target(), &error));
    untouched();

    // The same archive whole: every entry arrives.
    Files::remove(zipPath());
    writeZip(zipPath(), {{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", std::string(5000, 'c')}});
    ASSERT_TRUE(platform::ZipReader::extract(zipPath(), target(), &error)) << error;
    EXPECT_EQ("B", Files::readTextFile(Files::join(target(), "b.txt")).value_or(""));
    EXPECT_EQ(5000u, Files::fileSize(Files::join(target(), "c.txt")).value_or(0));
}

TEST_F(ZipReaderTest, LinksAlreadyInTheFolderAreNeverFollowed) {
    // A folder link and a file link planted in the target, both pointing outside it.
    const std::string outside = Files::join(home_, "outside");
    Files::createDirectories(outside);
    EXPECT_TRUE(Files::writeFileAtomically(Files::join(outside, "keep.txt"), std::string("keep")));
    // link is a name inside the target, pointsTo a path under the home folder, and items an
    // archive with an entry that would be written through that link.
    const struct {
        const char* link;
        const char* pointsTo;
        std::vector<ZipItem> items;
    } cases[] = {
        {"sub", "outside", {{"ok.txt", "x"}, {"sub/evil.txt", "evil"}}},
        {"sub", "outside", {{"ok.txt", "x"}, {"sub/", ""}, {"sub/deeper/evil.txt", "evil"}}},
        {"file.txt", "outside/keep.txt", {{"ok.txt", "x"}, {"file.txt", "evil"}}},
    };
    for (const auto& c : cases) {
        Files::remove(target());
        Files::remove(zipPath());
        Files::createDirectories(target());
        ASSERT_EQ(0, ::symlink(Files::join(home_, c.pointsTo).c_str(), Files::join(target(), c.link).c_str()));
        writeZip(zipPath(), c.items);
        std::string error;
        EXPECT_FALSE(platform::ZipReader::extract(zipPath(), target(), &error)) << c.link;
        EXPECT_NE(std::string::npos, error.find("link in the target folder")) << error;
        // The whole listing is compared, so a new file or folder such as evil.txt or deeper would
        // fail the test too.
        EXPECT_EQ((std::vector<std::string>{"keep.txt"}), Files::listDirectory(outside));
        EXPECT_EQ("keep", Files::readTextFile(Files::join(outside, "keep.txt")).value_or(""));
        // Refused before anything moved in.
        EXPECT_FALSE(Files::exists(Files::join(target(), "ok.txt")));
    }
    // A target folder reached through a link of the caller's is still written.
    Files::remove(target());
    Files::remove(zipPath());
    // Now the target path itself is the link, so a/b.txt has to end up as outside/a/b.txt.
    ASSERT_EQ(0, ::symlink(outside.c_str(), target().c_str()));
    writeZip(zipPath(), {{"a/b.txt", "B"}});
    std::string error;
    ASSERT_TRUE(platform::ZipReader::extract(zipPath(), target(), &error)) << error;
    EXPECT_EQ("B", Files::readTextFile(Files::join(outside, "a/b.txt")).value_or(""));
}

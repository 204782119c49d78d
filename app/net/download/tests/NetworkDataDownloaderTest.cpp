// The single downloader against a loopback file server: resume, retries, refused and
// changed answers, unpacking, digests and write errors.
#include <openssl/sha.h>
#include <unistd.h>

#include "DownloadFixture.h"
#include "platform/net/HttpClient.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"

using platform::Files;
using platform::testserver::HttpTestServer;
using platform::testserver::ReceivedRequest;
using platform::testserver::Reply;
using platform::testserver::ServedFile;

namespace {

// The default tag is a strong one, quotes included, and equals the validator text the resume tests
// write next to their partial files. Change one and the other has to follow, or those downloads no
// longer resume.
ServedFile file(std::string body, std::string etag = "\"v1\"") {
    ServedFile f(std::move(body));
    f.etag = std::move(etag);
    return f;
}

std::string sha256Hex(const std::string& data) {
    unsigned char d[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), d);
    std::string hex;
    // Two digits and the terminating null. The padding matters: byte 10 must give "0a", since
    // expectedSha256 is compared with the full lower-case form.
    char b[3];
    for (unsigned char c : d) {
        std::snprintf(b, sizeof b, "%02x", c);
        hex += b;
    }
    return hex;
}

using Statuses = std::vector<int>;

}  // namespace

TEST_F(DownloadTest, ResumesAPartialFileWithRangeAndIfRange) {
    const std::string body = content(3000);
    server.serveFile("/f", file(body));
    auto j = job("f", "/f", "f.bin");
    write(path("f.bin.tmp"), body.substr(0, 1000));
    // The validator lives in a file of its own beside the partial one, and its text goes out as
    // If-Range. Without it the 1000 bytes would not be resumed at all, as a later test shows.
    write(NetworkDataDownloader::validatorPathFor(path("f.bin.tmp")), "\"v1\"");
    auto d = runDownload(j);
    EXPECT_EQ((Statuses{kDownloadConnecting, kDownloadReceiving, kDownloadCompleted}), d->statuses);
    ASSERT_EQ(1u, server.requestCount());
    EXPECT_EQ("bytes=1000-", server.requests()[0].header("Range"));
    EXPECT_EQ("\"v1\"", server.requests()[0].header("If-Range"));
    EXPECT_EQ(body, read(path("f.bin")));
    EXPECT_FALSE(Files::exists(path("f.bin.tmp")));
    EXPECT_FALSE(Files::exists(NetworkDataDownloader::validatorPathFor(path("f.bin.tmp"))));
    // Progress counts the bytes already there: it never passes 1.
    ASSERT_FALSE(d->percents.empty());
    EXPECT_GT(d->percents.front(), 1000.0f / 3000 - 1e-6);
    EXPECT_FLOAT_EQ(1.0f, d->percents.back());
}

TEST_F(DownloadTest, AnEmptyOrMissingPartialFileSendsNoRange) {
    server.serveFile("/f", file("payload"));
    for (bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty" : "missing");
        // The target of the round before is removed, so the payload read below must come from this
        // round's request.
        Files::remove(path("f.bin"));
        if (empty) write(path("f.bin.tmp"), "");
        // The server's request count runs on across rounds, so each round measures from its own
        // start.
        const size_t before = server.requestCount();
        runDownload(job("f", "/f", "f.bin"));
        ASSERT_EQ(before + 1, server.requestCount());
        EXPECT_EQ("", server.requests().back().header("Range"));
        EXPECT_EQ("payload", read(path("f.bin")));
    }
}

// A 404 is a final answer: the statuses go straight from connecting to failed, with no retry
// between them. The 1000 bytes already on disk stay, but the downloader leaves the registry, so
// the same identity can be started afresh.
TEST_F(DownloadTest, A404FailsWithoutRetryAndKeepsThePartialFile) {
    write(path("f.bin.tmp"), content(1000));
    auto d = runDownload(job("f", "/missing", "f.bin"));
    EXPECT_EQ((Statuses{kDownloadConnecting, kDownloadFailed}), d->statuses);
    EXPECT_EQ(1u, server.requestCount());
    EXPECT_EQ(1000u, Files::fileSize(path("f.bin.tmp")).value_or(0));
    EXPECT_FALSE(NetworkDataDownloadManager::downloaderForJobIdentity("f"));
}

TEST_F(DownloadTest, FourBrokenConnectionsGiveThreeRetriesEachResumingThenFailure) {
    ServedFile f = file(content(4000));
    // Every answer breaks off after 500 bytes, so each attempt adds 500 and the next asks from
    // there: 0, 500, 1000, 1500. Four attempts leave 2000 of the 4000 bytes. The retries can
    // resume because the answers carry a strong tag.
    f.dropAfter = 500;
    server.serveFile("/f", f);
    auto d = runDownload(job("f", "/f", "f.bin"));
    EXPECT_EQ(kDownloadFailed, d->statuses.back());
    EXPECT_EQ(3, std::count(d->statuses.begin(), d->statuses.end(), kDownloadRetrying));
    auto requests = server.requests();
    ASSERT_EQ(4u, requests.size());
    const char* ranges[] = {"", "bytes=500-", "bytes=1000-", "bytes=1500-"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(ranges[i], requests[i].header("Range")) << i;
    // What came stays for a later start.
    EXPECT_EQ(content(4000).substr(0, 2000), read(path("f.bin.tmp")));
}

TEST_F(DownloadTest, AnUnknownLengthReportsZeroForEveryChunk) {
    Reply chunked(200, content(5000));
    // A chunked answer has no Content-Length, so there is no total to divide by; progress is still
    // reported, but as 0 each time.
    chunked.chunked = true;
    server.on("GET", "/f", chunked);
    auto d = runDownload(job("f", "/f", "f.bin"));
    EXPECT_EQ(kDownloadCompleted, d->statuses.back());
    ASSERT_FALSE(d->percents.empty());
    for (float p : d->percents) EXPECT_EQ(0.0f, p);
    EXPECT_EQ(content(5000), read(path("f.bin")));
}

// A body that ends when the connection closes may have been cut short: it is taken only
// when the job's digest vouches for it, and a cut one is retried, then fails.
TEST_F(DownloadTest, ABodyEndingWithTheConnectionIsWholeOnlyByItsDigest) {
    const std::string body = content(5000);
    struct Case {
        const char* name;
        bool cut;
        bool digest;
        bool completes;
    } cases[] = {
        {"whole, with its digest", false, true, true},
        {"cut short, with the digest", true, true, false},
        {"cut short, no digest", true, false, false},
        {"whole, no digest", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reply reply(200, body);
        reply.closeDelimited = true;
        if (c.cut) reply.dropAfter = 2000;
        server.on("GET", "/f", reply);
        Files::remove(path("f.bin"));
        auto j = job("f", "/f", "f.bin");
        // The digest is that of the whole body in both digest cases, so the 2000 bytes of a cut
        // answer cannot match it. Without a digest a whole body looks the same as a cut one, which
        // is why that case has to fail too.
        if (c.digest) j->expectedSha256 = sha256Hex(body);
        auto d = runDownload(j);
        if (c.completes) {
            EXPECT_EQ(kDownloadCompleted, d->statuses.back());
            EXPECT_EQ(body, read(path("f.bin")));
        } else {
            EXPECT_EQ(kDownloadFailed, d->statuses.back());
            EXPECT_FALSE(Files::exists(path("f.bin")));
        }
    }
}

TEST_F(DownloadTest, AZipPackageIsUnpackedAndNeitherItNorThePartialFileRemains) {
    server.serveFile("/pkg.zip", file(zipBytes({{"skin/a.txt", "A", false}, {"b.txt", "B", false}})));
    // An older file with an entry's name must be overwritten, not kept and not a reason to fail.
    // The entry under "skin/" checks that missing folders are created.
    write(path("b.txt"), "old");
    auto d = runDownload(job("z", "/pkg.zip", "pkg.zip"));
    EXPECT_EQ(kDownloadCompleted, d->statuses.back());
    EXPECT_EQ("A", read(path("skin/a.txt")));
    EXPECT_EQ("B", read(path("b.txt")));
    EXPECT_FALSE(Files::exists(path("pkg.zip")));
    EXPECT_FALSE(Files::exists(path("pkg.zip.tmp")));
}

// Each package starts with a harmless ok.txt, so an unpacker that wrote entries as it met them
// would leave it behind. Its absence shows that one bad entry leaves nothing of the package in the
// folder.
TEST_F(DownloadTest, AHostilePackageWritesNothingOutsideItsFolderAndFails) {
    struct Case {
        const char* what;
        std::vector<std::tuple<std::string, std::string, bool>> entries;
    } cases[] = {
        {"parent", {{"ok.txt", "x", false}, {"../x", "evil", false}}},
        {"absolute", {{"ok.txt", "x", false}, {home_ + "/abs.txt", "evil", false}}},
        {"link", {{"ok.txt", "x", false}, {"link", "/etc/passwd", true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round serves other bytes under the same address, so each gets a tag of its own.
        server.serveFile("/evil.zip", file(zipBytes(c.entries), std::string("\"") + c.what + "\""));
        auto d = runDownload(job("z", "/evil.zip", "evil.zip"));
        EXPECT_EQ(kDownloadFailed, d->statuses.back());
        EXPECT_FALSE(Files::exists(platform::Files::join(home_, "x")));
        EXPECT_FALSE(Files::exists(platform::Files::join(home_, "abs.txt")));
        EXPECT_FALSE(Files::exists(path("ok.txt")));
        EXPECT_FALSE(Files::exists(path("link")));
        EXPECT_FALSE(Files::exists(path("evil.zip")));
        EXPECT_FALSE(Files::exists(path("evil.zip.tmp")));
    }
}

TEST_F(DownloadTest, TheDigestDecidesBeforeAnythingIsUnpacked) {
    const std::string zip = zipBytes({{"a.txt", "A", false}});
    server.serveFile("/pkg.zip", file(zip));
    auto j = job("z", "/pkg.zip", "pkg.zip");
    // The zip itself is valid, so only the digest can stop it. The missing a.txt shows that the
    // comparison comes before unpacking, and the missing partial file that the rejected bytes are
    // not kept for a resume.
    j->expectedSha256 = sha256Hex("something else");
    EXPECT_EQ(kDownloadFailed, runDownload(j)->statuses.back());
    EXPECT_FALSE(Files::exists(path("a.txt")));
    EXPECT_FALSE(Files::exists(path("pkg.zip.tmp")));

    j = job("z", "/pkg.zip", "pkg.zip");
    j->expectedSha256 = sha256Hex(zip);
    EXPECT_EQ(kDownloadCompleted, runDownload(j)->statuses.back());
    EXPECT_EQ("A", read(path("a.txt")));
}

TEST_F(DownloadTest, APlainFileStaysAtItsTargetAndReplacesAnOldOne) {
    // ".zip" inside the path but not at the end of the name: not a package.
    server.serveFile("/list", file("new list"));
    write(path("a.zip.d/list.txt"), "old list");
    auto d = runDownload(job("p", "/list", "a.zip.d/list.txt"));
    EXPECT_EQ(kDownloadCompleted, d->statuses.back());
    EXPECT_EQ("new list", read(path("a.zip.d/list.txt")));
    EXPECT_FALSE(Files::exists(path("a.zip.d/list.txt.tmp")));
}

// A 200 answer carries the file from its first byte even though a range was asked for. Appending
// it to the 1000 old bytes would give 4000, so the partial file has to be emptied first. '#' never
// occurs in content() with seed 'k', so any leftover would show.
TEST_F(DownloadTest, A200AnswerToARangeRequestLeavesExactlyTheServersFile) {
    const std::string body = content(3000, 'k');
    ServedFile f = file(body);
    f.ignoreRange = true;
    server.serveFile("/f", f);
    write(path("f.bin.tmp"), std::string(1000, '#'));
    write(NetworkDataDownloader::validatorPathFor(path("f.bin.tmp")), "\"v1\"");
    auto d = runDownload(job("f", "/f", "f.bin"));
    EXPECT_EQ(kDownloadCompleted, d->statuses.back());
    EXPECT_EQ("bytes=1000-", server.requests()[0].header("Range"));
    EXPECT_EQ(body, read(path("f.bin")));
}

TEST_F(DownloadTest, A416OrAChangedValidatorDiscardsThePartialFile) {
    // A partial file longer than the server's file.
    server.serveFile("/short", file(content(500)));
    write(path("a.bin.tmp"), content(900));
    // With a valid tag the resume is really tried: it asks from byte 900 of a 500-byte file, a
    // range the server cannot satisfy. The partial file must go, or every later start would ask
    // for the same impossible range.
    write(NetworkDataDownloader::validatorPathFor(path("a.bin.tmp")), "\"v1\"");
    EXPECT_EQ(kDownloadFailed, runDownload(job("a", "/short", "a.bin"))->statuses.back());
    EXPECT_FALSE(Files::exists(path("a.bin.tmp")));

    // A server that answers the range although the file changed.
    auto changed = std::make_shared<ServedFile>(file(content(3000), "\"v2\""));
    // Only Range is passed on. With If-Range left in, the server would see that "v1" no longer
    // matches and send the whole file; without it the range is answered under the tag "v2", and
    // the downloader has to notice the change by itself. Joining the two would mix bytes of
    // different files.
    server.onHandler("GET", "/changed", [changed](const ReceivedRequest& r) {
        ReceivedRequest withoutIfRange = r;
        withoutIfRange.headers.clear();
        withoutIfRange.headers.emplace_back("Range", r.header("Range"));
        return HttpTestServer::replyForFile(*changed, withoutIfRange);
    });
    write(path("b.bin.tmp"), content(1000));
    write(NetworkDataDownloader::validatorPathFor(path("b.bin.tmp")), "\"v1\"");
    EXPECT_EQ(kDownloadFailed, runDownload(job("b", "/changed", "b.bin"))->statuses.back());
    EXPECT_FALSE(Files::exists(path("b.bin.tmp")));
    // The next start begins at 0 and gets the new file.
    runDownload(job("b", "/changed", "b.bin"));
    EXPECT_EQ("", server.requests().back().header("Range"));
    EXPECT_EQ(content(3000), read(path("b.bin")));
}

TEST_F(DownloadTest, AWriteErrorFailsTheDownload) {
    server.serveFile("/f", file(content(2000)));
    // On Linux /dev/full can be opened, but each write to it fails with "no space left". Linking
    // the partial file to it gives a write error without filling a disk.
    ASSERT_EQ(0, ::symlink("/dev/full", path("f.bin.tmp").c_str()));
    auto d = runDownload(job("f", "/f", "f.bin"));
    EXPECT_EQ(kDownloadFailed, d->statuses.back());
    // Progress may be reported only for bytes that were written, so a failed first write leaves
    // none.
    EXPECT_TRUE(d->percents.empty());
    EXPECT_FALSE(Files::exists(path("f.bin")));
}

TEST_F(DownloadTest, RedirectsGoOnlyToHttpsOnTheDownloadHosts) {
    HttpTestServer secure(HttpTestServer::Options{true});
    ASSERT_TRUE(secure.start());
    secure.serveFile("/f", file("secure"));
    HttpTestServer plain;
    ASSERT_TRUE(plain.start());
    plain.serveFile("/plain", file("plain"));
    NetworkDataDownloader::setDownloadHosts({"127.0.0.1"});
    struct Case {
        std::string location;
        bool followed;
    } cases[] = {
        {secure.url("/f"), true},
        {plain.url("/plain"), false},
        {"https://localhost:" + std::to_string(secure.port()) + "/f", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        Files::remove(path("r.bin"));
        Reply moved(302, "");
        moved.headers = {{"Location", c.location}};
        server.on("GET", "/moved", moved);
        auto d = runDownload(job("r", "/moved", "r.bin"));
        EXPECT_EQ(c.followed ? kDownloadCompleted : kDownloadFailed, d->statuses.back());
        EXPECT_EQ(c.followed, Files::exists(path("r.bin")));
    }
    // A first address over plain http is refused before any request.
    auto j = job("p", "/plain", "p.bin");
    j->url = plain.url("/plain");
    // Failed is the only status: the address is checked before connecting is reported, and the
    // request count below confirms that nothing was sent.
    EXPECT_EQ((Statuses{kDownloadFailed}), runDownload(j)->statuses);
    EXPECT_EQ(0u, plain.requestCount());
}

// Resuming needs proof that the file is byte for byte the same. A missing validator, a weak tag
// and a date do not give it, so the request goes out without a Range and the '#' bytes must be
// replaced, not continued.
TEST_F(DownloadTest, APartialFileWithoutAStrongValidatorStartsAgainFromTheFirstByte) {
    for (const char* stored : {"", "W/\"v1\"", "Wed, 21 Oct 2015 07:28:00 GMT"}) {
        SCOPED_TRACE(stored);
        const std::string body = content(3000, 'q');
        server.serveFile("/f", file(body));
        Files::remove(path("f.bin"));
        write(path("f.bin.tmp"), std::string(1000, '#'));
        // For the empty entry no validator file is written, which is the case of a partial file
        // standing alone.
        if (*stored) write(NetworkDataDownloader::validatorPathFor(path("f.bin.tmp")), stored);
        const size_t before = server.requestCount();
        EXPECT_EQ(kDownloadCompleted, runDownload(job("f", "/f", "f.bin"))->statuses.back());
        ASSERT_EQ(before + 1, server.requestCount());
        EXPECT_EQ("", server.requests().back().header("Range"));
        EXPECT_EQ(body, read(path("f.bin")));
    }
    // A server with only a weak tag: nothing is kept to resume against.
    server.serveFile("/weak", file(content(2000), "W/\"w\""));
    ServedFile cut = file(content(2000), "W/\"w\"");
    // The break after 500 bytes brings on retries, and these are the requests that would carry a
    // Range if the weak tag had been stored.
    cut.dropAfter = 500;
    server.serveFile("/weak", cut);
    runDownload(job("w", "/weak", "w.bin"));
    for (const auto& r : server.requests())
        if (r.path == "/weak") EXPECT_EQ("", r.header("Range"));
}

TEST_F(DownloadTest, SizesAreCappedByKind) {
    EXPECT_EQ(32ll << 20, NetworkDownloaderJob::maxBytesOfType(1));
    EXPECT_EQ(128ll << 20, NetworkDownloaderJob::maxBytesOfType(0));
    server.serveFile("/big", file(content(5000)));
    auto j = job("b", "/big", "b.bin");
    // A positive maxBytes takes the place of the cap of the job's kind, so 5000 bytes are too many
    // here although a data package may have 128 MiB. Unlike after a broken connection, the partial
    // file is deleted: a resume could only exceed the cap again.
    j->maxBytes = 4096;
    EXPECT_EQ(kDownloadFailed, runDownload(j)->statuses.back());
    EXPECT_FALSE(Files::exists(path("b.bin")));
    EXPECT_FALSE(Files::exists(path("b.bin.tmp")));
    // Without a length, the bytes themselves are counted.
    Reply chunked(200, content(5000));
    chunked.chunked = true;
    server.on("GET", "/chunks", chunked);
    j = job("c", "/chunks", "c.bin");
    j->maxBytes = 4096;
    EXPECT_EQ(kDownloadFailed, runDownload(j)->statuses.back());
    EXPECT_FALSE(Files::exists(path("c.bin")));
    EXPECT_FALSE(Files::exists(path("c.bin.tmp")));
}

TEST_F(DownloadTest, StartIsRefusedWhenBusyOrNoLongerRegistered) {
    ServedFile f = file(content(4000));
    // The server sends 1000 bytes and then holds the connection open, which keeps the downloader
    // busy for as long as the checks need.
    f.stallAfter = 1000;
    server.serveFile("/f", f);
    auto j = job("f", "/f", "f.bin");
    auto d = std::make_shared<RecordingDelegate>();
    auto downloader = NetworkDataDownloadManager::downloaderForJob(j);
    downloader->setDelegate(d);
    ASSERT_TRUE(downloader->download());
    EXPECT_FALSE(downloader->download());
    EXPECT_FALSE(downloader->downloadResume());  // not paused
    ASSERT_TRUE(platform::pumpUntil([&] { return downloader->downloadedSize() == 1000; }, std::chrono::seconds(20)));
    // The job keeps the default downloadType 0, so it counts as a data package and not as a skin.
    EXPECT_EQ(1, NetworkDataDownloadManager::countForDownloadingItems(0));
    EXPECT_EQ(0, NetworkDataDownloadManager::countForDownloadingItems(1));

    downloader->downloadPaused();
    EXPECT_EQ(kDownloadPaused, downloader->downloadStatus());
    downloader->cancelDownload();  // does nothing while paused
    EXPECT_TRUE(Files::exists(path("f.bin.tmp")));
    // The local shared_ptr keeps the downloader alive after it leaves the registry, so the
    // refusals below come from the downloader itself.
    NetworkDataDownloadManager::removeDownloaderForIdentity("f");
    EXPECT_FALSE(downloader->downloadResume());
    // The test still holds d, so an expired delegate means that the downloader let go of it.
    EXPECT_TRUE(downloader->delegate().expired());
    // Takes the paused state out of play: the refusal that follows can then only come from the
    // missing registration.
    downloader->resetStatus();
    EXPECT_FALSE(downloader->download());
}

TEST_F(DownloadTest, PauseAndResumeContinueFromTheBytesWritten) {
    const std::string body = content(4000);
    ServedFile stalled = file(body);
    stalled.stallAfter = 1500;
    server.serveFile("/f", stalled);
    auto j = job("f", "/f", "f.bin");
    auto d = std::make_shared<RecordingDelegate>();
    auto downloader = NetworkDataDownloadManager::downloaderForJob(j);
    downloader->setDelegate(d);
    j->factor = 1;
    ASSERT_TRUE(downloader->download());
    ASSERT_TRUE(platform::pumpUntil([&] { return downloader->downloadedSize() == 1500; }, std::chrono::seconds(20)));
    downloader->downloadPaused();
    // The stalled file is swapped for one with the same bytes and the same tag, so the stored
    // validator still matches and the server sends just the remaining 2500 bytes.
    server.serveFile("/f", file(body));
    ASSERT_TRUE(downloader->downloadResume());
    ASSERT_TRUE(pumpUntilEnded(*d));
    EXPECT_EQ("bytes=1500-", server.requests().back().header("Range"));
    EXPECT_EQ(body, read(path("f.bin")));
}

// A valid range has its start no later than its end and its end below the total, which may be "*"
// for unknown. So 5-9/9 fails because the last byte of nine is number 8, and 5-4/10 because it
// runs backwards. Text after the total is refused, and a start too large for int64_t must give -1,
// not a wrapped number.
TEST(ContentRangeTest, OnlyAWholeByteRangeGivesItsStart) {
    const std::pair<std::string, int64_t> cases[] = {
        {"bytes 1000-2999/3000", 1000},
        {"bytes 0-0/*", 0},
        {"bytes 5-4/10", -1},
        {"bytes 5-9/9", -1},
        {"bytes 1000-", -1},
        {"bytes -5-9/10", -1},
        {"bytes 1-2/3x", -1},
        {"items 1-2/3", -1},
        {"bytes 99999999999999999999-1/2", -1},
        {"", -1},
    };
    for (const auto& [text, start] : cases) EXPECT_EQ(start, NetworkDataDownloader::contentRangeStart(text)) << text;
}

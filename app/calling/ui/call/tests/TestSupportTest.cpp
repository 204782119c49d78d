// Maintenance codes dialled with the call key, and the log upload.
#include "CallPathFixture.h"

#include "app/calling/ui/call/TestSupport.h"
#include "app/uikit/FunctionUtility.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/net/HttpClient.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"
#include "platform/ui/EventInjector.h"

namespace {

using platform::testserver::HttpTestServer;
using platform::testserver::Reply;

// Each test dials through the real call-key path and reads the outcome from what the user or the
// server would see: alerts, stored flags, the log file and the requests received. SetUp() turns
// developer commands on for every test.
class TestSupportTest : public CallPathTest {
protected:
    void SetUp() override {
        CallPathTest::SetUp();
        offerAnswered();
        AppConfiguration::setDeveloperCommandsEnabled(true);
    }
    void TearDown() override {
        // The certificates are set through a static call, so a CA that one test installs would
        // otherwise still be in place for the next.
        platform::HttpClient::setTrustedCertificates("");
        CallPathTest::TearDown();
    }
    void dial(const std::string& number) {
        calls().makeCallFromCallKey(record(number));
        settle();
    }
    static std::string logPath() { return FunctionUtility::documentFile(TestSupport::kLogFileName); }
    // The ASSERT returns from this helper only; a failed write is reported, but the calling test
    // carries on.
    static void writeLog(const std::string& text) {
        const platform::Value::Bytes bytes(text.begin(), text.end());
        ASSERT_TRUE(platform::Files::writeFileAtomically(logPath(), bytes));
    }
    // Computed anew at each call, so the checks depend on GetUUID() giving the same value each
    // time within a test.
    static std::string uploadPath() { return "/test/feedback/ios/log/" + FunctionUtility::GetUUID() + ".txt"; }
};

}  // namespace

TEST_F(TestSupportTest, Grammar) {
    struct Case {
        const char* number;
        const char* effect;  // "", "tips", "swipe", "collect" or "dialled" (not a command)
    };
    // A command is the access code "#*8619*#", then a code, then optionally "#" and an argument:
    // "#*8619*#8477#again" is code 8477 with the argument "again". An empty effect means no alert
    // and no changed flag.
    const std::vector<Case> cases = {
        {"#*8619*#", ""},       // the access code alone: help
        {"#*8619*#8619", ""},   // help
        {"#*8619*#99999", ""},  // unknown code: help
        {"#*8619*#25327", ""},  // clear
        {"#*8619*#8477", "tips"},
        {"#*8619*#8477#again", "tips"},  // with an argument
        {"#*8619*#79473", "swipe"},
        {"#*8619*#79473#", "swipe"},  // "#" and nothing more
        {"#*8619*#2655328564", "collect"},
        {"13#*8619*#8477", "dialled"},  // the code elsewhere is no command
        {"#*8619*", "dialled"},         // shorter than the access code
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        closeAlerts();
        resetCallPath();
        AppConfiguration::setDeveloperCommandsEnabled(true);
        // The flags start opposite to what a command leaves: the two first-launch flags true, the
        // collect flag false. Any change is then the work of this row's number.
        CallLog::clearPendingCallLog();
        set("IS_FIRST_LUNCH_SWIPE_IN_CELL");
        set("FIRST_LAUNCH_VERSION");
        set("COLLECT_AND_UPLOAD_LOG", false);
        dial(c.number);
        const std::string effect = c.effect;
        // Holds for the "dialled" rows too: their "#" sends the number to the clipboard instead of
        // a dial link, and no call record is left pending.
        EXPECT_TRUE(links().empty());
        EXPECT_EQ("(none)", pendingNumber());
        // 8477 must clear both first-launch flags, 79473 only the swipe one, and no other row may
        // touch either.
        EXPECT_EQ(effect != "tips", UserDefaultsManager::boolValueForKey("FIRST_LAUNCH_VERSION"));
        EXPECT_EQ(effect != "tips" && effect != "swipe",
                  UserDefaultsManager::boolValueForKey("IS_FIRST_LUNCH_SWIPE_IN_CELL"));
        EXPECT_EQ(effect == "collect", UserDefaultsManager::boolValueForKey("COLLECT_AND_UPLOAD_LOG"));
        auto shownAlert = alert();
        if (effect == "tips") {
            // An ASSERT, because the alert is dereferenced next; a missing one ends the whole
            // table here.
            ASSERT_NE(nullptr, shownAlert);
            EXPECT_EQ("testSupport", shownAlert->title());
            EXPECT_EQ("You will see tips when you launch ZVDialer next time.", shownAlert->message());
        } else if (effect == "collect") {
            ASSERT_NE(nullptr, shownAlert);
            EXPECT_EQ(platform::L("您重启一下Zuvi电话吧"), shownAlert->title());
        } else if (effect == "dialled") {
            ASSERT_NE(nullptr, shownAlert);  // "#" goes to the clipboard
            EXPECT_NE("testSupport", shownAlert->title());
        } else {
            EXPECT_EQ(nullptr, shownAlert);
        }
    }
}

TEST_F(TestSupportTest, UploadIsOnePutOverVerifiedHttps) {
    HttpTestServer server(HttpTestServer::Options{true});
    server.on("PUT", uploadPath(), Reply(200, ""));
    ASSERT_TRUE(server.start());
    // Trust has to be set before dialling, since the upload begins within dial().
    platform::HttpClient::setTrustedCertificates(platform::testserver::TestCertificateAuthority::instance().caPem());
    AppConfiguration::setLogStoreAddress(server.baseUrl());
    writeLog("line one\nline two\n");
    set("COLLECT_AND_UPLOAD_LOG");

    dial("#*8619*#875623564");
    EXPECT_TRUE(TestSupport::shared().isUploading());
    TestSupport::shared().uploadLog();  // a second one meanwhile does nothing
    // Pumps the loop until the success alert is up, which also guarantees that the alert() calls
    // below have something to read.
    ASSERT_TRUE(platform::pumpUntil([] { return alert() != nullptr; }));
    // One request proves that the second uploadLog() was dropped, not queued.
    ASSERT_EQ(1u, server.requestCount());
    const auto request = server.requests()[0];
    EXPECT_EQ("PUT", request.method);
    EXPECT_EQ(uploadPath(), request.path);
    ASSERT_EQ(1u, request.parts.size());
    EXPECT_EQ("line one\nline two\n", request.parts[0].data);
    const std::string address = server.baseUrl() + uploadPath();
    EXPECT_EQ(address, alert()->title());

    // Ok finishes the job: the address is copied, collecting is switched off and the uploaded log
    // is deleted. Cancel, further down, leaves the log in place.
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("Ok")));
    EXPECT_EQ(address, platform::Pasteboard::general().string().value_or(""));
    EXPECT_FALSE(UserDefaultsManager::boolValueForKey("COLLECT_AND_UPLOAD_LOG"));
    EXPECT_FALSE(platform::Files::exists(logPath()));
    EXPECT_FALSE(TestSupport::shared().isUploading());

    // Cancel on the success alert also ends the upload, so the next one runs.
    writeLog("more\n");
    // Collecting is off by now, so a direct uploadLog() does not depend on that flag.
    TestSupport::shared().uploadLog();
    ASSERT_TRUE(platform::pumpUntil([] { return alert() != nullptr; }));
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("Cancel")));
    EXPECT_FALSE(TestSupport::shared().isUploading());
    EXPECT_TRUE(platform::Files::exists(logPath()));
    TestSupport::shared().uploadLog();
    ASSERT_TRUE(platform::pumpUntil([] { return alert() != nullptr; }));
    // One upload confirmed with Ok, one cancelled and one started after the cancel: 1 + 1 + 1.
    EXPECT_EQ(3u, server.requestCount());
    closeAlerts();
}

TEST_F(TestSupportTest, NothingIsSentWithoutAVerifiedHttpsStore) {
    writeLog("secret\n");
    // No store configured (the default).
    TestSupport::shared().uploadLog();
    EXPECT_FALSE(TestSupport::shared().isUploading());

    // A plain HTTP store.
    HttpTestServer plain;
    plain.on("*", uploadPath(), Reply(200, ""));
    ASSERT_TRUE(plain.start());
    AppConfiguration::setLogStoreAddress(plain.baseUrl());
    TestSupport::shared().uploadLog();
    // Gives a stray request time to arrive before zero is counted.
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(0u, plain.requestCount());

    // An HTTPS store whose certificate is not trusted, and one that refuses: the upload
    // ends quietly.
    HttpTestServer https(HttpTestServer::Options{true});
    https.on("PUT", uploadPath(), Reply(500, ""));
    ASSERT_TRUE(https.start());
    AppConfiguration::setLogStoreAddress(https.baseUrl());
    // The untrusted round must come first, because the CA stays installed once the second round
    // has set it.
    for (bool trusted : {false, true}) {
        if (trusted)
            platform::HttpClient::setTrustedCertificates(
                platform::testserver::TestCertificateAuthority::instance().caPem());
        TestSupport::shared().uploadLog();
        // Waits on the upload state, as a failed upload raises no alert to wait for.
        ASSERT_TRUE(platform::pumpUntil([] { return !TestSupport::shared().isUploading(); }));
        EXPECT_EQ(nullptr, alert());
    }
    EXPECT_EQ(1u, https.requestCount());  // only the trusted attempt got through
    // A failed upload keeps the log, so it can be sent later.
    EXPECT_TRUE(platform::Files::exists(logPath()));
}

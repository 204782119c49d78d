// The account and message fetches against a loopback HTTPS server with reply fixtures.
#include <gtest/gtest.h>

#include "app/serviceaccounts/PublicNumberStore.h"
#include "app/serviceaccounts/PublicNumberProvider.h"
#include "app/serviceaccounts/tests/ServiceAccountFixture.h"

namespace {

using platform::testserver::Reply;
using L = PublicNumberStore;
using Ids = std::vector<std::string>;

// One account for each way availability is decided: "ios" and "all" stay available, while another
// platform, a missing os and another status each give 0. The menu's keys are out of alphabetical
// order on purpose of the check on the stored text, which has them sorted.
constexpr const char* kAccounts = R"({"result": {"infos": [
  {"service_id": "ios", "title": "iOS", "status": "available", "os": "ios", "icon_link": "https://img.test/1",
   "error_url": "https://err.test", "menus": [{"name": "菜单", "color": "#ff0000", "link": {"url": "https://m.test/"}}]},
  {"service_id": "all", "title": "All", "status": "available", "os": "all"},
  {"service_id": "android", "title": "Android", "status": "available", "os": "android"},
  {"service_id": "none", "title": "No os", "status": "available"},
  {"service_id": "off", "title": "Off", "status": "unsubscribed", "os": "ios"}]}})";

// m1 fills every field and sends its time as text; m2 leaves most out and sends a number. Both
// forms have to be read, and absent fields become empty text.
constexpr const char* kMessages = R"({"result": {"messages": [
  {"msg_id": "m1", "msg_type": "text", "notify": "n", "title": "First", "notification": "note", "service_id": "ios",
   "create_time": "1420070400", "description": {"value": "d", "color": "#333333"}, "remark": {"value": "r"},
   "keynotes": [{"key": "k", "value": "v"}], "link": {"url": "https://a.test/x"}},
  {"msg_id": "m2", "title": "Second", "service_id": "ios", "create_time": 1420070500}]}})";

class PublicNumberSyncTest : public ServiceAccountTest {
protected:
    void SetUp() override {
        ServiceAccountTest::SetUp();
        // The counters are static and would otherwise carry over from the test before.
        L::resetForTesting();
    }
    // A later call for the same path replaces the reply, which lets one test go through several
    // answers.
    void accountsReply(Reply reply) { host.server.on("GET", "/fuwuhao/subscribed", std::move(reply)); }
    void messagesReply(Reply reply) { host.server.on("GET", "/message/query", std::move(reply)); }
    // Joins the two values the refresh plan depends on, as in "1420070400/YES"; "0/NO" means that
    // neither has been written.
    static std::string keys() {
        return std::to_string(UserDefaultsManager::intValueForKey(L::kInfosTimeKey.name)) + "/" +
               (UserDefaultsManager::boolValueForKey(L::kInfosFetchedKey.name) ? "YES" : "NO");
    }
};

TEST_F(PublicNumberSyncTest, AccountsAreStoredWithTheirPlatformAndTheRequestCarriesTheToken) {
    accountsReply(Reply(200, kAccounts));
    L::fetchAccounts();
    // All five accounts are stored, including the three that are not available: the platform and
    // status decide the flag, not whether a row exists.
    EXPECT_EQ((Ids{"13800000001|all|All|1", "13800000001|android|Android|0", "13800000001|ios|iOS|1",
                   "13800000001|none|No os|0", "13800000001|off|Off|0"}),
              rows("select user_phone, send_id, name, available from public_number_info order by send_id"));
    // The menus are written again from the parsed value, which sorts the keys and escapes each
    // slash; they are not the reply's own bytes.
    EXPECT_EQ(
        R"([{"color":"#ff0000","link":{"url":"https:\/\/m.test\/"},"name":"菜单"}]|https://err.test|https://img.test/1||)",
        one("select menus, error_url, icon_link, logo_link, company_name from public_number_info where send_id "
            "= 'ios'"));
    EXPECT_EQ(std::to_string(static_cast<int64_t>(kNow)) + "/YES", keys());
    const auto requests = host.server.requests();
    // One fetch makes one request, with no retry.
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("1b4e28ba-2fa1-11d2-883f-0016d3cca427", requests[0].param("_token"));
    EXPECT_TRUE(requests[0].target.starts_with("/fuwuhao/subscribed?_token="));
}

// A 2xx reply with a body counts as an answer even if it holds no accounts or is not JSON, so the
// time is written. An error status or an empty body counts as none, and both values stay as they
// were.
TEST_F(PublicNumberSyncTest, WhatAnAccountReplyWrites) {
    struct Case {
        const char* name;
        Reply reply;
        std::string keys;
    } cases[] = {
        {"empty list: the time only", Reply(200, R"({"result": {"infos": []}})"), "1420070400/NO"},
        {"not JSON: the time only", Reply(200, "<html>busy</html>"), "1420070400/NO"},
        {"404: nothing", Reply(404, R"({"result": {"infos": []}})"), "0/NO"},
        {"500: nothing", Reply(500, "<html>error</html>"), "0/NO"},
        {"an empty body: nothing", Reply(200, ""), "0/NO"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the time left by the case before. The flag needs no reset, as none of these
        // replies holds an account.
        UserDefaultsManager::removeObjectForKey(L::kInfosTimeKey.name);
        accountsReply(c.reply);
        L::fetchAccounts();
        EXPECT_EQ(c.keys, keys());
        EXPECT_TRUE(rows("select * from public_number_info").empty());
    }
}

TEST_F(PublicNumberSyncTest, AccountsTheStoreRefusesAreAskedForAgain) {
    // With each insert aborted the reply is good but storing fails, which must leave both values
    // unwritten so that the next plan asks for accounts again.
    ASSERT_TRUE(rows("create trigger refuse before insert on public_number_info begin select raise(abort, 'full'); "
                     "end")
                    .empty());
    accountsReply(Reply(200, kAccounts));
    L::fetchAccounts();
    EXPECT_EQ("0/NO", keys());
    EXPECT_EQ(L::Refresh::AccountsFirst, L::refreshPlan());
}

TEST_F(PublicNumberSyncTest, MessagesAreStoredAsNewOnceEach) {
    accountsReply(Reply(200, kAccounts));
    messagesReply(Reply(200, kMessages));
    L::fetchAccounts();
    L::fetchMessages(5);
    // The account request came first, so the last one recorded is the message query.
    EXPECT_EQ("5", host.server.requests().back().param("count"));
    EXPECT_EQ(2, PublicNumberProvider::getNewMsgCount());
    // m2 links to m1, the older of the two, and m1 has no predecessor. The second time in each row
    // matches the fixture's clock, not the message's own time.
    EXPECT_EQ(
        (Ids{"m1|13800000001|text|n|First|{\"color\":\"#333333\",\"value\":\"d\"}|note|{\"value\":\"r\"}|"
             "[{\"key\":\"k\",\"value\":\"v\"}]|ios|1420070400|1420070400|1|||{\"url\":\"https:\\/\\/a.test\\/x\"}",
             "m2|13800000001|||Second|||||ios|1420070500|1420070400|1||m1|"}),
        rows("select * from public_number_message order by message_id"));
    EXPECT_EQ("1420070500|2", one("select new_msg_time, new_msg_count from public_number_info where send_id = 'ios'"));
    // The server sends the same two messages again; the unread count stays at 2 because neither is
    // new.
    L::fetchMessages(1);
    EXPECT_EQ(2, PublicNumberProvider::getNewMsgCount());
    // Error replies store nothing.
    messagesReply(Reply(500, R"({"result": {"messages": [{"msg_id": "m9", "service_id": "ios", "create_time": 9}]}})"));
    // The body of this 500 is a well-formed message list, so the status alone has to keep m9 out.
    L::fetchMessages(1);
    EXPECT_EQ("2", one("select count(*) from public_number_message"));
    // A time past the 64-bit range is no time; the message is still stored.
    messagesReply(Reply(200, R"({"result": {"messages": [{"msg_id": "m9", "service_id": "ios",
        "create_time": "99999999999999999999"}, {"msg_id": "m10", "service_id": "ios",
        "create_time": "9223372036854775807"}]}})"));
    L::fetchMessages(1);
    // m9's time exceeds 9223372036854775807, the largest 64-bit value, and becomes 0; m10's is
    // exactly that value and is kept. The pattern 'm%0' picks m10, and m9 is named separately.
    EXPECT_EQ((Ids{"m10|9223372036854775807", "m9|0"}),
              rows("select message_id, create_time from public_number_message where message_id like 'm%0' or "
                   "message_id = 'm9' order by message_id"));
}

TEST_F(PublicNumberSyncTest, APlainHttpServerGetsNoToken) {
    // A second server without TLS, beside the fixture's HTTPS one.
    platform::testserver::HttpTestServer plain;
    ASSERT_TRUE(plain.start());
    plain.on("GET", "/message/query", Reply(200, R"({"result": {"messages": []}})"));
    AppConfiguration::setOpenPlatformServerBase(plain.baseUrl());
    L::fetchMessages(1);
    const auto requests = plain.requests();
    ASSERT_EQ(1u, requests.size());
    // The parameter is still sent, but empty: the base address decides whether the token goes
    // along.
    EXPECT_EQ("/message/query?_token=&count=1", requests[0].target);
    plain.stop();
}

TEST_F(PublicNumberSyncTest, TheListFetchesMessagesAloneFor600SecondsAfterAccountsWereFound) {
    EXPECT_EQ(L::Refresh::AccountsFirst, L::refreshPlan());
    accountsReply(Reply(200, R"({"result": {"infos": []}})"));
    L::fetchAccounts();
    // The empty list wrote the time but not the flag, and a fresh time alone is not enough for
    // messages only.
    EXPECT_EQ(L::Refresh::AccountsFirst, L::refreshPlan());  // none found yet
    accountsReply(Reply(200, kAccounts));
    L::fetchAccounts();
    // Exactly 600 s is still fresh; the one second added next makes 601 and brings the accounts
    // back.
    host.clock->advance(platform::Duration(600));
    EXPECT_EQ(L::Refresh::MessagesOnly, L::refreshPlan());
    host.clock->advance(platform::Duration(1));
    EXPECT_EQ(L::Refresh::AccountsFirst, L::refreshPlan());
}

}  // namespace

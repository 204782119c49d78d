// The service-account store on a temporary data.sqlite.
#include <gtest/gtest.h>

#include "app/serviceaccounts/PublicNumberProvider.h"
#include "app/serviceaccounts/tests/ServiceAccountFixture.h"

namespace {

using P = PublicNumberProvider;

// The helpers read back through the provider's public calls and reduce models to ids, so a test
// can compare order and content in one expectation.
class PublicNumberProviderTest : public ServiceAccountTest {
protected:
    static std::vector<std::string> listed() {
        std::vector<PublicNumberModel> infos;
        // An expectation, not an assertion: the fatal gtest macros need a function that returns
        // void.
        EXPECT_TRUE(P::getPublicNumberInfos(infos));
        std::vector<std::string> ids;
        for (const auto& m : infos) ids.push_back(m.sendId);
        return ids;
    }
    // `ok` receives the walk's result for tests that expect a broken link; left null, the result
    // is dropped and just the ids count. The walk starts at the newest message, as no starting id
    // is passed.
    static std::vector<std::string> thread(const std::string& sendId, int count = 20, bool* ok = nullptr) {
        std::vector<PublicNumberMessage> list;
        const bool result = P::getPublicNumberMsgsWithSendIdCountFromMsgId(list, sendId, count, std::nullopt);
        if (ok) *ok = result;
        std::vector<std::string> ids;
        for (const auto& m : list) ids.push_back(m.msgId);
        return ids;
    }
    using Ids = std::vector<std::string>;
};

TEST_F(PublicNumberProviderTest, AccountsAreStoredOncePerUserAndADuplicateIsNoFailure) {
    // An empty batch has nothing to store and counts as success.
    EXPECT_TRUE(P::addPublicNumberInfos({}));
    EXPECT_TRUE(P::addPublicNumberInfos({account("s1"), account("s2")}));
    // Again, renamed and one no longer available; then a batch whose second account exists.
    EXPECT_TRUE(P::addPublicNumberInfos({account("s1", 1, "renamed"), account("s2", 0)}));
    // The stored s1 stands between two new accounts, so s3 is missing from the rows below if a
    // duplicate ends the batch.
    EXPECT_TRUE(P::addPublicNumberInfos({account("s4"), account("s1"), account("s3")}));
    // s1 keeps its first name although "renamed" was sent, while s2 went from 1 to 0: a repeated
    // account updates its availability and nothing else here.
    EXPECT_EQ((Ids{"13800000001|s1|name s1|1|0", "13800000001|s2|name s2|0|0", "13800000001|s3|name s3|1|0",
                   "13800000001|s4|name s4|1|0"}),
              rows("select user_phone, send_id, name, available, new_msg_count from public_number_info order by "
                   "send_id"));
    // Another user's rows are their own: A's flags stay.
    useUser(kUserB);
    EXPECT_TRUE(P::addPublicNumberInfos({account("s2", 1)}));
    EXPECT_EQ((Ids{"13800000001|0", "13900000002|1"}),
              rows("select user_phone, available from public_number_info where send_id = 's2' order by user_phone"));
}

TEST_F(PublicNumberProviderTest, AnAccountIsListedWhenAvailableWithAShownMessageAndAKnownIconLink) {
    // s2's icon link is s1's: known before s2 was stored, and s2's logo link is still entered.
    ASSERT_TRUE(P::addPublicNumberInfos({account("s1", 1, "", "https://img.test/shared")}));
    // s2 and s3 come in a later call than s1, which makes theirs the newest batch for the listing
    // order checked below.
    ASSERT_TRUE(P::addPublicNumberInfos({account("s2", 1, "", "https://img.test/shared"), account("s3", 0)}));
    EXPECT_TRUE(listed().empty());  // no messages yet
    EXPECT_EQ(0, P::getNewMsgCount());
    // One message for each account, all three stored, yet the unread total is 2: s3 is unavailable
    // and its message is left out of the sum.
    EXPECT_TRUE(P::addPublicNumberMsgsWithTheBeforeMsgId(
        {message("m1", "s1", 100), message("m2", "s2", 200), message("m3", "s3", 300)}, nullptr));
    EXPECT_EQ((Ids{"s2", "s1"}), listed());  // newest batch first; s3 is not available
    EXPECT_EQ(2, P::getNewMsgCount());
    EXPECT_TRUE(P::clearNewCountForServiceId("s1"));
    EXPECT_EQ(1, P::getNewMsgCount());
    // m2 is the sole message of s2. Once it is deleted s2 has no shown message and leaves the
    // list, though it is still available.
    EXPECT_TRUE(P::deletePublicNumberMsgs({message("m2", "s2", 200)}));
    EXPECT_EQ((Ids{"s1"}), listed());
}

TEST_F(PublicNumberProviderTest, NewBatchesCountWhatTheyStoreAndStayChainedToTheThread) {
    ASSERT_TRUE(P::addPublicNumberInfos({account("s1")}));
    // The batch arrives newest first; the thread read further down must still come out oldest
    // first.
    EXPECT_TRUE(
        P::addPublicNumberMsgsWithTheBeforeMsgId({message("m2", "s1", 200), message("m1", "s1", 100)}, nullptr));
    EXPECT_EQ(2, P::getNewMsgCount());
    // Three, of which m2 was stored: 2 more, and the summary follows the newest.
    EXPECT_TRUE(P::addPublicNumberMsgsWithTheBeforeMsgId(
        {message("m4", "s1", 400), message("m2", "s1", 200), message("m3", "s1", 300)}, nullptr));
    // 2 were unread and 2 of the 3 messages are new, which gives 4; counting the whole batch would
    // give 5.
    EXPECT_EQ(4, P::getNewMsgCount());
    // m4 is first in the batch and m3 last, so the summary must follow the greatest time and not
    // the position.
    EXPECT_EQ("400|{\"value\":\"desc m4\"}", one("select new_msg_time, new_msg_desc from public_number_info"));
    // A batch that is wholly new links its oldest to the stored thread.
    EXPECT_TRUE(
        P::addPublicNumberMsgsWithTheBeforeMsgId({message("m6", "s1", 600), message("m5", "s1", 500)}, nullptr));
    EXPECT_EQ(6, P::getNewMsgCount());
    EXPECT_EQ((Ids{"m1", "m2", "m3", "m4", "m5", "m6"}), thread("s1"));
    // The same messages again raise nothing and keep their links.
    EXPECT_TRUE(
        P::addPublicNumberMsgsWithTheBeforeMsgId({message("m6", "s1", 600), message("m5", "s1", 500)}, nullptr));
    EXPECT_EQ(6, P::getNewMsgCount());
    EXPECT_EQ((Ids{"m1", "m2", "m3", "m4", "m5", "m6"}), thread("s1"));
    // No message may be its own predecessor. Linking a repeated batch to the newest stored message
    // could do that to m6, and the walk back would then stop there.
    EXPECT_TRUE(rows("select message_id from public_number_message where pre_msg = message_id").empty());
}

TEST_F(PublicNumberProviderTest, ABatchFailsWhenOneAccountsMessagesAreRefusedAndKeepsTheOthers) {
    ASSERT_TRUE(P::addPublicNumberInfos({account("s1"), account("s2")}));
    // The trigger aborts inserts for s2 alone. Its message is first in the batch, so m1 being
    // stored shows that the work goes on after a refused account.
    ASSERT_TRUE(rows("create trigger refuse before insert on public_number_message when new.send_id = 's2' begin "
                     "select raise(abort, 'full'); end")
                    .empty());
    EXPECT_FALSE(
        P::addPublicNumberMsgsWithTheBeforeMsgId({message("m2", "s2", 200), message("m1", "s1", 100)}, nullptr));
    EXPECT_EQ((Ids{"m1"}), rows("select message_id from public_number_message"));
}

// Each case stores links, deletes some messages and walks back from the newest. A page of two over
// a, b, c visits c, then b, and returns b, c. The missing link visits d, c, b, then fails at
// "gone" but keeps those three. The cycle visits c, b, a, meets c again and ends as a success. No
// account rows are stored: a thread is read from its messages alone.
TEST_F(PublicNumberProviderTest, ThreadWalks) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // id, previous
        std::vector<std::string> deleted;
        int count;
        Ids expected;
        bool ok;
    } cases[] = {
        {"five of twenty, oldest first",
         {{"a", ""}, {"b", "a"}, {"c", "b"}, {"d", "c"}, {"e", "d"}},
         {},
         20,
         {"a", "b", "c", "d", "e"},
         true},
        {"a deleted one is skipped, the walk goes on",
         {{"a", ""}, {"b", "a"}, {"c", "b"}, {"d", "c"}, {"e", "d"}},
         {"c"},
         20,
         {"a", "b", "d", "e"},
         true},
        {"a page of two", {{"a", ""}, {"b", "a"}, {"c", "b"}}, {}, 2, {"b", "c"}, true},
        {"a link to a missing message", {{"b", "gone"}, {"c", "b"}, {"d", "c"}}, {}, 20, {"b", "c", "d"}, false},
        {"a cycle ends the walk", {{"a", "c"}, {"b", "a"}, {"c", "b"}}, {}, 20, {"a", "b", "c"}, true},
    };
    // The cases share one database. A base of 1000, 2000 and so on gives each its own account,
    // message ids such as "acc-1000a", and times.
    int64_t base = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sendId = std::string("acc-") + std::to_string(base);
        int64_t t = base;
        for (const auto& [id, previous] : c.links) {
            // Times rise in the order of the links, which makes the last link listed the newest
            // message and so the start of the walk.
            auto m = message(sendId + id, sendId, ++t);
            ASSERT_TRUE(P::insertOneMessageAndPreviousMsg(
                m, previous.empty() ? std::nullopt : std::optional<std::string>(sendId + previous)));
        }
        std::vector<PublicNumberMessage> gone;
        // The time 0 differs from the stored one, and the message must still be gone: deletion may
        // not depend on the time.
        for (const auto& id : c.deleted) gone.push_back(message(sendId + id, sendId, 0));
        ASSERT_TRUE(P::deletePublicNumberMsgs(gone));
        Ids expected;
        for (const auto& id : c.expected) expected.push_back(sendId + id);
        // Starts as the opposite of the expected result, so a flag that was left unwritten fails
        // the check.
        bool ok = !c.ok;
        EXPECT_EQ(expected, thread(sendId, c.count, &ok));
        EXPECT_EQ(c.ok, ok);
        base += 1000;
    }
}

TEST_F(PublicNumberProviderTest, UsersKeepToTheirOwnRows) {
    ASSERT_TRUE(P::addPublicNumberInfos({account("s1")}));
    EXPECT_TRUE(
        P::addPublicNumberMsgsWithTheBeforeMsgId({message("a1", "s1", 100), message("a2", "s1", 200)}, nullptr));
    // Whole rows of user A are kept here, so that a change to any column by user B's calls shows
    // up later.
    const auto before = rows("select * from public_number_info where user_phone = '13800000001'");
    const auto messagesBefore = rows("select * from public_number_message");

    useUser(kUserB);
    ASSERT_TRUE(P::addPublicNumberInfos({account("s1", 0)}));
    // Time 150 lies between A's 100 and 200, and the account id is the same; a thread read without
    // regard to the user would mix the three.
    EXPECT_TRUE(P::addPublicNumberMsgsWithTheBeforeMsgId({message("b1", "s1", 150, kUserB)}, nullptr));
    // Recomputes the summary for an account id that both users have; just B's row may change.
    ASSERT_TRUE(P::updatePublicInfoDescriptionWithSendId("s1"));
    EXPECT_EQ((Ids{"b1"}), thread("s1"));
    EXPECT_EQ(0, P::getNewMsgCount());  // B's account is not available
    EXPECT_EQ(before, rows("select * from public_number_info where user_phone = '13800000001'"));
    auto messagesAfter = rows("select * from public_number_message where message_id != 'b1'");
    EXPECT_EQ(messagesBefore, messagesAfter);
    useUser(kUserA);
    EXPECT_EQ((Ids{"a1", "a2"}), thread("s1"));
    EXPECT_EQ(2, P::getNewMsgCount());
}

TEST_F(PublicNumberProviderTest, ServerTextsAreStoredAsTheyCame) {
    // Pasted into a statement, this text would close the literal and drop the table. Bound as a
    // value it is an ordinary account id.
    const std::string hostile = "'); drop table public_number_info; --";
    ASSERT_TRUE(P::addPublicNumberInfos({account(hostile, 1, "it's")}));
    auto m = message("m'1", hostile, 100);
    m.desc = R"({"value":"a 'quoted' text"})";
    EXPECT_TRUE(P::addPublicNumberMsgsWithTheBeforeMsgId({m}, nullptr));
    EXPECT_EQ(hostile + "|it's|1", one("select send_id, name, new_msg_count from public_number_info"));
    EXPECT_EQ("m'1|{\"value\":\"a 'quoted' text\"}", one("select message_id, desc from public_number_message"));
    // The listing has to match the account with its message by this same id, so the text is also
    // tried in a read.
    EXPECT_EQ((std::vector<std::string>{hostile}), listed());
}

TEST_F(PublicNumberProviderTest, WithoutAnAccountNameRowsAreKeyedByADigestOfTheToken) {
    useUser("");
    // Must equal the token that the fixture's host holds, or the searches below would look for a
    // text that could not occur.
    const std::string token = "1b4e28ba-2fa1-11d2-883f-0016d3cca427";  // the loopback host's session
    const std::string user = P::userPhone();
    EXPECT_EQ(64u, user.size());
    EXPECT_EQ(std::string::npos, user.find(token));
    ASSERT_TRUE(P::addPublicNumberInfos({account("s1")}));
    // The message carries the digest as its user, matching the account row, as the unread count
    // covers the current user.
    EXPECT_TRUE(P::addPublicNumberMsgsWithTheBeforeMsgId({message("m1", "s1", 100, user)}, nullptr));
    EXPECT_EQ(1, P::getNewMsgCount());
    // Whole rows are searched, so the token is found whichever column it might have reached.
    for (const auto& table : {"public_number_info", "public_number_message"})
        for (const auto& row : rows(std::string("select * from ") + table))
            EXPECT_EQ(std::string::npos, row.find(token)) << row;
    EXPECT_EQ(user, one("select distinct user_phone from public_number_info"));
}

}  // namespace

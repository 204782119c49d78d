/*
 * Follows the conversation with support through the manager, from the greeting of the first start
 * to a damaged store. Texts are sent through the fixture and answered by hand through the feedback
 * kit; photos go to a local server that plays the storage bucket. Results are compared in two
 * places: the live list, which is filled while the page is open, and the saved file, which must
 * also be right after the page has closed. Later tests make writing fail or damage the file, and
 * check that messages are kept.
 */
#include <algorithm>
#include <cerrno>

#include "FeedbackFixture.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/testing/FileFaults.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpClient.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

using platform::FeedbackKit;
using platform::Value;
using UDM = UserDefaultsManager;

namespace {

// created_at is in milliseconds while a message's createTime is in seconds: a reply made for
// second 1000 carries 1,000,000 and must come back as 1000.
Value reply(const std::string& id, const std::string& content, double seconds) {
    return Value::Dictionary{{"content", Value(content)},
                             {"created_at", Value(seconds * 1000)},
                             {"reply_id", Value(id)},
                             {"is_failed", Value(0)},
                             {"type", Value("dev_reply")}};
}

}  // namespace

TEST_F(FeedbackTest, TheFirstStartStoresTheGreeting) {
    ZVFeedbackManager::start();
    settle();
    // Read from the file, because the page was never opened in this test.
    auto list = stored();
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ("101", list[0]->messageId);
    EXPECT_EQ(platform::L("umeng_feedback_sayhello"), list[0]->content);
    EXPECT_EQ("dev_reply", list[0]->type);
    EXPECT_TRUE(list[0]->needShowTime);
    EXPECT_EQ(AppConfiguration::feedbackAppKey(), FeedbackKit::appkey());
    EXPECT_EQ(1, FeedbackKit::fetchCount());
    // Outside the page the list is dropped after the first fetch.
    EXPECT_TRUE(ZVFeedbackManager::shareManager()->getAllMessage().empty());
}

TEST_F(FeedbackTest, TimeLinesFollowTheGapAndTheFirstPlainSendGetsOneReply) {
    auto m = startAndOpen();
    // The sends come 400, 700 and 1001 seconds after opening, so the gaps are 400, 300 and 301. A
    // time line needs a gap of more than kTimeLineGap, and exactly 300 gives none.
    advance(400);
    // Nine characters, which is above the short-text limit of five, so the text goes out as a
    // plain send and not with the short-text answer.
    send("第一条消息很长很长");
    advance(300);
    send("第二条消息很长很长");
    advance(301);
    send("第三条消息很长很长");
    auto& list = m->getAllMessage();
    ASSERT_EQ(4u, list.size());
    EXPECT_TRUE(list[1]->needShowTime);
    EXPECT_FALSE(list[2]->needShowTime);
    EXPECT_TRUE(list[3]->needShowTime);
    EXPECT_EQ(UMFeedbackMessage::kStatusSending, list[1]->status);
    // All three posts were still open, so the hint can only be added behind the third message,
    // although it belongs to the first.
    while (FeedbackKit::answerNextPost()) {}
    settle();
    // The hint follows the first message only.
    EXPECT_EQ(
        (std::vector<std::string>{platform::L("umeng_feedback_sayhello"), "第一条消息很长很长", "第二条消息很长很长",
                                  "第三条消息很长很长", platform::L("umeng_feedback_hint2")}),
        contents(stored()));
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(UMFeedbackMessage::kStatusSent, m->getAllMessage()[i]->status);
}

TEST_F(FeedbackTest, RepliesRaiseTheUnreadCountAndOnlyTheFirstCarriesATimeLine) {
    auto m = startAndOpen();
    // 1000 seconds after the greeting is beyond the gap of 300, so the first reply gets a time
    // line. The other two carry the same time as the first and get none.
    advance(1000);
    const double now = platform::Clock::now();
    FeedbackKit::scriptFetchReplies(
        {reply("r1", "看这里 www.zuvi.cn/help?x=1 谢谢", now), reply("r2", "b", now), reply("r3", "c", now)});
    int runs = 0;
    m->getDataWithSuccessBlock([&] { ++runs; });
    settle();
    // One run for the whole fetch, not one for each of the three replies.
    EXPECT_EQ(1, runs);
    EXPECT_EQ(3, UDM::intValueForKey("UMFEEDBACK_MESSAGE_COUNT"));
    EXPECT_TRUE(UDM::boolValueForKey("SHOULD_MENU_POINT_SHOW"));
    auto& list = m->getAllMessage();
    ASSERT_EQ(4u, list.size());
    EXPECT_TRUE(list[1]->needShowTime);
    EXPECT_FALSE(list[2]->needShowTime);
    EXPECT_EQ("www.zuvi.cn/help?x=1", list[1]->url);
    EXPECT_EQ("", list[2]->url);
    EXPECT_DOUBLE_EQ(now, list[1]->createTime);
    // A fetch without replies or with an error runs no block.
    FeedbackKit::scriptFetchError("offline");
    m->getDataWithSuccessBlock([&] { ++runs; });
    m->getDataWithSuccessBlock([&] { ++runs; });
    settle();
    EXPECT_EQ(1, runs);
    // The error and the empty fetch leave the count of the three earlier replies as it was.
    EXPECT_EQ(3, UDM::intValueForKey("UMFEEDBACK_MESSAGE_COUNT"));
}

TEST_F(FeedbackTest, SendsStillSendingAfterThirtySecondsFailAtTheNextFetch) {
    auto m = startAndOpen();
    send("很早发出的一条消息");
    advance(2);
    send("稍晚发出的一条消息");
    advance(29);  // 31 s and 29 s old
    // Neither post has been answered, so it is the fetch that compares their ages with
    // kStaleSendAge, 30 seconds. Reading the file below shows that the new status was saved as
    // well.
    m->getDataWithSuccessBlock(nullptr);
    settle();
    auto list = stored();
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ(UMFeedbackMessage::kStatusFailed, list[1]->status);
    EXPECT_EQ(UMFeedbackMessage::kStatusSending, list[2]->status);
}

TEST_F(FeedbackTest, AResentMessageMovesToTheEndWithTheTimeOfItsSuccess) {
    auto m = startAndOpen();
    int failures = 0, successes = 0;
    send("这条会失败然后重发", nullptr, &failures);
    send("这条一次就发送成功");
    // Answered by request id: the error must reach the first message and the success the second,
    // whatever else is waiting.
    FeedbackKit::answerPost(FeedbackKit::posts()[0].requestId, std::string("down"));
    FeedbackKit::answerPost(FeedbackKit::posts()[1].requestId);
    settle();
    EXPECT_EQ(1, failures);
    // The failed message keeps its place at index 1; it moves only when a later send succeeds.
    auto failed = m->getAllMessage()[1];
    EXPECT_EQ(UMFeedbackMessage::kStatusFailed, failed->status);
    // Taken before the clock moves, to show later that the resend leaves the other message's time
    // alone.
    const double sentAt = m->getAllMessage()[2]->createTime;
    advance(500);
    m->repostDataWithBlockWithSuccessBlockWithFailedBlock(
        failed, nullptr, [&] { ++successes; }, nullptr);
    // The same object is sent again, so the pointer held here shows the new status at once, before
    // any answer.
    EXPECT_EQ(UMFeedbackMessage::kStatusSending, failed->status);
    FeedbackKit::answerNextPost();
    settle();
    EXPECT_EQ(1, successes);
    auto list = stored();
    ASSERT_EQ(4u, list.size());
    EXPECT_EQ("这条一次就发送成功", list[1]->content);
    EXPECT_DOUBLE_EQ(sentAt, list[1]->createTime);
    EXPECT_EQ("这条会失败然后重发", list[2]->content);
    EXPECT_EQ(UMFeedbackMessage::kStatusSent, list[2]->status);
    EXPECT_DOUBLE_EQ(platform::Clock::now(), list[2]->createTime);
    // The message now counts as sent 500 seconds after its neighbour, above the gap of 300, so it
    // gains a time line in its new place.
    EXPECT_TRUE(list[2]->needShowTime);
    // The hint stays with the message that was the first plain send. The success of the second
    // text added none; it arrives with the resend.
    EXPECT_EQ(platform::L("umeng_feedback_hint2"), list[3]->content);
}

TEST_F(FeedbackTest, ACompletionAfterThePageClosedKeepsTheStoredConversation) {
    auto m = startAndOpen();
    send("页面关闭后才完成的消息");
    // Closing drops the list while the post is open. The completion has to load the stored
    // conversation, mark the message, add the hint, save, and drop the list again.
    m->deinitData();
    FeedbackKit::answerNextPost();
    settle();
    EXPECT_EQ((std::vector<std::string>{platform::L("umeng_feedback_sayhello"), "页面关闭后才完成的消息",
                                        platform::L("umeng_feedback_hint2")}),
              contents(stored()));
    EXPECT_EQ(UMFeedbackMessage::kStatusSent, stored()[1]->status);
    EXPECT_TRUE(m->getAllMessage().empty());
    // Replies arriving while the page is closed join the stored conversation too.
    FeedbackKit::scriptFetchReplies({reply("r1", "回复", platform::Clock::now())});
    m->getDataWithSuccessBlock(nullptr);
    settle();
    // The three messages from before and the new reply: the fetch loaded the stored list before
    // adding to it, and did not replace it.
    EXPECT_EQ(4u, stored().size());
    EXPECT_TRUE(m->getAllMessage().empty());
}

TEST_F(FeedbackTest, TheRemarkDescribesTheInstallationOnce) {
    // Set before the start, since the remark is built from it and is handed over once.
    UDM::setObjectForKey(Value::date(1'700'000'000), "FIRST_LOAD_ZUVI_TIME");
    auto m = startAndOpen();
    auto remarks = FeedbackKit::remarks();
    ASSERT_EQ(1u, remarks.size());
    const std::string text = remarks[0][":"].stringValue();
    // The day is formatted here too, because a fixed date would depend on the time zone. The last
    // field is empty while no account name is stored.
    EXPECT_EQ(platform::DateFormatter::format(1'700'000'000, "yyyy-MM-dd") + " | newer | 010100 |no accessible | ",
              text);
    // Opening the page again with nothing changed must not send the remark a second time.
    m->deinitData();
    m->initData();
    EXPECT_EQ(1u, FeedbackKit::remarks().size());
    // Once more after registration.
    UDM::setObjectForKey(Value("13800138000"), "VOIP_REGISTER_ACCOUNT_NAME");
    m->initData();
    ASSERT_EQ(2u, FeedbackKit::remarks().size());
    EXPECT_TRUE(platform::text::endsWith(FeedbackKit::remarks()[1][":"].stringValue(), "| 13800138000"));
    m->updateUserInfo("qq 12345");
    // No pumping is needed: updateUserInfo does its work on the calling thread.
    EXPECT_EQ("qq 12345", FeedbackKit::userInfos().at(0)["contact"]["user info"].stringValue());
}

// Photos.

class FeedbackPhotoTest : public FeedbackTest {
protected:
    void SetUp() override {
        FeedbackTest::SetUp();
        platform::HttpClient::setTrustedCertificates(
            platform::testserver::TestCertificateAuthority::instance().caPem());
        ASSERT_TRUE(server_.start());
        // Must follow the base SetUp, which resets the configuration and would undo this address.
        AppConfiguration::setFeedbackBucketBase(server_.baseUrl());
    }
    void TearDown() override {
        FeedbackTest::TearDown();
        platform::HttpClient::setTrustedCertificates("");
    }
    std::string photo() {
        platform::ImageContext::begin({8, 8}, true, 1);
        platform::GraphicsContext::current()->setFillColor(platform::Color::greenColor());
        platform::GraphicsContext::current()->fillRect({0, 0, 8, 8});
        auto image = platform::ImageContext::imageFromCurrentContext();
        platform::ImageContext::end();
        // The file has a bare UUID as its name and lies in the documents folder; the message
        // carries the name, not a path.
        const std::string name = platform::text::newUUID();
        EXPECT_TRUE(image->writePNG(documents(name)));
        return name;
    }
    // `failures` must not be null here, unlike the counters of send(), because the block
    // increments it unchecked.
    void sendPhoto(const std::string& name, int* failures) {
        (void)ZVFeedbackManager::shareManager()->postDataWithBlockWithSuccessBlockWithFailedBlock(
            {{"content", Value("")}, {"image_name", Value(name)}}, nullptr, nullptr,
            [failures] { ++*failures; });  // answered through the block
    }
    platform::testserver::HttpTestServer server_{{true, platform::Duration(120)}};
};

TEST_F(FeedbackPhotoTest, AnUploadedPhotoIsPostedAsItsAddress) {
    server_.onAny([](const auto&) { return platform::testserver::Reply(200, ""); });
    auto m = startAndOpen();
    int failures = 0;
    sendPhoto(photo(), &failures);
    // The post exists only after the upload has succeeded, so the test waits for it before looking
    // at the server's requests.
    ASSERT_TRUE(platform::pumpUntil([] { return !FeedbackKit::posts().empty(); }));
    auto requests = server_.requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("PUT", requests[0].method);
    EXPECT_TRUE(platform::text::startsWith(requests[0].path, "/test/feedback/ios/pic/"));
    const std::string name = requests[0].path.substr(std::string("/test/feedback/ios/pic/").size());
    // 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(36u, name.size());  // a UUID
    ASSERT_EQ(1u, requests[0].parts.size());
    EXPECT_EQ("application/octet-stream", requests[0].parts[0].contentType);
    // The start of the PNG signature, which shows that the image's own bytes arrived.
    EXPECT_EQ("\x89PNG", requests[0].parts[0].data.substr(0, 4));
    // Support receives the address of the stored photo as ordinary text: bucket base and upload
    // path joined, with nothing between or after them.
    EXPECT_EQ(server_.baseUrl() + requests[0].path, lastPostedContent());
    FeedbackKit::answerNextPost();
    settle();
    EXPECT_EQ(0, failures);
    EXPECT_EQ(UMFeedbackMessage::kStatusSent, m->getAllMessage()[1]->status);
}

TEST_F(FeedbackPhotoTest, AFailedUploadMarksThePhotoNotAnOlderText) {
    server_.onAny([](const auto&) { return platform::testserver::Reply(500, "no"); });
    auto m = startAndOpen();
    int textFailures = 0, photoFailures = 0;
    // An older message is left waiting on purpose: a failure matched by position or age would hit
    // this text at index 1 and not the photo at index 2.
    send("先发的文字还在等待回答", nullptr, &textFailures);
    sendPhoto(photo(), &photoFailures);
    ASSERT_TRUE(platform::pumpUntil([&] { return photoFailures == 1; }));
    EXPECT_EQ(0, textFailures);
    EXPECT_EQ(UMFeedbackMessage::kStatusSending, m->getAllMessage()[1]->status);
    EXPECT_EQ(UMFeedbackMessage::kStatusFailed, m->getAllMessage()[2]->status);
    ASSERT_EQ(1u, FeedbackKit::posts().size());  // the photo was never posted
    // The open post belongs to the text; its success must leave the failed photo as it is.
    FeedbackKit::answerNextPost();
    settle();
    EXPECT_EQ(UMFeedbackMessage::kStatusSent, m->getAllMessage()[1]->status);
    EXPECT_EQ(UMFeedbackMessage::kStatusFailed, m->getAllMessage()[2]->status);
}

TEST_F(FeedbackPhotoTest, AMissingPhotoFileFailsWithoutAnUpload) {
    auto m = startAndOpen();
    int failures = 0;
    // The name has no file behind it, so the failure block runs although the server never hears of
    // the photo.
    sendPhoto("no-such-file", &failures);
    settle();
    EXPECT_EQ(1, failures);
    EXPECT_EQ(0u, server_.requestCount());
}

TEST_F(FeedbackTest, AStoreThatCannotBeWrittenFailsTheSendAndLosesNoReply) {
    auto m = startAndOpen();
    send("第一条消息很长很长");
    FeedbackKit::answerNextPost();
    settle();
    // Greeting, message and hint: the state that each failed send below must leave behind, in
    // memory and on disk.
    const auto before = contents(stored());
    const size_t posts = FeedbackKit::posts().size();
    // A full disk and a read-only file system.
    for (int error : {ENOSPC, EROFS}) {
        SCOPED_TRACE(error);
        platform::FileFaults::failWritesBelow(platform::Files::documentsDirectory(), error);
        // False is the whole answer here: nothing was posted and no block is called, so a caller
        // must check the result.
        EXPECT_FALSE(m->postDataWithBlockWithSuccessBlockWithFailedBlock(
            {{"content", Value("存不下的消息很长很长")}, {"image_name", Value("")}}, nullptr, nullptr, nullptr));
        platform::FileFaults::clear();
        EXPECT_EQ(posts, FeedbackKit::posts().size());  // not sent
        // The refused message was taken out of the live list again, so it cannot slip into the
        // file with a later save.
        EXPECT_EQ(before, contents(m->getAllMessage()));
        EXPECT_EQ(before, contents(stored()));
    }
    // A reply that arrives while the disk is full and the page closed stays in memory and
    // is written with the next save.
    m->deinitData();
    // Unlike a refused send, a fetched reply cannot be asked of the user again, so it has to
    // survive the failed save in memory.
    platform::FileFaults::failWritesBelow(platform::Files::documentsDirectory(), ENOSPC);
    FeedbackKit::scriptFetchReplies({reply("r1", "回复", platform::Clock::now())});
    m->getDataWithSuccessBlock(nullptr);
    settle();
    EXPECT_EQ(before, contents(stored()));
    platform::FileFaults::clear();
    // Opening must keep the unsaved list. Loading the file at this point would bring back the
    // three older messages and lose the reply.
    m->initData();
    // The save that belongs to this send writes the whole list, so the reply reaches the file
    // ahead of the new text. No answer to the post is needed for that.
    send("空间恢复后的消息很长很长");
    auto expected = before;
    expected.push_back("回复");
    expected.push_back("空间恢复后的消息很长很长");
    EXPECT_EQ(expected, contents(stored()));
}

// A damaged store is kept aside byte for byte and every whole message it still holds is
// shown again; one with nothing readable left starts a new conversation.
TEST_F(FeedbackTest, ADamagedStoreIsSetAsideAndItsWholeMessagesStay) {
    {
        // The block ends the life of this pointer, so the reset below can let the old manager go.
        auto m = startAndOpen();
        for (int i = 1; i <= 6; ++i) {
            send("message number " + std::to_string(i) + " of the conversation");
            FeedbackKit::answerNextPost();
            settle();
        }
    }
    ZVFeedbackManager::resetForTesting();
    const std::string path = ZVFeedbackManager::getUMFeedbackPath();
    const auto whole = platform::Files::readFile(path).value_or(Value::Bytes{});
    // Read while the file is whole; the expected lists of the cases are derived from it.
    const auto all = contents(stored());
    const std::string text(whole.begin(), whole.end());
    // The search works on the raw archive, where this ASCII text stands unchanged.
    const size_t fourth = text.find("message number 4");
    ASSERT_NE(std::string::npos, fourth);
    Value::Bytes zeroed = whole;
    // Overwrites "message nu" and keeps the file's length, so the damage stays within one message.
    std::fill(zeroed.begin() + long(fourth), zeroed.begin() + long(fourth) + 10, 0);
    auto withoutTheFourth = all;
    const auto lost =
        std::find(withoutTheFourth.begin(), withoutTheFourth.end(), "message number 4 of the conversation");
    ASSERT_NE(withoutTheFourth.end(), lost);
    // Only the damaged message may be missing; the greeting, the hint and the other five texts
    // keep their order.
    withoutTheFourth.erase(lost);
    const struct {
        const char* what;
        Value::Bytes damaged;
        std::vector<std::string> shown;
    } cases[] = {
        {"one message's text zeroed", zeroed, withoutTheFourth},
        {"cut in half",
         Value::Bytes(whole.begin(), whole.begin() + long(whole.size() / 2)),
         {platform::L("umeng_feedback_sayhello")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZVFeedbackManager::resetForTesting();
        // Removes the copy set aside by the case before, so that each case is compared with its
        // own.
        platform::Files::remove(path + ".damaged");
        ASSERT_TRUE(platform::Files::writeFileAtomically(path, c.damaged));
        auto m = startAndOpen();
        EXPECT_EQ(c.shown, contents(m->getAllMessage()));
        // Saving rewrites the store, so the comparison after it shows that the damaged bytes were
        // set aside and not overwritten.
        send("损坏之后的消息很长很长");
        EXPECT_EQ(c.damaged, platform::Files::readFile(path + ".damaged").value_or(Value::Bytes{}));
        auto expected = c.shown;
        expected.push_back("损坏之后的消息很长很长");
        // The store is usable again: what was shown and the new text are read back from it
        // together.
        EXPECT_EQ(expected, contents(stored()));
    }
}

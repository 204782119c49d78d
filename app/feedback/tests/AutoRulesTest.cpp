/*
 * Checks how reply and tag rules are read from XML, applied to sent texts and replaced by
 * downloads. AutoRulesTest puts a small pair of rule files into the documents folder before the
 * manager starts, so the manager works from them; exchange() then takes one text through send,
 * post and completion. RuleUpdateTest adds a local server and Wi-Fi, and compares the rules in
 * memory with the files on disk once a download has ended.
 */
#include "FeedbackFixture.h"
#include "platform/foundation/Localization.h"
#include "platform/net/HttpClient.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"

using platform::FeedbackKit;

namespace {

// One rule of each shape: a reply id and no sub-keywords, two sub-keywords, and a Latin keyword
// for the case check.
const char* kReplies =
    "<r><key_words string=\"退款\"><reply_content>退款三天内到账</reply_content>"
    "<same_reply_id>9</same_reply_id></key_words>"
    "<key_words string=\"电话\"><sub_keywords string=\"断线\"/><sub_keywords string=\"杂音\"/>"
    "<reply_content>请检查网络</reply_content></key_words>"
    "<key_words string=\"skin\"><reply_content>换皮肤</reply_content></key_words></r>";
// The first tag has two keywords, so 打电话 alone already gives the tag 通话. A text with both 打电话 and
// 账户 matches both tags and shows which one wins.
const char* kTags =
    "<t><mark string=\"通话\"><mark_keywords string=\"通话\"/><mark_keywords string=\"打电话\"/></mark>"
    "<mark string=\"账户\"><mark_keywords string=\"账户\"/></mark></t>";

}  // namespace

class AutoRulesTest : public FeedbackTest {
protected:
    void SetUp() override {
        FeedbackTest::SetUp();
        // Written after the base SetUp, which provides the fresh home folder, and before the
        // manager starts and reads its rules.
        writeRules(kReplies, kTags);
    }
    // Sends, answers the post with success, and gives back what was posted and what the
    // conversation gained after the message.
    std::pair<std::string, std::vector<std::string>> exchange(const std::string& text) {
        auto m = ZVFeedbackManager::shareManager();
        const size_t before = m->getAllMessage().size();
        send(text);
        const std::string posted = lastPostedContent();
        // The completion is delivered before the list is read, so what a successful post adds is
        // collected too.
        FeedbackKit::answerNextPost();
        platform::pumpUntilIdle();
        std::vector<std::string> added;
        // The sent message itself sits at index `before`, so starting one later leaves just what
        // was added in answer to it.
        for (size_t i = before + 1; i < m->getAllMessage().size(); ++i) added.push_back(m->getAllMessage()[i]->content);
        return {posted, added};
    }
};

TEST_F(AutoRulesTest, ReadingKeepsTheFileOrderAndTheTextsAsWritten) {
    std::vector<std::shared_ptr<AutoFeedbackMessage>> rules;
    EXPECT_TRUE(AutoFeedback::parse(kReplies, rules));
    ASSERT_EQ(3u, rules.size());
    EXPECT_EQ("退款", rules[0]->keyword);
    EXPECT_EQ("9", rules[0]->messageId);
    EXPECT_EQ((std::vector<std::string>{"断线", "杂音"}), rules[1]->subkeywords);
    // Text up to the next start tag; a broken file keeps the rules before the error.
    EXPECT_FALSE(AutoFeedback::parse(
        "<r><key_words string=\"a\"><reply_content> x <b/>y</reply_content></key_words><key_words", rules));
    // One rule and not four: parse replaces what the vector held from the earlier call.
    ASSERT_EQ(1u, rules.size());
    EXPECT_EQ(" x ", rules[0]->content);
    EXPECT_TRUE(AutoFeedback::parse("<r/>", rules));
    EXPECT_TRUE(rules.empty());
    std::vector<std::shared_ptr<AutoTagMessage>> tags;
    EXPECT_TRUE(AutoTag::parse(kTags, tags));
    ASSERT_EQ(2u, tags.size());
    EXPECT_EQ((std::vector<std::string>{"通话", "打电话"}), tags[0]->keywordsArray);
}

TEST_F(AutoRulesTest, RepliesTagsAndTheShortTextRule) {
    startAndOpen();
    const std::string hint1 = platform::L("umeng_feedback_hint1");
    const std::string hint2 = platform::L("umeng_feedback_hint2");
    struct Case {
        std::string text, posted;
        std::vector<std::string> added;
    };
    // The cases share one conversation, so their order counts: the six-unit text is the first
    // plain send and takes hint2, and the plain text with SKIN after it gets nothing. The second
    // case is answered twice because both sub-keywords, 断线 and 杂音, occur in it.
    const std::vector<Case> cases{
        {"我要申请退款可以吗", "[已回复]我要申请退款可以吗", {"退款三天内到账"}},
        {"打电话老是断线而且有杂音", "[已回复]打电话老是断线而且有杂音", {"请检查网络", "请检查网络"}},
        // Keyword without any sub-keyword: on to the tags; the later matching tag wins.
        {"打电话时账户余额不对", "[账户]打电话时账户余额不对", {}},
        {"你好啊朋友", "[已回复]你好啊朋友", {hint1}},     // 5 units
        {"你好啊朋友们", "你好啊朋友们", {hint2}},         // 6 units: plain, first plain send
        {"change SKIN please", "change SKIN please", {}},  // keywords are case-sensitive
        {"想问一下通话的问题", "[通话]想问一下通话的问题", {}},
    };
    for (const auto& c : cases) {
        auto [posted, added] = exchange(c.text);
        EXPECT_EQ(c.posted, posted) << c.text;
        EXPECT_EQ(c.added, added) << c.text;
    }
}

class RuleUpdateTest : public AutoRulesTest {
protected:
    void SetUp() override {
        AutoRulesTest::SetUp();
        platform::HttpClient::setTrustedCertificates(
            platform::testserver::TestCertificateAuthority::instance().caPem());
        ASSERT_TRUE(server_.start());
        AppConfiguration::setFeedbackRuleHost(server_.baseUrl());
        // Must follow the base SetUp, which injects a mobile network. On Wi-Fi the start itself
        // asks for both rule files.
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
    }
    void TearDown() override {
        // The base TearDown pumps the work still queued, so the test certificates stay in place
        // until that is done.
        AutoRulesTest::TearDown();
        platform::HttpClient::setTrustedCertificates("");
    }
    platform::testserver::HttpTestServer server_{{true, platform::Duration(120)}};
};

TEST_F(RuleUpdateTest, AWholeDownloadReplacesTheRulesAndABrokenOneChangesNothing) {
    server_.on("GET", "/iphone/default/umeng/replydata.xml",
               platform::testserver::Reply(200,
                                           "<r><key_words string=\"新\"><reply_content>新回复</reply_content>"
                                           "</key_words></r>"));
    // Cut off inside an attribute: the status is 200, but the content cannot be parsed.
    server_.on("GET", "/iphone/default/umeng/autoTagData.xml", platform::testserver::Reply(200, "<t><mark string="));
    auto m = startAndOpen();
    ASSERT_TRUE(platform::pumpUntil([&] { return server_.requestCount() == 2; }));
    // A counted request does not mean that its answer has been parsed and stored, so the remaining
    // work is pumped before the rules are looked at.
    settle();
    ASSERT_EQ(1u, m->autoFeedback()->getAutoReplyArray().size());
    EXPECT_EQ("新", m->autoFeedback()->getAutoReplyArray()[0]->keyword);
    EXPECT_EQ(2u, m->autoTag()->getAutoTagArray().size());
    EXPECT_EQ(kTags, platform::Files::readTextFile(documents("autoTagData.xml")).value_or(""));
    EXPECT_NE(std::string::npos, platform::Files::readTextFile(documents("replydata.xml")).value_or("").find("新回复"));
    // No temporary file is left behind.
    for (const auto& name : platform::Files::listDirectory(platform::Files::documentsDirectory()))
        EXPECT_EQ(std::string::npos, name.find(".download-")) << name;
}

TEST_F(RuleUpdateTest, OffWiFiOrAfterAFailedDownloadTheLocalRulesStay) {
    // The body is well-formed and would give zero rules, so it is the status 404 that has to keep
    // the three local ones.
    server_.on("GET", "/iphone/default/umeng/replydata.xml", platform::testserver::Reply(404, "<r/>"));
    platform::ReachabilitySource::inject(platform::NetworkState::mobile(platform::DataNetwork4G));
    auto m = startAndOpen();
    EXPECT_EQ(0u, server_.requestCount());
    m->autoFeedback()->checkUpdate();
    EXPECT_EQ(0u, server_.requestCount());
    platform::ReachabilitySource::inject(platform::NetworkState::wifi());
    m->autoFeedback()->checkUpdate();
    // One request, since checkUpdate is called on the reply rules and not on the tag rules.
    ASSERT_TRUE(platform::pumpUntil([&] { return server_.requestCount() == 1; }));
    settle();
    EXPECT_EQ(3u, m->autoFeedback()->getAutoReplyArray().size());
    EXPECT_EQ(kReplies, platform::Files::readTextFile(documents("replydata.xml")).value_or(""));
}

/*
 * Drives FeedbackKit through a delegate that writes down each completion as text, then compares
 * the texts. One test covers how answers are matched to posts, the other how fetches use up
 * scripted outcomes. Completions arrive through the main loop, so each test pumps until the
 * expected number is there before comparing. The kit's state is shared, so both reset it at the
 * start and the end.
 */
#include <gtest/gtest.h>

#include "platform/dispatch/Pump.h"
#include "platform/kits/FeedbackKit.h"

using platform::FeedbackKit;

namespace {

struct Recorder : platform::FeedbackKitDelegate {
    void getFinishedWithError(const std::optional<std::string>& error) override {
        // The count of new replies is read during the callback, so "ok:1" means that one reply was
        // visible at that moment.
        fetches.push_back(error.value_or("ok") + ":" + std::to_string(FeedbackKit::theNewReplies().size()));
    }
    void postFinishedWithError(const std::string& id, const std::optional<std::string>& error) override {
        posts.push_back(id + ":" + error.value_or("ok"));
    }
    std::vector<std::string> fetches, posts;
};

}  // namespace

TEST(FeedbackKitTest, PostsAreAnsweredByIdInTheOrderTheDeviceSideChooses) {
    FeedbackKit::resetForTesting();
    auto recorder = std::make_shared<Recorder>();
    FeedbackKit::setDelegate(recorder);
    // Turns automatic answers off, so both posts stay open until the test answers them.
    FeedbackKit::setAutoAnswer(std::nullopt);
    const auto a = FeedbackKit::post({{"content", "a"}});
    const auto b = FeedbackKit::post({{"content", "b"}});
    EXPECT_TRUE(FeedbackKit::answerPost(b, std::string("down")));
    EXPECT_FALSE(FeedbackKit::answerPost(b));  // answered once only
    // Post b is already answered, so the next open one is a.
    EXPECT_TRUE(FeedbackKit::answerNextPost());
    EXPECT_FALSE(FeedbackKit::answerNextPost());
    EXPECT_TRUE(recorder->posts.empty());  // completions wait for the main loop
    ASSERT_TRUE(platform::pumpUntil([&] { return recorder->posts.size() == 2; }));
    // The order of the answers, not of the posts: b was answered first.
    EXPECT_EQ((std::vector<std::string>{b + ":down", a + ":ok"}), recorder->posts);
    EXPECT_EQ("a", FeedbackKit::posts()[0].content["content"].stringValue());

    FeedbackKit::setAutoAnswer(FeedbackKit::AutoAnswer{});
    const auto c = FeedbackKit::post({{"content", "c"}});
    ASSERT_TRUE(platform::pumpUntil([&] { return recorder->posts.size() == 3; }));
    EXPECT_EQ(c + ":ok", recorder->posts[2]);
    FeedbackKit::resetForTesting();
}

TEST(FeedbackKitTest, FetchesTakeTheScriptedOutcomesInTurn) {
    FeedbackKit::resetForTesting();
    auto recorder = std::make_shared<Recorder>();
    FeedbackKit::setDelegate(recorder);
    FeedbackKit::scriptFetchReplies({platform::Value::Dictionary{{"content", "hi"}}});
    FeedbackKit::scriptFetchError("offline");
    // Three fetches meet two scripted outcomes. The second shows that an error leaves no new
    // replies from the first, and the third that a fetch beyond the script succeeds with none.
    for (int i = 0; i < 3; ++i) FeedbackKit::get();
    ASSERT_TRUE(platform::pumpUntil([&] { return recorder->fetches.size() == 3; }));
    EXPECT_EQ((std::vector<std::string>{"ok:1", "offline:0", "ok:0"}), recorder->fetches);
    EXPECT_EQ(3, FeedbackKit::fetchCount());
    FeedbackKit::resetForTesting();
}

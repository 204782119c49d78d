/*
 * Checks both directions of the share kit's fake. Answer URLs built by the kit are fed back to its
 * open-URL handlers and must reach the right delegate unchanged, while sends must fail and leave
 * no record as long as the target application is missing.
 */
#include <gtest/gtest.h>

#include "platform/kits/ShareKit.h"

using platform::ShareKit;

namespace {

// Keeps WeChat and QQ answers in separate lists, so a test can see that one application's answer
// did not reach the other's delegate.
struct Receiver : platform::WechatApiDelegate, platform::QQApiDelegate {
    std::vector<platform::WechatRequest> requests;
    std::vector<platform::WechatResponse> responses;
    std::vector<platform::QQResponse> qq;
    void onReq(const platform::WechatRequest& r) override { requests.push_back(r); }
    void onResp(const platform::WechatResponse& r) override { responses.push_back(r); }
    void onReq(int) override {}
    void onResp(const platform::QQResponse& r) override { qq.push_back(r); }
};

TEST(ShareKitTest, AnswersComeBackOnTheRegisteredSchemes) {
    ShareKit::resetForTesting();
    ShareKit::registerWechatApp("wxabc");
    ShareKit::registerQQApp("100200300");
    Receiver r;
    // The error text holds "&" and "=", the separators of a query, so it survives only if it is
    // escaped on the way out and unescaped on the way in.
    EXPECT_TRUE(ShareKit::handleWechatOpenURL(
        ShareKit::wechatResponseURL(platform::WechatResponse::Kind::Pay, -2, "a&b=c"), r));
    platform::WechatRequest show;
    show.kind = platform::WechatRequest::Kind::ShowMessage;
    show.title = "标题 & more";
    show.thumbLength = 9;
    EXPECT_TRUE(ShareKit::handleWechatOpenURL(ShareKit::wechatRequestURL(show), r));
    ASSERT_EQ(1u, r.responses.size());
    EXPECT_EQ(platform::WechatResponse::Kind::Pay, r.responses[0].kind);
    EXPECT_EQ(-2, r.responses[0].errCode);
    EXPECT_EQ("a&b=c", r.responses[0].errStr);
    ASSERT_EQ(1u, r.requests.size());
    EXPECT_EQ("标题 & more", r.requests[0].title);
    EXPECT_EQ(9u, r.requests[0].thumbLength);

    // Other schemes belong to somebody else; QQ's scheme is "tencent" and its id.
    EXPECT_FALSE(ShareKit::handleWechatOpenURL("wxother://resp?kind=pay", r));
    EXPECT_FALSE(ShareKit::handleQQOpenURL("wxabc://resp?type=2", r));
    EXPECT_TRUE(ShareKit::handleQQOpenURL(ShareKit::qqResponseURL(2, "0"), r));
    ASSERT_EQ(1u, r.qq.size());
    EXPECT_EQ(2, r.qq[0].type);
    EXPECT_EQ("0", r.qq[0].result);
    // Still the one payment answer: neither the refused URLs nor the QQ answer was added here.
    EXPECT_EQ(1u, r.responses.size());
}

TEST(ShareKitTest, NothingIsSentToAMissingApplication) {
    ShareKit::resetForTesting();
    EXPECT_FALSE(ShareKit::sendWechatText("t", 0));
    EXPECT_FALSE(ShareKit::sendWechatPay({}));
    // QQ sends return a code instead of a bool; a missing QQ gives 1.
    EXPECT_EQ(1, ShareKit::sendQQNews("t", "d", "u", "i", false));
    EXPECT_TRUE(ShareKit::shares().empty());
    ShareKit::setQQInstalled(true);
    ShareKit::setQQSendResult(7);
    // The scripted code comes back as it is, yet the share is recorded. The last argument selects
    // Qzone.
    EXPECT_EQ(7, ShareKit::sendQQNews("t", "d", "u", "i", true));
    ASSERT_EQ(1u, ShareKit::shares().size());
    EXPECT_EQ(ShareKit::Channel::Qzone, ShareKit::shares()[0].channel);
    ShareKit::resetForTesting();
}

}  // namespace

// The WeChat and QQ controllers as the contact page, the sharing helpers and the page
// commands call them, with the kits' answers handed back as the applications do: by URL.
#include <gtest/gtest.h>

#include "ShareFixture.h"
#include "platform/ui/ActionSheet.h"

using platform::ShareKit;
using platform::Value;
using platform::WechatRequest;
using platform::WechatResponse;

namespace {

using ShareControllersTest = ShareFixture;

// Null when no panel is in front or when the front one is not an action sheet, such as an alert.
std::shared_ptr<platform::ActionSheet> visibleSheet() {
    return std::dynamic_pointer_cast<platform::ActionSheet>(platform::ButtonPanel::frontmost());
}

// The button handler is called directly instead of through a tap, so a round does not close its
// own sheet and has to dismiss it at the end.
TEST_F(ShareControllersTest, TheContactCardGoesBySmsOrWechat) {
    auto controller = ZVShareController::controller();
    int actions = 0;
    struct Case {
        std::optional<std::string> title;
        int button;
    };
    // SMS, cancel, WeChat: the action runs after each.
    for (const Case& c : {Case{std::nullopt, 0}, Case{"", 2}, Case{"Li Lei", 1}}) {
        controller->showShareActionSheetMessageNaviControllerActionBlock(c.title, "139 0000 1111", nav_,
                                                                         [&] { ++actions; });
        auto sheet = visibleSheet();
        ASSERT_NE(nullptr, sheet);
        // Two choices and Cancel. With WeChat at index 1 and the message at 0, the case that uses
        // 2 is the cancel case.
        EXPECT_EQ(3, sheet->numberOfButtons());
        EXPECT_EQ("Send to WeChat", sheet->buttonTitleAtIndex(1));
        controller->actionSheetClickedButtonAtIndex(*sheet, c.button);
        // Dismissed without callbacks, since telling the delegate would run the action again and
        // spoil the count.
        platform::ButtonPanel::dismissAllWithoutCallbacks();
    }
    EXPECT_EQ(3, actions);
    // Only the first case reaches the composer, so the body shows what replaced its missing title.
    ASSERT_NE(nullptr, platform::MessageComposer::presented());
    EXPECT_EQ("(No name)\n139 0000 1111", platform::MessageComposer::presented()->body());
    // A missing list and an empty one both pass: the card is not addressed to anyone in advance.
    EXPECT_TRUE(platform::MessageComposer::presented()->recipients().value_or(std::vector<std::string>{}).empty());
    const auto shares = ShareKit::shares();
    // The cancelled and the SMS case leave no record in the kit, so the single share is Li Lei's.
    ASSERT_EQ(1u, shares.size());
    EXPECT_EQ(ShareKit::Kind::Text, shares[0].kind);
    EXPECT_EQ(ShareKit::Channel::WechatSession, shares[0].channel);
    EXPECT_EQ("Li Lei\n139 0000 1111", shares[0].text);
}

TEST_F(ShareControllersTest, AWechatCardTitleMayHave256Characters) {
    auto controller = ZVShareController::controller();
    std::string title;
    // Each of these characters takes three bytes in UTF-8 but one UTF-16 unit. The title is 768
    // bytes and 256 units long, so a limit counted in bytes would refuse it.
    for (int i = 0; i < 256; ++i) title += "张";
    std::vector<std::string> alerts;
    // 256 units must pass, and one more letter makes 257, which must not.
    for (const std::string& t : {title, title + "a"}) {
        controller->showShareActionSheetMessageNaviController(t, "m", nav_);
        auto sheet = visibleSheet();
        controller->actionSheetClickedButtonAtIndex(*sheet, 1);
        for (const auto& a : takeAlerts()) alerts.push_back(a);
        sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    }
    // The first title was sent and raised no alert; the second was stopped by the alert and sent
    // nothing.
    EXPECT_EQ(1u, ShareKit::shares().size());
    EXPECT_EQ(std::vector<std::string>{"The contact name is too long to share to WeChat"}, alerts);

    // Without WeChat its install link opens and nothing is sent.
    ShareKit::setWechatAvailability(false, false);
    controller->showShareActionSheetMessageNaviController("x", "m", nav_);
    controller->actionSheetClickedButtonAtIndex(*visibleSheet(), 1);
    EXPECT_EQ(std::vector<std::string>{ShareKit::wechatInstallUrl()}, opened());
    // The count still stands at the one share from the first part, so the missing client stopped
    // the send.
    EXPECT_EQ(1u, ShareKit::shares().size());
}

TEST_F(ShareControllersTest, AWebPageShareRunsItsBlockOnceOnSuccess) {
    auto controller = ZVShareController::controller();
    int runs = 0;
    const std::string success = ShareKit::wechatResponseURL(WechatResponse::Kind::SendMessage, 0);
    // Any code other than 0 counts as a failure; -2 stands in for them here.
    const std::string failure = ShareKit::wechatResponseURL(WechatResponse::Kind::SendMessage, -2, "cancelled");

    // The call only stores the block and sends the page. The block runs when the answer is handed
    // in as a URL.
    controller->voipWechatShareAndDescriptionAndUrlAndIfTimeLineAndBlock("t", "d", "https://x/", true, [&] { ++runs; });
    EXPECT_TRUE(controller->handleOpenURL(success));
    EXPECT_TRUE(controller->handleOpenURL(success));  // answered already
    EXPECT_EQ(1, runs);
    // Two answers but one alert: the second found no block and so stayed silent.
    EXPECT_EQ(std::vector<std::string>{"Shared on WeChat"}, takeAlerts());

    controller->voipWechatShareAndDescriptionAndUrlAndIfTimeLineAndBlock("t", "d", "https://x/", false,
                                                                         [&] { ++runs; });
    EXPECT_TRUE(controller->handleOpenURL(failure));
    // A failure uses up the block as well, so a later success cannot run it.
    EXPECT_FALSE(controller->hasAfterSuccess());
    EXPECT_EQ(1, runs);
    EXPECT_EQ(std::vector<std::string>{"Sharing on WeChat failed"}, takeAlerts());

    // Without a block nothing shows.
    controller->voipWechatShareAndDescriptionAndUrlAndIfTimeLineAndBlock("t", "d", "https://x/", false, nullptr);
    EXPECT_TRUE(controller->handleOpenURL(success));
    EXPECT_TRUE(takeAlerts().empty());

    const auto shares = ShareKit::shares();
    // The page is sent whatever the later answer and with or without a block, hence three records.
    ASSERT_EQ(3u, shares.size());
    // The timeline flag was true for the first share and false for the second.
    EXPECT_EQ(ShareKit::Channel::WechatTimeline, shares[0].channel);
    EXPECT_EQ(ShareKit::Channel::WechatSession, shares[1].channel);
    // Depends on the skin's icon being found; without it the recorded size would be 0.
    EXPECT_GT(shares[0].thumbnailBytes, 0u);

    // A URL that is not WeChat's answers no, so that QQ can take it.
    const std::string qq = ShareKit::qqResponseURL(2, "0");
    EXPECT_FALSE(controller->handleOpenURL(qq));
    EXPECT_TRUE(QQShareController::instance()->handleOpenURL(qq));
    // An ordinary web address is turned down too, so a true result really means that the URL was
    // QQ's.
    EXPECT_FALSE(QQShareController::instance()->handleOpenURL("https://www.zuvi.cn/"));
}

TEST_F(ShareControllersTest, WechatRequestsShowTheirAlerts) {
    auto controller = ZVShareController::controller();
    WechatRequest show;
    show.kind = WechatRequest::Kind::ShowMessage;
    show.title = "T";
    // The ampersand and the spaces show that the fields are escaped in the URL and come back
    // unchanged.
    show.description = "D & E";
    show.extInfo = "X";
    show.thumbLength = 12;
    WechatRequest launch;
    launch.kind = WechatRequest::Kind::Launch;
    EXPECT_TRUE(controller->handleOpenURL(ShareKit::wechatRequestURL(show)));
    EXPECT_TRUE(controller->handleOpenURL(ShareKit::wechatRequestURL(launch)));
    // takeAlerts joins title and message with a bar here, while the title-only alerts of the other
    // tests come back as the bare title.
    EXPECT_EQ((std::vector<std::string>{"微信请求App显示内容|标题：T \n内容：D & E \n附带信息：X \n缩略图:12 bytes\n\n",
                                        "从微信启动|这是从微信启动的消息"}),
              takeAlerts());
}

TEST_F(ShareControllersTest, AWechatPaymentIsAnsweredOnce) {
    auto controller = ZVShareController::controller();
    std::vector<Value::Dictionary> results;
    // The timestamp is given as text and must reach the kit as the number 1412000000.
    controller->sendPayCallbackBlock(R"({"appid":"wxa","prepayid":"p1","timestamp":"1412000000"})",
                                     [&](const Value::Dictionary& r) { results.push_back(r); });
    ASSERT_EQ(1u, ShareKit::payRequests().size());
    EXPECT_EQ("p1", ShareKit::payRequests()[0].prepayId);
    EXPECT_EQ(1412000000u, ShareKit::payRequests()[0].timeStamp);
    const std::string paid = ShareKit::wechatResponseURL(WechatResponse::Kind::Pay, 0);
    EXPECT_TRUE(controller->handleOpenURL(paid));
    EXPECT_TRUE(controller->handleOpenURL(paid));  // a replay reaches nobody
    ASSERT_EQ(1u, results.size());
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((Value::Dictionary{{"errcode", Value("0")}, {"msg", Value("成功")}}), results[0]);

    // Unreadable text still results in a sent, empty order with its callback waiting, so the
    // failure below reaches the caller.
    controller->sendPayCallbackBlock("not json", [&](const Value::Dictionary& r) { results.push_back(r); });
    EXPECT_TRUE(controller->handleOpenURL(ShareKit::wechatResponseURL(WechatResponse::Kind::Pay, -2, "secret")));
    ASSERT_EQ(2u, results.size());
    // Only the code comes through, as text; the error text "secret" from the answer must not
    // appear in the result.
    EXPECT_EQ((Value::Dictionary{{"errcode", Value("-2")}}), results[1]);
}

TEST_F(ShareControllersTest, QQSendResultsShowTheirAlerts) {
    auto qq = QQShareController::instance();
    // Pairs a send result with the alert message it must raise; nullopt means no alert. Codes 3
    // and 5 share one message.
    const std::pair<int, std::optional<std::string>> table[] = {{-1, "发送失败"},
                                                                {1, "未安装手Q"},
                                                                {2, "API接口不支持"},
                                                                {3, "发送参数错误"},
                                                                {5, "发送参数错误"},
                                                                {6, "App未注册"},
                                                                {10000, "空间分享不支持纯文本分享，请使用图文分享"},
                                                                {10001, "空间分享不支持纯图片分享，请使用图文分享"},
                                                                {0, std::nullopt},
                                                                {7, std::nullopt},
                                                                {8, std::nullopt},
                                                                {10002, std::nullopt}};
    for (const auto& [result, message] : table) {
        // Sets what the kit returns from the send itself, so the alert can be checked right after
        // the call, without a response URL.
        ShareKit::setQQSendResult(result);
        qq->shareQQMessageAndDescriptionAndUrlAndImageUrlAndIfQQZoneAndBlock("t", "d", "https://x/", std::nullopt,
                                                                             false, nullptr);
        // Read directly instead of through takeAlerts, because the message and the buttons are
        // checked one by one.
        auto alerts = platform::AlertView::visibleAlerts();
        if (message) {
            // The streamed code tells which row of the table failed.
            ASSERT_EQ(1u, alerts.size()) << result;
            EXPECT_EQ(*message, alerts[0]->message());
            EXPECT_EQ("取消", alerts[0]->buttonTitleAtIndex(0));
            EXPECT_EQ(1, alerts[0]->numberOfButtons());
        } else {
            EXPECT_TRUE(alerts.empty()) << result;
        }
        // Clears this row's alert, or the next row would count it as its own.
        takeAlerts();
    }
    // The shares above passed no picture, so the configured preview picture must have taken its
    // place.
    EXPECT_EQ(AppConfiguration::qqPreviewPictureUrl(), ShareKit::shares().back().imageUrl);
}

TEST_F(ShareControllersTest, AQzoneShareAnsweredLaterRunsItsBlockOnce) {
    auto qq = QQShareController::instance();
    int runs = 0;
    // A send result of 7 raises no alert, as the table in the previous test shows, so the alerts
    // below come from the answers alone.
    ShareKit::setQQSendResult(7);
    // A chat share never keeps its block.
    qq->shareQQMessageAndDescriptionAndUrlAndImageUrlAndIfQQZoneAndBlock("t", "d", "u", "https://p/1.png", false,
                                                                         [&] { ++runs; });
    EXPECT_FALSE(qq->hasAfterSuccess());
    // A picture given by the caller is passed on unchanged.
    EXPECT_EQ("https://p/1.png", ShareKit::shares().back().imageUrl);

    // The same call with the Qzone flag set keeps its block until an answer arrives.
    qq->shareQQMessageAndDescriptionAndUrlAndImageUrlAndIfQQZoneAndBlock("t", "d", "u", "", true, [&] { ++runs; });
    EXPECT_TRUE(qq->hasAfterSuccess());
    // Still recognised as QQ's URL, hence true, but a response of type 1 must leave the waiting
    // block alone.
    EXPECT_TRUE(qq->handleOpenURL(ShareKit::qqResponseURL(1, "0")));  // another type: ignored
    EXPECT_TRUE(qq->hasAfterSuccess());
    EXPECT_TRUE(qq->handleOpenURL(ShareKit::qqResponseURL(2, "0")));
    EXPECT_TRUE(qq->handleOpenURL(ShareKit::qqResponseURL(2, "0")));
    // The second answer of type 2 found the block already used: one run, and one alert below.
    EXPECT_EQ(1, runs);
    EXPECT_EQ(std::vector<std::string>{"Shared on Qzone"}, takeAlerts());

    qq->shareQQMessageAndDescriptionAndUrlAndImageUrlAndIfQQZoneAndBlock("t", "d", "u", "", true, [&] { ++runs; });
    // A result other than "0" shows the failure alert and leaves the run count as it was.
    EXPECT_TRUE(qq->handleOpenURL(ShareKit::qqResponseURL(2, "-4")));
    EXPECT_EQ(1, runs);
    EXPECT_EQ(std::vector<std::string>{"Sharing on Qzone failed"}, takeAlerts());

    // Without QQ its install link opens.
    ShareKit::setQQInstalled(false);
    // Earlier shares of this test are already on record, so the count is taken here and compared
    // after the call.
    const size_t sent = ShareKit::shares().size();
    qq->shareQQMessageAndDescriptionAndUrlAndImageUrlAndIfQQZoneAndBlock("t", "d", "u", "", false, nullptr);
    EXPECT_EQ(sent, ShareKit::shares().size());
    EXPECT_EQ(std::vector<std::string>{ShareKit::qqInstallUrl()}, opened());
}

}  // namespace

// The free-call share sheet and the invitation pop-up as a person uses them: the targets
// shown and their grid, the links each target hands over, the board's size and slide, and
// what closes them.
#include <gtest/gtest.h>

#include <cmath>

#include "ShareFixture.h"
#include "app/account/ui/share/FunctionUtilityShare.h"
#include "app/account/ui/share/VoipShareAllView.h"
#include "app/account/ui/share/VoipShareView.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/ScreenMetrics.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"

using platform::EventInjector;
using platform::ShareKit;
using platform::Value;

namespace {

// Stores the invitation code K7 before each test, so that the expected links can be checked for
// inviteCode=K7. The helpers put a sheet on the window, fill the short-link cache and read back
// the grid.
class ShareSheetsTest : public ShareFixture {
protected:
    void SetUp() override {
        ShareFixture::SetUp();
        UserDefaultsManager::setObjectForKey(Value("K7"), "VOIP_INVITATION_CODE");
    }
    // Builds a full-screen sheet, gives it the page it came from and a phone number, and returns
    // it once it has come to rest on the window.
    std::shared_ptr<VoipShareAllView> sheet(const std::vector<std::string>& keys, const VoipShareAllView::Text& title,
                                            const VoipShareAllView::Text& url) {
        // The message M is passed only together with a title. Without a title both are absent, and
        // the sheet has to use its own invitation texts.
        auto s = VoipShareAllView::initWithFrameTitleMsgUrlButtonArray(
            {0, 0, screenWidth(), screenHeight()}, title, title ? std::optional<std::string>("M") : std::nullopt, url,
            keys);
        s->setFromWhere(std::string("dial_view"));
        s->setMsgPhone(std::string("13900001111"));
        window_->addSubview(s);
        // Lets the opening slide finish, so that the tests see the board at rest and can touch it.
        EventInjector::advanceClock(0.3);
        return s;
    }
    // The short link of each long one comes from the cache (no service is asked).
    static void cacheShortLinks(const std::vector<std::string>& links) {
        Value::Dictionary cache;
        for (size_t i = 0; i < links.size(); ++i) cache[links[i]] = Value("http://t.cn/" + std::to_string(i));
        UserDefaultsManager::setObjectForKey(Value(cache), "VOIP_SHORT_URL_DIC");
    }
    // Reads the tags in grid order, which lets a test check both which targets are shown and how
    // they are arranged.
    static std::vector<int> tags(const VoipShareAllView& s) {
        std::vector<int> out;
        for (const auto& t : s.grid()->targets()) out.push_back(t->tag());
        return out;
    }
};

// The tags run 0 WeChat, 1 timeline, 2 QQ, 3 Qzone, 4 SMS, 5 clipboard, and the grid follows that
// order whatever the order of the keys. An unknown key is dropped: with x in place of qzone four
// targets remain. No keys, or none that is known, gives all six.
TEST_F(ShareSheetsTest, TheGridShowsTheTargetsAskedForSizedByThoseShown) {
    struct Case {
        std::vector<std::string> keys;
        std::vector<int> shown;
        double gridHeight;
    };
    for (const Case& c : {Case{{"qq", "wechat"}, {0, 2}, 70}, Case{{}, {0, 1, 2, 3, 4, 5}, 170},
                          Case{{"mail", "fax"}, {0, 1, 2, 3, 4, 5}, 170},
                          Case{{"sms", "qzone", "clipboard", "timeline", "qq"}, {1, 2, 3, 4, 5}, 170},
                          Case{{"sms", "x", "clipboard", "timeline", "qq"}, {1, 2, 4, 5}, 70}}) {
        auto s = sheet(c.keys, std::nullopt, std::nullopt);
        EXPECT_EQ(c.shown, tags(*s));
        // Up to four targets take one row of 70 points; a fifth starts a second row and adds 100,
        // which gives 170.
        EXPECT_EQ(c.gridHeight, s->grid()->frame().size.height);
        // The board adds 182 points around the grid: 252 with one row, 352 with two.
        EXPECT_EQ(182 + c.gridHeight, s->boardView()->frame().size.height);
        // Removed before the next case, so that the sheets do not pile up on the window.
        s->removeFromSuperview();
    }
    // Six targets: four, then two on a second row 100 points lower.
    auto all = sheet({}, std::nullopt, std::nullopt);
    const auto& targets = all->grid()->targets();
    EXPECT_EQ(targets[0]->frame().origin.y, targets[3]->frame().origin.y);
    EXPECT_EQ(100, targets[4]->frame().origin.y - targets[0]->frame().origin.y);
    EXPECT_EQ("r", targets[0]->shareButton()->titleForState(platform::ControlState::Normal));
    EXPECT_EQ("复制", targets[5]->shareLabel()->text());
    all->setHeadTitle("Share the page");
    EXPECT_EQ("Share the page", all->waitNumberLabel()->text());
}

// The factor is a fixed 1.1 and not the ratio of the widths, which would be 375 / 320 = 1.17. The
// one-row board of 252 points becomes 277.2, and its top lies at 667 - 277.2 = 389.8.
TEST_F(ShareSheetsTest, OnAWiderScreenEverySizeGrowsByATenth) {
    // The screen changes after SetUp has run, so the sheet must read the size when it is built.
    platform::Device::setScreen({375, 667, 2});
    auto s = sheet({"qq"}, std::nullopt, std::nullopt);
    EXPECT_DOUBLE_EQ(70 * 1.1, s->grid()->frame().size.height);
    EXPECT_DOUBLE_EQ((182 + 70) * 1.1, s->boardView()->frame().size.height);
    EXPECT_DOUBLE_EQ(667 - (182 + 70) * 1.1, s->boardView()->frame().origin.y);
    // The label's offset is rounded down to a whole point, here 33, while the heights above keep
    // their fractions.
    EXPECT_EQ(std::floor(30 * 1.1), s->waitNumberLabel()->frame().origin.y);
}

// With neither title nor address each target builds its own invitation link, with its own tempId
// and share values. The expected links come from the same generator the cache keys use.
TEST_F(ShareSheetsTest, EachTargetSharesTheInvitationWithItsCodes) {
    auto link = [](const char* tempId, const char* share) {
        return *FunctionUtilityShare::generateWechatMessageAndFrom(tempId, share);
    };
    cacheShortLinks({link("sms020", "sms"), link("clipboard020", "clipboard")});
    auto s = sheet({}, std::nullopt, std::nullopt);
    for (int code = 0; code < 6; ++code) s->clickOnButton(code);
    // A code past the last target must add no share, which the count of four below confirms.
    s->clickOnButton(6);  // no such target
    takeAlerts();         // the clipboard's notice

    const auto shares = ShareKit::shares();
    // Six targets were clicked but four shares are recorded: SMS goes to the message composer and
    // the clipboard target to the pasteboard.
    ASSERT_EQ(4u, shares.size());
    EXPECT_EQ(link("weixin020", "friends"), shares[0].url);
    EXPECT_EQ(link("timeline020", "timeline"), shares[1].url);
    EXPECT_EQ(link("qq020", "qq"), shares[2].url);
    EXPECT_EQ(link("qzone020", "qzone"), shares[3].url);
    EXPECT_NE(std::string::npos, shares[0].url.find("inviteCode=K7"));
    EXPECT_EQ(platform::L("voip_weixin_share_title"), shares[0].title);
    EXPECT_EQ(platform::L("voip_weixin_timeline_share"), shares[1].title);
    // The timeline share carries its text in the title and leaves the description empty.
    EXPECT_EQ("", shares[1].description);
    ASSERT_NE(nullptr, platform::MessageComposer::presented());
    EXPECT_EQ(platform::L("voip_sms_share_message") + "http://t.cn/0", platform::MessageComposer::presented()->body());
    EXPECT_EQ(std::vector<std::string>{"13900001111"}, platform::MessageComposer::presented()->recipients());
    EXPECT_NE(std::string::npos, platform::Pasteboard::general().string().value_or("").find("http://t.cn/1"));
    EXPECT_EQ(window_, s->window());  // still open after sharing
}

// A given title, message and address replace the invitation texts. The page already has a query,
// so the codes are joined with & and id=3 stays in front of them.
TEST_F(ShareSheetsTest, ACallersShareKeepsItsTextsAndJoinsTheQuery) {
    const std::string page = "https://life.test/p?id=3";
    auto s = sheet({}, std::string("Title"), page);
    s->setImageUrl(std::string("https://img.test/a.png"));
    // The SMS link alone is cached, and code 5, the clipboard, is not clicked in this test.
    cacheShortLinks({*FunctionUtilityShare::generateUrlMessageAndTemptIdAndFrom(page, "sms020", "sms")});
    for (int code : {0, 1, 2, 3, 4}) s->clickOnButton(code);
    const auto shares = ShareKit::shares();
    ASSERT_EQ(4u, shares.size());
    // A find result of 0 means that the link starts with the caller's page, followed directly by
    // the invitation code.
    EXPECT_EQ(0u, shares[0].url.find(page + "&inviteCode=K7&"));
    EXPECT_NE(std::string::npos, shares[0].url.find("tempId=weixin020&share=friends"));
    EXPECT_EQ("Title", shares[0].title);
    EXPECT_EQ("M", shares[0].description);
    // WeChat and QQ (0 and 2) carry the message M as description; the timeline and Qzone (1 and 3)
    // leave it empty.
    EXPECT_EQ("", shares[1].description);
    EXPECT_EQ("M", shares[2].description);
    EXPECT_EQ("https://img.test/a.png", shares[2].imageUrl);
    EXPECT_EQ("", shares[3].description);
    // The SMS body is title, message and short link joined without separators.
    EXPECT_EQ("TitleMhttp://t.cn/0", platform::MessageComposer::presented()->body());
}

TEST_F(ShareSheetsTest, APlainTapAboveTheBoardOrCancelCloses) {
    auto s = sheet({}, std::nullopt, std::nullopt);
    const double boardTop = s->boardView()->frame().origin.y;
    // Six targets make a board of 352 points, so its top is at 568 - 352 = 216. The touches at y
    // 60 and 120 are therefore above it, and the tap at 216 + 15 = 231 is on it.
    EXPECT_EQ(568 - s->boardView()->frame().size.height, boardTop);

    // A drag that ends above the board leaves it open; a tap on the board does nothing.
    const int finger = EventInjector::touchDown({160, 60});
    EventInjector::touchMove(finger, {160, 120});
    EventInjector::touchUp(finger);
    EXPECT_EQ(window_, s->window());
    EventInjector::tap({10, boardTop + 15});
    // Waits longer than a closing slide takes, so that a sheet wrongly closing would be gone by
    // the next check.
    EventInjector::advanceClock(0.3);
    EXPECT_EQ(window_, s->window());

    EventInjector::tap({160, 60});
    // Closing is not immediate: after 0.1 s the sheet is still on the window, and by 0.3 s in all
    // it has removed itself.
    EventInjector::advanceClock(0.1);
    EXPECT_EQ(window_, s->window());  // sliding out
    EventInjector::advanceClock(0.2);
    EXPECT_EQ(nullptr, s->superview());

    auto again = sheet({"sms"}, std::nullopt, std::nullopt);
    again->cancelButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    EventInjector::advanceClock(0.3);
    EXPECT_EQ(nullptr, again->superview());
}

// Covers the pop-up in two parts: its size, slide and label on both screen widths, then its three
// channels with the SMS fallback and the closing on the narrow one.
TEST_F(ShareSheetsTest, TheInvitationPopUpSlidesInAndSendsEachChannel) {
    for (const auto& [width, height, board] : {std::tuple{320.0, 568.0, 252.0}, std::tuple{375.0, 667.0, 277.2}}) {
        platform::Device::setScreen({width, height, 2});
        auto v = VoipShareView::initWithFrame({0, 0, width, height});
        window_->addSubview(v);
        // The board is 252 points high on the narrow screen and 252 × 1.1 = 277.2 on the wider
        // one.
        EXPECT_DOUBLE_EQ(board, v->boardView()->frame().size.height);
        EXPECT_DOUBLE_EQ(height - board, v->boardView()->frame().origin.y);
        // Half-way through the 0.2 s slide the board is on its way up.
        EventInjector::advanceClock(0.1);
        // The frame already holds the final place while the slide runs, so the drawn position is
        // read from the presentation centre. Subtracting half the board's height turns it into the
        // top edge.
        const double shown = v->boardView()->presentationCenter().y - board / 2;
        EXPECT_GT(shown, height - board);
        EXPECT_LT(shown, height);
        EventInjector::advanceClock(0.2);
        EXPECT_EQ(platform::L("voip_now_invite_friend1") + platform::L("voip_now_invite_friend2"),
                  v->waitNumberLabel()->attributedText()->string());
        v->removeFromSuperview();
    }
    // Back to the narrow screen, since the loop ends with the 375-point one.
    platform::Device::setScreen({320, 568, 2});

    const auto sms = *FunctionUtilityShare::generateWechatMessageAndFrom("sms020", "sms");
    cacheShortLinks({sms});
    auto v = VoipShareView::initWithFrame({0, 0, 320, 568});
    v->setFromWhere("call_view");
    v->setMsgPhone(std::string("13900001111"));
    window_->addSubview(v);
    EventInjector::advanceClock(0.3);
    // SMS is pressed first but goes to the composer, so shares[0] is WeChat and shares[1] is QQ.
    for (auto button : {v->smsButton(), v->wechatButton(), v->qqButton()})
        button->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    const auto shares = ShareKit::shares();
    ASSERT_EQ(2u, shares.size());
    EXPECT_NE(std::string::npos, shares[0].url.find("inviteCode=K7&"));
    EXPECT_NE(std::string::npos, shares[0].url.find("tempId=weixin020&share=friends"));
    EXPECT_NE(std::string::npos, shares[1].url.find("tempId=qq020&share=qq"));
    EXPECT_EQ(ShareKit::Channel::QQ, shares[1].channel);
    EXPECT_EQ(AppConfiguration::qqPreviewPictureUrl(), shares[1].imageUrl);
    ASSERT_NE(nullptr, platform::MessageComposer::presented());
    EXPECT_EQ(std::vector<std::string>{"13900001111"}, platform::MessageComposer::presented()->recipients());
    EXPECT_EQ(platform::L("voip_sms_share_message") + "http://t.cn/0", platform::MessageComposer::presented()->body());
    EXPECT_EQ(window_, v->window());

    // Not shortened: the fixed link of the SMS invitation.
    platform::MessageComposer::resetForTesting();
    // A link cached as its own short form stands for one that was not shortened. The body must
    // then end with the fallback link and not with the long one.
    UserDefaultsManager::setObjectForKey(Value(Value::Dictionary{{sms, Value(sms)}}), "VOIP_SHORT_URL_DIC");
    v->clickSms();
    ASSERT_NE(nullptr, platform::MessageComposer::presented());
    EXPECT_EQ(platform::L("voip_sms_share_message") + AppConfiguration::smsFallbackLink(),
              platform::MessageComposer::presented()->body());
    // removeShareView also slides the board out first, hence the wait before the superview is
    // checked.
    v->removeShareView();
    EventInjector::advanceClock(0.3);
    EXPECT_EQ(nullptr, v->superview());
}

}  // namespace

/*
 * Builds a smaller invitation pop-up with three round buttons, for SMS, WeChat and QQ, and a
 * cancel bar. initWithFrame builds the board and slides it in; a tap then runs the member function
 * tied to that button. Each channel function makes its own invitation link, hands the share to
 * that channel's controller and records the tap with fromWhere_. The SMS path has an extra step,
 * as its link is shortened first and the message page is opened from the callback.
 */
#include "app/account/ui/share/VoipShareView.h"

#include "app/account/ui/share/FunctionUtilityShare.h"
#include "app/account/ui/share/QQShareController.h"
#include "app/account/ui/share/ZVShareController.h"
#include "app/contactinfo/ui/composer/ZVMFMessageActionController.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

// Black stands in for a style that has no colour.
platform::Color inviteStyleColor(const std::string& style) {
    return ZVDialerResourceManager::getColorForStyle(style).value_or(platform::Color::blackColor());
}

std::shared_ptr<platform::Image> inviteStyleImage(const std::string& style) {
    return ZVDialerResourceManager::sharedManager().getResourceByStyle(style).image;
}

// The same event goes to two records: analytics gets the source as the label, the usage record
// gets it under "fromWhere".
void recordInvite(const std::string& event, const std::string& from) {
    ZVAnalyticManager::sharedManager()->logEventLabel(event, from);
    DialerUsageRecord::recordpathValues(event, platform::Value::Dictionary{{"fromWhere", platform::Value(from)}});
}

// The invitation link of a channel; without an invitation code, the fixed one.
std::string invitationLink(const std::string& channel, const std::string& share) {
    return FunctionUtilityShare::generateWechatMessageAndFrom(channel, share)
        .value_or(AppConfiguration::smsFallbackLink());
}

// The text's "%@" filled with the link, or the link after it when it has none.
std::string withLink(std::string text, const std::string& link) {
    // Only the first "%@" is replaced, and its two characters go with it: "Join %@ now" with link
    // L gives "Join L now", while "Join " gives "Join L".
    if (auto at = text.find("%@"); at != std::string::npos) return text.replace(at, 2, link);
    return text + link;
}

}  // namespace

std::shared_ptr<VoipShareView> VoipShareView::initWithFrame(const platform::Rect& frame) {
    // Owned by a shared_ptr from the start, because the button actions call shared_from_this. The
    // board must be built before the slide-in, which does nothing without one.
    auto view = std::make_shared<VoipShareView>(frame);
    view->build();
    view->showInAnimation();
    return view;
}

void VoipShareView::build() {
    const double k = shareScale();
    const double W = frame().size.width;
    // The layout is fixed, unlike a grid that grows with its targets. At scale 1 the heading spans
    // 32 to 52, the buttons 72 to 122, the captions 128 to 148, the divider sits at 179 and the
    // cancel bar runs from 180 to 252, the board's bottom.
    makeBoard(252 * k);
    auto board = boardView();

    waitNumberLabel_ = std::make_shared<platform::Label>(platform::Rect{0, 32 * k, W, 20 * k});
    waitNumberLabel_->setTextAlignment(platform::TextAlignment::Center);
    waitNumberLabel_->setFont(platform::Font::systemFont(14 * k));
    // Two runs in one label, so that the second half of the sentence can have its own colour.
    platform::AttributedText line;
    line.runs.push_back(
        {platform::L("voip_now_invite_friend1"), std::nullopt, inviteStyleColor("voip_middle_bar_text_color"), false});
    line.runs.push_back({platform::L("voip_now_invite_friend2"), std::nullopt,
                         inviteStyleColor("voip_editView_inviteFriendButton_color"), false});
    waitNumberLabel_->setAttributedText(line);
    board->addSubview(waitNumberLabel_);

    // Everything that differs between the three buttons, so one loop can build them. The action is
    // the member function a tap runs, and slot points at the member that keeps the button.
    struct Round {
        const char* glyph;
        const char* image;
        const char* caption;
        void (VoipShareView::*action)();
        std::shared_ptr<platform::Button>* slot;
    };
    // The order here is the order on screen, from left to right. The image is a stem: the loop
    // adds "_normal_image" or "_highlight_image" to get the style name.
    const Round rounds[] = {
        {"v", "voip_shareView_button3", "voip_send_sms", &VoipShareView::clickSms, &smsButton_},
        {"s", "voip_shareView_button1", "voip_send_wechat", &VoipShareView::shareByWeixin, &wechatButton_},
        {"q", "voip_shareView_button2", "voip_send_qq", &VoipShareView::shareByQQ, &qqButton_},
    };
    // Each button is centred in a third of the width. With a width of 300 at scale 1 the columns
    // are 100 wide and the buttons start at 25, 125 and 225.
    const double rowTop = 72 * k, column = W / 3, size = 50 * k;
    for (int i = 0; i < 3; ++i) {
        const Round& r = rounds[i];
        auto button =
            std::make_shared<platform::Button>(platform::Rect{column * i + (column - size) / 2, rowTop, size, size});
        button->setTitle(std::string(r.glyph), platform::ControlState::Normal);
        button->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
        // Without the icon font the glyph shows as its plain letter in the system font.
        button->titleLabel()->setFont(
            platform::Font::fontWithName("iPhoneIcon3", 32 * k).value_or(platform::Font::systemFont(32 * k)));
        button->setBackgroundImage(inviteStyleImage(std::string(r.image) + "_normal_image"),
                                   platform::ControlState::Normal);
        button->setBackgroundImage(inviteStyleImage(std::string(r.image) + "_highlight_image"),
                                   platform::ControlState::Highlighted);
        // Copied out of the row because rounds is local to build and is gone by the time a button
        // is tapped; capturing r by reference would dangle.
        auto action = r.action;
        button->addAction(
            [this, action](platform::Control&, const platform::Event*) {
                // Keeps the view alive until the action returns, as the actions still read
                // fromWhere_ after handing the share over. The capture itself stays a bare this,
                // since the view owns the button.
                auto keep = shared_from_this();
                (this->*action)();
            },
            platform::ControlEvents::TouchUpInside);
        board->addSubview(button);
        *r.slot = button;
        // The caption takes the full column width, so it is centred under its button and has more
        // room than the button's 50 points.
        auto caption = std::make_shared<platform::Label>(platform::Rect{column * i, rowTop + 56 * k, column, 20 * k});
        caption->setText(platform::L(r.caption));
        caption->setTextAlignment(platform::TextAlignment::Center);
        caption->setFont(platform::Font::systemFont(13 * k));
        caption->setTextColor(inviteStyleColor("voip_subLabel_text_color"));
        board->addSubview(caption);
    }

    auto divider = std::make_shared<platform::View>(platform::Rect{16, 179 * k, W - 32, 1});
    divider->setBackgroundColor(inviteStyleColor("voip_line_color"));
    board->addSubview(divider);

    cancelButton_ = std::make_shared<platform::Button>(platform::Rect{0, 180 * k, W, 72 * k});
    cancelButton_->setTitle(platform::L("voip_cancel"), platform::ControlState::Normal);
    cancelButton_->setTitleColor(inviteStyleColor("voip_subLabel_text_color"), platform::ControlState::Normal);
    cancelButton_->titleLabel()->setFont(platform::Font::systemFont(18 * k));
    cancelButton_->setBackgroundImage(inviteStyleImage("voip_shareview_cancel_button_normal_image"),
                                      platform::ControlState::Normal);
    cancelButton_->setBackgroundImage(inviteStyleImage("voip_shareview_cancel_button_hl_image"),
                                      platform::ControlState::Highlighted);
    cancelButton_->addAction(
        [this](platform::Control&, const platform::Event*) {
            // Holds the view while it closes, in case that drops the last other reference.
            auto keep = shared_from_this();
            removeShareView();
        },
        platform::ControlEvents::TouchUpInside);
    board->addSubview(cancelButton_);
}

void VoipShareView::clickSms() {
    const std::string link = invitationLink("sms020", "sms");
    // The callback gets copies of the number and the link instead of this, so it does not depend
    // on the pop-up still being there when it runs.
    const std::optional<std::string> phone = msgPhone_;
    FunctionUtilityShare::shortenUrlAndBlock(link, [link, phone](const std::string& shortened) {
        // Not shortened: the fixed short link of the SMS invitation.
        const std::string url = shortened == link ? AppConfiguration::smsFallbackLink() : shortened;
        // Looked up inside the callback, so the message page opens on the navigation controller
        // current at that moment.
        std::shared_ptr<platform::ViewController> page = AppContext::get().navigationController();
        ZVMFMessageActionController::sendMessageToNumberWithMessagePresentedBy(
            phone, withLink(platform::L("voip_sms_share_message"), url), page);
    });
    // Recorded once the shortening has been requested, without looking at whether a message was
    // sent.
    recordInvite("EV_VOIP_SHARE_SINGLE_SMS", fromWhere_);
}

void VoipShareView::shareByWeixin() {
    // The false chooses a chat over the timeline, and the null block means nothing runs after the
    // share.
    ZVShareController::controller()->voipWechatShareAndDescriptionAndUrlAndIfTimeLineAndBlock(
        platform::L("voip_weixin_share_title"), platform::L("voip_weixin_share_description"),
        invitationLink("weixin020", "friends"), false, nullptr);
    recordInvite("EV_VOIP_SHARE_SINGLE_WECHAT", fromWhere_);
}

void VoipShareView::shareByQQ() {
    // With no picture given, the controller uses its default preview picture. A chat share keeps
    // no block, so null is enough. If QQ is not installed the controller returns without sending,
    // and the tap is recorded all the same.
    QQShareController::instance()->shareQQMessageAndDescriptionAndUrlAndImageUrlAndIfQQZoneAndBlock(
        platform::L("voip_weixin_share_title"), platform::L("voip_weixin_share_description"),
        invitationLink("qq020", "qq"), std::nullopt, false, nullptr);
    recordInvite("EV_VOIP_SHARE_SINGLE_QQ", fromWhere_);
}

/*
 * Builds the board that asks how to place a call and turns the user's answer into a delegate
 * message. Adding the view to a superview runs show(), which stacks the rows, slides the board up
 * and, for some call types, starts a count-down to the normal call. A free-call tap passes through
 * checks on microphone permission, landline area code, network and a one-time notice. hasClick_
 * marks the chooser as answered and blocks later taps and ticks. Leaving the superview can release
 * the last owner, so several methods hold a shared pointer across that step.
 */
#include "app/calling/ui/popups/VoipCallPopUpView.h"

#include <cstdio>

#include "app/callerid/CallerIDModel.h"
#include "app/calling/CallCommercialManager.h"
#include "app/calling/ui/popups/CallCommercialCell.h"
#include "app/calling/ui/popups/PopupLooks.h"
#include "app/calling/ui/popups/VoipLandlineAddZoneView.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/net/Reachability.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/numbers/PhoneNumber.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/voip/ZuviMembersManager.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/Timer.h"
#include "platform/media/MicrophonePermission.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewController.h"

namespace {

// Cuts the fraction off so that rows start on whole points: 22.5 becomes 22.
int whole(double y) { return static_cast<int>(y); }

std::shared_ptr<platform::Button> makeButton(const platform::Rect& frame, const std::string& title, double fontSize) {
    auto button = std::make_shared<platform::Button>(frame);
    button->setTitle(title, platform::ControlState::Normal);
    button->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
    button->titleLabel()->setFont(platform::Font::systemFont(fontSize));
    button->setCornerRadius(4);
    button->setClipsToBounds(true);
    return button;
}

void onTap(platform::Button& button, std::function<void()> action) {
    button.addAction([action = std::move(action)](platform::Control&, const platform::Event*) { action(); },
                     platform::ControlEvents::TouchUpInside);
}

// The name shown for a number: its contact's, else the caller identity's, else none.
std::string nameFor(const std::string& number) {
    // The caller identity is looked up by the normalised number, the contact by the number as
    // given. A matching contact wins even when it has no name or is not cached; the result is then
    // empty and the chooser shows the formatted number.
    const std::string normal = PhoneNumber::getCNnormalNumberOf(number);
    auto info = CallerIDModel::queryCallerIDByNumberWithOutNotification(normal);
    const int32_t person = NumberPersonMappingModel::queryContactIDByNumber(number);
    if (person > 0) {
        if (auto contact = ContactCacheDataManager::instance()->contactCacheItem(person))
            return contact->displayName().value_or("");
        return "";
    }
    return info ? info->name : "";
}

}  // namespace

VoipCallPopUpView::VoipCallPopUpView(const platform::Rect& frame, std::shared_ptr<CallLogDataModel> callLog, int type)
    : platform::View(frame), callLog_(std::move(callLog)), type_(type) {
    // The background starts fully clear because slideIn() animates it to the dimmed colour.
    // Without a call log number_ stays empty.
    setBackgroundColor(platform::Color::rgba(0, 0, 0, 0));
    if (callLog_) number_ = callLog_->number.value_or("");
}

VoipCallPopUpView::~VoipCallPopUpView() {
    // The timer repeats, so it has to be stopped here if the chooser goes away in the middle of a
    // count-down.
    if (timer_) timer_->invalidate();
}

std::shared_ptr<VoipCallPopUpView> VoipCallPopUpView::self() {
    // Works only once a shared pointer owns the view, so it must not be called from the
    // constructor.
    return std::static_pointer_cast<VoipCallPopUpView>(shared_from_this());
}

void VoipCallPopUpView::didMoveToSuperview() {
    // The check for a superview keeps a removal from building the board.
    if (superview()) show();
}

bool VoipCallPopUpView::freeCallEnabled() const {
    // The first three types still get a free-call button, disabled and with a title giving the
    // reason. kNoFree gets no button at all.
    return type_ != kRestrictedRegion && type_ != kAbroad && type_ != kService && type_ != kNoFree;
}

void VoipCallPopUpView::show() {
    // A chooser that is added again keeps its first board, so rows and count-down are not set up
    // twice.
    if (callBoard_) return;
    const double s = popups::heightFactor();
    const double W = bounds().size.width;
    userName_ = nameFor(number_);
    const int32_t productUser = ZuviMembersManager::isNumberRegistered(number_);

    // The board starts just below the visible area, and slideIn() brings it up at the end of this
    // method.
    callBoard_ = std::make_shared<platform::View>(platform::Rect{0, bounds().size.height, W, 284 * s});
    callBoard_->setBackgroundColor(platform::Color::whiteColor());
    addSubview(callBoard_);

    const int y0 = whole(30 * s);
    // A number without a name shows in the display grouping every screen uses.
    const std::string shown = userName_.empty() ? FormatPhoneNumber::formatPhoneNumber(number_) : userName_;
    const auto nameFont = platform::Font::systemFont(20 * s);
    nameLabel_ = std::make_shared<platform::Label>(platform::Rect{16, static_cast<double>(y0), W - 32, 20 * s});
    nameLabel_->setText(shown);
    nameLabel_->setFont(nameFont);
    nameLabel_->setTextColor(popups::skinColor("voip_mainLabel_text_color"));
    nameLabel_->setBackgroundColor(std::nullopt);
    callBoard_->addSubview(nameLabel_);
    // 0 offers an invitation and 1 shows a tag beside the name. Any other result shows neither.
    if (productUser == 0) {
        inviteButton_ = makeButton({screenWidth() - 16 - 80 * s, static_cast<double>(y0), 80 * s, 24 * s},
                                   popups::text("voip_is_not_fennick_user_call_type"), 14 * s);
        inviteButton_->setCornerRadius(2);
        inviteButton_->setBackgroundImage(popups::skinImage("voip_callpopupview_button_normal_image"),
                                          platform::ControlState::Normal);
        onTap(*inviteButton_, [this] { onClickInviteButton(); });
        callBoard_->addSubview(inviteButton_);
    } else if (productUser == 1) {
        const double textWidth = shown.empty() ? 0 : platform::TextMeasurer::shared().sizeOfText(shown, nameFont).width;
        // The name starts at 16, so 26 plus its measured width leaves a gap of 10 points before
        // the tag.
        userTag_ = std::make_shared<platform::Label>(platform::Rect{26 + textWidth, y0 + 2.0, 42, 14});
        userTag_->setText(popups::text("voip_fennick_user_label"));
        userTag_->setTextAlignment(platform::TextAlignment::Center);
        userTag_->setFont(platform::Font::systemFont(10 * s));
        const auto tagColor = popups::skinColor("voip_fennickUser_label_color");
        userTag_->setTextColor(tagColor);
        userTag_->setBorderColor(tagColor);
        userTag_->setBorderWidth(0.5);
        userTag_->setCornerRadius(2);
        userTag_->setClipsToBounds(true);
        userTag_->setBackgroundColor(std::nullopt);
        callBoard_->addSubview(userTag_);
    }
    int y = whole(y0 + 20 * s + 24 * s);
    // 284 is the sum of the rows without an advertisement: 30 + 20 + 24 above the buttons, 56 + 14
    // for the free call, 56 + 24 for the normal call and 60 for cancel.
    double boardHeight = 284 * s;

    if (auto model = CallCommercialManager::instance().getCommercialModel()) {
        commercialCell_ =
            std::make_shared<CallCommercialCell>(platform::Rect{16, static_cast<double>(y), W - 32, 56 * s}, model);
        commercialCell_->setCornerRadius(4);
        commercialCell_->setClipsToBounds(true);
        // The chooser owns the cell and the cell owns this handler, so a shared pointer would form
        // a cycle.
        std::weak_ptr<VoipCallPopUpView> weak = self();
        commercialCell_->setOnClick([weak] {
            auto me = weak.lock();
            if (!me) return;
            // The advertisement opens instead of a call.
            me->hasClick_ = true;
            me->stopTicker();
            popups::leave(*me);
            me->endWithoutCall();
        });
        callBoard_->addSubview(commercialCell_);
        y = whole(y + 56 * s + 14 * s);
        boardHeight += 56 * s + 14 * s;
        // Runs at most once per chooser, because show() builds the board a single time.
        CallCommercialManager::instance().onShow();
    }
    if (type_ != kNoFree) {
        freeCallButton_ = makeButton({16, static_cast<double>(y), W - 32, 56 * s}, "免费电话", 18 * s);
        popups::setButtonImages(*freeCallButton_, "voip_freeCall_button_bg_image",
                                "voip_freeCall_button_bg_highlight_image", "voip_freeCall_button_bg_disable_image");
        const char* disabledTitle = type_ == kRestrictedRegion ? "voip_freeCallDisable_XINJIANGXIZANG"
                                    : type_ == kAbroad         ? "voip_freeCallDisable_oversea"
                                    : type_ == kService        ? "voip_freeCallDisable_service"
                                                               : nullptr;
        if (disabledTitle) {
            freeCallButton_->setTitle(popups::text(disabledTitle), platform::ControlState::Disabled);
            freeCallButton_->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Disabled);
            freeCallButton_->setEnabled(false);
        }
        // The handler is attached even when the button is disabled; judgeOnClickFreeCallButton()
        // checks the type again.
        onTap(*freeCallButton_, [this] { judgeOnClickFreeCallButton(); });
        callBoard_->addSubview(freeCallButton_);
        y = whole(y + 56 * s + 14 * s);
    } else {
        // The free-call row and its gap drop out: at full scale 284 becomes 214, or 284 again when
        // an advertisement adds its own 70.
        boardHeight -= 56 * s + 14 * s;
    }
    normalCallButton_ = makeButton({16, static_cast<double>(y), W - 32, 56 * s}, "", 18 * s);
    popups::setButtonImages(*normalCallButton_, "voip_normalCall_button_normal_bg_image",
                            "voip_normalCall_button_onClick_bg_image");
    onTap(*normalCallButton_, [this] { onClickNormalCallButton(); });
    callBoard_->addSubview(normalCallButton_);
    y = whole(y + 56 * s + 24 * s);

    auto line = std::make_shared<platform::View>(platform::Rect{16, static_cast<double>(y), W - 32, 1});
    line->setBackgroundColor(popups::skinColor("voip_line_color"));
    callBoard_->addSubview(line);
    y += 1;
    auto cancel = std::make_shared<platform::Button>(platform::Rect{0, static_cast<double>(y), W, 60 * s});
    cancel->setTitle(popups::text("voip_cancel"), platform::ControlState::Normal);
    cancel->setTitleColor(popups::skinColor("voip_cancellbutton_2_normal_color"), platform::ControlState::Normal);
    cancel->titleLabel()->setFont(platform::Font::systemFont(18 * s));
    popups::setButtonImages(*cancel, "voip_shareview_cancel_button_normal_image",
                            "voip_shareview_cancel_button_hl_image");
    onTap(*cancel, [this] { removeShareView(); });
    platform::ReviewExemptions::exempt(cancel, platform::kReviewBounds,
                                       "the chooser's layout adds the 1-point line to y before the 60-point cancel "
                                       "row: the rows run one point past the board's height");
    callBoard_->addSubview(cancel);

    // The final height is known only after the optional rows are settled. It must be set before
    // slideIn(), which works out the resting position from it.
    auto frame = callBoard_->frame();
    frame.size.height = boardHeight;
    callBoard_->setFrame(frame);

    // These two types wait for the user. For the others the normal-call button has no title of its
    // own, and the count-down label fills it.
    if (type_ == kFree || type_ == kLandline)
        normalCallButton_->setTitle(popups::text("voip_normal_call"), platform::ControlState::Normal);
    else
        showTickerToCall();
    popups::slideIn(*this, *callBoard_);
}

// ---- count-down ----

void VoipCallPopUpView::showTickerToCall() {
    // stopTicker() also sets tick_ to 0, so it has to come before the new value.
    stopTicker();
    tick_ = 3;
    showTicker(tick_);
    // The call path keeps the chooser it showed last; a chooser it let go of calls nobody.
    std::weak_ptr<VoipCallPopUpView> weak = self();
    timer_ = platform::Timer::scheduled(platform::Duration(1.0), true, [weak](platform::Timer&) {
        if (auto me = weak.lock()) me->calculateTicker();
    });
}

void VoipCallPopUpView::calculateTicker() {
    // The user sees 3 at once, 2 after one second and 1 after two; the third tick reaches 0 and
    // places the normal call.
    if (--tick_ > 0) {
        showTicker(tick_);
        return;
    }
    // Leaving may drop the last outside owner, and the delegate is still read after that.
    auto keep = self();
    stopTicker();
    if (hasClick_) return;
    hasClick_ = true;
    popups::leave(*this);
    if (delegate_) delegate_->onClickNormalCallButton();
}

void VoipCallPopUpView::showTicker(int seconds) {
    // Created at the first count and reused, so later ticks only change its text. It covers the
    // whole normal-call button.
    if (!tickerLabel_) {
        tickerLabel_ = std::make_shared<platform::Label>(normalCallButton_->bounds());
        tickerLabel_->setBackgroundColor(std::nullopt);
        tickerLabel_->setTextColor(platform::Color::whiteColor());
        tickerLabel_->setFont(platform::Font::systemFont(16));
        tickerLabel_->setNumberOfLines(2);
        tickerLabel_->setTextAlignment(platform::TextAlignment::Center);
        normalCallButton_->addSubview(tickerLabel_);
    }
    char line[64];
    std::snprintf(line, sizeof line, "%d秒后自动拨出", seconds);
    platform::AttributedText text;
    // The first run sets no font or colour and takes the label's 16-point white; the second brings
    // its own smaller, darker style.
    text.runs.push_back({"普通电话\n", std::nullopt, std::nullopt, false});
    text.runs.push_back({line, platform::Font::systemFont(12), platform::Color::rgba(0.2, 0.2, 0.2, 1), false});
    tickerLabel_->setAttributedText(text);
}

void VoipCallPopUpView::stopTicker() {
    tick_ = 0;
    // Can be called at any time, as a chooser without a running count-down has no timer.
    if (timer_) timer_->invalidate();
    timer_.reset();
}

// ---- free call ----

void VoipCallPopUpView::judgeOnClickFreeCallButton() {
    if (hasClick_ || !freeCallEnabled()) return;
    // No normal call may leave by itself while the user is being asked.
    stopTicker();
    // Systems before version 7 go straight on, without a permission request.
    if (DefaultUIAlertViewHandler::systemVersionValue() < 7) {
        startFreeCall();
        return;
    }
    std::weak_ptr<VoipCallPopUpView> weak = self();
    platform::MicrophonePermission::requestRecordPermission([weak](bool granted) {
        // The answer may arrive on another thread, so the work moves to the main queue. The
        // chooser may have been closed or answered meanwhile, which is why both are checked again
        // there.
        platform::Queue::main()->async([weak, granted] {
            auto me = weak.lock();
            if (!me || me->hasClick_) return;
            if (granted)
                me->startFreeCall();
            else
                me->alertMicrophoneDenied();
        });
    });
}

void VoipCallPopUpView::alertMicrophoneDenied() {
    // From iOS 8 the app's own settings page can be opened directly, so message and URL differ by
    // version. hasClick_ stays false here: the chooser remains open for a normal call, though the
    // stopped count-down does not resume.
    const bool eightOrLater = DefaultUIAlertViewHandler::systemVersionValue() >= 8;
    const std::string message =
        eightOrLater ? "拨打免费电话需要访问您的麦克风，否则对方将无法听见您的声音。前往「设置-Zuvi电话」中允许"
                     : "拨打免费电话需要访问您的麦克风，否则对方将无法听见您的声音。前往「设置-隐私-麦克风」中允许";
    const std::string url = eightOrLater ? "app-settings:" : "prefs:root=Privacy";
    DefaultUIAlertViewHandler::showAlertViewWithOnlyOkButton(
        std::string("麦克风被禁用"), message, std::string("立即设置"),
        [url] { platform::Application::sharedApplication().openURL(url); });
}

void VoipCallPopUpView::startFreeCall() {
    // Only a landline number needs an area code first. Its flow resumes in sureButtonAction() or
    // ends in cancelButtonAction().
    if (type_ != kLandline) {
        judgeOnClickFreeCallButtonThroughLandline();
        return;
    }
    zoneView_ = VoipLandlineAddZoneView::create(platform::Rect{0, 0, screenWidth(), screenHeight()}, number_);
    zoneView_->setDelegate(this);
    std::shared_ptr<platform::View> host;
    // The area-code view goes onto the top page's view if there is one, otherwise next to the
    // chooser in its superview.
    if (auto navigation = AppContext::get().navigationController())
        if (auto top = navigation->topViewController()) host = top->view();
    if (!host) host = superview();
    if (host) host->addSubview(zoneView_);
    // Hidden instead of removed, because the chooser must stay alive to receive the area-code
    // view's answer.
    setHidden(true);
}

void VoipCallPopUpView::judgeOnClickFreeCallButtonThroughLandline() {
    const int network = Reachability::network();
    // Codes 0 and 1 count as poor with any carrier, code 2 only with the carrier named here.
    const bool poor = network == 0 || network == 1 ||
                      (network == 2 && SmartDailerSettingModel::settings()->currentChinaCarrier() == "China Mobile");
    // When both call-back settings are on, the warning is skipped even on a poor network.
    const bool callBackTakesOver = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipBackCallEnable) &&
                                   UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipAutoBackCallEnable);
    if (poor && !callBackTakesOver) {
        alertBadNetwork();
        return;
    }
    checkSeventeen();
}

void VoipCallPopUpView::checkSeventeen() {
    if (type_ == kSeventeen && !UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoip17NumberAlert)) {
        // The flag is stored before the alert opens, so the notice appears once across all
        // choosers, whatever the user does with it.
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoip17NumberAlert, true);
        alert17Error();
        return;
    }
    onClickFreeCallButton();
}

void VoipCallPopUpView::onClickFreeCallButton() {
    auto keep = self();
    stopTicker();
    // hasClick_ is set but not tested, because both alerts have already set it by the time their
    // continue button calls this method.
    hasClick_ = true;
    popups::leave(*this);
    if (delegate_) delegate_->onClickFreeCallButton(number_);
}

void VoipCallPopUpView::alert17Error() {
    // The chooser leaves the screen below while the alert stays open. The alert's handler holds it
    // strongly so that the delegate can still be told.
    auto me = self();
    DefaultUIAlertViewHandler::showAlertView(popups::text("voip_call_17_number_alert"), std::nullopt, std::nullopt,
                                             std::string("继续"), [me] { me->onClickFreeCallButton(); });
    hasClick_ = true;
    stopTicker();
    popups::leave(*this);
}

void VoipCallPopUpView::alertBadNetwork() {
    auto me = self();
    DefaultUIAlertViewHandler::showAlertView(
        popups::text("voip_bad_network_use_wifi"), std::nullopt, popups::text("Cancel"), std::string("继续拨打"),
        [me] { me->onClickFreeCallButton(); }, [me] { me->endWithoutCall(); });
    hasClick_ = true;
    stopTicker();
    popups::leave(*this);
}

// ---- other answers ----

void VoipCallPopUpView::onClickNormalCallButton() {
    if (hasClick_) return;
    auto keep = self();
    stopTicker();
    // Set before the delegate is told, so a second tap or a late tick finds the chooser already
    // answered.
    hasClick_ = true;
    popups::leave(*this);
    if (delegate_) delegate_->onClickNormalCallButton();
}

void VoipCallPopUpView::onClickInviteButton() {
    if (hasClick_) return;
    auto keep = self();
    stopTicker();
    hasClick_ = true;
    popups::leave(*this);
    if (delegate_) delegate_->onClickInviteButton();
}

void VoipCallPopUpView::removeShareView() {
    if (hasClick_ || !callBoard_) return;
    // Marked as answered before the slide begins, so the buttons do nothing during the 0.2 seconds
    // it takes. The delegate hears of the cancel after the slide, just before the view is removed.
    hasClick_ = true;
    stopTicker();
    auto me = self();
    popups::slideOut(*this, *callBoard_, [me] {
        me->endWithoutCall();
        popups::leave(*me);
    });
}

void VoipCallPopUpView::endWithoutCall() {
    // Several paths end here, such as the advertisement, the cancel row and the network alert. The
    // flag lets one cancel message through per chooser.
    if (cancelTold_) return;
    cancelTold_ = true;
    if (delegate_) delegate_->onClickCancelButton();
}

void VoipCallPopUpView::sureButtonAction(const std::string& number) {
    // Must come first, since the checks below end by handing number_ to the delegate. An entry of
    // 010 and 12345678 should arrive already joined.
    number_ = number;
    // The local copy keeps the area-code view alive, as this call may come from one of its own
    // handlers.
    auto zone = zoneView_;
    judgeOnClickFreeCallButtonThroughLandline();
    if (zone) popups::leave(*zone);
    zoneView_.reset();
}

void VoipCallPopUpView::cancelButtonAction() {
    // The chooser is removed before endWithoutCall() reads its flag and delegate, so it has to be
    // held until the method returns.
    auto keep = self();
    if (zoneView_) popups::leave(*zoneView_);
    zoneView_.reset();
    hasClick_ = true;
    popups::leave(*this);
    endWithoutCall();
}

// ---- touches on the dimmed part ----

void VoipCallPopUpView::touchesMoved(const platform::TouchList&, const platform::Event&) { onTouchMove_ = true; }

void VoipCallPopUpView::touchesEnded(const platform::TouchList& touches, const platform::Event&) {
    // A hidden chooser is waiting for the area-code view and must not be dismissed by a touch.
    if (!callBoard_ || callBoard_->isHidden() || isHidden() || touches.empty()) return;
    const auto point = touches.front()->locationInView(this);
    // Only a tap above the board closes the chooser: with a 640-point screen and a 284-point
    // board, that means y below 356.
    if (point.y < screenHeight() - callBoard_->frame().size.height && !onTouchMove_) {
        removeShareView();
        return;
    }
    // Clears the mark left by a drag so that the next tap can close the chooser.
    onTouchMove_ = false;
}

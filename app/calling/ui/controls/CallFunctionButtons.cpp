/*
 * Builds the panel of round call buttons and forwards their presses to a weakly held delegate. The
 * factory constructs the panel and then runs build(), which derives the button frames from the
 * screen size and creates the keypad, hang-up and close buttons. setType() hides the upper
 * function buttons and shows those of the call type, creating them on first use from the stored
 * frames, so build() has to come first. The share sheet and the back-call guide go onto the host
 * view, also held weakly, and do nothing once it is gone.
 */
#include "app/calling/ui/controls/CallFunctionButtons.h"

#include "app/account/ui/share/VoipShareAllView.h"
#include "app/calling/ui/controls/VoipSimpleButton.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/presentation/ui/CommonCoverGuide.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"

using platform::Color;
using platform::Rect;

namespace {

// The button titles, such as "V" or "2", are character codes of this icon font. If it is not
// available the system font stands in and the plain characters show.
platform::Font glyphFont(double size) {
    return platform::Font::fontWithName("iPhoneIcon3", size).value_or(platform::Font::systemFont(size));
}

// Color takes channels from 0 to 1. Dividing by 255.0 keeps the fraction, 253 giving about 0.99,
// where an integer division would give 0.
Color rgb(int r, int g, int b) { return Color::rgba(r / 255.0, g / 255.0, b / 255.0, 1); }

// The round red or green button of the second row.
std::shared_ptr<platform::Button> roundColourButton(const Rect& frame, const Color& normal, const Color& highlighted,
                                                    const std::string& glyph) {
    auto button = std::make_shared<platform::Button>(frame);
    // Half the width makes a circle only for a square frame, so callers pass equal width and
    // height. Clipping is needed as well, or the background image would fill the corners.
    button->setCornerRadius(frame.size.width / 2);
    button->setClipsToBounds(true);
    button->setBackgroundImage(FunctionUtility::imageWithColor(normal), platform::ControlState::Normal);
    button->setBackgroundImage(FunctionUtility::imageWithColor(highlighted), platform::ControlState::Highlighted);
    button->setTitle(glyph, platform::ControlState::Normal);
    button->setTitleColor(Color::whiteColor(), platform::ControlState::Normal);
    button->titleLabel()->setFont(glyphFont(34));
    return button;
}

// True for a button that has been created, is not hidden itself and sits in some view. Alpha is
// not considered, so a dimmed button still counts.
bool visible(const std::shared_ptr<VoipSimpleButton>& button) {
    return button && !button->isHidden() && button->superview();
}

}  // namespace

std::shared_ptr<CallFunctionButtons> CallFunctionButtons::initWithHostViewAndDelegate(
    const std::shared_ptr<platform::View>& host, std::weak_ptr<CallFunctionButtonDelegate> delegate) {
    auto panel = std::make_shared<CallFunctionButtons>();
    panel->delegate_ = std::move(delegate);
    panel->hostView_ = host;
    // Cannot move into the constructor: build() uses shared_from_this(), which works only once
    // make_shared has finished. A null host is accepted and leaves the panel built but attached
    // nowhere.
    panel->build();
    if (host) host->addSubview(panel);
    return panel;
}

// The frame starts empty; build() records the size the panel needs in viewSize_ and does not apply
// it.
CallFunctionButtons::CallFunctionButtons() : View(Rect{}) { setBackgroundColor(Color::clearColor()); }

// For handlers stored in the panel's own buttons. A strong pointer there would form a cycle and
// keep the panel alive for good.
std::weak_ptr<CallFunctionButtons> CallFunctionButtons::weakSelf() {
    return std::static_pointer_cast<CallFunctionButtons>(shared_from_this());
}

// Sizes scale from a 360 wide layout. At width 360 on a tall screen the buttons are s = 65 wide,
// the rows r = 95 high and the gap g = 10. Three columns start at x = 62.5, 147.5 and 232.5, two
// columns at 65 and 230, and the second row at y = 105. Screens under 500 high get 60 wide buttons
// and 80 high rows before scaling.
void CallFunctionButtons::build() {
    const double w = screenWidth(), scale = w / 360;
    const bool shortScreen = screenHeight() < 500;
    const double s = (shortScreen ? 60 : 65) * scale;
    const double r = s + (shortScreen ? 20 : 30) * scale;
    const double g = 10 * scale;
    buttonSize_ = s;
    firstLineView_ = std::make_shared<platform::View>(Rect{0, 0, w, r});
    firstLineView_->setBackgroundColor(Color::clearColor());
    addSubview(firstLineView_);

    const double spacing3 = 20 * scale;
    const double left3 = (w - (2 * spacing3 + 3 * s)) / 2;
    // The upper buttons use the full row height r, while the round buttons of the second row take
    // only the x of these frames and are s by s.
    threeButtonLeftFrame_ = {left3, 0, s, r};
    threeButtonMiddleFrame_ = {left3 + s + spacing3, 0, s, r};
    threeButtonRightFrame_ = {w - left3 - s, 0, s, r};
    secondRowY_ = r + g;
    const double spacing2 = 100 * scale;
    const double left2 = (w - 2 * s - spacing2) / 2;
    twoButtonLeftFrame_ = {left2, secondRowY_, s, r};
    twoButtonRightFrame_ = {left2 + s + spacing2, secondRowY_, s, r};

    auto weak = weakSelf();
    keyboardButton_ = std::make_shared<platform::Button>(Rect{threeButtonLeftFrame_.origin.x, secondRowY_, s, s});
    keyboardButton_->setImage(ZVDialerResourceManager::getImage("voip_key_hide@2x.png"),
                              platform::ControlState::Normal);
    // Shown while the button is selected, a state that onKeyButtonPressed() flips at each press.
    keyboardButton_->setImage(ZVDialerResourceManager::getImage("voip_key_show@2x.png"),
                              platform::ControlState::Selected);
    keyboardButton_->setClipsToBounds(true);
    keyboardButton_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->onKeyButtonPressed();
        },
        platform::ControlEvents::TouchUpInside);
    addSubview(keyboardButton_);

    hangupButton_ = roundColourButton({threeButtonMiddleFrame_.origin.x, secondRowY_, s, s}, rgb(253, 73, 91),
                                      rgb(202, 58, 73), "R");
    // Seen only after disableHangupButton(), which also dims the button.
    hangupButton_->setBackgroundImage(FunctionUtility::imageWithColor(Color::blackColor()),
                                      platform::ControlState::Disabled);
    hangupButton_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            auto self = weak.lock();
            if (!self) return;
            if (auto delegate = self->delegate_.lock()) delegate->onHangupButtonPressed();
        },
        platform::ControlEvents::TouchUpInside);
    // Kept as the home position, because an incoming call moves this button left and accepting
    // slides it back here.
    hangupButtonFrame_ = hangupButton_->frame();
    addSubview(hangupButton_);

    auto close = std::make_shared<platform::Button>(Rect{threeButtonRightFrame_.origin.x, secondRowY_, s, s});
    close->setTitle(std::string("关闭"), platform::ControlState::Normal);
    close->titleLabel()->setFont(platform::Font::systemFont(17));
    close->setTitleColor(Color::whiteColor(), platform::ControlState::Normal);
    close->setTitleColor(Color::white(1, 0.6), platform::ControlState::Highlighted);
    close->addAction(
        [weak](platform::Control&, const platform::Event*) {
            auto self = weak.lock();
            if (!self) return;
            if (auto delegate = self->delegate_.lock()) delegate->onCloseButtonPressed();
        },
        platform::ControlEvents::TouchUpInside);
    // Starts hidden. The hide button of the back-call style reports the same
    // onCloseButtonPressed().
    close->setHidden(true);
    addSubview(close);
    closeButton_ = close;

    // The second row begins at r + g and is r high, so the total at width 360 is 10 + 2 * 95 =
    // 200.
    viewSize_ = {w, g + 2 * r};
}

std::shared_ptr<VoipSimpleButton> CallFunctionButtons::makeRoundButton(const Rect& frame, const std::string& glyph,
                                                                       const std::string& pressedGlyph,
                                                                       const std::string& caption, bool toggle) {
    auto button = VoipSimpleButton::initWithFrame(frame);
    button->setFontIconText(glyph);
    button->setFontIconTextPressed(pressedGlyph);
    button->setText(caption);
    // Set for mute and speaker, which stay pressed until pressed again; the others spring back.
    button->setPersistPressed(toggle);
    return button;
}

// Each press block holds the panel and the delegate weakly.
void CallFunctionButtons::createBackCallButton() {
    // Like the other create methods, this may be called on every change of type; the check keeps a
    // second button from being stacked on the first.
    if (backCallButton_) return;
    backCallButton_ = makeRoundButton(threeButtonLeftFrame_, "V", "W", "回拨", false);
    std::weak_ptr<CallFunctionButtonDelegate> delegate = delegate_;
    backCallButton_->setPressBlock([delegate] {
        if (auto d = delegate.lock()) d->onBackCallButtonPressed();
    });
    firstLineView_->addSubview(backCallButton_);
}

void CallFunctionButtons::createMuteButton() {
    if (muteButton_) return;
    muteButton_ = makeRoundButton(threeButtonMiddleFrame_, "2", "3", platform::L("voip_outgoing_mute"), true);
    std::weak_ptr<CallFunctionButtonDelegate> delegate = delegate_;
    muteButton_->setPressBlock([delegate] {
        if (auto d = delegate.lock()) d->onMuteButtonPressed();
    });
    firstLineView_->addSubview(muteButton_);
}

void CallFunctionButtons::createSpeakerButton() {
    if (speakerButton_) return;
    speakerButton_ = makeRoundButton(threeButtonRightFrame_, "4", "5", platform::L("voip_outgoing_speaker"), true);
    std::weak_ptr<CallFunctionButtonDelegate> delegate = delegate_;
    speakerButton_->setPressBlock([delegate] {
        if (auto d = delegate.lock()) d->onSpeakerButtonPressed();
    });
    firstLineView_->addSubview(speakerButton_);
}

void CallFunctionButtons::createShareButton() {
    if (shareButton_) return;
    shareButton_ = makeRoundButton(threeButtonMiddleFrame_, "b", "S", platform::L("voip_share"), false);
    auto weak = weakSelf();
    std::weak_ptr<CallFunctionButtonDelegate> delegate = delegate_;
    // The sheet opens before the delegate is told. The two are held separately, so the delegate
    // still hears of the press when the host is gone and no sheet can open.
    shareButton_->setPressBlock([weak, delegate] {
        if (auto self = weak.lock()) self->shareByTimeline();
        if (auto d = delegate.lock()) d->onShareButtonPressed();
    });
    firstLineView_->addSubview(shareButton_);
}

void CallFunctionButtons::createHideButton() {
    if (hideButton_) return;
    hideButton_ = makeRoundButton(threeButtonRightFrame_, "F", "F", platform::L("voip_hide"), false);
    std::weak_ptr<CallFunctionButtonDelegate> delegate = delegate_;
    hideButton_->setPressBlock([delegate] {
        if (auto d = delegate.lock()) d->onCloseButtonPressed();
    });
    // Added to the panel directly, unlike the share button, which showBackCallStyle() has to move
    // out of the function row.
    addSubview(hideButton_);
}

// Only creates the button. displayAcceptAndHangupButton() attaches it, which lets the same button
// be put back after an accept has removed it.
void CallFunctionButtons::createAcceptButton() {
    if (acceptButton_) return;
    acceptButton_ = roundColourButton({twoButtonRightFrame_.origin.x, secondRowY_, buttonSize_, buttonSize_},
                                      rgb(55, 199, 99), rgb(44, 159, 79), "D");
    platform::ReviewExemptions::exempt(acceptButton_->titleLabel(), platform::kReviewContrast,
                                       "the design draws the accept glyph in white on RGB (55, 199, 99), a colour of "
                                       "its own; it reads by colour, glyph and place");
    auto weak = weakSelf();
    acceptButton_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->onAcceptButtonPressed();
        },
        platform::ControlEvents::TouchUpInside);
}

void CallFunctionButtons::setType(int32_t type) {
    // Setting the same type again is a no-op, so the back-call setting is not read again and no
    // button is changed back.
    if (type == currentType_) return;
    currentType_ = type;
    hideAllButton();
    switch (type) {
    case kTypeFreeCall: displayBackMuteSpeaker(); break;
    case kTypeBackCall: showBackCallStyle(); break;
    case kTypeIncoming: displayAcceptAndHangupButton(); break;
    default: break;
    }
}

// Touches only the upper function buttons, null until first used. Hang-up, keypad and accept keep
// their state unless the new style sets it.
void CallFunctionButtons::hideAllButton() {
    for (const auto& button : {backCallButton_, muteButton_, speakerButton_, shareButton_, hideButton_})
        if (button) button->setHidden(true);
}

void CallFunctionButtons::displayBackMuteSpeaker() {
    createBackCallButton();
    createMuteButton();
    createSpeakerButton();
    for (const auto& button : {backCallButton_, muteButton_, speakerButton_}) button->setHidden(false);
    // When back calls are off the button is dimmed and ignores touches but keeps its place, so the
    // row still shows three columns.
    const bool enabled = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipBackCallEnable);
    backCallButton_->setAlpha(enabled ? 1 : 0.3);
    backCallButton_->setUserInteractionEnabled(enabled);
}

void CallFunctionButtons::showBackCallStyle() {
    createShareButton();
    createHideButton();
    // On the panel itself, so that the function row's fades leave them alone.
    addSubview(shareButton_);
    // The lower frame starts at y = 105 for width 360, below the 95 high function row, which is
    // another reason the button must sit on the panel.
    shareButton_->setFrame(twoButtonLeftFrame_);
    shareButton_->setHidden(false);
    hideButton_->setFrame(twoButtonRightFrame_);
    hideButton_->setHidden(false);
    hangupButton_->setHidden(true);
    // The keypad button at x = 62.5 would overlap the share button, now at x = 65.
    keyboardButton_->setHidden(true);
}

void CallFunctionButtons::displayAcceptAndHangupButton() {
    hangupButton_->setHidden(false);
    // At width 360 hang-up goes from x = 147.5 to 65, with accept opposite it at 230. The keypad
    // button is hidden below because it would overlap hang-up there.
    hangupButton_->setFrame({twoButtonLeftFrame_.origin.x, secondRowY_, buttonSize_, buttonSize_});
    createAcceptButton();
    if (!acceptButton_->superview()) addSubview(acceptButton_);
    acceptButton_->setHidden(false);
    keyboardButton_->setHidden(true);
}

void CallFunctionButtons::onAcceptButtonPressed() {
    auto hangup = hangupButton_;
    const Rect home = hangupButtonFrame_;
    // The block captures the button and the frame, not the panel, so the slide stays valid even if
    // the panel is released meanwhile.
    View::animateWithDuration(kAcceptSlideDuration, [hangup, home] { hangup->setFrame(home); });
    // acceptButton_ still holds the button, so it is not destroyed inside its own press handler.
    if (acceptButton_) acceptButton_->removeFromSuperview();
    if (auto delegate = delegate_.lock()) delegate->onAccpetButtonPressed();
}

void CallFunctionButtons::onKeyButtonPressed() {
    // Flipped before the delegate is told, so the picture has already changed when the delegate
    // reacts.
    keyboardButton_->setSelected(!keyboardButton_->isSelected());
    if (auto delegate = delegate_.lock()) delegate->onKeyButtonPressed();
}

void CallFunctionButtons::shareByTimeline() {
    auto host = hostView_.lock();
    if (!host) return;
    auto sheet = VoipShareAllView::initWithFrame({0, 0, screenWidth(), screenHeight()});
    sheet->setFromWhere(std::string("VoipCall"));
    // Sized to the screen and placed on the host, since the panel covers only its own two rows.
    host->addSubview(sheet);
}

// Fades by alpha alone and leaves each button's hidden flag as it is, so fading back in brings up
// the same set.
void CallFunctionButtons::hideFirstLineFunctionButtons() {
    auto row = firstLineView_;
    View::animateWithDuration(kHideRowDuration, [row] { row->setAlpha(0); });
}

void CallFunctionButtons::showFirstLineFunctionButtons() {
    auto row = firstLineView_;
    // AllowUserInteraction lets the buttons take presses while the row is still fading in.
    View::animateWithDuration(kShowRowDuration, 0, platform::AnimationOption::AllowUserInteraction,
                              [row] { row->setAlpha(1); });
}

void CallFunctionButtons::checkToShowBackCallGuide() {
    const int32_t shown = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipCallSpitButtonPressState);
    // Needs the guide flag set and a count of at most 3: counts 0 to 3 pass, 4 does not. Every
    // early return comes before the writes below, so a guide that could not be shown uses up
    // nothing.
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipShouldGuideBackCall) || shown > 3) return;
    if (!visible(backCallButton_)) return;
    auto host = hostView_.lock();
    if (!host) return;
    const Rect b = backCallButton_->frame();
    // Converts to host coordinates by adding the panel's origin, which is enough because the
    // function row sits at the panel's (0, 0). With the panel at (0, 400) and width 360 the point
    // is (62.5 + 65 - 10, 400) = (117.5, 400).
    const platform::Point point{frame().origin.x + b.origin.x + b.size.width - 10, frame().origin.y + b.origin.y};
    auto guide = CommonCoverGuide::initWithBardisplayAndGuidePoint(kBackCallGuideText, point);
    host->addSubview(guide);
    backCallGuide_ = guide;
    // Clearing the flag means that the guide comes up again only after something sets it once
    // more.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipShouldGuideBackCall, false);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipCallSpitButtonPressState, shown + 1);
}

void CallFunctionButtons::removeBackCallGuideIfThere() {
    // The guide is held weakly, so this does nothing if none was shown or it has already been
    // released.
    if (auto guide = backCallGuide_.lock()) guide->removeFromSuperview();
}

void CallFunctionButtons::disableKeybardButton() {
    keyboardButton_->setEnabled(false);
    // The keypad button has no picture of its own for the disabled state, so the dimming is what
    // shows it.
    keyboardButton_->setAlpha(0.3);
}

void CallFunctionButtons::disableHangupButton() {
    hangupButton_->setEnabled(false);
    hangupButton_->setAlpha(0.3);
}

/*
 * Runs the page that binds a phone number: the user asks for a code by text message or voice call,
 * types it in and signs in. Edits decide which buttons are live, while a count-down kept in
 * TimerTickerManager, outside the page, limits repeated requests and can carry on across login
 * pages. Answers come back through callbacks that hold the page weakly, and they update the
 * information line, the buttons and the usage records. On a successful sign-in the login flag is
 * stored first, then the caller's UI block runs and the device token is reported. The page must be
 * owned by a shared_ptr before its view loads, because the handlers are built from self().
 */
#include "app/account/ui/login/CommnonLoginViewController.h"

#include <cctype>

#include "calder/ServiceResult.h"
#include "app/account/LoginRequests.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/foundation/TimerTickerManager.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/controls/CustomInputTextFiled.h"
#include "app/uikit/controls/CustomUILabel.h"
#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/base/Utf.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

using platform::Value;
namespace CS = platform::ControlState;

namespace {

constexpr const char* kUsagePath = "path_personal_center";

platform::Color skinColor(const char* name) {
    return ZVDialerResourceManager::sharedManager().getUIColorInDefaultPackageByNumberString(std::string(name));
}

std::shared_ptr<platform::Image> defaultImage(const char* name) {
    return ZVDialerResourceManager::sharedManager().getImageInDefaultPackageByName(name);
}

// Strips white space at both ends; text made of blanks alone comes back empty. The casts matter
// because isspace is undefined for negative values, which the bytes of UTF-8 text can be where
// char is signed.
std::string trimmed(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

// A failure line of a code request.
std::string verifyErrorText(int result) {
    if (result == 0) return platform::L("voip_network_verify_error_and_retry");
    if (result == calder::code(calder::ServiceResult::BadPhoneNumber))
        return platform::L("voip_network_verify_phone_number_error");
    // The text is a format taking the code once.
    std::string text = platform::L("voip_network_verify_fail");
    // The code is put in by plain replacement, not by a printf call, so a translation without the
    // placeholder still works. With code 4000, "failed (%d)" becomes "failed (4000)", and "failed"
    // becomes "failed 4000".
    const size_t at = text.find("%d");
    if (at == std::string::npos) return text + " " + std::to_string(result);
    return text.replace(at, 2, std::to_string(result));
}

// Picks the line shown when a sign-in fails. Unlike verifyErrorText, an unlisted result gets a
// general text without its number.
std::string registerErrorText(int result) {
    switch (result) {
    case 0: return platform::L("voip_network_register_error_and_retry");
    case 4104: return platform::L("voip_network_register_code_error");
    case 4101: return platform::L("voip_network_verify_code_overdue");
    default: return platform::L("voip_network_register_fail");
    }
}

}  // namespace

// Builds the page without showing it. The view is not loaded here, so a caller can still pass a
// number through setRegisterNumber before the fields exist.
std::shared_ptr<CommnonLoginViewController> CommnonLoginViewController::makeWithPreInfo(
    const std::optional<Value::Dictionary>& preInfo, NetBlock netBlock, UiBlock uiBlock) {
    auto page = std::make_shared<CommnonLoginViewController>();
    page->netBlock_ = std::move(netBlock);
    page->uiBlock_ = std::move(uiBlock);
    page->preInfo_ = preInfo;
    return page;
}

// Builds the page and pushes it. Without a navigation controller nothing is shown, but the page is
// still returned to the caller.
std::shared_ptr<CommnonLoginViewController> CommnonLoginViewController::loginWithPreInfoSuccessNetBlockSuccessUIBlock(
    const std::optional<Value::Dictionary>& preInfo, NetBlock netBlock, UiBlock uiBlock) {
    auto page = makeWithPreInfo(preInfo, std::move(netBlock), std::move(uiBlock));
    if (auto navigation = AppContext::get().navigationController()) navigation->pushViewController(page, true);
    return page;
}

CommnonLoginViewController::~CommnonLoginViewController() {
    // The count-down holds its receiver weakly: a vanished page reads as gone, and a newer
    // login page attached to the same count-down keeps receiving it.
    if (numberFiled_) {
        // The last typed number is saved as the page goes away. A missing key reads as an empty
        // string, so an empty field does not create the key, and an unchanged number causes no
        // write. If the view never loaded there is no field and the stored number stays as it was.
        const std::string typed = numberFiled_->text();
        if (typed != UserDefaultsCatalogue::read(UserDefaultsCatalogue::kRegisterLastInputNumber).value_or(""))
            UserDefaultsCatalogue::write(UserDefaultsCatalogue::kRegisterLastInputNumber, typed);
    }
}

void CommnonLoginViewController::setRegisterNumber(const std::string& number) {
    // Kept even when the view is not loaded yet, since loadView fills the field from it.
    defaultNumberString_ = number;
    if (!numberFiled_) return;
    // The page was built before the number came: show it as the build would have.
    numberFiled_->setText(number);
    // The button may go live only when no count-down is running, because setting the text from
    // code must not open a way round the waiting time.
    verifyButton_->setEnabled(checkNumberHard(number) && TimerTickerManager::getTimerTicker(self()) <= 0);
}

// Typed form of shared_from_this(). It throws when no shared_ptr owns the page, so it cannot be
// used in the constructor or the destructor.
std::shared_ptr<CommnonLoginViewController> CommnonLoginViewController::self() {
    return std::static_pointer_cast<CommnonLoginViewController>(shared_from_this());
}

// Names the place the login was started from, for the usage records. It is "unknown" when there is
// no pre-info, no "origin" entry, or an entry that is not a string.
std::string CommnonLoginViewController::origin() const {
    if (preInfo_)
        if (auto it = preInfo_->find("origin"); it != preInfo_->end() && it->second.isString())
            return it->second.stringValue();
    return "unknown";
}

// --- Input rules ------------------------------------------------------------------

bool CommnonLoginViewController::isPureInt(const std::string& text) {
    // Surrounding blanks and one leading sign are allowed, then at least one digit and nothing but
    // digits. So " +12 " passes, while "", "+" and "12a" fail.
    const std::string t = trimmed(text);
    size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    if (i == t.size()) return false;
    for (; i < t.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    return true;
}

// The loose rule, used while typing. The length is that of the whole text with its sign, so
// "+8612345678" just reaches 11 and passes, although checkNumberHard would refuse it.
bool CommnonLoginViewController::checkNumber(const std::string& text) {
    return isPureInt(text) && platform::text::utf16Length(text) >= 11;
}

// The strict rule, applied before a code is requested: 11 bytes starting with '1'. "10000000000"
// passes and "+8610000000000" does not. The other ten characters are not examined here.
bool CommnonLoginViewController::checkNumberHard(const std::string& text) {
    return text.size() == 11 && text[0] == '1';
}

// Only a leading plus marks a foreign number: "+4420" is foreign, while "+8610" and "0044" are
// not.
bool CommnonLoginViewController::isOtherCountryNumber(const std::string& text) {
    return text.starts_with("+") && !text.starts_with("+86");
}

// --- Building the view ------------------------------------------------------------

void CommnonLoginViewController::loadView() {
    const double w = screenWidth();
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, w, screenHeight()});
    root->setBackgroundColor(platform::Color::whiteColor());
    setView(root);
    platform::Application::sharedApplication().setStatusBarStyle(platform::StatusBarStyle::Default);
    std::weak_ptr<CommnonLoginViewController> weak = self();
    // Wires a button tap to a member function. The handler locks a weak pointer, so the control,
    // which the page itself owns, does not keep the page alive in a cycle.
    auto on = [this, weak](const std::shared_ptr<platform::Control>& control,
                           void (CommnonLoginViewController::*action)()) {
        control->addTarget(
            shared_from_this(),
            [weak, action](platform::Control&, const platform::Event*) {
                if (auto page = weak.lock()) ((*page).*action)();
            },
            platform::ControlEvents::TouchUpInside);
    };

    // Header.
    // The default skin's header whatever the skin, white title.
    PageHeaderParts header;
    header.groundImage = defaultImage("common_header_bg@2x.png");
    header.title = "绑定手机号";
    header.titleWidth = 160;
    header.titleColour.clear();
    header.titleStyle.clear();
    header.backImage = defaultImage("common_navgation_back_icon@2x.png");
    header.backBackground = defaultImage("common_navgation_back_bg@2x.png");
    header.backBackgroundHighlighted = defaultImage("common_navgation_back_bg_highlight@2x.png");
    header.onBack = [weak] {
        if (auto page = weak.lock()) page->gotoBack();
    };
    auto headerViews = installHeader(header);
    // The title colour is set on the finished label, so it stays white under a skin that would
    // colour it otherwise.
    headerViews.title->setTextColor(platform::Color::whiteColor());
    backBtn_ = headerViews.back;

    const double top = headerBarHeight();
    const double margin = 15;
    const double requestWidth = 100;

    // Information line.
    infoText_ = kDefaultInfoText;
    if (preInfo_)
        if (auto it = preInfo_->find("text"); it != preInfo_->end() && it->second.isString())
            infoText_ = it->second.stringValue();
    indicatorLabel_ = std::make_shared<platform::Label>(platform::Rect{margin, top + 12, w - 2 * margin, 30});
    indicatorLabel_->setFont(platform::Font::systemFont(14));
    indicatorLabel_->setNumberOfLines(2);
    indicatorLabel_->setAdjustsFontSizeToFitWidth(true);
    root->addSubview(indicatorLabel_);
    changeIndicatorText(infoText_, false);

    // Number field with its clear buttons.
    const double rowY = top + 52;
    // On a screen 360 wide the field runs from 15 to 235 and the request button from 245 to 345,
    // which leaves a gap of 10 between them and margins of 15.
    const platform::Rect numberFrame{margin, rowY, w - 2 * margin - requestWidth - 10, 44};
    numberFiled_ = CustomInputTextFiled::initWithFrameAndPlaceHolderAndID(numberFrame, "请填写手机号", std::any());
    numberFiled_->setCornerRadius(4);
    numberFiled_->setKeyboardType(platform::KeyboardType::NumberPad);
    numberFiled_->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(self()));
    if (!defaultNumberString_.empty()) numberFiled_->setText(defaultNumberString_);
    root->addSubview(numberFiled_);
    const double fieldRight = numberFrame.origin.x + numberFrame.size.width;
    clearButton_ = std::make_shared<platform::Button>(platform::Rect{fieldRight - 32, rowY + 10, 24, 24});
    clearButton_->setImage(defaultImage("login_clear@2x.png"), CS::Normal);
    clearButton_->setImage(defaultImage("login_clear_ht@2x.png"), CS::Highlighted);
    // A clear 44 by 44 button lies over the 24 by 24 icon to give the finger a larger target. It
    // is added after the icon and so sits above it; both call clearInput, and they are shown and
    // hidden together.
    fakeClearButton_ = std::make_shared<platform::Button>(platform::Rect{fieldRight - 44, rowY, 44, 44});
    fakeClearButton_->setBackgroundColor(platform::Color::clearColor());
    for (const auto& b : {clearButton_, fakeClearButton_}) {
        b->setHidden(true);
        on(b, &CommnonLoginViewController::clearInput);
        root->addSubview(b);
    }

    // Request button and the count label in its place.
    const platform::Rect requestFrame{w - margin - requestWidth, rowY, requestWidth, 44};
    verifyButton_ = std::make_shared<platform::Button>(requestFrame);
    verifyButton_->setTitle(std::string("获取验证码"), CS::Normal);
    verifyButton_->setTitleColor(platform::Color::whiteColor(), CS::Normal);
    if (auto font = platform::Font::fontWithName("Helvetica-Light", 15)) verifyButton_->titleLabel()->setFont(*font);
    verifyButton_->setCornerRadius(4);
    verifyButton_->setClipsToBounds(true);
    verifyButton_->setBackgroundImage(FunctionUtility::imageWithColor(skinColor("login_askcode_button_color")),
                                      CS::Normal);
    verifyButton_->setBackgroundImage(FunctionUtility::imageWithColor(skinColor("login_askcode_button_ht_color")),
                                      CS::Highlighted);
    verifyButton_->setBackgroundImage(FunctionUtility::imageWithColor(skinColor("login_askcode_button_disable_color")),
                                      CS::Disabled);
    // A number handed in before the build can make the button live at once. If a count-down is
    // still running, the page attaches to it at the end of this method and onTimerTicker disables
    // the button again.
    verifyButton_->setEnabled(checkNumberHard(defaultNumberString_));
    on(verifyButton_, &CommnonLoginViewController::onSMSButtonPressed);
    root->addSubview(verifyButton_);
    // The label has the same frame as the request button. onTimerTicker and onTimerStop swap the
    // two, so they must change both hidden flags together.
    secondCountLabel_ = std::make_shared<platform::Label>(requestFrame);
    secondCountLabel_->setBackgroundColor(skinColor("login_askcode_button_disable_color"));
    secondCountLabel_->setTextColor(platform::Color::whiteColor());
    secondCountLabel_->setTextAlignment(platform::TextAlignment::Center);
    secondCountLabel_->setCornerRadius(4);
    secondCountLabel_->setClipsToBounds(true);
    secondCountLabel_->setHidden(true);
    root->addSubview(secondCountLabel_);

    // Code field.
    verifiFiled_ = CustomInputTextFiled::initWithFrameAndPlaceHolderAndID({margin, rowY + 56, w - 2 * margin, 44},
                                                                          "请填写验证码", std::any());
    verifiFiled_->setCornerRadius(4);
    verifiFiled_->setKeyboardType(platform::KeyboardType::NumberPad);
    verifiFiled_->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(self()));
    root->addSubview(verifiFiled_);

    // Submit.
    submitButton_ = std::make_shared<platform::Button>(platform::Rect{margin, rowY + 124, w - 2 * margin, 44});
    submitButton_->setTitle(std::string("提交"), CS::Normal);
    submitButton_->setTitleColor(skinColor("login_submit_button_title_normal_color"), CS::Normal);
    submitButton_->setTitleColor(skinColor("login_submit_button_title_disable_color"), CS::Disabled);
    submitButton_->setCornerRadius(4);
    submitButton_->setClipsToBounds(true);
    submitButton_->setBackgroundImage(FunctionUtility::imageWithColor(skinColor("login_submit_button_color")),
                                      CS::Normal);
    submitButton_->setBackgroundImage(FunctionUtility::imageWithColor(skinColor("login_submit_button_ht_color")),
                                      CS::Highlighted);
    submitButton_->setBackgroundImage(FunctionUtility::imageWithColor(skinColor("login_submit_button_disable_color")),
                                      CS::Disabled);
    // Stays off until an edit yields a code of at least 4 digits and a number that passes
    // checkNumber.
    submitButton_->setEnabled(false);
    on(submitButton_, &CommnonLoginViewController::onSubmitPressed);
    root->addSubview(submitButton_);

    // Voice link.
    smsButton_ = std::make_shared<CustomUILabel>(platform::Rect{(w - 160) / 2, rowY + 184, 160, 24});
    platform::AttributedText link;
    link.runs.push_back({"尝试语音验证", std::nullopt, std::nullopt, true});
    smsButton_->setAttributedText(link);
    smsButton_->setFont(platform::Font::systemFont(14));
    smsButton_->setTextColor(skinColor("login_askcode_video_color"));
    smsButton_->setHighlightedTextColor(skinColor("login_askcode_video_ht_color"));
    smsButton_->setDisableColor(skinColor("login_askcode_video_ht_color"));
    smsButton_->setTextAlignment(platform::TextAlignment::Center);
    // The page owns the label and the label owns this block, so the block holds the page weakly.
    smsButton_->setPressBlock([weak] {
        if (auto page = weak.lock()) page->askVoiceVerifyCode();
    });
    smsButton_->setUserInteractionEnabled(false);
    // Voice is not offered at first: onTimerStop reveals the link, once a count-down has ended.
    smsButton_->setHidden(true);
    root->addSubview(smsButton_);

    // A count-down started on an earlier login page goes on here.
    if (TimerTickerManager::getTimerTicker(self()) > 0) TimerTickerManager::setDelegate(self());
}

void CommnonLoginViewController::viewDidAppear(bool) {
    // Focus goes to the number field unless the user is already in the code field, which matters
    // when the page appears again.
    if (numberFiled_ && !verifiFiled_->isFirstResponder()) numberFiled_->becomeFirstResponder();
}

void CommnonLoginViewController::touchesBegan(const platform::TouchList&, const platform::Event&) { resignFields(); }

void CommnonLoginViewController::resignFields() {
    if (numberFiled_) numberFiled_->resignFirstResponder();
    if (verifiFiled_) verifiFiled_->resignFirstResponder();
}

// --- Editing ------------------------------------------------------------------------

bool CommnonLoginViewController::textFieldShouldChangeCharactersInRange(platform::TextField& field,
                                                                        platform::text::Range range,
                                                                        const std::string& replacement) {
    namespace text = platform::text;
    // The field still holds the old text at this point, so the text after the edit has to be
    // worked out here. Ranges count UTF-16 units and not bytes, hence the text helpers.
    const std::string& current = field.text();
    const size_t length = text::utf16Length(current);
    const size_t start = std::min(range.location, length);
    // The range is clamped to the text. For "123" with location 2, length 5 and replacement "4",
    // start is 2, end is 3 and the result is "124".
    const size_t end = std::min(start + range.length, length);
    const std::string changed = text::substringTo(current, start) + replacement + text::substringFrom(current, end);
    std::string number = numberFiled_->text();
    std::string code = verifiFiled_->text();
    if (&field == numberFiled_.get()) {
        if (isPureInt(changed)) {
            number = changed;
            // Remembers the latest all-digit text. checkInputNumber puts it back if the field is
            // found to hold something else when a button is pressed.
            lastInputNumber_ = changed;
        }
        if (!current.empty()) {
            clearButton_->setHidden(false);
            fakeClearButton_->setHidden(false);
        }
    } else if (&field == verifiFiled_.get() && isPureInt(changed)) {
        code = changed;
        lastInputCode_ = changed;
    }
    // Both ways of asking for a code follow the loose rule plus the count-down. The strict rule
    // waits until the press, so that a badly formed number gets an error line and not just a dead
    // button.
    setRequestEnabled(checkNumber(number) && TimerTickerManager::getTimerTicker(self()) <= 0);
    submitButton_->setEnabled(isPureInt(code) && text::utf16Length(code) >= 4 && checkNumber(number));
    checkIndicatorText();
    // The edit is let through even when it is not a number, since the text is put right later by
    // checkInputNumber and checkInputCode.
    return true;
}

void CommnonLoginViewController::setRequestEnabled(bool enabled) {
    verifyButton_->setEnabled(enabled);
    smsButton_->setUserInteractionEnabled(enabled);
}

void CommnonLoginViewController::checkIndicatorText() {
    // After a code was sent, the line saying that it is on its way stays while the user types it.
    // Otherwise an edit clears an earlier error.
    if (!successInput_) changeIndicatorText(kDefaultInfoText, false);
}

// Makes the field hold a number before its text is used. If "12" was accepted and an "a" was added
// after it, the field goes back to "12" and the rejected input is recorded.
void CommnonLoginViewController::checkInputNumber() {
    const std::string typed = numberFiled_->text();
    if (isPureInt(typed)) return;
    DialerUsageRecord::recordpathValues(
        "path_login", Value::Dictionary{{"login_input", Value(typed.empty() ? std::string("input wrong") : typed)}});
    numberFiled_->setText(lastInputNumber_);
}

// Does the same for the code field, but what it records is the phone number, or "code wrong" when
// there is none.
void CommnonLoginViewController::checkInputCode() {
    if (isPureInt(verifiFiled_->text())) return;
    const std::string number = numberFiled_->text();
    DialerUsageRecord::recordpathValues(
        "path_login", Value::Dictionary{{"login_input", Value(number.empty() ? std::string("code wrong") : number)}});
    verifiFiled_->setText(lastInputCode_);
}

void CommnonLoginViewController::clearInput() {
    numberFiled_->setText("");
    clearButton_->setHidden(true);
    fakeClearButton_->setHidden(true);
    verifyButton_->setEnabled(false);
    // Goes back to the text this page was opened with, which may have come from the pre-info.
    changeIndicatorText(infoText_, false);
}

void CommnonLoginViewController::changeIndicatorText(const std::string& text, bool isError) {
    indicatorLabel_->setText(text);
    indicatorLabel_->setTextColor(isError ? skinColor("login_label_error_color") : platform::Color::blackColor());
}

void CommnonLoginViewController::recordForKeyForValue(const std::string& key, const std::string& value) {
    DialerUsageRecord::recordpathValues(
        kUsagePath, Value::Dictionary{{key, Value(value)}, {"center_login_origin", Value(origin())}});
}

// Locks or frees the page as a whole during a sign-in. The back button is included, so the user
// cannot leave by it while the request is under way.
void CommnonLoginViewController::setAllButtonEnabled(bool enabled) {
    submitButton_->setEnabled(enabled);
    backBtn_->setEnabled(enabled);
    verifyButton_->setEnabled(enabled);
    smsButton_->setUserInteractionEnabled(enabled);
}

// Hands the status bar back to the current skin, since loadView forced the default style for this
// page. Anything but the string "1", including a missing entry, selects the light style.
void CommnonLoginViewController::changeHeadBarStyle() {
    const Value style = ZVDialerResourceManager::sharedManager().getResourceNameByStyle("statusBar_isDefaultStyle");
    const bool dark = style.isString() && style.stringValue() == "1";
    platform::Application::sharedApplication().setStatusBarStyle(dark ? platform::StatusBarStyle::Default
                                                                      : platform::StatusBarStyle::LightContent);
}

// --- Code requests --------------------------------------------------------------------

void CommnonLoginViewController::uiChangesOnAskCode() {
    resignFields();
    // Started before the request goes out, so that a failure has a count-down to stop. It also
    // belongs to both kinds of request, so asking by voice blocks a text message for the same
    // time.
    TimerTickerManager::startTimerTickerDownWithTotalTicker(self(), kCountDownSeconds);
    smsButton_->setUserInteractionEnabled(false);
    indicatorLabel_->setTextColor(platform::Color::blackColor());
}

// The field is repaired first and then tested with the strict rule. A number that fails is
// reported through the same path as a server refusal, but no count-down starts and nothing is
// sent.
void CommnonLoginViewController::onSMSButtonPressed() {
    checkInputNumber();
    if (!checkNumberHard(numberFiled_->text())) {
        notifyVerifyResult(calder::code(calder::ServiceResult::BadPhoneNumber), "sms");
        return;
    }
    uiChangesOnAskCode();
    startSMSVerification();
}

void CommnonLoginViewController::startSMSVerification() {
    // Counts the text message requests made on this page. Voice requests do not raise it, and
    // gotoBack reports the total.
    ++getAuthcodeCount_;
    checkInputNumber();
    recordForKeyForValue("center_click_get_authcode_type", std::to_string(getAuthcodeCount_));
    std::weak_ptr<CommnonLoginViewController> weak = self();
    const std::string number = numberFiled_->text();
    // The second argument chooses the channel: false asks for a text message, true for a voice
    // call. If the page has gone before the answer comes, the result is neither shown nor
    // recorded.
    LoginRequests::askVerifyCode(number, false, [weak](int result) {
        if (auto page = weak.lock()) {
            page->notifyVerifyResult(result, "sms");
            page->recordForKeyForValue("center_sms_authcode_result", std::to_string(result));
        }
    });
    // Records that a code was asked for, whatever the answer turns out to be. Success has its own
    // record in notifyVerifyResult.
    DialerUsageRecord::recordpathValues("EV_VOIP_VERIFY_SEND", Value::Dictionary{{"type", Value("sms")}});
}

// Reached from the voice link. It applies the same strict check as the text message path before
// the count-down starts.
void CommnonLoginViewController::askVoiceVerifyCode() {
    if (!checkNumberHard(numberFiled_->text())) {
        notifyVerifyResult(calder::code(calder::ServiceResult::BadPhoneNumber), "voice");
        return;
    }
    uiChangesOnAskCode();
    startVoiceVerification();
}

void CommnonLoginViewController::startVoiceVerification() {
    recordForKeyForValue("center_click_voice_authcode", "1");
    std::weak_ptr<CommnonLoginViewController> weak = self();
    const std::string number = numberFiled_->text();
    LoginRequests::askVerifyCode(number, true, [weak](int result) {
        if (auto page = weak.lock()) {
            // The type only selects the wording and the label of the success record; failures read
            // the same for both channels.
            page->notifyVerifyResult(result, "voice");
            page->recordForKeyForValue("center_voice_authcode_result", std::to_string(result));
        }
    });
    DialerUsageRecord::recordpathValues("EV_VOIP_VERIFY_SEND", Value::Dictionary{{"type", Value("voice")}});
}

void CommnonLoginViewController::notifyVerifyResult(int result, const std::string& type) {
    // Cleared first so that after a failure the next edit may replace the error line. It is set
    // again only when a code is really on its way.
    successInput_ = false;
    if (result == calder::code(calder::ServiceResult::Success)) {
        changeIndicatorText(type == "sms" ? "您将收到一条带有验证码的短信" : "您将收到一通语音验证的电话", false);
        DialerUsageRecord::recordpathValues("EV_VOIP_VERIFY_SUCCESS", Value::Dictionary{{"type", Value(type)}});
        successInput_ = true;
        return;
    }
    changeIndicatorText(verifyErrorText(result), true);
    // A failed request ends the waiting time early, so the user can correct the number and ask
    // again.
    TimerTickerManager::setTimerTickerDownStop(self());
}

// Called with the seconds left. The button is set to its waiting state on every tick, so a page
// that joined a running count-down midway also ends up right.
void CommnonLoginViewController::onTimerTicker(int count) {
    secondCountLabel_->setText(std::to_string(count) + "秒");
    verifyButton_->setEnabled(false);
    verifyButton_->setHidden(true);
    secondCountLabel_->setHidden(false);
}

void CommnonLoginViewController::onTimerStop() {
    // The request controls come back only for a number that passes the loose rule. With a shorter
    // one they stay off, and textFieldShouldChangeCharactersInRange turns them on once the number
    // is long enough.
    if (checkNumber(numberFiled_->text()) && TimerTickerManager::getTimerTicker(self()) < 1) setRequestEnabled(true);
    verifyButton_->setTitle(std::string("重新获取"), CS::Normal);
    verifyButton_->setHidden(false);
    smsButton_->setHidden(false);
    secondCountLabel_->setHidden(true);
}

// --- Submitting -------------------------------------------------------------------------

void CommnonLoginViewController::onSubmitPressed() {
    resignFields();
    checkInputNumber();
    // Both fields are repaired before anything is read from them, so the country check and the
    // request see the last accepted text.
    checkInputCode();
    // Tested before the page is locked, so a refused number leaves the buttons usable for a
    // correction.
    if (isOtherCountryNumber(numberFiled_->text())) {
        changeIndicatorText(platform::L("voip_not_chinese_phone"), true);
        return;
    }
    submitButton_->setEnabled(false);
    setAllButtonEnabled(false);
    // The spinner is made on the first submit and reused later. It covers the submit button and
    // hides itself when stopped.
    if (!daisy_) {
        daisy_ = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorStyle::Gray);
        daisy_->setHidesWhenStopped(true);
        const platform::Size s = submitButton_->bounds().size;
        daisy_->setFrame({0, 0, s.width, s.height});
        submitButton_->addSubview(daisy_);
    }
    daisy_->startAnimating();
    // Must come after the spinner exists, because the sign-in callback uses daisy_ without a null
    // check.
    startExperience();
}

void CommnonLoginViewController::startExperience() {
    recordForKeyForValue("center_click_login_confirm", "1");
    checkInputNumber();
    checkInputCode();
    std::weak_ptr<CommnonLoginViewController> weak = self();
    // Number and code are copied now, so the request does not depend on later changes to the
    // fields.
    const std::string number = numberFiled_->text();
    const std::string code = verifiFiled_->text();
    // The follow-up runs on the request queue; the main thread never waits for it.
    LoginRequests::signIn(number, code, netBlock_, [weak](int result) {
        // The locked pointer keeps the page alive to the end of this callback, even if the UI
        // block run by notifyRegisterResult takes it off the navigation stack.
        auto page = weak.lock();
        if (!page) return;
        page->notifyRegisterResult(result);
        page->daisy_->stopAnimating();
        page->submitButton_->setEnabled(true);
        page->changeHeadBarStyle();
        page->recordForKeyForValue("center_click_confirm_result", std::to_string(result));
    });
    // Clears an error left by an earlier try while the new answer is awaited.
    changeIndicatorText(infoText_, false);
}

void CommnonLoginViewController::notifyRegisterResult(int result) {
    successInput_ = false;
    if (result == calder::code(calder::ServiceResult::Success)) {
        // Written before the UI block runs, so code called from there already finds the user
        // logged in.
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kZuviUserHasLogin, true);
        if (uiBlock_) uiBlock_();
        // The flag is reset before the token is reported, so that a value left from before this
        // login does not stand while the report is made.
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kXingeAdduserSuccess, false);
        LoginController::reportDeviceToken();
    } else {
        changeIndicatorText(registerErrorText(result), true);
    }
    // Frees the page after success as well as failure, since the UI block may leave it on screen.
    setAllButtonEnabled(true);
    submitButton_->setEnabled(true);
}

void CommnonLoginViewController::gotoBack() {
    changeHeadBarStyle();
    // The field is missing if the view was never loaded, and then the code counts as empty.
    const std::string code = verifiFiled_ ? verifiFiled_->text() : std::string();
    DialerUsageRecord::recordpathValues(
        kUsagePath,
        Value::Dictionary{{"center_authcode_times_click_login_back", Value(std::to_string(getAuthcodeCount_))},
                          {"center_authcode_content_intput_login_back",
                           Value(std::string(platform::text::utf16Length(code) == 4 ? "1" : "0"))},
                          {"center_login_origin", Value(origin())}});
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

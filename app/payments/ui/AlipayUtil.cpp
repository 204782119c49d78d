/*
 * Decides whether a text names a payable number, and leads the user from there to Alipay. Number
 * checks go through strip, which reduces the text to digits with an optional leading plus, before
 * prefix and length are tested. The two prompts build a popup, put it on the application's first
 * window and do their work in its blocks when a button is tapped. The transfer is opened in one
 * place, either at once when the stored setting turns the question off or from the confirmation's
 * action block.
 */
#include "app/payments/ui/AlipayUtil.h"

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/payments/ui/AlipayPopupView.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "platform/base/Utf.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace {

// A well-formed number that is still refused as a payee; the comparison happens after any country
// prefix is removed.
constexpr const char* kExcludedSample = "13800138000";
// Must end with the number's key, because the payee's digits are appended directly behind it.
constexpr const char* kTransferLink =
    "alipays://platformapi/startapp?appId=09999988&viewId=form&sourceId=zuvi&version=[3.9.0.0830-]&mobileNo=";

void logAlipayEvent(const char* event) { ZVAnalyticManager::sharedManager()->logEvent(event); }

// Only the first placeholder is replaced, and a translation without one is returned unchanged.
// With "Pay %@" and "Li" the title is "Pay Li".
std::string payTitle(const std::string& name) {
    std::string title = platform::L("Pay %@");
    if (auto at = title.find("%@"); at != std::string::npos) title.replace(at, 2, name);
    return title;
}

// With no window the popup is not shown, and it is freed once the caller lets go of it.
void showOnFirstWindow(const std::shared_ptr<AlipayPopupView>& popup) {
    auto windows = platform::Application::sharedApplication().windows();
    if (windows.empty() || !windows.front()) return;
    windows.front()->addSubview(popup);
    windows.front()->bringSubviewToFront(popup.get());
}

void openTransfer(const std::string& number, const std::string& name) {
    logAlipayEvent("EV_ALIPAY_JUMP_TO_ALIPAY");
    // Refused when Alipay went away meanwhile: nothing further.
    (void)platform::Application::sharedApplication().openURL(AlipayUtil::urlWithAlipayPhoneNumberName(number, name));
}

}  // namespace

std::string AlipayUtil::strip(const std::string& text) {
    std::string out;
    // Works on UTF-16 units so that a full-width digit, which takes three bytes in UTF-8, is a
    // single value to compare.
    const std::u16string units = platform::text::toUtf16(text);
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        if (c == u'+' && i == 0)
            out += '+';
        else if (c >= u'0' && c <= u'9')
            out += static_cast<char>(c);
        else if (c >= 0xFF10 && c <= 0xFF19)
            out += static_cast<char>(c - 65248);
    }
    return out;
}

std::optional<std::string> AlipayUtil::extractAlipayPhoneNumber(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    std::string number = strip(*text);
    // The country code is accepted in two spellings, +86 and 0086, and cut off. Any other text
    // starting with a plus or a zero is refused, so 010-12345678 fails here although it has eleven
    // digits.
    if (number.starts_with("+")) {
        if (!number.starts_with("+86")) return std::nullopt;
        number.erase(0, 3);
    } else if (number.starts_with("0")) {
        if (!number.starts_with("0086")) return std::nullopt;
        number.erase(0, 4);
    }
    // The length is tested after the cut, so 8613900001111 without a plus keeps its 13 digits and
    // is refused.
    if (number.size() != 11 || number == kExcludedSample) return std::nullopt;
    for (const char* prefix : {"13", "14", "15", "18"})
        if (number.starts_with(prefix)) return number;
    return std::nullopt;
}

std::optional<std::string> AlipayUtil::extractAlipayPhoneNumberMatchesOneOf(const std::optional<std::string>& text,
                                                                            const std::vector<std::string>& numbers) {
    if (!text || text->empty()) return std::nullopt;
    const std::string stripped = strip(*text);
    // Guards the subtraction below: with fewer than 11 characters it would wrap around and substr
    // would throw.
    if (stripped.size() <= 10) return std::nullopt;
    const std::string last = stripped.substr(stripped.size() - 11);
    // Each entry is reduced by the full payee check, so an entry that is no mainland mobile yields
    // nothing and cannot equal the text's last 11 characters.
    for (const auto& entry : numbers)
        if (extractAlipayPhoneNumber(entry) == last) return last;
    return std::nullopt;
}

bool AlipayUtil::isAlipayNeedInstall() { return !platform::Application::sharedApplication().canOpenURL("alipays://"); }

bool AlipayUtil::checkAndInstallAlipayWithName(const std::string& name) {
    if (!isAlipayNeedInstall()) return false;
    auto popup = AlipayPopupView::initWithTitleMessageCancelButtonTextActionButtonTextCheckBoxText(
        payTitle(name), platform::L("Please download or update Alipay app to pay."), platform::L("Cancel"),
        platform::L("Download"), std::nullopt,
        [](bool) {
            logAlipayEvent("EV_ALIPAY_CLIENT_INSTALL_OK");
            (void)platform::Application::sharedApplication().openURL(AppConfiguration::alipayStoreUrl());
        },
        [](bool) { logAlipayEvent("EV_ALIPAY_CLIENT_INSTALL_CANCEL"); });
    showOnFirstWindow(popup);
    return true;
}

std::string AlipayUtil::urlWithAlipayPhoneNumberName(const std::string& number,
                                                     const std::optional<std::string>& name) {
    std::string link = kTransferLink + number;
    if (!name) return link;
    std::string bare;
    // Comparing single bytes is enough, since a space byte cannot occur inside a multi-byte UTF-8
    // character. A name of spaces only ends up empty and adds no key.
    for (char c : *name)
        if (c != ' ') bare += c;
    // Escaped as a query value: no character of the name can end it or start another key.
    if (!bare.empty()) link += "&userName=" + platform::text::percentEncode(bare);
    return link;
}

void AlipayUtil::jumpToAlipayWithAlipayPhoneNumberName(const std::string& number, const std::string& name) {
    // Once the setting is stored as true, the question is skipped for every payee, not just the
    // one it was ticked for.
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kNoPayConfirmPrompt)) {
        openTransfer(number, name);
        return;
    }
    auto popup = AlipayPopupView::initWithTitleMessageCancelButtonTextActionButtonTextCheckBoxText(
        payTitle(name), platform::L("You will be guided to Alipay to complete the payment, continue?"),
        platform::L("Cancel"), platform::L("Ok"), platform::L("Don't prompt me again"),
        [number, name](bool checked) {
            UserDefaultsCatalogue::write(UserDefaultsCatalogue::kNoPayConfirmPrompt, checked);
            openTransfer(number, name);
        },
        nullptr);
    showOnFirstWindow(popup);
}

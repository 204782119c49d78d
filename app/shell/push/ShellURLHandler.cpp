/*
 * Sorts a link from outside into a dial request, a payment answer, a marketplace answer, one of
 * the application's own schemes or a sharing answer. openURL refuses oversized links first, then
 * tries these in turn, and its result tells whether one of them took the link. A dial link starts
 * a confirmation alert and still runs on through the later checks. The text helpers work on plain
 * strings and give an empty string for a URL they cannot split, which then matches no scheme or
 * host.
 */
#include "app/shell/push/ShellURLHandler.h"

#include <cstdio>

#include <algorithm>
#include <array>

#include "app/account/ui/share/QQShareController.h"
#include "app/account/ui/share/ZVShareController.h"
#include "app/calling/ui/call/ZVCallActionController.h"
#include "app/rewards/ui/stream/TaeClient.h"
#include "app/foundation/AppConfiguration.h"
#include "app/payments/AlipayController.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/Navigator.h"
#include "platform/base/Log.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Text.h"
#include "platform/kits/PaymentKits.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr std::string_view kDialPrefix = "zuvi://callNumber:";
// Links from outside are capped where they enter; the number of a dial link is far
// shorter than any real number would be.
constexpr size_t kMaxLink = 4096;
constexpr size_t kMaxDialNumber = 64;

std::string lowerURLText(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The text before the first colon, if it starts with a letter and goes on with letters, digits,
// "+", "-" or "."; otherwise empty. Case is kept.
std::string schemeOf(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    const std::string scheme = url.substr(0, colon);
    const bool valid = std::isalpha(static_cast<unsigned char>(scheme[0])) &&
                       std::all_of(scheme.begin(), scheme.end(),
                                   [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
    return valid ? scheme : "";
}

std::string hostOf(const std::string& url) {
    const size_t start = url.find("://");
    if (start == std::string::npos) return "";
    std::string rest = url.substr(start + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    const size_t at = rest.rfind('@');
    if (at != std::string::npos) rest = rest.substr(at + 1);
    return rest.substr(0, rest.find(':'));
}

// WeChat's answer, then QQ's: whether one took the URL.
bool shareKitsTake(const std::string& url) {
    return ZVShareController::controller()->handleOpenURL(url) || QQShareController::instance()->handleOpenURL(url);
}

// Pops to the root page, shows the dial pad and asks before calling a number that came
// from outside.
void dialFromOutside(const std::string& number) {
    // The tab is chosen before the pop, and the pop is not animated. Without a navigation
    // controller the question is still asked.
    if (auto navigation = AppContext::get().navigationController()) {
        route::Root dialTab;
        dialTab.tab = route::Root::kDialTab;
        Navigator::updateFirst(dialTab);
        navigation->popToRootViewController(false);
    }
    // The call is made only from the button's callback, which runs after this function has
    // returned; number is a reference, so the callback holds its own copy.
    DefaultUIAlertViewHandler::showAlertView(platform::L("Call this number?"), number, platform::L("Cancel"),
                                             platform::L("Call"), [number] {
                                                 ZVCallActionController::logCallFromSource("URL");
                                                 ZVCallActionController::controller()->makeCallWithNumber(number);
                                             });
}

}  // namespace

std::optional<std::string> ShellURLHandler::dialNumber(const std::string& url) {
    if (url.size() < kDialPrefix.size() ||
        lowerURLText(url.substr(0, kDialPrefix.size())) != lowerURLText(std::string(kDialPrefix)))
        return std::nullopt;
    // A percent-encoded byte takes three characters, so 64 decoded ones need at most 192 after the
    // 18 of the prefix. A longer URL is dropped before any decoding.
    if (url.size() > kDialPrefix.size() + 3 * kMaxDialNumber) return std::nullopt;
    const auto decoded = platform::text::percentDecode(std::string_view(url).substr(kDialPrefix.size()));
    if (!decoded || decoded->size() > kMaxDialNumber) return std::nullopt;
    const std::string& n = *decoded;
    const size_t start = !n.empty() && n[0] == '+' ? 1 : 0;
    bool digit = false;
    for (size_t i = start; i < n.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(n[i])))
            digit = true;
        else if (n[i] != ' ')
            return std::nullopt;
    }
    // Without this, an empty number, a lone "+" or plain blanks would reach the alert.
    if (!digit) return std::nullopt;
    return n;
}

bool ShellURLHandler::handleZVSchema(const std::string& url) {
    static const std::array<const char*, 7> schemes{"zv", "zuvi", "qx", "fennick", "dialer", "zvdialer", "zvcontacts"};
    const std::string scheme = schemeOf(url);
    return std::any_of(schemes.begin(), schemes.end(), [&](const char* s) { return scheme == s; });
}

bool ShellURLHandler::openURL(const std::string& url, const std::string& sourceApplication) {
    if (url.size() > kMaxLink) {
        platform::logf(platform::LogLevel::Warning, "open URL: refused a link of %zu bytes\n", url.size());
        return false;
    }
    if (const auto number = dialNumber(url)) dialFromOutside(*number);
    // The host alone selects this branch, whatever the scheme. The sender is compared before
    // either kit sees the URL, and the marketplace client's answer does not change the result.
    if (hostOf(url) == "safepay") {
        // Payment answers are taken only from the payment app; their results are not logged.
        if (sourceApplication != AppConfiguration::paymentSourceApplication()) return false;
        (void)TaeClient::instance()->handleOpenURL(url);
        platform::PaymentKit::processOrderWithPaymentResult(url, [](const platform::Value::Dictionary& result) {
            AlipayController::instance()->handleResultDic(result);
        });
        return true;
    }
    // The marketplace client is asked first, whatever the scheme. After that the first yes ends
    // the search, so the sharing kits do not see a link with one of our own schemes.
    const bool marketplace = TaeClient::instance()->handleOpenURL(url);
    return marketplace || handleZVSchema(url) || shareKitsTake(url);
}

bool ShellURLHandler::handleOpenURL(const std::string& url) { return shareKitsTake(url); }

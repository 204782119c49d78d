/*
 * Reduces phone texts to eleven-digit mainland numbers and records transfers in memory. Both
 * extractors start from strip; the list variant compares the tail of its text with each entry
 * reduced by extractAlipayPhoneNumber. The installed flag alone decides whether the download
 * prompt appears.
 */
#include "app/contactinfo/standins/AlipayUtil.h"

#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "platform/base/Utf.h"
#include "platform/foundation/Localization.h"

namespace {
constexpr const char* kExcludedSample = "13800138000";
bool gInstalled = true;
std::vector<AlipayUtil::Jump>& jumps() {
    static std::vector<AlipayUtil::Jump> list;
    return list;
}
}  // namespace

std::string AlipayUtil::strip(const std::string& text) {
    std::string out;
    const std::u16string units = platform::text::toUtf16(text);
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        // 65248 is 0xFF10 minus the code of '0' (65296 - 48), so full-width 0xFF13 (65299) becomes
        // 51, which is '3'. A plus counts only as the very first unit: "(+86)" comes out as "86".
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
    // "+86 138" with eight more digits loses three characters and leaves eleven, which pass.
    // Another country code or a single leading zero gives nothing, and a bare "86" in front stays,
    // so that number fails the length test with thirteen digits.
    if (number.starts_with("+")) {
        if (!number.starts_with("+86")) return std::nullopt;
        number.erase(0, 3);
    } else if (number.starts_with("0")) {
        if (!number.starts_with("0086")) return std::nullopt;
        number.erase(0, 4);
    }
    if (number.size() != 11 || number == kExcludedSample) return std::nullopt;
    for (const char* prefix : {"13", "14", "15", "18"})
        if (number.starts_with(prefix)) return number;
    return std::nullopt;
}

std::optional<std::string> AlipayUtil::extractAlipayPhoneNumberMatchesOneOf(const std::optional<std::string>& text,
                                                                            const std::vector<std::string>& numbers) {
    if (!text || text->empty()) return std::nullopt;
    const std::string stripped = strip(*text);
    if (stripped.size() <= 10) return std::nullopt;
    // The size test above keeps this subtraction from going below zero. Extra digits in front of
    // the tail do no harm here, and since the excluded sample reduces to nothing, it can't match.
    const std::string last = stripped.substr(stripped.size() - 11);
    for (const auto& entry : numbers)
        if (extractAlipayPhoneNumber(entry) == last) return last;
    return std::nullopt;
}

bool AlipayUtil::checkAndInstallAlipayWithName(const std::string& name) {
    // False tells the caller that no prompt was raised and the transfer may go on.
    if (gInstalled) return false;
    std::string title = platform::L("Pay %@");
    // A translated title without the placeholder is shown as it is.
    if (auto at = title.find("%@"); at != std::string::npos) title.replace(at, 2, name);
    DefaultUIAlertViewHandler::showAlertView(
        title, platform::L("Please download or update Alipay app to pay."), platform::L("Cancel"),
        platform::L("Download"), [] { ZVAnalyticManager::sharedManager()->logEvent("EV_ALIPAY_CLIENT_INSTALL_OK"); },
        [] { ZVAnalyticManager::sharedManager()->logEvent("EV_ALIPAY_CLIENT_INSTALL_CANCEL"); });
    return true;
}

void AlipayUtil::jumpToAlipayWithAlipayPhoneNumberName(const std::string& number, const std::string& name) {
    ZVAnalyticManager::sharedManager()->logEvent("EV_ALIPAY_JUMP_TO_ALIPAY");
    jumps().push_back({number, name});
}

std::vector<AlipayUtil::Jump> AlipayUtil::jumpsForTesting() { return jumps(); }
void AlipayUtil::setAlipayInstalledForTesting(bool installed) { gInstalled = installed; }
void AlipayUtil::resetForTesting() {
    gInstalled = true;
    jumps().clear();
}

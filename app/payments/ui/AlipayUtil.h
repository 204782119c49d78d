#pragma once
// Transfers to a contact through the Alipay application: which numbers can be payees
// (mainland mobile numbers), the download prompt when Alipay is missing, the confirmation
// (which the user can turn off: NO_PAY_CONFIRM_PROMPT), and the transfer form opened in
// Alipay with the payee filled in. Class operations only, main thread.
#include <optional>
#include <string>
#include <vector>

class AlipayUtil {
public:
    // "+" when first, ASCII digits, full-width digits as ASCII; all else dropped.
    static std::string strip(const std::string& text);
    // The 11-digit mainland mobile number of the text, or nothing.
    [[nodiscard]] static std::optional<std::string> extractAlipayPhoneNumber(const std::optional<std::string>& text);
    // The last 11 digits of the text when one of the list's numbers reduces to them.
    [[nodiscard]] static std::optional<std::string> extractAlipayPhoneNumberMatchesOneOf(
        const std::optional<std::string>& text, const std::vector<std::string>& numbers);
    // Whether no application takes "alipays://" links.
    static bool isAlipayNeedInstall();
    // True, with the download prompt on screen, when Alipay is missing.
    [[nodiscard]] static bool checkAndInstallAlipayWithName(const std::string& name);
    // The transfer form's link; the name loses its spaces and is escaped as a query value.
    static std::string urlWithAlipayPhoneNumberName(const std::string& number, const std::optional<std::string>& name);
    // Confirms (unless turned off), then opens the transfer form.
    static void jumpToAlipayWithAlipayPhoneNumberName(const std::string& number, const std::string& name);
};

#pragma once
// Stand-in until app/account: the Alipay utility with its download prompt, confirmation
// and transfer link opened in the Alipay application.
// Payee numbers of Alipay transfers, and the hand-over to Alipay. The numbers are
// reduced as the payment side defines them; whether Alipay is installed is a setting of
// this form, and a transfer is only recorded. Main thread only.
#include <optional>
#include <string>
#include <vector>

class AlipayUtil {
public:
    // "+" when first, ASCII digits, full-width digits as ASCII; all else dropped.
    static std::string strip(const std::string& text);
    // The 11-digit mainland mobile number of the text, or nothing.
    static std::optional<std::string> extractAlipayPhoneNumber(const std::optional<std::string>& text);
    // The last 11 digits of the text when one of the list's numbers reduces to them.
    static std::optional<std::string> extractAlipayPhoneNumberMatchesOneOf(const std::optional<std::string>& text,
                                                                           const std::vector<std::string>& numbers);
    // True (and a download prompt on screen) when Alipay is missing.
    static bool checkAndInstallAlipayWithName(const std::string& name);
    static void jumpToAlipayWithAlipayPhoneNumberName(const std::string& number, const std::string& name);

    struct Jump {
        std::string number, name;
        bool operator==(const Jump&) const = default;
    };
    static std::vector<Jump> jumpsForTesting();
    static void setAlipayInstalledForTesting(bool installed);
    static void resetForTesting();
};

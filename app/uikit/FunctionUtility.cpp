/*
 * Turns times into display texts, tests and cuts strings, and stores files, an identifier and the
 * account secret for callers across the application. The class keeps no state of its own: what has
 * to last goes to the user defaults, the app group, the documents folder or the secret store. Work
 * on a document file starts with documentFile, whose empty result means the name was refused, and
 * openUrlWithTitle ends in pushPage, which reports whether there was a page and a controller to
 * push it on. simpleEncodeForString and simpleDecodeForString mirror each other step by step and
 * have to change together.
 */
#include "app/uikit/FunctionUtility.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <random>

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/AppGroupDefaults.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/Navigator.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

using platform::Files;
using platform::Value;

namespace {

// The address under which the platform opens the application's own settings page.
constexpr const char* kOpenSettingsURLString = "app-settings:";
// Reading, writing and removing the secret share this key. A changed text would leave a secret
// stored under the old one out of reach.
constexpr const char* kAccountSecretKey = "VOIP_ACCOUNT_SECRET";

std::string localized(const std::string& key) { return platform::Localization::localizedString(key, ""); }

// Pushes the page, animated, on the application's root navigation controller; false without one.
bool pushPage(const FunctionUtility::Page& page) {
    // Navigator answers null for an unknown name or a route nobody can make, and this test turns
    // that into false for the caller.
    if (!page) return false;
    auto navigation = AppContext::get().navigationController();
    if (!navigation) return false;
    navigation->pushViewController(page, true);
    return true;
}

// atof stops at the second dot, so "10.3.1" gives 10.3, and "9.10" gives 9.1: compare the result
// with whole major versions only. Text that does not start with a number gives 0.
double systemVersionNumber() { return std::atof(platform::Device::systemVersion().c_str()); }

// The empty test also guards the modulo, which would otherwise divide by zero. Reducing k matters
// to the decoder: for 3 units and a divisor of 4 it asks for 3 - 0 = 3 steps, which must become 0.
void rotateLeft(std::u16string& s, size_t k) {
    if (s.empty()) return;
    k %= s.size();
    std::rotate(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(k), s.end());
}

// Two 64-bit random numbers supply the digits, and two masks then overwrite the fixed bits. The
// version mask makes the third group start with 4; the variant mask sets the top two bits of lo to
// 10, so the fourth group starts with 8, 9, A or B.
std::string newUuidText() {
    std::random_device rd;
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
    uint64_t hi = gen(), lo = gen();
    hi = (hi & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;  // version 4
    lo = (lo & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;  // variant
    // 32 hex digits, 4 hyphens and the closing zero make 37.
    char buf[37];
    std::snprintf(buf, sizeof buf, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xffff), static_cast<unsigned>(hi & 0xffff),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xffffffffffffULL));
    return buf;
}

}  // namespace

// Dates and durations.

std::string FunctionUtility::timeFormat(int value) {
    // Pads to at least two digits and cuts nothing: 7 gives "07", 120 stays "120". Expects zero or
    // more.
    return value > 9 ? std::to_string(value) : "0" + std::to_string(value);
}

// Hours are not carried over into days, so 90000 gives "25:00:00". Minutes come from the remainder
// after whole hours: for 7322 that is 122, hence 2 minutes, and 7322 % 60 leaves 2 seconds, giving
// "02:02:02".
std::string FunctionUtility::getTimeString(int32_t seconds) {
    const int hours = seconds / 3600;
    const int minutes = (seconds % 3600) / 60;
    const int secs = seconds % 60;
    std::string hourPart = hours != 0 ? timeFormat(hours) + ":" : "";
    return hourPart + timeFormat(minutes) + ":" + timeFormat(secs);
}

std::string FunctionUtility::getLocalShortTimeString(double time) {
    return platform::DateFormatter::format(time, "HH:mm");
}

// Compares the age of the time with the seconds passed since local midnight. At 10:00 that limit
// is 36000, so a time 9 hours old (32400) is today and one 12 hours old (43200) gets its date. A
// time still ahead has a negative age and gets its date too.
std::string FunctionUtility::dateString(double time) {
    const double now = platform::Clock::now();
    const double s = platform::Calendar::secondsIntoDay(now, platform::TimeZone::device());
    const double d = now - time;
    if (d >= 0 && d <= s) return localized("Today");  // the last midnight itself included
    return platform::DateFormatter::format(time, "MM-dd");
}

std::string FunctionUtility::getSystemFormatDateString(double time) {
    return getSystemFormatDateStringDateOnlyTimeOnly(time, false, false);
}

// Sorts the time into today, yesterday or older by its age, then picks the text. With 36000
// seconds passed since midnight, an age of 32400 is today, 43200 is yesterday because it is below
// 36000 + 86400, and 144000 is older. A time not before now stays Older and so shows its full
// date. dateOnly is tested first and wins when both flags are set.
std::string FunctionUtility::getSystemFormatDateStringDateOnlyTimeOnly(double time, bool dateOnly, bool timeOnly) {
    const double now = platform::Clock::now();
    const auto zone = platform::TimeZone::device();
    const auto c = platform::Calendar::components(now, zone);
    const double s = c.hour * 3600.0 + c.minute * 60.0 + c.second;
    enum { Today, Yesterday, Older } when = Older;
    if (time < now) {
        const double d = now - time;
        if (d < s)
            when = Today;
        else if (d < s + 86400)
            when = Yesterday;
    }
    const std::string hm = platform::DateFormatter::format(time, "HH:mm");
    if (dateOnly) {
        if (when == Today) return localized("Today");
        if (when == Yesterday) return localized("Yesterday");
        return platform::DateFormatter::withStyles(platform::DateFormatter::Style::Medium,
                                                   platform::DateFormatter::Style::None)
            .format(time);
    }
    if (timeOnly) return hm;
    if (when == Today) return localized("Today") + " " + hm;
    if (when == Yesterday) return localized("Yesterday") + " " + hm;
    return platform::DateFormatter::format(time, "yyyy-MM-dd HH:mm");
}

// Counts from 1 for Sunday to 7, hence the index minus one. A number outside that range gives ""
// before the table is touched.
std::string FunctionUtility::getWeekdayDescription(int weekday) {
    static const char* kKeys[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Satuday"};
    if (weekday < 1 || weekday > 7) return "";
    return localized(kKeys[weekday - 1]);
}

// Strictly more: a difference of exactly 86400 is not enough, and an oldTime later than time gives
// false.
bool FunctionUtility::isMoreThanOneDayOldTime(int64_t time, int64_t oldTime) { return time - oldTime > 86400; }

// Text order equals date order only because the year comes first and each part has a fixed width.
// Both bounds must therefore be written as "yyyy-MM-dd" too.
bool FunctionUtility::isCurrentBetweenDateAndDate(const std::string& from, const std::string& to) {
    const std::string today = platform::DateFormatter::format(platform::Clock::now(), "yyyy-MM-dd");
    return !(today < from) && !(today > to);
}

// Strings.

bool FunctionUtility::stringSharesSuffixWithStringSuffixLength(const std::string& a, const std::string& b, int length) {
    // A negative length has to go before the cast to size_t, which would turn it into a huge
    // number. The length counts UTF-16 units, so a character outside the basic plane takes two.
    // Length 0 matches any two strings, and a string shorter than the length never matches.
    if (length < 0) return false;
    const std::u16string ua = platform::text::toUtf16(a), ub = platform::text::toUtf16(b);
    const size_t n = static_cast<size_t>(length);
    if (ua.size() < n || ub.size() < n) return false;
    return ua.compare(ua.size() - n, n, ub, ub.size() - n, n) == 0;
}

bool FunctionUtility::isNilOrEmptyString(const Text& text) { return !text || text->empty(); }

// Takes what follows the first match of the tag, up to the next semicolon or the end. In "a=1;b=2"
// the tag "b=" is found at 4, the value starts at 6 and, with no semicolon left, "2" is returned.
// A tag with nothing behind it gives an empty text, a tag that is not there gives none.
FunctionUtility::Text FunctionUtility::getTagStringInString(const std::string& tag, const std::string& text) {
    const size_t at = text.find(tag);
    if (at == std::string::npos) return std::nullopt;
    const size_t start = at + tag.size();
    const size_t end = text.find(';', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::optional<Value> FunctionUtility::getDictionaryFromJsonString(const Text& json) {
    if (!json) return std::nullopt;
    return platform::Json::parse(*json);
}

// Device and network.

std::string FunctionUtility::GetUUID() {
    // An identifier once stored wins over all other sources, which keeps the answer the same from
    // call to call. An empty stored text counts as missing.
    if (auto stored = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kGloballyUniqueId); stored && !stored->empty())
        return *stored;
    std::string id = platform::Device::identifier();
    if (!id.empty()) {
        ZVAnalyticManager::sharedManager()->logEventLabel("EV_OPEN_UDID_GOT", "True");
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kGloballyUniqueId, id);
        return id;
    }
    // Without a device identifier a random one is made. It must be stored, or the next call would
    // return a different one.
    id = newUuidText();
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kGloballyUniqueId, id);
    ZVAnalyticManager::sharedManager()->logEventLabel("EV_OPEN_UDID_GOT", "False");
    return id;
}

std::string FunctionUtility::deviceName() { return platform::Device::machineName(); }

// Files and fetches.

std::string FunctionUtility::documentFile(const std::string& name) {
    // The empty text stands for a refused name, so callers test for it before they touch the file
    // system.
    return Files::pathInside(Files::documentsDirectory(), name).value_or("");
}

// Hands back the name rather than the path; documentFile turns it into a path again. Nothing is
// returned if the name is refused or the write fails.
FunctionUtility::Text FunctionUtility::saveImageWithImageName(const Value::Bytes& data, const std::string& name) {
    const std::string path = documentFile(name);
    if (path.empty() || !Files::writeFileAtomically(path, data)) return std::nullopt;
    return name;
}

bool FunctionUtility::removeDocumentFile(const std::string& name) {
    const std::string path = documentFile(name);
    if (path.empty()) return false;
    // A file that is already gone counts as removed, so a repeated call still succeeds. Only a
    // refused name or a failed removal gives false.
    if (!Files::exists(path)) return true;
    return Files::remove(path);
}

std::string FunctionUtility::getYellowPublicNumberPath() {
    // The file name itself goes through the localisation table, so a language can point to a
    // property list of its own.
    return Files::pathInside(Files::resourcesDirectory(), localized("yellowPublicNumber.plist")).value_or("");
}

// App-group defaults.

void FunctionUtility::writeDefaultKeyToDefaultsAndObjectAndKey(const std::string& suite, const Value& value,
                                                               const std::string& key) {
    AppGroupDefaults::setObjectForKey(suite, value, key);
}

// Stored-secret scramble.

FunctionUtility::Text FunctionUtility::simpleEncodeForString(const Text& text) {
    if (!text || text->empty()) return std::nullopt;
    // Both divisors must be nonzero, and so must the factor when decoding. A text can only be read
    // back with the constants it was encoded with.
    const ScrambleConstants k = AppConfiguration::scrambleConstants();
    std::u16string s = platform::text::toUtf16(*text);
    const size_t n = s.size();
    rotateLeft(s, n / k.d1);
    rotateLeft(s, n / k.d2);
    // Works on single UTF-16 units, and the modulo keeps each result within 16 bits. With a factor
    // of 3 and an addend of 5, for example, unit 65 becomes 200.
    for (auto& u : s) u = static_cast<char16_t>((static_cast<uint32_t>(u) * k.m + k.a) % 65536);
    // A unit that lands among the surrogates is no character: such a text cannot be kept.
    for (char16_t u : s)
        if (u >= 0xD800 && u <= 0xDFFF) return std::nullopt;
    return platform::text::fromUtf16(s);
}

FunctionUtility::Text FunctionUtility::simpleDecodeForString(const Text& text) {
    if (!text || text->empty()) return std::nullopt;
    const ScrambleConstants k = AppConfiguration::scrambleConstants();
    std::u16string s = platform::text::toUtf16(*text);
    const size_t n = s.size();
    // Subtracts before dividing, the reverse of the encoder's order: with a factor of 3 and an
    // addend of 5, unit 200 gives 195 / 3 = 65.
    for (auto& u : s) u = static_cast<char16_t>((static_cast<int32_t>(u) - k.a) / k.m);
    // Turning left by n - r completes a turn of r. With 10 units and divisors 3 and 4 the encoder
    // turned by 3 and 2, and turning by 8 and 7 adds up to 20, two full rounds.
    rotateLeft(s, n - n / k.d2);
    rotateLeft(s, n - n / k.d1);
    return platform::text::fromUtf16(s);
}

FunctionUtility::Text FunctionUtility::accountSecret() { return platform::SecretStore::get(kAccountSecretKey); }

// No secret or an empty one deletes the entry, so accountSecret never has to tell an empty secret
// from a missing one on account of this method.
bool FunctionUtility::setAccountSecret(const Text& secret) {
    if (!secret || secret->empty()) return platform::SecretStore::remove(kAccountSecretKey);
    return platform::SecretStore::set(kAccountSecretKey, *secret);
}

// Pages and alerts.

bool FunctionUtility::openUrlWithTitle(const std::string& target, const Text& title) {
    if (target.starts_with("http")) {
        // The script bridge only for the application's own hosts over HTTPS.
        return pushPage(Navigator::make(route::Browser{target, title, AppConfiguration::isServiceHttpsUrl(target)}));
    }
    // The title is used by the browser only. A page name not open to outside data gives a null
    // page here, hence false.
    return pushPage(Navigator::makeNamed(target));
}

// Goes by the stored flag and does not ask the system. True means that access is missing and the
// alert has been requested, so the caller should stop there.
bool FunctionUtility::judgeContactAccessFail() {
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kContactAccessibility)) return false;
    // One test picks both the message and the address, which keeps the instructions in line with
    // the page the button opens.
    const bool eightOrLater = systemVersionNumber() >= 8;
    const std::string message = eightOrLater
                                    ? "该功能无法正常使用，请在「设置-Zuvi电话」中允许Zuvi电话访问您的通讯录"
                                    : "该功能无法正常使用，请在「设置-隐私-通讯录」中允许Zuvi电话访问您的通讯录";
    const std::string url = eightOrLater ? kOpenSettingsURLString : "prefs:root=Privacy";
    DefaultUIAlertViewHandler::showAlertView(std::string("未开启联系人权限"), message, std::string("取消"),
                                             std::string("立即设置"),
                                             [url] { platform::Application::sharedApplication().openURL(url); });
    return true;
}

// Looks through the whole stack, so a page covered by others counts as well. The class name must
// match exactly.
bool FunctionUtility::isPageActive(const std::string& className) {
    auto navigation = AppContext::get().navigationController();
    if (!navigation) return false;
    for (const auto& page : navigation->viewControllers())
        if (page->className() == className) return true;
    return false;
}

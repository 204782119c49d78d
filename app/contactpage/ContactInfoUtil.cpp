/*
 * Supplies the contact pages with photos, person colours and the texts for days and times. Photos
 * come from the contact cache, with a bundled image as the fallback. Day texts compare calendar
 * day numbers in the device's zone, not elapsed seconds. getDateStr does this for a single time,
 * while ContactDayTexts fixes "today" once and remembers the span of the last day met, which suits
 * a sorted list.
 */
#include "app/contactpage/ContactInfoUtil.h"

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/uikit/media/ImageUtility.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"

namespace {

// Days from 1970-01-01 to that civil date (proleptic Gregorian).
int64_t civilDayNumber(int year, int month, int day) {
    // Years are counted from March, so that a leap day falls at the end of its year; January and
    // February belong to the year before.
    const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
    // Subtracting 399 first makes the division round down for negative years as well.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01: y is 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 -
    // 719468 gives 0.
    return era * 146097 + doe - 719468;
}

int64_t dayNumber(double time, const platform::TimeZone& zone) {
    const auto c = platform::Calendar::components(time, zone);
    return civilDayNumber(c.year, c.month, c.day);
}

std::string dayText(int64_t daysAgo, int64_t time, const platform::DateFormatter& dates) {
    if (daysAgo < 1) return platform::L("Today");
    if (daysAgo < 2) return platform::L("Yesterday");
    return dates.format(static_cast<double>(time));
}

constexpr const char* kDatePattern = "yyyy-MM-dd";

std::shared_ptr<platform::Image> defaultPhoto() {
    return ZVDialerResourceManager::getImage(ContactInfoUtil::kDefaultPhotoName);
}

std::shared_ptr<platform::Image> ownPhoto(int32_t personId) {
    auto cache = ContactCacheDataManager::instance();
    auto contact = cache ? cache->contactCacheItem(personId) : nullptr;
    return contact ? contact->image() : nullptr;
}

}  // namespace

std::shared_ptr<platform::Image> ContactInfoUtil::getBgImageByPersonId(int32_t personId) {
    auto photo = ownPhoto(personId);
    return photo ? ImageUtility::blurryImageWithBlurLevel(photo, kBackgroundBlurLevel) : nullptr;
}

std::shared_ptr<platform::Image> ContactInfoUtil::getPhotoImageByPersonId(int32_t personId) {
    if (personId < 0) return defaultPhoto();
    auto photo = ownPhoto(personId);
    return photo ? photo : defaultPhoto();
}

std::shared_ptr<platform::Image> ContactInfoUtil::getPhotoImageByPhoneNumber(const std::optional<std::string>&) {
    return defaultPhoto();
}

std::string ContactInfoUtil::getDateStr(int64_t time) {
    const auto zone = platform::TimeZone::device();
    // A call at 23:30 seen at 00:15 is one day number back and reads "Yesterday", though only 45
    // minutes have passed.
    return dayText(dayNumber(platform::Clock::now(), zone) - dayNumber(static_cast<double>(time), zone), time,
                   platform::DateFormatter(kDatePattern, zone, platform::Device::localeIdentifier()));
}

std::string ContactInfoUtil::getDateTimeFormat(int64_t time) {
    return platform::DateFormatter::format(static_cast<double>(time), kDatePattern);
}

std::string ContactInfoUtil::getTimeStr(int64_t time) {
    const std::string clock = getTimeFormat(time);
    // The hour is read from the first two digits: "09:05" gives 9, "13:20" gives 13. A shorter
    // text counts as hour 0 and so as morning.
    const int hour = clock.size() >= 2 ? (clock[0] - '0') * 10 + (clock[1] - '0') : 0;
    return platform::L(hour < 12 ? "contact_info_morning" : "contact_info_afternoon") + " " + clock;
}

std::string ContactInfoUtil::getTimeFormat(int64_t time) {
    return platform::DateFormatter::format(static_cast<double>(time), "HH:mm");
}

int ContactInfoUtil::personColorIndex(int32_t personId) { return (personId > 0 ? personId : 0) % 6; }

std::optional<platform::Color> ContactInfoUtil::personColor(int32_t personId) {
    // Id 8 gives index 2 and the style "person_default_image_2_color".
    return ZVDialerResourceManager::getColorForStyle("person_default_image_" +
                                                     std::to_string(personColorIndex(personId)) + "_color");
}

// Members are initialised in the order of their declaration, so zone_ must stay declared before
// dates_ and today_, which use it. today_ is not renewed: make a new object for each list.
ContactDayTexts::ContactDayTexts()
    : zone_(platform::TimeZone::device()),
      dates_(kDatePattern, zone_, platform::Device::localeIdentifier()),
      today_(dayNumber(platform::Clock::now(), zone_)) {}

const std::string& ContactDayTexts::textOf(int64_t time) {
    const double t = static_cast<double>(time);
    // The initial span from 0 to -1 holds no time, so the first call works out its day.
    if (t >= dayStart_ && t < dayEnd_) return text_;
    const auto& zone = zone_;
    const auto c = platform::Calendar::components(t, zone);
    platform::DateComponents start = c;
    start.hour = start.minute = start.second = 0;
    start.fraction = 0;
    platform::DateComponents next = start;
    // The end is the next date's midnight and not 86400 seconds on, which keeps days of 23 or 25
    // hours right. On the 31st this gives day 32, which dateFromComponents has to carry into the
    // next month.
    next.day += 1;
    dayStart_ = platform::Calendar::dateFromComponents(start, zone);
    dayEnd_ = platform::Calendar::dateFromComponents(next, zone);
    text_ = dayText(today_ - civilDayNumber(c.year, c.month, c.day), time, dates_);
    return text_;
}

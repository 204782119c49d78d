/*
 * Turns second counts and dates into short display texts, with timeFormat supplying the two-digit
 * padding. dateString chooses its form by comparing the date's age with the seconds passed since
 * local midnight.
 */
#include "app/foundation/DateTimeUtil.h"

#include <cmath>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/Date.h"

std::string DateTimeUtil::timeFormat(int32_t value) {
    return value > 9 ? std::to_string(value) : "0" + std::to_string(value);
}

std::string DateTimeUtil::durationStringSeperator(int32_t seconds, const std::string& separator) {
    // 3725 gives 1 hour and leaves 125, which splits into 2 minutes and 5 seconds.
    int32_t hours = seconds / 3600;
    int32_t minutes = (seconds % 3600) / 60;
    int32_t secs = (seconds % 3600) % 60;
    std::string out;
    if (hours != 0) out = timeFormat(hours) + separator;
    return out + timeFormat(minutes) + separator + timeFormat(secs);
}

std::string DateTimeUtil::durationHistoryString(int32_t seconds) {
    // Minutes are neither padded nor carried into hours: 3725 gives 62'05".
    return std::to_string(seconds / 60) + "'" + timeFormat(seconds % 60) + "\"";
}

std::string DateTimeUtil::durationMinute(int32_t seconds) {
    // The division is done in float so that ceil sees the fraction: 61 gives 2, while 60 stays 1
    // and 0 stays 0.
    auto minutes = static_cast<int32_t>(std::ceil(static_cast<float>(seconds) / 60.0f));
    return std::to_string(minutes) + "'";
}

std::string DateTimeUtil::getLocalShortTimeString(double date) {
    return platform::DateFormatter::format(date, "HH:mm");
}

std::string DateTimeUtil::dateString(double date) {
    double now = platform::Clock::now();
    auto c = platform::Calendar::components(now, platform::TimeZone::device());
    double sinceMidnight = c.hour * 3600.0 + c.minute * 60.0 + c.second;
    double d = now - date;
    // At 10:00 sinceMidnight is 36000: an age of 32400 is today, and 72000 is under 122400, so
    // yesterday. A future date has a negative age and also shows as a time.
    if (d < sinceMidnight) return getLocalShortTimeString(date);
    if (d < sinceMidnight + 86400) return "昨天";
    return platform::DateFormatter::format(date, "MM/dd");
}

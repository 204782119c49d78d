/*
 * Converts between seconds since 1970 and calendar fields or text, using ICU, which counts in
 * milliseconds; hence the factor 1000 at each crossing. Calendar and TimeZone open an ICU calendar
 * for each call and close it afterwards, while a DateFormatter opens its ICU formatter once in the
 * constructor and shares it among copies under a mutex. ICU failures do not throw: they come back
 * as 0, an empty string, default components or no value, depending on the method.
 */
#include "platform/foundation/Date.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include "platform/base/Mutex.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"

namespace platform {

namespace {
std::u16string u16(const std::string& s) { return text::toUtf16(s); }

// Owns one ICU calendar. `cal` is null when opening failed, so users test it first; copying is off
// because two owners would close the same calendar twice.
struct CalendarHandle {
    UCalendar* cal = nullptr;
    explicit CalendarHandle(const std::string& zone) {
        UErrorCode status = U_ZERO_ERROR;
        std::u16string z = u16(zone);
        cal = ucal_open(reinterpret_cast<const UChar*>(z.data()), static_cast<int32_t>(z.size()), "en_US_POSIX",
                        UCAL_GREGORIAN, &status);
        if (U_FAILURE(status)) {
            if (cal) ucal_close(cal);
            cal = nullptr;
        }
    }
    ~CalendarHandle() {
        if (cal) ucal_close(cal);
    }
    CalendarHandle(const CalendarHandle&) = delete;
    CalendarHandle& operator=(const CalendarHandle&) = delete;
};

int32_t get(UCalendar* cal, UCalendarDateFields f) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t v = ucal_get(cal, f, &status);
    return U_FAILURE(status) ? 0 : v;
}

UDateFormatStyle icuStyle(DateFormatter::Style s) {
    switch (s) {
    case DateFormatter::Style::None: return UDAT_NONE;
    case DateFormatter::Style::Short: return UDAT_SHORT;
    case DateFormatter::Style::Medium: return UDAT_MEDIUM;
    case DateFormatter::Style::Long: return UDAT_LONG;
    case DateFormatter::Style::Full: return UDAT_FULL;
    }
    return UDAT_NONE;
}

// "zh_CN" and "zh-Hans" both work as ICU locale ids.
std::string icuLocale(const std::string& locale) {
    std::string l = locale;
    for (auto& c : l)
        if (c == '-') c = '_';
    return l;
}

// Declared ahead because the constructor calls it before its definition further down.
UDateFormat* openFormat(const std::string& pattern, DateFormatter::Style ds, DateFormatter::Style ts,
                        const TimeZone& zone, const std::string& locale);
}  // namespace

// The opened ICU formatter, shared by copies of one DateFormatter; ICU formatters are
// not safe for concurrent use, hence the mutex.
struct DateFormatter::Impl {
    Mutex mutex;
    UDateFormat* fmt GUARDED_BY(mutex) = nullptr;
    // The destructor runs when the last copy has let go, so no other thread can hold the formatter
    // and no lock is taken.
    ~Impl() NO_THREAD_SAFETY_ANALYSIS {
        if (fmt) udat_close(fmt);
    }
};

TimeZone TimeZone::device() {
    auto zone = named(Device::timeZoneName());
    return zone ? *zone : utc();
}

TimeZone TimeZone::utc() { return TimeZone("UTC"); }

std::optional<TimeZone> TimeZone::named(const std::string& name) {
    if (name.empty()) return std::nullopt;
    std::u16string z = u16(name);
    UChar canonical[128];
    UBool isSystem = false;
    UErrorCode status = U_ZERO_ERROR;
    ucal_getCanonicalTimeZoneID(reinterpret_cast<const UChar*>(z.data()), static_cast<int32_t>(z.size()), canonical,
                                128, &isSystem, &status);
    // ICU also accepts custom offsets such as "GMT+3" without an error, but does not report them
    // as system zones, so they are refused here. The canonical id serves only this test; the zone
    // keeps the name it was given.
    if (U_FAILURE(status) || !isSystem) return std::nullopt;
    return TimeZone(name);
}

int TimeZone::secondsFromGMT(double date) const {
    CalendarHandle h(name_);
    if (!h.cal) return 0;
    UErrorCode status = U_ZERO_ERROR;
    ucal_setMillis(h.cal, date * 1000.0, &status);
    // Both offsets are in milliseconds. One hour east with one hour of summer time gives (3600000
    // + 3600000) / 1000 = 7200.
    return (get(h.cal, UCAL_ZONE_OFFSET) + get(h.cal, UCAL_DST_OFFSET)) / 1000;
}

std::string TimeZone::description(double date) const {
    int offset = secondsFromGMT(date);
    int a = std::abs(offset);
    char gmt[32];
    // Whole hours are written short: -3600 gives "GMT-1", while 19800 leaves a remainder of 1800
    // and gives "GMT+5:30".
    if (a % 3600 == 0)
        std::snprintf(gmt, sizeof gmt, "GMT%c%d", offset < 0 ? '-' : '+', a / 3600);
    else
        std::snprintf(gmt, sizeof gmt, "GMT%c%d:%02d", offset < 0 ? '-' : '+', a / 3600, (a % 3600) / 60);
    if (offset == 0) std::snprintf(gmt, sizeof gmt, "GMT");
    return name_ + " (" + gmt + ") offset " + std::to_string(offset);
}

DateComponents Calendar::components(double date, const TimeZone& zone) {
    DateComponents c;
    CalendarHandle h(zone.name());
    if (!h.cal) return c;
    UErrorCode status = U_ZERO_ERROR;
    // floor() and not truncation, so the fraction stays at or above 0 before 1970 as well: -0.25
    // becomes the whole second -1 and the fraction 0.75.
    double whole = std::floor(date);
    ucal_setMillis(h.cal, whole * 1000.0, &status);
    c.year = get(h.cal, UCAL_EXTENDED_YEAR);
    // ICU counts months from 0, so January is stored as 1; dateFromComponents() takes the 1 off
    // again.
    c.month = get(h.cal, UCAL_MONTH) + 1;
    c.day = get(h.cal, UCAL_DATE);
    c.hour = get(h.cal, UCAL_HOUR_OF_DAY);
    c.minute = get(h.cal, UCAL_MINUTE);
    c.second = get(h.cal, UCAL_SECOND);
    c.weekday = get(h.cal, UCAL_DAY_OF_WEEK);
    c.fraction = date - whole;
    return c;
}

double Calendar::dateFromComponents(const DateComponents& c, const TimeZone& zone) {
    CalendarHandle h(zone.name());
    if (!h.cal) return 0;
    // A new calendar holds the current time. Without clearing, its milliseconds would slip into
    // the result, as they are not set below.
    ucal_clear(h.cal);
    ucal_set(h.cal, UCAL_EXTENDED_YEAR, c.year);
    ucal_set(h.cal, UCAL_MONTH, c.month - 1);
    ucal_set(h.cal, UCAL_DATE, c.day);
    ucal_set(h.cal, UCAL_HOUR_OF_DAY, c.hour);
    ucal_set(h.cal, UCAL_MINUTE, c.minute);
    ucal_set(h.cal, UCAL_SECOND, c.second);
    UErrorCode status = U_ZERO_ERROR;
    UDate ms = ucal_getMillis(h.cal, &status);
    return U_FAILURE(status) ? 0 : ms / 1000.0 + c.fraction;
}

double Calendar::startOfDay(double date, const TimeZone& zone) {
    DateComponents c = components(date, zone);
    // Midnight is rebuilt from the fields instead of subtracting seconds, so it is right on days
    // of 23 or 25 hours too.
    c.hour = c.minute = c.second = 0;
    c.fraction = 0;
    return dateFromComponents(c, zone);
}

// Elapsed time, not the clock reading: if clocks went forward an hour in the night, noon gives
// 39600 and not 43200.
double Calendar::secondsIntoDay(double date, const TimeZone& zone) { return date - startOfDay(date, zone); }

DateFormatter::DateFormatter(std::string pattern)
    : DateFormatter(std::move(pattern), Style::None, Style::None, TimeZone::device(), Device::localeIdentifier()) {}

DateFormatter::DateFormatter(std::string pattern, TimeZone zone, std::string locale)
    : DateFormatter(std::move(pattern), Style::None, Style::None, std::move(zone), std::move(locale)) {}

DateFormatter::DateFormatter(std::string pattern, Style dateStyle, Style timeStyle, TimeZone zone, std::string locale)
    : pattern_(std::move(pattern)),
      dateStyle_(dateStyle),
      timeStyle_(timeStyle),
      zone_(std::move(zone)),
      locale_(icuLocale(locale)),
      impl_(std::make_shared<Impl>()) {
    impl_->fmt = openFormat(pattern_, dateStyle_, timeStyle_, zone_, locale_);
    // Strict parsing for patterns: with "yyyy-MM-dd", "2024-02-30" is refused instead of rolling
    // over into March.
    if (impl_->fmt && !pattern_.empty()) udat_setLenient(impl_->fmt, false);
}

DateFormatter DateFormatter::withStyles(Style dateStyle, Style timeStyle) {
    return withStyles(dateStyle, timeStyle, TimeZone::device(), Device::localeIdentifier());
}

DateFormatter DateFormatter::withStyles(Style dateStyle, Style timeStyle, TimeZone zone, std::string locale) {
    // The empty pattern is what makes openFormat() use the two styles.
    return DateFormatter("", dateStyle, timeStyle, std::move(zone), std::move(locale));
}

namespace {
UDateFormat* openFormat(const std::string& pattern, DateFormatter::Style ds, DateFormatter::Style ts,
                        const TimeZone& zone, const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::u16string z = u16(zone.name());
    UDateFormat* f;
    if (!pattern.empty()) {
        std::u16string p = u16(pattern);
        f = udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.c_str(), reinterpret_cast<const UChar*>(z.data()),
                      static_cast<int32_t>(z.size()), reinterpret_cast<const UChar*>(p.data()),
                      static_cast<int32_t>(p.size()), &status);
    } else {
        // ICU takes the time style first and the date style second.
        f = udat_open(icuStyle(ts), icuStyle(ds), locale.c_str(), reinterpret_cast<const UChar*>(z.data()),
                      static_cast<int32_t>(z.size()), nullptr, 0, &status);
    }
    if (U_FAILURE(status)) {
        if (f) udat_close(f);
        return nullptr;
    }
    return f;
}
}  // namespace

std::string DateFormatter::format(double date) const {
    MutexLock lock(impl_->mutex);
    if (!impl_->fmt) return "";
    UChar buf[256];
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = udat_format(impl_->fmt, date * 1000.0, buf, 256, nullptr, &status);
    // A result longer than the 256 units of the buffer makes ICU report an error, so it comes back
    // empty and not cut off.
    if (U_FAILURE(status) || n < 0) return "";
    return text::fromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(buf), static_cast<size_t>(n)));
}

std::optional<double> DateFormatter::parse(const std::string& s) const {
    MutexLock lock(impl_->mutex);
    if (!impl_->fmt) return std::nullopt;
    std::u16string t = u16(s);
    int32_t pos = 0;
    UErrorCode status = U_ZERO_ERROR;
    UDate ms =
        udat_parse(impl_->fmt, reinterpret_cast<const UChar*>(t.data()), static_cast<int32_t>(t.size()), &pos, &status);
    // ICU stops at the first character it cannot use and reports no error for the rest. Comparing
    // the position with the length refuses trailing text: "2024-01-02x" stops at 10 of 11.
    if (U_FAILURE(status) || pos != static_cast<int32_t>(t.size())) return std::nullopt;
    return ms / 1000.0;
}

std::string DateFormatter::format(double date, const std::string& pattern) {
    // Opens a new ICU formatter on each call, with the device's zone and locale; for many dates,
    // keep one DateFormatter.
    return DateFormatter(pattern).format(date);
}

}  // namespace platform

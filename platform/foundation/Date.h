#pragma once
// Dates, time zones and formatting. A date is seconds since 1970-01-01 UTC (a double);
// "now" is platform::Clock::now(). Time zones come from the tz database (ICU); the
// device's time zone and locale are device settings (Device::setTimeZoneName...).
#include <memory>
#include <optional>
#include <string>

namespace platform {

class TimeZone {
public:
    // The device's current time zone.
    static TimeZone device();
    static TimeZone utc();
    // Nothing for a name the tz database does not know.
    static std::optional<TimeZone> named(const std::string& name);

    const std::string& name() const { return name_; }
    // Offset from UTC at that date, daylight saving included.
    int secondsFromGMT(double date) const;
    // The phone OS's description text, e.g. "Asia/Shanghai (GMT+8) offset 28800".
    std::string description(double date) const;

private:
    explicit TimeZone(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

// Gregorian calendar fields of a date in a time zone.
struct DateComponents {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;   // 0-23
    int minute = 0;
    int second = 0;
    int weekday = 5;      // 1 = Sunday ... 7 = Saturday
    double fraction = 0;  // of a second
};

class Calendar {
public:
    static DateComponents components(double date, const TimeZone& zone);
    // The date of those fields in the zone (fields out of range roll over).
    static double dateFromComponents(const DateComponents& c, const TimeZone& zone);
    // Local midnight at the start of the date's day.
    static double startOfDay(double date, const TimeZone& zone);
    // Seconds since local midnight.
    static double secondsIntoDay(double date, const TimeZone& zone);
};

// Formats dates by an ICU/Unicode pattern ("HH:mm", "MM/dd", "yyyy-MM-dd HH:mm") or by
// the locale's styles, in a time zone and locale (the device's by default). Make one and
// keep it where many dates are formatted; it is safe to share between threads.
class DateFormatter {
public:
    enum class Style { None, Short, Medium, Long, Full };

    explicit DateFormatter(std::string pattern);
    DateFormatter(std::string pattern, TimeZone zone, std::string locale);
    static DateFormatter withStyles(Style dateStyle, Style timeStyle);
    static DateFormatter withStyles(Style dateStyle, Style timeStyle, TimeZone zone, std::string locale);

    std::string format(double date) const;
    // Nothing when the text does not match the pattern.
    [[nodiscard]] std::optional<double> parse(const std::string& text) const;

    // One-off formatting in the device's zone and locale.
    static std::string format(double date, const std::string& pattern);

private:
    DateFormatter(std::string pattern, Style dateStyle, Style timeStyle, TimeZone zone, std::string locale);
    std::string pattern_;
    Style dateStyle_ = Style::None;
    Style timeStyle_ = Style::None;
    TimeZone zone_;
    std::string locale_;
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace platform

#pragma once
// Duration and date texts. Durations are whole seconds; dates are seconds since 1970.
// Date texts use the device's time zone at the moment of the call.
#include <cstdint>
#include <string>

class DateTimeUtil {
public:
    // "%d" above 9, else "0%d".
    static std::string timeFormat(int32_t value);
    // Hours, minutes and seconds joined by the separator; the hours are left out when 0
    // (3725 -> "01:02:05", 65 -> "01:05").
    static std::string durationStringSeperator(int32_t seconds, const std::string& separator);
    // Minutes, an apostrophe, seconds and a double quote (125 -> 2'05").
    static std::string durationHistoryString(int32_t seconds);
    // Minutes rounded up, and an apostrophe (61 -> 2').
    static std::string durationMinute(int32_t seconds);
    // The local time of day, "HH:mm".
    static std::string getLocalShortTimeString(double date);
    // "HH:mm" for a time since the start of today, "昨天" for the day before, else "MM/dd".
    static std::string dateString(double date);
};

/*
 * format builds the text without an object and stringNumberPair applies it to the stored fields,
 * so "Beijing" and 12 give "Beijing (12)" either way.
 */
#pragma once
// A text with a count, shown as "text (count)".
#include <cstdint>
#include <string>

class StringNumberPair {
public:
    StringNumberPair() = default;
    StringNumberPair(std::string string, int32_t number) : string(std::move(string)), number(number) {}

    static std::string format(const std::string& text, int64_t count) {
        return text + " (" + std::to_string(count) + ")";
    }
    std::string stringNumberPair() const { return format(string, number); }

    std::string string;
    int32_t number = 0;
};

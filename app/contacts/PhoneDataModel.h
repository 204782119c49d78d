#pragma once
// One phone number of a contact: the number as stored, its derived forms (computed on
// first read) and the id under which it sits in the search engine.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/Mutex.h"

class PhoneDataModel {
public:
    PhoneDataModel() = default;
    explicit PhoneDataModel(std::optional<std::string> number) : number_(std::move(number)) {}

    // The stored gesture flag; isForGesture() does not read it.
    bool isForGestureFlag() const { return isForGesture_; }
    void setIsForGesture(bool value) { isForGesture_ = value; }
    // True when the number has none of the pause and wait separators ; , ； ，.
    bool isForGesture() const;

    int32_t phoneID() const { return phoneID_; }
    void setPhoneID(int32_t id) { phoneID_ = id; }
    const std::optional<std::string>& number() const { return number_; }
    void setNumber(std::optional<std::string> number) { number_ = std::move(number); }

    // Every character but 0-9, "+", "*" and "#" removed.
    std::string digitNumber();
    // The number grouped for display.
    std::string displayNumber();
    // The normalised form; a value set from outside that is not empty is kept.
    std::string normalizedNumber();
    void setNormalizedNumber(std::optional<std::string> value);

private:
    bool isForGesture_ = false;
    int32_t phoneID_ = 0;
    std::optional<std::string> number_;
    platform::Mutex mutex_;  // the derived forms are filled by whichever thread reads first
    std::optional<std::string> displayNumber_ GUARDED_BY(mutex_);
    std::optional<std::string> digitNumber_ GUARDED_BY(mutex_);
    std::optional<std::string> normalizedNumber_ GUARDED_BY(mutex_);
};

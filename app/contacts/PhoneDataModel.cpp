/*
 * Derives the digit, display and normalised forms of a stored number on first read and keeps them
 * under one mutex. An empty form counts as not yet computed, so it is worked out again at the next
 * read. The display form is built from the digit form.
 */
#include "app/contacts/PhoneDataModel.h"

#include "app/numbers/FormatPhoneNumber.h"
#include "app/numbers/PhoneNumber.h"
#include "platform/base/Mutex.h"
#include "tallis/number/FormatPhoneNumber.h"

bool PhoneDataModel::isForGesture() const {
    if (!number_) return true;
    for (const char* separator : {";", ",", "；", "，"})
        if (number_->find(separator) != std::string::npos) return false;
    return true;
}

std::string PhoneDataModel::digitNumber() {
    platform::MutexLock lock(mutex_);
    if (!digitNumber_ || digitNumber_->empty())
        digitNumber_ = tallis::FormatPhoneNumber::digitNumber(number_.value_or(""));
    return *digitNumber_;
}

std::string PhoneDataModel::displayNumber() {
    // The lock ends with this if statement. It must be released before digitNumber(), which takes
    // the same mutex.
    if (platform::MutexLock lock(mutex_); displayNumber_ && !displayNumber_->empty()) return *displayNumber_;
    const std::string digits = digitNumber();
    std::string display = FormatPhoneNumber::formatPhoneNumberByDigitNumber(number_.value_or(""), digits);
    platform::MutexLock lock(mutex_);
    displayNumber_ = display;
    return display;
}

std::string PhoneDataModel::normalizedNumber() {
    if (platform::MutexLock lock(mutex_); normalizedNumber_ && !normalizedNumber_->empty()) return *normalizedNumber_;
    std::string normalized = PhoneNumber::sharedInstance()->getNormalizedNumber(number_);
    platform::MutexLock lock(mutex_);
    normalizedNumber_ = normalized;
    return normalized;
}

void PhoneDataModel::setNormalizedNumber(std::optional<std::string> value) {
    platform::MutexLock lock(mutex_);
    normalizedNumber_ = std::move(value);
}

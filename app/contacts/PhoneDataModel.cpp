#include "app/contacts/PhoneDataModel.h"

#include "app/numbers/FormatPhoneNumber.h"
#include "app/numbers/PhoneNumber.h"
#include "tallis/number/FormatPhoneNumber.h"

bool PhoneDataModel::isForGesture() const {
    if (!number_) return true;
    for (const char* separator : {";", ",", "；", "，"})
        if (number_->find(separator) != std::string::npos) return false;
    return true;
}

std::string PhoneDataModel::digitNumber() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!digitNumber_ || digitNumber_->empty())
        digitNumber_ = tallis::FormatPhoneNumber::digitNumber(number_.value_or(""));
    return *digitNumber_;
}

void PhoneDataModel::setDigitNumber(std::optional<std::string> value) {
    std::lock_guard<std::mutex> lock(mutex_);
    digitNumber_ = std::move(value);
}

std::string PhoneDataModel::displayNumber() {
    if (std::lock_guard<std::mutex> lock(mutex_); displayNumber_ && !displayNumber_->empty()) return *displayNumber_;
    const std::string digits = digitNumber();
    std::string display = FormatPhoneNumber::formatPhoneNumberByDigitNumber(number_.value_or(""), digits);
    std::lock_guard<std::mutex> lock(mutex_);
    displayNumber_ = display;
    return display;
}

void PhoneDataModel::setDisplayNumber(std::optional<std::string> value) {
    std::lock_guard<std::mutex> lock(mutex_);
    displayNumber_ = std::move(value);
}

std::string PhoneDataModel::normalizedNumber() {
    if (std::lock_guard<std::mutex> lock(mutex_); normalizedNumber_ && !normalizedNumber_->empty())
        return *normalizedNumber_;
    std::string normalized = PhoneNumber::sharedInstance()->getNormalizedNumber(number_);
    std::lock_guard<std::mutex> lock(mutex_);
    normalizedNumber_ = normalized;
    return normalized;
}

void PhoneDataModel::setNormalizedNumber(std::optional<std::string> value) {
    std::lock_guard<std::mutex> lock(mutex_);
    normalizedNumber_ = std::move(value);
}

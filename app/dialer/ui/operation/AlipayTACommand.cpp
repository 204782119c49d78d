/*
 * Finds the contact's numbers that Alipay can use and jumps to it with one of them. canExecute
 * asks only whether such a number exists; onExecute reads the phones again and either jumps at
 * once or shows a sheet, whose answer comes back through the two click methods.
 */
#include "app/dialer/ui/operation/AlipayTACommand.h"

#include "app/dialer/ui/operation/PhoneChoice.h"
#include "app/payments/ui/AlipayUtil.h"
#include "app/numbers/SmartDailerSettingModel.h"

namespace {
std::vector<std::string> numbersOf(const std::vector<PhoneChoice::Phone>& phones) {
    std::vector<std::string> numbers;
    for (const auto& phone : phones) numbers.push_back(phone.number);
    return numbers;
}
}  // namespace

std::optional<std::vector<std::string>> AlipayTACommand::extractValidNumbers() const {
    if (!SmartDailerSettingModel::isChinaSim() || personId() <= 0) return std::nullopt;
    const auto phones = PhoneChoice::phonesOf(personId());
    std::vector<std::string> valid;
    // A hit found by name carries an empty number: the contact's phones count then.
    if (auto own = phoneNumber(); nonEmpty(own)) {
        // An own number that matches none of the contact's phones leaves the list empty; the other
        // phones are not tried instead.
        if (auto match = AlipayUtil::extractAlipayPhoneNumberMatchesOneOf(own, numbersOf(phones)))
            valid.push_back(*match);
        return valid;
    }
    for (const auto& phone : phones)
        if (auto number = AlipayUtil::extractAlipayPhoneNumber(phone.number)) valid.push_back(*number);
    return valid;
}

bool AlipayTACommand::canExecute() {
    auto numbers = extractValidNumbers();
    return numbers && !numbers->empty();
}

void AlipayTACommand::onExecute() {
    if (!SmartDailerSettingModel::isChinaSim()) return;
    const std::string name = displayName().value_or("");
    // A true result from the install check ends the command before any number is read.
    if (personId() <= 0 || AlipayUtil::checkAndInstallAlipayWithName(name)) return;
    const auto phones = PhoneChoice::phonesOf(personId());
    if (auto own = phoneNumber(); nonEmpty(own)) {
        if (auto match = AlipayUtil::extractAlipayPhoneNumberMatchesOneOf(own, numbersOf(phones)))
            AlipayUtil::jumpToAlipayWithAlipayPhoneNumberName(*match, name);
        return;
    }
    std::vector<PhoneChoice::Phone> mobiles;
    for (const auto& phone : phones)
        if (auto number = AlipayUtil::extractAlipayPhoneNumber(phone.number)) mobiles.push_back({*number, phone.label});
    if (mobiles.size() == 1) {
        AlipayUtil::jumpToAlipayWithAlipayPhoneNumberName(mobiles.front().number, name);
    } else if (mobiles.size() > 1) {
        // Only the sheet needs the hold; the other branches are finished when this method returns.
        holdUntilNotified();
        // Kept before the sheet is shown, because a click reports only an index, which is looked
        // up in this list.
        choices_ = mobiles;
        PhoneChoice::show("Choose the number", PhoneChoice::contentOf(mobiles), kSheetType,
                          std::dynamic_pointer_cast<FennickPopUpSheetDelegate>(shared_from_this()), navController());
    }
}

void AlipayTACommand::doClickOnPopUpSheet(int index, int, const std::vector<std::string>& info) {
    const auto number = PhoneChoice::numberAt(choices_, index);
    // The jump needs both a known row and two info entries; the hold ends in either case.
    if (info.size() == 2 && number)
        AlipayUtil::jumpToAlipayWithAlipayPhoneNumberName(*number, displayName().value_or(""));
    notifyCommandExecuted();
}

void AlipayTACommand::doClickOnCancelButtonWithTag(int) { notifyCommandExecuted(); }

/*
 * Carries a number choice from the contact to the tapped row: phonesOf reads the phones, contentOf
 * flattens them into texts, show puts up the sheet and numberAt maps the row back. Nothing is kept
 * here, so the caller must hold on to the same phone list until the answer comes.
 */
#include "app/dialer/ui/operation/PhoneChoice.h"

#include "app/contacts/Person.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/uikit/sheets/FennickPopUpSheet.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/NavigationController.h"

std::vector<PhoneChoice::Phone> PhoneChoice::phonesOf(int32_t personId) {
    std::vector<Phone> phones;
    if (personId <= 0) return phones;
    // An entry whose value is not a string still takes a place, with an empty number.
    for (const auto& entry : Person::getPhonesByRecordID(personId).value_or(Person::Labels{}))
        phones.push_back({entry.labelValue.isString() ? entry.labelValue.stringValue() : std::string(),
                          entry.labelKey.value_or("")});
    return phones;
}

// Phone i fills texts 2i and 2i+1, so two phones give four texts.
std::vector<std::string> PhoneChoice::contentOf(const std::vector<Phone>& phones) {
    std::vector<std::string> content;
    for (const auto& phone : phones) {
        content.push_back(FormatPhoneNumber::formatPhoneNumber(phone.number));
        content.push_back(phone.label);
    }
    return content;
}

std::optional<std::string> PhoneChoice::numberAt(const std::vector<Phone>& phones, int index) {
    // With two phones, 0 and 1 pass while -1 and 2 give nothing.
    if (index < 0 || static_cast<size_t>(index) >= phones.size()) return std::nullopt;
    return phones[static_cast<size_t>(index)].number;
}

std::shared_ptr<FennickPopUpSheet> PhoneChoice::show(const std::string& titleKey, std::vector<std::string> content,
                                                     int type, std::weak_ptr<FennickPopUpSheetDelegate> delegate,
                                                     const std::shared_ptr<platform::NavigationController>& nav) {
    auto sheet = FennickPopUpSheet::initWithTitle(platform::L(titleKey), std::move(content), type);
    sheet->setDelegate(std::move(delegate));
    auto top = nav ? nav->topViewController() : nullptr;
    // Without a page view the sheet is still returned, but attached to nothing.
    if (top && top->view()) top->view()->addSubview(sheet);
    return sheet;
}

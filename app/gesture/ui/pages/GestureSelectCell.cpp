/*
 * Fills a reusable table row by joining the number in a contact record with the name and photo
 * that the contact cache holds for the record's person id.
 */
#include "app/gesture/ui/pages/GestureSelectCell.h"

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PersonDBA.h"
#include "app/numbers/FormatPhoneNumber.h"

std::shared_ptr<GestureSelectCell> GestureSelectCell::initWithStyle(platform::TableViewCellStyle style,
                                                                    const std::optional<std::string>& reuseIdentifier) {
    auto cell = make<GestureSelectCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

// A null record gives person 0 and an empty number. Name and number are set even when empty, so a
// reused row does not keep the texts of its last contact.
void GestureSelectCell::refreshDefault(const std::shared_ptr<ContactCacheDataModel>& record, bool, bool isShowNumber) {
    const int32_t personID = record ? record->personID : 0;
    const std::string number = record ? record->number.value_or("") : "";
    setPersonID(personID);
    setM_main_number(number);
    setAttrName(FormatPhoneNumber::formatPhoneNumber(number));
    const auto cached = ContactCacheDataManager::instance()->contactCacheItem(personID);
    setFullName(cached ? cached->displayName().value_or("") : "");
    std::shared_ptr<platform::Image> face = cached ? cached->image() : nullptr;
    // Reached when the contact is not cached or is cached without a photo.
    if (!face) face = PersonDBA::getDefaultImageByPersonID(personID);
    loadPersonData(face, {0, 0}, nullptr, isShowNumber);
}

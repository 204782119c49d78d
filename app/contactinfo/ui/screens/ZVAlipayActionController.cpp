/*
 * Sends a money transfer to one contact through Alipay, or first asks which of the contact's
 * numbers to use. doAlipayActionByPersonId fills name_ and filters the phone entries; one usable
 * number goes out at once, while several open a pop-up that ends in one of the two doClick
 * methods. numberChoosePopUp_ doubles as the busy flag: new requests are ignored while it is set,
 * so both callbacks reset it. name_ has to last from the request to the choice, since the callback
 * takes only the number from the pop-up.
 */
#include "app/contactinfo/ui/screens/ZVAlipayActionController.h"

#include "app/payments/ui/AlipayUtil.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/Person.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/uikit/AppContext.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/NavigationController.h"

namespace {
// A value that holds no string gives nullopt instead of being read as text.
std::optional<std::string> textOf(const platform::Value& value) {
    if (!value.isString()) return std::nullopt;
    return value.stringValue();
}
}  // namespace

std::shared_ptr<ZVAlipayActionController> ZVAlipayActionController::controller() {
    static auto* shared = new std::shared_ptr<ZVAlipayActionController>(new ZVAlipayActionController());
    return *shared;
}

bool ZVAlipayActionController::canDoAlipayActionByPersonId(int32_t personId) {
    if (!SmartDailerSettingModel::isChinaSim() || personId <= 0) return false;
    // One usable number is enough, so the loop ends at the first; a failed phone lookup counts as
    // having none.
    if (auto phones = Person::getPhonesByRecordID(personId))
        for (const auto& phone : *phones)
            if (AlipayUtil::extractAlipayPhoneNumber(textOf(phone.labelValue))) return true;
    return false;
}

void ZVAlipayActionController::doAlipayActionByPersonId(int32_t personId) {
    if (numberChoosePopUp_ || personId <= 0) return;
    auto item = ContactCacheDataManager::instance()->contactCacheItem(personId);
    name_ = item ? item->displayName().value_or("") : "";
    if (AlipayUtil::checkAndInstallAlipayWithName(name_)) return;
    auto phones = Person::getPhonesByRecordID(personId);
    if (!phones || phones->empty()) return;
    std::vector<std::string> content;
    std::string last;
    int count = 0;
    for (const auto& phone : *phones) {
        auto mobile = AlipayUtil::extractAlipayPhoneNumber(textOf(phone.labelValue));
        if (!mobile) continue;
        ++count;
        last = *mobile;
        // Number and label go in as a flat pair, so two mobiles give four strings.
        // doClickOnPopUpSheet expects one such pair back and takes info[0] as the number, so the
        // order here must stay.
        content.push_back(*mobile);
        content.push_back(phone.labelKey.value_or(""));
    }
    if (count == 1) {
        AlipayUtil::jumpToAlipayWithAlipayPhoneNumberName(last, name_);
    } else if (count > 1) {
        numberChoosePopUp_ = FennickPopUpSheet::initWithTitle(platform::L("Choose the number"), content, kChoiceType);
        numberChoosePopUp_->setDelegate(weak_from_this());
        auto navigation = AppContext::get().navigationController();
        auto top = navigation ? navigation->topViewController() : nullptr;
        if (top) top->view()->addSubview(numberChoosePopUp_);
    }
}

void ZVAlipayActionController::doClickOnPopUpSheet(int, int, const std::vector<std::string>& info) {
    if (info.size() == 2) AlipayUtil::jumpToAlipayWithAlipayPhoneNumberName(info[0], name_);
    if (numberChoosePopUp_) numberChoosePopUp_->setDelegate({});
    numberChoosePopUp_.reset();
}

void ZVAlipayActionController::doClickOnCancelButtonWithTag(int) {
    if (numberChoosePopUp_) numberChoosePopUp_->setDelegate({});
    numberChoosePopUp_.reset();
}

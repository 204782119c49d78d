/*
 * Builds identification records, from a cloud answer or from three plain fields, and works out the
 * text a record shows. A name takes precedence; without one, the caller type is checked against
 * the fixed list and then localised, so an unknown type yields an empty string.
 */
#include "app/callerid/CallerIDInfoModel.h"

#include <algorithm>

#include "app/callerid/CloudCallerIdInfo.h"
#include "app/numbers/PhoneNumber.h"
#include "app/uikit/FunctionUtility.h"
#include "platform/foundation/Localization.h"

std::shared_ptr<CallerIDInfoModel> CallerIDInfoModel::initWithCloudData(const CloudCallerIdInfo& cloud) {
    auto model = std::make_shared<CallerIDInfoModel>();
    model->vipID = 0;
    model->isVerified = cloud.isVerified;
    model->name = cloud.shopName;
    model->number = cloud.phone;
    model->callerType = cloud.classifyType;
    // versionTime stays "0", as for every new record.
    model->markCount = static_cast<int32_t>(cloud.markCount.value_or(0));
    model->surveyInfo = cloud.survey;
    model->guessedAreaCode = cloud.areaCode;
    // The area code decides the lifetime: with one the record gets level 5 and 30 days, without
    // one level 2 and 15 days. The code itself is not among the cached columns, so a record read
    // back has only the level.
    model->callerIDCacheLevel = model->guessedAreaCode.empty() ? kLevelCloud : kLevelCloudWithArea;
    return model;
}

std::shared_ptr<CallerIDInfoModel> CallerIDInfoModel::modelWithNumberNameType(const std::string& number,
                                                                              const std::string& name,
                                                                              const std::string& type) {
    auto model = std::make_shared<CallerIDInfoModel>();
    model->number =
        number.starts_with("+") ? number : PhoneNumber::sharedInstance()->getNormalizedNumberAccordingNetwork(number);
    model->name = name;
    model->callerType = type;
    // The level is still 0 here, so code that caches the record as another source must set it
    // first.
    return model;
}

const std::vector<std::string>& CallerIDInfoModel::knownCallerTypes() {
    // Each string is both the value callerType is compared with and the localisation key. The
    // comparison is exact, so "Fraud" is not known.
    static const std::vector<std::string> kTypes{
        "house agent", "insurance",          "financial products", "headhunting", "promote sales",
        "repair",      "book hotel/airline", "public services",    "express",     "fraud",
        "crank"};
    return kTypes;
}

std::string CallerIDInfoModel::knownCallerTypeOrEmpty(const std::string& type) {
    const auto& known = knownCallerTypes();
    return std::find(known.begin(), known.end(), type) != known.end() ? type : std::string();
}

std::string CallerIDInfoModel::validCallerType() const {
    // A name suppresses the tag: a named record of type "fraud" gives "".
    if (callerType.empty() || !name.empty()) return "";
    return knownCallerTypeOrEmpty(callerType);
}

std::string CallerIDInfoModel::localizedTag() const {
    const std::string type = validCallerType();
    if (type.empty()) return "";
    return platform::Localization::localizedString(type, "");
}

std::string CallerIDInfoModel::getUsefulString() const {
    if (!FunctionUtility::isNilOrEmptyString(name)) return name;
    return localizedTag();
}

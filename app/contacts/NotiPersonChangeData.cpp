/*
 * Builds the person-change record and turns it into a dictionary of named fields; both factories
 * share one constructor, the shorter leaving the display name unset.
 */
#include "app/contacts/NotiPersonChangeData.h"

std::shared_ptr<NotiPersonChangeData> NotiPersonChangeData::initWithPersonIdChangeTypeDisplayName(
    int32_t personId, int32_t changeType, std::optional<std::string> displayName) {
    return std::make_shared<NotiPersonChangeData>(personId, changeType, std::move(displayName));
}

std::shared_ptr<NotiPersonChangeData> NotiPersonChangeData::initWithPersonIdChangeType(int32_t personId,
                                                                                       int32_t changeType) {
    return std::make_shared<NotiPersonChangeData>(personId, changeType);
}

platform::Value::Dictionary NotiPersonChangeData::encodeFields() const {
    platform::Value::Dictionary fields{{"person_id", platform::Value(person_id_)},
                                       {"change_type", platform::Value(change_type_)}};
    // The field is left out when no name was given, so an absent name stays distinct from an empty
    // one.
    if (display_name_) fields["display_name"] = platform::Value(*display_name_);
    return fields;
}

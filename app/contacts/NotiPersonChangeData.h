/*
 * Carries one person's change from the place that makes it to the observers, which switch on the
 * change type and look the person up by id. The id and type are fixed at construction, while the
 * optional display name may still be set afterwards.
 */
#pragma once
// Payload of N_PERSON_DATA_CHANGED: which person changed and how (0 added, 1 deleted,
// 2 updated).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class NotiPersonChangeData : public platform::Record {
public:
    NotiPersonChangeData(int32_t personId, int32_t changeType, std::optional<std::string> displayName = std::nullopt)
        : person_id_(personId), change_type_(changeType), display_name_(std::move(displayName)) {}
    static std::shared_ptr<NotiPersonChangeData> initWithPersonIdChangeTypeDisplayName(
        int32_t personId, int32_t changeType, std::optional<std::string> displayName);
    static std::shared_ptr<NotiPersonChangeData> initWithPersonIdChangeType(int32_t personId, int32_t changeType);

    int32_t person_id() const { return person_id_; }
    int32_t change_type() const { return change_type_; }
    const std::optional<std::string>& display_name() const { return display_name_; }
    // Set the name before the record is posted: observers may read it on another thread, and
    // nothing here locks it.
    void setDisplay_name(std::optional<std::string> name) { display_name_ = std::move(name); }

    std::string className() const override { return "NotiPersonChangeData"; }
    platform::Value::Dictionary encodeFields() const override;

private:
    const int32_t person_id_;
    const int32_t change_type_;
    std::optional<std::string> display_name_;
};

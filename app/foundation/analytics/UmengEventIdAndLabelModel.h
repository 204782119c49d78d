#pragma once
// The key of a counted analytics event: event id and label. Immutable. Two keys are equal
// when both ids and labels are equal; a key without a label equals no other key.
// Archived under "eventId" and "label".
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class UmengEventIdAndLabelModel : public platform::Record {
public:
    static constexpr const char* kClassName = "UmengEventIdAndLabelModel";

    UmengEventIdAndLabelModel(std::string eventId, std::optional<std::string> label);

    const std::string& eventId() const { return eventId_; }
    const std::optional<std::string>& label() const { return label_; }

    // "(<id,label>)"; a missing label shows as "(null)".
    std::string description() const;
    bool isEqualToModel(const UmengEventIdAndLabelModel& other) const;
    // The id's hash × 31 + the label's hash.
    size_t hash() const;

    std::string className() const override { return kClassName; }
    platform::Value::Dictionary encodeFields() const override;
    bool isEqual(const platform::Record& other) const override;

    // Registers the archive factory (idempotent).
    static void registerArchiveClass();

private:
    const std::string eventId_;
    const std::optional<std::string> label_;
};

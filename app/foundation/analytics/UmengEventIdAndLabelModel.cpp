/*
 * Implements the key that event counts are kept under: its equality, its hash, and its round trip
 * through a keyed archive. Saving goes through encodeFields, and loading through the factory that
 * registerArchiveClass installs, so both must use the same field names. The factory has to be
 * registered before an archive holding these keys is decoded.
 */
#include "app/foundation/analytics/UmengEventIdAndLabelModel.h"

#include <functional>
#include <mutex>

#include "platform/foundation/KeyedArchive.h"

UmengEventIdAndLabelModel::UmengEventIdAndLabelModel(std::string eventId, std::optional<std::string> label)
    : eventId_(std::move(eventId)), label_(std::move(label)) {}

std::string UmengEventIdAndLabelModel::description() const {
    return "(<" + eventId_ + "," + label_.value_or("(null)") + ">)";
}

bool UmengEventIdAndLabelModel::isEqualToModel(const UmengEventIdAndLabelModel& other) const {
    return label_ && other.label_ && eventId_ == other.eventId_ && *label_ == *other.label_;
}

// Equal keys get equal hashes; a missing label adds 0, leaving just the id's hash × 31.
size_t UmengEventIdAndLabelModel::hash() const {
    std::hash<std::string> h;
    return h(eventId_) * 31 + (label_ ? h(*label_) : 0);
}

platform::Value::Dictionary UmengEventIdAndLabelModel::encodeFields() const {
    platform::Value::Dictionary fields;
    fields["eventId"] = eventId_;
    // A missing label is left out rather than stored as a text, so it is still missing after
    // decoding.
    if (label_) fields["label"] = *label_;
    return fields;
}

bool UmengEventIdAndLabelModel::isEqual(const platform::Record& other) const {
    auto* model = dynamic_cast<const UmengEventIdAndLabelModel*>(&other);
    return model && isEqualToModel(*model);
}

void UmengEventIdAndLabelModel::registerArchiveClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::KeyedArchive::registerClass(kClassName, [](const platform::Value::Dictionary& fields) {
            std::shared_ptr<platform::Record> none;
            auto id = fields.find("eventId");
            if (id == fields.end() || !id->second.isString()) return none;
            std::optional<std::string> label;
            if (auto l = fields.find("label"); l != fields.end()) {
                // An absent label is accepted, but one of another kind rejects the whole record.
                if (!l->second.isString()) return none;
                label = l->second.stringValue();
            }
            return std::shared_ptr<platform::Record>(
                std::make_shared<UmengEventIdAndLabelModel>(id->second.stringValue(), label));
        });
    });
}

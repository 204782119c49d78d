#pragma once
// A labelled value of a contact (the label's display text, the value, whether it is a
// free-call entry), also used as a plain key and value pair: the database's ORDER BY
// builder reads the label as the column and the value as the direction.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

struct LabelDataModel {
    // The label's display text; nothing for an entry without a label.
    std::optional<std::string> labelKey;
    // Text for phones, e-mails, URLs, related names, dates and addresses; an
    // instant-messaging record (IMDataModel) for instant-messaging entries.
    platform::Value labelValue;
    bool ifVoip = false;
};

/*
 * Converts a message to and from the keyed fields of the archive and registers the function that
 * rebuilds it on reading, so both directions have to use the same keys and value types.
 */
#include "app/feedback/UMFeedbackMessage.h"

#include <mutex>

#include "platform/foundation/KeyedArchive.h"

namespace {

// Hands out a reference, so the null value for an absent key is a static that outlives the call.
const platform::Value& field(const platform::Value::Dictionary& fields, const char* key) {
    static const platform::Value kNull;
    auto it = fields.find(key);
    return it == fields.end() ? kNull : it->second;
}

}  // namespace

platform::Value::Dictionary UMFeedbackMessage::encodeFields() const {
    return {{"reply_id", platform::Value(messageId)},
            {"content", platform::Value(content)},
            {"created_at", platform::Value(createTime)},
            {"status", platform::Value(status)},
            {"type", platform::Value(type)},
            {"need_show_time", platform::Value(needShowTime ? 1 : 0)},
            {"image_name", platform::Value(imageName)}};
}

// Starts from a default message: members that are not archived, such as postType, url and
// autoReplyArray, are empty after a load.
std::shared_ptr<UMFeedbackMessage> UMFeedbackMessage::initWithCoder(const platform::Value::Dictionary& fields) {
    auto m = std::make_shared<UMFeedbackMessage>();
    m->messageId = field(fields, "reply_id").stringValue();
    m->content = field(fields, "content").stringValue();
    m->createTime = field(fields, "created_at").doubleValue();
    m->status = field(fields, "status").intValue();
    m->type = field(fields, "type").stringValue();
    m->needShowTime = field(fields, "need_show_time").intValue() != 0;
    m->imageName = field(fields, "image_name").stringValue();
    return m;
}

// Called at start and before each load of the store; call_once makes the repeats do nothing.
void UMFeedbackMessage::registerArchiveClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::KeyedArchive::registerClass(kClassName, [](const platform::Value::Dictionary& fields) {
            return std::static_pointer_cast<platform::Record>(initWithCoder(fields));
        });
    });
}

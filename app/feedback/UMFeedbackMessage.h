#pragma once
// One message of the conversation with support: the user's own ("user_reply") or support's
// ("dev_reply", also the local automatic replies). Seven fields are archived in
// FeedBack.plist; the rest live in memory only. Main thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {
class Image;
}

class UMFeedbackMessage : public platform::Record {
public:
    enum Status : int32_t { kStatusSent = 0, kStatusFailed = 1, kStatusSending = 2 };
    static constexpr const char* kClassName = "UMFeedbackMessage";
    static constexpr const char* kUserReply = "user_reply";
    static constexpr const char* kDevReply = "dev_reply";
    static constexpr const char* kTypePost = "type_post";
    static constexpr const char* kTypeRepost = "type_repost";

    std::string className() const override { return kClassName; }
    // "reply_id", "content", "created_at", "status", "type", "need_show_time", "image_name".
    platform::Value::Dictionary encodeFields() const override;
    // A record from archived fields (or the manager's dictionary); absent keys give empty values.
    static std::shared_ptr<UMFeedbackMessage> initWithCoder(const platform::Value::Dictionary& fields);
    // Lets FeedBack.plist be read; once per process.
    static void registerArchiveClass();

    bool isUserMessage() const { return type == kUserReply; }

    std::string messageId;
    double createTime = 0;
    std::string content;
    std::string imageName;
    int32_t status = kStatusSent;
    std::string type;
    bool needShowTime = false;
    // In memory only.
    std::string postType;
    std::optional<std::vector<std::string>> autoReplyArray;
    std::shared_ptr<platform::Image> image;
    std::string url;
};

#pragma once
// The outside feedback service's kit, as the application calls it. Nothing leaves the
// device: the application key, every post, the user information and the remark are
// recorded for the device side and tests to read back.
//
// A fetch takes the next scripted outcome (a list of replies, or an error); with nothing
// scripted it brings no replies. A post gets a request id and waits for the device side to
// answer it, in any order; or, while the kit answers by itself (the default), it is
// answered at once with that outcome. Every completion reaches the delegate on the main
// queue: fetches with their error, posts with their request id and error.
//
// Safe to call from any thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

class FeedbackKitDelegate {
public:
    virtual ~FeedbackKitDelegate() = default;
    virtual void getFinishedWithError(const std::optional<std::string>& error) = 0;
    virtual void postFinishedWithError(const std::string& requestId, const std::optional<std::string>& error) = 0;
};

class FeedbackKit {
public:
    // Configuration: the application key the service knows the program by.
    static void setAppkey(const std::string& key);
    static std::string appkey();

    // Referred to, not owned.
    static void setDelegate(std::weak_ptr<FeedbackKitDelegate> delegate);
    // Asks for new replies; the delegate hears getFinishedWithError.
    static void get();
    // Sends a message ({"content": text}); answers the request id of the post.
    static std::string post(const Value::Dictionary& content);
    static void updateUserInfo(const Value::Dictionary& info);
    static void setRemarkInfo(const Value::Dictionary& remark);
    // The replies the last finished fetch brought: dictionaries with "content",
    // "created_at" (milliseconds since 1970), "reply_id", "is_failed" and "type".
    static Value::Array theNewReplies();

    // Device side.
    struct Post {
        std::string requestId;
        Value::Dictionary content;
        bool answered = false;
    };
    static std::vector<Post> posts();
    static std::vector<Value::Dictionary> userInfos();
    static std::vector<Value::Dictionary> remarks();
    static int fetchCount();
    // Outcomes of the next fetches, in turn.
    static void scriptFetchReplies(Value::Array replies);
    static void scriptFetchError(const std::string& error);
    // Answers a waiting post (nothing: success); false when no such post waits.
    static bool answerPost(const std::string& requestId, const std::optional<std::string>& error = std::nullopt);
    // Answers the oldest waiting post; false when none waits.
    static bool answerNextPost(const std::optional<std::string>& error = std::nullopt);
    // Whether posts are answered at once, and how: nothing makes them wait for the device side.
    struct AutoAnswer {
        std::optional<std::string> error;
    };
    static void setAutoAnswer(std::optional<AutoAnswer> answer);
    // Back to a kit that was never called: no key, nothing recorded or scripted, posts
    // answered at once with success.
    static void resetForTesting();
};

}  // namespace platform

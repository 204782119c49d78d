/*
 * Records what the application hands the feedback service and produces the outcomes of its fetches
 * and posts, all from one mutex-guarded state. The outcome of a fetch is picked on the calling
 * thread, but it is stored and announced in a block on the main queue. A post is recorded with a
 * request id and is completed either by post itself or later through answerPost; both go through
 * finishPost. The delegate is looked up when a completion runs, and it is called with the mutex
 * released.
 */
#include "platform/kits/FeedbackKit.h"

#include <deque>
#include <variant>

#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"

namespace platform {
namespace {

using FetchOutcome = std::variant<Value::Array, std::string>;

struct FeedbackState {
    Mutex mutex;
    std::string appkey GUARDED_BY(mutex);
    std::weak_ptr<FeedbackKitDelegate> delegate GUARDED_BY(mutex);
    std::vector<FeedbackKit::Post> posts GUARDED_BY(mutex);
    std::vector<Value::Dictionary> userInfos GUARDED_BY(mutex);
    std::vector<Value::Dictionary> remarks GUARDED_BY(mutex);
    // Fetch outcomes still to be handed out, taken from the front; the variant's alternative tells
    // replies from an error text.
    std::deque<FetchOutcome> script GUARDED_BY(mutex);
    Value::Array newReplies GUARDED_BY(mutex);
    // Starts with a value whose error is empty, which answers posts with success. An empty
    // optional leaves new posts waiting.
    std::optional<FeedbackKit::AutoAnswer> autoAnswer GUARDED_BY(mutex) = FeedbackKit::AutoAnswer{};
    int fetches GUARDED_BY(mutex) = 0;
    // Keeps counting across resetForTesting, so a request id is not handed out twice in one run.
    int nextRequest GUARDED_BY(mutex) = 1;
};

// The state is allocated once and never deleted, so blocks still queued at program exit do not
// touch a destroyed object.
FeedbackState& feedbackState() {
    static auto* s = new FeedbackState;
    return *s;
}

// Turns the weak reference into a strong one under the lock, so the delegate stays alive during
// the call made after unlocking. Null when none is set or it is gone.
std::shared_ptr<FeedbackKitDelegate> feedbackDelegate() {
    MutexLock lock(feedbackState().mutex);
    return feedbackState().delegate.lock();
}

void finishPost(const std::string& requestId, std::optional<std::string> error) {
    Queue::main()->async([requestId, error] {
        if (auto d = feedbackDelegate()) d->postFinishedWithError(requestId, error);
    });
}

}  // namespace

void FeedbackKit::setAppkey(const std::string& key) {
    MutexLock lock(feedbackState().mutex);
    feedbackState().appkey = key;
}

std::string FeedbackKit::appkey() {
    MutexLock lock(feedbackState().mutex);
    return feedbackState().appkey;
}

void FeedbackKit::setDelegate(std::weak_ptr<FeedbackKitDelegate> delegate) {
    MutexLock lock(feedbackState().mutex);
    feedbackState().delegate = std::move(delegate);
}

// The script entry is consumed here, not in the queued block, so each outcome belongs to the call
// that took it. With replies and then an error scripted, the first get brings the replies, the
// second the error, and a third an empty list.
void FeedbackKit::get() {
    FetchOutcome outcome = Value::Array{};
    {
        auto& s = feedbackState();
        MutexLock lock(s.mutex);
        ++s.fetches;
        if (!s.script.empty()) {
            outcome = std::move(s.script.front());
            s.script.pop_front();
        }
    }
    Queue::main()->async([outcome] {
        std::optional<std::string> error;
        {
            // The replies are stored before the delegate is told, so theNewReplies called from its
            // callback already shows this fetch.
            MutexLock lock(feedbackState().mutex);
            if (const auto* replies = std::get_if<Value::Array>(&outcome)) {
                feedbackState().newReplies = *replies;
            } else {
                // A failed fetch also drops the replies of the fetch before it.
                feedbackState().newReplies.clear();
                error = std::get<std::string>(outcome);
            }
        }
        if (auto d = feedbackDelegate()) d->getFinishedWithError(error);
    });
}

std::string FeedbackKit::post(const Value::Dictionary& content) {
    std::string id;
    std::optional<AutoAnswer> answer;
    {
        auto& s = feedbackState();
        MutexLock lock(s.mutex);
        id = "post-" + std::to_string(s.nextRequest++);
        // Copied under the same lock that records the post, so the answered flag and the
        // completion below agree even if setAutoAnswer runs in between.
        answer = s.autoAnswer;
        s.posts.push_back({id, content, answer.has_value()});
    }
    if (answer) finishPost(id, answer->error);
    return id;
}

void FeedbackKit::updateUserInfo(const Value::Dictionary& info) {
    MutexLock lock(feedbackState().mutex);
    feedbackState().userInfos.push_back(info);
}

void FeedbackKit::setRemarkInfo(const Value::Dictionary& remark) {
    MutexLock lock(feedbackState().mutex);
    feedbackState().remarks.push_back(remark);
}

Value::Array FeedbackKit::theNewReplies() {
    MutexLock lock(feedbackState().mutex);
    return feedbackState().newReplies;
}

std::vector<FeedbackKit::Post> FeedbackKit::posts() {
    MutexLock lock(feedbackState().mutex);
    return feedbackState().posts;
}

std::vector<Value::Dictionary> FeedbackKit::userInfos() {
    MutexLock lock(feedbackState().mutex);
    return feedbackState().userInfos;
}

std::vector<Value::Dictionary> FeedbackKit::remarks() {
    MutexLock lock(feedbackState().mutex);
    return feedbackState().remarks;
}

int FeedbackKit::fetchCount() {
    MutexLock lock(feedbackState().mutex);
    return feedbackState().fetches;
}

void FeedbackKit::scriptFetchReplies(Value::Array replies) {
    MutexLock lock(feedbackState().mutex);
    feedbackState().script.emplace_back(std::move(replies));
}

void FeedbackKit::scriptFetchError(const std::string& error) {
    MutexLock lock(feedbackState().mutex);
    feedbackState().script.emplace_back(error);
}

bool FeedbackKit::answerPost(const std::string& requestId, const std::optional<std::string>& error) {
    {
        MutexLock lock(feedbackState().mutex);
        bool found = false;
        // Marking the post under the lock lets a single caller answer it; a second call with the
        // same id finds it answered and returns false.
        for (auto& p : feedbackState().posts)
            if (p.requestId == requestId && !p.answered) {
                p.answered = true;
                found = true;
                break;
            }
        if (!found) return false;
    }
    finishPost(requestId, error);
    return true;
}

bool FeedbackKit::answerNextPost(const std::optional<std::string>& error) {
    std::string id;
    {
        MutexLock lock(feedbackState().mutex);
        for (const auto& p : feedbackState().posts)
            if (!p.answered) {
                id = p.requestId;
                break;
            }
    }
    // An empty id means nothing waits, since real ids begin with "post-". The lock is released
    // first because answerPost takes it again.
    return !id.empty() && answerPost(id, error);
}

void FeedbackKit::setAutoAnswer(std::optional<AutoAnswer> answer) {
    MutexLock lock(feedbackState().mutex);
    feedbackState().autoAnswer = std::move(answer);
}

void FeedbackKit::resetForTesting() {
    auto& s = feedbackState();
    MutexLock lock(s.mutex);
    s.appkey.clear();
    s.delegate.reset();
    s.posts.clear();
    s.userInfos.clear();
    s.remarks.clear();
    s.script.clear();
    s.newReplies.clear();
    s.autoAnswer = AutoAnswer{};
    s.fetches = 0;
}

}  // namespace platform

#include "platform/kits/ShareKit.h"

#include <deque>
#include <mutex>

namespace platform {
namespace {

struct State {
    std::mutex mutex;
    std::vector<ShareKit::Share> shares;
    std::deque<ShareKit::Completion> waiting;
};

State& state() {
    static State s;
    return s;
}

void record(ShareKit::Share share, ShareKit::Completion completion) {
    std::lock_guard lock(state().mutex);
    state().shares.push_back(std::move(share));
    state().waiting.push_back(std::move(completion));
}

}  // namespace

void ShareKit::sendWechatWebPage(const std::string& title, const std::string& description, const std::string& url,
                                 bool timeline, Completion completion) {
    record({timeline ? Channel::WechatTimeline : Channel::WechatSession, title, description, url, ""},
           std::move(completion));
}

void ShareKit::sendQQNews(const std::string& title, const std::string& description, const std::string& url,
                          const std::string& imageUrl, bool qzone, Completion completion) {
    record({qzone ? Channel::Qzone : Channel::QQ, title, description, url, imageUrl}, std::move(completion));
}

std::vector<ShareKit::Share> ShareKit::shares() {
    std::lock_guard lock(state().mutex);
    return state().shares;
}

bool ShareKit::answerNext(bool success) {
    Completion completion;
    {
        std::lock_guard lock(state().mutex);
        if (state().waiting.empty()) return false;
        completion = std::move(state().waiting.front());
        state().waiting.pop_front();
    }
    if (completion) completion(success);
    return true;
}

void ShareKit::resetForTesting() {
    std::lock_guard lock(state().mutex);
    state().shares.clear();
    state().waiting.clear();
}

}  // namespace platform

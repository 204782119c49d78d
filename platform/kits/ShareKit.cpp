#include "platform/kits/ShareKit.h"
#include "platform/base/Mutex.h"

#include <deque>

namespace platform {
namespace {

struct State {
    Mutex mutex;
    std::vector<ShareKit::Share> shares GUARDED_BY(mutex);
    std::deque<ShareKit::Completion> waiting GUARDED_BY(mutex);
    bool wechatInstalled GUARDED_BY(mutex) = false;
    bool wechatApiSupported GUARDED_BY(mutex) = false;
};

State& state() {
    static State s;
    return s;
}

void record(ShareKit::Share share, ShareKit::Completion completion) {
    MutexLock lock(state().mutex);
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
    MutexLock lock(state().mutex);
    return state().shares;
}

bool ShareKit::answerNext(bool success) {
    Completion completion;
    {
        MutexLock lock(state().mutex);
        if (state().waiting.empty()) return false;
        completion = std::move(state().waiting.front());
        state().waiting.pop_front();
    }
    if (completion) completion(success);
    return true;
}

bool ShareKit::isWechatInstalled() {
    MutexLock lock(state().mutex);
    return state().wechatInstalled;
}

bool ShareKit::isWechatApiSupported() {
    MutexLock lock(state().mutex);
    return state().wechatApiSupported;
}

void ShareKit::setWechatAvailability(bool installed, bool apiSupported) {
    MutexLock lock(state().mutex);
    state().wechatInstalled = installed;
    state().wechatApiSupported = apiSupported;
}

void ShareKit::resetForTesting() {
    MutexLock lock(state().mutex);
    state().wechatInstalled = false;
    state().wechatApiSupported = false;
    state().shares.clear();
    state().waiting.clear();
}

}  // namespace platform

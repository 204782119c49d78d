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

State& shareState() {
    static State s;
    return s;
}

void recordShare(ShareKit::Share share, ShareKit::Completion completion) {
    MutexLock lock(shareState().mutex);
    shareState().shares.push_back(std::move(share));
    shareState().waiting.push_back(std::move(completion));
}

}  // namespace

void ShareKit::sendWechatWebPage(const std::string& title, const std::string& description, const std::string& url,
                                 bool timeline, Completion completion) {
    recordShare({timeline ? Channel::WechatTimeline : Channel::WechatSession, title, description, url, ""},
                std::move(completion));
}

void ShareKit::sendQQNews(const std::string& title, const std::string& description, const std::string& url,
                          const std::string& imageUrl, bool qzone, Completion completion) {
    recordShare({qzone ? Channel::Qzone : Channel::QQ, title, description, url, imageUrl}, std::move(completion));
}

std::vector<ShareKit::Share> ShareKit::shares() {
    MutexLock lock(shareState().mutex);
    return shareState().shares;
}

bool ShareKit::answerNext(bool success) {
    Completion completion;
    {
        MutexLock lock(shareState().mutex);
        if (shareState().waiting.empty()) return false;
        completion = std::move(shareState().waiting.front());
        shareState().waiting.pop_front();
    }
    if (completion) completion(success);
    return true;
}

bool ShareKit::isWechatInstalled() {
    MutexLock lock(shareState().mutex);
    return shareState().wechatInstalled;
}

bool ShareKit::isWechatApiSupported() {
    MutexLock lock(shareState().mutex);
    return shareState().wechatApiSupported;
}

void ShareKit::setWechatAvailability(bool installed, bool apiSupported) {
    MutexLock lock(shareState().mutex);
    shareState().wechatInstalled = installed;
    shareState().wechatApiSupported = apiSupported;
}

void ShareKit::resetForTesting() {
    MutexLock lock(shareState().mutex);
    shareState().wechatInstalled = false;
    shareState().wechatApiSupported = false;
    shareState().shares.clear();
    shareState().waiting.clear();
}

}  // namespace platform

#pragma once
// The WeChat and QQ share kits, as the application calls them. Nothing leaves the
// device: every share handed over is recorded for the device side, which may answer
// the oldest unanswered one; the answer runs the share's completion (when given).
// Safe to call from any thread; completions run on the thread that answers.
#include <functional>
#include <string>
#include <vector>

namespace platform {

class ShareKit {
public:
    enum class Channel { WechatSession, WechatTimeline, QQ, Qzone };
    struct Share {
        Channel channel = Channel::WechatSession;
        std::string title, description, url, imageUrl;
    };
    using Completion = std::function<void(bool success)>;

    // A web-page share to a WeChat chat or the timeline.
    static void sendWechatWebPage(const std::string& title, const std::string& description, const std::string& url,
                                  bool timeline, Completion completion);
    // A news share to QQ or Qzone.
    static void sendQQNews(const std::string& title, const std::string& description, const std::string& url,
                           const std::string& imageUrl, bool qzone, Completion completion);

    // Whether WeChat is installed, and whether it supports the kit's interface.
    static bool isWechatInstalled();
    static bool isWechatApiSupported();

    // Device side.
    static void setWechatAvailability(bool installed, bool apiSupported);
    static std::vector<Share> shares();
    // Answers the oldest unanswered share; false when none waits.
    static bool answerNext(bool success);
    static void resetForTesting();
};

}  // namespace platform

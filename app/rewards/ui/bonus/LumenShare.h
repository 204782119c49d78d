#pragma once
// The share-bonus check: after a call, or when a local-services page asks, the share
// service is asked whether the user is offered a bonus for sharing a page. A positive
// answer is shown as the red-packet offer over the current page, by itself or later
// through the reference a page was given; accepting opens the share sheet. Every answer
// may move the earliest time of the next after-call check. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/net/HttpMessage.h"

namespace platform {
class Timer;
}
class PreShareView;

// The offer, as the offer view and the share sheet read it; set once, read-only.
class ShareData {
public:
    ShareData(std::string instantBonusType, std::string instantBonusQuantity, std::string shareBonusMessage,
              std::string shareBonusQuantity, std::string shareBonusHint, std::string shareMessage,
              std::string shareUrl, std::string shareTitle, std::string shareImageUrl);
    // From the kept answer's keys (a missing or non-text key reads as empty).
    static ShareData fromAnswer(const platform::Value::Dictionary& answer);

    const std::string& instantBonusType() const { return instantBonusType_; }
    const std::string& instantBonusQuantity() const { return instantBonusQuantity_; }
    const std::string& shareBonusMessage() const { return shareBonusMessage_; }
    const std::string& shareBonusQuantity() const { return shareBonusQuantity_; }
    const std::string& shareBonusHint() const { return shareBonusHint_; }
    const std::string& shareMessage() const { return shareMessage_; }
    const std::string& shareUrl() const { return shareUrl_; }
    const std::string& shareTitle() const { return shareTitle_; }
    const std::string& shareImageUrl() const { return shareImageUrl_; }

private:
    std::string instantBonusType_, instantBonusQuantity_, shareBonusMessage_, shareBonusQuantity_, shareBonusHint_,
        shareMessage_, shareUrl_, shareTitle_, shareImageUrl_;
};

class LumenShare : public std::enable_shared_from_this<LumenShare> {
public:
    explicit LumenShare(uint64_t reference) : reference_(reference) {}
    ~LumenShare();

    // The number pages know the check by: from a counter, never reused.
    uint64_t reference() const { return reference_; }

    // After a call (true after a free call): unless the stored next-check time lies ahead,
    // sends the location, the city when fresh and the call kind; shows the offer by itself.
    void checkShareWithIsVoipCall(bool isVoipCall);
    // Sends the body (JSON text) to the share service; the 6-second guard starts.
    void checkShare(const std::string& body, bool notifyAuto);
    // Told whether the answer offered a bonus (code 2000); false on failure and time-out;
    // not told for an answer with no bytes. Set before checkShare.
    void setNetOperResultBlock(std::function<void(bool)> block) { netOperResultBlock_ = std::move(block); }

    // Shows the offer for the kept answer over the top page (ends the check without one).
    void notify();
    void clickShare();
    void clickCancel();
    // Hands the check back to the manager, which lets it go.
    void finishShare();
    void stopConnection();
    void stopTimer();

    // The request's events (main thread).
    void connectionDidReceiveData(const std::string& chunk);
    void connectionDidFailWithError();
    void connectionDidFinishLoading();

    const std::optional<platform::Value::Dictionary>& responseBody() const { return responseBody_; }
    const std::shared_ptr<PreShareView>& shareView() const { return shareView_; }
    bool isSending() const { return con_ != 0; }

    static constexpr double kGuardSeconds = 6.0;
    static constexpr double kFreshCitySeconds = 259200;

private:
    void keepUntilShownOrExpired();

    uint64_t reference_;
    uint64_t con_ = 0;  // the request in flight (its number), 0 for none
    std::optional<std::string> data_;
    std::optional<platform::Value::Dictionary> responseBody_;
    bool notifyAuto_ = false;
    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<platform::Timer> expiry_;
    std::shared_ptr<PreShareView> shareView_;
    std::function<void(bool)> netOperResultBlock_;
};

class LumenShareMgr {
public:
    static LumenShareMgr& instance();

    std::shared_ptr<LumenShare> newLumenShare();
    // Shows the offer of the kept check with that reference; nothing for an unknown one.
    void shareWithRef(uint64_t reference);
    void removeSharesObject(const LumenShare& share);
    std::shared_ptr<LumenShare> shareForRef(uint64_t reference) const;
    size_t count() const { return shares_.size(); }

    // How a request leaves: a queue of HTTP requests whose answers come back on the main
    // thread (tests put in their own: testing/ScopedLumenShareSender.h). The completion may
    // be called on any thread.
    using Sender = std::function<void(platform::HttpRequest, std::function<void(platform::HttpResponse)>)>;
    static Sender sender();
    // Tests: forgets every check (their requests' answers are then ignored).
    void resetForTesting();

private:
    std::map<uint64_t, std::shared_ptr<LumenShare>> shares_;
    uint64_t nextReference_ = 1;
};

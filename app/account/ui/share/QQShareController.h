#pragma once
// The one place that talks to the QQ kit: registration, news messages to a QQ chat or to
// Qzone, the alerts for the kit's immediate send result, and the later outcome of a Qzone
// share, which QQ hands back through a URL. One pending Qzone share at a time: every send
// clears it, only a Qzone send that QQ will answer later (result 7) keeps its block, and
// the answer clears it. Registration on the start-up load's thread; the rest on the main
// thread.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/kits/ShareKit.h"

class QQShareController : public platform::QQApiDelegate, public std::enable_shared_from_this<QQShareController> {
public:
    using Block = std::function<void()>;
    static std::shared_ptr<QQShareController> instance();

    // Makes the kit's authorisation with the application id.
    void registerQQApi();
    // Whether QQ is installed; when not, its install link is opened.
    bool isInstallQQClient();
    // A news share to QQ (qzone false) or Qzone; an empty picture URL takes the default
    // preview picture.
    void shareQQMessageAndDescriptionAndUrlAndImageUrlAndIfQQZoneAndBlock(const std::string& title,
                                                                          const std::string& description,
                                                                          const std::string& url,
                                                                          const std::optional<std::string>& imageUrl,
                                                                          bool qzone, Block block);
    // The alert of an immediate send result (none for 0, 7 and values not listed).
    void handleSendResult(int result);
    // The alert text of a send result; nothing when it shows none.
    [[nodiscard]] static std::optional<std::string> sendResultMessage(int result);

    bool handleOpenURL(const std::string& url);
    void onReq(int type) override;
    void onResp(const platform::QQResponse& response) override;
    void setAfterSuccessNil() { afterSuccess_ = nullptr; }
    // The QQ numbers (in order) with "YES" for online, shown in one alert.
    void isOnlineResponse(const std::vector<std::pair<std::string, std::string>>& states);

    bool hasAfterSuccess() const { return static_cast<bool>(afterSuccess_); }
    bool isRegistered() const { return registered_; }

private:
    Block afterSuccess_;
    std::atomic<bool> registered_{false};  // set on the start-up load thread
};

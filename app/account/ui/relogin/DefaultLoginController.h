#pragma once
// The login delegates. DefaultLoginController (kind 0) carries where the login started and an
// optional success callback; each other kind adds its jump after login:
//   1 FreeCallLoginController        the free-call settings page, with its own information line
//   2 CallFlowPacketLoginController  the data-traffic wallet
//   3 MarketLoginController          the market page (the caller's address or the timeline)
//   4 PelhampushLoginController      reports the market extension toast clicked and cleaned
//   5 CouponLoginController          the coupons page
// Each jump pushes its page on the root navigation controller with the flag it is given.
//   LoginController::checkLoginWithDelegate(FreeCallLoginController::withOrigin("voip_first_call_register"));
#include <functional>
#include <memory>
#include <string>

#include "app/account/ui/relogin/LoginProtocol.h"

class DefaultLoginController : public LoginProtocol {
public:
    using Block = std::function<void()>;

    static std::shared_ptr<DefaultLoginController> withOrigin(const std::string& origin);
    static std::shared_ptr<DefaultLoginController> withOriginAndLoginSuccessBlock(const std::string& origin,
                                                                                  Block block);
    DefaultLoginController() = default;
    explicit DefaultLoginController(std::string origin) : origin_(std::move(origin)) {}
    DefaultLoginController(std::string origin, Block block)
        : origin_(std::move(origin)), succesBlock_(std::move(block)) {}

    const std::string& origin() const { return origin_; }
    const Block& succesBlock() const { return succesBlock_; }
    void setSuccesBlock(Block block) { succesBlock_ = std::move(block); }

    bool respondsToPreInfo() const override { return true; }
    std::optional<platform::Value::Dictionary> preInfo() override;
    bool respondsToDoSomeThingAfterLoginSuccess() const override { return true; }
    void doSomeThingAfterLoginSuccess() override;
    int getIdentifyController() override { return 0; }

protected:
    template <class Kind>
    static std::shared_ptr<Kind> make(const std::string& origin) {
        auto delegate = std::make_shared<Kind>();
        delegate->origin_ = origin;
        return delegate;
    }

private:
    std::string origin_;
    Block succesBlock_;
};

class FreeCallLoginController : public DefaultLoginController {
public:
    static std::shared_ptr<FreeCallLoginController> withOrigin(const std::string& origin) {
        return make<FreeCallLoginController>(origin);
    }
    std::optional<platform::Value::Dictionary> preInfo() override;
    bool respondsToJumpSomeWhereAfterLogin() const override { return true; }
    // Pushes a new free-call settings page on the root navigation controller.
    void jumpSomeWhereAfterLogin(bool animated) override;
    int getIdentifyController() override { return 1; }
};

class CallFlowPacketLoginController : public DefaultLoginController {
public:
    static std::shared_ptr<CallFlowPacketLoginController> withOrigin(const std::string& origin) {
        return make<CallFlowPacketLoginController>(origin);
    }
    bool respondsToJumpSomeWhereAfterLogin() const override { return true; }
    // Opens the wallet and marks the data-traffic business known (the scheduled history
    // job then fetches the data-traffic history too).
    void jumpSomeWhereAfterLogin(bool animated) override;
    int getIdentifyController() override { return 2; }
};

class MarketLoginController : public DefaultLoginController {
public:
    static std::shared_ptr<MarketLoginController> withOrigin(const std::string& origin) {
        return make<MarketLoginController>(origin);
    }
    void setUrl(const std::string& url) { url_ = url; }
    const std::string& url() const { return url_; }
    // The address the page opens: the caller's web address, else the market timeline.
    // Addresses of other schemes come from pushes and pages too and are not opened.
    std::string pageAddress() const;
    bool respondsToJumpSomeWhereAfterLogin() const override { return true; }
    void jumpSomeWhereAfterLogin(bool animated) override;
    int getIdentifyController() override { return 3; }

private:
    std::string url_;
};

class PelhampushLoginController : public DefaultLoginController {
public:
    static std::shared_ptr<PelhampushLoginController> withOrigin(const std::string& origin) {
        return make<PelhampushLoginController>(origin);
    }
    bool respondsToJumpSomeWhereAfterLogin() const override { return true; }
    // Opens no page: the market extension toast, when there is one, counts as clicked and
    // is removed from display.
    void jumpSomeWhereAfterLogin(bool animated) override;
    int getIdentifyController() override { return 4; }
};

class CouponLoginController : public DefaultLoginController {
public:
    static std::shared_ptr<CouponLoginController> withOrigin(const std::string& origin) {
        return make<CouponLoginController>(origin);
    }
    // The recharge-price page of the local-services page server. The session token goes in
    // its query, percent-encoded, only when that server is one of the service's own HTTPS
    // hosts.
    static std::string pageAddress();
    bool respondsToJumpSomeWhereAfterLogin() const override { return true; }
    void jumpSomeWhereAfterLogin(bool animated) override;
    int getIdentifyController() override { return 5; }
};

/*
 * Puts six page routes and two clients in place while it lives, and sends what reaches them to
 * public std::function members that a test can replace. A member is looked up at the moment of the
 * call, so a replacement made after construction counts at once. The handlers capture the object's
 * address, so it has to stay where it was built. The functions are declared first and are
 * therefore destroyed after the routes and clients that call them.
 */
#pragma once
// Tests only: the account pages for the fake's life: the routes of the login page, of the
// login's guide page and of the pages a login was made for (market, coupons, the free-call
// settings page, the wallet), with the message box's and the push device report's clients;
// each answer is a function the test may replace (by default no page is made and nothing
// happens). The routes recognise the pages their answers made.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/account/ui/relogin/MessageBoxClient.h"
#include "app/account/ui/relogin/PushDeviceClient.h"
#include "app/uikit/testing/ScopedRoute.h"
#include "platform/base/testing/ScopedClient.h"
#include "platform/ui/ViewController.h"

class FakeAccountPagesClient {
public:
    using Page = std::shared_ptr<platform::ViewController>;

    // Receives the pre-information, the network follow-up and the page follow-up, in that order.
    // The fake keeps none of them, so a test that wants to finish a login must store the blocks in
    // its own page.
    std::function<Page(const std::optional<platform::Value::Dictionary>&, std::function<int()>, std::function<void()>)>
        loginPage = [](const std::optional<platform::Value::Dictionary>&, std::function<int()>, std::function<void()>) {
            return Page();
        };
    std::function<void(platform::ViewController&, const std::string&)> registerNumber = [](platform::ViewController&,
                                                                                           const std::string&) {};
    std::function<Page()> guidePage = [] { return Page(); };
    std::function<Page()> freeCallPage = [] { return Page(); };
    std::function<Page(const std::string&, const std::string&)> marketPage = [](const std::string&,
                                                                                const std::string&) { return Page(); };
    std::function<Page(const std::string&, const std::string&)> couponPage = [](const std::string&,
                                                                                const std::string&) { return Page(); };
    std::function<Page()> walletPage = [] { return Page(); };
    std::function<void(const std::string&)> device = [](const std::string&) {};
    std::function<void(const std::string&, const std::string&, int, const std::string&, int)> message =
        [](const std::string&, const std::string&, int, const std::string&, int) {};
    std::function<void()> messageBox = [] {};

private:
    class Messages final : public MessageBoxClient {
    public:
        explicit Messages(FakeAccountPagesClient& fake) : fake_(fake) {}
        void addMessage(const std::string& title, const std::string& subtitle, int type, const std::string& number,
                        int priority) override {
            fake_.message(title, subtitle, type, number, priority);
        }
        void showMessageBox() override { fake_.messageBox(); }

    private:
        // A reference rather than a copy of the functions, which is what lets later replacements
        // count; the fake owns this object, so the reference can't outlive it.
        FakeAccountPagesClient& fake_;
    };
    class Device final : public PushDeviceClient {
    public:
        explicit Device(FakeAccountPagesClient& fake) : fake_(fake) {}
        void reportDevice(const std::string& token) override { fake_.device(token); }

    private:
        FakeAccountPagesClient& fake_;
    };

    ScopedRoute<route::Login> loginRoute_{[this](const route::Login& r) { return loginPage(r.preInfo, r.net, r.ui); },
                                          ownPages,
                                          [this](platform::ViewController& page, const route::Login& r) {
                                              // A login request without a number leaves the page
                                              // untouched; the check also keeps an empty optional
                                              // from being dereferenced.
                                              if (r.registerNumber) registerNumber(page, *r.registerNumber);
                                          }};
    // Has to stay above its ScopedClient: members are destroyed in reverse order, so the
    // installation ends before the object it was given.
    Messages messages_{*this};
    platform::testing::ScopedClient<MessageBoxClient> messagesInstalled_{messages_};
    Device device_{*this};
    platform::testing::ScopedClient<PushDeviceClient> deviceInstalled_{device_};
    // Also gets ownPages, as the login and wallet routes do; the guide, market and coupon routes
    // take a maker alone.
    ScopedRoute<route::FreeCallSettings> freeCallRoute_{[this](const auto&) { return freeCallPage(); }, ownPages};
    ScopedRoute<route::LoginGuide> guideRoute_{[this](const auto&) { return guidePage(); }};
    ScopedRoute<route::MarketPage> marketRoute_{[this](const auto& r) { return marketPage(r.url, r.title); }};
    ScopedRoute<route::CouponPage> couponRoute_{[this](const auto& r) { return couponPage(r.url, r.title); }};
    ScopedRoute<route::Wallet> walletRoute_{[this](const auto&) { return walletPage(); }, ownPages};
};

#pragma once
// Tests only: an account-pages client installed for the fake's life, with the message box's
// and the push device report's clients and the routes of the login's guide page and of the
// pages a login was made for (market, coupons, the free-call settings page, the wallet); each answer is a
// function the test may replace (by default no page is made and nothing happens). The
// routes recognise a page double by the class name the application's page has.
#include "app/account/ui/relogin/AccountPagesClient.h"
#include "app/account/ui/relogin/MessageBoxClient.h"
#include "app/account/ui/relogin/PushDeviceClient.h"
#include "app/uikit/testing/ScopedRoute.h"
#include "platform/base/testing/ScopedClient.h"
#include "platform/ui/ViewController.h"

class FakeAccountPagesClient : public AccountPagesClient {
public:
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

    Page openLoginPage(const std::optional<platform::Value::Dictionary>& preInfo, std::function<int()> net,
                       std::function<void()> ui) override {
        return loginPage(preInfo, std::move(net), std::move(ui));
    }
    void setRegisterNumber(platform::ViewController& page, const std::string& number) override {
        registerNumber(page, number);
    }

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
        FakeAccountPagesClient& fake_;
    };
    class Device final : public PushDeviceClient {
    public:
        explicit Device(FakeAccountPagesClient& fake) : fake_(fake) {}
        void reportDevice(const std::string& token) override { fake_.device(token); }

    private:
        FakeAccountPagesClient& fake_;
    };

    platform::testing::ScopedClient<AccountPagesClient> installed_{*this};
    Messages messages_{*this};
    platform::testing::ScopedClient<MessageBoxClient> messagesInstalled_{messages_};
    Device device_{*this};
    platform::testing::ScopedClient<PushDeviceClient> deviceInstalled_{device_};
    ScopedRoute<route::FreeCallSettings> freeCallRoute_{
        [this](const auto&) { return freeCallPage(); },
        [](const platform::ViewController& page) { return page.className() == "EditVoipViewController"; }};
    ScopedRoute<route::LoginGuide> guideRoute_{[this](const auto&) { return guidePage(); }};
    ScopedRoute<route::MarketPage> marketRoute_{[this](const auto& r) { return marketPage(r.url, r.title); }};
    ScopedRoute<route::CouponPage> couponRoute_{[this](const auto& r) { return couponPage(r.url, r.title); }};
    ScopedRoute<route::Wallet> walletRoute_{
        [this](const auto&) { return walletPage(); },
        [](const platform::ViewController& page) { return page.className() == "FlowEditViewController"; }};
};

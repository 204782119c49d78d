/*
 * Stands in for four client interfaces with one object. Each override passes its arguments to a
 * std::function member, and the ScopedClient members tie the registrations to the object's
 * lifetime, so code that asks platform::Client for an interface reaches the functions the test has
 * assigned.
 */
#pragma once
// Tests only: the web pages' clients installed for the fake's life (calls, the start-up
// alert, the rewards commands, the city table); each answer is a function the test may
// replace (nothing placed or shown, no share check, "全国", by default).
#include <functional>

#include "app/web/WebAlertsClient.h"
#include "app/web/WebCallsClient.h"
#include "app/web/WebCitiesClient.h"
#include "app/web/WebRewardsClient.h"
#include "platform/base/testing/ScopedClient.h"

// The four bases have no virtual method in common apart from the destructor, so each override
// answers one interface. All four declare kClientName, so that name has to be qualified with a
// base.
class FakeWebPagesClient : public WebCallsClient,
                           public WebAlertsClient,
                           public WebRewardsClient,
                           public WebCitiesClient {
public:
    using Page = std::shared_ptr<platform::ViewController>;
    // Read at the time of each call, so a replacement counts from the next call on. Assigning an
    // empty function makes that call throw std::bad_function_call.
    std::function<void(const std::string& number, const std::string& source)> call = [](const std::string&,
                                                                                        const std::string&) {};
    std::function<void()> alertCheck = [] {};
    std::function<void(int taskId)> taskBonus = [](int) {};
    // The default drops offered without calling it. A replacement that plays a started check
    // returns a non-zero reference and calls offered itself.
    std::function<uint64_t(const std::string& query, bool showOffer, std::function<void(bool)> offered)> shareCheck =
        [](const std::string&, bool, std::function<void(bool)>) -> uint64_t { return 0; };
    std::function<void(uint64_t reference)> shareOffer = [](uint64_t) {};
    std::function<void(const Page& page, int amount)> walletFlow = [](const Page&, int) {};
    std::function<void(const Page& page)> walletOpen = [](const Page&) {};
    // The interface allows this call from any thread, so a replacement that touches the test's
    // state may need its own locking.
    std::function<std::string(const std::optional<std::string>& name)> city = [](const std::optional<std::string>&) {
        return std::string("全国");
    };

    void placeCall(const std::string& number, const std::string& source) override { call(number, source); }
    void checkShowAlert() override { alertCheck(); }
    void claimTaskBonus(int taskId) override { taskBonus(taskId); }
    uint64_t startShareCheck(const std::string& query, bool showOffer, std::function<void(bool)> offered) override {
        return shareCheck(query, showOffer, std::move(offered));
    }
    void shareWithReference(uint64_t reference) override { shareOffer(reference); }
    void taobaoFlow(const Page& page, int amount) override { walletFlow(page, amount); }
    void taobaoOpen(const Page& page) override { walletOpen(page); }
    std::string selectedCity(const std::optional<std::string>& name) override { return city(name); }

private:
    // Declared after the functions, so these are built last and destroyed first: the fake is
    // registered only while its functions exist.
    platform::testing::ScopedClient<WebCallsClient> callsInstalled_{*this};
    platform::testing::ScopedClient<WebAlertsClient> alertsInstalled_{*this};
    platform::testing::ScopedClient<WebRewardsClient> rewardsInstalled_{*this};
    platform::testing::ScopedClient<WebCitiesClient> citiesInstalled_{*this};
};

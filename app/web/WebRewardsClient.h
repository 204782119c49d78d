#pragma once
// What the web pages' commands ask of the rewards libraries above them: the task bonus, the
// share-bonus checks and the marketplace wallet. app/shell installs the one implementation;
// read through platform::Client<WebRewardsClient>::get(). Main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/Client.h"

namespace platform {
class ViewController;
}

class WebRewardsClient {
public:
    static constexpr const char* kClientName = "WebRewardsClient";
    virtual ~WebRewardsClient() = default;

    // Claims the task bonus and shows the result.
    virtual void claimTaskBonus(int taskId) = 0;
    // Starts a share-bonus check with the page's query; `offered` hears whether a bonus is
    // offered. Returns the check's reference (0: none started).
    virtual uint64_t startShareCheck(const std::string& query, bool showOffer,
                                     std::function<void(bool offered)> offered) = 0;
    // Shows the offer of the check kept under the reference.
    virtual void shareWithReference(uint64_t reference) = 0;
    // The marketplace's data-traffic wallet over the page (the host its kit's screens show
    // over), then (flow) the account-name step for the amount.
    virtual void taobaoFlow(const std::shared_ptr<platform::ViewController>& page, int amount) = 0;
    virtual void taobaoOpen(const std::shared_ptr<platform::ViewController>& page) = 0;
};

#pragma once
// What the web pages ask of the layers above them: placing a call, the start-up alert
// manager, the task, share-bonus and marketplace commands of the account libraries, and the
// local-services city table (the pages a web page opens by name come from the navigator). app/shell installs
// the one implementation; read through platform::Client<WebPagesClient>::get(). Main thread,
// except selectedCity (any thread).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Client.h"

namespace platform {
class ViewController;
}

class WebPagesClient {
public:
    static constexpr const char* kClientName = "WebPagesClient";
    virtual ~WebPagesClient() = default;

    // Places a call to the number with the call source ("YellowPage" from the local-services
    // pages): the call controller's logCallFromSource: then makeCall:.
    virtual void placeCall(const std::string& number, const std::string& source) = 0;
    // Shows a queued start-up alert when one waits and the root page is on top.
    virtual void checkShowAlert() = 0;

    // Claims the task bonus and shows the result.
    virtual void claimTaskBonus(int taskId) = 0;
    // Starts a share-bonus check with the page's query; `offered` hears whether a bonus is
    // offered. Returns the check's reference (0: none started).
    virtual uint64_t startShareCheck(const std::string& query, bool showOffer,
                                     std::function<void(bool offered)> offered) = 0;
    // Shows the offer of the check kept under the reference.
    virtual void shareWithReference(uint64_t reference) = 0;
    // The marketplace's data-traffic wallet over the page, then (flow) the account-name step
    // for the amount.
    virtual void taobaoFlow(const std::shared_ptr<platform::ViewController>& page, int amount) = 0;
    virtual void taobaoOpen(const std::shared_ptr<platform::ViewController>& page) = 0;

    // The Chinese city name of the local-services city table for a geocoded name, or "全国".
    virtual std::string selectedCity(const std::optional<std::string>& name) = 0;
};

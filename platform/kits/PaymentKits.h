#pragma once
// The payment kit, as the application hands it orders and URLs. Nothing leaves the device:
// each order (with the scheme the payment app returns on) and each URL is recorded; the
// device side answers a payment with a result dictionary. (The marketplace kit is in
// MarketplaceKit.h, included here for its callers.) Safe from any thread; a payment callback runs on the
// thread that answers.
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/kits/MarketplaceKit.h"

namespace platform {

class PaymentKit {
public:
    using Callback = std::function<void(const Value::Dictionary& result)>;
    struct Order {
        std::string order, fromScheme;
    };
    // An order handed to the payment app; the callback gets the result the kit answers.
    static void payOrder(const std::string& order, const std::string& fromScheme, Callback callback);
    // A payment app's answer URL, with the callback the result goes to.
    static void processOrderWithPaymentResult(const std::string& url, Callback callback);
    // Device side.
    static std::vector<std::string> processedURLs();
    static std::vector<Order> orders();
    // Answers the oldest unanswered order; false when none waits.
    static bool answerNextOrder(const Value::Dictionary& result);
    // Answers the oldest unanswered URL; false when none waits.
    static bool answerNext(const Value::Dictionary& result);
    static void resetForTesting();
};

}  // namespace platform

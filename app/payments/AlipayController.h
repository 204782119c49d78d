#pragma once
// The hand-over of local-services pages' payments: AlipayController starts an Alipay
// payment for a page and hands the result back to that page, whether it comes from the
// kit or later through the payment app's return link; AliPayTask passes one order to the
// Alipay kit; WePayDelegate turns a WeChat Pay order into the kit's pay request.
//
// A page's callback answers once: the first result clears it, a newer payment replaces
// it, and a result that finds none waiting is dropped. Results are never logged. Main
// thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

class AlipayController {
public:
    using Callback = std::function<void(const platform::Value::Dictionary& result)>;
    static std::shared_ptr<AlipayController> instance();

    // The order map holds the kit's order text under "info".
    void sendPayCallbackBlock(const platform::Value::Dictionary& order, Callback callback);
    // A result from the return link: true when a payment waited for it.
    bool handleResultDic(const platform::Value::Dictionary& result);

    bool hasPendingPayment() const { return static_cast<bool>(payCallback_); }
    void resetForTesting();

private:
    void finish(uint64_t payment, const platform::Value::Dictionary& result);
    Callback payCallback_;
    uint64_t pending_ = 0, lastPayment_ = 0;
};

class AliPayTask {
public:
    using Callback = AlipayController::Callback;
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    const Callback& callback() const { return callback_; }
    // Passes the order text under "info" (empty when missing) to the kit, with the
    // application's return scheme and this task's callback.
    void generateOrder(const platform::Value::Dictionary& order);
    // A 15-character order number from a cryptographic source.
    static std::string generateTradeNO();

private:
    Callback callback_;
};

class WePayDelegate {
public:
    // Fills the kit's pay request from the order's keys and sends it; false when WeChat
    // did not take it.
    [[nodiscard]] bool sendPay(const platform::Value::Dictionary& order);
    // The integer a "timestamp" text starts with (0 when it starts with no digits).
    static uint32_t timeStampOf(const platform::Value& value);
};

#pragma once
// Stand-in until app/account: the payment glue; a payment result goes to the callback of the payment
// that waits for it. Main thread.
#include <functional>
#include <memory>

#include "platform/foundation/Value.h"

class AlipayController {
public:
    using ResultCallback = std::function<void(const platform::Value::Dictionary&)>;
    static std::shared_ptr<AlipayController> instance();
    void setResultCallback(ResultCallback callback) { callback_ = std::move(callback); }
    void handleResultDic(const platform::Value::Dictionary& result);

private:
    ResultCallback callback_;
};

/*
 * Takes a page's payment order to the Alipay kit or to WeChat and brings Alipay's answer back to
 * the page. An Alipay order gets a running number and its callback is kept; the kit's answer
 * passes through finish, which checks that number, while a return link enters at handleResultDic
 * directly. Both ways end in the same step, which empties the slot and calls the page. WeChat
 * orders keep no state here: their fields are converted and sent in one call.
 */
#include "app/payments/AlipayController.h"

#include <sys/random.h>

#include <cctype>
#include <limits>

#include "app/foundation/AppConfiguration.h"
#include "platform/kits/PaymentKits.h"
#include "platform/kits/ShareKit.h"

using platform::Value;

std::shared_ptr<AlipayController> AlipayController::instance() {
    static const auto shared = std::make_shared<AlipayController>();
    return shared;
}

// Number and callback are stored before the order goes out, so even an immediate answer finds
// them. If payment 2 starts while 1 waits, pending_ becomes 2, the answer to 1 is dropped and the
// first page's callback is never called.
void AlipayController::sendPayCallbackBlock(const Value::Dictionary& order, Callback callback) {
    const uint64_t payment = ++lastPayment_;
    pending_ = payment;
    payCallback_ = std::move(callback);
    AliPayTask task;
    std::weak_ptr<AlipayController> weak = instance();
    task.setCallback([weak, payment](const Value::Dictionary& result) {
        if (auto self = weak.lock()) self->finish(payment, result);
    });
    task.generateOrder(order);
}

void AlipayController::finish(uint64_t payment, const Value::Dictionary& result) {
    // An answer for a payment that a newer one replaced, or one answered already.
    if (payment != pending_ || !payCallback_) return;
    (void)handleResultDic(result);
}

bool AlipayController::handleResultDic(const Value::Dictionary& result) {
    if (!payCallback_) return false;
    // The slot is emptied before the call, so a callback may start the next payment; clearing
    // afterwards would wipe that new one.
    Callback callback = std::move(payCallback_);
    payCallback_ = nullptr;
    pending_ = 0;
    callback(result);
    return true;
}

// lastPayment_ keeps counting, so a late answer from before the reset can't match a newer payment.
void AlipayController::resetForTesting() {
    payCallback_ = nullptr;
    pending_ = 0;
}

void AliPayTask::generateOrder(const Value::Dictionary& order) {
    std::string info;
    if (auto it = order.find("info"); it != order.end() && it->second.isString()) info = it->second.stringValue();
    platform::PaymentKit::payOrder(info, AppConfiguration::alipayReturnScheme(), callback_);
}

std::string AliPayTask::generateTradeNO() {
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    constexpr unsigned kLetters = sizeof(kAlphabet) - 1;
    // With 36 letters the limit is 252. Bytes 252 to 255 would otherwise favour "0" to "3".
    constexpr unsigned kLimit = 256 - 256 % kLetters;  // rejection keeps the draw uniform
    std::string out;
    while (out.size() < 15) {
        unsigned char bytes[32];
        if (getrandom(bytes, sizeof(bytes), 0) != static_cast<ssize_t>(sizeof(bytes))) continue;
        for (unsigned char b : bytes)
            if (b < kLimit && out.size() < 15) out += kAlphabet[b % kLetters];
    }
    return out;
}

uint32_t WePayDelegate::timeStampOf(const Value& value) {
    if (value.isNumber()) {
        const double d = value.doubleValue();
        // Written as a negation so that NaN gives 0 too, like zero and negative values.
        if (!(d > 0)) return 0;
        // Clamped first, since converting a double beyond the target's range is undefined.
        return d >= std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                         : static_cast<uint32_t>(d);
    }
    if (!value.isString()) return 0;
    const std::string& text = value.stringValue();
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    uint64_t n = 0;
    // " +17abc" gives 17 and "-5" gives 0. The check after each digit keeps n far from overflowing
    // 64 bits, and 4294967296 is held at 4294967295.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        n = n * 10 + static_cast<uint64_t>(text[i] - '0');
        if (n > std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(n);
}

bool WePayDelegate::sendPay(const Value::Dictionary& order) {
    // Numbers become decimal text, so an order may send an id either way; a missing key or another
    // type gives an empty string.
    auto text = [&](const char* key) -> std::string {
        auto it = order.find(key);
        if (it == order.end()) return "";
        if (it->second.isString()) return it->second.stringValue();
        if (it->second.isNumber()) return std::to_string(it->second.integerValue());
        return "";
    };
    platform::ShareKit::PayRequest request;
    request.openID = text("appid");
    request.partnerId = text("partnerid");
    request.prepayId = text("prepayid");
    request.nonceStr = text("noncestr");
    if (auto it = order.find("timestamp"); it != order.end()) request.timeStamp = timeStampOf(it->second);
    request.package = text("package");
    request.sign = text("sign");
    return platform::ShareKit::sendWechatPay(request);
}

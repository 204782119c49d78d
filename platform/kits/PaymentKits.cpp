/*
 * Keeps two separate pairs of lists behind one mutex: payment URLs with their waiting callbacks,
 * and orders with theirs. Handing in a URL or an order appends to both lists of its pair, and the
 * answer functions take callbacks from the front, first in, first out. An answer removes only the
 * callback; the record of the URL or order stays until resetForTesting.
 */
#include "platform/kits/PaymentKits.h"

#include <deque>

#include "platform/base/Mutex.h"

namespace platform {

namespace {
Mutex gMutex;
std::vector<std::string> gPaymentURLs GUARDED_BY(gMutex);
std::deque<PaymentKit::Callback> gWaiting GUARDED_BY(gMutex);
std::vector<PaymentKit::Order> gOrders GUARDED_BY(gMutex);
std::deque<PaymentKit::Callback> gWaitingOrders GUARDED_BY(gMutex);
}  // namespace

void PaymentKit::processOrderWithPaymentResult(const std::string& url, Callback callback) {
    MutexLock lock(gMutex);
    gPaymentURLs.push_back(url);
    gWaiting.push_back(std::move(callback));
}

void PaymentKit::payOrder(const std::string& order, const std::string& fromScheme, Callback callback) {
    MutexLock lock(gMutex);
    gOrders.push_back({order, fromScheme});
    gWaitingOrders.push_back(std::move(callback));
}

std::vector<PaymentKit::Order> PaymentKit::orders() {
    MutexLock lock(gMutex);
    return gOrders;
}

bool PaymentKit::answerNextOrder(const Value::Dictionary& result) {
    Callback callback;
    {
        MutexLock lock(gMutex);
        if (gWaitingOrders.empty()) return false;
        // Moved out under the lock but run after the inner block has released it, so the callback
        // may itself call payOrder or answerNextOrder, which lock gMutex again.
        callback = std::move(gWaitingOrders.front());
        gWaitingOrders.pop_front();
    }
    if (callback) callback(result);
    return true;
}

std::vector<std::string> PaymentKit::processedURLs() {
    MutexLock lock(gMutex);
    return gPaymentURLs;
}

bool PaymentKit::answerNext(const Value::Dictionary& result) {
    Callback callback;
    {
        MutexLock lock(gMutex);
        if (gWaiting.empty()) return false;
        callback = std::move(gWaiting.front());
        gWaiting.pop_front();
    }
    // An empty callback still held a place in the queue. It is skipped, since calling an empty
    // std::function throws, and the URL counts as answered.
    if (callback) callback(result);
    return true;
}

void PaymentKit::resetForTesting() {
    MutexLock lock(gMutex);
    gPaymentURLs.clear();
    gWaiting.clear();
    gOrders.clear();
    gWaitingOrders.clear();
}

}  // namespace platform

#include "app/foundation/TimerTickerManager.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <typeinfo>
#include <unordered_map>

#include "platform/base/Mutex.h"

namespace {

// The registry is changed from the timer queue when a ticker ends and from the main
// thread, so it is guarded.
struct Registry {
    platform::Mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<TimerTicker>> tickers GUARDED_BY(mutex);
    Registry() { tickers.reserve(3); }
};

Registry& registry() {
    static auto* r = new Registry();  // never destroyed: tickers may end after exit starts
    return *r;
}

std::shared_ptr<TimerTicker> registered(const std::shared_ptr<TimerTickerDelegate>& delegate) {
    if (!delegate) return nullptr;
    auto key = TimerTickerManager::keyFor(*delegate);
    auto& r = registry();
    platform::MutexLock lock(r.mutex);
    auto it = r.tickers.find(key);
    return it == r.tickers.end() ? nullptr : it->second;
}

// Registers a new ticker for the delegate, or answers null after `retarget` ran on
// the one already registered.
template <class Retarget>
std::shared_ptr<TimerTicker> registerNew(const std::shared_ptr<TimerTickerDelegate>& delegate, int count,
                                         Retarget retarget) {
    auto key = TimerTickerManager::keyFor(*delegate);
    auto& r = registry();
    platform::MutexLock lock(r.mutex);
    if (auto it = r.tickers.find(key); it != r.tickers.end()) {
        retarget(*it->second);
        return nullptr;
    }
    auto ticker = std::make_shared<TimerTicker>();
    ticker->setTime_ticker(count);
    ticker->setDelegate(delegate);
    ticker->setKeyValue(key);
    r.tickers.emplace(key, ticker);
    return ticker;
}

}  // namespace

std::string TimerTickerManager::keyFor(const TimerTickerDelegate& delegate) {
    const char* mangled = typeid(delegate).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

// Tickers are registered before their timer starts: the first event comes at once
// and may end the ticker (a count-down of 0), which must then find it registered.
void TimerTickerManager::startTimerTickerDownWithTotalTicker(const std::shared_ptr<TimerTickerDelegate>& delegate,
                                                             int total) {
    if (!delegate) return;
    auto ticker = registerNew(delegate, total, [&](TimerTicker& t) { t.setDelegate(delegate); });
    if (ticker) ticker->timeTickerDown();
}

void TimerTickerManager::startTimerTickerUpWithTicker(const std::shared_ptr<TimerTickerDelegate>& delegate,
                                                      int ticker) {
    if (!delegate) return;
    auto made = registerNew(delegate, ticker, [&](TimerTicker& t) {
        t.setDelegate(delegate);
        t.setUpStop(false);
        t.setTime_ticker(ticker);
    });
    if (made) made->timeTickerUp();
}

bool TimerTickerManager::inDictionary(const std::shared_ptr<TimerTickerDelegate>& delegate) {
    return registered(delegate) != nullptr;
}

int TimerTickerManager::getTimerTicker(const std::shared_ptr<TimerTickerDelegate>& delegate) {
    auto t = registered(delegate);
    return t ? t->time_ticker() : -1;
}

void TimerTickerManager::setDelegate(const std::shared_ptr<TimerTickerDelegate>& delegate) {
    if (auto t = registered(delegate)) t->setDelegate(delegate);
}

void TimerTickerManager::removeDelegate(const std::shared_ptr<TimerTickerDelegate>& delegate) {
    if (auto t = registered(delegate)) t->setDelegate(nullptr);
}

void TimerTickerManager::setTimerTickerUpStop(const std::shared_ptr<TimerTickerDelegate>& delegate) {
    if (auto t = registered(delegate)) t->setUpStop(true);
}

namespace {

// The ticker of the page's class while it is this page's or nobody's (a page in its
// destructor reads as nobody).
std::shared_ptr<TimerTicker> ownTicker(const TimerTickerDelegate& delegate) {
    std::shared_ptr<TimerTicker> ticker;
    {
        auto& r = registry();
        platform::MutexLock lock(r.mutex);
        auto it = r.tickers.find(TimerTickerManager::keyFor(delegate));
        if (it == r.tickers.end()) return nullptr;
        ticker = it->second;
    }
    auto holder = ticker->delegate();
    return !holder || holder.get() == &delegate ? ticker : nullptr;
}

}  // namespace

void TimerTickerManager::setTimerTickerUpStop(const TimerTickerDelegate& delegate) {
    if (auto t = ownTicker(delegate)) t->setUpStop(true);
}

void TimerTickerManager::removeDelegate(const TimerTickerDelegate& delegate) {
    if (auto t = ownTicker(delegate)) t->setDelegate(nullptr);
}

void TimerTickerManager::setTimerTickerDownStop(const std::shared_ptr<TimerTickerDelegate>& delegate) {
    if (auto t = registered(delegate)) t->setDownStop(true);
}

void TimerTickerManager::removeTimerTickerByKey(const std::string& key) {
    auto& r = registry();
    std::shared_ptr<TimerTicker> removed;  // released outside the lock
    platform::MutexLock lock(r.mutex);
    auto it = r.tickers.find(key);
    if (it == r.tickers.end()) return;
    removed = std::move(it->second);
    r.tickers.erase(it);
}

void TimerTickerManager::removeTimerTicker(const std::string& key, const TimerTicker* ticker) {
    auto& r = registry();
    std::shared_ptr<TimerTicker> removed;
    platform::MutexLock lock(r.mutex);
    auto it = r.tickers.find(key);
    if (it == r.tickers.end() || it->second.get() != ticker) return;
    removed = std::move(it->second);
    r.tickers.erase(it);
}

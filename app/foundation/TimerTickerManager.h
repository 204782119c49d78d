#pragma once
// Keeps at most one TimerTicker per delegate class, so that a page that is left and
// opened again finds its running count where it was.
//   TimerTickerManager::startTimerTickerDownWithTotalTicker(page, 60);   // 60, 59, ... 1, stop
//   TimerTickerManager::startTimerTickerUpWithTicker(page, 0);           // 0, 1, 2, ... every 0.1 s
//   TimerTickerManager::setTimerTickerUpStop(page);                      // stops at the next event
// Callbacks reach the delegate on the main thread. A null delegate is ignored.
#include <memory>
#include <string>

#include "app/foundation/TimerTicker.h"

class TimerTickerManager {
public:
    static void startTimerTickerDownWithTotalTicker(const std::shared_ptr<TimerTickerDelegate>& delegate, int total);
    static void startTimerTickerUpWithTicker(const std::shared_ptr<TimerTickerDelegate>& delegate, int ticker);
    static bool inDictionary(const std::shared_ptr<TimerTickerDelegate>& delegate);
    // The registered ticker's count; -1 when none is registered.
    static int getTimerTicker(const std::shared_ptr<TimerTickerDelegate>& delegate);
    static void setDelegate(const std::shared_ptr<TimerTickerDelegate>& delegate);
    static void removeDelegate(const std::shared_ptr<TimerTickerDelegate>& delegate);
    static void setTimerTickerUpStop(const std::shared_ptr<TimerTickerDelegate>& delegate);
    static void setTimerTickerDownStop(const std::shared_ptr<TimerTickerDelegate>& delegate);
    static void removeTimerTickerByKey(const std::string& key);
    // The same for one page, also from its destructor: they act only while the ticker of
    // its class is this page's or nobody's, so that a page released late leaves the count
    // of the page that took the ticker over running.
    static void setTimerTickerUpStop(const TimerTickerDelegate& delegate);
    static void removeDelegate(const TimerTickerDelegate& delegate);

    // The registry key of a delegate: the name of its class.
    static std::string keyFor(const TimerTickerDelegate& delegate);
    // Removes the entry under `key` only while it is `ticker`.
    static void removeTimerTicker(const std::string& key, const TimerTicker* ticker);
};

#pragma once
// A hook: a function that a lower layer calls and a higher one fills, usually once at
// launch (tests put recorders in). Setting and reading may happen on any thread; the
// reader gets a copy, so a hook replaced meanwhile finishes the call it started.
//
//   platform::HookSlot<void(int)> gHangup;                     // file scope
//   void setHangupHandler(std::function<void(int)> h) { gHangup.set(std::move(h)); }
//   if (auto hangup = gHangup.get()) hangup(seconds);         // empty: nothing to call
#include <functional>
#include <utility>

#include "platform/base/Mutex.h"

namespace platform {

template <class Signature>
class HookSlot {
public:
    using Function = std::function<Signature>;

    HookSlot() = default;
    explicit HookSlot(Function initial) : function_(std::move(initial)) {}
    HookSlot(const HookSlot&) = delete;
    HookSlot& operator=(const HookSlot&) = delete;

    void set(Function function) {
        MutexLock lock(mutex_);
        function_ = std::move(function);
    }
    // A copy of the hook (empty when none is set).
    Function get() const {
        MutexLock lock(mutex_);
        return function_;
    }
    explicit operator bool() const {
        MutexLock lock(mutex_);
        return static_cast<bool>(function_);
    }
    void reset() { set(nullptr); }

private:
    mutable Mutex mutex_;
    Function function_ GUARDED_BY(mutex_);
};

}  // namespace platform

#pragma once
// A notification handler for an owner that is touched on the main thread only:
// a notification posted there is handled at once, one posted on another thread
// is handled on the main queue (and dropped when the owner is gone by then).
#include <functional>
#include <memory>

#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NotificationCenter.h"

namespace platform {

template <typename T>
NotificationCenter::Handler onMainThread(std::weak_ptr<T> owner, std::function<void(T&, const Notification&)> handler) {
    return [owner = std::move(owner), handler = std::move(handler)](const Notification& n) {
        if (isMainThread()) {
            if (auto self = owner.lock()) handler(*self, n);
            return;
        }
        Queue::main()->async([owner, handler, n] {
            if (auto self = owner.lock()) handler(*self, n);
        });
    };
}

}  // namespace platform

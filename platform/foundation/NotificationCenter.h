#pragma once
// Named notifications between subsystems. A post is delivered synchronously, on the
// posting thread, to every observer registered for its name (or for every name) and for
// its object (or for any object), in the order of registration. Observers may add or
// remove registrations while a post is being delivered: a registration removed during
// delivery is not called afterwards, one added during delivery hears the next post.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Mutex.h"
#include "platform/foundation/Value.h"

namespace platform {

struct Notification {
    std::string name;
    // The sender, compared by identity; null for none.
    const void* object = nullptr;
    // The payload (a dictionary with "KEY_..." entries, a record, or null).
    Value userInfo;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;
    using Token = uint64_t;

    static NotificationCenter& defaultCenter();

    // Registers `handler` for notifications named `name` ("" for every name) from `object`
    // (null for any sender). `observer` identifies the registration for removeObserver;
    // it may be null when only the token is kept. Returns the registration's token.
    Token addObserver(const void* observer, const std::string& name, const void* object, Handler handler);
    // The same for an observer owned by shared_ptr: only a weak reference is kept, and the
    // registration lapses by itself when the observer is destroyed.
    template <typename T>
    Token addObserver(const std::shared_ptr<T>& observer, const std::string& name, const void* object,
                      std::function<void(T&, const Notification&)> handler) {
        std::weak_ptr<T> weak = observer;
        return add(observer.get(), name, object, std::weak_ptr<const void>(observer), true,
                   [weak, h = std::move(handler)](const Notification& n) {
                       if (auto strong = weak.lock()) h(*strong, n);
                   });
    }

    // Removes every registration of the observer.
    void removeObserver(const void* observer);
    // Removes the observer's registrations for that name (and that object, when given).
    void removeObserver(const void* observer, const std::string& name, const void* object = nullptr);
    void removeObserverToken(Token token);

    void post(const Notification& notification);
    void post(const std::string& name, const void* object = nullptr, Value userInfo = Value());

    size_t observerCount() const;

private:
    struct Entry {
        Token token;
        const void* observer;
        std::string name;
        const void* object;
        bool hasOwner;
        std::weak_ptr<const void> owner;
        Handler handler;
        std::atomic<bool> alive{true};
    };
    Token add(const void* observer, const std::string& name, const void* object, std::weak_ptr<const void> owner,
              bool hasOwner, Handler handler);

    mutable Mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_ GUARDED_BY(mutex_);
    Token nextToken_ GUARDED_BY(mutex_) = 1;
};

}  // namespace platform

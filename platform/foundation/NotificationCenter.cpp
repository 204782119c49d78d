/*
 * Delivers notifications to registered handlers on the thread that posts them. A post picks its
 * targets under the mutex and calls them after releasing it, so a handler may itself post,
 * register or remove. Removal erases an entry and also clears its alive flag, which is how a post
 * already under way learns to skip it.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

#include "platform/base/Mutex.h"

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* center = new NotificationCenter();  // lives for the whole process
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(const void* observer, const std::string& name,
                                                          const void* object, Handler handler) {
    return add(observer, name, object, {}, false, std::move(handler));
}

NotificationCenter::Token NotificationCenter::add(const void* observer, const std::string& name, const void* object,
                                                  std::weak_ptr<const void> owner, bool hasOwner, Handler handler) {
    auto e = std::make_shared<Entry>();
    e->observer = observer;
    e->name = name;
    e->object = object;
    // An empty weak pointer looks expired, so this flag is what keeps entries without an owner
    // from being purged by post.
    e->hasOwner = hasOwner;
    e->owner = std::move(owner);
    e->handler = std::move(handler);
    MutexLock lock(mutex_);
    e->token = nextToken_++;
    // Appending keeps the list in registration order, which is also the order of delivery.
    entries_.push_back(e);
    return e->token;
}

void NotificationCenter::removeObserver(const void* observer) {
    // Without this, null would match the entries registered with no observer and remove them
    // together.
    if (!observer) return;
    MutexLock lock(mutex_);
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
        if (e->observer != observer) return false;
        e->alive = false;
        return true;
    });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name, const void* object) {
    if (!observer) return;
    MutexLock lock(mutex_);
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
        // An empty name or null object matches anything. Given object A, entries registered for
        // any object stay, because their null differs from A.
        if (e->observer != observer || (!name.empty() && e->name != name) || (object && e->object != object))
            return false;
        e->alive = false;
        return true;
    });
}

void NotificationCenter::removeObserverToken(Token token) {
    MutexLock lock(mutex_);
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
        if (e->token != token) return false;
        e->alive = false;
        return true;
    });
}

void NotificationCenter::post(const Notification& n) {
    std::vector<std::shared_ptr<Entry>> targets;
    {
        MutexLock lock(mutex_);
        // Registrations whose owner has gone lapse here.
        std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) {
            if (!e->hasOwner || !e->owner.expired()) return false;
            e->alive = false;
            return true;
        });
        for (const auto& e : entries_) {
            if (!e->name.empty() && e->name != n.name) continue;
            if (e->object && e->object != n.object) continue;
            // The shared pointer keeps the handler in existence while it runs, even if it removes
            // itself.
            targets.push_back(e);
        }
    }
    for (const auto& e : targets) {
        // Checked right before each call, so a removal by an earlier handler counts within the
        // same post. Entries added meanwhile are not among the targets.
        if (e->alive) e->handler(n);
    }
}

void NotificationCenter::post(const std::string& name, const void* object, Value userInfo) {
    post(Notification{name, object, std::move(userInfo)});
}

// Includes entries whose owner has gone until the next post drops them.
size_t NotificationCenter::observerCount() const {
    MutexLock lock(mutex_);
    return entries_.size();
}

}  // namespace platform

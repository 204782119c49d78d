#include "tallis/number/PhoneNumberCache.h"

#include <atomic>
#include <memory>
#include <unordered_map>

#include "platform/base/Mutex.h"

#include "tallis/number/Option.h"
#include "tallis/number/PhoneNumber.h"

namespace tallis {

namespace {

struct Cache {
    platform::Mutex mutex;
    std::unordered_map<std::string, PhoneNumberPtr> objects GUARDED_BY(mutex);
};

// Never destroyed: other threads may still fetch numbers while the process exits.
Cache& cache() {
    static Cache* instance = new Cache();
    return *instance;
}

std::string cacheKey(const std::string& number, int numberType) {
    if (numberType == 1)
        return Option::getInstance()->getInstancePointer()->networkOperatorInfoOfThread().areaCode + number;
    return "f" + number;
}

// A number dialled with an IP-call prefix in front of a "+" form becomes the
// rest, with the prefix as its service number.
std::shared_ptr<PhoneNumber> build(const std::string& number, int numberType) {
    auto built = std::make_shared<PhoneNumber>(number, numberType);
    if (!built->hasIpPrefix()) return built;
    const PhoneRulePtr home = built->getHomeRule();
    const std::string prefix = home->getIpPrefix(built->getNormalizedNumber());
    auto rest = std::make_shared<PhoneNumber>(home->stripIpPrefix(built->getNormalizedNumber()), numberType);
    if (!home->startsWithPlus(rest->getNormalizedNumber())) return built;
    rest->setServiceNumber(prefix);
    return rest;
}

}  // namespace

PhoneNumberPtr getCachedPhoneNumber(const std::string& number, int numberType) {
    const std::string key = cacheKey(number, numberType);
    Cache& c = cache();
    {
        platform::MutexLock lock(c.mutex);
        auto found = c.objects.find(key);
        if (found != c.objects.end()) return found->second;
    }
    // Built outside the lock; a concurrent builder of the same key may win.
    PhoneNumberPtr built = build(number, numberType);
    platform::MutexLock lock(c.mutex);
    return c.objects.emplace(key, std::move(built)).first->second;
}

namespace {
std::atomic<uint64_t> gGeneration{0};
}  // namespace

void clearPhoneNumberCache() {
    std::unordered_map<std::string, PhoneNumberPtr> dropped;
    Cache& c = cache();
    {
        platform::MutexLock lock(c.mutex);
        dropped.swap(c.objects);
    }
    // After the clear: a reader that sees the new value finds no object of the old options.
    gGeneration.fetch_add(1, std::memory_order_acq_rel);
    // The cache's shares are released here, outside the lock.
}

uint64_t phoneNumberCacheGeneration() { return gGeneration.load(std::memory_order_acquire); }

size_t phoneNumberCacheSize() {
    Cache& c = cache();
    platform::MutexLock lock(c.mutex);
    return c.objects.size();
}

}  // namespace tallis
